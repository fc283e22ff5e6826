#include "processing/TraceKernel.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#include "core/LongOperation.h"
#include "core/NumericBasics.h"
#include "processing/Butterworth.h"
#include "processing/FrequencyFilters.h"
#include "processing/LaneFft.h"
#include "processing/SpectraAttributes.h"
#include "processing/TimeDomainFilters.h"
#include "processing/TraceKernelServices.h"
#include "processing/TraceTransforms.h"
#include "state/CurrentStep.h"

namespace {

constexpr std::string_view kServiceSteps[] = {
    "AGC-Gain",           "correct max. phase", "corr.max.phase/wrap", "timedependent decon.", "remove header gain",
    "scaled windowgain(x)", "gain function",    "div. compensation",   "x-distance decay(db)", "deconvolution",
    "autocorrelation",    "crosscorrelation",   "shaping"};

constexpr std::string_view kKernelSteps[] = {
    "meanfilter",          "medianfilter",       "subtract-mean(dewow)", "subtract-DC-shift",
    "bandpassfrequency",   "add random noise",   "resampling",           "spectral whitening",
    "trace-spectrum",      "trace phase-spectrum", "dynamic correction", "time cut",
    "energy decay",        "remove header gaincurve", "manual gain (y)",  "move starttime",
    "envelope",            "instant.frequency",  "instant.phase/2Pi",    "instant.phase/cont.",
    "bandpassbutterworth", "walsh bandpass",     "filter/timedependent", "notchfilter/frequ.",
    "remove jitter",       "addition",           "multiplication",       "square",
    "conv. v to epsilon",  "root",               "natural log",          "absolute",
    "exp x",               "reciprocal (1/value)", "set ampl.range to 0", "integration",
    "differentiation",     "YFlipProfile",       "background removal"};

constexpr std::string_view kRangeSteps[] = {
    "meanfilter",         "medianfilter",        "subtract-mean(dewow)", "subtract-DC-shift", "bandpassfrequency",
    "notchfilter/frequ.", "bandpassbutterworth", "filter/timedependent", "deconvolution"};

template <size_t N>
bool OneOf(const std::string& name, const std::string_view (&names)[N]) {
  return std::find(std::begin(names), std::end(names), std::string_view(name)) != std::end(names);
}

bool IsDeclipping(const std::string& name) { return name.compare(0, 10, "declipping") == 0 && name.size() >= 10; }

// round() onto an integer that indexes safely.
int64_t RoundToIndex(double v) {
  const double r = std::nearbyint(v);
  return std::isfinite(r) ? int64_t(std::clamp(r, -1.0e9, 1.0e9)) : 0;
}
int64_t TruncToIndex(double v) {
  const double r = std::trunc(v);
  return std::isfinite(r) ? int64_t(std::clamp(r, -1.0e9, 1.0e9)) : 0;
}

int32_t PowerOfTwoFor(int64_t n) {
  int32_t p = 0;
  NextPowerOfTwo(int32_t(std::clamp<int64_t>(n, 0, int64_t(1) << 30)), p);
  return p;
}

bool OutsideTraceRange(int32_t tn) {
  return !(CurrentStep.CurStepParam3 <= tn && tn <= CurrentStep.CurStepParam4);
}

void CopyTrace(const FilterArray& x, FilterArray& y, int32_t count) {
  std::copy(x.begin() + 1, x.begin() + 1 + count, y.begin() + 1);
}

void Resampling(FilterArray& x, FilterArray& y, int32_t nIn) {
  CurrentStepState& st = CurrentStep;
  const float dtIn = Profile.InputTimeIncrement;
  float dt = st.CurStepValue1;
  if (st.CurStepParam1 == 1 && dtIn > 0 && st.CurStepValue1 > 0) {
    if (dtIn > st.CurStepValue1)
      dt = dtIn / float(PowerOfTwoFor(RoundToIndex(double(dtIn / st.CurStepValue1))));
    else if (dtIn < st.CurStepValue1)
      dt = dtIn * float(PowerOfTwoFor(RoundToIndex(double(st.CurStepValue1 / dtIn))));
  }
  if (!(dt > 0)) return;
  Profile.TimeIncrement = dt;
  // Held at the trace limit; the executor refuses such a step beforehand.
  const int32_t n = int32_t(std::clamp<int64_t>(RoundToIndex(double(float(nIn) * dtIn / dt)), 0, kMaxSamples));
  Profile.NumberOfSamples = uint16_t(n);
  if (st.CurStepParam1 != 0 && nIn < 32769) {
    const int32_t n1 = PowerOfTwoFor(nIn), n2 = PowerOfTwoFor(n);
    ClearPositions(x, nIn + 1, n1);
    ResampleTraceFFT(x, y, n1, n2);
  } else {
    ClearPositions(x, nIn + 1, nIn + 2);
    ResampleTrace(x, y, n, dt, dtIn);
  }
}

void Spectrum(FilterArray& x, FilterArray& y, int32_t nIn, bool phase) {
  const CurrentStepState& st = CurrentStep;
  const double t0 = Profile.InputStartTime;
  const double dtIn = Profile.InputTimeIncrement;
  const int64_t a = RoundToIndex((st.CurStepValue1 - t0) / dtIn);
  const int64_t b = RoundToIndex((st.CurStepValue2 - t0) / dtIn);
  const int64_t K = std::max<int64_t>(RoundToIndex(st.CurStepValue3 / dtIn), 0);
  // Held at the transform limit; the executor refuses longer ones beforehand.
  const int64_t M = std::clamp<int64_t>(int64_t(nIn) * st.CurStepParam1, 0, kFilterArrayLength - 1);
  ClearPositions(x, nIn + 1, M);
  const double pi = 3.14159265358979323846;
  for (int64_t i = 1; i <= M; ++i) {
    float& v = x[size_t(i)];
    if (i < a - K)
      v = 0;
    else if (K >= 1 && i >= a - K && i <= a)
      v = float(double(v) * (0.5 - 0.5 * std::cos(double(a + K - i) * pi / double(K))));
    else if (K >= 1 && i >= b && i <= b + K)
      v = float(double(v) * (0.5 + 0.5 * std::cos(double(i - b) * pi / double(K))));
    else if (i > b + K)
      v = 0;
  }
  const int32_t N = PowerOfTwoFor(M);
  if (phase)
    PhaseSpectrum(x, y, N, Profile.TimeIncrement, float(dtIn));
  else
    AmplitudeSpectrum(x, y, N, Profile.TimeIncrement, float(dtIn));
}

void RemoveJitter(const FilterArray& x, FilterArray& y, int32_t nIn, float dt) {
  const int64_t s = RoundToIndex(CurrentStep.CurStepValue1 / dt);
  const int64_t w = RoundToIndex(CurrentStep.CurStepValue2 / dt);
  int64_t k = 0;
  auto emit = [&](float v) {
    ++k;
    if (k <= kFilterArrayLength - 1) y[size_t(k)] = v;
  };
  for (int64_t i = 1; i <= nIn; ++i) {
    const float xi = x[size_t(i)];
    if (s < i && i < s + w) {
      if (i <= s + w / 4) {
        emit(xi);
        emit(xi + (x[size_t(i + 1)] - xi) * 0.5f);
      } else if (i % 2 == 0) {
        emit(xi);
      }
    } else {
      emit(xi);
    }
  }
}

void Multiplication(const FilterArray& x, FilterArray& y, int32_t nIn, int32_t tn, float dt) {
  const CurrentStepState& st = CurrentStep;
  CopyTrace(x, y, nIn);
  if (st.CurStepParam8 != 0 && OutsideTraceRange(tn)) return;
  const double t0 = Profile.StartTime;
  const int64_t from = std::max<int64_t>(TruncToIndex((st.CurStepValue3 - t0) / dt) + 1, 1);
  const int64_t to = std::min<int64_t>(TruncToIndex((st.CurStepValue4 - t0) / dt) + 1, nIn);
  const float factor = st.CurStepValue1;
  for (int64_t i = from; i <= to; ++i) y[size_t(i)] = x[size_t(i)] * factor;
}

void BackgroundRemoval(const FilterArray& x, FilterArray& y, const FilterArray& a, int32_t n, float dt) {
  const CurrentStepState& st = CurrentStep;
  const double t0 = Profile.StartTime;
  const int64_t s = RoundToIndex((st.CurStepValue1 - t0) / dt);
  const int64_t e = std::max(RoundToIndex((st.CurStepValue2 - t0) / dt), s);
  const int32_t taper = st.CurStepParam2;
  for (int64_t i = 1; i <= n; ++i) {
    float v = x[size_t(i)] - a[size_t(i)];
    if (taper > 0) {
      // 1.5707 rather than the exact quarter turn, as the step always had.
      if (i < s + taper) {
        const float w = float(std::cos(double(i - s) / double(taper) * 1.5707));
        v = w * x[size_t(i)] + (1 - w) * v;
      } else if (i > e - taper) {
        const float w = float(std::cos(double(e - i) / double(taper) * 1.5707));
        v = w * x[size_t(i)] + (1 - w) * v;
      }
    }
    y[size_t(i)] = v;
  }
}

// Dispatch of one trace after the entry steps.
bool RunStep(const std::string& name, FilterArray& x, FilterArray& y, FilterArray& a, int32_t& windowLength,
             float& referenceNorm, bool designFilter, bool& ownScale, int32_t tn, int32_t from, int32_t to) {
  CurrentStepState& st = CurrentStep;
  const int32_t nIn = std::clamp(Profile.InputNumberOfSamples, 0, kMaxSamples);
  const int32_t n = std::min<int32_t>(Profile.NumberOfSamples, kMaxSamples);
  const float dt = Profile.TimeIncrement;
  const float dtk = dt * 1000.0f;
  auto each = [&](auto f) {
    for (int32_t i = 1; i <= nIn; ++i) y[size_t(i)] = f(x[size_t(i)]);
  };

  if (name == "meanfilter") {
    RunningMeanFilter(x, y, nIn, from, to);
  } else if (name == "medianfilter") {
    int32_t count = nIn;
    MedianFilterTrace(x, y, count, st.CurStepValue3, to, from);
  } else if (name == "subtract-mean(dewow)") {
    SubtractRunningMean(x, y, nIn, to, from);
  } else if (name == "subtract-DC-shift") {
    int32_t first = 0, last = 0;
    TimeWindowSamples(first, last);
    double sum = 0;
    for (int32_t i = std::max(first, 1); i <= last; ++i) sum += x[size_t(i)];
    const int32_t count = last - first + 1;
    const float mean = count > 0 ? float(sum / count) : 0.0f;
    each([mean](float v) { return v - mean; });
  } else if (name == "bandpassfrequency" || name == "notchfilter/frequ.") {
    const int32_t N = PowerOfTwoFor(nIn);
    ClearPositions(x, nIn + 1, N);
    if (name == "bandpassfrequency")
      FrequencyFilterTrace(x, y, N, dtk, st.CurStepValue1, st.CurStepValue2, st.CurStepValue3, st.CurStepValue4,
                           false, st.CurStepParam1, st.CurStepParam2);
    else
      FrequencyFilterTrace(x, y, N, dtk, st.CurStepValue1, st.CurStepValue2, st.CurStepValue3, st.CurStepValue4,
                           true, 0, 1);
  } else if (name == "add random noise") {
    AddRandomNoise(x, y, a, st.CurStepParam1, st.CurStepValue3, st.CurStepValue2, st.CurStepValue1);
  } else if (name == "resampling") {
    Resampling(x, y, nIn);
  } else if (name == "spectral whitening") {
    const int32_t N = PowerOfTwoFor(n);
    ClearPositions(x, n + 1, N);
    SpectralWhitening(x, y, N, st.CurStepValue1, st.CurStepValue2, st.CurStepValue3, 1000.0f / (2 * dt), dtk);
  } else if (name == "trace-spectrum" || name == "trace phase-spectrum") {
    ownScale = true;
    Spectrum(x, y, nIn, name == "trace phase-spectrum");
  } else if (IsServiceTraceStep(name)) {
    TraceKernelServices& services = CurrentTraceKernelServices();
    if (!services.Provides(name)) return false;
    TraceStepBuffers buffers{x, y, a, windowLength, referenceNorm, designFilter, ownScale, tn};
    services.ApplyStep(name, buffers);
  } else if (name == "energy decay" || name == "remove header gaincurve" || name == "manual gain (y)") {
    for (int32_t i = 1; i <= nIn; ++i) y[size_t(i)] = x[size_t(i)] * a[size_t(i)];
  } else if (name == "move starttime") {
    const int64_t s = RoundToIndex(st.CurStepValue1 / dt);
    const int32_t count = int32_t(std::clamp<int64_t>(int64_t(nIn) + s, 0, kMaxSamples));
    Profile.NumberOfSamples = uint16_t(count);
    Profile.StartTime = 0;
    for (int64_t i = 1; i <= count; ++i)
      y[size_t(i)] = i - s >= 1 && i - s <= nIn ? x[size_t(i - s)] : 0.0f;
  } else if (name == "dynamic correction") {
    ApplyDynamicCorrection(x, y, st.CurStepValue1, st.CurStepValue2);
  } else if (name == "time cut") {
    CutTraceTime(x, y, st.CurStepValue1);
  } else if (name == "envelope" || name == "instant.frequency" || name == "instant.phase/2Pi" ||
             name == "instant.phase/cont.") {
    const int32_t N = PowerOfTwoFor(nIn);
    ClearPositions(x, nIn + 1, N);
    bool error = false;
    ComplexTraceAttributes(x, y, N, error, name, dtk);
    if (name != "envelope") ownScale = true;
    if (name == "instant.frequency") {
      a = y;
      int32_t count = nIn;
      MedianFilterTrace(a, y, count, 0.0f, to, from);
    }
  } else if (name == "bandpassbutterworth" || name == "filter/timedependent") {
    bool design = designFilter;
    ButterworthBandpass(x, y, nIn, name == "filter/timedependent", design, double(dt) * 0.001, st.CurStepValue4,
                        st.CurStepValue3, st.CurStepValue2, st.CurStepValue1);
  } else if (name == "walsh bandpass") {
    WalshBandpass(x, y, nIn, st.CurStepValue1, st.CurStepValue2, st.CurStepValue3, st.CurStepValue4);
  } else if (name == "remove jitter") {
    RemoveJitter(x, y, nIn, dt);
  } else if (name == "addition") {
    const float add = st.CurStepValue1;
    each([add](float v) { return v + add; });
  } else if (name == "multiplication") {
    Multiplication(x, y, nIn, tn, dt);
  } else if (name == "square") {
    each([](float v) { return v * v * SignOfSingle(v); });
  } else if (name == "conv. v to epsilon") {
    if (std::nearbyint(st.CurStepValue1) == 0)
      each([](float v) { return std::fabs(v) > 1e-20f ? 0.09f / (v * v) : 0.0f; });
    else
      each([](float v) { return v > 0 ? 0.3f / std::sqrt(v) : 0.0f; });
  } else if (name == "root") {
    each([](float v) { return SignOfSingle(v) * std::sqrt(std::fabs(v)); });
  } else if (name == "natural log") {
    each([](float v) { return SignOfSingle(v) * LnSafe(std::fabs(v)); });
  } else if (name == "absolute") {
    each([](float v) { return std::fabs(v); });
  } else if (name == "exp x") {
    const float e = st.CurStepValue1;
    each([e](float v) { return SignOfSingle(v) * PowerOfAbs(v, e); });
  } else if (name == "reciprocal (1/value)") {
    each([](float v) { return v != 0 ? 1.0f / v : 0.0f; });
  } else if (name == "set ampl.range to 0") {
    const float lo = st.CurStepValue1, hi = st.CurStepValue2;
    each([lo, hi](float v) { return v < lo || v > hi ? v : 0.0f; });
  } else if (name == "integration" || name == "differentiation") {
    CopyTrace(x, y, nIn);
    const int32_t N = PowerOfTwoFor(nIn);
    ClearPositions(y, nIn + 1, N);
    const int64_t times = RoundToIndex(st.CurStepValue1);
    const int32_t physical = int32_t(RoundToIndex(st.CurStepValue2));
    for (int64_t r = 0; r < times; ++r) DifferentiateTraceFFT(y, N, name == "integration" ? 1 : 2, physical);
  } else if (IsDeclipping(name)) {
    DeclipTrace(x, y, st.CurStepValue1, st.CurStepValue2);
  } else if (name == "YFlipProfile") {
    for (int32_t i = 1; i <= n; ++i) y[size_t(n - i + 1)] = x[size_t(i)];
  } else if (name == "background removal") {
    BackgroundRemoval(x, y, a, n, dt);
  } else {
    return false;
  }
  return true;
}

// The entry steps shared by one trace and several: false when y stays 0.
bool Enter(FilterArray& y, bool& ownScale, bool& stepHandled, int32_t& windowLength, int32_t& from, int32_t& to) {
  CurrentStepState& st = CurrentStep;
  const int32_t n = std::min<int32_t>(Profile.NumberOfSamples, kMaxSamples);
  std::fill(y.begin() + 1, y.begin() + 1 + n, 0.0f);
  ownScale = false;
  stepHandled = true;
  const std::string& name = st.CurStepName;
  if (name.empty()) {
    stepHandled = false;
    return false;
  }
  const float dt = Profile.TimeIncrement;
  if (dt <= 0) return false;
  if (name == "meanfilter" || name == "medianfilter" || name == "subtract-mean(dewow)" ||
      name == "instant.frequency") {
    if (st.CurStepValue1 < 0) st.CurStepValue1 = 0;
    const double length = name == "subtract-mean(dewow)" ? double(st.CurStepValue1) / dt : double(st.CurStepValue1);
    const int64_t L = std::clamp<int64_t>(RoundToIndex(length), 1, 2048);
    windowLength = int32_t(L);
    from = -int32_t(L / 2);
    to = int32_t(L / 2);
  }
  return true;
}

}  // namespace

