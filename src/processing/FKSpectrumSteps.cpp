/*
 * Turns the traces of a profile into images of frequency against wavenumber, phase velocity or
 * slowness and writes them as new profiles. Each step reads its input first and only then
 * overwrites the global Profile and Plot with the axes of the image, because the input's
 * increments, units and counts live in the same variables. The output is created after the axes
 * are set, since the synthetic trace headers take sample count and distances from Profile. The two
 * f-k images look up magnitudes in Transform.TransformArray, while the slant stack sums
 * phase-shifted trace spectra of its own.
 */
#include <algorithm>
#include <cmath>
#include <complex>
#include <memory>
#include <numbers>
#include <span>
#include <vector>

#include "processing/FKSpectrumSteps.h"
#include "core/AxisCaptions.h"
#include "core/NumericBasics.h"
#include "core/NumericFft.h"
#include "core/TracePositions.h"
#include "core/UnitFactors.h"
#include "core/WholeProfile.h"
#include "platform/Prompter.h"
#include "processing/FKTransforms.h"
#include "processing/TraceKernel.h"
#include "state/CurrentStep.h"
#include "state/DisplaySettings.h"
#include "state/ProfileState.h"

namespace {

// Pairs count from 1: pair 1 lies in columns 1 and 2, pair 4 in columns 7 and 8.
float Magnitude(const TTransformArray& a, int32_t row, int32_t pair) {
  const float re = a.At(row, 2 * pair - 1), im = a.At(row, 2 * pair);
  return std::sqrt(re * re + im * im);
}

// The common tail of the spectral images: status, bar and output created.
// Amplitudes of a transform outgrow the 16-bit samples they come from: the
// image is written as floats, in the header size of the input's layout.
bool StartSpectralOutput(WholeFileRun& Run, int32_t Traces) {
  WriteStepStatusHeader(true);
  SetProgressBar(Traces, kTraceProgressInterval);
  // A reference, so the code changes in Profile itself, before the output is created. Codes other
  // than 0 and 2 stay as they are.
  int32_t& code = Profile.DataFormatCode;
  if (code == 0)
    code = 1;
  else if (code == 2)
    code = 3;
  return Run.CreateOutput();
}

// Writes Traces traces of Samples samples, sample s of trace i from
// Value(i, s), with synthetic headers. False when stopped.
template <class ValueOf>
bool WriteSyntheticTraces(WholeFileRun& Run, int32_t Traces, int32_t Samples, ValueOf Value) {
  auto data = std::make_unique<FilterArray>();
  // Cleared once for all traces: each one overwrites elements 1 to Samples, and the rest stays 0.
  data->fill(0.0f);
  TTraceHeaderRecord h;
  for (int32_t i = 1; i <= Traces; ++i) {
    for (int32_t s = 1; s <= Samples; ++s) (*data)[size_t(s)] = Value(i, s);
    SetSyntheticSpectrumHeader(h, i);
    if (!Run.WriteKeepingNumber(*data, h)) return false;
    if (Run.Progress(i, Traces)) return false;
  }
  return true;
}

// Refuses a velocity axis that gives no samples.
bool VelocityAxisRefused(bool& Stop, float vmin, float vmax, float dv) {
  // Written as the condition to accept, so that a NaN in any of the three values fails a
  // comparison and is refused. The finite test catches a step so small that the quotient
  // overflows.
  if (dv > 0 && vmin <= vmax && std::isfinite((vmax - vmin) / dv)) return false;
  ShowErrorOk("velocity increment must be above 0 and min. phase velocity not above max. phase velocity");
  Stop = true;
  return true;
}

int32_t RoundedCount(double v) {
  if (!std::isfinite(v)) return 0;
  // Clamped before the cast, because converting a double outside the int32_t range is undefined.
  return int32_t(std::nearbyint(std::clamp(v, -2e9, 2e9)));
}

// Output axes shared by both dispersion images: frequencies as traces.
void SetDispersionFrequencyAxis(float df, float fmax, const std::string& frequencyUnit) {
  ProfileState& p = Profile;
  p.TraceIncrement = df;
  // Both ends of the axis get a trace: fmax 100 with df 2 gives 50 + 1 = 51 traces, from 0 to 100.
  // A df of 0 or a negative fmax leaves one trace.
  p.NumberOfTraces = std::clamp(RoundedCount(df > 0 ? double(fmax) / df : 0) + 1, 1, kMaxOutputTraces);
  p.ProfileStart = 0;
  float start = 0, end = float(p.NumberOfTraces - 1) * df;
  SetProfileRangeFromSingles(start, end);
  // Assigned again after the call, so that both hold the frequency range; the trace headers
  // compute their distances from ProfileStart.
  p.ProfileStart = start;
  p.ProfileEnd = end;
  p.DistanceDimension = frequencyUnit;
  Plot.XAxisCaption = "frequency [" + frequencyUnit + "]";
}

}  // namespace

