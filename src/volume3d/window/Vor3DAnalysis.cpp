// The frame of the 3D window: controls and menus, first show, activation,
// closing, the settings it keeps and the general menu items.
#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QShowEvent>
#include <QSlider>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QFontDialog>

#include "volume3d/window/Vor3DAnalysis.h"
#include "volume3d/window/Vor3DMovieServices.h"
#include "core/AboutBox.h"
#include "core/CoreFiles.h"
#include "core/FileNameRoutines.h"
#include "core/HelpTopics.h"
#include "core/HeaderRecord.h"
#include "core/ProjectDirectoryDialog.h"
#include "core/FileNaming.h"
#include "display/LanguageMenu.h"
#include "display/Palettes.h"
#include "display/PlotOptionsDialog.h"
#include "display/ZoomWindow.h"
#include "output/DataExportForm.h"
#include "output/WindowGlobalMenu.h"
#include "geometry/FileHeaderWindow.h"
#include "geometry/IntChoiceForm.h"
#include "state/GeometryState.h"
#include "platform/WindowFit.h"
#include "platform/FlowLayout.h"
#include "platform/Numbers.h"
#include "platform/Prompter.h"
#include "platform/RadioGroup.h"
#include "platform/ServiceSlot.h"
#include "state/AdaptationState.h"
#include "state/AnalysisState.h"
#include "state/DisplaySettings.h"
#include "state/EditValueTable.h"
#include "state/GlobalSettings.h"
#include "state/ImportState.h"
#include "state/CubeViewState.h"
#include "state/CurrentStep.h"
#include "state/OneDProcessingState.h"
#include "state/Interpretation3DState.h"
#include "state/LineSlots.h"
#include "state/ProfileState.h"
#include "state/Volume3DState.h"
#include "volume3d/display/CutGeometry.h"
#include "volume3d/display/CutLabels.h"
#include "volume3d/display/CutPlotter.h"
#include "volume3d/pointview/Cube3DForm.h"
#include "volume3d/window/Vor3DProcessingForm.h"

namespace {

// The pointer becomes null by itself when the window is destroyed. Since the window deletes itself
// on close, Vor3DAnalysis() then returns null and the next ShowVor3DAnalysis builds a new one.
QPointer<TVor3DAnalysis> g_window;
// The slot below keeps to the address of this object, so it is defined first: statics of one file
// are destroyed in reverse order, and this one therefore outlives the slot.
Interpretation3DServices g_quietServices;
ServiceSlot<Interpretation3DServices> g_services("Interpretation3DServices", &g_quietServices);

// Hands the same pointer back with its own type, so a widget can be created, named and stored in a
// member in one expression.
template <class T>
T* Named(T* widget, const char* name) {
  widget->setObjectName(name);
  return widget;
}

// The button belongs to its parent but is in no layout yet; the caller has to add it to one.
// Without a hint the tool tip stays empty.
QToolButton* Button(QWidget* parent, const char* name, const char* caption, bool checkable = false,
                    const char* hint = nullptr) {
  auto* b = Named(new QToolButton(parent), name);
  b->setText(caption);
  b->setCheckable(checkable);
  if (hint) b->setToolTip(hint);
  return b;
}

// A small axis cross beside the cut buttons: which axis runs right, which
// down and which into the picture, for data whose cut directions are not the
// usual x, y and time.
QLabel* DirectionPicture(QWidget* parent, const char* name, const char* right, const char* down,
                         const char* depth) {
  auto* label = Named(new QLabel(parent), name);
  QPixmap picture(44, 30);
  picture.fill(Qt::white);
  QPainter p(&picture);
  QFont font = p.font();
  font.setPixelSize(9);
  p.setFont(font);
  // The axes start at (8, 6) and end at (30, 6), (8, 26) and (20, 18). The letters are placed by
  // hand just beyond these ends, so moving the origin or changing a length means moving the three
  // text points too.
  const QPoint o(8, 6);
  p.drawLine(o, o + QPoint(22, 0));
  p.drawLine(o, o + QPoint(0, 20));
  p.drawLine(o, o + QPoint(12, 12));
  p.drawText(QPoint(33, 10), right);
  p.drawText(QPoint(2, 29), down);
  p.drawText(QPoint(22, 25), depth);
  // The painter has to let go of the pixmap before the label takes it over.
  p.end();
  label->setPixmap(picture);
  label->hide();
  return label;
}

QLineEdit* Edit(QWidget* parent, const char* name, const char* hint = nullptr) {
  auto* e = Named(new QLineEdit(parent), name);
  if (hint) e->setToolTip(hint);
  return e;
}

QSlider* Track(QWidget* parent, const char* name) {
  auto* t = Named(new QSlider(Qt::Horizontal, parent), name);
  // With tracking on, valueChanged comes during the drag and not just on release, so the picture
  // can follow the thumb.
  t->setTracking(true);
  return t;
}

// Shows and hides a side area with the option group it scrolls, so that
// showing or hiding the group works as before.
class SideAreaFollower : public QObject {
 public:
  // The box is the parent, so the follower is deleted together with the widget it watches.
  SideAreaFollower(QWidget* Box, QScrollArea* Area) : QObject(Box), area_(Area) {}
  bool eventFilter(QObject*, QEvent* event) override {
    // These two events reach the box when it is shown or hidden relative to its parent, even while
    // the area around it is hidden. A plain Show event would not come then, and the area could
    // never be opened again through the box.
    if (event->type() == QEvent::ShowToParent) area_->show();
    if (event->type() == QEvent::HideToParent) area_->hide();
    // Returning false lets the event go on to the box, which still has to handle it.
    return false;
  }

 private:
  QScrollArea* area_;
};

void PutInSideArea(QWidget* Client, QWidget* Box, const char* Name) {
  // Read before the box moves into the area, because changing the parent can alter this state.
  // isHidden() asks whether the box was hidden explicitly; isVisible() would be false for both
  // groups here, as the window itself is not on the screen yet.
  const bool shown = !Box->isHidden();
  auto* area = Named(new QScrollArea(Client), Name);
  area->setWidgetResizable(true);
  area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  area->setFrameShape(QFrame::NoFrame);
  area->setWidget(Box);
  area->setVisible(shown);
  // Installed last, so the events caused by moving the box do not reach the follower.
  Box->installEventFilter(new SideAreaFollower(Box, area));
}

}  // namespace

void Interpretation3DServices::ShowImportDialog() { ThrowMissingService("Interpretation3DServices::ShowImportDialog"); }
void Interpretation3DServices::RunProcessingOptions(TVor3DProcessingForm& form) { form.exec(); }
void Interpretation3DServices::ShowProjectDirectory() {
  TProjectdirectory dialog(Vor3DAnalysis());
  dialog.exec();
}
// The font is written back just when the user confirms; after a cancel the caller's font is as it
// was. The colour is left alone, since this dialog has no colour to offer.
bool Interpretation3DServices::ChooseFont(QFont& font, QColor&) {
  bool ok = false;
  const QFont chosen = QFontDialog::getFont(&ok, font, Vor3DAnalysis());
  if (ok) font = chosen;
  return ok;
}
// The result is the flag left in HeaderWindows, not the way the dialog was closed.
bool Interpretation3DServices::EditFileHeader(const std::string& DataFile) {
  TFileHeader editor(Vor3DAnalysis(), DataFile);
  editor.exec();
  return HeaderWindows.FileHeaderSaved;
}
// The 2D window's core file reader; false, with the cores kept, when the
// file is refused.
bool Interpretation3DServices::LoadCoreData(const std::string& coreFile, const std::string& dataFile) {
  // The local copy takes up changes to the name that the reader may make, so the caller's string
  // stays as it is. The leading :: is needed: without it the call would find this method again and
  // recurse without end.
  std::string name = coreFile;
  return ::LoadCoreData(name, dataFile);
}

// The menu handlers ask for the services at the moment of the click and do not keep the reference,
// so a replacement set later takes effect at the next use.
Interpretation3DServices& CurrentInterpretation3DServices() { return g_services.Get(); }
Interpretation3DServices* SetInterpretation3DServices(Interpretation3DServices* services) {
  return g_services.Set(services);
}

TVor3DAnalysis* Vor3DAnalysis() { return g_window.data(); }

// Reuses the open window if there is one. On a new window show() leads through showEvent to
// FormShow, which sets the first values; FormActivate reads them and therefore comes after it.
TVor3DAnalysis* ShowVor3DAnalysis(QWidget* parent) {
  if (!g_window) {
    g_window = new TVor3DAnalysis(parent);
    g_window->setAttribute(Qt::WA_DeleteOnClose);
  }
  g_window->show();
  g_window->raise();
  g_window->activateWindow();
  // Called directly in addition to the activation event handled in event(), so it can run twice in
  // a row. FormActivate has to stay repeatable for that reason.
  g_window->FormActivate(T3DSender::None);
  return g_window.data();
}

