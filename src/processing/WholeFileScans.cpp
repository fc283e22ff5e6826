/*
 * Reads the traces of a data file in order and derives amplitudes, trace ranges, markers or
 * ensemble limits from them. The number of traces and samples comes from Profile, not from the
 * file, so Profile must describe that file beforehand. Each read also fills CurrentTraceHeader,
 * which the header-based searches consult right after it. The searches that report through
 * EditValueTable clear it first, so their rows replace whatever an earlier search left there.
 */
#include <algorithm>
#include <cmath>
#include <memory>

#include "processing/WholeFileScans.h"
#include "core/NumericBasics.h"
#include "core/TraceFile.h"
#include "platform/Numbers.h"
#include "processing/EditValueTable.h"
#include "state/CurrentStep.h"
#include "state/EditValueTable.h"
#include "state/TraceBuffers.h"

namespace {

// Reads every trace of FileName in order; Visit(j, samples, n) per trace.
template <typename Visit>
bool ScanTraces(const std::string& FileName, Visit visit) {
  // Visit runs right after its trace is read, so it may use CurrentTraceHeader; the sample buffer
  // is reused for the next trace, and a visitor that compares traces has to copy it. Samples sit
  // at 1..n. A failed read ends the scan with false, after the earlier traces have been visited.
  int32_t size = 0;
  TraceRecordSize(size);
  RecordFile f;
  if (!f.Open(FileName, size, RecordFileMode::Read)) return false;
  auto x = std::make_unique<FilterArray>();
  const int32_t n = std::clamp<int32_t>(Profile.NumberOfSamples, 0, kMaxSamples);
  for (int32_t j = 1; j <= Profile.NumberOfTraces; ++j) {
    if (!ReadTraceRecord(f, *x, n)) return false;
    visit(j, *x, n);
  }
  return true;
}

// Rows (first, last) of the runs of traces for which Inside holds; a run open
// at the last trace ends there; no run opens once the table is full.
template <typename Inside>
bool FindTraceRuns(const std::string& FileName, Inside inside) {
  // Cleared before the file is opened, so a failed open leaves an empty table and not the rows of
  // an earlier search.
  ClearEditValues();
  EditValueTableState& t = EditValueTable;
  int32_t open = 0;
  const int32_t N = Profile.NumberOfTraces;
  return ScanTraces(FileName, [&](int32_t j, const FilterArray& x, int32_t n) {
    // The limit on rows applies only while no run is open: a run that took the last row is still
    // followed to its end.
    const bool in = (open != 0 || t.EditValueCount < kMaxEditValues) && inside(x, n);
    if (in && open == 0) {
      open = t.AppendRow();
      t.EditValueTraceNumbers[size_t(open)] = j;
    }
    // The trace that ends a run lies outside it, hence j - 1: with zero traces 4 to 6 the row
    // opens at 4 and is closed at trace 7 with 6. The branch below covers a run that no later
    // trace can close, including one that opened at trace N itself.
    if (open != 0 && !in) {
      t.EditValues[size_t(open)] = float(j - 1);
      open = 0;
    } else if (open != 0 && j == N) {
      t.EditValues[size_t(open)] = float(j);
    }
  });
}

// A distance marker: trace and marker word, unless the table is full.
void AddDistanceMarker(int32_t Trace, int32_t Word, int32_t& Last) {
  EditValueTableState& t = EditValueTable;
  const int32_t row = t.AppendRow();
  // Row 0 means no row was added; Last then keeps its value, since it must name the last marker
  // actually stored.
  if (row == 0) return;
  t.EditValueTraceNumbers[size_t(row)] = Trace;
  t.EditValuePositions[size_t(row)] = float(Word);
  Last = Trace;
}

}  // namespace

void MaxAmplitudeOrJumpOfFile(RecordFile& File, float& Max, int32_t Mode) {
  Max = 0;
  LargeSeek(File, 0);
  // Checked after the seek, so that an unknown mode still leaves the file at its start.
  if (Mode != 0 && Mode != 1) return;
  const int32_t n = std::min<int32_t>(Profile.NumberOfSamples, kMaxSamples);
  auto samples = std::make_unique<FilterArray>();
  FilterArray& x = *samples;
  for (int32_t t = 1; t <= Profile.NumberOfTraces; ++t) {
    if (!ReadTraceRecord(File, x, n)) break;
    // Samples 2, -5, 1 give 5 in mode 0 and 7 in mode 1. Jumps are taken within a trace, never
    // across two. With Max as the first argument of std::max, a NaN sample compares false and
    // leaves Max unchanged.
    if (Mode == 0) {
      for (int32_t i = 1; i <= n; ++i) Max = std::max(Max, std::fabs(x[size_t(i)]));
    } else {
      for (int32_t i = 2; i <= n; ++i) Max = std::max(Max, std::fabs(x[size_t(i)] - x[size_t(i - 1)]));
    }
  }
  LargeSeek(File, 0);
}

