/*
 * Turns the project's line files into the line map's data and carries out choices on it. ListLines
 * fills LineChoiceState::Lines from a folder, and UpdateLineMapGeometry reads each header, gives
 * the line its direction code and derives the range and margins that the pixel mapping and the
 * click functions build on. Clicks and list ticks then change a line's code and tick together with
 * ChosenList, which the hand-over functions copy into the 2D or 3D window's file slots. Header
 * reading and axis measuring go through program-wide variables, so these are saved and put back
 * around each use.
 */
#include <QImage>
#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "geometry/LineMap.h"
#include "core/FileNameRoutines.h"
#include "core/HeaderRecord.h"
#include "core/NumericGeometry.h"
#include "core/TextRoutines.h"
#include "core/TraceFile.h"
#include "display/Axes.h"
#include "display/ColorValue.h"
#include "geometry/FileHeaderCoordinates.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "state/DisplaySettings.h"
#include "state/GlobalSettings.h"
#include "state/ImportState.h"
#include "state/Interpretation3DState.h"
#include "state/LayerCodes.h"
#include "state/LineSlots.h"
#include "state/PickState.h"
#include "state/ProgramFontState.h"
#include "state/TraceBuffers.h"

namespace {

// How far from a line of one point a click on the map may lie and still hit it.
constexpr double kPointClickPixels = 5;

// Follows the current rounding mode, by default ties to even: 2.5 gives 2 and 3.5 gives 4.
int32_t roundHalfEven(double v) { return int32_t(std::nearbyint(v)); }

// An empty text gives '\0', which axisIndex turns into 0, so a header without an axis name fits no
// map axis. The cast is needed because toupper is undefined for negative char values.
char upperFirst(const std::string& s) {
  return s.empty() ? '\0' : char(std::toupper(static_cast<unsigned char>(s[0])));
}

// The numbers start at 1 because TListedLine::Code carries the chosen state in its sign; 0 is left
// for "no usable axis".
int32_t axisIndex(char letter) {
  switch (letter) {
    case 'X': return 1;
    case 'Y': return 2;
    case 'Z': return 3;
    default: return 0;
  }
}

// Letters other than X and Y are read as Z, so callers must first make sure that the letter is an
// axis.
void headerRange(const ProfileState& h, char axis, double& start, double& end) {
  switch (axis) {
    case 'X': start = h.StartX; end = h.EndX; break;
    case 'Y': start = h.StartY; end = h.EndY; break;
    default: start = h.StartZ; end = h.EndZ; break;
  }
}

std::string folderOf(const std::string& name) {
  std::string folder;
  ExtractFilePathPart(name, true, folder);
  return folder;
}

std::string fileNameOf(const std::string& name) {
  const size_t cut = name.find_last_of("/\\");
  return cut == std::string::npos ? name : name.substr(cut + 1);
}

// The line's entry resolved to its folder and its header and data paths.
struct LinePaths {
  std::string Header, Data;
};

// In mode 3 an entry is a full name and brings its own folder. In the other modes it is a bare
// file name and ListFolder must already end with a separator, since the parts are simply joined.
LinePaths linePaths(const LineChoiceState& S, const std::string& entry) {
  std::string folder = S.ListFolder, name = entry;
  if (S.LineMapMode == 3) {
    folder = folderOf(entry);
    name = fileNameOf(entry);
  }
  std::string header, data;
  LineMapFileNames(name, header, data);
  return {folder + header, folder + data};
}

// One data file's trace coordinates with everything that decides whether they are still valid: the
// file's time and size, and the header values that fix the record layout and the trace count.
struct CachedTable {
  std::filesystem::file_time_type Time;
  uintmax_t Size = 0;
  int32_t Format = 0, Samples = 0, Traces = 0;
  TLineTraceTable Table;
};
// Keyed by the data path as the caller wrote it. A std::map keeps its elements in place, so
// pointers handed out by LineTraceTable survive the insertion of other files.
std::map<std::string, CachedTable> traceTables;
int64_t traceTableReads = 0;

}  // namespace

// ---- pixel mapping ----------------------------------------------------------

int32_t MapColumn(const LineChoiceState& S, double X) {
  return roundHalfEven((X - S.MapXMin) / S.MapXScale) + S.MapMarginLeft;
}

// Rows count downwards while Y grows upwards: MapYMin falls on the row MapMarginTop +
// MapPlotHeight, and larger values lie above it.
int32_t MapRow(const LineChoiceState& S, double Y) {
  return S.MapMarginTop + S.MapPlotHeight - roundHalfEven((Y - S.MapYMin) / S.MapYScale);
}

