#include <algorithm>
#include <vector>

#include "import/DirectConversion.h"
#include "core/AxisCaptions.h"
#include "core/FileNameRoutines.h"
#include "core/FileNaming.h"
#include "core/LongOperation.h"
#include "core/ProjectFolders.h"
#include "core/TextRoutines.h"
#include "import/ConversionDriver.h"
#include "import/HeaderText.h"
#include "import/ImportDialogTables.h"
#include "import/ImportSampleScaling.h"
#include "platform/Prompter.h"
#include "state/DisplaySettings.h"
#include "state/GlobalSettings.h"
#include "state/ImportState.h"
#include "state/ProfileState.h"
#include "state/StartupState.h"

namespace {

constexpr int32_t kMaxInputNameLength = 80;

struct DirectFormat {
  int32_t code;
  const char* name;
};
constexpr DirectFormat kDirectFormats[] = {{1, "RADAN"}, {5, "PULSEEKKO"}, {8, "MALA RD3"}, {10, "GEOSCAN32"},
                                           {14, "UTSI"},  {19, "IDS"},       {20, "SEGY"},     {21, "SEG2"},
                                           {48, "CROSSOVER"}};

// The folder of a file name, without the separator.
std::string FolderOf(const std::string& name) {
  std::string folder;
  ExtractFilePathPart(name, false, folder);
  return folder;
}

}  // namespace

bool IsDirectConversionCode(int32_t Code) { return !DirectImportFormatName(Code).empty(); }

std::string DirectImportFormatName(int32_t Code) {
  for (const DirectFormat& f : kDirectFormats) {
    if (f.code != Code) continue;
    const std::string& base = Files.ProfileBaseName;
    if (Code == 8 && !base.empty() && base.back() == '7') return "MALA RD7";
    return f.name;
  }
  return {};
}

void SetFormatDefaults() {
  const std::string& format = Import.ImportFormat;
  if (format == "ASCII-MATRIX") Import.FreeFileHeaderSize = Import.FreeTraceHeaderSize = 0;
  if (format == "UTSI") Profile.NumberOfSamples = 256;
  if (format == "INFRASENSE") Profile.NumberOfSamples = 254;
  if (format == "ASCII-OYO8BIT" || format == "OYO8BIT") Profile.NumberOfSamples = 1024;
  SetTimeDimensionForFormat();
  Profile.MarkerMode = 1;
  ImportState& im = Import;
  if (format == "SEGY-PRISM") im.TimeIncrementInPs = im.ReadMarkerEvent = true;
  // The strict format check refuses real SEG-2 recordings (their file
  // strings end otherwise than the standard's); SEG-Y needs it to find the
  // byte order.
  if (format == "SEG2") im.ImportControlFormat = im.ControlFormatBoolean = false;
  if (format == "SEGY" || format == "SEGY-PRISM") im.ImportControlFormat = im.ControlFormatBoolean = true;
}

void PrepareDirectConversion() {
  const int32_t code = Import.DirectImportFormat;
  if (!IsDirectConversionCode(code)) return;
  const bool reducedFace = GlobalSettings.Lumox2DMode || GlobalSettings.CrossholeMode;
  Import.ImportFormat = DirectImportFormatName(code);
  if (reducedFace) {
    Profile.DataFormatCode = 3;
    Profile.FileNameSpecification = "manual input";
    Profile.DistanceDimension = "METER";
    Profile.StartY = Profile.EndY = 0;
    Profile.ProfileDirectionAxis = std::string(1, 'X');
    Profile.ProfileConstantAxis = std::string(1, 'Y');
    Profile.NominalFrequency = 0;
    Files.TimeSliceBaseName = Startup.ApplicationTitle;
  } else {
    Profile.FileNameSpecification = "original name";
  }
  // Nobody chooses the geometry here: what is not set takes its start-up
  // value (a line along x, in metres). A line numbered by its traces is what
  // the last recording knew of itself, not a choice for this one.
  const std::vector<std::string>& units = kDistanceDimItems;
  if (std::find(units.begin(), units.end(), Profile.DistanceDimension) == units.end())
    Profile.DistanceDimension = "METER";
  if (Profile.DistanceDimension == "TRACENR.") {
    SetRecordingDistanceUnit("METER");
    PlaceRangeOnProfileAxis(0, 0);
  }
  if (Profile.ProfileDirectionAxis.empty() || Profile.ProfileConstantAxis.empty()) {
    Profile.ProfileDirectionAxis = std::string(1, 'X');
    Profile.ProfileConstantAxis = std::string(1, 'Y');
  }
  SetDefaultColorScale();
  SetFormatDefaults();
  SetDistanceAxisCaption();
  SetTimeAxisCaption();
}

bool RunDirectConversion(const std::string& StartFile) {
  const int32_t code = Import.DirectImportFormat;
  if (!IsDirectConversionCode(code) || StartFile.empty()) return false;
  const bool reducedFace = GlobalSettings.Lumox2DMode || GlobalSettings.CrossholeMode;
  std::string fileName;
  ExtractFileNameUpper(StartFile, fileName);
  if (fileName.size() > size_t(kMaxInputNameLength)) {
    ShowErrorOk("length of original filename (without path) must not exceed 80 characters - please check");
    Import.DirectImportFormat = 0;
    return false;
  }
  const std::string folder = FolderOf(StartFile);
  std::string parent, last;
  SplitLastFolder(StartFile, parent, last);
  std::string project = folder;
  if (last == "ASCII") {
    Dirs.ImportDirectory = parent + "/ASCII";
    project = parent;
  } else {
    Dirs.ImportDirectory = folder;
  }
  if (!reducedFace) Dirs.ProjectDirectory = project;
  CreateProjectFolders(Dirs.ProjectDirectory);
  Dirs.RawDataDirectory = Dirs.ProjectDirectory + "/ROHDATA";
  Files.HeaderFileName = Dirs.RawDataDirectory + "/MESSROH.PAR";
  Import.FileNameListCount = 1;
  Import.FileNameList[1] = fileName;

  BeginLongOperation();
  // Nobody chose an integer profile: a recording whose samples the 16-bit
  // layout would change is kept as it is, in single precision.
  if (IsIntegerLayout(Profile.DataFormatCode) && !ScanImportSamples(code, true).Int16Layout)
    Profile.DataFormatCode = 3;
  Files.NewDataFileName.clear();
  ConvertImportFiles(true, kMaxTracesPerConversion, Import.ImportErrorFlag, code);
  EndLongOperation();
  // A name was made for the output before the recording was read: only a
  // profile that was written is shown.
  const bool converted = !Import.ImportErrorFlag && !Files.NewDataFileName.empty() &&
                         CanOpenFile(HeaderFileNameFromDataName(Files.NewDataFileName));
  if (converted) {
    Files.DataFileNames[size_t(Import.ImportTargetSlot == 2 ? 2 : 1)] = Files.NewDataFileName;
    if (Import.ImportTargetSlot == 2) Plot.PlotShowSecondLine = true;
  }
  Import.DirectImportFormat = 0;
  return converted;
}
