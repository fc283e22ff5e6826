/*
 * Runs one processing step of the edit group on a profile and writes the result as a new file.
 * ExecuteEditStep prepares what has to exist before the output is named, then passes the step to a
 * whole-file routine or to EditRun. EditRun opens the input, lets SetUp turn parameters and table
 * rows into ranges or a time curve, creates the output and calls Trace until the input is used up.
 * Step settings, profile header, edit-value table and the header of the trace in work are shared
 * globals, so the order of reading, changing and writing matters throughout.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "processing/EditStepExecutor.h"
#include "core/HeaderRecord.h"
#include "core/LongOperation.h"
#include "core/ProfileCoordinates.h"
#include "core/TextRoutines.h"
#include "core/TraceFile.h"
#include "platform/Prompter.h"
#include "processing/EditGainSteps.h"
#include "processing/StepRefusals.h"
#include "processing/EditLineSteps.h"
#include "processing/EditMaxPhaseSteps.h"
#include "processing/EditPickedPhase.h"
#include "processing/EditSecondProfile.h"
#include "processing/EditTraceInterpolation.h"
#include "processing/EditValueTable.h"
#include "processing/EditWholeFileSteps.h"
#include "processing/EquidistantTraces.h"
#include "processing/FKFilterSteps.h"
#include "processing/StepFrame.h"
#include "processing/SurgicalMuting.h"
#include "processing/TimeDomainFilters.h"
#include "processing/TraceKernel.h"
#include "processing/TraceReordering.h"
#include "processing/WalshAndNoiseFilterSteps.h"
#include "processing/WholeFileFrame.h"
#include "processing/WholeFileScans.h"
#include "state/CurrentStep.h"
#include "state/EditValueTable.h"
#include "state/ProfileState.h"

namespace {

// 1: reordered, 2: split, 3: equidistant traces; 0: not a whole-file step.
int WholeFileEditStep(const std::string& name) {
  if (name == "XFlipProfile" || name == "XFlip-3DFile" || name == "resort-traceheader" || name == "resort-group" ||
      name == "XY-Exchange")
    return 1;
  if (name == "split file") return 2;
  if (name == "make equidist.traces") return 3;
  return 0;
}

// These are the names that EditRun takes. A name added here also needs its own branch in
// EditRun::Trace, because a name that matches none of the branches there is treated as "fix
// profile length".
bool IsBuiltEditStep(const std::string& name) {
  static const std::set<std::string> names = {
      "time cut",          "dynamic correction", "x-distance decay(db)", "manual gain (x)",
      "static correction", "muting",             "move starttime",       "correct for 2 layers",
      "remove",            "remove range",       "interpolate",          "extract",
      "duplicate",         "insert zero traces", "reverse polarity",     "swap 2 timeblocks",
      "set to zero",       "move",               "remove zero traces",   "remove idle traces",
      "fix profile length", "YFlipProfile",         "surgical muting",      "correct picked phase"};
  return names.count(name) != 0 || EditGainSteps::Handles(name) || EditMaxPhaseSteps::Handles(name) ||
         EditTraceInterpolation::Handles(name) || EditLineSteps::Handles(name) || EditSecondProfile::Handles(name);
}

}  // namespace

namespace {

// The value is clamped before the conversion, since converting a double outside int32_t is
// undefined. NaN and infinity give 0. In the default rounding mode halves go to the even number:
// 2.5 gives 2 and 3.5 gives 4.
int32_t RoundedTraces(double value) {
  if (!std::isfinite(value)) return 0;
  return int32_t(std::nearbyint(std::clamp(value, -2e9, 2e9)));
}

// Holds the state of one run of a trace-by-trace step. Trace handles input trace k and returns the
// next one to handle, so a branch may consume several input traces or write several output traces
// in one call. The cursors r_, row_ and curveRow_ move forward with k, which ties the class to
// input in rising order; FollowEnsembles is what sets r_ back.
class EditRun {
 public:
  EditRun(bool& errorFlag, bool& cancelFlag, EditGainSteps& gains, EditMaxPhaseSteps& phases, const TStepImages& images)
      : ErrorFlag(errorFlag), CancelFlag(cancelFlag), run_(cancelFlag), gains_(gains), phases_(phases), images_(images) {
    run_.LimitOutputTraces(kMaxOutputTraces);
  }
  bool Run(bool clearStatus);

 private:
  bool& ErrorFlag;
  bool& CancelFlag;
  WholeFileRun run_;
  EditGainSteps& gains_;
  EditMaxPhaseSteps& phases_;
  const TStepImages& images_;
  EditTraceInterpolation interp_;
  EditLineSteps lines_;
  EditSecondProfile second_;
  std::string name_;
  bool ranged_ = false, grouped_ = false;  // LeftAsRead can apply; traces gained in groups
  int32_t N_ = 0, ns_ = 0;
  // x_ holds the trace in work, y_ the result being built and before_ the last trace copied ahead
  // of a gap to interpolate. zero_ is written as it stands for added traces, so nothing may store
  // samples in it.
  ReusedTrace x_{0.0f}, y_{0.0f}, before_{0.0f}, zero_{0.0f};
  // r_ is the current trace range and row_ the current table row, both counted from 1. target_ is
  // the output trace count wanted by "fix profile length".
  int32_t r_ = 1, row_ = 1, target_ = 0;
  // Ranges repeated per ensemble: ensemble of the trace before and first
  // trace of that ensemble.
  int32_t ensemble_ = 0, ensembleStart_ = 1;
  // Marker of a removed range, for the trace behind it.
  int16_t removedMarker_ = 0;
  // Time curve of the statics and muting steps: first-trace shift s0, the
  // output's sample count, the row the curve lookup stands at.
  int32_t s0_ = 0, nOut_ = 0, curveRow_ = 1;
  float pickedMax_ = -1e20f;
  // "correct picked phase" with more picks than the table holds: the curve
  // as (trace, time) read from the pick list.
  std::vector<std::pair<int32_t, double>> pickCurve_;

  // These steps shift or blank samples along a time scale. SetUpTimeSteps fixes their output
  // sample count before the output is created, and TimeTrace handles their traces.
  bool TimeStep() const {
    return name_ == "static correction" || name_ == "muting" || name_ == "move starttime" ||
           name_ == "correct for 2 layers" || name_ == "surgical muting" || name_ == "correct picked phase";
  }
  double EditValueAtTrace(int32_t k);
  int32_t CurveSample(double t) const;
  bool TimeTrace(int32_t k);
  bool GainStep() const {
    return name_ == "time cut" || name_ == "dynamic correction" || name_ == "x-distance decay(db)" ||
           name_ == "manual gain (x)" || EditGainSteps::Handles(name_);
  }
  bool GainTrace(int32_t k);
  // Output trace Number of a step bound to a trace range, outside it: written as read.
  bool LeftAsRead(int32_t Number) const;
  // Trace k of a step whose traces are gained in groups: the traces from k
  // on that are gained are read ahead and gained together. Returns the next
  // input trace, 0 to stop; -1 when trace k is not gained in a group.
  int32_t GroupedGainTrace(int32_t k);
  // The buffers are created when a group first needs them, so steps without groups do not pay for
  // them. Slot l belongs to input trace groupFirst_ + l in all three arrays.
  std::array<std::optional<ReusedTrace>, EditGainSteps::kGroupSize> groupIn_, groupOut_;
  std::array<TTraceHeaderRecord, EditGainSteps::kGroupSize> groupHeaders_;
  int32_t groupFirst_ = 0, groupCount_ = 0;
  // Input trace j as last read: in its group, or the trace in work.
  const FilterArray& InputTrace(int32_t j) const {
    if (grouped_ && j >= groupFirst_ && j < groupFirst_ + groupCount_) return **groupIn_[size_t(j - groupFirst_)];
    return *x_;
  }
  bool FlipTrace(int32_t k);
  // Renumbered output traces, refused at Cancel and at the trace limit.
  EditTraceInterpolation::Writer Writer() {
    return [this](const FilterArray& data, const TTraceHeaderRecord& h) { return !CancelFlag && run_.Write(data, h); };
  }

  // Columns 1 and 3 hold the first and last trace of range r, as BuildEditRanges fills them.
  int32_t First(int32_t r) const { return EditValueTable.EditValueExtraColumns[1][size_t(r)]; }
  int32_t Last(int32_t r) const { return EditValueTable.EditValueExtraColumns[3][size_t(r)]; }
  bool HasRange() const { return r_ >= 1 && r_ <= EditValueTable.EditValueRangeCount; }
  bool InRange(int32_t k) const { return HasRange() && k >= First(r_) && k <= Last(r_); }
  // r_ stops at the last range instead of running past it. InRange is then false for later traces
  // because k lies behind Last(r_).
  void AdvanceRange() {
    if (r_ < EditValueTable.EditValueRangeCount) ++r_;
  }
  bool HasRow() const { return row_ >= 1 && row_ <= EditValueTable.EditValueCount; }

  bool SetUp();
  void SetUpTimeSteps();
  bool Read(int32_t k, FilterArray& x) { return run_.Read(k, x); }
  // The header written is whatever CurrentTraceHeader holds at this moment. A branch that has read
  // other traces in between must put the right header back first.
  bool Copy(const FilterArray& x) { return run_.Write(x, CurrentTraceHeader); }
  bool WriteZeros(int32_t count, const TTraceHeaderRecord& header);
  void FollowEnsembles(int32_t k);
  // Trace k and any traces read ahead; returns the next input trace, 0 to stop.
  int32_t Trace(int32_t k);
  int32_t Interpolate(int32_t k);
};

bool EditRun::WriteZeros(int32_t count, const TTraceHeaderRecord& header) {
  for (int32_t i = 0; i < count; ++i) {
    if (CancelFlag || !run_.WriteKeepingNumber(*zero_, header)) return false;
  }
  return true;
}

// A new ensemble starts the ranges and rows of the first ensemble again,
// moved to where this ensemble starts.
void EditRun::FollowEnsembles(int32_t k) {
  const int32_t ensemble = CurrentTraceHeader.EnsembleNumber;
  if (k > 1 && ensemble != ensemble_) {
    // The shift counts from the start of the ensemble before, because the ranges have already been
    // moved there. With ensembles starting at 1, 101 and 201 a range 5 to 10 becomes 105 to 110
    // and then 205 to 210.
    const int32_t shift = k - ensembleStart_;
    EditValueTableState& t = EditValueTable;
    for (int32_t i = 1; i <= t.EditValueRangeCount; ++i) {
      t.EditValueExtraColumns[1][size_t(i)] += shift;
      t.EditValueExtraColumns[3][size_t(i)] += shift;
    }
    for (int32_t i = 1; i <= t.EditValueCount; ++i) {
      t.EditValueTraceNumbers[size_t(i)] += shift;
      // The values move along with the trace numbers, since in the steps that come here a row's
      // value is the last trace of its range.
      t.EditValues[size_t(i)] += float(shift);
    }
    r_ = 1;
    ensembleStart_ = k;
  }
  ensemble_ = ensemble;
}

bool EditRun::SetUp() {
  CurrentStepState& st = CurrentStep;
  ProfileState& p = Profile;
  EditValueTableState& t = EditValueTable;
  if (name_ == "remove range") {
    double start = 0, end = 0;
    GetProfileDirectionRange(start, end);
    // The rows are built here from the two distances, so whatever the table held is dropped.
    ClearEditValues();
    if (p.TraceIncrement != 0) {
      if (st.CurStepValue1 > 0) {
        const int32_t i = t.AppendRow();
        t.EditValueTraceNumbers[size_t(i)] = 1;
        // A distance of 5 at TraceIncrement 0.5 removes traces 1 to 10. The same distance at the
        // far end of 100 traces removes 100 - 10 + 1 = 91 to 100.
        t.EditValues[size_t(i)] = float(RoundedTraces(double(st.CurStepValue1) / double(p.TraceIncrement)));
      }
      if (st.CurStepValue2 > 0) {
        const int32_t i = t.AppendRow();
        t.EditValueTraceNumbers[size_t(i)] =
            p.NumberOfTraces - RoundedTraces(double(st.CurStepValue2) / double(p.TraceIncrement)) + 1;
        t.EditValues[size_t(i)] = float(p.NumberOfTraces);
      }
    }
    // With CurStepValue3 at 0 the remaining traces keep their place on the profile, so both ends
    // move inwards by the removed distances. Otherwise the coordinates are left alone here.
    if (std::nearbyint(st.CurStepValue3) == 0)
      SetProfileDirectionRange(start + double(st.CurStepValue1), end - double(st.CurStepValue2));
  } else if (name_ == "fix profile length") {
    // A length takes one trace more than it has increments: 50 at an increment of 0.5 gives 101
    // traces.
    target_ = p.TraceIncrement != 0 ? RoundedTraces(double(st.CurStepValue1) / double(p.TraceIncrement)) + 1 : 0;
  } else if (name_ == "remove zero traces" || name_ == "remove idle traces") {
    const bool ok = name_ == "remove zero traces" ? FindZeroTraceRanges(run_.InputName())
                                                   : FindIdleTraceRanges(run_.InputName());
    if (!ok) {
      ShowErrorAbort("error during reading file " + run_.InputName());
      return false;
    }
  }
  if (EditGainSteps::Handles(name_)) {
    gains_.SetInput(N_, [this](int32_t j, FilterArray& d) { return Read(j, d); });
    // The gain preparation is handed trace 1 as an example. An empty input skips the read, which
    // would otherwise end the step.
    if (N_ >= 1 && !Read(1, *x_)) return false;
    if (!gains_.Prepare(name_, *x_)) return false;
  }
  if (EditMaxPhaseSteps::Handles(name_) &&
      !phases_.Prepare(name_, N_, [this](int32_t j, FilterArray& x) { return Read(j, x); }))
    return false;
  if (!interp_.PrepareRows(name_, N_, [this](int32_t j, TTraceHeaderRecord& h) { return run_.ReadHeader(j, h); }))
    return false;
  // From here on the table is ordered by trace and has its ranges. The preparations below depend
  // on that, above all the time steps, whose curve lookup walks the rows forward.
  BuildEditRanges(name_);
  if (EditTraceInterpolation::Handles(name_)) interp_.Prepare(name_, N_);
  if (EditLineSteps::Handles(name_)) lines_.Prepare(name_, N_);
  if (TimeStep()) SetUpTimeSteps();
  if (name_ == "time cut") {
    // The cut sets the output's sample count.
    float length = st.CurStepValue1;
    // This call is made for its effect on the sample count, which has to be known before the
    // output is created. The samples in y_ are not used; GainTrace cuts the traces again one by
    // one.
    CutTraceTime(*x_, *y_, length);
  }
  if (name_ == "extract" && st.CurStepParam3 == 1 && t.EditValueRangeCount > 0) {
    double start = 0, end = 0;
    GetProfileDirectionRange(start, end);
    // The start moves to the first extracted trace: with First(1) = 11 and an increment of 0.5 it
    // moves by 5.
    start += double(First(1) - 1) * p.TraceIncrement;
    SetProfileDirectionRange(start, start + double(p.NumberOfTraces - 1) * p.TraceIncrement);
  }
  return true;
}

int32_t EditRun::CurveSample(double t) const {
  // A curve time becomes a number of samples counted from the start time. With StartTime 0 and
  // TimeIncrement 0.5 a time of 10 gives 20. A zero increment gives no shift.
  if (!(Profile.TimeIncrement != 0)) return 0;
  return RoundedTraces((t - double(Profile.StartTime)) / double(Profile.TimeIncrement));
}

// The curve's time at trace k: linear between the rows around it, the end
// rows' values beyond them; the row pointer only moves forward. No rows: the
// start time (no shift).
double EditRun::EditValueAtTrace(int32_t k) {
  const EditValueTableState& t = EditValueTable;
  const bool picks = !pickCurve_.empty();
  const int32_t count = picks ? int32_t(pickCurve_.size()) : t.EditValueCount;
  // Both sources are addressed from row 1: pickCurve_ starts at index 0 and so takes r - 1, while
  // the table has its first row at index 1.
  const auto trace = [&](int32_t r) -> double {
    return picks ? pickCurve_[size_t(r - 1)].first : t.EditValueTraceNumbers[size_t(r)];
  };
  const auto value = [&](int32_t r) -> double {
    return picks ? pickCurve_[size_t(r - 1)].second : t.EditValues[size_t(r)];
  };
  if (count < 1) return Profile.StartTime;
  while (curveRow_ < count && trace(curveRow_ + 1) <= k) ++curveRow_;
  const double ta = trace(curveRow_), va = value(curveRow_);
  // Between the rows (trace 10, time 4) and (trace 20, time 8) trace 15 gets 4 + 4 * 5 / 10 = 6.
  if (k <= ta || curveRow_ == count) return va;
  const double tb = trace(curveRow_ + 1), vb = value(curveRow_ + 1);
  if (tb <= ta) return va;
  return va + (vb - va) * (double(k) - ta) / (tb - ta);
}

// Finds the reference shift s0_ and the output length nOut_ that TimeTrace works with. The length
// is summed in 64 bits and limited afterwards, so a large curve value cannot overflow it.
void EditRun::SetUpTimeSteps() {
  CurrentStepState& st = CurrentStep;
  ProfileState& p = Profile;
  const int64_t n = ns_;
  int64_t out = n;
  if (name_ == "static correction") {
    float min = 0, max = 0;
    EditValueRange(min, max);
    // A min of 1e20 or a max of -1e20 stands for a curve without points. Option 0 moves the traces
    // up, and even the smallest shift empties that many samples at the end: 500 samples and a
    // smallest shift of 20 leave 480.
    if (st.CurStepParam1 == 0 && min < 1e20f) {
      s0_ = CurveSample(min);
      out = n - s0_;
    } else if (st.CurStepParam1 == 1 && max > -1e20f) {
      // Option 1 moves the traces down to the latest point of the curve. With 500 samples and
      // shifts from 20 to 50 the output needs 500 + 50 - 20 = 530 samples to lose none.
      s0_ = CurveSample(max);
      out = n + s0_ - CurveSample(min);
    } else {
      // Here the full curve value is added above the trace, so the output grows by the largest
      // shift.
      s0_ = max <= -1e20f ? 0 : CurveSample(max);
      out = n + s0_;
    }
  } else if (name_ == "correct picked phase") {
    float min = 0, max = 0;
    pickCurve_ = PickedPhaseTraceTimes();
    if (pickCurve_.empty()) {
      EditValueRange(min, max);
    } else {
      min = 1e20f;
      max = -1e20f;
      for (const auto& [trace, time] : pickCurve_) {
        min = std::min(min, float(time));
        max = std::max(max, float(time));
      }
    }
    pickedMax_ = max;
    const int32_t option = st.CurStepParam1;
    const bool curve = max > -1e20f;
    // Option 3 delays a trace by its own curve value and needs room for the largest one. Option 4
    // moves earlier traces further up, so the length can stay. Option 1, the residuals, keeps both
    // s0_ = 0 and the input length.
    if (option == 3 || option == 4) {
      s0_ = curve ? CurveSample(max) : 0;
      out = option == 3 ? n + s0_ : n;
    } else if (option != 1 && curve) {
      s0_ = CurveSample(max);
      out = n + s0_ - CurveSample(min);
    }
  } else if (name_ == "move starttime") {
    s0_ = p.TimeIncrement != 0 ? RoundedTraces(double(st.CurStepValue1) / double(p.TimeIncrement)) : 0;
    out = n + s0_;
    // Cleared only after s0_ has been taken from the step's own value. The former start now lies
    // in the samples added or cut at the top.
    p.StartTime = 0;
  }
  // The header has to carry the new length before CreateOutput is called. The range runs from the
  // first to the last sample and so spans nOut_ - 1 increments.
  nOut_ = int32_t(std::clamp<int64_t>(out, 0, kMaxSamples));
  p.NumberOfSamples = uint16_t(nOut_);
  p.TimeRange = float(nOut_ - 1) * p.TimeIncrement;
}

bool EditRun::TimeTrace(int32_t k) {
  CurrentStepState& st = CurrentStep;
  const FilterArray& in = *x_;
  FilterArray& out = *y_;
  const double dt = Profile.TimeIncrement;
  // Samples asked for outside the input are 0, so the shifts below need no bounds checks of their
  // own.
  const auto source = [&](int64_t i) { return i >= 1 && i <= ns_ ? in[size_t(i)] : 0.0f; };
  const auto samples = [](float value, double dt) {
    const int32_t m = dt > 0 ? RoundedTraces(double(value) / dt) : 0;
    return m < 1 ? 0 : m;
  };
  std::fill(out.begin() + 1, out.begin() + 1 + nOut_, 0.0f);
  TTraceHeaderRecord header = CurrentTraceHeader;
  if (name_ == "static correction") {
    const int32_t s = std::max(0, CurveSample(EditValueAtTrace(k)));
    const int32_t option = st.CurStepParam1;
    // A positive shift moves the trace up. For s = 30, option 0 puts input sample 31 first. Option
    // 1 with s0_ = 50 gives -20, so 20 zeros come first.
    const int64_t shift = option == 0 ? s : option == 1 ? int64_t(s) - s0_ : -int64_t(s);
    for (int32_t i = 1; i <= nOut_; ++i) out[size_t(i)] = source(i + shift);
    // The delay records what was cut from or added to the top, so that the time of a sample can
    // still be worked out. For a shift of 30 at dt = 0.5 it grows by 15.
    if (st.CurStepParam3 != 1) header.TimeDelay = float(double(header.TimeDelay) + double(shift) * dt);
  } else if (name_ == "correct picked phase") {
    // Residual and delay options may shift either way.
    const int32_t option = st.CurStepParam1;
    const int64_t s = option == 0 ? std::max(0, CurveSample(EditValueAtTrace(k))) : CurveSample(EditValueAtTrace(k));
    // Take s0_ = 50 and a trace with s = 30. Options 0 and 2 give -20 and move its phase down to
    // the latest one. Option 4 gives +20 and moves the trace up. Option 3 gives -30, a delay by
    // the full curve value.
    const int64_t shift = option == 3 ? -s : option == 4 ? -(s - s0_) : s - s0_;
    for (int32_t i = 1; i <= nOut_; ++i) out[size_t(i)] = source(i + shift);
  } else if (name_ == "move starttime") {
    for (int32_t i = 1; i <= nOut_; ++i) out[size_t(i)] = source(int64_t(i) - s0_);
    header.TimeDelay = 0;
  } else if (name_ == "correct for 2 layers") {
    const double dt1 = EditValueAtTrace(k) - double(st.CurStepValue1);
    // The time above CurStepValue1 is rescaled by the ratio of CurStepValue2 to CurStepValue3, and
    // the difference is taken out. For a curve time of 30 and values of 10, 0.1 and 0.2 this is 20
    // - 20 * 0.5 = 10, which at dt = 0.5 moves the trace up by 20 samples.
    const double shiftTime =
        st.CurStepValue3 > 0 ? dt1 - dt1 * double(st.CurStepValue2) / double(st.CurStepValue3) : dt1;
    const int32_t p = dt > 0 ? std::clamp(RoundedTraces(shiftTime / dt), -nOut_, nOut_) : 0;
    for (int32_t i = 1; i <= nOut_; ++i) out[size_t(i)] = i + p >= 1 && i + p <= nOut_ ? source(i + p) : 0.0f;
  } else if (name_ == "surgical muting") {
    // The trace range is given in output numbers, so the number this trace will get is compared
    // and not k.
    const int32_t number = run_.Written() + 1;
    if (st.CurStepParam8 == 1 && (number < st.CurStepParam3 || number > st.CurStepParam4))
      std::copy(in.begin() + 1, in.begin() + 1 + ns_, out.begin() + 1);
    else
      ApplySurgicalMuting(in, out, std::min(ns_, nOut_));
  } else {  // "muting"
    // The curve bounds a muted zone of Z samples, with a taper of T samples next to the curve. For
    // s = 100, Z = 40 and T = 10, muting above the curve zeroes samples 61 to 89, tapers 90 to 99
    // and keeps the rest. Muting below it keeps up to 100, tapers 101 to 110, zeroes 111 to 139
    // and keeps from 140 on.
    const int32_t s = std::max(0, CurveSample(EditValueAtTrace(k)));
    const int32_t Z = samples(st.CurStepValue2, dt), T = samples(st.CurStepValue1, dt);
    const auto w = [T](int32_t m) { return MutingTaper(m, T); };
    const bool below = st.CurStepParam1 == 1;
    for (int32_t i = 1; i <= nOut_; ++i) {
      const float v = source(i);
      if (below ? (i <= s || i >= s + Z) : (i <= s - Z || i >= s))
        out[size_t(i)] = v;
      else if (below ? (i > s && i <= s + T) : (i >= s - T && i < s))
        out[size_t(i)] = v * w(below ? i - s : s - i);
    }
  }
  // The local header is written because some branches above change its TimeDelay.
  // CurrentTraceHeader itself stays as read.
  return run_.Write(out, header);
}

// The amplitude steps; those with a trace range (CurStepParam8 = 1) leave
// output traces outside CurStepParam3 .. CurStepParam4 as they were.
bool EditRun::LeftAsRead(int32_t Number) const {
  const CurrentStepState& st = CurrentStep;
  return ranged_ && st.CurStepParam8 == 1 && (Number < st.CurStepParam3 || Number > st.CurStepParam4);
}

int32_t EditRun::GroupedGainTrace(int32_t k) {
  // Most calls are served from the group gained before. A new one is read when k lies outside it,
  // and it starts at k.
  if (k < groupFirst_ || k >= groupFirst_ + groupCount_) {
    groupFirst_ = k;
    groupCount_ = 0;
    // Every input trace of a gain step makes one output trace.
    const int32_t number = run_.Written() + 1;
    const int32_t n = std::clamp<int32_t>(Profile.NumberOfSamples, 0, kMaxSamples);
    // A group ends at kGroupSize, at the last input trace, or ahead of the first trace that has to
    // be left as read. If that is already trace k, the group stays empty and -1 sends k through
    // GainTrace.
    while (groupCount_ < EditGainSteps::kGroupSize && k + groupCount_ <= N_ && !LeftAsRead(number + groupCount_)) {
      const size_t l = size_t(groupCount_);
      if (!groupIn_[l]) {
        groupIn_[l].emplace();
        groupOut_[l].emplace();
        // Beyond the input's samples a trace reads zeros, as x_ holds them.
        FilterArray& in = **groupIn_[l];
        std::fill(in.begin() + ns_ + 1, in.begin() + std::max(ns_, n) + 1, 0.0f);
      }
      // A failed read closes the group but loses nothing: the traces before it are still gained
      // and written. The failing trace then starts an empty group, and the ordinary read in Trace
      // meets the failure.
      if (!run_.ReadAhead(k + groupCount_, **groupIn_[l])) break;
      groupHeaders_[l] = CurrentTraceHeader;
      ++groupCount_;
    }
    if (groupCount_ == 0) return -1;
    const FilterArray* in[EditGainSteps::kGroupSize];
    FilterArray* out[EditGainSteps::kGroupSize];
    for (size_t l = 0; l < size_t(groupCount_); ++l) in[l] = groupIn_[l]->get(), out[l] = groupOut_[l]->get();
    gains_.ApplyGroup(name_, in, out, groupCount_);
  }
  const size_t l = size_t(k - groupFirst_);
  // Reading ahead has left the header of another trace in CurrentTraceHeader, and Copy writes the
  // one it finds there.
  static_cast<TTraceHeaderRecord&>(CurrentTraceHeader) = groupHeaders_[l];
  return Copy(**groupOut_[l]) ? k + 1 : 0;
}

bool EditRun::GainTrace(int32_t k) {
  CurrentStepState& st = CurrentStep;
  FilterArray& in = *x_;
  FilterArray& out = *y_;
  const int32_t number = run_.Written() + 1;
  if (LeftAsRead(number)) {
    // The output can be longer than the input, so the whole output length is cleared before the
    // input's samples are copied. Otherwise the end would show samples of an earlier trace.
    std::fill(out.begin() + 1, out.begin() + 1 + Profile.NumberOfSamples, 0.0f);
    std::copy(in.begin() + 1, in.begin() + 1 + ns_, out.begin() + 1);
    return Copy(out);
  }
  if (EditGainSteps::Handles(name_)) {
    if (!gains_.Apply(name_, in, out, number, k)) return false;
  } else if (name_ == "time cut") {
    float length = st.CurStepValue1;
    CutTraceTime(in, out, length);
  } else if (name_ == "dynamic correction") {
    float offset = st.CurStepValue1, velocity = st.CurStepValue2;
    ApplyDynamicCorrection(in, out, offset, velocity);
  } else {
    float factor = 0;
    if (name_ == "manual gain (x)") {
      factor = float(EditValueAtTrace(k));
    } else {
      const TTraceHeaderRecord& h = CurrentTraceHeader;
      // The factor grows with the distance between shot and receiver, which is not taken below
      // CurStepValue2. For differences of 3 and 4 the distance is 5, and a CurStepValue1 of 0.5
      // gives a factor of 2.5.
      const double x = std::max(std::hypot(h.ShotX - h.ReceiverX, h.ShotY - h.ReceiverY), double(st.CurStepValue2));
      factor = float(double(st.CurStepValue1) * x);
    }
    for (int32_t i = 1; i <= ns_; ++i) out[size_t(i)] = in[size_t(i)] * factor;
  }
  return Copy(out);
}

// Reversed in time by the kernel; the header is written as read.
bool EditRun::FlipTrace(int32_t k) {
  auto aux = std::make_unique<FilterArray>();
  int32_t windowLength = 0;
  float norm = 0;
  bool ownScale = false, handled = false;
  ApplyTraceStep(*x_, *y_, *aux, windowLength, norm, k == 1, ownScale, handled, k);
  // If the kernel does not report the step as handled, y_ holds no valid result, so nothing is
  // written and the run stops.
  return handled && run_.WriteKeepingNumber(*y_, CurrentTraceHeader);
}

// Inside range r: the traces up to the first one behind the gap (through
// ranges that touch it), then the gap written as the blend of the traces on
// either side.
int32_t EditRun::Interpolate(int32_t k) {
  // Trace k - 1 is already in before_, because Trace copies there what it writes outside the
  // ranges. Trace 1 is not sent here, as it has no trace before it.
  const int32_t before = k - 1;
  int32_t after = k;
  // The search stops at the last input trace even if the range goes on. That trace then serves as
  // the far side of the gap and is written as read.
  while (after < N_ && InRange(after)) {
    ++after;
    ++CurrentStep.CurStepParam1;
    // A range that touches this one continues the gap.
    if (!InRange(after) && r_ < EditValueTable.EditValueRangeCount && after >= First(r_ + 1) &&
        after <= Last(r_ + 1))
      ++r_;
  }
  AdvanceRange();
  auto afterData = std::make_unique<FilterArray>();
  if (!Read(after, *afterData)) return 0;
  const TTraceHeaderRecord afterHeader = CurrentTraceHeader;
  for (int32_t j = before + 1; j <= after - 1; ++j) {
    // This read is needed for the header of trace j, which Copy writes. The samples come from the
    // traces on either side and do not use x_.
    if (!Read(j, *x_)) return 0;
    // For a gap between traces 10 and 14, trace 11 takes a quarter of the way to trace 14, trace
    // 12 half and trace 13 three quarters.
    const float w = after - before < 1 ? 0.0f : float(j - before) / float(after - before);
    for (int32_t i = 1; i <= ns_; ++i)
      (*y_)[size_t(i)] = (*before_)[size_t(i)] + ((*afterData)[size_t(i)] - (*before_)[size_t(i)]) * w;
    if (CancelFlag) return 0;
    if (!Copy(*y_)) return 0;
  }
  // The trace behind the gap is copied and becomes the next "before".
  static_cast<TTraceHeaderRecord&>(CurrentTraceHeader) = afterHeader;
  std::copy(afterData->begin(), afterData->begin() + 1 + ns_, before_->begin());
  if (!Copy(*afterData)) return 0;
  return after + 1;
}

int32_t EditRun::Trace(int32_t k) {
  CurrentStepState& st = CurrentStep;
  EditValueTableState& t = EditValueTable;
  FilterArray& x = *x_;
  // Has to come before the ordinary read, as the group does its own reading. A result of 0 also
  // returns here and stops the run; only -1 goes on to the single-trace path.
  if (grouped_)
    if (const int32_t next = GroupedGainTrace(k); next >= 0) return next;
  // Fills both x_ and CurrentTraceHeader, which the branches below rely on.
  if (!Read(k, x)) return 0;
  if (TimeStep()) return TimeTrace(k) ? k + 1 : 0;
  if (GainStep()) return GainTrace(k) ? k + 1 : 0;
  if (EditMaxPhaseSteps::Handles(name_)) {
    phases_.Apply(name_, x, *y_, k);
    return Copy(*y_) ? k + 1 : 0;
  }
  if (name_ == "YFlipProfile") return FlipTrace(k) ? k + 1 : 0;
  if (EditTraceInterpolation::Handles(name_)) return interp_.Trace(name_, k, x, run_.Written(), Writer()) ? k + 1 : 0;
  if (EditSecondProfile::Handles(name_)) return second_.Trace(name_, k, N_, x, r_, Writer()) ? k + 1 : 0;
  if (EditLineSteps::Handles(name_))
    return lines_.Trace(name_, k, x, [this](int32_t j, FilterArray& d) { return Read(j, d); }, Writer());
  const bool perEnsemble =
      st.CurStepParam2 == 1 && (name_ == "remove" || name_ == "extract" || name_ == "reverse polarity");
  // Called after the read, since it needs this trace's ensemble number, and before the first
  // InRange, which must see the moved ranges.
  if (perEnsemble) FollowEnsembles(k);
  if (name_ == "remove" || name_ == "remove range") {
    if (!InRange(k)) {
      // A marker from the removed traces goes to the next kept trace that has none of its own, so
      // a marked position survives the removal. If the next trace has a marker, the saved one
      // waits for a later trace.
      if (removedMarker_ != 0 && st.CurStepParam3 == 1 && CurrentTraceHeader.Marker == 0) {
        CurrentTraceHeader.Marker = removedMarker_;
        removedMarker_ = 0;
      }
      return Copy(x) ? k + 1 : 0;
    }
    const int32_t last = Last(r_);
    // Of several markers in a removed range the last one is kept.
    if (CurrentTraceHeader.Marker != 0) removedMarker_ = CurrentTraceHeader.Marker;
    // The rest of the range is passed in one go with the headers alone. For a range 5 to 10 the
    // call for trace 5 returns 11. CurStepParam1 counts the traces passed here.
    while (k < last && k < N_) {
      ++k;
      ++st.CurStepParam1;
      TTraceHeaderRecord h;
      if (!run_.ReadHeader(k, h)) return 0;
      if (h.Marker != 0) removedMarker_ = h.Marker;
    }
    AdvanceRange();
    return k + 1;
  }
  if (name_ == "interpolate") {
    // Trace 1 is copied even when it lies in a range, since there is nothing before it to blend
    // from. before_ keeps the samples for a gap that may start at the next trace.
    if (k == 1 || !InRange(k)) {
      std::copy(x.begin(), x.begin() + 1 + ns_, before_->begin());
      return Copy(x) ? k + 1 : 0;
    }
    return Interpolate(k);
  }
  if (name_ == "extract") {
    while (HasRange() && k > Last(r_) && r_ < t.EditValueRangeCount) ++r_;
    // A trace outside the ranges is read but not written, and the run goes on to the next.
    if (InRange(k)) return Copy(x) ? k + 1 : 0;
    return k + 1;
  }
  if (name_ == "duplicate") {
    TTraceHeaderRecord h;
    // Both copies get one header, built for the output number of the first copy.
    // WriteKeepingNumber is used so that the second is not numbered anew.
    BuildOutputTraceHeader(h, run_.Written() + 1);
    if (!run_.WriteKeepingNumber(x, h)) return 0;
    // row_ moves on at an exact match only, so the rows must be in rising trace order without
    // duplicates, as BuildEditRanges arranges them.
    if (HasRow() && t.EditValueTraceNumbers[size_t(row_)] == k) {
      ++row_;
      if (!run_.WriteKeepingNumber(x, h)) return 0;
    }
    return k + 1;
  }
  if (name_ == "insert zero traces") {
    // The value of the row is a length along the profile: 5 at an increment of 0.5 means 10
    // traces. Negative values insert nothing.
    const auto zeros = [&] {
      return Profile.TraceIncrement != 0
                 ? std::max(0, RoundedTraces(double(t.EditValues[size_t(row_)]) / double(Profile.TraceIncrement)))
                 : 0;
    };
    // A row with trace number 0 stands for zero traces ahead of the first input trace. They take
    // the header of trace 1, the one in hand.
    if (HasRow() && k == 1 && t.EditValueTraceNumbers[size_t(row_)] == 0) {
      const int32_t n = zeros();
      ++row_;
      if (!WriteZeros(n, CurrentTraceHeader)) return 0;
      return Copy(x) ? k + 1 : 0;
    }
    if (HasRow() && t.EditValueTraceNumbers[size_t(row_)] == k) {
      // The count has to be taken before row_ moves on, because zeros() reads the current row.
      const int32_t n = zeros();
      ++row_;
      TTraceHeaderRecord h;
      BuildOutputTraceHeader(h, run_.Written() + 1);
      if (!run_.WriteKeepingNumber(x, h)) return 0;
      return WriteZeros(n, h) ? k + 1 : 0;
    }
    return Copy(x) ? k + 1 : 0;
  }
  if (name_ == "reverse polarity" || name_ == "swap 2 timeblocks" || name_ == "set to zero") {
    if (InRange(k)) {
      if (name_ == "reverse polarity") {
        for (int32_t i = 1; i <= ns_; ++i) x[size_t(i)] = -x[size_t(i)];
      } else if (name_ == "set to zero") {
        std::fill(x.begin() + 1, x.begin() + 1 + ns_, 0.0f);
      } else {
        // The halves change places through y_, since copying within x would overwrite samples
        // still needed. Six samples 1 2 3 4 5 6 become 4 5 6 1 2 3.
        const int32_t h = ns_ / 2;
        FilterArray& y = *y_;
        for (int32_t i = 1; i <= h; ++i) y[size_t(i)] = x[size_t(i + h)];
        for (int32_t i = h + 1; i <= ns_; ++i) y[size_t(i)] = x[size_t(i - h)];
        std::copy(y.begin() + 1, y.begin() + 1 + ns_, x.begin() + 1);
      }
      // The range is left at its last trace, so the next trace is already compared with the
      // following range.
      if (k == Last(r_)) AdvanceRange();
    }
    return Copy(x) ? k + 1 : 0;
  }
  if (name_ == "move") {
    if (HasRow() && t.EditValueTraceNumbers[size_t(row_)] == k) {
      const int32_t s = Profile.TimeIncrement != 0
                            ? RoundedTraces(double(t.EditValues[size_t(row_)]) / double(Profile.TimeIncrement))
                            : 0;
      ++row_;
      FilterArray& y = *y_;
      for (int32_t i = 1; i <= ns_; ++i) {
        // The value of the row is a time, and a positive one moves the trace down. A value of 10
        // at TimeIncrement 0.5 gives s = 20, so input sample 1 lands at output sample 21 with
        // zeros above it.
        const int64_t from = int64_t(i) - s;
        y[size_t(i)] = from >= 1 && from <= ns_ ? x[size_t(from)] : 0.0f;
      }
      return run_.WriteKeepingNumber(y, CurrentTraceHeader) ? k + 1 : 0;
    }
    return run_.WriteKeepingNumber(x, CurrentTraceHeader) ? k + 1 : 0;
  }
  if (name_ == "remove zero traces" || name_ == "remove idle traces") {
    if (HasRow()) {
      // These steps read their ranges straight from the table rows: the trace number is the first
      // trace and the value is the last.
      const int32_t first = t.EditValueTraceNumbers[size_t(row_)];
      const int32_t last = RoundedTraces(t.EditValues[size_t(row_)]);
      if (k >= first && k <= last) {
        if (k == last) ++row_;
        return k + 1;
      }
    }
    return Copy(x) ? k + 1 : 0;
  }
  // "fix profile length"
  if (run_.Written() < target_ && !Copy(x)) return 0;
  // A profile that is too short is filled up behind its last trace. With 80 input traces and a
  // target of 101, 21 zero traces follow with the last trace's header. A longer profile is read to
  // its end but no longer written.
  if (k == N_ && run_.Written() < target_) {
    TTraceHeaderRecord h = CurrentTraceHeader;
    while (run_.Written() < target_) {
      if (CancelFlag || !run_.Write(*zero_, h)) return 0;
    }
  }
  return k + 1;
}

// Carries out the step from opening the input to publishing the output. ErrorFlag reports a
// failure and CancelFlag a refusal or a stop by the user. A failure after the input is open and
// before the output exists goes through Abandon.
bool EditRun::Run(bool clearStatus) {
  name_ = CurrentStep.CurStepName;
  // Asked of every trace, so decided once.
  ranged_ = name_ == "x-distance decay(db)" || name_ == "manual gain (x)" || EditGainSteps::TakesTraceRange(name_);
  grouped_ = EditGainSteps::Groups(name_);
  // The second profile is checked first, so that a refusal ends the step before the input is
  // opened.
  if (EditSecondProfile::Handles(name_) && !second_.Open(name_)) {
    CancelFlag = true;
    return false;
  }
  if (!run_.OpenInput()) {
    ErrorFlag = true;
    return false;
  }
  N_ = run_.InputTraces();
  ns_ = std::clamp(run_.InputSamples(), 0, kMaxSamples);
  // Values are checked before SetUp, which already changes the profile header and the edit-value
  // table.
  std::string problem = StepValueProblem(name_);
  if (problem.empty() && (ranged_ || name_ == "surgical muting") && CurrentStep.CurStepParam8 == 1)
    problem = TraceRangeProblem(N_);
  if (!problem.empty()) {
    ShowErrorAbort(problem);
    run_.Abandon();
    ErrorFlag = true;
    CancelFlag = true;
    return false;
  }
  WriteStepStatusHeader(clearStatus);
  if (!SetUp()) {
    run_.Abandon();
    ErrorFlag = true;
    return false;
  }
  if (!run_.CreateOutput()) {
    ErrorFlag = true;
    return false;
  }
  // Steps that read trace by trace in order stream their input: mapping it
  // whole costs a fault per page, more than the reads it saves.
  if (!GainStep() && !TimeStep()) run_.LoadInput();
  for (int32_t k = 1; k >= 1 && k <= N_;) {
    const int32_t next = Trace(k);
    // A 0 ends only the loop. The steps behind it still run, so the traces written so far are
    // completed into an output by Finish.
    if (next == 0) break;
    // The count line of every trace passed, so that reading ahead skips none.
    bool stop = false;
    for (int32_t j = k; j < next && !stop; ++j)
      if (ProgressDue(j, kTraceProgressInterval, CancelFlag)) {
        DrawInputTracePreview(images_[1], InputTrace(j));
        stop = run_.Progress(j, N_, kTraceProgressInterval, ProcessTraceText(j, N_));
      }
    if (stop || CancelFlag) break;
    if (run_.LimitReached()) break;
    k = next;
  }
  if (name_ == "extract" && Profile.ProfileDataType == 3) {
    Profile.StartX = std::max(Profile.StartX, double(CurrentStep.CurStepValue1));
    Profile.StartY = std::max(Profile.StartY, double(CurrentStep.CurStepValue3));
  }
  if (EditMaxPhaseSteps::Handles(name_)) phases_.FixHeader();
  // The phases have been aligned on the latest one, pickedMax_, and the start time is now set so
  // that it lies at CurStepValue1. With a start of 0, a maximum of 30 and a value of 5 the start
  // becomes -25, and time 30 turns into 5.
  if (name_ == "correct picked phase") {
    const int32_t option = CurrentStep.CurStepParam1;
    if (option == 4)
      Profile.StartTime = 0;
    else if (option != 1 && option != 3 && pickedMax_ > -1e20f)
      Profile.StartTime = float(double(Profile.StartTime) - (double(pickedMax_) - CurrentStep.CurStepValue1));
    EditValueTable.EditValueCount = 0;
  }
  // Finish may still write traces through the writer, so it has to precede the closing of the
  // output below. A cancelled run adds none.
  if (EditTraceInterpolation::Handles(name_) && !CancelFlag) interp_.Finish(name_, run_.Written(), Writer());
  // Steps that write many traces for one input trace stop at the limit as a
  // failed run: the traces written stay, the step is not recorded.
  const bool stoppedInside = run_.LimitReached() && (name_ == "insert zero traces" || name_ == "interpolate" ||
                                                     EditSecondProfile::Handles(name_));
  // The line's ends follow the traces written, so the count comes first.
  const bool published =
      run_.Finish(CurrentStepParameters(), !stoppedInside, [] { AdjustProfileCoordinates(false); });
  // The warnings below wait until the output is published, so a failed run does not show them.
  if (!published || stoppedInside) ErrorFlag = true;
  if (published && EditMaxPhaseSteps::Handles(name_)) phases_.WarnAfterHeader();
  if (published && EditTraceInterpolation::Handles(name_)) interp_.WarnAfterHeader(name_);
  return published && !stoppedInside && !CancelFlag;
}

}  // namespace

// Reads the table rows as trace ranges, with the trace number at one end and the value at the
// other, then orders the rows themselves. Steps such as "move", whose values are times, pass
// through it for the ordering and do not use the ranges.
void BuildEditRanges(const std::string& StepName) {
  EditValueTableState& t = EditValueTable;
  auto& first = t.EditValueExtraColumns[1];
  auto& last = t.EditValueExtraColumns[3];
  const int32_t count = std::clamp(t.EditValueCount, 0, kMaxEditValues);
  for (int32_t i = 1; i <= count; ++i) {
    const size_t u = size_t(i);
    // Here the value is set to the row's own trace number, so the range is a single trace.
    if (StepName == "create 3D-ensembles") t.EditValues[u] = float(t.EditValueTraceNumbers[u]);
    first[u] = t.EditValueTraceNumbers[u];
    last[u] = RoundedTraces(t.EditValues[u]);
    // The ends may be given in either order: 20 to 10 becomes 10 to 20.
    if (last[u] < first[u]) std::swap(first[u], last[u]);
  }
  int32_t ranges = StepName == "correct picked phase" ? 0 : count;
  // Ordered by first trace; unset rows (0) keep their places, as the
  // exchange sort of the table leaves them.
  const auto exchange = [&](size_t a, size_t b) {
    // All four columns move together, so what else belongs to a range stays with it.
    for (size_t c = 1; c <= 4; ++c) std::swap(t.EditValueExtraColumns[c][a], t.EditValueExtraColumns[c][b]);
  };
  for (int32_t i = 1; i < ranges; ++i)
    for (int32_t j = i + 1; j <= ranges; ++j)
      if (first[size_t(j)] < first[size_t(i)] && first[size_t(i)] > 0 && first[size_t(j)] > 0)
        exchange(size_t(i), size_t(j));
  // Overlapping ranges become one; ranges that only touch stay apart.
  int32_t merged = 0, end = ranges;
  for (int32_t i = 2; i <= end;) {
    const size_t u = size_t(i);
    // Ranges 5 to 10 and 8 to 20 become 5 to 20, while 5 to 10 and 11 to 15 stay two ranges. i
    // does not move on after a merge, because the next range may overlap the enlarged one as well.
    if (first[u] <= last[u - 1] && last[u] > 0) {
      if (last[u] >= last[u - 1]) last[u - 1] = last[u];
      // The merged range is passed down to the end of the list by exchanges and cleared there,
      // which closes the gap without disturbing the order of the others.
      for (int32_t j = i; j < end; ++j) exchange(size_t(j), size_t(j + 1));
      for (size_t c = 1; c <= 4; ++c) t.EditValueExtraColumns[c][size_t(end)] = 0;
      --end;
      ++merged;
    } else {
      ++i;
    }
  }
  t.EditValueRangeCount = ranges - merged;
  // The rows are sorted only now, after the ranges have been taken from them. For "muting"
  // duplicates are separated before the removal, so the order of the two calls matters.
  SortEditValues();
  if (StepName == "muting") SeparateDuplicateEditValues();
  RemoveDuplicateEditValues();
}

// Chooses the routine for the current step name. StepHandled becomes false only for an unknown
// name, so that the caller can tell this from a step that was refused or failed.
bool ExecuteEditStep(bool& ErrorFlag, bool& CancelFlag, bool& StepHandled, const TStepImages& Images, bool MakeNames,
                     bool ClearStatus) {
  StepHandled = true;
  const std::string name = CurrentStep.CurStepName;
  if (name == "static correction" && CurrentStep.CurStepParam2 == 1) {
    // The curve the statics were saved as: project + "/correct." + the input's base name.
    std::string base = Files.DataFileNames[1];
    base = base.substr(base.find_last_of("\\/") + 1);
    if (const size_t dot = base.find_last_of('.'); dot != std::string::npos) base.resize(dot);
    ReadEditValueFile(Dirs.ProjectDirectory + "/correct." + UpperCaseAscii(base));
  }
  EditGainSteps gains;
  EditMaxPhaseSteps phases;
  const std::string input = Files.DataFileNames[1];
  // At most one of these preparations applies. They read the input under its own name and so run
  // before the header name is changed and the output names are made.
  const bool prepared = EditGainSteps::Handles(name)       ? gains.PrepareBeforeNaming(name, input)
                        : EditMaxPhaseSteps::Handles(name) ? phases.PrepareBeforeNaming(name, input)
                        : name == "correct picked phase"   ? PreparePickedPhaseCurve(input)
                                                           : true;
  if (!prepared) {
    ErrorFlag = true;
    return false;
  }
  SetProgressBar(Profile.NumberOfTraces, kTraceProgressInterval);
  SaveCurrentHeaderGlobals();
  Files.HeaderFileName = Dirs.ProjectDirectory + "/PROCDATA/PROCESS.PAR";
  if (MakeNames) MakeProcessedFileNames();
  // The flags are cleared after the preparations, whose failure has already returned above, so the
  // routines below start without old states.
  ErrorFlag = false;
  CancelFlag = false;
  const bool known =
      IsBuiltEditStep(name) || WholeFileEditStep(name) != 0 || IsFKEditStep(name) || IsWalshSpeckleStep(name) ||
      IsEditWholeFileStep(name);
  if (!known) {
    // No branch for the name: nothing is written, another executor may know it.
    StepHandled = false;
    RestoreCurrentHeaderGlobals();
    return false;
  }
  if (name != "split file" && RefuseOutputEqualToInput()) {
    CancelFlag = true;
    RestoreCurrentHeaderGlobals();
    return false;
  }
  if (IsWalshSpeckleStep(name)) return RunWalshSpeckleStep(ErrorFlag, CancelFlag, ClearStatus);
  if (IsEditWholeFileStep(name)) {
    const bool finished = RunEditWholeFileStep(CancelFlag, ClearStatus);
    RestoreCurrentHeaderGlobals();
    return finished;
  }
  // These routines report through CancelFlag alone, so the result is taken from it.
  if (const int routine = WholeFileEditStep(name); routine != 0) {
    // Steps that rewrite the whole file in another order or shape.
    const WholeFileParameters P = CurrentStepParameters();
    SaveCurrentHeaderGlobals();
    if (routine == 1) {
      ReorderTraces(CancelFlag, name, P, true);
    } else if (routine == 2) {
      SplitDataFile(CancelFlag, name, P, true);
    } else {
      WriteStepStatusHeader(ClearStatus);
      MakeEquidistantTraces(CancelFlag, name, P);
    }
    RestoreCurrentHeaderGlobals();
    return !CancelFlag;
  }
  if (IsFKEditStep(name)) {
    SaveCurrentHeaderGlobals();
    RunFKEditStep(CancelFlag, name, MakeNames);
    RestoreCurrentHeaderGlobals();
    return !CancelFlag;
  }
  bool result = false;
  {
    // The inner block ends the run and releases its buffers before the header globals are put
    // back.
    EditRun run(ErrorFlag, CancelFlag, gains, phases, Images);
    result = run.Run(ClearStatus);
  }
  RestoreCurrentHeaderGlobals();
  // The picks follow the changed traces only if the run succeeded, so the outcome is passed along
  // with the name.
  EditTraceInterpolation::UpdatePicks(name, result && !CancelFlag);
  return result;
}
