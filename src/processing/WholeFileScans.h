#pragma once
// Scans that read every trace of a data file of the current profile once or
// twice: the largest amplitude or jump, and the traces or ranges of traces the
// trace-edit steps and dialogs take from the edit-value table (a range: first
// trace in EditValueTraceNumbers, last in EditValues; a marker: its trace and
// its header marker word in EditValuePositions). False when the file cannot
// be read.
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

// Runs of all-zero traces; a run open at the last trace ends there.
bool FindZeroTraceRanges(const std::string& FileName);
// Runs of traces that differ from the trace before by less than
// CurStepValue1 percent of the mean difference.
bool FindIdleTraceRanges(const std::string& FileName);
// Distance markers: with MarkerMode 1 the header words, otherwise traces that
// differ strongly from their neighbours in the window TimeFrom..TimeTo (or
// carry a header word above 100 when AcceptHeaderMarkers); never closer than
// MinGap + 1 traces.
bool ReadDistanceMarkers(const std::string& FileName, int32_t& MinGap, int32_t& MinSignChanges,
                         bool AcceptHeaderMarkers, int32_t& Factor, double TimeTo, double TimeFrom);
// Runs of traces whose receiver lies inside the rectangle.
bool FindTraceRangesInArea(const std::string& FileName, float& XMin, float& XMax, float& YMin, float& YMax);
// The first trace of every ensemble, then the last trace of the file.
bool FindEnsembleStartTraces(const std::string& FileName);
// From trace Start of the open file: its ensemble, the ensemble's last trace
// and, when a later trace of it is at least as near, the trace of the
// smallest shot-receiver offset in Nearest. False when Start cannot be read.
bool FindNearestOffsetTrace(int32_t& Start, int32_t& Last, int32_t& Ensemble, RecordFile& File, int32_t& Nearest,
                            int32_t& First);
