#include "processing/EditGainSteps.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <span>

#include "core/WholeProfile.h"
#include "platform/Numbers.h"
#include "platform/Prompter.h"
#include "processing/GainCurves.h"
#include "processing/TraceKernel.h"
#include "state/TraceBuffers.h"
#include "state/CurrentStep.h"
#include "state/EditValueTable.h"

namespace {

constexpr int32_t kHeaderGainPoints = 8;

int32_t OutputSamples() { return std::clamp<int32_t>(Profile.NumberOfSamples, 0, kMaxSamples); }

}  // namespace

EditGainSteps::EditGainSteps() : gains_(std::make_unique<FilterArray>()) { gains_->fill(1.0f); }

bool EditGainSteps::Handles(const std::string& Name) {
  static const std::set<std::string> names = {
      "AGC-Gain",        "compensate stripes", "timedependent decon.",  "energy decay",  "manual gain (y)",
      "remove header gain", "trace normalize", "scaled windowgain(x)", "gain function", "div. compensation"};
  return names.count(Name) != 0;
}

bool EditGainSteps::TakesTraceRange(const std::string& Name) {
  return Handles(Name) && Name != "scaled windowgain(x)";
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
  }
  if (!ok) ShowErrorAbort("error during reading file " + InputName);
  return ok;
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
      p.GainValueTimes[size_t(k)] =
          row ? float(double(t.EditValueTraceNumbers[size_t(k)] - 1) * p.TimeIncrement + p.StartTime) : 0.0f;
      p.GainValueDecibels[size_t(k)] = row ? t.EditValues[size_t(k)] : 0.0f;
      if (row) p.GainValueCount = k;
    }
    if (count >= 1) {
      st.CurStepValue1 = t.EditValues[1];
      st.CurStepValue2 = t.EditValues[size_t(count)];
    }
    InterpolateGainCurve(*gains_, t.EditValueTraceNumbers, t.EditValues, count, true);
  } else if (Name == "remove header gain") {
    const int32_t count = std::clamp(p.GainValueCount, 0, kHeaderGainPoints);
    p.GainValueCount = count;
    t.EditValueCount = count;
    for (int32_t k = 1; k <= count; ++k) {
      const double dt = p.TimeIncrement;
      t.EditValueTraceNumbers[size_t(k)] =
          dt != 0 ? RoundToInt(std::clamp((double(p.GainValueTimes[size_t(k)]) - p.StartTime) / dt, -2e9, 2e9)) : 0;
      t.EditValues[size_t(k)] = -p.GainValueDecibels[size_t(k)];
    }
    InterpolateGainCurve(*gains_, t.EditValueTraceNumbers, t.EditValues, count, true);
    p.GainValueTimes.fill(0);
    p.GainValueDecibels.fill(0);
    p.GainValueCount = 0;
  } else if (Name == "gain function") {
    FilterArray& unused = *gains_;
    GetGainFunctionFactors(FirstTrace, unused, attenuation_, false, frequency_);
  } else if (Name == "timedependent decon.") {
    const float thr = st.CurStepParam1 >= 1 ? float(st.CurStepParam1) * 0.0001f : 0.00001f;
    return decon_.Build(thr);
  }
  return true;
}

void EditGainSteps::Apply(const std::string& Name, FilterArray& In, FilterArray& Out, int32_t OutputNumber) {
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
    for (int32_t i = 1; i <= n; ++i) M = std::max(M, std::fabs(In[size_t(i)]));
    for (int32_t i = 1; i <= n; ++i) Out[size_t(i)] = M > 0 ? In[size_t(i)] * reference_ / M : 0.0f;
  } else if (Name == "scaled windowgain(x)") {
    int32_t from = 0, to = 0;
    TimeWindowSamples(from, to);
    double sum = 0;
    for (int32_t i = std::max(from, 1); i <= to; ++i) sum += std::fabs(double(In[size_t(i)]));
    const double m = to >= from && from >= 1 ? sum / double(to - from + 1) : 0.0;
    const double g = m > 0 ? 1 / m : 0.0;
    const int32_t e = CurrentTraceHeader.EnsembleNumber;
    const bool perEnsemble = st.CurStepParam1 == 1 && e >= 0 && size_t(e) < levels_.size();
    const double level = perEnsemble ? levels_[size_t(e)] : st.CurStepValue3;
    for (int32_t i = 1; i <= nIn; ++i) Out[size_t(i)] = float(In[size_t(i)] * g * level);
  } else if (Name == "gain function") {
    ApplyGainFunction(In, Out, attenuation_, frequency_);
  } else if (Name == "div. compensation") {
    DivergenceCompensation(In, Out);
  }
}
