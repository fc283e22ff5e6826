#include <QAction>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QToolButton>

#include "analysis2d/ThreeCompPanel.h"
#include "analysis2d/DataAnalysisSatellites.h"
#include "analysis2d/DataAnalysisWindow.h"
#include "analysis2d/HodogramWindow.h"
#include "analysis2d/LineSlotLoading.h"
#include "analysis2d/ThreeComponentServices.h"
#include "core/FileNaming.h"
#include "core/TextRoutines.h"
#include "platform/FlowLayout.h"
#include "platform/Numbers.h"
#include "platform/Prompter.h"
#include "platform/RadioGroup.h"
#include "processing/ThreeComponentValues.h"
#include "state/AnalysisState.h"
#include "state/AnalysisToolsState.h"
#include "state/CubeViewState.h"
#include "state/DisplaySettings.h"
#include "state/LineSlots.h"
#include "state/ProfileState.h"
#include "state/TraceBuffers.h"
#include "volume3d/pointview/Cube3DForm.h"

TThreeCompPanel::TThreeCompPanel(TDataAnalysis& Window, QWidget* parent)
    : QGroupBox("3-component", parent), window_(Window) {
  setObjectName("ThreeCompPanel");
  setWindowTitle("3-component-analysis");
  // A strip below the button bar: the groups side by side, their items in a
  // row, wrapping onto a second row in a narrow window.
  auto* g = new FlowLayout(this, 6);
  ThreeCompSortBox = new RadioGroup("sorting", {"ensembles", "components"}, this, Qt::Horizontal);
  ThreeCompSortBox->setObjectName("ThreeCompSortBox");
  ThreeCompPlanes = new RadioGroup("planes", {"xy", "xz", "yz", "xyz"}, this, Qt::Horizontal);
  ThreeCompPlanes->setObjectName("ThreeCompPlanes");
  ThreeCompAnalysisLength = new QLineEdit("0", this);
  ThreeCompAnalysisLength->setObjectName("ThreeCompAnalysisLength");
  ThreeCompAnalysisLength->setToolTip("analysis window");
  ThreeCompAnalysisStart = new RadioGroup("start time for analysis window", {"act.time", "-wind./2", "-window"},
                                          this, Qt::Horizontal);
  ThreeCompHodogram = new QToolButton(this);
  ThreeCompHodogram->setText("hodogram");
  ThreeCompHodogram->setCheckable(true);
  ThreeCompSave = new QToolButton(this);
  ThreeCompSave->setText("save");
  ThreeCompSave->setCheckable(true);
  ThreeCompColorAssignment = new QCheckBox("colored", this);
  ThreeCompColorTransfer = new QCheckBox("use colors f.3.comp.", this);
  // Starts disabled because the colouring box beside it starts unchecked;
  // ThreeCompColorAssignmentClick enables it together with colouring.
  ThreeCompColorTransfer->setEnabled(false);
  ThreeCompGPR = new QCheckBox("dipole/frame", this);
  ThreeCompYCoord = new QCheckBox("angle on y-coord.", this);
  ThreeCompView = new RadioGroup("show", {"xyz", "xy", "xz", "yz", "x", "y", "z"}, this, Qt::Horizontal);
  ThreeCompView->setEnabled(false);
  ThreeCompSortBox->SetItemIndex(0);
  ThreeCompPlanes->SetItemIndex(0);
  ThreeCompAnalysisStart->SetItemIndex(2);
  ThreeCompView->SetItemIndex(0);
  g->addWidget(ThreeCompSortBox);
  g->addWidget(ThreeCompPlanes);
  auto* window = new QWidget(this);
  auto* windowColumn = new QVBoxLayout(window);
  windowColumn->setContentsMargins(0, 0, 0, 0);
  windowColumn->addWidget(ThreeCompAnalysisLength);
  auto* tools = new QHBoxLayout;
  tools->addWidget(ThreeCompHodogram);
  tools->addWidget(ThreeCompSave);
  windowColumn->addLayout(tools);
  g->addWidget(window);
  g->addWidget(ThreeCompAnalysisStart);
  auto* options = new QWidget(this);
  auto* boxes = new QGridLayout(options);
  boxes->setContentsMargins(0, 0, 0, 0);
  boxes->addWidget(ThreeCompColorAssignment, 0, 0);
  boxes->addWidget(ThreeCompColorTransfer, 0, 1);
  boxes->addWidget(ThreeCompGPR, 1, 0);
  boxes->addWidget(ThreeCompYCoord, 1, 1);
  g->addWidget(options);
  g->addWidget(ThreeCompView);
  // Connects every button of a group to the same handler, which then reads the chosen index from
  // the group. Qt emits clicked for a user's click and not when code sets the checked state, so
  // code that changes a choice has to update the state or call the handler itself.
  const auto each = [this](RadioGroup* r, auto handler) {
    for (int i = 0; i < r->ItemCount(); ++i) connect(r->Item(i), &QRadioButton::clicked, this, handler);
  };
  each(ThreeCompSortBox, [this] { ThreeCompSortBoxClick(); });
  each(ThreeCompPlanes, [this] { ThreeCompPlanesClick(); });
  each(ThreeCompView, [this] { ThreeCompViewClick(); });
  each(ThreeCompAnalysisStart, [this] { TakeSettings(); });
  // textChanged also fires when code calls setText, unlike the clicked signals below;
  // ThreeCompEnableOrDisableOptions therefore blocks signals while it fills the field.
  connect(ThreeCompAnalysisLength, &QLineEdit::textChanged, this, [this] { ThreeCompConvertTextToInput(); });
  connect(ThreeCompHodogram, &QToolButton::clicked, this, [this] { ThreeCompHodogramClick(); });
  connect(ThreeCompSave, &QToolButton::clicked, this, [this] { ThreeCompSaveClick(); });
  connect(ThreeCompColorAssignment, &QCheckBox::clicked, this, [this] { ThreeCompColorAssignmentClick(); });
  connect(ThreeCompColorTransfer, &QCheckBox::clicked, this, [this] { TakeSettings(); });
  connect(ThreeCompGPR, &QCheckBox::clicked, this, [this] { ThreeCompGPRClick(); });
  connect(ThreeCompYCoord, &QCheckBox::clicked, this, [this] { TakeSettings(); });
  // Stays hidden until Speed3CompClick switches the mode on.
  hide();
}

