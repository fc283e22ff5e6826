/*
 * Filters a whole profile with the neighbours of each sample across traces and along time. The
 * running average and the xy-filters stream: TraceWindow holds the 2h + 1 traces around centre
 * trace i, trace i + h is loaded just before output i is computed, and the result leaves with the
 * header of trace i. ConstrainBorders instead keeps the complete profile in memory and works in
 * separate reading, zeroing and writing rounds. Limits and memory are checked before run.Open(),
 * so a refusal sets Stop with nothing opened. After that a failed read returns at once, while a
 * failed write or a cancel still passes through run.Finish().
 */
#include <algorithm>
#include <cmath>
#include <memory>
#include <new>
#include <vector>

#include "processing/SmoothingFilters.h"
#include "core/LongOperation.h"
#include "core/WindowSums.h"
#include "platform/Prompter.h"
#include "state/EditValueTable.h"
#include "state/ProfileState.h"

namespace {

constexpr int32_t kMaxAverageSamples = 32500;
constexpr int32_t kMaxAverageHalfWidth = 512;
constexpr int32_t kMaxXYHalfWidth = 128;
constexpr int64_t kMaxXYPoints = 65000;

// Samples s1..s2 (from 1, within the trace) of the time window [Start, End];
// an end before the start gives the start sample alone.
struct SampleWindow {
  // Kept unclamped because the taper is measured from the true window ends, even when these lie
  // outside the trace.
  int32_t s1 = 1, s2 = 0;      // as the times give them
  int32_t first = 1, last = 0;  // within the trace
};

// A window that misses the trace altogether gives first > last, so the sample loops do nothing and
// the trace passes unchanged. Times that give samples -3..10 of 500 keep s1 = -3 but yield first =
// 1 and last = 10.
SampleWindow WindowOfTimes(float Start, float End, int32_t samples) {
  SampleWindow w;
  w.s1 = IndexOfValue(Start, Profile.StartTime, Profile.TimeIncrement);
  w.s2 = std::max(IndexOfValue(End, Profile.StartTime, Profile.TimeIncrement), w.s1);
  w.first = std::max(w.s1, 1);
  w.last = std::min(w.s2, samples);
  return w;
}

// The taper of "subtracting average": over the first and last P samples of
// the window the output turns back into the input.
void Taper(float* out, const float* in, const SampleWindow& w, int32_t P) {
  if (P < 1) return;
  // The weight c of the input falls as a quarter cosine from 1 at the window's edge to about 0 P
  // samples further in. With s1 = 10 and P = 4, sample 10 is pure input, sample 12 has c of about
  // 0.71, and sample 14 is left as filtered. Where the window is shorter than 2P the two tapers
  // overlap and the one at the start wins.
  for (int32_t j = w.first; j <= w.last; ++j) {
    double angle;
    if (j < w.s1 + P)
      angle = double(j - w.s1) / P * 1.5707;
    else if (j > w.s2 - P)
      angle = double(w.s2 - j) / P * 1.5707;
    else
      continue;
    const float c = float(std::cos(angle));
    out[j] = c * in[j] + (1 - c) * out[j];
  }
}

// Shows the message and raises Stop. The callers here return void and so cast the result away.
bool Refuse(bool& Stop, const std::string& message) {
  ShowErrorOk(message);
  Stop = true;
  return false;
}

// The traces around the centre trace of a filter, kept in a ring: trace t
// (from 1) at slot t mod width; traces outside the profile read as zeros.
class TraceWindow {
 public:
  // Slots have samples + 1 elements so that samples keep their 1-based index. False means the
  // memory was not to be had; the caller then refuses the step.
  bool Allocate(int32_t halfWidth, int32_t samples) {
    width_ = 2 * halfWidth + 1;
    samples_ = samples;
    try {
      values_.assign(size_t(width_) * size_t(samples + 1), 0.0f);
      headers_.assign(size_t(width_), TTraceHeaderRecord{});
    } catch (const std::bad_alloc&) {
      return false;
    }
    return true;
  }
  // The pointer stays good until trace t + width is loaded into the same slot. Callers test t
  // against 1..N first, since near the end of the profile the slot of a trace past N holds the
  // older trace t - width.
  float* Trace(int32_t t) { return values_.data() + size_t(Slot(t)) * size_t(samples_ + 1); }
  TTraceHeaderRecord& Header(int32_t t) { return headers_[size_t(Slot(t))]; }
  // Input trace t into its slot with its header.
  bool Load(WholeFileRun& run, int32_t t, FilterArray& buffer) {
    // The read must come first: it fills the buffer, and the header is then taken from the global
    // CurrentTraceHeader, which the next read replaces.
    if (!run.Read(t, buffer)) return false;
    std::copy(buffer.begin(), buffer.begin() + samples_ + 1, Trace(t));
    Header(t) = CurrentTraceHeader;
    return true;
  }

