// The 2D window's drill cores, velocity adaptation panel and additional
// two-column data strip.
#include <QBoxLayout>
#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QLabel>
#include <QTableWidget>
#include <QToolButton>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>

#include "analysis2d/CorePrintOverlay.h"
#include "analysis2d/DataAnalysisInternal.h"
#include "analysis2d/DataAnalysisSatellites.h"
#include "analysis2d/DataAnalysisWindow.h"
#include "analysis2d/ImageCoordinates.h"
#include "analysis2d/LineSlotLoading.h"
#include "core/AdaptationFiles.h"
#include "core/CoreFiles.h"
#include "core/FileNameRoutines.h"
#include "core/LongOperation.h"
#include "core/TextRoutines.h"
#include "core/UnitFactors.h"
#include "display/AdditionalDataCurve.h"
#include "display/Overlays.h"
#include "display/VelocityOverlays.h"
#include "platform/FileChooser.h"
#include "platform/FlowLayout.h"
#include "processing/VelocityDataFile.h"
#include "processing/VelocityFileView.h"
#include "velocity/AdaptationVelocity.h"
#include "velocity/VelocityModelFiles.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "platform/WindowFit.h"
#include "state/AdaptationState.h"
#include "state/AnalysisState.h"
#include "state/CoreState.h"
#include "state/DisplaySettings.h"
#include "state/GlobalSettings.h"
#include "state/LineSlots.h"
#include "state/ProfileState.h"
#include "state/TwoColumnDataState.h"

namespace {

QToolButton* VelocityToolButton(QWidget* panel, QLayout* row, const char* name, const char* caption,
                                bool checkable = false) {
  auto* b = new QToolButton(panel);
  b->setObjectName(name);
  b->setText(caption);
  b->setCheckable(checkable);
  row->addWidget(b);
  return b;
}

// An edit with its label: the two stay together on one row, and the edit is
// wide enough for a velocity in any unit (0.2870048 m/ns, 2870.048 m/s).
QLineEdit* VelocityToolEdit(QWidget* panel, QLayout* row, const char* name, QLabel* label) {
  auto* e = new QLineEdit(panel);
  e->setObjectName(name);
  e->setFixedWidth(LineEditWidthFor(e, "0.00000000"));
  row->addWidget(data_analysis::Labelled(panel, label, e));
  return e;
}

}  // namespace

