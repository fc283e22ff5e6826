/*
 * Gives a profile a new trace spacing by dropping, repeating, cutting or zero-padding whole
 * traces; no samples are blended. PrepareRows must run first because it finds the line starts and
 * picks the per-line mode that Prepare relies on. Prepare then turns rows and parameters into
 * segment and output counts, Trace takes the input traces in ascending order and hands zero or
 * more outputs to the writer, and Finish pads and records the final count. UpdatePicks and
 * WarnAfterHeader work on what that run left behind. Parameters, rows, current header and picks
 * are global state, and Prepare overwrites part of it, including the profile's trace increment.
 */
#include <algorithm>
#include <cmath>

#include "processing/EditTraceInterpolation.h"
#include "platform/Numbers.h"
#include "platform/Prompter.h"
#include "processing/EditValueTable.h"
#include "state/TraceBuffers.h"
#include "state/CurrentStep.h"
#include "state/EditValueTable.h"
#include "state/PickState.h"
#include "state/TraceEditControls.h"
#include "processing/TraceProcessingServices.h"

namespace {

// Non-finite input gives 0, and the clamp keeps the cast inside int32_t. In the default rounding
// mode halves go to the even neighbour, so 2.5 gives 2 and 7.5 gives 8.
int32_t RoundedCount(double v) { return std::isfinite(v) ? int32_t(std::nearbyint(std::clamp(v, -2e9, 2e9))) : 0; }

// A row for trace `trace` with the segment length standing in the row to be
// added when it holds one and is not the first, else the default length.
void AppendEndRow(int32_t trace) {
  EditValueTableState& t = EditValueTable;
  if (t.EditValueCount >= kMaxEditValues) return;
  const int32_t row = t.EditValueCount + 1;
  // Read before the count is raised: this slot lies just past the rows in use and may still hold a
  // length.
  const float standing = t.EditValues[size_t(row)];
  t.EditValueCount = row;
  t.EditValueTraceNumbers[size_t(row)] = trace;
  t.EditValues[size_t(row)] = standing != 0 && row != 1 ? standing : CurrentStep.CurStepValue2;
}

}  // namespace

TProcessingFlowEntry EachLineResamplingStep(float Increment) {
  TProcessingFlowEntry e;
  e.SetName("traceincr-resampling");
  e.DialogCode = 10;
  e.Value[0] = Increment;
  e.IntPar[0] = int16_t(EditTraceInterpolation::kResampleEachLine);
  return e;
}

bool EditTraceInterpolation::Handles(const std::string& Name) {
  return Name == "markerinterpol" || Name == "traceincr-resampling" || Name == "Traceinterpol-3DFile";
}

int32_t EditTraceInterpolation::Row(int32_t r) const { return EditValueTable.EditValueTraceNumbers[size_t(r)]; }
float EditTraceInterpolation::RowValue(int32_t r) const { return EditValueTable.EditValues[size_t(r)]; }

// Segment r runs from row r to row r + 1 and its length stands in row r. A length of 10 with an
// increment of 3 gives 3 outputs; an increment of zero or less gives none.
int32_t EditTraceInterpolation::SegmentOutputs(int32_t r) const {
  const float increment = CurrentStep.CurStepValue1;
  return increment > 0 ? RoundedCount(double(RowValue(r)) / increment) : 0;
}

