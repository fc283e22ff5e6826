/*
 * Runs the single window that shows point data as a rotatable 3D plot. CubeView.Cube3DPlotKind
 * decides which data LoadDataClick draws, which controls FormShow offers and which plots
 * FormResize builds anew, so callers have to set it before they show or fill the window. The
 * plotting methods fill Rot3D1->Plot through outside routines, then make the view visible and show
 * the number of marks. View angles travel both ways between scroll bars and model, with
 * CubeView.PointViewAnglesUpdating stopping the echo. The window is deleted on closing; its size
 * lives on in WindowSettings.
 */
#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QShowEvent>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

#include "volume3d/pointview/Cube3DForm.h"
#include "core/HelpTopics.h"
#include "core/TextRoutines.h"
#include "output/WindowGlobalMenu.h"
#include "platform/PrintDevice.h"
#include "platform/PrinterDialog.h"
#include "state/AnalysisState.h"
#include "state/AnalysisToolsState.h"
#include "state/CubeViewState.h"
#include "state/GlobalSettings.h"
#include "state/PickExportState.h"
#include "state/PickState.h"
#include "state/ProfileState.h"
#include "volume3d/pointview/PointColorScale.h"
#include "volume3d/pointview/PointPlot3D.h"
#include "volume3d/window/Vor3DAnalysis.h"

namespace {

// Turns null by itself when the form is destroyed, so it never dangles.
QPointer<TCube3DForm> g_form;
constexpr int kCube3DFormHelpContext = 30500;

template <class T>
T* Named(T* w, const char* name) {
  w->setObjectName(name);
  return w;
}

QComboBox* Choice(QWidget* parent, const char* name, std::initializer_list<const char*> items, int index) {
  auto* c = Named(new QComboBox(parent), name);
  for (const char* i : items) c->addItem(i);
  c->setCurrentIndex(index);
  return c;
}

// Into 0..360 by whole turns.
double NormalisedAngle(double a) {
  while (a < 0) a += 360;
  while (a > 360) a -= 360;
  // Exactly 360 stays 360, which the scroll bars' range includes; -10 becomes 350 and 370 becomes
  // 10.
  return a;
}

}  // namespace

TCube3DForm* Cube3DForm() { return g_form.data(); }

// The parent counts only when a new form is made; an existing form keeps the one it has.
TCube3DForm* ShowCube3DForm(QWidget* parent) {
  if (!g_form) g_form = new TCube3DForm(parent);
  // A view already shown gets no show event: it is set up for the kind its
  // new caller shows all the same.
  const bool shown = g_form->isVisible();
  // The visible state has to be read before this call: a first show runs FormShow through
  // showEvent, and testing afterwards would run it twice.
  g_form->show();
  g_form->raise();
  if (shown) g_form->FormShow();
  return g_form.data();
}

void CloseCube3DForm() {
  if (g_form) g_form->close();
}

