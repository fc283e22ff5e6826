/*
 * Lets the user edit, store and start the processing flow held in CurrentStep. The edit buttons
 * read the check marks into a TFlowMarks, pass it to the flow list functions, write the marks back
 * and redraw the rows from the flow; the list widget itself never holds the steps. While rows are
 * changed by code, settingRows_ keeps the list's own signal from being taken for a click. Two
 * nested helpers serve a run: one draws its previews into the images, the other gives the start
 * routines the label, the path choice, the report list and the enabling of the other windows.
 */
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include "processing/SequenceProcessingWindow.h"
#include "core/InputQueryForm.h"
#include "platform/RadioGroup.h"
#include "core/FileNaming.h"
#include "core/ProcessingFlow.h"
#include "display/PlotInForm.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "platform/WindowActivation.h"
#include "processing/FlowRunner.h"
#include "processing/OneDDialogLogic.h"
#include "processing/OneDProcessingControls.h"
#include "processing/OneDProcessingServices.h"
#include "processing/OneDProcessingWindow.h"
#include "processing/ProcessingStep.h"
#include "processing/SequenceStarts.h"
#include "state/CurrentStep.h"
#include "state/OneDProcessingState.h"
#include "state/ProfileState.h"

TSequenceProcessing* SequenceProcessing = nullptr;

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

// Returns the widget with its own type, so that creating, naming and storing it fit in one
// expression.
template <class W>
W* Named(W* w, const char* name) {
  w->setObjectName(name);
  return w;
}

// An empty hint leaves the button without a tooltip. The first character is read at once, so hint
// must not be null.
QPushButton* Button(QWidget* parent, const char* name, const char* caption, const char* hint) {
  auto* b = Named(new QPushButton(caption, parent), name);
  if (*hint) b->setToolTip(hint);
  return b;
}

}  // namespace

// The previews of a run drawn into the window's two images.
class TSequenceProcessing::Services : public FlowRunnerServices {
 public:
  // Takes over as the flow runner's services and keeps the ones that were set before; the
  // destructor hands those back, so no runner is left with a pointer to a window that is gone.
  explicit Services(TSequenceProcessing& w) : w_(w) { previous_ = SetFlowRunnerServices(this); }
  ~Services() override { SetFlowRunnerServices(previous_); }
  void PlotFlowProfile(int Slot, const std::string& DataFileName) override {
    // Slot 1 is the upper preview, any other number the lower one.
    TPreviewImage& image = Slot == 1 ? *w_.Image1 : *w_.Image2;
    QScrollArea& box = Slot == 1 ? *w_.ScrollBox1 : *w_.ScrollBox2;
    // The plot is given the visible size of the scroll box, but the image then takes the size of
    // the picture that came out. A picture larger than the box can be scrolled this way instead of
    // being cut.
    PlotProfileInForm(kPlotKindSequenceWindow, image, box.viewport()->size(), DataFileName, Slot, false);
    image.resize(image.Picture().size());
    image.update();
  }
  // Without the 1D dialog the runner gets an empty set of images.
  TStepImages StepImages() override { return OneDProcessing ? OneDProcessing->PreviewImages() : TStepImages{}; }
  // Blocks until the form is closed. How it was closed is not asked: the selected index counts in
  // each case, and a negative one becomes 0.
  int32_t AskMarkerIncrements() override {
    TInputQueryForm form(&w_);
    form.markerinterpolation->setVisible(true);
    form.exec();
    return std::max(form.Markerincrements->ItemIndex(), 0);
  }

 private:
  TSequenceProcessing& w_;
  FlowRunnerServices* previous_ = nullptr;
};