std::string FKFrequencyUnit(const std::string& TimeDimension) {
  const std::string two = TimeDimension.substr(0, 2);
  if (two == "MS" || two == "ms") return "HZ";
  // This prefix is three bytes long, so the two-byte cut above cannot be compared with it.
  if (TimeDimension.rfind("\xC2\xB5s", 0) == 0) return "KHZ";
  if (two == "ps") return "GHZ";
  // Every other unit, an empty one included, ends here.
  return "MHZ";
}

std::string FKWavenumberUnit(const std::string& DistanceDimension) {
  // Inches count as feet here because FKDistanceStep divides an increment in inches by 12.
  return DistanceDimension == "INCH" || DistanceDimension == "FOOT" ? "1/FOOT" : "1/METER";
}

void SetFKSpectrumHeader(int32_t nx, int32_t nt, float FrequencyStep, float WavenumberStep) {
  ProfileState& p = Profile;
  // Both units are derived before DistanceDimension and TimeDimension are overwritten below.
  const std::string k = FKWavenumberUnit(p.DistanceDimension), f = FKFrequencyUnit(p.TimeDimension);
  p.NumberOfTraces = nx;
  p.NumberOfSamples = uint16_t(nt / 2);
  p.TimeIncrement = FrequencyStep;
  p.TraceIncrement = WavenumberStep;
  // With nx 8 and a step of 0.5 the axis runs from -2 to 1.5, and trace 5 (nx/2 + 1) lies at 0.
  float start = -float(nx / 2) * WavenumberStep, end = float(nx - 1) * WavenumberStep - float(nx / 2) * WavenumberStep;
  SetProfileRangeFromSingles(start, end);
  // The wavenumber axis whatever the profile's direction axis says.
  p.ProfileStart = start;
  p.ProfileEnd = end;
  p.DistanceDimension = k;
  Plot.XAxisCaption = "KX [" + k + "]";
  p.TimeDimension = f;
  SetFrequencyAxisCaption(false);
  // Sample j shows the row of frequency j df (the negative-frequency half).
  p.StartTime = FrequencyStep;
  p.TimeRange = float(nt / 2) * FrequencyStep;
}

void SetSyntheticSpectrumHeader(TTraceHeaderRecord& Header, int32_t i) {
  Header = TTraceHeaderRecord{};
  Header.TraceNumber = i;
  Header.SampleCount = Profile.NumberOfSamples;
  Header.FieldRecordNumber = 1;
  Header.EnsembleNumber = i;
  Header.CMPNumber = i;
  Header.ShotNumber = 1;
  Header.ReceiverNumber = i;
  Header.Distance = Profile.ProfileStart + double(i - 1) * double(Profile.TraceIncrement);
}

bool WriteFKMagnitudeTraces(WholeFileRun& Run, int32_t nx, int32_t nt) {
  if (!StartSpectralOutput(Run, nx)) return false;
  const TTransformArray& a = Transform.TransformArray;
  return WriteSyntheticTraces(Run, nx, nt / 2, [&](int32_t l, int32_t j) {
    // Rows run backwards from the end: for nt 1024, sample 1 shows row 1024 (-df) and sample 512
    // row 513. Row 1, the zero frequency, is not shown.
    return Magnitude(a, nt - j + 1, FKDisplayColumn(l, nx));
  });
}

void FKSpectrum(bool& Stop, const std::string& /*StepName*/, const WholeFileParameters& P) {
  if (!(Profile.TimeIncrement > 0)) return;
  WholeFileRun run(Stop);
  if (run.RefuseSameFile()) return;
  // Only the trace limits are bounded here. ReadProfileForFK raises a first sample below 1 and
  // fills with zeros what lies beyond the last sample of the profile.
  P.Param1 = std::max(RoundedStepValue(P.Value1), 1);
  P.Param2 = std::min(RoundedStepValue(P.Value2), Profile.NumberOfTraces);
  P.Param3 = RoundedStepValue(P.Value3);
  P.Param4 = RoundedStepValue(P.Value4);
  float maxAmplitude = 0, df = 0, dk = 0, dt = 0;
  int32_t nx = 0, nt = 0;
  Stop = false;
  ReadProfileForFK(P.Param1, P.Param2, P.Param3, P.Param4, maxAmplitude, df, dk, dt, nx, nt, Transform.TransformArray,
                   Stop, kFKReadOrdinary);
  if (Stop) return;
  // Must follow the read, which takes increments, units and counts of the input from Profile.
  SetFKSpectrumHeader(nx, nt, df, dk);
  WriteFKMagnitudeTraces(run, nx, nt);
  run.Finish(P);
}