// Builds all controls and connects them last, so that the start values set on the way call no
// handler. The children belong to their Qt parents and go with the form.
TCube3DForm::TCube3DForm(QWidget* parent) : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint) {
  setObjectName("Cube3DForm");
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle("3D-cube display");
  resize(560, 478);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  Rot3D1 = new TPointPlot3D(this);
  row->addWidget(Rot3D1, 1);
  auto* side = new QWidget(this);
  auto* col = new QVBoxLayout(side);
  col->setContentsMargins(2, 2, 2, 2);
  row->addWidget(side);

  Panel2 = Named(new QWidget(side), "Panel2");
  auto* p2 = new QGridLayout(Panel2);
  p2->setContentsMargins(0, 0, 0, 0);
  MaxNumberOfPointsEdit = Named(new QLineEdit("25000", Panel2), "MaxNumberOfPointsEdit");
  NrOfPointsFound = Named(new QLabel("0", Panel2), "NrOfPointsFound");
  SpinEdit1 = Named(new QSpinBox(Panel2), "SpinEdit1");
  SpinEdit1->setRange(-32768, 32767);
  SpinEdit1->setValue(1000);
  PolarityBox = Choice(Panel2, "PolarityBox", {"positive", "negative", "pos./neg."}, 2);
  ColorRadioGroup = Choice(Panel2, "ColorRadioGroup", {"blue", "act palette"}, 0);
  p2->addWidget(new QLabel("max.nr. of points: ", Panel2), 0, 0);
  p2->addWidget(MaxNumberOfPointsEdit, 0, 1);
  p2->addWidget(new QLabel("nr.found", Panel2), 1, 0);
  p2->addWidget(NrOfPointsFound, 1, 1);
  p2->addWidget(new QLabel("amp. threshold", Panel2), 2, 0);
  p2->addWidget(SpinEdit1, 2, 1);
  p2->addWidget(PolarityBox, 3, 0, 1, 2);
  p2->addWidget(new QLabel("Colors", Panel2), 4, 0);
  p2->addWidget(ColorRadioGroup, 4, 1);
  col->addWidget(Panel2);

  Panel1 = Named(new QWidget(side), "Panel1");
  auto* p1 = new QGridLayout(Panel1);
  p1->setContentsMargins(0, 0, 0, 0);
  MarkSizeBox = Choice(Panel1, "MarkSizeBox", {"very small", "small", "medium", "big"}, 0);
  PrintScaleEdit = Named(new QLineEdit("1", Panel1), "PrintScaleEdit");
  p1->addWidget(new QLabel("mark size: ", Panel1), 0, 0);
  p1->addWidget(MarkSizeBox, 0, 1);
  p1->addWidget(new QLabel("print scale: ", Panel1), 1, 0);
  p1->addWidget(PrintScaleEdit, 1, 1);
  // Pointers to the member pointers, so that one loop can create the three rows; the order of all
  // five arrays must agree.
  QScrollBar** bars[3] = {&SBAngX, &SBAngY, &SBAngZ};
  QLabel** labels[3] = {&NLabAlpha, &NLabBeta, &NLabGamma};
  const char* barNames[3] = {"SBAngX", "SBAngY", "SBAngZ"};
  const char* labelNames[3] = {"NLabAlpha", "NLabBeta", "NLabGamma"};
  const char* heads[3] = {"X:", "Y:", "Z:"};
  // These values are set before the handlers are connected and do not reach the model; FormShow
  // puts the model's own angles into the bars.
  const int start[3] = {270, 30, 0};
  for (int a = 0; a < 3; ++a) {
    *labels[a] = Named(new QLabel(heads[a], Panel1), labelNames[a]);
    *bars[a] = Named(new QScrollBar(Qt::Horizontal, Panel1), barNames[a]);
    (*bars[a])->setRange(0, 360);
    (*bars[a])->setValue(start[a]);
    p1->addWidget(*labels[a], 2 + a, 0);
    p1->addWidget(*bars[a], 2 + a, 1);
  }
  SpinEdit2 = Named(new QSpinBox(Panel1), "SpinEdit2");
  SpinEdit2->setRange(0, 200);
  // 80 percent stands for the model's default magnification of 0.8. Being set before the
  // connections, it does not write to the model.
  SpinEdit2->setValue(80);
  p1->addWidget(new QLabel("mag.(%)", Panel1), 5, 0);
  p1->addWidget(SpinEdit2, 5, 1);
  LoadData = Named(new QPushButton("load", Panel1), "LoadData");
  ClearData = Named(new QPushButton("clear", Panel1), "ClearData");
  PrintButton = Named(new QPushButton("&print", Panel1), "PrintButton");
  SpeedButton0 = Named(new QToolButton(Panel1), "SpeedButton0");
  SpeedButton0->setToolTip("copy file  to clipboard");
  SpeedButton0->setText("copy");
  SpeedButton0->setCheckable(true);
  p1->addWidget(LoadData, 6, 0);
  p1->addWidget(ClearData, 6, 1);
  p1->addWidget(PrintButton, 7, 0);
  p1->addWidget(SpeedButton0, 7, 1);
  col->addWidget(Panel1);

  Panel4 = Named(new QWidget(side), "Panel4");
  auto* p4 = new QVBoxLayout(Panel4);
  p4->setContentsMargins(0, 0, 0, 0);
  DataRadioGroup = Choice(Panel4, "DataRadioGroup", {"origin.", "picks"}, 0);
  DataTypeCaption = Named(new QLabel("data type", Panel4), "DataTypeCaption");
  p4->addWidget(DataTypeCaption);
  p4->addWidget(DataRadioGroup);
  col->addWidget(Panel4);
  NoXYDistortionCaption = Named(new QLabel("no distortion", side), "NoXYDistortionCaption");
  NoXYDistortion = Choice(side, "NoXYDistortion", {"no", "XY", "XYZ"}, 0);
  col->addWidget(NoXYDistortionCaption);
  col->addWidget(NoXYDistortion);
  BoreholePanel = Named(new QWidget(side), "BoreholePanel");
  auto* bp = new QHBoxLayout(BoreholePanel);
  auto* source = new QLabel("source", BoreholePanel);
  source->setStyleSheet("color: blue");
  auto* receiver = new QLabel("receiv.", BoreholePanel);
  receiver->setStyleSheet("color: red");
  bp->addWidget(source);
  bp->addWidget(receiver);
  col->addWidget(BoreholePanel);
  col->addStretch();

  connect(LoadData, &QPushButton::clicked, this, [this] { LoadDataClick(); });
  connect(ClearData, &QPushButton::clicked, this, [this] { ClearDataClick(); });
  connect(PrintButton, &QPushButton::clicked, this, [this] { PrintButtonClick(); });
  connect(SpeedButton0, &QToolButton::clicked, this, [this] { SpeedButton0Click(); });
  connect(SpinEdit2, &QSpinBox::valueChanged, this, [this] { SpinEdit2Change(); });
  connect(SBAngX, &QScrollBar::valueChanged, this, [this] { SBAngXChange(); });
  connect(SBAngY, &QScrollBar::valueChanged, this, [this] { SBAngYChange(); });
  connect(SBAngZ, &QScrollBar::valueChanged, this, [this] { SBAngZChange(); });
  // activated fires only for a choice by the user, so FormShow can set the index in code without
  // changing the plot kind.
  connect(DataRadioGroup, &QComboBox::activated, this, [this] { DataRadioGroupClick(); });
  connect(NoXYDistortion, &QComboBox::activated, this, [this] { NoXYDistortionClick(); });
  Rot3D1->OnMouseRotate = [this] { Rot3D1MouseMove(); };
}