// The start routines see the window only through this host. It keeps the flow file name itself and
// hands out a reference, so a name written by one dialog is still there for the next one.
class TSequenceProcessing::StartHost : public SequenceStartHost {
 public:
  explicit StartHost(TSequenceProcessing& w) : w_(w) {}
  // The modelling window is touched only when Modelling is set, so a caller that disabled it must
  // pass the same flag when enabling again. This window is not switched here.
  void SetWindowsEnabled(bool Enabled, bool Modelling) override {
    OneDProcessingHost& host = CurrentOneDProcessingHost();
    host.SetDataWindowsEnabled(Enabled);
    if (Modelling) host.SetModellingWindowEnabled(Enabled);
    if (OneDProcessing) OneDProcessing->setEnabled(Enabled);
  }
  void ReleaseSmoothZoom() override { CurrentOneDProcessingHost().ReleaseSmoothZoom(); }
  void ReplotDataWindow() override { CurrentOneDProcessingHost().ShowProcessedLine(); }
  std::string LabelText() override { return w_.ProcessingLabelSpinEdit->text().toStdString(); }
  // The box is editable, so the text is compared and not the index. An empty text, "procdata" or a
  // typed path all give false.
  bool RawDataPath() const override { return w_.Filepath->currentText() == "rawdata"; }
  void ShowReport(const std::vector<std::string>& Lines) override { w_.ShowTextLines(Lines); }
  std::string& FlowDialogFileName() override { return flowFile_; }

 private:
  TSequenceProcessing& w_;
  std::string flowFile_;
};

// BuildControls must come first, since the later steps and both helpers use the widgets. The last
// steps fill the rows from the flow already in CurrentStep and make this the program's window,
// unless another one holds that place.
TSequenceProcessing::TSequenceProcessing(QWidget* Parent) : QWidget(Parent, Qt::Window) {
  setObjectName("SequenceProcessing");
  setWindowTitle("SequenceProcessing");
  BuildControls();
  ArrangeSequenceForm();
  services_ = std::make_unique<Services>(*this);
  startHost_ = std::make_unique<StartHost>(*this);
  UpdateFlowList(1);
  if (!SequenceProcessing) SequenceProcessing = this;
}

// Clears the global pointer only if it names this window. The helpers are members, so they go
// after this body but before QWidget deletes the child widgets they refer to.
TSequenceProcessing::~TSequenceProcessing() {
  if (SequenceProcessing == this) SequenceProcessing = nullptr;
}

