// The 3D window's cut shifting and normalisation: the two check boxes of the
// options group, the "processing" box that edits the shift table and the
// normalisation areas, and the tables' files in the project folder.
#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>
#include <algorithm>
#include <array>
#include <functional>
#include <tuple>

#include "core/TextRoutines.h"
#include "platform/Numbers.h"
#include "platform/RadioGroup.h"
#include "state/Volume3DState.h"
#include "volume3d/data/CutTables.h"
#include "volume3d/display/CutGeometry.h"
#include "volume3d/window/Vor3DAnalysis.h"

namespace {

// Returns the widget with its own type, so that creating, naming and storing it in a member fit in
// one expression.
template <class T>
T* Named(T* widget, const char* name) {
  widget->setObjectName(name);
  return widget;
}

QToolButton* Button(QWidget* parent, const char* name, const char* caption, const char* hint = nullptr) {
  auto* b = Named(new QToolButton(parent), name);
  b->setText(caption);
  if (hint) b->setToolTip(hint);
  return b;
}

QSpinBox* Spin(QWidget* parent, const char* name, int lo, int hi) {
  auto* s = Named(new QSpinBox(parent), name);
  s->setRange(lo, hi);
  return s;
}

QString Text(double value) { return QString::fromStdString(FormatGeneral(value, 7)); }

// The table counts from 1 like the spin box: entry 1 is Shift3DCutTable[1], slot 0 is never handed
// out, and the array needs kShift3DCutEntries + 1 places. The result is a reference, so writing
// through it changes the shared state at once.
TShift3DCutEntry& CurrentShiftEntry(const QSpinBox* number) {
  return Volume3D.Shift3DCutTable[size_t(std::clamp(number->value(), 1, kShift3DCutEntries))];
}

// Reads the number at the moment of the call, so a handler using it reaches the area chosen at the
// time of the edit, not at the time of connecting.
TNormalize3DCutArea& CurrentArea(const QSpinBox* number) {
  return Volume3D.Normalize3DCutTable[size_t(std::clamp(number->value(), 1, kNormalize3DCutAreas))];
}

}  // namespace