// Does nothing when the window has been closed in the meantime. The sender carries no file name,
// so the name has to be in Volume3D before LoadDataClick is called.
void Load3DFileAfterImport(const std::string& DataFile) {
  TVor3DAnalysis* w = Vor3DAnalysis();
  if (!w) return;
  Volume3D.Cube3DFileNames[1] = DataFile;
  w->LoadDataClick(T3DSender::Import3DFile);
}

// --- the image views -------------------------------------------------------

T3DImageView::T3DImageView(QWidget* parent) : QWidget(parent) { setMouseTracking(true); }

// Takes the size of the picture, so that the surrounding scroll area scrolls it pixel by pixel.
// The cross of the former picture is dropped; (-1, -1) means that none is drawn.
void T3DImageView::SetPicture(const QImage& image) {
  Picture = image;
  LargeCross = QPoint(-1, -1);
  resize(image.size());
  update();
}

void T3DImageView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  if (!Picture.isNull()) p.drawImage(0, 0, Picture);
  // The cross is painted over the picture on the widget and not into Picture, so removing it takes
  // no more than a repaint. A negative x alone switches it off.
  if (LargeCross.x() >= 0) {
    p.setPen(Qt::black);
    p.drawLine(0, LargeCross.y(), width() - 1, LargeCross.y());
    p.drawLine(LargeCross.x(), 0, LargeCross.x(), height() - 1);
  }
}

void T3DImageView::mouseMoveEvent(QMouseEvent* e) {
  // The callbacks receive just the coordinates, so the button state is stored first for them to
  // read from the view.
  Buttons = e->buttons();
  if (OnMouseMove) OnMouseMove(e->position().toPoint().x(), e->position().toPoint().y());
}

void T3DImageView::mousePressEvent(QMouseEvent* e) {
  Buttons = e->buttons();
  // Needed at the release: by then buttons() no longer contains the button that was let go, and
  // PressedButton still tells which one started the action.
  PressedButton = e->button();
  if (OnMouseDown) OnMouseDown(e->position().toPoint().x(), e->position().toPoint().y());
}

void T3DImageView::mouseReleaseEvent(QMouseEvent* e) {
  Buttons = e->buttons();
  if (OnMouseUp) OnMouseUp(e->position().toPoint().x(), e->position().toPoint().y());
}

// --- creation ----------------------------------------------------------------

TVor3DAnalysis::TVor3DAnalysis(QWidget* parent) : QMainWindow(parent, Qt::Window) {
  setObjectName("Vor3DAnalysis");
  setWindowTitle("Vorlenw - 3D-datainterpretation");
  resize(1000, 750);
  // The order matters here: InstallScrollBoxHandlers needs the scroll boxes that BuildControls
  // creates. The menus come before the controls, so a menu handler may use a control when it is
  // clicked but not while the menu is being built.
  BuildMenus();
  BuildControls();
  InstallScrollBoxHandlers();
  AutoscrollTimer = new QTimer(this);
  // An interval of 0 makes the timer fire whenever the event queue is empty, so scrolling goes as
  // fast as the plots allow while clicks are still handled. The timer is just prepared here and
  // not started.
  AutoscrollTimer->setInterval(0);
  connect(AutoscrollTimer, &QTimer::timeout, this, [this] { AutoscrollTick(); });
  N3Dfile1->setVisible(false);
  // While this is set, event() and resizeEvent() skip their work, as the shared state still lacks
  // the values of this window. FormShow clears it and FormClose sets it again.
  Window3D.FirstShowPending = true;
  // The former registration is kept so that the destructor can put it back; the two calls must
  // stay paired.
  previousPlotOptionsWindow_ = RegisterPlotOptionsWindow(PlotOptionsCaller::Interpretation3D, this);
  InstallLoadLink();
  RegisterLanguageMenu(2, this);
}

// Takes the window out of the shared tables before its memory goes, since these entries would
// otherwise point to a destroyed object.
TVor3DAnalysis::~TVor3DAnalysis() {
  Window3D.IndCutEditsPresent = false;
  RegisterLanguageMenu(2, nullptr);
  RegisterPlotOptionsWindow(PlotOptionsCaller::Interpretation3D, previousPlotOptionsWindow_);
}

// The items are connected through triggered, which setChecked does not emit, so setting the marks
// does not run the language handlers again.
void TVor3DAnalysis::SetLanguageChecks(bool englishChecked, bool germanChecked) {
  english->setChecked(englishChecked);
  german->setChecked(germanChecked);
}

namespace {
void ShowAboutBoxOver(QWidget* owner) {
  TAboutBox box(owner);
  box.exec();
}
}  // namespace


