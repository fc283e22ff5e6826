/*
 * Runs the processing flow on the profile in slot 1, on several chosen profiles or on batch files,
 * and loads, saves and writes the files for such runs. The parts work through shared state: flow
 * and label in CurrentStep, the folder in Dirs.ImportDirectory, and leaf names in
 * Import.FileNameList, filled from index 1. A run sets that state, makes a profile's header
 * current, chooses the files of the flow's steps and then runs the flow. A batch start fills the
 * same state from its file and enters the several-profiles run without its questions.
 */
#include <algorithm>
#include <cctype>

#include "processing/SequenceStarts.h"
#include "core/FileNameRoutines.h"
#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "core/ProfileConsistency.h"
#include "core/LongOperation.h"
#include "core/ProcessingFlow.h"
#include "core/RunOutputs.h"
#include "core/TextRoutines.h"
#include "platform/FileChooser.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "processing/FlowRunner.h"
#include "processing/FlowStepFiles.h"
#include "processing/ProcessingStep.h"
#include "processing/SequenceFlowList.h"
#include "processing/SequenceReport.h"
#include "state/CurrentStep.h"
#include "state/DisplaySettings.h"
#include "state/ImportState.h"
#include "state/ProfileState.h"

namespace {

// Keeps the windows disabled while the object lives, so an early return from a run enables them
// again too. The Modelling choice is stored because unlocking must name the same windows as
// locking did.
class WindowLock {
 public:
  WindowLock(SequenceStartHost& Host, bool Modelling) : host_(Host), modelling_(Modelling) {
    host_.SetWindowsEnabled(false, modelling_);
    if (CurrentStep.PlotProcData) host_.ReleaseSmoothZoom();
  }
  ~WindowLock() { host_.SetWindowsEnabled(true, modelling_); }
  WindowLock(const WindowLock&) = delete;
  WindowLock& operator=(const WindowLock&) = delete;

 private:
  SequenceStartHost& host_;
  bool modelling_;
};

// Ties the end of the long operation to a scope. Both runs declare it after their WindowLock, so
// it is destroyed first and the operation has ended when the windows are enabled again.
class StatusWindow {
 public:
  StatusWindow() { BeginLongOperation(); }
  ~StatusWindow() { EndLongOperation(); }
  StatusWindow(const StatusWindow&) = delete;
  StatusWindow& operator=(const StatusWindow&) = delete;
};

// WithDisplay: the display settings stored in the header are taken over too.
void MakeInputCurrent(const std::string& DataName, bool WithDisplay = false) {
  // The header read below is told a slot and no file name, so slot 1 and both header names must
  // already belong to the same profile.
  Files.DataFileNames[1] = DataName;
  Files.HeaderFileName = HeaderFileNameFromDataName(DataName);
  Files.InputHeaderFileName = Files.HeaderFileName;
  ReadParameterFile(1, WithDisplay ? 0 : 1, 0);
}

// Either separator counts, and the last one is dropped: "C:/p/a.dat" gives "C:/p", a bare name
// gives an empty folder.
std::string FolderOf(const std::string& Name) {
  const size_t cut = Name.find_last_of("\\/");
  return cut == std::string::npos ? std::string() : Name.substr(0, cut);
}

std::string LeafOf(const std::string& Name) {
  const size_t cut = Name.find_last_of("\\/");
  return cut == std::string::npos ? Name : Name.substr(cut + 1);
}

int32_t FlowCount() {
  int32_t count = 0;
  CountFlowSteps(CurrentStep.ProcessingFlow, count);
  return count;
}

// The data files of a run on several profiles.
FileDialogResult ChooseDataFiles(SequenceStartHost& Host) {
  FileDialogRequest request;
  request.Title = "choose the datafiles to be processed";
  std::string mask;
  if (Host.RawDataPath()) {
    request.InitialFolder = Dirs.ProjectDirectory + "/rohdata/";
    request.Filter = "rohdata(*.dat)|*.dat|ASCII-table|*.*";
  } else {
    request.InitialFolder = Dirs.ProjectDirectory + "/procdata/";
    mask = Files.DataFileMask;
    if (mask.empty() || mask.back() != 't') mask = "*.??t";
    request.Filter = "procdata - filter |" + mask + "|ASCII-table|*.*";
  }
  FileDialogResult chosen = ChooseFilesToOpen(request);
  // The mask the dialog offered becomes the program's with a choice, not on a cancel.
  if (chosen.Accepted && !mask.empty()) Files.DataFileMask = mask;
  // Index 2 is the "ASCII-table" entry in both filters: the chosen file is then a list of names,
  // not a data file.
  if (chosen.Accepted && chosen.FilterIndex == 2) {
    // The folder of the list is the data folder of the names in it.
    std::string folder = request.InitialFolder;
    // The separator goes because the run joins folder and name with its own "/".
    if (!folder.empty() && (folder.back() == '\\' || folder.back() == '/')) folder.pop_back();
    Dirs.ImportDirectory = folder;
  }
  return chosen;
}

}  // namespace

