/*
 * Replaces the samples of a profile by coherence values measured along diffraction curves with
 * their apex at the sample. A first pass over the headers gives the traces a line and a place, a
 * second loads the samples into one padded cube, and SemblanceState then sums the cube along
 * travel times that are tabulated or computed when needed. Results stay in memory until the
 * largest of them is known, because one scale applies to the whole output. Sample, place and line
 * numbers start at 1, so element 0 of a stored trace is unused.
 */
#include <algorithm>
#include <cmath>
#include <memory>
#include <new>
#include <vector>

#include "processing/DiffractionSemblance.h"
#include "core/NumericBasics.h"
#include "core/UnitFactors.h"
#include "platform/Prompter.h"
#include "processing/FrequencyFilters.h"
#include "processing/SpectraAttributes.h"

namespace {

// Widest half aperture, in traces or lines, that still gets a table. At 128 both ways the table
// has 257 * 257 = 66049 rows of Samples + 1 integers; wider apertures compute a travel time when
// it is asked for.
constexpr int32_t kTableHalfWidthLimit = 128;

int32_t Nint(double x) { return std::isfinite(x) && std::fabs(x) < 2e9 ? int32_t(std::nearbyint(x)) : 0; }

// The sample of apex sample s seen at horizontal distance d.
int32_t TravelSample(int32_t s, double d, double v, double dt) {
  // For s = 100, dt = 0.002, d = 100 and v = 2000 the times 0.2 and 0.1 combine to sqrt(0.04 +
  // 0.01) = 0.2236, which is sample 112. A velocity of zero or less leaves the apex time. A result
  // too far out becomes 0, which SemblanceTrace skips.
  const double t0 = s * dt;
  const double t = v > 0 ? std::sqrt(t0 * t0 + (2 * d / v) * (2 * d / v)) : t0;
  const double n = t / dt;
  return std::fabs(n) >= 1000000 ? 0 : Nint(n);
}

// The run's data the travel-time table and the semblance of a trace work on:
// the whole profile as [line][place][sample], the aperture and the velocity.
struct SemblanceState {
  const float* Cube = nullptr;
  int32_t Samples = 0, Longest = 0, Lines = 0, Hx = 0, Hy = 0, Mode = 0;
  double Velocity = 0, TimeIncrement = 0, TraceIncrement = 0, LineIncrement = 0, DistanceUnits = 1;
  bool ThreeD = false;
  // DiffractionTravelTimes: n for offset (dx, dy) and apex sample s at
  // ((dy + Hy) * (2 Hx + 1) + dx + Hx) * (Samples + 1) + s; empty when the
  // aperture is too wide for a table.
  std::vector<int32_t> DiffractionTravelTimes;
  std::vector<double> S1, S2;

  size_t Stride() const { return size_t(Samples) + 1; }
  const float* Trace(int32_t q, int32_t p) const {
    return Cube + (size_t(q - 1) * size_t(Longest) + size_t(p - 1)) * Stride();
  }
  // Horizontal distance of an offset in the base unit.
  double Distance(int32_t dx, int32_t dy) const {
    const double x = dx * TraceIncrement, y = dy * LineIncrement;
    return (ThreeD ? std::sqrt(x * x + y * y) : std::fabs(x)) / DistanceUnits;
  }
  int32_t TravelTime(int32_t dx, int32_t dy, int32_t s) const {
    if (DiffractionTravelTimes.empty()) return TravelSample(s, Distance(dx, dy), Velocity, TimeIncrement);
    return DiffractionTravelTimes[(size_t(dy + Hy) * size_t(2 * Hx + 1) + size_t(dx + Hx)) * Stride() + size_t(s)];
  }

  void BuildDiffractionTravelTimes() {
    DiffractionTravelTimes.assign(size_t(2 * Hx + 1) * size_t(2 * Hy + 1) * Stride(), 0);
    for (int32_t dy = -Hy; dy <= Hy; ++dy)
      for (int32_t dx = -Hx; dx <= Hx; ++dx) {
        int32_t* row = &DiffractionTravelTimes[(size_t(dy + Hy) * size_t(2 * Hx + 1) + size_t(dx + Hx)) * Stride()];
        for (int32_t s = 1; s <= Samples; ++s) row[s] = TravelSample(s, Distance(dx, dy), Velocity, TimeIncrement);
      }
  }

