/*
 * Shows the headers of the listed profiles as an editable table, takes typed cells back into the
 * header values, and exchanges the table with tab-separated files and the printer. Row i belongs
 * to entry i of Import.FileNameList, and row 0 holds the captions. The global Profile carries one
 * header at a time: ReadHeaderTableEntry loads it, and the show, apply and recompute functions
 * work on whatever was loaded last, so the read must come directly before them. ProjectHeaderTable
 * keeps the common data type, which decides what the coordinate columns mean and must be settled
 * before captions and rows are filled.
 */
#include <QFontMetricsF>
#include <QString>
#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <fstream>

#include "geometry/ProjectFileHeaders.h"
#include "core/FileNameRoutines.h"
#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "core/ProfileCoordinates.h"
#include "core/ScratchFile.h"
#include "core/TextRoutines.h"
#include "geometry/FileHeaderEditing.h"
#include "platform/FileChooser.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "platform/PrintDevice.h"
#include "platform/PrinterDialog.h"
#include "platform/Prompter.h"
#include "platform/Text1252.h"
#include "state/ImportState.h"
#include "state/ProfileState.h"
#include "state/ProgramFontState.h"
#include "state/ProjectHeaderState.h"

namespace {

// Column 12 is empty here because its caption depends on the data type; the constructor and
// SetHeaderTableCaptions set it.
const std::array<const char*, kHeaderTableColumns> kDefaultCaptions = {
    "filename", "dir.",       "con.",     "x-start",   "x-end",     "y-start",   "y-end",    "trace-inc.",
    "numb.",    "time-inc.",  "starttime", "shot pos.", "",          "comment 1", "comment 2"};

// Columns 3..6 by the common data type (1..6); types 0 and 7 keep the defaults.
const std::array<std::array<const char*, 4>, 7> kTypeCaptions = {{
    {"x-start", "x-end", "y-start", "y-end"},
    {"rec-start", "rec-end", "rec-offs.", ""},
    {"", "", "", ""},
    {"x-start", "", "y-start", ""},
    {"x-start", "x-end", "z-start", "z-end"},
    {"rec-offs.", "", "rec-start", "rec-end"},
    {"rec-offs.", "", "rec-start", "rec-end"},
}};

constexpr char kDifferentTypes[] = "you have choosen profile with different data types";
constexpr char kTooManyFiles[] = "max.number of datafiles of 5000 reached";

// The common data type, or -1 when the profiles differ.
int32_t CommonType() { return ProjectHeaderTable.SameDataType ? ProjectHeaderTable.CommonDataType : -1; }

// Unused cells hold one blank rather than an empty string, so tests for an empty cell go through
// this function first.
std::string Trimmed(const std::string& s) {
  const size_t a = s.find_first_not_of(" \t");
  if (a == std::string::npos) return {};
  const size_t b = s.find_last_not_of(" \t\r");
  return s.substr(a, b - a + 1);
}

// Beginnings of a number that a user may leave in a cell; ApplyHeaderTableRow reads them as line
// number 0 instead of reporting wrong input.
bool HalfTyped(const std::string& t) { return t.empty() || t == "-" || t == "." || t == ","; }

// Edits are detected by comparing a cell with this text, so showing and comparing must use the
// same format. A different precision in one place would make untouched cells look edited.
std::string Real(double v) { return FormatGeneral(v, 10); }

void SetCaption(ProjectHeaderTableModel& m, int32_t column, const char* text) { m.Cell(0, column) = text; }

// Equal at the precision the table shows, or at the single precision the
// coordinates and increments are recomputed in.
bool SameShownValue(double a, double b) { return float(a) == float(b) || Real(a) == Real(b); }

// A value the recomputation gives back as stored keeps its stored digits.
void KeepRecomputedValues(const ProfileState& read) {
  // Profile holds the recomputed values and read the header before the edit. A stored 0.1 that
  // went through single precision comes back as about 0.1000000015; both are equal as float, so
  // 0.1 is put back. A real change differs in both tests and stays.
  ProfileState& p = Profile;
  for (double ProfileState::*f : {&ProfileState::StartX, &ProfileState::StartY, &ProfileState::StartZ,
                                  &ProfileState::EndX, &ProfileState::EndY, &ProfileState::EndZ,
                                  &ProfileState::ProfileStart, &ProfileState::ProfileEnd, &ProfileState::LinePosition,
                                  &ProfileState::LinePositionEnd})
    if (SameShownValue(p.*f, read.*f)) p.*f = read.*f;
  for (float ProfileState::*f : {&ProfileState::TraceIncrement, &ProfileState::TimeIncrement, &ProfileState::TimeRange})
    if (SameShownValue(p.*f, read.*f)) p.*f = read.*f;
}

std::string UpperLeaf(const std::string& path) {
  std::string name;
  ExtractFileNameUpper(path, name);
  return Utf8Left(name, kHeaderTableFileNameLength);
}

std::string AsciiFolder() { return Dirs.ProjectDirectory + "/ASCII/"; }

}  // namespace

