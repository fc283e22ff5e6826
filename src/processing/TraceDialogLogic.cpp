/*
 * Turns what the user types or clicks in a 2D processing step into rows of the shared
 * EditValueTable, and back into grid cells. The grid is plain text: ResetEditGrid and
 * SetEditToStringGrid fill it from the step's headings and the table, GridToEditValues parses it
 * back, and the click, marker and row routines edit cells in between. Grid and table rows both
 * count from 1, grid row 0 being the headings. The f-k builders, the view-only markers, the gain
 * curve and the marker files work on the table directly, with scales taken from Profile. Nearly
 * everything rests on these globals, so Profile and the table must be up to date before a call.
 */
#include <QFont>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "processing/TraceDialogLogic.h"
#include "core/ProjectFolders.h"
#include "core/ReplacingFile.h"
#include "core/TextRoutines.h"
#include "display/Axes.h"
#include "platform/Numbers.h"
#include "platform/ScientificText.h"
#include "platform/Text1252.h"
#include "processing/EditValueTable.h"
#include "processing/StepRefusals.h"
#include "state/CurrentStep.h"
#include "state/EditValueTable.h"
#include "state/OneDProcessingState.h"
#include "state/ProgramFontState.h"
#include "state/ProfileState.h"

namespace {

bool IsAny(const std::string& name, std::initializer_list<const char*> names) {
  for (const char* n : names)
    if (name == n) return true;
  return false;
}

// A real in a grid cell: the general format with 10 digits.
std::string Cell10(double value) { return FormatGeneral(value, 10); }

// Halves go to the even neighbour in the default rounding mode, so 2.5 gives 2. The clamp to 2e9
// keeps the cast to 32 bits defined and leaves room for the + 1 that callers add; NaN and infinity
// give 0.
int32_t RoundedInt(double value) {
  if (!std::isfinite(value)) return 0;
  return int32_t(std::nearbyint(std::clamp(value, -2e9, 2e9)));
}

// Trace number of a position; 0 while the trace increment is 0.
int32_t TraceOfPosition(double p) {
  const double dx = Profile.TraceIncrement;
  if (dx == 0) return 0;
  // With ProfileStart 10 and TraceIncrement 0.5, position 12 is trace 5. The result is not held
  // within the profile, so a position before its start can give 0 or less.
  return RoundedInt((p - Profile.ProfileStart) / dx) + 1;
}

// The counterpart of TraceOfPosition along the time axis: 1-based, 0 while the time increment is
// 0, and not limited to the samples present.
int32_t SampleOfTime(double t) {
  const double dt = Profile.TimeIncrement;
  if (dt == 0) return 0;
  return RoundedInt((t - Profile.StartTime) / dt) + 1;
}

// Codes up to 100 are plain markers without text, so no lookup is made for them.
std::string CommentTextOf(int32_t code) {
  if (code <= 100) return {};
  std::string text;
  ReadCommentText(text, code);
  return text;
}

// Strips blanks and tabs only; a cell holding nothing else comes back empty, which the grid
// readers treat as a row not filled in.
std::string Trim(const std::string& text) {
  const size_t a = text.find_first_not_of(" \t");
  if (a == std::string::npos) return {};
  const size_t b = text.find_last_not_of(" \t");
  return text.substr(a, b - a + 1);
}

// The "0" that InitialEditGrid writes counts as unfilled, so the first click lands in row 1. The
// comparison is textual: "0.0" counts as filled.
bool CellFilled(const std::string& text) { return !text.empty() && text != "0"; }

// The steps whose rows are distance markers read from the profile: a comment
// marker among them shows its text beside its row number.
bool ListsCommentMarkers(const std::string& StepName) {
  return StepName == "markerinterpol" || StepName == "split file";
}

}  // namespace

// Every row gets at least 4 cells even in a 3-column grid, so Cell(3, r) is valid for any step.
// ColCount must be set before the call, and CommentCodes is kept as long as Cells because both are
// indexed by the same row. Rows that stay keep their text.
void TEditGrid::SetRowCount(int32_t Rows) {
  Rows = std::max(Rows, 1);
  Cells.resize(size_t(Rows));
  for (auto& row : Cells) row.resize(size_t(std::max(ColCount, 4)));
  CommentCodes.resize(size_t(Rows), 0);
}

// The answer decides whether column 1 is read and written as a real position or as an integer
// trace number. SetEditToStringGrid, GridToEditValues, GridValueProblem and ApplyProfileClick must
// all agree on it, so they all ask here.
bool IsPositionStep(const std::string& StepName) {
  return IsAny(StepName, {"manual gain (y)", "manual gain (x)", "static correction", "correct for 2 layers", "muting",
                          "fk filter", "fk filter-lineparts", "2D-Walsh filter"});
}

