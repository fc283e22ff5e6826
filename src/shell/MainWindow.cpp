/*
 * Builds the program's start window, fills the shared startup and settings state, and opens the
 * analysis windows from buttons and menus. The constructor installs service objects through which
 * those windows call back into the shell, and the destructor puts the earlier ones back.
 * FormCreate shapes the window by the application title and reads the settings; the first
 * activation then opens the 2D window or asks for a project directory, unless the crosshole face
 * waits for a choice. Opening a module checks its launcher button, and a callback releases it. An
 * accepted close writes the settings.
 */
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QCloseEvent>
#include <QFontDialog>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <filesystem>
#include <malloc.h>

#include "shell/MainWindow.h"
#include "shell/MovieServices3D.h"
#include "analysis2d/CmpVelocityWindowServices.h"
#include "analysis2d/DataAnalysisWindow.h"
#include "core/AboutBox.h"
#include "core/HelpTopics.h"
#include "core/WindowKeys.h"
#include "core/ProjectDirectoryDialog.h"
#include "display/DIBPaintBox.h"
#include "display/ColorValue.h"
#include "display/Palettes.h"
#include "display/ProgramFontChoice.h"
#include "geometry/IntChoiceForm.h"
#include "modelling/model/ModelFiles.h"
#include "state/LayerModel.h"
#include "modelling/window/ModellingForm.h"
#include "output/WindowGlobalMenu.h"
#include "picking/PickFiles.h"
#include "state/PickState.h"
#include "traveltime/TravelTimeAnalysisForm.h"
#include "traveltime/TimeTerms.h"
#include "traveltime/TravelTimeServices.h"
#include "velocity/CmpVelocityServices.h"
#include "velocity/VorNmoForm.h"
#include "volume3d/pointview/Cube3DForm.h"
#include "volume3d/pointview/PointViewData.h"
#include "volume3d/pointview/PointViewServices.h"
#include "volume3d/window/Vor3DAnalysis.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "platform/Progress.h"
#include "platform/Prompter.h"
#include "platform/RadioGroup.h"
#include "platform/WindowActivation.h"
#include "shell/CmpWindowTools.h"
#include "shell/GlobalSettingsForm.h"
#include "shell/SettingsFile.h"
#include "shell/Startup.h"
#include "state/AnalysisState.h"
#include "state/CmpGeometryState.h"
#include "state/GlobalSettings.h"
#include "state/ImportState.h"
#include "state/ProfileState.h"
#include "state/ProgramFontState.h"

namespace fs = std::filesystem;

// The constructor points this at the new window and the destructor clears it, so the services
// below test it before use.
TVorlenWin* VorlenWin = nullptr;

namespace {

// The start picture is drawn once at this size; the label scales it, so resizing the window
// stretches the picture instead of drawing it again.
constexpr int kClientWidth = 527, kClientHeight = 328;
constexpr int kGroupWidth = 112;
constexpr int kChoiceHeight = 88;
// How often a close waiting for a cancelled run to end is tried again.
constexpr int kCloseRetryMs = 50;

// The picture of the start window: the active colour palette as a band.
QPixmap StartPicture() {
  QImage image(kClientWidth, kClientHeight, QImage::Format_RGB32);
  for (int x = 0; x < kClientWidth; ++x) {
    uint8_t r, g, b;
    // Spreads the colour indices 1 to 128 evenly over the width: x = 0 gives 1, x = 263 gives 1 +
    // 33401 / 526 = 64, and x = 526 gives 128.
    DisplayColorTableColor(1 + x * 127 / (kClientWidth - 1), r, g, b);
    for (int y = 0; y < kClientHeight; ++y) image.setPixel(x, y, qRgb(r, g, b));
  }
  QPainter painter(&image);
  painter.setPen(Qt::white);
  QFont font("Arial", 28, QFont::Bold);
  painter.setFont(font);
  painter.drawText(image.rect(), Qt::AlignCenter, "Vorlen");
  return QPixmap::fromImage(image);
}

}  // namespace

