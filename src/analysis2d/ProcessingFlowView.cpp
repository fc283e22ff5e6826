/*
 * Shows the processing history of the current profile and lets the user save it, export it as text
 * or clear it. The handlers work on the shared Files and Profile state rather than on data of
 * their own. With "several files" ticked, ForEachChosenFile makes each chosen file the current one
 * in turn, runs the same action on it and then brings the former profile back.
 */
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "analysis2d/ProcessingFlowView.h"
#include "analysis2d/ProcessingFlowText.h"
#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "core/ProcessingFlow.h"
#include "core/ProfileConsistency.h"
#include "core/ReplacingFile.h"
#include "platform/FileChooser.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "state/ProfileState.h"

TProcFlow1Form::TProcFlow1Form(QWidget* parent) : QDialog(parent) {
  setObjectName("ProcFlow1Form");
  setWindowTitle("Processing flow");
  auto* layout = new QVBoxLayout(this);
  ListBox1 = new QListWidget(this);
  ListBox1->setObjectName("ListBox1");
  ListBox1->addItem("file: ");
  // Placeholder rows only; FormActivate clears the list and fills it on showing.
  for (int i = 0; i < 21; ++i) ListBox1->addItem("");
  ListBox1->setMinimumSize(600, 300);
  layout->addWidget(ListBox1, 1);
  ControlPanel = new QGroupBox(this);
  ControlPanel->setObjectName("ControlPanel");
  auto* buttons = new QHBoxLayout(ControlPanel);
  ExportToAsciiSeveralFiles = new QCheckBox("several files", ControlPanel);
  SaveButton = new QPushButton("save to pfl", ControlPanel);
  ResetButton = new QPushButton("reset", ControlPanel);
  ExportToAscii = new QPushButton("export to Ascii", ControlPanel);
  CloseButton = new QPushButton("close", ControlPanel);
  for (QWidget* w : std::initializer_list<QWidget*>{ExportToAsciiSeveralFiles, SaveButton, ResetButton, ExportToAscii,
                                                     CloseButton})
    buttons->addWidget(w);
  layout->addWidget(ControlPanel);
  connect(SaveButton, &QPushButton::clicked, this, [this] { SaveButtonClick(); });
  connect(ResetButton, &QPushButton::clicked, this, [this] { ResetButtonClick(); });
  connect(ExportToAscii, &QPushButton::clicked, this, [this] { ExportToAsciiClick(); });
  connect(CloseButton, &QPushButton::clicked, this, [this] { close(); });
}

void TProcFlow1Form::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Brought back from minimised: what the user typed stays.
  if (event->spontaneous()) return;
  FormActivate();
}

// Rebuilds the list from the shared state, so it must run again after that state has changed, as
// at the end of a reset.
void TProcFlow1Form::FormActivate() {
  ListBox1->clear();
  for (const std::string& line : FlowViewLines(Files.DataFileNames[1], Profile.HeaderProcessingFlow,
                                               Profile.ManualGainFileName))
    ListBox1->addItem(QString::fromStdString(line));
}

// False when the user cancels, leaves the name empty or AcceptNewName refuses it; the callers then
// stop before touching a file.
bool TProcFlow1Form::AskFlowName(std::string& Name) {
  Name.clear();
  if (!InputText("processing flow name", "enter name of actual processing flow", Name) || Name.empty()) return false;
  return AcceptNewName(Name);
}

void TProcFlow1Form::SaveButtonClick() {
  std::string name;
  if (!AskFlowName(name)) return;
  const std::string path = Dirs.ProjectDirectory + "/" + name + ".PFL";
  WriteFlowFile(path, Profile.HeaderProcessingFlow);
}

// Work takes no argument: it finds the current file in Files.DataFileNames[1] and its history in
// Profile, so both are set before each call.
void TProcFlow1Form::ForEachChosenFile(const std::function<void()>& Work) {
  FileDialogRequest q;
  q.InitialFolder = Dirs.ProjectDirectory + "/procdata/";
  q.Filter = "proc.data|*.??t";
  // A copy, because the loop overwrites the entry and the name is needed to go back.
  const std::string kept = Files.DataFileNames[1];
  const FileDialogResult r = ChooseFilesToOpen(q);
  if (r.Accepted) {
    for (const std::string& file : r.Files) {
      Files.DataFileNames[1] = file;
      Files.HeaderFileName = HeaderFileNameFromDataName(file);
      Files.InputHeaderFileName = Files.HeaderFileName;
      ReadParameterFile(1, 1, 0);
      // The state would still hold the previous profile's history: skip it.
      if (Flags.ParameterFileReadError) {
        // Warns only while the parameter file messages are switched off, which avoids a second
        // message for the same file.
        if (!Flags.ShowParameterFileErrors) ShowWarning("header of " + file + " cannot be read - file skipped");
        continue;
      }
      Work();
    }
  }
  Files.DataFileNames[1] = kept;
  Files.HeaderFileName = HeaderFileNameFromDataName(kept);
  Files.InputHeaderFileName = Files.HeaderFileName;
  // Runs after a cancelled dialog as well. Reading the header again brings back the former
  // history, including a reset just written if that file was among the chosen ones.
  ReadParameterFile(1, 1, 0);
}

void TProcFlow1Form::ExportToAsciiClick() {
  std::string name;
  if (!AskFlowName(name)) return;
  const std::string path = Dirs.ProjectDirectory + "/" + name + ".PFL.txt";
  ReplacingFile out;
  if (!out.Open(path)) {
    ShowErrorAbort("error during opening output file " + path);
    return;
  }
  // Reads the shared state when called, not when defined, so each call in the loop writes the
  // section of the file that is current then.
  const auto section = [&] {
    WriteFlowTextLines(out.Out(), FlowTextSection(Files.DataFileNames[1], Profile.HeaderProcessingFlow));
  };
  if (ExportToAsciiSeveralFiles->isChecked()) ForEachChosenFile(section);
  else section();
  // Comes after the last section, since all chosen files go into the one output.
  out.Finish("error during writing output file ");
}

void TProcFlow1Form::ResetButtonClick() {
  if (!AskYesNo("you want to reset the complete processingflow? - if yes the processingflow will be lost")) return;
  // Also used per file by ForEachChosenFile, so it takes its names from Files on each call.
  const auto reset = [] {
    // The history alone goes; the rest of the header stays as read.
    const THeaderAsRead asRead = HeaderAsRead(Files.InputHeaderFileName);
    // The header has to be captured above before the table is cleared, as WriteEditedHeader is
    // given that earlier state along with the edited one.
    ClearFlowTable(Profile.HeaderProcessingFlow);
    // Directs the header name to the file that was read, the same one passed to WriteEditedHeader.
    Files.HeaderFileName = Files.InputHeaderFileName;
    WriteEditedHeader({&asRead}, Files.DataFileNames[1], Files.InputHeaderFileName);
  };
  if (ExportToAsciiSeveralFiles->isChecked()) ForEachChosenFile(reset);
  else reset();
  FormActivate();
}
