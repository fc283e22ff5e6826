/*
 * Runs one operation on the loaded cube, chosen by the mode string given at construction, which
 * also decides which controls appear. The constructor builds the widgets and FormActivate fills
 * them from Volume3D. The start button leads through CloseButtonClick to FormClose, which reads
 * the controls back and does the work before the dialog is accepted. Flags.CancelFlag is the gate
 * between these paths: FormClose does nothing while it is set.
 */
#include <QCheckBox>
#include <algorithm>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>

#include "volume3d/window/Use3DInterpolationForm.h"
#include "core/FileNaming.h"
#include "core/LongOperation.h"
#include "core/ProcessingFlow.h"
#include "platform/RadioGroup.h"
#include "processing/FlowRunner.h"
#include "state/CurrentStep.h"
#include "state/ProfileState.h"
#include "state/Volume3DState.h"
#include "volume3d/data/Cube3DFileOperations.h"

TUse3DInterpolationForm::TUse3DInterpolationForm(QWidget* parent, const std::string& Mode)
    : QDialog(parent), mode_(Mode) {
  setObjectName("Use3DInterpolationForm");
  setWindowTitle(QString::fromStdString(Mode));
  auto* form = new QFormLayout(this);
  XInterGroup = new RadioGroup("x-interpolation: ", {}, this);
  YInterGroup = new RadioGroup("y-interpolation: ", {}, this);
  ZInterGroup = new RadioGroup("z-interpolation: ", {}, this);
  auto* groups = new QHBoxLayout;
  for (RadioGroup* g : {XInterGroup, YInterGroup, ZInterGroup}) groups->addWidget(g, 0, Qt::AlignTop);
  form->addRow(groups);
  Label1 = new QLabel("processing label", this);
  SpinEdit1 = new QSpinBox(this);
  SpinEdit1->setRange(-1000, 1000);
  SpinEdit1->setToolTip("enter the processing label for defining the file-extension of the interpolated 3D-file");
  form->addRow(Label1, SpinEdit1);
  ProcLabelsMemo = new QListWidget(this);
  ProcLabelsMemo->setToolTip("list shows all processing labels already used for the actual inputfile");
  form->addRow(ProcLabelsMemo);
  CheckZeroTracesAndGeometry = new QCheckBox("check zero traces and traceheader", this);
  form->addRow(CheckZeroTracesAndGeometry);
  CloseButton = new QPushButton("start", this);
  CancelButton = new QPushButton("cancel", this);
  form->addRow(CloseButton, CancelButton);
  connect(CloseButton, &QPushButton::clicked, this, [this] { CloseButtonClick(); });
  connect(CancelButton, &QPushButton::clicked, this, [this] { CancelButtonClick(); });
  FormActivate();
}

// Empties the three groups first, so modes that take no factors are left with no buttons in them.
void TUse3DInterpolationForm::FormActivate() {
  for (RadioGroup* g : {XInterGroup, YInterGroup, ZInterGroup}) g->SetItems({});
  CheckZeroTracesAndGeometry->show();
  if (mode_ == "3D-picks") {
    for (QWidget* w : std::initializer_list<QWidget*>{CancelButton, Label1, SpinEdit1, ProcLabelsMemo,
                                                      CheckZeroTracesAndGeometry})
      w->hide();
    CloseButton->setText("close");
    const int choices[3] = {Volume3D.Interpol3DXChoice, Volume3D.Interpol3DYChoice, Volume3D.Interpol3DZChoice};
    RadioGroup* groups[3] = {XInterGroup, YInterGroup, ZInterGroup};
    for (int a = 0; a < 3; ++a) {
      groups[a]->SetItems({"1", "2", "3", "4", "5", "6"});
      // Choices are stored from 1 and buttons are counted from 0; a stored 0 selects the first
      // button and a stored 9 the sixth.
      groups[a]->SetItemIndex(std::clamp(choices[a], 1, 6) - 1);
    }
    return;
  }
  // Whatever is not one of these names counts as interpolation, matching the final else in
  // FormClose. A new mode needs an entry in both places.
  const bool interpolation =
      mode_ != "flipXY sorting 3D-data" && mode_ != "shift_3D-cuts" && mode_ != "normalize_3D-cuts";
  if (interpolation) {
    const int factors[3] = {Volume3D.Interpol3DFactorX, Volume3D.Interpol3DFactorY, Volume3D.Interpol3DFactorZ};
    RadioGroup* groups[3] = {XInterGroup, YInterGroup, ZInterGroup};
    for (int a = 0; a < 3; ++a) {
      groups[a]->SetItems({"1", "2", "4", "8"});
      // Finds the smallest power of two that reaches the factor, at most 8: factor 4 gives index
      // 2, 3 also gives 2, and 16 stops at 3.
      int e = 0;
      while ((1 << e) < factors[a] && e < 3) ++e;
      groups[a]->SetItemIndex(e);
    }
  }
  // Labels already used by the primary 3D file.
  const std::string previous = Files.DataFileNames[1];
  // The call below passes just the array, so the cube's name is lent to the shared slot and the
  // former name is put back afterwards.
  Files.DataFileNames[1] = Volume3D.Cube3DFileNames[1];
  std::array<bool, 100> used{};
  GetUsedProcessingNumbers(used);
  Files.DataFileNames[1] = previous;
  ProcLabelsMemo->clear();
  // Unused numbers get a blank row, which keeps row n standing for label n.
  for (int n = 0; n < 100; ++n) ProcLabelsMemo->addItem(used[size_t(n)] ? QString::number(n) : QString());
  const int row = ProcLabelsMemo->sizeHintForRow(0);
  ProcLabelsMemo->setFixedHeight(11 * row + 2 * ProcLabelsMemo->frameWidth());
}