// The items give 1, 7, 8 and 9, which the model draws as a dot and as squares of 3, 5 and 7
// pixels. No selection counts as the first item.
int32_t TCube3DForm::MarkCode() const {
  const int item = MarkSizeBox->currentIndex();
  return item <= 0 ? 1 : item + 6;
}

// The index is cast directly, so the order of the items "no", "XY", "XYZ" is tied to the values of
// TPointDistortion.
TPointDistortion TCube3DForm::Distortion() const { return TPointDistortion(NoXYDistortion->currentIndex()); }

void TCube3DForm::ShowCount(int32_t marks) { NrOfPointsFound->setText(QString::number(marks)); }

// Draws the data of the current plot kind. Kinds 5 and 6 have their own sources and need no grid;
// 2 and 4 cannot be loaded from here. Kinds 1 and 3 draw the first and second pick list, and what
// remains draws points of the cube itself.
void TCube3DForm::LoadDataClick() {
  const int32_t kind = CubeView.Cube3DPlotKind;
  if (kind == 5) {
    PlotXYZCoordinatesOfBoreholeANDGNMigData(Dirs.ProjectDirectory + "/ASCII/emrbohr.txt", PickExport.GNMigDataFileName);
    return;
  }
  if (kind == 6) {
    PlotTomographyRaysInto3DCube(rayFile_, rayColors_);
    return;
  }
  if (kind == 2 || kind == 4) return;
  TPointViewGrid g;
  if (kind == 3) {
    // The travel-time picks lie in their caller's grid, never the cube's.
    if (!hasPickGrid_) return;
    g = pickGrid_;
  } else if (!PointViewGrid(g)) {
    return;
  }
  // Set only after the early returns above, so the waiting cursor is always taken back at the end.
  setCursor(Qt::WaitCursor);
  int32_t maxPoints = 0;
  double value = 0;
  // Fractions are cut off, so 2500.7 gives 2500. Unreadable text, values below 1 or values too
  // large leave maxPoints at 0, and the limit stored earlier stays in force.
  if (ParseFileNumber(MaxNumberOfPointsEdit->text().toStdString(), value) && value >= 1 && value < 2147483647.0)
    maxPoints = int32_t(value);
  if (maxPoints > 0) CubeView.CubePointViewMaxPoints = maxPoints;
  // Has to come before any mark is added, because the model converts each mark with the origin and
  // scale it has at that moment.
  SetupPointViewGrid(g, Rot3D1->Plot);
  int32_t marks = 0;
  if (kind == 1 || kind == 3) {
    const bool second = kind == 3;
    const Volume3DState& v = Volume3D;
    // Codes colour the picks while the 3D window's "use code" is ticked.
    const TVor3DAnalysis* window = Vor3DAnalysis();
    // Without a 3D window or its check box the picks are drawn without code colours.
    const bool codeColors = window && window->UsePickCode && window->UsePickCode->isChecked();
    marks = PlotPickPoints(second ? Picks.PickList2 : Picks.PickList, second ? Picks.PickCount2 : Picks.PickCount, g,
                           CubeView.CubePointViewMaxPoints, MarkCode(), v.Cube3DFileKinds[1] == 1, v.Cube3DZTop[1],
                           codeColors, Rot3D1->Plot);
  } else {
    TCubePointOptions o;
    o.Threshold = float(SpinEdit1->value());
    o.Polarity = TPointPolarity(PolarityBox->currentIndex());
    o.MaxPoints = CubeView.CubePointViewMaxPoints;
    o.ActualPalette = ColorRadioGroup->currentIndex() == 1;
    o.Mark = MarkCode();
    marks = PlotCubePoints(Volume3D.Cube3DData, g, o, Rot3D1->Plot);
  }
  Rot3D1->MakeVisible();
  unsetCursor();
  ShowCount(marks);
}

