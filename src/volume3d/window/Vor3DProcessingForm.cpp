/*
 * Builds the options dialog for the two 3D files and carries its values between the controls and
 * the shared Volume3D state. Showing the dialog fills the controls from that state and clears the
 * changed flag; user actions set the flag again. Radio choices and filter switches are stored at
 * the click, while typed parameters and cell sizes wait until the dialog closes. The radio choices
 * also decide which parameter panels are visible, and the primary file's choice can force the
 * secondary one.
 */
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QVBoxLayout>

#include "volume3d/window/Vor3DProcessingForm.h"
#include "core/TextRoutines.h"
#include "core/UnitFactors.h"
#include "platform/Numbers.h"
#include "platform/RadioGroup.h"
#include "state/AnalysisState.h"
#include "state/DisplaySettings.h"
#include "state/ProfileState.h"
#include "state/Volume3DState.h"

namespace {

// Sets the object name and hands the same pointer back, so a widget can be created, named and
// assigned in one expression.
template <typename W>
W* Named(W* w, const char* name) {
  w->setObjectName(name);
  return w;
}

// Maps the running number k (1..8) to a field of the shared state: 1..4 go to slot 1 and 5..8 to
// slot 2, with the same field order in both. For k = 6 the slot is 2 and (6 - 1) % 4 = 1, so the
// velocity of the secondary file is meant. The result is a reference, so writing to it changes
// Volume3D directly.
float& ParameterOf(int k) {
  TReconstructParameters& p = Volume3D.ReconstructParameters[size_t(k <= 4 ? 1 : 2)];
  switch ((k - 1) % 4) {
    case 0: return p.NominalFrequency;
    case 1: return p.Velocity;
    case 2: return p.ThresholdFactor1;
    default: return p.ThresholdFactor2;
  }
}

}  // namespace