namespace {

// The global settings dialog and the settings file, for the 2D window.
class ShellServicesFor2DWindow : public DataAnalysisShellServices {
 public:
  void ShowGlobalSettings() override {
    if (!GlobalSettingsForm) return;
    GlobalSettingsForm->show();
    GlobalSettingsForm->raise();
  }
  void SaveSettings() override { SaveIniSettings(); }
  void FollowWorkingWindow(int Left, int Top) override {
    // Comparing the position first makes a repeated call with the same place do nothing.
    if (VorlenWin && VorlenWin->pos() != QPoint(Left, Top)) VorlenWin->move(Left, Top);
  }
};

class ShellServicesFor3DWindow : public Interpretation3DServices {
 public:
  void ReleaseLauncherButton() override {
    if (VorlenWin) VorlenWin->Button3Ddatainterpretation->setChecked(false);
  }
  // The import dialog belongs to the 2D window; its result comes back to the
  // 3D window through the caller code.
  void ShowImportDialog() override {
    if (!DataAnalysis) return;
    // Read before import1Click and written back after it, so the 3D window finds its own value
    // whatever the import set in between.
    const int32_t caller = Analysis.ImportCallerCode;
    DataAnalysis->import1Click(TAnalysisSender::None);
    Analysis.ImportCallerCode = caller;
  }
  // The model contours of the 3D window: the model record only, with undo copy.
  bool LoadModelFile(const std::string& fileName, bool Second) override {
    TLayerModelPointer& model = Second ? LayerModels.SecondModel : LayerModels.CurrentModel;
    // An empty slot goes through ResetModel before loading; a model that is already there is
    // passed on as it is.
    if (!model) ResetModel(model, true);
    // The leading :: selects the free function. Without it the name would mean this method, which
    // does not take these arguments.
    return ::LoadModelFile(fileName, false, model, true);
  }
};

class ShellServicesForTravelTimeWindow : public TravelTimeServices {
 public:
  void ReleaseLauncherButton() override {
    if (VorlenWin) VorlenWin->ButtonTravelTimeAnalysis->setChecked(false);
  }
  void ShowPickXYProjection(QWidget* Owner) override {
    TIntChoiceForm* form = EnsureIntChoiceForm(Owner);
    // The sender is handed over before show, so the form already knows its task when it appears.
    form->FormShow(TLineChoiceSender::TravelTimeXYProjection);
    form->show();
    form->raise();
  }
  void ShowCubePointView(QWidget* Owner, const TTimeTermPointGrid& Grid) override {
    // The three axes share one point count and differ only in start and increment.
    ShowCombinedPicksInPointView(Owner, {Grid.Points, Grid.StartX, Grid.IncrementX},
                                 {Grid.Points, Grid.StartY, Grid.IncrementY},
                                 {Grid.Points, Grid.StartTerm, Grid.IncrementTerm});
  }
  // The start model's settings go into the modelling window before it shows,
  // so that its FormShow takes the request with them.
  void ShowModellingWindow(QWidget* Owner, const TModellingWindowPresets* Presets) override {
    TModellingForm* form = EnsureModellingForm(Owner);
    // Without presets the modelling window keeps what its controls hold.
    if (Presets) {
      const int wave = form->WaveTypeBox->findText(QString::fromStdString(Presets->WaveTypeText));
      // findText returns -1 for a text that is not in the list; the current wave type then stays
      // selected.
      if (wave >= 0) form->WaveTypeBox->setCurrentIndex(wave);
      form->TopographyBox->setChecked(Presets->Topography);
      form->AltitudeBox->setChecked(Presets->Altitude);
      form->AltitudeReferenceEdit->setText(QString::fromStdString(Presets->AltitudeReferenceText));
      // Has to follow the last control change, or it would read old contents from the controls not
      // yet set.
      form->GetParametersFromControls();
    }
    ShowModellingForm(Owner);
  }
};

class ShellServicesForCmpWindow : public CmpVelocityServices {
 public:
  bool FilterUpgoingWaves(const std::string& Gather, const std::string& Output) override {
    return FilterCmpUpgoingWaves(Gather, Output);
  }
  bool EditFileHeader(const std::string& DataFileName) override {
    return EditCmpGatherHeader(VorNmoForm(), DataFileName);
  }
  void ReleaseLaunchers() override {
    if (VorlenWin) VorlenWin->ButtonCMPVelAnalysis->setChecked(false);
  }
  void ShowGlobalSettings() override {
    if (!GlobalSettingsForm) return;
    GlobalSettingsForm->show();
    GlobalSettingsForm->raise();
  }
  void ShowPrinterSetup() override { ShowPrinterSetupDialog(VorNmoForm()); }
  // Without a 2D window the item's start value holds: checked.
  bool FileInfoShown() override { return !DataAnalysis || DataAnalysis->ImageInfo1->isChecked(); }
  bool LoadTravelTimes(const std::string& FileName, int32_t FilterIndex, std::vector<TNmoTravelTime>& Picks,
                       std::string& DistanceDimension, std::string& TimeDimension) override {
    TPickList list;
    int32_t count = 0;
    bool error = false;
    std::string name = FileName;
    LoadPickFile(count, list, error, name, true, false, false, FilterIndex, false);
    if (error) return false;
    // Cleared only after a successful load, so a failed one leaves the caller's list as it was.
    Picks.clear();
    // Picks are numbered from 1. The second limit guards against a count larger than the list:
    // with a count of 5 and 3 records the loop ends after 3.
    for (int32_t i = 1; i <= count && i <= int32_t(list.Picks.size()); ++i) {
      const TPickRecord& p = list.Pick(i);
      Picks.push_back({p.ShotX, p.ShotY, p.ReceiverX, p.ReceiverY, p.Distance, p.Time, p.Code});
    }
    DistanceDimension = list.Header.PickDistanceUnit;
    TimeDimension = list.Header.PickTimeUnit;
    return true;
  }
};

// The 2D window's CMP panel opens the CMP window with the ensembles it wrote.
class ShellServicesForCmpPanel : public CmpVelocityWindowServices {
 public:
  bool ShowCmpVelocityWindow(QWidget* Owner) override {
    std::vector<std::string> names;
    // Ensemble files are numbered from 1, and the capacity limit keeps the index inside the name
    // list even if the count is larger.
    for (int32_t k = 1; k <= CmpGeometry.EnsembleFileCount && k <= kFileNameListCapacity; ++k)
      names.push_back(Import.FileNameList[size_t(k)]);
    // The callback below can run long after this call. A QPointer becomes null when its widget is
    // destroyed, so the callback can tell that the owner is gone.
    QPointer<QWidget> owner = Owner;
    ShowVorNmoForm(Owner, names, [owner] {
      if (!owner) return;
      // The button is found by its object name; renaming it in the panel would leave it pressed
      // without any error from the compiler.
      if (auto* button = owner->findChild<QAbstractButton*>("CMPVelocityAnalysis")) button->setChecked(false);
      if (VorlenWin) VorlenWin->CMPvelocityanalysis1->setEnabled(true);
    });
    return true;
  }
  void EnableMainWindowVelocityAnalysis(bool Enabled) override {
    if (VorlenWin) VorlenWin->CMPvelocityanalysis1->setEnabled(Enabled);
  }
};

// The global settings dialog for the "&Global" menus of the travel-time and
// modelling windows.
class ShellServicesForGlobalMenus : public GlobalMenuServices {
 public:
  void ShowGlobalSettings() override {
    if (!GlobalSettingsForm) return;
    GlobalSettingsForm->show();
    GlobalSettingsForm->raise();
  }
};
// Lives at namespace scope, unlike the other services, which the window owns. The pointer below
// keeps the services that were installed before, for the destructor to put back.
ShellServicesForGlobalMenus g_globalMenuServices;
GlobalMenuServices* g_previousGlobalMenuServices = nullptr;

}  // namespace

