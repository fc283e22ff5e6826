#pragma once
// The trace-header table: the header values of every trace of one profile
// data file as an editable grid, one row per trace, written back into the
// data file through the header rewrite. Cells hold numbers; a cell nobody
// edited is saved with the value it was loaded with.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/TraceRecord.h"

// Grid columns; column 0 is the row number (the trace's place in the file).
enum TraceHeaderColumn : int32_t {
  kColTraceNumber = 0,
  kColDistance = 1,
  kColShotX = 2,
  kColShotY = 3,
  kColShotZ = 4,
  kColRecX = 5,
  kColRecY = 6,
  kColRecZ = 7,
  kColTimeDelay = 8,
  kColGain = 9,
  kColTimeCollect = 10,
  kColRecInterval = 11,
};

// Blank rows fill a short file's grid up to this many trace rows.
constexpr int32_t kTraceHeaderGridMinRows = 9;
// The most rows the breakout check flags.
constexpr int32_t kMaxFlaggedRows = 64999;

const char* TraceHeaderColumnCaption(int32_t Column);

struct TraceHeaderGrid {
  // 9 (format codes 0, 1), 11 (codes 2, 3) or 12 (with the receiver intervals).
  int32_t ColumnCount = 9;
  // Trace rows 1..TraceCount; the columns 1..11 of row r at Rows[r - 1][c - 1].
  std::vector<std::array<double, 11>> Rows;

  int32_t TraceCount() const { return int32_t(Rows.size()); }
  // Rows of the grid including the caption row.
  int32_t RowCount() const { return std::max(TraceCount(), kTraceHeaderGridMinRows) + 1; }
  double& At(int32_t Row, int32_t Column) { return Rows[size_t(Row - 1)][size_t(Column - 1)]; }
  double At(int32_t Row, int32_t Column) const { return Rows[size_t(Row - 1)][size_t(Column - 1)]; }
  bool HasColumn(int32_t Column) const { return Column >= 1 && Column < ColumnCount; }
};

// The text of a cell: 12 significant digits; a blank row holds " ".
std::string TraceHeaderCellText(double Value);
// A typed cell: empty, "-", "." or "," is 0; anything else must be a number
// (ConversionError otherwise).
double TraceHeaderCellValue(const std::string& Text);

// Column count for a data format code (9 or 11).
int32_t TraceHeaderColumnsFor(int32_t FormatCode);

// Writes Header into row Row (rows past the end are added; below 1 is 1).
void TraceHeaderToGridRow(TraceHeaderGrid& G, int32_t Row, const TTraceHeaderRecord& Header);
// Row Row into Header: the column fields; CMP := the midpoints.
void GridRowToTraceHeader(const TraceHeaderGrid& G, int32_t Row, TTraceHeaderRecord& Header);

// Reads the header of DataFile (not in the 2D edition) and every trace into
// the grid; in trace-gain mode (caller 1) the gains come from the display's
// trace gains. False after "error during opening input file " + name.
bool LoadTraceHeaderTable(TraceHeaderGrid& G, const std::string& DataFile);
// Writes the grid's column fields into the trace headers of DataFile; every
// other byte stays. Error: nothing was changed (message shown).
void SaveTraceHeaderTable(const TraceHeaderGrid& G, const std::string& DataFile, bool& Error);

// ---- Shot geometry files (.DST) ----
// One line without CR LF: trace number and seven 23-character reals, each
// behind one blank: distance, shot x, shot y, receiver x, receiver y, shot z,
// receiver z.
void AppendDstLine(std::string& Out, int64_t Trace, const TTraceHeaderRecord& Header);
// The table's "save on AsciiFile": the extension becomes ".dst"; false after
// "error during assigning file " + name. Returns the name written.
bool SaveTraceHeaderGridAsDst(const TraceHeaderGrid& G, std::string& FileName);
std::string DstFileNameOf(const std::string& Chosen);

// ---- Cells and columns ----
// Two-point interpolation from row R1 (value A) towards row R2 (B), R2
// excluded; with All every column 1..ColumnCount-1 between its own cells.
void InterpolateGridCells(TraceHeaderGrid& G, int32_t Column, int32_t R1, int32_t R2, double A, double B, bool All);
// "add const.value" / "multiply by value" / "take over for all" on a column;
// with ShotZToo column 4 follows column 7.
void AddToGridColumn(TraceHeaderGrid& G, int32_t Column, double C, bool ShotZToo);
void MultiplyGridColumn(TraceHeaderGrid& G, int32_t Column, double C, bool ShotZToo);
void FillGridColumn(TraceHeaderGrid& G, int32_t Column, double Value);
// "read from file": pairs of trace number and value, the others interpolated.
// False when the file cannot be read (nothing changes).
bool ReadGridColumnFromFile(TraceHeaderGrid& G, int32_t Column, const std::string& FileName);

// ---- Grid tools of the geometry ----
void ExchangeSourceReceiver(TraceHeaderGrid& G);
void ExchangeXAndY(TraceHeaderGrid& G);
void ExchangeYAndZ(TraceHeaderGrid& G);
void CopyReceiverToSource(TraceHeaderGrid& G);
void CorrectLateralOffset(TraceHeaderGrid& G);

// The breakout check of the receiver positions with factor F.
struct BreakoutCheck {
  std::vector<int32_t> Flagged;  // rows
  bool MultiRow = false;
};
BreakoutCheck CheckReceiverBreakouts(const TraceHeaderGrid& G, double F);
// Single spikes: each flagged row gets the mean of its neighbours' shot and
// receiver x and y (the previous row's values on the last row).
void RepairSingleSpikes(TraceHeaderGrid& G, const std::vector<int32_t>& Flagged);
// Multi-row breakouts: shot and receiver x, y, z of the flagged rows are
// interpolated over the trace index between the rows around them.
void InterpolateFlaggedRows(TraceHeaderGrid& G, const std::vector<int32_t>& Flagged);

// Running-mean smoothing of two columns with the spin value Factor; the rows
// the window does not reach are extrapolated when the half width exceeds 1.
void SmoothGridColumns(TraceHeaderGrid& G, int32_t Column1, int32_t Column2, int32_t Factor);

// Fits the plane projective transform of four pairs (x-in, y-in, x-out,
// y-out) and applies it to shot and receiver x, y of every row. False (grid
// unchanged) when the four pairs fix no transform.
bool ProjectiveTransformGrid(TraceHeaderGrid& G, const std::array<std::array<double, 4>, 4>& Pairs);
// "load 4 pairs of points": up to four lines of four reals.
bool ReadProjectivePointPairs(const std::string& FileName, std::array<std::array<double, 4>, 4>& Pairs);