const std::vector<std::string> kHeaderTableDistanceDimensions = {"MM", "CM", "METER", "INCH", "FOOT", "TRACENR."};
const std::vector<std::string> kHeaderTableTimeDimensions = {"ns", "µs", "ms", "distance-dim."};

ProjectHeaderTableModel::ProjectHeaderTableModel() {
  Cells.assign(size_t(RowCount), {});
  for (int32_t c = 0; c < kHeaderTableColumns; ++c) Cells[0][size_t(c)] = kDefaultCaptions[size_t(c)];
  Cells[0][12] = "S/R-distance";
  for (size_t r = 1; r < Cells.size(); ++r) Cells[r].fill(" ");
}

// Access through this function creates missing rows, filled with blanks, and raises RowCount.
// Growing the table can move the rows, so a reference from an earlier call must not be kept across
// a call for a new row. The column is not checked.
std::string& ProjectHeaderTableModel::Cell(int32_t Row, int32_t Column) {
  if (Row >= RowCount) RowCount = Row + 1;
  if (Cells.size() < size_t(RowCount)) {
    const size_t old = Cells.size();
    Cells.resize(size_t(RowCount));
    for (size_t r = old; r < Cells.size(); ++r) Cells[r].fill(" ");
  }
  return Cells[size_t(Row)][size_t(Column)];
}

// Read access that never grows the table: a position outside it gives an empty text, which lets
// the writer and the printer work on a const model.
const std::string& ProjectHeaderTableModel::CellText(int32_t Row, int32_t Column) const {
  static const std::string none;
  if (Row < 0 || size_t(Row) >= Cells.size() || Column < 0 || Column >= kHeaderTableColumns) return none;
  return Cells[size_t(Row)][size_t(Column)];
}

// Entry counts from 1. Folder and name are joined as they are, so ProcDataDirectory has to end
// with a slash.
std::string HeaderTableDataName(int32_t Entry) { return Dirs.ProcDataDirectory + Import.FileNameList[size_t(Entry)]; }

std::string HeaderTableHeaderName(int32_t Entry) { return HeaderFileNameFromDataName(HeaderTableDataName(Entry)); }

// Replaces the header held in Profile; whatever was changed there for the previous entry has to be
// saved or shown in its row before this call.
void ReadHeaderTableEntry(int32_t Entry, int PlotMode) {
  Files.HeaderFileName = HeaderTableHeaderName(Entry);
  Files.InputHeaderFileName = Files.HeaderFileName;
  // The line number and the other values of the profile come from its own
  // header whatever plot settings are kept: a save writes them back.
  ReadParameterFileWithOwnValues(1, PlotMode, 3);
}