void TCube3DForm::PlotXYZCoordinatesOfBoreholeANDGNMigData(const std::string& BoreholeDataFile,
                                                           const std::string& GNMigDAtaFile) {
  int32_t marks = 0;
  // On failure the count label keeps its last number and the view is not brought forward.
  if (!PlotBoreholeAndMigration(BoreholeDataFile, GNMigDAtaFile, Distortion(), MarkCode(), Rot3D1->Plot, marks)) return;
  Rot3D1->MakeVisible();
  ShowCount(marks);
}

void TCube3DForm::PlotTomographyRaysInto3DCube(std::string& InputDatafile, bool ShowRayColors) {
  // Remembered so that the load button and a resize can repeat the plot. Then LoadDataClick passes
  // rayFile_ itself, and the assignment to itself does no harm.
  rayFile_ = InputDatafile;
  rayColors_ = ShowRayColors;
  int32_t marks = 0;
  if (!PlotTomographyRays(InputDatafile, ShowRayColors, TomographyVelocityMin, TomographyVelocityMax, SeismicModel,
                          Distortion(), MarkCode(), Rot3D1->Plot, marks))
    return;
  // Made once, at the first successful ray plot, and reused afterwards; FormShow hides it for
  // other kinds.
  if (!CubePointColorScale) {
    // In the place of the data-type panel, which rays do not use.
    CubePointColorScale = new TPointColorScale(Panel2->parentWidget());
    // indexOf gives -1 when Panel4 is not in the layout; the maximum then puts the scale at the
    // top.
    if (auto* column = qobject_cast<QVBoxLayout*>(Panel2->parentWidget()->layout()))
      column->insertWidget(std::max(0, column->indexOf(Panel4)), CubePointColorScale);
  }
  // Set at each plot, since the velocity limits may have changed since the scale was made.
  CubePointColorScale->SetRange(RayColorScaleRange(TomographyVelocityMin, TomographyVelocityMax));
  CubePointColorScale->show();
  Rot3D1->MakeVisible();
  ShowCount(marks);
}