TVor3DProcessingForm::TVor3DProcessingForm(QWidget* parent) : QDialog(parent) {
  setObjectName("Vor3DProcessingForm");
  setWindowTitle("Vor3DProcessingForm");
  auto* layout = new QVBoxLayout(this);
  // These three take indexes 0 to 2 in both radio groups, and each group appends its own items 3
  // and 4. The index itself is stored in Processing3DOptions and compared with 3 and 4 further
  // down, so inserting or reordering items changes what a stored choice means.
  const QStringList common{"no", "absolute values", "envelope"};

  // Fills one file's group with four parameter rows and a cell size row. With first = 5, rows 0 to
  // 3 hold parameters 5 to 8 and row 4 holds the spin box. The spin box and its label come in as
  // references to pointers because the members are assigned here. Element 0 of the name tables and
  // widget arrays stays unused, so that k indexes them directly.
  auto parameters = [this](QGroupBox* box, int first, const char* spinLabel, QSpinBox*& spin, QLabel*& label) {
    auto* grid = new QGridLayout(box);
    static const char* kLabelNames[] = {"", "Filter1Label", "Filter2Label", "Filter3Label", "Filter4Label",
                                        "Filter5Label", "Filter6Label", "Filter7Label", "Filter8Label"};
    static const char* kEditNames[] = {"", "Filter1Edit", "Filter2Edit", "Filter3Edit", "Filter4Edit",
                                       "Filter5Edit", "Filter6Edit", "Filter7Edit", "Filter8Edit"};
    for (int k = first; k < first + 4; ++k) {
      const int row = k - first;
      FilterLabels[size_t(k)] = Named(new QLabel(box), kLabelNames[k]);
      FilterEdits[size_t(k)] = Named(new QLineEdit(box), kEditNames[k]);
      SpinUpButtons[size_t(k)] = new QPushButton("+", box);
      SpinDownButtons[size_t(k)] = new QPushButton("-", box);
      grid->addWidget(FilterLabels[size_t(k)], row, 0);
      grid->addWidget(FilterEdits[size_t(k)], row, 1);
      grid->addWidget(SpinUpButtons[size_t(k)], row, 2);
      grid->addWidget(SpinDownButtons[size_t(k)], row, 3);
      // k is captured by value: the handler runs long after the loop variable is gone.
      connect(SpinUpButtons[size_t(k)], &QPushButton::clicked, this, [this, k] { SpinButtonClick(k, true); });
      connect(SpinDownButtons[size_t(k)], &QPushButton::clicked, this, [this, k] { SpinButtonClick(k, false); });
      // textEdited comes only from the user's typing, not from setText, so filling the edits does
      // not count as a change.
      connect(FilterEdits[size_t(k)], &QLineEdit::textEdited, this, [this] { ParameterChanged(); });
    }
    label = Named(new QLabel(box), spinLabel);
    spin = new QSpinBox(box);
    // setValue clamps to this range, so a stored cell size above 10000 is shown as 10000 and
    // written back as such on closing.
    spin->setRange(0, 10000);
    grid->addWidget(label, 4, 0);
    grid->addWidget(spin, 4, 1);
    // Unlike textEdited, valueChanged is also emitted by setValue; the filling_ test in
    // ParameterChanged keeps a refill from counting as a change.
    connect(spin, qOverload<int>(&QSpinBox::valueChanged), this, [this] { ParameterChanged(); });
  };

  GroupBox1 = Named(new QGroupBox("primary 3D-file", this), "GroupBox1");
  auto* g1 = new QVBoxLayout(GroupBox1);
  // "project/reconstruct" is appended when the dialog is created.
  RadioGroup1 = Named(new RadioGroup("", common + QStringList{"envelope timeslices only", "project/reconstruct"},
                                     GroupBox1),
                      "RadioGroup1");
  GroupBox3 = Named(new QGroupBox(GroupBox1), "GroupBox3");
  parameters(GroupBox3, 1, "Spin1Label", SpinEdit1, Spin1Label);
  SpinEdit1->setObjectName("SpinEdit1");
  Panel6 = Named(new QWidget(GroupBox1), "Panel6");
  auto* p6 = new QVBoxLayout(Panel6);
  SharpenEdges = Named(new QCheckBox("sharpen edges", Panel6), "SharpenEdges");
  SharpenEdges->setToolTip("if activated an algorithm for sharpening the edges will be applied");
  MedianFilter = Named(new QCheckBox("median filter", Panel6), "MedianFilter");
  DilationErosionFilter = Named(new QCheckBox("dilation/erosion filter", Panel6), "DilationErosionFilter");
  FilterSize = Named(new RadioGroup("FilterSize", {"3*3 disk/li.", "3*3 disk", "3*3 square", "5*5 disk"}, Panel6),
                     "FilterSize");
  SharpenEdgesStrength = Named(new RadioGroup("sharpen", {"soft", "strong"}, Panel6), "SharpenEdgesStrength");
  for (QWidget* w : {static_cast<QWidget*>(SharpenEdges), static_cast<QWidget*>(MedianFilter),
                     static_cast<QWidget*>(DilationErosionFilter), static_cast<QWidget*>(FilterSize),
                     static_cast<QWidget*>(SharpenEdgesStrength)})
    p6->addWidget(w);
  Panel1 = Named(new QWidget(GroupBox1), "Panel1");
  auto* p1 = new QHBoxLayout(Panel1);
  SquareAmplitudes = Named(new QCheckBox("square values", Panel1), "SquareAmplitudes");
  SquareAmplitudes->setToolTip("if activated an algorithm for sharpening the edges will be applied");
  SquareAmplitudesUseMean = Named(new QCheckBox("use mean", Panel1), "SquareAmplitudesUseMean");
  p1->addWidget(SquareAmplitudes);
  p1->addWidget(SquareAmplitudesUseMean);
  g1->addWidget(RadioGroup1);
  g1->addWidget(GroupBox3);
  g1->addWidget(Panel6);
  g1->addWidget(Panel1);

  GroupBox2 = Named(new QGroupBox("secondary 3D-file", this), "GroupBox2");
  auto* g2 = new QVBoxLayout(GroupBox2);
  RadioGroup2 = Named(new RadioGroup("", common + QStringList{"overlay", "project/reconstruct"}, GroupBox2),
                      "RadioGroup2");
  GroupBox4 = Named(new QGroupBox(GroupBox2), "GroupBox4");
  parameters(GroupBox4, 5, "Spin5Label", SpinEdit5, Spin5Label);
  SpinEdit5->setObjectName("SpinEdit5");
  Panel2 = Named(new QWidget(GroupBox2), "Panel2");
  auto* p2 = new QHBoxLayout(Panel2);
  OverlayUseAlwaysMaxValue = Named(new QCheckBox("always max.value for overlay", Panel2), "OverlayUseAlwaysMaxValue");
  p2->addWidget(OverlayUseAlwaysMaxValue);
  g2->addWidget(RadioGroup2);
  g2->addWidget(GroupBox4);
  g2->addWidget(Panel2);

  CloseButton = Named(new QPushButton("close", this), "CloseButton");
  // The two files' groups side by side: one above the other, with their
  // filter panels open, they are higher than a laptop's screen.
  auto* groups = new QHBoxLayout;
  groups->addWidget(GroupBox1, 0, Qt::AlignTop);
  groups->addWidget(GroupBox2, 0, Qt::AlignTop);
  layout->addLayout(groups);
  layout->addWidget(CloseButton, 0, Qt::AlignRight);
  // A group hidden again gives its room back.
  layout->setSizeConstraint(QLayout::SetFixedSize);
  // The option-dependent panels start hidden; FormShow, FormActivate and the radio handlers open
  // the ones that fit the choice. Panel1 is left out because it does not depend on the choice.
  GroupBox3->hide();
  GroupBox4->hide();
  Panel6->hide();
  Panel2->hide();

  for (int i = 0; i < RadioGroup1->ItemCount(); ++i)
    connect(RadioGroup1->Item(i), &QRadioButton::clicked, this, [this] { RadioGroup1Click(); });
  for (int i = 0; i < RadioGroup2->ItemCount(); ++i)
    connect(RadioGroup2->Item(i), &QRadioButton::clicked, this, [this] { RadioGroup2Click(); });
  for (QCheckBox* c : {SharpenEdges, MedianFilter, DilationErosionFilter, SquareAmplitudes, SquareAmplitudesUseMean,
                       OverlayUseAlwaysMaxValue})
    connect(c, &QCheckBox::clicked, this, [this] { FilterControlClick(); });
  for (RadioGroup* g : {FilterSize, SharpenEdgesStrength})
    for (int i = 0; i < g->ItemCount(); ++i)
      connect(g->Item(i), &QRadioButton::clicked, this, [this] { FilterControlClick(); });
  connect(CloseButton, &QPushButton::clicked, this, [this] { CloseButtonClick(); });
}

