#include <filesystem>
#include <vector>

#include "processing/MultipleSuppression.h"
#include "core/FileNameRoutines.h"
#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "core/ProcessingFlow.h"
#include "core/ScratchFile.h"
#include "core/TextRoutines.h"
#include "core/WholeProfile.h"
#include "picking/PickFiles.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "processing/FlowRunner.h"
#include "state/CurrentStep.h"
#include "state/OneDProcessingState.h"
#include "state/PickState.h"
#include "state/ProfileState.h"

namespace {

constexpr int32_t kBinaryPickFile = 1;

bool StoredFileExists(const std::string& Name) {
  std::error_code ec;
  return std::filesystem::exists(ResolveCaseInsensitive(FromStoredName(Name)), ec);
}

std::string PickFileOf(const std::string& Base) { return Dirs.ProjectDirectory + "/LINEDATA/" + Base + ".PCK"; }

// The working copy, the flow's result and their pick files take a name no
// file of the project has, so that neither a user's profile nor its picks
// are overwritten or deleted afterwards.
struct WorkNames {
  std::string work, result;  // base names
  std::string Data(const std::string& base) const { return Dirs.ProjectDirectory + "/rohdata/" + base + ".DAT"; }
  std::string Header(const std::string& base) const {
    return Dirs.ProjectDirectory + "/rohdata/" + base + ".PAR";
  }
  bool Free() const {
    for (const std::string& base : {work, result})
      if (StoredFileExists(Data(base)) || StoredFileExists(Header(base)) || StoredFileExists(PickFileOf(base)) ||
          StoredFileExists(Dirs.ProjectDirectory + "/LINEDATA/" + base + ".TRV"))
        return false;
    return true;
  }
};

WorkNames ChooseWorkNames() {
  WorkNames n;
  for (int k = 1;; ++k) {
    n.work = k == 1 ? std::string("Suppress_multiples") : "Suppress_multiples" + std::to_string(k);
    n.result = n.work + "_result";
    if (n.Free() || k >= 100000) return n;
  }
}

// The profile's own picks: <project>/LINEDATA/<BASE>.PCK, else .TRV.
std::string ProfilePickFile(const std::string& DataName) {
  std::string base;
  ExtractFileNameUpper(DataName, base);
  StripFileExt(base);
  const std::string pck = PickFileOf(base);
  return StoredFileExists(pck) ? pck : pck.substr(0, pck.size() - 4) + ".TRV";
}

void SetEntry(TProcessingFlowEntry& e, const char* Name, int16_t Dialog, int16_t Option,
              std::initializer_list<float> Values) {
  ClearFlowStep(e);
  e.SetName(Name);
  e.DialogCode = Dialog;
  e.IntPar[0] = Option;
  size_t k = 0;
  for (const float v : Values) {
    e.Value[k] = v;
    e.ValueUsed[k] = 1;
    ++k;
  }
}

}  // namespace

