/*
 * Moves per-trace header values between a data file and an editable grid of numbers, and edits
 * that grid in memory. LoadTraceHeaderTable scans the trace headers into rows through
 * TraceHeaderToGridRow; the column, geometry and breakout tools then work on cells alone;
 * SaveTraceHeaderTable sends the rows back through GridIntoHeaders and GridRowToTraceHeader, which
 * the .dst export shares. ColumnCount must be set before loading, because it decides whether gain,
 * collect time and receiver interval take part. Trace count, file names and caller mode live in
 * shared state objects, some of which loading updates.
 */
#include <algorithm>
#include <cmath>

#include "geometry/TraceHeaderTable.h"
#include "core/FileNaming.h"
#include "core/GeometryText.h"
#include "core/HeaderRecord.h"
#include "core/NumericLinearAlgebra.h"
#include "core/ProfileResampling.h"
#include "core/ReplacingFile.h"
#include "core/TextRoutines.h"
#include "core/TraceFile.h"
#include "core/TraceScan.h"
#include "geometry/HeaderEditorServices.h"
#include "geometry/HeaderRewrite.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "platform/ScientificText.h"
#include "state/DisplayTraceState.h"
#include "state/GeometryState.h"
#include "state/GlobalSettings.h"
#include "state/ProfileState.h"

namespace {

// Indexed by TraceHeaderColumn, so the order must follow the enum and end at kColRecInterval, the
// bound that TraceHeaderColumnCaption checks.
constexpr const char* kCaptions[] = {"trace-nr.", "distance", "shot-x",     "shot-y",     "shot-z",      "rec.-x",
                                     "rec.-y",    "rec.-z",   "time delay", "gain",       "time collect", "rec.interval"};

// Grid rows are trace rows 1..N; N beyond the grid (never by load) is cut.
int32_t TraceRows(const TraceHeaderGrid& G) { return G.TraceCount(); }

// Handed to RewriteTraceHeaders, which passes runs of headers; First is the 1-based trace number
// of the run's first header, so it maps directly to a grid row. The grid is held by reference and
// must outlive the rewrite.
class GridIntoHeaders : public TraceHeaderChange {
 public:
  explicit GridIntoHeaders(const TraceHeaderGrid& G) : g_(G) {}
  ChangeOutcome ChangeRun(int64_t First, std::span<TTraceHeaderRecord> Headers) override {
    for (size_t k = 0; k < Headers.size(); ++k) {
      const int64_t row = First + int64_t(k);
      // Traces beyond the grid, as after loading a short file, keep the header they came with.
      if (row <= g_.TraceCount()) GridRowToTraceHeader(g_, int32_t(row), Headers[k]);
    }
    return ChangeOutcome::Write;
  }

 private:
  const TraceHeaderGrid& g_;
};

}  // namespace

const char* TraceHeaderColumnCaption(int32_t Column) {
  return Column >= 0 && Column <= kColRecInterval ? kCaptions[Column] : "";
}

std::string TraceHeaderCellText(double Value) { return FormatGeneral(Value, 12); }

double TraceHeaderCellValue(const std::string& Text) {
  // Doubles, so that typed coordinates of UTM size keep their decimals.
  double v = 0;
  TextToDouble(Text, v);
  return v;
}

// The count includes column 0, so 9 ends at the time delay and 11 adds gain and collect time.
int32_t TraceHeaderColumnsFor(int32_t FormatCode) { return FormatCode == 0 || FormatCode == 1 ? 9 : 11; }