bool IsServiceTraceStep(const std::string& Name) { return OneOf(Name, kServiceSteps); }

bool IsTraceStepName(const std::string& Name) {
  if (Name.empty()) return false;
  return OneOf(Name, kKernelSteps) || IsServiceTraceStep(Name) || IsDeclipping(Name);
}

bool RunsInLanes(const std::string& Name) {
  return Name == "bandpassfrequency" || Name == "notchfilter/frequ." || Name == "bandpassbutterworth" ||
         Name == "filter/timedependent";
}

void ApplyTraceStep(FilterArray& InTrace, FilterArray& OutTrace, FilterArray& AuxTrace, int32_t& WindowLength,
                    float& ReferenceNorm, bool DesignFilter, bool& OwnScale, bool& StepHandled, int32_t TraceNumber) {
  int32_t from = 0, to = 0;
  if (!Enter(OutTrace, OwnScale, StepHandled, WindowLength, from, to)) return;
  const std::string name = CurrentStep.CurStepName;
  if (CurrentStep.CurStepParam8 == 1 && OneOf(name, kRangeSteps) && OutsideTraceRange(TraceNumber)) {
    CopyTrace(InTrace, OutTrace, std::clamp(Profile.InputNumberOfSamples, 0, kMaxSamples));
    return;
  }
  if (!RunStep(name, InTrace, OutTrace, AuxTrace, WindowLength, ReferenceNorm, DesignFilter, OwnScale, TraceNumber,
               from, to))
    StepHandled = false;
}