// Creates the widgets, lays them out and connects the signals last, so that the starting texts and
// check states set here do not run the handlers.
void TSequenceProcessing::BuildControls() {
  auto* top = new QHBoxLayout(this);
  SequenceGroupBox = Named(new QGroupBox("sequence processing", this), "SequenceGroupBox");
  auto* grid = new QGridLayout(SequenceGroupBox);
  AddFilter = Button(SequenceGroupBox, "AddFilter", "AddCurrentProc.",
                     "click here if you want to add the actual filter step to the processing flow");
  ReplaceFilter = Button(SequenceGroupBox, "ReplaceFilter", "replace proc.",
                         "click here if you want to replace the marked processing step");
  DeleteFilter = Button(SequenceGroupBox, "DeleteFilter", "delete proc.",
                        "click here if you want to delete the marked processing step");
  ResetProcessing =
      Button(SequenceGroupBox, "ResetProcessing", "ResetSequence", "the actual processing flow is set to zero");
  LoadSequence = Button(SequenceGroupBox, "LoadSequence", "LoadSequence", "a processing flow is loaded from disk");
  SaveSequence = Button(SequenceGroupBox, "SaveSequence", "SaveSequence",
                        "save the actual sequence processing under the projectdirectory ");
  SingleProcessing = Named(new QCheckBox("SingleProcess", SequenceGroupBox), "SingleProcessing");
  SingleProcessing->setToolTip(
      "if activated each processing step is independently applied on the original line - results in different "
      "output lines");
  PlotProcData = Named(new QCheckBox("plot data", SequenceGroupBox), "PlotProcData");
  PlotProcData->setToolTip("if activated the original and filtered data are plotted");
  ProcessingLabel = Named(new QLabel("ProcessingLabel", SequenceGroupBox), "ProcessingLabel");
  ProcessingLabelSpinEdit = Named(new QSpinBox(SequenceGroupBox), "ProcessingLabelSpinEdit");
  // Wider than the allowed 0..99 on purpose of the typed text: 150 or -5 can be entered, reaches
  // TakeProcessingLabelText and is clamped there to 99 or 0. A box limited to 99 would not accept
  // the third digit.
  ProcessingLabelSpinEdit->setRange(-999, 999);
  ProcessingLabelSpinEdit->setToolTip("enter processing label (extension number)");
  ProcessingLabelSpinEdit->installEventFilter(this);
  ProcLabelsMemo = Named(new QListWidget(SequenceGroupBox), "ProcLabelsMemo");
  ProcLabelsMemo->setToolTip("list shows all processing labels already used for the actual inputfile");
  // The 100 entries run downwards and go on in a new column where the height ends.
  ProcLabelsMemo->setFlow(QListView::TopToBottom);
  ProcLabelsMemo->setWrapping(true);
  ProcLabelsMemo->hide();
  StartActualLine = Button(SequenceGroupBox, "StartActualLine", "StartCurrentLine",
                           "click here if you want to apply the processing flow on the actual file");
  StartSeveralLines = Button(SequenceGroupBox, "StartSeveralLines", "StartSeveralLines",
                             "click here if you want to apply the processing flow to several lines");
  FileFilterLabel = Named(new QLabel("filefilter", SequenceGroupBox), "FileFilterLabel");
  FileFilterEdit = Named(new QLineEdit(SequenceGroupBox), "FileFilterEdit");
  FileFilterEdit->setToolTip("enter a filter for the multi file choice");
  FilePathLabel = Named(new QLabel("filepath", SequenceGroupBox), "FilePathLabel");
  Filepath = Named(new QComboBox(SequenceGroupBox), "Filepath");
  Filepath->addItems({"rawdata", "procdata"});
  Filepath->setEditable(true);
  Filepath->setToolTip("enter the path for loading the files to be processed");
  FilePathLabel->setToolTip(Filepath->toolTip());
  FileFilterLabel->setToolTip(FileFilterEdit->toolTip());
  SequenceListBox = Named(new QListWidget(SequenceGroupBox), "SequenceListBox");
  SequenceListBox->setToolTip("shows the actual processing flow - you can mark the individual steps ");
  // All 41 rows are made once and only their texts and marks change later, so item(r) is valid for
  // r in 0..kFlowSteps. An item shows a check box only after a check state has been set.
  for (int r = 0; r <= kFlowSteps; ++r) {
    auto* item = new QListWidgetItem(r == 0 ? "actual processing flow" : "", SequenceListBox);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
    item->setCheckState(Qt::Unchecked);
  }
  // Mouse events of a list arrive at its viewport, not at the list widget, so the filter for
  // dragging rows has to sit there.
  SequenceListBox->viewport()->installEventFilter(this);
  SequExit = Button(SequenceGroupBox, "SequExit", "Exit", "");
  BatchGroupBox = Named(new QGroupBox("batch", SequenceGroupBox), "BatchGroupBox");
  auto* batch = new QHBoxLayout(BatchGroupBox);
  GenerateBatchFile = Button(BatchGroupBox, "GenerateBatchFile", "generate batchfile", "");
  StartBatchFile = Button(BatchGroupBox, "StartBatchFile", "start batchfile(s)", "");
  batch->addWidget(GenerateBatchFile);
  batch->addWidget(StartBatchFile);
  ListBox1 = Named(new QListWidget(SequenceGroupBox), "ListBox1");
  ListBox1->hide();
  ExitListBox1 = Button(SequenceGroupBox, "ExitListBox1", "close", "");
  ExitListBox1->hide();

  int row = 0;
  for (QWidget* w : std::initializer_list<QWidget*>{AddFilter, ReplaceFilter, DeleteFilter, ResetProcessing,
                                                    LoadSequence, SaveSequence, SingleProcessing, PlotProcData,
                                                    ProcessingLabel, ProcessingLabelSpinEdit, StartActualLine,
                                                    StartSeveralLines, FileFilterLabel, FileFilterEdit,
                                                    FilePathLabel, Filepath, BatchGroupBox, SequExit})
    grid->addWidget(w, row++, 0);
  // The left column has 18 widgets, so row is 18 here. The step list spans rows 0 to 17; the
  // report list covers the same cells except row 17, which is left for its close button.
  grid->addWidget(SequenceListBox, 0, 1, row, 1);
  grid->addWidget(ListBox1, 0, 1, row - 1, 1);
  grid->addWidget(ExitListBox1, row - 1, 1);
  grid->addWidget(ProcLabelsMemo, 0, 2, row, 1);
  top->addWidget(SequenceGroupBox);

  auto* previews = new QVBoxLayout;
  ScrollBox1 = Named(new QScrollArea(this), "ScrollBox1");
  ScrollBox2 = Named(new QScrollArea(this), "ScrollBox2");
  // Made without a parent, because setWidget below hands each image to its scroll area, which then
  // owns it.
  Image1 = new TPreviewImage(400, 300, nullptr);
  Image2 = new TPreviewImage(400, 300, nullptr);
  Image1->setObjectName("Image1");
  Image2->setObjectName("Image2");
  ScrollBox1->setWidget(Image1);
  ScrollBox2->setWidget(Image2);
  previews->addWidget(ScrollBox1);
  previews->addWidget(ScrollBox2);
  top->addLayout(previews, 1);

  connect(AddFilter, &QPushButton::clicked, this, [this] { AddFilterClick(); });
  connect(ReplaceFilter, &QPushButton::clicked, this, [this] { ReplaceFilterClick(); });
  connect(DeleteFilter, &QPushButton::clicked, this, [this] { DeleteFilterClick(); });
  connect(ResetProcessing, &QPushButton::clicked, this, [this] { ResetProcessingClick(); });
  connect(LoadSequence, &QPushButton::clicked, this, [this] { LoadSequenceClick(); });
  connect(SaveSequence, &QPushButton::clicked, this, [this] { SaveSequenceClick(); });
  connect(SingleProcessing, &QCheckBox::toggled, this, [](bool on) { CurrentStep.SingleProcessing = on; });
  connect(PlotProcData, &QCheckBox::toggled, this, [](bool on) { CurrentStep.PlotProcData = on; });
  connect(ProcessingLabelSpinEdit, &QSpinBox::textChanged, this, [this] { ProcessingLabelSpinEditChange(); });
  connect(StartActualLine, &QPushButton::clicked, this, [this] { StartActualLineClick(); });
  connect(StartSeveralLines, &QPushButton::clicked, this, [this] { StartSeveralLinesClick(); });
  connect(FileFilterEdit, &QLineEdit::textChanged, this, [this] { FileFilterEditChange(); });
  // itemChanged also comes when code sets a text or a check state. settingRows_ lets only the
  // user's changes through.
  connect(SequenceListBox, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
    if (!settingRows_) SequenceListBoxClickCheck(SequenceListBox->row(item));
  });
  connect(SequenceListBox, &QListWidget::itemDoubleClicked, this,
          [this](QListWidgetItem* item) { SequenceListBoxDblClick(SequenceListBox->row(item)); });
  connect(SequExit, &QPushButton::clicked, this, [this] { SequExitClick(); });
  connect(GenerateBatchFile, &QPushButton::clicked, this, [this] { GenerateBatchFileClick(); });
  connect(StartBatchFile, &QPushButton::clicked, this, [this] { StartBatchFileClick(); });
  connect(ExitListBox1, &QPushButton::clicked, this, [this] { ExitListBox1Click(); });
}

