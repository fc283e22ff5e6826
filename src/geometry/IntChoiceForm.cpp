/*
 * Runs the window in which survey lines are listed, drawn on a map and chosen by tick or click.
 * readControls copies the controls into the program-wide LineChoice state, the list and map
 * routines work on that state, and showLists and showPicture bring the result to the screen.
 * FormShow sets a mode number for its sender, which later steers clicks, closing and the
 * hand-back. UpdateInteractiveChoice works out the map geometry anew before drawing, while
 * RedrawLineMap draws with the geometry already there. image_ is the picture shown, and work_ is a
 * copy taken for restoring it.
 */
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QColorDialog>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPoint>
#include <QPushButton>
#include <QRadioButton>
#include <QRect>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "geometry/IntChoiceForm.h"
#include "core/FileNameRoutines.h"
#include "core/ProjectDirectoryDialog.h"
#include "core/TextRoutines.h"
#include "display/ColorValue.h"
#include "core/FileNaming.h"
#include "display/ImageWindow.h"
#include "display/LineMargins.h"
#include "display/Palettes.h"
#include "display/PictureReader.h"
#include "display/PlotInForm.h"
#include "display/ReplacingPicture.h"
#include "platform/WindowFit.h"
#include "state/PaletteState.h"
#include "state/SecondaryWindowState.h"
#include "geometry/LineChoiceServices.h"
#include "geometry/TraceHeaderTabellaWindow.h"
#include "geometry/LineMap.h"
#include "geometry/LineMapKml.h"
#include "platform/ColorCaption.h"
#include "platform/FileChooser.h"
#include "platform/FlowLayout.h"
#include "platform/Numbers.h"
#include "platform/Prompter.h"
#include "platform/RadioGroup.h"
#include "state/AnalysisState.h"
#include "state/DisplaySettings.h"
#include "state/GlobalSettings.h"
#include "state/ImportState.h"
#include "state/Interpretation3DState.h"
#include "state/LineSlots.h"
#include "state/PickState.h"
#include "state/ProfileState.h"
#include "state/Volume3DState.h"

// The one shared window: EnsureIntChoiceForm fills this pointer and the destructor clears it, so
// it must be tested before use.
TIntChoiceForm* IntChoiceForm = nullptr;

namespace {

// The line slot of the profile "show profile" shows in the image window.
constexpr int kChosenProfileSlot = 6;

QToolButton* toolButton(QWidget* parent, const char* name, const QString& text, const QString& hint, bool toggle) {
  auto* b = new QToolButton(parent);
  b->setObjectName(name);
  b->setText(text);
  b->setToolTip(hint);
  b->setCheckable(toggle);
  return b;
}

QCheckBox* checkBox(QWidget* parent, const char* name, const QString& text) {
  auto* c = new QCheckBox(text, parent);
  c->setObjectName(name);
  return c;
}

QLineEdit* edit(QWidget* parent, const char* name) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(name);
  return e;
}

// FormShow cuts this folder off the front of a name by its length, and ShowChosenProfile puts it
// back by plain joining, so the separator has to be part of it.
std::string folderWithSeparator(const std::string& name) {
  std::string folder;
  ExtractFilePathPart(name, true, folder);
  return folder;
}

std::string textOf(const QLineEdit* e) { return e->text().toStdString(); }

// Keeps the old value while the text is no number yet. With old = 12.5, an empty edit or a lone
// "-" gives 12.5, and "-3" gives -3, so a map redrawn during typing does not jump to 0.
float singleOf(const QLineEdit* e, float old) {
  const std::string t = textOf(e);
  double v = 0;
  return (t.empty() || t == "-" || t == "." || t == "," || !TryParseReal(t, v)) ? old : float(v);
}

}  // namespace

TIntChoiceForm* EnsureIntChoiceForm(QWidget* Owner) {
  // Owner counts at the first call alone; later calls return the existing window with the parent
  // it already has.
  if (!IntChoiceForm) IntChoiceForm = new TIntChoiceForm(Owner);
  return IntChoiceForm;
}

TIntChoiceForm::TIntChoiceForm(QWidget* parent) : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint) {
  OpenCentredOnScreen(this);
  setObjectName("IntChoiceForm");
  buildControls();
  LineChoice.ChosenLineCount = 0;
}

TIntChoiceForm::~TIntChoiceForm() {
  // The pointer is cleared just for the instance it names, so destroying another form does not cut
  // off the shared one.
  if (IntChoiceForm == this) IntChoiceForm = nullptr;
}

