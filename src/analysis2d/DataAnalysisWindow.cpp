#include "analysis2d/DataAnalysisWindow.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QEventLoop>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QSlider>
#include <QToolButton>
#include <algorithm>
#include <cmath>

#include "state/AnalysisState.h"
#include "analysis2d/ImageCoordinates.h"
#include "analysis2d/LineSlotLoading.h"
#include "core/AboutBox.h"
#include "core/FileNameRoutines.h"
#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "state/ProfileState.h"
#include "core/ProjectFolders.h"
#include "core/ScreenGeometry.h"
#include "core/TextRoutines.h"
#include "core/TraceFile.h"
#include "core/TracePositions.h"
#include "core/WholeProfile.h"
#include "display/Axes.h"
#include "core/ColorScale.h"
#include "display/DIBPaintBox.h"
#include "state/DisplaySettings.h"
#include "state/LineSlots.h"
#include "display/Palettes.h"
#include "state/ProgramFontState.h"
#include "display/PlotOptionsService.h"
#include "core/PlotRange.h"
#include "display/ProfilePlot.h"
#include "state/ImportState.h"
#include "platform/FileChooser.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "state/GlobalSettings.h"
#include "analysis2d/ShellServices.h"
#include "display/LanguageMenu.h"
#include "state/StartupState.h"

std::function<void(TDataAnalysis&)> ShowPlotOptionsFor2DWindow;
TDataAnalysis* DataAnalysis = nullptr;

