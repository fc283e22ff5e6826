/*
 * Writes the edited project header table back to the header files, updates the trace headers,
 * relocates by markers and changes the two-character label in file names. A save works on one
 * profile at a time through shared global state: the entry is read into Profile, changed there,
 * checked, turned into a record and written, and only then do the trace-header update and its
 * follow-ups run. Those go through the TraceHeaderUpdateRoutines passed in, with GPS or ASCII
 * input looked up by profile name in the project's ASCII folder. A stop leaves the profiles
 * already handled as written.
 */
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "geometry/ProjectHeaderSave.h"
#include "core/AxisCaptions.h"
#include "core/FileNameRoutines.h"
#include "core/FileNaming.h"
#include "core/GpsMarkerFiles.h"
#include "core/HeaderRecord.h"
#include "core/ProfileConsistency.h"
#include "core/ProfileCoordinates.h"
#include "core/TextRoutines.h"
#include "core/TracePositions.h"
#include "geometry/CoordinateOperations.h"
#include "geometry/FileHeaderEditing.h"
#include "geometry/TraceHeaderUpdates.h"
#include "platform/FileChooser.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "platform/Text1252.h"
#include "state/DisplaySettings.h"
#include "state/GeometryState.h"
#include "state/ImportState.h"
#include "state/ProfileState.h"
#include "state/ProjectHeaderState.h"

namespace fs = std::filesystem;