void TraceHeaderToGridRow(TraceHeaderGrid& G, int32_t Row, const TTraceHeaderRecord& H) {
  Row = std::max(Row, 1);
  // Rows added between the old end and Row are filled with zeros. Growing can move the storage, so
  // the reference to the row is taken only afterwards.
  if (Row > G.TraceCount()) G.Rows.resize(size_t(Row), std::array<double, 11>{});
  std::array<double, 11>& r = G.Rows[size_t(Row - 1)];
  r[kColDistance - 1] = H.Distance;
  r[kColShotX - 1] = H.ShotX;
  r[kColShotY - 1] = H.ShotY;
  r[kColShotZ - 1] = H.ShotZ;
  r[kColRecX - 1] = H.ReceiverX;
  r[kColRecY - 1] = H.ReceiverY;
  r[kColRecZ - 1] = H.ReceiverZ;
  r[kColTimeDelay - 1] = H.TimeDelay;
  if (G.ColumnCount > 9) {
    r[kColGain - 1] = H.TraceGain;
    r[kColTimeCollect - 1] = H.TimeCollect;
  }
  // Receiver intervals come from the shared table and not from the trace header. That table is
  // indexed by the 1-based row, and rows past its end keep what they hold.
  if (G.ColumnCount >= 12 && Row <= kReceiverIntervalCount)
    r[kColRecInterval - 1] = TraceHeaderTable.ReceiverIntervals[size_t(Row)];
}

// Row must lie in 1..TraceCount; it is not checked here. Header fields without a grid column keep
// their value, and the receiver interval is not written back.
void GridRowToTraceHeader(const TraceHeaderGrid& G, int32_t Row, TTraceHeaderRecord& H) {
  const std::array<double, 11>& r = G.Rows[size_t(Row - 1)];
  H.Distance = r[kColDistance - 1];
  H.ShotX = r[kColShotX - 1];
  H.ShotY = r[kColShotY - 1];
  H.ShotZ = r[kColShotZ - 1];
  H.ReceiverX = r[kColRecX - 1];
  H.ReceiverY = r[kColRecY - 1];
  H.ReceiverZ = r[kColRecZ - 1];
  // The midpoints are derived from the coordinates just stored, so these lines must follow them.
  // Shot x 10 and receiver x 14 give CMPX 12.
  H.CMPX = (H.ShotX + H.ReceiverX) / 2;
  H.CMPY = (H.ShotY + H.ReceiverY) / 2;
  H.TimeDelay = float(r[kColTimeDelay - 1]);
  // With 9 columns the grid never received gain and collect time, so the header's own values must
  // stay.
  if (G.ColumnCount > 9) {
    H.TraceGain = float(r[kColGain - 1]);
    H.TimeCollect = r[kColTimeCollect - 1];
  }
}

bool LoadTraceHeaderTable(TraceHeaderGrid& G, const std::string& DataFile) {
  Files.HeaderFileName = HeaderFileNameFromDataName(DataFile);
  Files.InputHeaderFileName = Files.HeaderFileName;
  if (!GlobalSettings.Lumox2DMode) ReadParameterFile(1, 3, 0);
  G.Rows.clear();
  RecordFile f;
  int32_t size = 0;
  TraceRecordSize(size);
  if (!f.Open(DataFile, size, RecordFileMode::Read)) {
    ShowErrorAbort("error during opening input file " + DataFile);
    return false;
  }
  const int64_t count = std::max<int32_t>(Profile.NumberOfTraces, 0);
  // Only whole records count: a file of 150500 bytes with 2000-byte records holds 75 traces, even
  // if the header announces 100. The lower bound of 1 on the size avoids a division by zero.
  const int64_t present = std::min<int64_t>(count, f.SizeBytes() / std::max(size, 1));
  const bool gains = TraceHeaderTable.TraceHeaderTableCaller == 1;
  const std::vector<float>& table = DisplayTrace.TraceGainFactors;
  bool allZero = true;
  // Sizing the grid up front spares TraceHeaderToGridRow from growing it trace by trace.
  G.Rows.resize(size_t(present));
  ScanTraceHeaders(f, present, Profile.NumberOfSamples, [&](int64_t i) {
    TTraceHeaderRecord& h = CurrentTraceHeader;
    // The display's gain replaces the one read from the file before the row is filled; traces
    // beyond the gain table keep the file's gain.
    if (gains && size_t(i) < table.size()) h.TraceGain = table[size_t(i)];
    TraceHeaderToGridRow(G, int32_t(i + 1), h);
    // Receiver z is not consulted, and a file without traces leaves the flag true.
    if (h.ReceiverX != 0 || h.ReceiverY != 0) allZero = false;
  });
  TraceHeaderTable.AllReceiverCoordinatesZero = allZero;
  // A short file is reported but still counts as loaded, with the grid holding just the traces
  // present.
  if (present < count) ShowErrorAbort(ShortTraceFileMessage(DataFile));
  return true;
}

