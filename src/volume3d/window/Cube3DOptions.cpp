/*
 * Builds the control panel of the 3D-cube display and gathers its state into one settings value.
 * The constructor creates the widgets group by group with their start values and connects them
 * near its end, so setting up the panel sends no change callback. The plane buttons choose the
 * display mode, and ShowModeStates derives from them which groups can be seen. User input goes out
 * through optional callbacks, while Settings reads the widgets afresh at each call. SetCubeRanges
 * has to be called once the cube's size is known, because the start and end boxes can hold nothing
 * but 1 before that.
 */
#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include "volume3d/window/Cube3DOptions.h"
#include "core/TextRoutines.h"
#include "platform/Numbers.h"

namespace {

// Hands back the pointer in its own type, so a widget can be created, named and stored in one
// expression. The object name is what Qt's findChild searches by.
template <class T>
T* Named(T* w, const char* name) {
  w->setObjectName(name);
  return w;
}

// The range is set before the value because QSpinBox clamps a value to the range in force. A new
// spin box runs from 0 to 99, so the 100 of Cube3DMagn would end as 99 if it were set first.
QSpinBox* Spin(QWidget* parent, const char* name, int lo, int hi, int value, const char* hint = nullptr) {
  auto* s = Named(new QSpinBox(parent), name);
  // A range of 0..0 is unbounded.
  if (lo == 0 && hi == 0) {
    // The upper bound becomes 1073741824, which still fits an int.
    lo = 0;
    hi = 1 << 30;
  }
  s->setRange(lo, hi);
  s->setValue(value);
  if (hint) s->setToolTip(hint);
  return s;
}

QCheckBox* Check(QWidget* parent, const char* name, const char* caption, bool on, const char* hint = nullptr) {
  auto* c = Named(new QCheckBox(caption, parent), name);
  c->setChecked(on);
  if (hint) c->setToolTip(hint);
  return c;
}

// Each button gets its position in the list as id, the number that checkedId returns later, and
// the grid is filled row by row. With row 1 and 3 columns, item 4 lands in row 1 + 4 / 3 = 2,
// column 1. The group is needed because several sets share one parent, and Qt would otherwise let
// all radio buttons of that parent exclude each other.
QButtonGroup* Radios(QWidget* parent, QGridLayout* grid, int row, const char* name,
                     std::initializer_list<const char*> items, int checked, int columns = 1) {
  auto* g = new QButtonGroup(parent);
  g->setObjectName(name);
  int i = 0;
  for (const char* item : items) {
    auto* r = new QRadioButton(item, parent);
    g->addButton(r, i);
    grid->addWidget(r, row + i / columns, i % columns);
    ++i;
  }
  // The id must belong to one of the items, since button() returns null for an unknown one.
  g->button(checked)->setChecked(true);
  return g;
}

// Text that TryParseReal refuses counts as 0, so a half-typed number does not stop the reading of
// the other settings.
float EditValue(const QLineEdit* e) {
  double v = 0;
  return TryParseReal(e->text().toStdString(), v) ? float(v) : 0.0f;
}

}  // namespace