// Builds the controls on the right (tool rows, option boxes, map) and on the left (buttons and
// lists), then makes the connections. The starting values are set before the connections, so they
// do not run the handlers; the default file filter in particular does not overwrite
// Files.DataFileMask.
void TIntChoiceForm::buildControls() {
  auto* outer = new QHBoxLayout(this);
  auto* left = new QVBoxLayout;
  outer->addLayout(left);
  auto* right = new QVBoxLayout;
  outer->addLayout(right, 1);

  Panel1 = new QWidget(this);
  Panel1->setObjectName("Panel1");
  auto* p1 = new QHBoxLayout(Panel1);
  SetRemoveGroup = new RadioGroup("", {"set", "remove"}, Panel1);
  SetRemoveGroup->SetItemIndex(0);
  DirectionGroup = new RadioGroup("", {"X-direction", "Y-direction"}, Panel1);
  DirectionGroup->SetItemIndex(0);
  PlaneGroup = new RadioGroup("", {"XY-plane", "XZ-plane", "YZ-plane"}, Panel1);
  PlaneGroup->SetItemIndex(0);
  p1->addWidget(SetRemoveGroup);
  p1->addWidget(DirectionGroup);
  p1->addWidget(PlaneGroup);
  auto* tools = new QVBoxLayout;
  p1->addLayout(tools, 1);
  // The tool rows wrap where the window is narrower than all their captions.
  auto* toolRow = new FlowLayout(nullptr, 4);
  tools->addLayout(toolRow);
  SpeedButton6 = toolButton(Panel1, "SpeedButton6", "zoom", "enable manual zoom", false);
  SpeedButton5 = toolButton(Panel1, "SpeedButton5", "1:1",
                            "resets the x- and y-scale values (zoomvalues) to 1 and replots the actual map", false);
  CopyToClipboardButton = toolButton(Panel1, "CopyToClipboardButton", "copy", "copy file  to clipboard", false);
  LoadBackgroundBitmap = toolButton(Panel1, "LoadBackgroundBitmap", "Btm", "", true);
  ShowCoordinateScalings = toolButton(Panel1, "ShowCoordinateScalings", "scale", "", true);
  SpeedButton3 = toolButton(Panel1, "SpeedButton3", "print", "print actual map", false);
  ExportToKml = toolButton(Panel1, "ExportToKml", "KML-export", "", true);
  for (QToolButton* b : {SpeedButton6, SpeedButton5, CopyToClipboardButton, LoadBackgroundBitmap,
                         ShowCoordinateScalings, SpeedButton3, ExportToKml})
    toolRow->addWidget(b);
  auto* checks = new FlowLayout(nullptr, 4);
  tools->addLayout(checks);
  ShowOnlyProfile = checkBox(Panel1, "ShowOnlyProfile", "show profile");
  DistortionFree = checkBox(Panel1, "DistortionFree", "free of distortion");
  ShowMarkersCheck = checkBox(Panel1, "ShowMarkersCheck", "show markers");
  PickInterpolation = checkBox(Panel1, "PickInterpolation", "interpolation");
  UseTraceHeaderCoordinates = checkBox(Panel1, "UseTraceHeaderCoordinates", "use traceh.coord.");
  ShowCurrentPicks = checkBox(Panel1, "ShowCurrentPicks", "show current picks");
  ShowPicks = toolButton(Panel1, "ShowPicks", "show picks", "", true);
  ShowXYData = toolButton(Panel1, "ShowXYData", "show xy-data", "", true);
  for (QWidget* w : std::initializer_list<QWidget*>{ShowOnlyProfile, DistortionFree, ShowMarkersCheck,
                                                     PickInterpolation, UseTraceHeaderCoordinates, ShowCurrentPicks,
                                                     ShowPicks, ShowXYData})
    checks->addWidget(w);
  right->addWidget(Panel1);

  ProfileLinePanel = new QWidget(this);
  ProfileLinePanel->setObjectName("ProfileLinePanel");
  auto* pl = new FlowLayout(ProfileLinePanel, 4);
  // The tool row of the display modes: zoom, its reset and the clipboard as in
  // the first row, and their own "free of distortion".
  ProfileLinePanel1 = new QWidget(ProfileLinePanel);
  ProfileLinePanel1->setObjectName("ProfileLinePanel1");
  auto* pl1 = new QHBoxLayout(ProfileLinePanel1);
  pl1->setContentsMargins(0, 0, 0, 0);
  SpeedButton2 = toolButton(ProfileLinePanel1, "SpeedButton2", "zoom", "enable manual zoom", false);
  SpeedButton4 = toolButton(ProfileLinePanel1, "SpeedButton4", "1:1",
                            "resets the x- and y-scale values (zoomvalues) to 1 and replots the actual map", false);
  SpeedButton7 = toolButton(ProfileLinePanel1, "SpeedButton7", "copy", "copy file  to clipboard", false);
  ProfileLineDistortionFree = checkBox(ProfileLinePanel1, "ProfileLineDistortionFree", "free of distortion");
  for (QWidget* w : std::initializer_list<QWidget*>{SpeedButton2, SpeedButton4, SpeedButton7, ProfileLineDistortionFree})
    pl1->addWidget(w);
  pl->addWidget(ProfileLinePanel1);
  ShowAllCoordinates = checkBox(ProfileLinePanel, "ShowAllCoordinates", "show all coordinates");
  UseLineparts = checkBox(ProfileLinePanel, "UseLineparts", "use lineparts");
  ShowShotPositions = checkBox(ProfileLinePanel, "ShowShotPositions", "show shot positions");
  ZCoordAsSecondary = checkBox(ProfileLinePanel, "ZCoordAsSecondary", "z-coord. as sec.coor.");
  for (QWidget* w : std::initializer_list<QWidget*>{ShowAllCoordinates, UseLineparts, ShowShotPositions,
                                                     ZCoordAsSecondary})
    pl->addWidget(w);
  ProfileLinePanel2 = new QWidget(ProfileLinePanel);
  auto* pl2 = new QHBoxLayout(ProfileLinePanel2);
  profileLineShowOtherLines = new QPushButton("show other lines", ProfileLinePanel2);
  profileLineResetOtherLines = new QPushButton("reset choice", ProfileLinePanel2);
  UseLayerShowColors = checkBox(ProfileLinePanel2, "UseLayerShowColors", "use layershow colors");
  pl2->addWidget(profileLineShowOtherLines);
  pl2->addWidget(profileLineResetOtherLines);
  pl2->addWidget(UseLayerShowColors);
  pl->addWidget(ProfileLinePanel2);
  right->addWidget(ProfileLinePanel);

  LoadBackgroundBitmapGroupBox = new QGroupBox("load background bitmap", this);
  auto* bg = new QHBoxLayout(LoadBackgroundBitmapGroupBox);
  XMinEdit = edit(LoadBackgroundBitmapGroupBox, "XMinEdit");
  YMinEdit = edit(LoadBackgroundBitmapGroupBox, "YMinEdit");
  XMaxEdit = edit(LoadBackgroundBitmapGroupBox, "XMaxEdit");
  YMaxEdit = edit(LoadBackgroundBitmapGroupBox, "YMaxEdit");
  FlipYAxis = checkBox(LoadBackgroundBitmapGroupBox, "FlipYAxis", "FlipYAxis");
  FlipYAxis->setChecked(true);
  auto* closeBackground = new QPushButton("close", LoadBackgroundBitmapGroupBox);
  for (auto [label, e] : {std::pair{"xmin: ", XMinEdit}, {"ymin: ", YMinEdit}, {"xmax:", XMaxEdit}, {"ymax:", YMaxEdit}}) {
    bg->addWidget(new QLabel(label, LoadBackgroundBitmapGroupBox));
    bg->addWidget(e);
  }
  bg->addWidget(FlipYAxis);
  bg->addWidget(closeBackground);
  LoadBackgroundBitmapGroupBox->hide();
  right->addWidget(LoadBackgroundBitmapGroupBox);

  CoordScalingGroupBox = new QGroupBox("coordinates scaling", this);
  auto* sc = new QHBoxLayout(CoordScalingGroupBox);
  XCoordMinEdit = edit(CoordScalingGroupBox, "XCoordMinEdit");
  YCoordMinEdit = edit(CoordScalingGroupBox, "YCoordMinEdit");
  XCoordMaxEdit = edit(CoordScalingGroupBox, "XCoordMaxEdit");
  YCoordMaxEdit = edit(CoordScalingGroupBox, "YCoordMaxEdit");
  XCoordDXEdit = edit(CoordScalingGroupBox, "XCoordDXEdit");
  YCoordDYEdit = edit(CoordScalingGroupBox, "YCoordDYEdit");
  CoordManualScaling = checkBox(CoordScalingGroupBox, "CoordManualScaling", "manual scaling");
  auto* closeScaling = new QPushButton("close", CoordScalingGroupBox);
  for (auto [label, e] : {std::pair{"xmin: ", XCoordMinEdit}, {"ymin: ", YCoordMinEdit}, {"xmax:", XCoordMaxEdit},
                          {"ymax:", YCoordMaxEdit}, {"dx:", XCoordDXEdit}, {"dy:", YCoordDYEdit}}) {
    sc->addWidget(new QLabel(label, CoordScalingGroupBox));
    sc->addWidget(e);
  }
  sc->addWidget(CoordManualScaling);
  sc->addWidget(closeScaling);
  CoordScalingGroupBox->hide();
  right->addWidget(CoordScalingGroupBox);

  KMLExportGroupBox = new QGroupBox("KML export", this);
  auto* kml = new QHBoxLayout(KMLExportGroupBox);
  kml->addWidget(new QLabel("n. trace: ", KMLExportGroupBox));
  KMLNThTraceEdit = new QSpinBox(KMLExportGroupBox);
  KMLNThTraceEdit->setRange(1, 999);
  KMLNThTraceEdit->setValue(1);
  kml->addWidget(KMLNThTraceEdit);
  KMLLatitudeCoordinate = new RadioGroup("latitude", {"x-coord", "y-coord"}, KMLExportGroupBox);
  KMLLatitudeCoordinate->SetItemIndex(0);
  kml->addWidget(KMLLatitudeCoordinate);
  KMLUtmToDegreeConversion = checkBox(KMLExportGroupBox, "KMLUtmToDegreeConversion", "UtmToDegree");
  kml->addWidget(KMLUtmToDegreeConversion);
  KMLUtmToDegreeZoneCombo = new QComboBox(KMLExportGroupBox);
  KMLUtmToDegreeZoneCombo->setEditable(true);
  // Fills in 120 entries, from utm01n and utm01s to utm60n and utm60s; the zone number is padded
  // to two digits.
  for (int z = 1; z <= 60; ++z)
    for (const char* h : {"n", "s"}) KMLUtmToDegreeZoneCombo->addItem(QString("utm%1%2").arg(z, 2, 10, QChar('0')).arg(h));
  // The box is editable and "zone" is just a prompt. readControls passes on whatever text stands
  // here, so an untouched box hands "zone" to the state.
  KMLUtmToDegreeZoneCombo->setEditText("zone");
  kml->addWidget(KMLUtmToDegreeZoneCombo);
  KMLColor = new QPushButton("color", KMLExportGroupBox);
  KMLColor->setObjectName("KMLColor");
  KMLExport = new QPushButton("export", KMLExportGroupBox);
  KMLExport->setObjectName("KMLExport");
  kml->addWidget(KMLColor);
  kml->addWidget(KMLExport);
  KMLExportGroupBox->hide();
  right->addWidget(KMLExportGroupBox);

  ScrollBox1 = new QScrollArea(this);
  Image1 = new QLabel;
  Image1->setObjectName("Image1");
  // Without tracking, Qt reports moves just while a button is held, and the coordinate display
  // would not follow the free pointer.
  Image1->setMouseTracking(true);
  Image1->installEventFilter(this);
  ScrollBox1->setWidget(Image1);
  // The label keeps the size of the picture instead of being stretched to the viewport, so an
  // enlarged map can be scrolled.
  ScrollBox1->setWidgetResizable(false);
  right->addWidget(ScrollBox1, 1);

  auto* buttonsRow = new QHBoxLayout;
  left->addLayout(buttonsRow);
  auto* projectButton = new QToolButton(this);
  projectButton->setObjectName("SpeedButton1");
  projectButton->setToolTip("enter a new project directory");
  buttonsRow->addWidget(projectButton);
  connect(projectButton, &QToolButton::clicked, this, [this] {
    TProjectdirectory dialog(this);
    dialog.exec();
  });
  PlotProfiles = new QPushButton("plot chosen lines", this);
  CloseButton = new QPushButton("close", this);
  buttonsRow->addWidget(PlotProfiles);
  buttonsRow->addWidget(CloseButton);
  FileFilter = edit(this, "FileFilter");
  FileFilter->setText("*.??t");
  Filepath = new QComboBox(this);
  Filepath->setEditable(true);
  Filepath->addItems({"rawdata", "procdata"});
  Filepath->setEditText("procdata");
  left->addWidget(FileFilter);
  left->addWidget(Filepath);
  ShowAllLines = new QPushButton("show all lines", this);
  ResetChoice = new QPushButton("ResetChoice", this);
  left->addWidget(ShowAllLines);
  left->addWidget(ResetChoice);
  InputListBox = new QListWidget(this);
  InputListBox->setObjectName("InputListBox");
  OutputListBox = new QListWidget(this);
  OutputListBox->setObjectName("OutputListBox");
  OutputListBox->installEventFilter(this);
  DoubleNameBox = new QListWidget(this);
  DoubleNameBox->setObjectName("DoubleNameBox");
  DoubleNameBox->hide();
  ShowCoordinates = new QListWidget(this);
  ShowCoordinates->addItems({"xc:", "yc:"});
  ShowCoordinates->setMaximumHeight(50);
  left->addWidget(InputListBox, 1);
  left->addWidget(DoubleNameBox);
  left->addWidget(OutputListBox);
  left->addWidget(ShowCoordinates);

  connect(PlotProfiles, &QPushButton::clicked, this, [this] { PlotProfilesClick(); });
  connect(CloseButton, &QPushButton::clicked, this, [this] { CloseButtonClick(); });
  connect(ShowAllLines, &QPushButton::clicked, this, [this] { ShowAllLinesClick(); });
  connect(ResetChoice, &QPushButton::clicked, this, [this] { ResetChoiceClick(); });
  // The mask is kept program-wide on each change of the text, and FormShow puts it back into this
  // edit for the 2D choice.
  connect(FileFilter, &QLineEdit::textChanged, this, [this] { Files.DataFileMask = textOf(FileFilter); });
  // idClicked comes from the user's click and not from SetItemIndex, so choosing a plane in code
  // leaves the map alone.
  connect(PlaneGroup->Item(0)->group(), &QButtonGroup::idClicked, this, [this] { PlaneGroupClick(); });
  connect(InputListBox, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
    // showLists also sets check states, which raises the same signal. Without the filling_ test,
    // filling the list would be taken for the user's ticks and would call showLists again from
    // within itself.
    if (!filling_) InputListBoxClickCheck(InputListBox->row(item));
  });
  connect(DoubleNameBox, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
    if (!filling_) DoubleNameBoxClickCheck(DoubleNameBox->row(item));
  });
  connect(profileLineShowOtherLines, &QPushButton::clicked, this, [this] { profileLineShowOtherLinesClick(); });
  connect(profileLineResetOtherLines, &QPushButton::clicked, this, [this] { profileLineResetOtherLinesClick(); });
  // These boxes and buttons are connected to clicked, which setChecked does not send. FormShow and
  // the handlers can therefore set or take back a check mark without opening a file dialog or
  // starting a redraw.
  connect(ShowPicks, &QToolButton::clicked, this, [this] { ShowPicksClick(); });
  connect(ShowCurrentPicks, &QCheckBox::clicked, this, [this] { ShowCurrentPicksClick(); });
  connect(ShowXYData, &QToolButton::clicked, this, [this] { ShowXYDataClick(); });
  connect(DistortionFree, &QCheckBox::clicked, this, [this] { DistortionFreeClick(); });
  for (QCheckBox* c : {ShowShotPositions, ZCoordAsSecondary})
    connect(c, &QCheckBox::clicked, this, [this] { SpeedButton5Click(); });
  connect(UseLineparts, &QCheckBox::clicked, this, [this] {
    // Ticking this box ticks "show all coordinates" with it; taking the tick away leaves the other
    // box as it is.
    if (UseLineparts->isChecked()) ShowAllCoordinates->setChecked(true);
  });
  connect(SpeedButton5, &QToolButton::clicked, this, [this] { SpeedButton5Click(); });
  connect(SpeedButton6, &QToolButton::clicked, this, [this] { SpeedButton6Click(); });
  connect(CopyToClipboardButton, &QToolButton::clicked, this, [this] { CopyToClipboardButtonClick(); });
  // The display modes hide Panel1, so their own tool row repeats its zoom, reset and copy buttons
  // and leads to the same handlers.
  connect(SpeedButton4, &QToolButton::clicked, this, [this] { SpeedButton5Click(); });
  connect(SpeedButton2, &QToolButton::clicked, this, [this] { SpeedButton6Click(); });
  connect(SpeedButton7, &QToolButton::clicked, this, [this] { CopyToClipboardButtonClick(); });
  connect(ProfileLineDistortionFree, &QCheckBox::clicked, this, [this] { ProfileLineDistortionFreeClick(); });
  connect(LoadBackgroundBitmap, &QToolButton::clicked, this, [this] { LoadBackgroundBitmapClick(); });
  // Hides the edits and leaves the button pressed, so the background stays part of the map.
  // Closing the scaling box below, in contrast, releases its button.
  connect(closeBackground, &QPushButton::clicked, LoadBackgroundBitmapGroupBox, &QWidget::hide);
  connect(ShowCoordinateScalings, &QToolButton::clicked, this, [this] { ShowCoordinateScalingsClick(); });
  connect(closeScaling, &QPushButton::clicked, this, [this] {
    ShowCoordinateScalings->setChecked(false);
    CoordScalingGroupBox->hide();
  });
  connect(SpeedButton3, &QToolButton::clicked, this, [this] { SpeedButton3Click(); });
  connect(ExportToKml, &QToolButton::clicked, this, [this] { ExportToKmlClick(); });
  connect(KMLColor, &QPushButton::clicked, this, [this] { KMLColorClick(); });
  connect(KMLExport, &QPushButton::clicked, this, [this] { KMLExportClick(); });
  // The KML colour has no member of its own: it lives as the button's text colour, from which
  // readControls and KMLColorClick take it.
  ShowColorAsCaption(KMLColor, Qt::red);
  resize(900, 600);
}