// Adding entries to an empty combo box selects the first one, so "rawdata" would count as chosen
// from the start. Index and text are both cleared to begin without a path.
void TSequenceProcessing::ArrangeSequenceForm() {
  Filepath->setCurrentIndex(-1);
  Filepath->setEditText("");
}

TFlowMarks TSequenceProcessing::Marks() const {
  TFlowMarks marks{};
  for (int r = 0; r <= kFlowSteps; ++r) marks[size_t(r)] = SequenceListBox->item(r)->checkState() == Qt::Checked;
  return marks;
}

// The flag has to be up during the loop: otherwise each setCheckState would call
// SequenceListBoxClickCheck, which calls SetMarks again.
void TSequenceProcessing::SetMarks(const TFlowMarks& Marks) {
  settingRows_ = true;
  for (int r = 0; r <= kFlowSteps; ++r)
    SequenceListBox->item(r)->setCheckState(Marks[size_t(r)] ? Qt::Checked : Qt::Unchecked);
  settingRows_ = false;
}

// Keeps the marks as they stand now. SequenceListBoxClickCheck compares against them to tell a new
// mark from an old one.
void TSequenceProcessing::RememberMarks() { remembered_ = Marks(); }

// Runs when the window becomes active and takes over a file mask changed elsewhere in the
// meantime. Setting the text calls FileFilterEditChange, which writes the same mask back.
void TSequenceProcessing::FormActivate() {
  RememberMarks();
  FileFilterEdit->setText(Q(Files.DataFileMask));
}

