#include "processing/DiffractionSemblance.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>
#include <vector>

#include "core/NumericBasics.h"
#include "core/UnitFactors.h"
#include "platform/Prompter.h"
#include "processing/FrequencyFilters.h"
#include "processing/SpectraAttributes.h"

namespace {

constexpr int32_t kTableHalfWidthLimit = 128;

int32_t Nint(double x) { return std::isfinite(x) && std::fabs(x) < 2e9 ? int32_t(std::nearbyint(x)) : 0; }

// The sample of apex sample s seen at horizontal distance d.
int32_t TravelSample(int32_t s, double d, double v, double dt) {
  const double t0 = s * dt;
  const double t = v > 0 ? std::sqrt(t0 * t0 + (2 * d / v) * (2 * d / v)) : t0;
  const double n = t / dt;
  return std::fabs(n) >= 1000000 ? 0 : Nint(n);
}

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
  const int32_t Hx = prof.TraceIncrement != 0 ? std::abs(Nint(width * 0.5 / prof.TraceIncrement)) : 0;
  const int32_t Hy = threeD && prof.LineIncrement != 0 ? std::abs(Nint(width * 0.5 / prof.LineIncrement)) : 0;
  auto distance = [&](int32_t dx, int32_t dy) {
    const double x = dx * double(prof.TraceIncrement), y = dy * double(prof.LineIncrement);
    return (threeD ? std::sqrt(x * x + y * y) : std::fabs(x)) / distanceUnits;
  };
  const bool table = Hx <= kTableHalfWidthLimit && Hy <= kTableHalfWidthLimit;
  std::vector<int32_t> travel;
  const int32_t wx = 2 * Hx + 1;
  if (table) {
    travel.assign(size_t(wx) * size_t(2 * Hy + 1) * stride, 0);
    for (int32_t dy = -Hy; dy <= Hy; ++dy)
      for (int32_t dx = -Hx; dx <= Hx; ++dx) {
        int32_t* row = &travel[(size_t(dy + Hy) * size_t(wx) + size_t(dx + Hx)) * stride];
        for (int32_t s = 1; s <= N; ++s) row[s] = TravelSample(s, distance(dx, dy), v, dt);
      }
  }
  int32_t L2 = 2;
  NextPowerOfTwo(N, L2);
  std::vector<double> S1(stride, 0), S2(stride, 0);
  auto filtered = std::make_unique<FilterArray>();
  auto envelope = std::make_unique<FilterArray>();
  float largest = 0;
  bool cancelled = false;
  int32_t done = traces;
  for (int32_t i = 1; i <= traces; ++i) {
    if (!run.Read(i, *trace)) return;
    const int32_t p = place[size_t(i)], q = line[size_t(i)];
    const int32_t xa = std::max(1, p - Hx), xb = std::min(longest, p + Hx);
    const int32_t ya = std::max(1, q - Hy), yb = std::min(lines, q + Hy);
    if (mode == 0) {
      std::fill(S1.begin(), S1.end(), 0.0);
      std::fill(S2.begin(), S2.end(), 0.0);
    }
    float* o = &out[size_t(i - 1) * stride];
    for (int32_t s = 1; s <= N; ++s) {
      double sum = 0, squares = 0;
      int32_t count = 0;
      for (int32_t y = ya; y <= yb; ++y)
        for (int32_t x = xa; x <= xb; ++x) {
          const int32_t n = table ? travel[(size_t(y - q + Hy) * size_t(wx) + size_t(x - p + Hx)) * stride + size_t(s)]
                                  : TravelSample(s, distance(x - p, y - q), v, dt);
          ++count;
          if (n < 1 || n > N) continue;
          const double a = cell(y, x)[n];
          sum += a;
          squares += a * a;
        }
      double value = 0;
      if (mode == 1) {
        value = (sum * sum - squares) / count;
      } else {
        S1[size_t(s)] += sum * sum;
        S2[size_t(s)] += squares;
        value = S2[size_t(s)] != 0 ? S1[size_t(s)] / S2[size_t(s)] / count : 0;
      }
      o[s] = SignOfSingle((*trace)[size_t(s)]) * float(std::fabs(value));
    }
    if (P.Param2 == 1) {
      filtered->fill(0);
      envelope->fill(0);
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