// Measures Y down from MapYMax, whereas MapRow measures up from MapYMin. The two agree only while
// MapYScale equals the Y range divided by MapPlotHeight.
void MapPixelToCoordinates(const LineChoiceState& S, int32_t Px, int32_t Py, double& X, double& Y) {
  X = (Px - S.MapMarginLeft) * S.MapXScale + S.MapXMin;
  Y = S.MapYMax - (Py - S.MapMarginTop) * S.MapYScale;
}

// One limit still at its start value is enough, because an axis cannot be numbered with half a
// range.
bool MapRangeUnset(const LineChoiceState& S) {
  return S.MapXMax <= -9.999e19 || S.MapXMin >= 9.999e19 || S.MapYMax <= -9.999e19 || S.MapYMin >= 9.999e19;
}

// ---- margins ------------------------------------------------------------------

int32_t MapVerticalAxisMargin(const LineChoiceState& S, int32_t Base, int32_t PlotHeight, QPaintDevice* Device) {
  // Without a range or height there are no numbers to measure, so the margin is worked out for an
  // empty list of them.
  if (MapRangeUnset(S) || PlotHeight <= 0) return VerticalAxisMargin({}, kMapAxisGap, Base, Device);
  // The increments as DrawLineMap gives them to the axis routine.
  const bool manual = Plot.ManualAxisIncrements;
  // The axis routines take this setting from the program-wide Plot, so the map's own choice is
  // lent to them for the call and the earlier value put back.
  Plot.ManualAxisIncrements = S.ManualScaling;
  const std::vector<std::string> numbers =
      LinearAxisNumberTexts(float(S.MapYMin), float(S.MapYMax), float((S.MapYMax - S.MapYMin) / PlotHeight),
                            S.MapYTickInterval, PlotHeight, PlotHeight);
  Plot.ManualAxisIncrements = manual;
  return VerticalAxisMargin(numbers, kMapAxisGap, Base, Device);
}

int32_t MapHorizontalAxisMargin(int32_t Base, QPaintDevice* Device) {
  return HorizontalAxisMargin(kMapAxisGap, Base, Device);
}

TMapNumberReach MapAxisNumberReach(const LineChoiceState& S, int32_t Width, int32_t Height, QPaintDevice* Device) {
  TMapNumberReach reach;
  // Returns the default reach before the program-wide increment setting is touched, which also
  // keeps the divisions below away from a zero width or height.
  if (MapRangeUnset(S) || Width <= 0 || Height <= 0) return reach;
  // The axes as DrawLineMap gives them: x from the left, y upwards.
  const bool manual = Plot.ManualAxisIncrements;
  Plot.ManualAxisIncrements = S.ManualScaling;
  reach.Across = LinearAxisNumberReach(float(S.MapXMin), float(S.MapXMax), float((S.MapXMax - S.MapXMin) / Width),
                                       S.MapXTickInterval, Width, kAxisHorizontal, 1, Height, Device)
                     .After;
  reach.Up = LinearAxisNumberReach(float(S.MapYMin), float(S.MapYMax), float((S.MapYMax - S.MapYMin) / Height),
                                   S.MapYTickInterval, Height, kAxisVertical, -1, Height, Device)
                 .Before;
  Plot.ManualAxisIncrements = manual;
  return reach;
}

void FitScreenMapMargins(LineChoiceState& S) {
  // Measured on a picture like the map's own.
  QImage picture(1, 1, QImage::Format_RGB32);
  // The order matters: the left margin depends on how many numbers fit the plot height, and that
  // height is known only once the top and bottom margins are set.
  S.MapMarginTop = S.MapMarginRight = 0;
  S.MapMarginBottom = MapHorizontalAxisMargin(Plot.AxisWidth, &picture);
  S.MapMarginLeft =
      MapVerticalAxisMargin(S, Plot.AxisHeight, S.MapImageHeight - S.MapMarginTop - S.MapMarginBottom, &picture);
}

// ---- one line's files --------------------------------------------------------

void LineMapFileNames(const std::string& Entry, std::string& HeaderName, std::string& DataName) {
  // The third character from the end tells the two naming schemes apart. "LINE1.DAT" gives
  // "LINE1.PAR" and "LINE1.DAT", while "LINE1.00T" has '0' there and only swaps its last letter,
  // giving "LINE1.00R" and "LINE1.00T".
  const size_t n = Entry.size();
  if (n >= 3 && (Entry[n - 3] == 'D' || Entry[n - 3] == 'd')) {
    HeaderName = Entry.substr(0, n - 3) + "PAR";
    DataName = Entry.substr(0, n - 3) + "DAT";
  } else if (n >= 1) {
    HeaderName = Entry.substr(0, n - 1) + "R";
    DataName = Entry.substr(0, n - 1) + "T";
  } else {
    HeaderName.clear();
    DataName.clear();
  }
}

