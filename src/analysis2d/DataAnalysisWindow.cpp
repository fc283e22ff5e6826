// The frame of the 2D data analysis window: construction, the lifecycle the
// Qt events drive, the recent-files menu and the file information strips.
// The handler groups live beside it in the other DataAnalysis*.cpp files.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QShowEvent>
#include <QSlider>
#include <QTableWidget>
#include <QToolButton>
#include <algorithm>

#include "analysis2d/DataAnalysisWindow.h"
#include "analysis2d/DataAnalysisSatellites.h"
#include "analysis2d/DataAnalysisImportLink.h"
#include "analysis2d/GpsSynchronizationPanel.h"
#include "analysis2d/AnalysisModuleWindows.h"
#include "analysis2d/DataAnalysisCmpTools.h"
#include "analysis2d/DataAnalysisInternal.h"
#include "analysis2d/HodogramWindow.h"
#include "analysis2d/WiggleWindow.h"
#include "analysis2d/LineSlotLoading.h"
#include "analysis2d/ShellServices.h"
#include "core/FileNameRoutines.h"
#include "core/InputQueryForm.h"
#include "display/LanguageMenu.h"
#include "display/PlotInForm.h"
#include "display/PlotOptionsService.h"
#include "display/ProfilePlot.h"
#include "display/ZoomWindow.h"
#include "platform/Progress.h"
#include "geometry/IntChoiceForm.h"
#include "picking/PickingServices.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "platform/WindowActivation.h"
#include "state/AdaptationState.h"
#include "state/AnalysisState.h"
#include "state/DisplaySettings.h"
#include "state/GlobalSettings.h"
#include "state/ImportState.h"
#include "state/LineSlots.h"
#include "state/PickUiState.h"
#include "state/ProfileState.h"
#include "state/StartupState.h"
#include "state/TwoColumnDataState.h"
#include "volume3d/pointview/Cube3DForm.h"

using data_analysis::AnySplit;
using data_analysis::kPanel1Height;

std::function<void(TDataAnalysis&)> ShowPlotOptionsFor2DWindow;
TDataAnalysis* DataAnalysis = nullptr;

namespace {

// The 2D window's language items as the shared language menu routine sees them.
class AnalysisLanguageMenu : public LanguageMenuView {
 public:
  explicit AnalysisLanguageMenu(TDataAnalysis* w) : w_(w) {}
  void SetLanguageChecks(bool english, bool german) override {
    w_->english1->setChecked(english);
    w_->german1->setChecked(german);
  }

 private:
  TDataAnalysis* w_;
};
AnalysisLanguageMenu* g_languageMenu = nullptr;

}  // namespace

// ------------------------------------------------------------------ TImageBox

TImageBox::TImageBox(QWidget* parent) : QWidget(parent) { setMouseTracking(true); }

void TImageBox::SetPicture(const QImage& picture) {
  Picture = picture;
  update();
}

void TImageBox::paintEvent(QPaintEvent*) {
  QPainter p(this);
  if (!Picture.isNull()) p.drawImage(0, 0, Picture);
}

namespace {

TMouseButton ButtonOf(const QMouseEvent* event) {
  switch (event->button()) {
    case Qt::RightButton: return TMouseButton::Right;
    case Qt::MiddleButton: return TMouseButton::Middle;
    default: return TMouseButton::Left;
  }
}

}  // namespace

void TImageBox::mouseMoveEvent(QMouseEvent* event) {
  if (OnMouseMove)
    OnMouseMove(int(event->position().x()), int(event->position().y()), event->buttons() & Qt::LeftButton,
                event->buttons() & Qt::RightButton);
}

void TImageBox::mousePressEvent(QMouseEvent* event) {
  if (OnMouseDown) OnMouseDown(ButtonOf(event), int(event->position().x()), int(event->position().y()));
}