// Expects Analysis1, view1 and the SpeedVelAdaptation button to exist already, as it adds actions
// to the first two and connects the third. Coredata1 is created first of all;
// DrawVelocityToolOverlays takes a null Coredata1 as the sign that these controls are not built
// yet.
void TDataAnalysis::BuildVelocityToolControls() {
  Coredata1 = Analysis1->addAction("&Core data/1D models");
  Coredata1->setObjectName("Coredata1");
  Coredata1->setCheckable(true);
  Velocityadaptation1 = Analysis1->addAction("&Velocity adaptation");
  Velocityadaptation1->setObjectName("Velocityadaptation1");
  BuildCommentMarkerControls();
  add2columdata1 = view1->addAction("add. 2colum data");
  add2columdata1->setObjectName("add2columdata1");
  add2columdata1->setCheckable(true);
  add2columdata1->setToolTip("load an ASCII-file each line consisting of 2 colums - data are shown in a separate window");

  HyperbelPanel = new QWidget(this);
  HyperbelPanel->setObjectName("HyperbelPanel");
  DockToolPanel(HyperbelPanel);
  // A row that wraps in a narrow window, so that every caption stays whole.
  auto* row = new FlowLayout(HyperbelPanel, 4);
  row->setContentsMargins(2, 2, 2, 2);
  const auto label = [this](const char* caption) { return new QLabel(caption, HyperbelPanel); };
  // The one label that is kept in a member: SpeedVelAdaptationClick writes the velocity unit of
  // the current line between the brackets each time the panel opens.
  HypLabel1 = label("v []");
  HypLabel1->setObjectName("HypLabel1");
  HypEdit1 = VelocityToolEdit(HyperbelPanel, row, "HypEdit1", HypLabel1);
  HypEdit2 = VelocityToolEdit(HyperbelPanel, row, "HypEdit2", label("width"));
  HypEdit3 = VelocityToolEdit(HyperbelPanel, row, "HypEdit3", label("radius"));
  HypEdit4 = VelocityToolEdit(HyperbelPanel, row, "HypEdit4", label("angle(0-90)"));
  HypEdit6 = VelocityToolEdit(HyperbelPanel, row, "HypEdit6", label("change(%)"));
  HypEdit7 = VelocityToolEdit(HyperbelPanel, row, "HypEdit7", label("x-weight"));
  DiffractionAdaptation = VelocityToolButton(HyperbelPanel, row, "DiffractionAdaptation", "diffr.", true);
  ReflectionAdaptation = VelocityToolButton(HyperbelPanel, row, "ReflectionAdaptation", "refl.", true);
  LineAdaptation = VelocityToolButton(HyperbelPanel, row, "LineAdaptation", "line", true);
  CoreAdaptation = VelocityToolButton(HyperbelPanel, row, "CoreAdaptation", "core", true);
  InterceptAdaptation = VelocityToolButton(HyperbelPanel, row, "InterceptAdaptation", "intercept", true);
  Line2PointsAdaptation = VelocityToolButton(HyperbelPanel, row, "Line2PointsAdaptation", "2 points", true);
  VSPAdaptation = VelocityToolButton(HyperbelPanel, row, "VSPAdaptation", "VSP", true);
  ResetAdaptation = VelocityToolButton(HyperbelPanel, row, "ResetAdaptation", "reset");
  LoadAdaptation = VelocityToolButton(HyperbelPanel, row, "LoadAdaptation", "load");
  SaveAdaptation = VelocityToolButton(HyperbelPanel, row, "SaveAdaptation", "save");
  SpeedButton7 = VelocityToolButton(HyperbelPanel, row, "SpeedButton7", "2D", true);
  CoreAdaptationChangeAll = new QCheckBox("change all", HyperbelPanel);
  UseSRDistance = new QCheckBox("use S/R-dist.", HyperbelPanel);
  ShowAdaptationOnSecondLine = new QCheckBox("view on 2. line", HyperbelPanel);
  for (QCheckBox* c : {CoreAdaptationChangeAll, UseSRDistance, ShowAdaptationOnSecondLine}) row->addWidget(c);
  HyperbelPanel->hide();
  // Hidden and disabled until SpeedVelAdaptationClick opens it. The core button is disabled
  // separately, because it depends on a loaded core file and not on the panel being open.
  HyperbelPanel->setEnabled(false);
  CoreAdaptation->setEnabled(false);

  Add2ColumData = new TImageBox(this);
  Add2ColumData->setObjectName("Add2ColumData");
  Add2ColumData->hide();

  connect(Coredata1, &QAction::triggered, this, [this] { Coredata1Click(); });
  // This action has no check mark of its own, so it flips the tool button. setChecked emits no
  // clicked signal, which is why the handler has to be called here as well.
  connect(Velocityadaptation1, &QAction::triggered, this, [this] {
    SpeedVelAdaptation->setChecked(!SpeedVelAdaptation->isChecked());
    SpeedVelAdaptationClick();
  });
  connect(SpeedVelAdaptation, &QToolButton::clicked, this, [this] { SpeedVelAdaptationClick(); });
  connect(add2columdata1, &QAction::triggered, this, [this] { add2columdata1Click(); });
  // The seven kinds share one handler that is told which button was pressed. It sets the check
  // marks of all seven itself; that emits no clicked signal, so it does not call itself again.
  for (QToolButton* b : {DiffractionAdaptation, ReflectionAdaptation, LineAdaptation, CoreAdaptation,
                         InterceptAdaptation, Line2PointsAdaptation, VSPAdaptation})
    connect(b, &QToolButton::clicked, this, [this, b] { DiffractionAdaptationClick(b); });
  connect(ResetAdaptation, &QToolButton::clicked, this, [this] { ResetAdaptationClick(); });
  connect(LoadAdaptation, &QToolButton::clicked, this, [this] { LoadAdaptationClick(); });
  connect(SaveAdaptation, &QToolButton::clicked, this, [this] { SaveAdaptationClick(); });
  connect(SpeedButton7, &QToolButton::clicked, this, [this] { SpeedButton7Click(); });
  QLineEdit* edits[] = {HypEdit1, HypEdit2, HypEdit3, HypEdit4};
  // Remembers which edit the change keys act on: 1 velocity, 2 width, 3 radius, 4 angle. The
  // percent and x-weight edits are left out, so selecting text in them keeps the earlier choice.
  for (int k = 0; k < 4; ++k) {
    connect(edits[k], &QLineEdit::selectionChanged, this, [this, k] { hypActualEdit_ = k + 1; });
  }
  connect(UseSRDistance, &QCheckBox::toggled, this, [](bool on) { Adaptation.UseSRDistance = on; });
  BuildAdaptationPanelControls();
  // The adaptation starts from the depth axis velocity.
  Adaptation.AdaptationVelocity = Plot.MediumVelocity;
  Adaptation.AdaptationWidth = 50;
  Adaptation.AdaptationRadius = 0;
  Adaptation.AdaptationAngle = 90;
  Adaptation.AdaptationChangePercent = 10;
  Adaptation.AdaptationXWeight = 1;
  // With the overlay off, the two-column curve goes into the separate strip Add2ColumData and not
  // into image 1, see DrawVelocityToolOverlays.
  TwoColumnData.Add2ColumOverlay = false;
  TwoColumnData.Add2ColumManualRange = false;
  TwoColumnData.Add2ColumFlip = true;
  InstallCoreAdaptationPrintOverlay();
}

// ------------------------------------------------------------------ cores