TLineHeader ReadLineMapHeader(const std::string& HeaderPath) {
  // The header reader fills the program-wide header variables; the line map
  // must not change the 2D window's profile, so they are put back afterwards.
  const ProfileState savedProfile = Profile;
  const DisplaySettings savedPlot = Plot;
  const std::string savedName = Files.HeaderFileName;
  const CoreFlags savedFlags = Flags;
  const bool savedWarn = Import.WarnMarkerCodeLimit;
  Files.HeaderFileName = HeaderPath;
  Flags.ShowParameterFileErrors = false;
  // Cleared so that the axis of the profile open in the 2D window cannot pass for this line's
  // direction.
  Profile.ProfileDirectionAxis.clear();
  ReadParameterFile(1, 3, 0);
  TLineHeader line;
  // The error flag and the profile must be taken over before the saved values are put back, which
  // overwrites both.
  line.Read = !Flags.ParameterFileReadError;
  line.Header = Profile;
  if (!line.Read) line.Header.ProfileDirectionAxis.clear();
  Profile = savedProfile;
  Plot = savedPlot;
  Files.HeaderFileName = savedName;
  Flags = savedFlags;
  Import.WarnMarkerCodeLimit = savedWarn;
  return line;
}

// Returns the file's trace coordinates, from the cache while file and header values are unchanged,
// otherwise by reading the trace headers again. Returns nullptr if the file cannot be examined or
// opened, or if format or record size is unusable. The table stays owned by the cache: a later
// reread of the same path replaces its contents, and ClearLineTraceTables ends its life.
const TLineTraceTable* LineTraceTable(const std::string& DataPath, const ProfileState& Header) {
  std::error_code ec;
  const std::filesystem::path disk = ResolveCaseInsensitive(FromStoredName(DataPath));
  const auto time = std::filesystem::last_write_time(disk, ec);
  if (ec) return nullptr;
  const uintmax_t size = std::filesystem::file_size(disk, ec);
  if (ec) return nullptr;
  // These belong to the cache test because the same bytes read with another format or sample count
  // would be split into records at other places.
  const int32_t format = Header.DataFormatCode, samples = Header.NumberOfSamples, traces = Header.NumberOfTraces;
  auto found = traceTables.find(DataPath);
  if (found != traceTables.end() && found->second.Time == time && found->second.Size == size &&
      found->second.Format == format && found->second.Samples == samples && found->second.Traces == traces)
    return &found->second.Table;

  if (format < 0 || format > 3) return nullptr;
  const int32_t recordSize = TraceRecordSizeFor(format, samples);
  RecordFile f;
  if (recordSize <= 0 || !f.Open(DataPath, recordSize, RecordFileMode::Read)) return nullptr;
  ++traceTableReads;
  const int headerBytes = TraceHeaderBytesFor(format);
  // The header may promise more traces than the file holds, so only complete records count: 10500
  // bytes in records of 1000 give 10, even if the header says 12.
  const int64_t inFile = int64_t(size) / recordSize;
  const int64_t count = std::max<int64_t>(0, std::min<int64_t>(traces, inFile));
  CachedTable entry;
  entry.Time = time;
  entry.Size = size;
  entry.Format = format;
  entry.Samples = samples;
  entry.Traces = traces;
  TLineTraceTable& t = entry.Table;
  for (auto* v : {&t.ReceiverX, &t.ReceiverY, &t.ReceiverZ, &t.ShotX, &t.ShotY, &t.ShotZ}) v->resize(size_t(count));
  t.Ensemble.resize(size_t(count));
  t.Marker.resize(size_t(count));
  std::vector<uint8_t> bytes(static_cast<size_t>(headerBytes));
  TTraceHeaderRecord h;
  for (int64_t k = 0; k < count; ++k) {
    // A failed read keeps the k traces already unpacked. All columns are cut to the same length,
    // so one index stays valid across them.
    if (!f.ReadAt(k * recordSize, bytes.data(), headerBytes)) {
      for (auto* v : {&t.ReceiverX, &t.ReceiverY, &t.ReceiverZ, &t.ShotX, &t.ShotY, &t.ShotZ}) v->resize(size_t(k));
      t.Ensemble.resize(size_t(k));
      t.Marker.resize(size_t(k));
      break;
    }
    UnpackStoredTraceHeader(bytes.data(), format, h);
    const size_t i = size_t(k);
    t.ReceiverX[i] = h.ReceiverX;
    t.ReceiverY[i] = h.ReceiverY;
    t.ReceiverZ[i] = h.ReceiverZ;
    t.ShotX[i] = h.ShotX;
    t.ShotY[i] = h.ShotY;
    t.ShotZ[i] = h.ShotZ;
    t.Ensemble[i] = h.EnsembleNumber;
    t.Marker[i] = h.Marker;
  }
  // This order fixes the indices of Min and Max: 0 to 2 are the receiver's X, Y and Z, 3 to 5 the
  // shot's. extentFromTraceHeaders relies on the distance of 3 between them.
  const std::array<const std::vector<double>*, 6> columns = {&t.ReceiverX, &t.ReceiverY, &t.ReceiverZ,
                                                             &t.ShotX,     &t.ShotY,     &t.ShotZ};
  for (size_t c = 0; c < 6; ++c) {
    if (columns[c]->empty()) continue;
    const auto mm = std::minmax_element(columns[c]->begin(), columns[c]->end());
    t.Min[c] = *mm.first;
    t.Max[c] = *mm.second;
  }
  CachedTable& stored = traceTables[DataPath] = std::move(entry);
  return &stored.Table;
}