 private:
  // The second modulo makes the slot non-negative for t below 0, where the C++ remainder is
  // negative: with width 5, t = -1 gives -1 + 5 = 4.
  int32_t Slot(int32_t t) const { return ((t % width_) + width_) % width_; }
  int32_t width_ = 1, samples_ = 0;
  std::vector<float> values_;
  std::vector<TTraceHeaderRecord> headers_;
};

// sums[j] := from[j] + sample j of trace r of the window, j = 1..ns (sums[0]
// is not used); traces outside 1..N add 0.
struct TraceAdder {
  TraceWindow& window;
  int32_t N, ns;
  void operator()(int64_t r, const double* from, double* sums) const {
    sums[0] = 0;
    if (r < 1 || r > N) {
      std::copy(from + 1, from + 1 + ns, sums + 1);
      return;
    }
    const float* x = window.Trace(int32_t(r));
    for (int32_t j = 1; j <= ns; ++j) sums[j] = from[j] + x[j];
  }
};

}  // namespace

void RunningAverageFilter(bool& Stop, const std::string& StepName, const WholeFileParameters& P) {
  // Written as a negation so that a NaN increment is turned away too; the step then ends without a
  // message.
  if (!(Profile.TimeIncrement > 0)) return;
  WholeFileRun run(Stop);
  if (run.RefuseSameFile()) return;
  const bool subtract = StepName == "subtracting average";
  if (P.Value1 < 0) P.Value1 = 0;
  // The window is symmetric, so an even count widens by one: 4 and 5 both give h = 2 and 5 traces.
  // Counts below 2 are raised to 2, which gives h = 1 and 3 traces.
  const int32_t h = std::max(RoundedStepValue(P.Value1), 2) / 2;
  const int32_t ns = run.InputSamples(), N = run.InputTraces();
  if (ns > kMaxAverageSamples)
    return void(Refuse(Stop, "run./sub.average filter only available for data with a max.number of samples " +
                                 std::to_string(kMaxAverageSamples)));
  if (h > kMaxAverageHalfWidth)
    return void(Refuse(Stop, "width of " + std::to_string(2 * h) + " too big (" +
                                 std::to_string(2 * kMaxAverageHalfWidth) + " allowed)"));
  if (subtract && P.Param2 < 0) P.Param2 = 0;
  const SampleWindow w = WindowOfTimes(P.Value2, P.Value3, ns);
  TraceWindow window;
  TSlidingRowSums sums;
  // The first row is 1 - h because the window of trace 1 spans 1 - h..1 + h. TraceAdder supplies
  // the rows outside 1..N as zeros.
  if (!window.Allocate(h, ns) || !sums.Start(1 - h, 2 * h + 1, size_t(ns + 1)))
    return void(Refuse(Stop, "not enough memory"));
  if (!run.Open()) return;

  auto buffer = std::make_unique<FilterArray>();
  FilterArray& out = *buffer;
  std::vector<float> mean2(size_t(ns + 1), 0.0f);
  // Loads the leading half of the first window except trace 1 + h, which the main loop fetches
  // itself as i + h.
  for (int32_t t = 1; t <= std::min(h, N); ++t)
    if (!window.Load(run, t, *buffer)) return;
  for (int32_t i = 1; i <= N; ++i) {
    if (i + h <= N && !window.Load(run, i + h, *buffer)) return;
    // Needs one call per centre trace, in order, because the sums advance by one trace each time;
    // skipping one would shift the later means against their traces.
    const double* s = sums.Next(TraceAdder{window, N, ns});
    // Divides by the traces that exist, not by 2h + 1, so the mean does not sag at the profile
    // ends: with h = 2, trace 1 averages traces 1..3 and the factor is 1/3.
    const double scale = 1.0 / double(std::min(N, i + h) - std::max(1, i - h) + 1);
    const float* x = window.Trace(i);
    // Samples outside the time window go out as they came in.
    std::copy(x + 1, x + 1 + ns, out.begin() + 1);
    float* y = out.data();
    if (!subtract) {
      for (int32_t j = w.first; j <= w.last; ++j) y[j] = float(s[j] * scale);
    } else if (P.Param1 == 0) {
      for (int32_t j = w.first; j <= w.last; ++j) y[j] = x[j] - float(s[j] * scale);
    } else {
      // The recursive mean starts with k = 1, so trace 1 takes over its window mean exactly.
      // Weights of 1/2, 1/3 and so on follow until k reaches h, from where the mean forgets older
      // traces at a constant rate. It is kept per sample in mean2 between traces.
      const float k = float(i < h ? i : h);
      float* m = mean2.data();
      for (int32_t j = w.first; j <= w.last; ++j) {
        m[j] += (float(s[j] * scale) - m[j]) / k;
        y[j] = x[j] - m[j];
      }
    }
    if (subtract) Taper(out.data(), x, w, P.Param2);
    if (!run.Write(out, window.Header(i))) break;
    if (run.Progress(i, N)) break;
  }
  run.Finish(P);
}