TVorlenWin::TVorlenWin(const std::string& programDirectory, const std::string& settingsDirectory, QWidget* parent)
    : QMainWindow(parent),
      services2D_(std::make_unique<ShellServicesFor2DWindow>()),
      services3D_(std::make_unique<ShellServicesFor3DWindow>()),
      movieServices3D_(std::make_unique<ShellMovieServicesFor3DWindow>()),
      servicesTravelTime_(std::make_unique<ShellServicesForTravelTimeWindow>()),
      servicesCmp_(std::make_unique<ShellServicesForCmpWindow>()),
      servicesCmpPanel_(std::make_unique<ShellServicesForCmpPanel>()) {
  // Set before anything else, because the services installed below reach the window through it.
  VorlenWin = this;
  // Each setter returns the services in force until now. They are kept so that the destructor can
  // hand them back.
  previousServices2D_ = SetDataAnalysisShellServices(services2D_.get());
  previousServices3D_ = SetInterpretation3DServices(services3D_.get());
  previousServicesTravelTime_ = SetTravelTimeServices(servicesTravelTime_.get());
  previousServicesCmp_ = SetCmpVelocityServices(servicesCmp_.get());
  previousServicesCmpPanel_ = SetCmpVelocityWindowServices(servicesCmpPanel_.get());
  g_previousGlobalMenuServices = SetGlobalMenuServices(&g_globalMenuServices);
  // Closing the modelling window releases its launcher.
  SetModellingFormClosedHandler([this] { ButtonModelling->setChecked(false); });
  // FormCreate resizes, hides and fills the controls, so they have to exist first.
  BuildControls();
  FormCreate(programDirectory, settingsDirectory);
}

TVorlenWin::~TVorlenWin() {
  // The comparison leaves the pointer alone if another window has taken it over in the meantime.
  if (VorlenWin == this) VorlenWin = nullptr;
  // The destructor body runs before the members are destroyed, so no window is left holding a
  // service object that this one owned.
  SetDataAnalysisShellServices(previousServices2D_);
  SetInterpretation3DServices(previousServices3D_);
  SetTravelTimeServices(previousServicesTravelTime_);
  SetCmpVelocityServices(previousServicesCmp_);
  SetCmpVelocityWindowServices(previousServicesCmpPanel_);
  SetGlobalMenuServices(g_previousGlobalMenuServices);
  SetModellingFormClosedHandler(nullptr);
}

