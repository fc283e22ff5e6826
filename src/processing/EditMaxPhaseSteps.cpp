/*
 * Aligns traces in time on a phase found in the traces, measured against the mean time of that
 * phase over the whole file. PrepareBeforeNaming must come first, because it fills mean_, which
 * the later shifts and FixHeader use. In the window and ensemble modes Prepare then stores a phase
 * position and an ensemble number per trace, so that Apply can look at neighbouring traces without
 * reading them again. Apply is meant to be called with rising K, since the ensemble shift and the
 * polarity comparison carry state from one trace to the next.
 */
#include <algorithm>
#include <memory>

#include "processing/EditMaxPhaseSteps.h"
#include "platform/Numbers.h"
#include "platform/Prompter.h"
#include "processing/MaxPhase.h"
#include "state/TraceBuffers.h"
#include "state/CurrentStep.h"
#include "state/MessageSettings.h"

bool EditMaxPhaseSteps::Handles(const std::string& Name) {
  return Name == "correct max. phase" || Name == "corr.max.phase/wrap";
}

// CurStepValue4 is clamped before rounding so that the result fits an int32_t. CurStepParam3 of 1
// or 2 takes precedence over a window width that is also set.
bool EditMaxPhaseSteps::WindowMode() const {
  const CurrentStepState& st = CurrentStep;
  return RoundToInt(std::clamp(st.CurStepValue4, -1e9f, 1e9f)) >= 2 && st.CurStepParam3 != 1 &&
         st.CurStepParam3 != 2;
}

bool EditMaxPhaseSteps::EnsembleMode() const { return CurrentStep.CurStepParam3 == 2; }

bool EditMaxPhaseSteps::PrepareBeforeNaming(const std::string& Name, const std::string& InputName) {
  CurrentStepState& st = CurrentStep;
  const bool ok = MeanMaxPhaseTime(InputName, st.CurStepValue1, st.CurStepValue2, Name == "corr.max.phase/wrap",
                                   false, mean_, st.CurStepParam4, st.CurStepParam1);
  if (!ok) ShowErrorAbort("error during reading file " + InputName);
  return ok;
}

bool EditMaxPhaseSteps::Prepare(const std::string&, int32_t Traces,
                                const std::function<bool(int32_t, FilterArray&)>& Read) {
  if (!WindowMode() && !EnsembleMode()) return true;
  // One pass locates every trace; the windows then only take medians.
  const CurrentStepState& st = CurrentStep;
  MaxPhaseLocator locator(st.CurStepValue1, st.CurStepValue2, st.CurStepParam4, st.CurStepParam1);
  // Slot 0 stays unused so that the index is the trace number; Apply gets the trace count back as
  // size - 1.
  positions_.assign(size_t(std::max(Traces, 0)) + 1, 0);
  ensembles_.assign(positions_.size(), 0);
  auto x = std::make_unique<FilterArray>();
  for (int32_t j = 1; j <= Traces; ++j) {
    if (!Read(j, *x)) return false;
    positions_[size_t(j)] = locator.Locate(*x);
    ensembles_[size_t(j)] = CurrentTraceHeader.EnsembleNumber;
  }
  return true;
}

void EditMaxPhaseSteps::Apply(const std::string& Name, const FilterArray& In, FilterArray& Out, int32_t K) {
  CurrentStepState& st = CurrentStep;
  const int32_t N = int32_t(positions_.size()) - 1;
  if (WindowMode()) {
    MaxPhaseLocator locator(st.CurStepValue1, st.CurStepValue2, st.CurStepParam4, st.CurStepParam1);
    const int32_t w = RoundToInt(st.CurStepValue4);
    // With w = 4 and K = 5 the window is traces 3 to 7; w = 5 gives the same, as w / 2 drops the
    // half. At K = 1 it is cut to 1 to 3.
    const int32_t first = std::clamp(K - w / 2, 1, std::max(N, 1));
    const int32_t last = std::clamp(K + w / 2, 1, std::max(N, 1));
    // The median routine sorts the window and takes what then stands at the
    // centre trace's place, also where the window is cut at the ends.
    std::vector<int32_t> window(positions_.begin() + first, positions_.begin() + last + 1);
    // In the window 3 to 7 trace 5 has place 2, the true median of five. At K = 1 the place is 0,
    // which selects the smallest position.
    const size_t centre = size_t(std::clamp(K - first, 0, int32_t(window.size()) - 1));
    std::nth_element(window.begin(), window.begin() + ptrdiff_t(centre), window.end());
    locator.ShiftTo(In, Out, window[centre], mean_);
    return;
  }
  if (EnsembleMode()) {
    // The shift is worked out once, at the first trace of a run of equal ensemble numbers, and
    // reused up to ensembleLast_.
    if (K > ensembleLast_) {
      MaxPhaseLocator locator(st.CurStepValue1, st.CurStepValue2, st.CurStepParam4, st.CurStepParam1);
      int32_t last = K;
      while (last < N && ensembles_[size_t(last + 1)] == ensembles_[size_t(K)]) ++last;
      double sum = 0;
      int32_t count = 0;
      for (int32_t j = K; j <= last; ++j)
        if (positions_[size_t(j)] > 0) {
          // Positions count from 1, so position 1 lies at StartTime. Position 0 means that no
          // phase was found and stays out of the mean.
          sum += double(positions_[size_t(j)] - 1) * locator.Interval() + Profile.StartTime;
          ++count;
        }
      ensembleShift_ = float((count > 0 ? sum / count : 0.0) - mean_);
      ensembleLast_ = last;
    }
    float shift = ensembleShift_;
    ShiftTraceByTime(In, Out, shift);
    return;
  }
  int32_t sign = 0;
  CorrectMaxPhase(In, Out, st.CurStepValue1, Name == "corr.max.phase/wrap", sign, mean_, st.CurStepParam4,
                  st.CurStepParam3 == 1, st.CurStepParam1, st.CurStepValue2);
  // A trace without the phase has no polarity to compare.
  if (sign == 0) return;
  if (!first_ && sign != lastSign_) polarityChanged_ = true;
  first_ = false;
  lastSign_ = sign;
}

void EditMaxPhaseSteps::FixHeader() {
  const CurrentStepState& st = CurrentStep;
  // With 1 the mean phase comes to lie at time 0, with 2 at CurStepValue3. For a mean of 12 and a
  // CurStepValue3 of 5, a StartTime of 0 becomes -7.
  if (st.CurStepParam2 == 1)
    Profile.StartTime -= mean_;
  else if (st.CurStepParam2 == 2)
    Profile.StartTime = Profile.StartTime - mean_ + st.CurStepValue3;
}

void EditMaxPhaseSteps::WarnAfterHeader() const {
  if (polarityChanged_ && MessageSettings.ShowWarningMessages)
    ShowWarning("the phase polarities for the automatically determined first onsets are different");
}