// In mode 0 a refused step (-1) returns before the redraw, while a full flow (0) goes on to it.
// Only texts are set, so the marks stay. The redraw is more than a reading of the flow, as
// FlowStepLine may change a "move starttime" entry.
void TSequenceProcessing::UpdateFlowList(int Mode) {
  if (Mode == 0) {
    TFlowMarks marks = Marks();
    if (PutCurrentStepIntoFlow(marks) < 0) return;
  }
  settingRows_ = true;
  for (int k = 1; k <= kFlowSteps; ++k) SequenceListBox->item(k)->setText(Q(FlowStepLine(k)));
  settingRows_ = false;
}

// The marks go back to the list only when the step was put in. After a refusal the user's mark
// still stands and the click can be repeated.
void TSequenceProcessing::AddFilterClick() {
  TFlowMarks marks = Marks();
  if (AddCurrentStepToFlow(marks)) SetMarks(marks);
  UpdateFlowList(1);
}

void TSequenceProcessing::ReplaceFilterClick() {
  TFlowMarks marks = Marks();
  if (ReplaceFlowStep(marks)) SetMarks(marks);
  UpdateFlowList(1);
}

// The marks are written back in each case: the entries behind a deleted one move up, so an old
// mark would stand beside a different step.
void TSequenceProcessing::DeleteFilterClick() {
  TFlowMarks marks = Marks();
  DeleteFlowSteps(marks);
  SetMarks(marks);
  UpdateFlowList(1);
}

void TSequenceProcessing::ResetProcessingClick() {
  ClearFlowSteps(CurrentStep.ProcessingFlow);
  UpdateFlowList(1);
}

void TSequenceProcessing::LoadSequenceClick() {
  if (LoadFlowWithDialog(*startHost_)) UpdateFlowList(1);
}

void TSequenceProcessing::SaveSequenceClick() { SaveFlowWithDialog(); }

// Runs at each change of the text, so CurrentStep has the label before any start button is
// pressed.
void TSequenceProcessing::ProcessingLabelSpinEditChange() {
  std::string shown;
  TakeProcessingLabelText(ProcessingLabelSpinEdit->text().toStdString(), shown);
  // Writes the number back where the box differs from it: 120 typed is stored as 99, and the box
  // is set to 99. The signals are blocked because setValue would otherwise enter this method
  // again.
  if (CurrentStep.ProcessingLabelNumber != ProcessingLabelSpinEdit->value()) {
    const QSignalBlocker block(ProcessingLabelSpinEdit);
    ProcessingLabelSpinEdit->setValue(CurrentStep.ProcessingLabelNumber);
  }
}

// Shows which labels are taken while the label box has the focus. A list that is already visible
// is kept, so the numbers are gathered once per visit, and the setFocus at the end cannot start a
// second round.
void TSequenceProcessing::ProcessingLabelSpinEditEnter() {
  if (ProcLabelsMemo->isVisible()) return;
  std::array<bool, 100> used{};
  GetUsedProcessingNumbers(used);
  ProcLabelsMemo->clear();
  // Unused numbers get a blank entry, so each number keeps its place: with 3 and 7 used, only
  // entries 3 and 7 show a text and the other 98 stay empty.
  for (int n = 0; n < 100; ++n) ProcLabelsMemo->addItem(used[size_t(n)] ? QString::number(n) : QString());
  ProcLabelsMemo->show();
  ProcessingLabelSpinEdit->setFocus();
}

