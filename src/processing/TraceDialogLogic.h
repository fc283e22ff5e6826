#pragma once
// The rules of the 2D processing step dialog apart from its controls: the
// edit-value grid as plain cells and its exchange with the edit-value table,
// points added and removed by clicks in the profile, the marker increments,
// the f-k filter zones built from velocities or half planes, the load filter
// of each step, the view-only marker traces, the gain curve of "manual gain
// (y)", and the batch marker files.
#include <QImage>
#include <cstdint>
#include <string>
#include <vector>

#include "state/TraceProcessingState.h"

// StringGrid1 as cells: Cells[row][column], row 0 the headings, column 0 the
// row numbers. CommentCodes[row] is the comment-marker code of a
// "markerinterpol" or "split file" row (over 100: a comment marker).
// Column 0's width, and its width while a row holds a comment marker's text.
constexpr int32_t kRowNumberColumnWidth = 35, kCommentColumnWidth = 105;
struct TEditGrid {
  int32_t ColCount = 3;
  std::vector<std::vector<std::string>> Cells;
  std::vector<int32_t> CommentCodes;
  int32_t Column0Width = kRowNumberColumnWidth;
  int32_t EditGridRowCount = 0;  // the last filled row
  int32_t RowCount() const { return int32_t(Cells.size()); }
  void SetRowCount(int32_t Rows);
  std::string& Cell(int32_t Column, int32_t Row) { return Cells[size_t(Row)][size_t(Column)]; }
  const std::string& Cell(int32_t Column, int32_t Row) const { return Cells[size_t(Row)][size_t(Column)]; }
};

// Steps that keep the position (time, distance, kx) as master value.
bool IsPositionStep(const std::string& StepName);

// The grid as a step shows it: column headings and the preset value cell.
struct TGridFace {
  int32_t ColCount = 3;
  std::string Heading1, Heading2, Heading3, ValueDefault = "0";
};
TGridFace GridFaceOf(const std::string& StepName, TDialogStepGroup Group);

// FormShow's grid: 10 rows, "trace nr." and "marker inc.", "0" in every cell.
void InitialEditGrid(TEditGrid& Grid);
// ResetEditGrid: 10 rows with the step's headings and presets; EmptyTable
// empties the edit-value table first.
void ResetEditGrid(TEditGrid& Grid, const std::string& StepName, TDialogStepGroup Group, bool EmptyTable);
// SetEditToStringGrid: the table's rows into the grid (grown as needed).
void SetEditToStringGrid(TEditGrid& Grid, const std::string& StepName, TDialogStepGroup Group);
// GridToEditValues without the redraw: rows with a non-empty column 1 into
// the table; rows whose cells are not numbers are dropped.
void GridToEditValues(TEditGrid& Grid, const std::string& StepName);
// The first cell of a filled row whose number the table cannot keep (a trace
// number beyond 32 bits, a position or value beyond single precision), as
// the message that refuses the start, named by the column's heading; empty
// when there is none.
std::string GridValueProblem(const TEditGrid& Grid, const std::string& StepName);
// Column 0 of every data row := its row number (and comment text).
void RenumberGridRows(TEditGrid& Grid, const std::string& StepName);
// Column 3 := the sum of the column-2 values above the row.
void ShowCumulativeMarkerDistances(TEditGrid& Grid);
// "calc.markerincr.": each marker's value := (next trace - trace) * TraceIncrement.
void CalcMarkerIncrements(TEditGrid& Grid, const std::string& StepName);
// Row Row removed: the rows below move up, the last row's cells emptied.
void RemoveGridRow(TEditGrid& Grid, int32_t Row);
// A row inserted at Row: the rows from Row down move one lower, Row's cells
// from column 1 to the last-but-one emptied.
void InsertGridRow(TEditGrid& Grid, int32_t Row);

// The clicked point of the 2D window (TraceDialog.Example..., the example
// trace) added to the grid, or with Remove the nearest row removed; then the
// grid is read back into the table. InsertAtTrace: "insert profile" with
// "EditTrace" (always row 1).
void ApplyProfileClick(TEditGrid& Grid, const std::string& StepName, bool Remove, bool InsertAtTrace);

// The f-k zones as table rows (trace, frequency, position), filled anew from
// the spectrum's header values. Input: 1 "velocity range", 4 "single velocity".
void BuildFKVelocityPolygon(int32_t Input);
// "neg. kx" (Side -1) or "pos. kx" (+1).
void BuildFKHalfPlanePolygon(int32_t Side);

// The open dialog's filter of a step's edit-value files ("" for none).
std::string EditValueLoadFilter(const std::string& StepName);
// The view-only marker load: marker traces from the shift of the first
// marker and the table's increments.
void ViewOnlyMarkerTraces(float Shift);

// The gain curve of "manual gain (y)": star centres of the table's rows in an
// image of Width x Height; empty when the time axis is empty.
struct TGainStar {
  int32_t X = 0, Y = 0;
};
std::vector<TGainStar> GainCurveStars(int32_t Width, int32_t Height);
// Draws the curve (frame, axes ticks, stars joined in row order) into Image.
void PlotGainCurveImage(QImage& Image, bool WithAxes);

// One line of a batch marker file.
std::string MarkerFileLine(int32_t Trace, float Increment, const std::string& Comment);
// The marker file of DataFileName: <project>/<UPPER base name>.mar.
std::string MarkerFileNameOf(const std::string& DataFileName);
// Writes the table's rows as a marker file with Increment on every line;
// false when the file cannot be written.
bool WriteMarkerFile(const std::string& FileName, float Increment, bool WithComments);

// "calc" rows of the marker panel's trace markers: 3 both, 2 first, 1 last.
float TraceMarkerCode(bool LastTraceMarker, bool FirstTraceMarker);
// Appends the first- and last-trace rows the code asks for (while the table
// has room).
void AppendTraceMarkerRows(bool FirstTraceMarker, bool LastTraceMarker);

// Header name of a second line: "...DAT" gives "...PAR", else the last
// character becomes "R".
std::string SecondHeaderNameOf(const std::string& DataFileName);
// Multi-file choice: names sorted without regard to case; with ByLength the
// shorter names first, each length in that order.
std::vector<std::string> SortChosenFiles(const std::vector<std::string>& Names, bool ByLength);
bool ChosenNamesDifferInLength(const std::vector<std::string>& Names);

// The dispersion curve's velocity defaults by TimeDimension ("ns" exactly).
void DispersionCurveDefaults(float& Min, float& Max, float& Increment);
// "compensate stripes": pattern index 0..6, y direction negates.
float StripePatternValue(int32_t PatternIndex, bool YDirection);