namespace {

// The values are positions in kProjectTraceHeaderUpdates, and ProjectUpdatePanelFor tests
// kRamacGps to kMarkerGps as one range. A new item therefore needs its text at the same place, and
// a GPS item belongs inside that range.
enum Item : int32_t {
  kNo = 0, kFileHeader, kAsciiFile, kAsciiFileInt, kRamacGps, kWsktransGps, kCsvGps, kIdsGps, kIdsTimes,
  kPulseEkkoGps, kUtsiGps, kGpsTimes, kGpsTimesSpatial, kNwiGps, kGeodeGps, kGssiGps, kMarkerGps,
  kCorrectOffset, kSubtractConstant, kInterpolationEqual, kExchangeXY,
};

bool Openable(const std::string& name) { return CanOpenFile(name); }

// Takes its argument by value because the trimming works in place; the caller's name stays as it
// was.
std::string TrimmedBase(std::string base) {
  TrimTrailingUnderscores(base);
  return base;
}

// The base name, and when that file cannot be opened the one without trailing "_".
std::string WithFallback(const std::string& folder, const std::string& base, const std::string& ext) {
  // Only the first name is tested. The second is returned whether or not it exists, so with
  // "LINE1__" and ".dst" a missing LINE1__.dst gives LINE1.dst, and the routine that reads it has
  // to cope with a missing file.
  const std::string first = folder + base + ext;
  return Openable(first) ? first : folder + TrimmedBase(base) + ext;
}

// The name with its character at `position` (from 1) replaced.
std::string WithChar(const std::string& name, size_t position, char c) {
  // Positions count characters, not bytes, so a name with umlauts is cut correctly. A name too
  // short for the position comes back unchanged: position 4 with '1' turns "AB345" into "AB315"
  // but leaves "AB3".
  if (position < 1 || Utf8Length(name) < position) return name;
  return Utf8Left(name, position - 1) + c + Utf8Mid(name, position, name.size());
}

// The result is in upper case without folder or extension, so the input files in the ASCII folder
// are looked up under the upper-case name.
std::string ProfileBase(const std::string& dataName) {
  std::string name;
  ExtractFileNameUpper(dataName, name);
  StripFileExt(name);
  return name;
}

bool LatitudeToY(const ProjectHeaderSaveOptions& o) { return o.UTMLatitudeCoordinate == 1; }

// The offset correction of item 17 or of "correct for offset ".
void RunOffsetCorrection(const std::string& data, const ProjectHeaderSaveOptions& o, ProjectOffsetTable& table,
                         bool itemSeventeen, TraceHeaderUpdateRoutines& rt) {
  // This must come first, since it may change table.Channel, which then selects the two offsets
  // passed below.
  TakeCorrectionOffsets(o, table, itemSeventeen);
  int32_t size = 0;
  LoadTracePositionsOfFile(size, data);
  bool error = false;
  rt.CoordinateOperation(data, kOpCorrectOffset, float(o.UpdateCorrectOffsetSmooth),
                         table.Offset[size_t(table.Channel)], table.LateralOffset[size_t(table.Channel)],
                         float(o.UpdateCorrectOffsetSmoothDirection), error);
}

// The trace-header update of the chosen item; false when the save must stop.
bool RunTraceHeaderUpdateItem(const std::string& data, const ProjectHeaderSaveOptions& o, ProjectOffsetTable& table,
                              std::string& oneFile, bool firstProfile, TraceHeaderUpdateRoutines& rt) {
  const std::string folder = Dirs.ProjectDirectory + "/ASCII/";
  const std::string base = ProfileBase(data);
  const bool latY = LatitudeToY(o);
  bool error = false;
  // Worked out for any item before the switch; items that need no input file get an empty result,
  // which their cases do not use.
  const ProjectGpsFile gps = ProjectGpsFileFor(o.UpdateTraceHeaders, folder, base);
  switch (o.UpdateTraceHeaders) {
    case kFileHeader: {
      // The axis is switched to Y only while the operation runs and is put back before the error
      // is looked at, so a failed update cannot leave the changed axis in Profile. This is the one
      // item whose error stops the whole save; after the others the function returns true.
      const Str20 kept = Profile.ProfileDirectionAxis;
      if (ProjectHeaderTable.SameDataType && ProjectHeaderTable.CommonDataType == 1 && o.OffsetOnXPostition)
        Profile.ProfileDirectionAxis = "Y";
      rt.CoordinateOperation(data, kOpFileHeader, 0, 0, 0, 0, error);
      Profile.ProfileDirectionAxis = kept;
      return !error;
    }
    case kAsciiFile: rt.ShotGeometry(data, gps.FileName, false, error); break;
    case kAsciiFileInt:
      if (o.AsciiInterpolUseDistancies) rt.LineGeometry(data, gps.FileName, error);
      else rt.ShotGeometry(data, gps.FileName, true, error);
      break;
    case kWsktransGps: {
      std::string file = gps.FileName;
      if (o.GPSReadFromoneSingleFile) {
        // The file is asked for once, at the first profile. oneFile belongs to the caller's loop,
        // so later profiles reuse the choice; a cancelled dialog leaves the name empty for them as
        // well.
        if (firstProfile) {
          FileDialogRequest request;
          request.InitialFolder = Dirs.ProjectDirectory + "/ASCII";
          request.Filter = "gps utm-file|*.utm|gps file|*.*";
          const FileDialogResult chosen = ChooseFileToOpen(request);
          oneFile = chosen.Accepted && !chosen.Files.empty() ? chosen.Files.front() : std::string();
        }
        file = oneFile;
      }
      rt.GpsTable(data, file, 0, latY, gps.Kind, false, error);
      break;
    }
    case kRamacGps: rt.GpsTable(data, gps.FileName, 0, latY, gps.Kind, false, error); break;
    case kCsvGps: rt.GpsTable(data, gps.FileName, 0, latY, gps.Kind, o.NoDegreeConversion, error); break;
    case kNwiGps: rt.GpsTable(data, gps.FileName, 0, false, gps.Kind, false, error); break;
    case kIdsGps:
    case kPulseEkkoGps:
      rt.GpsMarker(data, gps.FileName, 0, latY, gps.Kind, o.ConsiderBlankGPSLines, o.NoDegreeConversion, error);
      break;
    case kUtsiGps:
    case kGeodeGps:
    case kGssiGps:
    case kMarkerGps: rt.GpsMarker(data, gps.FileName, 0, latY, gps.Kind, false, false, error); break;
    case kIdsTimes: rt.IdsTimes(data, gps.FileName, RoundToInt(Profile.MultiChannelNumber), error); break;
    case kGpsTimes:
    case kGpsTimesSpatial: {
      // Plain GPS-times interpolates first, with IgnoreTimeCollect switched off for that call and
      // restored afterwards. The spatial variant goes straight to GpsTimes.
      if (o.UpdateTraceHeaders == kGpsTimes) {
        const bool kept = TraceHeaderOptions.IgnoreTimeCollect;
        TraceHeaderOptions.IgnoreTimeCollect = false;
        rt.Interpolate(data, false, true, false, 2, error);
        TraceHeaderOptions.IgnoreTimeCollect = kept;
      }
      rt.GpsTimes(data, gps.FileName, latY, o.ConsiderBlankGPSLines, false, false, false, gps.Kind,
                  o.NoDegreeConversion, error);
      break;
    }
    case kCorrectOffset:
      // With "correct for offset" ticked, RunFollowUps does the correction. Skipping it here keeps
      // the offset from being applied twice.
      if (!o.CorrectForOffset) RunOffsetCorrection(data, o, table, true, rt);
      break;
    case kSubtractConstant:
      // The constants come from the same two edits as the offsets, so this step is left out when
      // those edits serve the offset correction.
      if (!o.CorrectForOffset) {
        // References into the table: the typed values are stored in the current channel's entries
        // and passed on from there.
        float& x = table.Offset[size_t(table.Channel)];
        float& y = table.LateralOffset[size_t(table.Channel)];
        TextToSingle(o.UpdateCorrectOffsetEdit, x);
        TextToSingle(o.UpdateCorrectLatOffsetEdit, y);
        rt.CoordinateOperation(data, kOpSubtractConstant, 0, x, y, 0, error);
      }
      break;
    case kInterpolationEqual:
      rt.Interpolate(data, false, false, true, 0, error);
      rt.Interpolate(data, false, false, true, 1, error);
      break;
    case kExchangeXY: rt.CoordinateOperation(data, kOpExchangeXY, 0, 0, 0, 0, error); break;
    default: break;
  }
  return true;
}

// Runs after the chosen item in a fixed order: UTM conversion, offset correction, conversion to
// degrees, distances. It returns nothing, so an error in one step neither skips the next nor ends
// the save.
void RunFollowUps(const std::string& data, const ProjectHeaderSaveOptions& o, const ProjectUpdatePanel& panel,
                  ProjectOffsetTable& table, TraceHeaderUpdateRoutines& rt) {
  bool error = false;
  // The panel flag counts as well as the tick: a box can still be ticked while the chosen item
  // disables it, as "fileheader" with x offsets does, and then it must have no effect.
  if (panel.UtmConversionEnabled && o.UtmConversion) {
    TraceHeaderOptions.UTMLatitudeCoordinate = o.UTMLatitudeCoordinate;
    TraceHeaderOptions.UTMConversionZone = 0;
    rt.CoordinateOperation(data, kOpUtmConversion, 0, 0, 0, 0, error);
  }
  if (o.CorrectForOffset) RunOffsetCorrection(data, o, table, false, rt);
  if (o.UtmToDegreeConversion) {
    // "zone" is the box's text while no zone is picked. Only the conversion is dropped then; the
    // distance calculation below still runs.
    if (o.UtmToDegreeZone == "zone") {
      ShowErrorAbort("no valid UTM-zone chosen");
    } else {
      TraceHeaderOptions.UTMLatitudeCoordinate = o.UTMLatitudeCoordinate;
      TraceHeaderOptions.UTMConversionZone = 1;
      TraceHeaderOptions.UTMComboBox = o.UtmToDegreeZone;
      rt.CoordinateOperation(data, kOpUtmDegreeConversion, 0, 0, 0, 0, error);
    }
  }
  if (panel.CalculateDistanciesEnabled && o.CalculateDistancies) {
    // The start distance is reset for each profile, so a value left by the one before cannot carry
    // over.
    CoordinateRun.StartDistance = 0;
    TraceHeaderOptions.CalculateDistanciesUseZCoordinate = false;
    rt.CoordinateOperation(data, kOpCalculateDistances, 0, 0, 0, 0, error);
    // The trace header window is released: its options start from their defaults.
    TraceHeaderOptions = TraceHeaderOptionsState{};
  }
}

}  // namespace