void TVorlenWin::BuildControls() {
  setWindowTitle("Vorlen-Win");
  auto* client = new QWidget(this);
  setCentralWidget(client);

  Image1 = new QLabel(client);
  Image1->setObjectName("Image1");
  Image1->setScaledContents(true);
  Image1->setAlignment(Qt::AlignCenter);
  // Stays hidden; CreateAppPalette passes its DIB surface on.
  dpb = new TDIBPaintBox(client);
  dpb->setObjectName("dpb");
  dpb->hide();
  // The version text lies on the picture, in its bottom right corner.
  Memo1 = new QPlainTextEdit(Image1);
  Memo1->setObjectName("Memo1");
  Memo1->setReadOnly(true);
  Memo1->setPlainText("Vorlen-Win\nversion 1.0\nradar and seismic profiles");
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Room for three text lines plus 12 pixels: a line spacing of 15 gives a height of 57.
  Memo1->resize(170, 3 * Memo1->fontMetrics().lineSpacing() + 12);

  VorlenwGroupBox = new QGroupBox("Vorlenw_Modules", client);
  VorlenwGroupBox->setObjectName("VorlenwGroupBox");
  // The column is as wide as its longest caption needs, at least as designed.
  auto* launchers = new QVBoxLayout(VorlenwGroupBox);
  launchers->setContentsMargins(4, 4, 4, 4);
  launchers->setSpacing(6);
  const auto launcher = [&](const char* name, const char* caption) {
    auto* b = new QPushButton(caption, VorlenwGroupBox);
    b->setObjectName(name);
    // A user's click flips a checkable button before clicked is emitted. The click handlers
    // therefore check the button explicitly, or a second click on an open module would show it as
    // released.
    b->setCheckable(true);
    launchers->addWidget(b);
    return b;
  };
  Button2Ddataanalysis = launcher("Button2Ddataanalysis", "2D-dataanalysis");
  Button3Ddatainterpretation = launcher("Button3Ddatainterpretation", "3D-datainterpretation");
  ButtonModelling = launcher("ButtonModelling", "modelling");
  ButtonCMPVelAnalysis = launcher("ButtonCMPVelAnalysis", "CMP-vel.analysis");
  ButtonTravelTimeAnalysis = launcher("ButtonTravelTimeAnalysis", "traveltime analysis");
  launchers->addStretch(1);

  Tervala_StartBox = new QGroupBox("Tervala_StartBox", client);
  Tervala_StartBox->setObjectName("Tervala_StartBox");
  Tervala_StartBox->hide();
  // The order of the captions matters: Tervala_2DLumox_ChoiceClick takes index 0 as the crosshole
  // mode and index 1 as the Lumox 2D mode.
  Tervala_2DLumox_Choice = new RadioGroup("", {"Tervala", "Vorlen2DLumox"}, Tervala_StartBox);
  Tervala_2DLumox_Choice->setObjectName("Tervala_2DLumox_Choice");
  Tervala_2DLumox_Choice->setGeometry(6, 20, kClientWidth / 2 - 12, kChoiceHeight);

  QMenuBar* bar = menuBar();
  const auto item = [](QMenu* menu, const char* name, const char* caption) {
    QAction* a = menu->addAction(caption);
    a->setObjectName(name);
    return a;
  };
  Project1 = bar->addMenu("&Project");
  Project1->setObjectName("Project1");
  ProjectDir1 = item(Project1, "ProjectDir1", "&ProjectDir");
  Project1->addSeparator();
  exit1 = item(Project1, "exit1", "&Exit");
  modules = bar->addMenu("&Modules");
  modules->setObjectName("modules");
  N2Ddataanalysis1 = item(modules, "N2Ddataanalysis1", "&2D-data-analysis");
  CMPvelocityanalysis1 = item(modules, "CMPvelocityanalysis1", "&CMP(1D)-velocity analysis");
  N3Ddatainterpretation1 = item(modules, "N3Ddatainterpretation1", "&3D-datainterpretation");
  modelling1 = item(modules, "modelling1", "&modelling");
  traveltimeanalysis1 = item(modules, "traveltimeanalysis1", "&traveltime analysis 2D");
  tervalatesting1 = item(modules, "tervalatesting1", "tervala testing");
  modules->setToolTipsVisible(true);
  global1 = bar->addMenu("&Global");
  global1->setObjectName("global1");
  global1->setToolTipsVisible(true);
  printer1 = item(global1, "printer1", "printersetup");
  info1 = item(global1, "info1", "info");
  fonts1 = global1->addMenu("fonts");
  fonts1->setObjectName("fonts1");
  Textfont1 = item(fonts1, "Textfont1", "&Text font");
  Numberfont1 = item(fonts1, "Numberfont1", "&Number font");
  Symbolfont1 = item(fonts1, "Symbolfont1", "&Symbol font");
  ReportFont1 = item(fonts1, "ReportFont1", "&ReportFont");
  globalsettings1 = item(global1, "globalsettings1", "global settings");
  Help1 = bar->addMenu("&Help");
  Help1->setObjectName("Help1");
  About1 = item(Help1, "About1", "&About");
  Content1 = item(Help1, "Content1", "&Content");
  exit3 = bar->addAction("&Exit");
  exit3->setObjectName("exit3");
  // F1 on an open menu opens its page.
  for (const auto& [menu, context] : {std::pair{Project1, 9000}, {modules, 9100}, {global1, 10200}, {Help1, 10400}})
    SetHelpContext(menu, context);

  // Button and menu item share one handler. The buttons use clicked, not toggled, because
  // setChecked emits toggled but not clicked; releasing a launcher from a callback thus does not
  // open its window again.
  connect(Button2Ddataanalysis, &QPushButton::clicked, this, [this] { N2Ddataanalysis1Click(); });
  connect(N2Ddataanalysis1, &QAction::triggered, this, [this] { N2Ddataanalysis1Click(); });
  connect(ButtonCMPVelAnalysis, &QPushButton::clicked, this, [this] { CMPvelocityanalysis1Click(); });
  connect(CMPvelocityanalysis1, &QAction::triggered, this, [this] { CMPvelocityanalysis1Click(); });
  connect(Button3Ddatainterpretation, &QPushButton::clicked, this, [this] { N3Ddatainterpretation1Click(); });
  connect(N3Ddatainterpretation1, &QAction::triggered, this, [this] { N3Ddatainterpretation1Click(); });
  connect(ButtonModelling, &QPushButton::clicked, this, [this] { modelling1Click(); });
  connect(modelling1, &QAction::triggered, this, [this] { modelling1Click(); });
  connect(ButtonTravelTimeAnalysis, &QPushButton::clicked, this, [this] { traveltimeanalysis1Click(); });
  connect(traveltimeanalysis1, &QAction::triggered, this, [this] { traveltimeanalysis1Click(); });
  connect(tervalatesting1, &QAction::triggered, this, [this] { tervalatesting1Click(); });
  // clicked is also emitted when the selected choice is clicked again, so the handler can run more
  // than once for the same item.
  for (int i = 0; i < Tervala_2DLumox_Choice->ItemCount(); ++i)
    connect(Tervala_2DLumox_Choice->Item(i), &QRadioButton::clicked, this, [this] { Tervala_2DLumox_ChoiceClick(); });
  connect(ProjectDir1, &QAction::triggered, this, [this] { ProjectDir1Click(); });
  connect(exit1, &QAction::triggered, this, [this] { exit3Click(); });
  connect(exit3, &QAction::triggered, this, [this] { exit3Click(); });
  connect(printer1, &QAction::triggered, this, [this] { printer1Click(); });
  connect(info1, &QAction::triggered, this, [this] { info1Click(); });
  connect(Textfont1, &QAction::triggered, this, [this] { Textfont1Click(); });
  connect(Numberfont1, &QAction::triggered, this, [this] { Numberfont1Click(); });
  connect(Symbolfont1, &QAction::triggered, this, [this] { Symbolfont1Click(); });
  connect(ReportFont1, &QAction::triggered, this, [this] { ReportFont1Click(); });
  connect(globalsettings1, &QAction::triggered, this, [this] { globalsettings1Click(); });
  connect(About1, &QAction::triggered, this, [this] { About1Click(); });
  connect(Content1, &QAction::triggered, this, [this] { Content1Click(); });

  // The font dialog has no colour: the colour of the program font stays.
  ChooseFont = [this](QFont& font, QColor&) {
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, font, this);
    // After Cancel ok is false, and the caller's font stays untouched.
    if (ok) font = chosen;
    return ok;
  };

  // The menu bar takes its space from the window, so its height is added to leave the client area
  // its full 328 pixels.
  resize(kClientWidth, kClientHeight + menuBar()->sizeHint().height());
  Image1->setGeometry(GroupWidth(), 0, kClientWidth - GroupWidth(), kClientHeight);
}

