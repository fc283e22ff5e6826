/*
 * Turns the settings of one save into a call of the matching pick writer. RunPickSave resets the
 * outcome and calls Dispatch, which fills the header of Picks.PickList and then branches into the
 * crosshole face or the format switch. Each branch translates the settings into the options its
 * writer takes. The writers get the shared pick list, so the header has to be complete before a
 * branch runs. Failure travels two ways: as the outcome's Error flag, and as a ConversionError
 * from a number box, which is caught only in RunPickSave.
 */
#include <QImage>
#include <algorithm>
#include <cmath>

#include "picking/PickSaveDispatch.h"
#include "core/FileNameRoutines.h"
#include "core/HeaderRecord.h"
#include "core/TextRoutines.h"
#include "picking/GNMigration.h"
#include "picking/GNReflectorList.h"
#include "picking/PhaseSearch.h"
#include "picking/PickExportText.h"
#include "picking/PickFiles.h"
#include "picking/PickKmlExport.h"
#include "picking/PickList.h"
#include "picking/PickSaveServices.h"
#include "platform/FileChooser.h"
#include "platform/Numbers.h"
#include "platform/Prompter.h"
#include "platform/Text1252.h"
#include "state/DisplaySettings.h"
#include "state/GlobalSettings.h"
#include "state/ImportState.h"
#include "state/PickState.h"
#include "state/ProfileState.h"