bool MaxAbsAmplitudeOfFile(const std::string& FileName, float& Max) {
  Max = 0;
  int32_t size = 0;
  TraceRecordSize(size);
  RecordFile f;
  if (!f.Open(FileName, size, RecordFileMode::Read)) return false;
  MaxAmplitudeOrJumpOfFile(f, Max, 0);
  return f.Close();
}

bool FindZeroTraceRanges(const std::string& FileName) {
  // A single nonzero sample rejects the trace, and so does a NaN; negative zero counts as zero.
  // With n = 0 every trace passes.
  return FindTraceRuns(FileName, [](const FilterArray& x, int32_t n) {
    for (int32_t i = 1; i <= n; ++i)
      if (x[size_t(i)] != 0) return false;
    return true;
  });
}

bool FindIdleTraceRanges(const std::string& FileName) {
  ClearEditValues();
  EditValueTableState& t = EditValueTable;
  const int32_t N = Profile.NumberOfTraces;
  // A single trace has no predecessor to differ from, so the table stays empty and the file is not
  // opened.
  if (N < 2) return true;
  // One read: the differences of the first pass decide the second.
  std::vector<double> D(size_t(N) + 1, 0.0);
  auto previous = std::make_unique<FilterArray>();
  double sum = 0;
  const bool ok = ScanTraces(FileName, [&](int32_t j, const FilterArray& x, int32_t n) {
    // D[j] is the summed absolute difference between trace j and trace j - 1; D[1] stays 0 and is
    // not judged later.
    if (j >= 2) {
      double d = 0;
      for (int32_t i = 1; i <= n; ++i) d += std::fabs(double(x[size_t(i)]) - double((*previous)[size_t(i)]));
      D[size_t(j)] = d;
      sum += d;
    }
    std::copy(x.begin(), x.begin() + 1 + n, previous->begin());
  });
  if (!ok) return false;
  const double M = sum / double(N);
  // With N = 5, sum = 40 and CurStepValue1 = 25, M is 8 and the threshold 2. The comparison below
  // is strict, so a file of identical traces has threshold 0 and yields no range.
  const double threshold = double(CurrentStep.CurStepValue1) * 0.01 * M;
  int32_t open = 0;
  for (int32_t j = 2; j <= N; ++j) {
    const bool idle = D[size_t(j)] < threshold && t.EditValueCount < kMaxEditValues - 1;
    if (!idle) {
      open = 0;
      continue;
    }
    if (open == 0) {
      open = t.AppendRow();
      // The range begins with the trace compared against: small differences at traces 4 and 5 give
      // 3 to 5. The end is rewritten at each further idle trace, so a run reaching the last trace
      // needs no closing step.
      t.EditValueTraceNumbers[size_t(open)] = j - 1;
    }
    t.EditValues[size_t(open)] = float(j);
  }
  return true;
}

bool ReadDistanceMarkers(const std::string& FileName, int32_t& MinGap, int32_t& MinSignChanges,
                         bool AcceptHeaderMarkers, int32_t& Factor, double TimeTo, double TimeFrom) {
  ClearEditValues();
  // Far enough before trace 1 that the gap test passes there for any MinGap up to 100.
  int32_t last = -100;
  const ProfileState& p = Profile;
  if (p.MarkerMode == 1) {
    return ScanTraces(FileName, [&](int32_t i, const FilterArray&, int32_t) {
      const int32_t w = CurrentTraceHeader.Marker;
      if (w != 0 && (AcceptHeaderMarkers || w < 101) && i - last > MinGap) AddDistanceMarker(i, w, last);
    });
  }
  const double dt = p.TimeIncrement;
  if (!(dt > 0)) return true;
  const int32_t n = std::clamp<int32_t>(p.NumberOfSamples, 0, kMaxSamples);
  const auto sample = [&](double T) {
    // The inner clamp keeps the quotient within what a 64-bit integer can hold before it is
    // rounded; the outer one keeps the index inside the trace. std::max(n, 1) keeps the bounds in
    // order when n is 0, a case sent back below before any sample is read.
    return int32_t(std::clamp<int64_t>(RoundToInt64(std::clamp((T - p.StartTime) / dt, -1e12, 1e12)), 1, std::max(n, 1)));
  };
  const int32_t from = sample(TimeFrom), to = sample(TimeTo);
  if (to < from || n < 1) return true;
  auto before = std::make_unique<FilterArray>(), before2 = std::make_unique<FilterArray>();
  double sumD = 0, sumA = 0;
  // The first pass only gathers the mean difference and mean amplitude of the window; the
  // thresholds of the second pass depend on them, so the file is read twice.
  bool ok = ScanTraces(FileName, [&](int32_t i, const FilterArray& x, int32_t) {
    if (i >= 2) {
      for (int32_t e = from; e <= to; ++e) {
        sumD += std::fabs(double(x[size_t(e)]) - (*before)[size_t(e)]);
        sumA += std::fabs(double(x[size_t(e)]));
      }
    }
    std::copy(x.begin(), x.begin() + 1 + n, before->begin());
  });
  if (!ok) return false;
  const double N = std::max(p.NumberOfTraces, 1);
  const double Md = sumD / N, Ma = sumA / N;
  ok = ScanTraces(FileName, [&](int32_t i, const FilterArray& x, int32_t) {
    const int32_t w = CurrentTraceHeader.Marker;
    if (i == 1) {
      double a = 0;
      for (int32_t e = from; e <= to; ++e) a += std::fabs(double(x[size_t(e)]));
      // Trace 1 has no predecessor, so its own amplitude decides: with Ma = 10 its window sum must
      // exceed 30.
      if (a > 3 * Ma) AddDistanceMarker(i, w, last);
    } else {
      double D = 0, D2 = 0;
      int32_t k = 0;
      for (int32_t e = from; e <= to; ++e) {
        D += std::fabs(double(x[size_t(e)]) - (*before)[size_t(e)]);
        // From trace 3 on before2 holds trace i - 2; at trace 2 it still holds the last trace of
        // the first pass, which must not be compared.
        if (i > 2) {
          D2 += std::fabs(double(x[size_t(e)]) - (*before2)[size_t(e)]);
          if (D2 > D) D = D2;
        }
        if (e > from && SignOfSingle(x[size_t(e)]) != SignOfSingle(x[size_t(e - 1)])) ++k;
      }
      // With Factor = 3 and Md = 10, D must exceed 30, and the window needs at least
      // MinSignChanges changes of sign. A trace failing this can still be marked through its
      // header word.
      if (D > double(Factor) * Md && k >= MinSignChanges && i - last > MinGap)
        AddDistanceMarker(i, w, last);
      else if (w > 100 && AcceptHeaderMarkers && i - last > MinGap)
        AddDistanceMarker(i, w, last);
    }
    // The swap hands trace i - 1 to before2 without copying, and the copy then puts trace i over
    // the older one; the order matters.
    std::swap(before, before2);
    std::copy(x.begin(), x.begin() + 1 + n, before->begin());
  });
  return ok;
}