namespace {

constexpr int kPanel1Height = 45;
constexpr int kDesignWidth = 1000, kDesignHeight = 700;
constexpr int kImageShowSizeWidth = 60;

QColor ColorOf(TColorValue c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

void MarkNotAvailableYet(QAction* a, const std::string& what) {
  a->setEnabled(false);
  const QString tip = QString::fromStdString(what + ": " + kNotAvailableYet);
  a->setToolTip(tip);
  a->setStatusTip(tip);
}

void MarkNotAvailableYet(QWidget* w, const std::string& what) {
  w->setEnabled(false);
  w->setToolTip(QString::fromStdString(what + ": " + kNotAvailableYet));
}

bool IsPointMode() { return Plot.PlotMode == "Pointmode"; }
bool AnySplit() { return Plot.SplitVertical || Plot.SplitHorizontal; }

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

void TImageBox::mouseMoveEvent(QMouseEvent* event) {
  if (OnMouseMove) OnMouseMove(int(event->position().x()), int(event->position().y()));
}

// The plot options reach this window only through this interface.
class TDataAnalysis::PlotOptionsHost : public PlotOptionsService {
 public:
  explicit PlotOptionsHost(TDataAnalysis& window) : window_(window) {}
  void RebuildPalette() override { window_.CreateAppPalette(); }
  void Replot() override { window_.ReplotKeepingZoom(); }
  void ResetZoom() override { window_.ReplotFromScratch(); }
  void ReplotLoadedData() override { window_.ReplotFromScratch(); }
  bool ShowsColorBars() const override { return window_.ShowColorBars->isChecked(); }
  bool IsVisible() const override { return window_.isVisible(); }
  void SetVelocityEditText(const std::string& Text) override {
    window_.VelocityEdit->setText(QString::fromStdString(Text));
  }

 private:
  TDataAnalysis& window_;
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
  FormCreate();
}

TDataAnalysis::~TDataAnalysis() {
  if (PlotOptionsWindow(PlotOptionsCaller::DataAnalysis) == plotOptionsHost_.get())
    RegisterPlotOptionsWindow(PlotOptionsCaller::DataAnalysis, nullptr);
  RegisterLanguageMenu(1, nullptr);
  delete g_languageMenu;
  g_languageMenu = nullptr;
  if (DataAnalysis == this) DataAnalysis = nullptr;
}

void TDataAnalysis::BuildControls() {
  setObjectName("DataAnalysis");
  setWindowTitle("Vorlenw - 2D-dataanalysis");
  resize(kDesignWidth, kDesignHeight);

  MainMenu1 = new QMenuBar(this);
  MainMenu1->setObjectName("MainMenu1");
  MainMenu1->setNativeMenuBar(false);
  const auto item = [](QMenu* menu, const char* name, const char* caption) {
    QAction* a = menu->addAction(caption);
    a->setObjectName(name);
    return a;
  };
  const auto check = [&](QMenu* menu, const char* name, const char* caption) {
    QAction* a = item(menu, name, caption);
    a->setCheckable(true);
    return a;
  };
  file1 = MainMenu1->addMenu("&File");
  file1->setObjectName("file1");
  file1->setToolTipsVisible(true);
  OpenMenu = file1->addMenu("&Open");
  rohdata1 = item(OpenMenu, "rohdata1", "rohdata");
  procdata1 = item(OpenMenu, "procdata1", "procdata");
  procdatafilter1 = item(OpenMenu, "procdatafilter1", "procdata filter");
  SecondLineMenu = file1->addMenu("Open &Second Line");
  SecondLineMenu->setObjectName("SecondProfile1");
  rohdata2 = item(SecondLineMenu, "rohdata2", "rohdata");
  procdata2 = item(SecondLineMenu, "procdata2", "procdata");
  procdatafilter2 = item(SecondLineMenu, "procdatafilter2", "procdata filter");
  Open14Line1 = file1->addMenu("Open 1.-4. Line");
  Open14Line1->setObjectName("Open14Line1");
  rohdata14 = item(Open14Line1, "rohdata14", "rohdata");
  procdata14 = item(Open14Line1, "procdata14", "procdata");
  procdatafilter14 = item(Open14Line1, "procdatafilter14", "procdata filter");
  interactivechoice1 = item(file1, "interactivechoice1", "&interactive choice");
  import1 = item(file1, "import1", "&Import");
  export1 = item(file1, "export1", "e&xport");
  EditTraceHeader = file1->addMenu("Edit TraceHeader");
  EditTraceHeader->setObjectName("EditTraceHeader");
  EditTraceHeader->setToolTipsVisible(true);
  TraceHeaderMenu1 = item(EditTraceHeader, "TraceHeaderMenu1", "TraceHeaderMenu");
  TraceHeaderTabella1 = item(EditTraceHeader, "TraceHeaderTabella1", "TraceHeaderTabella");
  ProjectFileHeaders1 = item(file1, "ProjectFileHeaders1", "Edit se&veral FileHeaders");
  printer1 = item(file1, "printer1", "printersetup");
  exit1 = item(file1, "exit1", "&Exit");
  N2 = file1->addSeparator();
  N2->setObjectName("N2");

  view1 = MainMenu1->addMenu("&View");
  view1->setObjectName("view1");
  view1->setToolTipsVisible(true);
  ImageInfo1 = check(view1, "ImageInfo1", "&FileInfo");
  ImageInfo1->setChecked(true);
  ShowAmplitudes = check(view1, "ShowAmplitudes", "&Amplitudes");
  ShowColorBars = check(view1, "ShowColorBars", "&Colorbars");
  traceheaderaxis1Menu = view1->addMenu("TraceHeader axis");
  traceheaderaxis1 = traceheaderaxis1Menu->menuAction();
  traceheaderaxis1->setObjectName("traceheaderaxis1");
  traceheaderaxis1->setCheckable(true);
  traceheaderaxisatthetopMenu = traceheaderaxis1Menu->addMenu("at the top");
  traceheaderaxisatthetop = traceheaderaxisatthetopMenu->menuAction();
  traceheaderaxisatthetop->setObjectName("traceheaderaxisatthetop");
  traceheaderaxisatthetop->setCheckable(true);
  traceheaderaxiscoordinates = check(traceheaderaxisatthetopMenu, "traceheaderaxiscoordinates", "coordinates");
  traceheaderaxistimecollect = check(traceheaderaxisatthetopMenu, "traceheaderaxistimecollect", "time collect");
  traceheaderaxisatthebottom = check(traceheaderaxis1Menu, "traceheaderaxisatthebottom", "at the bottom");
  traceheaderaxisatmindistance = check(traceheaderaxis1Menu, "traceheaderaxisatmindistance", "at min. distance");
  traceinformations = check(view1, "traceinformations", "act sample informations");
  showxyztraceheadercoordinates1 =
      check(view1, "showxyztraceheadercoordinates1", "show xyz-traceheader coordinates");
  TraceHeaderDistancies1 = check(view1, "TraceHeaderDistancies1", "&TraceHeaderDistancies");
  ProfileInformation = item(view1, "ProfileInformation", "profile sum spectrum/histogram");
  interactivechoice2 = check(view1, "interactivechoice2", "interactive choice");
  SecondToPrimary = item(view1, "SecondToPrimary", "&ChangeSecondToPrimary");
  Plot2 = item(view1, "Plot2", "&Plot");
  Reset1 = item(view1, "Reset1", "&Reset");

  global1 = MainMenu1->addMenu("&Global");
  global1->setObjectName("global1");
  globalsettings1 = item(global1, "globalsettings1", "global settings");
  language1 = global1->addMenu("language");
  language1->setObjectName("language1");
  english1 = check(language1, "english1", "english");
  german1 = check(language1, "german1", "german");
  info1 = item(global1, "info1", "info");
  exit3 = MainMenu1->addAction("&Exit");
  exit3->setObjectName("exit3");

  // Tool bar
  Panel1 = new QWidget(this);
  Panel1->setObjectName("Panel1");
  auto* row = new QHBoxLayout(Panel1);
  row->setContentsMargins(2, 2, 2, 2);
  row->setSpacing(2);
  const auto button = [&](const char* name, const char* caption, const char* hint, bool checkable = false) {
    auto* b = new QToolButton(Panel1);
    b->setObjectName(name);
    b->setText(caption);
    if (hint && *hint) b->setToolTip(hint);
    b->setCheckable(checkable);
    row->addWidget(b);
    return b;
  };
  SpeedButton8 = button("SpeedButton8", "proc", "open processed data (last kind of open)");
  SpeedButton24 = button("SpeedButton24", "raw", "open raw data");
  SpeedButton25 = button("SpeedButton25", "raw", "open second line");
  SpeedButton19 = button("SpeedButton19", "prev.", "previous file");
  SpeedButton18 = button("SpeedButton18", "next", "next file");
  SpeedButton22 = button("SpeedButton22", "1/2.", "next/previous also steps the secondary line", true);
  SpeedButton23 = button("SpeedButton23", "2.", "next/previous steps the secondary line only", true);
  SpeedButton4 = button("SpeedButton4", "2.->1.", "secondary line becomes the primary line");
  SpeedButton15 = button("SpeedButton15", "2<->1", "exchange primary and secondary line");
  SpeedButton6 = button("SpeedButton6", "plot", "plot", true);
  SpeedButton10 = button("SpeedButton10", "reset", "reset zoom and plot", true);
  SpeedButton20 = button("SpeedButton20", "keep", "", true);
  SpeedButton21 = button("SpeedButton21", "wig.", "switch between pointmode and wigglemode", true);
  VerticalSplit = button("VerticalSplit", "V", "activate vertical split mode", true);
  HorizontalSplit = button("HorizontalSplit", "H", "activate horizontal split mode", true);
  OverlaySplit = button("OverlaySplit", "O", "deactivate split mode and activate overlay mode", true);
  FourSplit1 = button("FourSplit1", "4a", "activate vertical and horizontal split mode", true);
  FourSplit2 = button("FourSplit2", "4b", "activate horizontal and vertical split mode", true);
  NoSplit = button("NoSplit", "N", "deactivate split mode and seondary file", true);
  PredefinedPalettes = new QComboBox(Panel1);
  PredefinedPalettes->setObjectName("PredefinedPalettes");
  PredefinedPalettes->setMinimumWidth(110);
  row->addWidget(PredefinedPalettes);
  PlotscaleEdit = new QLineEdit(Panel1);
  PlotscaleEdit->setObjectName("PlotscaleEdit");
  PlotscaleEdit->setFixedWidth(70);
  row->addWidget(PlotscaleEdit);
  SpinButton1Up = button("SpinButton1Up", "+", "increase amplitude");
  SpinButton1Down = button("SpinButton1Down", "-", "decrease amplitude");
  VelocityEdit = new QLineEdit(Panel1);
  VelocityEdit->setObjectName("VelocityEdit");
  VelocityEdit->setFixedWidth(60);
  row->addWidget(VelocityEdit);
  Options1SpeedButton = button("Options1SpeedButton", "options", "plot options");
  SpeedPick = button("SpeedPick", "pick", "", true);
  SpeedVelAdaptation = button("SpeedVelAdaptation", "hyp", "", true);
  SpeedCMPProcessing = button("SpeedCMPProcessing", "CMP", "", true);
  Speed3Comp = button("Speed3Comp", "3comp", "", true);
  SpeedLayerShow = button("SpeedLayerShow", "layer", "", true);
  SpeedGPSCom = button("SpeedGPSCom", "GPS", "", true);
  ShowCoordinates = new QListWidget(Panel1);
  ShowCoordinates->setObjectName("ShowCoordinates");
  ShowDepthAmplitude = new QListWidget(Panel1);
  ShowDepthAmplitude->setObjectName("ShowDepthAmplitude");
  ShowTraceHeaderXYZCoordinates = new QListWidget(Panel1);
  ShowTraceHeaderXYZCoordinates->setObjectName("ShowTraceHeaderXYZCoordinates");
  for (QListWidget* l : {ShowCoordinates, ShowDepthAmplitude, ShowTraceHeaderXYZCoordinates}) {
    QFont f = l->font();
    f.setPointSizeF(f.pointSizeF() * 0.75);
    l->setFont(f);
    l->setFixedSize(110, kPanel1Height - 4);
    l->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    l->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    l->setSpacing(0);
    row->addWidget(l);
  }
  ShowCoordinates->addItems({"x:", "y:", "z:"});
  ShowDepthAmplitude->addItems({"A:", "d:", "code"});
  ShowTraceHeaderXYZCoordinates->addItems({"xc:", "yc:", "zc:"});
  ShowTraceHeaderXYZCoordinates->hide();
  row->addStretch(1);

  // Tools whose windows and panels are not part of this build yet.
  MarkNotAvailableYet(SpeedPick, "picking");
  MarkNotAvailableYet(SpeedVelAdaptation, "velocity adaptation");
  MarkNotAvailableYet(SpeedCMPProcessing, "CMP processing");
  MarkNotAvailableYet(Speed3Comp, "three-component analysis");
  MarkNotAvailableYet(SpeedLayerShow, "layer show");
  MarkNotAvailableYet(SpeedGPSCom, "GPS synchronisation");
  MarkNotAvailableYet(SpeedButton20, "keep zoom");
  MarkNotAvailableYet(interactivechoice1, "interactive line choice");
  MarkNotAvailableYet(interactivechoice2, "interactive line choice");
  MarkNotAvailableYet(export1, "export");
  MarkNotAvailableYet(TraceHeaderTabella1, "TraceHeaderTabella");
  MarkNotAvailableYet(ProjectFileHeaders1, "Edit several FileHeaders");
  MarkNotAvailableYet(ProfileInformation, "profile sum spectrum/histogram");
  MarkNotAvailableYet(printer1, "printersetup");
  MarkNotAvailableYet(import1, "import");

  // Pictures
  Image0 = new QLabel(this);
  Image0->setObjectName("Image0");
  Image0->hide();
  for (int n = 1; n <= 4; ++n) {
    const std::string s = std::to_string(n);
    Image[n] = new TImageBox(this);
    Image[n]->setObjectName(QString::fromStdString("Image" + s));
    Image[n]->OnMouseMove = [this, n](int X, int Y) { Image1MouseMove(n, X, Y); };
    ImageInfo[n] = new QLabel(QString::fromStdString("File" + s + " Info"), this);
    ImageInfo[n]->setObjectName(QString::fromStdString("Image" + s + "Info"));
    HorScrollBar[n] = new QScrollBar(Qt::Horizontal, this);
    HorScrollBar[n]->setObjectName(QString::fromStdString("HorScrollBar" + s));
    VerScrollBar[n] = new QScrollBar(Qt::Vertical, this);
    VerScrollBar[n]->setObjectName(QString::fromStdString("VerScrollBar" + s));
    MarkNotAvailableYet(HorScrollBar[n], "scrolling");
    MarkNotAvailableYet(VerScrollBar[n], "scrolling");
  }
  ColorBarsImage = new TImageBox(this);
  ColorBarsImage->setObjectName("ColorBarsImage");
  ColorBarsImage->hide();
  WorkingInfoPanel = new QWidget(this);
  WorkingInfoPanel->setObjectName("WorkingInfoPanel");
  ImageShowSize = new TImageBox(WorkingInfoPanel);
  ImageShowSize->setObjectName("ImageShowSize");
  ImageShowSize->setGeometry(4, 1, kImageShowSizeWidth, kImageAreaMargin - 5);
  WorkingInfo = new QLabel("sample:     trace:    ", WorkingInfoPanel);
  WorkingInfo->setObjectName("WorkingInfo");
  TraceInformationsListBox = new QListWidget(this);
  TraceInformationsListBox->setObjectName("TraceInformationsListBox");
  TraceInformationsListBox->hide();
  Dpb1 = new TDIBPaintBox(this);
  Dpb1->setObjectName("Dpb1");
  Dpb1->hide();
  TrackBar1 = new QSlider(Qt::Horizontal, this);
  TrackBar1->setObjectName("TrackBar1");
  TrackBar1->setEnabled(false);
  TrackBar1->hide();

  // Menu items
  connect(rohdata1, &QAction::triggered, this, [this] { LoadDataClick(TAnalysisSender::rohdata1); });
  connect(procdata1, &QAction::triggered, this, [this] { LoadDataClick(TAnalysisSender::procdata1); });
  connect(procdatafilter1, &QAction::triggered, this, [this] { LoadDataClick(TAnalysisSender::procdatafilter1); });
  connect(rohdata2, &QAction::triggered, this, [this] { LoadDataClick(TAnalysisSender::rohdata2); });
  connect(procdata2, &QAction::triggered, this, [this] { LoadDataClick(TAnalysisSender::procdata2); });
  connect(procdatafilter2, &QAction::triggered, this, [this] { LoadDataClick(TAnalysisSender::procdatafilter2); });
  connect(rohdata14, &QAction::triggered, this, [this] { LoadDataClick(TAnalysisSender::rohdata14); });
  connect(procdata14, &QAction::triggered, this, [this] { LoadDataClick(TAnalysisSender::procdata14); });
  connect(procdatafilter14, &QAction::triggered, this,
          [this] { LoadDataClick(TAnalysisSender::procdatafilter14); });
  connect(import1, &QAction::triggered, this, [this] { SpeedButton8Click(TAnalysisSender::import1); });
  connect(TraceHeaderMenu1, &QAction::triggered, this, [this] { TraceHeaderMenu1Click(); });
  connect(exit1, &QAction::triggered, this, [this] { exit3Click(); });
  connect(exit3, &QAction::triggered, this, [this] { exit3Click(); });
  connect(file1, &QMenu::aboutToShow, this, [this] { file1Click(); });
  connect(traceheaderaxiscoordinates, &QAction::triggered, this,
          [this] { traceheaderaxis1Click(TTraceHeaderAxisItem::Coordinates); });
  connect(traceheaderaxistimecollect, &QAction::triggered, this,
          [this] { traceheaderaxis1Click(TTraceHeaderAxisItem::TimeCollect); });
  connect(traceheaderaxisatthebottom, &QAction::triggered, this,
          [this] { traceheaderaxis1Click(TTraceHeaderAxisItem::AtTheBottom); });
  connect(traceheaderaxisatmindistance, &QAction::triggered, this,
          [this] { traceheaderaxis1Click(TTraceHeaderAxisItem::AtMinDistance); });
  // The check marks are the state; the handlers toggle them themselves.
  for (QAction* a : {traceinformations, showxyztraceheadercoordinates1, TraceHeaderDistancies1, ShowAmplitudes,
                     ShowColorBars, traceheaderaxiscoordinates, traceheaderaxistimecollect,
                     traceheaderaxisatthebottom, traceheaderaxisatmindistance})
    connect(a, &QAction::triggered, this, [a] { a->setChecked(!a->isChecked()); });
  connect(traceinformations, &QAction::triggered, this, [this] { traceinformationsClick(); });
  connect(showxyztraceheadercoordinates1, &QAction::triggered, this,
          [this] { showxyztraceheadercoordinates1Click(); });
  connect(TraceHeaderDistancies1, &QAction::triggered, this, [this] { TraceHeaderDistancies1Click(); });
  connect(ShowAmplitudes, &QAction::triggered, this, [this] { ShowAmplitudesClick(); });
  connect(ShowColorBars, &QAction::triggered, this, [this] { ShowColorBarsClick(); });
  connect(ImageInfo1, &QAction::triggered, this, [this] { Reset1Click(TAnalysisSender::Reset1); });
  connect(SecondToPrimary, &QAction::triggered, this, [this] { SecondToPrimaryClick(TAnalysisSender::SecondToPrimary); });
  connect(Plot2, &QAction::triggered, this, [this] { SpeedButton6Click(TAnalysisSender::Plot1); });
  connect(Reset1, &QAction::triggered, this, [this] { Reset1Click(TAnalysisSender::Reset1); });
  connect(globalsettings1, &QAction::triggered, this, [this] { globalsettings1Click(); });
  connect(english1, &QAction::triggered, this, [this] { english1Click(); });
  connect(german1, &QAction::triggered, this, [this] { german1Click(); });
  connect(info1, &QAction::triggered, this, [this] { info1Click(); });

  // Buttons
  connect(SpeedButton8, &QToolButton::clicked, this, [this] { SpeedButton8Click(TAnalysisSender::SpeedButton8); });
  connect(SpeedButton24, &QToolButton::clicked, this, [this] { SpeedButton8Click(TAnalysisSender::SpeedButton24); });
  connect(SpeedButton25, &QToolButton::clicked, this, [this] { SpeedButton8Click(TAnalysisSender::SpeedButton25); });
  connect(SpeedButton18, &QToolButton::clicked, this, [this] { SpeedButton18Click(TAnalysisSender::SpeedButton18); });
  connect(SpeedButton19, &QToolButton::clicked, this, [this] { SpeedButton18Click(TAnalysisSender::SpeedButton19); });
  connect(SpeedButton22, &QToolButton::clicked, this, [this] {
    if (SpeedButton22->isChecked()) SpeedButton23->setChecked(false);
  });
  connect(SpeedButton23, &QToolButton::clicked, this, [this] {
    if (SpeedButton23->isChecked()) SpeedButton22->setChecked(false);
  });
  connect(SpeedButton4, &QToolButton::clicked, this, [this] { SecondToPrimaryClick(TAnalysisSender::SpeedButton4); });
  connect(SpeedButton15, &QToolButton::clicked, this,
          [this] { SecondToPrimaryClick(TAnalysisSender::SpeedButton15); });
  connect(SpeedButton6, &QToolButton::clicked, this, [this] { SpeedButton6Click(TAnalysisSender::SpeedButton6); });
  connect(SpeedButton10, &QToolButton::clicked, this, [this] { Reset1Click(TAnalysisSender::SpeedButton10); });
  connect(SpeedButton21, &QToolButton::clicked, this, [this] { SpeedButton21Click(); });
  connect(VerticalSplit, &QToolButton::clicked, this, [this] { VerticalSplitClick(); });
  connect(HorizontalSplit, &QToolButton::clicked, this, [this] { HorizontalSplitClick(); });
  connect(OverlaySplit, &QToolButton::clicked, this, [this] { OverlaySplitClick(); });
  connect(FourSplit1, &QToolButton::clicked, this, [this] { FourSplit1Click(); });
  connect(FourSplit2, &QToolButton::clicked, this, [this] { FourSplit2Click(); });
  connect(NoSplit, &QToolButton::clicked, this, [this] { NoSplitClick(); });
  connect(PredefinedPalettes, &QComboBox::activated, this, [this](int) { PredefinedPalettesChange(); });
  connect(PlotscaleEdit, &QLineEdit::textEdited, this, [this] { PlotscaleEditChange(); });
  connect(SpinButton1Up, &QToolButton::clicked, this, [this] { SpinButton1UpClick(); });
  connect(SpinButton1Down, &QToolButton::clicked, this, [this] { SpinButton1DownClick(); });
  connect(VelocityEdit, &QLineEdit::textEdited, this, [this] { VelocityEditChange(); });
  connect(Options1SpeedButton, &QToolButton::clicked, this, [this] {
    if (ShowPlotOptionsFor2DWindow) ShowPlotOptionsFor2DWindow(*this);
  });
}

int TDataAnalysis::menuHeight() const { return MainMenu1->sizeHint().height(); }

// ------------------------------------------------------------------ lifecycle

void TDataAnalysis::FormCreate() {
  // The layer-show, pick and geometry controls the creation also presets
  // belong to panels not part of this build yet.
  CreateAppPalette();
  if (ShowPlotOptionsFor2DWindow) {
    Options1SpeedButton->setEnabled(true);
    Options1SpeedButton->setToolTip("plot options");
  } else {
    MarkNotAvailableYet(Options1SpeedButton, "plot options");
  }
}

void TDataAnalysis::FormShow() {
  const bool lumox = GlobalSettings.Lumox2DMode, crosshole = GlobalSettings.CrossholeMode;
  if (lumox) {
    setWindowTitle(QString::fromStdString(Startup.ApplicationTitle + " ver. from 01.05.2017"));
    for (QToolButton* b : {SpeedButton4, SpeedButton15, SpeedCMPProcessing, Speed3Comp, SpeedButton19,
                           SpeedButton18, SpeedButton24, SpeedButton25, HorizontalSplit, VerticalSplit, OverlaySplit})
      b->hide();
    for (QAction* a : {ProfileInformation, SecondLineMenu->menuAction(), Open14Line1->menuAction(),
                       ProjectFileHeaders1})
      a->setVisible(false);
    SpeedButton8->setText("load");
    import1->setText("load");
    SecondToPrimary->setText("save as Vorlen file");
    SetSplitButtonDown(NoSplit);
  } else if (crosshole) {
    setWindowTitle(QString::fromStdString(Startup.ApplicationTitle));
    for (QToolButton* b : {SpeedButton4, SpeedCMPProcessing, Speed3Comp, SpeedLayerShow, SpeedGPSCom})
      b->hide();
    for (QAction* a : {ProfileInformation, SecondLineMenu->menuAction(), Open14Line1->menuAction(), SecondToPrimary,
                       ProjectFileHeaders1})
      a->setVisible(false);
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

  if (Import.DirectImportFormat == 1 || Import.DirectImportFormat == 5 || Import.DirectImportFormat == 8 ||
      Import.DirectImportFormat == 19) {
    // A foreign recording named at start is converted by the import, which
    // is not part of this build yet.
    ShowInformation(std::string("import: ") + kNotAvailableYet);
  } else if (Import.StartFileMode == 1 || Import.StartFileMode == 2) {
    OpenStartFile();
  }
}

void TDataAnalysis::OpenStartFile() {
  std::string name = StartFileArgument;
  if (name.empty()) {
    const QStringList args = QCoreApplication::arguments();
    if (args.size() > 1) name = args[1].toStdString();
  }
  Import.StartFileMode = 0;
  if (name.empty()) return;
  Files.DataFileNames[1] = name;
  bool ownFolder = false;
  Dirs.ProjectDirectory = ProjectOfStartFile(name, ownFolder);
  if (ownFolder) CreateProjectFolders(Dirs.ProjectDirectory);
  Files.HeaderFileName = HeaderFileNameFromDataName(name);
  Files.InputHeaderFileName = Files.HeaderFileName;
  ReadParameterFile(1, 0, 0);
  // The header reader has said why; plotting would only say it again.
  if (Flags.ParameterFileReadError) return;
  Reset1Click(TAnalysisSender::None);
  int32_t recordSize = 0;
  LoadCurrentTracePositions(recordSize);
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
  Analysis.ImageAreaWidth = frameGeometry().width() - WindowSettings.ImageLeftOffset - WindowSettings.WindowFrameWidth;
  Analysis.CursorTraceNumber = Analysis.CursorSampleNumber = 0;
  for (int n = 1; n <= 4; ++n) PlotBitmap[n] = QImage();
  GenerateBoxSizes(true, TAnalysisSender::None);
  for (int k = 1; k <= kLineSlots; ++k) Files.DataFileNames[size_t(k)].clear();
  Profile.NumberOfTraces = 0;
  Profile.NumberOfSamples = 0;
  Profile.TraceIncrement = 0;
  Profile.TimeIncrement = 0;
}

void TDataAnalysis::ComputePanelsHeight(int& Height) {
  // The tool panels of this window are not part of this build yet: none is shown.
  const int clientHeight = height() - menuHeight();
  Height = frameGeometry().height() - clientHeight + kPanel1Height;
  Analysis.ImageAreaHeight = clientHeight;
}

void TDataAnalysis::EndSmoothZoom() {
  if (!TrackBar1->isEnabled()) return;
  TrackBar1->setValue(0);
  TrackBar1->setEnabled(false);
  TrackBar1->hide();
  WorkingInfo->clear();
}

void TDataAnalysis::CreateAppPalette() { ::CreateAppPalette(AppPalette, &Dpb1->DIBSurface(), 0); }

void TDataAnalysis::LoadPalette(int Number) {
  if (Number < 1 || Number > Palettes.PaletteCount) return;
  const TColorPaletteRecord& p = Palettes.PaletteList[size_t(Number)];
  SetDisplayColorTable(p.Red, p.Green, p.Blue);
}

void TDataAnalysis::FormActivate(TAnalysisSender Sender) {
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
  EndSmoothZoom();

  Plot.PlotManualScaling = Plot.AnalysisPlotFlags[0];
  Plot.PlotShowDepthAxis = Plot.AnalysisPlotFlags[1];
  Plot.PlotShowAxis = Plot.AnalysisPlotFlags[2];
  Slots.XAxisIncrement[1] = Plot.AnalysisAxisIncrements[0];
  Slots.YAxisIncrement[1] = Plot.AnalysisAxisIncrements[1];
  Slots.DepthAxisIncrement[1] = Plot.AnalysisAxisIncrements[2];
  Plot.ColorPaletteNumber = Plot.AnalysisPaletteNumber;
  LoadPalette(Plot.ColorPaletteNumber);
  MakeLineCurrent(1);
  CreateAppPalette();
  for (int n = 1; n <= 2; ++n) Image[n]->update();
  if (GlobalSettings.ScrollSize != GlobalSettings.ScrollSizeSetting) {
    GlobalSettings.ScrollSize = GlobalSettings.ScrollSizeSetting;
    ReplotKeepingZoom();
  }
  if (Sender != TAnalysisSender::PredefinedPalettes) ActualizePredefinedPalettesAndPlotScale(Sender);
  Analysis.LastActiveWindowCode = 10;
}

void TDataAnalysis::FormClose() {
  WindowSettings.DataAnalysisWindowWidth = width();
  WindowSettings.DataAnalysisWindowHeight = height();
  if (GlobalSettings.Lumox2DMode || (GlobalSettings.CrossholeMode && !GlobalSettings.CrossholeFromModuleMenu)) {
    CurrentDataAnalysisShellServices().SaveSettings();
    QCoreApplication::quit();
  }
  if (OnFormClosed) OnFormClosed();
}

void TDataAnalysis::ShowModal() {
  setWindowModality(Qt::ApplicationModal);
  show();
  activateWindow();
  QEventLoop loop;
  modalLoop_ = &loop;
  if (isVisible()) loop.exec(QEventLoop::DialogExec);
  modalLoop_ = nullptr;
  setWindowModality(Qt::NonModal);
}

void TDataAnalysis::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (event->spontaneous()) return;
  FormShow();
}

void TDataAnalysis::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) FormActivate(TAnalysisSender::None);
}