// Also cuts the table back to its starting size and blanks all rows below the captions, so it has
// to run before the rows are filled. With UseDataType false, or with profiles of different types,
// the coordinate columns get the general captions.
void SetHeaderTableCaptions(ProjectHeaderTableModel& m, bool UseDataType) {
  m.RowCount = kHeaderTableStartRows;
  m.Cells.resize(size_t(m.RowCount));
  for (int32_t c : {0, 1, 2, 7, 8, 9, 10, 11, 13, 14}) SetCaption(m, c, kDefaultCaptions[size_t(c)]);
  // Uses the header read last; types 5 and 6 replace this caption further down.
  SetCaption(m, 12, Profile.ProfileDataType == 0 ? "S/R-distance" : "shot offs.");
  m.TimeDimensionEnabled = true;
  const int32_t type = UseDataType ? CommonType() : -1;
  const auto& captions = type >= 1 && type <= 6 ? kTypeCaptions[size_t(type)] : kTypeCaptions[0];
  for (int32_t c = 3; c <= 6; ++c) SetCaption(m, c, captions[size_t(c - 3)]);
  // Type 4 has a second distance axis in place of time, so columns 9 and 10 are renamed and the
  // time dimension is switched off.
  if (type == 4) {
    SetCaption(m, 9, "y-increment");
    SetCaption(m, 10, "y-start");
    m.TimeDimensionEnabled = false;
  } else if (type == 5) {
    SetCaption(m, 11, "shot offs.");
    SetCaption(m, 12, "shot pos.");
  } else if (type == 6) {
    SetCaption(m, 11, "shot pos.");
    SetCaption(m, 12, "");
  }
  for (int32_t r = 1; r < m.RowCount; ++r)
    for (int32_t c = 0; c < kHeaderTableColumns; ++c) m.Cell(r, c) = " ";
}

// Writes the values of Profile in the column order that ApplyHeaderTableRow reads back. The two
// must change together, or an untouched cell would be compared with the wrong field.
void ShowHeaderInTableRow(ProjectHeaderTableModel& m, int32_t Row) {
  const ProfileState& p = Profile;
  const int32_t type = CommonType();
  m.Cell(Row, 0) = Import.FileNameList[size_t(Row)];
  m.Cell(Row, 1) = p.ProfileDirectionAxis;
  m.Cell(Row, 2) = p.ProfileConstantAxis;
  m.Cell(Row, 3) = Real(p.StartX);
  m.Cell(Row, 4) = Real(p.EndX);
  // Under type 4 these columns are captioned z-start and z-end, so they show the z values.
  m.Cell(Row, 5) = Real(type == 4 ? p.StartZ : p.StartY);
  m.Cell(Row, 6) = Real(type == 4 ? p.EndZ : p.EndY);
  m.Cell(Row, 7) = Real(p.TraceIncrement);
  m.Cell(Row, 8) = FormatInt(p.LineNumber);
  m.Cell(Row, 9) = Real(p.TimeIncrement);
  m.Cell(Row, 10) = Real(p.StartTime);
  m.Cell(Row, 11) = Real(p.ShotPosition);
  m.Cell(Row, 12) = Real(p.ProfileDataType == 0 ? p.SourceReceiverDistance : p.ShotOffset);
  m.Cell(Row, 13) = HeaderCommentText(1);
  m.Cell(Row, 14) = HeaderCommentText(2);
  // Coordinate columns that have no meaning for the type show 0; ApplyHeaderTableRow does not read
  // these cells but derives the field or leaves it alone.
  if (type == 1) m.Cell(Row, 6) = "0";
  if (type == 5) m.Cell(Row, 4) = "0";
  if (type == 6) m.Cell(Row, 4) = m.Cell(Row, 12) = "0";
  if (type == 2)
    for (int32_t c = 3; c <= 6; ++c) m.Cell(Row, c) = "0";
}