void TVor3DAnalysis::BuildCutProcessingControls() {
  // The cast is unchecked: ScrollGroupBox must already carry a QFormLayout, with
  // ShowTimeSliceInAddition in it, before this method runs.
  auto* form = static_cast<QFormLayout*>(ScrollGroupBox->layout());
  Shift3DCutActive = Named(new QCheckBox("shift 3D cuts", ScrollGroupBox), "Shift3DCutActive");
  Normalize3DCutActive = Named(new QCheckBox("normalize 3D cuts", ScrollGroupBox), "Normalize3DCutActive");
  ScrollProcessingBox = Named(new QGroupBox("processing", ScrollGroupBox), "ScrollProcessingBox");
  auto* processing = new QVBoxLayout(ScrollProcessingBox);
  processing->setContentsMargins(4, 4, 4, 4);

  // The shift table, one entry at a time.
  Shift3DCutBox1 = Named(new QGroupBox("Shift3DCut", ScrollProcessingBox), "Shift3DCutBox1");
  auto* shift = new QGridLayout(Shift3DCutBox1);
  Shift3DCutNumber = Spin(Shift3DCutBox1, "Shift3DCutNumber", 1, kShift3DCutEntries);
  Shift3DCutStartLabel = Named(new QLabel("start y-cut", Shift3DCutBox1), "Shift3DCutStartLabel");
  Shift3DCutEndLabel = Named(new QLabel("end y-cut", Shift3DCutBox1), "Shift3DCutEndLabel");
  Shift3DCutStartCut = Named(new QLineEdit("0", Shift3DCutBox1), "Shift3DCutStartCut");
  Shift3DCutEndCut = Named(new QLineEdit("0", Shift3DCutBox1), "Shift3DCutEndCut");
  Shift3DCutShiftRange = Named(new QLineEdit("0", Shift3DCutBox1), "Shift3DCutShiftRange");
  Shift3DCutShiftRange->setToolTip("shift along the line in distance units");
  SpinButton1Up = Button(Shift3DCutBox1, "SpinButton1Up", "+", "shift range x 1.1");
  SpinButton1Down = Button(Shift3DCutBox1, "SpinButton1Down", "-", "shift range x 0.9");
  // The order of the items is the stored value: item i goes into ShiftMode as i, so 0 is every 2.
  // cut and 1 is every cut.
  Shift3DCutShiftMode = Named(new RadioGroup("shift mode", {"shift every 2. cut", "shift every cut"}, Shift3DCutBox1),
                              "Shift3DCutShiftMode");
  Shift3DCutShiftMode->SetItemIndex(0);
  SaveShift3DCuts = Button(Shift3DCutBox1, "SaveShift3DCuts", "save", "save the shift table to shift3DCuts.fil");
  LoadShift3DCuts = Button(Shift3DCutBox1, "LoadShift3DCuts", "load", "load the shift table from shift3DCuts.fil");
  shift->addWidget(new QLabel("nr.", Shift3DCutBox1), 0, 0);
  shift->addWidget(Shift3DCutNumber, 0, 1);
  shift->addWidget(Shift3DCutStartLabel, 1, 0);
  shift->addWidget(Shift3DCutStartCut, 1, 1);
  shift->addWidget(Shift3DCutEndLabel, 2, 0);
  shift->addWidget(Shift3DCutEndCut, 2, 1);
  shift->addWidget(new QLabel("shift range", Shift3DCutBox1), 3, 0);
  auto* range = new QHBoxLayout;
  range->addWidget(Shift3DCutShiftRange);
  range->addWidget(SpinButton1Down);
  range->addWidget(SpinButton1Up);
  shift->addLayout(range, 3, 1);
  shift->addWidget(Shift3DCutShiftMode, 4, 0, 1, 2);
  auto* shiftFiles = new QHBoxLayout;
  shiftFiles->addWidget(SaveShift3DCuts);
  shiftFiles->addWidget(LoadShift3DCuts);
  shift->addLayout(shiftFiles, 5, 0, 1, 2);

  // The normalisation areas.
  Normalize3DCutBox1 = Named(new QGroupBox("Normalize3DCut", ScrollProcessingBox), "Normalize3DCutBox1");
  auto* norm = new QGridLayout(Normalize3DCutBox1);
  Normalize3DCutNumber = Spin(Normalize3DCutBox1, "Normalize3DCutNumber", 1, kNormalize3DCutAreas);
  // The six area boxes start with the range 0 to 0 and can hold nothing else until
  // SetNormalize3DCutRanges gives them the size of the cube.
  Normalize3DXCutStartEdit = Spin(Normalize3DCutBox1, "Normalize3DXCutStartEdit", 0, 0);
  Normalize3DXCutEndEdit = Spin(Normalize3DCutBox1, "Normalize3DXCutEndEdit", 0, 0);
  Normalize3DYCutStartEdit = Spin(Normalize3DCutBox1, "Normalize3DYCutStartEdit", 0, 0);
  Normalize3DYCutEndEdit = Spin(Normalize3DCutBox1, "Normalize3DYCutEndEdit", 0, 0);
  Normalize3DZCutStartEdit = Spin(Normalize3DCutBox1, "Normalize3DZCutStartEdit", 0, 0);
  Normalize3DZCutEndEdit = Spin(Normalize3DCutBox1, "Normalize3DZCutEndEdit", 0, 0);
  Normalize3DZLabel = Named(new QLabel("z", Normalize3DCutBox1), "Normalize3DZLabel");
  Normalize3DFactorLabel = Named(new QLabel("factor", Normalize3DCutBox1), "Normalize3DFactorLabel");
  Normalize3DSmoothRangeLabel = Named(new QLabel("smooth range", Normalize3DCutBox1), "Normalize3DSmoothRangeLabel");
  Normalize3DCutNormalizeFactorEdit = Named(new QLineEdit("1", Normalize3DCutBox1), "Normalize3DCutNormalizeFactorEdit");
  Normalize3DCutSmoothRangeEdit = Named(new QLineEdit("0", Normalize3DCutBox1), "Normalize3DCutSmoothRangeEdit");
  Normalize3DCutSmoothRangeEdit->setToolTip("smoothing window of the time-dependent curve in time units");
  SpinButton2Up = Button(Normalize3DCutBox1, "SpinButton2Up", "+", "factor x 1.1");
  SpinButton2Down = Button(Normalize3DCutBox1, "SpinButton2Down", "-", "factor x 0.9");
  Normalize3DCutNormalizeMode = Named(
      new RadioGroup("mode", {"const.normal.factor", "time-dependent curve"}, Normalize3DCutBox1),
      "Normalize3DCutNormalizeMode");
  Normalize3DCutNormalizeMode->SetItemIndex(0);
  Normalize3DCutGenerate = Button(Normalize3DCutBox1, "Normalize3DCutGenerate", "generate",
                                  "computes the factor and curve of the area from the cube");
  Normalize3DCutReset = Button(Normalize3DCutBox1, "Normalize3DCutReset", "reset", "empties all areas");
  Normalize3DSetMax = Button(Normalize3DCutBox1, "Normalize3DSetMax", "set to max", "the area covers all of x and y");
  SaveNormalize3DCuts =
      Button(Normalize3DCutBox1, "SaveNormalize3DCuts", "save", "save the areas to normalize3DCuts.fil");
  LoadNormalize3DCuts =
      Button(Normalize3DCutBox1, "LoadNormalize3DCuts", "load", "load the areas from normalize3DCuts.fil");
  norm->addWidget(new QLabel("nr.", Normalize3DCutBox1), 0, 0);
  norm->addWidget(Normalize3DCutNumber, 0, 1);
  const std::array<std::tuple<QWidget*, QSpinBox*, QSpinBox*>, 3> rows{{
      {new QLabel("x", Normalize3DCutBox1), Normalize3DXCutStartEdit, Normalize3DXCutEndEdit},
      {new QLabel("y", Normalize3DCutBox1), Normalize3DYCutStartEdit, Normalize3DYCutEndEdit},
      {Normalize3DZLabel, Normalize3DZCutStartEdit, Normalize3DZCutEndEdit},
  }};
  int r = 1;
  for (const auto& [label, from, to] : rows) {
    norm->addWidget(label, r, 0);
    norm->addWidget(from, r, 1);
    norm->addWidget(to, r, 2);
    ++r;
  }
  // The loop leaves r at 4. It moves on with the last item of a row, so the factor's label, edit
  // and buttons share row 4 and the smoothing follows in row 5.
  norm->addWidget(Normalize3DFactorLabel, r, 0);
  norm->addWidget(Normalize3DCutNormalizeFactorEdit, r, 1);
  auto* factorSpin = new QHBoxLayout;
  factorSpin->addWidget(SpinButton2Down);
  factorSpin->addWidget(SpinButton2Up);
  norm->addLayout(factorSpin, r++, 2);
  norm->addWidget(Normalize3DSmoothRangeLabel, r, 0);
  norm->addWidget(Normalize3DCutSmoothRangeEdit, r++, 1);
  norm->addWidget(Normalize3DCutNormalizeMode, r++, 0, 1, 3);
  auto* actions = new QHBoxLayout;
  actions->addWidget(Normalize3DCutGenerate);
  actions->addWidget(Normalize3DCutReset);
  actions->addWidget(Normalize3DSetMax);
  norm->addLayout(actions, r++, 0, 1, 3);
  auto* normFiles = new QHBoxLayout;
  normFiles->addWidget(SaveNormalize3DCuts);
  normFiles->addWidget(LoadNormalize3DCuts);
  norm->addLayout(normFiles, r, 0, 1, 3);
  norm->setColumnStretch(1, 1);
  norm->setColumnStretch(2, 1);

  processing->addWidget(Shift3DCutBox1);
  processing->addWidget(Normalize3DCutBox1);
  Shift3DCutBox1->hide();
  Normalize3DCutBox1->hide();
  ScrollProcessingBox->hide();
  // Below the display check boxes of the options group.
  int row = form->rowCount();
  QFormLayout::ItemRole role{};
  // Overwrites row with the place of ShowTimeSliceInAddition. With that box in row 5, the
  // pre-increments below put the new widgets in rows 6, 7 and 8.
  form->getWidgetPosition(ShowTimeSliceInAddition, &row, &role);
  form->insertRow(++row, Shift3DCutActive);
  form->insertRow(++row, Normalize3DCutActive);
  form->insertRow(++row, ScrollProcessingBox);

  // clicked fires for the user and not for setChecked, so SwitchOffCutProcessing can untick the
  // boxes without running these handlers.
  connect(Shift3DCutActive, &QCheckBox::clicked, this, [this] { Shift3DCutActiveClick(); });
  connect(Shift3DCutNumber, &QSpinBox::valueChanged, this, [this] { Shift3DCutNumberChange(); });
  // An edit stores into the current entry or area as it changes; a
  // half-typed or unreadable number leaves the stored value.
  const auto storing = [this](QLineEdit* edit, std::function<void(const std::string&)> store) {
    // textChanged, unlike textEdited, also reports setText. The plus and minus handlers rely on
    // it: they set the text, and storing and replotting happen here. store is captured by value
    // because the connection outlives this method.
    connect(edit, &QLineEdit::textChanged, this, [this, store](const QString& t) {
      try {
        store(t.toStdString());
      } catch (const ConversionError&) {
      }
      ReplotWhenCutEditsLive();
    });
  };
  storing(Shift3DCutStartCut,
          [this](const std::string& t) { TextToInteger(t, CurrentShiftEntry(Shift3DCutNumber).StartCut); });
  storing(Shift3DCutEndCut,
          [this](const std::string& t) { TextToInteger(t, CurrentShiftEntry(Shift3DCutNumber).EndCut); });
  storing(Shift3DCutShiftRange,
          [this](const std::string& t) { TextToDouble(t, CurrentShiftEntry(Shift3DCutNumber).ShiftRange); });
  for (int i = 0; i < Shift3DCutShiftMode->ItemCount(); ++i)
    connect(Shift3DCutShiftMode->Item(i), &QRadioButton::clicked, this, [this, i] {
      CurrentShiftEntry(Shift3DCutNumber).ShiftMode = i;
      PlotButtonClick(T3DSender::None);
    });
  connect(SpinButton1Up, &QToolButton::clicked, this, [this] { Shift3DCutSpin(1.1); });
  connect(SpinButton1Down, &QToolButton::clicked, this, [this] { Shift3DCutSpin(0.9); });
  connect(SaveShift3DCuts, &QToolButton::clicked, this, [this] { SaveShift3DCutsClick(); });
  connect(LoadShift3DCuts, &QToolButton::clicked, this, [this] { LoadShift3DCutsClick(); });

  connect(Normalize3DCutActive, &QCheckBox::clicked, this, [this] { Normalize3DCutActiveClick(); });
  connect(Normalize3DCutNumber, &QSpinBox::valueChanged, this, [this] { Normalize3DCutNumberChange(); });
  using Field = int32_t TNormalize3DCutArea::*;
  // Pairs each box with the member it edits, so one handler body serves all six. A swapped pair
  // would still compile, as the members share one type.
  const std::array<std::pair<QSpinBox*, Field>, 6> fields{{
      {Normalize3DXCutStartEdit, &TNormalize3DCutArea::XStart},
      {Normalize3DXCutEndEdit, &TNormalize3DCutArea::XEnd},
      {Normalize3DYCutStartEdit, &TNormalize3DCutArea::YStart},
      {Normalize3DYCutEndEdit, &TNormalize3DCutArea::YEnd},
      {Normalize3DZCutStartEdit, &TNormalize3DCutArea::ZStart},
      {Normalize3DZCutEndEdit, &TNormalize3DCutArea::ZEnd},
  }};
  // field = field copies the member pointer into the lambda, as a structured binding could not be
  // captured by its bare name before C++20.
  for (const auto& [edit, field] : fields)
    connect(edit, &QSpinBox::valueChanged, this, [this, field = field](int v) {
      // Runs for changes made by code too, including those QSpinBox makes itself when setRange
      // cuts a value down.
      CurrentArea(Normalize3DCutNumber).*field = v;
      ReplotWhenCutEditsLive();
    });
  storing(Normalize3DCutNormalizeFactorEdit,
          [this](const std::string& t) { TextToSingle(t, CurrentArea(Normalize3DCutNumber).Factor); });
  storing(Normalize3DCutSmoothRangeEdit,
          [this](const std::string& t) { TextToSingle(t, CurrentArea(Normalize3DCutNumber).SmoothRange); });
  for (int i = 0; i < Normalize3DCutNormalizeMode->ItemCount(); ++i)
    connect(Normalize3DCutNormalizeMode->Item(i), &QRadioButton::clicked, this,
            [this] { Normalize3DCutNormalizeModeClick(); });
  connect(SpinButton2Up, &QToolButton::clicked, this, [this] { Normalize3DCutSpin(1.1f); });
  connect(SpinButton2Down, &QToolButton::clicked, this, [this] { Normalize3DCutSpin(0.9f); });
  connect(Normalize3DCutGenerate, &QToolButton::clicked, this, [this] { Normalize3DCutGenerateClick(); });
  connect(Normalize3DCutReset, &QToolButton::clicked, this, [this] { Normalize3DCutResetClick(); });
  connect(Normalize3DSetMax, &QToolButton::clicked, this, [this] { Normalize3DSetMaxClick(); });
  connect(SaveNormalize3DCuts, &QToolButton::clicked, this, [this] { SaveNormalize3DCutsClick(); });
  connect(LoadNormalize3DCuts, &QToolButton::clicked, this, [this] { LoadNormalize3DCutsClick(); });
  // The switches are these boxes: a new window starts with both off.
  Volume3D.Shift3DCutActive = Volume3D.Normalize3DCutActive = false;
}

