// Views of the CMP velocity window around the model and the gather: picks
// shown without a gather, the semblance behind the model, the second line,
// zoom and scroll, read-outs, raster palettes, the backshifted pick, VSP
// differences and local velocities, fonts, language and help.
#include <QAction>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QGridLayout>
#include <QFontDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <algorithm>
#include <cmath>

#include "core/AboutBox.h"
#include "core/AdaptationFiles.h"
#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "core/HelpTopics.h"
#include "core/InputQueryForm.h"
#include "core/ProjectDirectoryDialog.h"
#include "core/ScreenGeometry.h"
#include "core/UnitFactors.h"
#include "display/Axes.h"
#include "display/ColorValue.h"
#include "display/PlotInForm.h"
#include "display/ProgramFontChoice.h"
#include "display/SecondaryWindows.h"
#include "platform/FileChooser.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "platform/RadioGroup.h"
#include "state/AdaptationState.h"
#include "state/DisplaySettings.h"
#include "state/GlobalSettings.h"
#include "state/LineSlots.h"
#include "state/PaletteState.h"
#include "state/ProfileState.h"
#include "state/ProgramFontState.h"
#include "state/VelocityModelState.h"
#include "velocity/AdaptationVelocity.h"
#include "velocity/VorNmoForm.h"

namespace {

// These numbers index the per-slot arrays in Slots and Files. The gather and the second line keep
// their ranges in different slots, so zooming one leaves the other's range alone.
constexpr int kRasterSlot = 5, kGatherSlot = 8, kSecondSlot = 9;

// DimensionFactors fills both factors, of which the distance factor alone is returned. A factor
// that is not above zero becomes 1, so callers can scale by the result without checking it.
double DistanceFactorF1() {
  double distance = 1, time = 1;
  std::string caption;
  DimensionFactors(distance, time, caption, true);
  return distance > 0 ? distance : 1;
}

// Takes the edit's number when it holds one.
double EditValue(const QLineEdit* edit, double fallback) {
  double v = 0;
  // Blanks around the number are ignored. An empty or half-typed entry does not parse and gives
  // the fallback, so a redraw during typing still has a value to work with.
  return TryParseReal(edit->text().trimmed().toStdString(), v) ? v : fallback;
}

// Turns a fraction of 0 to 1 into a colour. A palette number outside 1 to kMaxPalettes, or one
// whose name is empty, falls back to a grey ramp: 0.5 gives 127.5, rounded to grey 128.
QColor PaletteColor(int32_t palette, double fraction) {
  if (palette < 1 || palette > kMaxPalettes || Palettes.PaletteList[size_t(palette)].Name.empty()) {
    const int g = int(std::lround(255 * std::clamp(fraction, 0.0, 1.0)));
    return QColor(g, g, g);
  }
  const TColorPaletteRecord& p = Palettes.PaletteList[size_t(palette)];
  // Palette entries count from 1 to 128, so fraction 0 picks entry 1, fraction 1 picks entry 128,
  // and 0.5 gives 63.5, rounded to 64, hence entry 65. The clamp keeps values beyond the ends of
  // the scale on the end colours.
  const size_t i = size_t(std::clamp(1 + int(std::lround(fraction * 127)), 1, 128));
  return QColor(std::clamp<int>(p.Red[i], 0, 255), std::clamp<int>(p.Green[i], 0, 255), std::clamp<int>(p.Blue[i], 0, 255));
}

}  // namespace