// Indexed by Item, so the order must match the enum: entry 0 is "no", entry 17 the offset
// correction and entry 20 the exchange.
const std::array<const char*, 21> kProjectTraceHeaderUpdates = {
    "no",          "fileheader",     "ASCII-file",    "ASCII-file/int.", "RAMAC-GPS",    "WSKTRANS-GPS",
    "CSV-GPS",     "IDS-GPS",        "IDS-Times",     "PulseEkko-GPS",   "UTSI-GPS",     "GPS-times",
    "GPS-times spatial interpol.",   "NWI-GPS",       "Geode-GPS",       "GSSI-GPS",     "Marker-GPS",
    "correct for offset in profile direction",        "subtract constant value",         "interpolation equal data",
    "exchange xy-coordinates"};

// Picks the input file of an item by trying names in turn. Where none can be opened, the last
// candidate is returned untested, so a name in the result does not mean that the file exists. Kind
// is handed on to the reading routine; items without a file get an empty result.
ProjectGpsFile ProjectGpsFileFor(int32_t Item, const std::string& Folder, const std::string& Base) {
  switch (Item) {
    case kAsciiFile:
    case kAsciiFileInt: return {WithFallback(Folder, Base, ".dst"), 0};
    case kRamacGps: return {WithFallback(Folder, Base, ".cor"), 0};
    case kWsktransGps: return {WithFallback(Folder, Base, ".utm"), 1};
    case kCsvGps: return {WithFallback(Folder, Base, ".csv"), 2};
    case kIdsGps: {
      const std::string first = Folder + Base + ".gps";
      if (Openable(first)) return {first, kGpsIds};
      // The replacements build on each other: after AB345.gps comes AB315.gps, then AB015.gps with
      // trailing underscores removed. The last is not tested.
      const std::string fourth = WithChar(Base, 4, '1');
      if (Openable(Folder + fourth + ".gps")) return {Folder + fourth + ".gps", kGpsIds};
      return {Folder + TrimmedBase(WithChar(fourth, 3, '0')) + ".gps", kGpsIds};
    }
    case kIdsTimes: return {Folder + "INFO" + Utf8Mid(Base, 4, 4) + ".txt", 0};
    case kPulseEkkoGps: {
      const std::string gps = WithFallback(Folder, Base, ".gps");
      // WithFallback may return a missing file, so it is tested again before .gps is settled on.
      // Otherwise .gp2 is taken, with a Kind of its own because the two are read differently.
      if (Openable(gps)) return {gps, kGpsPulseEkko};
      return {WithFallback(Folder, Base, ".gp2"), kGpsPulseEkkoGp2};
    }
    case kUtsiGps: return {WithFallback(Folder, Base, ".gps"), 4};
    case kGpsTimes:
    case kGpsTimesSpatial: {
      // The order is the priority: a .gps under the full name wins over a .gpx, and the trimmed
      // and altered names come last. The flag marks the .gpx entry, which gets Kind 3 instead of
      // 0.
      const std::vector<std::pair<std::string, bool>> tried = {
          {Folder + Base + ".gps", false},
          {Folder + Base + ".gpx", true},
          {Folder + TrimmedBase(Base) + ".gps", false},
          {Folder + WithChar(TrimmedBase(Base), 4, '1') + ".gps", false},
          {Folder + WithChar(WithChar(TrimmedBase(Base), 4, '1'), 3, '0') + ".gps", false}};
      // The loop stops one short of the end, since the last candidate is the answer when the
      // others fail.
      for (size_t k = 0; k + 1 < tried.size(); ++k)
        if (Openable(tried[k].first)) return {tried[k].first, tried[k].second ? 3 : 0, tried[k].second};
      return {tried.back().first, 0, false};
    }
    case kNwiGps: return {WithFallback(Folder, Base, ".nwi"), 4};
    case kGeodeGps: return {WithFallback(Folder, Base, ".log"), kGpsGeode};
    case kGssiGps: return {WithFallback(Folder, Base, ".dzg"), kGpsGssi};
    case kMarkerGps: return {WithFallback(Folder, Base, ".gps"), kGpsMarker};
    default: return {};
  }
}