// Takes the cells into Profile column by column and stops at the first text that is no number. The
// return value is then false, with the columns before it already taken and the comments not. Typed
// may be null; otherwise it receives the edited single-precision values at full precision.
bool ApplyHeaderTableRow(ProjectHeaderTableModel& m, int32_t Row, THeaderTypedValues* Typed) {
  ProfileState& p = Profile;
  const int32_t type = CommonType();
  m.Cell(Row, 0) = Import.FileNameList[size_t(Row)];
  // Only the first letter counts, in either case: "x" sets X. An empty cell or another letter
  // leaves the axis as it was.
  auto axis = [&](int32_t column, Str20& target) {
    const std::string& t = m.Cell(Row, column);
    if (t.empty()) return;
    const char c = char(std::toupper(static_cast<unsigned char>(t[0])));
    if (c == 'X' || c == 'Y') target = std::string(1, c);
  };
  axis(1, p.ProfileDirectionAxis);
  axis(2, p.ProfileConstantAxis);
  // These data types have fixed axes, which override whatever columns 1 and 2 say.
  if (p.ProfileDataType == 1) {
    p.ProfileDirectionAxis = "X";
    p.ProfileConstantAxis = "Y";
  } else if (p.ProfileDataType == 5 || p.ProfileDataType == 6) {
    p.ProfileDirectionAxis = "Y";
    p.ProfileConstantAxis = "X";
  }
  // Columns 3..8 whose first-row cell is empty become 0 for every file.
  auto firstRowEmpty = [&](int32_t column) { return column >= 3 && column <= 8 && Trimmed(m.Cell(1, column)).empty(); };
  // A cell that still shows the header's value keeps it to the last digit.
  auto real = [&](int32_t column, double& value) {
    // The first-row rule comes before the comparison, so an emptied column gives 0 even in rows
    // whose own cell still shows a value.
    if (firstRowEmpty(column)) value = 0;
    else if (m.Cell(Row, column) != Real(value)) TextToDouble(Trimmed(m.Cell(Row, column)), value);
  };
  // The fields are float, so a typed 0.1 is stored as about 0.1000000015; Typed keeps the 0.1
  // itself. Whether the cell was edited has to be found out before value is overwritten, since
  // afterwards the comparison would be made with the new value.
  auto single = [&](int32_t column, float& value, THeaderSingle field) {
    const bool typed = !firstRowEmpty(column) && m.Cell(Row, column) != Real(value);
    double v = value;
    real(column, v);
    value = float(v);
    if (typed && Typed) TypedValue(*Typed, field) = v;
  };
  try {
    // For type 2 the coordinate cells are shown as 0; reading them would wipe the coordinates in
    // the header.
    if (type != 2) {
      real(3, p.StartX);
      // Column 4 shows a fixed 0 for these types, so the end takes the start value instead of the
      // cell.
      if (type == 5 || type == 6) p.EndX = p.StartX;
      else real(4, p.EndX);
      if (type == 4) {
        real(5, p.StartZ);
        real(6, p.EndZ);
      } else {
        real(5, p.StartY);
        // Same for type 1, whose column 6 is a fixed 0: the line lies at one constant y.
        if (type == 1) p.EndY = p.StartY;
        else real(6, p.EndY);
        if (type == 6) p.EndZ = 0;
      }
    }
    single(7, p.TraceIncrement, THeaderSingle::TraceIncrement);
    const std::string number = Trimmed(m.Cell(Row, 8));
    if (firstRowEmpty(8) || HalfTyped(number)) {
      p.LineNumber = 0;
    } else if (number != FormatInt(p.LineNumber)) {
      double v = 0;
      TextToDouble(number, v);
      p.LineNumber = RoundToInt(v);
    }
    single(9, p.TimeIncrement, THeaderSingle::TimeIncrement);
    real(10, p.StartTime);
    single(11, p.ShotPosition, THeaderSingle::ShotPosition);
    // Single shot/VSP tables leave the column without caption and show 0.
    if (type != 6) {
      // The profile's own data type picks the field, as in ShowHeaderInTableRow, so the cell goes
      // back to the value it was shown from.
      const bool offset = p.ProfileDataType != 0;
      single(12, offset ? p.ShotOffset : p.SourceReceiverDistance,
             offset ? THeaderSingle::ShotOffset : THeaderSingle::SourceReceiverDistance);
    }
  } catch (const ConversionError&) {
    ShowInformation("wrong input");
    return false;
  }
  // Comments are taken untrimmed, and only once all numeric columns have been accepted.
  p.CommentText[1] = m.Cell(Row, 13);
  p.CommentText[2] = m.Cell(Row, 14);
  FillHeaderComments();
  return true;
}

namespace {

// The cells of the row that show other than the header just read; a column
// emptied in the first row, which gives 0 for every file, counts in every row.
std::array<bool, kHeaderTableColumns> HeaderTableEditedCells(ProjectHeaderTableModel& m, int32_t Row) {
  // Makes sure the row exists, as it is indexed directly from here on.
  m.Cell(Row, 0);
  // A copy, not a reference: the next call writes the header's values into this same row to get
  // their shown texts, and the user's cells are put back after the comparison.
  const std::array<std::string, kHeaderTableColumns> shown = m.Cells[size_t(Row)];
  ShowHeaderInTableRow(m, Row);
  std::array<bool, kHeaderTableColumns> edited{};
  for (size_t c = 1; c < edited.size(); ++c)
    edited[c] = shown[c] != m.Cells[size_t(Row)][c] || (c >= 3 && c <= 8 && Trimmed(m.Cell(1, int32_t(c))).empty());
  m.Cells[size_t(Row)] = shown;
  return edited;
}

}  // namespace