// Actions are created through two local helpers. One adds a named entry and leaves the connection
// to the caller, the other also connects it to LoadDataClick with a sender value that tells the
// menu entries apart. Entries that other methods check, enable or hide are kept in members.
void TVor3DAnalysis::BuildMenus() {
  QMenuBar* bar = menuBar();
  auto item = [this](QMenu* menu, const char* name, const char* caption) {
    QAction* a = menu->addAction(caption);
    a->setObjectName(name);
    return a;
  };
  auto load = [this, &item](QMenu* menu, const char* name, const char* caption, T3DSender sender) {
    QAction* a = item(menu, name, caption);
    // The sender is captured by value because the handler outlives this method; the helper itself
    // may hold item by reference, as it is used just while the menus are built.
    connect(a, &QAction::triggered, this, [this, sender] { LoadDataClick(sender); });
    return a;
  };

  QMenu* file = bar->addMenu("&File");
  connect(item(file, "ProjectDir1", "&ProjectDir"), &QAction::triggered, this, [this] { ProjectDir1Click(); });
  QMenu* open3D = file->addMenu("&Open 3D-file");
  load(open3D, "rohdata1", "&rawdata", T3DSender::rohdata1);
  load(open3D, "procdata1", "&procdata", T3DSender::procdata1);
  load(open3D, "procdatafilter1", "&procdata filter", T3DSender::procdatafilter1);
  load(open3D, "duroRev3O1", "&DuroRev3O", T3DSender::duroRev3O1);
  // Kept in a member because the constructor hides this entry once the menus stand.
  N3Dfile1 = load(open3D, "N3Dfile1", "3D-file", T3DSender::N3Dfile1);
  QMenu* open2nd = file->addMenu("Open second 3D-file");
  load(open2nd, "rohdata2", "&rawdata", T3DSender::rohdata2);
  load(open2nd, "procdata2", "&procdata", T3DSender::procdata2);
  load(open2nd, "procdatafilter2", "procdata &filter", T3DSender::procdatafilter2);
  load(open2nd, "DuroRev3O2", "&DuroRev3O", T3DSender::DuroRev3O2);
  connect(item(file, "Generate3Dfile1", "&Generate 3D-file from 2D-lines"), &QAction::triggered, this,
          [this] { Load2Click(); });
  QMenu* import = file->addMenu("&Import");
  // The dialog gets no arguments. It is steered through shared state, so both values have to be
  // set before it opens: caller code 1 with combined lines for a 3D-file, 2 without combining for
  // 2D-lines.
  connect(item(import, "Import3DFile", "3D-file"), &QAction::triggered, this, [] {
    Import.ImportCombineMode = "combine lines/shots";
    Analysis.ImportCallerCode = 1;
    CurrentInterpretation3DServices().ShowImportDialog();
  });
  connect(item(import, "Import2DLines", "2D-lines"), &QAction::triggered, this, [] {
    Import.ImportCombineMode = "no";
    Analysis.ImportCallerCode = 2;
    CurrentInterpretation3DServices().ShowImportDialog();
  });
  connect(item(file, "EnterScan3D", "enter Scan3D"), &QAction::triggered, this, [this] { EnterScan3DClick(); });
  QMenu* several = file->addMenu("Open &several 2D-files");
  load(several, "rohdata3", "&rawdata", T3DSender::rohdata3);
  load(several, "procdata3", "&procdata", T3DSender::procdata3);
  load(several, "procdatafilter3", "&procdata filter", T3DSender::procdatafilter3);
  connect(item(several, "interactivechoice1", "&interactive choice"), &QAction::triggered, this,
          [this] { interactivechoice1Click(); });
  connect(item(file, "GenerateTimeslices1", "Generate single &Timeslices"), &QAction::triggered, this,
          [this] { GenerateTimeslicesfrom2Dlines1Click(); });
  QMenu* copies = file->addMenu("&CopyToClipboard/File");
  CopyToClipboard1 = item(copies, "CopyToClipboard1", "ClipBoard");
  CopyToFile1 = item(copies, "CopyToFile1", "File");
  Image1ToClipboard1 = item(copies, "Image1ToClipboard1", "Image&1ToClipboard");
  connect(CopyToClipboard1, &QAction::triggered, this, [this] { SpeedButton0Click(T3DCopySender::CopyToClipboard1); });
  connect(CopyToFile1, &QAction::triggered, this, [this] { SpeedButton0Click(T3DCopySender::CopyToFile1); });
  // The three copy entries share one handler, and the sender value tells it where the picture
  // goes.
  connect(Image1ToClipboard1, &QAction::triggered, this,
          [this] { SpeedButton0Click(T3DCopySender::Image1ToClipboard1); });
  connect(item(file, "export1", "e&xport"), &QAction::triggered, this, [this] {
    TDataExportForm form(this);
    form.exec();
  });
  print1 = item(file, "Print1", "&Print");
  connect(print1, &QAction::triggered, this, [this] { print1Click(); });
  connect(item(file, "FileHeader1", "Edit File&Header"), &QAction::triggered, this, [this] { FileHeader1Click(); });
  connect(item(file, "exit1", "&Exit"), &QAction::triggered, this, [this] { close(); });

  QMenu* global = bar->addMenu("&Global");
  connect(item(global, "printer1", "printersetup"), &QAction::triggered, this, [this] { ShowPrinterSetupDialog(this); });
  connect(item(global, "info1", "info"), &QAction::triggered, this, [this] { ShowAboutBoxOver(this); });
  QMenu* fonts = global->addMenu("fonts");
  const char* fontNames[3] = {"Textfont1", "Numberfont1", "Symbolfont1"};
  const char* fontCaptions[3] = {"&Text font", "&Number font", "&Symbol font"};
  for (int i = 0; i < 3; ++i)
    connect(item(fonts, fontNames[i], fontCaptions[i]), &QAction::triggered, this, [this, i] { FontItemClick(i); });
  QMenu* language = global->addMenu("language");
  english = item(language, "english1", "english");
  german = item(language, "german1", "german");
  english->setCheckable(true);
  german->setCheckable(true);
  // The scope object has to exist before the assignment, so that the language counts as this
  // window's own value and not as that of the others. AxisLanguage is 0 for english and 1 for
  // german.
  connect(english, &QAction::triggered, this, [this] {
    OwnValuesScope own(*this);
    Profile.AxisLanguage = 0;
    UpdateLanguageMenu(2);
  });
  connect(german, &QAction::triggered, this, [this] {
    OwnValuesScope own(*this);
    Profile.AxisLanguage = 1;
    UpdateLanguageMenu(2);
  });
  QMenu* cursor = global->addMenu("cursor");
  const char* cursorNames[3] = {"Arrow1", "Cross1", "LargeCross1"};
  const char* cursorCaptions[3] = {"Arrow", "Cross1", "LargeCross"};
  for (int i = 0; i < 3; ++i) {
    CursorItems[size_t(i)] = item(cursor, cursorNames[i], cursorCaptions[i]);
    CursorItems[size_t(i)]->setCheckable(true);
    // The three entries exclude each other by hand. The loop also marks the clicked entry again,
    // since clicking a checked one would otherwise leave none marked.
    connect(CursorItems[size_t(i)], &QAction::triggered, this, [this, i] {
      for (int k = 0; k < 3; ++k) CursorItems[size_t(k)]->setChecked(k == i);
      const Qt::CursorShape shape = i == 1 ? Qt::CrossCursor : Qt::ArrowCursor;
      setCursor(shape);
      // Leaving the large cross mode has to wipe the lines already drawn. The tests for null are
      // there because the images are created after the menus.
      if (i != 2 && Image[1]) {
        Image[1]->LargeCross = QPoint(-1, -1);
        Image[1]->update();
      }
      if (ScrollBox[1]) ScrollBox[1]->setCursor(shape);
    });
  }
  CursorItems[0]->setChecked(true);

  QMenu* plot = bar->addMenu("&Plot");
  connect(item(plot, "Options1", "&Options"), &QAction::triggered, this, [this] { Options1Click(); });
  connect(item(plot, "Plot2", "&Plot"), &QAction::triggered, this, [this] { PlotButtonClick(T3DSender::None); });
  connect(item(plot, "Reset1", "&Reset"), &QAction::triggered, this, [this] { Reset1Click(); });
  connect(item(plot, "Autoscroll1", "&Autoscroll"), &QAction::triggered, this, [this] { Autoscroll1Click(); });
  ManualZoom1 = item(plot, "ManualZoom1", "&ManualZoom");
  connect(ManualZoom1, &QAction::triggered, this, [this] { ManualZoom1Click(); });
  MagnifyingGlass1 = item(plot, "MagnifyingGlass1", "Magnifying&Glass");
  MagnifyingGlass1->setCheckable(true);
  // The argument tells the menu entry from the tool button, which calls the same method with
  // false. The two have separate check marks that have to be kept alike.
  connect(MagnifyingGlass1, &QAction::triggered, this, [this] { StatGlassButtonClick(true); });
  WindowMagnifyingGlass1 = item(plot, "WindowMagnifyingGlass1", "&WindowMagnifyingGlass");
  WindowMagnifyingGlass1->setCheckable(true);
  connect(WindowMagnifyingGlass1, &QAction::triggered, this, [this] { StatGlassWinButtonClick(true); });

  QMenu* view = bar->addMenu("&View");
  ShowColorBars = item(view, "ShowColorBars", "&ColorBars");
  ShowColorBars->setCheckable(true);
  connect(ShowColorBars, &QAction::triggered, this, [this] { FormResize(T3DSender::ColorBarsMenu); });
  ShowAmplitudes = item(view, "ShowAmplitudes", "&Amplitudes");
  ShowAmplitudes->setCheckable(true);
  Picks1 = item(view, "Picks1", "&Picks");
  Picks1->setCheckable(true);
  connect(Picks1, &QAction::triggered, this, [this] { Picks1Click(); });
  N3Dcube1 = item(view, "N3Dcube1", "&fast data cube display");
  N3Dcube1->setCheckable(true);
  connect(N3Dcube1, &QAction::triggered, this, [this] { N3Dcube1Click(false); });
  symbols1 = item(view, "symbols1", "&symbols");
  symbols1->setCheckable(true);
  connect(symbols1, &QAction::triggered, this, [this] { symbols1Click(); });
  Second3DFile = item(view, "Second3DFile", "second 3D-file");
  Second3DFile->setCheckable(true);
  connect(Second3DFile, &QAction::triggered, this, [this] { Second3DFileClick(); });
  overlaid3Dfile1 = item(view, "overlaid3Dfile1", "overlaid second 3D-file");
  overlaid3Dfile1->setCheckable(true);
  connect(overlaid3Dfile1, &QAction::triggered, this, [this] { overlaid3Dfile1Click(); });
  Picksfor3Dfile1 = item(view, "Picksfor3Dfile1", "pick surfaces for 3D-cube");
  Picksfor3Dfile1->setCheckable(true);
  connect(Picksfor3Dfile1, &QAction::triggered, this, [this] { Picksfor3Dfile1Click(); });
  modelsurfaces1 = item(view, "modelsurfaces1", "model contours");
  modelsurfaces1->setCheckable(true);
  modelsurfaces1->setToolTip("allows to load a modelfile and shows the contours of the individual layers");
  connect(modelsurfaces1, &QAction::triggered, this, [this] { modelsurfaces1Click(); });
  modelcontoursprimaryfile1 = item(view, "modelcontoursprimaryfile1", "primary file");
  modelcontoursprimaryfile1->setCheckable(true);
  // The mark is copied first, so that both entries already agree when the handler runs.
  connect(modelcontoursprimaryfile1, &QAction::triggered, this, [this] {
    // "primary file" acts as "model contours" does.
    modelsurfaces1->setChecked(modelcontoursprimaryfile1->isChecked());
    modelcontoursprimaryfile1Click();
  });
  modelcontourssecondaryfile1 = item(view, "modelcontourssecondaryfile1", "secondary file");
  modelcontourssecondaryfile1->setCheckable(true);
  connect(modelcontourssecondaryfile1, &QAction::triggered, this, [this] { modelcontourssecondaryfile1Click(); });
  Coredata1 = item(view, "Coredata1", "&Core data/1D models");
  Coredata1->setCheckable(true);
  connect(Coredata1, &QAction::triggered, this, [this] { Coredata1Click(); });
  item(view, "Effects1", "Effects");
  item(view, "gpsmap1", "gps map")->setVisible(false);

  QMenu* analyse = bar->addMenu("&Analyse");
  BuildMovieItem(analyse);
  struct Operation {
    const char *name, *caption, *mode;
  };
  // The mode texts are compared letter by letter in TUse3DInterpolationForm. A text that matches
  // none of its tests is treated as interpolation, which is how the first entry gets there, so a
  // spelling changed here alone would start the wrong operation.
  const Operation operations[] = {{"Interpolate3Dfile1", "Interpolate current 3D-file", "interpolate 3D-data"},
                                  {"flipXYSorting1", "flipXYSorting 3D-file", "flipXY sorting 3D-data"},
                                  {"Shift3Dcuts1", "Shift 3D-cuts", "shift_3D-cuts"},
                                  {"Normalize3Dcuts1", "Normalize 3D-cuts", "normalize_3D-cuts"}};
  for (const Operation& op : operations)
    connect(item(analyse, op.name, op.caption), &QAction::triggered, this,
            [this, mode = std::string(op.mode)] { Run3DFileOperation(mode); });
  connect(item(analyse, "adjust23Dfiles1", "adjust 2 3D-files"), &QAction::triggered, this,
          [this] { adjust23Dfiles1Click(); });
  QMenu* help = bar->addMenu("&Help");
  connect(item(help, "About1", "&About"), &QAction::triggered, this, [this] { ShowAboutBoxOver(this); });
  connect(item(help, "Content1", "&Content"), &QAction::triggered, this, [] { ShowHelpTopic(100); });
  QAction* exit3 = bar->addAction("&Exit");
  exit3->setObjectName("exit3");
  connect(exit3, &QAction::triggered, this, [this] { close(); });
}