// Keeps a copy of the grid because later loads and resizes need it without the caller.
// LoadDataClick uses it only while the plot kind is 3.
void TCube3DForm::PlotCombinedPicksInto3DCube(const TPointViewGrid& Grid) {
  pickGrid_ = Grid;
  hasPickGrid_ = true;
  LoadDataClick();
}

// Unlike the rays, the file name is not remembered here; repeats by FormResize and
// NoXYDistortionClick take it from Files.DataFileNames[1].
void TCube3DForm::PlotXYZCoordinatesOfSourceAndReceiverInto3DCube(std::string& InputDatafile) {
  int32_t marks = 0;
  if (!PlotSourcesAndReceivers(InputDatafile, Distortion(), MarkCode(), Rot3D1->Plot, marks)) return;
  Rot3D1->MakeVisible();
  ShowCount(marks);
}

// Reads the components first and leaves the present plot alone if that fails. The two unnamed
// numbers are not used.
void TCube3DForm::PlotHodogramAndTracesInto3DCube(std::string& InputDatafile, double HodogramWindow, double ActTime,
                                                  int32_t& ActTraceNumber, int32_t, int32_t, int32_t Actcomp) {
  THodogramComponents comps;
  if (!ReadHodogramComponents(InputDatafile, HodogramWindow, ActTime, ActTraceNumber, Actcomp,
                              AnalysisTools.ThreeCompAnalysisStart, comps))
    return;
  const int32_t marks = PlotHodogramPoints(comps, kHodogramPointLimit, MarkCode(), Rot3D1->Plot);
  Rot3D1->MakeVisible();
  ShowCount(marks);
}

void TCube3DForm::ClearDataClick() {
  Rot3D1->Clear();
  Rot3D1->MakeVisible();
  FormResize();
}

void TCube3DForm::PrintButtonClick() {
  const PrintCommandReport report;
  // The printer dialog first, offering the PDF under the print's name; cancelled, nothing is printed.
  CurrentPrintDevice().SetDocumentName(kPointViewPrintName);
  if (!ExecutePrinterDialog(false)) return;
  double scale = 1;
  // Written as !(scale > 0) so that a value that is not a number also falls back to 1, like zero,
  // negative and unreadable input.
  if (!ParseFileNumber(PrintScaleEdit->text().toStdString(), scale) || !(scale > 0)) scale = 1;
  Rot3D1->PrintIt(scale, false, false);
}

void TCube3DForm::SpeedButton0Click() {
  // The button is checkable, so it looks pressed while the copy runs. setChecked does not send
  // clicked, hence this handler is not called again.
  SpeedButton0->setChecked(true);
  Rot3D1->CopyToClipboard(false);
  SpeedButton0->setChecked(false);
}

void TCube3DForm::SpinEdit2Change() {
  Rot3D1->Plot.Magnification = SpinEdit2->value() / 100.0;
  Rot3D1->update();
}

// The X bar turns the model's z axis and the Z bar its x axis, since the model holds the data's x
// on its z axis. While PointViewAnglesUpdating is set the model is not written: the bars hold
// whole degrees and would round the angle the mouse just set.
void TCube3DForm::SBAngXChange() {
  if (!CubeView.PointViewAnglesUpdating) Rot3D1->Plot.ViewAngleZ = SBAngX->value();
  NLabAlpha->setText(QString("X: %1").arg(SBAngX->value()));
  Rot3D1->update();
}