// Adds the view controls to panels and menus that must exist already, then wires them up. It
// reaches into Panel1, SemblancePanel, File1, the View menu and the gather images, so it has to
// run after these are made and before the user can act on them.
void TVorNmoForm::BuildViewControls() {
  // The columns of the control rows and the semblance panel, laid out by BuildControls.
  auto grid = [&](QWidget* w) { return static_cast<QGridLayout*>(w->layout()); };
  // Columns are found by object name and the result is used unchecked. Renaming a column where it
  // is created means renaming it in the calls below as well.
  auto columnGrid = [&](const char* name) { return grid(Panel1->findChild<QWidget*>(name)); };
  auto box = [&](const char* name, const char* caption, QGridLayout* g, int row, int col, int span = 1) {
    auto* c = new QCheckBox(caption, g->parentWidget());
    c->setObjectName(name);
    g->addWidget(c, row, col, 1, span);
    return c;
  };
  auto edit = [&](const char* name, const char* text, QGridLayout* g, int row, int col) {
    auto* e = new QLineEdit(text, g->parentWidget());
    e->setObjectName(name);
    e->setFixedWidth(60);
    g->addWidget(e, row, col);
    return e;
  };
  QGridLayout* semblance = grid(SemblancePanel);
  ViewSemblance = box("ViewSemblance", "view semblance", semblance, 2, 7, 2);
  ViewSemblance->setEnabled(false);
  SemblancePredefinedPalettes = new QComboBox(SemblancePanel);
  SemblancePredefinedPalettes->setObjectName("SemblancePredefinedPalettes");
  semblance->addWidget(SemblancePredefinedPalettes, 2, 9, 1, 2);
  SemblanceBackShift = box("SemblanceBackShift", "backshift", semblance, 0, 9);
  SemblanceBackShiftTime = edit("SemblanceBackShiftTime", "0", semblance, 0, 10);
  QGridLayout* stack = columnGrid("StackColumn");
  StackConvertToDepth = box("StackConvertToDepth", "depth", stack, 0, 0);
  ReadSecondShotPosition = box("ReadSecondShotPosition", "Sec.ShotPos.", stack, 1, 0);
  InterceptTimeButton = new QPushButton("intercept", columnGrid("RefractionColumn")->parentWidget());
  InterceptTimeButton->setObjectName("InterceptTimeButton");
  InterceptTimeButton->setCheckable(true);
  columnGrid("RefractionColumn")->addWidget(InterceptTimeButton, 0, 0);
  QGridLayout* vsp = columnGrid("VSPColumn");
  VSPDirectInversion = box("VSPDirectInversion", "invert local velocities", vsp, 0, 0, 2);
  // Direct inversion needs picks. LoadTravelTimesFile enables this box once its list is not empty
  // and disables it again when a file brings none.
  VSPDirectInversion->setEnabled(false);
  VSPLocalVelWindowEdit = edit("VSPLocalVelWindowEdit", "1", vsp, 1, 0);
  VSPLocalVelColor = new QPushButton("color", vsp->parentWidget());
  VSPLocalVelColor->setObjectName("VSPLocalVelColor");
  vsp->addWidget(VSPLocalVelColor, 1, 1);
  VSPShotStart = new QLabel(vsp->parentWidget());
  VSPShotStart->setObjectName("VSPShotStart");
  vsp->addWidget(VSPShotStart, 2, 0, 1, 2);
  VSPShotRecOffset = new QLabel(vsp->parentWidget());
  VSPShotRecOffset->setObjectName("VSPShotRecOffset");
  vsp->addWidget(VSPShotRecOffset, 3, 0, 1, 2);
  CorridorStackUpgoingFilter = box("CorridorStackUpgoingFilter", "up-going", columnGrid("CorridorColumn"), 2, 0, 2);

  QWidget* client = centralWidget();
  DataImage2 = new TNmoImage(client);
  DataImage2->setObjectName("DataImage2");
  DataImage2->hide();
  DataImage2Info = new QLabel(client);
  DataImage2Info->setObjectName("DataImage2Info");
  DataImage2Info->hide();
  HorScrollBar2 = new QScrollBar(Qt::Horizontal, client);
  HorScrollBar2->setObjectName("HorScrollBar2");
  VerScrollBar2 = new QScrollBar(Qt::Vertical, client);
  VerScrollBar2->setObjectName("VerScrollBar2");
  for (QScrollBar* s : {HorScrollBar2, VerScrollBar2}) {
    s->setTracking(false);  // a tracked thumb scrolls on release
    s->hide();
  }
  StringGrid1 = new QTableWidget(client);
  StringGrid1->setObjectName("StringGrid1");
  StringGrid1->hide();

  QMenu* file = File1;
  QMenu* second = new QMenu("Load &Second Line", file);
  file->insertMenu(loadtraveltimes1, second);
  auto item = [](QMenu* menu, const char* name, const char* caption, bool checkable = false) {
    QAction* a = menu->addAction(caption);
    a->setObjectName(name);
    a->setCheckable(checkable);
    return a;
  };
  rohdata2 = item(second, "rohdata2", "rawdata");
  procdata2 = item(second, "procdata2", "procdata");
  procdatafilter2 = item(second, "procdatafilter2", "procdata-filter");
  QMenu* both = new QMenu("Load data/traveltimes", file);
  // Both submenus go in front of the same action, so the menu reads second line first, then data
  // with travel times, then loadtraveltimes1.
  file->insertMenu(loadtraveltimes1, both);
  rohdata3 = item(both, "rohdata3", "rawdata");
  procdata3 = item(both, "procdata3", "procdata");
  procdatafilter3 = item(both, "procdatafilter3", "procdata-filter");
  QGridLayout* model = columnGrid("ModelColumn");
  SpinButton1Up = new QPushButton("+", model->parentWidget());
  SpinButton1Up->setObjectName("SpinButton1Up");
  model->addWidget(SpinButton1Up, 4, 0);
  SpinButton1Down = new QPushButton("-", model->parentWidget());
  SpinButton1Down->setObjectName("SpinButton1Down");
  model->addWidget(SpinButton1Down, 4, 1);
  auto speed = [&](const char* name, const char* caption, int row, int col) {
    auto* b = new QPushButton(caption, model->parentWidget());
    b->setObjectName(name);
    model->addWidget(b, row, col);
    return b;
  };
  SpeedButton5 = speed("SpeedButton5", "copy", 5, 0);
  SpeedButton5->setToolTip("copy image to clipboard");
  Options1SpeedButton = speed("Options1SpeedButton", "options", 5, 1);
  SpeedButton9 = speed("SpeedButton9", "zoom", 6, 0);
  SpeedButton10 = speed("SpeedButton10", "reset", 6, 1);
  // The menu is looked up by its exact caption, ampersand included. The three items below need it,
  // so a change of that caption must be repeated here.
  QMenu* view = nullptr;
  for (QAction* a : menuBar()->actions())
    if (a->text() == "&View") view = a->menu();
  ShowAmplitudes = item(view, "ShowAmplitudes", "&Amplitudes", true);
  ManualZoom1 = item(view, "ManualZoom1", "&ManualZoom");
  VSPtraveltimedifferences1 = item(view, "VSPtraveltimedifferences1", "VSP traveltime differences", true);
  QMenu* options = menuBar()->addMenu("O&ptions");
  Textfont1 = item(options, "Textfont1", "Textfont");
  Numberfont1 = item(options, "Numberfont1", "Numberfont");
  SymbolFont1 = item(options, "SymbolFont1", "Symbolfont");
  QMenu* language = options->addMenu("language");
  english1 = item(language, "english1", "english", true);
  german1 = item(language, "german1", "german", true);
  QMenu* help = menuBar()->addMenu("&Help");
  content1 = item(help, "content1", "&content");
  info1 = item(help, "info1", "info");
  About = item(help, "About", "&About");
  ProjectDir1 = new QAction("&ProjectDir", file);
  ProjectDir1->setObjectName("ProjectDir1");
  // The value(0) call gives the first action, or null for an empty menu. Inserting before null
  // appends, so ProjectDir1 ends up at the top in either case.
  file->insertAction(file->actions().value(0), ProjectDir1);
  exit1 = menuBar()->addAction("&Exit");
  exit1->setObjectName("exit1");

  // FontItemClick hands this chooser to ChooseProgramFont. The font is replaced only after OK, and
  // the returned flag tells the caller whether to go on; the colour argument is left as it is.
  ChooseFont = [this](QFont& font, QColor&) {
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, font, this);
    if (ok) font = chosen;
    return ok;
  };

  // One slot serves all seven load actions. The action pointer is captured by value and passed on,
  // so LoadDataClick can tell which kind of load was asked for.
  for (QAction* a : {rohdata2, procdata2, procdatafilter2, rohdata3, procdata3, procdatafilter3, procdatafilter1})
    connect(a, &QAction::triggered, this, [this, a] { LoadDataClick(a); });
  connect(SpinButton1Up, &QPushButton::clicked, this, [this] { ChangeNmoAmplitudeScale(0.2f); });
  connect(SpinButton1Down, &QPushButton::clicked, this, [this] { ChangeNmoAmplitudeScale(-0.2f); });
  connect(ManualZoom1, &QAction::triggered, this, [this] { ManualZoom1Click(); });
  // The difference table belongs to reflection type 2, and in another mode the item unchecks
  // itself again. That does not call this slot a second time, because setChecked emits toggled but
  // not triggered.
  connect(VSPtraveltimedifferences1, &QAction::triggered, this, [this](bool checked) {
    if (ReflectionTypeGroupBox->ItemIndex() != 2) VSPtraveltimedifferences1->setChecked(false);
    StringGrid1->setVisible(VSPtraveltimedifferences1->isChecked());
    if (checked) Reset();
  });
  for (QAction* font : {Textfont1, Numberfont1, SymbolFont1})
    connect(font, &QAction::triggered, this, [this, font] { FontItemClick(font); });
  connect(english1, &QAction::triggered, this, [this] { LanguageClick(0); });
  connect(german1, &QAction::triggered, this, [this] { LanguageClick(1); });
  connect(content1, &QAction::triggered, this, [] { ShowHelpTopic(100); });
  for (QAction* a : {info1, About})
    connect(a, &QAction::triggered, this, [this] {
      TAboutBox box(this);
      box.exec();
    });
  connect(ProjectDir1, &QAction::triggered, this, [this] {
    TProjectdirectory dialog(this);
    dialog.exec();
  });
  connect(exit1, &QAction::triggered, this, [this] { close(); });
  connect(SpeedButton5, &QPushButton::clicked, this, [this] { SpeedButton5Click(); });
  connect(Options1SpeedButton, &QPushButton::clicked, this, [this] { Options1SpeedButtonClick(); });
  connect(SpeedButton9, &QPushButton::clicked, this, [this] { ManualZoom1Click(); });
  connect(SpeedButton10, &QPushButton::clicked, this, [this] { Reset1Click(); });
  // The check boxes here are wired to clicked, which fires for the user's clicks and not for
  // setChecked. Code can therefore change a box, as CorridorStackUpgoingFilterClick does, without
  // starting its handler again.
  connect(ViewSemblance, &QCheckBox::clicked, this, [this] { RedrawVelocityModel(); });
  connect(SemblancePredefinedPalettes, &QComboBox::activated, this,
          [this](int index) { SemblancePredefinedPalettesChange(index); });
  connect(StackConvertToDepth, &QCheckBox::clicked, this, [this] { RedrawAnalysis(true); });
  connect(ReadSecondShotPosition, &QCheckBox::clicked, this, [this] { RedrawAnalysis(false); });
  connect(VSPDirectInversion, &QCheckBox::clicked, this, [this] { Reset(); });
  // The textEdited signal reports typing but not setText, so filling this field from code causes
  // no redraw.
  connect(VSPLocalVelWindowEdit, &QLineEdit::textEdited, this, [this] { RedrawVelocityModel(); });
  connect(VSPLocalVelColor, &QPushButton::clicked, this, [this] {
    const QColor c = QColorDialog::getColor(LocalVelocityColor, this);
    if (c.isValid()) LocalVelocityColor = c;
    RedrawVelocityModel();
  });
  connect(InterceptTimeButton, &QPushButton::clicked, this, [this] { InterceptTimeButtonClick(); });
  connect(CorridorStackUpgoingFilter, &QCheckBox::clicked, this, [this] { CorridorStackUpgoingFilterClick(); });
  // Unlike clicked, valueChanged also fires when code moves the bar. ShowScrollPositions blocks
  // the bars' signals for that reason.
  connect(HorScrollBar2, &QScrollBar::valueChanged, this, [this](int p) { HorScrollBar2Scroll(p); });
  connect(VerScrollBar2, &QScrollBar::valueChanged, this, [this](int p) { VerScrollBar2Scroll(p); });
  connect(DataImage1, &TNmoImage::MouseDown, this, [this](int x, int y) { DataImage1MouseDown(x, y); });
  connect(DataImage1, &TNmoImage::MouseMove, this, [this](int x, int y) { DataImage1MouseMove(x, y); });
  connect(DataImage1, &TNmoImage::MouseUp, this, [this](int x, int y) { DataImage1MouseUp(x, y); });
  connect(DataImage2, &TNmoImage::MouseDown, this, [this](int x, int y) { DataImage2MouseDown(x, y); });
  connect(DataImage2, &TNmoImage::MouseMove, this, [this](int x, int y) { DataImage2MouseMove(x, y); });
  connect(DataImage2, &TNmoImage::MouseUp, this, [this](int x, int y) { DataImage2MouseUp(x, y); });
  connect(StackTraceImage, &TNmoImage::MouseMove, this, [this](int x, int y) { StackTraceImageMouseMove(x, y); });
}