bool FindTraceRangesInArea(const std::string& FileName, float& XMin, float& XMax, float& YMin, float& YMax) {
  return FindTraceRuns(FileName, [&](const FilterArray&, int32_t) {
    const TTraceHeaderRecord& h = CurrentTraceHeader;
    // The edges belong to the rectangle. The samples are ignored; only the header just read
    // decides.
    return XMin <= h.ReceiverX && h.ReceiverX <= XMax && YMin <= h.ReceiverY && h.ReceiverY <= YMax;
  });
}

bool FindEnsembleStartTraces(const std::string& FileName) {
  ClearEditValues();
  EditValueTableState& t = EditValueTable;
  const int32_t N = Profile.NumberOfTraces;
  int32_t ensemble = 0;
  const auto add = [&](int32_t j) {
    if (const int32_t row = t.AppendRow(); row != 0) t.EditValueTraceNumbers[size_t(row)] = j;
  };
  const bool ok = ScanTraces(FileName, [&](int32_t j, const FilterArray&, int32_t) {
    const int32_t e = CurrentTraceHeader.EnsembleNumber;
    // The test for trace 1 is needed because its ensemble number may equal the initial 0.
    if (j == 1 || e != ensemble) {
      add(j);
      ensemble = e;
    }
  });
  // Closes the list for the last ensemble: numbers 7, 7, 8, 8, 8 give rows 1, 3, 5. If the last
  // ensemble has one trace, N appears twice.
  if (ok && N >= 1) add(N);
  return ok;
}

bool FindNearestOffsetTrace(int32_t& Start, int32_t& Last, int32_t& Ensemble, RecordFile& File, int32_t& Nearest,
                            int32_t& First) {
  const int32_t n = std::clamp<int32_t>(Profile.NumberOfSamples, 0, kMaxSamples);
  auto x = std::make_unique<FilterArray>();
  // Traces count from 1 and records from 0.
  LargeSeek(File, int64_t(Start) - 1);
  if (!ReadTraceRecord(File, *x, n)) return false;
  const auto offset = [] { return std::fabs(CurrentTraceHeader.ShotX - CurrentTraceHeader.ReceiverX); };
  Last = Start;
  Ensemble = CurrentTraceHeader.EnsembleNumber;
  double d = offset();
  First = Start;
  // Ties go to the later trace.
  for (int32_t j = Start + 1; j <= Profile.NumberOfTraces; ++j) {
    // Reading past the ensemble is how its end is found, so CurrentTraceHeader may afterwards
    // belong to the next ensemble.
    if (!ReadTraceRecord(File, *x, n) || CurrentTraceHeader.EnsembleNumber != Ensemble) break;
    ++Last;
    // Offsets 5, 3, 3, 4 from trace 10 on give Nearest 12 and Last 13. If no later trace is as
    // near as Start, Nearest is not written, so the caller must set it beforehand.
    if (offset() <= d) {
      Nearest = Last;
      d = offset();
    }
  }
  return true;
}