bool EditTraceInterpolation::PrepareRows(const std::string& Name, int32_t Traces,
                                         const std::function<bool(int32_t, TTraceHeaderRecord&)>& ReadHeader) {
  eachLine_ = Name == "traceincr-resampling" && CurrentStep.CurStepParam1 == kResampleEachLine;
  if (Name != "Traceinterpol-3DFile" && !eachLine_) return true;
  lineStarts_.clear();
  int32_t previous = 0;
  TTraceHeaderRecord h{};
  for (int32_t j = 1; j <= Traces; ++j) {
    if (!ReadHeader(j, h)) return false;
    // Only neighbours are compared, so an ensemble number that returns later starts another line.
    if (j == 1 || h.EnsembleNumber != previous) lineStarts_.push_back(j);
    previous = h.EnsembleNumber;
  }
  // Closing entry, so that line l covers lineStarts_[l] up to lineStarts_[l + 1] - 1. Ensembles 7,
  // 7, 7, 8, 8 give 1, 4, 6.
  lineStarts_.push_back(Traces + 1);
  if (eachLine_) return true;
  ClearEditValues();
  EditValueTableState& t = EditValueTable;
  for (size_t l = 0; l + 1 < lineStarts_.size() && t.EditValueCount < kMaxEditValues; ++l) {
    const int32_t row = t.AppendRow();
    t.EditValueTraceNumbers[size_t(row)] = lineStarts_[l];
    t.EditValues[size_t(row)] = CurrentStep.CurStepValue2;
  }
  // The last line is closed one past the file's last trace, so that trace
  // counts among its line's traces instead of being left out.
  lastTraceInLine_ = t.EditValueCount >= 1 && Row(t.EditValueCount) != Traces;
  if (lastTraceInLine_ && t.EditValueCount < kMaxEditValues) {
    const int32_t row = t.AppendRow();
    t.EditValueTraceNumbers[size_t(row)] = Traces + 1;
    t.EditValues[size_t(row)] = CurrentStep.CurStepValue2;
  }
  return true;
}

// C traces span C - 1 intervals. With 0.4 input steps per output, 3 traces give 2 / 0.4 + 1 = 6
// outputs. An unknown input spacing leaves one output per line.
int32_t EditTraceInterpolation::LineOutputs(int32_t C) const {
  if (!(CurrentStep.CurStepValue1 > 0) || C < 1) return 0;
  return inputPerOutput_ > 0 ? RoundedCount(double(C - 1) / inputPerOutput_) + 1 : 1;
}

// Nearest input trace for output J, both counted from 1 within the line. At 0.4 input steps per
// output, outputs 1 to 6 take traces 1, 1, 2, 2, 3, 3. The result never falls as J grows, which
// lets TraceOfLine work in a single pass.
int32_t EditTraceInterpolation::LineSource(int32_t J, int32_t C) const {
  if (J <= 1) return 1;
  return std::min(C, RoundedCount(double(J - 1) * inputPerOutput_) + 1);
}

