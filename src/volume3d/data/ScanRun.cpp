/*
 * Takes the chosen scan files of a grid survey to one 3D file. RunScanAssembly has
 * ImportScanOriginals join the scans into one profile, resamples it when a new trace increment
 * calls for it and splits it into an x and a y file. Then it either processes these and combines
 * them, or combines first and processes the 3D file. The steps hand results on through shared
 * state: Profile holds the current header, Files the names and CurrentStep the flow, so their
 * order matters. The scan counts travel in a local grid that later steps may change.
 */
#include <algorithm>
#include <filesystem>

#include "volume3d/data/ScanRun.h"
#include "core/FileNameRoutines.h"
#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "core/ScratchFile.h"
#include "core/WholeProfile.h"
#include "processing/EditTraceInterpolation.h"
#include "processing/FlowRunner.h"
#include "volume3d/data/LineRaster.h"
#include "volume3d/data/ScanGridSize.h"
#include "core/ProcessingFlow.h"
#include "state/CurrentStep.h"
#include "core/LongOperation.h"
#include "import/ConversionDriver.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "state/ImportState.h"
#include "state/ProfileState.h"
#include "state/ScanSettingsState.h"
#include "state/Volume3DState.h"
#include "volume3d/data/ScanPositions.h"
#include "volume3d/data/ScanProcessingChain.h"

namespace fs = std::filesystem;

namespace {

// Compares before it overwrites, since the result tells whether the counts in the window are out
// of date. The type is copied too but does not count as a change.
bool TakeOverGridCounts(TScanGrid& Grid, const TScanGrid& Analysed) {
  const bool changed = Grid.TracesX != Analysed.TracesX || Grid.NumberX != Analysed.NumberX ||
                       Grid.TracesY != Analysed.TracesY || Grid.NumberY != Analysed.NumberY;
  Grid = Analysed;
  return changed;
}

}  // namespace

// The row is the item number that other code tests for (7 for RD6, 8 for positioned IDS scans), so
// rows must not be moved. Items 4 and 8 share one code and differ only in the import settings. An
// item outside 0 to 9 is clamped: -1 gives the first row, 12 the last.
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

// Runs a flow with a single step on the import as data file 1, then copies the result back over
// the import and writes its header anew. The former name of data file 1 is put back on every way
// out.
bool ResampleScanImport(const std::string& Imported, double NewIncrement) {
  const std::string previous = Files.DataFileNames[1];
  Files.DataFileNames[1] = Imported;
  Files.InputHeaderFileName = HeaderFileNameFromDataName(Imported);
  CurrentStep.ProcessingLabelNumber = 0;
  ClearFlowSteps(CurrentStep.ProcessingFlow);
  // Each scan on its own: resampled as one run, scans would trade traces
  // and no longer hold the counts of the grid.
  CurrentStep.ProcessingFlow[0] = EachLineResamplingStep(float(NewIncrement));
  CurrentStep.ProcessingFlowCount = 1;
  // The resampled profile only passes through its processed name: a
  // processed profile of that name from before is the user's and comes back.
  SetAsideFiles earlier;
  // The object earlier lives until the function returns, so it still holds the set-aside files
  // while the result is copied below.
  if (!SetAsideFlowOutput(earlier)) {
    Files.DataFileNames[1] = previous;
    return false;
  }
  bool first = true, abort = false;
  RunProcessingFlow(first, abort, Flags.CancelFlag, true, 1, 1, nullptr, false, 0);
  // Comes before the check for an abort, so that a stopped flow restores the name as well.
  Files.DataFileNames[1] = previous;
  if (abort || Flags.CancelFlag) return false;
  const std::string resampled = Files.OutputDataFileName;
  // Reading the header of the result makes it the current one; WriteParameterFile below then
  // stores it under the import's header name.
  if (!ReadLineHeader(resampled) || !CopyProfileData(resampled, Imported, false, 1, 1)) return false;
  Files.OutputHeaderFileName = HeaderFileNameFromDataName(Imported);
  WriteParameterFile(false);
  return true;
}

// Both the import and RunScanAssembly ask this with the untouched Settings, so they agree even
// after the run has cleared ReadBaseline in its own copy.
bool IsPositionedScanImport(const TScanRunSettings& Settings) {
  return Settings.DataFormat == 8 || Settings.Controls.ReadBaseline;
}