// Builds the central widget: tool bar, option groups, images and read-outs, each connected where
// it is made. Most connections use clicked, textEdited or activated, which follow a user action,
// so code may set these controls without starting a handler. The sliders and WindowCombinations
// use signals that also come when code changes the value, so whoever sets those must expect the
// handler to run.
void TVor3DAnalysis::BuildControls() {
  auto* client = Named(new QWidget(this), "client");
  setCentralWidget(client);
  Panel1 = Named(new QWidget(client), "Panel1");
  // The tool buttons wrap onto more rows when the window is narrow.
  auto* row = new FlowLayout(Panel1);
  SpeedButton1 = Button(Panel1, "SpeedButton1", "X-Cuts", true);
  yscansLabel = Named(new QLabel("(y-scans)", Panel1), "yscansLabel");
  SpeedButton2 = Button(Panel1, "SpeedButton2", "Y-Cuts", true);
  XScansLabel = Named(new QLabel("(x-scans)", Panel1), "XScansLabel");
  SpeedButton3 = Button(Panel1, "SpeedButton3", "Slices", true);
  Image5 = DirectionPicture(Panel1, "Image5", "x", "z", "t");
  Image6 = DirectionPicture(Panel1, "Image6", "x", "z", "y");
  auto* indCut = SpeedButton24 = Button(Panel1, "SpeedButton24", "indiv. cut", true);
  SpeedButton25 = Button(Panel1, "SpeedButton25", "xyz-cuts", true);
  SpeedButton6 = Button(Panel1, "SpeedButton6", "Options", true);
  SpeedButton4 = Button(Panel1, "SpeedButton4", "Windows", true);
  SpeedButton5 = Button(Panel1, "SpeedButton5", "Scroll", true);
  auto* cube = SpeedButton19 = Button(Panel1, "SpeedButton19", "3D-cube", true);
  auto* processing = Apply3DProcessing = Button(Panel1, "Apply3DProcessing", "processing");
  PlotButton = Button(Panel1, "PlotButton", "1/1 Replot", false, "replot actual line with actual zoom parameters");
  SpeedButton17 = Button(Panel1, "SpeedButton17", "Reset", false,
                         "resets the x- and y-scale values (zoomvalues) to 1 and replots the actual line  ");
  SpeedButton12 = Button(Panel1, "SpeedButton12", "+", false, "increase zoom");
  SpeedButton15 = Button(Panel1, "SpeedButton15", "-", false, "decrease zoom");
  Options1SpeedButton = Button(Panel1, "Options1SpeedButton", "plot options", false, "enter plot options");
  ProjectDirButton = Button(Panel1, "ProjectDirButton", "project", false, "enter project directory");
  FileHeaderButton = Button(Panel1, "FileHeaderButton", "header", false, "edit file header of the actual line");
  SpeedButton18 = Button(Panel1, "SpeedButton18", "3D-raw");
  SpeedButton11 = Button(Panel1, "SpeedButton11", "zoom", true, "enable manual zoom");
  StatGlassButton = Button(Panel1, "StatGlassButton", "glass", true, "enable magnifying glass function");
  StatGlassWinButton = Button(Panel1, "StatGlassWinButton", "win", true);
  auto* pick = SpeedPick = Button(Panel1, "SpeedPick", "pick");
  PickCodeEdit = Edit(Panel1, "PickCodeEdit", "code of new picks");
  PickCodeEdit->setText("0");
  PickCodeEdit->setMaximumWidth(40);
  PickCodeLabel = Named(new QLabel("pick &code", Panel1), "PickCodeLabel");
  // The buddy makes the & in the caption work: the shortcut of the label moves the focus to the
  // edit field.
  PickCodeLabel->setBuddy(PickCodeEdit);
  CoreAdaptations = Named(new QGroupBox("core adapt", Panel1), "CoreAdaptations");
  auto* adapt = new QHBoxLayout(CoreAdaptations);
  adapt->setContentsMargins(2, 2, 2, 2);
  HypEdit1 = Edit(CoreAdaptations, "HypEdit1", "enter the velocity for the adaptation");
  adapt->addWidget(HypEdit1);
  CoreAdaptations->hide();
  SpeedButton22 = Button(Panel1, "SpeedButton22", "next");
  SpeedButton23 = Button(Panel1, "SpeedButton23", "pred");
  // The order of this list is the order on the screen. A button made with Panel1 as parent but
  // left out of it would get no place from the layout and lie in the corner over the others.
  for (QWidget* b : std::initializer_list<QWidget*>{SpeedButton1, yscansLabel, SpeedButton2, XScansLabel,
                                                    SpeedButton3, Image5, Image6, indCut, SpeedButton25,
                                                    SpeedButton6, SpeedButton4, SpeedButton5, cube, processing,
                                                    PlotButton, SpeedButton17, SpeedButton12, SpeedButton15,
                                                    Options1SpeedButton, ProjectDirButton, FileHeaderButton,
                                                    SpeedButton18, SpeedButton11, StatGlassButton,
                                                    StatGlassWinButton, pick, PickCodeLabel, PickCodeEdit, CoreAdaptations,
                                                    SpeedButton22, SpeedButton23})
    row->addWidget(b);
  // Start state before any settings are known. FormShow later sets the scroll and windows buttons
  // from Volume3D; setChecked emits no clicked signal, so nothing is plotted from here.
  SpeedButton1->setChecked(true);
  SpeedButton5->setChecked(true);
  SpeedButton6->setChecked(true);
  SpeedButton22->setEnabled(false);
  SpeedButton23->setEnabled(false);
  connect(SpeedButton1, &QToolButton::clicked, this, [this] { DirectionClick(0); });
  connect(SpeedButton2, &QToolButton::clicked, this, [this] { DirectionClick(1); });
  connect(SpeedButton3, &QToolButton::clicked, this, [this] { DirectionClick(2); });
  connect(SpeedButton4, &QToolButton::clicked, this, [this] { WindowsButtonClick(); });
  connect(SpeedButton5, &QToolButton::clicked, this, [this] { ScrollButtonClick(); });
  // The new state of the button is passed on, as pressing enters the mode and releasing leaves it.
  connect(SpeedButton25, &QToolButton::clicked, this, [this](bool down) { XYZCutsButtonClick(down); });
  connect(SpeedButton6, &QToolButton::clicked, this, [this] { OptionsButtonClick(); });
  connect(Options1SpeedButton, &QToolButton::clicked, this, [this] { Options1Click(); });
  connect(ProjectDirButton, &QToolButton::clicked, this, [this] { ProjectDir1Click(); });
  connect(FileHeaderButton, &QToolButton::clicked, this, [this] { FileHeader1Click(); });
  connect(PlotButton, &QToolButton::clicked, this, [this] { PlotButtonClick(T3DSender::None); });
  connect(SpeedButton17, &QToolButton::clicked, this, [this] { Reset1Click(); });
  connect(SpeedButton12, &QToolButton::clicked, this, [this] { ZoomButtonClick(1.1f); });
  connect(SpeedButton15, &QToolButton::clicked, this, [this] { ZoomButtonClick(0.9f); });
  connect(SpeedButton18, &QToolButton::clicked, this, [this] { SpeedButton18Click(); });
  connect(SpeedButton22, &QToolButton::clicked, this, [this] { SpeedButton22Click(true); });
  connect(SpeedButton23, &QToolButton::clicked, this, [this] { SpeedButton22Click(false); });
  connect(processing, &QToolButton::clicked, this, [this] { Apply3DProcessingClick(T3DSender::None); });
  // Qt has already toggled the button when this runs. Whether the mode really starts is decided in
  // ManualZoom1Click, so the button is set from the flag afterwards and springs back if the zoom
  // was not started. Releasing just clears the flag and leaves the plot as it is.
  connect(SpeedButton11, &QToolButton::clicked, this, [this](bool down) {
    if (down) {
      ManualZoom1Click();
      SpeedButton11->setChecked(Window3D.ManualZoom3DActive);
    } else {
      Window3D.ManualZoom3DActive = false;
    }
  });
  connect(StatGlassButton, &QToolButton::clicked, this, [this] { StatGlassButtonClick(false); });
  connect(StatGlassWinButton, &QToolButton::clicked, this, [this] { StatGlassWinButtonClick(false); });
  connect(HypEdit1, &QLineEdit::textEdited, this, [this] { HypEdit1Change(); });
  BuildPickPanelControls();
  // Created after the velocity edit, and added behind it to the same row; the group as a whole is
  // already in the tool bar.
  CoreAdaptationChangeAll = Named(new QCheckBox("change all", CoreAdaptations), "CoreAdaptationChangeAll");
  CoreAdaptationChangeAll->setToolTip("if activated all layervelocites of the actual cores are changed simultaneously");
  SaveCoreAdaptation = Button(CoreAdaptations, "SaveCoreAdaptation", "save", false, "saves adapted cores on file");
  adapt->addWidget(CoreAdaptationChangeAll);
  adapt->addWidget(SaveCoreAdaptation);
  connect(SaveCoreAdaptation, &QToolButton::clicked, this, [this] { SaveCoreAdaptationClick(); });
  connect(cube, &QToolButton::clicked, this, [this] { SpeedButton19Click(); });
  connect(indCut, &QToolButton::clicked, this, [this] { SpeedButton24Click(); });

  // The options group: display settings of the scroll and windows modes.
  ScrollGroupBox = Named(new QGroupBox("Options Menu", client), "ScrollGroupBox");
  auto* form = new QFormLayout(ScrollGroupBox);
  XStartEdit = Edit(ScrollGroupBox, "XStartEdit");
  XEndEdit = Edit(ScrollGroupBox, "XEndEdit");
  YStartEdit = Edit(ScrollGroupBox, "YStartEdit");
  YEndEdit = Edit(ScrollGroupBox, "YEndEdit");
  ScrollStartEdit = Edit(ScrollGroupBox, "ScrollStartEdit", "enter the starting value in scroll (window) direction");
  ScrollEndEdit = Edit(ScrollGroupBox, "ScrollEndEdit", "enter the ending value in scroll (window) direction");
  StepEdit = Edit(ScrollGroupBox, "StepEdit", "every step range line will be plotted into the windows or used for scrolling");
  SmoothingEdit = Edit(ScrollGroupBox, "SmoothingEdit", "enter a value for smoothing the data in scroll direction");
  // The range captions follow the cut direction and the data kind.
  auto caption = [this](const char* name, const char* text) {
    return Named(new QLabel(text, ScrollGroupBox), name);
  };
  XStartLabel = caption("XStartLabel", "XStart:");
  XEndLabel = caption("XEndLabel", "XEnd:");
  YStartLabel = caption("YStartLabel", "YStart:");
  YEndLabel = caption("YEndLabel", "YEnd:");
  ScrollStartLabel = caption("ScrollStartLabel", "ScrollStart:");
  ScrollEndLabel = caption("ScrollEndLabel", "ScrollEnd:");
  form->addRow(XStartLabel, XStartEdit);
  form->addRow(XEndLabel, XEndEdit);
  form->addRow(YStartLabel, YStartEdit);
  form->addRow(YEndLabel, YEndEdit);
  form->addRow(ScrollStartLabel, ScrollStartEdit);
  form->addRow(ScrollEndLabel, ScrollEndEdit);
  // Step and smoothing in units of the scroll direction beside the counts.
  StepEditText = caption("StepEditText", "");
  SmoothingText = caption("SmoothingText", "");
  auto* stepRow = new QHBoxLayout;
  stepRow->addWidget(StepEdit);
  stepRow->addWidget(StepEditText);
  form->addRow("step", stepRow);
  auto* smoothingRow = new QHBoxLayout;
  smoothingRow->addWidget(SmoothingEdit);
  smoothingRow->addWidget(SmoothingText);
  form->addRow("smoothing", smoothingRow);
  WindowCombinations = Named(new QComboBox(ScrollGroupBox), "WindowCombinations");
  WindowCombinations->setToolTip(
      "choose the combination of the windows to be subdivided in horizontal and vertical direction");
  WindowCombinationLabel = caption("WindowCombinationLabel", "windows");
  form->addRow(WindowCombinationLabel, WindowCombinations);
  AmplScaleEdit = Edit(ScrollGroupBox, "AmplScaleEdit", "enter multiplication factor for the color-amplitude assignment ");
  AmplScaleUp = Button(ScrollGroupBox, "AmplScaleSpinUp", "+", false,
                       "change multiplication factor for the color-amplitude assignment ");
  AmplScaleDown = Button(ScrollGroupBox, "AmplScaleSpinDown", "-");
  auto* ampl = new QHBoxLayout;
  ampl->addWidget(AmplScaleEdit);
  ampl->addWidget(AmplScaleDown);
  ampl->addWidget(AmplScaleUp);
  form->addRow("ampl.", ampl);
  PredefinedPalettes = Named(new QComboBox(ScrollGroupBox), "PredefinedPalettes");
  PredefinedPalettes->setToolTip("load existing color palette");
  form->addRow("palette", PredefinedPalettes);
  ShowWindowNames = Named(new QCheckBox("show name", ScrollGroupBox), "ShowWindowNames");
  DistortionFree = Named(new QCheckBox("free of distortion", ScrollGroupBox), "DistortionFree");
  ShowTimeSliceInAddition = Named(new QCheckBox("show timeslice in add.", ScrollGroupBox), "ShowTimeSliceInAddition");
  form->addRow(ShowWindowNames);
  form->addRow(DistortionFree);
  form->addRow(ShowTimeSliceInAddition);
  auto* sort1 = SortGroup1Box = Named(new QGroupBox("sorting", ScrollGroupBox), "SortGroup1Box");
  auto* sort1Row = new QHBoxLayout(sort1);
  SortGroup1 = new QButtonGroup(this);
  SortGroup1->setObjectName("SortGroup1");
  auto* rows = Named(new QRadioButton("rows", sort1), "SortRows");
  auto* colums = Named(new QRadioButton("colums", sort1), "SortColums");
  // The ids are what SortGroup1Click receives: 0 for rows and 1 for colums. FormShow uses the same
  // numbers to select the button from Display3DSorting.
  SortGroup1->addButton(rows, 0);
  SortGroup1->addButton(colums, 1);
  sort1Row->addWidget(rows);
  sort1Row->addWidget(colums);
  form->addRow(sort1);
  SortGroup2Box = Named(new QGroupBox("2D-files", ScrollGroupBox), "SortGroup2Box");
  auto* sort2Row = new QHBoxLayout(SortGroup2Box);
  SortGroup2 = new QButtonGroup(this);
  SortGroup2->setObjectName("SortGroup2");
  const char* sort2[3] = {"filenames", "const.coord.", "prof.coord."};
  for (int i = 0; i < 3; ++i) {
    auto* b = new QRadioButton(sort2[i], SortGroup2Box);
    // The loop index becomes the button id, so the order of the captions decides which number
    // SortGroup2Click gets.
    SortGroup2->addButton(b, i);
    sort2Row->addWidget(b);
  }
  SortGroup2->button(0)->setChecked(true);
  form->addRow(SortGroup2Box);
  // Where the shown cut lies in the cube.
  CubeImage = Named(new QLabel(ScrollGroupBox), "CubeImage");
  // The same constant sizes the sketch of the xyz-cuts group, so one drawing size fits both
  // labels.
  CubeImage->setFixedSize(kCubeSketchSize, kCubeSketchSize);
  form->addRow(CubeImage);
  BuildExportControls();
  BuildEffectsControls();
  BuildCutProcessingControls();
  connect(SortGroup1, &QButtonGroup::idClicked, this, [this](int id) { SortGroup1Click(id); });
  connect(SortGroup2, &QButtonGroup::idClicked, this, [this](int id) { SortGroup2Click(id); });
  // Step and smoothing wait for Enter or for the loss of focus: typing 12 is handled once and not
  // first as 1. The scroll range below uses textEdited and is handled at each key.
  connect(StepEdit, &QLineEdit::editingFinished, this, [this] { StepEditChange(); });
  connect(SmoothingEdit, &QLineEdit::editingFinished, this, [this] { SmoothingEditChange(); });
  connect(ScrollStartEdit, &QLineEdit::textEdited, this, [this] { ScrollStartEditChange(); });
  connect(ScrollEndEdit, &QLineEdit::textEdited, this, [this] { ScrollEndEditChange(); });
  // This signal also comes when code clears or fills the list, so WindowCombinationsChange has to
  // cope with an empty text and with calls that no user caused.
  connect(WindowCombinations, &QComboBox::currentTextChanged, this, [this] { WindowCombinationsChange(); });
  connect(PredefinedPalettes, &QComboBox::activated, this, [this] { PredefinedPalettesChange(); });
  connect(AmplScaleEdit, &QLineEdit::textEdited, this, [this] { AmplScaleEditChange(); });
  connect(AmplScaleUp, &QToolButton::clicked, this, [this] { AmplScaleSpin(0.1f); });
  connect(AmplScaleDown, &QToolButton::clicked, this, [this] { AmplScaleSpin(-0.1f); });
  connect(ShowWindowNames, &QCheckBox::clicked, this, [this](bool on) { Volume3D.Display3DShowName = on; });
  connect(ShowTimeSliceInAddition, &QCheckBox::clicked, this, [this] { ShowTimeSliceInAdditionClick(); });
  // The choice is stored in any case. The replot depends on a separate flag, which lets a change
  // of the box go by without a new plot.
  connect(DistortionFree, &QCheckBox::clicked, this, [this](bool on) {
    Volume3D.DistortionFreeChecked = on;
    if (Volume3D.DistortionFreeReplot) Reset1Click();
  });

  // The options of the xyz-cuts mode.
  XYZCutsGroupBox = Named(new QGroupBox("XYZ-cuts options", client), "XYZCutsGroupBox");
  auto* xyz = new QFormLayout(XYZCutsGroupBox);
  // Holds the addresses of the member pointers, so that the loop can create the three sliders and
  // edits and store each in its own member.
  std::array<QSlider**, 3> bars{&XTrackBar, &YTrackBar, &ZTrackBar};
  std::array<QLineEdit**, 3> edits{&XTrackEdit, &YTrackEdit, &ZTrackEdit};
  const char* barNames[3] = {"XTrackBar", "YTrackBar", "ZTrackBar"};
  const char* editNames[3] = {"XTrackEdit", "YTrackEdit", "ZTrackEdit"};
  const char* labels[3] = {"x", "y", "z"};
  for (int a = 0; a < 3; ++a) {
    *bars[size_t(a)] = Track(XYZCutsGroupBox, barNames[a]);
    *edits[size_t(a)] = Edit(XYZCutsGroupBox, editNames[a]);
    auto* line = new QHBoxLayout;
    line->addWidget(*bars[size_t(a)]);
    line->addWidget(*edits[size_t(a)]);
    xyz->addRow(labels[a], line);
    (*bars[size_t(a)])->setRange(1, 1);
    // Connected after the range is set. Going from Qt's start value 0 to the range 1 to 1 changes
    // the value, and with the connection in place that would already call XYZTrackChange while the
    // other controls are missing.
    connect(*bars[size_t(a)], &QSlider::valueChanged, this, [this, a](int v) { XYZTrackChange(a, v, true); });
    connect(*edits[size_t(a)], &QLineEdit::textEdited, this, [this, a](const QString& t) {
      int32_t v = 0;
      // Text that is not a whole number yet, such as an empty field, leaves the cut where it is.
      // The last argument tells whether the slider or the edit was used, so that the handler can
      // bring the other one in line.
      if (TryParseInt(t.toStdString(), v)) XYZTrackChange(a, v, false);
    });
  }
  XYZCutsGrouping = Named(new QComboBox(XYZCutsGroupBox), "XYZCutsGrouping");
  // The row number goes unchanged to XYZCutsGroupingChange, so a new entry belongs at the end.
  XYZCutsGrouping->addItems({"by geometry", "by colums/rows", "by rows/colums", "by colums", "by rows"});
  XYZCutsGrouping->setToolTip("grouping");
  xyz->addRow("grouping", XYZCutsGrouping);
  DepthAxisSizeXYZ = Named(new QCheckBox("time-axis free of distortion", XYZCutsGroupBox), "DepthAxisSizeXYZ");
  DistortionFreeXYZ = Named(new QCheckBox("xy-axis free of distortion", XYZCutsGroupBox), "DistortionFreeXYZ");
  xyz->addRow(DepthAxisSizeXYZ);
  xyz->addRow(DistortionFreeXYZ);
  XYZStepRangeEdit = Edit(XYZCutsGroupBox, "XYZStepRangeEdit", "StepRate");
  XYZStepRangeEdit->setText("1");
  XYZSmoothingEdit = Edit(XYZCutsGroupBox, "XYZSmoothingEdit", "smoothing");
  XYZSmoothingEdit->setText("1");
  VelocityEdit = Edit(XYZCutsGroupBox, "VelocityEdit",
                      "enter a velocity for the transformation of the time scale to a depth scale for the layer image");
  xyz->addRow("StepRate", XYZStepRangeEdit);
  xyz->addRow("smoothing", XYZSmoothingEdit);
  xyz->addRow("velocity", VelocityEdit);
  XYZCutsMouseWheel = Named(new QCheckBox("mouse wheel", XYZCutsGroupBox), "XYZCutsMouseWheel");
  XYZCutsMouseWheel->setToolTip(
      "if active the trackbar (mouse scroll) for scrolling through the actual cut will always get the focus");
  xyz->addRow(XYZCutsMouseWheel);
  // Moves the focus from the check box to the window itself, so the box does not keep the keyboard
  // after the click.
  connect(XYZCutsMouseWheel, &QCheckBox::clicked, this, [this] { setFocus(); });
  connect(XYZCutsGrouping, &QComboBox::activated, this, [this](int i) { XYZCutsGroupingChange(i, true); });
  connect(DepthAxisSizeXYZ, &QCheckBox::clicked, this, [this] {
    // The flag blocks the replot for the time that other code sets it; otherwise a click plots
    // again through Reset1Click, as the box below does under its own condition.
    if (!Window3D.XYZDepthAxisClickSuppressed) Reset1Click();
  });
  connect(DistortionFreeXYZ, &QCheckBox::clicked, this, [this] {
    if (Volume3D.DistortionFreeReplot) Reset1Click();
  });
  connect(XYZSmoothingEdit, &QLineEdit::editingFinished, this, [this] { PlotButtonClick(T3DSender::None); });
  connect(VelocityEdit, &QLineEdit::textEdited, this, [this](const QString& t) {
    OwnValuesScope own(*this);
    double v = 0;
    // An empty field or a lone minus sign is the start of a number and is skipped; text that
    // cannot be read keeps the last velocity too. Nothing is plotted here, so the value shows at
    // the next plot.
    if (!t.isEmpty() && t != "-" && TryParseReal(t.toStdString(), v)) Plot.MediumVelocity = float(v);
  });
  CubeImageXYZ = Named(new QLabel(XYZCutsGroupBox), "CubeImageXYZ");
  CubeImageXYZ->setFixedSize(kCubeSketchSize, kCubeSketchSize);
  xyz->addRow(CubeImageXYZ);
  // Has to come before PutInSideArea, which takes over the hidden state: the area of this group
  // then starts hidden, while that of ScrollGroupBox starts shown.
  XYZCutsGroupBox->hide();
  // The two option groups scroll where the window is not tall enough for them.
  PutInSideArea(client, ScrollGroupBox, "ScrollGroupArea");
  PutInSideArea(client, XYZCutsGroupBox, "XYZCutsGroupArea");

  // Images, track bar, memo and read-outs.
  const char* boxNames[4] = {"", "ScrollBox1", "ScrollBox2", "ScrollBox3"};
  const char* imageNames[4] = {"", "Image1", "Image2", "Image3"};
  // The arrays are used from 1 to 3, so that the index equals the digit in the object name and the
  // image number given to the mouse handlers. Entry 0 stays null.
  for (int i = 1; i <= 3; ++i) {
    ScrollBox[size_t(i)] = Named(new QScrollArea(client), boxNames[i]);
    Image[size_t(i)] = Named(new T3DImageView(ScrollBox[size_t(i)]), imageNames[i]);
    ScrollBox[size_t(i)]->setWidget(Image[size_t(i)]);
    // The view has to keep the size that SetPicture gives it. If the area resized it, the scroll
    // bars would go and the coordinates of the mouse would no longer be bound to a view of picture
    // size.
    ScrollBox[size_t(i)]->setWidgetResizable(false);
    ScrollBox[size_t(i)]->setFrameShape(QFrame::NoFrame);
    // The image number is captured by value, so one set of handlers serves the three views and
    // still knows where the mouse was.
    Image[size_t(i)]->OnMouseMove = [this, i](int x, int y) { ImageMouseMove(i, x, y); };
    Image[size_t(i)]->OnMouseDown = [this, i](int x, int y) { ImageMouseDown(i, x, y); };
    Image[size_t(i)]->OnMouseUp = [this, i](int x, int y) { ImageMouseUp(i, x, y); };
    ScrollBox[size_t(i)]->hide();
  }
  ColorBarsImage = Named(new QLabel(client), "ColorBarsImage");
  ColorBarsImage->hide();
  Image1Info = Named(new QLabel(client), "Image1Info");
  TrackBar2 = Track(client, "TrackBar2");
  TrackBar2->setToolTip("Move track to scroll the lines");
  // Code that moves the bar causes this call as well as the user does, so setting its value is
  // enough to change the shown cut.
  connect(TrackBar2, &QSlider::valueChanged, this, [this] { TrackBar2Change(); });
  Panel5 = Named(new QWidget(client), "Panel5");
  auto* p5 = new QHBoxLayout(Panel5);
  p5->setContentsMargins(0, 0, 0, 0);
  // The two arrows are checkable so that they can show which way the scrolling runs; the stop
  // button has no state to show.
  SpeedButton8 = Button(Panel5, "SpeedButton8", "<<", true, "autoscroll to lower cuts");
  SpeedButton9 = Button(Panel5, "SpeedButton9", "||", false, "stop autoscroll");
  SpeedButton10 = Button(Panel5, "SpeedButton10", ">>", true, "autoscroll to larger cuts");
  p5->addWidget(SpeedButton8);
  p5->addWidget(SpeedButton9);
  p5->addWidget(SpeedButton10);
  connect(SpeedButton8, &QToolButton::clicked, this, [this] { AutoscrollClick(false); });
  connect(SpeedButton10, &QToolButton::clicked, this, [this] { AutoscrollClick(true); });
  connect(SpeedButton9, &QToolButton::clicked, this, [this] { StopAutoscrollClick(); });
  ScrollMemo = Named(new QPlainTextEdit(client), "ScrollMemo");
  ScrollMemo->setReadOnly(true);
  ShowCoordinates = Named(new QListWidget(client), "ShowCoordinates");
  ShowCoordinates->addItems({"x:", "y:", "A:", "d:"});
  ShowCuts = Named(new QListWidget(client), "ShowCuts");
  ShowCuts->addItems({"x-cut:", "y-cut:"});
  BuildCubeControls(client);
}