void EditTraceInterpolation::Prepare(const std::string& Name, int32_t Traces) {
  CurrentStepState& st = CurrentStep;
  ProfileState& p = Profile;
  EditValueTableState& t = EditValueTable;
  zero_ = std::make_unique<FilterArray>();
  zero_->fill(0.0f);
  traces_ = Traces;
  r_ = j_ = i_ = 1;
  const float increment = st.CurStepValue1;
  if (eachLine_) {
    // The old spacing has to be read before TraceIncrement is overwritten below.
    const double input = p.TraceIncrement;
    inputPerOutput_ = increment > 0 && input > 0 ? double(increment) / input : 0;
    p.TraceIncrement = increment;
    ClearEditValues();
    line_ = 0;
    expected_ = 0;
    for (size_t l = 0; l + 1 < lineStarts_.size(); ++l) expected_ += LineOutputs(lineStarts_[l + 1] - lineStarts_[l]);
    return;
  }
  if (Name == "traceincr-resampling") {
    const double input = p.TraceIncrement;
    // Any mode but 1 keeps the profile's length and changes the trace count; mode 1 keeps the
    // count, so the length changes.
    if (st.CurStepParam1 != 1) {
      st.CurStepValue2 = float(double(Traces - 1) * input);
      if (increment > 0) {
        n_ = RoundedCount(double(st.CurStepValue2) / increment) + 1;
        const double q = input / increment;
        // For spacings within a quarter of each other the count is scaled directly: 8 traces going
        // from 1 to 1.25 give 6.4, so 6, where the interval formula would give 7.
        if (std::fabs(1 - q) <= 0.25) n_ = RoundedCount(double(Traces) * q);
      }
    } else {
      st.CurStepValue2 = float(double(Traces - 1) * increment);
      n_ = Traces;
    }
    p.TraceIncrement = increment;
    ClearEditValues();
    // Two rows make the whole profile one segment. The second lies past the last trace, so Trace
    // never reaches it and the last trace still belongs to the segment. The rows need no lengths,
    // since n_ is already set.
    for (const int32_t trace : {1, Traces + 1}) {
      const int32_t row = t.AppendRow();
      t.EditValueTraceNumbers[size_t(row)] = trace;
    }
    expected_ = n_;
    return;
  }
  if (Name == "markerinterpol") {
    // 1 adds a row at the last trace, 2 at the first, 3 at both. Their order does not matter
    // because the table is sorted below.
    const int32_t ends = RoundedCount(st.CurStepValue3);
    if (ends == 1 || ends == 3) AppendEndRow(Traces);
    if (ends == 2 || ends == 3) AppendEndRow(1);
    // Picks in a flow, or without picks, are not carried along.
    bool& update = TraceEditControls.MarkerInterpolUpdatePicks;
    // The reference writes through to the dialog's control, which UpdatePicks tests after the run.
    if (st.FlowRunning || Picks.PickCount <= 0) update = false;
    if (update) {
      CurrentTraceProcessingHost().ShowSecondaryPicks();
      Picks.PickCount3 = 0;
      Picks.PickList3.Picks.clear();
      // Indexed by trace number with slot 0 unused; -1 means no pick. If a trace has several
      // picks, the last in the list wins.
      pickOfTrace_.assign(size_t(std::max(Traces, 0)) + 1, -1);
      const int32_t count = std::min<int32_t>(Picks.PickCount, int32_t(Picks.PickList.Picks.size()));
      for (int32_t n = 0; n < count; ++n) {
        const int32_t k = Picks.PickList.Picks[size_t(n)].TraceNumber;
        if (k >= 1 && k <= Traces) pickOfTrace_[size_t(k)] = n;
      }
    }
    updatePicks_ = update;
    // Must follow the added end rows: Trace steps through the rows in ascending order and expects
    // each to start a new segment.
    SortEditValues();
    RemoveDuplicateEditValues();
  }
  cutLines_ = Name == "Traceinterpol-3DFile" && st.CurStepParam1 == 1;
  p.TraceIncrement = increment;
  TraceEditControls.LastMarkerInterpolIncrement = increment;
  TraceEditControls.LastMarkerInterpolValue2 = st.CurStepValue2;
  double length = 0;
  expected_ = 0;
  // The last row only closes the previous segment, so its value is not counted. Lengths are summed
  // unrounded while expected_ sums rounded segments: two segments of 2.4 at increment 1 give 4
  // outputs but a length of 4.8.
  for (int32_t r = 1; r < t.EditValueCount; ++r) {
    length += RowValue(r);
    if (increment > 0) expected_ += SegmentOutputs(r);
  }
  if (p.ProfileDataType != 3) {
    length += increment;
    ++expected_;
  }
  expectedFromLength_ = increment > 0 ? RoundedCount(length / increment) : 0;
  // When lines are cut, this count holds for every line; otherwise Trace recomputes it at each
  // row.
  n_ = t.EditValueCount >= 1 ? SegmentOutputs(1) : 0;
}

// Settles the marker of one output, advances j_ and writes. Trace and TraceOfLine loop on j_, so
// they depend on that step to end.
bool EditTraceInterpolation::Emit(const std::string& Name, const FilterArray& X, int32_t Written, const Writer& Write,
                                  bool Repeated, bool FirstCopy) {
  const bool markers = Name == "markerinterpol";
  const bool resampling = Name == "traceincr-resampling";
  const bool keep = markers && CurrentStep.CurStepParam1 == 1;
  TTraceHeaderRecord h = CurrentTraceHeader;
  int32_t marker = h.Marker;
  if (markers && j_ == 1)
    marker = 1;
  else if (marker < 100 && !(keep || (Repeated && resampling)))
    marker = 0;
  if (!Repeated) {
    // Trace and TraceOfLine have stored any nonzero marker here, including this trace's own. So a
    // marker cleared above can come back, and one from a dropped trace moves to the next output
    // unless a later marker replaced it.
    if (remembered_ != 0 && (resampling || remembered_ >= 100 || keep) && marker == 0) marker = remembered_;
    remembered_ = 0;
    if (markers && int64_t(Written) + 1 == expected_) marker = 1;
  } else if (!FirstCopy) {
    // Further copies of a trace carry no marker, so it appears once.
    marker = 0;
  }
  h.Marker = int16_t(marker);
  ++j_;
  lastWritten_ = h;
  return Write(X, h);
}