void ClearLineTraceTables() { traceTables.clear(); }
int64_t LineTraceTableReads() { return traceTableReads; }

// ---- geometry, range and choice -------------------------------------------

namespace {

// The trace-header extent replaces the header's x and y start and end; the
// secondary coordinate always goes into y.
void extentFromTraceHeaders(const LineChoiceState& S, const std::string& dataPath, ProfileState& h) {
  const TLineTraceTable* t = LineTraceTable(dataPath, h);
  if (!t) {
    ShowErrorAbort("error during assigning datafile " + dataPath);
    return;
  }
  // Without traces there is no minimum or maximum, so the extent from the header file stays.
  if (t->Count() == 0) return;
  const bool useZ = S.ZCoordAsSecondary && S.LineMapMode >= 3 && S.LineMapMode != 4;
  // Selects the column that goes into y. With Z as secondary coordinate it is 2, so the receiver's
  // Z is taken here and, through 3 + 2 = 5, the shot's Z below.
  const size_t second = useZ ? 2 : 1;
  h.StartX = t->Min[0];
  h.EndX = t->Max[0];
  h.StartY = t->Min[second];
  h.EndY = t->Max[second];
  // Here the shots may lie outside the receivers' extent, so the range is widened to hold both;
  // otherwise shot positions could fall off the map.
  if (GlobalSettings.CrossholeMode || S.LineMapMode == 5 || S.ShowShotPositions) {
    h.StartX = std::min(h.StartX, t->Min[3]);
    h.EndX = std::max(h.EndX, t->Max[3]);
    h.StartY = std::min(h.StartY, t->Min[3 + second]);
    h.EndY = std::max(h.EndY, t->Max[3 + second]);
  }
}

// Compares full names without regard to case, as removeChosen does, so a name is found even if its
// spelling differs only in case.
bool chosenHas(const LineChoiceState& S, const std::string& full) {
  for (const std::string& c : S.ChosenList)
    if (SameTextAnsi(c, full)) return true;
  return false;
}

// The list is kept sorted by name, so the order in which lines reach the other windows does not
// depend on the order of the clicks.
void addChosen(LineChoiceState& S, const std::string& full) {
  S.ChosenList.push_back(full);
  std::stable_sort(S.ChosenList.begin(), S.ChosenList.end(),
                   [](const std::string& a, const std::string& b) { return UpperCaseAscii(a) < UpperCaseAscii(b); });
  S.ChosenLineCount = int32_t(S.ChosenList.size());
}

void removeChosen(LineChoiceState& S, const std::string& full) {
  S.ChosenList.erase(std::remove_if(S.ChosenList.begin(), S.ChosenList.end(),
                                    [&](const std::string& c) { return SameTextAnsi(c, full); }),
                     S.ChosenList.end());
  S.ChosenLineCount = int32_t(S.ChosenList.size());
}

// Step 5 of the choice for listed line p (1-based).
void actOnLine(LineChoiceState& S, int32_t p, int32_t maxChosen, bool setMode) {
  // Code holds the axis number of the line's direction, negative while the line is free and
  // positive once chosen: a line along X goes from -1 to 1. Code, Ticked and ChosenList must
  // change together, since ChooseLineAtPoint picks its candidates by the sign.
  TListedLine& line = S.Lines[size_t(p - 1)];
  const int32_t k = std::abs(line.Code);
  const std::string full = S.ListFolder + line.Entry;
  if (setMode && S.ChosenLineCount < maxChosen) {
    addChosen(S, full);
    line.Code = k;
    line.Ticked = true;
  } else if (!setMode && S.ChosenLineCount <= maxChosen) {
    removeChosen(S, full);
    line.Code = -k;
    line.Ticked = false;
  }
}

}  // namespace

