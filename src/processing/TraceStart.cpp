#include <memory>
#include <string>

#include "processing/TraceStart.h"
#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "core/LongOperation.h"
#include "platform/Prompter.h"
#include "processing/CubeSteps.h"
#include "processing/OneDStart.h"
#include "processing/TraceProcessingServices.h"
#include "processing/WholeFileFrame.h"
#include "state/CurrentStep.h"
#include "state/DisplaySettings.h"
#include "state/ProfileState.h"
#include "state/TraceProcessingState.h"

namespace {

// Hides the status window however the run ends.
class StatusWindow {
 public:
  StatusWindow() { BeginLongOperation(); }
  ~StatusWindow() { EndLongOperation(); }
  StatusWindow(const StatusWindow&) = delete;
  StatusWindow& operator=(const StatusWindow&) = delete;
};

void ReadPrimaryHeader() {
  Files.HeaderFileName = HeaderFileNameFromDataName(Files.DataFileNames[1]);
  Files.InputHeaderFileName = Files.HeaderFileName;
  ReadParameterFile(1, 1, 0);
}

}  // namespace

TraceWindowLock::TraceWindowLock() { CurrentTraceProcessingHost().SetDataWindowsEnabled(false); }
TraceWindowLock::~TraceWindowLock() { CurrentTraceProcessingHost().SetDataWindowsEnabled(true); }

bool RunTraceStep(const TStepImages& Images) {
  TraceProcessingHost& host = CurrentTraceProcessingHost();
  bool shown = false;
  {
    Flags.CancelFlag = false;
    StatusWindow status;
    bool error = false;
    const bool ran = CurrentTraceStepExecutor().Execute(error, Flags.CancelFlag, true, true, Images);
    if (ran && !error && !Flags.CancelFlag) {
      OpenResultAsSecondLine();
      shown = true;
    }
    ReadPrimaryHeader();
  }
  if (shown) host.ShowProcessedLine();
  return shown;
}

bool GenerateZoneSpectrum(const std::string& FilterName, const TStepImages& Images, bool TimeSlices3D) {
  TraceProcessingHost& host = CurrentTraceProcessingHost();
  CurrentStepState& st = CurrentStep;
  Flags.CancelFlag = false;
  StatusWindow status;
  ReadPrimaryHeader();
  // Without a readable line there is nothing to transform; running on would
  // make a spectrum file that was never written the line every later plot reads.
  if (Flags.ParameterFileReadError) {
    if (Files.DataFileNames[1].empty()) ShowErrorAbort("no profile loaded");
    return false;
  }
  Files.SavedInputDataFileName = Files.DataFileNames[1];
  const std::string output = Dirs.ProjectDirectory + "/DUMMYFK.DAT";
  const std::string outputHeader = Dirs.ProjectDirectory + "/DUMMYFK.PAR";
  const std::string setAside = st.CurStepName;
  st.CurStepName = FilterName == "2D-Walsh filter" ? "2D-Walsh spectrum" : "fk spectrum";
  bool error = false;
  if (TimeSlices3D) {
    // The spectrum is the first time slice's: the slice becomes the primary
    // line, whole (traces 1.., samples 1..).
    auto buffer = std::make_unique<FilterArray>();
    FilterTimeSlices3D(error, FilterName, CurrentStepParameters(), *buffer, true, 3, 1);
    if (!error) {
      Files.DataFileNames[1] = Dirs.ProjectDirectory + "/DUMMYDAT.DAT";
      ReadPrimaryHeader();
      st.CurStepValue1 = 1;
      st.CurStepValue2 = float(Profile.NumberOfTraces);
      st.CurStepValue3 = 1;
      st.CurStepValue4 = float(Profile.NumberOfSamples);
    }
  }
  Files.OutputDataFileName = output;
  Files.OutputHeaderFileName = outputHeader;
  const bool ran = !error && CurrentTraceStepExecutor().Execute(error, Flags.CancelFlag, false, true, Images);
  bool shown = ran && !error && !Flags.CancelFlag;
  if (shown) {
    AddStatusLine("plotting data");
    // The spectrum becomes the line only when its header reads.
    bool failed = false;
    OpenProfileHeader(failed, output, 1);
    if (failed)
      shown = false;
    else
      Files.DataFileNames[1] = output;
  }
  // Without a spectrum the time slice made for it gives way to the input.
  if (!shown) Files.DataFileNames[1] = Files.SavedInputDataFileName;
  // The primary line is the spectrum now: its header describes the zone axes.
  ReadPrimaryHeader();
  st.CurStepName = setAside;
  if (shown) host.ShowSpectrumLine();
  return shown;
}