// Reads lines of channel, offset and lateral offset into the table. False means that the file
// could not be opened; a file without one usable line still gives true and leaves the table as it
// was.
bool ReadProjectOffsetFile(ProjectOffsetTable& Table) {
  std::ifstream in(ResolveCaseInsensitive(FromStoredName(Dirs.ProjectDirectory + "/ASCII/CorrectOffset.txt")),
                   std::ios::binary);
  if (!in) {
    ShowErrorOk("error during reading Correct offset file CorrectOffset.txt");
    return false;
  }
  std::string line;
  while (std::getline(in, line)) {
    const std::vector<std::string_view> fields = LineFields(line);
    double channel = 0, offset = 0, lateral = 0;
    // The first line that lacks three numbers ends the reading, even a blank one; the values taken
    // before it stay.
    if (fields.size() < 3 || !ParseFileNumber(fields[0], channel) || !ParseFileNumber(fields[1], offset) ||
        !ParseFileNumber(fields[2], lateral))
      break;
    const int32_t c = int32_t(channel);
    // Only whole channel numbers from 0 to 64 are stored, which keeps the index inside the table.
    // A line with channel 2.5 or 65 is passed over and reading goes on.
    if (double(c) != channel || c < 0 || c > 64) continue;
    Table.Offset[size_t(c)] = float(offset);
    Table.LateralOffset[size_t(c)] = float(lateral);
  }
  return true;
}