void SaveTraceHeaderTable(const TraceHeaderGrid& G, const std::string& DataFile, bool& Error) {
  if (TraceHeaderTable.TraceHeaderTableCaller == 1) CurrentHeaderEditorServices().MakeLineCurrent(1);
  GridIntoHeaders change(G);
  RewriteTraceHeaders(DataFile, change, Error);
}

// ------------------------------------------------------------------ .DST

void AppendDstLine(std::string& Out, int64_t Trace, const TTraceHeaderRecord& H) {
  Out += std::to_string(Trace);
  for (double v : {H.Distance, H.ShotX, H.ShotY, H.ReceiverX, H.ReceiverY, H.ShotZ, H.ReceiverZ}) {
    Out += ' ';
    AppendScientificText(Out, v, 15, 4);
  }
}

// Strips an extension of at most three characters after the dot, and only if the dot belongs to
// the file name and not to a folder. "a.b/line.dat" becomes "a.b/line.dst", while "line.data"
// becomes "line.data.dst".
std::string DstFileNameOf(const std::string& Chosen) {
  std::string name = Chosen;
  const size_t slash = name.find_last_of("/\\");
  const size_t dot = name.find_last_of('.');
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash) && name.size() - dot <= 4)
    name.erase(dot);
  return name + ".dst";
}

bool SaveTraceHeaderGridAsDst(const TraceHeaderGrid& G, std::string& FileName) {
  // The caller's name is replaced even if opening then fails.
  FileName = DstFileNameOf(FileName);
  ReplacingFile out;
  if (!out.Open(FileName)) {
    ShowErrorAbort("error during assigning file " + FileName);
    return false;
  }
  // RowCount also counts the blank filler rows, so the trace counts set the real limit and fillers
  // are not exported.
  const int32_t rows = std::min(G.RowCount() - 1, std::min(G.TraceCount(), Profile.NumberOfTraces));
  std::string line;
  TTraceHeaderRecord h;
  for (int32_t i = 1; i <= rows && !out.Failed(); ++i) {
    // The same h serves all rows; this call overwrites each field that AppendDstLine prints, so
    // nothing carries over from the row before.
    GridRowToTraceHeader(G, i, h);
    line.clear();
    AppendDstLine(line, i, h);
    out.WriteLine(line);
  }
  return out.Finish();
}

// ------------------------------------------------------------------ cells

void InterpolateGridCells(TraceHeaderGrid& G, int32_t Column, int32_t R1, int32_t R2, double A, double B, bool All) {
  const int32_t n = TraceRows(G);
  // Equal rows would divide by zero below, and rows outside the traces have no cells.
  if (R1 == R2 || R1 < 1 || R2 < 1 || R1 > n || R2 > n) return;
  const int32_t step = R2 > R1 ? 1 : -1;
  const int32_t first = All ? 1 : Column, last = All ? G.ColumnCount - 1 : Column;
  for (int32_t c = first; c <= last; ++c) {
    if (!G.HasColumn(c)) continue;
    // With All, the end values come from each column's own cells and A and B are ignored.
    const double a = All ? G.At(R1, c) : A, b = All ? G.At(R2, c) : B;
    // For R1 = 2, R2 = 6, A = 10 and B = 30, rows 2 to 5 become 10, 15, 20 and 25. Running upwards
    // works too, since both differences are then negative and the fraction stays positive.
    for (int32_t p = R1; p != R2; p += step) G.At(p, c) = a + (b - a) * double(p - R1) / double(R2 - R1);
  }
}