void TImageBox::mouseReleaseEvent(QMouseEvent* event) {
  if (OnMouseUp)
    OnMouseUp(ButtonOf(event), int(event->position().x()), int(event->position().y()),
              event->buttons() & Qt::LeftButton, event->buttons() & Qt::RightButton);
}

// The plot options reach this window only through this interface.
class TDataAnalysis::PlotOptionsHost : public PlotOptionsService {
 public:
  explicit PlotOptionsHost(TDataAnalysis& window) : window_(window) {}
  void RebuildPalette() override {
    window_.CreateAppPalette();
    // The dialog may close without this window becoming active again, so its
    // palette box and scale edit must follow the new settings here.
    window_.ActualizePredefinedPalettesAndPlotScale(TAnalysisSender::PlotOptions);
  }
  void Replot() override { window_.ReplotKeepingZoom(); }
  void ResetZoom() override { window_.ReplotFromScratch(); }
  void ReplotLoadedData() override { window_.ReplotFromScratch(); }
  bool ShowsColorBars() const override { return window_.ShowColorBars->isChecked(); }
  bool LayerShowDown() const override { return window_.SpeedLayerShow->isChecked(); }
  bool ThreeComponentDown() const override { return window_.Speed3Comp->isChecked(); }
  void SetAdaptationVelocity(float Velocity, const std::string& Text) override {
    Adaptation.AdaptationVelocity = Velocity;
    if (window_.HypEdit1) window_.HypEdit1->setText(QString::fromStdString(Text));
  }
  bool IsVisible() const override { return window_.isVisible(); }
  void SetVelocityEditText(const std::string& Text) override {
    window_.VelocityEdit->setText(QString::fromStdString(Text));
  }
  void ScrollImageToTop(int Image) override {
    if (Image == 1 || Image == 2)
      window_.VerScrollBarScroll(Image, TScrollCode::Position, window_.VerScroll[Image].Position);
  }

 private:
  TDataAnalysis& window_;
};

// The profile plot asks this window which options its tools rule out and
// shows the hourglass through it; the three-component values and the markers
// stay with the services installed before.
class TDataAnalysis::ProfilePlotHost : public ProfilePlotServices {
 public:
  explicit ProfilePlotHost(TDataAnalysis& window) : window_(window), previous_(SetProfilePlotServices(this)) {}
  ~ProfilePlotHost() override {
    if (&CurrentProfilePlotServices() == this) SetProfilePlotServices(previous_);
  }
  bool LayerOrPickToolDown() override { return window_.SpeedLayerShow->isChecked() || window_.SpeedPick->isChecked(); }
  bool TwoColumnDataView() override { return window_.add2columdata1->isChecked(); }
  void SetBusyCursor(bool Busy) override {
    if (Busy) QApplication::setOverrideCursor(Qt::WaitCursor);
    else QApplication::restoreOverrideCursor();
  }
  void ReadThreeComponentValues(const std::string& DataFileName, int TraceNumber) override {
    if (previous_) previous_->ReadThreeComponentValues(DataFileName, TraceNumber);
  }
  void DrawTraceMarkerInImage(QImage& Image, int TraceNumber, int Slot, float XUnitsPerPixel, double PlotEndX,
                              double PlotOriginX, bool Selected, int LineLength) override {
    if (previous_)
      previous_->DrawTraceMarkerInImage(Image, TraceNumber, Slot, XUnitsPerPixel, PlotEndX, PlotOriginX, Selected,
                                        LineLength);
    else
      ProfilePlotServices::DrawTraceMarkerInImage(Image, TraceNumber, Slot, XUnitsPerPixel, PlotEndX, PlotOriginX,
                                                  Selected, LineLength);
  }

 private:
  TDataAnalysis& window_;
  ProfilePlotServices* previous_;
};

