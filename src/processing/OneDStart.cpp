#include "processing/OneDStart.h"

#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "core/LongOperation.h"
#include "platform/FileChooser.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "processing/OneDProcessingServices.h"
#include "processing/PrestackTravelTimes.h"
#include "processing/StepFrame.h"
#include "processing/VelocityFileView.h"
#include "processing/VelocityStepChecks.h"
#include "processing/WholeFileRoutines.h"
#include "state/CurrentStep.h"
#include "state/DisplaySettings.h"
#include "state/OneDProcessingState.h"

namespace {

// Enables the locked windows again however the run ends.
class WindowLock {
 public:
  WindowLock() { CurrentOneDProcessingHost().SetDataWindowsEnabled(false); }
  ~WindowLock() { CurrentOneDProcessingHost().SetDataWindowsEnabled(true); }
  WindowLock(const WindowLock&) = delete;
  WindowLock& operator=(const WindowLock&) = delete;
};

// Hides the status window however the run ends.
class StatusWindow {
 public:
  StatusWindow() { BeginLongOperation(); }
  ~StatusWindow() {
    if (open_) EndLongOperation();
  }
  // Clears the flag first so that the destructor does not end the same long operation a second
  // time.
  void Close() {
    open_ = false;
    EndLongOperation();
  }
  StatusWindow(const StatusWindow&) = delete;
  StatusWindow& operator=(const StatusWindow&) = delete;

 private:
  bool open_ = true;
};

bool Is(const char* name) { return CurrentStep.CurStepName == name; }

// A cancelled or empty choice leaves the earlier name in OneDDialog and is not reported to the
// caller, so the run goes on with that name.
void AskTopographyFile() {
  FileDialogRequest request;
  request.InitialFolder = Dirs.ProjectDirectory;
  request.Filter = "3D-topography(top*.*)|top*.*";
  const FileDialogResult chosen = ChooseFileToOpen(request);
  if (chosen.Accepted && !chosen.Files.empty()) OneDDialog.TopographyFileName = chosen.Files.front();
}

// False when the raster could not be made: the step must not run on it.
bool GenerateRaster(int Kind, int Flag) {
  StartStatusReport();
  AddStatusLine("generate 2D-velocity file");
  AddStatusLine("from input file: " + ShownName(Files.DataFileNames[1]));
  AddStatusLine("velocity file: " + ShownName(VelocityRasterFileName()));
  return GenerateStepVelocityFile(VelocityRasterFileName(), Kind, Flag);
}

// The velocity information of a 2D-velocity step; false when the step is
// not to run.
bool PrepareVelocityInformation() {
  CurrentStepState& st = CurrentStep;
  const int source = st.CurStepParam2;
  const bool kirchhoff3D = Is("3D-Kirchh. 2D-vel.");
  // The same source number asks for different files: source 2 is a model list and source 3 an
  // adaptation file for the 3D-Kirchhoff step, while both are a velocity file for the other steps.
  // Source 0 stays with the model list and source 1 is an adaptation file for either.
  enum class Kind { ModelList, Adaptations, VelocityFile } kind = Kind::ModelList;
  if (source == 1 || (kirchhoff3D && source == 3))
    kind = Kind::Adaptations;
  else if (!kirchhoff3D && (source == 2 || source == 3))
    kind = Kind::VelocityFile;
  FileDialogRequest request;
  request.InitialFolder = Dirs.ProjectDirectory + "/rohdata/";
  switch (kind) {
    case Kind::ModelList:
      request.Filter = "2D-models(*.2DM)|*.2DM";
      request.DefaultExt = "2DM";
      break;
    case Kind::Adaptations:
      request.Filter = "adaptations(*.hyp)|*.hyp";
      request.DefaultExt = "HYP";
      break;
    case Kind::VelocityFile:
      request.Filter = "Vorlen velocity file(*.??t)|*.??t";
      request.DefaultExt = "??t";
      break;
  }
  const FileDialogResult chosen = ChooseFileToOpen(request);
  if (!chosen.Accepted || chosen.Files.empty() || chosen.Files.front().empty()) return false;
  const std::string name = chosen.Files.front();
  switch (kind) {
    case Kind::ModelList:
      if (!ReadStepVelocityModelList(name)) return false;
      break;
    case Kind::Adaptations:
      if (!LoadStepAdaptationFile(name)) return false;
      break;
    case Kind::VelocityFile:
      Files.SecondDataFileName = name;
      Files.VelocityFileName = name;
      break;
  }
  if (source == 2 || source == 3) {
    if (Is("FD-migration")) {
      // From here on the raster is the step's velocity file; the chosen file only serves as input
      // of the resampling.
      Files.VelocityFileName = VelocityRasterFileName();
      if (!ResampleStepVelocityFile(name, VelocityRasterFileName())) return false;
    } else if (kirchhoff3D) {
      // Subtracting 2 turns sources 2 and 3 into 0 and 1, the kinds the last branch passes for
      // sources 0 and 1. Source 3 has loaded an adaptation file above, just as source 1 does, and
      // so generates with kind 1.
      if (!GenerateRaster(source - 2, 1)) return false;
    } else {
      ShowStepVelocityFile(Is("prestack migration") ? 2 : 1, name);
    }
  } else if (!Is("prestack migration") && !GenerateRaster(source, 1)) {
    return false;
  }
  CurrentOneDProcessingHost().MakeLineCurrent(1);
  return true;
}

// The output of a step on a velocity raster is not its input: the step
// would refuse only after the raster is made.
bool OutputNameAccepted() {
  if (!StepNeedsVelocityInformation()) return true;
  const std::string& input = Files.DataFileNames[1];
  if (!SameDataFile(input, ProcessedDataFileName(input, CurrentStep.ProcessingLabelNumber))) return true;
  ShowErrorOk("inputfile name = output file name - please change processing label");
  return false;
}

}  // namespace

