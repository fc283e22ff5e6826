/*
 * Changes trace amplitudes for the step that Name selects, in two stages: learn from the input,
 * then work on the traces one by one or in groups. PrepareBeforeNaming scans the input file,
 * SetInput hands over a reader and Prepare derives curves and factors from the tables. Apply uses
 * what these left in the members, so it needs the same Name and must come after them. Settings
 * come from CurrentStep and sizes from Profile, and the preparation also writes to both. The 3D
 * normalisation goes on learning during the run, as Apply reads a whole line ahead when a new one
 * begins.
 */
#include <algorithm>
#include <cmath>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "processing/EditGainSteps.h"
#include "core/NumericBasics.h"
#include "core/TraceChecks.h"
#include "core/WholeProfile.h"
#include "platform/Numbers.h"
#include "platform/Prompter.h"
#include "processing/GainCurves.h"
#include "processing/SpectraAttributes.h"
#include "processing/TimeDomainFilters.h"
#include "processing/TraceKernel.h"
#include "state/TraceBuffers.h"
#include "state/CurrentStep.h"
#include "state/EditValueTable.h"

namespace {

constexpr int32_t kHeaderGainPoints = 8;

int32_t OutputSamples() { return std::clamp<int32_t>(Profile.NumberOfSamples, 0, kMaxSamples); }

int32_t TimeSample(float T) {
  const double dt = Profile.TimeIncrement;
  // Sample 1 lies at StartTime: T = 0.5 with a start of 0.1 and an increment of 0.002 gives 200 +
  // 1 = 201. The clamp keeps the quotient within int32_t before it is rounded.
  return dt > 0 ? RoundToInt(std::clamp((double(T) - Profile.StartTime) / dt, -1e9, 1e9)) + 1 : 1;
}

// The threshold-free median of Curve[1..n] over -Half..+Half, ends repeated.
void SmoothCurve(std::vector<double>& Curve, int32_t Half) {
  const int32_t n = int32_t(Curve.size()) - 1;
  if (n < 1) return;
  auto in = std::make_unique<FilterArray>();
  auto out = std::make_unique<FilterArray>();
  in->fill(0.0f);
  for (int32_t i = 1; i <= n; ++i) (*in)[size_t(i)] = float(Curve[size_t(i)]);
  int32_t count = n, to = Half, from = -Half;
  MedianFilterTrace(*in, *out, count, 0.0f, to, from);
  for (int32_t i = 1; i <= n; ++i) Curve[size_t(i)] = (*out)[size_t(i)];
}

// Mean of Curve over samples From..To (held within 1..n); 0 for none.
double MeanOver(const std::vector<double>& Curve, int32_t From, int32_t To) {
  const int32_t n = int32_t(Curve.size()) - 1;
  From = std::max(From, 1);
  // A window of 95..120 on a curve of 100 samples averages the six samples 95..100 and divides by
  // 6, not 26.
  To = std::min(To, n);
  double sum = 0;
  for (int32_t i = From; i <= To; ++i) sum += Curve[size_t(i)];
  return To >= From ? sum / double(To - From + 1) : 0.0;
}

}  // namespace

EditGainSteps::EditGainSteps() : gains_(1.0f) {}

// A name added here also needs a branch in Apply, which otherwise returns true and leaves Out as
// it was.
bool EditGainSteps::Handles(const std::string& Name) {
  static const std::set<std::string> names = {
      "AGC-Gain",        "compensate stripes", "timedependent decon.",  "energy decay",  "manual gain (y)",
      "remove header gain", "trace normalize", "scaled windowgain(x)", "gain function", "div. compensation",
      "normalize profiles", "normalize 3D-file"};
  return names.count(Name) != 0;
}

// The two normalisations use CurStepParam3 themselves, as the first trace of the envelope scan or
// the last sample of the window, so it cannot also bound the output traces.
bool EditGainSteps::TakesTraceRange(const std::string& Name) {
  return Handles(Name) && Name != "scaled windowgain(x)" && Name != "normalize profiles" &&
         Name != "normalize 3D-file";
}