void TUse3DInterpolationForm::CloseButtonClick() {
  // A flag left over from an earlier cancel would make FormClose return without doing anything.
  Flags.CancelFlag = false;
  // Out of the way first: while it is modal the status window's Cancel
  // cannot be clicked.
  hide();
  FormClose();
  accept();
}

void TUse3DInterpolationForm::CancelButtonClick() { reject(); }

// In pick mode closing always stores the choices, so the flag is cleared before FormClose looks at
// it. In the other modes the set flag tells the caller that nothing was run.
void TUse3DInterpolationForm::reject() {
  if (mode_ == "3D-picks") {
    Flags.CancelFlag = false;
    FormClose();
  } else {
    Flags.CancelFlag = true;
  }
  QDialog::reject();
}

void TUse3DInterpolationForm::FormClose() {
  if (Flags.CancelFlag) return;
  Volume3DState& v = Volume3D;
  if (mode_ == "3D-picks") {
    // A negative index, with no button selected, is stored as choice 1.
    v.Interpol3DXChoice = std::max(XInterGroup->ItemIndex(), 0) + 1;
    v.Interpol3DYChoice = std::max(YInterGroup->ItemIndex(), 0) + 1;
    v.Interpol3DZChoice = std::max(ZInterGroup->ItemIndex(), 0) + 1;
    return;
  }
  CurrentStep.ProcessingLabelNumber = ProcessingLabelFromText(SpinEdit1->text().toStdString());
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  TCube3DOperation op;
  op.CheckZeroTracesAndGeometry = CheckZeroTracesAndGeometry->isChecked();
  op.Memo = Memo;
  // Every branch below must run on to the end of the method; a return in between would leave the
  // long operation open and the wait cursor on.
  BeginLongOperation();
  if (mode_ == "flipXY sorting 3D-data") {
    FlipXYSorting3DFile(op, v.Cube3DData);
  } else if (mode_ == "normalize_3D-cuts") {
    Normalize3DCutsIntoFile(op, v.Cube3DData);
  } else if (mode_ == "shift_3D-cuts") {
    // The shift runs as a flow of one step on the file in slot 1. When it is not aborted, its
    // output file becomes the primary cube; the slot gets its former name back either way.
    const std::string previous = Files.DataFileNames[1];
    Files.DataFileNames[1] = v.Cube3DFileNames[1];
    ClearFlowSteps(CurrentStep.ProcessingFlow);
    CurrentStep.ProcessingFlow[0].SetName(mode_);
    CurrentStep.ProcessingFlow[0].DialogCode = 10;
    CurrentStep.ProcessingFlowCount = 1;
    CurrentStep.CurStepName = mode_;
    bool first = true, abort = false;
    RunProcessingFlow(first, abort, Flags.CancelFlag, true, 1, 1, nullptr, false, 0);
    if (abort) Flags.CancelFlag = true;
    else v.Cube3DFileNames[1] = Files.OutputDataFileName;
    Files.DataFileNames[1] = previous;
  } else {
    // Reverses the index search of FormActivate: index 2 gives 4, and a missing selection gives 1.
    auto factor = [](RadioGroup* g) { return 1 << std::clamp(g->ItemIndex(), 0, 3); };
    v.Interpol3DFactorX = op.FactorX = factor(XInterGroup);
    v.Interpol3DFactorY = op.FactorY = factor(YInterGroup);
    v.Interpol3DFactorZ = op.FactorZ = factor(ZInterGroup);
    Interpolate3DFile(op, v.Cube3DData);
  }
  EndLongOperation();
  QGuiApplication::restoreOverrideCursor();
}