std::string VelocityRasterFileName() { return Dirs.ProjectDirectory + "/ROHDATA/VELOC0001.DAT"; }

void GuardVelocityRaster(FileRollback& Raster) {
  // Prestack migration has a raster name of its own. Data and header are guarded as a pair,
  // because an old raster beside a new header would not belong together.
  const std::string data = Is("prestack migration") ? PrestackVelocityRasterFileName() : VelocityRasterFileName();
  Raster.Guard(data);
  Raster.Guard(HeaderFileNameFromDataName(data));
}

bool StepNeedsTopographyFile() {
  const CurrentStepState& st = CurrentStep;
  return (Is("topography migration") && (st.CurStepParam4 == 0 || st.CurStepParam4 == 1)) ||
         (Is("prestack migration") && (st.CurStepParam8 == 1 || st.CurStepParam8 == 2));
}

bool StepNeedsVelocityInformation() {
  const CurrentStepState& st = CurrentStep;
  return (Is("timedepth conversion") && st.CurStepParam3 != 1) || Is("Kirchhoff 2D-veloc") ||
         Is("diffraction 2D-veloc") || Is("FD-migration") || Is("3D-Kirchh. 2D-vel.") ||
         (Is("prestack migration") && st.CurStepParam1 >= 1 && st.CurStepParam1 <= 3);
}

void OpenResultAsSecondLine() {
  AddStatusLine("plotting data");
  Files.DataFileNames[2] = Files.OutputDataFileName;
  Plot.PlotShowSecondLine = true;
  if (Plot.PlotMode == "Pointmode" && !Plot.SplitHorizontal && !Plot.SplitVertical) Plot.SplitVertical = true;
  bool failed = false;
  OpenProfileHeader(failed, Files.DataFileNames[2], 2);
}

bool StepStartAllowed() {
  if (CurrentStep.CurStepName.empty()) {
    ShowErrorAbort("no processing step choosen");
    return false;
  }
  if (Files.DataFileNames[1].empty()) {
    ShowErrorAbort("no primary file loaded");
    return false;
  }
  return true;
}

bool StartOneDStep(const TStepImages& Images) {
  if (!StepStartAllowed()) return false;
  OneDProcessingHost& host = CurrentOneDProcessingHost();
  // Kept outside the block so that the windows are enabled again before the result is returned.
  bool shown = false;
  {
    // Destruction runs in reverse order: the status window ends before the other windows are
    // enabled, and both also happen when something below throws.
    WindowLock lock;
    StatusWindow status;
    host.MakeLineCurrent(1);
    // The output's name and the step's own values first: a refused run asks
    // for no file and writes no raster.
    bool error = !OutputNameAccepted() || !VelocityStepValuesAccepted();
    if (!error && StepNeedsTopographyFile()) AskTopographyFile();
    // The raster is made before the step's own checks: a run they refuse,
    // or one that fails or is cancelled, leaves the earlier raster.
    FileRollback raster;
    if (!error && StepNeedsVelocityInformation()) {
      GuardVelocityRaster(raster);
      error = !PrepareVelocityInformation();
    }
    bool ended = false;
    if (!error) {
      bool handled = true;
      const bool ran = ExecuteFilterStep(error, Flags.CancelFlag, handled, Images, OneDDialog.FilteredTraceOwnScale,
                                         true, true);
      // A cancelled run does not count as ended even if the executor returned true without an
      // error, so its output is not opened.
      ended = ran && !error && !Flags.CancelFlag;
      if (ended) {
        OpenResultAsSecondLine();
        host.ShowProcessedLine();
        shown = true;
      }
    }
    if (!ended) {
      // The files go back first, so that the velocity display below is refreshed from the restored
      // raster.
      raster.Undo();
      // A raster shown on the way went with the run.
      ShowVelocityFileAsItStands(VelocityRasterFileName());
    }
    Files.HeaderFileName = HeaderFileNameFromDataName(Files.DataFileNames[1]);
    Files.InputHeaderFileName = Files.HeaderFileName;
    ReadParameterFile(1, 1, 0);
    status.Close();
  }
  return shown;
}