// ---------------------------------------------------------------- travel-time picks

bool TVorNmoForm::ChoosePickFile(std::string& FileName, int32_t& FilterIndex) {
  FileDialogRequest r;
  r.Title = "single file choice";
  r.InitialFolder = ProjectPath("LINEDATA", "");
  // The order of these entries matters. LoadTravelTimesFile gets the position, counted from 1, as
  // FilterIndex and gives 3 and 4, the two Tomo entries, special treatment for time unit and
  // distances.
  r.Filter =
      "pick data (*.PCK,*.TRV)|*.PCK;*.TRV|ASCII-2Colums (*.*)|*.*|Tomo-3D-coordinates (*.*)|*.*|"
      "Tomo-2D-coordinates (*.*)|*.*";
  const FileDialogResult chosen = ChooseFileToOpen(r);
  // On cancel both output arguments keep their old values, so callers must test the result before
  // using them.
  if (!chosen.Accepted || chosen.Files.empty()) return false;
  FileName = chosen.Files[0];
  FilterIndex = chosen.FilterIndex;
  return true;
}

// The two spin buttons come here with steps of 0.2 and -0.2. The changed scale is saved with the
// plot options on each click and not just when the window closes.
void TVorNmoForm::ChangeNmoAmplitudeScale(float RelativeStep) {
  ChangeDisplayAmplitudeScale(RelativeStep);
  SaveNmoPlotOptions();
  Reset();
}

// With a gather, the file replaces the pick list and nothing of the profile. Without one, the
// picks also supply shot position, sampling, units and plot range, and PlotPicksOnly draws them in
// the gather's place. If the service cannot load the file, the method returns before any member
// has changed.
void TVorNmoForm::LoadTravelTimesFile(const std::string& FileName, int32_t FilterIndex, bool WithGather) {
  std::vector<TNmoTravelTime> picks;
  std::string distance, time;
  if (!CurrentCmpVelocityServices().LoadTravelTimes(FileName, FilterIndex, picks, distance, time)) return;
  if (!WithGather) {
    std::string name = FromStoredName(FileName).stem().string();
    // The name is the file's stem in capitals, so line01.trv gives LINE01. The unsigned char
    // parameter matters because toupper is undefined for negative char values, which accented
    // letters can have.
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    Files.VelocityFileName = name;
    // Tomography coordinates carry no time unit: the user says which.
    if (FilterIndex == 3 || FilterIndex == 4) {
      TInputQueryForm query(this);
      query.ModellingDataPicksTimeDimension->setVisible(true);
      query.RadioModellingDataPicksTimeDimension->SetItemText(1, "ns");
      query.exec();
      // Entry 1 was labelled "ns" just above, so index 1 means ns and any other index means ms.
      // The dialog's result is not looked at, so the index counts even when the dialog is
      // cancelled.
      time = query.RadioModellingDataPicksTimeDimension->ItemIndex() == 1 ? "ns" : "ms";
    }
  }
  const bool vsp = ReflectionTypeGroupBox->ItemIndex() == 2;
  // The stable sort orders the picks by distance and keeps the file's order among picks at the
  // same distance. The VSP and tomography steps below receive this sorted list.
  std::stable_sort(picks.begin(), picks.end(),
                   [](const TNmoTravelTime& a, const TNmoTravelTime& b) { return a.Distance < b.Distance; });
  if (vsp) NormaliseVspPicks(picks);
  if (FilterIndex == 3 || FilterIndex == 4) AlignVspPickDistances(picks, vsp);
  // The list is stored after the sorting and adjusting steps, so drawing, inversion and analysis
  // all work on the adjusted picks and not on the raw file values.
  TravelTimePicks = picks;
  VSPDirectInversion->setEnabled(!TravelTimePicks.empty());
  if (WithGather) return;
  TPickFrame frame;
  // When no frame can be made from the picks, the old gather, profile and plot range stay in force
  // and just the analysis is redrawn. The picks themselves have already been replaced.
  if (!PickFrame(TravelTimePicks, frame)) {
    RedrawAnalysis(false);
    return;
  }
  // An emptied gather marks the picks-only state. DrawLocalVelocities, for one, sees zero traces
  // and takes the trace increment from Profile instead.
  Gather = TNmoGather{};
  CmpPosition = Profile.ShotPosition = TravelTimePicks.front().ShotX;
  Profile.NumberOfSamples = frame.Samples;
  Profile.TimeIncrement = float(frame.TimeIncrement);
  Profile.StartTime = float(frame.StartTime);
  // A unit the file did not supply leaves the profile's own unit in place. The captions are built
  // after this step so that they carry the final units.
  if (!time.empty()) Profile.TimeDimension = time;
  if (!distance.empty()) Profile.DistanceDimension = distance;
  Plot.YAxisCaption = "time [" + Profile.TimeDimension + "]";
  Plot.XAxisCaption = "distance [" + Profile.DistanceDimension + "]";
  // View, plot and full range start out equal. The Full values stay fixed during zooming: the
  // scroll positions are measured against them and Reset1Click returns to them. Time has no
  // separate view range, so two assignments are enough there.
  Slots.ViewXMin[kGatherSlot] = Slots.PlotXMin[kGatherSlot] = FullX0 = float(frame.DistanceMin);
  Slots.ViewXMax[kGatherSlot] = Slots.PlotXMax[kGatherSlot] = FullX1 = float(frame.DistanceMax);
  Slots.PlotYMin[kGatherSlot] = FullT0 = float(frame.TimeMin);
  Slots.PlotYMax[kGatherSlot] = FullT1 = float(frame.TimeMax);
  LayoutNmoWindow();
  PlotPicksOnly();
  ResetAnalysisForEnsemble(false);
  RedrawAnalysis(false);
}