// "autom.load" of the global settings: the core file named like the line
// (with the pick files' postfix) in the ASCII folder is shown with the line.
void TDataAnalysis::AutoLoadCoresOfLine() {
  // With the setting off, the check mark and the cores chosen by hand stay as they are.
  if (!GlobalSettings.CoreAutoLoad) return;
  std::string base;
  ExtractFileNameUpper(Files.DataFileNames[1], base);
  StripFileExt(base);
  const std::string name =
      Dirs.ProjectDirectory + "/ascii/" + base + PickAutoLoadPostPosition->text().toStdString() + ".COR";
  // With an error code passed in, a missing folder or an unreadable path counts as "no file" and
  // throws nothing.
  std::error_code ec;
  const bool present = std::filesystem::is_regular_file(ResolveCaseInsensitive(FromStoredName(name)), ec);
  // A file that is refused does not become the core file, and its message is not repeated at every plot.
  std::string file = name;
  const bool taken = present && LoadCoreData(file, Files.DataFileNames[1]);
  if (taken) Cores.CoreFileName = name;
  // A line without a core file of its own loses the check mark, so the cores of the line before
  // are not drawn over it. Cores.CoreFileName keeps its old value in that case.
  Coredata1->setChecked(taken);
  CoreAdaptation->setEnabled(taken);
}

void TDataAnalysis::Coredata1Click() {
  // The action has toggled its own check mark.
  if (Coredata1->isChecked()) {
    FileDialogRequest r;
    r.InitialFolder = Dirs.ProjectDirectory + "/ASCII/";
    r.Filter = "core-files(*.cor)|*.cor";
    r.DefaultExt = "COR";
    const FileDialogResult chosen = ChooseFileToOpen(r);
    std::string name = chosen.Accepted && !chosen.Files.empty() ? chosen.Files.front() : std::string();
    // A refused file leaves the cores and the core file as they were.
    if (!name.empty() && LoadCoreData(name, Files.DataFileNames[1])) {
      Cores.CoreFileName = name;
      // The old selection indexes the cores of the previous file. 0 means nothing selected, and
      // ChangeActualAdaptationParameter changes a layer only when both numbers are above 0.
      Cores.SelectedCore = Cores.SelectedCoreLayer = 0;
      MakeLineCurrent(1);
      int32_t hc = 0, hl = 0;
      const bool timeAxis = Profile.TimeDimension != Profile.DistanceDimension;
      DrawCoreData(Image[1]->Picture, 1, 0, 0, Slots.PlotMarginTop, false, hc, hl, timeAxis);
      Image[1]->update();
      // The layer show's second image is a depth section of line 1.
      const int further = SpeedLayerShow->isChecked() ? 1 : std::min(Slots.ShownLineCount, 4);
      DrawCoresOnLayerShowImage();
      for (int slot = 2; slot <= further; ++slot) {
        MakeLineCurrent(slot);
        DrawCoreData(Image[slot]->Picture, slot, 0, 0, Slots.PlotMarginTop, false, hc, hl, timeAxis);
        Image[slot]->update();
      }
      // Slot 1 is current between operations.
      MakeLineCurrent(1);
    } else {
      Coredata1->setChecked(false);
    }
  }
  CoreAdaptation->setEnabled(Coredata1->isChecked());
}

// The cores over a picture restored from its working copy, on images 1
// and 2 (image 2 of the layer show is a depth section of line 1).
void TDataAnalysis::RedrawCoresOfLinesOneAndTwo() {
  // Without the tick nothing is drawn, so callers need not test it themselves. The pictures must
  // have been restored beforehand; this method only paints over them.
  if (!Coredata1->isChecked()) return;
  int32_t hc = 0, hl = 0;
  MakeLineCurrent(1);
  DrawCoreData(Image[1]->Picture, 1, 0, 0, Slots.PlotMarginTop, false, hc, hl,
               Profile.TimeDimension != Profile.DistanceDimension);
  Image[1]->update();
  if (SpeedLayerShow->isChecked()) {
    DrawCoresOnLayerShowImage();
  } else if (Slots.ShownLineCount >= 2 && !Files.DataFileNames[2].empty() && !Image[2]->isHidden()) {
    MakeLineCurrent(2);
    DrawCoreData(Image[2]->Picture, 2, 0, 0, Slots.PlotMarginTop, false, hc, hl,
                 Profile.TimeDimension != Profile.DistanceDimension);
    Image[2]->update();
    MakeLineCurrent(1);
  }
}

// ------------------------------------------------------------- adaptation

TAdaptationKind TDataAnalysis::CurrentAdaptationKind() const {
  // The buttons are tested in turn and the first one checked wins. Diffraction is the fallback, so
  // it is also the answer when no button is checked.
  if (ReflectionAdaptation->isChecked()) return TAdaptationKind::Reflection;
  if (LineAdaptation->isChecked()) return TAdaptationKind::Line;
  if (CoreAdaptation->isChecked()) return TAdaptationKind::Core;
  if (InterceptAdaptation->isChecked()) return TAdaptationKind::InterceptTime;
  if (Line2PointsAdaptation->isChecked()) return TAdaptationKind::TwoPointLine;
  if (VSPAdaptation->isChecked()) return TAdaptationKind::VSP;
  return TAdaptationKind::Diffraction;
}

