#pragma once
// The largest amplitude or the largest jump between neighbouring samples over
// every trace of a data file of the current profile.
#include <cstdint>
#include <string>

class RecordFile;

// Max := the largest |sample| of all traces of FileName; false (Max 0) when
// the file cannot be opened or read.
bool MaxAbsAmplitudeOfFile(const std::string& FileName, float& Max);
// Over the open file, from its first trace: Mode 0 the largest |sample|, Mode
// 1 the largest |x[j] - x[j - 1]|, other modes 0. The file stands at its start
// before and after.
void MaxAmplitudeOrJumpOfFile(RecordFile& File, float& Max, int32_t Mode);