// Trace interpolation steps return early with 4 columns; the others keep the struct's 3 columns
// and its preset "0" unless a branch changes them.
TGridFace GridFaceOf(const std::string& StepName, TDialogStepGroup Group) {
  TGridFace f;
  const std::string T = Profile.TimeDimension, D = Profile.DistanceDimension;
  if (Group == TDialogStepGroup::TraceInterpolation) {
    f.ColCount = 4;
    f.Heading1 = "trace nr.";
    // These two steps keep the 4 columns but leave the headings of columns 2 and 3 blank.
    if (StepName == "create 3D-ensembles" || StepName == "split file") return f;
    f.Heading2 = "markerinc.";
    f.Heading3 = "cum.marker";
    if (StepName == "markerinterpol") f.ValueDefault = Cell10(CurrentStep.CurStepValue2);
    return f;
  }
  f.Heading1 = "trace nr.";
  if (StepName == "manual gain (y)") {
    f.Heading1 = "time [" + T + "]";
    f.Heading2 = "factor (db)";
  } else if (StepName == "manual gain (x)") {
    f.Heading1 = "dist.[" + D + "]";
    f.Heading2 = "factor (lin.)";
    f.ValueDefault = "1";
  } else if (IsAny(StepName, {"static correction", "correct for 2 layers", "muting"})) {
    f.Heading1 = "dist.[" + D + "]";
    f.Heading2 = "time [" + T + "]";
  } else if (StepName == "fk filter" || StepName == "fk filter-lineparts") {
    f.Heading1 = "kx [" + D + "]";
    f.Heading2 = "frequ. [" + T + "]";
  } else if (StepName == "2D-Walsh filter") {
    f.Heading1 = "x-coeff";
    f.Heading2 = "y-coeff";
  } else if (StepName == "move") {
    f.Heading2 = "time [" + T + "]";
  } else if (StepName == "insert zero traces") {
    f.Heading2 = "range[" + D + "]";
  } else if (Group == TDialogStepGroup::EditTraces) {
    // Reached only by editing steps without a branch of their own, so "move" and "insert zero
    // traces" keep their single trace column. The chain's order matters here.
    f.Heading1 = "1.trace nr.";
    f.Heading2 = "2.trace nr.";
  }
  return f;
}

void InitialEditGrid(TEditGrid& Grid) {
  Grid.ColCount = 3;
  // Emptying first makes SetRowCount build new blank cells; otherwise text of the previous step
  // would survive in the rows.
  Grid.Cells.clear();
  Grid.CommentCodes.clear();
  Grid.SetRowCount(10);
  Grid.Cell(1, 0) = "trace nr.";
  Grid.Cell(2, 0) = "marker inc.";
  for (int32_t r = 1; r < 10; ++r) {
    Grid.Cell(0, r) = std::to_string(r);
    Grid.Cell(1, r) = Grid.Cell(2, r) = "0";
  }
  Grid.Column0Width = kRowNumberColumnWidth;
}

// Column 1 is left empty on purpose of the later read: GridToEditValues skips rows without a first
// cell, so the presets in column 2 alone never become table rows.
void ResetEditGrid(TEditGrid& Grid, const std::string& StepName, TDialogStepGroup Group, bool EmptyTable) {
  if (EmptyTable) ClearEditValues();
  const TGridFace face = GridFaceOf(StepName, Group);
  Grid.ColCount = face.ColCount;
  Grid.Cells.clear();
  Grid.CommentCodes.clear();
  Grid.SetRowCount(10);
  Grid.Column0Width = kRowNumberColumnWidth;
  Grid.Cell(1, 0) = face.Heading1;
  Grid.Cell(2, 0) = face.Heading2;
  Grid.Cell(3, 0) = face.Heading3;
  for (int32_t r = 1; r < 10; ++r) {
    Grid.Cell(0, r) = std::to_string(r);
    Grid.Cell(2, r) = face.ValueDefault;
  }
  Grid.EditGridRowCount = 0;
}

// Needed after any change of the row order, since moved rows carry their old number along in
// column 0. The column width only grows here; ResetEditGrid brings it back.
void RenumberGridRows(TEditGrid& Grid, const std::string& StepName) {
  const bool marker = ListsCommentMarkers(StepName);
  bool comments = false;
  for (int32_t r = 1; r < Grid.RowCount(); ++r) {
    std::string text = std::to_string(r);
    if (marker) {
      const std::string comment = CommentTextOf(Grid.CommentCodes[size_t(r)]);
      if (!comment.empty()) text += " " + comment;
      comments = comments || Grid.CommentCodes[size_t(r)] > 100;
    }
    Grid.Cell(0, r) = text;
  }
  // A comment marker's text is read beside its row number: every set-up of
  // the rows keeps their column wide, not only the one that read them.
  if (comments) Grid.Column0Width = std::max(Grid.Column0Width, kCommentColumnWidth);
}