void TVorNmoForm::PlotPicksOnly() {
  // The map is made invalid first and filled in after the checks. If the drawing is given up
  // early, the mouse handlers find Valid false and do not convert pixels with the map of an
  // earlier picture.
  DataMap = TNmoPlotMap{};
  QImage& img = DataImage1->Picture();
  if (img.isNull() || TravelTimePicks.empty()) return;
  img.fill(Qt::white);
  // The axes take their space at the left and top, and two more pixels go off for the frame. A
  // picture 600 wide with AxisWidth 50 leaves a plot 548 wide.
  const int ml = Plot.PlotShowAxis ? Plot.AxisWidth : 0, mt = Plot.PlotShowAxis ? Plot.AxisHeight : 0;
  const int w = img.width() - ml - 2, h = img.height() - mt - 2;
  const double x0 = Slots.ViewXMin[kGatherSlot], x1 = Slots.ViewXMax[kGatherSlot];
  const double t0 = Slots.PlotYMin[kGatherSlot], t1 = Slots.PlotYMax[kGatherSlot];
  // Written as negated comparisons, these tests also reject NaN limits. They guard the divisions
  // by width and height and keep the units per pixel above zero.
  if (w < 2 || h < 2 || !(x1 > x0) || !(t1 > t0)) return;
  const bool rotated = DisplayRotated();
  DataMap.Valid = true;
  DataMap.Rotated = rotated;
  DataMap.Left = ml;
  DataMap.Top = mt;
  DataMap.OriginX = x0;
  DataMap.EndX = x1;
  DataMap.OriginY = t0;
  DataMap.EndY = t1;
  // A turned plot runs distance down the height and time across the width. For a distance range of
  // 0 to 100 on a plot 500 wide and 400 high, a pixel covers 0.2 upright and 0.25 turned.
  DataMap.XUnitsPerPixel = (x1 - x0) / (rotated ? h : w);
  DataMap.YUnitsPerPixel = (t1 - t0) / (rotated ? w : h);
  QPainter p(&img);
  p.setPen(Qt::black);
  p.drawRect(ml, mt, w, h);
  if (Plot.PlotShowAxis) {
    float xInc = Slots.XAxisIncrement[kGatherSlot], yInc = Slots.YAxisIncrement[kGatherSlot];
    // The distance axis along the side the distance runs, the time axis along the other.
    DrawTimeDistanceAxes(ml, mt, w, h, float(x0), float(x1), float(DataMap.XUnitsPerPixel), xInc,
                         rotated ? 1 : -1, rotated ? kAxisVertical : kAxisHorizontal, 1, true, false,
                         Plot.XAxisCaption, p, ml, mt, false);
    DrawTimeDistanceAxes(ml, mt, w, h, float(t0), float(t1), float(DataMap.YUnitsPerPixel), yInc, rotated ? -1 : 1,
                         rotated ? kAxisHorizontal : kAxisVertical, 1, true, false, Plot.YAxisCaption, p, ml, mt,
                         false);
  }
  p.setPen(QPen(Qt::blue, 1));
  // Each pick becomes a cross reaching three pixels to either side of its point. ToPixel takes
  // distance and time in that order and does the turning, so no case for rotated plots is needed
  // here.
  for (const TNmoTravelTime& k : TravelTimePicks) {
    const QPointF c = DataMap.ToPixel(k.Distance, k.Time);
    p.drawLine(c + QPointF(-3, 0), c + QPointF(3, 0));
    p.drawLine(c + QPointF(0, -3), c + QPointF(0, 3));
  }
  p.end();
  // DrawZoomRectangle copies this finished picture back before each new rectangle. It must
  // therefore be taken after the last stroke, or the missing strokes would vanish during a zoom
  // drag.
  DataImage1Work = img;
  DataImage1->update();
  DataImage1Info->setText(QString("picks: %1").arg(TravelTimePicks.size()));
}

// ---------------------------------------------------------------- model image backgrounds

void TVorNmoForm::ShowSemblanceInModelImage(QPainter& Canvas, const QRect& Area) {
  // The box has to be enabled as well as checked, because a disabled check box keeps its tick.
  if (!ViewSemblance->isChecked() || !ViewSemblance->isEnabled() || SemblanceRasterFile.empty()) return;
  // The raster is read once per file name and kept for later redraws. The name is noted before
  // reading, so a file that fails is not read again at every redraw; the empty raster makes the
  // method return below until another file is set.
  if (SemblanceRasterDataFile != SemblanceRasterFile) {
    SemblanceRasterData = TNmoGather{};
    SemblanceRasterDataFile = SemblanceRasterFile;
    NmoKeepProfile keep;
    // ReadParameterFile is given a slot but no file name. The header name derived from the data
    // file therefore has to be in Files before the call.
    Files.HeaderFileName = HeaderFileNameFromDataName(SemblanceRasterFile);
    ReadParameterFile(kRasterSlot, 1, 0);
    if (Flags.ParameterFileReadError || !ReadNmoGather(SemblanceRasterFile, SemblanceRasterData))
      SemblanceRasterData = TNmoGather{};
  }
  const TNmoGather& r = SemblanceRasterData;
  const VelocityModelState& s = VelocityModels;
  if (r.Traces < 1 || r.Samples < 2 || Area.width() < 1 || Area.height() < 1) return;
  // This is velocity per pixel over the width of the area. A zero span is turned away on the next
  // line because the column positions below divide by it.
  const double vpp = (double(s.Vel1DMaxVelocity) - s.Vel1DMinVelocity) / Area.width();
  if (vpp == 0 || !(s.Vel1DMaxDepth > 0)) return;
  const TNmoModel model = CurrentNmoModel();
  const double f1 = DistanceFactorF1();
  std::vector<float> depth(size_t(r.Samples));
  // Amplitudes are scaled from MinValue to MaxValue. If the upper limit is not above the lower
  // one, a range of 1 avoids dividing by zero.
  const double lo = MinValue, range = MaxValue > MinValue ? double(MaxValue) - MinValue : 1.0;
  // Each trace is painted as a band as wide as the trace increment. With an increment of zero the
  // band shrinks to one pixel's worth of velocity.
  const double dv = r.TraceIncrement != 0 ? std::fabs(r.TraceIncrement) : vpp;
  // Each raster trace belongs to one test velocity. It is converted from time to depth with the
  // current model, so the semblance lines up with the model's depth axis and shifts when the model
  // changes. The depth buffer is reused from trace to trace.
  for (int32_t k = 1; k <= r.Traces; ++k) {
    const double dz =
        ConvertTraceToDepth(model, r.Trace(k), r.Samples, r.StartTime, r.TimeIncrement, s.Vel1DMaxDepth, f1, depth.data());
    // A step that is not positive ends the whole raster and not just this trace, since the rows
    // below are found by dividing by it.
    if (!(dz > 0)) return;
    const double v = r.ProfileStart + double(k - 1) * r.TraceIncrement;
    // Rounding outwards closes gaps between neighbouring bands. With a minimum of 0, 0.25 per
    // pixel and dv 1.5, velocity 3 spans 2.25 to 3.75, pixels 9 to 15, and velocity 4.5 spans
    // pixels 15 to 21. The later trace paints over the shared column.
    const int xa = Area.left() + int(std::floor((v - dv / 2 - s.Vel1DMinVelocity) / vpp));
    const int xb = Area.left() + int(std::ceil((v + dv / 2 - s.Vel1DMinVelocity) / vpp));
    const int left = std::max(xa, Area.left()), right = std::min(xb, Area.right());
    if (right < left) continue;
    for (int y = Area.top(); y <= Area.bottom(); ++y) {
      const double z = s.Vel1DMinDepth + double(y - Area.top()) * (double(s.Vel1DMaxDepth) - s.Vel1DMinDepth) / Area.height();
      // The row's depth is rounded to the nearest sample: depth 2.4 with a step of 0.5 gives 4.8,
      // so sample 5. Rows that fall outside the converted trace are skipped and keep the
      // background.
      const int64_t m = std::llround(z / dz);
      if (m < 0 || m >= r.Samples) continue;
      Canvas.fillRect(QRect(left, y, right - left + 1, 1),
                      PaletteColor(Plot.SemblancePaletteNumber, (double(depth[size_t(m)]) - lo) / range));
    }
  }
}