// Checks the folder and the number of files, sets the shared import variables for the format and
// converts everything into one profile. ScanFiles is a copy because it gets sorted here; the
// caller's list keeps its order.
std::string ImportScanOriginals(const TScanRunSettings& Settings, std::vector<std::string> ScanFiles,
                                TScanPositions* Positions) {
  if (ScanFiles.empty()) return {};
  const std::string project = Dirs.ProjectDirectory;
  if (project.empty() || !fs::is_directory(FromStoredName(project))) {
    ShowErrorAbort("actual working directory does not exist - please change it within the working directory box");
    return {};
  }
  if (ScanFiles.size() > size_t(kFileNameListCapacity)) {
    ShowErrorAbort("too many files chosen (max.: " + std::to_string(kFileNameListCapacity) + ")");
    return {};
  }
  const TScanDataFormat& format = ScanDataFormat(Settings.DataFormat);
  Import.ImportFormat = format.ImportFormat;
  Import.ImportSeveralFiles = false;
  // The import dialog's settings each format needs.
  switch (Settings.DataFormat) {
    case 4: Import.ImportReadCoordinates = Import.ReadCoordinates = false; break;
    case 5: Import.SwapBytesBoolean = false, Import.SavedImportSwapBytes = false; break;
    case 6: Import.ReadFileHeader = true, Import.TimeIncrementInPs = true; break;
    case 8:
      Import.SwapBytesBoolean = Import.SavedImportSwapBytes = true;
      Import.ImportReadCoordinates = Import.ReadCoordinates = true;
      Profile.ProfileDirectionAxis = "";
      break;
    case 9: Import.SwapBytesBoolean = Import.SavedImportSwapBytes = true; break;
    default: break;
  }

  // The order of the names becomes the order of the scans. It is a plain text order: "scan10"
  // comes before "scan2", so numbers need leading zeros to sort by value.
  std::sort(ScanFiles.begin(), ScanFiles.end());
  if (Settings.DataFormat == 7) std::reverse(ScanFiles.begin(), ScanFiles.end());
  // Only the first file's folder is taken, so the chosen files are expected to lie together.
  const std::string folder = fs::path(FromStoredName(ScanFiles[0])).parent_path().string();
  Dirs.ImportDirectory = folder;
  const std::string name = ScanVolumeBaseName(Settings.FileNameEdit);
  Profile.FileNameSpecification = "manual input";
  Profile.ManualFileName = name;
  Files.TimeSliceBaseName = name;
  Dirs.RawDataDirectory = project + "/ROHDATA";
  Files.HeaderFileName = Dirs.RawDataDirectory + "/MESSROH.PAR";
  ScanSettings.ScanFlipFromImport = false;
  TScanPositions positions;
  const bool positioned = IsPositionedScanImport(Settings);
  if (positioned) {
    Profile.ProfileDataType = 3;
    if (!ImportPositionedScans(Settings, ScanFiles, positions)) return {};
  } else {
    Import.FileNameListCount = int32_t(ScanFiles.size());
    // FileNameList counts from 1, the vector from 0.
    for (size_t i = 0; i < ScanFiles.size(); ++i) ExtractFileNameUpper(ScanFiles[i], Import.FileNameList[i + 1]);
  }
  Import.ImportCombineMode = Settings.DataFormat == 7 ? "3D-file equidistant" : "combine lines/shots";
  Profile.ProfileDataType = 3;
  bool aborted = false;
  // Cleared first so that a name found after the conversion can only come from this run; an empty
  // one means that nothing was written.
  Files.NewDataFileName.clear();
  ConvertImportFiles(true, kMaxTracesPerConversion, aborted, format.Code);
  // A cancelled import holds only part of the scans: it stays, as the
  // conversion told, and nothing is built from it.
  if (aborted || Flags.CancelFlag || Files.NewDataFileName.empty()) return {};
  const std::string imported = Files.NewDataFileName;
  if (positioned) {
    WritePositionedImportRanges(positions, Settings.Grid.Type, imported);
    if (Positions) *Positions = positions;
  }
  return imported;
}