TCube3DOptions::TCube3DOptions(QWidget* parent) : QGroupBox("Cube3D", parent) {
  setObjectName("Cube3DOptions");
  auto* top = new QVBoxLayout(this);
  top->setContentsMargins(2, 2, 2, 2);

  auto* cut = Named(new QGroupBox("cube cutting", this), "Cube3DCutBox");
  Cube3DCutBox = cut;
  auto* cg = new QGridLayout(cut);
  // Bounds of 0 and 0 ask Spin for its wide range; the sizes are not limited to the cube here.
  CubeCutSizeX = Spin(cut, "CubeCutSizeX", 0, 0, 0, "enter the size in x-direction of the cutting");
  CubeCutSizeY = Spin(cut, "CubeCutSizeY", 0, 0, 0, "enter the size in y-direction of the cutting");
  CubeCutSizeZ = Spin(cut, "CubeCutSizeZ", 0, 0, 0, "enter the size in z-direction of the cutting");
  cg->addWidget(new QLabel("x", cut), 0, 0);
  cg->addWidget(CubeCutSizeX, 0, 1);
  cg->addWidget(new QLabel("y", cut), 0, 2);
  cg->addWidget(CubeCutSizeY, 0, 3);
  cg->addWidget(new QLabel("z", cut), 0, 4);
  cg->addWidget(CubeCutSizeZ, 0, 5);
  CubeCutSynchronize = Check(cut, "CubeCutSynchronize", "synchronize", false,
                             "if activated the size of the other 2 axis of the cutted cube are automatically determined");
  Cube3DCutActive = Check(cut, "Cube3DCutActive", "active", false);
  Cube3DCutSetToZero = Named(new QPushButton("set to 0", cut), "Cube3DCutSetToZero");
  Cube3DCutSetToMax = Named(new QPushButton("set to max", cut), "Cube3DCutSetToMax");
  CubeCutKeepCornerPoint = Check(cut, "CubeCutKeepCornerPoint", "keep corner point", false,
                                 "if active the actual corner point will be kept - if deactivated the corner point "
                                 "depends on the actual view angles");
  Cube3DContourCut = Check(cut, "Cube3DContourCut", "view contour", false);
  cg->addWidget(CubeCutSynchronize, 1, 0, 1, 3);
  cg->addWidget(Cube3DCutActive, 1, 3, 1, 3);
  cg->addWidget(Cube3DCutSetToZero, 2, 0, 1, 3);
  cg->addWidget(Cube3DCutSetToMax, 2, 3, 1, 3);
  cg->addWidget(CubeCutKeepCornerPoint, 3, 0, 1, 3);
  cg->addWidget(Cube3DContourCut, 3, 3, 1, 3);
  top->addWidget(cut);

  auto* options = Named(new QWidget(this), "Cube3DOptionBox");
  auto* og = new QGridLayout(options);
  og->setContentsMargins(0, 0, 0, 0);
  const char* axes[3] = {"x", "y", "z"};
  // These hold the addresses of the member pointers, so the loop can create the three widgets and
  // store each in its member.
  QScrollBar** bars[3] = {&SBAngX, &SBAngY, &SBAngZ};
  QLabel** labels[3] = {&NLabAlpha, &NLabBeta, &NLabGamma};
  const char* barNames[3] = {"SBAngX", "SBAngY", "SBAngZ"};
  const char* labelNames[3] = {"NLabAlpha", "NLabBeta", "NLabGamma"};
  // The first view is turned by 20° about x and z and not about y.
  const int start[3] = {20, 0, 20};
  for (int a = 0; a < 3; ++a) {
    auto* bar = Named(new QScrollBar(Qt::Horizontal, options), barNames[a]);
    bar->setRange(0, 360);
    bar->setValue(start[a]);
    bar->setToolTip(QString("change the %1-rotation angle in °").arg(axes[a]));
    *bars[a] = bar;
    *labels[a] = Named(new QLabel(options), labelNames[a]);
    og->addWidget(*labels[a], a, 0);
    og->addWidget(bar, a, 1, 1, 3);
  }
  QSpinBox** scales[3] = {&Cube3DScaleXEdit, &Cube3DScaleYEdit, &Cube3DScaleZEdit};
  const char* scaleNames[3] = {"Cube3DScaleXEdit", "Cube3DScaleYEdit", "Cube3DScaleZEdit"};
  const char* scaleLabels[3] = {"scaleX", "scaleY", "scaleZ"};
  // The tooltip text is a temporary that lives until the end of the statement. That is long
  // enough, because Spin hands it to setToolTip, which makes its own string from it.
  for (int a = 0; a < 3; ++a) {
    *scales[a] = Spin(options, scaleNames[a], 1, 100, 1,
                      QString("enter a scaling factor in %1-direction").arg(axes[a]).toUtf8().constData());
    og->addWidget(new QLabel(scaleLabels[a], options), 3, a);
    og->addWidget(*scales[a], 4, a);
  }
  Cube3DMagn = Spin(options, "Cube3DMagn", 10, 500, 100, "enter a magnifaction in % for all 3 axis");
  // The arrows move in steps of 5, but other whole percentages from 10 to 500 can still be typed.
  Cube3DMagn->setSingleStep(5);
  og->addWidget(new QLabel("magnification (%): ", options), 5, 0, 1, 2);
  og->addWidget(Cube3DMagn, 5, 2);
  Get3DCubeParameters = Named(new QToolButton(options), "Get3DCubeParameters");
  Get3DCubeParameters->setText("load");
  Get3DCubeParameters->setToolTip("load 3D-cube parameters from disk");
  Save3DCubeParameters = Named(new QToolButton(options), "Save3DCubeParameters");
  Save3DCubeParameters->setText("save");
  Save3DCubeParameters->setToolTip("save actual 3D-cube parameters");
  og->addWidget(Get3DCubeParameters, 6, 0);
  og->addWidget(Save3DCubeParameters, 6, 1);
  top->addWidget(options);

  auto* size = Named(new QWidget(this), "Cube3DSizeBox");
  auto* sg = new QGridLayout(size);
  sg->setContentsMargins(0, 0, 0, 0);
  // The range 1 to 1 holds these six boxes at 1 until SetCubeRanges gives them the sizes of a
  // cube.
  Cube3DXMin = Spin(size, "Cube3DXMin", 1, 1, 1, "enter the startsample in x-direction");
  Cube3DYMin = Spin(size, "Cube3DYMin", 1, 1, 1, "enter the startsample in y-direction");
  Cube3DZmin = Spin(size, "Cube3DZmin", 1, 1, 1, "enter the startsample in z- or time-direction");
  Cube3DXmax = Spin(size, "Cube3DXmax", 1, 1, 1, "enter the endsample in x-direction");
  Cube3DYmax = Spin(size, "Cube3DYmax", 1, 1, 1, "enter the endsample in y-direction");
  Cube3DZmax = Spin(size, "Cube3DZmax", 1, 1, 1, "enter the endsample in z- or time-direction");
  sg->addWidget(new QLabel("x min/max", size), 0, 0);
  sg->addWidget(Cube3DXMin, 0, 1);
  sg->addWidget(Cube3DXmax, 0, 2);
  sg->addWidget(new QLabel("y", size), 1, 0);
  sg->addWidget(Cube3DYMin, 1, 1);
  sg->addWidget(Cube3DYmax, 1, 2);
  sg->addWidget(new QLabel("z", size), 2, 0);
  sg->addWidget(Cube3DZmin, 2, 1);
  sg->addWidget(Cube3DZmax, 2, 2);
  FlipZAxis = Check(size, "FlipZAxis", "flip z-axis", false, "if activated the z-axis will be flipped");
  BlackBackground = Check(size, "BlackBackground", "black background", false);
  DisplayRotationAxisBox = Check(size, "DisplayRotationAxisBox", "display rotation axis", true);
  sg->addWidget(FlipZAxis, 3, 0, 1, 3);
  sg->addWidget(BlackBackground, 4, 0, 1, 3);
  sg->addWidget(DisplayRotationAxisBox, 5, 0, 1, 3);
  top->addWidget(size);

  // Single and scroll mode both take their cuts from these edits, so ShowModeStates shows this box
  // for either of them.
  Cube3DSingleBox = Named(new QWidget(this), "Cube3DSingleBox");
  auto* single = new QGridLayout(Cube3DSingleBox);
  single->setContentsMargins(0, 0, 0, 0);
  auto cutEdit = [&](const char* name, const char* label, const char* hint, int row) {
    auto* e = Named(new QLineEdit("0", Cube3DSingleBox), name);
    e->setToolTip(hint);
    single->addWidget(new QLabel(label, Cube3DSingleBox), row, 0);
    single->addWidget(e, row, 1);
    return e;
  };
  Cube3DXcutsEdit = cutEdit("Cube3DXcutsEdit", "x-cuts", "enter the cuts in x-direction to be plotted (ex: 1,2,5-8)", 0);
  Cube3DycutsEdit = cutEdit("Cube3DycutsEdit", "y-cuts", "enter the cuts in y-direction to be plotted (ex: 1,2,5-8)", 1);
  Cube3DZCutsEdit = cutEdit("Cube3DZCutsEdit", "z-cuts", "enter the cuts in z-directions to be plotted (ex: 1,2,5-8)", 2);
  Cube3DXCutsMax = Named(new QLabel("(0)", Cube3DSingleBox), "Cube3DXCutsMax");
  Cube3DYCutsMax = Named(new QLabel("(0)", Cube3DSingleBox), "Cube3DYCutsMax");
  Cube3DZCutsMax = Named(new QLabel("(0)", Cube3DSingleBox), "Cube3DZCutsMax");
  single->addWidget(Cube3DXCutsMax, 0, 2);
  single->addWidget(Cube3DYCutsMax, 1, 2);
  single->addWidget(Cube3DZCutsMax, 2, 2);
  Cube3DScrollEdit = Spin(Cube3DSingleBox, "Cube3DScrollEdit", 1, 1 << 20, 1,
                          "every scroll range cut will be used for scrolling");
  Cube3DStepEdit = Spin(Cube3DSingleBox, "Cube3DStepEdit", 1, 1 << 20, 1,
                        "enter a step rate the cuts are defined by numbers separated by a dash");
  Cube3DContour = Check(Cube3DSingleBox, "Cube3DContour", "view contour", false);
  // Kept as a member, unlike the step label, because ShowModeStates hides it together with the
  // scroll edit outside scroll mode.
  Cube3DScrollLabel = new QLabel("scroll", Cube3DSingleBox);
  single->addWidget(Cube3DScrollLabel, 3, 0);
  single->addWidget(Cube3DScrollEdit, 3, 1);
  single->addWidget(new QLabel("step", Cube3DSingleBox), 4, 0);
  single->addWidget(Cube3DStepEdit, 4, 1);
  single->addWidget(Cube3DContour, 5, 0, 1, 2);
  top->addWidget(Cube3DSingleBox);

  auto* control = Named(new QWidget(this), "Cube3DControlPanel");
  auto* cp = new QGridLayout(control);
  cp->setContentsMargins(0, 0, 0, 0);
  // Checkable tool buttons do not exclude each other by themselves; PlaneButtonClicked releases
  // the other four.
  auto plane = [&](const char* name, const char* caption, const char* hint, int column) {
    auto* b = Named(new QToolButton(control), name);
    b->setText(caption);
    b->setToolTip(hint);
    b->setCheckable(true);
    cp->addWidget(b, 0, column);
    // The clicked signal is needed here, not toggled: releasing the other buttons with setChecked
    // emits toggled but not clicked, so the handler does not run again for each released button.
    connect(b, &QToolButton::clicked, this, [this, b] { PlaneButtonClicked(b); });
    return b;
  };
  Cube3DFrontPlanes = plane("Cube3DFrontPlanes", "front", "if activated the front planes are filled", 0);
  Cube3DBackPlanes = plane("Cube3DBackPlanes", "back", "if activated the backward planes are filled", 1);
  Cube3DScrollPlanes = plane("Cube3DScrollPlanes", "scroll", "if activated scrolling in x-, y- or z-direction is possible", 2);
  Cube3DSinglePlanes = plane("Cube3DSinglePlanes", "single", "if actived the cuts specified below are plotted", 3);
  Cube3DFullPlanes = plane("Cube3DFullPlanes", "full", "if activated all data are plotted", 4);
  // Checked from code, which emits no clicked signal; the call of ShowModeStates at the end of the
  // constructor brings the groups in line with it.
  Cube3DFrontPlanes->setChecked(true);
  Cube3DPlotButton = Named(new QPushButton("plot", control), "Cube3DPlotButton");
  Cube3DPlotButton->setToolTip("plot the data");
  Cube3DHide = Check(control, "Cube3DHide", "hide", true, "if activated elements lying behind another element are not shown");
  Cube3DActualize = Check(control, "Cube3DActualize", "update", false,
                          "if activated the 3D-cube display is always updated when changing a parameter");
  Cube3DShowBorder = Check(control, "Cube3DShowBorder", "show border", false, "if activated all borders of the cube are shown");
  Cube3DShading = Check(control, "Cube3DShading", "shading", false,
                        "if activated a shading algorithm is used for the full 3D-cube display");
  cp->addWidget(Cube3DPlotButton, 1, 0);
  cp->addWidget(Cube3DHide, 1, 1);
  cp->addWidget(Cube3DActualize, 1, 2);
  cp->addWidget(Cube3DShowBorder, 1, 3);
  cp->addWidget(Cube3DShading, 1, 4);
  top->addWidget(control);

  Cube3DValuePanel = Named(new QWidget(this), "Cube3DValuePanel");
  auto* vp = new QGridLayout(Cube3DValuePanel);
  vp->setContentsMargins(0, 0, 0, 0);
  Cube3DMinValueEdit = Named(new QLineEdit("0", Cube3DValuePanel), "Cube3DMinValueEdit");
  Cube3DMinValueEdit->setToolTip("enter the min. datavalue for defining the value range");
  Cube3DMaxValueEdit = Named(new QLineEdit("0", Cube3DValuePanel), "Cube3DMaxValueEdit");
  vp->addWidget(new QLabel("min.", Cube3DValuePanel), 0, 0);
  vp->addWidget(Cube3DMinValueEdit, 0, 1);
  vp->addWidget(new QLabel("max.", Cube3DValuePanel), 0, 2);
  vp->addWidget(Cube3DMaxValueEdit, 0, 3);
  // Settings casts the checked id to TCubeValueRange, so the order of the captions has to stay in
  // step with that type; "outside", for example, is id 2.
  Cube3DValueRangeBox = Radios(Cube3DValuePanel, vp, 1, "Cube3DValueRangeBox", {"all", "inside", "outside", "isoline"}, 0, 4);
  Cube3DScrollSwitchMode = Check(Cube3DValuePanel, "Cube3DScrollSwitchMode", "switch mode", false);
  vp->addWidget(Cube3DScrollSwitchMode, 2, 0, 1, 4);
  top->addWidget(Cube3DValuePanel);

  Cube3DFullBox = Named(new QWidget(this), "Cube3DFullBox");
  auto* fg = new QGridLayout(Cube3DFullBox);
  fg->setContentsMargins(0, 0, 0, 0);
  Cube3DShadingFilterLabel = new QLabel("use filter for shading", Cube3DFullBox);
  fg->addWidget(Cube3DShadingFilterLabel, 0, 0, 1, 3);
  // Six items in three columns take rows 1 and 2, so the next label can start in row 3. The id 3
  // checked at the start is "med.1", the first button of row 2. The ids are cast to
  // TCubeShadingFilter in Settings, so a new caption must not shift the others.
  Cube3DFullShadingBox = Radios(Cube3DFullBox, fg, 1, "Cube3DFullShadingBox", {"no", "sqrt", "ln", "med.1", "med.2", ""}, 3, 3);
  fg->addWidget(new QLabel("select interpol.direction", Cube3DFullBox), 3, 0, 1, 3);
  Cube3DFullInterpolBox = Radios(Cube3DFullBox, fg, 4, "Cube3DFullInterpolBox", {"x", "y", "z"}, 0, 3);
  // Four columns keep the colours in the single row 5. Their ids are cast to TCubeShadingColors,
  // so their order matters as well.
  Cube3DFullColorBox = Radios(Cube3DFullBox, fg, 5, "Cube3DFullColorBox", {"gray", "act.p.", "blue", "red"}, 0, 4);
  Cube3DFullIntensityChange = Spin(Cube3DFullBox, "Cube3DFullIntensityChange", 0, 255, 100,
                                   "enter the contrast in brightness for the shading (max. 255)");
  Cube3DContrastLabel = new QLabel("contrast", Cube3DFullBox);
  fg->addWidget(Cube3DContrastLabel, 7, 0);
  fg->addWidget(Cube3DFullIntensityChange, 7, 1);
  Cube3DFullShowBox = Check(Cube3DFullBox, "Cube3DFullShowBox", "show processing box", false);
  UseEnvelopeData = Check(Cube3DFullBox, "UseEnvelopeData", "use envelope data", true,
                          "if activated the envelope data are used for the full display");
  fg->addWidget(Cube3DFullShowBox, 8, 0, 1, 3);
  fg->addWidget(UseEnvelopeData, 9, 0, 1, 3);
  top->addWidget(Cube3DFullBox);

  auto* fill = Cube3DFillScalePanel = Named(new QWidget(this), "Cube3DFillScalePanel");
  auto* fl = new QHBoxLayout(fill);
  fl->setContentsMargins(0, 0, 0, 0);
  Cube3DScale = Spin(fill, "Cube3DScale", 100, 200, 100);
  fl->addWidget(new QLabel("fill scale (%): ", fill));
  fl->addWidget(Cube3DScale);
  top->addWidget(fill);
  top->addStretch();

  // The callback is tested when the signal arrives, not now, so the owner can assign it after
  // construction or leave it empty. The other callbacks below are handled the same way.
  auto view = [this] {
    if (OnViewChange) OnViewChange();
  };
  // valueChanged also fires when code sets a value. Changing several of these boxes from code
  // therefore calls OnViewChange once for each box whose value really changes, unless their
  // signals are blocked as in SetCubeRanges.
  for (QScrollBar* b : {SBAngX, SBAngY, SBAngZ}) connect(b, &QScrollBar::valueChanged, this, view);
  for (QSpinBox* s : {Cube3DScaleXEdit, Cube3DScaleYEdit, Cube3DScaleZEdit, Cube3DMagn, Cube3DXMin, Cube3DYMin,
                      Cube3DZmin, Cube3DXmax, Cube3DYmax, Cube3DZmax, Cube3DScale})
    connect(s, &QSpinBox::valueChanged, this, view);
  // clicked reports the user's action only, so setting these boxes from code with setChecked does
  // not call OnViewChange.
  for (QCheckBox* c : {Cube3DCutActive, FlipZAxis, BlackBackground, DisplayRotationAxisBox, Cube3DShowBorder})
    connect(c, &QCheckBox::clicked, this, view);
  // Shading and hide report through a callback of their own, so the owner can treat them
  // differently from a change of view.
  for (QCheckBox* c : {Cube3DShading, Cube3DHide})
    connect(c, &QCheckBox::clicked, this, [this] {
      if (OnShowSettingsOnly) OnShowSettingsOnly();
    });
  const std::array<QSpinBox*, 3> sizes = {CubeCutSizeX, CubeCutSizeY, CubeCutSizeZ};
  // The callback learns which axis changed, 0 for x, 1 for y and 2 for z. A handler that sets the
  // other two sizes is entered again for each of them that changes, unless it blocks their
  // signals.
  for (int a = 0; a < 3; ++a)
    connect(sizes[size_t(a)], &QSpinBox::valueChanged, this, [this, a] {
      if (OnCutSizeChange) OnCutSizeChange(a);
    });
  connect(Cube3DPlotButton, &QPushButton::clicked, this, [this] {
    if (OnPlot) OnPlot();
  });
  connect(Cube3DCutSetToZero, &QPushButton::clicked, this, [this] {
    if (OnSetToZero) OnSetToZero();
  });
  connect(Cube3DCutSetToMax, &QPushButton::clicked, this, [this] {
    if (OnSetToMax) OnSetToMax();
  });
  // Has to come last, as it reads and switches widgets of nearly every group, and these must exist
  // by then.
  ShowModeStates();
}