// --- show, activation, close -------------------------------------------------

void TVor3DAnalysis::SetInitialValues() {
  Volume3DState& v = Volume3D;
  Plot.PlotMode = "Pointmode";
  // Both file slots are emptied, 1 for the primary cube and 2 for the second file; entry 0 is not
  // used.
  for (int s = 1; s <= 2; ++s) {
    v.Cube3DFileNames[size_t(s)].clear();
    v.Cube3DFileKinds[size_t(s)] = 0;
    v.Cube3DZTop[size_t(s)] = 0;
    v.Cube3DValueFactor[size_t(s)] = 1;
    v.Cube3DMeanValue[size_t(s)] = 0;
  }
  for (int i = 1; i <= 3; ++i) ScrollBox[size_t(i)]->hide();
  Image1Info->hide();
  Window3D.ManualZoom3DActive = false;
  v.KeepWindowPicture = false;
  v.Show3DXCuts = true;
  v.Show3DYCuts = v.Show3DSlices = false;
  // Together with the empty file name this makes FormActivate skip the header and the axis
  // captions until a file is loaded.
  v.Data3DLoaded = false;
  Plot.PlotShowAxis = true;
  Plot.PlotManualScaling = false;
  Plot.PlotShowWiggle = false;
  Plot.PlotAGCGain = Plot.PlotEnergyDecay = Plot.PlotTraceGain = false;
  Plot.PlotDataScale = 1;
  Plot.PlotAGCWindow = 0;
  Plot.AxisWidth = 40;
  Plot.AxisHeight = 50;
  Plot.PlotXScale = Plot.PlotYScale = 1;
  Plot.PixelsPerTrace = Plot.PixelsPerSample = 1;
  Plot.PlotTickNumber = 5;
  Plot.PlotScaleNormalized = 1;
  Plot.WiggleScale = 0.01f;
  Plot.WiggleFillMode = 50;
  Plot.WiggleScaleNorm = 4;
  Plot.PlotNthTrace = 1;
  Cut3D.CutSmoothing = 1;
  Cut3D.CutStep = 1;
  ResetEditValueTable();
  // The table is counted from 1 and its last entry is included, so it needs one element more than
  // kShift3DCutEntries.
  for (int e = 1; e <= kShift3DCutEntries; ++e) v.Shift3DCutTable[size_t(e)] = TShift3DCutEntry{};
  OneDDialog.ExampleTraceNumber = 1;
  CurrentStep.ProcessingLabelNumber = 0;
  // The pick tables, the last pick trace and the mouse state outlive a
  // closed window; a new one starts without them.
  Window3D.CodeCorrectionTypes.fill(0);
  Window3D.CodeDips.fill(0.0f);
  Window3D.LastPickTrace = 0;
  Analysis.MouseButtonDown = false;
  CorrectPicks->setCurrentIndex(0);
  Cut3D.CutThickness = 1e-06;
  Cut3D.CurrentCutWindow = 1;
  Cut3D.CrossCutDrawing = false;
  CrossCutTwoWindows = false;
  // Fractions of the full extent: from 0 to 1 in both directions shows the whole cut.
  Window3D.ZoomXStartFraction = Window3D.ZoomYStartFraction = 0;
  Window3D.ZoomXEndFraction = Window3D.ZoomYEndFraction = 1;
}