// The order of the steps counts: the title decides the face and the mode flags, InitStartupState
// precedes the module display that reads its result, and the settings are read before the picture
// is drawn.
void TVorlenWin::FormCreate(const std::string& programDirectory, const std::string& settingsDirectory) {
  WindowSettingsState& w = WindowSettings;
  // What the window has besides the picture: a menu bar of 25 pixels gives 353 - 328 = 25.
  w.MainWindowFrameHeight = height() - Image1->height();
  const std::string& title = Startup.ApplicationTitle;
  const StartFace face = FaceOfTitle(title);
  if (face == StartFace::Crosshole) {
    VorlenwGroupBox->hide();
    // Half the width, and a height for the menu bar, the choice and a margin: with a menu bar of
    // 25 pixels, 353 + 88 - 328 + 30 = 143.
    resize(width() / 2, height() + kChoiceHeight - Image1->height() + 30);
    GlobalSettings.CrossholeMode = true;
    GlobalSettings.CrossholeFromModuleMenu = false;
    setWindowTitle(QString::fromStdString(title));
    // These menus disappear, but the exit item sits directly on the menu bar and stays, so the
    // user can still leave the program.
    for (QMenu* m : {modules, Project1, global1, Help1}) m->menuAction()->setVisible(false);
    Memo1->hide();
    Image1->hide();
    Tervala_StartBox->show();
  } else if (face == StartFace::Lumox2D) {
    VorlenwGroupBox->hide();
    // Twice the height besides the picture: with a menu bar of 25 pixels the window becomes 50
    // high.
    resize(width() / 2, (height() - Image1->height()) * 2);
    GlobalSettings.Lumox2DMode = true;
    setWindowTitle(QString::fromStdString(title));
    for (QMenu* m : {modules, Project1, global1, Help1}) m->menuAction()->setVisible(false);
    Memo1->hide();
  } else if (QScreen* screen = QGuiApplication::primaryScreen()) {
    QRect r = frameGeometry();
    r.moveCenter(screen->availableGeometry().center());
    move(r.topLeft());
  }
  w.WindowFrameWidth = frameGeometry().width() - width() + 2;

  InitStartupState(programDirectory, settingsDirectory);
  UpdateModuleVisibility();
  ReadIniSettings();
  // Keeps a copy of the profile as it stands right after the settings are read, before any window
  // can change it.
  StartupProfile = Profile;
  // The picture samples the colour table, so it is drawn after the settings have been read.
  Image1->setPixmap(StartPicture());
  CreateAppPalette();

  // These flags change after UpdateModuleVisibility has run. The display needs no second update,
  // since both reduced faces hide the modules menu and the launcher column.
  if (face != StartFace::Full) {
    Startup.Module2DAvailable = true;
    Startup.ModuleCMPAvailable = Startup.Module3DAvailable = false;
    Startup.ModuleModellingAvailable = Startup.ModuleTravelTimeAvailable = false;
  }
  if (face != StartFace::Lumox2D) {
    w.MainWindowFrameHeight = height() - Image1->height();
    // isHidden asks for the box's own state. isVisible would be false here as long as the window
    // itself has not been shown.
    if (!Tervala_StartBox->isHidden()) w.MainWindowFrameHeight = height() - Tervala_StartBox->height();
  }
  FormResize();
}