// The reset is called without emptying the table, because the table is the source of the rows that
// follow.
void SetEditToStringGrid(TEditGrid& Grid, const std::string& StepName, TDialogStepGroup Group) {
  ResetEditGrid(Grid, StepName, Group, false);
  const EditValueTableState& t = EditValueTable;
  const bool positions = IsPositionStep(StepName);
  const int32_t count = std::clamp(t.EditValueCount, 0, kMaxEditValues);
  for (int32_t i = 1; i <= count; ++i) {
    // Index i needs i + 1 rows because of the heading row: the initial 10 rows hold 9 values, and
    // the tenth value grows the grid to 11.
    if (i >= Grid.RowCount()) Grid.SetRowCount(i + 1);
    const size_t u = size_t(i);
    // For the marker steps EditValuePositions holds the marker code as a float instead of a
    // position; GridToEditValues stores it back the same way.
    if (ListsCommentMarkers(StepName)) Grid.CommentCodes[u] = RoundedInt(t.EditValuePositions[u]);
    Grid.Cell(1, i) = positions ? Cell10(t.EditValuePositions[u]) : std::to_string(t.EditValueTraceNumbers[u]);
    Grid.Cell(2, i) = Cell10(t.EditValues[u]);
  }
  Grid.EditGridRowCount = count;
  RenumberGridRows(Grid, StepName);
}

// Rebuilds the table from row 1. Skipped rows leave no gap, so behind a blank or unreadable grid
// row the table row number is lower than the grid's. The loop ends once the table holds
// kMaxEditValues rows, which leaves AppendRow room each time.
void GridToEditValues(TEditGrid& Grid, const std::string& StepName) {
  EditValueTableState& t = EditValueTable;
  const bool positions = IsPositionStep(StepName);
  const bool marker = StepName == "markerinterpol", comments = ListsCommentMarkers(StepName);
  t.EditValueCount = 0;
  for (int32_t r = 1; r < Grid.RowCount() && t.EditValueCount < kMaxEditValues; ++r) {
    const std::string first = Trim(Grid.Cell(1, r));
    if (first.empty()) continue;
    // The preset increment is written into the grid as well, so the user sees the value that is
    // taken over.
    if (marker && Trim(Grid.Cell(2, r)).empty()) Grid.Cell(2, r) = Cell10(CurrentStep.CurStepValue2);
    double value = 0;
    if (!TryParseReal(Trim(Grid.Cell(2, r)), value)) continue;
    int32_t trace = 0;
    double position = 0;
    if (positions) {
      if (!TryParseReal(first, position)) continue;
      // In "manual gain (y)" the position is a time, so the number stored beside it is a sample
      // number; the other position steps store a trace number.
      trace = StepName == "manual gain (y)" ? SampleOfTime(position) : TraceOfPosition(position);
    } else if (!TryParseInt(first, trace)) {
      continue;
    }
    const size_t u = size_t(t.AppendRow());
    t.EditValueTraceNumbers[u] = trace;
    t.EditValues[u] = float(value);
    t.EditValuePositions[u] = positions ? float(position) : comments ? float(Grid.CommentCodes[size_t(r)]) : 0.0f;
  }
  // Clears what a longer earlier table left behind the new last row, up to the first row whose
  // trace number is already 0. The count test comes first so that the index stays in range.
  for (int32_t i = t.EditValueCount + 1; i <= kMaxEditValues && t.EditValueTraceNumbers[size_t(i)] != 0; ++i) {
    t.EditValueTraceNumbers[size_t(i)] = 0;
    t.EditValues[size_t(i)] = 0;
    t.EditValuePositions[size_t(i)] = 0;
  }
}

// Meant to be asked before the values are used: 1e39 parses as a double but becomes infinite as a
// float. Rows without a first cell are passed over as in GridToEditValues, and text that is no
// number at all is not reported here.
std::string GridValueProblem(const TEditGrid& Grid, const std::string& StepName) {
  const bool positions = IsPositionStep(StepName);
  const auto beyondSingle = [](const std::string& text) {
    double v = 0;
    return TryParseReal(text, v) && std::isinf(float(v));
  };
  for (int32_t r = 1; r < Grid.RowCount(); ++r) {
    const std::string first = Trim(Grid.Cell(1, r)), value = Trim(Grid.Cell(2, r));
    if (first.empty()) continue;
    if (positions ? beyondSingle(first) : IsOversizedInteger(first))
      return OutOfRangeProblem(first, Trim(Grid.Cell(1, 0)));
    if (beyondSingle(value)) return OutOfRangeProblem(value, Trim(Grid.Cell(2, 0)));
  }
  return {};
}