// Index 0 gives X and Y, 1 gives X and Z, 2 gives Y and Z.
void PlaneAxisLetters(int32_t PlaneIndex, std::string& A1, std::string& A2) {
  A1 = PlaneIndex == 2 ? "Y" : "X";
  A2 = PlaneIndex == 0 ? "Y" : "Z";
}

std::string DirectionLetter(const LineChoiceState& S) {
  return S.DirectionIndex == 0 ? S.MapHorizontalAxis.substr(0, 1) : S.MapVerticalAxis.substr(0, 1);
}

void ListLines(LineChoiceState& S, bool Reset) {
  const std::string folder = Dirs.ProjectDirectory + (S.ListRawData ? "/rohdata" : "/procdata");
  const std::filesystem::path disk = ResolveCaseInsensitive(FromStoredName(folder));
  // The chosen names go to other windows: they name the folder as it is on disk.
  S.ListFolder = std::filesystem::is_directory(disk) ? (disk / "").string() : folder + "/";
  S.Lines.clear();
  std::vector<std::string> names;
  std::error_code ec;
  // With the error code given, a folder that cannot be opened yields no entries instead of an
  // exception, and the list stays empty.
  for (const auto& item : std::filesystem::directory_iterator(disk, ec)) {
    const std::string name = item.path().filename().string();
    if (name.empty() || (name.back() != 't' && name.back() != 'T')) continue;
    if (!MatchesFileMask(name, S.FileFilter)) continue;
    if (!IsProfileDataFile(name, S.ListRawData ? "\\rohdata\\" : "\\procdata\\")) continue;
    names.push_back(name);
  }
  std::sort(names.begin(), names.end(),
            [](const std::string& a, const std::string& b) { return UpperCaseAscii(a) < UpperCaseAscii(b); });
  for (const std::string& n : names) S.Lines.push_back({n});
  S.DoubleNameBoxVisible = false;
  // The new entries carry no ticks yet. Unless Reset empties ChosenList, this call ticks again
  // those whose full names are still in it.
  UpdateLineMapGeometry(S, Reset, S.MapHorizontalAxis, S.MapVerticalAxis);
}

// Rebuilds geometry, codes, range and margins for the map plane given by the two directions. Modes
// 4 and 6 read no headers and start from MapFullRange instead. Returns false if no line remains,
// in which case the range is left unset and the margins are not fitted.
bool UpdateLineMapGeometry(LineChoiceState& S, bool ResetProfileNumber, const std::string& Direction1,
                           const std::string& Direction2) {
  if (ResetProfileNumber) {
    S.ChosenList.clear();
    S.ChosenLineCount = 0;
  }
  if (S.LineMapMode == 4 || S.LineMapMode == 6) {
    S.MapXMin = S.MapFullRange[0];
    S.MapYMin = S.MapFullRange[1];
    S.MapXMax = S.MapFullRange[2];
    S.MapYMax = S.MapFullRange[3];
  } else {
    // Start values lie beyond any real coordinate and the wrong way round, so the first line that
    // fits sets both limits.
    S.MapXMin = S.MapYMin = kMapRangeUnset;
    S.MapXMax = S.MapYMax = -kMapRangeUnset;
    S.ListedLineCount = 0;
    const char a1 = upperFirst(Direction1), a2 = upperFirst(Direction2);
    size_t n = 0;
    // n moves on only when a line is kept, because an erased one lets its successor slide into the
    // same place. Entries past kMaxMapLines stay in Lines but are neither read nor counted.
    while (n < S.Lines.size() && S.ListedLineCount < kMaxMapLines) {
      TListedLine& line = S.Lines[n];
      ++S.ListedLineCount;
      // In mode 3 every entry is a full name: the line is read from its own folder.
      if (S.LineMapMode == 3) S.ListFolder = folderOf(line.Entry);
      const LinePaths paths = linePaths(S, line.Entry);
      TLineHeader header = ReadLineMapHeader(paths.Header);
      if (header.Read && S.UseTraceHeaderCoordinates) extentFromTraceHeaders(S, paths.Data, header.Header);
      line.Geometry = {};
      line.Code = 0;
      const ProfileState& h = header.Header;
      const char dir = upperFirst(h.ProfileDirectionAxis), across = upperFirst(h.ProfileConstantAxis);
      // A header describes a line by its direction and its constant axis, and both map axes must
      // be among them. A line along X at constant Y fits the X/Y map and gets code -1; on the X/Z
      // map it gets 0.
      auto fits = [&](char a) { return axisIndex(a) > 0 && (a == dir || a == across); };
      if (header.Read && fits(a1) && fits(a2)) {
        headerRange(h, a1, line.Geometry[0], line.Geometry[1]);
        headerRange(h, a2, line.Geometry[2], line.Geometry[3]);
        S.MapXMin = std::min({S.MapXMin, line.Geometry[0], line.Geometry[1]});
        S.MapXMax = std::max({S.MapXMax, line.Geometry[0], line.Geometry[1]});
        S.MapYMin = std::min({S.MapYMin, line.Geometry[2], line.Geometry[3]});
        S.MapYMax = std::max({S.MapYMax, line.Geometry[2], line.Geometry[3]});
        if (dir == a1 || dir == a2) line.Code = -axisIndex(dir);
      }
      // Lines that do not belong to this plane leave the list, except in modes 3 and 7, which keep
      // them with code 0.
      if (line.Code == 0 && S.LineMapMode != 3 && S.LineMapMode != 7) {
        S.Lines.erase(S.Lines.begin() + std::ptrdiff_t(n));
        --S.ListedLineCount;
        continue;
      }
      ++n;
    }
    if (S.ListedLineCount == 0) return false;
    FinishMapRange(S);
    // Stored before equal scales stretch the range, so that the full range stays free of that
    // change.
    S.MapFullRange = {S.MapXMin, S.MapYMin, S.MapXMax, S.MapYMax};
  }
  FitScreenMapMargins(S);
  if (S.DistortionFree) {
    // Equal scales need the plot's width, which the numbers' room takes from;
    // the range they grow to may need a wider room in turn.
    const std::array<double, 4> range{S.MapXMin, S.MapYMin, S.MapXMax, S.MapYMax};
    int32_t left = S.MapMarginLeft;
    // Each pass starts again from the unstretched range, as stretching an already stretched one
    // would make it grow further every time.
    for (int pass = 0; pass < 4; ++pass) {
      S.MapXMin = range[0];
      S.MapYMin = range[1];
      S.MapXMax = range[2];
      S.MapYMax = range[3];
      S.MapMarginLeft = left;
      ApplyDistortionFree(S);
      FitScreenMapMargins(S);
      if (S.MapMarginLeft <= left) break;
      left = S.MapMarginLeft;
    }
    // The range was stretched for the width that this margin leaves. If 52 pixels were used and
    // the numbers now need only 50, 52 is kept, or the scales would differ again.
    S.MapMarginLeft = std::max(S.MapMarginLeft, left);
    S.MapPlotWidth = S.MapImageWidth - S.MapMarginRight - S.MapMarginLeft;
  }
  // The codes were set to negative above, so lines still in ChosenList get their positive code and
  // tick back here.
  for (int32_t p = 1; p <= S.ListedLineCount; ++p) {
    TListedLine& line = S.Lines[size_t(p - 1)];
    const std::string full = S.LineMapMode == 3 ? line.Entry : S.ListFolder + line.Entry;
    if (chosenHas(S, full)) {
      line.Code = std::abs(line.Code);
      line.Ticked = true;
    }
  }
  return true;
}