namespace {
// Turns a kind into the flags the drawing routines read and takes a snapshot of the Adaptation
// state. The values are copied, so edits and cursor position must be in Adaptation before this is
// called. Intercept time and VSP share one flag. Slot, target line and the add, delete and replace
// flags keep their defaults for the caller to set.
TAdaptationRequest RequestOfKind(TAdaptationKind kind) {
  TAdaptationRequest r;
  r.Reflection = kind == TAdaptationKind::Reflection;
  r.Line = kind == TAdaptationKind::Line;
  r.TwoPointLine = kind == TAdaptationKind::TwoPointLine;
  r.Core = kind == TAdaptationKind::Core;
  r.InterceptOrVSP = kind == TAdaptationKind::InterceptTime || kind == TAdaptationKind::VSP;
  r.Diffraction = kind == TAdaptationKind::Diffraction;
  r.Velocity = Adaptation.AdaptationVelocity;
  r.Angle = Adaptation.AdaptationAngle;
  r.Radius = Adaptation.AdaptationRadius;
  r.Width = Adaptation.AdaptationWidth;
  r.X = Adaptation.AdaptationCursorDistance;
  r.T = Adaptation.AdaptationCursorTime;
  r.StartX = Adaptation.DragStartDistance;
  r.StartT = Adaptation.DragStartTime;
  return r;
}
}  // namespace

TAdaptationRequest TDataAnalysis::PanelAdaptationRequest() const { return RequestOfKind(CurrentAdaptationKind()); }

void TDataAnalysis::SpeedVelAdaptationClick() {
  if (SpeedVelAdaptation->isChecked() && PrimaryLineMissing()) {
    SpeedVelAdaptation->setChecked(false);
    return;
  }
  EditStringGrid1->hide();
  const bool open = SpeedVelAdaptation->isChecked();
  if (open) {
    // A drag lays curves again, not a distance measure.
    SatellitesOf(*this).SpeedDistance->setChecked(false);
    AdaptationPanelOpened();
    // Two images are shown for the adaptation, since its curves can be drawn on both lines. The
    // three-component view keeps its own number of lines.
    if (!Speed3Comp->isChecked()) Slots.ShownLineCount = 2;
    Analysis.HelpContext = 15000;
    // In a section with a time axis in ns a velocity above 1 is taken as left over from another
    // unit: 1500 becomes 0.1, while 0.08 stays. This comes before the edits are filled further
    // down, so they show the corrected value.
    if (Profile.TimeDimension == "ns" && Adaptation.AdaptationVelocity > 1) Adaptation.AdaptationVelocity = 0.1f;
    if (editcommentmarker1->isChecked()) editcommentmarker1Click();
    EndLayerShowForAdaptation();
  } else {
    Analysis.HelpContext = 10000;
  }
  // The panel is shown or hidden before the panels are placed and their height is computed, and
  // the window is resized last, so that the images get the room that is left.
  HyperbelPanel->setVisible(open);
  HyperbelPanel->setEnabled(open);
  PlaceToolPanels();
  ComputePanelsHeight(Analysis.TopPanelsHeight);
  FormResize(TAnalysisSender::SpeedVelAdaptation);
  if (open) {
    float distanceFactor = 1, timeFactor = 1;
    std::string unit;
    DimensionFactors(distanceFactor, timeFactor, unit, true);
    HypLabel1->setText(QString::fromStdString("v [" + unit + "]"));
    // The edits are filled from the state first, then the panel starts with the diffraction kind
    // whatever was chosen when it was last open.
    HypEnableOrDisablePlotOptions();
    DiffractionAdaptationClick(DiffractionAdaptation);
    WorkingInfo->setText("velocity-adaptation - use key \"<\" or \">\" for changing the actual (aqua) parameter - "
                         "fix the adaptation or choose the watned core-layer by mouse click");
    // Each opening starts with an empty list. Setting the count is enough, because the entries
    // beyond it do not belong to the list.
    Adaptation.AdaptationObjectCount = 0;
  }
}

// Copies the panel's edits into the Adaptation state, the counterpart of
// HypEnableOrDisablePlotOptions. It runs before a request is built, so that a typed value counts
// without being confirmed. An edit that holds no number leaves its value unchanged.
void TDataAnalysis::HypConvertTextToInput() {
  float v = Adaptation.AdaptationVelocity;
  try {
    TextToSingle(HypEdit1->text().toStdString(), v);
  } catch (const ConversionError&) {
    // A text that is no number leaves the velocity as it was.
  }
  Adaptation.AdaptationVelocity = v;
  auto take = [](QLineEdit* e, float& value) {
    double d = 0;
    if (!e->text().isEmpty() && TryParseReal(e->text().toStdString(), d)) value = float(d);
  };
  // The width is a whole number in the state but may be typed with decimals, so it passes through
  // a float and is rounded: 12.6 becomes 13. An empty edit rounds the old width back to itself.
  float width = float(Adaptation.AdaptationWidth);
  take(HypEdit2, width);
  Adaptation.AdaptationWidth = RoundToInt(width);
  take(HypEdit3, Adaptation.AdaptationRadius);
  take(HypEdit4, Adaptation.AdaptationAngle);
  take(HypEdit6, Adaptation.AdaptationChangePercent);
  take(HypEdit7, Adaptation.AdaptationXWeight);
}