void ShowCumulativeMarkerDistances(TEditGrid& Grid) {
  if (Grid.ColCount < 4) return;
  double sum = 0;
  for (int32_t r = 1; r < Grid.RowCount(); ++r) {
    // Written before the row's own value is added: increments 5, 5 and 3 show 0, 5 and 10. Cells
    // that do not parse add nothing to the sum.
    Grid.Cell(3, r) = Cell10(sum);
    double v = 0;
    if (TryParseReal(Trim(Grid.Cell(2, r)), v)) sum += v;
  }
}

// Traces 1, 11 and 31 with a TraceIncrement of 0.5 give the increments 5 and 10. The last marker
// has no successor and keeps its value. The grid is read into the table first so that the
// differences use the numbers now typed.
void CalcMarkerIncrements(TEditGrid& Grid, const std::string& StepName) {
  GridToEditValues(Grid, StepName);
  EditValueTableState& t = EditValueTable;
  for (int32_t i = 1; i <= Grid.RowCount() - 2; ++i) {
    if (i + 1 > t.EditValueCount) break;
    const int32_t a = t.EditValueTraceNumbers[size_t(i)], b = t.EditValueTraceNumbers[size_t(i + 1)];
    // A pair with a trace number of 0 or less has no usable distance; its value stays as entered.
    if (a <= 0 || b <= 0) continue;
    t.EditValues[size_t(i)] = float(double(b - a) * Profile.TraceIncrement);
    Grid.Cell(0, i) = std::to_string(i);
    Grid.Cell(1, i) = std::to_string(a);
    Grid.Cell(2, i) = Cell10(t.EditValues[size_t(i)]);
  }
}

// The row count stays the same and the heading row is refused. Column 0 moves up with the other
// cells, so the caller has to renumber afterwards, as ApplyProfileClick does.
void RemoveGridRow(TEditGrid& Grid, int32_t Row) {
  const int32_t n = Grid.RowCount();
  if (Row < 1 || Row >= n) return;
  for (int32_t r = Row; r + 1 < n; ++r) {
    Grid.Cells[size_t(r)] = Grid.Cells[size_t(r + 1)];
    Grid.CommentCodes[size_t(r)] = Grid.CommentCodes[size_t(r + 1)];
  }
  for (int32_t c = 1; c < int32_t(Grid.Cells[size_t(n - 1)].size()); ++c) Grid.Cell(c, n - 1).clear();
  Grid.CommentCodes[size_t(n - 1)] = 0;
}

void InsertGridRow(TEditGrid& Grid, int32_t Row) {
  const int32_t n = Grid.RowCount();
  if (Row < 1 || Row >= n) return;
  Grid.SetRowCount(n + 1);
  // Runs from the bottom up, so that each row is copied before it is overwritten; the other
  // direction would repeat row Row all the way down.
  for (int32_t r = n; r > Row; --r) {
    Grid.Cells[size_t(r)] = Grid.Cells[size_t(r - 1)];
    Grid.CommentCodes[size_t(r)] = Grid.CommentCodes[size_t(r - 1)];
  }
  // With 3 columns only column 1 is emptied and column 2 keeps the value copied from the row moved
  // down; with 4 columns, columns 1 and 2 are emptied.
  for (int32_t c = 1; c <= Grid.ColCount - 2; ++c) Grid.Cell(c, Row).clear();
  Grid.CommentCodes[size_t(Row)] = 0;
}