// Copies the pick of input trace K to output trace Output. The distance uses the new increment set
// by Prepare: start 5, increment 0.2 and output 11 give 7.
void EditTraceInterpolation::AddInterpolatedPick(int32_t K, int32_t Output) const {
  if (K < 1 || size_t(K) >= pickOfTrace_.size() || pickOfTrace_[size_t(K)] < 0) return;
  TPickRecord pick = Picks.PickList.Picks[size_t(pickOfTrace_[size_t(K)])];
  pick.TraceNumber = Output;
  pick.Distance = double(Profile.ProfileStart) + double(Output - 1) * double(Profile.TraceIncrement);
  Picks.PickList3.Picks.push_back(pick);
  Picks.PickCount3 = int32_t(Picks.PickList3.Picks.size());
}

void EditTraceInterpolation::UpdatePicks(const std::string& Name, bool Completed) {
  // The run cleared the check where it carried no picks along.
  if (Name != "markerinterpol" || !TraceEditControls.MarkerInterpolUpdatePicks || !Completed || Picks.PickCount < 1)
    return;
  Picks.PickList.Picks = Picks.PickList3.Picks;
  Picks.PickCount = Picks.PickCount3;
  Picks.PickListChanged = true;
  CurrentTraceProcessingHost().SavePicks();
}

bool EditTraceInterpolation::Trace(const std::string& Name, int32_t K, const FilterArray& X, int32_t Written,
                                   const Writer& Output) {
  // Every output of a pick-updating run carries its input trace's pick along.
  int32_t outputs = Written;
  // Counts on its own copy of Written, and adds a pick only once its trace has been written.
  const Writer withPicks = [&](const FilterArray& x, const TTraceHeaderRecord& h) {
    if (!Output(x, h)) return false;
    AddInterpolatedPick(K, ++outputs);
    return true;
  };
  const Writer& Write = updatePicks_ ? withPicks : Output;
  if (eachLine_) return TraceOfLine(Name, K, X, Written, Write);
  const int32_t count = EditValueTable.EditValueCount;
  const int16_t marker = CurrentTraceHeader.Marker;
  if (marker != 0) remembered_ = marker;
  if (cutLines_) {
    const bool last = K == traces_;
    // The last trace is the end row of its line: written there, the line
    // padded after the loop.
    if (r_ < count && Row(r_ + 1) == K && !(last && lastTraceInLine_)) {
      // Fills a short line with zero traces under the last written header: 3 traces with n_ = 5
      // get two more. A longer line has already passed n_, so its surplus traces were dropped.
      for (; j_ <= n_; ++j_)
        if (!Write(*zero_, lastWritten_)) return false;
      j_ = i_ = 1;
      ++r_;
    }
    if (j_ <= n_ && (r_ < count || last)) {
      TTraceHeaderRecord h = CurrentTraceHeader;
      ++j_;
      lastWritten_ = h;
      return Write(X, h);
    }
    return true;
  }
  if (r_ >= count) return true;
  if (Row(r_ + 1) == K) {
    j_ = i_ = 1;
    ++r_;
    n_ = SegmentOutputs(r_);
    // Closing trace at the last row. Segments of 10 and 5 outputs plus the extra one make
    // expected_ 16, and 15 are written when this row is reached.
    if (Name == "markerinterpol" && int64_t(Written) == expected_ - 1) {
      TTraceHeaderRecord h = CurrentTraceHeader;
      h.Marker = 1;
      lastWritten_ = h;
      if (!Write(X, h)) return false;
      ++Written;
    }
    if (r_ >= count) return true;
  }
  const int32_t d = Row(r_ + 1) - Row(r_);
  const double ratio = n_ > 0 ? double(d) / n_ : 0.0;
  // Traces before the first row are dropped without advancing i_.
  if (K < Row(r_)) return true;
  // Thinning: with d = 10 and n_ = 4 the ratio is 2.5, and the traces at places 2, 5, 8 and 10 are
  // written. With n_ = 0 nothing is.
  if (d >= n_) {
    const bool hit = RoundedCount(j_ * ratio) == i_;
    if ((hit || i_ == d) && j_ <= n_) {
      if (!Emit(Name, X, Written, Write, false, true)) return false;
    } else if (!hit && marker != 0) {
      remembered_ = marker;
    }
  } else {
    bool first = true;
    // Repeating: with d = 2 and n_ = 5 the ratio is 0.4, so the first trace is written twice and
    // the second three times. The i_ == d test makes the segment's last trace supply whatever is
    // still due.
    while ((j_ * ratio <= i_ || j_ == 1 || i_ == d) && j_ <= n_) {
      if (!Emit(Name, X, Written, Write, true, first)) return false;
      ++Written;
      first = false;
    }
  }
  ++i_;
  return true;
}