// Each output sample stands for a frequency f and a velocity v and shows the transform at k = f /
// v, taken from the nearest wavenumber without interpolation.
void DispersionCurveFK(bool& Stop, const std::string& /*StepName*/, const WholeFileParameters& P) {
  if (!(Profile.TimeIncrement > 0)) return;
  const float vmin = P.Value1, vmax = P.Value2, dv = P.Value3, fmax = P.Value4;
  WholeFileRun run(Stop);
  if (run.RefuseSameFile() || VelocityAxisRefused(Stop, vmin, vmax, dv)) return;
  P.Param1 = 1;
  P.Param2 = Profile.NumberOfTraces;
  P.Param3 = 1;
  P.Param4 = Profile.NumberOfSamples;
  float maxAmplitude = 0, df = 0, dk = 0, dt = 0;
  int32_t nx = 0, nt = 0;
  Stop = false;
  ReadProfileForFK(P.Param1, P.Param2, P.Param3, P.Param4, maxAmplitude, df, dk, dt, nx, nt, Transform.TransformArray,
                   Stop, kFKReadOrdinary);
  if (Stop) return;
  float timeUnits = 1;
  TimeUnitsPerBaseTime(timeUnits);
  ProfileState& p = Profile;
  const std::string frequencyUnit = FKFrequencyUnit(p.TimeDimension);
  // Both end velocities get a sample: 100 to 500 in steps of 10 gives 41.
  p.NumberOfSamples = uint16_t(std::clamp(RoundedCount(double(vmax - vmin) / dv) + 1, 1, kMaxSamples));
  p.TimeIncrement = dv;
  p.StartTime = vmin;
  SetDispersionFrequencyAxis(df, fmax, frequencyUnit);
  float distanceFactor = 1, timeFactor = 1;
  std::string caption;
  DimensionFactors(distanceFactor, timeFactor, caption, false);
  p.TimeDimension = p.VelocityUnit;
  Plot.YAxisCaption = "phase vel. " + p.VelocityUnit;
  const TTransformArray& a = Transform.TransformArray;
  if (!StartSpectralOutput(run, p.NumberOfTraces)) return;
  WriteSyntheticTraces(run, p.NumberOfTraces, p.NumberOfSamples, [&](int32_t i, int32_t s) {
    // Trace i shows frequency (i - 1) df, from the negative-frequency half:
    // the row of index -(i - 1), so that the velocity is that of the trace's
    // own frequency.
    const int32_t row = i == 1 ? 1 : nt - i + 2;
    // For nt 1024, trace 2 reads row 1024. Trace 1 comes out as zeros, because the forward
    // transform clears row 1. An fmax beyond the rows of the transform gives zero traces.
    if (row < 1 || row > nt) return 0.0f;
    const double f = double(i - 1) * df;
    const double v = (double(vmin) + double(s - 1) * dv) * 1000.0 / timeUnits;
    const double k = v > 0 ? f / v : 0.0;
    // Pair 1 holds k = 0, hence the + 1: k 0.034 with dk 0.01 rounds to 3 and reads pair 4.
    const int32_t n = dk > 0 ? RoundedCount(k / dk) + 1 : 0;
    return n >= 1 && n <= nx ? Magnitude(a, row, n) : 0.0f;
  });
  run.Finish(P);
}

