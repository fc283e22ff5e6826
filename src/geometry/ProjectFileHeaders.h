#pragma once
// The project file-header table: the main header values of many profiles
// (Import.FileNameList[1..FileNameListCount], in Dirs.ProcDataDirectory), one
// row each, edited by hand, interpolated along a column, stored as a
// tab-separated ".TAB" geometry table, printed, and written back into the
// headers with trace-header updates (ProjectHeaderSave.h). The window binds
// its controls to a ProjectHeaderTableModel.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/HeaderRecord.h"

constexpr int kHeaderTableColumns = 15;
constexpr int kHeaderTableStartRows = 10;
constexpr int kHeaderTableFileNameLength = 80;

// The options of the trace-header update group of "save".
struct ProjectHeaderSaveOptions {
  // Item of "update traceheaders" (0 "no" .. 20 "exchange xy-coordinates").
  int32_t UpdateTraceHeaders = 0;
  bool CalculateDistancies = false, UtmConversion = false, UtmToDegreeConversion = false;
  std::string UtmToDegreeZone = "zone";
  bool AsciiInterpolUseDistancies = false, NoDegreeConversion = false, ConsiderBlankGPSLines = false;
  int32_t UTMLatitudeCoordinate = 0, GPSLatitudeCoordinate = 0;  // 0 "x-coord", 1 "y-coord"
  bool OffsetOnXPostition = false, CorrectForOffset = false, GPSReadFromoneSingleFile = false;
  std::string UpdateCorrectOffsetEdit = "0", UpdateCorrectLatOffsetEdit = "0";
  int32_t UpdateCorrectOffsetSmooth = 10;
  int32_t UpdateCorrectOffsetSmoothDirection = 0;  // 0 back, 1 middle, 2 forward
  bool UpdateCorrectReadFromAsciiFile = false, UpdateCorrectReadFromFileHeader = false;
};

struct ProjectHeaderTableModel {
  // Row 0 holds the captions; rows grow as they are written.
  std::vector<std::array<std::string, kHeaderTableColumns>> Cells;
  int32_t RowCount = kHeaderTableStartRows;
  bool TimeDimensionEnabled = true;

  // Controls the routines read.
  std::string Filepath = "Filepath";  // "rawdata", "procdata" or the initial text
  bool UpdatePlotSettings = false, UpdateAxisNames = false, FixTraceIncrement = true, FixEndCoordinate = false;
  bool UpdateDistanceDimension = false, UpdateTimeDimension = false, UpdateDataType = false;
  bool ParameterFileOldFormat = false;
  std::string DistDimText, TimeDimText, DataTypeText;
  ProjectHeaderSaveOptions Save;

  // The message list (hidden until a batch operation has something to list).
  std::vector<std::string> ListBox1;
  bool ListBox1Visible = false;

  ProjectHeaderTableModel();
  // Cell (Row, Column); a row at or beyond the row count grows the grid.
  std::string& Cell(int32_t Row, int32_t Column);
  const std::string& CellText(int32_t Row, int32_t Column) const;
};

// The items of the dimension and data-type boxes.
extern const std::vector<std::string> kHeaderTableDistanceDimensions;
extern const std::vector<std::string> kHeaderTableTimeDimensions;

// Data name and header name of list entry Entry (1-based).
std::string HeaderTableDataName(int32_t Entry);
std::string HeaderTableHeaderName(int32_t Entry);
// Reads the header of entry Entry into the current profile: PlotMode 1 keeps
// the program's plot settings, 0 takes those of the header.
void ReadHeaderTableEntry(int32_t Entry, int PlotMode);

void SetHeaderTableCaptions(ProjectHeaderTableModel& Model, bool UseDataType);
void ShowHeaderInTableRow(ProjectHeaderTableModel& Model, int32_t Row);
// Row Row into the current profile (its header read just before). False after
// "wrong input": the values before the bad cell are taken, the rest keep the
// header's values. Typed, where given, notes the singles taken from a cell.
bool ApplyHeaderTableRow(ProjectHeaderTableModel& Model, int32_t Row, THeaderTypedValues* Typed = nullptr);
// Row Row over the header just read ("update table" and "save"): an edited
// row is applied, and where its axes, coordinates or trace increment were
// edited its coordinates (FixTraceIncrement) or its trace increment are
// recomputed, a value that comes back as stored at the table's precision
// keeping its stored digits; a row nobody edited stays as read. Then the
// row shows the result.
void RecomputeHeaderTableRow(ProjectHeaderTableModel& Model, int32_t Row, THeaderTypedValues* Typed = nullptr);
void BuildHeaderTable(ProjectHeaderTableModel& Model);

// "OpenFiles": the profiles chosen in the open dialog.
void ChooseHeaderTableProfiles(ProjectHeaderTableModel& Model);
// "update table": every row through its header and back, nothing written.
void UpdateHeaderTable(ProjectHeaderTableModel& Model);

// Column interpolation with the "interpolate" button down: the cell selected
// (or edited) while a start is pending becomes the start, the next one in
// that column the end. True when the button is to be released.
bool HeaderTableInterpolationCell(ProjectHeaderTableModel& Model, int32_t Row, int32_t Column);

// ".TAB" files: the rows as tab-separated cells, CR LF after each row.
// SaveGeometryTable asks for the name; false when nothing was written.
bool SaveGeometryTable(const ProjectHeaderTableModel& Model);
bool WriteGeometryTable(const ProjectHeaderTableModel& Model, const std::string& Path);
// The fields of one line: split at every tab, so an empty field keeps its
// column; numeric fields lose blanks around them and a trailing "." gets "0".
std::vector<std::string> SplitGeometryTableLine(const std::string& Line);
// LoadGeometryTable asks for the file; ReadGeometryTable reads the named one.
bool LoadGeometryTable(ProjectHeaderTableModel& Model);
bool ReadGeometryTable(ProjectHeaderTableModel& Model, const std::string& Path);

// The lines "print" draws: each cell of columns 0-14 with one blank before
// it, the caption row first.
std::vector<std::string> HeaderTablePrintLines(const ProjectHeaderTableModel& Model);
// Prints the lines on one page of the current print device.
bool PrintHeaderTable(const ProjectHeaderTableModel& Model);

// Adds Text to the message list, headed by Heading when the list was hidden.
void ListHeaderTableMessage(ProjectHeaderTableModel& Model, const std::string& Heading, const std::string& Text);
