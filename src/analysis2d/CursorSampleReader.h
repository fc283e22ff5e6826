#pragma once
// The cursor read-out reads one sample and the header of its trace at every
// mouse move. It keeps the data file of each line slot open between moves,
// which is where the time of a read-out goes otherwise; the window lets a
// slot's file go whenever it plots that slot, as the file may have been
// rewritten since.
#include <cstdint>
#include <string>

// Value := sample SampleNumber of trace TraceNumber of FileName, read in the
// layout of the current profile, Position := the distance in that trace's
// header, which becomes CurrentTraceHeader. Outside the profile, or when the
// trace cannot be read: Value 0, Position and CurrentTraceHeader unchanged,
// false. The result equals ReadSampleAndPositionDouble's; TraceData is left.
bool ReadCursorSample(int Slot, const std::string& FileName, int32_t TraceNumber, int32_t SampleNumber, float& Value,
                      double& Position);
// Closes the file kept for Slot (0: all slots).
void ForgetCursorSampleFile(int Slot);