// ---- controls and lists --------------------------------------------------

void TIntChoiceForm::readControls() {
  // Copies the controls into LineChoice, from which the map and list routines work. Whoever calls
  // one of them must run this first, or it works with the settings of the last copy.
  LineChoiceState& s = LineChoice;
  // Anything but "remove" counts as set, also when no button is chosen.
  s.SetMode = SetRemoveGroup->ItemIndex() != 1;
  // A group without a choice reports a negative index, which is raised to 0, the first entry.
  s.DirectionIndex = std::max(0, DirectionGroup->ItemIndex());
  s.PlaneIndex = std::max(0, PlaneGroup->ItemIndex());
  s.FileFilter = textOf(FileFilter);
  // The box can be typed in; any text other than exactly "rawdata" lists the processed data.
  s.ListRawData = Filepath->currentText() == "rawdata";
  s.ShowOnlyProfile = ShowOnlyProfile->isChecked();
  s.DistortionFree = DistortionFree->isChecked();
  s.ShowPicks = ShowPicks->isChecked();
  s.ShowMarkers = ShowMarkersCheck->isChecked();
  s.PickInterpolation = PickInterpolation->isChecked();
  s.UseTraceHeaderCoordinates = UseTraceHeaderCoordinates->isChecked();
  s.ShowCurrentPicks = ShowCurrentPicks->isChecked();
  s.ShowAllCoordinates = ShowAllCoordinates->isChecked();
  s.UseLineparts = UseLineparts->isChecked();
  s.UseLayerShowColors = UseLayerShowColors->isChecked();
  s.ShowShotPositions = ShowShotPositions->isChecked();
  s.ZCoordAsSecondary = ZCoordAsSecondary->isChecked();
  s.ShowXYData = ShowXYData->isChecked();
  s.ManualScaling = CoordManualScaling->isChecked();
  // The order xmin, ymin, xmax, ymax, dx, dy is shared with the array of edits in
  // ShowCoordinateScalingsClick; a change here has to be made there too.
  s.ScalingEdits = {textOf(XCoordMinEdit), textOf(YCoordMinEdit), textOf(XCoordMaxEdit),
                    textOf(YCoordMaxEdit), textOf(XCoordDXEdit), textOf(YCoordDYEdit)};
  s.BackgroundBitmap = LoadBackgroundBitmap->isChecked();
  // The old value goes in as the fallback, so an edit that is empty or half typed leaves that
  // limit unchanged.
  s.BackgroundXMin = singleOf(XMinEdit, s.BackgroundXMin);
  s.BackgroundXMax = singleOf(XMaxEdit, s.BackgroundXMax);
  s.BackgroundYMin = singleOf(YMinEdit, s.BackgroundYMin);
  s.BackgroundYMax = singleOf(YMaxEdit, s.BackgroundYMax);
  s.FlipYAxis = FlipYAxis->isChecked();
  s.KMLNthTrace = KMLNThTraceEdit->value();
  s.KMLLatitudeCoordinate = std::max(0, KMLLatitudeCoordinate->ItemIndex());
  s.KMLUtmToDegree = KMLUtmToDegreeConversion->isChecked();
  s.KMLUtmZone = KMLUtmToDegreeZoneCombo->currentText().toStdString();
  s.KMLColor = QColorToColorValue(KMLColor->palette().color(QPalette::ButtonText));
}

void TIntChoiceForm::showLists() {
  // Rebuilds the three lists from LineChoice. clear() deletes the items, so a caller must not use
  // an item pointer it took before this call. filling_ stays set until the end, as each new check
  // state raises itemChanged.
  filling_ = true;
  const LineChoiceState& s = LineChoice;
  InputListBox->clear();
  for (const TListedLine& line : s.Lines) {
    auto* item = new QListWidgetItem(QString::fromStdString(line.Entry), InputListBox);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(line.Ticked ? Qt::Checked : Qt::Unchecked);
  }
  OutputListBox->clear();
  for (const std::string& c : s.ChosenList) OutputListBox->addItem(QString::fromStdString(c));
  DoubleNameBox->clear();
  for (const std::string& d : s.DoubleNames) {
    auto* item = new QListWidgetItem(QString::fromStdString(d), DoubleNameBox);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    // A double name shows the tick of the listed line with the same entry, and no tick when the
    // list does not hold it. Both boxes thus show one state, which is kept in Lines.
    bool ticked = false;
    for (const TListedLine& line : s.Lines)
      if (line.Entry == d) ticked = line.Ticked;
    item->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
  }
  DoubleNameBox->setVisible(s.DoubleNameBoxVisible);
  filling_ = false;
}