void ApplyTraceStepLanes(FilterArray* const* In, FilterArray* const* Out, int Lanes, const int32_t* TraceNumbers,
                         const bool* DesignFilter, bool& OwnScale, bool& StepHandled) {
  int32_t from = 0, to = 0, windowLength = 0;
  bool entered = false;
  for (int l = 0; l < Lanes; ++l) entered = Enter(*Out[l], OwnScale, StepHandled, windowLength, from, to);
  if (!entered) return;
  const std::string name = CurrentStep.CurStepName;
  if (!RunsInLanes(name)) {
    StepHandled = false;
    return;
  }
  const CurrentStepState& st = CurrentStep;
  const int32_t nIn = std::clamp(Profile.InputNumberOfSamples, 0, kMaxSamples);
  // Traces the range option leaves are copied; the rest run together.
  std::array<int, kFftLanes> active{};
  int count = 0;
  bool design = false;
  for (int l = 0; l < Lanes; ++l) {
    if (st.CurStepParam8 == 1 && OutsideTraceRange(TraceNumbers[l])) {
      CopyTrace(*In[l], *Out[l], nIn);
      continue;
    }
    active[size_t(count++)] = l;
    design = design || DesignFilter[l];
  }
  if (count == 0) return;
  const float dt = Profile.TimeIncrement;
  if (name == "bandpassbutterworth" || name == "filter/timedependent") {
    std::array<float*, kFftLanes> in{}, out{};
    for (int i = 0; i < count; ++i) {
      in[size_t(i)] = In[active[size_t(i)]]->data();
      out[size_t(i)] = Out[active[size_t(i)]]->data();
    }
    ButterworthBandpassLanes(in.data(), out.data(), count, nIn, name == "filter/timedependent", design,
                             double(dt) * 0.001, st.CurStepValue4, st.CurStepValue3, st.CurStepValue2,
                             st.CurStepValue1);
    return;
  }
  const int32_t N = PowerOfTwoFor(nIn);
  const bool notch = name == "notchfilter/frequ.";
  const FrequencyFilterWeights w =
      FourCornerWeights(N, dt * 1000.0f, st.CurStepValue1, st.CurStepValue2, st.CurStepValue3, st.CurStepValue4,
                        notch, notch ? 0 : st.CurStepParam1, notch ? 1 : st.CurStepParam2);
  thread_local std::vector<float> rows;
  rows.assign(size_t(N) * kFftLanes, 0.0f);
  for (int i = 0; i < count; ++i) {
    FilterArray& x = *In[active[size_t(i)]];
    ClearPositions(x, nIn + 1, N);
    for (int32_t r = 0; r < N; ++r) rows[size_t(r) * kFftLanes + size_t(i)] = x[size_t(r + 1)];
  }
  ApplyFrequencyFilterWeights(w, rows.data(), kFftLanes);
  for (int i = 0; i < count; ++i) {
    FilterArray& y = *Out[active[size_t(i)]];
    for (int32_t r = 0; r < N; ++r) y[size_t(r + 1)] = rows[size_t(r) * kFftLanes + size_t(i)];
  }
}

void TimeWindowSamples(int32_t& From, int32_t& To) {
  const float dt = Profile.TimeIncrement;
  if (dt <= 0) {
    From = To = 0;
    return;
  }
  const int64_t n = std::min<int64_t>(Profile.NumberOfSamples, kMaxSamples);
  int64_t from = RoundToIndex((CurrentStep.CurStepValue1 - Profile.StartTime) / dt);
  int64_t to = RoundToIndex((CurrentStep.CurStepValue2 - Profile.StartTime) / dt);
  if (from < 1)
    from = 1;
  else if (from > n)
    from = n;
  if (to < from)
    to = from;
  else if (to > n)
    to = n;
  From = int32_t(from);
  To = int32_t(to);
}

void WriteStepStatusHeader(bool ClearMemo) {
  if (ClearMemo) StartStatusReport();
  AddStatusLine("data-processing: " + CurrentStep.CurStepName);
  AddStatusLine("input file: " + Files.DataFileNames[1]);
  AddStatusLine("output file: " + Files.OutputDataFileName);
}