bool EditGainSteps::PrepareBeforeNaming(const std::string& Name, const std::string& InputName) {
  CurrentStepState& st = CurrentStep;
  bool ok = true;
  if (Name == "energy decay") {
    ok = ComputeEnergyDecayCurve(InputName, st.CurStepValue1);
    const EditValueTableState& t = EditValueTable;
    InterpolateGainCurve(*gains_, t.GainCurveSamples, t.EditValuePositions, t.EditValueCount, false);
  } else if (Name == "trace normalize") {
    MeanAbsAmplitude(InputName, reference_, true);
  } else if (Name == "scaled windowgain(x)" && st.CurStepParam5 == 0) {
    ok = st.CurStepParam1 == 1 ? MeanAmplitudePerEnsemble(InputName, st.CurStepValue3, levels_)
                               : MeanAbsoluteAmplitudeInWindow(InputName, st.CurStepValue3);
  } else if (Name == "normalize profiles" || Name == "normalize 3D-file") {
    const bool cube = Name == "normalize 3D-file";
    ProfileState& p = Profile;
    const int32_t n = OutputSamples();
    if (cube) {
      // The end is fixed first because it bounds the start, which keeps 1 <= start <= end. Times
      // that fall on samples 300 and 200 both end up as 200.
      st.CurStepParam3 = std::clamp(TimeSample(st.CurStepValue3), 1, std::max(n, 1));
      st.CurStepParam2 = std::clamp(TimeSample(st.CurStepValue2), 1, st.CurStepParam3);
    }
    // CurStepValue2 is taken as a duration here: 0.1 at an increment of 0.004 gives 25 + 1 = 26
    // samples, half of that is 13, and the median spans 27. The half length cannot pass 1024.
    const int32_t length = p.TimeIncrement > 0 ? RoundToInt(std::clamp(st.CurStepValue2 / p.TimeIncrement, -1e9f, 1e9f)) + 1 : 1;
    smoothing_ = std::clamp(length, 1, 2048) / 2;
    const bool part = !cube && st.CurStepParam2 == 1;
    ComputeMeanEnvelope(InputName, envelope_, *gains_, part ? st.CurStepParam4 : p.NumberOfTraces,
                        part ? st.CurStepParam3 : 1, false, 0);
    envelope_.resize(size_t(n) + 1, 0.0);
    // For a constant factor, the mean of the whole file's envelope in the window becomes the level
    // that the lines are brought to.
    if (cube && st.CurStepParam1 == 0) st.CurStepValue4 = float(MeanOver(envelope_, st.CurStepParam2, st.CurStepParam3));
    // Outside a flow the reference is the input's own mean envelope; a flow
    // leaves the curve of its reference profile in TraceData4.
    reference_curve_ = envelope_;
    if (CurrentStep.FlowRunning)
      for (int32_t i = 1; i <= n; ++i) reference_curve_[size_t(i)] = TraceData4[size_t(i)];
    if (st.CurStepParam1 != 0) SmoothCurve(envelope_, smoothing_);
    gains_->fill(1.0f);
  }
  if (!ok) ShowErrorAbort("error during reading file " + InputName);
  return ok;
}

void EditGainSteps::SetInput(int32_t Traces, std::function<bool(int32_t, FilterArray&)> Read) {
  traces_ = Traces;
  read_ = std::move(Read);
}

