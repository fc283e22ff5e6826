/*
 * Rewrites the line layout of a file by renumbering ensembles or by padding and shifting lines
 * with zero traces. Prepare resets the running counters and turns distances into whole traces.
 * Trace must then be called in ascending trace order: it returns the next input trace to handle,
 * or 0 when a read or write fails. The cut shift uses up a whole line per call, the other two
 * steps one trace.
 */
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "processing/EditLineSteps.h"
#include "platform/Numbers.h"
#include "state/TraceBuffers.h"
#include "state/CurrentStep.h"
#include "state/EditValueTable.h"
#include "state/Volume3DState.h"

namespace {

int32_t Rounded(double v) { return std::isfinite(v) ? int32_t(std::nearbyint(std::clamp(v, -2e9, 2e9))) : 0; }

}  // namespace

bool EditLineSteps::Handles(const std::string& Name) {
  return Name == "create 3D-ensembles" || Name == "Shift-3DFile" || Name == "shift_3D-cuts";
}

void EditLineSteps::Prepare(const std::string& Name, int32_t Traces) {
  CurrentStepState& st = CurrentStep;
  traces_ = Traces;
  counter_ = previous_ = 0;
  range_ = 1;
  zero_ = std::make_unique<FilterArray>();
  zero_->fill(0.0f);
  if (Name == "create 3D-ensembles") {
    // At least 1, since Trace takes a remainder by it.
    st.CurStepParam2 = std::max(Rounded(st.CurStepValue1), 1);
  } else if (Name == "Shift-3DFile") {
    st.CurStepParam1 = Rounded(st.CurStepValue1);
    if (st.CurStepParam1 < 0 || st.CurStepParam1 > 2) st.CurStepParam1 = 1;
    st.CurStepParam2 = Profile.TraceIncrement != 0 ? Rounded(double(st.CurStepValue2) / Profile.TraceIncrement) : 0;
  }
}

bool EditLineSteps::Zeros(int32_t Count, const TTraceHeaderRecord& Header, int32_t Ensemble, const Writer& Write) {
  TTraceHeaderRecord h = Header;
  h.EnsembleNumber = Ensemble;
  h.Marker = 0;
  for (int32_t i = 0; i < Count; ++i)
    if (!Write(*zero_, h)) return false;
  return true;
}

int32_t EditLineSteps::Trace(const std::string& Name, int32_t K, FilterArray& X, const Reader& Read,
                             const Writer& Write) {
  const CurrentStepState& st = CurrentStep;
  const EditValueTableState& t = EditValueTable;
  TTraceHeaderRecord h = CurrentTraceHeader;
  if (Name == "create 3D-ensembles") {
    if (st.CurStepParam1 == 0) {
      if ((K - 1) % st.CurStepParam2 == 0) ++counter_;
    } else {
      const auto first = [&](int32_t r) { return t.EditValueExtraColumns[1][size_t(r)]; };
      // Only the current row is compared, so the rows must ascend. With first traces 1 and 101,
      // trace 100 gets ensemble 1 and trace 101 gets 2.
      const bool listed = range_ <= t.EditValueRangeCount && K == first(range_);
      if (listed) {
        ++counter_;
        if (range_ < t.EditValueRangeCount) ++range_;
      } else if (K == 1) {
        ++counter_;
      }
    }
    h.EnsembleNumber = counter_;
    return Write(X, h) ? K + 1 : 0;
  }
  if (Name == "Shift-3DFile") {
    const int32_t option = st.CurStepParam1, shift = st.CurStepParam2;
    const int32_t e = h.EnsembleNumber;
    bool start = e != previous_;
    if (option == 0 && ((shift < 0 && K == traces_) || (shift > 0 && K == 1))) start = true;
    if (start && shift != 0) {
      const bool even = e % 2 == 0;
      // Option 1 with a shift of 3 pads ahead of even lines, and with -3 ahead of odd ones; option
      // 2 swaps the two.
      const bool shifted = option == 0 ? e >= 0 : option == 1 ? (shift > 0 ? even : !even) : (shift > 0 ? !even : even);
      if (shifted) {
        const int32_t z = std::abs(shift);
        // With options 1 and 2 the trailing zeros of the previous line go out first, under its
        // number, then the leading zeros of this one.
        if (K > 1 && (option != 0 || shift < 0) && !Zeros(z, h, previous_, Write)) return 0;
        if ((option != 0 || shift > 0) && !Zeros(z, h, e, Write)) return 0;
      }
    }
    previous_ = e;
    return Write(X, h) ? K + 1 : 0;
  }
  // "shift_3D-cuts": the whole line at its first trace.
  const int32_t e = h.EnsembleNumber;
  int32_t s = 0;
  for (int32_t i = 1; i <= kShift3DCutEntries; ++i) {
    const TShift3DCutEntry& c = Volume3D.Shift3DCutTable[size_t(i)];
    if (c.StartCut <= e && e <= c.EndCut && ((e - c.StartCut) % 2 == 0 || c.ShiftMode == 1)) {
      s = Profile.TraceIncrement != 0 ? Rounded(c.ShiftRange / Profile.TraceIncrement) : 0;
      break;
    }
  }
  int32_t m = 1;
  while (K + m <= traces_) {
    // Looking ahead overwrites X and CurrentTraceHeader, so the line is read again below and the
    // zeros use the copy h.
    if (!Read(K + m, X)) return 0;
    if (CurrentTraceHeader.EnsembleNumber != e) break;
    ++m;
  }
  // The line keeps its trace count: a shift beyond its length leaves zeros only.
  const int32_t zeros = std::min(std::abs(s), m);
  if (s >= 1 && !Zeros(zeros, h, e, Write)) return 0;
  for (int32_t j = 1; j <= m; ++j) {
    if (!Read(K + j - 1, X)) return 0;
    // For m = 10, s = 3 writes traces 1..7 after three zeros, and s = -3 writes traces 4..10
    // before three zeros.
    if (j >= 1 - s && j <= m - s && !Write(X, CurrentTraceHeader)) return 0;
  }
  if (s < 0 && !Zeros(zeros, h, e, Write)) return 0;
  return K + m;
}