// The flag is false while code fills the fields. Without it, showing another area could start up
// to eight plots, one for each of its six boxes and two edits.
void TVor3DAnalysis::ReplotWhenCutEditsLive() {
  if (Volume3D.CutProcessingEditsLive) PlotButtonClick(T3DSender::None);
}

// The box shows while either table is in use; the options group takes its size.
void TVor3DAnalysis::ShowScrollProcessingBox() {
  Shift3DCutBox1->setVisible(Shift3DCutActive->isChecked());
  Normalize3DCutBox1->setVisible(Normalize3DCutActive->isChecked());
  ScrollProcessingBox->setVisible(Shift3DCutActive->isChecked() || Normalize3DCutActive->isChecked());
  // Comes after the visibility changes because a layout leaves hidden widgets out of its size
  // hint.
  ScrollGroupBox->resize(ScrollGroupBox->sizeHint());
}

// The pointer tests let this run while the controls are still null, when the flags are all there
// is to clear. Unticking by setChecked raises no clicked signal, so the click handlers with their
// Reset1Click do not run.
void TVor3DAnalysis::SwitchOffCutProcessing(bool shift, bool normalize) {
  if (shift) {
    Volume3D.Shift3DCutActive = false;
    if (Shift3DCutActive) Shift3DCutActive->setChecked(false);
  }
  if (normalize) {
    Volume3D.Normalize3DCutActive = false;
    if (Normalize3DCutActive) Normalize3DCutActive->setChecked(false);
  }
  if (ScrollProcessingBox) ShowScrollProcessingBox();
}