  // Out[1..Samples] for the trace at place p of line q, signed as Signs.
  void SemblanceTrace(int32_t p, int32_t q, const FilterArray& Signs, float* Out) {
    // The aperture is cut at the edges of the profile but still holds the trace itself, so count
    // is at least 1 when it divides.
    const int32_t xa = std::max(1, p - Hx), xb = std::min(Longest, p + Hx);
    const int32_t ya = std::max(1, q - Hy), yb = std::min(Lines, q + Hy);
    if (Mode == 0) {
      // Both sums start afresh for each trace, so the ratio at sample s rests on this trace's
      // aperture alone.
      S1.assign(Stride(), 0.0);
      S2.assign(Stride(), 0.0);
    }
    for (int32_t s = 1; s <= Samples; ++s) {
      double sum = 0, squares = 0;
      int32_t count = 0;
      for (int32_t y = ya; y <= yb; ++y)
        for (int32_t x = xa; x <= xb; ++x) {
          const int32_t n = TravelTime(x - p, y - q, s);
          // Counted before the range test: curves that run off the end of the trace, and the zero
          // padding of short lines, lower the value instead of being left out.
          ++count;
          if (n < 1 || n > Samples) continue;
          const double a = Trace(y, x)[n];
          sum += a;
          squares += a * a;
        }
      double value = 0;
      if (Mode == 1) {
        // The squared sum less the sum of squares leaves the products between different traces:
        // amplitudes 2 and 3 give (25 - 13) / 2 = 6.
        value = (sum * sum - squares) / count;
      } else {
        S1[size_t(s)] += sum * sum;
        S2[size_t(s)] += squares;
        // Equal amplitudes give 1 and cancelling ones 0: 2 and 2 give 16 / 8 / 2 = 1, while 2 and
        // -2 sum to nothing.
        value = S2[size_t(s)] != 0 ? S1[size_t(s)] / S2[size_t(s)] / count : 0;
      }
      Out[s] = SignOfSingle(Signs[size_t(s)]) * float(std::fabs(value));
    }
  }
};

}  // namespace