// Copies the shared state into the controls. While filling_ is set, the handlers return without
// storing or flagging anything, so a half-filled dialog can't write its old control values back
// over the state.
void TVor3DProcessingForm::ShowOptionControls() {
  filling_ = true;
  for (int k = 1; k <= 8; ++k) FilterEdits[size_t(k)]->setText(QString::fromStdString(FormatGeneral(ParameterOf(k), 7)));
  SpinEdit1->setValue(Volume3D.ReconstructParameters[1].CellSize);
  SpinEdit5->setValue(Volume3D.ReconstructParameters[2].CellSize);
  RadioGroup1->SetItemIndex(Volume3D.Processing3DOptions[0]);
  RadioGroup2->SetItemIndex(Volume3D.Processing3DOptions[1]);
  const TCut3DFilterSwitches& f = Volume3D.LoadFilters;
  SharpenEdges->setChecked(f.SharpenEdges);
  MedianFilter->setChecked(f.MedianFilter);
  DilationErosionFilter->setChecked(f.DilationErosionFilter);
  FilterSize->SetItemIndex(f.FilterSize);
  SharpenEdgesStrength->SetItemIndex(f.SharpenEdgesStrength);
  SquareAmplitudes->setChecked(f.SquareAmplitudes);
  SquareAmplitudesUseMean->setChecked(f.SquareAmplitudesUseMean);
  OverlayUseAlwaysMaxValue->setChecked(Volume3D.OverlayUseAlwaysMaxValue);
  filling_ = false;
}