void TDataAnalysis::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  MainMenu1->setGeometry(0, 0, width(), menuHeight());
  Panel1->setGeometry(0, menuHeight(), width(), kPanel1Height);
  FormResize(TAnalysisSender::None);
}

void TDataAnalysis::closeEvent(QCloseEvent* event) {
  FormClose();
  event->accept();
  if (modalLoop_) modalLoop_->quit();
}

void TDataAnalysis::FormResize(TAnalysisSender Sender) {
  if (!isActiveWindow() && Sender != TAnalysisSender::ShowColorBars) return;
  ShowDepthAmplitude->item(2)->setText("");
  const int h = std::max(0, frameGeometry().height() - Analysis.TopPanelsHeight - Analysis.ImageInfoHeight -
                                kImageAreaMargin);
  const int w = frameGeometry().width() - WindowSettings.ImageLeftOffset - WindowSettings.WindowFrameWidth;
  if (h == Analysis.ImageAreaHeight && w == Analysis.ImageAreaWidth && Sender != TAnalysisSender::ShowColorBars)
    return;
  Analysis.ImageAreaHeight = h;
  Analysis.ImageAreaWidth = w;
  GenerateBoxSizes(true, Sender);
  Plot.PlotScaleChanged = true;
  LoadDataClick(TAnalysisSender::Plot1);
  EndSmoothZoom();
}