// The first part runs once per opened window, guarded by FirstShowPending. The lines after it run
// whenever the program shows the window, so hiding it and showing it again sets both zoom scales
// back to 1.
void TVor3DAnalysis::FormShow() {
  // The first values set here are the window's, not the others'.
  OwnValuesScope own(*this);
  if (Window3D.FirstShowPending) {
    SetInitialValues();
    const WindowSettingsState& ws = WindowSettings;
    // A stored size of 0 means that none was saved and the present size is kept. The result is
    // then limited to the screen: a stored width of 1600 with room for 1280 gives 1280.
    int width = ws.Interpretation3DWindowWidth > 0 ? ws.Interpretation3DWindowWidth : this->width();
    int height = ws.Interpretation3DWindowHeight > 0 ? ws.Interpretation3DWindowHeight : this->height();
    // The screen less the room of the frame and title bar, so that the bottom
    // row stays on the screen.
    const QSize largest = LargestWindowSize();
    resize(std::min(width, largest.width()), std::min(height, largest.height()));
    // Showing or hiding the box is enough, as its follower shows or hides the scroll area around
    // it.
    ScrollGroupBox->setVisible(Volume3D.Display3DScroll || Volume3D.Display3DWindows);
    SpeedButton4->setChecked(Volume3D.Display3DWindows);
    SpeedButton5->setChecked(Volume3D.Display3DScroll);
    // Any value other than 0 selects the second button, so an unexpected stored number does not
    // lead to a null button.
    SortGroup1->button(Volume3D.Display3DSorting == 0 ? 0 : 1)->setChecked(true);
    ShowWindowNames->setChecked(Volume3D.Display3DShowName);
    DistortionFree->setChecked(Volume3D.DistortionFreeChecked);
    ShowSettingsInControls();
    for (int window : {1, 2}) CubeViewOfWindow(window).CubeCutCorner = 0;
    // Cleared after the settings are in place: the resize above then causes no layout with half of
    // the values set. FormResize is called once by hand instead.
    Window3D.FirstShowPending = false;
    // The size just set may have come before the window took resizes.
    FormResize(T3DSender::ColorBarsMenu);
  }
  Plot.PlotXScale = Plot.PlotYScale = 1;
  Plot.PlotAutoInterpolation = true;
  // The options dialog may not have been created yet; when it exists, its box has to agree with
  // the value just set.
  if (PlotOptions) PlotOptions->AutoInterpolation->setChecked(true);
  KMLLatitudeCoordinate->SetItemIndex(Import.LatLongStoreCode == 1 ? 1 : 0);
}