// Puts the offsets to use into the table at t.Channel. The profile header takes precedence over
// the offset file, and the typed values are used when neither is ticked. Only the offset file
// changes the channel.
void TakeCorrectionOffsets(const ProjectHeaderSaveOptions& o, ProjectOffsetTable& t, bool ItemSeventeen) {
  if (o.UpdateCorrectReadFromFileHeader) {
    t.Offset[size_t(t.Channel)] = float(Profile.ProfileStart);
    t.LateralOffset[size_t(t.Channel)] = float(Profile.LinePosition);
  } else if (o.UpdateCorrectReadFromAsciiFile) {
    t.Channel = RoundToInt(Profile.MultiChannelNumber);
    // A channel outside the range falls back to 1. Channel 12 therefore uses entry 1 for item 17,
    // but its own entry for "correct for offset".
    const int32_t low = ItemSeventeen ? 1 : 0, high = ItemSeventeen ? 8 : 64;
    if (t.Channel < low || t.Channel > high) t.Channel = 1;
  } else {
    TextToSingle(o.UpdateCorrectOffsetEdit, t.Offset[size_t(t.Channel)]);
    TextToSingle(o.UpdateCorrectLatOffsetEdit, t.LateralOffset[size_t(t.Channel)]);
  }
}

// True means that the geometry is bad and a message was shown, so the caller must stop. The trace
// increment is checked for any profile, the coordinates only with at least two traces and a
// direction axis of X, Y or Z.
bool CheckTableGeometry() {
  const ProfileState& p = Profile;
  if (p.TraceIncrement <= 0) {
    ShowErrorAbort("traceincrement must not be <= 0");
    return true;
  }
  if (p.NumberOfTraces < 2 || p.ProfileDirectionAxis.empty()) return false;
  const char axis = char(std::toupper(static_cast<unsigned char>(p.ProfileDirectionAxis[0])));
  double start = 0, end = 0;
  if (axis == 'X') start = p.StartX, end = p.EndX;
  else if (axis == 'Y') start = p.StartY, end = p.EndY;
  else if (axis == 'Z') start = p.StartZ, end = p.EndZ;
  else return false;
  // Equal coordinates are refused too: start 10 and end 10 would give a profile without length.
  if (end <= start) {
    ShowErrorAbort("endcoordinate in profile direction must not be smaller than startcoordinate");
    return true;
  }
  return false;
}

// A text that matches none of the six names leaves type 0. The distance dimension must already be
// updated when this runs, because a timeslice copies it.
void DataTypeFromBox(const std::string& Text) {
  Profile.ProfileDataType = 0;
  for (int32_t i = 1; i <= 6; ++i)
    if (Text == kFileHeaderDataTypes[i]) Profile.ProfileDataType = i;
  if (Text == "timeslice") Profile.TimeDimension = Profile.DistanceDimension;
}