void TVorNmoForm::DrawLocalVelocities(QPainter& Canvas, const QRect& Area) {
  // Local velocities are drawn for reflection type 2 alone, and it takes at least two picks to
  // form a velocity between them.
  if (!VSPDirectInversion->isChecked() || ReflectionTypeGroupBox->ItemIndex() != 2 || TravelTimePicks.size() < 2)
    return;
  const VelocityModelState& s = VelocityModels;
  const double vpp = (double(s.Vel1DMaxVelocity) - s.Vel1DMinVelocity) / Area.width();
  const double dpp = (double(s.Vel1DMaxDepth) - s.Vel1DMinDepth) / Area.height();
  if (vpp == 0 || dpp == 0) return;
  // Picks can be shown without a gather, and then the profile's trace increment stands in for the
  // gather's.
  const double increment = Gather.Traces > 0 ? Gather.TraceIncrement : Profile.TraceIncrement;
  const TCurve c = VspLocalVelocities(TravelTimePicks, EditValue(VSPLocalVelWindowEdit, 0), increment,
                                      DistanceFactorF1());
  Canvas.setPen(QPen(LocalVelocityColor, 1));
  // In this curve Distance carries a velocity and Time a depth, which is why they are measured
  // from the model's velocity and depth minimum.
  auto at = [&](const TCurvePoint& q) {
    return QPointF(Area.left() + std::nearbyint((q.Distance - s.Vel1DMinVelocity) / vpp),
                   Area.top() + std::nearbyint((q.Time - s.Vel1DMinDepth) / dpp));
  };
  // Starting at the second point joins each point to the one before it. A curve with fewer than
  // two points draws nothing.
  for (size_t i = 1; i < c.size(); ++i) Canvas.drawLine(at(c[i - 1]), at(c[i]));
}

void TVorNmoForm::FillSemblancePalettes() {
  // Clearing and refilling changes the current entry several times. The blocker keeps those
  // changes from leaving the combo as signals.
  QSignalBlocker block(SemblancePredefinedPalettes);
  SemblancePredefinedPalettes->clear();
  // Palettes count from 1 and combo entries from 0, so palette 3 becomes entry 2.
  // SemblancePredefinedPalettesChange adds the 1 back, so no palette may be left out of the list.
  for (int32_t k = 1; k <= std::min(Palettes.PaletteCount, kMaxPalettes); ++k)
    SemblancePredefinedPalettes->addItem(QString::fromStdString(Palettes.PaletteList[size_t(k)].Name));
  const int32_t n = Plot.SemblancePaletteNumber;
  // A stored number outside the list is not corrected here. The combo then rests on its first
  // entry while Plot keeps the stored number.
  if (n >= 1 && n <= SemblancePredefinedPalettes->count()) SemblancePredefinedPalettes->setCurrentIndex(n - 1);
}

void TVorNmoForm::SemblancePredefinedPalettesChange(int Index) {
  if (Index < 0) return;
  Plot.SemblancePaletteNumber = Index + 1;
  Reset();
}

// ---------------------------------------------------------------- read-outs

void TVorNmoForm::DataImage1MouseMove(int X, int Y) {
  if (!DataMap.Valid) return;
  double x = 0, t = 0;
  // The position is converted once, and then one of three uses follows: a zoom drag comes first,
  // an intercept drag second, and the plain read-outs are shown when neither is under way.
  DataMap.FromPixel(X, Y, x, t);
  if (Zooming) {
    DrawZoomRectangle(*DataImage1, DataImage1Work, QPoint(X, Y));
    return;
  }
  if (InterceptDragging) {
    // The analysis is redrawn before each new line, so lines from earlier mouse positions do not
    // pile up. The line starts at the stored data position and ends at the raw mouse pixel.
    RedrawAnalysis(false);
    QPainter p(&DataImage1->Picture());
    p.setPen(QPen(Qt::blue, 2));
    p.drawLine(DataMap.ToPixel(InterceptStartX, InterceptStartT), QPointF(X, Y));
    p.end();
    DataImage1->update();
    return;
  }
  ShowTimeReadouts(x, t);
  if (ShowAmplitudes->isChecked()) {
    // When distances come from the trace headers, the gather is not searched and the amplitude
    // reads 0. This entry must be added after ShowTimeReadouts, which clears the list.
    const float a = Plot.UseTraceHeaderDistances ? 0.0f : GatherAmplitudeAt(Gather, x, t);
    ShowCoordinates->addItem("A: " + QString::fromStdString(NmoReadoutText(a)));
  }
}

void TVorNmoForm::ShowTimeReadouts(double X, double T) {
  ShowCoordinates->clear();
  ShowCoordinates->addItem("x: " + QString::fromStdString(NmoReadoutText(X)));
  ShowCoordinates->addItem("y: " + QString::fromStdString(NmoReadoutText(T)));
  // T is a two-way time, so half of it times the medium velocity gives the depth, which the
  // distance factor then scales. With T 40, velocity 0.1 and factor 1 the read-out is 2.
  if (Plot.PlotShowDepthAxis)
    ShowCoordinates->addItem("d: " +
                             QString::fromStdString(NmoReadoutText(T * 0.5 * Plot.MediumVelocity * DistanceFactorF1())));
}

void TVorNmoForm::DataImage2MouseMove(int X, int Y) {
  if (!DataMap2.Valid) return;
  double x = 0, t = 0;
  DataMap2.FromPixel(X, Y, x, t);
  if (SecondLineZooming) {
    DrawZoomRectangle(*DataImage2, DataImage2Work, QPoint(X, Y));
    return;
  }
  ShowTimeReadouts(x, t);
}