void TCube3DForm::SBAngYChange() {
  if (!CubeView.PointViewAnglesUpdating) Rot3D1->Plot.ViewAngleY = SBAngY->value();
  NLabBeta->setText(QString("Y: %1").arg(SBAngY->value()));
  Rot3D1->update();
}

void TCube3DForm::SBAngZChange() {
  if (!CubeView.PointViewAnglesUpdating) Rot3D1->Plot.ViewAngleX = SBAngZ->value();
  NLabGamma->setText(QString("Z: %1").arg(SBAngZ->value()));
  Rot3D1->update();
}

// Brings the bars in line after a mouse rotation. The flag must be set before the first setValue
// and cleared after the last, as each one calls its change handler at once; the labels are still
// updated.
void TCube3DForm::Rot3D1MouseMove() {
  CubeView.PointViewAnglesUpdating = true;
  TPointPlot3DModel& p = Rot3D1->Plot;
  p.ViewAngleZ = NormalisedAngle(p.ViewAngleZ);
  p.ViewAngleY = NormalisedAngle(p.ViewAngleY);
  p.ViewAngleX = NormalisedAngle(p.ViewAngleX);
  SBAngX->setValue(int(std::nearbyint(p.ViewAngleZ)));
  SBAngY->setValue(int(std::nearbyint(p.ViewAngleY)));
  SBAngZ->setValue(int(std::nearbyint(p.ViewAngleX)));
  CubeView.PointViewAnglesUpdating = false;
}

// Item 0 selects the cube's points and item 1 the picks. Nothing is drawn until the next load or a
// resize that builds the plot anew.
void TCube3DForm::DataRadioGroupClick() { CubeView.Cube3DPlotKind = DataRadioGroup->currentIndex(); }

// The distortion setting is read while plotting, so a change shows only after the data is plotted
// again.
void TCube3DForm::NoXYDistortionClick() {
  if (CubeView.Cube3DPlotKind == 5) LoadDataClick();
  if (CubeView.Cube3DPlotKind == 4) PlotXYZCoordinatesOfSourceAndReceiverInto3DCube(Files.DataFileNames[1]);
}

// Fits the controls to the plot kind. It runs at each show that is not a restore, and directly
// from ShowCube3DForm when the window is already open, so it has to undo what an earlier kind left
// hidden or disabled.
void TCube3DForm::FormShow() {
  LoadData->setEnabled(true);
  WindowSettingsState& w = WindowSettings;
  // The size kept from the last use; a view shown again keeps its own.
  if (!sizeTaken_ && w.CubeDisplayWindowWidth > 0 && w.CubeDisplayWindowHeight > 0) {
    int width = w.CubeDisplayWindowWidth, height = w.CubeDisplayWindowHeight;
    if (const QScreen* s = QGuiApplication::primaryScreen()) {
      // Keeps a size saved on a larger screen within the primary screen's free area.
      width = std::min(width, s->availableGeometry().width());
      height = std::min(height, s->availableGeometry().height());
    }
    resize(width, height);
  }
  sizeTaken_ = true;
  Rot3D1->Plot.MouseRot3Axes = true;
  NoXYDistortion->hide();
  BoreholePanel->hide();
  const int32_t kind = CubeView.Cube3DPlotKind;
  // The rays' velocity scale goes with their plot.
  if (CubePointColorScale && kind != 6) CubePointColorScale->hide();
  // Kinds 0, 5 and 6 get the full set of panels; 1 to 4 lose the search settings, the data choice
  // and the clear button.
  if (kind == 0 || kind >= 5) {
    // The casts give all list entries one type, which the braced list in the loop needs.
    for (QWidget* p : {Panel2, Panel1, Panel4, static_cast<QWidget*>(DataRadioGroup), static_cast<QWidget*>(ClearData)})
      p->show();
    DataRadioGroup->setCurrentIndex(0);
    if (kind == 5) {
      NoXYDistortion->show();
      Panel4->hide();
    }
    if (kind == 6) Panel4->hide();
  } else {
    Panel2->hide();
    DataRadioGroup->hide();
    ClearData->hide();
    Panel1->show();
    if (kind == 2 || kind == 4) LoadData->setEnabled(false);
    if (kind == 4) {
      NoXYDistortion->show();
      BoreholePanel->show();
    }
  }
  const TPointPlot3DModel& p = Rot3D1->Plot;
  // These changes pass through the bar handlers, which write the whole degrees back: a model angle
  // of 30.4 becomes 30.
  SBAngX->setValue(int(std::nearbyint(NormalisedAngle(p.ViewAngleZ))));
  SBAngY->setValue(int(std::nearbyint(NormalisedAngle(p.ViewAngleY))));
  SBAngZ->setValue(int(std::nearbyint(NormalisedAngle(p.ViewAngleX))));
  // A fixed starting view for this kind. Through the handlers the model gets 90 about z, 164 about
  // y and 63 about x.
  if (kind == 4) {
    SBAngX->setValue(90);
    SBAngY->setValue(164);
    SBAngZ->setValue(63);
  }
  PolarityBox->setEnabled(true);
  MarkSizeBox->setCurrentIndex(1);
  // Each caption goes with its choice.
  DataTypeCaption->setVisible(!DataRadioGroup->isHidden());
  NoXYDistortionCaption->setVisible(!NoXYDistortion->isHidden());
}