void TIntChoiceForm::showPicture() {
  Image1->setPixmap(QPixmap::fromImage(image_));
  // The scroll area does not resize its label, so the label must be given the new picture's size
  // by hand; otherwise the scroll range would belong to the old picture.
  Image1->resize(image_.size());
}

void TIntChoiceForm::blankPicture(int Width, int Height) {
  // Callers pass the viewport size less 4, which can fall to zero or below in a tiny window.
  // QImage would then be null and could not be painted on, so each side is at least 1.
  image_ = QImage(std::max(1, Width), std::max(1, Height), QImage::Format_RGB32);
  image_.fill(Qt::white);
}

// ---- showing and modes ---------------------------------------------------

void TIntChoiceForm::FormActivate() {
  // Sets up margins, axis letters and group captions for the chosen plane. It has to run before a
  // map update, because the callers pass MapHorizontalAxis and MapVerticalAxis on from the state.
  LineChoiceState& s = LineChoice;
  s.MapMarginTop = s.MapMarginRight = 0;
  s.MapMarginLeft = Plot.AxisHeight;
  s.MapMarginBottom = Plot.AxisWidth;
  std::string a1, a2;
  PlaneAxisLetters(std::max(0, PlaneGroup->ItemIndex()), a1, a2);
  s.MapHorizontalAxis = a1;
  s.MapVerticalAxis = a2;
  // Replaces the first character of the caption alone: with the letter Z, "Y-direction" becomes
  // "Z-direction". Since one letter is exchanged for one, this can be repeated at each change of
  // plane.
  DirectionGroup->SetItemText(0, QString::fromStdString(a1) + DirectionGroup->ItemText(0).mid(1));
  DirectionGroup->SetItemText(1, QString::fromStdString(a2) + DirectionGroup->ItemText(1).mid(1));
  // A zoom that was armed or half drawn belongs to the earlier view and is given up.
  zoomArmed_ = zoomDragging_ = false;
}

void TIntChoiceForm::FormShow(TLineChoiceSender Sender) {
  LineChoiceState& s = LineChoice;
  const WindowSettingsState& w = WindowSettings;
  // Takes the size stored by closeEvent; without a stored one, the window keeps its present size.
  // The result is cut to the screen where the screen's size is known.
  int width = w.IntChoiceWindowWidth > 0 ? w.IntChoiceWindowWidth : this->width();
  int height = w.IntChoiceWindowHeight > 0 ? w.IntChoiceWindowHeight : this->height();
  if (Analysis.ScreenWidth > 0) width = std::min(width, Analysis.ScreenWidth);
  if (Analysis.ScreenHeight > 0) height = std::min(height, Analysis.ScreenHeight);
  resize(width, height);
  // Stored at the screen's size: it was maximised when it closed.
  if (Analysis.ScreenWidth > 0 && width == Analysis.ScreenWidth && height == Analysis.ScreenHeight)
    setWindowState(windowState() | Qt::WindowMaximized);
  // Called before the sender is looked at, since the cases below draw the map and need its margins
  // and axis names.
  FormActivate();
  ShowXYData->setChecked(false);
  s.XYDataFileName.clear();
  KMLLatitudeCoordinate->SetItemIndex(Import.LatLongStoreCode == 1 ? 1 : 0);

  // Common set-up of the modes that show lines already loaded (3, 5 and 7). Panel1 with its choice
  // tools is hidden, coordinates come from the trace headers, and the list of lines is emptied for
  // the case to fill.
  auto displayMode = [&](int mode, const char* caption) {
    s.LineMapMode = mode;
    ProfileLinePanel->show();
    ProfileLinePanel2->setVisible(mode == 3);
    setWindowTitle(caption);
    UseTraceHeaderCoordinates->setChecked(true);
    // The distortion box in Panel1 is the one readControls reads. It is hidden in these modes, so
    // it takes over the state of the box in the display row.
    DistortionFree->setChecked(ProfileLineDistortionFree->isChecked());
    LoadBackgroundBitmap->setChecked(false);
    LoadBackgroundBitmapGroupBox->hide();
    CoordScalingGroupBox->hide();
    CoordManualScaling->setChecked(false);
    Panel1->hide();
    s.MaxChosenLines = 0;
    s.ListFolder = folderWithSeparator(Files.DataFileNames[1]);
    s.Lines.clear();
    s.LoadedLineSlotCount = Slots.ShownLineCount;
    // With two loaded lines and the second not plotted, the map shows the first one alone: 2
    // becomes 1. Other counts stay as they are.
    if (s.LoadedLineSlotCount == 2 && !Plot.PlotShowSecondLine) s.LoadedLineSlotCount = 1;
  };
  // Common set-up of the two pick projections (4 and 6). No lines are listed or chosen, so the
  // lists and their counts are emptied together.
  auto pickMode = [&](int mode) {
    s.LineMapMode = mode;
    setWindowTitle("show pick xy-projection");
    ProfileLinePanel->setVisible(mode == 6);
    ProfileLinePanel2->hide();
    UseTraceHeaderCoordinates->setChecked(false);
    Panel1->hide();
    ShowPicks->setChecked(true);
    PickInterpolation->setChecked(mode == 4);
    s.MaxChosenLines = 0;
    s.ListFolder = folderWithSeparator(Files.DataFileNames[1]);
    s.Lines.clear();
    s.ChosenList.clear();
    s.ChosenLineCount = 0;
    s.ListedLineCount = 0;
  };

  // Each sender gets its mode: 1 and 2 choose lines for the 2D and the 3D window, 3 shows line
  // positions, 4 and 6 show picks, 5 and 7 show shot and receiver geometry. Form leaves the mode
  // of the last showing in place.
  switch (Sender) {
    case TLineChoiceSender::DataAnalysis:
      s.LineMapMode = 1;
      setWindowTitle("interactive 2D-line choice");
      ProfileLinePanel->hide();
      Panel1->show();
      s.MaxChosenLines = kMaxChosenLines2D;
      s.ChosenList.clear();
      s.ChosenLineCount = 0;
      if (!Files.DataFileMask.empty()) FileFilter->setText(QString::fromStdString(Files.DataFileMask));
      // Starts the choice with what the 2D window shows now. With ShownLineCount = 2, a name left
      // in slot 3 or 4 is passed over.
      for (int i = 1; i <= 4; ++i)
        if (!Files.DataFileNames[size_t(i)].empty() && Slots.ShownLineCount >= i) {
          s.ChosenList.push_back(Files.DataFileNames[size_t(i)]);
          // The list is kept in name order from the start, and the count is renewed with it so
          // that the two agree.
          std::sort(s.ChosenList.begin(), s.ChosenList.end());
          s.ChosenLineCount = int32_t(s.ChosenList.size());
        }
      showLists();
      break;
    case TLineChoiceSender::profileline1:
      displayMode(3, "show line(s) position");
      if (Profile.ProfileDataType == 3) UseLineparts->setChecked(true);
      // In this mode an entry is the full file name, not the name within ListFolder.
      // ShowChosenProfile relies on this when it looks a line up.
      for (int i = 1; i <= s.LoadedLineSlotCount; ++i)
        if (!Files.DataFileNames[size_t(i)].empty()) s.Lines.push_back({Files.DataFileNames[size_t(i)]});
      SpeedButton5Click();
      break;
    case TLineChoiceSender::TravelTimeXYProjection: {
      pickMode(6);
      // The stored count may be larger than the list, so the loop is bounded by the smaller of the
      // two.
      const int32_t count = std::min<int32_t>(Picks.PickCount, int32_t(Picks.PickList.Picks.size()));
      if (count > 0) {
        const TPickRecord& first = Picks.PickList.Pick(1);
        // Starting both limits at the first receiver keeps an older map range out of the result.
        s.MapXMin = s.MapXMax = first.ReceiverX;
        s.MapYMin = s.MapYMax = first.ReceiverY;
      }
      for (int32_t i = 1; i <= count; ++i) {
        const TPickRecord& p = Picks.PickList.Pick(i);
        // Shot and receiver both have to lie on the map: a receiver at x = 10 with its shot at x =
        // 4 widens the range to 4..10.
        s.MapXMin = std::min({s.MapXMin, p.ReceiverX, p.ShotX});
        s.MapXMax = std::max({s.MapXMax, p.ReceiverX, p.ShotX});
        s.MapYMin = std::min({s.MapYMin, p.ReceiverY, p.ShotY});
        s.MapYMax = std::max({s.MapYMax, p.ReceiverY, p.ShotY});
      }
      // The order is xmin, ymin, xmax, ymax, unlike the member order of the lines above.
      s.MapFullRange = {s.MapXMin, s.MapYMin, s.MapXMax, s.MapYMax};
      blankPicture(ScrollBox1->viewport()->width() - 4, ScrollBox1->viewport()->height() - 4);
      UpdateInteractiveChoice(true, false, s.MapHorizontalAxis, s.MapVerticalAxis, 0);
      break;
    }
    case TLineChoiceSender::Vor3DXYProjection:
      pickMode(4);
      // The range is that of the whole 3D cube and does not depend on which picks are there.
      s.MapXMin = Volume3D.CubeXStart;
      s.MapXMax = Volume3D.CubeXEnd;
      s.MapYMin = Volume3D.CubeYStart;
      s.MapYMax = Volume3D.CubeYEnd;
      s.MapFullRange = {s.MapXMin, s.MapYMin, s.MapXMax, s.MapYMax};
      blankPicture(ScrollBox1->viewport()->width() - 4, ScrollBox1->viewport()->height() - 4);
      UpdateInteractiveChoice(true, false, s.MapHorizontalAxis, s.MapVerticalAxis, 0);
      break;
    case TLineChoiceSender::Vor3DAnalysis: {
      s.LineMapMode = 2;
      ProfileLinePanel->hide();
      setWindowTitle("interactive 2D-line choice");
      Panel1->show();
      s.MaxChosenLines = kMaxChosenLines3D;
      s.ChosenList.clear();
      // The count is held between 0 and the number of files the 3D window can take, so the loop
      // stays within that limit whatever was stored.
      const int32_t loaded = std::clamp(Window3D.Loaded2DFileCount, 0, kMax2DFilesIn3DWindow);
      for (int32_t i = 1; i <= loaded; ++i)
        if (!Window3D.TimeSliceFileNames[size_t(i)].empty()) s.ChosenList.push_back(Window3D.TimeSliceFileNames[size_t(i)]);
      // The choice keeps its list in name order, as further choices insert.
      std::stable_sort(s.ChosenList.begin(), s.ChosenList.end(),
                       [](const std::string& a, const std::string& b) { return UpperCaseAscii(a) < UpperCaseAscii(b); });
      s.ChosenLineCount = int32_t(s.ChosenList.size());
      showLists();
      // Lists the lines and draws the map in one go; the choice made above must be complete by
      // then.
      ShowAllLinesClick();
      break;
    }
    case TLineChoiceSender::ViewCompleteGeometry:
    case TLineChoiceSender::TraceHeaderTabella1: {
      const bool table = Sender == TLineChoiceSender::TraceHeaderTabella1;
      // The trace-header table sets its own slot count (edited, and unedited beside it).
      const int32_t tableSlots = std::max(1, s.LoadedLineSlotCount);
      // displayMode overwrites LoadedLineSlotCount with the number of shown lines, which is why
      // the table's own count was saved just before and is put back after.
      displayMode(table ? 7 : 5, "show shot/receiver geometry");
      if (table) s.LoadedLineSlotCount = tableSlots;
      for (int i = 1; i <= s.LoadedLineSlotCount && i < int(Files.DataFileNames.size()); ++i) {
        const std::string& name = Files.DataFileNames[size_t(i)];
        // Lines from another folder than slot 1 are left out, because an entry here is the name
        // without its folder: with the folder "p/procdata/", the file "p/procdata/a.00t" is
        // entered as "a.00t".
        if (!name.empty() && folderWithSeparator(name) == s.ListFolder)
          s.Lines.push_back({name.substr(s.ListFolder.size())});
      }
      // Put to 1 after the loop, which still needed the table's count to enter the lines.
      if (table) s.LoadedLineSlotCount = 1;
      SpeedButton5Click();
      break;
    }
    // Size, axis letters and the cleared xy-data have been dealt with above; the lists and the map
    // are not touched for this sender.
    case TLineChoiceSender::Form:
      break;
  }
}

