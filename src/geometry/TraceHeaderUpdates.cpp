/*
 * Runs the operation a user picks for rewriting the trace headers of a data file. A constant table
 * ties a type name to its option flags, file filter, reader format and routine tag, and both the
 * window layout and the run look types up there. The run sets up the shared file names and reads
 * the parameter file, then works in two stages: types that import a file or open the table finish
 * in the first switch, and the rest pass a plane test and a yes/no question first. The work goes
 * through virtual methods whose default bodies forward to the import, interpolation and coordinate
 * functions.
 */
#include "geometry/TraceHeaderUpdates.h"

#include "core/BoreholeFiles.h"
#include "core/FileNameRoutines.h"
#include "core/FileNaming.h"
#include "core/GeometryTables.h"
#include "core/GpsMarkerFiles.h"
#include "core/GpsTableFiles.h"
#include "core/GpsTimeTracks.h"
#include "core/HeaderRecord.h"
#include "core/TextRoutines.h"
#include "core/TopographyFiles.h"
#include "core/TracePositions.h"
#include "core/TraceTimeColumns.h"
#include "geometry/CoordinateOperations.h"
#include "geometry/FileHeaderCoordinates.h"
#include "geometry/MarkerHeaders.h"
#include "geometry/PositionInterpolation.h"
#include "platform/FileChooser.h"
#include "platform/Numbers.h"
#include "platform/Prompter.h"
#include "state/GeometryState.h"
#include "state/ProfileState.h"