// --- the shift table --------------------------------------------------------------

void TVor3DAnalysis::Shift3DCutActiveClick() {
  Volume3D.Shift3DCutActive = Shift3DCutActive->isChecked();
  ShowScrollProcessingBox();
  if (Volume3D.Shift3DCutActive) {
    // The captions name y-cuts when the lines run along x and x-cuts otherwise. The direction is
    // read anew each time the table is switched on.
    const char* axis = LinesAlongXForCuts() ? "y-cut" : "x-cut";
    Shift3DCutStartLabel->setText(QString("start ") + axis);
    Shift3DCutEndLabel->setText(QString("end ") + axis);
    ShowShift3DCutEntry(Shift3DCutNumber->value());
  }
  Reset1Click();
}

void TVor3DAnalysis::Shift3DCutNumberChange() { ShowShift3DCutEntry(Shift3DCutNumber->value()); }

// n must be the number in Shift3DCutNumber: the edits store into the entry of that box, so showing
// another n would write its values over the current entry.
void TVor3DAnalysis::ShowShift3DCutEntry(int32_t n) {
  // A copy, because the setText calls below write back into the table while the rest is still to
  // be shown.
  const TShift3DCutEntry e = Volume3D.Shift3DCutTable[size_t(std::clamp(n, 1, kShift3DCutEntries))];
  // The edits still store while this is false; it only holds back their replots.
  Volume3D.CutProcessingEditsLive = false;
  Shift3DCutStartCut->setText(QString::number(e.StartCut));
  Shift3DCutEndCut->setText(QString::number(e.EndCut));
  Shift3DCutShiftRange->setText(Text(e.ShiftRange));
  Shift3DCutShiftMode->SetItemIndex(e.ShiftMode == 1 ? 1 : 0);
  Volume3D.CutProcessingEditsLive = true;
}