// ---- listing and choosing -------------------------------------------------

void TIntChoiceForm::ShowAllLinesClick() {
  readControls();
  // ListLines gets the picture size through the state, so a picture must exist before the size is
  // copied.
  if (image_.isNull()) blankPicture(ScrollBox1->viewport()->width() - 4, ScrollBox1->viewport()->height() - 4);
  LineChoice.MapImageWidth = image_.width();
  LineChoice.MapImageHeight = image_.height();
  ListLines(LineChoice, false);
  UpdateInteractiveChoice(false, false, LineChoice.MapHorizontalAxis, LineChoice.MapVerticalAxis, 0);
}

// Lists the lines with the reset flag set, where ShowAllLinesClick passes false. Drawing is left
// to the caller.
void TIntChoiceForm::listWithReset() {
  readControls();
  LineChoice.MapImageWidth = image_.width();
  LineChoice.MapImageHeight = image_.height();
  ListLines(LineChoice, true);
}

void TIntChoiceForm::ResetChoiceClick() {
  listWithReset();
  UpdateInteractiveChoice(false, false, LineChoice.MapHorizontalAxis, LineChoice.MapVerticalAxis, 0);
}

void TIntChoiceForm::PlaneGroupClick() {
  // The new plane's axis letters must be in the state before the lines are drawn, as
  // ShowAllLinesClick passes them on.
  FormActivate();
  ShowAllLinesClick();
}

void TIntChoiceForm::InputListBoxClickCheck(int Index) {
  readControls();
  // The tick is read from the box here, before showLists replaces its items.
  InputListClickCheck(LineChoice, Index, InputListBox->item(Index)->checkState() == Qt::Checked);
  showLists();
  RedrawLineMap();
}

void TIntChoiceForm::DoubleNameBoxClickCheck(int Index) {
  readControls();
  // The item is used up before showLists, which clears this box and deletes it.
  QListWidgetItem* item = DoubleNameBox->item(Index);
  ::DoubleNameBoxClickCheck(LineChoice, item->text().toStdString(), item->checkState() == Qt::Checked);
  showLists();
  RedrawLineMap();
  // With "show profile" on, the image window follows a choice made here as it does a click on the
  // map.
  if (LineChoice.ShowOnlyProfile && LineChoice.ChosenLineCount > 0) ShowChosenProfile();
}

// readControls looks at DistortionFree alone, so the display row's box has to pass its state on.
void TIntChoiceForm::ProfileLineDistortionFreeClick() { DistortionFree->setChecked(ProfileLineDistortionFree->isChecked()); }