bool ConfirmProcessingLabel(SequenceStartHost& Host) {
  std::string shown;
  TakeProcessingLabelText(Host.LabelText(), shown);
  return AskYesNo("the processed data files are stored with the extension " + shown);
}

bool StartFlowOnCurrentLine(SequenceStartHost& Host) {
  if (!ConfirmProcessingLabel(Host)) return false;
  CurrentStepState& st = CurrentStep;
  bool shown = false;
  {
    // This block ends before the replot below, so the windows are enabled again when the result is
    // drawn.
    WindowLock lock(Host, true);
    bool abort = false, first = true;
    // A cancel left from an earlier run would keep this run's result from being shown.
    Flags.CancelFlag = false;
    StatusWindow status;
    st.ProcessingFlowCount = FlowCount();
    MakeInputCurrent(Files.DataFileNames[1]);
    // The current profile is the one profile of this run.
    Dirs.ImportDirectory = FolderOf(Files.DataFileNames[1]);
    Import.FileNameList[1] = LeafOf(Files.DataFileNames[1]);
    // A copy, because choosing the step files can put another file into slot 1.
    const std::string line = Files.DataFileNames[1];
    ChooseFlowStepFiles(abort, 1);
    if (!abort) {
      // An external trace read during the choice left its own file's header
      // current; the flow runs on the line.
      MakeInputCurrent(line);
      // File 1 of 1, with a null report: this run writes no sequence report.
      RunProcessingFlow(first, abort, Flags.CancelFlag, true, 1, 1, nullptr, false, kSequenceReportLineLength);
      // A stopped run has no result to show.
      if (!abort && !Flags.CancelFlag) {
        Files.DataFileNames[2] = Files.OutputDataFileName;
        Plot.PlotShowSecondLine = true;
        bool failed = false;
        OpenProfileHeader(failed, Files.DataFileNames[2], 2);
        shown = true;
      }
    }
  }
  st.CurStepName.clear();
  if (st.PlotProcData || shown) Host.ReplotDataWindow();
  return shown;
}