void TSequenceProcessing::ProcessingLabelSpinEditExit() { ProcLabelsMemo->hide(); }

void TSequenceProcessing::FileFilterEditChange() { Files.DataFileMask = FileFilterEdit->text().toStdString(); }

void TSequenceProcessing::StartActualLineClick() { StartFlowOnCurrentLine(*startHost_); }

void TSequenceProcessing::StartSeveralLinesClick() { StartFlowOnSeveralLines(*startHost_); }

// Redraws without asking for an outcome, so that the rows agree with whatever flow the dialogs
// leave in CurrentStep.
void TSequenceProcessing::GenerateBatchFileClick() {
  GenerateBatchFileWithDialogs(*startHost_);
  UpdateFlowList(1);
}

void TSequenceProcessing::StartBatchFileClick() {
  StartBatchFilesWithDialog(*startHost_);
  UpdateFlowList(1);
}

// Drops the marks that stood at the last RememberMarks, so that a click moves the mark instead of
// adding one. With row 3 remembered and row 7 clicked, the list shows 3 and 7, and 7 is left. The
// title row loses its mark each time. Row is not needed, since the list already contains the
// change when the signal comes.
void TSequenceProcessing::SequenceListBoxClickCheck(int Row) {
  TFlowMarks marks = Marks();
  marks[0] = false;
  for (int r = 1; r <= kFlowSteps; ++r)
    if (remembered_[size_t(r)]) marks[size_t(r)] = false;
  (void)Row;
  SetMarks(marks);
  RememberMarks();
}

// Goes from the stored entry back to its dialog: both step dialogs are reset and closed, the one
// named by the entry is opened, its group selected, the stored values put into the current step
// and the button presented. The title row and empty rows do nothing.
void TSequenceProcessing::SequenceListBoxDblClick(int Row) {
  if (Row < 1 || Row > kFlowSteps) return;
  CurrentStepState& st = CurrentStep;
  TraceEditDialogServices& trace = CurrentTraceEditDialogServices();
  const TProcessingFlowEntry& stored = st.ProcessingFlow[size_t(Row - 1)];
  if (stored.NameLength == 0) return;
  st.CurStepName.clear();
  if (OneDProcessing) OneDProcessing->ResetAllFilterChecked();
  trace.ResetAllFilterChecked();
  // A copy, so the values written below are the stored ones even if a dialog call in between
  // changes the flow.
  const TProcessingFlowEntry entry = st.ProcessingFlow[size_t(Row - 1)];
  if (OneDProcessing) OneDProcessing->close();
  trace.CloseDialog();
  SelectOneDStepGroup(0);
  trace.SelectGroup(TTraceEditGroup::None);
  // The entry's own code decides which dialog opens; the table lookup below supplies only the
  // group and the button.
  const bool oneD = entry.DialogCode == 0;
  if (oneD && OneDProcessing) {
    OneDProcessing->show();
    OneDProcessing->raise();
    OneDProcessing->SequenceProcessingCheck->setChecked(true);
  } else if (!oneD) {
    trace.ShowDialog();
    trace.SetSequenceProcessingCheck(true);
  }
  // A name that is not in the table still opens the dialog and restores the values, but no group
  // or button is selected.
  const TFlowStepHome home = FindFlowStepHome(entry.Name());
  if (home.Found) {
    if (home.OneD)
      SelectOneDStepGroup(int(home.OneDGroup));
    else
      trace.SelectGroup(home.TraceGroup);
  }
  if (oneD && OneDProcessing)
    OneDProcessing->FormActivate();
  else if (!oneD)
    trace.FormActivate();
  // Comes after FormActivate, so whatever the activation sets in these fields is replaced by the
  // stored values. The accessors count from 1 and the entry's arrays from 0: parameter 8 is
  // IntPar[7].
  for (int k = 1; k <= 8; ++k) CurStepParam(k) = entry.IntPar[size_t(k - 1)];
  for (int k = 1; k <= 4; ++k) CurStepValue(k) = entry.Value[size_t(k - 1)];
  if (home.Found && home.OneD && OneDProcessing) {
    OneDProcessing->PresentStoredStep(home.StepName);
  } else if (home.Found) {
    trace.PresentStoredStep(home.StepName);
  }
  // Unmarks all rows and then marks the reopened one, so that "replace proc." acts on the step now
  // being edited.
  TFlowMarks marks{};
  SetMarks(marks);
  RememberMarks();
  marks[size_t(Row)] = true;
  SetMarks(marks);
}