namespace {

// A number box: Value takes the box's number unless the box is empty or "-".
// Throws ConversionError for anything else that is no number.
void ReadNumberBox(const std::string& Text, double& Value) {
  // The caller's starting value survives an empty box: with layer 3 in the header, "-" keeps 3 and
  // "5" gives 5.
  if (Text.empty() || Text == "-") return;
  TextToDouble(Text, Value);
}

double NumberBoxOrZero(const std::string& Text) {
  double value = 0;
  ReadNumberBox(Text, value);
  return value;
}

// The clamp comes first so that the rounded number fits int32_t: 3000000000 becomes 2147483647.
int32_t RoundedBox(double value) { return RoundToInt(std::clamp(value, -2147483648.0, 2147483647.0)); }

std::string UpperFileName(const std::string& Path) {
  std::string name;
  ExtractFileNameUpper(Path, name);
  return name;
}

void CorrectCoordinatesFromHeaders() {
  QImage image, work;
  CorrectPicksOnData(Files.DataFileNames[1], image, work, 1, 1, Picks.PickCount, Picks.PickCount, Picks.PickList,
                     false, false, false, Picks.CurrentPickCode, kCoordinatesFromHeaders, 0, false, 0, 0, 0);
}

// The ".PCK" save of "Vorlen Win" (also the crosshole face's second item).
void SaveBinary(const TPickSaveSettings& s, bool Short, bool& error) {
  const int32_t type = Profile.ProfileDataType;
  const TPickFileHeader& h = Picks.PickList.Header;
  // Written as !(x > 0) so that a NaN velocity warns too. The warning does not stop the save, and
  // the five listed data types skip it.
  if (type != 1 && type != 2 && type != 3 && type != 5 && type != 6 && (!(h.MeanVelocity > 0) || h.LayerNumber < 1))
    ShowWarning("no layer velocity or layer number entered - saving will be done nevertheless");
  // Has to run before the filter below, because the work list takes copies and would not see a
  // later change to Picks.PickList.
  if (s.CheckForShotReceiversPositions) CorrectCoordinatesFromHeaders();
  TPickList* list = &Picks.PickList;
  int32_t count = Picks.PickCount;
  // The matching picks are copied to the work list, so the current list keeps all of its own. With
  // 10 picks, 4 of them with the current code, the writer gets the work list and a count of 4.
  if (s.SaveOnlyPicksWithActualCode) {
    TPickList& work = Picks.PickListWork;
    work.Header = Picks.PickList.Header;
    work.Picks.clear();
    for (int32_t j = 1; j <= PicksHeld(Picks.PickCount, Picks.PickList); ++j)
      if (Picks.PickList.Pick(j).Code == Picks.CurrentPickCode) work.Picks.push_back(Picks.PickList.Pick(j));
    list = &work;
    count = int32_t(work.Picks.size());
  }
  auto save = [&](const std::string& name) {
    if (Short) SavePickFileShort(count, *list, error, name);
    else SavePickFile(count, *list, error, name);
  };
  save(s.FileNameEdit);
  // The backup is written only after the first file succeeded, from the same list and in the same
  // form. The name loses its extension first, so "line1.pck" gives "line1_backup". Both calls use
  // the same error flag.
  if (!error && s.BackupFile) {
    std::string name = s.FileNameEdit;
    StripFileExt(name);
    save(name + "_backup");
  }
}

// Collects the options that the column, tomography and crosshole exports share. Format, velocity
// and pick step are left to the caller, which has to set them before the export.
TAsciiExportOptions ColumnOptions(const TPickSaveSettings& s) {
  TAsciiExportOptions o;
  o.Depths = s.CheckDepths;
  o.Amplitudes = s.CheckAmplitudes;
  o.ReceiverXYZ = s.CheckXYZReccoordinates;
  o.ShotReceiverXYZ = s.CheckXYZShotReccoordinates;
  o.AcquisitionTimes = s.CheckTimes;
  o.PickCodes = s.CheckPickCodes;
  o.FileNameColumn = s.CheckDataFileName;
  // A box that is ticked but disabled does not count.
  o.Angles = s.CheckAngles && s.CheckAnglesEnabled;
  o.TraceNumbers = s.CheckTraceNumber;
  o.LinePosition = float(Profile.LinePosition);
  o.TomographyKind = s.TomographyGroup;
  o.YAsZ = s.TomoUseYAsZCoord;
  o.Sort = true;
  o.ShowResult = true;
  o.ExchangeDirAndConst = s.ExchangeDirAndConst;
  o.UsePickVelocities = s.UsePickVelocitiesAsciiColums;
  o.AddMeridianStripes = s.AddMeridianStripes;
  o.AddMeridianStripesValue = s.AddMeridianStripesValue;
  o.OutputFolder = s.GNMigOutputPath;
  o.Free.UsePickVelocities = s.UsePickVelocities;
  o.Free.UseTraceHeaderElevations = s.UseTraceHeaderElevations;
  return o;
}

// Asks for the pick files to merge into FileNameList; false on cancel.
bool ChoosePickFilesToMerge(int32_t& FileCount) {
  FileDialogRequest request;
  request.Title = "open several pick files for export to ASCII";
  request.InitialFolder = Dirs.ProjectDirectory + "/LINEDATA/";
  request.Filter = "pick files|*.PCK";
  const FileDialogResult chosen = ChooseFilesToOpen(request);
  if (!chosen.Accepted || chosen.Files.empty()) return false;
  std::vector<std::string> names = chosen.Files;
  // The cut comes before the sort, so the files kept are the first ones in the chooser's order.
  // The message does not end the merge; it goes on with the shortened list.
  if (names.size() > size_t(kFileNameListCapacity)) {
    names.resize(size_t(kFileNameListCapacity));
    ShowErrorAbort("max.number of datafiles of " + std::to_string(kFileNameListCapacity) + " reached");
  }
  // Upper-cased copies are compared, so "b.PCK" sorts between "A.PCK" and "C.PCK"; the names
  // themselves stay unchanged.
  std::sort(names.begin(), names.end(),
            [](const std::string& a, const std::string& b) { return UpperCaseAscii(a) < UpperCaseAscii(b); });
  // The list is filled from slot 1, and the folder is dropped. Slots beyond FileCount keep their
  // earlier content, so readers must stop at FileCount.
  for (size_t i = 0; i < names.size(); ++i) Import.FileNameList[i + 1] = Utf8Left(UpperFileName(names[i]), 80);
  FileCount = int32_t(names.size());
  return true;
}

void SaveText(TPickSaveSettings& s, TPickSaveOutcome& outcome) {
  const int32_t index = s.FormatGroup;
  if ((index == kSaveTomography2D || index == kSaveTomography3D) && Profile.DistanceDimension != "METER" &&
      Profile.DistanceDimension != "FOOT")
    ShowWarning("distance dimension must be METER OR FOOT for a subsequent tomography");
  TAsciiExportOptions o = ColumnOptions(s);
  o.Format = index;
  // Two boxes stand for the same choice on different panels: free ASCII and columns read the
  // first, the tomography formats and GeoTomCG the second. Pick differences never merge files.
  o.SeveralFiles = index == kSaveFreeAscii || index == kSaveColumns ? s.ExportSeveralPickFiles
                   : index == kSavePickDifferences                  ? false
                                                                    : s.ExportSeveralPickFiles1;
  // Cancelling the file choice counts as an error, so nothing is written and the dialog is not
  // closed.
  if (o.SeveralFiles && !ChoosePickFilesToMerge(o.FileCount)) {
    outcome.Error = true;
    return;
  }
  o.Velocity = float(NumberBoxOrZero(s.VelocityEdit));
  o.NthPick = s.NThPickEdit;
  // The reference is read only if the layout has an elevation column and the trace headers do not
  // supply the elevations. Otherwise the option keeps its default, and a text that is no number in
  // this box cannot end the save.
  if (PickSaveDialog.FreeAsciiColumns[kFreeElevation] != 0 && !s.UseTraceHeaderElevations)
    o.Free.ElevationReference = TextToFloatOrZero(s.ElevationReferenceEdit);
  ExportPicksToAscii(Picks.PickCount, Picks.PickList, outcome.Error, s.FileNameEdit, Files.DataFileNames[1], o,
                     outcome.Listing);
}

void SaveKml(const TPickSaveSettings& s, TPickSaveOutcome& outcome) {
  // Starts at 0, so an empty box hands the writer a pick step of 0 and not the 1 the box begins
  // with.
  double n = 0;
  ReadNumberBox(s.KMLNthPick, n);
  // "zone" is the list's initial text and means that nothing was chosen yet. The refusal comes
  // before the writer is called.
  if (s.KMLUtmToDegreeConversion && s.KMLUtmToDegreeZoneCombo == "zone") {
    ShowErrorAbort("no valid UTM-zone chosen");
    outcome.Error = true;
    return;
  }
  TKmlExportOptions o;
  o.NthPick = RoundedBox(n);
  o.ValueKind = s.KMLDepths;
  o.Velocity = float(NumberBoxOrZero(s.KMLVelocity));
  o.UsePickVelocities = s.UsePickVelocitiesAsciiKml;
  o.UseTraceHeaderElevations = s.KMLUseTraceHeaderElevations;
  if (s.KMLDepths == 2 && !s.KMLUseTraceHeaderElevations)
    o.ElevationReference = TextToFloatOrZero(s.KMLElevationReferenceEdit);
  o.LatitudeCoordinate = s.KMLLatitudeCoordinate;
  o.UtmToDegree = s.KMLUtmToDegreeConversion;
  o.Zone = s.KMLUtmToDegreeZoneCombo;
  o.IconSize = s.KLMIconSize;
  o.MinMaxMean = s.KMLMinMaxMedValue;
  o.Waypoints = s.KMLCoordinateWaypoints;
  o.NthWaypoint = s.KMLNthKMLPickEdit;
  o.WaypointStyle = s.KMLCoordinateWaypointsStyle;
  o.WaypointDecimals = s.KMLWaypointsDecimalPlaces;
  o.ViewPicks = s.KMLViewPicksWithCoordinates;
  ExportPicksKml(Picks.PickCount, Picks.PickList, outcome.Error, s.FileNameEdit, o);
}

void SaveGNList(const TPickSaveSettings& s, TPickSaveOutcome& outcome) {
  // Amplitude classes and reference start from the values of the last save, so an empty box keeps
  // them, while an empty velocity box gives 0. All three boxes are read before PickExport is
  // changed; a bad text in the last one therefore leaves the stored values as they were.
  double velocity = 0, classes = PickExport.GNAmplitudeClassCount, reference = PickExport.GNReferenceAmplitude;
  ReadNumberBox(s.GN1VelocityEdit, velocity);
  ReadNumberBox(s.AmplitudeClassEdit, classes);
  ReadNumberBox(s.ReferenceAmpEdit, reference);
  PickExport.GNAmplitudeClassCount = RoundedBox(classes);
  PickExport.GNReferenceAmplitude = float(reference);
  TGNListOptions o;
  o.UseTraceHeaderPositions = Plot.UseTraceHeaderDistances;
  o.DirectionText = s.GN1RichtungEdit;
  o.ObjectNumberText = s.GN1ONREdit;
  o.AirTrigger = s.LuftTriggerung;
  float v = float(velocity);
  ExportGNReflectorList(Picks.PickCount, Picks.PickList, s.FileNameEdit, Files.DataFileNames[1], outcome.Error, o,
                        v, outcome.Listing);
}

void SaveGNMigration(const TPickSaveSettings& s, TPickSaveOutcome& outcome) {
  // Set in advance so that each early return below reports a refused save.
  outcome.Error = true;
  if (!AskYesNo("you want to do a migration with the actual direction settings?")) return;
  const double velocity = NumberBoxOrZero(s.GN2VelocityEdit);
  // An empty box reads as 0 and is refused here as well.
  if (!(velocity > 0)) {
    ShowErrorOk("velocity <= 0");
    return;
  }
  // The texts are converted before anything is stored: a text that is no number throws here, and
  // neither PickExport nor the angle file is touched.
  const std::array<int32_t, kGNDirectionClasses + 1> angles = DirectionAnglesOfTexts(s.GN2AngleTexts);
  PickExport.GNDirectionAngles = angles;
  // The file is also asked for when a name is known but its line is not shown. Cancelling then
  // keeps the known name; only an empty name ends the save.
  if (PickExport.BoreholeFileName.empty() || !CurrentPickSaveServices().BoreholeLineShown()) {
    FileDialogRequest request;
    request.InitialFolder = Dirs.ProjectDirectory;
    const FileDialogResult chosen = ChooseFileToOpen(request);
    if (chosen.Accepted && !chosen.Files.empty()) PickExport.BoreholeFileName = chosen.Files.front();
  }
  if (PickExport.BoreholeFileName.empty()) {
    ShowErrorAbort("no borehole line loaded");
    return;
  }
  // The angles are saved ahead of the migration, so they do not depend on its result.
  SaveDirectionAngleFile(DirectionAngleFilePath(s), angles);
  TGNMigrationOptions o;
  o.Resolution = s.SpinEdit1;
  o.MinCode = s.SpinEdit3;
  o.MaxCode = s.SpinEdit4;
  o.Extrapolation = s.SpinEdit5;
  o.StartEndPicks = s.SpinEdit8;
  o.StopCriterion = s.SpinEdit2;
  o.SpreadFilter = s.CheckBox1;
  o.SpreadFactor = s.SpinEdit6;
  o.AllCodes = s.GNAllcode;
  o.SwitchAngles = s.GNSwitchAngles;
  o.RotationAroundZ = s.GNUseRotationAroundZ;
  o.Projection = s.GNProjection;
  o.View3D = s.GN3DView;
  o.OutputFolder = s.GNMigOutputPath;
  o.BoreholeFileName = PickExport.BoreholeFileName;
  MigrateGNReflectors(Picks.PickCount, Picks.PickList, s.FileNameEdit, Files.DataFileNames[1], outcome.Error,
                      Plot.UseTraceHeaderDistances, float(velocity), o, outcome.Listing);
  PickExport.BoreholeFromPickSave = 1;
  CurrentPickSaveServices().ShowBoreholeView();
}

void Dispatch(TPickSaveSettings& s, bool Automatic, TPickSaveOutcome& outcome) {
  ReadHeaderOfLineSlot(1);
  TPickFileHeader& h = Picks.PickList.Header;
  // Both boxes start from the header's values and are read before the header is written. An empty
  // box keeps the old value, and a bad text throws while the header is still unchanged.
  double layer = h.LayerNumber, mean = h.MeanVelocity;
  ReadNumberBox(s.LayerNumberEdit, layer);
  ReadNumberBox(s.MeanVelocityEdit, mean);
  h.LayerNumber = RoundedBox(layer);
  h.MeanVelocity = float(mean);
  h.SRDistance = Profile.SourceReceiverDistance;
  h.GlobalCode = Utf8Left(s.GlobalCodeEdit, 40);
  h.PickDistanceUnit = Utf8Left(Profile.DistanceDimension, 20);
  h.PickTimeUnit = Utf8Left(Profile.TimeDimension, 20);
  h.DataFileName = Utf8Left(UpperFileName(Files.DataFileNames[1]), 20);
  h.ListColor = Picks.PickColor;
  h.NumberOfPicks = Picks.PickCount;
  h.Reserved113 = 0;
  // The fallbacks come after the boxes, so a typed velocity or layer number wins. An empty or
  // non-positive one becomes the plot's medium velocity or layer 1.
  if (Automatic) {
    if (!(h.MeanVelocity > 0)) h.MeanVelocity = Plot.MediumVelocity;
    if (h.LayerNumber < 1) h.LayerNumber = 1;
    // Unticked so that SaveText does not open the file chooser during an automatic save. The
    // change reaches the caller through the settings.
    if (s.FormatGroup == kSaveColumns) s.ExportSeveralPickFiles = false;
    s.FileNameEdit = AutomaticPickFileName();
  }

  if (GlobalSettings.CrossholeMode) {
    if (s.Crosshole_FormatGroup == kCrossholeTomography3D) {
      CorrectCoordinatesFromHeaders();
      TAsciiExportOptions o = ColumnOptions(s);
      o.Format = kExportTomography3D;
      // Velocity and pick step are fixed at 0 here; the dialog's boxes for them are not read.
      o.Velocity = 0;
      o.NthPick = 0;
      ExportPicksToAscii(Picks.PickCount, Picks.PickList, outcome.Error, s.FileNameEdit, Files.DataFileNames[1], o,
                         outcome.Listing);
      if (s.ViewGraph) CurrentPickSaveServices().ShowVelocityDepthChart(Picks.PickCount);
    } else {
      // The ordinary format list still decides the form of the file: item 0 writes the full pick
      // file, any other item the short one. PickSaveTargetPath uses the same test.
      SaveBinary(s, s.FormatGroup != kSaveVorlenWin, outcome.Error);
    }
    outcome.Close = !outcome.Error && s.CloseAfterSaving && s.Crosshole_FormatGroup == kCrossholeVorlenWin;
    return;
  }

  switch (s.FormatGroup) {
    case kSaveVorlenWin: SaveBinary(s, false, outcome.Error); break;
    case kSaveFreeAscii:
    case kSaveColumns:
    case kSaveTomography2D:
    case kSaveTomography3D:
    case kSaveGeoTomCG:
    case kSavePickDifferences: SaveText(s, outcome); break;
    case kSaveKml: SaveKml(s, outcome); break;
    case kSaveGN: SaveGNList(s, outcome); break;
    // Returns before Close is worked out, so a migration never closes the dialog.
    case kSaveGNMigration: SaveGNMigration(s, outcome); return;
    default: return;
  }
  // Relies on the order of the enum: items 0 to 2 (Vorlen Win, free ASCII, KML) may close the
  // dialog, items 3 and up leave it open.
  outcome.Close = !outcome.Error && s.CloseAfterSaving && s.FormatGroup >= kSaveVorlenWin && s.FormatGroup <= kSaveKml;
}

}  // namespace

