#include "volume3d/data/ScanRun.h"

#include <algorithm>
#include <filesystem>

#include "core/FileNameRoutines.h"
#include "core/LongOperation.h"
#include "import/ConversionDriver.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "state/ImportState.h"
#include "state/ProfileState.h"
#include "state/Volume3DState.h"

namespace fs = std::filesystem;

const TScanDataFormat& ScanDataFormat(int32_t Item) {
  static const TScanDataFormat formats[10] = {
      {8, "MALA RD3", "original data (*.rd3)|*.rd3"},
      {14, "UTSI", "original data (*.hdr)|*.hdr"},
      {5, "PULSEEKKO", "original data (*.dt1)|*.dt1"},
      {1, "RADAN", "original data (*.dzt)|*.dzt"},
      {19, "IDS", "original data (*.dt)|*.dt"},
      {21, "SEG2", "original data (*.sg2)|*.sg2"},
      {20, "SEGY", "original data (*.sgy;*.seg)|*.sgy;*.seg"},
      {33, "MALA RD6", "original data (*.rd6)|*.rd6"},
      {19, "IDS", "original data (*.dt)|*.dt"},
      {10, "GEOSCAN32", "original data (*.gpr)|*.gpr?"},
  };
  return formats[std::clamp(Item, 0, 9)];
}

bool RunScanAssembly(const TScanRunSettings& Settings, std::vector<std::string> ScanFiles) {
  Volume3D.Cube3DFileNames[1].clear();
  Volume3D.Cube3DFileNames[2].clear();
  if (ScanFiles.empty()) return false;
  const std::string project = Dirs.ProjectDirectory;
  if (project.empty() || !fs::is_directory(FromStoredName(project))) {
    ShowErrorAbort("actual working directory does not exist - please change it within the working directory box");
    return false;
  }
  if (ScanFiles.size() > size_t(kFileNameListCapacity)) {
    ShowErrorAbort("too many files chosen (max.: " + std::to_string(kFileNameListCapacity) + ")");
    return false;
  }
  const TScanDataFormat& format = ScanDataFormat(Settings.DataFormat);
  Import.ImportFormat = format.ImportFormat;
  Import.ImportSeveralFiles = false;
  if (Settings.DataFormat == 4) Import.ImportReadCoordinates = false;

  std::sort(ScanFiles.begin(), ScanFiles.end());
  if (Settings.DataFormat == 7) std::reverse(ScanFiles.begin(), ScanFiles.end());
  const std::string folder = fs::path(FromStoredName(ScanFiles[0])).parent_path().string();
  Dirs.ImportDirectory = folder;
  const std::string name = ScanVolumeBaseName(Settings.FileNameEdit);
  Profile.FileNameSpecification = "manual input";
  Profile.ManualFileName = name;
  Dirs.RawDataDirectory = project + "\\ROHDATA";
  Files.HeaderFileName = Dirs.RawDataDirectory + "\\MESSROH.PAR";
  Import.FileNameListCount = int32_t(ScanFiles.size());
  for (size_t i = 0; i < ScanFiles.size(); ++i) ExtractFileNameUpper(ScanFiles[i], Import.FileNameList[i + 1]);
  Import.ImportCombineMode = Settings.DataFormat == 7 ? "3D-file equidistant" : "combine lines/shots";
  Profile.ProfileDataType = 3;
  bool aborted = false;
  Files.NewDataFileName.clear();
  ConvertImportFiles(true, kMaxTracesPerConversion, aborted, format.Code);
  if (aborted || Files.NewDataFileName.empty()) return false;
  const std::string imported = Files.NewDataFileName;

  TScanSplitRequest split;
  split.Grid = Settings.Grid;
  split.ImportFile = imported;
  split.XFile = project + "\\Scan3DFileX.dat";
  split.YFile = project + "\\Scan3DFileY.dat";
  split.FlipX = Settings.FlipX, split.FlipY = Settings.FlipY;
  split.DistanceDimension = Settings.DistanceDimension;
  float maxAbs = 0;
  if (!SplitScanFile(split, maxAbs)) return false;

  TScanVolumeRequest build;
  build.Grid = Settings.Grid;
  if (build.Grid.Type == 3) build.Grid.NumberY = build.Grid.NumberX, build.Grid.TracesY = build.Grid.TracesX;
  build.XFile = split.XFile, build.YFile = split.YFile;
  build.OutputFile = Dirs.RawDataDirectory + "\\" + name + ".dat";
  build.WriteEnvelope = Settings.BuildEnvelope;
  build.AddByMaxAbs = Settings.AddByMaxAbs;
  if (!BuildScanVolume(build, maxAbs)) return false;
  Volume3D.Cube3DFileNames[1] = build.OutputFile;
  if (build.WriteEnvelope && (build.Grid.Type == 2 || build.Grid.Type == 3))
    Volume3D.Cube3DFileNames[2] = ScanEnvelopeFileName(build.OutputFile);
  return true;
}
