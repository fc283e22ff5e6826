// The menus, tool buttons, pictures and panels of the 2D data analysis window
// and the connections of their signals to the handlers.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QTableWidget>
#include <QToolButton>
#include <algorithm>

#include "analysis2d/DataAnalysisWindow.h"
#include "analysis2d/DataAnalysisCmpTools.h"
#include "analysis2d/DataAnalysisInternal.h"
#include "display/DIBPaintBox.h"
#include "platform/WindowFit.h"
#include "platform/FlowLayout.h"
#include "state/AnalysisState.h"

using data_analysis::kPanel1Height;

namespace {

constexpr int kDesignWidth = 1000, kDesignHeight = 700;
constexpr int kImageShowSizeWidth = 60;

}  // namespace

namespace data_analysis {


// The menu owns the action. Name becomes the object name for lookups and is not shown; an "&" in
// the caption marks the access key.
QAction* AddMenuItem(QMenu* Menu, const char* Name, const char* Caption, bool Checkable) {
  QAction* a = Menu->addAction(Caption);
  a->setObjectName(Name);
  a->setCheckable(Checkable);
  return a;
}

// Appends the button to Row, so the order of the calls is the order on the screen. Parent owns the
// button; the layout only places it.
QToolButton* AddToolButton(QWidget* Parent, QLayout* Row, const char* Name, const char* Caption, const char* Hint,
                           bool Checkable) {
  auto* b = new QToolButton(Parent);
  b->setObjectName(Name);
  b->setText(Caption);
  // Callers pass an empty hint for buttons without a tool tip, and a null pointer is accepted too.
  if (Hint && *Hint) b->setToolTip(Hint);
  b->setCheckable(Checkable);
  Row->addWidget(b);
  return b;
}

// Puts caption and control into one small widget, so that a wrapping row treats them as a single
// item and cannot break between them. Both are moved to the new parent; the caller has to add the
// returned pair to a layout.
QWidget* Labelled(QWidget* Parent, QLabel* Label, QWidget* Control) {
  auto* pair = new QWidget(Parent);
  auto* line = new QHBoxLayout(pair);
  line->setContentsMargins(0, 0, 0, 0);
  line->setSpacing(2);
  Label->setParent(pair);
  Control->setParent(pair);
  line->addWidget(Label);
  line->addWidget(Control);
  return pair;
}

QCheckBox* AddCheckBox(QWidget* Parent, QLayout* Row, const char* Name, const char* Caption) {
  auto* b = new QCheckBox(Caption, Parent);
  b->setObjectName(Name);
  Row->addWidget(b);
  return b;
}

// Columns only grow: a width of 48 under a title that needs 60 becomes 60, while 64 under a title
// that needs 50 stays 64. The columns and their titles must be set before the call.
void WidenColumnsToTitles(QTableWidget& Grid) {
  const QHeaderView* titles = Grid.horizontalHeader();
  for (int c = 0; c < Grid.columnCount(); ++c)
    Grid.setColumnWidth(c, std::max(Grid.columnWidth(c), titles->sectionSizeHint(c)));
}


}  // namespace data_analysis