// The order matters: the names are set, the outputs of all files are settled, the report head is
// written, the step files are chosen once for the whole run, and then the flow runs per file. A
// return before the outputs are settled leaves the report unstarted.
void StartFlowOnSeveralLines(SequenceStartHost& Host, bool Batch, int BatchCount, std::set<std::string>* Written) {
  if (!Batch && !ConfirmProcessingLabel(Host)) return;
  CurrentStepState& st = CurrentStep;
  st.ProcessingFlowCount = FlowCount();
  WindowLock lock(Host, false);
  // Copied here because the files of the run take over slot 1; the copy brings the earlier profile
  // back at the end.
  const std::string inputData = Files.DataFileNames[1];
  const bool hadInput = !inputData.empty();
  int count = BatchCount;
  bool abort = false;
  if (!Batch) {
    const FileDialogResult chosen = ChooseDataFiles(Host);
    if (!chosen.Accepted || chosen.Files.empty()) return;
    std::vector<std::string> names;
    if (chosen.FilterIndex == 2) {
      if (!ReadDataFileList(chosen.Files.front(), names) || names.empty()) return;
    } else {
      // Only leaf names are kept below, so the folder of one chosen file has to serve for all of
      // them.
      Dirs.ImportDirectory = FolderOf(chosen.Files.front());
      // The dialog's last file is processed first.
      for (auto it = chosen.Files.rbegin(); it != chosen.Files.rend(); ++it) names.push_back(LeafOf(*it));
      Flags.CancelFlag = false;
    }
    // Names beyond the capacity are dropped, which keeps the writes into FileNameList within its
    // range.
    count = int(std::min<size_t>(names.size(), kFileNameListCapacity));
    for (int i = 1; i <= count; ++i) Import.FileNameList[size_t(i)] = names[size_t(i - 1)];
  }
  Import.FileNameListCount = count;
  if (count < 1) return;
  // Two profiles of one base name write one output under one label: the
  // later ones take the next free labels, or the run does not start.
  const int32_t label = st.ProcessingLabelNumber;
  std::vector<std::string> inputs;
  for (int i = 1; i <= count; ++i) inputs.push_back(Dirs.ImportDirectory + "/" + Import.FileNameList[size_t(i)]);
  std::vector<int> naming;
  // Another naming is a whole block of free labels up to 99.
  const int32_t labels = int32_t(FlowOutputFileNames(inputs.front(), 0).size() / 2);
  const auto outputsOf = [&](size_t i, int n) {
    // An empty answer marks the shift n as impossible. With label 95 and 3 labels per file, n = 2
    // ends at 95 + 2 + 3 - 1 = 99 and is allowed, while n = 3 would end at 100. The unshifted
    // label, n = 0, is not tested here.
    if (n > 0 && (labels == 0 || label + n + labels - 1 > 99)) return std::vector<std::string>{};
    return FlowOutputFileNames(inputs[i], label + n);
  };
  if (!DecideRunOutputs(inputs, outputsOf, naming, Written)) return;
  StatusWindow status;
  SequenceReport report;
  WriteSequenceReportHead(report, count, naming);
  // Without a profile in work the first one's display comes with it.
  MakeInputCurrent(Dirs.ImportDirectory + "/" + Import.FileNameList[1], !hadInput);
  ChooseFlowStepFiles(abort, count);
  if (!abort) {
    for (int i = 1; i <= count && !abort && !Flags.CancelFlag; ++i) {
      bool first = true;
      MakeInputCurrent(Dirs.ImportDirectory + "/" + Import.FileNameList[size_t(i)]);
      // A line its traces contradict stops the run, as one that cannot be opened does.
      if (!Flags.ParameterFileReadError && !CheckOpenedProfile(Files.DataFileNames[1])) {
        abort = true;
        break;
      }
      // Counted from the saved label, not from the previous file's: label 5 with namings 0, 3, 0
      // gives 5, 8, 5.
      st.ProcessingLabelNumber = label + naming[size_t(i - 1)];
      RunProcessingFlow(first, abort, Flags.CancelFlag, true, i, count, &report, true, kSequenceReportLineLength);
    }
    // Also reached after the break above, so a stopped run does not leave a shifted label behind.
    st.ProcessingLabelNumber = label;
  }
  if (hadInput) {
    // Each line of the run stood in line 1 with its own view values.
    MakeLineOfSlotAgain(1, inputData);
    if (st.PlotProcData) Host.ReplotDataWindow();
  }
  // Must come before the lines are read, since closing is what puts the new report in place under
  // its name.
  report.Close();
  bool opened = false;
  const std::vector<std::string> lines = ReadSequenceReportLines(report.Name(), opened);
  if (opened) Host.ShowReport(lines);
  st.CurStepName.clear();
}

bool LoadFlowWithDialog(SequenceStartHost& Host, bool* Refused) {
  // Cleared first, so that a cancel returns false with Refused false, and only a file that fails
  // to load sets it.
  if (Refused) *Refused = false;
  FileDialogRequest request;
  request.Title = "load sequence processing";
  request.InitialFolder = Dirs.ProjectDirectory;
  request.Filter = "proc.flow(*.pfl)|*.pfl";
  request.FileName = Host.FlowDialogFileName();
  const FileDialogResult chosen = ChooseFileToOpen(request);
  if (!chosen.Accepted || chosen.Files.empty() || chosen.Files.front().empty()) return false;
  // A refused file does not become the dialog's flow file (nor a batch's).
  if (!LoadFlowFile(chosen.Files.front(), CurrentStep.ProcessingFlow)) {
    if (Refused) *Refused = true;
    return false;
  }
  // The host returns a reference, so this changes the name the dialog itself holds; batch
  // generation reads it from there.
  Host.FlowDialogFileName() = chosen.Files.front();
  return true;
}