namespace {

using R = TraceHeaderUpdateRoutine;
constexpr const char* kDst = "shot geometry files (*.DST)|*.DST";
constexpr const char* kTlf = "RAMAC-borehole files (*.tlf)|*.tlf";
constexpr uint32_t kLatA = kShowLatitudeHintA;
// Base set for types that read GPS marker files: the latitude choice and the no-degree box.
// Marker-GPS does not carry it in its row; TraceHeaderUpdateLayout adds it while the master format
// is off.
constexpr uint32_t kGpsMarkerShown = kLatA | kShowNoDegree;

// Format numbers belong to a routine: 4 is NWI-GPS under GpsTable but UTSI-GPS under GpsMarker, so
// a row cannot change its routine and keep its number. A row tagged CoordinateOperation hands its
// name on as the operation, so renaming it changes what is requested as well as what the box
// shows.
const std::vector<TraceHeaderUpdateType> kTypes = {
    {"fileheader", 0, R::CoordinateOperation, "", 0},
    {"fileheader 3D", 0, R::CoordinateOperation, "", 0},
    {"circle", kShowCirclePanel, R::CoordinateOperation, "", 0},
    {"ASCII-file", 0, R::ShotGeometry, kDst, 0},
    {"ASCII-file/interpol.", kShowAsciiInterpolDistances, R::ShotGeometryInterpolated, kDst, 0},
    {"interpolation", 0, R::Interpolation, "", 0},
    {"interpolation 0-data", kShowInterpolation0Panel, R::Interpolation0, "", 0},
    {"interpolation equal data", 0, R::InterpolationEqual, "", 0},
    {"RAMAC-borehole", kShowCirclePanel | kShowBoreholePositions, R::RamacBorehole, kTlf, 0},
    {"RAMAC-borehole/dev.", 0, R::RamacBoreholeDeviation, kTlf, 0},
    {"RAMAC-GPS", kLatA | kShowTraceDelay, R::GpsTable, "GPS data (*.COR)|*.COR", 0},
    {"WSKTRANS-GPS", kLatA | kShowTraceDelay, R::GpsTable, "GPS data (*.ut?)|*.ut;*.utm", 1},
    {"CSV-GPS", kLatA | kShowTraceDelay | kShowNoDegree, R::GpsTable, "GPS data (*.csv)|*.csv", 2},
    {"IDS-GPS", kGpsMarkerShown | kShowBlankLines, R::GpsMarker, "GPS data (*.gps)|*.gps", 0},
    {"IDS-Times", 0, R::IdsTimes, "Times data (*.txt)|*.txt", 0},
    {"PulseEkko-GPS", kGpsMarkerShown, R::GpsMarker, "GPS data (*.gps,*.gp2)|*.gps;*.gp2", 1},
    {"UTSI-GPS", kGpsMarkerShown, R::GpsMarker, "GPS data (*.gps)|*.gps", 4},
    {"GSSI-GPS", kGpsMarkerShown, R::GpsMarker, "GPS data (*.dzg)|*.dzg", 3},
    {"Marker-GPS", kShowMarkerMaster, R::MarkerGps, "GPS data (*.txt,*.gps)|*.txt;*.gps", 5},
    {"NWI-GPS", 0, R::GpsTable, "GPS data (*.nwi)|*.nwi", 4},
    {"Geode-GPS", kGpsMarkerShown, R::GpsMarker, "GPS data (*.log)|*.log", 2},
    {"tabella", 0, R::Tabella, "", 0},
    {"GPS-times", kShowGpsTimesPanel | kShowNoDegree, R::GpsTimes, "", 0},
    {"GPS-times spatial interpol.", kShowGpsTimesPanel | kShowNoDegree, R::GpsTimesSpatial, "", 0},
    {"UTM-conversion", kShowUtmPanel | kShowLatitudeHintB, R::UtmConversion, "", 0},
    {"UTM-DEGREE-conversion", kShowUtmPanel | kShowLatitudeHintB | kUtmZoneFixed, R::UtmDegreeConversion, "", 0},
    {"national conversion", kShowNationalBox | kShowLatitudeHintB, R::NationalConversion, "", 0},
    {"calculate distancies", kShowCalculateDistancesPanel, R::CoordinateOperation, "", 0},
    {"exchange rec. -> distance", 0, R::CoordinateOperation, "", 0},
    {"subtract constant value", kShowSubtractPanel, R::CoordinateOperation, "", 0},
    {"multiply by constant value", 0, R::CoordinateOperation, "", 0},
    {"project on x-coord.", 0, R::CoordinateOperation, "", 0},
    {"topography (x,z values)", kShowTopographyPanel, R::Topography, "Topography-data(*.TOP)|*.TOP|all files|*.*", 0},
    {"correct for offset in profile direction", kShowCorrectOffsetPanel, R::CoordinateOperation, "", 0},
    {"second profile marker positions", 0, R::SecondProfileMarkers, "vorlenw files (*.??T)|*.??T", 0},
    {"CopyCMPCoordToShotRecCoord", 0, R::CoordinateOperation, "", 0},
    {"get ensemble/scandir.from coord.", 0, R::CoordinateOperation, "", 0},
};

// The value is the index of the window's latitude buttons, 0 for x and 1 for y. The window copies
// it into TraceHeaderOptions before a run, so a caller without the window has to set it too.
bool LatitudeToY() { return TraceHeaderOptions.UTMLatitudeCoordinate == 1; }

// An empty result stands for both a cancelled dialog and an accepted one without a file, so
// callers need a single test. If several files come back, the first one is used.
std::string ChooseUpdateFile(const std::string& Folder, const std::string& Filter) {
  FileDialogRequest request;
  request.InitialFolder = Folder;
  request.Filter = Filter;
  const FileDialogResult r = ChooseFileToOpen(request);
  return r.Accepted && !r.Files.empty() ? r.Files.front() : std::string();
}

// A profile direction of Z is refused for every type, a constant axis of Z for every type but the
// circle. With direction X and constant axis Z, "circle" passes and "fileheader" does not. The
// message is shown here, so a caller just ends its run.
bool OnPlane(const std::string& Type) {
  const char direction = AxisLetter(Profile.ProfileDirectionAxis);
  const char constant = AxisLetter(Profile.ProfileConstantAxis);
  if (direction == 'Z' || (constant == 'Z' && Type != kOpCircle)) {
    ShowErrorAbort("actualizing trace header only possible for lines lying within the xy-plane");
    return false;
  }
  return true;
}

// Fixes the meaning of the first three values: radius, x-mid, y-mid. The source is the shared
// window state, not the edits, so ReadWindowEdits has to run first when freshly typed numbers
// matter. Value4 is left alone.
void TakeWindowValues(TraceHeaderUpdateInputs& In) {
  In.Value1 = HeaderWindows.Radius;
  In.Value2 = HeaderWindows.XMid;
  In.Value3 = HeaderWindows.YMid;
}

}  // namespace