// Copies the plane, window start and option boxes into AnalysisTools, where the calculations read
// them. The window length is not among them: it goes through ThreeCompConvertTextToInput, so a
// caller that needs everything up to date calls both, as ThreeCompSaveClick and HodogramMove do.
void TThreeCompPanel::TakeSettings() {
  AnalysisToolsState& t = AnalysisTools;
  t.ThreeCompPlane = ThreeCompPlanes->ItemIndex();
  t.ThreeCompAnalysisStart = ThreeCompAnalysisStart->ItemIndex();
  t.ThreeCompGPR = ThreeCompGPR->isChecked();
  t.ThreeCompYCoord = ThreeCompYCoord->isChecked();
  t.ThreeCompColorTransfer = ThreeCompColorTransfer->isChecked();
}

void TThreeCompPanel::ThreeCompConvertTextToInput() {
  try {
    TextToSingle(ThreeCompAnalysisLength->text().toStdString(), AnalysisTools.ThreeCompWindowTime);
  } catch (const ConversionError&) {
    // A half-typed number keeps the value before it.
  }
}

void TThreeCompPanel::ThreeCompEnableOrDisableOptions() {
  // Without the blocker setText would fire textChanged, and the text shortened by formatting would
  // be parsed back over the stored window time.
  const QSignalBlocker block(ThreeCompAnalysisLength);
  ThreeCompAnalysisLength->setText(QString::fromStdString(FormatGeneral(AnalysisTools.ThreeCompWindowTime, 7)));
}

// The checked state of the speed button decides the mode, and Plot.ThreeComponentMode follows it.
// A click on the button has already toggled it when this runs, whereas the menu path has to toggle
// it here. Switching on sets wiggle display, manual picking and ensemble sorting before the replot
// at the end.
void TThreeCompPanel::Speed3CompClick(bool FromMenu) {
  QToolButton* button = window_.Speed3Comp;
  if (FromMenu) button->setChecked(!button->isChecked());
  Plot.ThreeComponentMode = button->isChecked();
  setVisible(Plot.ThreeComponentMode);
  // Groups are picked by hand: the phase follower and the continuous pick
  // would run over the components of a group.
  for (QWidget* w : std::initializer_list<QWidget*>{window_.PhaseFollower, window_.ContinuousPick, window_.LoadSecPicks})
    w->setEnabled(!Plot.ThreeComponentMode);
  if (Plot.ThreeComponentMode) {
    Plot.PlotMode = "Wigglemode";
    window_.ManualPickClick(TAnalysisSender::ManualPick);
    window_.LoadSecPicks->setChecked(false);
    ThreeCompSortBox->SetItemIndex(0);
    Plot.ThreeComponentSorting = 0;
    ThreeCompEnableOrDisableOptions();
    Plot.ThreeCompColoredEnabled = ThreeCompColorAssignment->isEnabled();
    Slots.ShownLineCount = 2;
    window_.ShowAmplitudes->setChecked(true);
    Plot.PlotEnergyDecay = false;
    Analysis.HelpContext = 17700;
    // The components need the second image, which the layer show holds.
    window_.EndLayerShowForAdaptation();
    TakeSettings();
    CheckThreeComponentHeaders(Files.DataFileNames[1]);
    MakeLineCurrent(1);
  } else {
    Analysis.HelpContext = 10000;
    ThreeCompColorAssignment->setChecked(false);
    Plot.ThreeCompColored = false;
  }
  if (!Files.DataFileNames[1].empty()) window_.Reset1Click(TAnalysisSender::None);
}