// The mean absolute envelope of the line (ensemble) of input trace K,
// median-smoothed; the trace in work is read again afterwards.
bool EditGainSteps::LineEnvelope(int32_t K) {
  const int32_t n = OutputSamples();
  const int32_t nIn = std::clamp<int32_t>(Profile.InputNumberOfSamples, 0, kMaxSamples);
  // K must be the first trace of its line and CurrentTraceHeader must hold its header, since this
  // number decides where the line ends.
  const int32_t ensemble = CurrentTraceHeader.EnsembleNumber;
  line_.assign(size_t(n) + 1, 0.0);
  int32_t N = 0;
  NextPowerOfTwo(std::max(nIn, 1), N);
  auto x = std::make_unique<FilterArray>();
  auto envelope = std::make_unique<FilterArray>();
  int32_t count = 0, j = K;
  for (; j <= traces_; ++j) {
    // Clears what the trace before left, since the transform length N can exceed the number of
    // samples read.
    x->fill(0.0f);
    if (!read_(j, *x)) return false;
    if (CurrentTraceHeader.EnsembleNumber != ensemble) break;
    bool error = false;
    ComplexTraceAttributes(*x, *envelope, N, error, "envelope", Profile.TimeIncrement * 1000.0f);
    ++count;
    for (int32_t i = 1; i <= n; ++i) line_[size_t(i)] += std::fabs(double((*envelope)[size_t(i)]));
  }
  // With traces 1..48 in one ensemble the loop stops at j = 49, so lineLast_ is 48 and Apply comes
  // back here at trace 49. On the last line j runs to traces_ + 1 instead.
  lineLast_ = j - 1;
  if (count > 0)
    for (int32_t i = 1; i <= n; ++i) line_[size_t(i)] /= double(count);
  SmoothCurve(line_, smoothing_);
  // Puts CurrentTraceHeader back to trace K; the samples go to x and are dropped, as Apply still
  // holds its own In.
  return read_(K, *x);
}

bool EditGainSteps::Prepare(const std::string& Name, const FilterArray& FirstTrace) {
  CurrentStepState& st = CurrentStep;
  ProfileState& p = Profile;
  EditValueTableState& t = EditValueTable;
  if (Name == "manual gain (y)") {
    // The first points travel with the output as its header gain curve.
    const int32_t count = std::clamp(t.EditValueCount, 0, kMaxEditValues);
    p.GainValueCount = 0;
    for (int32_t k = 1; k <= kHeaderGainPoints; ++k) {
      const bool row = k <= count;
      p.GainValueTimes[size_t(k)] = row ? HeaderGainTimeOfSample(t.EditValueTraceNumbers[size_t(k)]) : 0.0f;
      p.GainValueDecibels[size_t(k)] = row ? t.EditValues[size_t(k)] : 0.0f;
      if (row) p.GainValueCount = k;
    }
    // The header has room for the first rows only; the rest are applied all the same.
    if (count > kHeaderGainPoints)
      ShowWarning("manual gain (y): " + std::to_string(count) + " rows - the rows beyond the " +
                  std::to_string(kHeaderGainPoints) +
                  "th are applied but not stored in the header, so remove header gain cannot undo them");
    if (count >= 1) {
      st.CurStepValue1 = t.EditValues[1];
      st.CurStepValue2 = t.EditValues[size_t(count)];
    }
    InterpolateGainCurve(*gains_, t.EditValueTraceNumbers, t.EditValues, count, true);
  } else if (Name == "remove header gain") {
    HeaderGainCurveToRemovalRows();
    InterpolateGainCurve(*gains_, t.EditValueTraceNumbers, t.EditValues, t.EditValueCount, true);
    // Cleared only after the rows have been made from it; the output must not carry a gain curve
    // that has been taken out.
    p.GainValueTimes.fill(0);
    p.GainValueDecibels.fill(0);
    p.GainValueCount = 0;
  } else if (Name == "gain function") {
    FilterArray& unused = *gains_;
    // For this step Apply uses only attenuation_ and frequency_; gains_ just fills the argument.
    GetGainFunctionFactors(FirstTrace, unused, attenuation_, false, frequency_);
  } else if (Name == "timedependent decon.") {
    // The parameter counts ten-thousandths: 25 gives 0.0025, and anything below 1 gives 0.00001.
    const float thr = st.CurStepParam1 >= 1 ? float(st.CurStepParam1) * 0.0001f : 0.00001f;
    return decon_.Build(thr);
  }
  return true;
}

bool EditGainSteps::Groups(const std::string& Name) { return Name == "AGC-Gain"; }

void EditGainSteps::ApplyGroup(const std::string& Name, const FilterArray* const* In, FilterArray* const* Out,
                               int32_t Count) {
  static_assert(kGroupSize <= kAgcLanes);
  CurrentStepState& st = CurrentStep;
  // These arguments must stay those of the AGC branch in Apply, since a trace has to come out the
  // same either way.
  if (Name == "AGC-Gain")
    ApplyAgcGainTraces(In, Out, Count, st.CurStepValue1, st.CurStepParam5, st.CurStepValue4, st.CurStepValue3,
                       OutputSamples(), st.CurStepValue2);
}

