// The pick panel of the 2D data analysis window: its controls below the tool
// bar and the connections of their signals to the pick handlers.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include "analysis2d/DataAnalysisInternal.h"
#include "analysis2d/DataAnalysisWindow.h"
#include "platform/FlowLayout.h"


// Builds the controls of the picking tool under one panel and ties their signals to the window's
// handlers. The order of creation is the order on screen, since each helper appends to its row:
// pick tools and code settings on top, file and correction commands below, extra options in a
// group box. The handlers read states through the member pointers filled here, so this has to run
// before they do. Connections come last, so that the starting values set while building run no
// handler. Panel and group box stay hidden until picking is switched on.
void TDataAnalysis::BuildPickPanel() {
  PickPanel = new QWidget(this);
  PickPanel->setObjectName("PickPanel");
  DockToolPanel(PickPanel);
  auto* column = new QVBoxLayout(PickPanel);
  column->setContentsMargins(2, 0, 2, 0);
  column->setSpacing(1);
  // Rows that wrap in a narrow window, so that every caption stays whole.
  auto* top = new FlowLayout(nullptr, 4);
  auto* bottom = new FlowLayout(nullptr, 4);
  column->addLayout(top);
  column->addLayout(bottom);
  PickGroupBox = new QGroupBox(PickPanel);
  PickGroupBox->setObjectName("PickGroupBox");
  auto* options = new FlowLayout(PickGroupBox, 4);
  options->setContentsMargins(2, 0, 2, 0);
  column->addWidget(PickGroupBox);

  // PickOptions and LoadSecPicks need true for the last argument, since their handlers read
  // isChecked to see whether the click switched them on.
  const auto button = [](QWidget* parent, QLayout* row, const char* name, const char* caption,
                         bool checkable = false) {
    return data_analysis::AddToolButton(parent, row, name, caption, "", checkable);
  };
  const auto box = data_analysis::AddCheckBox;
  const auto radio = [this, top](const char* name, const char* caption) {
    // All four radio buttons share PickPanel as parent, and Qt makes such siblings exclusive:
    // checking one unchecks the others. A radio button with another parent would fall out of this
    // set.
    auto* b = new QRadioButton(caption, PickPanel);
    b->setObjectName(name);
    top->addWidget(b);
    return b;
  };
  // A control with its label: the two stay together on one row.
  const auto labelled = [](QWidget* parent, QLayout* row, const char* label, QWidget* control) {
    // Without a caption the control goes straight into the row under the parent it was made with;
    // the test covers null as well as an empty text.
    if (!label || !*label) {
      row->addWidget(control);
      return;
    }
    // The wrapping row breaks between its items, so caption and control are packed into one item.
    // The control was created under the outer parent and is moved under the pair, which from then
    // on owns it.
    auto* pair = new QWidget(parent);
    auto* line = new QHBoxLayout(pair);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(2);
    line->addWidget(new QLabel(label, pair));
    control->setParent(pair);
    line->addWidget(control);
    row->addWidget(pair);
  };
  const auto edit = [labelled](QWidget* parent, QLayout* row, const char* name, const char* label, int width) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setFixedWidth(width);
    labelled(parent, row, label, e);
    return e;
  };
  const auto spin = [labelled](QWidget* parent, QLayout* row, const char* name, const char* label, int low, int high) {
    auto* s = new QSpinBox(parent);
    s->setObjectName(name);
    // The range also clamps later setValue calls, so code that adds to or subtracts from the value
    // needs no bounds of its own.
    s->setRange(low, high);
    labelled(parent, row, label, s);
    return s;
  };
  QWidget* p = PickPanel;

  PhaseFollower = radio("PhaseFollower", "phase &follower");
  ContinuousPick = radio("ContinuousPick", "&continuous pick");
  ManualPick = radio("ManualPick", "&manual pick");
  DifferencePick = radio("DifferencePick", "difference pick");
  // Qt sends clicked for the user's clicks, not for setChecked, so this default does not run
  // ManualPickClick.
  ManualPick->setChecked(true);
  PhaseFollowerActive = button(p, top, "PhaseFollowerActive", "", true);
  // StartPhaseFollower enables this button for a run; its enabled state, not its checked state, is
  // what the follower tests to see whether it may go on.
  PhaseFollowerActive->setEnabled(false);
  PickCodeEdit = spin(p, top, "PickCodeEdit", "pickc&ode", 0, 100000);
  PickCodeEditGNUp = button(p, top, "PickCodeEditGNUp", "+25");
  PickCodeEditGNDown = button(p, top, "PickCodeEditGNDown", "-25");
  PickUseCodeBox = box(p, top, "PickUseCodeBox", "use code");
  PickUseLayerShowColorsBox = box(p, top, "PickUseLayerShowColorsBox", "use layershow-col.");
  PickColorPanel = button(p, top, "PickColorPanel", "color");
  AutoPick = box(p, top, "AutoPick", "auto pick");
  CheckUndoPicks = box(p, top, "CheckUndoPicks", "");
  UndoPicksButton = button(p, top, "UndoPicksButton", "undo");
  PickOptions = button(p, top, "PickOptions", "add. options", true);
  PickMultiOffset = button(p, top, "PickMultiOffset", "multioffset veloc.det.");

  LoadPick = button(p, bottom, "LoadPick", "load");
  SavePick = button(p, bottom, "SavePick", "save");
  ResetPick = button(p, bottom, "ResetPick", "reset");
  SortPicksButton = button(p, bottom, "SortPicksButton", "sort");
  LoadSecPicks = button(p, bottom, "LoadSecPicks", "sec.picks", true);
  PickAutoLoad = box(p, bottom, "PickAutoLoad", "autom.load");
  // The text typed here goes between the line's base name and the extension when
  // AutoLoadPicksOfLine looks for a pick file.
  PickAutoLoadPostPosition = edit(p, bottom, "PickAutoLoadPostPosition", "", 40);
  XFlipPicks = button(p, bottom, "XFlipPicks", "x-flip");
  PickVelEdit = edit(p, bottom, "PickVelEdit", "velocity", 60);
  SpeedPickUp = button(p, bottom, "SpeedPickUp", "^");
  SpeedPickDown = button(p, bottom, "SpeedPickDown", "v");
  SpeedPickLeft = button(p, bottom, "SpeedPickLeft", "<");
  SpeedPickRight = button(p, bottom, "SpeedPickRight", ">");
  SpeedPickChangeValue = spin(p, bottom, "SpeedPickChangeValue", "size:", 0, 100000);
  // A spin box with this range starts at 0, which would hand the arrows a size of zero.
  SpeedPickChangeValue->setValue(1);
  PickInterpolate = button(p, bottom, "PickInterpolate", "interpolate");
  AllUpDown = box(p, bottom, "AllUpDown", "all");
  CorrectPicks = new QComboBox(p);
  CorrectPicks->setObjectName("CorrectPicks");
  // The position in this list is the correction mode: currentIndex goes to CorrectPicksOnData and
  // into the tool settings as it is. The first entry is 0 and "set pick velocities" is 5, so
  // inserting or reordering entries changes what the later ones do.
  CorrectPicks->addItems({"correct to max.", "correct to zero", "corr.max/min.time", "corr.max/dist.range",
                          "correct for header elevations", "set pick velocities"});
  bottom->addWidget(CorrectPicks);
  PickCorrectButton = button(p, bottom, "PickCorrectButton", "correct");
  PickAutoCorrect = box(p, bottom, "PickAutoCorrect", "auto cor.");
  RemoveDoublePicksButton = button(p, bottom, "RemoveDoublePicksButton", "control");
  NthPickEdit = edit(p, bottom, "NthPickEdit", "n.trace:", 40);
  PickDiffEdit = edit(p, bottom, "PickDiffEdit", "max.diff.", 40);
  PhaseFollowerDelay = spin(p, bottom, "PhaseFollowerDelay", "delay", 0, 100000);
  AutoStop = box(p, bottom, "AutoStop", "autostop");
  AutoStart = box(p, bottom, "AutoStart", "autostart");
  LastPickStop = box(p, bottom, "LastPickStop", "last pick stop");

  QWidget* g = PickGroupBox;
  PickCreateMarker = button(g, options, "PickCreateMarker", "marker picks");
  LoadPerpendicularPicks = button(g, options, "LoadPerpendicularPicks", "load perpendicular picks");
  PickRemoveNonDoublePicks = button(g, options, "PickRemoveNonDoublePicks", "remove non double picks");
  SecPicksColor = button(g, options, "SecPicksColor", "color", true);
  SecPicksUseLayerShowColors = box(g, options, "SecPicksUseLayerShowColors", "use layershow-col.");
  SecPicksPlotOnlyOnSecondaryLines = box(g, options, "SecPicksPlotOnlyOnSecondaryLines", "only sec. lines");
  NotActivePickColorPanel = button(g, options, "NotActivePickColorPanel", "color");
  ShowPickCode = box(g, options, "ShowPickCode", "show pick code");
  PickCodeTransparent = box(g, options, "PickCodeTransparent", "code transparent");
  IncreasePickCode = box(g, options, "IncreasePickCode", "code auto-increase");
  ChangePickPosition = box(g, options, "ChangePickPosition", "ChangePickPos.");
  ChangePickCode = button(g, options, "ChangePickCode", "change pick code");
  CorrectForSecPicks = button(g, options, "CorrectForSecPicks", "move based on sec. picks");
  PickCodeApplyOnAll = button(g, options, "PickCodeApplyOnAll", "set pick code to all");
  PickGroupBox->hide();
  PickPanel->hide();

  // Windows the program's composition did not link (the window tested alone).
  if (!CurrentAnalysisPicking().PickSaveAvailable()) SavePick->setEnabled(false);
  if (!CurrentAnalysisPicking().AutoPickAvailable()) AutoPick->setEnabled(false);

  // The tool button has already changed its checked state when clicked arrives, while the menu
  // action leaves the button alone; the sender tells SpeedPickClick whether it still has to flip
  // it.
  connect(SpeedPick, &QToolButton::clicked, this, [this] { SpeedPickClick(TAnalysisSender::SpeedPick); });
  connect(Pick1, &QAction::triggered, this, [this] { SpeedPickClick(TAnalysisSender::Pick1); });
  // ManualPickClick sets the radio button again with setChecked, which sends no clicked, so the
  // call does not come back here. The sender is copied into each lambda because the loop variable
  // is gone when the click arrives.
  for (auto [b, sender] : {std::pair{ManualPick, TAnalysisSender::ManualPick},
                           {ContinuousPick, TAnalysisSender::ContinuousPick},
                           {DifferencePick, TAnalysisSender::DifferencePick},
                           {PhaseFollower, TAnalysisSender::PhaseFollower}})
    connect(b, &QRadioButton::clicked, this, [this, s = sender] { ManualPickClick(s); });
  connect(PhaseFollowerActive, &QToolButton::clicked, this, [this] { PhaseFollowerActiveClick(); });
  // valueChanged also reports changes made by code, and the panel relies on it: the +25 and -25
  // buttons and the automatic increase only set the value, and this connection brings code, colour
  // and drawing up to date. Setting the value it already has sends nothing.
  connect(PickCodeEdit, &QSpinBox::valueChanged, this, [this] { PickCodeEditChange(); });
  connect(PickCodeEditGNUp, &QToolButton::clicked, this, [this] { PickCodeEditGNUpClick(); });
  connect(PickCodeEditGNDown, &QToolButton::clicked, this, [this] { PickCodeEditGNDownClick(); });
  connect(PickUseCodeBox, &QCheckBox::clicked, this, [this] { PickUseCodeBoxClick(); });
  connect(PickUseLayerShowColorsBox, &QCheckBox::clicked, this, [this] { PickUseLayerShowColorsBoxClick(); });
  connect(PickColorPanel, &QToolButton::clicked, this, [this] { PickColorPanelClick(); });
  connect(AutoPick, &QCheckBox::clicked, this, [this] { AutoPickClick(); });
  connect(CheckUndoPicks, &QCheckBox::clicked, this, [this] { CheckUndoPicksClick(); });
  connect(UndoPicksButton, &QToolButton::clicked, this, [this] { UndoPicksButtonClick(); });
  connect(PickOptions, &QToolButton::clicked, this, [this] { PickOptionsClick(); });
  connect(LoadPick, &QToolButton::clicked, this, [this] { LoadPickClick(); });
  connect(SavePick, &QToolButton::clicked, this, [this] { SavePickClick(); });
  connect(ResetPick, &QToolButton::clicked, this, [this] { ResetPickClick(); });
  connect(SortPicksButton, &QToolButton::clicked, this, [this] { SortPicksButtonClick(); });
  connect(LoadSecPicks, &QToolButton::clicked, this, [this] { LoadSecPicksClick(); });
  connect(XFlipPicks, &QToolButton::clicked, this, [this] { XFlipPicksClick(); });
  // textEdited reports typing but not setText, so PickEnableOrDisablePlotOptions can write the
  // stored velocity back without its being read again as input.
  connect(PickVelEdit, &QLineEdit::textEdited, this, [this] { PickVelEditChange(); });
  for (auto [b, arrow] : {std::pair{SpeedPickUp, TPickArrow::Up}, {SpeedPickDown, TPickArrow::Down},
                          {SpeedPickLeft, TPickArrow::Left}, {SpeedPickRight, TPickArrow::Right}})
    connect(b, &QToolButton::clicked, this, [this, a = arrow] { SpeedPickUpClick(a); });
  connect(PickInterpolate, &QToolButton::clicked, this, [this] { PickInterpolateClick(); });
  connect(PickCorrectButton, &QToolButton::clicked, this, [this] { PickCorrectButtonClick(); });
  connect(RemoveDoublePicksButton, &QToolButton::clicked, this, [this] { RemoveDoublePicksButtonClick(); });
  // The handler reads NthPickEdit together with the other number edits, among them PickDiffEdit,
  // which has no connection of its own.
  connect(NthPickEdit, &QLineEdit::textEdited, this, [this] { NthPickEditChange(); });
  // AutoStart needs no handler because FollowFrom reads it when a run starts, while AutoStop and
  // LastPickStop switch each other off.
  connect(AutoStop, &QCheckBox::clicked, this, [this] { AutoStopClick(); });
  connect(LastPickStop, &QCheckBox::clicked, this, [this] { LastPickStopClick(); });
  connect(PickCreateMarker, &QToolButton::clicked, this, [this] { PickCreateMarkerClick(); });
  connect(LoadPerpendicularPicks, &QToolButton::clicked, this, [this] { LoadPerpendicularPicksClick(); });
  connect(PickRemoveNonDoublePicks, &QToolButton::clicked, this, [this] { PickRemoveNonDoublePicksClick(); });
  connect(SecPicksColor, &QToolButton::clicked, this, [this] { SecPicksColorClick(); });
  connect(NotActivePickColorPanel, &QToolButton::clicked, this, [this] { NotActivePickColorPanelClick(); });
  connect(ChangePickCode, &QToolButton::clicked, this, [this] { ChangePickCodeClick(); });
  connect(CorrectForSecPicks, &QToolButton::clicked, this, [this] { CorrectForSecPicksClick(); });
  connect(PickCodeApplyOnAll, &QToolButton::clicked, this, [this] { PickCodeApplyOnAllClick(); });
}