void RecomputeHeaderTableRow(ProjectHeaderTableModel& m, int32_t Row, THeaderTypedValues* Typed) {
  // A row nobody edited keeps its header as read: recomputing it from the
  // stored values would only change their last digits. The same holds for
  // the line of a row whose axes, coordinates and increment nobody edited.
  const std::array<bool, kHeaderTableColumns> edited = HeaderTableEditedCells(m, Row);
  if (std::find(edited.begin(), edited.end(), true) != edited.end()) {
    // The state before the edit, needed by KeepRecomputedValues; it has to be copied before
    // ApplyHeaderTableRow changes Profile.
    const ProfileState read = Profile;
    ApplyHeaderTableRow(m, Row, Typed);
    // Columns 1 to 7 are the axes, the coordinates and the trace increment. Edits further right,
    // such as a line number or a comment, do not touch the geometry, so nothing is recomputed for
    // them.
    if (std::find(edited.begin() + 1, edited.begin() + 8, true) != edited.begin() + 8) {
      // Increment and coordinates depend on each other: with a fixed increment the coordinates are
      // adjusted to it, otherwise the increment follows from the coordinates.
      if (m.FixTraceIncrement) AdjustProfileCoordinates(m.FixEndCoordinate);
      else TraceIncrementFromCoordinates();
      KeepRecomputedValues(read);
    }
  }
  // Puts the resulting values in place of the typed texts, so the row shows what Profile now
  // holds.
  ShowHeaderInTableRow(m, Row);
}

// Reads the headers twice, because the captions and the meaning of the columns depend on the
// common data type, which is known only after the last header. The second pass fills the rows.
void BuildHeaderTable(ProjectHeaderTableModel& m) {
  ProjectHeaderTableState& t = ProjectHeaderTable;
  const int32_t count = Import.FileNameListCount;
  t.SameDataType = true;
  for (int32_t i = 1; i <= count; ++i) {
    ReadHeaderTableEntry(i, 1);
    // Comparing each header with the one before is enough: types 1, 1, 4 clear the flag at the
    // third, and nothing in the loop sets it again.
    if (i > 1 && Profile.ProfileDataType != t.CommonDataType) t.SameDataType = false;
    t.CommonDataType = Profile.ProfileDataType;
  }
  if (!t.SameDataType) ShowWarning(kDifferentTypes);
  SetHeaderTableCaptions(m, true);
  for (int32_t i = 1; i <= count; ++i) {
    ReadHeaderTableEntry(i, 1);
    ShowHeaderInTableRow(m, i);
    // The first profile supplies the dimensions and the data type text shown for the whole table.
    if (i == 1) {
      m.DistDimText = Profile.DistanceDimension;
      m.TimeDimText = Profile.TimeDimension;
      const int32_t type = Profile.ProfileDataType;
      m.DataTypeText = type >= 0 && type < kFileHeaderDataTypeCount ? kFileHeaderDataTypes[type] : "";
    }
  }
}

void ChooseHeaderTableProfiles(ProjectHeaderTableModel& m) {
  std::string mask = Files.DataFileMask;
  FileDialogRequest request;
  if (m.Filepath == "rawdata") {
    std::string ext;
    FileExtUpper(mask, ext);
    if (ext != "DAT") mask = "*.dat";
    request.InitialFolder = Dirs.ProjectDirectory + "/rohdata/";
    request.Filter = "rohdata(*.dat)|" + mask;
  } else {
    // A mask that does not end in t could not match processed data, so it falls back to the
    // general one.
    if (mask.empty() || (mask.back() != 't' && mask.back() != 'T')) mask = "*.??t";
    request.InitialFolder = Dirs.ProjectDirectory + "/procdata/";
    request.Filter = "procdata - filter |" + mask;
  }
  // Cancelled, the table keeps its profiles and the mask stays.
  const FileDialogResult chosen = ChooseFilesToOpen(request);
  if (!chosen.Accepted || chosen.Files.empty()) return;
  Files.DataFileMask = mask;
  std::vector<std::string> names;
  for (const std::string& f : chosen.Files) names.push_back(UpperLeaf(f));
  // Sorted before the list is cut to its capacity, so the names that come first in order are the
  // ones kept.
  std::sort(names.begin(), names.end());
  if (names.size() > size_t(kFileNameListCapacity)) {
    ShowErrorAbort(kTooManyFiles);
    names.resize(size_t(kFileNameListCapacity));
  }
  // The list counts from 1 to match the table rows, with the captions in row 0.
  for (size_t i = 0; i < names.size(); ++i) Import.FileNameList[i + 1] = names[i];
  Import.FileNameListCount = int32_t(names.size());
  // The list holds bare names, so one folder, that of the first chosen file, serves for all of
  // them.
  ExtractFilePathPart(chosen.Files.front(), false, Dirs.ProcDataDirectory);
  Dirs.ProcDataDirectory += "/";
  BuildHeaderTable(m);
}

