/*
 * Runs the current processing step on one trace, or on several side by side for four of the
 * frequency filters. The step name becomes an enum value, Enter clears the output and derives the
 * filter window, the trace-range option may copy the trace through unchanged, and RunStep picks
 * the calculation. Parameters come from the shared CurrentStep and lengths and increments from the
 * shared Profile, so both must be set before a call. Resampling and moving the start time write
 * the new length back into Profile. Samples are counted from position 1 of the arrays.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>
#include <vector>

#include "processing/TraceKernel.h"
#include "core/LongOperation.h"
#include "core/NumericBasics.h"
#include "processing/Butterworth.h"
#include "processing/CorrelationFilters.h"
#include "processing/FrequencyFilters.h"
#include "processing/LaneFft.h"
#include "processing/ShapingFilter.h"
#include "processing/SpectraAttributes.h"
#include "processing/TimeDomainFilters.h"
#include "processing/TraceKernelServices.h"
#include "processing/TraceTransforms.h"
#include "platform/Paths.h"
#include "state/CurrentStep.h"

namespace {

// The steps of the table, found by name once per name.
enum class Step {
  // Several step names can share one value. Service stands for the steps handed on to
  // TraceKernelServices, GainCurve for those that multiply by the auxiliary trace.
  Unknown, Service, MeanFilter, MedianFilter, Dewow, DcShift, BandpassFrequency, RandomNoise, Resampling,
  Whitening, Spectrum, PhaseSpectrum, GainCurve, MoveStartTime, DynamicCorrection, TimeCut, Attribute,
  InstantFrequency, Butterworth, TimeVariantButterworth, Walsh, Notch, Jitter, Addition, Multiplication, Square,
  VelocityToEpsilon, Root, NaturalLog, Absolute, ExpX, Reciprocal, AmplitudeRangeToZero, Integration,
  Differentiation, Declipping, YFlip, BackgroundRemoval, Deconvolution, Autocorrelation, Crosscorrelation, Shaping
};

struct NamedStep {
  std::string_view name;
  Step step;
};

// Names must match exactly, including case and punctuation. StepOf reads the table to its end, so
// if a name were entered twice the later row would win.
constexpr NamedStep kSteps[] = {
    {"meanfilter", Step::MeanFilter},
    {"medianfilter", Step::MedianFilter},
    {"subtract-mean(dewow)", Step::Dewow},
    {"subtract-DC-shift", Step::DcShift},
    {"bandpassfrequency", Step::BandpassFrequency},
    {"add random noise", Step::RandomNoise},
    {"resampling", Step::Resampling},
    {"spectral whitening", Step::Whitening},
    {"trace-spectrum", Step::Spectrum},
    {"trace phase-spectrum", Step::PhaseSpectrum},
    {"AGC-Gain", Step::Service},
    {"correct max. phase", Step::Service},
    {"corr.max.phase/wrap", Step::Service},
    {"dynamic correction", Step::DynamicCorrection},
    {"time cut", Step::TimeCut},
    {"timedependent decon.", Step::Service},
    {"energy decay", Step::GainCurve},
    {"remove header gaincurve", Step::GainCurve},
    {"manual gain (y)", Step::GainCurve},
    {"move starttime", Step::MoveStartTime},
    {"remove header gain", Step::Service},
    {"scaled windowgain(x)", Step::Service},
    {"gain function", Step::Service},
    {"div. compensation", Step::Service},
    {"x-distance decay(db)", Step::Service},
    {"envelope", Step::Attribute},
    {"instant.frequency", Step::InstantFrequency},
    {"instant.phase/2Pi", Step::Attribute},
    {"instant.phase/cont.", Step::Attribute},
    {"bandpassbutterworth", Step::Butterworth},
    {"walsh bandpass", Step::Walsh},
    {"filter/timedependent", Step::TimeVariantButterworth},
    {"notchfilter/frequ.", Step::Notch},
    {"deconvolution", Step::Deconvolution},
    {"autocorrelation", Step::Autocorrelation},
    {"crosscorrelation", Step::Crosscorrelation},
    {"shaping", Step::Shaping},
    {"remove jitter", Step::Jitter},
    {"addition", Step::Addition},
    {"multiplication", Step::Multiplication},
    {"square", Step::Square},
    {"conv. v to epsilon", Step::VelocityToEpsilon},
    {"root", Step::Root},
    {"natural log", Step::NaturalLog},
    {"absolute", Step::Absolute},
    {"exp x", Step::ExpX},
    {"reciprocal (1/value)", Step::Reciprocal},
    {"set ampl.range to 0", Step::AmplitudeRangeToZero},
    {"integration", Step::Integration},
    {"differentiation", Step::Differentiation},
    {"YFlipProfile", Step::YFlip},
    {"background removal", Step::BackgroundRemoval},
};

// Whatever follows the first ten letters is ignored, so every variant of the name runs the same
// step and the table needs no row for it.
bool IsDeclipping(const std::string& name) { return name.compare(0, 10, "declipping") == 0 && name.size() >= 10; }

// Remembers the last name for each thread, because successive traces of a run ask for the same
// step and can then skip the table search. An unlisted name is remembered too, as Unknown.
Step StepOf(const std::string& name) {
  thread_local std::string lastName;
  thread_local Step lastStep = Step::Unknown;
  if (name == lastName && !name.empty()) return lastStep;
  Step step = IsDeclipping(name) ? Step::Declipping : Step::Unknown;
  for (const NamedStep& e : kSteps)
    if (e.name == name) step = e.step;
  lastName = name;
  lastStep = step;
  return step;
}

// The steps the trace-range option (P8 = 1) limits.
bool TakesTraceRange(Step step) {
  // Multiplication is left out because it tests the range option itself and accepts any nonzero
  // value, not just 1.
  switch (step) {
    case Step::Deconvolution:
    case Step::MeanFilter:
    case Step::MedianFilter:
    case Step::Dewow:
    case Step::DcShift:
    case Step::BandpassFrequency:
    case Step::Notch:
    case Step::Butterworth:
    case Step::TimeVariantButterworth:
      return true;
    default:
      return false;
  }
}

// Both limits belong to the range: with 10 and 20, traces 10 and 20 are inside and 21 is outside.
// If the first limit is above the last, every trace is outside.
bool OutsideTraceRange(int32_t tn) {
  return !(CurrentStep.CurStepParam3 <= tn && tn <= CurrentStep.CurStepParam4);
}

// Position 0 is neither read nor written, and a count of 0 copies nothing.
void CopyTrace(const FilterArray& x, FilterArray& y, int32_t count) {
  std::copy(x.begin() + 1, x.begin() + 1 + count, y.begin() + 1);
}

// The new increment and length follow from the Input fields and the step alone, so repeating this
// for each trace of a profile sets the same values again.
void Resampling(FilterArray& x, FilterArray& y, int32_t nIn) {
  CurrentStepState& st = CurrentStep;
  const float dtIn = Profile.InputTimeIncrement;
  const float dt = ResamplingInterval();
  // Written as a negation so that NaN is refused along with zero and negative intervals. Profile
  // then stays as it was and y keeps the zeros from Enter.
  if (!(dt > 0)) return;
  Profile.TimeIncrement = dt;
  // Held at the trace limit; the executor refuses such a step beforehand.
  const int32_t n = int32_t(std::clamp<int64_t>(ResampledSampleCount(dt), 0, kMaxSamples));
  Profile.NumberOfSamples = uint16_t(n);
  // The transform route is taken for at most 32768 input samples; longer traces are interpolated
  // in the time domain even when the option is set.
  if (st.CurStepParam1 != 0 && nIn < 32769) {
    const int32_t n1 = PowerOfTwoFor(nIn), n2 = PowerOfTwoFor(n);
    ClearPositions(x, nIn + 1, n1);
    ResampleTraceFFT(x, y, n1, n2);
  } else {
    // Clears two positions behind the trace so that a read past the last sample finds zeros and
    // not what an earlier trace left in the buffer.
    ClearPositions(x, nIn + 1, nIn + 2);
    ResampleTrace(x, y, n, dt, dtIn);
  }
}

// Cuts a time window out of x with cosine flanks, pads it with zeros and transforms it. With start
// time 0, increment 0.5 and values 10, 50 and 5, a is 20, b is 100 and K is 10: the weight rises
// from 0 at sample 10 to 1 at 20, stays 1 up to 100 and falls to 0 at 110. The tapering is done in
// x itself, so the input is changed.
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
    // The branches are tried in order, so a sample gets a single weight, and where the two flanks
    // overlap the rising one wins. With K = 0 the flanks drop out, which also avoids the division
    // by K, and the window has hard edges.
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

// Stretches the first quarter of the window by adding midpoints and thins out the rest by keeping
// even positions. With s = 100 and w = 40, samples 101 to 110 give 20 values and 111 to 139 give
// 14, so 39 samples become 34 and everything behind the window moves up by 5.
void RemoveJitter(const FilterArray& x, FilterArray& y, int32_t nIn, float dt) {
  const int64_t s = RoundToIndex(CurrentStep.CurStepValue1 / dt);
  const int64_t w = RoundToIndex(CurrentStep.CurStepValue2 / dt);
  int64_t k = 0;
  // Counts on past the end of the array but stops writing there, since the doubled samples can
  // make the output longer than the input.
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
  if (st.CurStepParam8 != 0 && OutsideTraceRange(tn)) {
    CopyTrace(x, y, nIn);
    return;
  }
  const double t0 = Profile.StartTime;
  // With start time 0, increment 0.5 and times 10 to 20, samples 21 to 41 are multiplied. The
  // limits let from reach nIn + 1 and to drop to from - 1, so a window outside the trace becomes
  // empty and the two copies around it still cover each sample exactly once.
  const int64_t from = std::clamp<int64_t>(TruncToIndex((st.CurStepValue3 - t0) / dt) + 1, 1, int64_t(nIn) + 1);
  const int64_t to = std::clamp<int64_t>(TruncToIndex((st.CurStepValue4 - t0) / dt) + 1, from - 1, nIn);
  const float factor = st.CurStepValue1;
  // y := x, with the window times the factor, in one pass.
  std::copy(x.begin() + 1, x.begin() + from, y.begin() + 1);
  for (int64_t i = from; i <= to; ++i) y[size_t(i)] = x[size_t(i)] * factor;
  std::copy(x.begin() + to + 1, x.begin() + nIn + 1, y.begin() + to + 1);
}

// Subtracts a from x sample by sample. With a taper the subtraction fades in from s: the weight w
// of the untouched sample is 1 at s and about 0 at s + taper. For s = 100 and taper 20, sample 110
// has w of about 0.71, so only 29 percent of a is taken off there. The flank before e mirrors
// this.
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
bool RunStep(const std::string& name, Step step, FilterArray& x, FilterArray& y, FilterArray& a,
             int32_t& windowLength, float& referenceNorm, bool designFilter, bool& ownScale, int32_t tn, int32_t from,
             int32_t to) {
  CurrentStepState& st = CurrentStep;
  // Both lengths are limited before any loop uses them as array positions. n is the output length
  // as it stood before the step, because Resampling and MoveStartTime change
  // Profile.NumberOfSamples later on.
  const int32_t nIn = std::clamp(Profile.InputNumberOfSamples, 0, kMaxSamples);
  const int32_t n = std::min<int32_t>(Profile.NumberOfSamples, kMaxSamples);
  const float dt = Profile.TimeIncrement;
  const float dtk = dt * 1000.0f;
  // Applies f to the samples of the input trace only; positions from nIn + 1 to the output length
  // keep the zeros Enter wrote.
  auto each = [&](auto f) {
    for (int32_t i = 1; i <= nIn; ++i) y[size_t(i)] = f(x[size_t(i)]);
  };

  switch (step) {
    case Step::MeanFilter:
      RunningMeanFilter(x, y, nIn, from, to);
      break;
    case Step::MedianFilter: {
      int32_t count = nIn;
      // The upper window end is passed before the lower one here, the reverse of the
      // RunningMeanFilter call. Both are plain integers, so a mix-up would compile without
      // complaint.
      MedianFilterTrace(x, y, count, st.CurStepValue3, to, from);
      break;
    }
    case Step::Dewow:
      SubtractRunningMean(x, y, nIn, to, from);
      break;
    case Step::DcShift: {
      // The mean is formed inside the time window only but is taken off the whole trace. Summing
      // in double keeps small samples from being lost in a long window.
      int32_t first = 0, last = 0;
      TimeWindowSamples(first, last);
      double sum = 0;
      for (int32_t i = std::max(first, 1); i <= last; ++i) sum += x[size_t(i)];
      const int32_t count = last - first + 1;
      const float mean = count > 0 ? float(sum / count) : 0.0f;
      each([mean](float v) { return v - mean; });
      break;
    }
    case Step::BandpassFrequency:
    case Step::Notch: {
      const int32_t N = PowerOfTwoFor(nIn);
      // The transform covers N positions, so the part behind the trace must be zero or remains of
      // an earlier trace would be filtered into the result. This writes to the input buffer.
      ClearPositions(x, nIn + 1, N);
      if (step == Step::BandpassFrequency)
        FrequencyFilterTrace(x, y, N, dtk, st.CurStepValue1, st.CurStepValue2, st.CurStepValue3, st.CurStepValue4,
                             false, st.CurStepParam1, st.CurStepParam2);
      else
        FrequencyFilterTrace(x, y, N, dtk, st.CurStepValue1, st.CurStepValue2, st.CurStepValue3, st.CurStepValue4,
                             true, 0, 1);
      break;
    }
    case Step::RandomNoise:
      AddRandomNoise(x, y, a, st.CurStepParam1, st.CurStepValue3, st.CurStepValue2, st.CurStepValue1);
      break;
    case Step::Resampling:
      Resampling(x, y, nIn);
      break;
    case Step::Whitening: {
      const int32_t N = PowerOfTwoFor(n);
      ClearPositions(x, n + 1, N);
      SpectralWhitening(x, y, N, st.CurStepValue1, st.CurStepValue2, st.CurStepValue3, 1000.0f / (2 * dt), dtk);
      break;
    }
    case Step::Spectrum:
    case Step::PhaseSpectrum:
      ownScale = true;
      Spectrum(x, y, nIn, step == Step::PhaseSpectrum);
      break;
    case Step::Service: {
      TraceKernelServices& services = CurrentTraceKernelServices();
      TraceStepBuffers buffers{x, y, a, windowLength, referenceNorm, designFilter, ownScale, tn};
      // The name has to go along because all Service rows share one enum value. The step counts as
      // handled whatever the service does with it.
      services.ApplyStep(name, buffers);
      break;
    }
    case Step::GainCurve:
      // The caller must have filled a with one factor for each sample before the first trace.
      for (int32_t i = 1; i <= nIn; ++i) y[size_t(i)] = x[size_t(i)] * a[size_t(i)];
      break;
    case Step::MoveStartTime: {
      // A positive shift puts zeros in front, a negative one drops the first samples. With
      // increment 0.5 and value 5, s is 10: 1000 samples become 1010 and x[1] lands in y[11]. With
      // -5 they become 990 and y[1] takes x[11]. Since the length may grow beyond what Enter
      // cleared, the loop writes every output position itself.
      const int64_t s = RoundToIndex(st.CurStepValue1 / dt);
      const int32_t count = int32_t(std::clamp<int64_t>(int64_t(nIn) + s, 0, kMaxSamples));
      Profile.NumberOfSamples = uint16_t(count);
      Profile.StartTime = 0;
      for (int64_t i = 1; i <= count; ++i) y[size_t(i)] = i - s >= 1 && i - s <= nIn ? x[size_t(i - s)] : 0.0f;
      break;
    }
    case Step::DynamicCorrection:
      ApplyDynamicCorrection(x, y, st.CurStepValue1, st.CurStepValue2);
      break;
    case Step::TimeCut:
      CutTraceTime(x, y, st.CurStepValue1);
      break;
    case Step::Attribute:
    case Step::InstantFrequency: {
      const int32_t N = PowerOfTwoFor(nIn);
      ClearPositions(x, nIn + 1, N);
      bool error = false;
      ComplexTraceAttributes(x, y, N, error, name, dtk);
      // The phases share an enum value with the envelope, so the name decides here.
      if (name != "envelope") ownScale = true;
      if (step == Step::InstantFrequency) {
        // The raw frequency is copied to the auxiliary trace so that the median can read it while
        // writing y. Whatever the caller had in that buffer is lost.
        a = y;
        int32_t count = nIn;
        MedianFilterTrace(a, y, count, 0.0f, to, from);
      }
      break;
    }
    case Step::Butterworth:
    case Step::TimeVariantButterworth: {
      bool design = designFilter;
      // The four values go in from CurStepValue4 down to CurStepValue1, unlike in the other band
      // filters. The call in ApplyTraceStepLanes must keep the same order.
      ButterworthBandpass(x, y, nIn, step == Step::TimeVariantButterworth, design, double(dt) * 0.001,
                          st.CurStepValue4, st.CurStepValue3, st.CurStepValue2, st.CurStepValue1);
      break;
    }
    case Step::Walsh:
      WalshBandpass(x, y, nIn, st.CurStepValue1, st.CurStepValue2, st.CurStepValue3, st.CurStepValue4);
      break;
    case Step::Jitter:
      RemoveJitter(x, y, nIn, dt);
      break;
    case Step::Addition: {
      const float add = st.CurStepValue1;
      each([add](float v) { return v + add; });
      break;
    }
    case Step::Multiplication:
      Multiplication(x, y, nIn, tn, dt);
      break;
    case Step::Square:
      // The sign survives the squaring: -3 becomes -9, and Root turns -9 back into -3.
      each([](float v) { return v * v * SignOfSingle(v); });
      break;
    case Step::VelocityToEpsilon:
      // A first value that rounds to 0 converts velocity to epsilon, any other converts back: 0.1
      // becomes 9, and 9 becomes 0.1. Inputs at zero give 0 in place of a division by zero.
      if (std::nearbyint(st.CurStepValue1) == 0)
        each([](float v) { return std::fabs(v) > 1e-20f ? 0.09f / (v * v) : 0.0f; });
      else
        each([](float v) { return v > 0 ? 0.3f / std::sqrt(v) : 0.0f; });
      break;
    case Step::Root:
      each([](float v) { return SignOfSingle(v) * std::sqrt(std::fabs(v)); });
      break;
    case Step::NaturalLog:
      // The logarithm is itself negative below 1, so the result's sign is not the sample's: 0.5
      // gives about -0.69 and -0.5 gives about 0.69.
      each([](float v) { return SignOfSingle(v) * LnSafe(std::fabs(v)); });
      break;
    case Step::Absolute:
      each([](float v) { return std::fabs(v); });
      break;
    case Step::ExpX: {
      const float e = st.CurStepValue1;
      each([e](float v) { return SignOfSingle(v) * PowerOfAbs(v, e); });
      break;
    }
    case Step::Reciprocal:
      each([](float v) { return v != 0 ? 1.0f / v : 0.0f; });
      break;
    case Step::AmplitudeRangeToZero: {
      const float lo = st.CurStepValue1, hi = st.CurStepValue2;
      // The limits themselves are zeroed too: with -10 and 10, a sample of 10 becomes 0 and 10.5
      // stays. If lo is above hi, nothing is zeroed.
      each([lo, hi](float v) { return v < lo || v > hi ? v : 0.0f; });
      break;
    }
    case Step::Integration:
    case Step::Differentiation: {
      // The transform works in place on y, so the trace is copied there first and each pass
      // continues from the result of the one before. A repeat count of 0 or less leaves the plain
      // copy.
      CopyTrace(x, y, nIn);
      const int32_t N = PowerOfTwoFor(nIn);
      ClearPositions(y, nIn + 1, N);
      const int64_t times = RoundToIndex(st.CurStepValue1);
      const int32_t physical = int32_t(RoundToIndex(st.CurStepValue2));
      for (int64_t r = 0; r < times; ++r) DifferentiateTraceFFT(y, N, step == Step::Integration ? 1 : 2, physical);
      break;
    }
    case Step::Declipping:
      DeclipTrace(x, y, st.CurStepValue1, st.CurStepValue2);
      break;
    case Step::YFlip:
      // x and y must be different arrays, as the second half would otherwise read samples already
      // overwritten. For n = 5, x[1] goes to y[5] and x[3] stays in the middle.
      for (int32_t i = 1; i <= n; ++i) y[size_t(n - i + 1)] = x[size_t(i)];
      break;
    case Step::BackgroundRemoval:
      BackgroundRemoval(x, y, a, n, dt);
      break;
    case Step::Deconvolution:
      DeconvolutionStep(x, y);
      break;
    case Step::Autocorrelation:
      AutocorrelationStep(x, y);
      break;
    case Step::Crosscorrelation:
      CrosscorrelationStep(x, y, a, windowLength, referenceNorm);
      break;
    case Step::Shaping:
      ShapingStep(x, y);
      break;
    case Step::Unknown:
      // The output stays zero from Enter, and ApplyTraceStep turns this into StepHandled = false.
      return false;
  }
  return true;
}

// A step may be listed only if every path through it writes positions 1 to nIn. Otherwise samples
// of an earlier trace would remain in the output, because Enter skips clearing them.
// Multiplication qualifies since it copies the whole trace when the trace is out of range.
bool WritesWholeInputTrace(Step step) {
  switch (step) {
    case Step::MeanFilter:
    case Step::MedianFilter:
    case Step::Dewow:
    case Step::DcShift:
    case Step::GainCurve:
    case Step::Addition:
    case Step::Multiplication:
    case Step::Square:
    case Step::VelocityToEpsilon:
    case Step::Root:
    case Step::NaturalLog:
    case Step::Absolute:
    case Step::ExpX:
    case Step::Reciprocal:
    case Step::AmplitudeRangeToZero:
    case Step::Butterworth:  // the trace and its padding
    case Step::TimeVariantButterworth:
      return true;
    default:
      return false;
  }
}

// The entry steps shared by one trace and several: false when y stays 0.
bool Enter(FilterArray& y, Step step, bool& ownScale, bool& stepHandled, int32_t& windowLength, int32_t& from,
           int32_t& to) {
  CurrentStepState& st = CurrentStep;
  const int32_t n = std::min<int32_t>(Profile.NumberOfSamples, kMaxSamples);
  ownScale = false;
  stepHandled = true;
  const float dt = Profile.TimeIncrement;
  // Without a step name or a positive increment the output is all zeros. Only the missing name is
  // reported as not handled.
  if (st.CurStepName.empty() || dt <= 0) {
    std::fill(y.begin() + 1, y.begin() + 1 + n, 0.0f);
    stepHandled = !st.CurStepName.empty();
    return false;
  }
  // Steps that write every sample of the input trace need only the rest cleared.
  const int32_t nIn = std::clamp(Profile.InputNumberOfSamples, 0, kMaxSamples);
  // With 1000 input and 1024 output samples, a step listed above has 1001 to 1024 cleared, any
  // other 1 to 1024.
  const int32_t first = WritesWholeInputTrace(step) ? nIn + 1 : 1;
  if (first <= n) std::fill(y.begin() + first, y.begin() + 1 + n, 0.0f);
  if (step == Step::MeanFilter || step == Step::MedianFilter || step == Step::Dewow ||
      step == Step::InstantFrequency) {
    // The correction is written into the shared current step, so a negative value is gone for
    // later readers as well.
    if (st.CurStepValue1 < 0) st.CurStepValue1 = 0;
    // Dewow gives its window as a time, the others as a number of samples. With increment 0.5 a
    // dewow value of 10 makes L = 20 and offsets from -10 to 10. L = 1 gives 0 and 0, the sample
    // alone. Steps outside this group leave the caller's windowLength untouched.
    const double length = step == Step::Dewow ? double(st.CurStepValue1) / dt : double(st.CurStepValue1);
    const int64_t L = std::clamp<int64_t>(RoundToIndex(length), 1, 2048);
    windowLength = int32_t(L);
    from = -int32_t(L / 2);
    to = int32_t(L / 2);
  }
  return true;
}

}  // namespace

bool IsTraceStepName(const std::string& Name) {
  if (Name.empty()) return false;
  return StepOf(Name) != Step::Unknown;
}

// Must agree with the tests that act on the option: any nonzero value in Multiplication, exactly 1
// in ApplyTraceStep.
bool LimitedToTraceRange(const std::string& Name) {
  const Step step = StepOf(Name);
  const int32_t option = CurrentStep.CurStepParam8;
  return step == Step::Multiplication ? option != 0 : option == 1 && TakesTraceRange(step);
}

// ApplyTraceStepLanes treats each accepted name that is not one of its two Butterworth names as a
// four-corner filter, so a name added here needs its own branch there.
bool RunsInLanes(const std::string& Name) {
  return Name == "bandpassfrequency" || Name == "notchfilter/frequ." || Name == "bandpassbutterworth" ||
         Name == "filter/timedependent";
}

// InTrace is working space as well: steps clear positions behind the trace, and the spectra taper
// the samples. A caller that needs the input again must keep a copy.
void ApplyTraceStep(FilterArray& InTrace, FilterArray& OutTrace, FilterArray& AuxTrace, int32_t& WindowLength,
                    float& ReferenceNorm, bool DesignFilter, bool& OwnScale, bool& StepHandled, int32_t TraceNumber) {
  int32_t from = 0, to = 0;
  const std::string& name = CurrentStep.CurStepName;
  const Step step = StepOf(name);
  // Has to run before the range test, because a copied trace fills only the input length and
  // relies on the rest being cleared.
  if (!Enter(OutTrace, step, OwnScale, StepHandled, WindowLength, from, to)) return;
  if (CurrentStep.CurStepParam8 == 1 && TakesTraceRange(step) && OutsideTraceRange(TraceNumber)) {
    CopyTrace(InTrace, OutTrace, std::clamp(Profile.InputNumberOfSamples, 0, kMaxSamples));
    return;
  }
  if (!RunStep(name, step, InTrace, OutTrace, AuxTrace, WindowLength, ReferenceNorm, DesignFilter, OwnScale,
               TraceNumber, from, to))
    StepHandled = false;
}

// Lanes must not exceed kFftLanes, the size of the local arrays. TraceNumbers and DesignFilter
// need an entry for each lane.
void ApplyTraceStepLanes(FilterArray* const* In, FilterArray* const* Out, int Lanes, const int32_t* TraceNumbers,
                         const bool* DesignFilter, bool& OwnScale, bool& StepHandled) {
  int32_t from = 0, to = 0, windowLength = 0;
  const std::string name = CurrentStep.CurStepName;
  const Step step = StepOf(name);
  bool entered = false;
  // Each lane's output needs its own clearing, while the flags depend only on the step, so the
  // last call's result holds for all. With no lanes, entered stays false and nothing is done.
  for (int l = 0; l < Lanes; ++l) entered = Enter(*Out[l], step, OwnScale, StepHandled, windowLength, from, to);
  if (!entered) return;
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
    // One request among the traces to be filtered is enough for a new design; requests of copied
    // traces do not count.
    design = design || DesignFilter[l];
  }
  if (count == 0) return;
  const float dt = Profile.TimeIncrement;
  if (name == "bandpassbutterworth" || name == "filter/timedependent") {
    std::array<float*, kFftLanes> in{}, out{};
    for (int i = 0; i < count; ++i) {
      // These pointers start at position 0, whereas the frequency filter further down gets
      // pointers to position 1.
      in[size_t(i)] = In[active[size_t(i)]]->data();
      out[size_t(i)] = Out[active[size_t(i)]]->data();
    }
    ButterworthBandpassLanes(in.data(), out.data(), count, nIn, name == "filter/timedependent", design,
                             double(dt) * 0.001, st.CurStepValue4, st.CurStepValue3, st.CurStepValue2,
                             st.CurStepValue1);
    return;
  }
  const int32_t N = PowerOfTwoFor(nIn);
  // The notch uses fixed 0 and 1 in place of the two step parameters, as in RunStep. If the two
  // places differed, a trace's result would depend on whether it ran alone or in lanes.
  const bool notch = name == "notchfilter/frequ.";
  const FrequencyFilterWeights& w =
      CachedFourCornerWeights(N, dt * 1000.0f, st.CurStepValue1, st.CurStepValue2, st.CurStepValue3, st.CurStepValue4,
                        notch, notch ? 0 : st.CurStepParam1, notch ? 1 : st.CurStepParam2);
  // Lanes without a trace take zeros, and their results go to scratch.
  thread_local std::vector<float> zeros, scratch;
  std::array<const float*, kFftLanes> sources{};
  std::array<float*, kFftLanes> targets{};
  // The filter call takes a full set of kFftLanes pointers. The buffers are kept for each thread,
  // and the zeros are written anew because N can change between calls.
  if (count < kFftLanes) {
    zeros.assign(size_t(N), 0.0f);
    scratch.resize(size_t(N));
  }
  for (int i = 0; i < kFftLanes; ++i) {
    if (i >= count) {
      sources[size_t(i)] = zeros.data();
      targets[size_t(i)] = scratch.data();
      continue;
    }
    FilterArray& x = *In[active[size_t(i)]];
    ClearPositions(x, nIn + 1, N);
    sources[size_t(i)] = x.data() + 1;
    targets[size_t(i)] = Out[active[size_t(i)]]->data() + 1;
  }
  ApplyFrequencyFilterWeights(w, sources.data(), targets.data());
}

// With the option at 1 the interval is moved to a power-of-two ratio of the input's. Input 0.5 and
// wanted 0.12 give a ratio of 4.17, rounded to 4, so the result is 0.125; wanted 1.9 gives 3.8,
// then 4, and so 2.0. In other cases the wanted value is returned as it is, even if it is not
// positive.
float ResamplingInterval() {
  const CurrentStepState& st = CurrentStep;
  const float dtIn = Profile.InputTimeIncrement, wanted = st.CurStepValue1;
  if (st.CurStepParam1 != 1 || !(dtIn > 0) || !(wanted > 0)) return wanted;
  if (dtIn > wanted) return dtIn / float(PowerOfTwoFor(RoundToIndex(double(dtIn / wanted))));
  if (dtIn < wanted) return dtIn * float(PowerOfTwoFor(RoundToIndex(double(wanted / dtIn))));
  return wanted;
}

// Keeps the recorded length: 1000 samples at 0.5 resampled to 0.125 give 4000. The count is not
// limited here, so a caller can see that it is too large. Interval must not be 0.
int64_t ResampledSampleCount(float Interval) {
  return RoundToIndex(double(float(Profile.InputNumberOfSamples) * Profile.InputTimeIncrement / Interval));
}

// Turns the step's two times into sample positions: with start time 0 and increment 0.5, times 10
// to 20 give 20 to 40. An increment of 0 or less gives 0 for both, which is not a valid sample
// position.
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
  // Compared with the already limited from, so an end before the start shrinks the window to one
  // sample.
  if (to < from)
    to = from;
  else if (to > n)
    to = n;
  From = int32_t(from);
  To = int32_t(to);
}

void WriteStepStatusHeader(bool ClearMemo) {
  if (ClearMemo) StartStatusReport();
  // The step name and both file names are read at the time of the call, so they must be set before
  // the header is written.
  AddStatusLine("data-processing: " + CurrentStep.CurStepName);
  AddStatusLine("input file: " + ShownName(Files.DataFileNames[1]));
  AddStatusLine("output file: " + ShownName(Files.OutputDataFileName));
}
