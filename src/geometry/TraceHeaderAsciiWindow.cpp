/*
 * Builds and drives a modeless dialog for the settings of an ASCII export of trace headers.
 * TraceHeaderAscii holds the choices: a field tick is stored there at the click, while separator,
 * trace step, file name and format wait in their controls until TakeChoices copies them. The
 * start, batch and save handlers therefore call TakeChoices before they hand over to the export or
 * layout routines. ShowPlaces works the other way and brings ticks, places and separator from the
 * state to the controls. One window is created at the first request and reused as long as it
 * exists.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QVBoxLayout>

#include "geometry/TraceHeaderAsciiWindow.h"
#include "geometry/TraceHeaderAsciiExport.h"
#include "platform/FileChooser.h"
#include "platform/ModalFamily.h"
#include "state/GeometryState.h"
#include "state/ProfileState.h"

namespace {
// QPointer turns null by itself when the window is destroyed, for instance together with its
// owner. The next request then builds a new window instead of using a dead pointer.
QPointer<TTraceHeaderAsciiSaveForm> theForm;

QPushButton* Button(const char* Name, const char* Caption, QWidget* Parent, const char* Hint = nullptr) {
  auto* b = new QPushButton(Caption, Parent);
  b->setObjectName(Name);
  if (Hint) b->setToolTip(Hint);
  return b;
}
}  // namespace

// Owner matters only when the window is created; a later call with another owner gets the existing
// window. The returned reference is valid no longer than that window lives.
TTraceHeaderAsciiSaveForm& ShowTraceHeaderAsciiSaveForm(QWidget* Owner) {
  if (!theForm) theForm = new TTraceHeaderAsciiSaveForm(Owner);
  theForm->setModal(false);
  JoinModalFamily(theForm);
  theForm->show();
  return *theForm;
}

TTraceHeaderAsciiSaveForm::TTraceHeaderAsciiSaveForm(QWidget* parent) : QDialog(parent) {
  setObjectName("TraceHeaderAsciiSaveForm");
  setWindowTitle("trace header ASCII export");
  auto* outer = new QVBoxLayout(this);
  FieldGroup = new QGroupBox(this);
  auto* fields = new QGridLayout(FieldGroup);
  // Fields count from 1, so element 0 of both arrays stays null and row 0 of the grid layout stays
  // empty. With 15 elements per array, the field count must not exceed 14.
  for (int f = 1; f <= kAsciiExportFieldCount; ++f) {
    FieldBoxes[size_t(f)] = new QCheckBox(kAsciiExportFieldNames[f], FieldGroup);
    PlaceLabels[size_t(f)] = new QLabel(FieldGroup);
    PlaceLabels[size_t(f)]->setToolTip("place");
    fields->addWidget(FieldBoxes[size_t(f)], f, 0);
    fields->addWidget(PlaceLabels[size_t(f)], f, 1);
    // clicked comes from the user and not from setChecked, so ShowPlaces can set the boxes without
    // running FieldBoxClick. Capturing f by value gives each box its own number.
    connect(FieldBoxes[size_t(f)], &QCheckBox::clicked, this, [this, f] { FieldBoxClick(f); });
  }
  outer->addWidget(FieldGroup);
  ControlPanel = new QGroupBox(this);
  ControlPanel->setObjectName("ControlPanel");
  auto* panel = new QGridLayout(ControlPanel);
  Separator = new QComboBox(ControlPanel);
  Separator->setObjectName("Separator");
  Separator->addItems({"Tab", "Blank", "Comma"});
  NthTrace = new QSpinBox(ControlPanel);
  NthTrace->setObjectName("NthTrace");
  NthTrace->setRange(1, 999);
  FileNameEdit = new QLineEdit(ControlPanel);
  FileNameEdit->setObjectName("FileNameEdit");
  DstFileFormat = new QCheckBox("dst fileformat", ControlPanel);
  DstFileFormat->setObjectName("DstFileFormat");
  DstFileFormat->setToolTip("if activated the dst fileformat is used for saving the traceheader parameters");
  ResetButton = Button("ResetButton", "reset", ControlPanel);
  StartButton = Button("StartButton", "start", ControlPanel);
  CancelButton = Button("CancelButton", "cancel", ControlPanel);
  BatchStart = Button("BatchStart", "batch start", ControlPanel);
  BatchStartIntoOneFile = Button("BatchStartIntoOneFile", "batch start into one file", ControlPanel);
  SaveSettings = Button("SaveSettings", "S", ControlPanel, "save actual free_Ascii settings");
  GetSettings = Button("GetSettings", "G", ControlPanel, "get actual free_Ascii settings");
  panel->addWidget(new QLabel("Separator", ControlPanel), 0, 0);
  panel->addWidget(Separator, 0, 1);
  panel->addWidget(new QLabel("n. trace:", ControlPanel), 1, 0);
  panel->addWidget(NthTrace, 1, 1);
  panel->addWidget(new QLabel("filename", ControlPanel), 2, 0);
  panel->addWidget(FileNameEdit, 2, 1);
  panel->addWidget(DstFileFormat, 3, 0, 1, 2);
  panel->addWidget(ResetButton, 4, 0);
  panel->addWidget(StartButton, 4, 1);
  panel->addWidget(CancelButton, 5, 0);
  panel->addWidget(BatchStart, 5, 1);
  panel->addWidget(BatchStartIntoOneFile, 6, 0, 1, 2);
  panel->addWidget(SaveSettings, 7, 0);
  panel->addWidget(GetSettings, 7, 1);
  outer->addWidget(ControlPanel);

  connect(ResetButton, &QPushButton::clicked, this, [this] { ResetClick(); });
  connect(StartButton, &QPushButton::clicked, this, [this] { StartClick(); });
  // Leaves without TakeChoices, so typed values do not reach the state. Field ticks have already
  // been stored by FieldBoxClick and stay.
  connect(CancelButton, &QPushButton::clicked, this, [this] { close(); });
  connect(BatchStart, &QPushButton::clicked, this, [this] { BatchStartClick(false); });
  connect(BatchStartIntoOneFile, &QPushButton::clicked, this, [this] { BatchStartClick(true); });
  connect(SaveSettings, &QPushButton::clicked, this, [this] { SaveSettingsClick(); });
  connect(GetSettings, &QPushButton::clicked, this, [this] { GetSettingsClick(); });
  connect(DstFileFormat, &QCheckBox::clicked, this, [this] { DstFileFormatClick(); });

  // Step, file name and format are filled from the state here and not in showEvent, so a window
  // shown again keeps what its controls held.
  const TraceHeaderAsciiState& a = TraceHeaderAscii;
  Separator->setCurrentIndex(a.Separator);
  NthTrace->setValue(a.NthTrace);
  FileNameEdit->setText(QString::fromStdString(a.FileName));
  DstFileFormat->setChecked(a.DstFormat);
  ShowPlaces();
}

void TTraceHeaderAsciiSaveForm::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Brought back from minimised: what the user typed stays.
  if (e->spontaneous()) return;
  // ShowPlaces only displays the stored places, so they have to be worked out before it runs.
  UpdateAsciiExportPlaces();
  ShowPlaces();
  // Setting the box from code emits no clicked signal, so the handler is called by hand to make
  // the visible controls match it.
  DstFileFormatClick();
}

// Ticks are left out because FieldBoxClick stores them at once. Code that reads the state for an
// export or a saved layout needs this call first.
void TTraceHeaderAsciiSaveForm::TakeChoices() {
  TraceHeaderAsciiState& a = TraceHeaderAscii;
  a.Separator = Separator->currentIndex();
  a.NthTrace = NthTrace->value();
  a.FileName = FileNameEdit->text().toStdString();
  a.DstFormat = DstFileFormat->isChecked();
}

void TTraceHeaderAsciiSaveForm::ShowPlaces() {
  const TraceHeaderAsciiState& a = TraceHeaderAscii;
  for (int f = 1; f <= kAsciiExportFieldCount; ++f) {
    FieldBoxes[size_t(f)]->setChecked(a.Ticked[size_t(f)]);
    PlaceLabels[size_t(f)]->setText(QString::number(a.Places[size_t(f)]));
    // A place means something only for a ticked field, so the number of an unticked one is hidden.
    PlaceLabels[size_t(f)]->setVisible(a.Ticked[size_t(f)]);
  }
  Separator->setCurrentIndex(a.Separator);
}

void TTraceHeaderAsciiSaveForm::FieldBoxClick(int Field) {
  // Must come before ShowPlaces, which sets the box from the state and would otherwise undo the
  // click.
  TraceHeaderAscii.Ticked[size_t(Field)] = FieldBoxes[size_t(Field)]->isChecked();
  if (TraceHeaderAscii.AsciiExportClicksRenumber) UpdateAsciiExportPlaces();
  ShowPlaces();
}

void TTraceHeaderAsciiSaveForm::StartClick() {
  TakeChoices();
  ExportPrimaryTraceHeaders();
  close();
}

void TTraceHeaderAsciiSaveForm::BatchStartClick(bool IntoOneFile) {
  // Taken before the file dialog opens, so the choices stay in the state even if the user cancels
  // there. Cancelling leaves the window open.
  TakeChoices();
  FileDialogRequest r;
  r.InitialFolder = Dirs.ProjectDirectory;
  r.Filter = "all data|*.??t";
  const FileDialogResult chosen = ChooseFilesToOpen(r);
  if (!chosen.Accepted || chosen.Files.empty()) return;
  BatchExportTraceHeaders(chosen.Files, IntoOneFile);
  // The state may hold another name after the run, and this window is closed but not deleted, so
  // the edit is brought into line for the next showing.
  FileNameEdit->setText(QString::fromStdString(TraceHeaderAscii.FileName));
  close();
}

void TTraceHeaderAsciiSaveForm::ResetClick() {
  ResetAsciiExportFields();
  ShowPlaces();
}

void TTraceHeaderAsciiSaveForm::SaveSettingsClick() {
  TakeChoices();
  SaveAsciiExportLayout(AsciiExportLayoutFileName());
}

void TTraceHeaderAsciiSaveForm::GetSettingsClick() {
  LoadAsciiExportLayout(AsciiExportLayoutFileName());
  ShowPlaces();
}

void TTraceHeaderAsciiSaveForm::DstFileFormatClick() {
  const bool dst = DstFileFormat->isChecked();
  // Fields and separator belong to the free layout and are hidden for the dst format. Trace step
  // and file name stay visible in both cases.
  FieldGroup->setVisible(!dst);
  Separator->setVisible(!dst);
}