// The given button keeps its state. A click on a button that is already down has raised it before
// this runs, so no plane button is pressed afterwards. The groups are adapted only after the
// release, since ShowModeStates reads all the buttons.
void TCube3DOptions::ReleaseOtherPlaneButtons(QToolButton* button) {
  for (QToolButton* b : {Cube3DFrontPlanes, Cube3DBackPlanes, Cube3DScrollPlanes, Cube3DSinglePlanes, Cube3DFullPlanes})
    if (b != button) b->setChecked(false);
  ShowModeStates();
}

// The other buttons are released before the callback, so that a call of Settings from it finds at
// most one plane mode set.
void TCube3DOptions::PlaneButtonClicked(QToolButton* button) {
  ReleaseOtherPlaneButtons(button);
  if (OnViewChange) OnViewChange();
}

// Switches to scroll mode from code. The button is pressed first, because the release leaves it
// alone and then reads the button states. OnViewChange is not called, so a redraw is left to the
// caller.
void TCube3DOptions::PressScrollPlanes() {
  Cube3DScrollPlanes->setChecked(true);
  ReleaseOtherPlaneButtons(Cube3DScrollPlanes);
}

// Works from the present state of the widgets and the answer of PickSurfacesShown, without
// remembering anything, so it can be repeated after any change of mode.
void TCube3DOptions::ShowModeStates() {
  // Shown pick surfaces count as full mode even when the full button is up. The panel is not told
  // when that answer changes, so the owner has to call this method again then.
  const bool full = Cube3DFullPlanes->isChecked() || (PickSurfacesShown && PickSurfacesShown());
  const bool scroll = Cube3DScrollPlanes->isChecked();
  Cube3DCutBox->setVisible(Cube3DFrontPlanes->isChecked() || Cube3DBackPlanes->isChecked());
  Cube3DSingleBox->setVisible(Cube3DSinglePlanes->isChecked() || scroll);
  Cube3DFullBox->setVisible(full);
  for (QWidget* w : std::initializer_list<QWidget*>{Cube3DScrollLabel, Cube3DScrollEdit, Cube3DScrollSwitchMode})
    w->setVisible(scroll);
  // Shading can be chosen only in full mode with hide on. The enabled state must be set before the
  // next line reads it. A disabled box keeps its check mark, so the user's choice is back as soon
  // as the box is enabled again.
  Cube3DShading->setEnabled(full && Cube3DHide->isChecked());
  const bool shading = Cube3DShading->isChecked() && Cube3DShading->isEnabled();
  for (QWidget* w : std::initializer_list<QWidget*>{Cube3DShadingFilterLabel, Cube3DContrastLabel, Cube3DFullIntensityChange})
    w->setVisible(shading);
  // A QButtonGroup is not a widget and cannot be hidden as a whole, so its buttons are switched
  // one by one.
  for (QAbstractButton* b : Cube3DFullShadingBox->buttons()) b->setVisible(shading);
  for (QAbstractButton* b : Cube3DFullColorBox->buttons()) b->setVisible(shading);
  Cube3DFillScalePanel->setVisible(!full);
  NLabAlpha->setText(QString("x %1°").arg(SBAngX->value()));
  NLabBeta->setText(QString("y %1°").arg(SBAngY->value()));
  NLabGamma->setText(QString("z %1°").arg(SBAngZ->value()));
}