// The pick routines reach this window only through this interface.
class TDataAnalysis::PickingHost : public PickingWindowServices {
 public:
  explicit PickingHost(TDataAnalysis& window) : window_(window), previous_(SetPickingWindowServices(this)) {}
  ~PickingHost() override {
    if (&CurrentPickingWindowServices() == this) SetPickingWindowServices(previous_);
  }
  void MakeLineCurrent(int Slot) override { ::MakeLineCurrent(Slot); }
  void RepaintImage(QImage& Image) override {
    for (TImageBox* box : window_.Image)
      if (box && &box->Picture == &Image) box->update();
  }
  void SetBusyCursor(bool Busy) override {
    if (Busy) QApplication::setOverrideCursor(Qt::WaitCursor);
    else QApplication::restoreOverrideCursor();
  }
  void BringToFront() override {
    if (window_.isActiveWindow()) return;
    window_.raise();
    window_.activateWindow();
  }
  void ProcessEvents() override {
    QCoreApplication::processEvents();
    // The follow button, Esc and a right press release the button; the
    // phase follower stops at its next trace.
    PickUi.PhaseFollowerActive = window_.PhaseFollowerActive->isEnabled();
  }
  void ShowPickTraceCheck() override {
    TInputQueryForm form(&window_);
    form.PickTraceCheck->setVisible(true);
    form.exec();
  }

 private:
  TDataAnalysis& window_;
  PickingWindowServices* previous_;
};

// -------------------------------------------------------------- construction

TDataAnalysis::TDataAnalysis(QWidget* parent) : QWidget(parent, Qt::Window) {
  DataAnalysis = this;
  BuildControls();
  g_languageMenu = new AnalysisLanguageMenu(this);
  RegisterLanguageMenu(1, g_languageMenu);
  if (Slots.ShownLineCount < 2) Slots.ShownLineCount = 2;
  plotOptionsHost_ = std::make_unique<PlotOptionsHost>(*this);
  RegisterPlotOptionsWindow(PlotOptionsCaller::DataAnalysis, plotOptionsHost_.get());
  pickingHost_ = std::make_unique<PickingHost>(*this);
  profilePlotHost_ = std::make_unique<ProfilePlotHost>(*this);
  InstallAutoPickHost();
  importLink_ = std::make_unique<ImportLink>(*this);
  RegisterOwnValues();
  // The window sees every key before its focused control.
  qApp->installEventFilter(this);
  FormCreate();
  SatellitesOf(*this);
}

TDataAnalysis::~TDataAnalysis() {
  profilePlotHost_.reset();
  ReleaseOwnValues();
  ReleaseAutoPickHost();
  ReleaseLayerShowPanel();
  importLink_.reset();
  if (qApp) qApp->removeEventFilter(this);
  if (PlotOptionsWindow(PlotOptionsCaller::DataAnalysis) == plotOptionsHost_.get())
    RegisterPlotOptionsWindow(PlotOptionsCaller::DataAnalysis, nullptr);
  RegisterLanguageMenu(1, nullptr);
  delete g_languageMenu;
  g_languageMenu = nullptr;
  if (DataAnalysis == this) DataAnalysis = nullptr;
}

int TDataAnalysis::menuHeight() const { return MainMenu1->sizeHint().height(); }

int TDataAnalysis::Panel1Height() const {
  return std::max(kPanel1Height, Panel1->layout()->heightForWidth(width()));
}

// ------------------------------------------------------------------ lifecycle

void TDataAnalysis::FormCreate() {
  CreateAppPalette();
  LegendNameEdit->setText(Profile.AxisLanguage == 1 ? "Schicht " : "layer ");
  ShowPicksColor();
  // Without the plot options dialog (the window tested alone) its button stays off.
  Options1SpeedButton->setEnabled(bool(ShowPlotOptionsFor2DWindow));
  Options1SpeedButton->setToolTip("plot options");
}

// Controls that the window's satellites own are found by their names.
void TDataAnalysis::SetNamedControlsVisible(std::initializer_list<const char*> Names, bool Visible) {
  for (const char* name : Names) {
    for (QAction* a : findChildren<QAction*>(name)) a->setVisible(Visible);
    for (QWidget* w : findChildren<QWidget*>(name)) w->setVisible(Visible);
  }
}