void TDataAnalysis::RebuildRecentFilesMenu() {
  const QList<QAction*> actions = file1->actions();
  const qsizetype exitIndex = actions.indexOf(exit1);
  for (qsizetype i = exitIndex + 2; i < actions.size(); ++i) {
    file1->removeAction(actions[i]);
    actions[i]->deleteLater();
  }
  for (int i = 1; i <= kRecentFileCount; ++i) {
    const std::string name = WindowSettings.RecentFiles[size_t(i)];
    if (name.empty()) continue;
    QAction* a = file1->addAction(QString::fromStdString("&" + std::to_string(i) + " " + name));
    a->setObjectName(QString::fromStdString("RecentFile" + std::to_string(i)));
    // The name itself, not the caption: a "&" in a name is no accelerator.
    a->setData(QString::fromStdString(name));
    connect(a, &QAction::triggered, this, [this, name] { OldFilesClick(name); });
  }
}

void TDataAnalysis::UpdateFileInfoLabel(int Slot) {
  if (Slot < 1 || Slot > 4) return;
  QLabel* label = ImageInfo[Slot];
  const int imageWidth = Image[Slot]->width();
  std::string text = GlobalSettings.Lumox2DMode ? Files.ProfileBaseName : Files.DataFileNames[size_t(Slot)];
  const QFontMetrics fm(label->font());
  if (fm.horizontalAdvance(QString::fromStdString(text + " / traces: 1000 / samples: 1000")) > imageWidth) {
    std::string upper;
    ExtractFileNameUpper(text, upper);
    const bool drive = text.size() > 1 && text[1] == ':';
    text = (drive ? text.substr(0, 1) + ":\\...\\" : std::string("/.../")) + upper;
  }
  const std::string caption = std::to_string(Slot) + ". " + text + " / traces: " +
                              std::to_string(Profile.NumberOfTraces) + " / samples: " +
                              std::to_string(Profile.NumberOfSamples);
  label->setText(QString::fromStdString(caption));
  label->resize(std::min(fm.horizontalAdvance(label->text()) + 4, std::max(imageWidth, 0)), label->height());
  label->update();
}

// ------------------------------------------------------------------ load road

void TDataAnalysis::LoadDataClick(TAnalysisSender Sender, const std::string& RecentFileName) {
  ImageInfo[3]->clear();
  ImageInfo[4]->clear();
  switch (Sender) {
    case TAnalysisSender::rohdata1:
    case TAnalysisSender::procdata1:
    case TAnalysisSender::procdatafilter1:
      OpenOneFile(Sender, 1);
      break;
    case TAnalysisSender::rohdata2:
    case TAnalysisSender::procdata2:
    case TAnalysisSender::procdatafilter2:
      OpenOneFile(Sender, 2);
      break;
    case TAnalysisSender::rohdata14:
    case TAnalysisSender::procdata14:
    case TAnalysisSender::procdatafilter14:
      OpenOneToFour(Sender);
      break;
    case TAnalysisSender::LineChoice:
      ShowLineChoiceLines();
      break;
    case TAnalysisSender::Reset1:
      ReplotFromScratch();
      break;
    case TAnalysisSender::print1:
      ShowSlotOneAlone();
      break;
    case TAnalysisSender::import1: {
      Slots.ShownLineCount = 2;
      const int slot = Import.ImportTargetSlot == 1 ? 1 : 2;
      PlotLine(slot, Files.NewDataFileName, slot == 1, false, true, false);
      break;
    }
    case TAnalysisSender::Plot1:
      ReplotKeepingZoom();
      break;
    default:
      ReopenRecentFile(RecentFileName);
      break;
  }
  Plot.PlotScaleChanged = false;
  if (Sender != TAnalysisSender::Plot1) ActualizePredefinedPalettesAndPlotScale(Sender);
}

bool TDataAnalysis::AskNameFilter(std::string& Mask) {
  std::string value = Mask;
  if (!InputText("name filter", "enter individual name filter", value)) return false;
  Mask = value;
  return true;
}

void TDataAnalysis::OpenOneFile(TAnalysisSender Sender, int Slot) {
  using S = TAnalysisSender;
  Slots.ShownLineCount = 2;
  switch (Sender) {
    case S::rohdata1: SpeedButton24->setText("raw"); break;
    case S::procdata1: SpeedButton8->setText("proc"); break;
    case S::procdatafilter1: SpeedButton8->setText("procf"); break;
    case S::rohdata2: SpeedButton25->setText("raw"); Analysis.SecondFileMode = "secondraw"; break;
    case S::procdata2: SpeedButton25->setText("proc"); Analysis.SecondFileMode = "secondproc"; break;
    case S::procdatafilter2: SpeedButton25->setText("procf"); Analysis.SecondFileMode = "secondprocf"; break;
    default: break;
  }
  Image0->hide();

  TOpenDialogChoice dialog;
  if (Sender == S::rohdata1 || Sender == S::rohdata2) {
    dialog = OpenDialogChoice(TOpenKind::Raw, Dirs.ProjectDirectory, false, "");
  } else if (Sender == S::procdatafilter1) {
    const bool ok = AskNameFilter(Files.DataFileMask);
    dialog = OpenDialogChoice(TOpenKind::ProcessedWithNameFilter, Dirs.ProjectDirectory, ok, Files.DataFileMask);
  } else if (Sender == S::procdatafilter2) {
    if (Files.SecondDataFileMask.empty() && !Files.DataFileMask.empty()) Files.SecondDataFileMask = Files.DataFileMask;
    const bool ok = AskNameFilter(Files.SecondDataFileMask);
    dialog = OpenDialogChoice(TOpenKind::ProcessedWithNameFilter, Dirs.ProjectDirectory, ok, Files.SecondDataFileMask);
  } else {
    dialog = OpenDialogChoice(TOpenKind::Processed, Dirs.ProjectDirectory, false, "");
  }

  if (Slot == 1) {
    // The picks belong to the line being replaced; the pick list is not part
    // of this build yet, so only the counts are cleared here.
    Profile.NumberOfTraces = 0;
    Profile.NumberOfSamples = 0;
  }
  Files.DataFileNames[size_t(Slot)].clear();
  FileDialogRequest request;
  request.InitialFolder = dialog.Folder;
  request.Filter = dialog.Filter;
  const FileDialogResult chosen = ChooseFileToOpen(request);
  if (!chosen.Accepted || chosen.Files.empty()) return;

  std::string& name = Files.DataFileNames[size_t(Slot)];
  name = chosen.Files.front();
  const TChosenFileNames names = ChosenFileNames(name);
  Analysis.ScratchText1 = names.ScratchText1;
  Files.VelocityFileName = names.VelocityFileName;

  bool failed = true;
  OpenProfileHeader(failed, name, Slot);
  if (!failed && Plot.LoadPlotSettingsAlways && Plot.SplitOverlay && Slot == 1) ReadParameterFile(1, 0, 0);
  if (failed) return;

  if (Slot == 2) {
    Plot.PlotShowSecondLine = true;
    if (AnySplit()) {
      PlotLine(2, name, false, false, true, false);
    } else {
      if (!IsPointMode()) Plot.SplitOverlay = true;
      else Plot.SplitVertical = true;
      Reset1Click(Sender);
    }
    return;
  }

  if (!AnySplit()) Plot.PlotShowSecondLine = false;
  Plot.PlotXScale = 1;
  Plot.PlotYScale = 1;
  GenerateBoxSizes(true, Sender);
  WarnIfFileOver2GB(name);
  PlotLine(1, name, true, false, true, true);
  EndSmoothZoom();
  OldFileAct(Files.DataFileNames[1]);
  int32_t recordSize = 0;
  LoadCurrentTracePositions(recordSize);
  if (Plot.PlotShowSecondLine) PlotLine(2, Files.DataFileNames[2], false, false, true, false);
}

