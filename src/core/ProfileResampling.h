#pragma once
// Whole-profile resampling: a window cut onto a new trace and sample grid, a
// denser profile by integer factors, gap filling of per-trace values, and the
// first ensemble's geometry repeated over all ensembles.
//
// Profiles are written beside their target under a scratch name and renamed
// when every record is in, so a failed or cancelled run leaves the earlier
// file (or none) under the target's name.
#include <cstdint>
#include <span>
#include <string>

// Writes TargetName with trace i (1..NewTraceCount) at NewStartPosition +
// (i - 1) x NewTraceIncrement and sample j (1..NewSampleCount) at NewStartTime +
// (j - 1) x NewTimeIncrement, each the nearest-below source trace and sample.
// Nothing happens when both names denote one file. On success the current
// profile describes the new one (its header is written last); on failure or
// Cancel the source's counts and increments are back. True when written.
bool CutProfileWindow(const std::string& SourceName, const std::string& TargetName, int32_t NewTraceCount,
                      float NewStartPosition, float NewStartTime, float NewTraceIncrement,
                      float NewTimeIncrement, uint16_t NewSampleCount);

// Writes OutputName with TraceFactor x (n - 1) + 1 traces of SampleFactor x m
// samples interpolated linearly from the n x m input; factors below 1 become 1
// and are lowered where the trace or sample limit would be passed. The caller
// has set OutputHeaderFileName to OutputName's header name; the header is
// written after the data. The current profile describes the input afterwards,
// whatever happened. True when written.
bool InterpolateProfileByFactors(const std::string& InputName, const std::string& OutputName,
                                 int32_t& TraceFactor, int32_t& SampleFactor, int Slot);

// Known[i] is i where Values[i] is known and 0 where it is missing (i = 1..Count,
// index 0 unused); missing entries are interpolated and extrapolated along the
// lines between neighbouring known entries and become known. Fewer than two
// known entries leave both tables unchanged.
void InterpolateGapValues(std::span<int32_t> Known, std::span<double> Values, int32_t Count);

// Gives every trace after the first ensemble whose EnsembleNumber differs from
// the first trace's the geometry (Distance, TimeCollect, shot and receiver
// coordinates) of the first-ensemble trace at the same place in its ensemble.
// Rewrites DataName in the current profile's record layout; Failed, with the
// file as it was, when it holds fewer than NumberOfTraces records (with the
// short-file message) or cannot be read or written.
void RepeatFirstEnsembleGeometry(const std::string& DataName, bool& Failed);