// Resets all six boxes to the full extent of a cube. For nx = 120 both x boxes get the range 1 to
// 120, with 1 as start and 120 as end. A size of 0 or less gives the range 1 to 1 with the value
// 1, so the range is never empty.
void TCube3DOptions::SetCubeRanges(int32_t nx, int32_t ny, int32_t nz) {
  const std::array<std::pair<QSpinBox*, int32_t>, 6> edits = {
      std::pair{Cube3DXMin, 1}, {Cube3DYMin, 1}, {Cube3DZmin, 1}, {Cube3DXmax, nx}, {Cube3DYmax, ny}, {Cube3DZmax, nz}};
  // Upper limits in the order of the edits above; a start box may also run up to the last sample.
  const int32_t counts[6] = {nx, ny, nz, nx, ny, nz};
  for (size_t i = 0; i < edits.size(); ++i) {
    // Without the blocker each changed box would call OnViewChange while the others still hold the
    // old cube's range. It lasts for one pass of the loop, and no callback follows at the end, so
    // the caller has to start the redraw.
    const QSignalBlocker b(edits[i].first);
    // The range goes first: a box still at 1 to 1 would clamp a new end value of 120 to 1.
    edits[i].first->setRange(1, std::max(1, counts[i]));
    edits[i].first->setValue(std::max(1, edits[i].second));
  }
}