void TDataAnalysis::FormShow() {
  const bool lumox = GlobalSettings.Lumox2DMode, crosshole = GlobalSettings.CrossholeMode;
  if (lumox) {
    setWindowTitle(QString::fromStdString(Startup.ApplicationTitle + " ver. from 01.05.2017"));
    for (QToolButton* b : {SpeedButton4, SpeedButton15, SpeedCMPProcessing, Speed3Comp, SpeedButton19, SpeedButton18,
                           SpeedButton24, SpeedButton25, SpeedButton20, SpeedButton22, SpeedButton23, HorizontalSplit,
                           VerticalSplit, OverlaySplit, CreateLayerVelocity})
      b->hide();
    for (QWidget* w : std::initializer_list<QWidget*>{LastPickStop, AutoStart, AutoStop}) w->hide();
    for (QAction* a : {TraceHeaderDistancies1, add2columdata1, ProfileInformation, Processing1->menuAction(),
                       Analysis1->menuAction(), ProjectDir1, SecondLineMenu->menuAction(), Open14Line1->menuAction(),
                       ProjectFileHeaders1, Image2ToClipboard})
      if (a) a->setVisible(false);
    SetNamedControlsVisible({"ExportLayerShow"}, false);
    SetNamedControlsVisible({"profileline1"}, true);
    traceheaderaxis1->setVisible(true);
    SpeedButton8->setText("load");
    import1->setText("load");
    SecondToPrimary->setText("save as Vorlen file");
    SpeedButton14->setToolTip("enter geometry and processing and menu");
    EditFileHeader1->setText("Enter Geometry_Processing menu");
    SetSplitButtonDown(NoSplit);
  } else if (crosshole) {
    setWindowTitle(QString::fromStdString(Startup.ApplicationTitle));
    for (QToolButton* b : {SpeedButton4, SpeedCMPProcessing, Speed3Comp, SpeedButton20, SpeedButton22, SpeedButton23,
                           SpeedButton24, SpeedButton25, SpeedLayerShow, SpeedGPSCom, CreateLayerVelocity})
      b->hide();
    for (QWidget* w : std::initializer_list<QWidget*>{LastPickStop, AutoStart, AutoStop}) w->hide();
    for (QAction* a : {TraceHeaderDistancies1, ProfileInformation, Processing1->menuAction(), Analysis1->menuAction(),
                       SecondLineMenu->menuAction(), Open14Line1->menuAction(), SecondToPrimary, ProjectFileHeaders1,
                       EditTraceHeader->menuAction(), GpsComSynchronization, Image2ToClipboard, Coredata1})
      if (a) a->setVisible(false);
    SetNamedControlsVisible({"ExportLayerShow", "profileline1", "viewcameraimages1", "SpeedDistance"}, false);
    traceheaderaxis1->setVisible(true);
    if (add2columdata1) add2columdata1->setVisible(true);
    ProjectDir1->setVisible(GlobalSettings.CrossholeFromModuleMenu);
    SpeedButton8->setText("load");
    import1->setText("load");
    // Loading is the crosshole face's own open of up to four raw files.
    import1->setEnabled(true);
    import1->setToolTip(QString());
    Plot.PlotMode = "Wigglemode";
    Plot.PlotShowWiggle = true;
    Plot.PlotNthTrace = 1;
    Plot.PlotFirstTrace = 1;
  }
  SetInitialValues();
  if (crosshole) SatellitesOf(*this).ShowCrossholePanel();
  SetNamedControlsVisible({"Borehole1"}, true);

  WindowSettingsState& ws = WindowSettings;
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    Analysis.ScreenWidth = screen->availableGeometry().width();
    Analysis.ScreenHeight = screen->availableGeometry().height();
  }
  int w = width(), h = height();
  if (ws.DataAnalysisWindowWidth > 0) w = ws.DataAnalysisWindowWidth;
  if (ws.DataAnalysisWindowHeight > 0) h = ws.DataAnalysisWindowHeight;
  if (Analysis.ScreenWidth > 0) w = std::min(w, Analysis.ScreenWidth);
  if (Analysis.ScreenHeight > 0) h = std::min(h, Analysis.ScreenHeight);
  resize(w, h);
  if (w == Analysis.ScreenWidth && h == Analysis.ScreenHeight) setWindowState(windowState() | Qt::WindowMaximized);

  if (!lumox) RebuildRecentFilesMenu();

  if (Import.DirectImportFormat != 0 || Import.StartFileMode == 1 || Import.StartFileMode == 2) OpenStartFile();
  // Its images, palettes and scale shown from the first show on: the window
  // system may activate the window only at the user's first click, or never.
  ActivateUnlessRunWaits();
}