// Takes over the values that have no storing handler of their own: the eight edits and the two
// cell sizes. The filter switches are missing here because FilterControlClick has already stored
// them.
void TVor3DProcessingForm::ReadOptionControls() {
  for (int k = 1; k <= 8; ++k) {
    float& value = ParameterOf(k);
    try {
      TextToSingle(FilterEdits[size_t(k)]->text().toStdString(), value);
    } catch (...) {
      // A text that is no number leaves the parameter as it was.
    }
  }
  Volume3D.ReconstructParameters[1].CellSize = SpinEdit1->value();
  Volume3D.ReconstructParameters[2].CellSize = SpinEdit5->value();
  // A negative index means that no item is selected; the stored option is then kept.
  if (RadioGroup1->ItemIndex() >= 0) Volume3D.Processing3DOptions[0] = RadioGroup1->ItemIndex();
  if (RadioGroup2->ItemIndex() >= 0) Volume3D.Processing3DOptions[1] = RadioGroup2->ItemIndex();
}

// The changed flag is cleared on each showing, so it tells only of changes made since then. Panel
// visibility is taken from the stored options, not from the radio buttons.
void TVor3DProcessingForm::FormShow() {
  ShowOptionControls();
  Volume3D.Processing3DOptionsChanged = false;
  Panel6->setVisible(Volume3D.Processing3DOptions[0] == 3);
  GroupBox3->setVisible(Volume3D.Processing3DOptions[0] == 4);
  GroupBox4->setVisible(Volume3D.Processing3DOptions[1] == 4);
}

void TVor3DProcessingForm::FormActivate() {
  Analysis.LastActiveWindowCode = 43;
  Panel2->setVisible(Volume3D.Processing3DOptions[1] == 3);
}

void TVor3DProcessingForm::FormClose() { ReadOptionControls(); }

// Prepares one slot for project/reconstruct. Only values that are not above zero are replaced, so
// earlier entries survive: a velocity of 0 becomes the current medium velocity, while 0.12 stays.
// The negated comparison also catches NaN.
void TVor3DProcessingForm::FillReconstructDefaults(int slot) {
  float distance = 1, time = 1;
  std::string caption;
  DimensionFactors(distance, time, caption, false);
  TReconstructParameters& p = Volume3D.ReconstructParameters[size_t(slot)];
  // First parameter number of the slot: 1 for the primary file, 5 for the secondary one.
  const int k = slot == 1 ? 1 : 5;
  if (!(p.NominalFrequency > 0)) p.NominalFrequency = Profile.NominalFrequency;
  if (!(p.Velocity > 0)) p.Velocity = Plot.MediumVelocity;
  if (!(p.ThresholdFactor1 > 0)) p.ThresholdFactor1 = 1.5f;
  if (!(p.ThresholdFactor2 > 0)) p.ThresholdFactor2 = 2.0f;
  if (!(p.CellSize > 0)) p.CellSize = 4;
  p.Second = 0;
  FilterLabels[size_t(k)]->setText(QString::fromStdString("nom.frequ. " + Profile.FrequencyUnit));
  FilterLabels[size_t(k + 1)]->setText(QString::fromStdString("velocity " + Profile.VelocityUnit));
  FilterLabels[size_t(k + 2)]->setText("threshold fac.1");
  FilterLabels[size_t(k + 3)]->setText("threshold fac.2");
  (slot == 1 ? Spin1Label : Spin5Label)->setText("cell size");
}