void TVorlenWin::UpdateModuleVisibility() {
  const StartupStateData& s = Startup;
  N2Ddataanalysis1->setVisible(s.Module2DAvailable);
  CMPvelocityanalysis1->setVisible(s.Module2DAvailable);
  tervalatesting1->setVisible(s.Module2DAvailable);
  N3Ddatainterpretation1->setVisible(s.Module3DAvailable);
  // Modelling is also offered when only the travel-time module is available.
  modelling1->setVisible(s.ModuleModellingAvailable || s.ModuleTravelTimeAvailable);
  traveltimeanalysis1->setVisible(s.ModuleTravelTimeAvailable);
  // The visibility of a QAction is its own flag and holds before the window is shown, so the
  // buttons can copy it already during FormCreate.
  Button2Ddataanalysis->setVisible(N2Ddataanalysis1->isVisible());
  Button3Ddatainterpretation->setVisible(N3Ddatainterpretation1->isVisible());
  ButtonCMPVelAnalysis->setVisible(CMPvelocityanalysis1->isVisible());
  ButtonModelling->setVisible(modelling1->isVisible());
  ButtonTravelTimeAnalysis->setVisible(traveltimeanalysis1->isVisible());
}

void TVorlenWin::CreateAppPalette(int icode) { ::CreateAppPalette(App_Palette, &dpb->DIBSurface(), icode); }

// The start paths show the 2D window in front, but not modal: the windows it
// opens (step dialogs, the CMP window, the import dialog) and those open
// already keep taking input. The reduced faces end the program when it
// closes (its FormClose).
void TVorlenWin::Show2DWindow() {
  if (!DataAnalysis) return;
  DataAnalysis->show();
  DataAnalysis->activateWindow();
}

void TVorlenWin::DataAnalysisClosed() {
  Button2Ddataanalysis->setChecked(false);
  // An ordinary close needs no more than the released button; the rest undoes what
  // tervalatesting1Click set up.
  if (!crossholeTestingRun_) return;
  crossholeTestingRun_ = false;
  // The window is set up for normal use again; FormShow renews the rest at its next showing.
  GlobalSettings.CrossholeMode = false;
  // The offset saved by tervalatesting1Click. It and the mode have to be back before FormCreate
  // sets up the 2D window again.
  WindowSettings.ImageLeftOffset = crossholeLeftOffset_;
  if (DataAnalysis) DataAnalysis->FormCreate();
}