void TDataAnalysis::OpenOneToFour(TAnalysisSender Sender) {
  using S = TAnalysisSender;
  Plot.PlotRotated90 = false;
  Image0->hide();
  TOpenDialogChoice dialog;
  if (Sender == S::rohdata14) {
    dialog = OpenDialogChoice(TOpenKind::Raw, Dirs.ProjectDirectory, false, "");
    if (GlobalSettings.CrossholeMode && !GlobalSettings.CrossholeFromModuleMenu) dialog.Folder = Dirs.ImportDirectory;
    SpeedButton24->setText("raw");
  } else if (Sender == S::procdatafilter14) {
    const bool ok = AskNameFilter(Files.DataFileMask);
    dialog = OpenDialogChoice(TOpenKind::ProcessedWithNameFilter, Dirs.ProjectDirectory, ok, Files.DataFileMask);
    SpeedButton8->setText("procf");
    Analysis.SecondFileMode = "secondprocf";
    Files.SecondDataFileMask = Files.DataFileMask;
  } else {
    dialog = OpenDialogChoice(TOpenKind::Processed, Dirs.ProjectDirectory, false, "");
    SpeedButton8->setText("proc");
    Analysis.SecondFileMode = "secondproc";
  }
  FileDialogRequest request;
  request.InitialFolder = dialog.Folder;
  request.Filter = dialog.Filter;
  const FileDialogResult chosen = ChooseFilesToOpen(request);
  if (!chosen.Accepted || chosen.Files.empty()) return;
  ImageInfo[3]->show();
  ImageInfo[4]->show();

  const std::vector<std::string> names = SortedFirstFour(chosen.Files);
  const int n = int(names.size());
  if (n < 2) {
    Slots.ShownLineCount = 2;
    Plot.PlotShowSecondLine = false;
  } else {
    Slots.ShownLineCount = n;
    Plot.PlotShowSecondLine = true;
  }
  if (n > 1 && !AnySplit()) Plot.SplitVertical = true;
  Reset1Click(Sender);
  for (int k = 1; k <= n; ++k) {
    std::string& name = Files.DataFileNames[size_t(k)];
    name = names[size_t(k - 1)];
    bool failed = true;
    OpenProfileHeader(failed, name, k);
    if (!failed) PlotLine(k, name, k == 1, false, true, false);
    if (k == 1) {
      int32_t recordSize = 0;
      LoadCurrentTracePositions(recordSize);
    }
  }
}

void TDataAnalysis::ShowLineChoiceLines() {
  SpeedButton8->setText("int.");
  Image0->hide();
  bool failed = true;
  OpenProfileHeader(failed, Files.DataFileNames[1], 1);
  if (failed) return;
  Plot.PlotXScale = Plot.PlotYScale = 1;
  if (!AnySplit() && !Plot.SplitOverlay && Plot.PlotShowSecondLine) {
    if (!IsPointMode()) Plot.SplitOverlay = true;
    else Plot.SplitVertical = true;
  }
  GenerateBoxSizes(true, TAnalysisSender::LineChoice);
  PlotLine(1, Files.DataFileNames[1], true, false, true, true);
  EndSmoothZoom();
  OldFileAct(Files.DataFileNames[1]);
  int32_t recordSize = 0;
  LoadCurrentTracePositions(recordSize);
  if (!Plot.PlotShowSecondLine) return;
  PlotLine(2, Files.DataFileNames[2], false, false, true, false);
  if (Slots.ShownLineCount > 2) {
    ImageInfo[3]->show();
    PlotLine(3, Files.DataFileNames[3], false, false, true, false);
  }
  if (Slots.ShownLineCount > 3) {
    ImageInfo[4]->show();
    PlotLine(4, Files.DataFileNames[4], false, false, true, false);
  }
}

void TDataAnalysis::ReplotFromScratch() {
  PlotLine(1, Files.DataFileNames[1], false, false, true, false);
  if (!Plot.PlotShowSecondLine) return;
  PlotLine(2, Files.DataFileNames[2], false, false, true, false);
  if (Slots.ShownLineCount > 2) PlotLine(3, Files.DataFileNames[3], false, false, true, false);
  if (Slots.ShownLineCount > 3) PlotLine(4, Files.DataFileNames[4], false, false, true, false);
}

void TDataAnalysis::ReplotKeepingZoom() {
  // The plot engine only moves an unchanged picture; a replot asked for here
  // follows a change of scale, palette or mode, so each picture is made anew
  // at the same scroll position.
  PlotLine(1, Files.DataFileNames[1], false, true, true, false);
  if (!Plot.PlotShowSecondLine) return;
  PlotLine(2, Files.DataFileNames[2], false, true, true, false);
  if (Slots.ShownLineCount > 2) PlotLine(3, Files.DataFileNames[3], false, true, true, false);
  if (Slots.ShownLineCount > 3) PlotLine(4, Files.DataFileNames[4], false, true, true, false);
}

void TDataAnalysis::ShowSlotOneAlone() {
  Plot.PlotShowSecondLine = Plot.SplitVertical = Plot.SplitHorizontal = false;
  bool failed = true;
  OpenProfileHeader(failed, Files.DataFileNames[1], 1);
  GenerateBoxSizes(true, TAnalysisSender::print1);
  if (!failed) PlotLine(1, Files.DataFileNames[1], false, false, true, false);
}

void TDataAnalysis::ReopenRecentFile(const std::string& FileName) {
  if (FileName.empty()) return;
  Slots.ShownLineCount = 2;
  Dirs.ProjectDirectory = ProjectOfRecentFile(FileName);
  CreateProjectFolders(Dirs.ProjectDirectory);
  Files.DataFileNames[1] = FileName;
  const TChosenFileNames names = ChosenFileNames(FileName);
  Analysis.ScratchText1 = names.ScratchText1;
  Files.VelocityFileName = names.VelocityFileName;
  bool failed = true;
  OpenProfileHeader(failed, FileName, 1);
  if (!failed && Plot.LoadPlotSettingsAlways && Plot.SplitOverlay) {
    ReadParameterFile(1, 0, 0);
    ActualizePredefinedPalettesAndPlotScale(TAnalysisSender::RecentFile);
  }
  if (failed) return;
  Plot.PlotXScale = Plot.PlotYScale = 1;
  GenerateBoxSizes(true, TAnalysisSender::RecentFile);
  int32_t recordSize = 0;
  LoadCurrentTracePositions(recordSize);
  PlotLine(1, FileName, true, false, true, true);
  if (Plot.PlotShowSecondLine) PlotLine(2, Files.DataFileNames[2], false, false, true, false);
}

void TDataAnalysis::OldFilesClick(const std::string& FileName) { LoadDataClick(TAnalysisSender::RecentFile, FileName); }

void TDataAnalysis::OldFileAct(const std::string& FileName) {
  if (GlobalSettings.Lumox2DMode) return;
  MoveRecentFileToFront(WindowSettings.RecentFiles, FileName);
  RebuildRecentFilesMenu();
}

void TDataAnalysis::SpeedButton8Click(TAnalysisSender Sender) {
  if (GlobalSettings.Lumox2DMode) {
    // The quick open of this face converts foreign files through the import
    // dialog and then asks for geometry and processing; neither window is
    // part of this build yet.
    ShowInformation(std::string("load: ") + kNotAvailableYet);
    return;
  }
  if (GlobalSettings.CrossholeMode) {
    LoadDataClick(TAnalysisSender::rohdata14);
    import1->setText("load");
    if (!GlobalSettings.CrossholeFromModuleMenu && !Files.DataFileNames[1].empty()) {
      ExtractFilePathPart(Files.DataFileNames[1], false, Dirs.ImportDirectory);
      Dirs.ProjectDirectory = Dirs.ImportDirectory;
    }
    if (Slots.ShownLineCount == 2) OverlaySplitClick();
    return;
  }
  if (Sender == TAnalysisSender::SpeedButton24) {
    if (SpeedButton24->text() == "import") ShowInformation(std::string("import: ") + kNotAvailableYet);
    else if (SpeedButton24->text() == "raw") LoadDataClick(TAnalysisSender::rohdata1);
    return;
  }
  if (Sender == TAnalysisSender::SpeedButton25) {
    const QString c = SpeedButton25->text();
    if (c == "raw") LoadDataClick(TAnalysisSender::rohdata2);
    else if (c == "proc") LoadDataClick(TAnalysisSender::procdata2);
    else if (c == "procf") LoadDataClick(TAnalysisSender::procdatafilter2);
    return;
  }
  if (Sender == TAnalysisSender::import1) {
    ShowInformation(std::string("import: ") + kNotAvailableYet);
    return;
  }
  const QString c = SpeedButton8->text();
  if (c == "proc") LoadDataClick(TAnalysisSender::procdata1);
  else if (c == "procf") LoadDataClick(TAnalysisSender::procdatafilter1);
  else if (c == "int.") interactivechoice1Click();
}

void TDataAnalysis::SpeedButton18Click(TAnalysisSender Sender) {
  if (Files.DataFileNames[1].empty()) return;
  const bool forward = Sender != TAnalysisSender::SpeedButton19;
  if (!SpeedButton23->isChecked()) {
    GetNeighbourDataFile(Files.DataFileNames[1], SpeedButton8->text().toStdString(), forward);
    bool failed = true;
    OpenProfileHeader(failed, Files.DataFileNames[1], 1);
  }
  if (Plot.PlotShowSecondLine && (SpeedButton22->isChecked() || SpeedButton23->isChecked()) &&
      !Files.DataFileNames[2].empty()) {
    GetNeighbourDataFile(Files.DataFileNames[2], Analysis.SecondFileMode, forward);
    bool failed = true;
    OpenProfileHeader(failed, Files.DataFileNames[2], 2);
  }
  Reset1Click(Sender);
  int32_t recordSize = 0;
  LoadCurrentTracePositions(recordSize);
  Image[1]->show();
}

void TDataAnalysis::interactivechoice1Click() {
  SpeedButton8->setText("int.");
  ShowInformation(std::string("interactive choice: ") + kNotAvailableYet);
}

void TDataAnalysis::interactivechoice2Click() {
  ShowInformation(std::string("interactive choice: ") + kNotAvailableYet);
}

// ------------------------------------------------------------------- plotting

void TDataAnalysis::SyncScrollBars(int Slot) {
  for (auto [bar, state] : {std::pair{HorScrollBar[Slot], &HorScroll[Slot]}, {VerScrollBar[Slot], &VerScroll[Slot]}}) {
    const QSignalBlocker block(bar);
    bar->setRange(state->Min, std::max(state->Min, state->Max));
    bar->setValue(state->Position);
  }
}