// Writes the Adaptation state into the edits with seven significant digits, about what a float can
// hold. Text typed but not yet taken over by HypConvertTextToInput is overwritten.
void TDataAnalysis::HypEnableOrDisablePlotOptions() {
  auto put = [](QLineEdit* e, double v) { e->setText(QString::fromStdString(FormatGeneral(v, 7))); };
  put(HypEdit1, Adaptation.AdaptationVelocity);
  put(HypEdit2, Adaptation.AdaptationWidth);
  put(HypEdit3, Adaptation.AdaptationRadius);
  put(HypEdit4, Adaptation.AdaptationAngle);
  put(HypEdit6, Adaptation.AdaptationChangePercent);
  put(HypEdit7, Adaptation.AdaptationXWeight);
}

// Paints the stored adaptation objects over images 1 and 2. With RestoreImages the plain pictures
// come back first, which is needed after objects were removed or loaded. Callers that have just
// drawn the curve at the cursor pass false, because restoring would wipe it out.
void TDataAnalysis::RedrawAdaptation(bool RestoreImages) {
  if (RestoreImages) {
    for (int slot : {2, 1})
      if (!ImageWork[slot].isNull()) Image[slot]->Picture = ImageWork[slot];
  }
  // A fresh request carries no kind, cursor or editing flag from the panel, so this call draws
  // what is stored and adds nothing to it.
  TAdaptationRequest r;
  r.TargetLine = 1;
  DrawAdaptationObjects(r, Image[1]->Picture, Image[2]->Picture);
  if (ShowAdaptationOnSecondLine->isChecked()) {
    r.TargetLine = 2;
    DrawAdaptationObjects(r, Image[1]->Picture, Image[2]->Picture);
  }
  Image[1]->update();
  Image[2]->update();
}

void TDataAnalysis::ChangeActualAdaptationParameter(float Step) {
  switch (hypActualEdit_) {
    // No edit was selected yet: no value changes, but the redraw below still takes place.
    case 0:
      break;
    case 2:
      // Rounding to whole traces of change means small widths can stand still: 4 with a step of
      // 0.1 gives 4.4 and stays 4.
      Adaptation.AdaptationWidth = RoundToInt(Adaptation.AdaptationWidth + Step * Adaptation.AdaptationWidth);
      break;
    case 3:
      Adaptation.AdaptationRadius += Step * Adaptation.AdaptationRadius;
      break;
    case 4:
      Adaptation.AdaptationAngle += Step * Adaptation.AdaptationAngle;
      break;
    default:
      Adaptation.AdaptationVelocity += Step * Adaptation.AdaptationVelocity;
      break;
  }
  const bool line = LineAdaptation->isChecked();
  // The negated comparison also catches a value that is not a number. Only the line kind may keep
  // a negative velocity.
  if (!(Adaptation.AdaptationVelocity >= 0) && !line) Adaptation.AdaptationVelocity = 0;
  Adaptation.AdaptationRadius = std::max(Adaptation.AdaptationRadius, 0.0f);
  Adaptation.AdaptationWidth = std::max(Adaptation.AdaptationWidth, 0);
  if (Adaptation.AdaptationAngle > 90) Adaptation.AdaptationAngle = 90;
  if (!(Adaptation.AdaptationAngle >= 0)) Adaptation.AdaptationAngle = 0;
  // Written to the edits and read back at once, so the state holds exactly the digits the user
  // sees and a later read of the edits does not shift it.
  HypEnableOrDisablePlotOptions();
  HypConvertTextToInput();
  // The change applies to the image last pressed or dragged on. Before the first press the number
  // may lie below 1, and then image 1 is used; anything above 2 becomes 2.
  const int slot = std::clamp(Analysis.DragImageNumber, 1, 2);
  if (!ImageWork[slot].isNull()) Image[slot]->Picture = ImageWork[slot];
  if (!CoreAdaptation->isChecked()) {
    // Only these three kinds have a curve that follows the cursor; for the others just the stored
    // objects are redrawn below.
    const TAdaptationKind kind = CurrentAdaptationKind();
    if (kind == TAdaptationKind::Diffraction || kind == TAdaptationKind::Reflection ||
        kind == TAdaptationKind::Line) {
      TAdaptationRequest r = RequestOfKind(kind);
      r.Slot = slot;
      DrawActualAdaptation(r, Image[1]->Picture, Image[2]->Picture);
    }
    RedrawAdaptation(false);
  } else if (hypActualEdit_ == 1 && Cores.SelectedCore > 0 && Cores.SelectedCoreLayer > 0) {
    // The new velocity goes into the picked layer of the core store first, so that both the
    // drawing and the adaptation objects made from the cores below show it. Core and layer count
    // from 1.
    Cores.CoreStore[size_t(Cores.SelectedCore)].IntervalVelocity[size_t(Cores.SelectedCoreLayer)] =
        Adaptation.AdaptationVelocity;
    MakeLineCurrent(1);
    int32_t hc = 0, hl = 0;
    DrawCoreData(Image[slot]->Picture, slot, 0, 0, Slots.PlotMarginTop, false, hc, hl,
                 Profile.TimeDimension != Profile.DistanceDimension);
    CoresToAdaptationObjects();
  }
  Image[slot]->update();
}