// Runs at each activation. Once the first start action is done, it just clears the two import
// fields.
void TVorlenWin::FormActivate() {
  // A re-activation while the first start action is still running (its
  // dialog closing) must not start it again.
  if (startActionRunning_) return;
  Import.DirectImportFormat = 0;
  Import.StartFileMode = 0;
  if (!Startup.FirstActivationPending) return;
  // In crosshole mode neither branch below runs, and the start action stays pending until
  // Tervala_2DLumox_ChoiceClick clears it.
  startActionRunning_ = true;
  if (GlobalSettings.Lumox2DMode) {
    Dirs.ProjectDirectory = Lumox2DProjectDirectory(Dirs.ProgramDirectory, DefaultDataDirectory());
    for (const char* folder : {"PROCDATA", "ROHDATA"}) {
      const fs::path path = fs::path(Dirs.ProjectDirectory) / folder;
      std::error_code ec;
      // Changing into the folder doubles as the test for its existence. An existing folder becomes
      // the working directory of the process; a missing one is created but not entered.
      fs::current_path(path, ec);
      if (ec) fs::create_directories(path, ec);
    }
    // Cleared before the 2D window shows, so that activations caused by the showing find nothing
    // pending.
    Startup.FirstActivationPending = false;
    Show2DWindow();
  } else if (!GlobalSettings.CrossholeMode) {
    if (ChooseStartAction(FirstArgument) == StartAction::Open2DWindow) {
      Startup.FirstActivationPending = false;
      Show2DWindow();
      // Cleared a second time after the window has been shown, so that values from this start do
      // not reach a later import.
      Import.DirectImportFormat = 0;
      Import.StartFileMode = 0;
    } else {
      // A file the start cannot open is not dropped without a word.
      if (!FirstArgument.empty()) ShowErrorOk("unknown format of start file " + ShownName(FirstArgument));
      TProjectdirectory dialog(this);
      dialog.exec();
      Startup.FirstActivationPending = false;
    }
  }
  startActionRunning_ = false;
}

// At least 112 pixels, more if the captions need it: a size hint of 140 gives 140.
int TVorlenWin::GroupWidth() const { return std::max(kGroupWidth, VorlenwGroupBox->sizeHint().width()); }

// Places the children by hand because the client widget has no layout. FormCreate calls it as
// well, after it has decided which parts are hidden.
void TVorlenWin::FormResize() {
  WindowSettingsState& w = WindowSettings;
  const QWidget* client = centralWidget();
  const int cw = client->width(), ch = client->height();
  // A hidden launcher column leaves its width to the picture.
  const int left = VorlenwGroupBox->isHidden() ? 0 : GroupWidth();
  VorlenwGroupBox->setGeometry(0, 0, GroupWidth(), ch);
  Image1->setGeometry(left, 0, cw - left, ch);
  Tervala_StartBox->setGeometry(0, 0, cw, ch);
  Memo1->move(Image1->width() - Memo1->width() - 5, Image1->height() - Memo1->height() - 5);
  // In the Lumox 2D mode the frame height keeps the value from FormCreate. Otherwise it is what
  // the window has besides the picture, or besides the start box while that one is in use.
  if (!GlobalSettings.Lumox2DMode) {
    w.MainWindowFrameHeight = height() - Image1->height();
    if (!Tervala_StartBox->isHidden()) w.MainWindowFrameHeight = height() - Tervala_StartBox->height();
  }
  w.ImageAreaHeight = Image1->height();
}

void TVorlenWin::FormClose() {
  // A closed window can receive another close; the flag keeps the settings from being written
  // twice.
  if (closed_) return;
  closed_ = true;
  SaveIniSettings();
}

void TVorlenWin::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  // The event arrives both when the window gains and when it loses activation; only gaining counts
  // here.
  if (event->type() == QEvent::ActivationChange && isActiveWindow())
    TakeUpActivation(*this, {}, [this] { FormActivate(); });
}

// Without a window manager (a bare X server) the window is never activated;
// the first start action then runs once the window is shown.
void TVorlenWin::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (!Startup.FirstActivationPending) return;
  // The zero delay lets the show event finish first. The flags are tested again inside, since a
  // regular activation may have come in between, and passing this as context drops the call if the
  // window is destroyed.
  QTimer::singleShot(0, this, [this] {
    if (Startup.FirstActivationPending && !startActionRunning_) FormActivate();
  });
}

void TVorlenWin::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  FormResize();
}

void TVorlenWin::closeEvent(QCloseEvent* event) {
  // A close that arrives while a conversion or a processing run waits at a
  // progress point cancels the run as its Cancel button would; the window
  // closes once the run has ended.
  Progress& progress = CurrentProgress();
  if (progress.atProgressPoint()) {
    progress.requestCancel();
    event->ignore();
    // The retry comes through this handler again, so it repeats every 50 ms until no run waits at
    // a progress point. Until then nothing is saved and OnClosed is not called.
    QTimer::singleShot(kCloseRetryMs, this, [this] { close(); });
    return;
  }
  FormClose();
  event->accept();
  // Called last, when the settings are saved and the close is accepted.
  if (OnClosed) OnClosed();
}