// The textChanged handler of the edit stores the new range and replots. The steps are factors: a
// range of 2 goes up to 2.2 and from there down to 1.98, not back to 2, and a range of 0 stays 0.
void TVor3DAnalysis::Shift3DCutSpin(double factor) {
  Shift3DCutShiftRange->setText(Text(CurrentShiftEntry(Shift3DCutNumber).ShiftRange * factor));
}

// The :: is needed because inside the class this name is the button, not the function that saves
// the table.
void TVor3DAnalysis::SaveShift3DCutsClick() { ::SaveShift3DCuts(Shift3DCutsFileName()); }

void TVor3DAnalysis::LoadShift3DCutsClick() {
  if (!::LoadShift3DCuts(Shift3DCutsFileName())) return;
  {
    // Blocked so that the entry is not shown twice. The call after the block is needed in any
    // case: with the number already at 1, setValue raises no signal, yet the entry may hold new
    // values.
    const QSignalBlocker quiet(Shift3DCutNumber);
    Shift3DCutNumber->setValue(1);
  }
  ShowShift3DCutEntry(1);
  PlotButtonClick(T3DSender::None);
}

// --- the normalisation areas --------------------------------------------------------

void TVor3DAnalysis::Normalize3DCutActiveClick() {
  Volume3D.Normalize3DCutActive = Normalize3DCutActive->isChecked();
  ShowScrollProcessingBox();
  if (Volume3D.Normalize3DCutActive) {
    // A true result starts the areas afresh through the reset, which also sets the ranges; a false
    // one keeps the areas and shows the current one.
    if (PrepareNormalize3DCurves()) {
      Normalize3DCutResetClick();
    } else {
      ShowNormalize3DCutArea(Normalize3DCutNumber->value());
    }
  }
  Reset1Click();
}