// False stands for a cancelled dialog as well as for a failed save.
bool SaveFlowWithDialog() {
  FileDialogRequest request;
  request.InitialFolder = Dirs.ProjectDirectory;
  request.Filter = "proc.flow(*.pfl)|*.pfl";
  request.DefaultExt = "pfl";
  const FileDialogResult chosen = ChooseFileToSave(request);
  if (!chosen.Accepted || chosen.Files.empty() || chosen.Files.front().empty()) return false;
  return SaveFlowFile(chosen.Files.front(), CurrentStep.ProcessingFlow);
}

void GenerateBatchFileWithDialogs(SequenceStartHost& Host) {
  std::string answer;
  if (!InputQueryText("sequence ASCII-batchfile name", "enter the filename for the batch sequence", answer) ||
      answer.empty() || !AcceptNewName(answer))
    return;
  const std::string batchName = Dirs.ProjectDirectory + "/" + answer + ".SEQ";
  std::string shown;
  TakeProcessingLabelText(Host.LabelText(), shown);
  bool refused = false;
  // A cancel here is no end: the flow file the dialog already holds is used, and only an empty
  // name stops the generation below.
  LoadFlowWithDialog(Host, &refused);
  if (refused) return;
  TBatchFile batch;
  batch.FlowFile = Host.FlowDialogFileName();
  if (batch.FlowFile.empty()) return;
  const FileDialogResult chosen = ChooseDataFiles(Host);
  if (!chosen.Accepted || chosen.Files.empty()) return;
  batch.DataFolder = FolderOf(chosen.Files.front());
  Dirs.ImportDirectory = batch.DataFolder;
  std::string label = std::to_string(CurrentStep.ProcessingLabelNumber);
  // A cancelled or emptied question keeps the label that was offered.
  if (InputQueryText("processing label", "enter the processing label for the processed datafiles", label) &&
      !label.empty()) {
    // A label that is no number writes no batch file at all.
    try {
      TextToInteger(label, CurrentStep.ProcessingLabelNumber);
    } catch (const ConversionError&) {
      ShowErrorAbort("'" + label + "' is not a valid integer value");
      return;
    }
  }
  batch.Label = CurrentStep.ProcessingLabelNumber;
  // Names keep the dialog's order and a batch run follows it, whereas a direct start on chosen
  // files goes through them from last to first.
  for (const std::string& file : chosen.Files) {
    std::string upper;
    // Names go in without their folder, which the batch holds once in DataFolder; ReadBatchFile
    // refuses a name with a separator.
    ExtractFileNameUpper(file, upper);
    batch.Names.push_back(upper);
  }
  if (!WriteBatchFile(batchName, batch)) return;
  bool opened = false;
  const std::vector<std::string> lines = ReadSequenceReportLines(batchName, opened);
  if (opened) Host.ShowReport(lines);
}

void StartBatchFilesWithDialog(SequenceStartHost& Host) {
  FileDialogRequest request;
  request.Title = "multi batchfilechoice";
  request.InitialFolder = Dirs.ProjectDirectory;
  request.Filter = "batchfile(*.seq)|*.seq";
  const FileDialogResult chosen = ChooseFilesToOpen(request);
  if (!chosen.Accepted) return;
  std::vector<std::string> names = chosen.Files;
  // The batches run in name order regardless of case, so "a.seq" comes before "B.seq", whatever
  // order the dialog returns.
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
      // tolower needs a value in the range of unsigned char; a plain char above 127 could arrive
      // negative.
      return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
    });
  });
  // One start of several batch files writes each name once too.
  std::set<std::string> written;
  for (const std::string& name : names) {
    if (name.empty()) continue;
    TBatchFile batch;
    // An unreadable batch file is passed over and the next one tried, but a flow that does not
    // load, below, ends the whole start.
    if (!ReadBatchFile(name, batch)) continue;
    Dirs.ImportDirectory = batch.DataFolder;
    if (!LoadFlowFile(batch.FlowFile, CurrentStep.ProcessingFlow)) return;
    CurrentStep.ProcessingLabelNumber = batch.Label;
    const int count = int(batch.Names.size());
    // ReadBatchFile takes no more names than the list's capacity, so the index stays in range.
    for (int i = 1; i <= count; ++i) Import.FileNameList[size_t(i)] = batch.Names[size_t(i - 1)];
    if (count >= 1) StartFlowOnSeveralLines(Host, true, count, &written);
  }
}