void TDataAnalysis::SetInitialValues() {
  if (GlobalSettings.Lumox2DMode || GlobalSettings.CrossholeMode) SpeedButton22->setChecked(true);
  Image0->hide();
  for (int n = 1; n <= 4; ++n) {
    Image[n]->hide();
    ImageInfo[n]->hide();
  }
  WorkingInfo->hide();
  ShowAmplitudes->setChecked(WindowSettings.AmplitudesVisible);
  ShowColorBars->setChecked(WindowSettings.ColorBarsVisible);
  ComputePanelsHeight(Analysis.TopPanelsHeight);
  Analysis.ImageInfoHeight = ImageInfo1->isChecked() ? kFileInfoHeight : 0;
  Analysis.ImageAreaHeight =
      frameGeometry().height() - Analysis.TopPanelsHeight - Analysis.ImageInfoHeight - kImageAreaMargin;
  // The width inside the frame: the images and their scroll bars stay in the window.
  Analysis.ImageAreaWidth = width() - WindowSettings.ImageLeftOffset - WindowSettings.WindowFrameWidth;
  Analysis.CursorTraceNumber = Analysis.CursorSampleNumber = 0;
  for (int n = 1; n <= 4; ++n) PlotBitmap[n] = QImage();
  GenerateBoxSizes(true, TAnalysisSender::None);
  // Only the lines this window shows start empty: the other slots hold the
  // files of windows that stay open beside it (the CMP window's gather and
  // raster, the model's raster).
  for (size_t k = 1; k < Image.size(); ++k) Files.DataFileNames[k].clear();
  Profile.NumberOfTraces = 0;
  Profile.NumberOfSamples = 0;
  Profile.TraceIncrement = 0;
  Profile.TimeIncrement = 0;
}

void TDataAnalysis::ComputePanelsHeight(int& Height) {
  // The tool panels and the two-column strip take room from the images.
  const int clientHeight = height() - menuHeight();
  Height = frameGeometry().height() - clientHeight + Panel1Height() + ToolPanelsHeight();
  if (Add2ColumData != nullptr && !Add2ColumData->isHidden() && !TwoColumnData.Add2ColumOverlay)
    Height += TwoColumnData.StripHeight;
  Analysis.ImageAreaHeight = clientHeight;
}

void TDataAnalysis::EndSmoothZoom() {
  if (!TrackBar1->isEnabled()) return;
  {
    // Back to the start without taking the scales back: the zoom stays as plotted.
    const QSignalBlocker quiet(TrackBar1);
    TrackBar1->setValue(0);
  }
  TrackBar1->setEnabled(false);
  TrackBar1->hide();
  WorkingInfo->clear();
}