// The chosen line in the image window, plain, laid along its line on the map.
void TIntChoiceForm::ShowChosenProfile() {
  LineChoiceState& s = LineChoice;
  if (s.ChosenList.empty()) return;
  // Held as a copy, so the name stays valid whatever the plotting below does to the chosen list.
  const std::string file = s.ChosenList.back();
  Files.DataFileNames[kChosenProfileSlot] = file;
  DisplaySettings& d = Plot;
  d.PlotXScale = d.PlotYScale = d.PlotScale = 1;
  d.FixedPixelsPerTrace = d.PlotTraceNormalize = d.PlotRotated90 = false;
  bool failed = true;
  // Must come before Profile is read: the direction axis and the line's ends below are those of
  // the chosen file. On failure nothing has been placed or shown yet.
  OpenProfileHeader(failed, file, kChosenProfileSlot);
  if (failed) return;
  const std::string& axis = Profile.ProfileDirectionAxis;
  const bool alongY = !axis.empty() && (axis[0] == 'Y' || axis[0] == 'y');
  TShowImageForm& w = ProgramImageWindow();
  w.setWindowTitle("interactive choice file");
  w.ShowImageMode = kPlotKindLineChoice;
  // Held off while the window is placed, plotted and turned, so that these steps do not count as
  // the user's resizing. It is switched on again near the end, and there is no return in between.
  SecondaryWindows.ShowImageResizeEnabled = false;
  // Laid over the map, it stays above this window, which stays on top; set
  // before it is placed, as a new flag makes a new native window.
  if (!w.windowFlags().testFlag(Qt::WindowStaysOnTopHint)) w.setWindowFlag(Qt::WindowStaysOnTopHint, true);
  // The line's ends where the map draws them: from the trace headers when the
  // map is drawn from them, whatever the file header says.
  double startX = Profile.StartX, endX = Profile.EndX, startY = Profile.StartY, endY = Profile.EndY;
  // The count and the list are both checked, since they are kept separately. When no entry
  // matches, the ends from the file header stay.
  for (int32_t n = 0; n < s.ListedLineCount && n < int32_t(s.Lines.size()); ++n) {
    const TListedLine& line = s.Lines[size_t(n)];
    // Mode 3 keeps full names in its entries; the other modes keep names within ListFolder and
    // need the folder put in front before comparing.
    if (!SameTextAnsi(s.LineMapMode == 3 ? line.Entry : s.ListFolder + line.Entry, file)) continue;
    startX = line.Geometry[0];
    endX = line.Geometry[1];
    startY = line.Geometry[2];
    endY = line.Geometry[3];
    break;
  }
  // The profile's picture keeps the display's room for its time axis before
  // the first trace (and for a depth axis after the last), whatever room the
  // map's coordinates take, and fills its area less a 4 px inset: the picture
  // is as long as the line and those. The panel row stands above it.
  const int before = d.PlotShowAxis ? d.AxisWidth : 0;
  // With AxisWidth = 40, the time axis shown and no depth axis, before is 40, after is 0 and
  // margins come to 44. With the depth axis too, margins are 84.
  const int after = d.PlotShowAxis && d.PlotShowDepthAxis ? d.AxisWidth : 0;
  constexpr int kPictureInset = 4;
  const int margins = before + after + kPictureInset;
  const int panel = w.Panel1->sizeHint().height();
  // Where the map draws the line's first end on the screen, and the window's
  // size, as far as the screen has room; the picture's area follows from it.
  int start = 0;
  QSize area;
  if (!alongY) {
    // A line may run either way on the map. For columns 500 and 200 with margins of 44, the length
    // is 344 and the start is the screen column of 200.
    const int a = MapColumn(s, startX), b = MapColumn(s, endX);
    start = Image1->mapToGlobal(QPoint(std::min(a, b), 0)).x();
    const int length = std::abs(b - a) + margins;
    const int height = w.height() < 100 ? 300 : w.height();
    // Moved left by the room for the time axis, so that the first trace and not the axis stands at
    // the line's end.
    PlaceOnScreen(&w, QRect(start - before, w.geometry().top(), length, height));
    // PlaceOnScreen may have made the window smaller than asked, so the picture is measured
    // against the size the window really got.
    area = QSize(std::min(length, w.width()), w.height() - panel);
  } else {
    // Plotted lying, as a line along x, then turned onto the map's rows; the
    // turn puts the first trace at the bottom, where the map's y is smallest.
    // Across, it is centred on the line's column.
    const int a = MapRow(s, startY), b = MapRow(s, endY);
    // Rows grow downwards while y grows upwards, so the larger row is the end with the smaller y.
    start = Image1->mapToGlobal(QPoint(0, std::max(a, b))).y();
    const int length = std::abs(b - a) + margins;
    const int across = w.width() < 100 ? 300 : w.width();
    const int column = Image1->mapToGlobal(QPoint(MapColumn(s, (startX + endX) / 2), 0)).x();
    PlaceOnScreen(&w, QRect(column - across / 2, w.geometry().top(), across, panel + length));
    // Width and height are exchanged here: the picture is plotted lying and its length becomes the
    // height after the turn.
    area = QSize(std::min(length, w.height() - panel), w.width());
  }
  // As placed: the window system may report an older place meanwhile.
  const QRect placed = w.geometry();
  // Palette numbers count from 1; a stored number outside the list is brought to its nearest end
  // before it is used as an index.
  const int palette = std::clamp(d.ColorPaletteNumber, 1, kMaxPalettes);
  const TColorPaletteRecord& colors = Palettes.PaletteList[size_t(palette)];
  SetDisplayColorTable(colors.Red, colors.Green, colors.Blue);
  w.show();
  w.raise();
  // Shown as its header stores it, as the image window's own replots do.
  {
    // The block limits this guard to the plot call, so it is gone before the picture is turned and
    // the window is moved.
    const KeepLineMargins lineMargins;
    PlotProfileInForm(kPlotKindLineChoice, *w.Image1, area, file, kChosenProfileSlot, true);
  }
  w.Image1->RepaintPicture();
  if (alongY) {
    // The turned picture differs from the plotted one by this much: 600 by 200 gives 400. It has
    // to be taken before RotateImage, while the picture still lies.
    const int turn = w.Image1->Picture().width() - w.Image1->Picture().height();
    w.RotateImage(&w, placed.width(), placed.height(), turn);
  }
  // Laid out in its final shape, the window is moved so that the first trace
  // lies on the line's first end, as far as the screen lets it.
  if (QLayout* layout = w.layout()) layout->activate();
  // The picture's place inside the window is known once the layout has settled, which is why it is
  // asked for after activate().
  const QPoint picture = w.Image1->mapTo(&w, QPoint(0, 0));
  QRect over = placed;
  // With start = 700, the picture 10 px inside the window and before = 40, the left edge goes to
  // 650, as 650 + 10 + 40 = 700. For a turned picture the first trace is counted from below: 344
  // rows and before = 40 put it 303 rows down, so with start = 900 and the picture at 60 the top
  // goes to 537.
  if (!alongY) over.moveLeft(start - picture.x() - before);
  else over.moveTop(start - picture.y() - (w.Image1->Picture().height() - 1 - before));
  PlaceOnScreen(&w, over);
  w.raise();
  // The image window is told the area and the size that this picture was made for.
  w.LineChoiceArea = area;
  w.LineChoiceWindowSize = placed.size();
  // The edit shows the scale the picture was drawn with: the one its header stores.
  {
    // FormShow may write the scale into this edit. The blocker keeps that from being taken for an
    // entry by the user, and it ends with the block.
    const QSignalBlocker quiet(w.PlotscaleEdit);
    w.FormShow();
  }
  SecondaryWindows.ShowImageResizeEnabled = true;
  w.Label1->setText(QString::fromStdString(FileNameOfPath(file)));
  // Tells closeEvent that the image window was opened from here and has to be closed with this
  // one.
  imageWindowShown_ = true;
}

void TIntChoiceForm::OutputListBoxKeyDown(int Key) {
  // 46 is the key code eventFilter hands over for Delete. Without a selected row there is nothing
  // to remove.
  if (Key != 46 || OutputListBox->currentRow() < 0) return;
  RemoveChosenEntry(LineChoice, OutputListBox->currentRow());
  showLists();
  RedrawLineMap();
}

void TIntChoiceForm::Image1MouseDown(int X, int Y) {
  LineChoiceState& s = LineChoice;
  // An armed zoom takes the press for itself, so drawing a zoom rectangle does not choose a line
  // under its first corner.
  if (zoomArmed_) {
    dragStartX_ = dragEndX_ = X;
    dragStartY_ = dragEndY_ = Y;
    zoomDragging_ = true;
    return;
  }
  // Without a range and a scale a pixel has no coordinates, so the click is dropped.
  if (MapRangeUnset(s) || s.MapXScale == 0) return;
  // In table mode a click picks a trace in the trace-header table instead of a line. The table may
  // be closed already, hence the test of its pointer.
  if (s.LineMapMode == 7) {
    double x = 0, y = 0;
    MapPixelToCoordinates(s, X, Y, x, y);
    if (TTraceHeaderTabellaForm* table = TraceHeaderTabellaForm()) table->LineMapClick(x, y);
    return;
  }
  readControls();
  double x = 0, y = 0;
  MapPixelToCoordinates(s, X, Y, x, y);
  const TChoiceResult r = ChooseLineAtPoint(s, s.MaxChosenLines, x, y);
  showLists();
  // With "show profile" on, the map is drawn again even if the choice stayed the same.
  if (r.Changed || s.ShowOnlyProfile) RedrawLineMap();
  if (s.ShowOnlyProfile && s.ChosenLineCount > 0) ShowChosenProfile();
}

void TIntChoiceForm::Image1MouseMove(int X, int Y) {
  std::string xc, yc;
  // The coordinates follow the pointer with or without a zoom going on, as long as the map has a
  // range.
  if (!MapRangeUnset(LineChoice) && LineChoice.MapXScale > 0) {
    MapCoordinateTexts(LineChoice, X, Y, xc, yc);
    ShowCoordinates->item(0)->setText(QString::fromStdString(xc));
    ShowCoordinates->item(1)->setText(QString::fromStdString(yc));
  }
  if (!zoomArmed_ || !zoomDragging_) return;
  dragEndX_ = X;
  dragEndY_ = Y;
  // The rectangle is drawn on a copy, so image_ does not carry it and each move starts from the
  // plain map.
  QImage shown = image_.copy();
  QPainter p(&shown);
  p.setPen(QPen(Qt::black, 2));
  // normalized() lets the user drag in any direction, also up or to the left.
  p.drawRect(QRect(QPoint(dragStartX_, dragStartY_), QPoint(X, Y)).normalized());
  p.end();
  Image1->setPixmap(QPixmap::fromImage(shown));
}