void TDataAnalysis::DiffractionAdaptationClick(QToolButton* Sender) {
  EditStringGrid1->hide();
  // Exactly the sender ends up checked. Pressing the active button again would release it, and
  // this loop presses it back in.
  for (QToolButton* b : {DiffractionAdaptation, ReflectionAdaptation, LineAdaptation, CoreAdaptation,
                         InterceptAdaptation, Line2PointsAdaptation, VSPAdaptation})
    b->setChecked(b == Sender);
  if (Sender == InterceptAdaptation) {
    SetButtonClick();
    ResetEditString1ForInterceptTime(InterceptAdaptation);
  } else if (Sender == VSPAdaptation) {
    ResetEditString1ForInterceptTime(VSPAdaptation);
  }
  if (Sender == CoreAdaptation && Coredata1->isChecked()) {
    int32_t hc = 0, hl = 0;
    // The adaptation works on images 1 and 2, so cores on further images are left alone.
    for (int slot = 1; slot <= std::min(Slots.ShownLineCount, 2); ++slot) {
      MakeLineCurrent(slot);
      DrawCoreData(Image[slot]->Picture, slot, 0, 0, Slots.PlotMarginTop, false, hc, hl,
                   Profile.TimeDimension != Profile.DistanceDimension);
      Image[slot]->update();
    }
    // Slot 1 is current between operations.
    MakeLineCurrent(1);
    CoresToAdaptationObjects();
  }
  // Both options apply to one kind each and are greyed out for the others; their ticks are kept.
  CoreAdaptationChangeAll->setEnabled(Sender == CoreAdaptation);
  UseSRDistance->setEnabled(Sender == DiffractionAdaptation);
}

// The objects are emptied first, then the pictures are restored, so the redraw finds nothing to
// paint and the old curves disappear.
void TDataAnalysis::ResetAdaptationClick() {
  ResetAdaptationObjects();
  RedrawAdaptation(true);
}

void TDataAnalysis::LoadAdaptationClick() {
  FileDialogRequest r;
  r.InitialFolder = Dirs.ProjectDirectory + "/rohdata/";
  r.Filter = "adaptations(*.hyp)|*.hyp|ASCII-file(*.txt)|*.txt";
  r.DefaultExt = "HYP";
  const FileDialogResult chosen = ChooseFileToOpen(r);
  if (!chosen.Accepted || chosen.Files.empty()) return;
  bool error = false;
  // The filter index counts from 1, so 2 is the text file entry of the filter above. The import
  // also takes the width from the panel.
  if (chosen.FilterIndex == 2)
    ImportAdaptationText(chosen.Files.front(), error, Adaptation.AdaptationXWeight, false, Adaptation.AdaptationWidth);
  else
    LoadAdaptationFile(chosen.Files.front(), error, Adaptation.AdaptationXWeight, false);
  RedrawAdaptation(true);
}