// Each header is read afresh and compared with its row. Profile is only a working copy here: the
// next read replaces it and the result stays in the row, where it still counts as an edit while
// the file's header differs.
void UpdateHeaderTable(ProjectHeaderTableModel& m) {
  for (int32_t i = 1; i <= Import.FileNameListCount; ++i) {
    ReadHeaderTableEntry(i, m.UpdatePlotSettings ? 1 : 0);
    RecomputeHeaderTableRow(m, i);
  }
}

// Works in two calls: the first, with InterpolationStartPending set by the caller, stores the
// start cell and returns false; the second fills the cells and returns true. True also ends the
// procedure when the second cell lies in another column, with nothing filled.
bool HeaderTableInterpolationCell(ProjectHeaderTableModel& m, int32_t Row, int32_t Column) {
  ProjectHeaderTableState& t = ProjectHeaderTable;
  if (t.InterpolationStartPending) {
    t.InterpolationStartValue = TextToFloatOrZero(Trimmed(m.Cell(Row, Column)));
    t.InterpolationColumn = Column;
    t.InterpolationRow = Row;
    t.InterpolationStartPending = false;
    return false;
  }
  if (Column != t.InterpolationColumn) {
    ShowErrorAbort("interpolation only allowed within one column");
    return true;
  }
  t.InterpolationEndValue = TextToFloatOrZero(Trimmed(m.Cell(Row, Column)));
  const int32_t start = t.InterpolationRow;
  if (Row == start) return true;
  const int32_t step = Row > start ? 1 : -1;
  // Signed, so it works upwards too. From row 5 with value 10 to row 2 with value 40 the span is
  // -3: row 4 gets 10 + 30 * (-1) / (-3) = 20 and row 3 gets 30. The loop stops before the end
  // row, whose cell keeps its text.
  const double span = double(Row - start);
  for (int32_t r = start; r != Row; r += step) {
    const double v =
        t.InterpolationStartValue + (t.InterpolationEndValue - t.InterpolationStartValue) * double(r - start) / span;
    m.Cell(r, Column) = FormatGeneral(v, 12);
  }
  return true;
}

// ------------------------------------------------------------------ .TAB files

bool WriteGeometryTable(const ProjectHeaderTableModel& m, const std::string& Path) {
  // The text goes to a scratch file first, and Path is given its new content by Commit. The inner
  // block closes the stream before that, so nothing is left in its buffer.
  ScratchFile scratch(Path);
  {
    std::ofstream out(scratch.Name(), std::ios::binary);
    if (!out) {
      ShowErrorAbort("error during opening file " + Path);
      return false;
    }
    // The caption row is not written; ReadGeometryTable takes every line as a file entry.
    for (int32_t r = 1; r <= Import.FileNameListCount; ++r) {
      std::string line;
      for (int32_t c = 0; c < kHeaderTableColumns; ++c) {
        if (c > 0) line += '\t';
        line += m.CellText(r, c);
      }
      out << Utf8ToCp1252(line) << "\r\n";
    }
    // Buffered output may fail only when it is flushed, so this is where a full disk shows up.
    if (!out.flush()) {
      ShowErrorAbort("error during opening file " + Path);
      return false;
    }
  }
  if (!scratch.Commit()) {
    ShowErrorAbort("error during opening file " + Path);
    return false;
  }
  return true;
}