// Works on the grid text first and derives the table from it at the end, so both show the same
// rows after a click. The clicked point must already stand in TraceDialog and OneDDialog.
void ApplyProfileClick(TEditGrid& Grid, const std::string& StepName, bool Remove, bool InsertAtTrace) {
  const TraceProcessingState& d = TraceDialog;
  const int32_t k = OneDDialog.ExampleTraceNumber;
  const bool zone = IsAny(StepName, {"fk filter", "fk filter-lineparts", "2D-Walsh filter"});
  if (Remove) {
    int32_t best = 0;
    // A row 100000 or more traces away is never chosen. The strict comparison below keeps the
    // upper one of two rows equally near.
    int64_t distance = 100000;
    for (int32_t r = 1; r < Grid.RowCount(); ++r) {
      const std::string cell = Trim(Grid.Cell(1, r));
      int32_t t = 0;
      double p = 0;
      if (cell.empty()) continue;
      if (IsPositionStep(StepName)) {
        if (!TryParseReal(cell, p)) continue;
        t = TraceOfPosition(p);
      } else if (!TryParseInt(cell, t)) {
        continue;
      }
      // Taken in 64 bits, because the difference of two 32-bit trace numbers can overflow.
      const int64_t gap = std::llabs(int64_t(t) - k);
      if (gap < distance) {
        distance = gap;
        best = r;
      }
    }
    if (best > 0) RemoveGridRow(Grid, best);
  } else {
    // The row behind the last filled one, so gaps further up are not used.
    int32_t target = 1;
    for (int32_t r = 1; r < Grid.RowCount(); ++r)
      if (CellFilled(Trim(Grid.Cell(1, r)))) target = r + 1;
    if (StepName == "move") {
      // A trace already listed gets its time overwritten, which keeps one row per trace for clicks
      // in "move".
      for (int32_t r = 1; r < Grid.RowCount(); ++r) {
        int32_t t = 0;
        if (TryParseInt(Trim(Grid.Cell(1, r)), t) && t == k) {
          target = r;
          break;
        }
      }
    }
    if (StepName == "insert profile" && InsertAtTrace) target = 1;
    if (target >= Grid.RowCount()) Grid.SetRowCount(target + 1);
    // The reference must be taken after SetRowCount: growing the grid may move its rows in memory
    // and would leave an earlier reference dangling.
    std::string& value = Grid.Cell(2, target);
    if (StepName == "markerinterpol") {
      value = Cell10(CurrentStep.CurStepValue2);
    } else if (IsAny(StepName, {"move", "static correction", "muting", "correct for 2 layers"})) {
      value = Cell10(d.ExamplePickValue);
    } else if (zone) {
      // Zone steps take both coordinates from the picked point, which is why the column 1
      // assignment further down leaves them out.
      Grid.Cell(1, target) = Cell10(d.ExamplePickPosition);
      value = Cell10(d.ExamplePickValue);
    } else if (!IsAny(StepName, {"manual gain (x)", "insert zero traces"})) {
      value = std::to_string(d.ExampleTraceSecondNumber);
    }
    if (IsAny(StepName, {"manual gain (x)", "static correction", "muting", "correct for 2 layers"}))
      Grid.Cell(1, target) = Cell10(d.ExamplePickPosition);
    else if (!zone)
      Grid.Cell(1, target) = std::to_string(k);
  }
  // Renumbering comes after removal or insertion because the row numbers travel with the rows; it
  // also refreshes the comment texts from CommentCodes.
  RenumberGridRows(Grid, StepName);
  GridToEditValues(Grid, StepName);
}

// ------------------------------------------------------------------- f-k zones

namespace {

// The spectrum's extent in its own units: wavenumber of the first trace and step per trace,
// largest wavenumber and frequency, and the trace count.
struct SpectrumAxes {
  double x0, dx, kmax, fmax;
  int32_t traces;
};

SpectrumAxes AxesOfSpectrum() {
  const ProfileState& p = Profile;
  SpectrumAxes a{};
  a.x0 = p.ProfileStart;
  a.dx = p.TraceIncrement;
  // The larger reach of the two sides, so that an axis that is not symmetric is covered whole;
  // TraceOfWavenumber then holds the shorter side to its edge trace.
  a.kmax = std::max(std::abs(p.ProfileStart), p.ProfileEnd);
  a.fmax = double(int32_t(p.NumberOfSamples) - 1) * p.TimeIncrement + p.StartTime;
  // At least 1, because the clamp in TraceOfWavenumber needs an upper bound not below its lower
  // one.
  a.traces = std::max(p.NumberOfTraces, 1);
  return a;
}

// The trace of wavenumber k, held within the spectrum.
int32_t TraceOfWavenumber(const SpectrumAxes& a, double k) {
  const int32_t t = a.dx == 0 ? 1 : RoundedInt((k - a.x0) / a.dx) + 1;
  return std::clamp(t, 1, a.traces);
}

// The position is computed back from the trace number, so it is the wavenumber of that trace and
// not the exact one asked for. Rows beyond the table's capacity are dropped without notice.
void AddZoneRow(const SpectrumAxes& a, int32_t trace, double frequency) {
  EditValueTableState& t = EditValueTable;
  const int32_t r = t.AppendRow();
  if (r == 0) return;
  t.EditValueTraceNumbers[size_t(r)] = trace;
  t.EditValues[size_t(r)] = float(frequency);
  t.EditValuePositions[size_t(r)] = float(a.x0 + double(trace - 1) * a.dx);
}

}  // namespace