void TSequenceProcessing::SequenceListBoxMouseDown(int Row) { pressedRow_ = Row; }

// Ends a drag and exchanges the two steps. pressedRow_ is set back first, so a release without a
// press of its own passes -1, which lies outside the rows 1..40. This happens after a double
// click, whose second press arrives as a different event type.
void TSequenceProcessing::SequenceListBoxMouseUp(int Row) {
  const int from = pressedRow_;
  pressedRow_ = -1;
  if (ExchangeFlowSteps(from, Row)) UpdateFlowList(1);
}

void TSequenceProcessing::SequExitClick() { close(); }

// The list is emptied because ShowTextLines only appends; the next report would otherwise follow
// the old lines.
void TSequenceProcessing::ExitListBox1Click() {
  ListBox1->clear();
  ListBox1->hide();
  ExitListBox1->hide();
}

void TSequenceProcessing::ShowTextLines(const std::vector<std::string>& Lines) {
  // The report's own lines name its files as stored; the list shows them
  // as they can be pasted.
  for (const std::string& line : Lines) ListBox1->addItem(Q(WithSystemSeparators(line)));
  // The list and its button share grid cells with the step list, so they must be raised as well as
  // shown to lie on top of it.
  ListBox1->show();
  ListBox1->raise();
  ExitListBox1->show();
  ExitListBox1->raise();
}

// Takes back the check that SequenceListBoxDblClick sets in the step dialogs, so that neither
// stays in sequence mode once this window is closed.
void TSequenceProcessing::closeEvent(QCloseEvent* Event) {
  if (OneDProcessing) OneDProcessing->SequenceProcessingCheck->setChecked(false);
  CurrentTraceEditDialogServices().SetSequenceProcessingCheck(false);
  QWidget::closeEvent(Event);
}

// The event comes both when the window gains and when it loses activation; isActiveWindow lets
// only the gain through.
void TSequenceProcessing::changeEvent(QEvent* Event) {
  if (Event->type() == QEvent::ActivationChange && isActiveWindow())
    TakeUpActivation(*this, {}, [this] { FormActivate(); });
  QWidget::changeEvent(Event);
}

// Only watches: the result comes from the base class, so the label box and the list still handle
// their focus and mouse events themselves.
bool TSequenceProcessing::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched == ProcessingLabelSpinEdit) {
    if (Event->type() == QEvent::FocusIn) ProcessingLabelSpinEditEnter();
    if (Event->type() == QEvent::FocusOut) ProcessingLabelSpinEditExit();
  } else if (Watched == SequenceListBox->viewport()) {
    if (Event->type() == QEvent::MouseButtonPress || Event->type() == QEvent::MouseButtonRelease) {
      const auto* mouse = static_cast<QMouseEvent*>(Event);
      // The position is relative to the viewport, as indexAt expects. Beside the items the index
      // is invalid and its row is -1, which the exchange does not take.
      const int row = SequenceListBox->indexAt(mouse->position().toPoint()).row();
      if (Event->type() == QEvent::MouseButtonPress)
        SequenceListBoxMouseDown(row);
      else
        SequenceListBoxMouseUp(row);
    }
  }
  return QWidget::eventFilter(Watched, Event);
}