void TDataAnalysis::FormActivate(TAnalysisSender Sender) {
  ClaimOwnValues();
  if (Sender == TAnalysisSender::ImportDialog) LoadDataClick(TAnalysisSender::Reset1);
  else if (Analysis.ModellingWindowWasActive) Reset1Click(TAnalysisSender::None);
  Analysis.ModellingWindowWasActive = false;
  if (GlobalSettings.PlotDelay < 1) GlobalSettings.PlotDelay = 2;
  UpdateLanguageMenu(1);
  Image0->hide();
  // A second line merged into image 1 keeps its own image hidden.
  const bool merged = !AnySplit() && Plot.PlotShowSecondLine && Slots.ShownLineCount <= 2;
  Image[1]->show();
  if (!merged) Image[2]->show();
  ImageInfo[1]->setVisible(ImageInfo1->isChecked());
  ImageInfo[2]->setVisible(ImageInfo1->isChecked() && !merged && !Image[2]->isHidden());
  WorkingInfo->show();
  if (CoreAdaptation && Coredata1) CoreAdaptation->setEnabled(Coredata1->isChecked());
  EndSmoothZoom();

  Plot.PlotManualScaling = Plot.AnalysisPlotFlags[0];
  Plot.PlotShowDepthAxis = Plot.AnalysisPlotFlags[1];
  Plot.PlotShowAxis = Plot.AnalysisPlotFlags[2];
  Slots.XAxisIncrement[1] = Plot.AnalysisAxisIncrements[0];
  Slots.YAxisIncrement[1] = Plot.AnalysisAxisIncrements[1];
  Slots.DepthAxisIncrement[1] = Plot.AnalysisAxisIncrements[2];
  Plot.ColorPaletteNumber = Plot.AnalysisPaletteNumber;
  LoadPalette(Plot.ColorPaletteNumber);
  // With a fixed number of pixels per trace the zoom factors are not used.
  ManualZoom1->setEnabled(!Plot.FixedPixelsPerTrace);
  SmoothZoom1->setEnabled(!Plot.FixedPixelsPerTrace);
  MakeLineCurrent(1);
  CreateAppPalette();
  for (int n = 1; n <= 2; ++n) Image[n]->update();
  // A scroll size changed in the global settings gives the bars their new
  // ranges where the view stands.
  if (GlobalSettings.ScrollSize != GlobalSettings.ScrollSizeSetting) {
    GenerateNewPlotScaleAndPlotData(1, 1, Slots.View[1].ScrollOffsetX, Slots.View[1].ScrollOffsetY, false, 1);
    GlobalSettings.ScrollSize = GlobalSettings.ScrollSizeSetting;
  }
  data_analysis::ShowLayerShowColorEntry(*this);
  if (Sender != TAnalysisSender::PredefinedPalettes) ActualizePredefinedPalettesAndPlotScale(Sender);
  Analysis.LastActiveWindowCode = 10;
}

void TDataAnalysis::FormClose() {
  CurrentAnalysisPicking().Clear(TPickListKind::Secondary);
  FreeUndoPicks();
  Analysis.AutoScrollRight = Analysis.AutoScrollLeft = false;
  if (DataZoomForm) DataZoomForm->close();
  StopMovieOnClose();
  if (GPSSynchronizationPanel) GPSSynchronizationPanel->StopSynchronization();
  // The dialogs and views that serve this window close with it.
  DataAnalysisModuleWindows& windows = CurrentDataAnalysisModuleWindows();
  windows.CloseStepDialog(TStepDialog::Filter);
  windows.CloseStepDialog(TStepDialog::Trace);
  windows.CloseSequenceWindow();
  TAnalysisSatellites& satellites = SatellitesOf(*this);
  if (satellites.WiggleWindowForm) satellites.WiggleWindowForm->close();
  if (satellites.HodogramForm) satellites.HodogramForm->close();
  satellites.CloseCameraView();
  if (IntChoiceForm) IntChoiceForm->close();
  if (TBoreholeLink* borehole = BoreholeLinkOf(*this)) borehole->Close();
  CloseCube3DForm();
  CurrentAnalysisPicking().DestroyAutoPick();
  AutoPick->setChecked(false);
  WindowSettings.DataAnalysisWindowWidth = width();
  WindowSettings.DataAnalysisWindowHeight = height();
  for (QToolButton* b : {SpeedPick, SpeedVelAdaptation, SpeedGPSCom, SpeedCMPProcessing, SpeedLayerShow, Speed3Comp})
    b->setChecked(false);
  LayerShowFillWithVelocities->setChecked(false);
  if (GlobalSettings.Lumox2DMode || (GlobalSettings.CrossholeMode && !GlobalSettings.CrossholeFromModuleMenu)) {
    CurrentDataAnalysisShellServices().SaveSettings();
    QCoreApplication::quit();
  }
  // Closing ends the tools; picks changed since their last save are not asked
  // for here, as the window keeps them while it is hidden.
  SpeedPick->setChecked(false);
  PickPanel->hide();
  if (OnFormClosed) OnFormClosed();
}