// Stores the primary choice before anything else, because RadioGroup2Click reads it to decide
// whether overlay is forced.
void TVor3DProcessingForm::RadioGroup1Click() {
  if (filling_) return;
  Volume3D.Processing3DOptionsChanged = true;
  const int item = RadioGroup1->ItemIndex();
  Volume3D.Processing3DOptions[0] = item;
  if (!GroupBox2->isHidden() && item == 3 && Volume3D.Processing3DOptions[1] != 3) {
    // The secondary handler is called directly so that the forced choice is also stored and its
    // panels follow.
    RadioGroup2->SetItemIndex(3);
    RadioGroup2Click();
  }
  if (item == 4) {
    // Defaults must be in the state before ShowOptionControls copies them into the edits.
    FillReconstructDefaults(1);
    GroupBox3->show();
    ShowOptionControls();
  } else {
    GroupBox3->hide();
  }
  Panel6->setVisible(item == 3);
}

void TVor3DProcessingForm::RadioGroup2Click() {
  if (filling_) return;
  // While the primary file gives envelope time slices, the second one overlays.
  if (Volume3D.Processing3DOptions[0] == 3) RadioGroup2->SetItemIndex(3);
  const int item = RadioGroup2->ItemIndex();
  Volume3D.Processing3DOptions[1] = item;
  Panel2->setVisible(item == 3);
  if (item == 4) {
    FillReconstructDefaults(2);
    GroupBox4->show();
    ShowOptionControls();
  } else {
    GroupBox4->hide();
  }
}

// Changes the parameter by a fifth of its current value, so up and down do not cancel out: 100
// goes up to 120 and then down to 96. A value of 0 stays 0.
void TVor3DProcessingForm::SpinButtonClick(int k, bool up) {
  if (k < 1 || k > 8) return;
  Volume3D.Processing3DOptionsChanged = true;
  float& p = ParameterOf(k);
  p = up ? p + 0.2f * p : p - 0.2f * p;
  ShowOptionControls();
}

// Only marks the change; the value itself is read in ReadOptionControls.
void TVor3DProcessingForm::ParameterChanged() {
  if (!filling_) Volume3D.Processing3DOptionsChanged = true;
}

// Stores the whole set of switches whichever control was clicked. A size or strength group without
// a selection gives a negative index, which is stored as 0.
void TVor3DProcessingForm::FilterControlClick() {
  if (filling_) return;
  Volume3D.Processing3DOptionsChanged = true;
  TCut3DFilterSwitches& f = Volume3D.LoadFilters;
  f.SharpenEdges = SharpenEdges->isChecked();
  f.MedianFilter = MedianFilter->isChecked();
  f.DilationErosionFilter = DilationErosionFilter->isChecked();
  f.FilterSize = std::max(0, FilterSize->ItemIndex());
  f.SharpenEdgesStrength = std::max(0, SharpenEdgesStrength->ItemIndex());
  f.SquareAmplitudes = SquareAmplitudes->isChecked();
  f.SquareAmplitudesUseMean = SquareAmplitudesUseMean->isChecked();
  Volume3D.OverlayUseAlwaysMaxValue = OverlayUseAlwaysMaxValue->isChecked();
}

void TVor3DProcessingForm::CloseButtonClick() { close(); }

void TVor3DProcessingForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Brought back from minimised: what the user typed stays.
  if (event->spontaneous()) return;
  FormShow();
  FormActivate();
}

// The controls are read here and not in CloseButtonClick, so closing by the title bar takes over
// the values as well.
void TVor3DProcessingForm::closeEvent(QCloseEvent* event) {
  FormClose();
  QDialog::closeEvent(event);
}