// Replaces limits that no line has set by 0, opens a range without extent and adds 5 percent on
// each side. The opening must come first, since 5 percent of nothing adds nothing: lines all at X
// = 5 give 4 to 6 and then 3.9 to 6.1.
void FinishMapRange(LineChoiceState& S) {
  if (S.MapXMin >= 9.9e19) S.MapXMin = 0;
  if (S.MapYMin >= 9.9e19) S.MapYMin = 0;
  if (S.MapXMax <= -9.9e19) S.MapXMax = 0;
  if (S.MapYMax <= -9.9e19) S.MapYMax = 0;
  if (S.MapXMax == S.MapXMin) {
    S.MapXMin -= 1;
    S.MapXMax += 1;
  }
  if (S.MapYMax == S.MapYMin) {
    S.MapYMin -= 1;
    S.MapYMax += 1;
  }
  const double dx = 0.05 * std::fabs(S.MapXMax - S.MapXMin), dy = 0.05 * std::fabs(S.MapYMax - S.MapYMin);
  S.MapXMin -= dx;
  S.MapXMax += dx;
  S.MapYMin -= dy;
  S.MapYMax += dy;
}

// Makes a pixel cover the same distance on both axes by raising the upper limit of the axis that
// has room to spare. A range of 100 by 100 on a plot of 600 by 300 pixels has ratios 1 and 2, so X
// grows to 200 and both axes get 1/3 per pixel. A range or plot without height leaves the limits
// alone.
void ApplyDistortionFree(LineChoiceState& S) {
  S.MapPlotWidth = S.MapImageWidth - S.MapMarginRight - S.MapMarginLeft;
  S.MapPlotHeight = S.MapImageHeight - S.MapMarginTop - S.MapMarginBottom;
  const double ex = S.MapXMax - S.MapXMin, ey = S.MapYMax - S.MapYMin;
  const double rx = ey > 0 ? ex / ey : 0;
  const double rp = S.MapPlotHeight > 0 ? double(S.MapPlotWidth) / S.MapPlotHeight : 0;
  if (rx > 0 && rx < rp) S.MapXMax = S.MapXMin + (rp / rx) * ex;
  else if (rx > rp && rp > 0) S.MapYMax = S.MapYMin + (rx / rp) * ey;
}