void DiffractionSemblance(bool& Stop, const std::string& StepName, const WholeFileParameters& P,
                          FilterArray& OutputSamples) {
  ProfileState& prof = Profile;
  if (!(prof.TimeIncrement > 0)) return;
  WholeFileRun run(Stop);
  if (run.RefuseSameFile()) return;
  if (!run.OpenInput()) return;
  const int32_t N = run.InputSamples(), traces = run.InputTraces();
  const bool threeD = P.Param3 == 1;
  const int32_t mode = P.Param1;
  std::vector<int32_t> line(size_t(traces) + 1, 1), place(size_t(traces) + 1, 0);
  int32_t lines = traces > 0 ? 1 : 0, longest = 0;
  {
    TTraceHeaderRecord header;
    int32_t ensemble = 0, inLine = 0;
    for (int32_t k = 1; k <= traces; ++k) {
      if (!run.ReadHeader(k, header)) return;
      if (threeD && k > 1 && header.EnsembleNumber != ensemble) {
        ++lines;
        inLine = 0;
      }
      ensemble = header.EnsembleNumber;
      line[size_t(k)] = lines;
      place[size_t(k)] = ++inLine;
      longest = std::max(longest, inLine);
    }
  }
  const size_t stride = size_t(N) + 1;
  std::vector<float> cube, out;
  try {
    cube.assign(size_t(lines) * size_t(longest) * stride, 0.0f);
    out.assign(size_t(traces) * stride, 0.0f);
  } catch (const std::bad_alloc&) {
    Stop = true;
    return;
  }
  // Same layout as SemblanceState::Trace, which reads this cube; the two formulas must change
  // together.
  auto cell = [&](int32_t q, int32_t p) { return cube.data() + (size_t(q - 1) * size_t(longest) + size_t(p - 1)) * stride; };
  float A = 0;
  auto trace = std::make_unique<FilterArray>();
  for (int32_t k = 1; k <= traces; ++k) {
    if (!run.Read(k, *trace)) return;
    float* c = cell(line[size_t(k)], place[size_t(k)]);
    for (int32_t s = 1; s <= N; ++s) {
      c[s] = (*trace)[size_t(s)];
      A = std::max(A, std::fabs(c[s]));
    }
    if (k % kTraceProgressInterval == 0)
      ReplaceProgressLine("read trace no: " + std::to_string(k) + " of " + std::to_string(traces) + " traces");
  }

  float distanceUnits = 1;
  DistanceUnitsPerBaseUnit(distanceUnits);
  const double v = P.Value1, width = P.Value2, dt = prof.TimeIncrement;
  SemblanceState state;
  state.Cube = cube.data();
  state.Samples = N;
  state.Longest = longest;
  state.Lines = lines;
  state.Mode = mode;
  state.Velocity = v;
  state.TimeIncrement = dt;
  state.TraceIncrement = prof.TraceIncrement;
  state.LineIncrement = prof.LineIncrement;
  state.DistanceUnits = distanceUnits;
  state.ThreeD = threeD;
  // Half the width in whole traces: 500 at an increment of 25 gives 10 on each side. A zero
  // increment gives a half width of 0.
  state.Hx = prof.TraceIncrement != 0 ? std::abs(Nint(width * 0.5 / prof.TraceIncrement)) : 0;
  state.Hy = threeD && prof.LineIncrement != 0 ? std::abs(Nint(width * 0.5 / prof.LineIncrement)) : 0;
  state.S1.assign(stride, 0.0);
  state.S2.assign(stride, 0.0);
  if (state.Hx <= kTableHalfWidthLimit && state.Hy <= kTableHalfWidthLimit) state.BuildDiffractionTravelTimes();
  int32_t L2 = 2;
  NextPowerOfTwo(N, L2);
  auto filtered = std::make_unique<FilterArray>();
  auto envelope = std::make_unique<FilterArray>();
  float largest = 0;
  bool cancelled = false;
  int32_t done = traces;
  for (int32_t i = 1; i <= traces; ++i) {
    if (!run.Read(i, *trace)) return;
    float* o = &out[size_t(i - 1) * stride];
    state.SemblanceTrace(place[size_t(i)], line[size_t(i)], *trace, o);
    if (P.Param2 == 1) {
      filtered->fill(0);
      envelope->fill(0);
      // The signs have been used by now, so the trace buffer can serve as filter input; the cube
      // keeps its own copy of the samples.
      auto* in = trace.get();
      in->fill(0);
      std::copy_n(o + 1, N, in->begin() + 1);
      FrequencyFilterTrace(*in, *filtered, L2, float(dt * 1000), 0, 0, 2 * P.Value3, 3 * P.Value3, false, 0, 0);
      bool error = false;
      ComplexTraceAttributes(*filtered, *envelope, L2, error, "envelope", float(dt * 1000));
      std::copy_n(envelope->begin() + 1, N, o + 1);
    }
    for (int32_t s = 1; s <= N; ++s) largest = std::max(largest, std::fabs(o[s]));
    if (run.Progress(i, traces)) {
      // A cancelled run gives the traces done so far, scaled by their own
      // largest value.
      cancelled = true;
      done = i;
      break;
    }
  }
  // Brings the largest result to the input's peak A, or to 1 when Param4 is 1: A = 5000 and a
  // largest value of 0.8 give a factor of 6250. An all-zero result keeps the factor 1.
  const float scale = mode == 0 || mode == 1 ? (largest > 0 ? (P.Param4 == 1 ? 1.0f : A) / largest : 1.0f) : 1.0f;
  prof.DataFormatCode = 1;
  if (!run.CreateOutput()) return;
  TTraceHeaderRecord header;
  for (int32_t i = 1; i <= done; ++i) {
    if (!run.ReadHeader(i, header)) break;
    OutputSamples.fill(0);
    const float* o = &out[size_t(i - 1) * stride];
    for (int32_t s = 1; s <= N; ++s) OutputSamples[size_t(s)] = o[s] * scale;
    if (!run.Write(OutputSamples, header)) break;
  }
  if (cancelled) Stop = true;
  run.Finish(P);
}