namespace {
// Replaces each cell of a column by f of its old value; a column the grid lacks changes nothing.
// ShotZToo matters only for the receiver z column, whose new value is then copied to shot z in the
// same row.
template <class F>
void ForColumn(TraceHeaderGrid& G, int32_t Column, bool ShotZToo, F f) {
  if (!G.HasColumn(Column)) return;
  for (int32_t r = 1; r <= TraceRows(G); ++r) {
    G.At(r, Column) = f(G.At(r, Column));
    if (Column == kColRecZ && ShotZToo) G.At(r, kColShotZ) = G.At(r, Column);
  }
}
}  // namespace

void AddToGridColumn(TraceHeaderGrid& G, int32_t Column, double C, bool ShotZToo) {
  ForColumn(G, Column, ShotZToo, [C](double v) { return v + C; });
}
void MultiplyGridColumn(TraceHeaderGrid& G, int32_t Column, double C, bool ShotZToo) {
  ForColumn(G, Column, ShotZToo, [C](double v) { return v * C; });
}
void FillGridColumn(TraceHeaderGrid& G, int32_t Column, double Value) {
  ForColumn(G, Column, false, [Value](double) { return Value; });
}

bool ReadGridColumnFromFile(TraceHeaderGrid& G, int32_t Column, const std::string& FileName) {
  std::string bytes;
  if (!ReadGeometryTextFile(FileName, bytes)) return false;
  if (!G.HasColumn(Column)) return true;
  const int32_t n = TraceRows(G);
  // known[r] is r where the file gave a value and 0 where it did not. Slot 0 stays unused so that
  // rows index both vectors directly.
  std::vector<int32_t> known(size_t(n) + 1, 0);
  std::vector<double> values(size_t(n) + 1, 0);
  TextLines lines(bytes);
  std::string_view line;
  std::vector<std::string_view> fields;
  while (lines.Next(line)) {
    SplitFields(line, FieldSeparators::Blanks, fields);
    int32_t trace = 0;
    double v = 0;
    // Lines that do not start with a whole number and a real, such as captions, are skipped.
    // Further fields are ignored.
    if (fields.size() < 2 || !ParseWholeNumber(fields[0], trace) || !ParsePointNumber(fields[1], v)) continue;
    // Row numbers count the caption row; a trace past the grid is ignored.
    if (trace < 1 || trace > n) continue;
    // If a trace occurs twice, the later line wins.
    known[size_t(trace)] = trace;
    values[size_t(trace)] = v;
  }
  const int32_t given = int32_t(std::count_if(known.begin() + 1, known.end(), [](int32_t k) { return k != 0; }));
  if (given == 1) {
    // One pair: every row takes its value.
    const auto it = std::find_if(known.begin() + 1, known.end(), [](int32_t k) { return k != 0; });
    std::fill(values.begin() + 1, values.end(), values[size_t(*it)]);
  } else {
    InterpolateGapValues(known, values, n);
  }
  // Without a usable pair the column stays as it was, and the call still reports success because
  // the file could be read.
  if (given == 0) return true;
  for (int32_t r = 1; r <= n; ++r) G.At(r, Column) = values[size_t(r)];
  return true;
}

// ------------------------------------------------------------------ geometry tools

void ExchangeSourceReceiver(TraceHeaderGrid& G) {
  // Relies on x, y and z being adjacent columns, in the same order for shot and receiver.
  for (auto& r : G.Rows)
    for (int32_t k = 0; k < 3; ++k) std::swap(r[size_t(kColShotX - 1 + k)], r[size_t(kColRecX - 1 + k)]);
}

void ExchangeXAndY(TraceHeaderGrid& G) {
  for (auto& r : G.Rows) {
    std::swap(r[kColShotX - 1], r[kColShotY - 1]);
    std::swap(r[kColRecX - 1], r[kColRecY - 1]);
  }
}

void ExchangeYAndZ(TraceHeaderGrid& G) {
  for (auto& r : G.Rows) {
    std::swap(r[kColShotY - 1], r[kColShotZ - 1]);
    std::swap(r[kColRecY - 1], r[kColRecZ - 1]);
  }
}

void CopyReceiverToSource(TraceHeaderGrid& G) {
  for (auto& r : G.Rows)
    for (int32_t k = 0; k < 3; ++k) r[size_t(kColShotX - 1 + k)] = r[size_t(kColRecX - 1 + k)];
}