// ------------------------------------------------------------------ Qt events

void TDataAnalysis::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (event->spontaneous()) return;
  FormShow();
}

void TDataAnalysis::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) ActivateUnlessRunWaits();
}

void TDataAnalysis::ActivateUnlessRunWaits() {
  // A run waiting at a progress point, or one that has locked the window,
  // holds the header values: taking up line 1 then would change them under it.
  // So does a command whose message or question is up: taking up line 1 then
  // reads the profile the command is judging and tells its fault again.
  TakeUpActivation(
      *this, [this] { return CurrentProgress().atProgressPoint() || !isEnabled(); },
      [this] { FormActivate(TAnalysisSender::None); });
}

void TDataAnalysis::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  MainMenu1->setGeometry(0, 0, width(), menuHeight());
  Panel1->setGeometry(0, menuHeight(), width(), Panel1Height());
  PlaceToolPanels();
  // The tool bar may have wrapped onto more or fewer rows.
  ComputePanelsHeight(Analysis.TopPanelsHeight);
  FormResize(TAnalysisSender::None);
  FormPaint();
}

void TDataAnalysis::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  FormPaint();
}

void TDataAnalysis::paintEvent(QPaintEvent* event) {
  QWidget::paintEvent(event);
  FormPaint();
}

void TDataAnalysis::FormPaint() {
  // The faces whose working window this is hide their main window behind it;
  // a crosshole run from the full face leaves the launcher where it is.
  const GlobalSettingsState& g = GlobalSettings;
  if (!g.Lumox2DMode && !(g.CrossholeMode && !g.CrossholeFromModuleMenu)) return;
  if (!isVisible()) return;
  CurrentDataAnalysisShellServices().FollowWorkingWindow(x(), y());
}

void TDataAnalysis::closeEvent(QCloseEvent* event) {
  FormClose();
  event->accept();
}

void TDataAnalysis::FormResize(TAnalysisSender Sender) {
  // A panel shown or hidden needs the layout whether the window is active or not.
  const bool panels = Sender == TAnalysisSender::ShowColorBars || Sender == TAnalysisSender::SpeedPick ||
                      Sender == TAnalysisSender::add2columdata1 || Sender == TAnalysisSender::SpeedVelAdaptation ||
                      Sender == TAnalysisSender::SpeedCMPProcessing;
  if (!isActiveWindow() && !panels && Sender != TAnalysisSender::ToolPanel) return;
  if (Sender == TAnalysisSender::SpeedPick) {
    PlaceToolPanels();
    ComputePanelsHeight(Analysis.TopPanelsHeight);
  }
  ShowDepthAmplitude->item(2)->setText(SpeedPick->isChecked() ? "code:" : "");
  const int h = std::max(0, frameGeometry().height() - Analysis.TopPanelsHeight - Analysis.ImageInfoHeight -
                                kImageAreaMargin);
  const int w = width() - WindowSettings.ImageLeftOffset - WindowSettings.WindowFrameWidth;
  if (h == Analysis.ImageAreaHeight && w == Analysis.ImageAreaWidth && !panels) return;
  Analysis.ImageAreaHeight = h;
  Analysis.ImageAreaWidth = w;
  GenerateBoxSizes(true, Sender);
  if (Sender == TAnalysisSender::SpeedCMPProcessing && SpeedCMPProcessing->isChecked()) {
    // The CMP panel has just come: line 1 waits for its ensembles undrawn.
    ComputeLineOneGeometry();
  } else {
    Plot.PlotScaleChanged = true;
    LoadDataClick(TAnalysisSender::Plot1);
  }
  EndSmoothZoom();
  if (editcommentmarker1 && editcommentmarker1->isChecked()) {
    PlaceCommentMarkerGrid();
  } else if (SpeedVelAdaptation->isChecked() && (InterceptAdaptation->isChecked() || VSPAdaptation->isChecked())) {
    ResizeEditString1ForInterceptTime();
  }
}