// In the core kind the files switched on in the settings are written before the dialog opens, so
// cancelling the dialog does not hold them back. The adaptation file follows under the chosen
// name, and for intercept time and VSP a 1D velocity model beside it.
void TDataAnalysis::SaveAdaptationClick() {
  const bool core = CoreAdaptation->isChecked();
  std::string base = Files.DataFileNames[1];
  if (core) {
    // The layer velocities may have been changed since the objects were made, so they are taken
    // over again before anything is saved.
    CoresToAdaptationObjects();
    if (GlobalSettings.SaveCoreFile && !Cores.CoreFileName.empty()) SaveCoreData(Cores.CoreFileName);
    if (GlobalSettings.SaveVLAFile) {
      std::string name = base;
      SaveCoreVLAFile(name);
    }
    if (GlobalSettings.SaveVel2DMFiles) {
      std::string name = FromStoredName(base).filename().string();
      SaveCoreVelocityModels(name);
    }
  }
  FileDialogRequest r;
  r.InitialFolder = Dirs.ProjectDirectory + "/rohdata/";
  r.Filter = "adaptations(*.hyp)|*.hyp|ASCII-Colums (*.asc)|*.asc";
  r.DefaultExt = "HYP";
  const FileDialogResult chosen = ChooseFileToSave(r);
  std::string name, picked;
  if (chosen.Accepted && !chosen.Files.empty()) {
    name = picked = chosen.Files.front();
    std::string ext;
    FileExtUpper(name, ext);
    if (ext != "HYP") {
      // The extension is replaced without its dot: "line.txt" becomes "line.ASC" with the second
      // filter entry and "line.HYP" with the first. A name that already ends in HYP is kept under
      // either entry.
      name = name.substr(0, name.size() - ext.size()) + (chosen.FilterIndex == 2 ? "ASC" : "HYP");
    }
    const TAdaptationTextMode mode = InterceptAdaptation->isChecked() ? TAdaptationTextMode::Intercept
                                     : VSPAdaptation->isChecked()     ? TAdaptationTextMode::VSP
                                                                      : TAdaptationTextMode::Other;
    bool error = false;
    SaveAdaptationObjects(error, name, chosen.FilterIndex, mode);
  }
  // A cancelled dialog writes no model: there is no name to write it under.
  if ((InterceptAdaptation->isChecked() || VSPAdaptation->isChecked()) && !name.empty()) {
    // Named after what was typed, not after the adaptation file made of it.
    std::string ext;
    FileExtUpper(picked, ext);
    std::string model = picked.substr(0, picked.size() - ext.size()) + "VEL", title;
    // Two rows per layer, its top and its base; the model file holds rows 1..Count + 1.
    const int32_t n = std::min(Adaptation.AdaptationObjectCount, kVelocityModelRows / 2);
    const auto& o = Adaptation.AdaptationObjects.Objects;
    auto v = std::make_unique<TVelocityModelArray>(), d = std::make_unique<TVelocityModelArray>();
    v->fill(0);
    d->fill(0);
    // Layers of depth 2 and 5 with velocities 0.1 and 0.08 give the rows 0/0.1, 2/0.1, 2/0.08 and
    // 2.4/0.08. The last layer is open downwards, so its base is set to 1.2 times its top and not
    // to its own depth. A single layer uses its own depth as the base.
    for (int32_t i = 1; i <= n; ++i) {
      (*v)[size_t(2 * i - 1)] = (*v)[size_t(2 * i)] = o[size_t(i)].Velocity;
      (*d)[size_t(2 * i - 1)] = i == 1 ? 0.0f : o[size_t(i - 1)].Depth;
      (*d)[size_t(2 * i)] = i == n && n > 1 ? 1.2f * o[size_t(n - 1)].Depth : o[size_t(i)].Depth;
    }
    // Two layers give 3, which stands for rows 1 to 4. Without objects this would be -1, so
    // nothing is written then.
    int32_t count = 2 * n - 1;
    if (n > 0) WriteVelocityFile1D(model, title, *v, *d, "METER", count, Profile.ShotPosition, 0, true);
  }
}

// Makes a velocity file from the adaptations and shows it. The button stays pressed while the work
// runs and is released at the end. The edits are read first and the x-weight is handed to the
// object store before the generation starts.
void TDataAnalysis::SpeedButton7Click() {
  SpeedButton7->setChecked(true);
  HypConvertTextToInput();
  Adaptation.AdaptationObjects.XWeight = Adaptation.AdaptationXWeight;
  BeginLongOperation();
  StartStatusReport();
  AddStatusLine("generate 2D-velocity file");
  // Keeps clicks from changing the adaptation or the line while the file is generated. It is
  // undone before the cancel test, so a cancelled run also leaves a usable window.
  setEnabled(false);
  // Source 0 is used only in the core kind with the 2D model files switched on in the settings;
  // every other case uses 1.
  const int32_t source = CoreAdaptation->isChecked() && GlobalSettings.SaveVel2DMFiles ? 0 : 1;
  const std::string velocityFile = Dirs.ProjectDirectory + "/ROHDATA/VELOC0001.DAT";
  GenerateVelocityFile(velocityFile, source, true, true, true);
  setEnabled(true);
  EndLongOperation();
  SpeedButton7->setChecked(false);
  if (Flags.CancelFlag) return;
  ShowVelocityFile(1, velocityFile);
  // Showing reads the velocity file's header; the window goes on with its line.
  MakeLineCurrent(1);
}

// Handles a mouse press on image Slot: the panel values and the data position go into Adaptation,
// the request copies them, and the buttons for setting, removing and changing decide what happens
// to the stored objects. Image numbers other than 2 are read as image 1.
void TDataAnalysis::AdaptationPress(int Slot, int X, int Y) {
  HypConvertTextToInput();
  const TPixelData at = ImagePixelToData(X, Y, Slot == 2 ? 2 : 1, TReadoutSwitches{});
  Adaptation.AdaptationCursorDistance = float(at.Distance);
  Adaptation.AdaptationCursorTime = float(at.Time);
  // Remembered so that a later key step redraws the image that was pressed.
  Analysis.DragImageNumber = Slot;
  // A measured x-distance stays as a segment labelled with the distance.
  TAdaptationRequest r = RequestOfKind(SatellitesOf(*this).SpeedDistance->isChecked() ? TAdaptationKind::TwoPointLine
                                                                                       : CurrentAdaptationKind());
  r.Slot = Slot == 2 ? 2 : 1;
  r.Add = SetButton->isChecked();
  r.Delete = RemoveButton->isChecked();
  r.Replace = ChangeButton->isChecked();
  for (int slot : {2, 1})
    if (!ImageWork[slot].isNull()) Image[slot]->Picture = ImageWork[slot];
  r.TargetLine = 1;
  DrawAdaptationObjects(r, Image[1]->Picture, Image[2]->Picture);
  if (ShowAdaptationOnSecondLine->isChecked()) {
    // The second pass only draws. With the flags still set, one click would add, delete or replace
    // twice.
    r.Add = r.Delete = r.Replace = false;
    r.TargetLine = 2;
    DrawAdaptationObjects(r, Image[1]->Picture, Image[2]->Picture);
  }
  Image[1]->update();
  Image[2]->update();
}