// Plot, Slots and the colour table are shared between windows, so each activation loads this
// window's own saved set into them. The order counts: the palette number and colours are set
// before CreateAppPalette and the palette list use them, and the header is read before the
// captions are made.
void TVor3DAnalysis::FormActivate(T3DSender Sender) {
  OwnValuesScope own(*this);
  UpdateLanguageMenu(2);
  Plot.PlotUseReductionVelocity = false;
  Plot.PlotManualScaling = Plot.Interpretation3DPlotFlags[0];
  Plot.PlotShowDepthAxis = Plot.Interpretation3DPlotFlags[1];
  Plot.PlotShowAxis = Plot.Interpretation3DPlotFlags[2];
  Slots.XAxisIncrement[1] = Plot.Interpretation3DAxisIncrements[0];
  Slots.YAxisIncrement[1] = Plot.Interpretation3DAxisIncrements[1];
  Slots.DepthAxisIncrement[1] = Plot.Interpretation3DAxisIncrements[2];
  const int32_t palette = Plot.Interpretation3DPaletteNumber;
  // Palettes are counted from 1. With 0 or a number beyond the list the present colours stay, and
  // the list is never read outside its entries.
  if (palette >= 1 && palette <= Palettes.PaletteCount) {
    Plot.ColorPaletteNumber = palette;
    const TColorPaletteRecord& p = Palettes.PaletteList[size_t(palette)];
    SetDisplayColorTable(p.Red, p.Green, p.Blue);
  }
  if (Window3D.PointmodeScaleCheckPending) {
    // Cleared before the question is asked: closing the message box activates this window again,
    // event() calls this method once more, and the question would come back.
    Window3D.PointmodeScaleCheckPending = false;
    if (Plot.FixedPixelsPerTrace &&
        AskYesNo("Pointmode scale not set to XYScaledPlot mode - do you wish to reset the pointmode scale?"))
      Plot.FixedPixelsPerTrace = false;
  }
  // Placed after the question, as the answer can release the fixed scale and with it the manual
  // zoom.
  ManualZoom1->setEnabled(!Plot.FixedPixelsPerTrace);
  // A file being generated has its name before its header exists.
  const std::string header =
      Volume3D.Cube3DFileNames[1].empty() ? std::string() : HeaderFileNameFromDataName(Volume3D.Cube3DFileNames[1]);
  if (CanOpenFile(header)) {
    // ReadParameterFile is given no file name here, so both shared names have to point to the
    // cube's header before the call.
    Files.HeaderFileName = Files.InputHeaderFileName = header;
    ReadParameterFile(1, 1, 0);
  }
  CreateAppPalette(Sender);
  // The profile set has its own captions; the cube's would overwrite them.
  if (Volume3D.Data3DLoaded) Set3DAxisCaptions();
  // When the user has just picked from the palette list, it is not cleared and filled again under
  // that choice.
  if (Sender != T3DSender::PredefinedPalettes) UpdatePaletteAndScaleControls(Sender);
  if (UsePickCode->isChecked()) ShowPickCodeOfEdit();
  // A cube that is already loaded is kept; the assembled scan is fetched just when the window is
  // entered without data.
  if (Sender == T3DSender::EnterScan3D && !Volume3D.Data3DLoaded) LoadScanAssemblyResult();
  // The xyz-cuts mode lasts over an activation if the last window code is between 41 and 44.
  // Otherwise the X-cuts button is pressed and DirectionClick called by hand, since setChecked
  // emits no clicked signal.
  if (SpeedButton25->isChecked() && (Analysis.LastActiveWindowCode < 41 || Analysis.LastActiveWindowCode > 44)) {
    SpeedButton1->setChecked(true);
    DirectionClick(0);
  }
  // Set at the very end, because the test above still needs the code of the window that was active
  // before.
  Analysis.LastActiveWindowCode = 40;
}