// Gives a value for ranking lines against a click, smaller being nearer; it is not a true distance
// in every case. 1e20 means out of reach, as ChooseLineAtPoint starts its search at that value and
// accepts only smaller ones.
float LineClickDistance(const LineChoiceState& S, int32_t P, double X, double Y) {
  const auto& g = S.Lines[size_t(P - 1)].Geometry;
  if (S.UseTraceHeaderCoordinates) {
    if (g[0] != g[1] || g[2] != g[3]) return float(DistancePointToLine(g[0], g[1], g[2], g[3], X, Y));
    // A line of one point (every trace at 0, 0 in a recording without GPS)
    // has no direction to measure from: only a click near that point hits
    // it, measured as the lines are, by half the distance.
    const double dx = X - g[0], dy = Y - g[2];
    // Without a scale a pixel distance cannot be formed, so only an exact match of the coordinate
    // counts as near.
    const double columns = S.MapXScale > 0 ? dx / S.MapXScale : (dx == 0 ? 0 : 1e20);
    const double rows = S.MapYScale > 0 ? dy / S.MapYScale : (dy == 0 ? 0 : 1e20);
    if (std::hypot(columns, rows) > kPointClickPixels) return 1e20f;
    return float(0.5 * std::hypot(dx, dy));
  }
  const float x1 = float(g[0]), x2 = float(g[1]), y1 = float(g[2]), y2 = float(g[3]);
  const float x = float(X), y = float(Y);
  const float L = std::sqrt((x1 - x2) * (x1 - x2) + (y1 - y2) * (y1 - y2));
  if (L == 0) return 1e20f;
  const float d1 = std::sqrt((x - x1) * (x - x1) + (y - y1) * (y - y1));
  const float d2 = std::sqrt((x - x2) * (x - x2) + (y - y2) * (y - y2));
  // m is the distance from the click to the line's midpoint, from the median formula; rounding can
  // push the term slightly below zero, hence the max. For a line from (0, 0) to (10, 0) and a
  // click at (5, 1), d1 + d2 - L is about 0.198 and m is 1, giving 0.198. On the line itself the
  // result is 0.
  const float m = std::sqrt(std::max(0.0f, 2 * (d1 * d1 + d2 * d2) - L * L)) / 2;
  return std::fabs(d1 + d2 - L) * m;
}

// Counts line P itself too, so 2 or more means that a click cannot tell the lines apart.
// Coordinates must match exactly.
int32_t CountIdenticalLines(const LineChoiceState& S, int32_t P) {
  const auto& g = S.Lines[size_t(P - 1)].Geometry;
  int32_t k = 0;
  for (int32_t q = 1; q <= S.ListedLineCount; ++q)
    if (S.Lines[size_t(q - 1)].Geometry == g) ++k;
  return k;
}

TChoiceResult ChooseLineAtPoint(LineChoiceState& S, int32_t MaxChosen, double X, double Y) {
  TChoiceResult result;
  const std::string letter = DirectionLetter(S);
  // Only one profile is to be shown, so relisting with a reset drops the earlier choice before the
  // new one is made.
  if (S.ShowOnlyProfile) ListLines(S, true);
  const bool setMode = S.SetMode;
  if (letter.empty()) return result;
  const int32_t k = axisIndex(upperFirst(letter));
  float best = 1e20f;
  int32_t nearest = 0;
  for (int32_t p = 1; p <= S.ListedLineCount; ++p) {
    const float d = LineClickDistance(S, p, X, Y);
    // Set mode looks only at free lines of the selected direction, remove mode only at chosen
    // ones; lines along the other axis are passed over however near they are.
    const int32_t wanted = setMode ? -k : k;
    if (!(d < best) || S.Lines[size_t(p - 1)].Code != wanted) continue;
    best = d;
    nearest = p;
    if (S.ChosenLineCount > MaxChosen) {
      S.ChosenLineCount = MaxChosen;
      return result;
    }
    // A full choice ends the click at the first candidate, leaving everything as it was.
    if (S.ChosenLineCount >= MaxChosen && setMode) return result;
    if (S.ChosenLineCount < 0) S.ChosenLineCount = 0;
  }
  if (nearest == 0) {
    S.DoubleNameBoxVisible = false;
    return result;
  }
  if (CountIdenticalLines(S, nearest) < 2) {
    S.DoubleNameBoxVisible = false;
    actOnLine(S, nearest, MaxChosen, setMode);
    result.Changed = true;
    return result;
  }
  // Nothing is chosen yet when several lines share this place: their names are offered, and
  // DoubleNameBoxClickCheck completes the choice.
  S.DoubleNames.clear();
  const auto& g = S.Lines[size_t(nearest - 1)].Geometry;
  for (int32_t q = 1; q <= S.ListedLineCount; ++q)
    if (S.Lines[size_t(q - 1)].Geometry == g) S.DoubleNames.push_back(S.Lines[size_t(q - 1)].Entry);
  S.DoubleNameBoxVisible = true;
  result.DoubleNames = true;
  return result;
}