// The step name picks the operation, and "subtracting average" here means minus the median of the
// window. The time window and the sample width sit in different parameters per kind, so they are
// read in the branches below.
void XYFilter(bool& Stop, const std::string& StepName, const WholeFileParameters& P) {
  if (!(Profile.TimeIncrement > 0)) return;
  WholeFileRun run(Stop);
  if (run.RefuseSameFile()) return;
  enum class Kind { Average, Median, Subtract, Dilation, Erosion } kind;
  if (StepName == "average xy-filter")
    kind = Kind::Average;
  else if (StepName == "median xy-filter")
    kind = Kind::Median;
  else if (StepName == "subtracting average")
    kind = Kind::Subtract;
  else if (StepName == "dilation xy-filter")
    kind = Kind::Dilation;
  else if (StepName == "erosion xy-filter")
    kind = Kind::Erosion;
  else  // "sharpen edges xy" reaches the routine without a filter of its own
    return void(Refuse(Stop, "no xy-filter for the step " + StepName));
  if (P.Value1 < 0) P.Value1 = 0;
  // Unlike in the running average, a count of 0 or 1 gives half width 0, a window one trace or one
  // sample wide. Counts 4 and 5 both give 2.
  const auto half = [](float count) { return std::max(RoundedStepValue(count), 0) / 2; };
  const int32_t ns = run.InputSamples(), N = run.InputTraces();
  int32_t h = half(P.Value1), l = 0, radius = 0;
  bool line = false;
  SampleWindow w;
  if (kind == Kind::Dilation || kind == Kind::Erosion) {
    // Filter size items: (trace half width, radius); the sample half width is
    // the trace half width, so that "disk" and "square" differ.
    static const int32_t kSizes[6][2] = {{1, 1}, {1, 1}, {1, 2}, {2, 2}, {2, 4}, {3, 4}};
    // The neighbourhood is |H| + |V| <= radius within a square of half width h. Sizes {1, 1} make
    // a cross of 5 points and {1, 2} the full 3 x 3 square. An unknown index gives h = 0, which
    // leaves just the centre sample and so returns the input.
    const bool known = P.Param1 >= 0 && P.Param1 <= 5;
    h = known ? kSizes[P.Param1][0] : 0;
    radius = known ? kSizes[P.Param1][1] : 1;
    l = h;
    line = P.Param1 == 0;
    w = WindowOfTimes(P.Value3, P.Value4, ns);
  } else if (kind == Kind::Subtract) {
    l = half(P.Value4);
    w = WindowOfTimes(P.Value2, P.Value3, ns);
    if (P.Param2 < 0) P.Param2 = 0;
  } else {
    l = half(P.Value2);
    w = WindowOfTimes(P.Value3, P.Value4, ns);
  }
  // The average is exempt because it works from sums and does not gather the points of its window.
  // For the median, h = 128 allows l up to 125: 257 x 251 = 64507 points.
  if (kind != Kind::Average && int64_t(2 * h + 1) * int64_t(2 * int64_t(l) + 1) > kMaxXYPoints)
    return void(Refuse(Stop, "size of xy-range too big (" + std::to_string(kMaxXYPoints) + " allowed)"));
  if (h > kMaxXYHalfWidth)
    return void(Refuse(Stop, "width of " + std::to_string(h) + " too big (" + std::to_string(kMaxXYHalfWidth) +
                                 " allowed)"));
  // The average: sums over the window's traces for each sample, then those
  // summed along the samples.
  TraceWindow window;
  TSlidingRowSums columns;
  if (!window.Allocate(h, ns) || (kind == Kind::Average && !columns.Start(1 - h, 2 * h + 1, size_t(ns + 1))))
    return void(Refuse(Stop, "not enough memory"));
  if (!run.Open()) return;

  auto buffer = std::make_unique<FilterArray>();
  FilterArray& out = *buffer;
  std::vector<float> points;
  // The cap matters for the average, whose sample width passes the check above unlimited although
  // it does not use this list.
  points.reserve(size_t(std::min<int64_t>(int64_t(2 * h + 1) * (2 * int64_t(l) + 1), kMaxXYPoints)));
  TWindowSums along;
  for (int32_t t = 1; t <= std::min(h, N); ++t)
    if (!window.Load(run, t, *buffer)) return;
  for (int32_t i = 1; i <= N; ++i) {
    if (i + h <= N && !window.Load(run, i + h, *buffer)) return;
    const int32_t t1 = std::max(1, i - h), t2 = std::min(N, i + h);
    const float* c = window.Trace(i);
    std::copy(c + 1, c + 1 + ns, out.begin() + 1);
    if (kind == Kind::Average) {
      along.Build(columns.Next(TraceAdder{window, N, ns}), 1, ns, 2 * int64_t(l) + 1);
      for (int32_t j = w.first; j <= w.last; ++j) {
        const int32_t v1 = std::max(1, j - l), v2 = std::min(ns, j + l);
        // Only points inside the profile count: at trace 1, sample 1 with h = 2 and l = 3 these
        // are 3 x 4 = 12.
        const double n = double(t2 - t1 + 1) * double(v2 - v1 + 1);
        out[size_t(j)] = float(along.Sum(v1, v2) / n);
      }
    } else if (kind == Kind::Median || kind == Kind::Subtract) {
      for (int32_t j = w.first; j <= w.last; ++j) {
        const int32_t v1 = std::max(1, j - l), v2 = std::min(ns, j + l);
        points.clear();
        for (int32_t t = t1; t <= t2; ++t) {
          const float* x = window.Trace(t);
          points.insert(points.end(), x + v1, x + v2 + 1);
        }
        // nth_element puts just the middle value in its place, which is cheaper than a full sort
        // for each sample. With an even number of points it is the upper of the two middle ones,
        // for 12 points the seventh smallest.
        const auto middle = points.begin() + ptrdiff_t(points.size() / 2);
        std::nth_element(points.begin(), middle, points.end());
        out[size_t(j)] = kind == Kind::Median ? *middle : c[j] - *middle;
      }
      if (kind == Kind::Subtract) Taper(out.data(), c, w, P.Param2);
    } else {
      const bool dilation = kind == Kind::Dilation;
      for (int32_t j = w.first; j <= w.last; ++j) {
        const float c0 = c[j];
        // Sizes are compared by magnitude but the sample is stored with its sign, so dilation can
        // replace 2 by -5. On equal magnitudes the first one met stays.
        float best = c0;
        bool first = true;
        for (int32_t H = -h; H <= h; ++H) {
          const int32_t t = i + H;
          if (t < 1 || t > N) continue;
          const float* x = window.Trace(t);
          const int32_t mirrorTrace = i - H;
          const float* m = mirrorTrace >= 1 && mirrorTrace <= N ? window.Trace(mirrorTrace) : nullptr;
          for (int32_t V = -l; V <= l; ++V) {
            if (std::abs(H) + std::abs(V) > radius || j + V < 1 || j + V > ns) continue;
            const float p = x[j + V];
            if (line) {
              // In line mode a neighbour counts only if the point opposite the centre also beats
              // the centre. For dilation with centre 2, a neighbour of -5 is taken when its mirror
              // is 3 but not when it is 1. A mirror outside the profile reads as 0, which blocks
              // dilation there but lets erosion pass.
              const int32_t mj = j - V;
              const float mirror = m && mj >= 1 && mj <= ns ? m[mj] : 0.0f;
              const bool take = dilation ? std::fabs(p) > std::fabs(c0) && std::fabs(mirror) > std::fabs(c0) &&
                                               std::fabs(p) > std::fabs(best)
                                         : std::fabs(p) < std::fabs(c0) && std::fabs(mirror) < std::fabs(c0) &&
                                               std::fabs(p) < std::fabs(best);
              if (take) best = p;
            } else if (first || (dilation ? std::fabs(p) > std::fabs(best) : std::fabs(p) < std::fabs(best))) {
              best = p;
              first = false;
            }
          }
        }
        out[size_t(j)] = best;
      }
    }
    if (!run.Write(out, window.Header(i))) break;
    if (run.Progress(i, N)) break;
  }
  run.Finish(P);
}