void DispersionCurveSlantStack(bool& Stop, const std::string& /*StepName*/, const WholeFileParameters& P) {
  if (!(Profile.TimeIncrement > 0)) return;
  const float vmin = P.Value1, vmax = P.Value2, dv = P.Value3, fmax = P.Value4;
  WholeFileRun run(Stop);
  if (run.RefuseSameFile() || VelocityAxisRefused(Stop, vmin, vmax, dv)) return;
  ProfileState& p = Profile;
  const int32_t N = run.InputTraces(), ns = run.InputSamples();
  // Kept for the offsets in the stack, since SetDispersionFrequencyAxis replaces
  // Profile.TraceIncrement by df.
  const float traceIncrement = p.TraceIncrement;
  int32_t nf = 2;
  NextPowerOfTwo(ns, nf);
  // At least 4 points, so that nf / 2 leaves one bin above the zero frequency.
  nf = std::max(nf, 4);
  const float df = 1000.0f / (float(nf) * p.TimeIncrement) > 0 ? 1000.0f / (float(nf) * p.TimeIncrement) : 0.0f;
  ProfileSampleArray traces;
  if (!ReadProfileIntoArray(run.InputName(), traces)) {
    Stop = true;
    return;
  }
  // The mean absolute sample of the whole profile. Every trace is divided by its own peak before
  // its transform, and this factor brings the overall level back into the result.
  double amplitude = 0;
  for (int32_t i = 0; i < N; ++i)
    for (int32_t j = 0; j < ns; ++j) amplitude += std::fabs(traces(i, j));
  amplitude = N > 0 && ns > 0 ? amplitude / (double(N) * ns) : 0;

  // The velocity step fixes only the number of samples; the axis itself is even in slowness.
  // Velocities 100 to 500 in steps of 10 give 41 samples from 0.002 to 0.01, 0.0002 apart.
  const int32_t S = std::clamp(RoundedCount(double(vmax - vmin) / dv) + 1, 1, kMaxSamples);
  const double smin = vmax > 0 ? 1.0 / vmax : 0.0, smax = vmin > 0 ? 1.0 / vmin : 0.0;
  const double ds = S >= 2 ? (smax - smin) / (S - 1) : 0.0;
  const std::string frequencyUnit = FKFrequencyUnit(p.TimeDimension);
  p.NumberOfSamples = uint16_t(S);
  p.TimeIncrement = float(ds);
  p.StartTime = float(smin);
  SetDispersionFrequencyAxis(df, fmax, frequencyUnit);
  int32_t nk = 2;
  NextPowerOfTwo(p.NumberOfTraces, nk);
  float distanceFactor = 1, timeFactor = 1;
  std::string caption;
  SlownessDimensionFactors(distanceFactor, timeFactor, caption, false);
  p.TimeDimension = p.VelocityUnit;
  Plot.YAxisCaption = "slowness " + p.VelocityUnit;
  float timeUnits = 1, metre = 1;
  TimeUnitsPerBaseTime(timeUnits);
  DistanceUnitsPerMeter(metre);

  // Each trace's spectrum once: the slant stack sums phase-shifted spectra,
  // and the inverse and forward transforms of that sum give it back times nk,
  // so the per-slowness transforms reduce to the sum itself.
  const int32_t bins = std::min(nk, nf / 2);
  std::vector<std::complex<double>> spectra(size_t(N) * size_t(bins));
  // One element more than nf, because the transform's values are used from index 1.
  std::vector<float> buffer(size_t(nf) + 1);
  for (int32_t t = 0; t < N; ++t) {
    std::fill(buffer.begin(), buffer.end(), 0.0f);
    float largest = 0;
    for (int32_t j = 0; j < ns && j < nf; ++j) largest = std::max(largest, std::fabs(traces(t, j)));
    // A trace of zeros has no peak to divide by and keeps its cleared buffer.
    if (largest > 0)
      for (int32_t j = 0; j < ns && j < nf; ++j) buffer[size_t(j + 1)] = traces(t, j) / largest;
    RealFft(std::span<float>(buffer), nf, 1);
    // Bin b holds frequency (b - 1) df, with its parts in elements 2b - 1 and 2b. Bin 1 is left
    // out, so the zero-frequency trace of the image stays 0.
    for (int32_t b = 2; b <= bins; ++b)
      spectra[size_t(t) * bins + size_t(b - 1)] = {buffer[size_t(2 * b - 1)], buffer[size_t(2 * b)]};
  }
  const int32_t outTraces = p.NumberOfTraces;
  std::vector<float> result(size_t(outTraces) * size_t(S), 0.0f);
  const double scale = double(nk) / (double(nf) * double(N + 1));
  for (int32_t s = 1; s <= S; ++s) {
    // The reciprocal of the velocity scaling in DispersionCurveFK, which multiplies by 1000 /
    // timeUnits.
    const double slowness = (smin + double(s - 1) * ds) / (1000.0 / timeUnits);
    // Output traces beyond bins keep the zeros of result: with nf 64 there are 32 bins, so traces
    // 33 to 51 of a 51-trace image stay empty.
    for (int32_t b = 2; b <= std::min(bins, outTraces); ++b) {
      std::complex<double> sum = 0;
      for (int32_t t = 0; t < N; ++t) {
        const double x = double(t) * traceIncrement / metre;
        // Takes back the phase a wave of this slowness gains over offset x, so that its
        // contributions add up in step while others partly cancel. Frequency 50, offset 2 and
        // slowness 0.005 make half a cycle, a phase of -pi.
        const double phi = -2.0 * std::numbers::pi * double(b - 1) * df * x * slowness;
        sum += spectra[size_t(t) * bins + size_t(b - 1)] * std::polar(1.0, phi);
      }
      result[size_t(b - 1) * S + size_t(s - 1)] = float(std::abs(sum) * scale * amplitude);
    }
  }
  // The image is complete in result by now, so the input samples can go before the output is
  // written.
  traces.Release();
  if (!StartSpectralOutput(run, outTraces)) return;
  WriteSyntheticTraces(run, outTraces, S, [&](int32_t i, int32_t s) { return result[size_t(i - 1) * S + size_t(s - 1)]; });
  run.Finish(P);
}
