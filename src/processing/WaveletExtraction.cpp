/*
 * Averages a window of samples over a range of traces and writes the mean as a single trace. Times
 * and positions become clamped, ordered indices, which go back into P so that the history records
 * them.
 */
#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "processing/WaveletExtraction.h"
#include "platform/Numbers.h"
#include "state/ProfileState.h"

namespace {

// (Value - Start) / Increment rounded, + 1, within 1..Count.
int32_t ClampedIndex(double Value, double Start, double Increment, int32_t Count) {
  // Start 0 and increment 0.5 turn a value of 10 into index 21. A zero increment or a result that
  // is not finite gives 1, and the clamp keeps far values within the range of the final cast.
  const double x = Increment != 0 ? (Value - Start) / Increment : 0;
  const double index = std::isfinite(x) ? std::nearbyint(std::clamp(x, -4e9, 4e9)) + 1 : 1;
  return int32_t(std::clamp<double>(index, 1, std::max(Count, 1)));
}

}  // namespace

void ExtractWavelet(bool& Stop, const std::string& /*StepName*/, const WholeFileParameters& P) {
  ProfileState& p = Profile;
  if (!(p.TimeIncrement > 0)) return;
  WholeFileRun run(Stop);
  if (run.RefuseSameFile()) return;
  const int32_t ns = run.InputSamples(), N = run.InputTraces();
  int32_t s1 = ClampedIndex(P.Value1, p.StartTime, p.TimeIncrement, ns);
  int32_t s2 = ClampedIndex(P.Value2, p.StartTime, p.TimeIncrement, ns);
  int32_t t1 = ClampedIndex(P.Value3, p.ProfileStart, p.TraceIncrement, N);
  int32_t t2 = ClampedIndex(P.Value4, p.ProfileStart, p.TraceIncrement, N);
  // Limits given in reverse are swapped, so n below is at least 1.
  if (s2 < s1) std::swap(s1, s2);
  if (t2 < t1) std::swap(t1, t2);
  P.Param1 = s1;
  P.Param2 = s2;
  P.Param3 = t1;
  P.Param4 = t2;
  if (!run.OpenInput()) return;
  auto trace = std::make_unique<FilterArray>();
  auto sum = std::make_unique<FilterArray>();
  sum->fill(0);
  const int32_t n = s2 - s1 + 1;
  for (int32_t t = t1; t <= std::min(t2, N); ++t) {
    if (!run.Read(t, *trace)) return;
    for (int32_t i = s1; i <= s2; ++i) (*sum)[size_t(i - s1 + 1)] += (*trace)[size_t(i)];
  }
  const float count = float(t2 - t1 + 1);
  for (int32_t i = 1; i <= n; ++i) (*sum)[size_t(i)] /= count;
  // The mean trace carries the header left by the last trace read.
  const TTraceHeaderRecord header = CurrentTraceHeader;
  // Changed after the reading is done and before CreateOutput, which takes the output's record
  // size from it.
  p.NumberOfSamples = uint16_t(n);
  // The wavelet keeps the input's start time: its first sample is labelled
  // with it, not with the window's start.
  p.NumberOfTraces = 1;
  if (!run.CreateOutput()) return;
  run.Write(*sum, header);
  run.Finish(P);
}