// Here the tick itself decides between choosing and removing, not SetMode. Entry must not refer
// into S.Lines, because ListLines may rebuild that list before the name is compared.
void DoubleNameBoxClickCheck(LineChoiceState& S, const std::string& Entry, bool Ticked) {
  if (S.ShowOnlyProfile) ListLines(S, true);
  for (int32_t p = 1; p <= S.ListedLineCount; ++p) {
    if (S.Lines[size_t(p - 1)].Entry != Entry) continue;
    actOnLine(S, p, S.MaxChosenLines, Ticked);
  }
  S.DoubleNameBoxVisible = false;
}

void InputListClickCheck(LineChoiceState& S, int32_t I, bool Ticked) {
  if (S.LineMapMode == 3 || S.LineMapMode == 5 || S.LineMapMode == 7) return;
  if (I < 0 || size_t(I) >= S.Lines.size()) return;
  TListedLine& line = S.Lines[size_t(I)];
  const std::string full = S.ListFolder + line.Entry;
  if (Ticked && S.SetMode && S.ChosenLineCount < S.MaxChosenLines) {
    addChosen(S, full);
    line.Ticked = true;
    line.Code = std::abs(line.Code);
  } else if (!Ticked && !S.SetMode) {
    removeChosen(S, full);
    line.Ticked = false;
    line.Code = -std::abs(line.Code);
  } else {
    // A tick cannot choose in remove mode nor beyond a full choice, and an
    // untick removes nothing in set mode.
    line.Ticked = !Ticked;
  }
}

void RemoveChosenEntry(LineChoiceState& S, int32_t I) {
  if (I < 0 || size_t(I) >= S.ChosenList.size()) return;
  const std::string entry = S.ChosenList[size_t(I)];
  for (TListedLine& line : S.Lines) {
    if (!SameTextAnsi(S.ListFolder + line.Entry, entry)) continue;
    line.Ticked = false;
    line.Code = -line.Code;
  }
  S.ChosenList.erase(S.ChosenList.begin() + I);
  S.ChosenLineCount = int32_t(S.ChosenList.size());
}

// Fills slots counted from 1 with at most four names. One chosen line still gives a ShownLineCount
// of 2, with slot 2 empty and the second line switched off. Slots 3 and 4 are written only when
// needed, so ShownLineCount tells how far they apply.
void HandChosenLinesTo2DWindow(const LineChoiceState& S) {
  Files.DataFileNames[1].clear();
  Files.DataFileNames[2].clear();
  Slots.ShownLineCount = 2;
  const size_t n = S.ChosenList.size();
  if (n >= 1) Files.DataFileNames[1] = S.ChosenList[0];
  if (n < 2) {
    Plot.PlotShowSecondLine = false;
    return;
  }
  Files.DataFileNames[2] = S.ChosenList[1];
  Plot.PlotShowSecondLine = true;
  if (n >= 3) {
    Files.DataFileNames[3] = S.ChosenList[2];
    Slots.ShownLineCount = 3;
  }
  if (n >= 4) {
    Files.DataFileNames[4] = S.ChosenList[3];
    Slots.ShownLineCount = 4;
  }
}

int32_t HandChosenLinesTo3DWindow(const LineChoiceState& S) {
  Interpretation3DState& w = Window3D;
  w.Loaded2DFileCount = int32_t(S.ChosenList.size());
  // An empty choice sets the count to 0 but leaves the window's earlier file names in place.
  if (w.Loaded2DFileCount == 0) return 0;
  // Names beyond the window's capacity are counted only; its loader warns of them.
  for (size_t i = 1; i < w.TimeSliceFileNames.size(); ++i)
    w.TimeSliceFileNames[i] = i <= S.ChosenList.size() ? S.ChosenList[i - 1] : std::string();
  return w.Loaded2DFileCount;
}

// Colours repeat every 100 codes in places 1 to 100: 205 gives 5 and 300 gives 100. Negative codes
// leave a remainder below 1 and also take place 100.
uint32_t LineMapLayerColor(int32_t Code) {
  int32_t c = Code % 100;
  if (c < 1) c = 100;
  return LayerCodes.LayerColors[size_t(c)];
}
