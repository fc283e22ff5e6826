/*
 * Connects the gain and inverse-Q routines to their two users. GainServices picks the routine for
 * a processing step by its name and turns an input trace into an output trace, with parameters
 * from the global CurrentStep and Profile. It keeps the mean phase time and the inverse-Q
 * operators between traces, so its calls within a run depend on each other. DisplayGains lends
 * AGC, stripe compensation and the energy decay gain to the display and restores the edit-value
 * table it borrows. Both are handed out as single objects that live until the program ends.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "processing/KernelGainServices.h"
#include "platform/Numbers.h"
#include "display/DisplayTrace.h"
#include "processing/GainCurves.h"
#include "processing/TraceEditDialogServices.h"
#include "processing/InverseQ.h"
#include "processing/MaxPhase.h"
#include "processing/TraceKernel.h"
#include "processing/WholeFileScans.h"
#include "state/TraceBuffers.h"
#include "state/CurrentStep.h"
#include "state/DisplaySettings.h"
#include "state/EditValueTable.h"

namespace {

class GainServices : public TraceKernelServices {
 public:
  // The leading :: reaches the free function of the same name; without it the method would call
  // itself.
  bool FindNearestOffsetTrace(int32_t& Start, int32_t& Last, int32_t& Ensemble, RecordFile& Input, int32_t& Nearest,
                              int32_t& First) override {
    return ::FindNearestOffsetTrace(Start, Last, Ensemble, Input, Nearest, First);
  }

  // Samples are counted from 1. A step name that matches no branch leaves OutTrace untouched.
  void ApplyStep(const std::string& StepName, TraceStepBuffers& b) override {
    CurrentStepState& st = CurrentStep;
    ProfileState& p = Profile;
    const FilterArray& x = b.InTrace;
    FilterArray& y = b.OutTrace;
    const int32_t n = std::clamp<int32_t>(p.NumberOfSamples, 0, kMaxSamples);
    const int32_t nIn = std::clamp<int32_t>(p.InputNumberOfSamples, 0, kMaxSamples);
    if (StepName == "correct max. phase" || StepName == "corr.max.phase/wrap") {
      // The file's mean phase time once per run, then each trace onto it.
      const bool wrap = StepName == "corr.max.phase/wrap";
      // The scan over the whole file runs only when DesignFilter is set; other traces reuse the
      // stored mean. A failed scan leaves 0 as the mean, not the value of an earlier run.
      if (b.DesignFilter &&
          !MeanMaxPhaseTime(Files.DataFileNames[1], st.CurStepValue1, st.CurStepValue2, wrap, false, meanPhaseTime_,
                            st.CurStepParam4, st.CurStepParam1))
        meanPhaseTime_ = 0;
      int32_t sign = 0;
      CorrectMaxPhase(x, y, st.CurStepValue1, wrap, sign, meanPhaseTime_, st.CurStepParam4, st.CurStepParam3 == 1,
                      st.CurStepParam1, st.CurStepValue2);
    } else if (StepName == "AGC-Gain") {
      ApplyAgcGain(x, y, st.CurStepValue1, st.CurStepParam5, st.CurStepValue4, st.CurStepValue3, n, st.CurStepValue2);
    } else if (StepName == "remove header gain") {
      EditValueTableState& t = EditValueTable;
      HeaderGainCurveToRemovalRows();
      // The curve is interpolated from the table after HeaderGainCurveToRemovalRows has run, so
      // the order matters. AuxTrace then holds one factor for each sample.
      InterpolateGainCurve(b.AuxTrace, t.EditValueTraceNumbers, t.EditValues, t.EditValueCount, true);
      for (int32_t i = 1; i <= nIn; ++i) y[size_t(i)] = x[size_t(i)] * b.AuxTrace[size_t(i)];
    } else if (StepName == "scaled windowgain(x)") {
      int32_t from = 0, to = 0;
      TimeWindowSamples(from, to);
      double sum = 0;
      for (int32_t i = std::max(from, 1); i <= to; ++i) sum += std::fabs(double(x[size_t(i)]));
      // The mean absolute amplitude of the window sets the gain of the whole trace. Window values
      // 2, -2, 4, -4 have mean 3, so with CurStepValue3 at 300 a sample of 4 becomes 400. An empty
      // or silent window, or one starting before sample 1, gives gain 0 and a zero trace.
      const double m = from >= 1 && to >= from ? sum / double(to - from + 1) : 0.0;
      const double g = m > 0 ? 1 / m : 0.0;
      for (int32_t i = 1; i <= nIn; ++i) y[size_t(i)] = float(x[size_t(i)] * g * st.CurStepValue3);
    } else if (StepName == "gain function") {
      float attenuation = 1, frequency = 1;
      GetGainFunctionFactors(x, y, attenuation, false, frequency);
      ApplyGainFunction(x, y, attenuation, frequency);
    } else if (StepName == "div. compensation") {
      DivergenceCompensation(x, y);
    } else if (StepName == "x-distance decay(db)") {
      const TTraceHeaderRecord& h = CurrentTraceHeader;
      double d = std::hypot(h.ShotX - h.ReceiverX, h.ShotY - h.ReceiverY);
      // CurStepValue2 is the smallest distance used, so a shot and receiver at the same place need
      // not zero the trace. Offsets 30 and 40 give distance 50; with CurStepValue1 at 0.1 the
      // factor is 5.
      if (d <= st.CurStepValue2) d = st.CurStepValue2;
      for (int32_t i = 1; i <= nIn; ++i) y[size_t(i)] = float(x[size_t(i)] * double(st.CurStepValue1) * d);
    } else if (StepName == "timedependent decon.") {
      // The operators depend only on the step and the trace layout: built
      // once while those stay, not for every trace.
      const auto key = std::make_tuple(n, p.TimeIncrement, p.TimeDimension, st.CurStepValue1, st.CurStepValue2,
                                       st.CurStepValue3, st.CurStepValue4, st.CurStepParam1, st.CurStepParam2,
                                       st.CurStepParam4);
      // A failed build is remembered as well, so it is not repeated for each trace. Any further
      // setting that Build comes to depend on must join the key, or old operators stay in use.
      if (!tried_ || key != key_) {
        // The whole-number parameter counts millionths: 1000 is passed as 0.001.
        built_ = decon_.Build(float(st.CurStepParam1) * 1e-6f);
        key_ = key;
        tried_ = true;
      }
      // Without operators the input samples pass through unchanged.
      if (built_)
        decon_.Apply(x, y);
      else
        std::copy(x.begin() + 1, x.begin() + 1 + nIn, y.begin() + 1);
    }
  }

 private:
  InverseQDesign decon_;
  float meanPhaseTime_ = 0;
  bool built_ = false, tried_ = false;
  std::tuple<int32_t, float, std::string, float, float, float, float, int32_t, int32_t, int32_t> key_;
};

// The display's gains on the kernel's routines. The dewow keeps the
// display's own running mean.
class DisplayGains : public DisplayGainServices {
 public:
  // The two zeros take the places where the AGC step passes CurStepParam5 and CurStepValue4.
  bool ApplyAgcGain(const FilterArray& in, FilterArray& out, float windowTime, float& scale, int count,
                    float maxGain) override {
    // Without a time increment the kernel writes nothing worth drawing.
    if (!(Profile.TimeIncrement > 0)) return false;
    ::ApplyAgcGain(in, out, windowTime, 0, 0, maxGain, count, scale);
    return true;
  }
  // CompensateStripes does not test the step itself, so this is the place to ask first.
  bool StripeCompensationAvailable() override {
    return CurrentStep.CurStepName == "compensate stripes";
  }
  void CompensateStripes(const FilterArray& in, FilterArray& out, int traceNumber, int count) override {
    ::CompensateStripes(in, out, traceNumber, count);
  }
  bool ComputeEnergyDecayGain(const std::string& DataFileName, FilterArray& gains) override {
    // The gain points go through the edit-value table, whose rows belong to
    // the processing step being edited: it is left as it was.
    EditValueTableState& t = EditValueTable;
    const int32_t count = t.EditValueCount;
    // Rows count from 1, so count + 1 entries cover the filler at 0 and every row in use.
    const std::vector<int32_t> samples(t.GainCurveSamples.begin(), t.GainCurveSamples.begin() + count + 1);
    const std::vector<float> factors(t.EditValuePositions.begin(), t.EditValuePositions.begin() + count + 1);
    // A local copy, so the plot's own scale cannot change through the call.
    float scale = Plot.PlotDataScale;
    const bool ok = ComputeEnergyDecayCurve(DataFileName, scale) && t.EditValueCount > 0;
    // This has to come before the table is restored, because the new gain points still sit in it.
    if (ok) InterpolateGainCurve(gains, t.GainCurveSamples, t.EditValuePositions, t.EditValueCount, false);
    std::copy(samples.begin(), samples.end(), t.GainCurveSamples.begin());
    std::copy(factors.begin(), factors.end(), t.EditValuePositions.begin());
    // The old rows and count return after a failure too, before the result is reported.
    t.EditValueCount = count;
    return ok;
  }
};

}  // namespace

void InstallDisplayGainKernel() {
  static DisplayGains gains;
  SetDisplayGainServices(&gains);
}

// All callers share this object and therefore its stored mean phase time and operators.
TraceKernelServices& ProcessingKernelServices() {
  static GainServices services;
  return services;
}