void TThreeCompPanel::ReplotWithSlots() {
  if (!Files.DataFileNames[1].empty()) window_.Reset1Click(TAnalysisSender::None);
}

void TThreeCompPanel::ThreeCompSortBoxClick() {
  const bool components = ThreeCompSortBox->ItemIndex() == 1;
  Plot.ThreeComponentSorting = components ? 1 : 0;
  ThreeCompView->setEnabled(components);
  if (components) {
    ThreeCompView->SetItemIndex(0);
    Plot.ThreeComponentView = 0;
    Slots.ShownLineCount = 3;
    Plot.PlotShowSecondLine = true;
    for (int slot : {2, 3}) {
      Files.DataFileNames[size_t(slot)] = Files.DataFileNames[1];
      bool failed = false;
      OpenProfileHeader(failed, Files.DataFileNames[1], slot);
    }
  } else {
    Slots.ShownLineCount = 1;
    Plot.PlotShowSecondLine = false;
    Plot.SplitHorizontal = Plot.SplitVertical = false;
  }
  MakeLineCurrent(1);
  ReplotWithSlots();
  // The third image's label names the file of the z component.
  window_.ImageInfo[3]->setVisible(components);
}

void TThreeCompPanel::ThreeCompViewClick() {
  const int v = ThreeCompView->ItemIndex();
  Plot.ThreeComponentView = v;
  if (v == 0) {
    Slots.ShownLineCount = 3;
    Plot.PlotShowSecondLine = true;
    Plot.SplitHorizontal = Plot.SplitVertical = false;
    for (int slot : {2, 3}) {
      Files.DataFileNames[size_t(slot)] = Files.DataFileNames[1];
      bool failed = false;
      OpenProfileHeader(failed, Files.DataFileNames[1], slot);
    }
  } else if (v <= 3) {
    Plot.SplitHorizontal = true;
    Slots.ShownLineCount = 2;
    Plot.PlotShowSecondLine = true;
    Files.DataFileNames[2] = Files.DataFileNames[1];
    bool failed = false;
    OpenProfileHeader(failed, Files.DataFileNames[1], 2);
  } else {
    Slots.ShownLineCount = 1;
    Plot.PlotShowSecondLine = false;
  }
  MakeLineCurrent(1);
  ReplotWithSlots();
  window_.ImageInfo[3]->setVisible(v == 0);
}

// Colouring and saving are offered for a single plane and switched off for "xyz" (index 3).
void TThreeCompPanel::ThreeCompPlanesClick() {
  const bool xyz = ThreeCompPlanes->ItemIndex() == 3;
  ThreeCompColorAssignment->setEnabled(!xyz);
  ThreeCompColorTransfer->setEnabled(!xyz);
  ThreeCompSave->setEnabled(!xyz);
  Plot.ThreeCompColoredEnabled = ThreeCompColorAssignment->isEnabled();
  TakeSettings();
  // The plane also decides which view shows the hodogram, so an open one is passed through its
  // click handler again, which closes the wrong view and opens the right one.
  if (ThreeCompHodogram->isChecked()) ThreeCompHodogramClick();
}