// Derives from the options alone which controls apply. The save uses it too, so that a tick in a
// disabled box is ignored there.
ProjectUpdatePanel ProjectUpdatePanelFor(const ProjectHeaderSaveOptions& o) {
  ProjectUpdatePanel p;
  const int32_t item = o.UpdateTraceHeaders;
  // Relies on the order of Item: values 4 to 16, which include the IDS times.
  if (item >= kRamacGps && item <= kMarkerGps) p.OrigCoord = true;
  p.ReadFromOneFile = item == kWsktransGps;
  if (item == kIdsGps || item == kPulseEkkoGps || item == kUtsiGps || item == kGpsTimes || item == kCsvGps ||
      item == kGpsTimesSpatial)
    p.NoDegree = true;
  if (item == kIdsGps) {
    p.BlankLines = true;
    p.BlankLinesHint =
        "if activated blank lines within the gps-file will be considered to be associated with a GPS-mark within the "
        "radar datafile";
  } else if (item == kGpsTimes || item == kGpsTimesSpatial) {
    p.BlankLines = true;
    p.BlankLinesCaption = "max.dev.time 1s";
    p.BlankLinesHint = "if activated acquisition times and GPS times are not synchronized if the deviation between "
                       "them is more than 1 sec";
  }
  p.AsciiInterpolUseDistancies = item == kAsciiFileInt;
  if (item == kCorrectOffset || o.CorrectForOffset) {
    p.OffsetEdits = p.SmoothControls = p.OffsetsFromFile = true;
  } else if (item == kSubtractConstant) {
    p.OffsetEdits = true;
    p.OffsetLabel = "x-value:";
    p.LatOffsetLabel = "y-value:";
  }
  // Comes last because it takes back settings: here the offset goes on x, so the latitude choice,
  // UTM conversion and distance calculation are switched off.
  if (ProjectHeaderTable.SameDataType && ProjectHeaderTable.CommonDataType == 1 && item == kFileHeader) {
    p.OffsetOnX = true;
    p.Latitude = false;
    p.UtmConversionEnabled = p.CalculateDistanciesEnabled = false;
  }
  return p;
}

// False means that the question was declined or that a profile stopped the save. In the second
// case the profiles before it are already written, and the stopping profile's own header is too if
// its trace-header update failed.
bool SaveProjectFileHeaders(ProjectHeaderTableModel& m, TraceHeaderUpdateRoutines& rt) {
  if (!AskYesNo("you want to save the file header changes?")) return false;
  ProfileState& p = Profile;
  // The caption flags may be cleared for the run, so they are kept here and restored after the
  // loop. Inside the loop a stop must use break, not return, or the restore would be missed.
  const bool keptX = Plot.XAxisCaptionFixed, keptY = Plot.YAxisCaptionFixed;
  const ProjectHeaderSaveOptions& o = m.Save;
  const ProjectUpdatePanel panel = ProjectUpdatePanelFor(o);
  bool completed = true;
  ProjectOffsetTable table;
  bool fromFile = o.UpdateCorrectReadFromAsciiFile;
  // The offset file is read once, and its table serves all profiles. If it cannot be opened, the
  // tick is cleared and the save goes on with the typed offsets.
  if ((o.UpdateTraceHeaders == kCorrectOffset || o.CorrectForOffset) && fromFile && !ReadProjectOffsetFile(table)) {
    m.Save.UpdateCorrectReadFromAsciiFile = false;
    fromFile = false;
  }
  std::string oneFile;
  if (!m.UpdateAxisNames) Plot.XAxisCaptionFixed = Plot.YAxisCaptionFixed = false;
  for (int32_t i = 1; i <= Import.FileNameListCount; ++i) {
    const std::string data = HeaderTableDataName(i);
    ReadHeaderTableEntry(i, m.UpdatePlotSettings ? 1 : 0);
    // Written back over the file as read: a field nobody changed keeps its bytes.
    const THeaderAsRead asRead = HeaderAsRead(Files.InputHeaderFileName);
    // Holds a pointer to asRead, which must therefore live until the record has been built. Typed
    // is filled by the row calculation below.
    THeaderWrite write{&asRead, {}, m.UpdatePlotSettings};
    RecomputeHeaderTableRow(m, i, &write.Typed);
    if (CheckTableGeometry()) {
      completed = false;
      break;
    }
    // The distance dimension goes first, since both the timeslice type and the "distance-dim."
    // choice copy it.
    if (m.UpdateDistanceDimension) {
      p.DistanceDimension = Utf8Left(m.DistDimText, kStr20Capacity);
      SetDistanceAxisCaption();
    }
    if (m.UpdateDataType) DataTypeFromBox(m.DataTypeText);
    // When the whole table shares type 4, the time dimension follows the distance dimension,
    // whatever was chosen for time.
    if (p.ProfileDataType == 4 && ProjectHeaderTable.SameDataType) {
      p.TimeDimension = p.DistanceDimension;
      SetTimeAxisCaption();
    } else if (m.UpdateTimeDimension) {
      p.TimeDimension = m.TimeDimText == "distance-dim." ? p.DistanceDimension : Utf8Left(m.TimeDimText, kStr20Capacity);
      SetTimeAxisCaption();
    }
    // Built only after the last change to Profile; a change made below this line would not reach
    // the file.
    const TFileHeaderRecord toWrite = HeaderRecordToWrite(write);
    // A header the program would not open again is not written, nor those after it.
    if (!CheckEditedHeader(toWrite, data)) {
      completed = false;
      break;
    }
    Files.OutputHeaderFileName = Files.InputHeaderFileName;
    // A header the save leaves as it was read stays untouched on disk; the
    // old layout is a change asked for.
    if (!asRead.Valid || toWrite != asRead.Stored || m.ParameterFileOldFormat)
      WriteHeaderRecord(toWrite, m.ParameterFileOldFormat);
    // A copy for each profile, so that the decision on the offset file made before the loop holds
    // throughout.
    ProjectHeaderSaveOptions options = m.Save;
    options.UpdateCorrectReadFromAsciiFile = fromFile;
    if (!RunTraceHeaderUpdateItem(data, options, table, oneFile, i == 1, rt)) {
      completed = false;
      break;
    }
    RunFollowUps(data, options, panel, table, rt);
  }
  Plot.XAxisCaptionFixed = keptX;
  Plot.YAxisCaptionFixed = keptY;
  return completed;
}