// Puts the stored picture back and draws the rectangle over the copy, which wipes out the
// rectangle of the previous move. Both images use the same start pixel, so one drag at a time is
// assumed. Normalising lets the user drag in any direction.
void TVorNmoForm::DrawZoomRectangle(TNmoImage& Image, const QImage& Work, QPoint At) {
  ZoomLastPixel = At;
  Image.Picture() = Work;
  QPainter p(&Image.Picture());
  p.setPen(QPen(Qt::black, 2, Qt::DashLine));
  p.drawRect(QRect(ZoomStartPixel, ZoomLastPixel).normalized());
  p.end();
  Image.update();
}

void TVorNmoForm::DataImage2MouseDown(int X, int Y) {
  if (!DataMap2.Valid || !ZoomMode) return;
  // The start is kept twice: in data units for the range set on release, and in pixels for the
  // rectangle drawn during the drag.
  DataMap2.FromPixel(X, Y, ZoomStartX, ZoomStartT);
  ZoomStartPixel = ZoomLastPixel = QPoint(X, Y);
  SecondLineZooming = true;
}

// The second line shows the chosen range until Reset; the gather keeps its own.
void TVorNmoForm::DataImage2MouseUp(int X, int Y) {
  // A release that did not begin as a zoom in this image is ignored.
  if (!SecondLineZooming) return;
  SecondLineZooming = ZoomMode = false;
  WorkingInfo->clear();
  double x = 0, t = 0;
  DataMap2.FromPixel(X, Y, x, t);
  const double x0 = std::min(x, ZoomStartX), x1 = std::max(x, ZoomStartX);
  const double t0 = std::min(t, ZoomStartT), t1 = std::max(t, ZoomStartT);
  // A click without movement, or a drag along one axis, spans no area. The old range then stays,
  // but zoom mode has ended all the same.
  if (x1 > x0 && t1 > t0) {
    // The full range is saved on the first zoom only. Saving again when zooming further in would
    // make Reset1Click return to the first zoom instead of the whole line. Reset1Click reads the
    // six values back by index, so their order must match there.
    if (!SecondLineZoomed)
      SecondLineFullRange = {Slots.ViewXMin[kSecondSlot], Slots.ViewXMax[kSecondSlot], Slots.PlotXMin[kSecondSlot],
                             Slots.PlotXMax[kSecondSlot], Slots.PlotYMin[kSecondSlot], Slots.PlotYMax[kSecondSlot]};
    Slots.ViewXMin[kSecondSlot] = Slots.PlotXMin[kSecondSlot] = float(x0);
    Slots.ViewXMax[kSecondSlot] = Slots.PlotXMax[kSecondSlot] = float(x1);
    Slots.PlotYMin[kSecondSlot] = float(t0);
    Slots.PlotYMax[kSecondSlot] = float(t1);
    SecondLineZoomed = true;
  }
  Reset();
}

void TVorNmoForm::StackTraceImageMouseMove(int, int Y) {
  if (!DataMap.Valid || StackTraceValues.empty() || !(Gather.TimeIncrement > 0)) return;
  double x = 0, t = 0;
  // Only the row matters here, so the plot's left edge serves as the column. For an upright gather
  // this already gives the time.
  DataMap.FromPixel(DataMap.Left, Y, x, t);
  // The strip stands upright beside a turned gather: its time runs down its own height.
  const int height = StackTraceImage->Picture().height() - DataMap.Top;
  // A turned gather would yield its distance for this row, so the time is worked out from the
  // strip's height instead. With 200 rows for times 0 to 100, the row 50 below the top stands for
  // 25.
  if (DataMap.Rotated && height > 0) t = DataMap.OriginY + double(Y - DataMap.Top) * (DataMap.EndY - DataMap.OriginY) / height;
  ShowCoordinates->clear();
  ShowCoordinates->addItem("y: " + QString::fromStdString(NmoReadoutText(t)));
  if (!ShowAmplitudes->isChecked()) return;
  // The sample index stays a double until it has been checked, because converting a negative or
  // very large value to size_t would not give a usable index. With start 0 and increment 0.5, time
  // 12.3 gives 24.6 and so sample 25. Outside the trace the amplitude reads 0.
  const double i = std::nearbyint((t - Gather.StartTime) / Gather.TimeIncrement);
  const float a = i >= 0 && i < double(StackTraceValues.size()) ? StackTraceValues[size_t(i)] : 0.0f;
  ShowCoordinates->addItem("A: " + QString::fromStdString(NmoReadoutText(a)));
}

// ---------------------------------------------------------------- zoom and scroll

void TVorNmoForm::ManualZoom1Click() {
  if (Plot.FixedPixelsPerTrace) {
    ShowWarning("manual zooming not allowed for pointmode PixelsPerTrace");
    return;
  }
  // This just arms the zoom. The next press in either image starts the rectangle, and releasing it
  // switches the mode off again.
  ZoomMode = true;
  WorkingInfo->setText("Choose zoom range in primary line");
}

void TVorNmoForm::DataImage1MouseDown(int X, int Y) {
  if (!DataMap.Valid) return;
  // Zooming takes precedence, so an armed zoom works even while the intercept button is down, and
  // the press adds no line.
  if (ZoomMode) {
    DataMap.FromPixel(X, Y, ZoomStartX, ZoomStartT);
    ZoomStartPixel = ZoomLastPixel = QPoint(X, Y);
    Zooming = true;
    return;
  }
  if (InterceptTimeButton->isChecked() && ReflectionTypeGroupBox->ItemIndex() == 1) {
    // Each line goes on from the end of the one before, the first from the shot at time 0.
    const int32_t n = Adaptation.AdaptationObjectCount;
    // Objects count from 1, so index n is the last one added.
    InterceptStartX = n > 0 ? Adaptation.AdaptationObjects.Objects[size_t(n)].Distance : CmpPosition;
    InterceptStartT = n > 0 ? Adaptation.AdaptationObjects.Objects[size_t(n)].Time : 0.0;
    InterceptDragging = true;
  }
}