// Brings the two hodogram views in line with the button and the plane. Button up closes both,
// "xyz" closes the flat form and shows the cube, and a single plane closes the cube and shows the
// flat form. It reads the current states and toggles nothing, so ThreeCompPlanesClick can call it
// too.
void TThreeCompPanel::ThreeCompHodogramClick() {
  TAnalysisSatellites& s = SatellitesOf(window_);
  const bool xyz = ThreeCompPlanes->ItemIndex() == 3;
  if (!ThreeCompHodogram->isChecked() || xyz) {
    if (s.HodogramForm) s.HodogramForm->close();
  }
  if (!ThreeCompHodogram->isChecked()) {
    CloseCube3DForm();
    return;
  }
  if (xyz) {
    // Remembered before ShowCube3DForm so that the destroyed signal is connected once for each new
    // form; connecting on every call would stack up handlers on a form that is already open.
    const bool existed = Cube3DForm() != nullptr;
    CubeView.Cube3DPlotKind = 2;
    TCube3DForm* form = ShowCube3DForm(&window_);
    if (!existed) {
      // Closing the view releases the button while the plane is still "xyz".
      connect(form, &QObject::destroyed, this, [this] {
        // Both conditions matter: when the user changes from "xyz" to a single plane,
        // CloseCube3DForm below also removes the cube, but the plane index is no longer 3 and the
        // button must stay down for the flat form.
        if (CubeView.Cube3DPlotKind == 2 && ThreeCompPlanes->ItemIndex() == 3) ThreeCompHodogram->setChecked(false);
      });
    }
    return;
  }
  CloseCube3DForm();
  if (!s.HodogramForm) s.HodogramForm = new THodogramForm(&window_);
  s.HodogramForm->show();
}

void TThreeCompPanel::ThreeCompColorAssignmentClick() {
  Plot.ThreeCompColored = ThreeCompColorAssignment->isChecked();
  ThreeCompColorTransfer->setEnabled(Plot.ThreeCompColored);
  if (Plot.ThreeCompColored) {
    Plot.PlotMode = "Wigglemode";
    // The fill mode is kept here because colouring sets it to 0; the other branch puts it back
    // when the box is unchecked.
    AnalysisTools.SavedWiggleFillMode = Plot.WiggleFillMode;
    Plot.WiggleFillMode = 0;
    // Sets the scale and zero level that fit the "dipole/frame" box and takes over the settings,
    // so colouring starts with matching values.
    ThreeCompGPRClick();
    Plot.AmplitudeUnit = "angle \xc2\xb0";
  } else {
    Plot.AmplitudeUnit = "amplitude";
    Plot.WiggleFillMode = AnalysisTools.SavedWiggleFillMode;
  }
  ReplotWithSlots();
}

// With the box checked the scale is halved, 11.375 instead of 22.75, and the zero level moves from
// 0 to 180. It does not replot by itself; ThreeCompColorAssignmentClick does that after calling
// it.
void TThreeCompPanel::ThreeCompGPRClick() {
  const bool gpr = ThreeCompGPR->isChecked();
  Plot.PlotScale = gpr ? 11.375f : 22.75f;
  Plot.AmplitudeZeroLevel = gpr ? 180.0f : 0.0f;
  TakeSettings();
}

void TThreeCompPanel::ThreeCompSaveClick() {
  // The button is checkable and stays down while the profiles are written; the end of this method
  // releases it. A click that leaves it up has nothing to save.
  if (!ThreeCompSave->isChecked()) return;
  ThreeCompConvertTextToInput();
  TakeSettings();
  SaveThreeComponentProfiles();
  MakeLineCurrent(1);
  ThreeCompSave->setChecked(false);
}

// Runs for mouse moves, so it leaves early unless the hodogram button is down and the view for the
// chosen plane is there.
void TThreeCompPanel::HodogramMove(int Slot, double Time) {
  TAnalysisSatellites& s = SatellitesOf(window_);
  if (!ThreeCompHodogram->isChecked()) return;
  const bool xyz = ThreeCompPlanes->ItemIndex() == 3;
  TCube3DForm* view = Cube3DForm();
  // Reads as two cases: for "xyz" the cube must exist, for a single plane the flat form must exist
  // and be visible.
  if (xyz ? !view : !s.HodogramForm || !s.HodogramForm->isVisible()) return;
  ThreeCompConvertTextToInput();
  TakeSettings();
  std::string file = Files.DataFileNames[1];
  int32_t trace = Analysis.CursorTraceNumber;
  if (xyz) {
    view->PlotHodogramAndTracesInto3DCube(file, AnalysisTools.ThreeCompWindowTime, Time, trace, 1, Slot,
                                          CurrentTraceHeader.FieldRecordNumber);
    return;
  }
  s.HodogramForm->PlotHodogramAndTracesIntoImage(file, AnalysisTools.ThreeCompWindowTime, float(Time), trace, 1, Slot,
                                                 CurrentTraceHeader.FieldRecordNumber, Plot.ThreeComponentSorting == 1);
}