// A typed extension is removed before .TAB is added. Cancelling, or a name that is empty without
// its extension, ends without a message.
bool SaveGeometryTable(const ProjectHeaderTableModel& m) {
  std::string name;
  if (!InputText("ASCII-geometry table", "enter name of ASCII geometry table without extension", name)) return false;
  StripFileExt(name);
  if (name.empty()) return false;
  // A typed name names a file in the ASCII folder, nothing else.
  if (!IsSafeNewFileName(name)) {
    ShowErrorAbort("error during opening file " + AsciiFolder() + name + ".TAB");
    return false;
  }
  return WriteGeometryTable(m, AsciiFolder() + name + ".TAB");
}

std::vector<std::string> SplitGeometryTableLine(const std::string& Line) {
  std::string line = Line;
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
  std::vector<std::string> fields;
  size_t from = 0;
  // Always gives one field per table column: missing ones come back empty and fields beyond the
  // last column are ignored, so callers can index without checking.
  while (fields.size() < size_t(kHeaderTableColumns)) {
    const size_t tab = line.find('\t', from);
    std::string field = line.substr(from, tab == std::string::npos ? std::string::npos : tab - from);
    // Columns 0 to 12 are trimmed, and a number ending in a point is completed, "12." to "12.0".
    // The two comment columns keep their text as written.
    if (fields.size() < 13) {
      field = Trimmed(field);
      if (!field.empty() && field.back() == '.') field += '0';
    }
    fields.push_back(field);
    if (tab == std::string::npos) break;
    from = tab + 1;
  }
  fields.resize(size_t(kHeaderTableColumns));
  return fields;
}

bool LoadGeometryTable(ProjectHeaderTableModel& m) {
  FileDialogRequest request;
  request.InitialFolder = Dirs.ProjectDirectory + "/ASCII";
  request.Filter = "file table|*.TAB";
  const FileDialogResult chosen = ChooseFileToOpen(request);
  if (!chosen.Accepted || chosen.Files.empty()) return false;
  return ReadGeometryTable(m, chosen.Files.front());
}

// Fills the table from a file in two passes, the first for the common data type and the second for
// the cells. The cells take the text of the file, not the header values; RecomputeHeaderTableRow
// later treats what differs from a header as an edit.
bool ReadGeometryTable(ProjectHeaderTableModel& m, const std::string& Path) {
  std::vector<std::string> lines;
  {
    std::ifstream in(ResolveCaseInsensitive(FromStoredName(Path)), std::ios::binary);
    if (!in) {
      ShowErrorAbort("error during opening file " + Path);
      return false;
    }
    std::string line;
    while (std::getline(in, line)) {
      // The stream is binary, so the carriage return of each line is still there; without removing
      // it an empty line would count as an entry.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (!line.empty()) lines.push_back(Cp1252ToUtf8(line));
    }
  }
  // A table that lists no file the project holds leaves the table shown before.
  if (lines.empty()) {
    ShowErrorAbort("no file entry found within table file " + Path);
    return false;
  }
  // Both passes write directly into the model, the file list and the folder, so all of them are
  // saved here to be put back if no listed file can be opened.
  const ProjectHeaderTableModel tableBefore = m;
  const ProjectHeaderTableState stateBefore = ProjectHeaderTable;
  const auto listBefore = Import.FileNameList;
  const int32_t countBefore = Import.FileNameListCount;
  const std::string folderBefore = Dirs.ProcDataDirectory;
  // The table lists names without a folder, so the folder follows from the kind of data selected
  // in the model.
  Dirs.ProcDataDirectory = Dirs.ProjectDirectory + (m.Filepath == "rawdata" ? "/rohdata/" : "/procdata/");
  ProjectHeaderTableState& t = ProjectHeaderTable;
  const size_t usable = std::min(lines.size(), size_t(kFileNameListCapacity));
  if (lines.size() > usable) ShowErrorAbort(kTooManyFiles);
  // First pass: the data types of the files that are there.
  Import.FileNameListCount = 0;
  t.SameDataType = true;
  bool anyRead = false;
  for (size_t k = 0; k < usable; ++k) {
    const int32_t i = ++Import.FileNameListCount;
    Import.FileNameList[size_t(i)] = Utf8Left(SplitGeometryTableLine(lines[k])[0], kHeaderTableFileNameLength);
    if (!CanOpenFile(HeaderTableDataName(i))) continue;
    ReadHeaderTableEntry(i, 1);
    // The first file that can be opened sets the type. Without anyRead it would be compared with a
    // type left over from the table before.
    if (anyRead && Profile.ProfileDataType != t.CommonDataType) t.SameDataType = false;
    t.CommonDataType = Profile.ProfileDataType;
    anyRead = true;
  }
  // Has to stand between the passes: it needs the common type from the first and blanks the rows
  // the second fills.
  SetHeaderTableCaptions(m, true);
  // Second pass: the cells; a missing file gives its row to the next line.
  Import.FileNameListCount = 0;
  bool missing = false;
  for (size_t k = 0; k < usable; ++k) {
    const int32_t i = ++Import.FileNameListCount;
    const std::vector<std::string> fields = SplitGeometryTableLine(lines[k]);
    for (int32_t c = 0; c < kHeaderTableColumns; ++c) m.Cell(i, c) = fields[size_t(c)];
    Import.FileNameList[size_t(i)] = Utf8Left(fields[0], kHeaderTableFileNameLength);
    // Clears the row and takes the count back, so the next line reuses it: of the entries A, B, C
    // with B missing, A lands in row 1 and C in row 2.
    if (!CanOpenFile(HeaderTableDataName(i))) {
      ShowInformation("error 2 for load file " + HeaderTableDataName(i));
      for (int32_t c = 0; c < kHeaderTableColumns; ++c) m.Cell(i, c) = " ";
      --Import.FileNameListCount;
      missing = true;
    }
  }
  if (missing) ShowInformation("some files not found - they are not taken within the table");
  if (Import.FileNameListCount == 0) {
    m = tableBefore;
    ProjectHeaderTable = stateBefore;
    Import.FileNameList = listBefore;
    Import.FileNameListCount = countBefore;
    Dirs.ProcDataDirectory = folderBefore;
    return false;
  }
  if (!t.SameDataType) ShowWarning(kDifferentTypes);
  return true;
}