bool EditTraceInterpolation::TraceOfLine(const std::string& Name, int32_t K, const FilterArray& X, int32_t Written,
                                         const Writer& Write) {
  if (lineStarts_.size() < 2) return true;
  // A marker of a dropped trace stays on its own line.
  while (line_ + 2 < lineStarts_.size() && lineStarts_[line_ + 1] <= K) {
    ++line_;
    j_ = 1;
    remembered_ = 0;
  }
  if (CurrentTraceHeader.Marker != 0) remembered_ = CurrentTraceHeader.Marker;
  const int32_t first = lineStarts_[line_], c = lineStarts_[line_ + 1] - first, place = K - first + 1;
  const int32_t n = LineOutputs(c);
  bool copy = false;
  // A trace may match no output, one or several. The first goes out as unrepeated, so that it can
  // take up a remembered marker.
  while (j_ <= n && LineSource(j_, c) == place) {
    if (!Emit(Name, X, Written, Write, copy, !copy)) return false;
    ++Written;
    copy = true;
  }
  return true;
}

bool EditTraceInterpolation::Finish(const std::string& Name, int32_t Written, const Writer& Write) {
  written_ = Written;
  // Padding reuses the last written header, so it needs at least one written trace.
  if (cutLines_ && Written > 0) {
    for (; j_ <= n_; ++j_) {
      if (!Write(*zero_, lastWritten_)) return false;
      ++written_;
    }
  }
  if (Name != "markerinterpol" || RoundedCount(CurrentStep.CurStepValue4) != 1) return true;
  ProfileState& p = Profile;
  // The end coordinate stays and the start moves: 51 traces at 0.2 span 10, so an end at 30 puts
  // the start at 20.
  const double length = double(written_ - 1) * p.TraceIncrement;
  const std::string& axis = p.ProfileDirectionAxis;
  // The first match wins: data type 1 or 2 moves StartX even when the axis is Y.
  if (axis == "X" || axis == "x" || p.ProfileDataType == 1 || p.ProfileDataType == 2)
    p.StartX = p.EndX - length;
  else if (axis == "Y" || axis == "y" || p.ProfileDataType == 5 || p.ProfileDataType == 6)
    p.StartY = p.EndY - length;
  else
    p.StartZ = p.EndZ - length;
  return true;
}

void EditTraceInterpolation::WarnAfterHeader(const std::string& Name) const {
  // Needs the count from Finish. The two differ when rounding per segment does not add up to
  // rounding the whole length.
  if (Name != "markerinterpol" || written_ == expectedFromLength_) return;
  ShowWarning(
      "all markerincrements should be multiples of the traceincrement to avoid rounding errors in distance - in "
      "your case the calculated tracenumber based on the total of the markerincrements: " +
      std::to_string(expectedFromLength_) + " <> actual tracenumber defined by markerinterpol: " +
      std::to_string(written_));
}
