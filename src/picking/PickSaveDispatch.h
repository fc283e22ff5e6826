#pragma once
// The save of the pick save dialog: it fills the current pick list's header
// from the dialog's boxes and the current profile and hands the list to the
// writer of the chosen format. The dialog passes what its controls hold; the
// 2D window's automatic save runs the same save with the automatic name.
#include <array>
#include <cstdint>
#include <string>

#include "picking/PickAsciiExport.h"
#include "state/PickExportState.h"

// Items of the format list.
enum PickSaveFormat : int32_t {
  kSaveVorlenWin = 0,
  kSaveFreeAscii = 1,
  kSaveKml = 2,
  kSaveColumns = 3,
  kSaveTomography2D = 4,
  kSaveTomography3D = 5,
  kSaveGeoTomCG = 6,
  kSavePickDifferences = 7,
  kSaveGN = 8,
  kSaveGNMigration = 9,
};
constexpr int32_t kPickSaveFormats = 10;
// Items of the crosshole face's format list.
enum PickSaveCrossholeFormat : int32_t { kCrossholeTomography3D = 0, kCrossholeVorlenWin = 1 };

// The dialog's boxes as the save reads them: edits as their texts, check
// boxes as ticks, lists and spin edits as numbers. Names are those of the
// controls.
struct TPickSaveSettings {
  int32_t FormatGroup = kSaveVorlenWin;
  int32_t Crosshole_FormatGroup = kCrossholeTomography3D;
  std::string FileNameEdit;
  bool AutomaticName = false, BackupFile = false, CloseAfterSaving = false, ViewGraph = false;
  std::string GNMigOutputPath = "outputpath";  // the output folder, ending with a separator

  // VorlenGroupBox (the old-format box is PickSaveDialog.OldFormat)
  std::string GlobalCodeEdit, LayerNumberEdit, MeanVelocityEdit;
  bool CheckForShotReceiversPositions = true, SaveOnlyPicksWithActualCode = false;

  // AsciiPanel and the free ASCII panel
  int32_t NThPickEdit = 1;
  std::string VelocityEdit;
  bool ExportSeveralPickFiles = false;
  bool UsePickVelocities = false, UseTraceHeaderElevations = true;
  std::string ElevationReferenceEdit = "0";

  // ColumsGroupBox
  bool CheckDepths = false, CheckAmplitudes = false, CheckXYZReccoordinates = false,
       CheckXYZShotReccoordinates = false, CheckTimes = false, CheckPickCodes = false, CheckDataFileName = false,
       ExchangeDirAndConst = false, CheckAngles = false, CheckAnglesEnabled = false, CheckTraceNumber = false,
       UsePickVelocitiesAsciiColums = false, AddMeridianStripes = false;
  int32_t AddMeridianStripesValue = 3;

  // TomographyGroupBox
  int32_t TomographyGroup = 0;
  bool ExportSeveralPickFiles1 = false, TomoUseYAsZCoord = false;

  // KMLGroupBox
  int32_t KMLLatitudeCoordinate = 0;
  bool KMLUtmToDegreeConversion = false;
  std::string KMLUtmToDegreeZoneCombo = "zone";
  int32_t KLMIconSize = 5;
  std::string KMLNthPick = "1";
  bool KMLMinMaxMedValue = false;
  int32_t KMLCoordinateWaypoints = 0, KMLCoordinateWaypointsStyle = 0;
  bool KMLViewPicksWithCoordinates = true;
  int32_t KMLNthKMLPickEdit = 1, KMLWaypointsDecimalPlaces = 0;
  int32_t KMLDepths = 1;
  std::string KMLVelocity;
  bool UsePickVelocitiesAsciiKml = false;
  std::string KMLElevationReferenceEdit = "0";
  bool KMLUseTraceHeaderElevations = true;

  // GNGroupBox
  std::string GN1ONREdit, GN1VelocityEdit, GN1RichtungEdit, AmplitudeClassEdit, ReferenceAmpEdit;
  bool LuftTriggerung = false;

  // GNMigGroupBox
  std::string GN2VelocityEdit;
  std::array<std::string, kGNDirectionClasses + 1> GN2AngleTexts{};  // the grid's angle column, [1..400]
  int32_t SpinEdit1 = 1, SpinEdit2 = 2, SpinEdit3 = 0, SpinEdit4 = 9999, SpinEdit5 = 0, SpinEdit6 = 3, SpinEdit8 = 1;
  bool CheckBox1 = false, GNAllcode = false, GNSwitchAngles = false, GNUseRotationAroundZ = true,
       GNProjection = false, GN3DView = false;
};

struct TPickSaveOutcome {
  bool Error = false;  // a writer failed or the save was refused: the dialog stays open
  bool Close = false;  // close after saving
  TExportListing Listing;
};

// The name an automatic save uses: the current profile's file name in upper
// case without folder and extension (the profile's base name in the 2D face).
std::string AutomaticPickFileName();

// The file the current choice would write for the name in FileNameEdit.
std::string PickSaveTargetPath(const TPickSaveSettings& Settings);

// Runs the save. Automatic: the 2D window's automatic save. Settings may
// change as the save changes the dialog (the automatic name, an unticked
// several-files box). A box that holds no number ends the save after the
// conversion's message.
void RunPickSave(TPickSaveSettings& Settings, bool Automatic, TPickSaveOutcome& Outcome);

// The direction-angle file of the current choice: output folder + name + ".GNA".
std::string DirectionAngleFilePath(const TPickSaveSettings& Settings);
// The grid's angle texts as angles: 0 for an empty text, numbers rounded.
// Throws ConversionError for a text that is no number.
std::array<int32_t, kGNDirectionClasses + 1> DirectionAnglesOfTexts(
    const std::array<std::string, kGNDirectionClasses + 1>& Texts);
// "mark": whether some pick of PickList has |Code| - ClassCode within 0..99.
bool DirectionClassHasPicks(int32_t ClassCode);