bool EditGainSteps::Apply(const std::string& Name, FilterArray& In, FilterArray& Out, int32_t OutputNumber,
                          int32_t K) {
  CurrentStepState& st = CurrentStep;
  const int32_t n = OutputSamples();
  const int32_t nIn = std::clamp<int32_t>(Profile.InputNumberOfSamples, 0, kMaxSamples);
  if (Name == "AGC-Gain") {
    ApplyAgcGain(In, Out, st.CurStepValue1, st.CurStepParam5, st.CurStepValue4, st.CurStepValue3, n,
                 st.CurStepValue2);
  } else if (Name == "compensate stripes") {
    CompensateStripes(In, Out, OutputNumber, n);
  } else if (Name == "timedependent decon.") {
    decon_.Apply(In, Out);
  } else if (Name == "energy decay" || Name == "manual gain (y)" || Name == "remove header gain") {
    const FilterArray& G = *gains_;
    for (int32_t i = 1; i <= n; ++i) Out[size_t(i)] = In[size_t(i)] * G[size_t(i)];
  } else if (Name == "trace normalize") {
    float M = 0;
    MaxAbsValue(In, n, M);
    // Brings the peak M to reference_: with a reference of 500 and a peak of 2000, a sample of
    // 1000 becomes 250. A trace of zeros stays zero.
    for (int32_t i = 1; i <= n; ++i) Out[size_t(i)] = M > 0 ? In[size_t(i)] * reference_ / M : 0.0f;
  } else if (Name == "scaled windowgain(x)") {
    int32_t from = 0, to = 0;
    TimeWindowSamples(from, to);
    double sum = 0;
    for (int32_t i = std::max(from, 1); i <= to; ++i) sum += std::fabs(double(In[size_t(i)]));
    // An empty window, one that starts before sample 1 or one without signal gives a gain of 0,
    // which zeroes the whole trace.
    const double m = to >= from && from >= 1 ? sum / double(to - from + 1) : 0.0;
    const double g = m > 0 ? 1 / m : 0.0;
    const int32_t e = CurrentTraceHeader.EnsembleNumber;
    // Ensemble numbers that levels_ has no entry for fall back on CurStepValue3.
    const bool perEnsemble = st.CurStepParam1 == 1 && e >= 0 && size_t(e) < levels_.size();
    const double level = perEnsemble ? levels_[size_t(e)] : st.CurStepValue3;
    for (int32_t i = 1; i <= nIn; ++i) Out[size_t(i)] = float(In[size_t(i)] * g * level);
  } else if (Name == "gain function") {
    ApplyGainFunction(In, Out, attenuation_, frequency_);
  } else if (Name == "div. compensation") {
    DivergenceCompensation(In, Out);
  } else if (Name == "normalize profiles" || Name == "normalize 3D-file") {
    const bool cube = Name == "normalize 3D-file";
    if (cube && K > lineLast_ && read_ && !LineEnvelope(K)) return false;
    // A 3D file matches each line to the mean of the whole file; a profile matches its own mean to
    // the reference curve.
    const std::vector<double>& E = cube ? line_ : envelope_;
    const std::vector<double>& R = cube ? envelope_ : reference_curve_;
    if (st.CurStepParam1 != 0) {
      for (int32_t i = 1; i <= n; ++i) {
        const double e = E[size_t(i)], r = R[size_t(i)];
        // A reference of 300 against an envelope of 600 halves the sample. A zero in either curve
        // leaves the sample unchanged, which also avoids a division by zero.
        Out[size_t(i)] = r != 0 && e != 0 ? float(In[size_t(i)] * r / e) : In[size_t(i)];
      }
    } else {
      const double mean = cube ? MeanOver(E, st.CurStepParam2, st.CurStepParam3)
                               : MeanOver(E, TimeSample(st.CurStepValue2), TimeSample(st.CurStepValue3));
      const double f = mean != 0 && st.CurStepValue4 != 0 ? st.CurStepValue4 / mean : 1.0;
      for (int32_t i = 1; i <= n; ++i) Out[size_t(i)] = float(In[size_t(i)] * f);
    }
  }
  return true;
}