std::string AutomaticPickFileName() {
  // A data file "line01.dat" in some folder gives "LINE01"; the base name of the 2D face is only
  // put in upper case and stripped of an extension.
  std::string name = GlobalSettings.Lumox2DMode ? UpperCaseAscii(Files.ProfileBaseName) : UpperFileName(Files.DataFileNames[1]);
  StripFileExt(name);
  return name;
}

// Repeats the choices of Dispatch without saving, so a change to a format's branch there has to be
// made here too. With the name "line1.pck", the GN list gives "line1.GNP" in the ASCII folder.
std::string PickSaveTargetPath(const TPickSaveSettings& Settings) {
  std::string name = Settings.FileNameEdit;
  StripFileExt(name);
  if (GlobalSettings.CrossholeMode) {
    if (Settings.Crosshole_FormatGroup == kCrossholeVorlenWin) return PickFilePath(name, Settings.FormatGroup != kSaveVorlenWin);
    return AsciiExportPath(name, kExportTomography3D, Settings.GNMigOutputPath);
  }
  switch (Settings.FormatGroup) {
    case kSaveVorlenWin: return PickFilePath(name, false);
    case kSaveKml: return KmlExportPath(name);
    case kSaveGN: return AsciiFolder() + name + ".GNP";
    case kSaveGNMigration: return Settings.GNMigOutputPath + name + ".GNZ";
    default: return AsciiExportPath(name, Settings.FormatGroup, Settings.GNMigOutputPath);
  }
}