void ConstrainBorders(bool& Stop, const std::string& /*StepName*/, const WholeFileParameters& P) {
  WholeFileRun run(Stop);
  if (run.RefuseSameFile()) return;
  const int32_t hx = std::max(RoundedStepValue(P.Value1), 0);
  const int32_t hy = std::max(RoundedStepValue(P.Value2), 0);
  const int32_t N = run.InputTraces(), ns = run.InputSamples();
  // Trace t starts at (t - 1) * stride in both arrays, with its samples at 1..ns and element 0
  // unused.
  const size_t stride = size_t(ns) + 1;
  std::vector<float> values;
  std::vector<uint8_t> nearZero;  // a zero sample within hy samples of the same trace
  std::vector<TTraceHeaderRecord> headers;
  try {
    values.resize(size_t(N) * stride);
    nearZero.resize(size_t(N) * stride);
    headers.resize(size_t(N));
  } catch (const std::bad_alloc&) {
    return void(Refuse(Stop, "not enough memory"));
  }
  if (!run.Open()) return;
  auto buffer = std::make_unique<FilterArray>();
  std::vector<int32_t> before(stride, 0);
  for (int32_t i = 1; i <= N; ++i) {
    if (!run.Read(i, *buffer)) return;
    float* x = values.data() + size_t(i - 1) * stride;
    uint8_t* z = nearZero.data() + size_t(i - 1) * stride;
    std::copy(buffer->begin() + 1, buffer->begin() + 1 + ns, x + 1);
    headers[size_t(i - 1)] = CurrentTraceHeader;
    // Each sample looks hy samples both ways for a zero.
    int32_t lastZero = -1 - hy, nextZero = ns + 2 + hy;
    // One sweep forward and one backward find the nearest zero on either side, so the cost does
    // not grow with hy. With hy = 2, a zero at sample 10 marks samples 8..12.
    for (int32_t j = 1; j <= ns; ++j) {
      if (x[j] == 0) lastZero = j;
      before[size_t(j)] = lastZero;
    }
    for (int32_t j = ns; j >= 1; --j) {
      if (x[j] == 0) nextZero = j;
      z[j] = uint8_t(j - before[size_t(j)] <= hy || nextZero - j <= hy);
    }
    if (i % kTraceProgressInterval == 0) ReplaceProgressLine("read data trace no: " + std::to_string(i) + " of " +
                                                             std::to_string(N) + " traces");
  }
  // A sample is zeroed when one of the traces within hx has a zero near it.
  std::vector<int32_t> count(stride, 0);
  // count[j] is the number of traces in the current window marked at sample j. A trace must be
  // taken out with the same marks it was added with, so nearZero stays fixed after reading.
  const auto addTrace = [&](int32_t t, int32_t sign) {
    const uint8_t* z = nearZero.data() + size_t(t - 1) * stride;
    for (int32_t j = 1; j <= ns; ++j) count[size_t(j)] += sign * z[j];
  };
  for (int32_t t = 1; t <= std::min(hx, N); ++t) addTrace(t, 1);
  int32_t handled = 0;
  for (int32_t i = 1; i <= N; ++i) {
    // Moves the window to i - hx..i + hx; traces 1..hx were added beforehand, and the tests skip
    // those outside the profile.
    if (i - hx - 1 >= 1) addTrace(i - hx - 1, -1);
    if (i + hx <= N) addTrace(i + hx, 1);
    float* x = values.data() + size_t(i - 1) * stride;
    // Zeroing in place is possible because the decision rests on marks made from the input. New
    // zeros therefore do not spread to further traces.
    for (int32_t j = 1; j <= ns; ++j)
      if (count[size_t(j)] > 0) x[j] = 0;
    // Set before Progress is asked, so that the trace just finished is among those written after a
    // cancel.
    handled = i;
    if (run.Progress(i, N)) break;
  }
  // After a Cancel the traces handled are complete and are all written.
  const bool cancelled = Stop;
  FilterArray& out = *buffer;
  for (int32_t i = 1; i <= handled; ++i) {
    const float* x = values.data() + size_t(i - 1) * stride;
    std::copy(x + 1, x + 1 + ns, out.begin() + 1);
    if (!run.Write(out, headers[size_t(i - 1)])) break;
    // Progress is asked here only if the zeroing round ran through; after a cancel there, writing
    // goes on without it.
    if (!cancelled && run.Progress(i, handled, kTraceProgressInterval,
                     "write data trace no: " + std::to_string(i) + " of " + std::to_string(handled) + " traces"))
      break;
  }
  EditValueTable.EditValueCount = 0;
  run.Finish(P);
}