// Lets the curve follow the mouse: the picture under it is restored, the curve at the cursor is
// drawn, and the stored objects come over it. No editing flag is set, so moving stores nothing;
// that is left to AdaptationPress.
void TDataAnalysis::AdaptationMove(int Slot, int X, int Y) {
  const TPixelData at = ImagePixelToData(X, Y, Slot == 2 ? 2 : 1, TReadoutSwitches{});
  Adaptation.AdaptationCursorDistance = float(at.Distance);
  Adaptation.AdaptationCursorTime = float(at.Time);
  Analysis.DragImageNumber = Slot;
  HypConvertTextToInput();
  if (!ImageWork[Slot].isNull()) Image[Slot]->Picture = ImageWork[Slot];
  TAdaptationRequest r = RequestOfKind(CurrentAdaptationKind());
  r.Slot = Slot;
  DrawActualAdaptation(r, Image[1]->Picture, Image[2]->Picture);
  RedrawAdaptation(false);
}

// Runs the core drawing twice. The first pass, with the flag set, finds the core and layer under
// the pixel; what it painted is thrown away by restoring the picture. The second pass draws the
// cores with the new selection already stored. A press beside the cores gives core 0, which clears
// the selection and leaves the velocity as it was.
void TDataAnalysis::CoreLayerPress(int Slot, int X, int Y) {
  int32_t hc = 0, hl = 0;
  DrawCoreData(Image[Slot]->Picture, Slot, X, Y, Slots.PlotMarginTop, true, hc, hl,
               Profile.TimeDimension != Profile.DistanceDimension);
  Cores.SelectedCore = hc;
  Cores.SelectedCoreLayer = hl;
  if (!ImageWork[Slot].isNull()) Image[Slot]->Picture = ImageWork[Slot];
  DrawCoreData(Image[Slot]->Picture, Slot, X, Y, Slots.PlotMarginTop, false, hc, hl,
               Profile.TimeDimension != Profile.DistanceDimension);
  if (Cores.SelectedCore > 0) {
    // The picked layer's velocity becomes the panel's, so that the change keys start from it.
    Adaptation.AdaptationVelocity =
        Cores.CoreStore[size_t(Cores.SelectedCore)].IntervalVelocity[size_t(Cores.SelectedCoreLayer)];
    HypEnableOrDisablePlotOptions();
  }
  Image[Slot]->update();
}

// ------------------------------------------------------- two-column data

void TDataAnalysis::DrawVelocityToolOverlays(int Slot) {
  if (Coredata1 == nullptr) return;
  int32_t hc = 0, hl = 0;
  if (Coredata1->isChecked() && Slot <= 4) {
    if (Slot == 1 && !SpeedVelAdaptation->isChecked() && !SpeedLayerShow->isChecked() &&
        !LoadCoreData(Cores.CoreFileName, Files.DataFileNames[1])) {
      // The file has become unreadable since it was chosen: said once, not at every plot.
      Coredata1->setChecked(false);
      CoreAdaptation->setEnabled(false);
    }
  }
  // Tested again because a failed read just above may have taken the tick away.
  if (Coredata1->isChecked() && Slot <= 4) {
    DrawCoreData(Image[Slot]->Picture, Slot, 0, 0, Slots.PlotMarginTop, false, hc, hl,
                 Profile.TimeDimension != Profile.DistanceDimension);
  }
  if (Slot == 1) DrawCommentMarkerMarks();
  if (Slot == 1 && add2columdata1->isChecked()) {
    // The curve goes either into image 1 itself or into the strip, which gets the width of image 1
    // so that both run along the same horizontal scale. A strip without a picture is passed over.
    if (TwoColumnData.Add2ColumOverlay) {
      DrawAdditionalDataCurve(Image[1]->Picture, Image[1]->Picture.width(), false, false, TwoColumnData.Add2ColumFlip,
                              TwoColumnData.MultiColumn, TwoColumnData.FirstColumn, TwoColumnData.SecondColumn);
    } else if (!Add2ColumData->Picture.isNull()) {
      DrawAdditionalDataCurve(Add2ColumData->Picture, Image[1]->Picture.width(), true, true, TwoColumnData.Add2ColumFlip,
                              TwoColumnData.MultiColumn, TwoColumnData.FirstColumn, TwoColumnData.SecondColumn);
      Add2ColumData->update();
    }
  }
  Image[Slot]->update();
}