void TDataAnalysis::DrawSlot(int Slot, const std::string& FileName, bool KeepScrollPosition, bool RecomputeGeometry,
                             bool TakeHeaderPlotSettings) {
  if (FileName.empty()) return;
  QImage& picture = Image[Slot]->Picture;
  if (picture.isNull() || picture.width() < 1 || picture.height() < 1) return;
  static thread_local TDIBSurface work(4, 4), result(4, 4);
  const TLogPalette256 palette = AppPaletteEntries();
  TProfilePlotTargets t;
  t.Image = &picture;
  t.Bitmap = &PlotBitmap[Slot];
  t.HorScrollBar = &HorScroll[Slot];
  t.VerScrollBar = &VerScroll[Slot];
  t.WorkSurface = &work;
  t.ResultSurface = &result;
  t.Palette = &palette;
  QImage& legend = ColorBarsImage->Picture;
  if (Slot == 1 && ShowColorBars->isChecked() && !legend.isNull()) t.ColorBarsImage = &legend;
  if (Slot == 1 && !ImageShowSize->Picture.isNull()) t.ImageShowSize = &ImageShowSize->Picture;
  AxisLabelFontMetrics metrics;
  const QFontMetrics text(ProgramFonts.TextFont.Font), number(ProgramFonts.NumberFont.Font);
  metrics.TextHeight = text.boundingRect("X").height();
  metrics.NumberHeight = number.boundingRect("0").height();
  metrics.NumberWidth = number.horizontalAdvance("0");
  int32_t left = 0, bottom = 0;
  GetAxisLabelSpace(metrics, left, bottom);
  t.LabelSpace.VerticalAxisWidth = left;
  t.LabelSpace.HorizontalAxisHeight = bottom;

  TProfilePlotRequest r;
  r.WithPlotSettings = TakeHeaderPlotSettings;
  r.DataFileName = FileName;
  r.Slot = Slot;
  r.FullXMin = Slots.PlotXMin[size_t(Slot)];
  r.FullXMax = Slots.PlotXMax[size_t(Slot)];
  r.FullYMin = Slots.PlotYMin[size_t(Slot)];
  r.FullYMax = Slots.PlotYMax[size_t(Slot)];
  r.ReadHeader = true;
  r.FullReplot = RecomputeGeometry;
  r.KeepScroll = KeepScrollPosition;
  r.ShowColorBar = ShowColorBars->isChecked();
  PlotProfileImage(t, r);
  SyncScrollBars(Slot);
  Image[Slot]->update();
  if (t.ColorBarsImage) ColorBarsImage->update();
  if (t.ImageShowSize) ImageShowSize->update();
}

void TDataAnalysis::PlotLine(int Slot, const std::string& FileName, bool NewPrimary, bool KeepScrollPosition,
                             bool RecomputeGeometry, bool TakeHeaderPlotSettings) {
  if (Slot < 1 || Slot > 4) return;
  const bool always = Plot.LoadPlotSettingsAlways;
  if (always && (!Plot.SplitOverlay || Slot >= 2)) {
    TakeHeaderPlotSettings = true;
  } else if (always && Plot.SplitOverlay && Slot == 1) {
    if (!FileName.empty()) {
      Files.HeaderFileName = HeaderFileNameFromDataName(FileName);
      Files.InputHeaderFileName = Files.HeaderFileName;
      const float plotScale = Plot.PlotScale, wiggleScale = Plot.WiggleScale;
      const int32_t fill = Plot.WiggleFillMode;
      ReadParameterFile(Slot, 0, 0);
      Plot.PlotScale = plotScale;
      Plot.WiggleScale = wiggleScale;
      overlaySavedPlotMode_ = Plot.PlotMode;
      Plot.WiggleFillMode = fill;
    }
    TakeHeaderPlotSettings = false;
  } else if (!Plot.LoadPlotSettingsPrimary) {
    TakeHeaderPlotSettings = false;
  }
  if (always && Plot.SplitOverlay && Slot == 1) {
    overlaySavedPlotScale_ = Plot.PlotScale;
    overlaySavedWiggleScale_ = Plot.WiggleScale;
    overlaySavedWiggleFillMode_ = Plot.WiggleFillMode;
  }

  if ((Plot.ProfileNormalize || Plot.AutoScale) && !FileName.empty()) {
    MeanAbsAmplitude(FileName, Analysis.SlotMeanAbsAmplitude[size_t(Slot)], true);
    if (Plot.AutoScale) ActualizePredefinedPalettesAndPlotScale(TAnalysisSender::AutoScale);
  }

  // A secondary line may be drawn unzoomed in one or both directions.
  const float xScale = Plot.PlotXScale, yScale = Plot.PlotYScale;
  const float perTrace = Plot.PixelsPerTrace, perSample = Plot.PixelsPerSample;
  if (!Plot.FixedPixelsPerTrace && Slot != 1) {
    if (Plot.SecondaryZoomBox == 1 || Plot.SecondaryZoomBox == 3) Plot.PlotXScale = Plot.PixelsPerTrace = 1;
    if (Plot.SecondaryZoomBox == 1 || Plot.SecondaryZoomBox == 2) Plot.PlotYScale = Plot.PixelsPerSample = 1;
  }

  const bool sharesImage1 = !AnySplit() && Slots.ShownLineCount <= 2;
  if (Slot == 1) {
    if (NewPrimary) MakeLineCurrent(1);
    DrawSlot(1, FileName, KeepScrollPosition, RecomputeGeometry, TakeHeaderPlotSettings);
    ImageWork[1] = Image[1]->Picture;
    if (ImageInfo1->isChecked()) UpdateFileInfoLabel(1);
    if (traceheaderaxis1->isChecked() && !FileName.empty()) {
      const PlotSlotView& v = Slots.View[1];
      QImage& picture = Image[1]->Picture;
      QPainter painter(&picture);
      DrawTraceHeaderAxis(FileName, Slots.PlotMarginLeft, Slots.PlotMarginTop,
                          picture.width() - Slots.PlotMarginLeft - Slots.PlotMarginRight,
                          picture.height() - Slots.PlotMarginTop - Slots.PlotMarginBottom, float(v.PlotOriginX),
                          v.XUnitsPerPixel, Slots.XAxisIncrement[1], painter, traceheaderaxisatthetop->isChecked(),
                          traceheaderaxisatthebottom->isChecked(), traceheaderaxisatmindistance->isChecked(),
                          traceheaderaxistimecollect->isChecked());
      painter.end();
      ImageWork[1] = picture;
      Image[1]->update();
    }
  } else if (Slot == 2) {
    const TColorValue wiggleColor = Plot.WiggleColor, background = Plot.BackgroundColor;
    if (sharesImage1) {
      Plot.ColorPaletteNumber = Plot.OverlayPaletteNumber;
      LoadPalette(Plot.ColorPaletteNumber);
      CreateAppPalette();
      Plot.WiggleColor = Plot.SecondWiggleColor;
      Plot.BackgroundColor = kColorWhite;
    }
    DrawSlot(2, FileName, KeepScrollPosition, RecomputeGeometry, TakeHeaderPlotSettings);
    if (!AnySplit()) {
      Plot.ColorPaletteNumber = Plot.AnalysisPaletteNumber;
      LoadPalette(Plot.ColorPaletteNumber);
      CreateAppPalette();
    }
    Plot.WiggleColor = wiggleColor;
    ImageWork[2] = Image[2]->Picture;
    if (ImageInfo1->isChecked()) UpdateFileInfoLabel(2);
    Plot.BackgroundColor = background;
  } else {
    DrawSlot(Slot, FileName, KeepScrollPosition, RecomputeGeometry, TakeHeaderPlotSettings);
    if (ImageInfo1->isChecked()) UpdateFileInfoLabel(Slot);
    Image[Slot]->show();
    ImageWork[Slot] = Image[Slot]->Picture;
  }

  if (Slots.ShownLineCount < 3) {
    Image[3]->hide();
    ImageInfo[3]->hide();
  }
  if (Slots.ShownLineCount < 4) {
    Image[4]->hide();
    ImageInfo[4]->hide();
  }
  if (sharesImage1 && Plot.PlotShowSecondLine && Slot == 2) {
    // The white background of the secondary drawing leaves the primary picture as it is.
    QImage& primary = Image[1]->Picture;
    const QImage& secondary = ImageWork[2];
    if (!primary.isNull() && !secondary.isNull()) {
      QPainter painter(&primary);
      painter.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
      painter.drawImage(0, 0, secondary.convertToFormat(primary.format()));
    }
    ImageWork[1] = primary;
    Image[1]->update();
    Image[2]->hide();
  } else if (Slot == 2 || (Slot == 1 && Plot.PlotShowSecondLine && !sharesImage1)) {
    Image[2]->show();
  }
  ImageInfo[2]->setVisible(!Image[2]->isHidden() && ImageInfo1->isChecked());
  if (Slot == 1) {
    Image[1]->show();
    ImageInfo[1]->setVisible(ImageInfo1->isChecked());
  }

  if (!Plot.FixedPixelsPerTrace && Plot.SecondaryZoomBox != 0) {
    Plot.PlotXScale = xScale;
    Plot.PlotYScale = yScale;
    Plot.PixelsPerTrace = perTrace;
    Plot.PixelsPerSample = perSample;
  }
  Analysis.SlotTraceIncrement[size_t(Slot)] = Profile.TraceIncrement;
  Analysis.SlotTimeIncrement[size_t(Slot)] = Profile.TimeIncrement;
  // Slot 1 is current between operations, whichever slot was drawn.
  if (Slot >= 2) MakeLineCurrent(1);
  if (Plot.SplitOverlay && Slot != 1) Image[1]->update();
  if (always && Plot.SplitOverlay && Slot >= 2) {
    if (!overlaySavedPlotMode_.empty()) Plot.PlotMode = overlaySavedPlotMode_;
    Plot.PlotScale = overlaySavedPlotScale_;
    Plot.WiggleScale = overlaySavedWiggleScale_;
    Plot.WiggleFillMode = overlaySavedWiggleFillMode_;
    ActualizePredefinedPalettesAndPlotScale(TAnalysisSender::None);
  }
}

void TDataAnalysis::SpeedButton6Click(TAnalysisSender) {
  SpeedButton6->setChecked(true);
  GenerateBoxSizes(false, TAnalysisSender::SpeedButton6);
  LoadDataClick(TAnalysisSender::Plot1);
  EndSmoothZoom();
  SpeedButton6->setChecked(false);
}

void TDataAnalysis::Reset1Click(TAnalysisSender Sender) {
  SpeedButton10->setChecked(true);
  if (Sender != TAnalysisSender::PlotOptions) {
    Plot.PlotXScale = Plot.PlotYScale = 1;
    Plot.PixelsPerTrace = Plot.PixelsPerSample = 1;
  }
  GenerateBoxSizes(true, Sender);
  if (Plot.XAxisCaptionFixed) Plot.XAxisCaption = Plot.XAxisEditText;
  if (Plot.YAxisCaptionFixed) Plot.YAxisCaption = Plot.YAxisEditText;
  if (Plot.DepthAxisCaptionFixed) Plot.DepthAxisCaption = Plot.DepthAxisEditText;
  LoadDataClick(TAnalysisSender::Reset1);
  EndSmoothZoom();
  const int size = GlobalSettings.ScrollSizeSetting;
  if (Plot.PlotRotated90) {
    VerScroll[1].Max = VerScroll[2].Max = RoundToInt(size * double(Plot.PlotYScale));
    SyncScrollBars(1);
    SyncScrollBars(2);
  } else {
    HorScroll[1].Max = HorScroll[2].Max = RoundToInt(size * double(Plot.PlotXScale));
    SyncScrollBars(1);
    SyncScrollBars(2);
  }
  SpeedButton10->setChecked(false);
}

