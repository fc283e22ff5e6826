#pragma once
// Judging traces (jumps between neighbours, irregular traces, the largest
// amplitude), compacting a table of increasing values, and filling the
// edit-value table of the processing steps from a profile or a text file.
#include <cstdint>
#include <span>
#include <string>

// Lists in the edit-value table (EditValueTraceNumbers) every trace k >= 2 whose
// mean absolute difference to trace k - 1 is larger than Factor times the
// median of those differences. Failed when the current profile has no samples
// or fewer than 2 traces, when the file cannot be read, or on Cancel.
void DetectTraceJumps(const std::string& FileName, bool& Failed, float Factor);

// Values[1..Count] (index 0 unused). Irregular when the sign changes more than
// Count div 5 times (a 0 sample counts as positive and changes no sign) or
// neighbours repeat more than Count div 2 times.
void IsIrregularTrace(std::span<const float> Values, int32_t Count, bool& Irregular);
// Largest |Values[i]|, i = 1..Count; 0 for Count <= 0.
void MaxAbsValue(std::span<const float> Values, int32_t Count, float& Max);

// Table[1..N] (index 0 unused, N = size - 1, 65,000 in the system's use): the
// non-zero entries move to the front in their order, an entry equal to the one
// kept before it is dropped, zeros fill the rest.
void CompactIncreasingTable(std::span<float> Table);

// Positions of the comment markers whose text begins with ConstructionChangeMarker
// (EditValues), of all comment markers with a text (EditValues), and of the
// traces where TimeDelay changes (EditValuePositions, with the delay in EditValues).
// A trace file shorter than its header promises is refused with its message
// and leaves the table as it was.
void CollectConstructionChangeMarkers(const std::string& FileName);
void CollectCommentMarkerPositions(const std::string& FileName);
void CollectTraceValueChanges(const std::string& FileName);

// Repeats the entered muting points with the period of the last point's trace
// number over all traces of the current profile.
void ExtendMutingPointsToAllTraces();

// Reads position/value pairs, one a line, from TextName into trace numbers and
// values of the edit-value table, for the profile DataName.
void LoadEditPointsFromFile(bool& Failed, const std::string& DataName, const std::string& TextName);