void TIntChoiceForm::Image1MouseUp(int X, int Y) {
  if (!zoomArmed_ || !zoomDragging_) return;
  dragEndX_ = X;
  dragEndY_ = Y;
  // One press of the zoom button serves one rectangle. Disarming comes before the size test, so a
  // plain click ends the zoom as well.
  zoomArmed_ = zoomDragging_ = false;
  // Takes the last rectangle off the screen by showing image_ again.
  showPicture();
  LineChoiceState& s = LineChoice;
  const int e = std::abs(dragEndX_ - dragStartX_), h = std::abs(dragEndY_ - dragStartY_);
  if (e <= 0 || h <= 0 || s.MapXScale <= 0) return;
  const int xl = std::min(dragStartX_, dragEndX_), yt = std::min(dragStartY_, dragEndY_);
  // The upper left corner in map coordinates, taken now because the update below changes the
  // scale. With MapXMin = 100, 0.5 units per pixel and a left margin of 40, pixel 240 lies at 100
  // + 0.5 * 200 = 200.
  const double x0 = s.MapXMin + s.MapXScale * (xl - s.MapMarginLeft);
  const double y0 = s.MapYMax - s.MapYScale * (yt - s.MapMarginTop);
  const int viewW = ScrollBox1->viewport()->width() - 4, viewH = ScrollBox1->viewport()->height() - 4;
  // The whole map is enlarged so that the rectangle fills the view: a view of 800, a picture 800
  // wide and a rectangle 200 wide give 800 * (800 / 200) = 3200.
  double W = std::nearbyint(viewW * (double(image_.width()) / e));
  double H = std::nearbyint(viewH * (double(image_.height()) / h));
  const double limit = GlobalSettings.BitmapPixelLimit;
  if (limit > 0 && W * H > limit) {
    // Both sides are divided by the same factor, which keeps their ratio. For 3200 by 2400 and a
    // limit of 1920000 pixels, the area is 4 times too large, so f = 2 and the picture becomes
    // 1600 by 1200.
    const double f = std::sqrt(W * H / limit);
    W = std::trunc(W / f);
    H = std::trunc(H / f);
    ShowInformation("choosen zoom range too small - range has been automatically enlarged");
  }
  blankPicture(int(W), int(H));
  UpdateInteractiveChoice(false, false, s.MapHorizontalAxis, s.MapVerticalAxis, 0);
  // The corner kept in map coordinates is turned back into pixels with the new scale: at 0.125
  // units per pixel, x0 = 200 from MapXMin = 100 gives 40 + 800 = 840.
  ScrollBox1->horizontalScrollBar()->setValue(s.MapMarginLeft + int(std::nearbyint((x0 - s.MapXMin) / s.MapXScale)));
  ScrollBox1->verticalScrollBar()->setValue(s.MapMarginTop + int(std::nearbyint((s.MapYMax - y0) / s.MapYScale)));
}

// ---- hand-back and closing -------------------------------------------------

void TIntChoiceForm::PlotProfilesClick() {
  LineChoiceState& s = LineChoice;
  // Modes 1 and 2 have a window to give lines to; in the display modes this does nothing, so
  // CloseButtonClick can call it without asking for the mode.
  if (s.LineMapMode == 1) {
    HandChosenLinesTo2DWindow(s);
    CurrentLineChoiceServices().Load2DWindowLines();
  } else if (s.LineMapMode == 2) {
    CurrentLineChoiceServices().Load3DWindowLines();
  }
}

void TIntChoiceForm::CloseButtonClick() {
  LineChoiceState& s = LineChoice;
  // The loaded picks are dropped before the redraw, so the map is drawn without them.
  s.MapPickCount = 0;
  s.MapPickList.Picks.clear();
  if (ShowPicks->isChecked()) {
    ShowPicks->setChecked(false);
    SpeedButton5Click();
  }
  // The close button hands the chosen lines over before closing. Escape goes straight to close()
  // and leaves the other windows' lines alone.
  PlotProfilesClick();
  close();
}

void TIntChoiceForm::closeEvent(QCloseEvent* event) {
  const int32_t mode = LineChoice.LineMapMode;
  // These are the modes in which FormShow ticked this box by itself, so the tick is taken back for
  // the next use.
  if (mode == 3 || mode == 5 || mode == 7) UseTraceHeaderCoordinates->setChecked(false);
  // FormShow reads this size back at the next showing.
  WindowSettings.IntChoiceWindowWidth = width();
  WindowSettings.IntChoiceWindowHeight = height();
  CurrentLineChoiceServices().LineChoiceClosed(mode);
  // Tested so that an image window opened elsewhere is not closed along with this one.
  if (imageWindowShown_) {
    ProgramImageWindow().close();
    // The window serves the other callers as a plain window again.
    ProgramImageWindow().setWindowFlag(Qt::WindowStaysOnTopHint, false);
    imageWindowShown_ = false;
  }
  QWidget::closeEvent(event);
}

void TIntChoiceForm::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    close();
    return;
  }
  if (event->key() == Qt::Key_V && event->modifiers() == Qt::ControlModifier) {
    // Ctrl+V takes a picture from the clipboard as the map's background, without a file dialog.
    PasteBackgroundBitmap();
    return;
  }
  QWidget::keyPressEvent(event);
}

void TIntChoiceForm::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The picture is made anew at the new viewport size, which also ends a zoom. While the window is
  // hidden this is left out; FormShow sets its size first and draws later.
  if (isVisible()) SpeedButton5Click();
}