void TDataAnalysis::ChangeDisplayAmplitudeScale(float x) {
  if (Plot.PlotMode != "Wigglemode") {
    if (Plot.PlotTraceNormalize) Plot.PlotScaleNormalized *= 1 + x;
    else Plot.PlotScale *= 1 + x;
  } else if (!Plot.PlotTraceNormalize) {
    Plot.WiggleScale *= 1 + x;
  } else {
    int32_t& n = Plot.WiggleScaleNorm;
    if (n > 2) n = RoundToInt(n * (1.0 + double(x)));
    else n += x >= 0 ? 1 : -1;
    if (n <= 0) n = 1;
  }
}

void TDataAnalysis::SpinButton1UpClick() {
  ChangeDisplayAmplitudeScale(0.2f);
  ActualizePredefinedPalettesAndPlotScale(TAnalysisSender::None);
  SpeedButton6Click(TAnalysisSender::None);
}

void TDataAnalysis::SpinButton1DownClick() {
  ChangeDisplayAmplitudeScale(-0.2f);
  ActualizePredefinedPalettesAndPlotScale(TAnalysisSender::None);
  SpeedButton6Click(TAnalysisSender::None);
}

void TDataAnalysis::PlotscaleEditChange() {
  const std::string text = PlotscaleEdit->text().toStdString();
  try {
    if (Plot.PlotMode != "Wigglemode") {
      TextToSingle(text, Plot.PlotTraceNormalize ? Plot.PlotScaleNormalized : Plot.PlotScale);
    } else if (Plot.PlotTraceNormalize) {
      TextToInteger(text, Plot.WiggleScaleNorm);
    } else {
      TextToSingle(text, Plot.WiggleScale);
    }
  } catch (const std::exception& e) {
    ShowErrorOk(e.what());
    return;
  }
  SyncColorScaleAndRange(false);
}

void TDataAnalysis::ActualizePredefinedPalettesAndPlotScale(TAnalysisSender Sender) {
  if (Sender != TAnalysisSender::AutoScale) {
    const QSignalBlocker block(PredefinedPalettes);
    PredefinedPalettes->clear();
    for (int i = 1; i <= Palettes.PaletteCount; ++i)
      PredefinedPalettes->addItem(QString::fromStdString(Palettes.PaletteList[size_t(i)].Name));
    if (Plot.ColorPaletteNumber >= 1 && Plot.ColorPaletteNumber <= std::min(kMaxPalettes, Palettes.PaletteCount))
      PredefinedPalettes->setCurrentIndex(Plot.ColorPaletteNumber - 1);
  }
  const bool wiggle = Plot.PlotMode == "Wigglemode";
  if (!wiggle)
    PlotscaleEdit->setText(
        QString::fromStdString(FormatGeneral(Plot.PlotTraceNormalize ? Plot.PlotScaleNormalized : Plot.PlotScale)));
  else
    PlotscaleEdit->setText(QString::fromStdString(
        Plot.PlotTraceNormalize ? std::to_string(Plot.WiggleScaleNorm) : FormatGeneral(Plot.WiggleScale)));
  SpeedButton21->setChecked(wiggle);
  const bool fewLines = Slots.ShownLineCount < 3;
  FourSplit1->setVisible(!fewLines);
  FourSplit2->setVisible(!fewLines);
  OverlaySplit->setVisible(fewLines && !GlobalSettings.Lumox2DMode);
  NoSplit->setVisible(fewLines && !GlobalSettings.Lumox2DMode);
  if (Plot.SplitVertical) SetSplitButtonDown(VerticalSplit);
  else if (Plot.SplitHorizontal) SetSplitButtonDown(HorizontalSplit);
  else if (Plot.SplitOverlay && Slots.ShownLineCount <= 2) SetSplitButtonDown(OverlaySplit);
  else if (Slots.ShownLineCount <= 2) SetSplitButtonDown(NoSplit);
  else if (Plot.SplitOverlay) SetSplitButtonDown(FourSplit1);
  else SetSplitButtonDown(FourSplit2);
}

void TDataAnalysis::SetSplitButtonDown(QToolButton* Down) {
  for (QToolButton* b : {VerticalSplit, HorizontalSplit, OverlaySplit, FourSplit1, FourSplit2, NoSplit})
    b->setChecked(b == Down);
}

void TDataAnalysis::PredefinedPalettesChange() {
  const int i = PredefinedPalettes->currentIndex();
  if (i < 0) return;
  Plot.ColorPaletteNumber = Plot.AnalysisPaletteNumber = i + 1;
  LoadPalette(i + 1);
  FormActivate(TAnalysisSender::PredefinedPalettes);
  LoadDataClick(TAnalysisSender::Plot1);
}

void TDataAnalysis::SpeedButton21Click() {
  if (SpeedButton21->isChecked()) {
    Plot.PlotMode = "Wigglemode";
    Plot.PlotShowWiggle = true;
    Plot.PlotNthTrace = 1;
    Plot.PlotFirstTrace = 1;
  } else {
    Plot.PlotMode = "Pointmode";
    Plot.PlotShowWiggle = false;
    Plot.PlotNthTrace = Plot.UseTraceHeaderDistances ? 1 : 10;
  }
  ActualizePredefinedPalettesAndPlotScale(TAnalysisSender::None);
  SpeedButton6Click(TAnalysisSender::None);
}

// --------------------------------------------------------------------- layout

void TDataAnalysis::GenerateBoxSizes(bool ResetImageBitmap, TAnalysisSender) {
  TBoxSizeInput in;
  in.WindowHeight = frameGeometry().height();
  in.TopPanelsHeight = Analysis.TopPanelsHeight;
  in.ImageAreaWidth = Analysis.ImageAreaWidth;
  in.ImageAreaHeight = Analysis.ImageAreaHeight;
  in.Panel1Top = menuHeight();
  in.Panel1Height = kPanel1Height;
  in.Image1InfoHeight = ImageInfo[1]->height();
  in.FileInfo = ImageInfo1->isChecked();
  in.ColorBars = ShowColorBars->isChecked();
  in.ImageLeftOffset = WindowSettings.ImageLeftOffset;
  in.WindowFrameWidth = WindowSettings.WindowFrameWidth;
  in.ColorBarWidth = Analysis.ColorBarWidth;
  in.ColorBarMaxHeight = Analysis.ColorBarMaxHeight;
  in.ShownLineCount = std::clamp(Slots.ShownLineCount, 2, 4);
  in.SplitVertical = Plot.SplitVertical;
  in.SplitHorizontal = Plot.SplitHorizontal;
  in.SplitOverlay = Plot.SplitOverlay;
  in.PlotShowSecondLine = Plot.PlotShowSecondLine;
  in.ScrollBarThickness = kScrollBarThickness;
  in.ImageShowSizeLeft = ImageShowSize->x();
  in.ImageShowSizeWidth = ImageShowSize->width();
  const TBoxSizes out = ::GenerateBoxSizes(in, ResetImageBitmap);

  Analysis.ImageInfoHeight = out.ImageInfoHeight;
  Analysis.ImageAreaHeight = out.ImageAreaHeight;
  SpeedButton4->setEnabled(out.SwapButtonsEnabled);
  SecondToPrimary->setEnabled(out.SwapButtonsEnabled);
  if (out.SwapButtonsEnabled) {
    ImageInfo[3]->hide();
    ImageInfo[4]->hide();
  }
  const QColor background = ColorOf(Plot.TotalBackgroundColor);
  for (int n = 1; n <= 4; ++n) {
    const TBoxRect& r = out.Image[size_t(n)];
    Image[n]->setGeometry(r.Left, r.Top, r.Width, r.Height);
    if (out.RenewBitmaps) PlotBitmap[n] = QImage();
    QImage picture;
    if (r.Width > 0 && r.Height > 0) {
      picture = QImage(r.Width, r.Height, QImage::Format_RGB32);
      picture.fill(background);
    }
    Image[n]->SetPicture(picture);
    ImageWork[n] = picture;
    const TBoxRect& h = out.HorScrollBar[size_t(n)];
    const TBoxRect& v = out.VerScrollBar[size_t(n)];
    HorScrollBar[n]->setGeometry(h.Left, h.Top, h.Width, h.Height);
    VerScrollBar[n]->setGeometry(v.Left, v.Top, v.Width, v.Height);
    HorScrollBar[n]->setVisible(out.ScrollBarsVisible[size_t(n)] && r.Width > 0);
    VerScrollBar[n]->setVisible(out.ScrollBarsVisible[size_t(n)] && r.Height > 0);
    if (n == 1 || out.InfoPlaced[size_t(n)]) {
      const TBoxRect& i = out.Info[size_t(n)];
      ImageInfo[n]->setGeometry(i.Left, i.Top, i.Width, i.Height);
    }
  }
  ImageInfo[2]->setVisible(!Image[2]->isHidden() && out.ImageInfoHeight > 0 && out.Image[2].Width > 0);
  // In the shared-image modes the second line's range follows the first.
  if (!Plot.SplitVertical && !Plot.SplitHorizontal && !Plot.PlotManualScaling)
    SetLinePlotRange(2, Files.DataFileNames[2]);

  if (out.ColorBarVisible) {
    const TBoxRect& c = out.ColorBar;
    ColorBarsImage->setGeometry(c.Left, c.Top, c.Width, c.Height);
    QImage legend(std::max(1, c.Width), std::max(1, c.Height), QImage::Format_RGB32);
    legend.fill(palette().color(QPalette::Button));
    ColorBarsImage->SetPicture(legend);
    ColorBarsImage->show();
  } else {
    ColorBarsImage->hide();
  }
  WorkingInfoPanel->setGeometry(0, height() - out.WorkingInfoHeight, std::max(0, out.WorkingInfoWidth + 80),
                                out.WorkingInfoHeight);
  WorkingInfo->setGeometry(ImageShowSize->x() + ImageShowSize->width() + 6, 0, std::max(0, out.WorkingInfoWidth),
                           out.WorkingInfoHeight);
  QImage sizePicture(ImageShowSize->width(), ImageShowSize->height(), QImage::Format_RGB32);
  sizePicture.fill(Qt::white);
  ImageShowSize->SetPicture(sizePicture);
}