// Filling the fields holds back their replots, so the one plot at the end serves the whole change.
void TVor3DAnalysis::Normalize3DCutNumberChange() {
  ShowNormalize3DCutArea(Normalize3DCutNumber->value());
  ShowNormalize3DCutMode();
  PlotButtonClick(T3DSender::None);
}

// n must be the number in Normalize3DCutNumber, as the boxes store into that area. The ranges must
// fit beforehand: a box that stands at 10 with a maximum of 30 takes 30 when given an XEnd of 40,
// and its handler stores that 30.
void TVor3DAnalysis::ShowNormalize3DCutArea(int32_t n) {
  // A copy: each edit stores into the current area as it changes.
  const TNormalize3DCutArea& a = Volume3D.Normalize3DCutTable[size_t(std::clamp(n, 1, kNormalize3DCutAreas))];
  // Filled by position, so the order must match the struct. The last member is not shown here and
  // stays empty, which spares copying it.
  const TNormalize3DCutArea shown{a.XStart, a.XEnd, a.YStart, a.YEnd, a.ZStart, a.ZEnd, a.Factor, a.SmoothRange, {}};
  Volume3D.CutProcessingEditsLive = false;
  Normalize3DXCutStartEdit->setValue(shown.XStart);
  Normalize3DXCutEndEdit->setValue(shown.XEnd);
  Normalize3DYCutStartEdit->setValue(shown.YStart);
  Normalize3DYCutEndEdit->setValue(shown.YEnd);
  Normalize3DZCutStartEdit->setValue(shown.ZStart);
  Normalize3DZCutEndEdit->setValue(shown.ZEnd);
  Normalize3DCutNormalizeFactorEdit->setText(Text(shown.Factor));
  Normalize3DCutSmoothRangeEdit->setText(Text(shown.SmoothRange));
  // Set to true outright and not put back to its former value, so a caller cannot hold replots
  // back beyond this call.
  Volume3D.CutProcessingEditsLive = true;
}

void TVor3DAnalysis::Normalize3DCutNormalizeModeClick() {
  // There is one mode for the whole table: it lives in Volume3D and not in the area, so changing
  // the number leaves it alone.
  Volume3D.Normalize3DCutMode = Normalize3DCutNormalizeMode->ItemIndex() == 1 ? 1 : 0;
  ShowNormalize3DCutMode();
  PlotButtonClick(T3DSender::None);
}

// The constant mode edits the factor and the z range, the curve mode the smoothing.
void TVor3DAnalysis::ShowNormalize3DCutMode() {
  const bool constant = Volume3D.Normalize3DCutMode != 1;
  Normalize3DCutNormalizeMode->SetItemIndex(constant ? 0 : 1);
  // The element type is spelled out because labels, edits, boxes and buttons have different
  // pointer types, from which no common one is deduced.
  for (QWidget* w : std::initializer_list<QWidget*>{Normalize3DFactorLabel, Normalize3DCutNormalizeFactorEdit,
                                                    Normalize3DZLabel, Normalize3DZCutStartEdit,
                                                    Normalize3DZCutEndEdit, SpinButton2Up, SpinButton2Down})
    w->setEnabled(constant);
  Normalize3DSmoothRangeLabel->setEnabled(!constant);
  Normalize3DCutSmoothRangeEdit->setEnabled(!constant);
}