// Lays each shot-receiver pair onto the x axis: the shot keeps its x, and the receiver goes to its
// old side at the full xy distance. Shot (10, 3) and receiver (14, 6) are 5 apart, so receiver x
// becomes 15 and both y become 0. Equal x values count as the positive side.
void CorrectLateralOffset(TraceHeaderGrid& G) {
  for (auto& r : G.Rows) {
    const double sx = r[kColShotX - 1], sy = r[kColShotY - 1];
    const double rx = r[kColRecX - 1], ry = r[kColRecY - 1];
    const double d = std::sqrt((rx - sx) * (rx - sx) + (ry - sy) * (ry - sy));
    r[kColRecX - 1] = rx - sx >= 0 ? sx + d : sx - d;
    r[kColRecY - 1] = 0;
    r[kColShotY - 1] = 0;
  }
}

// Flags rows where the receiver jumps by more than F times the mean step in x or y. For x = 0, 1,
// 2, 50, 4, 5 with constant y and F = 2, the mean step is 19.4 and the limit 38.8: row 4 opens a
// breakout and is flagged, and the jump back at row 5 closes it unflagged.
BreakoutCheck CheckReceiverBreakouts(const TraceHeaderGrid& G, double F) {
  BreakoutCheck result;
  const int32_t n = TraceRows(G);
  if (n < 2) return result;
  double mx = 0, my = 0;
  for (int32_t i = 2; i <= n; ++i) {
    mx += std::fabs(G.At(i, kColRecX) - G.At(i - 1, kColRecX));
    my += std::fabs(G.At(i, kColRecY) - G.At(i - 1, kColRecY));
  }
  // n rows have n - 1 steps between them; the early return for n < 2 keeps this divisor above
  // zero.
  mx = F * mx / (n - 1);
  my = F * my / (n - 1);
  bool inside = false;
  for (int32_t i = 2; i <= n; ++i) {
    const double dx = std::fabs(G.At(i, kColRecX) - G.At(i - 1, kColRecX));
    const double dy = std::fabs(G.At(i, kColRecY) - G.At(i - 1, kColRecY));
    bool flag = false;
    if (!inside) {
      flag = inside = dx > mx || dy > my;
    } else if (dx < mx && dy < my) {
      flag = result.MultiRow = true;
    } else {
      inside = false;
    }
    // The cap limits the list only; MultiRow is still updated for later rows.
    if (flag && int32_t(result.Flagged.size()) < kMaxFlaggedRows) result.Flagged.push_back(i);
  }
  return result;
}

// Flagged rows must lie in 2..n, as CheckReceiverBreakouts delivers them, because row r - 1 is
// read unchecked. Repairs happen in list order, so a row following a repaired one sees the new
// value.
void RepairSingleSpikes(TraceHeaderGrid& G, const std::vector<int32_t>& Flagged) {
  const int32_t n = TraceRows(G);
  for (int32_t r : Flagged) {
    for (int32_t c : {kColShotX, kColShotY, kColRecX, kColRecY})
      G.At(r, c) = r == n ? G.At(r - 1, c) : (G.At(r - 1, c) + G.At(r + 1, c)) / 2;
  }
}

void InterpolateFlaggedRows(TraceHeaderGrid& G, const std::vector<int32_t>& Flagged) {
  const int32_t n = TraceRows(G);
  std::vector<int32_t> base(size_t(n) + 1);
  for (int32_t i = 1; i <= n; ++i) base[size_t(i)] = i;
  for (int32_t r : Flagged)
    if (r >= 1 && r <= n) base[size_t(r)] = 0;
  std::vector<int32_t> known(size_t(n) + 1);
  std::vector<double> values(size_t(n) + 1);
  for (int32_t c = kColShotX; c <= kColRecZ; ++c) {
    // Restored for each column, so nothing InterpolateGapValues may do to known reaches the next
    // one.
    known = base;
    for (int32_t i = 1; i <= n; ++i) values[size_t(i)] = G.At(i, c);
    InterpolateGapValues(known, values, n);
    for (int32_t i = 1; i <= n; ++i) G.At(i, c) = values[size_t(i)];
  }
}