void SuppressMultiples(bool& Stop, const std::string& StepName, const WholeFileParameters& P) {
  (void)StepName;
  const CurrentStepState savedStep = CurrentStep;
  const ProfileFileNames savedFiles = Files;
  const ProfileState input = Profile;
  const float range = P.Value1, lag = P.Value2, traces = P.Value4;
  const int32_t first = P.Param1 == 1 ? 0 : 1;
  const int32_t last = RoundedStepValue(P.Value3);
  {
    WholeFileRun check(Stop);
    if (check.RefuseSameFile()) return;
  }
  // Without an order the step would only copy the profile under a new name.
  if (last < first) {
    ShowErrorOk("nr. of multiples must be at least 1");
    Stop = true;
    return;
  }
  std::string pickFile = ProfilePickFile(savedFiles.DataFileNames[1]);
  TPickList picks;
  int32_t pickCount = 0;
  bool pickError = false;
  LoadPickFile(pickCount, picks, pickError, pickFile, true, false, false, kBinaryPickFile, true);
  if (pickError) {
    Stop = true;
    return;
  }

  const WorkNames names = ChooseWorkNames();
  const std::string work = names.Data(names.work), result = names.Data(names.result);
  const auto cleanUp = [&] {
    DeleteProfileFiles(work);
    DeleteProfileFiles(result);
    std::error_code ec;
    for (const std::string& base : {names.work, names.result})
      std::filesystem::remove(ResolveCaseInsensitive(FromStoredName(PickFileOf(base))), ec);
  };
  // Inside a sequence the outer flow's steps must survive the inner runs.
  const auto restore = [&] {
    CurrentStep = savedStep;
    if (!savedStep.FlowRunning) {
      ClearFlowSteps(CurrentStep.ProcessingFlow);
      CurrentStep.ProcessingFlowCount = 0;
    }
    Files = savedFiles;
  };
  const auto fail = [&] {
    cleanUp();
    Profile = input;
    restore();
    Stop = true;
  };

  Files.OutputDataFileName = work;
  Files.OutputHeaderFileName = names.Header(names.work);
  if (!WriteParameterFile(false) || !CopyProfileData(savedFiles.DataFileNames[1], work, false, 1, 1)) return fail();

  CurrentStepState& st = CurrentStep;
  for (int32_t m = first; m <= last; ++m) {
    TPickList scaled = picks;
    for (int32_t k = 1; k <= pickCount && k <= int32_t(scaled.Picks.size()); ++k) scaled.Pick(k).Time *= double(m + 1);
    // The flattening reads the picks of its input, the shift back those of
    // the average's output: both carry the predicted times.
    for (const std::string& base : {names.work, names.result}) {
      bool error = false;
      SavePickFile(pickCount, scaled, error, base);
      if (error) return fail();
    }
    ClearFlowSteps(st.ProcessingFlow);
    st.ProcessingFlowCount = 4;
    SetEntry(st.ProcessingFlow[0], "correct picked phase", 10, 0, {0.0f});
    SetEntry(st.ProcessingFlow[1], "subtracting average", 0, 0, {traces, -lag, range - lag, 0.0f});
    SetEntry(st.ProcessingFlow[2], "correct picked phase", 10, 4, {});
    SetEntry(st.ProcessingFlow[3], "time cut", 10, 0,
             {float((int32_t(input.NumberOfSamples) - 1) * double(input.TimeIncrement))});
    for (auto& name : st.FlowStepFileNames) name.clear();
    st.SingleProcessing = false;
    st.PlotProcData = false;
    OneDDialog.FilterStepError = false;
    Flags.CancelFlag = false;
    Files.DataFileNames[1] = work;
    Files.OutputDataFileName = result;
    Files.OutputHeaderFileName = names.Header(names.result);
    Files.InputHeaderFileName = names.Header(names.work);
    bool firstStep = true, abort = false, cancel = false;
    RunProcessingFlow(firstStep, abort, cancel, false, 1, 1, nullptr, false, 0);
    // A failed or cancelled order would leave later orders and the output
    // built on a half-processed copy.
    if (abort || cancel || OneDDialog.FilterStepError || Flags.CancelFlag) return fail();
    if (m < last) {
      Files.OutputDataFileName = work;
      Files.OutputHeaderFileName = names.Header(names.work);
      if (!WriteParameterFile(false) || !CopyProfileData(result, work, false, 1, 1)) return fail();
    }
  }

  // The result's header describes the data; its history is the input's with
  // this step, not the inner flow's steps.
  Files.OutputDataFileName = savedFiles.OutputDataFileName;
  Files.OutputHeaderFileName = savedFiles.OutputHeaderFileName;
  // The output whole with its header, or an earlier pair of the names as it was.
  FileRollback rollback;
  rollback.Guard(savedFiles.OutputDataFileName);
  rollback.Guard(savedFiles.OutputHeaderFileName);
  if (!CopyProfileData(result, savedFiles.OutputDataFileName, false, 1, 1)) return fail();
  cleanUp();
  restore();
  Profile.HeaderProcessingFlow = input.HeaderProcessingFlow;
  Profile.StartTime = input.StartTime;
  Profile.ProfileDataType = input.ProfileDataType;
  AppendStepToHistory(CurrentStepParameters());
  if (!WriteParameterFile(false)) {
    rollback.Undo();
    Profile = input;
    Stop = true;
    return;
  }
  rollback.Keep();
}