void TVorNmoForm::DataImage1MouseUp(int X, int Y) {
  double x = 0, t = 0;
  if (DataMap.Valid) DataMap.FromPixel(X, Y, x, t);
  if (InterceptDragging) {
    InterceptDragging = false;
    float length = 0, velocity = 0;
    ComputeLineVelocity(length, velocity, InterceptStartX, InterceptStartT, x, t);
    // A velocity of zero means the drag gave no usable line. The model needs two rows for each
    // object: with four objects present, a fifth requires ten rows. The line is dropped if either
    // the object list or the model table would overflow.
    if (velocity == 0 || Adaptation.AdaptationObjectCount >= kMaxAdaptationObjects ||
        2 * (Adaptation.AdaptationObjectCount + 1) > kVelocityModelRows) {
      RedrawAnalysis(false);
      return;
    }
    TAdaptationRequest r;
    r.InterceptOrVSP = r.Add = true;
    r.X = float(x);
    r.T = float(t);
    r.StartX = float(InterceptStartX);
    r.StartT = float(InterceptStartT);
    r.Velocity = velocity;
    r.Width = Adaptation.AdaptationWidth;
    AddAdaptationObject(r);
    // Depths are worked out after the new object has joined the list, and the loop below then
    // reads velocity and depth of every object. Moving this call behind the loop would build the
    // model from outdated depths.
    ComputeInterceptDepths(false, float(DistanceFactorF1()), float(CmpPosition), Profile.ShotOffset);
    std::vector<double> velocities, depths;
    for (int32_t i = 1; i <= Adaptation.AdaptationObjectCount; ++i) {
      const TAdaptationObject& o = Adaptation.AdaptationObjects.Objects[size_t(i)];
      velocities.push_back(o.Velocity);
      depths.push_back(o.Depth);
    }
    // The current model is the starting point, is rebuilt from the collected layers and then
    // stored. The selected row is set afterwards because Count may have changed.
    TNmoModel m = CurrentNmoModel();
    ModelFromInterceptObjects(velocities, depths, m);
    StoreNmoModel(m);
    SelectedModelRow = m.Count;
    RedrawAnalysis(true);
    return;
  }
  if (!Zooming) return;
  Zooming = ZoomMode = false;
  WorkingInfo->clear();
  const double x0 = std::min(x, ZoomStartX), x1 = std::max(x, ZoomStartX);
  const double t0 = std::min(t, ZoomStartT), t1 = std::max(t, ZoomStartT);
  // A rectangle without area leaves range and scroll positions as they were.
  if (!(x1 > x0) || !(t1 > t0)) {
    Reset();
    return;
  }
  // View and plot range are set together. Plot drawing, scrolling and the picks-only picture read
  // from these slots, and letting the two drift apart would make them disagree.
  Slots.ViewXMin[kGatherSlot] = Slots.PlotXMin[kGatherSlot] = float(x0);
  Slots.ViewXMax[kGatherSlot] = Slots.PlotXMax[kGatherSlot] = float(x1);
  Slots.PlotYMin[kGatherSlot] = float(t0);
  Slots.PlotYMax[kGatherSlot] = float(t1);
  // The scroll positions are derived from the zoomed range within the full one, then shown on the
  // bars. HorScroll always stands for distance and VerScroll for time, whichever bar displays
  // them.
  HorScroll = ScrollForRange(FullX0, FullX1, x0, x1, GlobalSettings.ScrollSizeSetting);
  VerScroll = ScrollForRange(FullT0, FullT1, t0, t1, GlobalSettings.ScrollSizeSetting);
  ShowScrollPositions();
  LayoutNmoWindow();
  Reset();
}

// Reflection type 2, the VSP case, shows the gather turned. Plotting, scroll bars and the second
// line all ask here, so they cannot disagree about the direction.
bool TVorNmoForm::DisplayRotated() const { return ReflectionTypeGroupBox->ItemIndex() == 2; }

void TVorNmoForm::ShowScrollPositions() {
  const bool rotated = DisplayRotated();
  // In a turned display the horizontal bar shows the time scroll and the vertical bar the distance
  // scroll. The two bar handlers make the same swap in reverse, so a change here must be made
  // there too.
  for (auto [bar, scroll] : {std::pair{HorScrollBar2, rotated ? VerScroll : HorScroll},
                             std::pair{VerScrollBar2, rotated ? HorScroll : VerScroll}}) {
    QSignalBlocker block(bar);
    bar->setRange(0, scroll.Maximum);
    bar->setValue(scroll.Position);
  }
}

// This is the button's handler and undoes zoom and scroll in both images. The plain Reset it ends
// with is also called right after a zoom, so the ranges have to be restored here first.
void TVorNmoForm::Reset1Click() {
  Slots.ViewXMin[kGatherSlot] = Slots.PlotXMin[kGatherSlot] = FullX0;
  Slots.ViewXMax[kGatherSlot] = Slots.PlotXMax[kGatherSlot] = FullX1;
  Slots.PlotYMin[kGatherSlot] = FullT0;
  Slots.PlotYMax[kGatherSlot] = FullT1;
  HorScroll = VerScroll = TNmoScroll{};
  // The saved range is valid only after a zoom of the second line. Without this test, zeros or the
  // range of an earlier line could be written into its slot.
  if (SecondLineZoomed) {
    const std::array<float, 6>& r = SecondLineFullRange;
    Slots.ViewXMin[kSecondSlot] = r[0];
    Slots.ViewXMax[kSecondSlot] = r[1];
    Slots.PlotXMin[kSecondSlot] = r[2];
    Slots.PlotXMax[kSecondSlot] = r[3];
    Slots.PlotYMin[kSecondSlot] = r[4];
    Slots.PlotYMax[kSecondSlot] = r[5];
  }
  ZoomMode = Zooming = SecondLineZooming = SecondLineZoomed = false;
  LayoutNmoWindow();
  Reset();
}

void TVorNmoForm::HorScrollBar2Scroll(int Position) {
  if (DisplayRotated()) ScrollTime(Position);
  else ScrollDistance(Position);
}

void TVorNmoForm::VerScrollBar2Scroll(int Position) {
  if (DisplayRotated()) ScrollDistance(Position);
  else ScrollTime(Position);
}

void TVorNmoForm::ScrollDistance(int Position) {
  // A maximum below 1 means the whole distance range is in view and there is nothing to scroll.
  if (HorScroll.Maximum < 1) return;
  HorScroll.Position = Position;
  // The width is taken before the limits change, so scrolling moves the window without resizing
  // it: a view of 20 to 30 moved to start at 35 becomes 35 to 45.
  const float width = Slots.ViewXMax[kGatherSlot] - Slots.ViewXMin[kGatherSlot];
  const float start = float(ScrolledStart(FullX0, HorScroll, Position));
  // If the start has not changed, the redraw is saved.
  if (start == Slots.ViewXMin[kGatherSlot]) return;
  Slots.ViewXMin[kGatherSlot] = Slots.PlotXMin[kGatherSlot] = start;
  Slots.ViewXMax[kGatherSlot] = Slots.PlotXMax[kGatherSlot] = start + width;
  Reset();
}

void TVorNmoForm::ScrollTime(int Position) {
  if (VerScroll.Maximum < 1) return;
  VerScroll.Position = Position;
  // Works as in ScrollDistance, but for time, which has a plot range and no separate view range to
  // keep in step.
  const float height = Slots.PlotYMax[kGatherSlot] - Slots.PlotYMin[kGatherSlot];
  const float start = float(ScrolledStart(FullT0, VerScroll, Position));
  if (start == Slots.PlotYMin[kGatherSlot]) return;
  Slots.PlotYMin[kGatherSlot] = start;
  Slots.PlotYMax[kGatherSlot] = start + height;
  Reset();
}

// ---------------------------------------------------------------- second line

void TVorNmoForm::LoadSecondLine(const std::string& DataFileName) {
  {
    NmoKeepProfile keep;
    // Starting from true means the open counts as failed unless OpenProfileHeader reports
    // otherwise.
    bool failed = true;
    Files.DataFileNames[kSecondSlot] = DataFileName;
    OpenProfileHeader(failed, DataFileName, kSecondSlot);
    if (failed) {
      // Clearing the name makes PlotSecondLine skip the plot. A second line loaded earlier is
      // given up as well, since its name was already overwritten.
      Files.DataFileNames[kSecondSlot].clear();
      return;
    }
    // Opening the header filled Profile with the second line's values. The two needed later are
    // copied to members while the keep object is still in scope.
    SecondShotPosition = Profile.ShotPosition;
    SecondSourceReceiverDistance = Profile.SourceReceiverDistance;
  }
  // A new line brings its own range. With the flag left set, Reset1Click would put the previous
  // line's saved range on it.
  SecondLineZoomed = false;
  if (!SecondLineShown) {
    SecondLineShown = true;
    LayoutNmoWindow();
  }
  Reset();
}