void SmoothGridColumns(TraceHeaderGrid& G, int32_t Column1, int32_t Column2, int32_t Factor) {
  const int32_t n = TraceRows(G);
  // The window is always odd: factors 4 and 5 both give h = 2 and w = 5, and factors below 2 give
  // h = 0, which smooths nothing.
  const int32_t h = std::max(Factor / 2, 0), w = 2 * h + 1;
  // Passing this test means n is at least 2 * h, which keeps the rows read for the edge slopes
  // inside the grid.
  if (n + 1 < w || h == 0) return;
  for (int32_t c : {Column1, Column2}) {
    auto v = [&](int32_t s) -> double& { return G.At(s, c); };
    for (int32_t s = h + 1; s <= n - h; ++s) {
      double sum = 0;
      for (int32_t k = s - h; k <= s + h; ++k) sum += v(k);
      // The mean is stored in place, so windows further down include rows that are already
      // smoothed.
      v(s) = sum / w;
    }
    // With h = 1 the slopes below would divide by zero, so the first and last row keep their
    // values.
    if (h <= 1) continue;
    // The slope over the h - 1 steps between rows 2 * h and h + 1, pointing towards row 1. With h
    // = 2, v(3) = 10 and v(4) = 12 it is -2, and rows 2 and 1 become 8 and 6.
    const double startStep = (v(h + 1) - v(2 * h)) / (h - 1);
    for (int32_t s = h; s >= 1; --s) v(s) = v(s + 1) + startStep;
    const double endStep = (v(n - h) - v(n - 2 * h + 1)) / (h - 1);
    for (int32_t s = n - h + 1; s <= n; ++s) v(s) = v(s - 1) + endStep;
  }
}

bool ProjectiveTransformGrid(TraceHeaderGrid& G, const std::array<std::array<double, 4>, 4>& Pairs) {
  PointQuad x{}, y{}, u{}, v{};
  for (size_t k = 0; k < 4; ++k) {
    // Slots 1 to 4 are filled; slot 0 stays zero.
    x[k + 1] = Pairs[k][0];
    y[k + 1] = Pairs[k][1];
    u[k + 1] = Pairs[k][2];
    v[k + 1] = Pairs[k][3];
  }
  LuMatrix work, inverse;
  ProjectiveMatrix H{};
  bool singular = false;
  FitProjectiveTransform(work, inverse, x, y, u, v, H, singular);
  // The fit is finished before any cell is touched, so a singular one leaves the grid unchanged.
  if (singular) return false;
  for (auto& r : G.Rows) {
    for (int32_t c : {kColShotX, kColRecX}) {
      // The result goes to a and b first, so x and y in the grid are both still the input while
      // the transform runs. Index c is the y column, which directly follows x.
      double a = r[size_t(c - 1)], b = r[size_t(c)];
      ApplyProjectiveTransform(H, r[size_t(c - 1)], r[size_t(c)], a, b);
      r[size_t(c - 1)] = a;
      r[size_t(c)] = b;
    }
  }
  return true;
}

bool ReadProjectivePointPairs(const std::string& FileName, std::array<std::array<double, 4>, 4>& Pairs) {
  std::string bytes;
  if (!ReadGeometryTextFile(FileName, bytes)) return false;
  TextLines lines(bytes);
  std::string_view line;
  std::vector<std::string_view> fields;
  for (size_t k = 0; k < 4 && lines.Next(line); ++k) {
    SplitFields(line, FieldSeparators::Blanks, fields);
    for (size_t j = 0; j < 4; ++j) {
      double value = 0;
      // Fields that are missing or unreadable leave the caller's value in Pairs, so Pairs must be
      // filled beforehand. Each line uses up one pair even if nothing in it parses.
      if (j < fields.size() && ParsePointNumber(fields[j], value)) Pairs[k][j] = value;
    }
  }
  return true;
}