void TDataAnalysis::VerticalSplitClick() {
  Plot.SplitVertical = true;
  Plot.SplitHorizontal = Plot.SplitOverlay = false;
  Reset1Click(TAnalysisSender::None);
}

void TDataAnalysis::HorizontalSplitClick() {
  Plot.SplitHorizontal = true;
  Plot.SplitVertical = Plot.SplitOverlay = false;
  Reset1Click(TAnalysisSender::None);
}

void TDataAnalysis::OverlaySplitClick() {
  Plot.SplitOverlay = true;
  Plot.SplitVertical = Plot.SplitHorizontal = false;
  Reset1Click(TAnalysisSender::None);
}

void TDataAnalysis::FourSplit1Click() { OverlaySplitClick(); }

void TDataAnalysis::FourSplit2Click() {
  Plot.SplitVertical = Plot.SplitHorizontal = Plot.SplitOverlay = false;
  // Without a third line the point-mode pictures cannot share one image.
  if (Slots.ShownLineCount < 3 && IsPointMode()) Plot.PlotShowSecondLine = false;
  Reset1Click(TAnalysisSender::None);
}

void TDataAnalysis::NoSplitClick() {
  Plot.SplitVertical = Plot.SplitHorizontal = Plot.SplitOverlay = false;
  if (Slots.ShownLineCount < 3) Plot.PlotShowSecondLine = false;
  Reset1Click(TAnalysisSender::None);
}

// ------------------------------------------------- view, information, exchange

void TDataAnalysis::traceheaderaxis1Click(TTraceHeaderAxisItem Item) {
  TTraceHeaderAxisTicks t;
  t.Axis = traceheaderaxis1->isChecked();
  t.AtTheTop = traceheaderaxisatthetop->isChecked();
  t.Coordinates = traceheaderaxiscoordinates->isChecked();
  t.TimeCollect = traceheaderaxistimecollect->isChecked();
  t.AtTheBottom = traceheaderaxisatthebottom->isChecked();
  t.AtMinDistance = traceheaderaxisatmindistance->isChecked();
  ApplyTraceHeaderAxisClick(t, Item);
  traceheaderaxis1->setChecked(t.Axis);
  traceheaderaxisatthetop->setChecked(t.AtTheTop);
  traceheaderaxiscoordinates->setChecked(t.Coordinates);
  traceheaderaxistimecollect->setChecked(t.TimeCollect);
  traceheaderaxisatthebottom->setChecked(t.AtTheBottom);
  traceheaderaxisatmindistance->setChecked(t.AtMinDistance);
  Reset1Click(TAnalysisSender::None);
}

void TDataAnalysis::traceinformationsClick() {
  traceinformations->setChecked(!traceinformations->isChecked());
  if (traceinformations->isChecked()) ShowAmplitudes->setChecked(true);
  TraceInformationsListBox->setVisible(traceinformations->isChecked());
}

void TDataAnalysis::showxyztraceheadercoordinates1Click() {
  showxyztraceheadercoordinates1->setChecked(!showxyztraceheadercoordinates1->isChecked());
  ShowTraceHeaderXYZCoordinates->setVisible(showxyztraceheadercoordinates1->isChecked());
  if (showxyztraceheadercoordinates1->isChecked() && !ShowAmplitudes->isChecked()) ShowAmplitudesClick();
}

void TDataAnalysis::TraceHeaderDistancies1Click() {
  TraceHeaderDistancies1->setChecked(!TraceHeaderDistancies1->isChecked());
}

void TDataAnalysis::TraceHeaderMenu1Click() {
  Files.AuxDataFileName = Files.DataFileNames[1];
  if (Files.AuxDataFileName.empty()) {
    ShowErrorAbort("no file loaded");
    return;
  }
  ShowInformation(std::string("TraceHeaderMenu: ") + kNotAvailableYet);
}

void TDataAnalysis::english1Click() {
  Profile.AxisLanguage = 0;
  UpdateLanguageMenu(1);
}

void TDataAnalysis::german1Click() {
  Profile.AxisLanguage = 1;
  UpdateLanguageMenu(1);
}

void TDataAnalysis::globalsettings1Click() { CurrentDataAnalysisShellServices().ShowGlobalSettings(); }

void TDataAnalysis::info1Click() {
  TAboutBox box(this);
  box.exec();
}

void TDataAnalysis::exit3Click() {
  if (!AskYesNo("do you really want to exit?")) return;
  close();
}

void TDataAnalysis::file1Click() {
  Image0->hide();
  Image[1]->show();
  ImageInfo[1]->setVisible(ImageInfo1->isChecked());
  WorkingInfo->show();
}

void TDataAnalysis::SecondToPrimaryClick(TAnalysisSender Sender) {
  if (GlobalSettings.Lumox2DMode) {
    std::string name;
    ExtractFileNameUpper(Files.ProfileBaseName, name);
    StripFileExt(name);
    if (!InputText("name filter", "enter Vorlenw file name", name) || name.empty()) return;
    // The name becomes a file in PROCDATA: no folders, no way out of it.
    if (!IsSafeNewFileName(name)) {
      ShowErrorAbort("invalid file name " + name);
      return;
    }
    Files.OutputDataFileName = Dirs.ProjectDirectory + "\\procdata\\" + name + ".dat";
    Files.OutputHeaderFileName = Dirs.ProjectDirectory + "\\procdata\\" + name + ".par";
    WriteParameterFile(false);
    CopyProfileData(Files.DataFileNames[1], Files.OutputDataFileName, false, 1, 1);
    return;
  }
  if (Slots.ShownLineCount > 2) {
    RotateShownLines(Files.DataFileNames, Slots.ShownLineCount);
    Reset1Click(Sender);
    int32_t recordSize = 0;
    LoadCurrentTracePositions(recordSize);
    return;
  }
  if (Files.DataFileNames[2].empty()) return;
  MakeLineCurrent(1);
  if (Sender == TAnalysisSender::SpeedButton15) {
    std::swap(Files.DataFileNames[1], Files.DataFileNames[2]);
  } else {
    Files.DataFileNames[1] = Files.DataFileNames[2];
    Plot.PlotShowSecondLine = false;
  }
  MakeLineCurrent(1);
  Plot.PlotTraceGain = false;
  Reset1Click(Sender);
  int32_t recordSize = 0;
  LoadCurrentTracePositions(recordSize);
}

void TDataAnalysis::ShowAmplitudesClick() {
  const bool locked = SpeedPick->isChecked() || showxyztraceheadercoordinates1->isChecked();
  if (locked && ShowAmplitudes->isChecked()) return;
  ShowAmplitudes->setChecked(!ShowAmplitudes->isChecked());
  WindowSettings.AmplitudesVisible = ShowAmplitudes->isChecked();
}

void TDataAnalysis::ShowColorBarsClick() {
  ShowColorBars->setChecked(!ShowColorBars->isChecked());
  WindowSettings.ColorBarsVisible = ShowColorBars->isChecked();
  FormResize(TAnalysisSender::ShowColorBars);
}

void TDataAnalysis::VelocityEditChange() {
  const std::string text = VelocityEdit->text().toStdString();
  if (text.empty() || text == "-") return;
  try {
    TextToSingle(text, Plot.MediumVelocity);
  } catch (const std::exception& e) {
    ShowErrorOk(e.what());
  }
}

void TDataAnalysis::Image1MouseMove(int Slot, int X, int Y) {
  ++mouseMoveCount_;
  TReadoutSwitches readout;
  readout.ShowAmplitudes = ShowAmplitudes->isChecked();
  readout.TraceHeaderDistances = TraceHeaderDistancies1->isChecked();
  double horizontal = 0, vertical = 0, distance = 0, time = 0, depth = 0, second = 0;
  float amplitude = 0;
  ImagePixelToData(X, Y, Slot, readout, horizontal, vertical, distance, time, depth, amplitude, second);
  const PlotSlotView& v = Slots.View[size_t(Slot)];
  const auto within = [](double value, double a, double b) { return value >= std::min(a, b) && value <= std::max(a, b); };
  bool inside;
  if (Plot.PlotRotated90)
    inside = within(distance, v.PlotOriginX, v.PlotEndX) && within(time, v.PlotOriginY, v.PlotEndY);
  else
    inside = within(horizontal, v.PlotOriginX, v.PlotEndX) &&
             (Plot.PlotUseReductionVelocity || within(vertical, v.PlotOriginY, v.PlotEndY));
  if (!inside) return;
  if (readout.ShowAmplitudes)
    WorkingInfo->setText(QString::fromStdString("sample: " + std::to_string(Analysis.CursorSampleNumber) +
                                                " trace: " + std::to_string(Analysis.CursorTraceNumber)));
  const auto magnitude = [](double value) {
    const double a = std::fabs(value);
    return FormatFixed(value, 8, a > 1000 ? 1 : a > 10 ? 3 : 5).substr(0, 20);
  };
  ShowCoordinates->item(2)->setText("");
  ShowCoordinates->item(0)->setText(QString::fromStdString("x: " + magnitude(horizontal)));
  ShowCoordinates->item(1)->setText(QString::fromStdString("y: " + magnitude(vertical)));
  if (Plot.PlotShowDepthAxis) ShowDepthAmplitude->item(1)->setText(QString::fromStdString("d: " + magnitude(depth)));
  if (readout.ShowAmplitudes)
    ShowDepthAmplitude->item(0)->setText(QString::fromStdString("A: " + magnitude(amplitude)));
  if (readout.TraceHeaderDistances)
    ShowCoordinates->item(2)->setText(QString::fromStdString("dist: " + magnitude(second)));
  // The read-out leaves the slot under the cursor current; others rely on slot 1.
  if (Slot != 1) {
    MakeLineCurrent(1);
    Analysis.CurrentReadoutSlot = 1;
  }
}

QImage TDataAnalysis::ImageAreaPicture() const {
  QRect area;
  for (int n = 1; n <= 4; ++n)
    if (!Image[n]->isHidden() && Image[n]->width() > 0) area |= Image[n]->geometry();
  if (!ColorBarsImage->isHidden()) area |= ColorBarsImage->geometry();
  if (area.isEmpty()) return QImage();
  return const_cast<TDataAnalysis*>(this)->grab(area).toImage();
}