// Creates the controls first and connects them afterwards, because a connection needs an object
// that exists. Within the first part the order matters too: it fixes the places in menus and tool
// bar, and the helper builders are handed menus and panels made above them.
void TDataAnalysis::BuildControls() {
  setObjectName("DataAnalysis");
  setWindowTitle("Vorlenw - 2D-dataanalysis");
  resize(kDesignWidth, kDesignHeight);

  MainMenu1 = new QMenuBar(this);
  MainMenu1->setObjectName("MainMenu1");
  // Keeps the menu bar inside this window, also on platforms such as macOS that would otherwise
  // move it to the top of the screen.
  MainMenu1->setNativeMenuBar(false);
  const auto item = [](QMenu* menu, const char* name, const char* caption) {
    return data_analysis::AddMenuItem(menu, name, caption);
  };
  // Items made with check flip their mark by themselves on a click, before triggered is sent. The
  // connections further down have to reckon with that.
  const auto check = [](QMenu* menu, const char* name, const char* caption) {
    return data_analysis::AddMenuItem(menu, name, caption, true);
  };
  file1 = MainMenu1->addMenu("&File");
  file1->setObjectName("file1");
  // A QMenu does not show the tool tips of its items unless told to.
  file1->setToolTipsVisible(true);
  OpenMenu = file1->addMenu("&Open");
  rohdata1 = item(OpenMenu, "rohdata1", "rohdata");
  procdata1 = item(OpenMenu, "procdata1", "procdata");
  procdatafilter1 = item(OpenMenu, "procdatafilter1", "procdata filter");
  SecondLineMenu = file1->addMenu("Open &Second Line");
  // The object name differs from the member's name here, so a lookup by name must use this text.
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
  // Set before anything is connected; besides, setChecked sends no triggered signal, so no replot
  // starts while the window is being built.
  ImageInfo1->setChecked(true);
  ShowAmplitudes = check(view1, "ShowAmplitudes", "&Amplitudes");
  ShowColorBars = check(view1, "ShowColorBars", "&Colorbars");
  traceheaderaxis1Menu = view1->addMenu("TraceHeader axis");
  // A submenu's own entry is an action too. It is kept as a member of its own and made checkable,
  // so that the entry can carry a mark while it still opens the submenu.
  traceheaderaxis1 = traceheaderaxis1Menu->menuAction();
  traceheaderaxis1->setObjectName("traceheaderaxis1");
  traceheaderaxis1->setCheckable(true);
  traceheaderaxisatthetopMenu = traceheaderaxis1Menu->addMenu("at the top");
  // The same pairing one level deeper: the menu holds the two choices, its action carries the mark
  // in the parent menu.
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
  GpsComSynchronization = check(view1, "GpsComSynchronization", "GPS_Com_synchronization");
  Reset1 = item(view1, "Reset1", "&Reset");

  global1 = MainMenu1->addMenu("&Global");
  global1->setObjectName("global1");
  globalsettings1 = item(global1, "globalsettings1", "global settings");
  language1 = global1->addMenu("language");
  language1->setObjectName("language1");
  english1 = check(language1, "english1", "english");
  german1 = check(language1, "german1", "german");
  info1 = item(global1, "info1", "info");
  // Added to the bar itself, so it acts on the first click without opening a menu. It shares its
  // handler with the Exit item of the File menu.
  exit3 = MainMenu1->addAction("&Exit");
  exit3->setObjectName("exit3");

  // Pictures
  Image0 = new QLabel(this);
  Image0->setObjectName("Image0");
  Image0->hide();
  // Slots 1 to 4 are filled so that the index is the line number; each line gets its image, info
  // label and pair of scroll bars. Index 2, for example, gives "Image2", "Image2Info",
  // "HorScrollBar2" and "VerScrollBar2".
  for (int n = 1; n <= 4; ++n) {
    const std::string s = std::to_string(n);
    Image[n] = new TImageBox(this);
    Image[n]->setObjectName(QString::fromStdString("Image" + s));
    // The line number is captured by value: the loop variable is gone when the mouse events come,
    // and a reference to it would dangle. All four images share one handler, which learns from n
    // where the mouse is.
    Image[n]->OnMouseMove = [this, n](int X, int Y, bool left, bool right) { Image1MouseMove(n, X, Y, left, right); };
    Image[n]->OnMouseDown = [this, n](TMouseButton b, int X, int Y) { Image1MouseDown(n, b, X, Y); };
    Image[n]->OnMouseUp = [this, n](TMouseButton b, int X, int Y, bool left, bool right) {
      Image1MouseUp(n, b, X, Y, left, right);
    };
    ImageInfo[n] = new QLabel(QString::fromStdString("File" + s + " Info"), this);
    ImageInfo[n]->setObjectName(QString::fromStdString("Image" + s + "Info"));
    HorScrollBar[n] = new QScrollBar(Qt::Horizontal, this);
    HorScrollBar[n]->setObjectName(QString::fromStdString("HorScrollBar" + s));
    VerScrollBar[n] = new QScrollBar(Qt::Vertical, this);
    VerScrollBar[n]->setObjectName(QString::fromStdString("VerScrollBar" + s));
  }
  ColorBarsImage = new TImageBox(this);
  ColorBarsImage->setObjectName("ColorBarsImage");
  ColorBarsImage->hide();
  WorkingInfoPanel = new QWidget(this);
  WorkingInfoPanel->setObjectName("WorkingInfoPanel");
  ImageShowSize = new TImageBox(WorkingInfoPanel);
  ImageShowSize->setObjectName("ImageShowSize");
  // Starting at y = 1 with a height of kImageAreaMargin - 5, the picture ends 4 pixels short of
  // that margin, so a change of the constant resizes it as well.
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
  // Starts both disabled and hidden, so code that shows the slider has to enable it too.
  TrackBar1->setEnabled(false);
  TrackBar1->hide();

  // Tool bar
  Panel1 = new QWidget(this);
  Panel1->setObjectName("Panel1");
  // A wrapping layout, so a narrow window puts buttons on further lines instead of cutting them
  // off. Everything added to row appears in the order of the calls below.
  auto* row = new FlowLayout(Panel1);
  // Shortens the calls for this one bar; buttons made with it are plain push buttons unless the
  // last argument asks for a checkable one.
  const auto button = [&](const char* name, const char* caption, const char* hint, bool checkable = false) {
    return data_analysis::AddToolButton(Panel1, row, name, caption, hint, checkable);
  };
  SpeedButton8 = button("SpeedButton8", "proc", "open processed data (last kind of open)");
  SpeedButton24 = button("SpeedButton24", "raw", "open raw data");
  SpeedButton25 = button("SpeedButton25", "raw", "open second line");
  SpeedButton19 = button("SpeedButton19", "prev.", "previous file");
  SpeedButton18 = button("SpeedButton18", "next", "next file");
  // This button and the next are checkable but exclude each other; their click connections below
  // see to that.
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
  // Room for the longest scale it shows (7 significant digits, sign and
  // leading zeros): a number cut at its left would read as another number.
  PlotscaleEdit->setFixedWidth(LineEditWidthFor(PlotscaleEdit, "-0.0001234567"));
  row->addWidget(PlotscaleEdit);
  SpinButton1Up = button("SpinButton1Up", "+", "increase amplitude");
  SpinButton1Down = button("SpinButton1Down", "-", "decrease amplitude");
  VelocityEdit = new QLineEdit(Panel1);
  VelocityEdit->setObjectName("VelocityEdit");
  // No label beside it; a refusal of its text names it so.
  VelocityEdit->setAccessibleName("velocity");
  VelocityEdit->setFixedWidth(60);
  row->addWidget(VelocityEdit);
  Options1SpeedButton = button("Options1SpeedButton", "options", "plot options");
  SpeedPick = button("SpeedPick", "pick", "", true);
  // Radio buttons with the same parent exclude one another in Qt, so exactly one of the three is
  // checked. Another radio button placed directly on Panel1 would join this group and break the
  // choice.
  SetButton = new QRadioButton("set", Panel1);
  SetButton->setObjectName("SetButton");
  // One of the three has to be checked from the start, since the marker editing asks SetButton and
  // RemoveButton what a click on the image is to do.
  SetButton->setChecked(true);
  ChangeButton = new QRadioButton("change", Panel1);
  ChangeButton->setObjectName("ChangeButton");
  RemoveButton = new QRadioButton("remove", Panel1);
  RemoveButton->setObjectName("RemoveButton");
  for (QRadioButton* r : {SetButton, ChangeButton, RemoveButton}) row->addWidget(r);
  SpeedVelAdaptation = button("SpeedVelAdaptation", "hyp", "", true);
  SpeedCMPProcessing = button("SpeedCMPProcessing", "CMP", "", true);
  Speed3Comp = button("Speed3Comp", "3comp", "", true);
  SpeedLayerShow = button("SpeedLayerShow", "layer", "enable layer show ", true);
  SpeedGPSCom = button("SpeedGPSCom", "GPS", "", true);
  // Needs the View menu and the tool bar, which are passed in, so it cannot move above their
  // creation. The builders after it are called at this point of the bar's construction as well.
  BuildNavigationControls(view1, Panel1);
  BuildMenuCommandItems();
  BuildPickPanel();
  BuildVelocityToolControls();
  // Made after the builder that was handed the View menu, so the item stands below whatever that
  // builder has put there.
  ShowCursorInSecondWindow = view1->addAction("show cursor in 2. window");
  ShowCursorInSecondWindow->setObjectName("ShowCursorInSecondWindow");
  ShowCursorInSecondWindow->setCheckable(true);
  ShowCoordinates = new QListWidget(Panel1);
  ShowCoordinates->setObjectName("ShowCoordinates");
  ShowDepthAmplitude = new QListWidget(Panel1);
  ShowDepthAmplitude->setObjectName("ShowDepthAmplitude");
  ShowTraceHeaderXYZCoordinates = new QListWidget(Panel1);
  ShowTraceHeaderXYZCoordinates->setObjectName("ShowTraceHeaderXYZCoordinates");
  // The three readouts get the same look: a smaller font, a fixed size and no scroll bars, so that
  // three short lines fit into the height of the bar.
  for (QListWidget* l : {ShowCoordinates, ShowDepthAmplitude, ShowTraceHeaderXYZCoordinates}) {
    QFont f = l->font();
    // Three quarters of the window's font size: 10 points become 7.5, which is why the
    // floating-point size is used and not the integer one.
    f.setPointSizeF(f.pointSizeF() * 0.75);
    l->setFont(f);
    // Tied to the height of the bar with 4 pixels to spare; a higher list would make its row of
    // the flow layout higher than the bar allows for.
    l->setFixedSize(110, kPanel1Height - 4);
    // A scroll bar would take its space from the three lines and hide part of the values.
    l->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    l->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    l->setSpacing(0);
    row->addWidget(l);
  }
  ShowCoordinates->addItems({"x:", "y:", "z:"});
  ShowDepthAmplitude->addItems({"A:", "d:", "code"});
  ShowTraceHeaderXYZCoordinates->addItems({"xc:", "yc:", "zc:"});
  // Added to the bar like the other two but not shown at first; a hidden widget keeps its place in
  // the order and appears there once it is shown.
  ShowTraceHeaderXYZCoordinates->hide();

  BuildLayerShowPanel();
  // Gets the whole window and joins further buttons and menu items to it, so it runs after the
  // menus and the bar have been built.
  InstallCmpAndChartTools(*this);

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
  connect(import1, &QAction::triggered, this, [this] { import1Click(TAnalysisSender::import1); });
  connect(interactivechoice1, &QAction::triggered, this, [this] { interactivechoice1Click(); });
  connect(interactivechoice2, &QAction::triggered, this, [this] { interactivechoice2Click(); });
  connect(TraceHeaderMenu1, &QAction::triggered, this, [this] { TraceHeaderMenu1Click(); });
  // Both Exit items run the same handler, so leaving the window follows one path whichever is
  // used.
  connect(exit1, &QAction::triggered, this, [this] { exit3Click(); });
  connect(exit3, &QAction::triggered, this, [this] { exit3Click(); });
  // aboutToShow comes just before the menu opens, so whatever the handler changes in its items is
  // already visible in the menu that appears.
  connect(file1, &QMenu::aboutToShow, this, [this] { file1Click(); });
  // The check marks are the state; the handlers toggle them themselves.
  for (QAction* a : {traceinformations, showxyztraceheadercoordinates1, TraceHeaderDistancies1, ShowAmplitudes,
                     ShowColorBars, traceheaderaxiscoordinates, traceheaderaxistimecollect,
                     traceheaderaxisatthebottom, traceheaderaxisatmindistance})
    connect(a, &QAction::triggered, this, [a] { a->setChecked(!a->isChecked()); });
  // These connections must stay below the loop, because Qt runs the slots of a signal in the order
  // they were connected. For an unchecked item, Qt first sets the mark, the loop's slot takes it
  // off, and the handler then toggles it on. In the other order the handler would start from the
  // wrong state and its result would be undone.
  connect(traceheaderaxiscoordinates, &QAction::triggered, this,
          [this] { traceheaderaxis1Click(TTraceHeaderAxisItem::Coordinates); });
  connect(traceheaderaxistimecollect, &QAction::triggered, this,
          [this] { traceheaderaxis1Click(TTraceHeaderAxisItem::TimeCollect); });
  connect(traceheaderaxisatthebottom, &QAction::triggered, this,
          [this] { traceheaderaxis1Click(TTraceHeaderAxisItem::AtTheBottom); });
  connect(traceheaderaxisatmindistance, &QAction::triggered, this,
          [this] { traceheaderaxis1Click(TTraceHeaderAxisItem::AtMinDistance); });
  // This handler and those of the next items rely on the loop above in the same way. A new item
  // whose handler toggles its own mark has to be added to that loop too.
  connect(traceinformations, &QAction::triggered, this, [this] { traceinformationsClick(); });
  connect(showxyztraceheadercoordinates1, &QAction::triggered, this,
          [this] { showxyztraceheadercoordinates1Click(); });
  connect(TraceHeaderDistancies1, &QAction::triggered, this, [this] { TraceHeaderDistancies1Click(); });
  connect(ShowAmplitudes, &QAction::triggered, this, [this] { ShowAmplitudesClick(); });
  connect(ShowColorBars, &QAction::triggered, this, [this] { ShowColorBarsClick(); });
  // The argument tells the handler where the click came from: false for the button, which has
  // already flipped itself, and true for the menu item, after which the button still has its old
  // state.
  connect(SpeedGPSCom, &QToolButton::clicked, this, [this] { SpeedGPSComClick(false); });
  connect(GpsComSynchronization, &QAction::triggered, this, [this] {
    // The check mark follows the button; the handler sets it.
    GpsComSynchronization->setChecked(!GpsComSynchronization->isChecked());
    SpeedGPSComClick(true);
  });
  // This item is not in the loop above, so the mark Qt has flipped stays, and the view is then
  // built again as by the Reset item.
  connect(ImageInfo1, &QAction::triggered, this, [this] { Reset1Click(TAnalysisSender::Reset1); });
  connect(SecondToPrimary, &QAction::triggered, this,
          [this] { SecondToPrimaryClick(TAnalysisSender::SecondToPrimary); });
  // The sender value is Plot1 although the member is Plot2; the handler has to look for that name.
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
  // Next and previous run the same stepping code, which takes the direction from the sender.
  connect(SpeedButton18, &QToolButton::clicked, this, [this] { SpeedButton18Click(TAnalysisSender::SpeedButton18); });
  connect(SpeedButton19, &QToolButton::clicked, this, [this] { SpeedButton18Click(TAnalysisSender::SpeedButton19); });
  // Checking this button releases the other, so stepping can never be asked for both ways at once.
  // Unchecking it leaves the other alone, which allows neither to be checked. setChecked sends no
  // clicked signal, so the two connections do not call each other.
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
  // activated is sent only for a choice by the user, so filling the list or selecting a palette
  // from code does not run the handler.
  connect(PredefinedPalettes, &QComboBox::activated, this, [this](int) { PredefinedPalettesChange(); });
  // textEdited, unlike textChanged, stays silent when code sets the text. The program can
  // therefore show a new scale here without the handler taking it for an entry of the user's.
  connect(PlotscaleEdit, &QLineEdit::textEdited, this, [this] { PlotscaleEditChange(); });
  connect(SpinButton1Up, &QToolButton::clicked, this, [this] { SpinButton1UpClick(); });
  connect(SpinButton1Down, &QToolButton::clicked, this, [this] { SpinButton1DownClick(); });
  // Reacts to typing only, for the same reason as the scale field above.
  connect(VelocityEdit, &QLineEdit::textEdited, this, [this] { VelocityEditChange(); });
  connect(Options1SpeedButton, &QToolButton::clicked, this, [this] { Options1Click(); });
  connect(ShowCursorInSecondWindow, &QAction::triggered, this, [this] {
    // The check mark is the state; the handler toggles it.
    ShowCursorInSecondWindow->setChecked(!ShowCursorInSecondWindow->isChecked());
    ShowCursorInSecondWindowClick();
  });
}