// --------------------------------------------- recent files, file information

void TDataAnalysis::RebuildRecentFilesMenu() {
  // The recent files follow "Exit" and its separator, the last items of the menu.
  for (QAction* a : file1->actions()) {
    if (!a->objectName().startsWith("RecentFile")) continue;
    file1->removeAction(a);
    a->deleteLater();
  }
  file1->removeAction(N2);
  const QList<QAction*> items = file1->actions();
  const qsizetype exitAt = items.indexOf(exit1);
  if (exitAt >= 0 && exitAt + 1 < items.size()) file1->insertAction(items[exitAt + 1], N2);
  else file1->addAction(N2);
  for (int i = 1; i <= kRecentFileCount; ++i) {
    const std::string name = WindowSettings.RecentFiles[size_t(i)];
    if (name.empty()) continue;
    QAction* a = new QAction(QString::fromStdString("&" + std::to_string(i) + " " + name), file1);
    file1->addAction(a);
    a->setObjectName(QString::fromStdString("RecentFile" + std::to_string(i)));
    // The name itself, not the caption: a "&" in a name is no accelerator.
    a->setData(QString::fromStdString(name));
    connect(a, &QAction::triggered, this, [this, name] { OldFilesClick(name); });
  }
}

void TDataAnalysis::UpdateFileInfoLabel(int Slot) {
  if (Slot < 1 || Slot > 4) return;
  // Scrolling keeps the label; only an autoscroll through files changes the file.
  if (Analysis.ScrollInProgress && !AutoScrollNextFile->isChecked()) return;
  const int imageWidth = Image[Slot]->width();
  // The name as it is on disk, with this system's separators.
  std::string text =
      GlobalSettings.Lumox2DMode ? Files.ProfileBaseName : ShownName(Files.DataFileNames[size_t(Slot)]);
  const QFontMetrics fm(ImageInfo[Slot]->font());
  if (fm.horizontalAdvance(QString::fromStdString(text + " / traces: 1000 / samples: 1000")) > imageWidth)
    text = "/.../" + FileNameOfPath(text);
  std::string caption = std::to_string(Slot) + ". " + text + " / traces: " + std::to_string(Profile.NumberOfTraces) +
                        " / samples: " + std::to_string(Profile.NumberOfSamples);
  // Three-component mode: the images sorted by components name their
  // component; otherwise images 2 and 3 show no line of their own.
  if (Speed3Comp->isChecked()) {
    static const char* const kComponents[] = {"x", "y", "z"};
    if (Plot.ThreeComponentSorting == 1 && Slot <= 3)
      caption = std::string(kComponents[Slot - 1]) + "-component of " + text;
    else if (Slot == 2 || Slot == 3)
      caption.clear();
  }
  SetFileInfoText(Slot, caption);
}

void TDataAnalysis::SetFileInfoText(int Slot, const std::string& Text) {
  if (Slot < 1 || Slot > 4) return;
  QLabel* label = ImageInfo[Slot];
  label->setText(QString::fromStdString(Text));
  const int width = QFontMetrics(label->font()).horizontalAdvance(label->text()) + 4;
  label->resize(std::min(width, std::max(Image[Slot]->width(), 0)), label->height());
  label->update();
}