bool TIntChoiceForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Image1) {
    // The label has no mouse handlers of its own, so its events are picked up here, in the label's
    // pixel coordinates. They are not consumed and go on to the base class.
    auto* m = dynamic_cast<QMouseEvent*>(event);
    if (m && event->type() == QEvent::MouseButtonPress) Image1MouseDown(m->pos().x(), m->pos().y());
    else if (m && event->type() == QEvent::MouseMove) Image1MouseMove(m->pos().x(), m->pos().y());
    else if (m && event->type() == QEvent::MouseButtonRelease) Image1MouseUp(m->pos().x(), m->pos().y());
  } else if (watched == OutputListBox && event->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(event);
    if (k->key() == Qt::Key_Delete) {
      OutputListBoxKeyDown(46);
      // Consumed, so the list box does not handle the key as well.
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void TIntChoiceForm::profileLineShowOtherLinesClick() {
  FileDialogRequest request;
  request.InitialFolder = folderWithSeparator(Files.DataFileNames[1]);
  request.Filter = "data (*.??T)|*.??T";
  const FileDialogResult chosen = ChooseFilesToOpen(request);
  if (!chosen.Accepted) return;
  LineChoiceState& s = LineChoice;
  for (const std::string& f : chosen.Files) {
    bool loaded = false;
    // Lines of the loaded slots were entered in the list by FormShow, so choosing their files
    // again does not enter them twice.
    for (int i = 1; i <= s.LoadedLineSlotCount; ++i) loaded = loaded || Files.DataFileNames[size_t(i)] == f;
    if (!loaded) s.Lines.push_back({f});
  }
  SpeedButton5Click();
}

void TIntChoiceForm::profileLineResetOtherLinesClick() {
  // Brings the list back to the loaded slots, with full names as this mode expects, and so drops
  // the lines added through "show other lines".
  LineChoiceState& s = LineChoice;
  s.ListFolder = folderWithSeparator(Files.DataFileNames[1]);
  s.Lines.clear();
  for (int i = 1; i <= s.LoadedLineSlotCount; ++i)
    if (!Files.DataFileNames[size_t(i)].empty()) s.Lines.push_back({Files.DataFileNames[size_t(i)]});
  SpeedButton5Click();
}

// ---- map -------------------------------------------------------------------

void TIntChoiceForm::UpdateInteractiveChoice(bool ResetProfileNumber, bool /*OnlyPlaneNormal*/,
                                             const std::string& Direction1, const std::string& Direction2,
                                             float /*PlaneNormal*/) {
  // Runs the full update: controls into the state, geometry, lists, then the map. The size of
  // image_ decides the scale, so a caller who wants another size, such as the zoom, calls
  // blankPicture first.
  readControls();
  LineChoiceState& s = LineChoice;
  if (image_.isNull()) blankPicture(ScrollBox1->viewport()->width() - 4, ScrollBox1->viewport()->height() - 4);
  s.MapImageWidth = image_.width();
  s.MapImageHeight = image_.height();
  // Without a usable geometry the window shows an empty white picture, and work_ is made to match
  // so that no older map can be restored over it.
  if (!UpdateLineMapGeometry(s, ResetProfileNumber, Direction1, Direction2)) {
    image_.fill(Qt::white);
    work_ = image_.copy();
    showLists();
    showPicture();
    return;
  }
  // Brought up to date after the geometry routine, which works on the state the lists are filled
  // from.
  showLists();
  RedrawLineMap();
  // Panel1 holds this box and is hidden in the display and pick modes, so a tick left over from
  // choosing lines has no effect there.
  if (ShowCurrentPicks->isChecked() && Panel1->isVisible())
    ActualizeCurrentPicks(false, CurrentLineChoiceServices().CurrentPickColor(), 2);
}

void TIntChoiceForm::RedrawLineMap() {
  // Draws with the range and scale already in the state, so a zoomed map keeps its size. Use
  // UpdateInteractiveChoice when the lines, the plane or the picture size have changed.
  readControls();
  if (image_.isNull()) blankPicture(ScrollBox1->viewport()->width() - 4, ScrollBox1->viewport()->height() - 4);
  // work_ is renewed just after a map was really drawn; otherwise it keeps the last good copy.
  if (::RedrawLineMap(LineChoice, image_)) work_ = image_.copy();
  showPicture();
}

void TIntChoiceForm::ActualizeActPosition(double ActXCoord, double ActYCoord, bool ResetImage, uint32_t ActColor,
                                          int32_t iSize) {
  ::ActualizeActPosition(LineChoice, image_, work_, ActXCoord, ActYCoord, ResetImage, ActColor, iSize);
  showPicture();
  // The position is turned into a pixel and back into text, which needs both scales. The marker
  // itself has been shown by then.
  if (LineChoice.MapXScale > 0 && LineChoice.MapYScale > 0) {
    std::string xc, yc;
    MapCoordinateTexts(LineChoice, MapColumn(LineChoice, ActXCoord), MapRow(LineChoice, ActYCoord), xc, yc);
    ShowCoordinates->item(0)->setText(QString::fromStdString(xc));
    ShowCoordinates->item(1)->setText(QString::fromStdString(yc));
  }
}

void TIntChoiceForm::ActualizeCurrentPicks(bool ResetImage, uint32_t ActColor, int32_t isize) {
  // A copy of another size stems from before a resize or zoom and would not fit the present
  // geometry, so it is not restored.
  if (ResetImage && work_.size() == image_.size()) image_ = work_.copy();
  // The map drawn anew comes back here for its picks: it is drawn once.
  static bool redrawing = false;
  // SpeedButton5Click leads through UpdateInteractiveChoice back into this method when the box is
  // ticked. The flag makes that inner call skip the redraw and just draw the picks; without it the
  // two would call each other without end.
  if (!redrawing && !CurrentLineChoiceServices().PickSetButtonSelected()) {
    redrawing = true;
    SpeedButton5Click();
    redrawing = false;
  }
  // Taken before this call draws its picks on image_.
  work_ = image_.copy();
  DrawLineMapCurrentPicks(LineChoice, image_, work_, ActColor, isize);
  showPicture();
}

void TIntChoiceForm::SpeedButton5Click() {
  // Starts again with a picture 4 px smaller than the viewport each way, so the map fits without
  // scrolling. Besides being the "1:1" button, it serves most handlers as the way to draw
  // everything anew.
  blankPicture(ScrollBox1->viewport()->width() - 4, ScrollBox1->viewport()->height() - 4);
  UpdateInteractiveChoice(false, false, LineChoice.MapHorizontalAxis, LineChoice.MapVerticalAxis, 0);
}

// Arms the zoom and no more; the press on the map starts the rectangle and its release carries it
// out.
void TIntChoiceForm::SpeedButton6Click() { zoomArmed_ = true; }

void TIntChoiceForm::CopyToClipboardButtonClick() { QApplication::clipboard()->setImage(image_); }

void TIntChoiceForm::ShowPicksClick() {
  LineChoiceState& s = LineChoice;
  if (!ShowPicks->isChecked()) {
    s.MapPickCount = 0;
    s.MapPickList.Picks.clear();
    return;
  }
  FileDialogRequest request;
  request.InitialFolder = Dirs.ProjectDirectory + "/LINEDATA/";
  request.Filter = "pick data (*.PCK,*.TRV)|*.PCK;*.TRV";
  const FileDialogResult chosen = ChooseFilesToOpen(request);
  if (!chosen.Accepted) {
    // The click has already pressed the button in. After a cancelled dialog it goes back to
    // telling whether picks are loaded.
    ShowPicks->setChecked(s.MapPickCount > 0);
    return;
  }
  std::vector<std::string> files = chosen.Files;
  // Loading goes in name order, whatever order the dialog returned.
  std::sort(files.begin(), files.end());
  CurrentLineChoiceServices().LoadPickFiles(files, s.MapPickList, s.MapPickCount);
  // When the files held no picks, the button comes out again.
  ShowPicks->setChecked(s.MapPickCount > 0);
  SpeedButton5Click();
}

void TIntChoiceForm::ShowCurrentPicksClick() {
  if (ShowCurrentPicks->isChecked()) ActualizeCurrentPicks(false, CurrentLineChoiceServices().CurrentPickColor(), 2);
}

void TIntChoiceForm::ShowXYDataClick() {
  if (!ShowXYData->isChecked()) return;
  FileDialogRequest request;
  request.InitialFolder = Dirs.ProjectDirectory + "/ASCII/";
  const FileDialogResult chosen = ChooseFileToOpen(request);
  if (!chosen.Accepted || chosen.Files.empty()) {
    ShowXYData->setChecked(false);
    return;
  }
  LineChoice.XYDataFileName = chosen.Files.front();
  // The file is read when the map is drawn, so storing its name and redrawing is enough.
  SpeedButton5Click();
}

void TIntChoiceForm::DistortionFreeClick() {
  UpdateInteractiveChoice(false, false, LineChoice.MapHorizontalAxis, LineChoice.MapVerticalAxis, 0);
}

void TIntChoiceForm::LoadBackgroundBitmapClick() {
  LineChoiceState& s = LineChoice;
  // The placement of a background starts from the map's range, so without one the button springs
  // back.
  if (MapRangeUnset(s)) {
    LoadBackgroundBitmap->setChecked(false);
    return;
  }
  if (!LoadBackgroundBitmap->isChecked()) {
    LoadBackgroundBitmapGroupBox->hide();
    // Reads the released button through readControls and draws the map without the background.
    RedrawLineMap();
    return;
  }
  FileDialogRequest request;
  request.Filter = kPictureOpenFilter;
  const FileDialogResult chosen = ChooseFileToOpen(request);
  if (!chosen.Accepted || chosen.Files.empty()) {
    LoadBackgroundBitmap->setChecked(false);
    return;
  }
  s.BackgroundFileName = chosen.Files.front();
  ShowBackgroundPlacement();
}

// The picture's placement starts as the current map range.
void TIntChoiceForm::ShowBackgroundPlacement() {
  const LineChoiceState& s = LineChoice;
  // The edits are filled before the redraw because readControls takes the background's limits from
  // them.
  LoadBackgroundBitmapGroupBox->show();
  XMinEdit->setText(QString::fromStdString(FormatGeneral(s.MapXMin)));
  XMaxEdit->setText(QString::fromStdString(FormatGeneral(s.MapXMax)));
  YMinEdit->setText(QString::fromStdString(FormatGeneral(s.MapYMin)));
  YMaxEdit->setText(QString::fromStdString(FormatGeneral(s.MapYMax)));
  SpeedButton5Click();
}

void TIntChoiceForm::PasteBackgroundBitmap() {
  LineChoiceState& s = LineChoice;
  const QImage picture = QApplication::clipboard()->image();
  // Nothing happens without a picture on the clipboard or without a map to lay it on.
  if (picture.isNull() || MapRangeUnset(s)) return;
  // The pasted picture covers the current map range until the edits change.
  const std::string file = Dirs.ProjectDirectory + "/dummy_background.bmp";
  // The map takes its background by file name, so a pasted picture is written to a file in the
  // project folder first. If that fails, the former background stays.
  if (!ReplacePictureFile(file, picture, "BMP", "error during writing bitmap ")) return;
  s.BackgroundFileName = file;
  // setChecked does not send clicked, so this does not open the file dialog of
  // LoadBackgroundBitmapClick.
  LoadBackgroundBitmap->setChecked(true);
  ShowBackgroundPlacement();
}

void TIntChoiceForm::ShowCoordinateScalingsClick() {
  LineChoiceState& s = LineChoice;
  if (MapRangeUnset(s)) {
    ShowCoordinateScalings->setChecked(false);
    return;
  }
  if (!ShowCoordinateScalings->isChecked()) {
    CoordScalingGroupBox->hide();
    return;
  }
  CoordScalingGroupBox->show();
  // Writes the current range into s.ScalingEdits as texts, which the loop below copies into the
  // edits in the same order.
  ShowMapRangeInScalingEdits(s);
  QLineEdit* edits[] = {XCoordMinEdit, YCoordMinEdit, XCoordMaxEdit, YCoordMaxEdit, XCoordDXEdit, YCoordDYEdit};
  for (int i = 0; i < 6; ++i) edits[i]->setText(QString::fromStdString(s.ScalingEdits[size_t(i)]));
}

void TIntChoiceForm::SpeedButton3Click() {
  // The print call takes no arguments, so the state must hold the present controls before it.
  readControls();
  CurrentLineChoiceServices().PrintLineMap();
  SpeedButton5Click();
}

void TIntChoiceForm::ExportToKmlClick() { KMLExportGroupBox->setVisible(ExportToKml->isChecked()); }

void TIntChoiceForm::KMLColorClick() {
  const QColor c = QColorDialog::getColor(KMLColor->palette().color(QPalette::ButtonText), this);
  // An invalid colour means the dialog was cancelled, and the old colour stays.
  if (!c.isValid()) return;
  ShowColorAsCaption(KMLColor, c);
}

void TIntChoiceForm::KMLExportClick() {
  readControls();
  // The export goes ahead with trace header coordinates alone; with the box unticked the button
  // does nothing and opens no dialog.
  if (!LineChoice.UseTraceHeaderCoordinates) return;
  FileDialogRequest request;
  request.InitialFolder = Dirs.ProjectDirectory + "/ascii/";
  request.DefaultExt = "KML";
  const FileDialogResult chosen = ChooseFileToSave(request);
  if (!chosen.Accepted || chosen.Files.empty()) return;
  WriteLineMapKml(LineChoice, chosen.Files.front());
}