// Recentres the plot and fits the box to the view's width: 400 pixels give CentX 200 and a box of
// 800 units. Kinds 1, 3, 4, 5 and 6 are then plotted again, so each resize repeats their reading
// work. Cube points of kind 0 are left as they are, since collecting them waits for the load
// button.
void TCube3DForm::FormResize() {
  TPointPlot3DModel& p = Rot3D1->Plot;
  p.CentX = Rot3D1->width() / 2;
  p.CentY = Rot3D1->height() / 2;
  p.AxSize = 2.0 * Rot3D1->width();
  p.BoundBoxSize = p.AxSize;
  const int32_t kind = CubeView.Cube3DPlotKind;
  if (kind == 1 || kind == 3 || kind == 5 || kind == 6) LoadDataClick();
  if (kind == 4) PlotXYZCoordinatesOfSourceAndReceiverInto3DCube(Files.DataFileNames[1]);
  Rot3D1->update();
}

// The 3D window keeps its direction when it is activated coming back from here.
void TCube3DForm::FormActivate() { Analysis.LastActiveWindowCode = 42; }

// Activation is only noted; the event still goes on to QWidget for its normal handling.
bool TCube3DForm::event(QEvent* e) {
  if (e->type() == QEvent::WindowActivate) FormActivate();
  return QWidget::event(e);
}

void TCube3DForm::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  // A restore from minimised is no new use: it keeps what the user chose.
  if (!e->spontaneous()) FormShow();
}

void TCube3DForm::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  FormResize();
}

// Unticks the two controls of the 3D window that stand for this view, if that window exists, and
// stores the size that FormShow gives the next form.
void TCube3DForm::closeEvent(QCloseEvent* e) {
  if (TVor3DAnalysis* w = Vor3DAnalysis()) {
    if (w->N3Dcube1) w->N3Dcube1->setChecked(false);
    if (w->PickShow3DCube) w->PickShow3DCube->setChecked(false);
  }
  WindowSettings.CubeDisplayWindowWidth = width();
  WindowSettings.CubeDisplayWindowHeight = height();
  // Deletion on close happens later, from the event loop. Clearing the pointer now lets
  // ShowCube3DForm make a new form in between instead of reviving this one; the comparison
  // protects a newer form.
  if (g_form == this) g_form = nullptr;
  e->accept();
}

void TCube3DForm::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_F1) {
    ShowHelpTopic(kCube3DFormHelpContext);
    return;
  }
  // Other keys go to the base class, which lets them pass on as usual.
  QWidget::keyPressEvent(e);
}