// Goes through the edit's handler like Shift3DCutSpin: a factor of 1 becomes 1.1, and 0.99 on the
// way down again.
void TVor3DAnalysis::Normalize3DCutSpin(float factor) {
  Normalize3DCutNormalizeFactorEdit->setText(Text(CurrentArea(Normalize3DCutNumber).Factor * factor));
}

void TVor3DAnalysis::Normalize3DCutGenerateClick() {
  const Volume3DState& v = Volume3D;
  const TCube3D& cube = v.UseEnvelopeSlices ? v.Cube3DData2 : v.Cube3DData;
  const int32_t n = Normalize3DCutNumber->value();
  // n needs no clamp as an index, since the box allows 1 to kNormalize3DCutAreas. Setting the text
  // lets the edit's handler replot when the factor shown changes.
  if (GenerateNormalize3DCutArea(n, cube))
    Normalize3DCutNormalizeFactorEdit->setText(Text(v.Normalize3DCutTable[size_t(n)].Factor));
}

void TVor3DAnalysis::SetNormalize3DCutRanges() {
  const Volume3DState& v = Volume3D;
  // Kept and put back, not set to true, so this can run while replots are already held back.
  // setRange may fire the handlers: with a new CubeNX of 120, an XEnd of 180 becomes 120 in the
  // box and in the current area.
  const bool live = v.CutProcessingEditsLive;
  Volume3D.CutProcessingEditsLive = false;
  for (QSpinBox* x : {Normalize3DXCutStartEdit, Normalize3DXCutEndEdit}) x->setRange(0, std::max(0, v.CubeNX));
  for (QSpinBox* y : {Normalize3DYCutStartEdit, Normalize3DYCutEndEdit}) y->setRange(0, std::max(0, v.CubeNY));
  for (QSpinBox* z : {Normalize3DZCutStartEdit, Normalize3DZCutEndEdit}) z->setRange(0, std::max(0, v.CubeNZ));
  Volume3D.CutProcessingEditsLive = live;
}

// Ranges first, then values: the other way round the old limits would cut down values that fit the
// new cube.
void TVor3DAnalysis::Normalize3DCutCubeChanged() {
  SetNormalize3DCutRanges();
  ShowNormalize3DCutArea(Normalize3DCutNumber->value());
}

// The order matters. Setting the ranges may store cut-down values in the current area, so the
// table is reset after it; the number goes to 1 before area 1 is shown, because the boxes store
// into the area it names.
void TVor3DAnalysis::Normalize3DCutResetClick() {
  SetNormalize3DCutRanges();
  ResetNormalize3DCutTable();
  {
    const QSignalBlocker quiet(Normalize3DCutNumber);
    Normalize3DCutNumber->setValue(1);
  }
  ShowNormalize3DCutMode();
  ShowNormalize3DCutArea(1);
}

// Each box whose value changes stores and replots through its own handler. With CubeNX at 200 and
// CubeNY at 80 the area becomes x 1 to 200 and y 1 to 80; z stays as it is.
void TVor3DAnalysis::Normalize3DSetMaxClick() {
  Normalize3DXCutStartEdit->setValue(1);
  Normalize3DYCutStartEdit->setValue(1);
  Normalize3DXCutEndEdit->setValue(Normalize3DXCutEndEdit->maximum());
  Normalize3DYCutEndEdit->setValue(Normalize3DYCutEndEdit->maximum());
}

void TVor3DAnalysis::SaveNormalize3DCutsClick() { ::SaveNormalize3DCuts(Normalize3DCutsFileName()); }

void TVor3DAnalysis::LoadNormalize3DCutsClick() {
  if (!::LoadNormalize3DCuts(Normalize3DCutsFileName())) return;
  {
    const QSignalBlocker quiet(Normalize3DCutNumber);
    Normalize3DCutNumber->setValue(1);
  }
  // Called directly because the signal was blocked; it shows area 1 and the mode, then plots.
  Normalize3DCutNumberChange();
}