void TVorNmoForm::PlotSecondLine() {
  // As with the gather, the map is invalid until a plot has succeeded, which keeps the mouse
  // handlers of the second image idle when nothing is shown.
  DataMap2 = TNmoPlotMap{};
  const std::string& file = Files.DataFileNames[kSecondSlot];
  if (!SecondLineShown || file.empty() || DataImage2->width() < 10) return;
  NmoKeepProfile keep;
  // Manual scaling makes the plot use the range that DataImage2MouseUp wrote into the slot. The
  // keep object is created before this first change to the shared settings.
  if (SecondLineZoomed) Plot.PlotManualScaling = true;
  Plot.PlotRotated90 = DisplayRotated();
  PlotNmoPicture(kPlotKindNmoGather, *DataImage2, file, kSecondSlot, false);
  // The map is fetched after plotting, because it describes the picture just drawn in this slot.
  // The work copy for zoom rectangles is taken at the same point.
  DataMap2 = PlotMapOfSlot(kSecondSlot);
  DataImage2Work = DataImage2->Picture();
  // At this point Profile still describes the second line, so the counts shown are its own.
  ShowImageInfo(DataImage2Info, file, Profile.NumberOfTraces, Profile.NumberOfSamples);
}

// ---------------------------------------------------------------- backshift

void TVorNmoForm::UpdateBackShiftControls() {
  // Backshift applies when the semblance or the correlation button is down. The tick survives
  // disabling, so AnalysisPickAt also asks whether the box is enabled.
  const bool on = SemblanceButton->isChecked() || CorrelationButton->isChecked();
  SemblanceBackShift->setEnabled(on);
  SemblanceBackShiftTime->setEnabled(on);
}

TVelocityPick TVorNmoForm::AnalysisPickAt(double Velocity, double Time) const {
  const double b = EditValue(SemblanceBackShiftTime, 0);
  if (!SemblanceBackShift->isChecked() || !SemblanceBackShift->isEnabled() || !(b > 0) || !DataMap.Valid)
    return {Time, Velocity};
  return BackshiftPick(CurveGeometryOf(DataMap), Velocity, Time, b).Pick;
}

// The distance range comes from the map passed in, while shot position, offset, units and number
// of points come from the form and the global settings.
TCurveGeometry TVorNmoForm::CurveGeometryOf(const TNmoPlotMap& Map) const {
  TCurveGeometry g;
  g.PlotStart = Map.OriginX;
  g.PlotEnd = Map.EndX;
  g.ShotPosition = CmpPosition;
  g.SourceReceiverDistance = Gather.SourceReceiverDistance;
  g.Points = GlobalSettings.CMPCurvesSize;
  g.Units = CurrentNmoUnits();
  return g;
}

// ---------------------------------------------------------------- VSP

void TVorNmoForm::ShowVspTimeDifferences(const TVspCurve& Curve) {
  StringGrid1->setColumnCount(4);
  // Row 0 holds the headings, so layer r goes to row r + 1. A curve without layers leaves the
  // headings alone.
  StringGrid1->setRowCount(int(Curve.Layers.size()) + 1);
  StringGrid1->horizontalHeader()->hide();
  StringGrid1->verticalHeader()->hide();
  StringGrid1->setColumnWidth(0, 35);
  for (int c = 1; c < 4; ++c) StringGrid1->setColumnWidth(c, 70);
  const char* head[] = {"layer", "difference", "abs.diff.", "rms diff."};
  for (int c = 0; c < 4; ++c) StringGrid1->setItem(0, c, new QTableWidgetItem(head[c]));
  // The table takes ownership of each new item and deletes the one it replaces, so filling it
  // again on later calls leaks nothing.
  auto num = [](double v) { return new QTableWidgetItem(QString::fromStdString(FormatGeneral(v, 7))); };
  for (size_t r = 0; r < Curve.Layers.size(); ++r) {
    const TVspLayerStatistics& l = Curve.Layers[r];
    StringGrid1->setItem(int(r) + 1, 0, new QTableWidgetItem(QString::number(l.Layer)));
    StringGrid1->setItem(int(r) + 1, 1, num(l.Mean));
    StringGrid1->setItem(int(r) + 1, 2, num(l.MeanAbsolute));
    StringGrid1->setItem(int(r) + 1, 3, num(l.Rms));
  }
  StringGrid1->show();
  StringGrid1->raise();
}

// The name is fixed, so each filter run writes to the same file in the project folder.
std::string TVorNmoForm::UpgoingFileName() const { return ProjectPath("", "DUMMYUP.DAT"); }

void TVorNmoForm::CorridorStackUpgoingFilterClick() {
  const std::string& gather = Files.DataFileNames[kGatherSlot];
  // The order of the conditions matters: filtering starts only when the box is ticked and a gather
  // is loaded. If it fails, the tick is taken back before the redraw.
  if (CorridorStackUpgoingFilter->isChecked() && !gather.empty() &&
      !CurrentCmpVelocityServices().FilterUpgoingWaves(gather, UpgoingFileName()))
    CorridorStackUpgoingFilter->setChecked(false);
  Reset();
}

void TVorNmoForm::InterceptTimeButtonClick() {
  HelpContext = 20100;
  // The lines are discarded whether the button goes down or up, so each new session starts again
  // from the shot at time 0.
  ResetAdaptationObjects();
  InterceptDragging = false;
  RedrawAnalysis(false);
}

void TVorNmoForm::DrawInterceptLines(QPainter& Canvas, const TNmoPlotMap& Map) {
  if (!InterceptTimeButton->isChecked()) return;
  Canvas.setPen(QPen(Qt::blue, 2));
  for (int32_t i = 1; i <= Adaptation.AdaptationObjectCount; ++i) {
    const TAdaptationObject& o = Adaptation.AdaptationObjects.Objects[size_t(i)];
    // For objects of kind 5, Radius and Angle hold the start of the line as distance and time, and
    // Distance and Time hold its end. Other kinds are not drawn here.
    if (o.Kind == 5) Canvas.drawLine(Map.ToPixel(o.Radius, o.Angle), Map.ToPixel(o.Distance, o.Time));
  }
}

// ---------------------------------------------------------------- fonts and language

void TVorNmoForm::FontItemClick(QAction* Item) {
  TProgramFont& font = Item == Textfont1     ? ProgramFonts.TextFont
                       : Item == Numberfont1 ? ProgramFonts.NumberFont
                                             : ProgramFonts.SymbolFont;
  if (!ChooseProgramFont(font, ChooseFont)) return;
  // Axis labels use the text and number fonts, so a change there needs new margins, which the
  // plots read as AxisWidth and AxisHeight. The symbol font leaves the margins alone.
  if (Item != SymbolFont1) {
    int32_t left = 0, bottom = 0;
    AxisLabelSpaceOfProgramFonts(left, bottom);
    Plot.AxisWidth = left;
    Plot.AxisHeight = bottom;
  }
  Reset();
}

void TVorNmoForm::LanguageClick(int32_t Language) {
  Profile.AxisLanguage = Language;
  // Both ticks are set by hand because the items form no exclusive group. Choosing the language
  // already active would otherwise remove its tick.
  english1->setChecked(Language == 0);
  german1->setChecked(Language == 1);
  Reset();
}