const std::vector<TraceHeaderUpdateType>& TraceHeaderUpdateTypes() { return kTypes; }

// The returned pointer leads into the constant table, whose entries are not moved or changed after
// start-up, so callers may keep it and must not delete it.
const TraceHeaderUpdateType* FindTraceHeaderUpdateType(const std::string& Name) {
  for (const TraceHeaderUpdateType& t : kTypes)
    if (Name == t.Name) return &t;
  return nullptr;
}

// Starts from the row's flags and adds those that depend on the current choices. "Marker-GPS" with
// the master format ticked yields its checkbox flag alone; unticked, the latitude choice and the
// no-degree box join it. An unknown name yields 0, which hides every optional control.
uint32_t TraceHeaderUpdateLayout(const std::string& Name, bool MarkerMasterFormat, int32_t GpsTimesFormat) {
  const TraceHeaderUpdateType* t = FindTraceHeaderUpdateType(Name);
  if (!t) return 0;
  uint32_t shown = t->Shown;
  if (t->Routine == R::MarkerGps && !MarkerMasterFormat) shown |= kGpsMarkerShown;
  // Testing the panel flag rather than the routine covers both GPS-times types at once. The format
  // matters here because NMEA and GPX bring in the latitude choice, while the other formats leave
  // it hidden.
  if ((shown & kShowGpsTimesPanel) && (GpsTimesFormat == kGpsTimesNmea || GpsTimesFormat == kGpsTimesGpx))
    shown |= kShowLatitudeHintA;
  return shown;
}

// ------------------------------------------------------------------ the real routines

void TraceHeaderUpdateRoutines::CoordinateOperation(const std::string& File, const std::string& Operation, float V1,
                                                    float V2, float V3, float V4, bool& Error) {
  // The error flag sits between the operation and the values in the function called here, but last
  // in the interface.
  ApplyTraceHeaderCoordinateOperation(File, Operation, Error, V1, V2, V3, V4);
}
void TraceHeaderUpdateRoutines::ShotGeometry(const std::string& File, const std::string& Geometry, bool Interpolate,
                                             bool& Error) {
  // Interpolate is the sole setting a type decides; the literal before it is the same for both
  // ASCII types that come this way.
  ImportShotGeometryFile(Error, File, Geometry, true, Interpolate);
}
void TraceHeaderUpdateRoutines::LineGeometry(const std::string& File, const std::string& Geometry, bool& Error) {
  ImportLineGeometryFile(Error, File, Geometry);
}
void TraceHeaderUpdateRoutines::Topography(const std::string& File, const std::string& Top, bool Shot, bool Receiver,
                                           bool UseX, bool ApplyXZ, bool& Error) {
  ImportTopographyFile(Error, File, Top, Shot, Receiver, UseX, ApplyXZ, false);
}
void TraceHeaderUpdateRoutines::GpsTable(const std::string& File, const std::string& Gps, int32_t Delay,
                                         bool LatitudeY, int32_t Format, bool NoDegree, bool& Error) {
  ImportGpsTableFile(Error, File, Gps, Delay, LatitudeY, Format, NoDegree);
}
void TraceHeaderUpdateRoutines::GpsMarker(const std::string& File, const std::string& Gps, int32_t Delay,
                                          bool LatitudeY, int32_t Format, bool BlankLines, bool NoDegree,
                                          bool& Error) {
  ImportGpsMarkerFile(Error, File, Gps, Delay, LatitudeY, Format, BlankLines, NoDegree);
}
void TraceHeaderUpdateRoutines::IdsTimes(const std::string& File, const std::string& Times, int32_t Channel,
                                         bool& Error) {
  // The import is tied to kColumnValueTimeCollect and to fixed literals for the remaining
  // settings. Just the channel varies, so a times file with another layout needs its own call.
  ImportCoordinateFile(Error, File, Times, true, 1, Channel, kColumnValueTimeCollect, 8, 2, 1);
}
void TraceHeaderUpdateRoutines::GpsTimes(const std::string& File, const std::string& Gps, bool LatitudeY,
                                         bool CheckDeviation, bool UseLineParts, bool CheckAccelerations,
                                         bool Linear, int32_t Format, bool NoDegree, bool& Error) {
  // Four neighbouring bool arguments follow the latitude choice. The compiler accepts them in any
  // order, so check the sequence deviation, line parts, accelerations, linear whenever either
  // signature changes.
  ImportGpxFile(Error, File, Gps, LatitudeY, CheckDeviation, UseLineParts, CheckAccelerations, Linear, Format,
                NoDegree);
}
void TraceHeaderUpdateRoutines::Interpolate(const std::string& File, bool PresetFlags, bool DataTest,
                                            bool PositionTest, int32_t Mode, bool& Error) {
  // The error flag comes before the mode here, the reverse of the interface. As bool& and int32_t
  // they cannot be swapped unnoticed, but the three bools before them can.
  InterpolateTraceHeaderCoordinates(File, PresetFlags, DataTest, PositionTest, Error, Mode);
}
void TraceHeaderUpdateRoutines::RamacBorehole(const std::string& File, const std::string& Tlf, float Borehole1,
                                              float Borehole2, bool Deviation, bool& Error) {
  ImportRamacBoreholeFiles(Error, File, Tlf, Borehole1, Borehole2, Deviation);
}
void TraceHeaderUpdateRoutines::SecondProfileMarkers(const std::string& File, const std::string& Second,
                                                     bool& Error) {
  TakeMarkerHeadersFromSecondProfile(File, Second, Error);
}
// The size the loader reports is dropped, because the run needs just the loaded position table.
// Being virtual, this step can be replaced by a recording test.
void TraceHeaderUpdateRoutines::LoadTracePositions() {
  int32_t size = 0;
  LoadCurrentTracePositions(size);
}