// ------------------------------------------------------------------ batch operations

void RelocateTableMarkers(ProjectHeaderTableModel& m, const std::string& PositionText, const std::string& NumberText,
                          bool CommentMarker) {
  // Refused before any entry is read, so the table and Profile stay as they are.
  if (!m.FixTraceIncrement) {
    ShowInformation("markerrelocate only supported with FixTraceIncrement activated");
    return;
  }
  for (int32_t i = 1; i <= Import.FileNameListCount; ++i) {
    ReadHeaderTableEntry(i, 1);
    // A profile that cannot be relocated is listed and skipped; its row is not redrawn and the
    // others go on.
    if (!RelocateByMarker(HeaderTableDataName(i), PositionText, NumberText, CommentMarker)) {
      ListHeaderTableMessage(m, "no relocation could be done for the following files", Import.FileNameList[size_t(i)]);
      continue;
    }
    AdjustProfileCoordinates(m.FixEndCoordinate);
    ShowHeaderInTableRow(m, i);
  }
}

// Gives at most two characters, because the label takes a fixed place in the file name: 7 becomes
// "07", 12 stays "12" and 123 is cut to "12".
std::string ProcessingLabelText(int32_t Value) {
  std::string label = FormatInt(Value);
  if (label.size() == 1) label = "0" + label;
  return label.substr(0, 2);
}