// Builds two fans from the origin, edges 1 and 2 on the negative side and 3 and 4 on the positive
// one. Each fan runs origin, end of its first edge, a corner where needed, end of its second edge,
// origin. The four velocities come from CurStepValue1 to 4, and the table's former rows are lost.
void BuildFKVelocityPolygon(int32_t Input) {
  CurrentStepState& st = CurrentStep;
  TraceProcessingState& d = TraceDialog;
  d.FKZoneVelocities = {0, st.CurStepValue1, st.CurStepValue2, st.CurStepValue3, st.CurStepValue4};
  ClearEditValues();
  const SpectrumAxes a = AxesOfSpectrum();
  double v[5] = {0, st.CurStepValue1, st.CurStepValue2, st.CurStepValue3, st.CurStepValue4};
  if (Input == 4) {
    // A single velocity opens both fans up to the frequency axis: the inner edges get a velocity
    // so high that their wavenumber is practically 0. Only the size of CurStepValue4 counts, not
    // its sign.
    const double w = std::abs(double(st.CurStepValue4));
    v[1] = -w;
    v[2] = -1e20;
    v[3] = 1e20;
    v[4] = w;
  }
  const std::string unit = Profile.TimeDimension;
  const double scale = unit == "MHZ" ? 1000.0 : unit == "KHZ" ? 0.001 : 1.0;
  const int32_t t0 = TraceOfWavenumber(a, 0);
  for (int e = 1; e <= 4; ++e) {
    const double s = e <= 2 ? -1 : 1;
    const double vel = v[e] * scale;
    double k = 0, f = 0;
    if (vel != 0) {
      // An edge is followed to the top of the spectrum, or cut at its side if it gets there first.
      // With fmax 500 and velocity 1000 it ends at k = 0.5; if kmax is 0.4 it ends at k = 0.4, f =
      // 400.
      k = a.fmax / vel;
      f = a.fmax;
      if (std::abs(k) > a.kmax) {
        k = std::copysign(a.kmax, vel);
        f = a.kmax * std::abs(vel);
      }
    } else {
      // Velocity 0 is the flat edge along f = 0, so the side has to come from the edge number
      // instead of the velocity's sign.
      k = s * a.kmax;
    }
    const int32_t tk = TraceOfWavenumber(a, k);
    if (e == 1 || e == 3) {
      AddZoneRow(a, t0, 0);
      AddZoneRow(a, tk, f);
    } else {
      const int32_t last = EditValueTable.EditValueCount;
      // When one edge ends at the top and the other at the side, the upper corner of the spectrum
      // must lie between them, or the outline would cut it off. The table stores floats, so fmax
      // is narrowed before it is compared.
      const bool before = last >= 1 && double(EditValueTable.EditValues[size_t(last)]) == double(float(a.fmax));
      const bool now = float(f) == float(a.fmax);
      if (before != now) AddZoneRow(a, s < 0 ? 1 : a.traces, a.fmax);
      AddZoneRow(a, tk, f);
      AddZoneRow(a, t0, 0);
    }
  }
}

// A rectangle from k = 0 to the outer edge over all frequencies, in outline order. Any Side not
// below 0 means the positive half.
void BuildFKHalfPlanePolygon(int32_t Side) {
  ClearEditValues();
  const SpectrumAxes a = AxesOfSpectrum();
  const double s = Side < 0 ? -1 : 1;
  AddZoneRow(a, TraceOfWavenumber(a, 0), 0);
  AddZoneRow(a, TraceOfWavenumber(a, 0), a.fmax);
  AddZoneRow(a, TraceOfWavenumber(a, s * a.kmax), a.fmax);
  AddZoneRow(a, TraceOfWavenumber(a, s * a.kmax), 0);
}

std::string EditValueLoadFilter(const std::string& StepName) {
  static const std::pair<const char*, const char*> kFilters[] = {
      {"manual gain (y)", "ygain(ygain.*)|ygain.*"},
      {"manual gain (x)", "xgain(xgain.*)|xgain.*"},
      {"static correction", "correct(correct.*)|correct.*"},
      {"correct for 2 layers", "correct(correct.*)|correct.*"},
      {"muting", "muting(muting.*)|muting.*"},
      {"reverse polarity", "reverse polarity(reverse.*)|reverse.*"},
      {"swap 2 timeblocks", "swap 2 timeblocks(swap2blocks.*)|swap2blocks.*"},
      {"set to zero", "set to zero(setzero.*)|setzero.*"},
      {"insert zero traces", "insert zero traces(insert0.*)|insert0.*"},
      {"remove", "remove(remove.*)|remove.*"},
      {"extract", "extract(extract.*)|extract.*"},
      {"move", "move(move.*)|move.*"},
      {"interpolate", "interpolate(interpol.*)|interpol.*"},
      {"fk filter", "fkfilter(fkfilt.*)|fkfilt.*"},
      {"fk filter-lineparts", "fkfilter(fkfilt.*)|fkfilt.*"},
      {"2D-Walsh filter", "Walshfilter(Walsh2D.*)|Walsh2D.*"},
      {"markerinterpol", "markerinterpol(*.mar)|*.mar"},
      {"correct 3Dtopography", "3D-topography(top*.*)|top*.*"},
      {"split file", "split(split*.*)|split*.*"},
  };
  // Step names must match exactly. The text before the bar is the label, the text behind it the
  // file pattern; a step not listed gives an empty filter.
  for (const auto& [step, filter] : kFilters)
    if (StepName == step) return filter;
  return {};
}