// ------------------------------------------------------------------ the run

TraceHeaderUpdateReload RunTraceHeaderUpdate(TraceHeaderUpdateInputs& In, TraceHeaderUpdateRoutines& Rt) {
  // An unknown type ends the run before any shared state is touched.
  const TraceHeaderUpdateType* t = FindTraceHeaderUpdateType(In.Type);
  if (!t) return TraceHeaderUpdateReload::None;
  // Clears what an earlier run may have left in the same inputs. Just the offset correction fills
  // Value4 later, so other operations receive 0.
  In.Value4 = 0;
  // Both header names are set before the parameter file is read, and that read precedes the first
  // use of Profile below, in the plane test and for the channel number. Keep this order.
  Files.HeaderFileName = HeaderFileNameFromDataName(In.DataFile);
  Files.InputHeaderFileName = Files.HeaderFileName;
  ReadParameterFile(1, 3, 0);
  const std::string ascii = Dirs.ProjectDirectory + "/ASCII/";
  const std::string& file = In.DataFile;
  bool error = false;
  std::string chosen;
  // Stores the choice in the outer variable and reports whether there is one, so a case can end on
  // cancel before its routine has changed anything.
  auto choose = [&](const std::string& Folder, const std::string& Filter) {
    chosen = ChooseUpdateFile(Folder, Filter);
    return !chosen.empty();
  };
  const auto full = TraceHeaderUpdateReload::Full;
  // Cases in this switch return by themselves and ask no yes/no question; cancelling the file
  // dialog is the way out. Types not handled here reach the default and go on to the second stage.
  switch (t->Routine) {
    case R::ShotGeometry:
      if (!choose(ascii, t->Filter)) return TraceHeaderUpdateReload::None;
      Rt.ShotGeometry(file, chosen, false, error);
      return full;
    case R::ShotGeometryInterpolated:
      if (!choose(ascii, t->Filter)) return TraceHeaderUpdateReload::None;
      // Distances and trace numbers as the basis of interpolation use two different importers. The
      // shot importer gets its interpolate flag set here, unlike in the plain ASCII case.
      if (In.AsciiInterpolUseDistances)
        Rt.LineGeometry(file, chosen, error);
      else
        Rt.ShotGeometry(file, chosen, true, error);
      return full;
    case R::Topography:
      if (!choose(ascii, t->Filter)) return TraceHeaderUpdateReload::None;
      Rt.Topography(file, chosen, In.TopographyShot, In.TopographyReceiver, In.TopographyUseX, In.ApplyXZTopography,
                    error);
      return full;
    case R::GpsTable: {
      if (!choose(ascii, t->Filter)) return TraceHeaderUpdateReload::None;
      // NWI-GPS shows no latitude choice, so a fixed false is passed instead of the setting left
      // by another type.
      const bool nwi = t->Format == 4;
      // Options count only if the type shows them. With 5 in the delay box, RAMAC-GPS passes 5
      // while NWI-GPS passes 0, although the hidden box still holds 5. The no-degree box is
      // filtered in the same way.
      const bool withDelay = (t->Shown & kShowTraceDelay) != 0;
      const bool noDegree = (t->Shown & kShowNoDegree) != 0 && In.NoDegreeConversion;
      Rt.GpsTable(file, chosen, withDelay ? In.TraceDelay : 0, nwi ? false : LatitudeToY(), t->Format, noDegree, error);
      return full;
    }
    case R::GpsMarker: {
      if (!choose(ascii, t->Filter)) return TraceHeaderUpdateReload::None;
      int32_t format = t->Format;
      // One row serves two file kinds, so the extension decides. FileExtUpper gives upper case,
      // and "line1.gp2" therefore compares equal to "GP2" and switches the reader format; a .gps
      // file keeps the row's format.
      if (format == kGpsPulseEkko) {
        std::string ext;
        FileExtUpper(chosen, ext);
        if (ext == "GP2") format = kGpsPulseEkkoGp2;
      }
      // The delay is a constant 0 because no type with this routine shows the delay box.
      Rt.GpsMarker(file, chosen, 0, LatitudeToY(), format, In.ConsiderBlankLines, In.NoDegreeConversion, error);
      return full;
    }
    case R::MarkerGps:
      if (!choose(ascii, t->Filter)) return TraceHeaderUpdateReload::None;
      // For this type the blank-lines box means the master format. It selects the reader, which is
      // why the marker call passes a plain false for blank lines rather than the input.
      if (In.ConsiderBlankLines)
        Rt.GpsTable(file, chosen, 0, LatitudeToY(), kGpsTableMarker, false, error);
      else
        Rt.GpsMarker(file, chosen, 0, LatitudeToY(), kGpsMarker, false, In.NoDegreeConversion, error);
      return full;
    case R::IdsTimes:
      if (!choose(ascii, t->Filter)) return TraceHeaderUpdateReload::None;
      Rt.IdsTimes(file, chosen, RoundToInt(Profile.MultiChannelNumber), error);
      return full;
    case R::GpsTimes:
    case R::GpsTimesSpatial: {
      // The dialog filter follows the chosen format, since both rows carry an empty one.
      const bool gpx = In.GpsTimesFormat == kGpsTimesGpx;
      if (!choose(ascii, gpx ? "gpx files (*.gpx)|*.gpx" : "gps files (*.*)|*.*")) return TraceHeaderUpdateReload::None;
      // The plain type first interpolates the headers with the data test on and mode 10, then
      // imports the GPS times. The spatial type leaves that pass out; it is the sole difference
      // between the two here.
      if (t->Routine == R::GpsTimes) Rt.Interpolate(file, false, true, false, 10, error);
      Rt.GpsTimes(file, chosen, LatitudeToY(), In.GpsTimesCheckDeviation, In.GpsTimesUseLineParts,
                  In.GpsTimesCheckAccelerations, In.GpsTimesLinear, In.GpsTimesFormat, In.NoDegreeConversion, error);
      return full;
    }
    case R::RamacBorehole:
    case R::RamacBoreholeDeviation: {
      if (!choose(ascii, t->Filter)) return TraceHeaderUpdateReload::None;
      // The edits go to the shared window state first and from there into In. In the other order
      // the positions typed last would be missed.
      Rt.ReadWindowEdits();
      TakeWindowValues(In);
      const bool deviation = t->Routine == R::RamacBoreholeDeviation;
      // The x-mid and y-mid values serve as the two borehole positions. The deviation type passes
      // 0 for both and sets the flag instead, yet In still receives the values for display.
      Rt.RamacBorehole(file, chosen, deviation ? 0 : In.Value2, deviation ? 0 : In.Value3, deviation, error);
      return full;
    }
    case R::Tabella:
      Rt.OpenTable();
      return TraceHeaderUpdateReload::None;
    case R::SecondProfileMarkers:
      // The plane test comes before the dialog, so a profile that cannot be used costs the user no
      // file choice.
      if (!OnPlane(In.Type)) return TraceHeaderUpdateReload::None;
      if (!choose(Dirs.ProjectDirectory + "/rohdata/", t->Filter)) return TraceHeaderUpdateReload::None;
      Rt.SecondProfileMarkers(file, chosen, error);
      // The shown trace has to be read again, but the position table stays as it is.
      return TraceHeaderUpdateReload::TraceOnly;
    default:
      break;
  }

  if (!OnPlane(In.Type)) return TraceHeaderUpdateReload::None;
  switch (t->Routine) {
    case R::Interpolation:
    case R::Interpolation0:
    case R::InterpolationEqual:
      if (!AskYesNo("you want to interpolate the traceheaders")) return TraceHeaderUpdateReload::None;
      // The three types differ in flags alone: no test, the data test, or the position test. The
      // last one runs twice, with mode 0 and then mode 1.
      if (t->Routine == R::Interpolation) Rt.Interpolate(file, false, false, false, 0, error);
      if (t->Routine == R::Interpolation0) Rt.Interpolate(file, false, true, false, 0, error);
      if (t->Routine == R::InterpolationEqual) {
        Rt.Interpolate(file, false, false, true, 0, error);
        Rt.Interpolate(file, false, false, true, 1, error);
      }
      return full;
    case R::UtmConversion:
    case R::UtmDegreeConversion:
      if (!AskYesNo("you want to perform a " + In.Type)) return TraceHeaderUpdateReload::None;
      // "zone" is the text the window's list starts with, so it means nothing was chosen. The
      // check applies to the degree conversion, whose layout fixes the choice to a distinct zone.
      if (t->Routine == R::UtmDegreeConversion && TraceHeaderOptions.UTMComboBox == "zone") {
        ShowErrorAbort("no valid UTM-zone chosen");
        return TraceHeaderUpdateReload::None;
      }
      Rt.CoordinateOperation(file, In.Type, In.Value1, In.Value2, In.Value3, 0, error);
      return full;
    case R::NationalConversion:
      if (!AskYesNo("you want to perform a " + In.Type)) return TraceHeaderUpdateReload::None;
      // The operation is the text of the national list, not the type name: "national conversion"
      // with the default choice requests "RD-conversion (netherlands)".
      Rt.CoordinateOperation(file, In.NationalConversion, In.Value1, In.Value2, In.Value3, 0, error);
      return full;
    default:
      break;
  }

  // What remains at this point is tagged CoordinateOperation. The branches below prepare the
  // values, and their meaning depends on the type.
  if (!AskYesNo("you want to actualize the trace header based on the " + In.Type + " coordinates"))
    return TraceHeaderUpdateReload::None;
  if (In.Type == kOpCircle || In.Type == kOpCalculateDistances) {
    Rt.ReadWindowEdits();
    TakeWindowValues(In);
  }
  // The two texts go to Value2 and Value3. Subtracting with "5" and "2" passes 5 and 2 there,
  // while Value1 still holds the radius the caller put in.
  if (In.Type == kOpSubtractConstant || In.Type == kOpCorrectOffset) {
    TextToSingle(In.OffsetText, In.Value2);
    TextToSingle(In.LateralOffsetText, In.Value3);
  }
  // The radius in Value1 gives way to the number of smoothing traces, and Value4 takes the
  // direction: 0 back, 1 middle, 2 forward. The defaults give 10 and 0. Trace positions are loaded
  // before the operation starts.
  if (In.Type == kOpCorrectOffset) {
    In.Value1 = float(In.SmoothTraces);
    In.Value4 = float(In.SmoothDirection);
    Rt.LoadTracePositions();
  }
  Rt.CoordinateOperation(file, In.Type, In.Value1, In.Value2, In.Value3, In.Value4, error);
  return full;
}