// The result is a snapshot by value, so later changes in the panel do not reach it.
TCubeViewSettings TCube3DOptions::Settings() const {
  TCubeViewSettings s;
  s.ScaleX = Cube3DScaleXEdit->value();
  s.ScaleY = Cube3DScaleYEdit->value();
  s.ScaleZ = Cube3DScaleZEdit->value();
  s.XMin = Cube3DXMin->value();
  s.XMax = Cube3DXmax->value();
  s.YMin = Cube3DYMin->value();
  s.YMax = Cube3DYmax->value();
  s.ZMin = Cube3DZmin->value();
  s.ZMax = Cube3DZmax->value();
  s.Magnification = Cube3DMagn->value();
  s.FillScale = Cube3DScale->value();
  s.AngleX = float(SBAngX->value());
  s.AngleY = float(SBAngY->value());
  s.AngleZ = float(SBAngZ->value());
  s.FrontPlanes = Cube3DFrontPlanes->isChecked();
  s.BackPlanes = Cube3DBackPlanes->isChecked();
  s.ScrollPlanes = Cube3DScrollPlanes->isChecked();
  s.SinglePlanes = Cube3DSinglePlanes->isChecked();
  s.FullPlanes = Cube3DFullPlanes->isChecked();
  s.Hide = Cube3DHide->isChecked();
  s.Shading = Cube3DShading->isChecked();
  // checkedId would be -1 with no button checked. That does not occur here, because Radios checks
  // one button and an exclusive group lets the user change the choice but not clear it.
  s.ShadingFilter = TCubeShadingFilter(Cube3DFullShadingBox->checkedId());
  s.ShadingColors = TCubeShadingColors(Cube3DFullColorBox->checkedId());
  s.Contrast = Cube3DFullIntensityChange->value();
  s.FullDirection = Cube3DFullInterpolBox->checkedId();
  s.ValueRange = TCubeValueRange(Cube3DValueRangeBox->checkedId());
  s.MinValue = EditValue(Cube3DMinValueEdit);
  s.MaxValue = EditValue(Cube3DMaxValueEdit);
  s.CutActive = Cube3DCutActive->isChecked();
  s.CutSizeX = CubeCutSizeX->value();
  s.CutSizeY = CubeCutSizeY->value();
  s.CutSizeZ = CubeCutSizeZ->value();
  s.KeepCornerPoint = CubeCutKeepCornerPoint->isChecked();
  s.ContourCut = Cube3DContourCut->isChecked();
  s.Contour = Cube3DContour->isChecked();
  s.FlipZ = FlipZAxis->isChecked();
  s.ShowBorder = Cube3DShowBorder->isChecked();
  s.BlackBackground = BlackBackground->isChecked();
  s.ShowRotationAxes = DisplayRotationAxisBox->isChecked();
  // In the other modes the cut edits are not parsed and the three lists stay empty.
  if (s.SinglePlanes || s.ScrollPlanes) {
    int32_t step = Cube3DStepEdit->value();
    const QLineEdit* edits[3] = {Cube3DXcutsEdit, Cube3DycutsEdit, Cube3DZCutsEdit};
    std::vector<int32_t>* lists[3] = {&s.XCuts, &s.YCuts, &s.ZCuts};
    for (int a = 0; a < 3; ++a) {
      int32_t count = 0;
      std::vector<int32_t> items;
      ParseNumberList(edits[a]->text().toStdString(), count, items, step);
      // The parsed numbers are taken from index 1 on, so element 0 is passed over: a count of 3
      // copies items[1] to items[3]. The size test ends the copy early if the list holds fewer
      // elements than the count needs.
      for (int32_t i = 1; i <= count && size_t(i) < items.size(); ++i) lists[a]->push_back(items[size_t(i)]);
    }
  }
  return s;
}