// With TraceIncrement 0.5, Shift 10 and increments 5 and 5 the traces are 21, 31 and 41. Each
// increment is rounded by itself and added to the trace before it, so row order matters. There is
// one trace more than rows, so the array needs an index of kMaxEditValues + 1.
void ViewOnlyMarkerTraces(float Shift) {
  EditValueTableState& t = EditValueTable;
  const double dx = Profile.TraceIncrement;
  const auto traces = [&](double d) { return dx == 0 ? 0 : RoundedInt(d / dx); };
  const int32_t count = std::clamp(t.EditValueCount, 0, kMaxEditValues);
  t.MarkerInterpolationTraces[1] = traces(Shift) + 1;
  for (int32_t i = 2; i <= count + 1; ++i)
    t.MarkerInterpolationTraces[size_t(i)] =
        traces(t.EditValues[size_t(i - 1)]) + t.MarkerInterpolationTraces[size_t(i - 1)];
  t.MarkerInterpolationTraceCount = count + 1;
}

// ------------------------------------------------------------------ gain curve

std::vector<TGainStar> GainCurveStars(int32_t Width, int32_t Height) {
  // The stars follow the row order after this call, and PlotGainCurveImage joins them in just that
  // order.
  SortEditValues();
  std::vector<TGainStar> stars;
  const double extentX = Width - 40, extentY = Height - 40;
  const double t0 = Profile.StartTime;
  const float zoom = ExampleImageScales.AxisZoom[1];
  // The zoom shortens the time range shown; a zoom of 0 or less counts as 1. PlotGainCurveImage
  // repeats this formula for its ticks, so both must change together or the stars no longer fit
  // the axis.
  const double t1 = double(int32_t(Profile.NumberOfSamples) - 1) * Profile.TimeIncrement / (zoom > 0 ? zoom : 1) + t0;
  // An empty time range would make the scale below divide by 0.
  if (t1 <= t0) return stars;
  // The gain axis spans 120 db from -20 to 100, behind a margin of 40 pixels. In an image 640
  // wide, 1 db is 5 pixels and 0 db lies at x = 140.
  const double sx = extentX / 120, sy = extentY / (t1 - t0);
  const EditValueTableState& t = EditValueTable;
  for (int32_t i = 1; i <= std::clamp(t.EditValueCount, 0, kMaxEditValues); ++i)
    stars.push_back({40 + RoundedInt((t.EditValues[size_t(i)] + 20.0) * sx),
                     40 + RoundedInt((t.EditValuePositions[size_t(i)] - t0) * sy)});
  return stars;
}

void PlotGainCurveImage(QImage& Image, bool WithAxes) {
  Image.fill(Qt::white);
  const int w = Image.width() - 40, h = Image.height() - 40;
  const double t0 = Profile.StartTime;
  const float zoom = ExampleImageScales.AxisZoom[1];
  const double t1 = double(int32_t(Profile.NumberOfSamples) - 1) * Profile.TimeIncrement / (zoom > 0 ? zoom : 1) + t0;
  // An empty time axis leaves the picture blank.
  if (!(t1 > t0)) return;
  const std::vector<TGainStar> stars = GainCurveStars(Image.width(), Image.height());
  QPainter p(&Image);
  p.setFont(ProgramFonts.NumberFont.Font);
  p.setPen(Qt::black);
  const double sx = double(w) / 120, sy = double(h) / (t1 - t0);
  if (WithAxes && sx > 0 && sy > 0) {
    float gainIncrement = 10, timeIncrement = float((t1 - t0) / 10);
    DrawTimeDistanceAxes(40, 40, w, h, -20, 100, float(1 / sx), gainIncrement, -1, kAxisHorizontal, 1, true, false,
                         "gain [db]", p, 40, 40, false);
    DrawTimeDistanceAxes(40, 40, w, h, float(t0), float(t1), float(1 / sy), timeIncrement, 1, kAxisVertical, 1, true,
                         false, "time [" + Profile.TimeDimension + "]", p, 40, 40, false);
    // The axes were drawn with the same painter, so pen and font are set again for the curve.
    p.setPen(Qt::black);
    p.setFont(ProgramFonts.NumberFont.Font);
  }
  for (size_t i = 0; i < stars.size(); ++i) {
    if (i > 0) p.drawLine(stars[i - 1].X, stars[i - 1].Y, stars[i].X, stars[i].Y);
    // An 11 by 12 box around the star's centre, so that the centred character sits on the point
    // where the lines meet.
    const QRect box(stars[i].X - 5, stars[i].Y - 6, 11, 12);
    p.drawText(box, Qt::AlignCenter, "*");
  }
}

// ---------------------------------------------------------------- marker files