void TVorlenWin::N2Ddataanalysis1Click() {
  GlobalSettings.CrossholeMode = false;
  if (!DataAnalysis) return;
  Button2Ddataanalysis->setChecked(true);
  DataAnalysis->show();
  DataAnalysis->raise();
  DataAnalysis->activateWindow();
}

void TVorlenWin::CMPvelocityanalysis1Click() {
  ShowVorNmoForm(this);
  ButtonCMPVelAnalysis->setChecked(true);
}
void TVorlenWin::N3Ddatainterpretation1Click() {
  ShowVor3DAnalysis(this);
  Button3Ddatainterpretation->setChecked(true);
}
void TVorlenWin::modelling1Click() {
  // The launcher opens the window plain, whatever another window asked of it before.
  GlobalSettings.ModellingStartRequest = 0;
  ShowModellingForm(this);
  ButtonModelling->setChecked(true);
}
void TVorlenWin::traveltimeanalysis1Click() {
  ShowTravelTimeAnalysisForm(this);
  ButtonTravelTimeAnalysis->setChecked(true);
}

void TVorlenWin::tervalatesting1Click() {
  // The checked launcher stands for an open 2D window. FormCreate below would set that window up
  // anew while it is in use.
  if (Button2Ddataanalysis->isChecked()) {
    ShowInformation("2D-datanalysis menu must be first closed");
    return;
  }
  if (!DataAnalysis) return;
  // Saved before FormCreate sets up the window for crosshole work; DataAnalysisClosed puts it
  // back.
  crossholeLeftOffset_ = WindowSettings.ImageLeftOffset;
  crossholeTestingRun_ = true;
  // Both flags are set before FormCreate, so that the setup already finds them. The second one
  // tells this run from a start with the crosshole title, where it is false.
  GlobalSettings.CrossholeMode = true;
  GlobalSettings.CrossholeFromModuleMenu = true;
  DataAnalysis->FormCreate();
  Button2Ddataanalysis->setChecked(true);
  Show2DWindow();
}

void TVorlenWin::Tervala_2DLumox_ChoiceClick() {
  // Both modes are switched off first, so at most one is on afterwards, and neither if no choice
  // is selected.
  GlobalSettings.CrossholeMode = false;
  GlobalSettings.Lumox2DMode = false;
  const int choice = Tervala_2DLumox_Choice->ItemIndex();
  if (choice == 1) {
    GlobalSettings.Lumox2DMode = true;
    Startup.ApplicationTitle = kLumox2DTitle;
    Startup.HelpFile = HelpFileFor(true);
  } else if (choice == 0) {
    GlobalSettings.CrossholeMode = true;
    Startup.HelpFile = HelpFileFor(false);
  }
  Dirs.ProjectDirectory = Dirs.ProgramDirectory;
  // Without this a later activation would still run the first start action, which in the Lumox 2D
  // mode would replace the project directory just set.
  Startup.FirstActivationPending = false;
  Show2DWindow();
}

void TVorlenWin::ProjectDir1Click() {
  TProjectdirectory dialog(this);
  dialog.exec();
}

void TVorlenWin::exit3Click() { close(); }

void TVorlenWin::printer1Click() { ShowPrinterSetupDialog(this); }

void TVorlenWin::info1Click() {
  // Heap use as glibc counts it: bytes handed out from its arenas plus bytes in blocks mapped
  // separately, which is where large allocations usually go. Stacks and program code are not
  // included.
  const struct mallinfo2 m = mallinfo2();
  ShowInformation("used memory: " + FormatInt(int64_t(m.uordblks + m.hblkhd)));
}

void TVorlenWin::FontItemClick(TProgramFont& Font) {
  ChooseProgramFont(Font, ChooseFont);
}

// The entry is passed by reference, so a chosen font goes straight into ProgramFonts.
void TVorlenWin::Textfont1Click() { FontItemClick(ProgramFonts.TextFont); }
void TVorlenWin::Numberfont1Click() { FontItemClick(ProgramFonts.NumberFont); }
void TVorlenWin::Symbolfont1Click() { FontItemClick(ProgramFonts.SymbolFont); }
void TVorlenWin::ReportFont1Click() { FontItemClick(ProgramFonts.ReportFont); }

void TVorlenWin::globalsettings1Click() {
  // The menu item stays enabled without a dialog and then has no effect.
  if (!GlobalSettingsForm) return;
  GlobalSettingsForm->show();
  GlobalSettingsForm->raise();
  GlobalSettingsForm->activateWindow();
}

void TVorlenWin::About1Click() {
  TAboutBox box(this);
  box.exec();
}

void TVorlenWin::Content1Click() { ShowHelpTopic(100); }