bool TVor3DAnalysis::event(QEvent* e) {
  // The activation that comes with the first show is ignored until FormShow has set the values.
  // The event goes on to the base class in each case.
  if (e->type() == QEvent::WindowActivate && !Window3D.FirstShowPending) FormActivate(T3DSender::None);
  return QMainWindow::event(e);
}

void TVor3DAnalysis::showEvent(QShowEvent* e) {
  // Brought back from minimised: the zoom and what the user typed stay.
  if (!e->spontaneous()) FormShow();
  QMainWindow::showEvent(e);
}

void TVor3DAnalysis::resizeEvent(QResizeEvent* e) {
  QMainWindow::resizeEvent(e);
  // The base class lays out the central widget first, so FormResize works with the new sizes.
  // Resizes before the first show is finished are left to the call at the end of FormShow.
  if (!Window3D.FirstShowPending) FormResize(T3DSender::None);
}

void TVor3DAnalysis::closeEvent(QCloseEvent* e) {
  // The close is not refused here, so after FormClose the window goes and is deleted later by Qt.
  // The clean-up has to happen now, while the controls and the size can still be read.
  FormClose();
  QMainWindow::closeEvent(e);
}

// Autoscroll is stopped first so that no further tick plots into a window that is closing. The
// size is saved for the next FormShow, and the dependent windows are closed before the services
// are told, which find the window still complete.
void TVor3DAnalysis::FormClose() {
  StopAutoscrollClick();
  WindowSettings.Interpretation3DWindowWidth = width();
  WindowSettings.Interpretation3DWindowHeight = height();
  // The point view and the line choice may belong to other windows; they
  // show this window's cube and picks and go with it.
  CloseCube3DForm();
  N3Dcube1->setChecked(false);
  // The line choice is a shared window that may not exist at the moment.
  if (IntChoiceForm) IntChoiceForm->close();
  // The next window starts with the defaults again.
  Window3D.FirstShowPending = true;
  CurrentVor3DMovieServices().WindowClosing(*this);
  CurrentInterpretation3DServices().ReleaseLauncherButton();
}

// --- palette and plot options ------------------------------------------------

void TVor3DAnalysis::CreateAppPalette(T3DSender) {
  // The assignment frees the former palette, so dpb is given the new one in the same call and the
  // two do not drift apart.
  AppPalette = std::make_unique<TPalette>(TPalette::CreateLogPalette(Cut3DPaletteEntries()));
  dpb.SetPalette(AppPalette->LogPalette);
}

// This and the methods below are how the plot options dialog, registered in the constructor, acts
// on the window without knowing its controls.
void TVor3DAnalysis::RebuildPalette() { CreateAppPalette(T3DSender::PlotOptions); }
void TVor3DAnalysis::Replot() {
  // The plot options were set for this window.
  KeepPlotOptionsAsOwn();
  // Comes after the options were kept as this window's own; the other way round, the next
  // activation would load the old set over the ones just plotted.
  PlotButtonClick(T3DSender::plot1);
}
bool TVor3DAnalysis::ShowsColorBars() const { return ShowColorBars->isChecked(); }
bool TVor3DAnalysis::Display3DCube() const { return Volume3D.Display3DCube; }
bool TVor3DAnalysis::Data3DLoaded() const { return Volume3D.Data3DLoaded; }

// Clearing and filling the list does not start PredefinedPalettesChange, because that is connected
// to activated, which needs a user's choice.
void TVor3DAnalysis::UpdatePaletteAndScaleControls(T3DSender) {
  OwnValuesScope own(*this);
  PredefinedPalettes->clear();
  for (int i = 1; i <= Palettes.PaletteCount; ++i)
    PredefinedPalettes->addItem(QString::fromStdString(Palettes.PaletteList[size_t(i)].Name));
  // The list counts from 0 and the palettes from 1, so palette 3 is row 2. A number outside the
  // range leaves the row that Qt selected while filling.
  if (Plot.ColorPaletteNumber >= 1 && Plot.ColorPaletteNumber <= std::min(kMaxPalettes, Palettes.PaletteCount))
    PredefinedPalettes->setCurrentIndex(Plot.ColorPaletteNumber - 1);
  // One edit field stands for four settings, chosen by the plot mode and by trace normalisation.
  // With the start values, wiggle mode shows 0.01 without normalisation and 4 with it. Code that
  // writes the field back has to make the same choice, or it would change a setting that is not on
  // display.
  const bool wiggle = Plot.PlotMode == "Wigglemode";
  const double scale = wiggle ? (Plot.PlotTraceNormalize ? Plot.WiggleScaleNorm : Plot.WiggleScale)
                              : (Plot.PlotTraceNormalize ? Plot.PlotScaleNormalized : Plot.PlotScale);
  AmplScaleEdit->setText(QString::fromStdString(FormatGeneral(scale, 7)));
}