void RunPickSave(TPickSaveSettings& Settings, bool Automatic, TPickSaveOutcome& Outcome) {
  // Clears what an earlier save left, so a caller may reuse the same outcome.
  Outcome = TPickSaveOutcome{};
  try {
    Dispatch(Settings, Automatic, Outcome);
  } catch (const ConversionError& e) {
    ShowErrorAbort(e.what());
    Outcome.Error = true;
    Outcome.Close = false;
  }
}

std::string DirectionAngleFilePath(const TPickSaveSettings& Settings) {
  // The name is joined as it stands, without stripping an extension: "a.b" gives "a.b.GNA".
  return Settings.GNMigOutputPath + Settings.FileNameEdit + ".GNA";
}

std::array<int32_t, kGNDirectionClasses + 1> DirectionAnglesOfTexts(
    const std::array<std::string, kGNDirectionClasses + 1>& Texts) {
  // Element 0 stays 0, since the classes count from 1.
  std::array<int32_t, kGNDirectionClasses + 1> angles{};
  for (int i = 1; i <= kGNDirectionClasses; ++i) angles[size_t(i)] = RoundedBox(TextToFloatOrZero(Texts[size_t(i)]));
  return angles;
}

bool DirectionClassHasPicks(int32_t ClassCode) {
  for (int32_t j = 1; j <= PicksHeld(Picks.PickCount, Picks.PickList); ++j) {
    // Computed in 64 bits so that neither the absolute value nor the difference can overflow. For
    // class code 200, a pick code of -250 gives 50 and matches, while 300 gives 100 and does not.
    const int64_t d = std::llabs(int64_t(Picks.PickList.Pick(j).Code)) - int64_t(ClassCode);
    if (d >= 0 && d <= 99) return true;
  }
  return false;
}