std::string MarkerFileLine(int32_t Trace, float Increment, const std::string& Comment) {
  // The comment goes from UTF-8 to code page 1252 and is left out with its blank when empty; lines
  // end in CR LF on every platform.
  std::string line = FormatInt(Trace) + " " + ScientificText(Increment, 15, 4);
  if (!Comment.empty()) line += " " + Utf8ToCp1252(Comment);
  return line + "\r\n";
}

// "C:\data\line01.dat" gives LINE01.mar in the project directory. A name without a separator is
// taken whole, since npos + 1 wraps to 0, and only the part from the last dot is cut.
std::string MarkerFileNameOf(const std::string& DataFileName) {
  std::string base = DataFileName.substr(DataFileName.find_last_of("\\/") + 1);
  if (const size_t dot = base.find_last_of('.'); dot != std::string::npos) base.resize(dot);
  return Dirs.ProjectDirectory + "/" + UpperCaseAscii(base) + ".mar";
}

// Each line carries the same Increment; the table's own EditValues are not written. With
// WithComments the positions must hold marker codes, as the marker steps store them. The whole
// text is built before the file is touched.
bool WriteMarkerFile(const std::string& FileName, float Increment, bool WithComments) {
  const EditValueTableState& t = EditValueTable;
  std::string text;
  for (int32_t i = 1; i <= std::clamp(t.EditValueCount, 0, kMaxEditValues); ++i) {
    const std::string comment = WithComments ? CommentTextOf(RoundedInt(t.EditValuePositions[size_t(i)])) : "";
    text += MarkerFileLine(t.EditValueTraceNumbers[size_t(i)], Increment, comment);
  }
  return ReplaceFileQuietly(FileName, text);
}

// The last-trace flag comes first here, whereas AppendTraceMarkerRows takes the first-trace flag
// first; both are bool, so a swapped call would compile.
float TraceMarkerCode(bool LastTraceMarker, bool FirstTraceMarker) {
  if (LastTraceMarker && FirstTraceMarker) return 3;
  if (FirstTraceMarker) return 2;
  if (LastTraceMarker) return 1;
  return 0;
}

// Rows are added behind those already there and not sorted in. Position 1 serves as the marker
// code, which is below the range that has comment text.
void AppendTraceMarkerRows(bool FirstTraceMarker, bool LastTraceMarker) {
  EditValueTableState& t = EditValueTable;
  const auto add = [&](int32_t trace) {
    const int32_t r = t.AppendRow();
    if (r == 0) return;
    t.EditValueTraceNumbers[size_t(r)] = trace;
    t.EditValues[size_t(r)] = 0;
    t.EditValuePositions[size_t(r)] = 1;
  };
  if (FirstTraceMarker) add(1);
  if (LastTraceMarker) add(Profile.NumberOfTraces);
}

// ------------------------------------------------------------------ small rules

std::string SecondHeaderNameOf(const std::string& DataFileName) {
  std::string name = DataFileName;
  if (name.size() >= 2 && (name[name.size() - 2] == 'A' || name[name.size() - 2] == 'a')) {
    name.replace(name.size() - 3, 3, "PAR");
  } else if (!name.empty()) {
    // A name such as "x.001" becomes "x.00R"; an empty name stays empty.
    name.back() = 'R';
  }
  return name;
}

// Comparing neighbours is enough, since lengths can only differ somewhere if two adjacent ones do.
// None or one name gives false.
bool ChosenNamesDifferInLength(const std::vector<std::string>& Names) {
  for (size_t i = 1; i < Names.size(); ++i)
    if (Names[i].size() != Names[i - 1].size()) return true;
  return false;
}

// LINE10, LINE2, LINE1 sort to LINE1, LINE10, LINE2, and with ByLength to LINE1, LINE2, LINE10.
// The second pass must be stable, or the order by name within one length would be lost.
std::vector<std::string> SortChosenFiles(const std::vector<std::string>& Names, bool ByLength) {
  std::vector<std::string> sorted = Names;
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const std::string& a, const std::string& b) { return UpperCaseAscii(a) < UpperCaseAscii(b); });
  if (ByLength)
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const std::string& a, const std::string& b) { return a.size() < b.size(); });
  return sorted;
}

// The comparison heeds case, so "NS" gets the second set; all three outputs are set either way.
void DispersionCurveDefaults(float& Min, float& Max, float& Increment) {
  if (std::string(Profile.TimeDimension) == "ns") {
    Min = 0.02f;
    Max = 0.3f;
    Increment = 0.001f;
  } else {
    Min = 50;
    Max = 1000;
    Increment = 10;
  }
}

// Indices 0 to 6 give 1 to 7, or -1 to -7 in y direction. The added 1 keeps index 0 away from 0,
// where the sign could not tell the direction.
float StripePatternValue(int32_t PatternIndex, bool YDirection) {
  const float v = float(PatternIndex + 1);
  return YDirection ? -v : v;
}