// Plans the renames, refuses clashes, asks, and only then touches files. With label 07, P1__00T
// and its header P1__00R become P1__07T and P1__07R. False means that nothing was renamed; true
// can still come with files listed as failed.
bool ChangeTableProcessingLabel(ProjectHeaderTableModel& m, int32_t Value) {
  const std::string label = ProcessingLabelText(Value);
  const auto upper = [](const fs::path& p) { return UpperCaseAscii(p.filename().string()); };
  // The renames, worked out before anything is touched.
  struct Rename {
    int32_t Entry;
    fs::path Data, Header, NewData, NewHeader;
  };
  std::vector<Rename> renames;
  // Every chosen file under the name it will have, to find two that would share one.
  std::map<std::string, std::vector<std::string>> byNewName;
  for (int32_t i = 1; i <= Import.FileNameListCount; ++i) {
    const std::string& entry = Import.FileNameList[size_t(i)];
    const std::string data = HeaderTableDataName(i);
    // Skips names too short to hold a label and those with A as last but one character, such as a
    // name ending in .DAT, which have no label there to replace.
    if (data.size() < 3 || std::toupper(static_cast<unsigned char>(data[data.size() - 2])) == 'A') continue;
    const std::string stem = data.substr(0, data.size() - 3);
    const std::string header = data.substr(0, data.size() - 1) + "R";
    const fs::path dataPath = ResolveCaseInsensitive(FromStoredName(data));
    const fs::path headerPath = ResolveCaseInsensitive(FromStoredName(header));
    // The folder is taken from the file as found on disk and only the name is new, so a rename
    // stays within its directory.
    const fs::path newDataPath = dataPath.parent_path() / FromStoredName(stem + label + "T").filename();
    const fs::path newHeaderPath = headerPath.parent_path() / FromStoredName(stem + label + "R").filename();
    // A profile that has the label already keeps its name.
    const bool labelled = SameFile(dataPath, ResolveCaseInsensitive(newDataPath)) ||
                          std::equal(data.end() - 3, data.end(), (label + "T").begin(), [](char a, char b) {
                            return std::toupper(static_cast<unsigned char>(a)) == b;
                          });
    // Files that keep their name are entered too. With label 05, P1__00T would land on a chosen
    // P1__05T, and only this entry reveals it. Upper case makes names that differ only in case
    // count as one.
    byNewName[upper(labelled ? dataPath : newDataPath)].push_back(entry);
    if (!labelled) renames.push_back({i, dataPath, headerPath, newDataPath, newHeaderPath});
  }
  std::string shared;
  for (const auto& [name, entries] : byNewName) {
    if (entries.size() < 2) continue;
    std::string line;
    for (const std::string& e : entries) line += (line.empty() ? "" : ", ") + e;
    shared += "\n" + line + " -> " + name;
  }
  // Two profiles under one name would mean that one replaces the other, so the whole change is
  // refused, not just these files.
  if (!shared.empty()) {
    ShowErrorAbort("the processing label cannot be changed - these files would get the same name:" + shared);
    return false;
  }
  // Files outside the table that the new names would replace are named.
  std::string replaced;
  for (const Rename& r : renames)
    for (const fs::path& target : {r.NewData, r.NewHeader}) {
      std::error_code ec;
      if (fs::exists(ResolveCaseInsensitive(target), ec)) replaced += "\n" + ResolveCaseInsensitive(target).filename().string();
    }
  if (!AskYesNo("you want to change the processing label - existing datafiles with this label will be lost" + replaced))
    return false;
  for (const Rename& r : renames) {
    std::string& entry = Import.FileNameList[size_t(r.Entry)];
    std::error_code ec;
    // The old file of the new name in another spelling would stay beside the new one.
    for (const fs::path& target : {r.NewData, r.NewHeader}) {
      const fs::path existing = ResolveCaseInsensitive(target);
      // Removed only when the spelling differs; a file with exactly the new name is replaced by
      // the rename itself.
      if (existing != target) fs::remove(existing, ec);
    }
    // Separate codes, because undoing the data rename reports into ec and must not hide the
    // header's error.
    std::error_code dataError, headerError;
    fs::rename(r.Data, r.NewData, dataError);
    if (!dataError) {
      fs::rename(r.Header, r.NewHeader, headerError);
      // Data and header keep one label: the data file goes back.
      if (headerError) fs::rename(r.NewData, r.Data, ec);
    }
    if (dataError || headerError) {
      ListHeaderTableMessage(m, "the processing label could not be changed for the following files", entry);
      continue;
    }
    // Reached only when both files were renamed, so the list keeps the old name after a failure.
    // The last three characters are exchanged and the rest of the entry keeps its spelling.
    entry = entry.substr(0, entry.size() >= 3 ? entry.size() - 3 : 0) + label + "T";
  }
  // The rows were built from the old names, so the table is rebuilt from the changed list.
  BuildHeaderTable(m);
  return true;
}