// ------------------------------------------------------------------ print

std::vector<std::string> HeaderTablePrintLines(const ProjectHeaderTableModel& m) {
  // Starts at row 0, so the captions are printed as the first line.
  std::vector<std::string> lines;
  for (int32_t r = 0; r < m.RowCount; ++r) {
    std::string line;
    for (int32_t c = 0; c < kHeaderTableColumns; ++c) line += " " + m.CellText(r, c);
    lines.push_back(line);
  }
  return lines;
}

bool PrintHeaderTable(const ProjectHeaderTableModel& m) {
  const PrintCommandReport report;
  PrintDevice& device = CurrentPrintDevice();
  // Named before the printer dialog, which offers the PDF under this name.
  device.SetDocumentName("project file headers");
  // Cancelling the dialog ends here without a message; false does not always mean a printer error.
  if (!ExecutePrinterDialog(false)) return false;
  if (!device.BeginDoc()) {
    ShowErrorAbort(PrinterDeviceErrorText(device));
    return false;
  }
  std::vector<QString> lines;
  for (const std::string& l : HeaderTablePrintLines(m)) lines.push_back(QString::fromStdString(l));
  // Rows two letter heights apart; a table longer than a page goes on over the next.
  PrintTextLines(device, ProgramFonts.TextFont.Font, lines, [](const QFontMetricsF& f) {
    // The lower bound of 1 keeps the rows apart even if the height of a tiny font rounds to 0.
    return 2 * std::max(int(std::lround(f.boundingRect(QChar('H')).height())), 1);
  });
  if (!device.EndDoc()) {
    ShowErrorAbort(PrinterDeviceErrorText(device));
    return false;
  }
  return true;
}

// The first message clears the old list and puts the heading on top; while the list stays visible,
// later headings are ignored and texts are appended. Resetting ListBox1Visible makes the next
// message start a new list.
void ListHeaderTableMessage(ProjectHeaderTableModel& m, const std::string& Heading, const std::string& Text) {
  if (!m.ListBox1Visible) {
    m.ListBox1.clear();
    m.ListBox1.push_back(Heading);
    m.ListBox1Visible = true;
  }
  m.ListBox1.push_back(Text);
}