// Needs the import first, as it sets the trace increment that the grid checks, the split and the
// processing rely on. Each step that fails ends the run at once, and the files written so far
// stay.
bool RunScanAssembly(const TScanRunSettings& Settings, std::vector<std::string> ScanFiles) {
  // Kept before the import, which can replace the header variables; it is put back below unless
  // the import supplies the spacing itself.
  const float dialogLineIncrement = Profile.LineIncrement;
  // The static correction moves each trace by the start time its recording
  // tells; the import keeps it only when asked to.
  const bool readStartTime = Settings.Controls.StaticCorrection && Settings.Controls.StaticIndex == 0;
  Import.SavedImportReadStartTime = Import.ReadStartTimeBoolean = readStartTime;
  TScanPositions positions;
  const std::string imported = ImportScanOriginals(Settings, ScanFiles, &positions);
  if (imported.empty()) return false;
  const bool positioned = IsPositionedScanImport(Settings);
  const std::string project = Dirs.ProjectDirectory;
  const std::string name = ScanVolumeBaseName(Settings.FileNameEdit);
  // A copy, since the run switches off options that turn out not to apply; the caller's settings
  // stay as they were chosen.
  TScanControls c = Settings.Controls;
  const int32_t type = c.AcquisitionType = Settings.Grid.Type;
  c.DataFormat = Settings.DataFormat;
  const bool rd6 = Settings.DataFormat == 7;
  TScanGrid grid = Settings.Grid;
  // Positioned scans tell their counts and, without a baseline, their spacing.
  if (positioned) {
    // A baseline that could not be read no longer decides the flips.
    c.ReadBaseline = positions.BaselineRead;
    grid.TracesX = positions.TracesX, grid.NumberX = positions.NumberX;
    grid.TracesY = positions.TracesY, grid.NumberY = positions.NumberY;
  }

  // Only the rd6 import sets the scan increment itself.
  if (positioned && positions.LineIncrementFound) Profile.LineIncrement = float(positions.LineIncrement);
  else if (!rd6) Profile.LineIncrement = dialogLineIncrement;
  // Without a spacing the scans take the trace increment: 0 with traces 0.05 apart becomes 0.05.
  // Type 2 does this without a message.
  if (Profile.LineIncrement == 0) {
    if (type != 2) ShowInformation("scan increment was 0 - has been set to traceincrement");
    Profile.LineIncrement = Profile.TraceIncrement;
  }
  double newIncrement = Profile.TraceIncrement;
  if (type == 2 && c.InterpolateToTraceIncrement && Profile.LineIncrement != Profile.TraceIncrement)
    newIncrement = CheckScanGridSize(grid, Profile.LineIncrement, Profile.TraceIncrement);
  // Type 3 uses the x counts for both directions, so the y counts must be overwritten before the
  // split reads the grid.
  if (type == 3) grid.NumberY = grid.NumberX, grid.TracesY = grid.TracesX;
  // Compared as a float, the precision of the header value, so that extra digits of the double
  // alone start no resampling.
  if (float(newIncrement) != Profile.TraceIncrement && !ResampleScanImport(imported, newIncrement)) return false;

  TScanSplitRequest split;
  split.Grid = grid;
  split.SquareGrid = !rd6 && !c.InterpolateToTraceIncrement;
  split.ImportFile = imported;
  split.XFile = project + "/Scan3DFileX.dat";
  split.YFile = project + "/Scan3DFileY.dat";
  split.FlipX = Settings.FlipX, split.FlipY = Settings.FlipY;
  split.DistanceDimension = Settings.DistanceDimension;
  split.DataFormat = Settings.DataFormat;
  split.ChosenFiles = int32_t(ScanFiles.size());
  split.FlipEverySecond = c.FlipEverySecond, split.ReadBaseline = c.ReadBaseline, split.FlipMode = c.FlipMode;
  split.DoTraceInterpolation = c.DoTraceInterpolation;
  if (positioned) {
    for (const TPositionedScan& p : positions.Scans) {
      split.ScanTraces.push_back(p.Traces);
      // Start positions are handed over for types 0 and 1 only, the trace counts for every type.
      if (type <= 1) split.ScanStarts.push_back(p.Start);
    }
    split.ProfileStart = positions.ProfileStart;
  }
  float maxAbs = 0;
  const bool splitDone = SplitScanFile(split, maxAbs);
  // Counts an analysis took over are the window's from now on.
  if (TakeOverGridCounts(grid, split.Grid) && Settings.ShowCounts) Settings.ShowCounts(grid);
  if (!splitDone) return false;
  ScanSettingsState& st = ScanSettings;
  st.ScanMaxAbsValue = maxAbs;
  // Emptied so that a name found after processing belongs to this run; the build below falls back
  // to the split file when a name is empty.
  st.ScanFileNames = {};
  // The envelope needs both parts, combined after processing.
  st.ScanSectionFileLoaded = Settings.BuildEnvelope && (type == 2 || type == 3) && c.ProcessIndependently;
  st.XScanSamples = st.YScanSamples = 0;

  // When the counts do not pass the multiples check, interpolation is dropped for the rest of the
  // run, in the local copy only.
  if (type == 2 && c.InterpolateToTraceIncrement && !rd6 && Profile.LineIncrement != Profile.TraceIncrement &&
      !CheckScanMultiples(grid))
    c.InterpolateToTraceIncrement = false;
  TScanVolumeRequest build;
  std::string volume, envelope;
  build.OutputFile = Dirs.RawDataDirectory + "/" + name + ".dat";
  build.WriteEnvelope = st.ScanSectionFileLoaded;
  build.AddByMaxAbs = Settings.AddByMaxAbs;
  // Turns the offset into whole traces: 0.1 at a trace increment of 0.02 gives a shift of 5. The
  // test for an increment above 0 keeps the division valid.
  if (Settings.DataFormat == 8 && type == 3 && st.PolarisationOffset != 0 && Profile.TraceIncrement > 0)
    build.PolarisationShift = RoundToInt(st.PolarisationOffset / Profile.TraceIncrement);
  TScanChainContext chain;
  // Stays fixed while the chain changes grid, so the second data set also starts from the counts
  // before processing.
  chain.Kept = grid;
  chain.NewIncrement = newIncrement;
  chain.RetakeDialogValues = Settings.RetakeDialogValues;
  if (c.ProcessIndependently) {
    // Type 0 runs data set 1 only, type 1 only data set 2, the others 1 and then 2.
    chain.First = type == 1 ? 2 : 1;
    chain.Last = type == 0 ? 1 : 2;
    for (int32_t f = chain.First; f <= chain.Last; ++f) {
      chain.F = f;
      chain.Input = f == 1 ? split.XFile : split.YFile;
      if (!RunScanProcessingChain(c, chain, grid)) return false;
      // Read right after the run, while the header of this data set is still current; the first
      // data set sees 0.
      chain.PreviousSamples = Profile.NumberOfSamples;
    }
    // Taken after the loop because compression changes the traces per scan: 35 kept traces with a
    // factor of 2 become 18.
    build.Grid = grid;
    build.XFile = st.ScanFileNames[1].empty() ? split.XFile : st.ScanFileNames[1];
    build.YFile = st.ScanFileNames[2].empty() ? split.YFile : st.ScanFileNames[2];
    // For a single direction the other side names its plain split file.
    if (type == 0) build.YFile = split.YFile;
    if (type == 1) build.XFile = split.XFile;
    if (!BuildScanVolume(build, maxAbs)) return false;
    st.ScanMaxAbsValue = maxAbs;
    volume = build.OutputFile;
    if (build.WriteEnvelope) envelope = ScanEnvelopeFileName(build.OutputFile);
  } else {
    build.Grid = grid;
    build.XFile = st.ScanFileNames[1] = split.XFile;
    build.YFile = st.ScanFileNames[2] = split.YFile;
    if (!BuildScanVolume(build, maxAbs)) return false;
    st.ScanMaxAbsValue = maxAbs;
    // The combined file is processed as data set 1, so its result replaces the x file name in
    // ScanFileNames[1]. The envelope name stays empty on this path.
    chain.First = chain.Last = chain.F = 1;
    chain.Input = build.OutputFile;
    if (!RunScanProcessingChain(c, chain, grid)) return false;
    volume = st.ScanFileNames[1];
  }
  // Removes the steps of the chain from the shared flow, so that they are not left over for later
  // processing.
  ClearFlowSteps(CurrentStep.ProcessingFlow);
  CurrentStep.ProcessingFlowCount = 0;
  // The 3D window loads the files left here on its next activation; a cube
  // it holds stays until then, with its own names.
  Files.DataFileNames[1] = volume;
  Files.DataFileNames[2] = envelope;
  Volume3D.Data3DLoaded = false;
  return true;
}
