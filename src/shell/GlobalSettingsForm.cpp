/*
 * Builds a modeless settings dialog in code and writes each edit straight into program-wide state,
 * so there is no apply or cancel step. The constructor first creates and connects the controls,
 * then FormCreate loads the boxes, radio groups and colours once. FormActivate loads the text and
 * number fields again each time the program shows the form. Because the signals are connected
 * before either load, setting a control to a different value also runs its change handler. Besides
 * GlobalSettings, the form edits LayerCodes, TravelTime and RayRuns, and it reads Profile and
 * Files.
 */
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QVBoxLayout>
#include <array>

#include "shell/GlobalSettingsForm.h"
#include "analysis2d/DataAnalysisWindow.h"
#include "core/CoreFiles.h"
#include "core/HelpTopics.h"
#include "core/TextRoutines.h"
#include "platform/ColorCaption.h"
#include "platform/Numbers.h"
#include "platform/RadioGroup.h"
#include "shell/GlobalSettingsRules.h"
#include "state/LayerCodes.h"
#include "state/ProfileState.h"
#include "state/RayRunState.h"
#include "state/TravelTimeState.h"
#include "velocity/VorNmoForm.h"

// Null until a form is constructed; the constructor stores itself here, so a second form would
// take the first one's place.
TGlobalSettingsForm* GlobalSettingsForm = nullptr;

namespace {

constexpr int kHelpContext = 10260;

// Q and S convert through UTF-8 in both directions, so marker text with non-ASCII letters survives
// the round trip.
QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }

// 0x00BBGGRR as the text colour of a button.
void ShowColor(QPushButton* button, int32_t color) {
  // Red sits in the lowest byte: 0x000080FF gives red 255, green 128 and blue 0. Bits above the
  // blue byte are masked off.
  const QColor c(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
  ShowColorAsCaption(button, c);
  // Keeps the packed number on the button as a property, so the colour can be read back without
  // taking the caption's styling apart.
  button->setProperty("colorValue", color);
}

// Takes the colour to start from in color and returns the choice in the same variable. On cancel
// QColorDialog gives an invalid colour; color then stays as it was and the callers store nothing.
bool DefaultColorDialog(int32_t& color) {
  const QColor start(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
  const QColor chosen = QColorDialog::getColor(start);
  if (!chosen.isValid()) return false;
  // Packs in the order ShowColor unpacks: 255, 128, 0 becomes 255 + 128 * 256 = 33023.
  color = chosen.red() | (chosen.green() << 8) | (chosen.blue() << 16);
  return true;
}

// The range has to come before the value: a new QSpinBox spans 0 to 99 and would cut a start value
// of 4000 down to 99.
QSpinBox* Spin(QWidget* parent, const char* name, int lo, int hi, int value) {
  auto* s = new QSpinBox(parent);
  s->setObjectName(name);
  s->setRange(lo, hi);
  s->setValue(value);
  return s;
}

// Hands back the same pointer in its own type, so a control can be created, named and assigned to
// its member in one expression. Ownership stays with the Qt parent given at creation.
template <typename T>
T* Named(T* w, const char* name) {
  w->setObjectName(name);
  return w;
}

}  // namespace

TGlobalSettingsForm::TGlobalSettingsForm(QWidget* parent) : QDialog(parent) {
  GlobalSettingsForm = this;
  setWindowTitle("global settings");
  setModal(false);
  // The colour buttons call through this member and not the function itself, so another chooser
  // with the same contract can be put in its place. It must not be empty when a button is clicked.
  ColorDialog1 = DefaultColorDialog;
  // Has to run before FormCreate, which uses the controls through their member pointers.
  BuildControls();
  FormCreate();
}

// Every control gets the form or one of its groups as parent, so Qt deletes them together with the
// form. The start values set here are placeholders until FormCreate and FormActivate load the
// stored ones. They do not reach the settings, because the connections to the handlers are made
// after them.
void TGlobalSettingsForm::BuildControls() {
  auto* grid = new QGridLayout(this);

  CoreGroupBox = Named(new QGroupBox("core parameters", this), "CoreGroupBox");
  {
    auto* f = new QFormLayout(CoreGroupBox);
    BarSizeEdit = Named(new QLineEdit(CoreGroupBox), "BarSizeEdit");
    f->addRow("bar size", BarSizeEdit);
    SaveCoreFile = Named(new QCheckBox("save corefile", CoreGroupBox), "SaveCoreFile");
    SaveCoreFile->setChecked(true);
    SaveVLAFile = Named(new QCheckBox("save VLA-file", CoreGroupBox), "SaveVLAFile");
    SaveVLAFile->setChecked(true);
    ShowCoreBorder = Named(new QCheckBox("show border", CoreGroupBox), "ShowCoreBorder");
    ShowCoreLabel = Named(new QCheckBox("show label", CoreGroupBox), "ShowCoreLabel");
    CoreAutoLoad = Named(new QCheckBox("autom.load", CoreGroupBox), "CoreAutoLoad");
    CoreQuality = Named(new RadioGroup("quality factor", {"ignore", "show", "use f.colors"}, CoreGroupBox), "CoreQuality");
    CoreQuality->SetItemIndex(0);
    CoreUseXYTraceHeaderCoordinates =
        Named(new QCheckBox("use xy-traceh.coord.", CoreGroupBox), "CoreUseXYTraceHeaderCoordinates");
    SaveVel2DMFiles = Named(new QCheckBox("save vel, 2dm-files", CoreGroupBox), "SaveVel2DMFiles");
    SaveVel2DMFiles->setChecked(true);
    // The element type is spelled out because the list mixes check boxes and a radio group, from
    // which no common pointer type can be deduced.
    for (QWidget* w : std::initializer_list<QWidget*>{SaveCoreFile, SaveVLAFile, ShowCoreBorder, ShowCoreLabel,
                                                      CoreAutoLoad, CoreQuality, CoreUseXYTraceHeaderCoordinates,
                                                      SaveVel2DMFiles})
      f->addRow(w);
  }

  ScsiTapeGroup = Named(new QGroupBox("ScsiTape parameters", this), "ScsiTapeGroup");
  {
    auto* f = new QFormLayout(ScsiTapeGroup);
    SCSIIDEdit = Named(new QLineEdit(ScsiTapeGroup), "SCSIIDEdit");
    SCSIWaitEdit = Named(new QLineEdit(ScsiTapeGroup), "SCSIWaitEdit");
    f->addRow("ID", SCSIIDEdit);
    f->addRow("wait (ms)", SCSIWaitEdit);
    // The group is hidden but its two edits still exist, since FormActivate fills them and their
    // signals are connected below.
    ScsiTapeGroup->hide();
  }

  PickGroupBox = Named(new QGroupBox("pick parameters", this), "PickGroupBox");
  {
    auto* f = new QFormLayout(PickGroupBox);
    PickDisplayEdit = Named(new QLineEdit(PickGroupBox), "PickDisplayEdit");
    f->addRow("display every n.pick", PickDisplayEdit);
    PickCorrectTracesEdit = Named(new QLineEdit(PickGroupBox), "PickCorrectTracesEdit");
    f->addRow("pickcorrect traces:", PickCorrectTracesEdit);
    PlotPicksOnSecondLine = Named(new QPushButton("plot on 2.line", PickGroupBox), "PlotPicksOnSecondLine");
    // A checkable button keeps its pressed state and emits toggled like a check box, also when
    // FormCreate sets it.
    PlotPicksOnSecondLine->setCheckable(true);
    f->addRow(PlotPicksOnSecondLine);
    DecimalPointNumberEdit = Spin(PickGroupBox, "DecimalPointNumberEdit", 0, 10, 6);
    f->addRow("decimal places: ", DecimalPointNumberEdit);
    PointNumberEdit = Spin(PickGroupBox, "PointNumberEdit", 2, 20, 14);
    f->addRow("places: ", PointNumberEdit);
    // The full 32-bit range means that the box itself turns no stored percentage away.
    PickCorrXYCoordEdit = Spin(PickGroupBox, "PickCorrXYCoordEdit", INT32_MIN, INT32_MAX, 100);
    f->addRow("corr.xy-coord.bin(%)", PickCorrXYCoordEdit);
    PickColorPanel = Named(new QPushButton("color", PickGroupBox), "PickColorPanel");
    f->addRow(PickColorPanel);
    PickSymbols = Named(new RadioGroup("", {"* sym", "- sym", "line"}, PickGroupBox), "PickSymbols");
    PickSymbols->SetItemIndex(0);
    f->addRow(PickSymbols);
    ShowPickDifferences = Named(new QCheckBox("show pickdifferences", PickGroupBox), "ShowPickDifferences");
    ShowPickDifferences->setChecked(true);
    UsePickDiffDistance = Named(new QCheckBox("keep distance", PickGroupBox), "UsePickDiffDistance");
    f->addRow(ShowPickDifferences);
    f->addRow(UsePickDiffDistance);
  }

  CMPVelocityGroupBox = Named(new QGroupBox("CMP-velocity parameters", this), "CMPVelocityGroupBox");
  {
    auto* f = new QFormLayout(CMPVelocityGroupBox);
    CMPVelModelDividorEdit = Spin(CMPVelocityGroupBox, "CMPVelModelDividorEdit", 10, 100, 25);
    f->addRow("model scale", CMPVelModelDividorEdit);
    CMPVelCurvesSizeEdit = Named(new QLineEdit(CMPVelocityGroupBox), "CMPVelCurvesSizeEdit");
    f->addRow("curves size", CMPVelCurvesSizeEdit);
    CMPVelCurvesColor = Named(new QPushButton("color", CMPVelocityGroupBox), "CMPVelCurvesColor");
    f->addRow(CMPVelCurvesColor);
    CMPVelCurvesPenSizeEdit = Named(new QLineEdit("1", CMPVelocityGroupBox), "CMPVelCurvesPenSizeEdit");
    f->addRow("pen size: ", CMPVelCurvesPenSizeEdit);
    CMPNMOEnsemblesFactor = Spin(CMPVelocityGroupBox, "CMPNMOEnsemblesFactor", 20, 100, 100);
    f->addRow("NMO scale", CMPNMOEnsemblesFactor);
    CMPAnalysisFactor = Spin(CMPVelocityGroupBox, "CMPAnalysisFactor", 20, 300, 100);
    f->addRow("analysis scale", CMPAnalysisFactor);
    CMPRepaint = Named(new QCheckBox("repaint images", CMPVelocityGroupBox), "CMPRepaint");
    CMPUpdate = Named(new QCheckBox("update", CMPVelocityGroupBox), "CMPUpdate");
    f->addRow(CMPRepaint);
    f->addRow(CMPUpdate);
  }

  GroupBox1 = Named(new QGroupBox(this), "GroupBox1");
  {
    auto* f = new QFormLayout(GroupBox1);
    ScrollSizeCombo = Named(new QComboBox(GroupBox1), "ScrollSizeCombo");
    // Editable, so ratios outside the list can be typed; they take the same path as a picked
    // entry.
    ScrollSizeCombo->setEditable(true);
    ScrollSizeCombo->addItems({"1/1", "1/2", "1/5", "1/10", "1/20", "1/50", "1/100", "1/200", "1/500", "1/1000"});
    f->addRow("ScrollSize:", ScrollSizeCombo);
    HypEdit5 = Named(new QLineEdit(GroupBox1), "HypEdit5");
    f->addRow("delay value:", HypEdit5);
    DecimalSeparatorEdit = Named(new QLineEdit(GroupBox1), "DecimalSeparatorEdit");
    DecimalSeparatorEdit->setMaxLength(1);
    f->addRow("decimal separator:", DecimalSeparatorEdit);
    SynchronizeScroll = Named(new QCheckBox("synchronize scrolling", GroupBox1), "SynchronizeScroll");
    CompletePlotScroll = Named(new QCheckBox("complete plot by scrolling", GroupBox1), "CompletePlotScroll");
    CheckDiskSpace = Named(new QCheckBox("check disk space", GroupBox1), "CheckDiskSpace");
    KeepExistingParFiles =
        Named(new QCheckBox("read exist.par.-files for direct import", GroupBox1), "KeepExistingParFiles");
    for (QWidget* w : std::initializer_list<QWidget*>{SynchronizeScroll, CompletePlotScroll, CheckDiskSpace,
                                                      KeepExistingParFiles})
      f->addRow(w);
    // The range is in kilobytes. A stored size outside it is pulled to the nearest end when
    // FormActivate loads it, and the change signal then passes that end value on.
    BitmapSizeEdit = Spin(GroupBox1, "BitmapSizeEdit", 4000, 320000, 4000);
    f->addRow("bitmap size[kb]: ", BitmapSizeEdit);
  }

  LayerShowColors = Named(new QGroupBox("LayerShow parameters", this), "LayerShowColors");
  {
    auto* f = new QFormLayout(LayerShowColors);
    // The number serves directly as an index into the LayerCodes arrays, so the range has to stay
    // within them. Index 0 cannot be reached from this form.
    LayerShowColorEdit = Spin(LayerShowColors, "LayerShowColorEdit", 1, kLayerCodes, 1);
    f->addRow("number", LayerShowColorEdit);
    LayerShowColorA = Named(new QPushButton("color", LayerShowColors), "LayerShowColorA");
    LayerShowThickA = Named(new QCheckBox("thick", LayerShowColors), "LayerShowThickA");
    LayerShowDashA = Named(new QCheckBox("dash", LayerShowColors), "LayerShowDashA");
    f->addRow(LayerShowColorA);
    f->addRow(LayerShowThickA);
    f->addRow(LayerShowDashA);
    ThickLineEdit = Spin(LayerShowColors, "ThickLineEdit", 2, 50, 2);
    f->addRow("thick line", ThickLineEdit);
  }

  Modelling_TravelTimeGroupBox =
      Named(new QGroupBox("Modelling and traveltimeanalysis", this), "Modelling_TravelTimeGroupBox");
  {
    auto* f = new QFormLayout(Modelling_TravelTimeGroupBox);
    ModDefDistDim = Named(new RadioGroup("def.dist.dim.", {"METER", "FOOT"}, Modelling_TravelTimeGroupBox), "ModDefDistDim");
    ModDefDistDim->SetItemIndex(0);
    f->addRow(ModDefDistDim);
    ModMaxDistanceForLineCombination =
        Named(new QLineEdit(Modelling_TravelTimeGroupBox), "ModMaxDistanceForLineCombination");
    f->addRow("max.diff. for traveltimelines", ModMaxDistanceForLineCombination);
    ModUseCodeForTravelTimeDiscrimation = Named(new QCheckBox("use code f.discr.", Modelling_TravelTimeGroupBox),
                                                "ModUseCodeForTravelTimeDiscrimation");
    ModUseShotForTravelTimeDiscrimation = Named(new QCheckBox("use shot f.discr.", Modelling_TravelTimeGroupBox),
                                                "ModUseShotForTravelTimeDiscrimation");
    ModUseShotForTravelTimeDiscrimation->setChecked(true);
    f->addRow(ModUseCodeForTravelTimeDiscrimation);
    // The travel-time sorts read the box through the setting.
    QObject::connect(ModUseCodeForTravelTimeDiscrimation, &QCheckBox::toggled,
                     [](bool on) { TravelTime.UseCodeForDiscrimination = on; });
    f->addRow(ModUseShotForTravelTimeDiscrimation);
  }

  MarkerGroupBox = Named(new QGroupBox(this), "MarkerGroupBox");
  {
    auto* f = new QFormLayout(MarkerGroupBox);
    CommentMarkerLabel = Named(new QLabel("construction change marker: ", MarkerGroupBox), "CommentMarkerLabel");
    CommentMarkerEdit = Named(new QLineEdit(MarkerGroupBox), "CommentMarkerEdit");
    f->addRow(CommentMarkerLabel, CommentMarkerEdit);
    CommentMarkerTransparent = Named(new QCheckBox("transp. comm.marker", MarkerGroupBox), "CommentMarkerTransparent");
    f->addRow(CommentMarkerTransparent);
    MarkerType = Named(new RadioGroup("", {"rectangle", "dashed line"}, MarkerGroupBox), "MarkerType");
    MarkerType->SetItemIndex(0);
    f->addRow(MarkerType);
    CommentMarkerUpdateGPSFile =
        Named(new QCheckBox("update from GPS ASCII-file", MarkerGroupBox), "CommentMarkerUpdateGPSFile");
    f->addRow(CommentMarkerUpdateGPSFile);
  }

  CloseButton = Named(new QPushButton("&close", this), "CloseButton");

  // Core and pick groups span two rows beside the stacked groups of columns 2 and 3. Groups hidden
  // here or in FormCreate take no space, as a Qt layout skips hidden widgets.
  grid->addWidget(CoreGroupBox, 0, 0, 2, 1);
  grid->addWidget(PickGroupBox, 0, 1, 2, 1);
  grid->addWidget(CMPVelocityGroupBox, 0, 2);
  grid->addWidget(LayerShowColors, 1, 2);
  grid->addWidget(GroupBox1, 0, 3);
  grid->addWidget(Modelling_TravelTimeGroupBox, 1, 3);
  grid->addWidget(MarkerGroupBox, 2, 0, 1, 3);
  grid->addWidget(ScsiTapeGroup, 2, 3);
  grid->addWidget(CloseButton, 3, 3, Qt::AlignRight | Qt::AlignBottom);
  grid->setContentsMargins(4, 4, 2, 2);

  // The text signals fire at each keystroke and also for a setText that changes the text. Their
  // handlers therefore see half-typed and empty input and have to cope with it.
  connect(HypEdit5, &QLineEdit::textChanged, this, [this] { HypEdit5Change(); });
  connect(PickDisplayEdit, &QLineEdit::textChanged, this, [this] { PickDisplayEditChange(); });
  connect(PickCorrectTracesEdit, &QLineEdit::textChanged, this, [this] { PickCorrectTracesEditChange(); });
  connect(BarSizeEdit, &QLineEdit::textChanged, this, [this] { BarSizeEditChange(); });
  connect(ScrollSizeCombo, &QComboBox::currentTextChanged, this, [this] { ScrollSizeComboChange(); });
  connect(DecimalSeparatorEdit, &QLineEdit::textChanged, this, [this] { DecimalSeparatorEditChange(); });
  // One handler serves all these boxes and tells them apart by the captured pointer. A box added
  // here also needs a branch in CheckBoxSettingClick and a row in FormCreate's table, or its
  // setting is not stored or not shown.
  for (QCheckBox* box : {SynchronizeScroll, CheckDiskSpace, CompletePlotScroll, KeepExistingParFiles, CMPRepaint,
                         CommentMarkerUpdateGPSFile, ShowCoreBorder, ShowCoreLabel, CommentMarkerTransparent})
    connect(box, &QCheckBox::toggled, this, [this, box] { CheckBoxSettingClick(box); });
  connect(PlotPicksOnSecondLine, &QPushButton::toggled, this, [this] { PlotPicksOnSecondLineClick(); });
  connect(DecimalPointNumberEdit, &QSpinBox::valueChanged, this, [this] { DecimalPointNumberEditChange(); });
  connect(PointNumberEdit, &QSpinBox::valueChanged, this, [this] { PointNumberEditChange(); });
  connect(PickCorrXYCoordEdit, &QSpinBox::valueChanged, this, [this] { PickCorrXYCoordEditChange(); });
  connect(BitmapSizeEdit, &QSpinBox::valueChanged, this, [this] { BitmapSizeEditChange(); });
  for (QSpinBox* s : {CMPVelModelDividorEdit, CMPNMOEnsemblesFactor, CMPAnalysisFactor})
    connect(s, &QSpinBox::valueChanged, this, [this] { CMPVelModelDividorEditChange(); });
  connect(CMPVelCurvesSizeEdit, &QLineEdit::textChanged, this, [this] { CMPVelCurvesSizeEditChange(); });
  connect(CMPVelCurvesPenSizeEdit, &QLineEdit::textChanged, this, [this] { CMPVelCurvesPenSizeEditChange(); });
  connect(SCSIIDEdit, &QLineEdit::textChanged, this, [this] { SCSIIDEditChange(); });
  connect(SCSIWaitEdit, &QLineEdit::textChanged, this, [this] { SCSIWaitEditChange(); });
  connect(PickColorPanel, &QPushButton::clicked, this, [this] { PickColorPanelClick(); });
  connect(CMPVelCurvesColor, &QPushButton::clicked, this, [this] { CMPVelCurvesColorClick(); });
  connect(LayerShowColorA, &QPushButton::clicked, this, [this] { LayerShowColorAClick(); });
  connect(LayerShowColorEdit, &QSpinBox::valueChanged, this, [this] { LayerShowColorEditChange(); });
  // The clicked signal is not emitted by setChecked, so ShowLayerShowEntry can show another code's
  // flags without anything being written back. The dash box below works the same way.
  connect(LayerShowThickA, &QCheckBox::clicked, this, [this] { LayerShowThickAClick(); });
  connect(LayerShowDashA, &QCheckBox::clicked, this, [this] { LayerShowDashAClick(); });
  connect(ThickLineEdit, &QSpinBox::valueChanged, this, [](int v) { LayerCodes.ThickLineWidth = v; });
  // Changing the choice toggles two buttons, one off and one on. Acting on the one switched on
  // runs the handler once, with the new index already in place.
  for (int i = 0; i < ModDefDistDim->ItemCount(); ++i)
    connect(ModDefDistDim->Item(i), &QAbstractButton::toggled, this, [this](bool on) {
      if (on) ModDefDistDimClick();
    });
  connect(ModMaxDistanceForLineCombination, &QLineEdit::textChanged, this,
          [this] { ModMaxDistanceForLineCombinationChange(); });
  connect(CoreUseXYTraceHeaderCoordinates, &QCheckBox::toggled, this, [this] { CoreUseXYTraceHeaderCoordinatesClick(); });
  connect(SaveCoreFile, &QCheckBox::toggled, this, [](bool on) { GlobalSettings.SaveCoreFile = on; });
  connect(CoreAutoLoad, &QCheckBox::toggled, this, [](bool on) { GlobalSettings.CoreAutoLoad = on; });
  connect(ModUseShotForTravelTimeDiscrimation, &QCheckBox::toggled, this,
          [](bool on) { RayRuns.ModUseShotForTravelTimeDiscrimation = on; });
  connect(SaveVLAFile, &QCheckBox::toggled, this, [](bool on) { GlobalSettings.SaveVLAFile = on; });
  connect(SaveVel2DMFiles, &QCheckBox::toggled, this, [](bool on) { GlobalSettings.SaveVel2DMFiles = on; });
  // The same filter as for the distance unit: the button going off is ignored, so one change
  // stores the index once.
  for (int i = 0; i < CoreQuality->ItemCount(); ++i)
    connect(CoreQuality->Item(i), &QAbstractButton::toggled, this, [this](bool on) {
      if (on) GlobalSettings.CoreQuality = CoreQuality->ItemIndex();
    });
  connect(CommentMarkerEdit, &QLineEdit::textChanged, this, [this] { CommentMarkerEditChange(); });
  // Answers the user's clicks; a button checked by code does not emit clicked.
  for (int i = 0; i < PickSymbols->ItemCount(); ++i)
    connect(PickSymbols->Item(i), &QAbstractButton::clicked, this, [this] { PickSymbolsClick(); });
  connect(ShowPickDifferences, &QCheckBox::toggled, this, [](bool on) { GlobalSettings.ShowPickDifferences = on; });
  connect(UsePickDiffDistance, &QCheckBox::toggled, this, [](bool on) { GlobalSettings.UsePickDiffDistance = on; });
  for (int i = 0; i < MarkerType->ItemCount(); ++i)
    connect(MarkerType->Item(i), &QAbstractButton::clicked, this, [this] { MarkerTypeClick(); });
  connect(CloseButton, &QPushButton::clicked, this, [this] { CloseButtonClick(); });
}

// Runs once, from the constructor. It covers the settings shown as boxes, radio groups and
// colours, while texts and most numbers wait for FormActivate. A change made elsewhere to a
// setting loaded only here does not show up when the same form is shown again.
void TGlobalSettingsForm::FormCreate() {
  const GlobalSettingsState& g = GlobalSettings;
  // The numbers are copied into the table before the first box changes, so handlers that run
  // during the loop cannot alter what later boxes receive.
  const std::pair<QCheckBox*, int32_t> boxes[] = {
      {SynchronizeScroll, g.SynchronizeScrolling},       {CheckDiskSpace, g.CheckDiskSpaceSetting},
      {KeepExistingParFiles, g.KeepExistingParFilesSetting}, {CommentMarkerTransparent, g.CommentMarkerTransparent},
      {CommentMarkerUpdateGPSFile, g.CommentMarkerUpdateGPSSetting}, {ShowCoreBorder, g.ShowCoreBorderSetting},
      {ShowCoreLabel, g.ShowCoreLabelSetting},           {CMPRepaint, g.CMPRepaintSetting},
      {CompletePlotScroll, g.CompletePlotScrollSetting}};
  // Just the value 1 counts as checked, as in CheckDiskSpaceOn; a stored 2 shows as unchecked.
  for (const auto& [box, value] : boxes) box->setChecked(value == 1);
  SaveCoreFile->setChecked(g.SaveCoreFile);
  SaveVLAFile->setChecked(g.SaveVLAFile);
  SaveVel2DMFiles->setChecked(g.SaveVel2DMFiles);
  // When the stored flag is on, this check emits toggled, and the handler then assigns the cores
  // at once if slot 1 names a data file.
  CoreUseXYTraceHeaderCoordinates->setChecked(g.CoreUseXYTraceHeaderCoordinates);
  CoreAutoLoad->setChecked(g.CoreAutoLoad);
  CMPAnalysisFactor->setValue(g.CMPAnalysisFactor);
  CMPNMOEnsemblesFactor->setValue(g.CMPNMOEnsemblesFactor);
  ModUseCodeForTravelTimeDiscrimation->setChecked(TravelTime.UseCodeForDiscrimination);
  ModUseShotForTravelTimeDiscrimation->setChecked(RayRuns.ModUseShotForTravelTimeDiscrimation);
  // An index outside the three items is passed over and leaves the first one selected, as
  // BuildControls set it. The symbol and marker groups below are guarded in the same way by their
  // own item counts.
  if (g.CoreQuality >= 0 && g.CoreQuality <= 2) CoreQuality->SetItemIndex(g.CoreQuality);
  if (Profile.DistanceDimension == "FOOT") ModDefDistDim->SetItemIndex(1);
  // Called directly because METER was selected before the signals were connected and so emitted
  // nothing that reached the handler. Without this call the choice would not be applied until the
  // user changed it.
  ModDefDistDimClick();
  if (g.PickSymbolSetting >= 0 && g.PickSymbolSetting <= 2) PickSymbols->SetItemIndex(g.PickSymbolSetting);
  if (g.MarkerTypeSetting >= 0 && g.MarkerTypeSetting <= 1) MarkerType->SetItemIndex(g.MarkerTypeSetting);
  // This mode only hides the controls. They stay alive and connected, so FormActivate can go on
  // filling them without asking for the mode.
  if (GlobalSettings.Lumox2DMode) {
    for (QWidget* w : std::initializer_list<QWidget*>{LayerShowColors, Modelling_TravelTimeGroupBox, ScsiTapeGroup,
                                                      CMPVelocityGroupBox, CommentMarkerLabel, CommentMarkerEdit,
                                                      KeepExistingParFiles, SynchronizeScroll})
      w->hide();
  }
  PlotPicksOnSecondLine->setChecked(GlobalSettings.PicksOnSecondLine);
  ShowPickDifferences->setChecked(GlobalSettings.ShowPickDifferences);
  UsePickDiffDistance->setChecked(GlobalSettings.UsePickDiffDistance);
  ShowColor(PickColorPanel, GlobalSettings.PicksColor);
  ShowColor(CMPVelCurvesColor, GlobalSettings.CMPCurvesColor);
}

// Reloads the fields from the current state each time the program shows the form, which picks up
// values changed elsewhere since the last time. Text that was typed but not taken over is replaced
// by the stored value.
void TGlobalSettingsForm::FormActivate() {
  GlobalSettingsState& g = GlobalSettings;
  HypEdit5->setText(Q(FormatGeneral(g.PlotDelay)));
  PickDisplayEdit->setText(Q(FormatGeneral(g.PickDisplayStep)));
  PickCorrectTracesEdit->setText(Q(FormatGeneral(g.PickCorrectTraces)));
  DecimalPointNumberEdit->setValue(g.PickDecimalPlaces);
  PointNumberEdit->setValue(g.PickPlaces);
  BarSizeEdit->setText(Q(FormatGeneral(g.CoreBarSize)));
  SCSIWaitEdit->setText(Q(FormatInt(g.SCSIWaitTime)));
  SCSIIDEdit->setText(Q(FormatInt(g.SCSIIDSetting)));
  // The clamped value is written back, not just displayed: 0 becomes 1, so that no "1/0" can
  // appear, and 5000 becomes 1000.
  g.ScrollSizeSetting = std::min(std::max(g.ScrollSizeSetting, 1), 1000);
  ScrollSizeCombo->setCurrentText(Q("1/" + FormatInt(g.ScrollSizeSetting)));
  DecimalSeparatorEdit->setText(QString(QChar(DecimalSeparator())));
  // Rounded because a float fraction can lie just under its percentage: 0.29 times 100 gives
  // 28.999999, which truncation would show as 28.
  CMPVelModelDividorEdit->setValue(RoundToInt(double(g.CMPDisplayScale) * 100));
  CMPVelCurvesSizeEdit->setText(Q(FormatInt(g.CMPCurvesSize)));
  CMPVelCurvesPenSizeEdit->setText(Q(FormatInt(g.CMPCurvesPenSize)));
  CommentMarkerEdit->setText(Q(g.ConstructionChangeMarker));
  // Whole kilobytes, remainder dropped: 16,709,980 bytes show as 16318.
  BitmapSizeEdit->setValue(g.MaxBitmapSize / 1024);
  PickCorrXYCoordEdit->setValue(g.PickCorrXYCoordBin);
  // The layer number itself is not changed here and so sends no signal; the colour and flags of
  // its entry have to be refreshed by hand.
  ShowLayerShowEntry();
  ThickLineEdit->setValue(LayerCodes.ThickLineWidth);
  ModMaxDistanceForLineCombination->setText(Q(FormatGeneral(g.MaxDistanceForLineCombination)));
}

// Qt delivers this event both for show() and when the window system brings the window back. Only
// the first kind reloads the fields.
void TGlobalSettingsForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Brought back from minimised: what the user typed stays.
  if (event->spontaneous()) return;
  FormActivate();
}

// Escape takes the same way out as the close button. Keys other than Escape and F1 keep the
// handling of QDialog.
void TGlobalSettingsForm::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    close();
    return;
  }
  if (event->key() == Qt::Key_F1) {
    ShowHelpTopic(kHelpContext);
    return;
  }
  QDialog::keyPressEvent(event);
}

// Brings the colour button and both flags in line with the chosen layer number. It reads
// LayerCodes afresh, so it also shows changes made outside this form.
void TGlobalSettingsForm::ShowLayerShowEntry() {
  const size_t k = size_t(LayerShowColorEdit->value());
  ShowColor(LayerShowColorA, LayerCodes.LayerColors[k]);
  LayerShowThickA->setChecked(LayerCodes.LayerThickLines[k]);
  LayerShowDashA->setChecked(LayerCodes.LayerDashedLines[k]);
}

// Parsing and limits are left to the shared rule function, which gets the text as typed and the
// setting to update. The three handlers below work alike with their own limits.
void TGlobalSettingsForm::HypEdit5Change() { ApplyBoundedNumberText(S(HypEdit5->text()), GlobalSettings.PlotDelay, 1); }
void TGlobalSettingsForm::PickDisplayEditChange() {
  ApplyBoundedNumberText(S(PickDisplayEdit->text()), GlobalSettings.PickDisplayStep, 1);
}
void TGlobalSettingsForm::PickCorrectTracesEditChange() {
  ApplyBoundedNumberText(S(PickCorrectTracesEdit->text()), GlobalSettings.PickCorrectTraces, 0);
}
void TGlobalSettingsForm::BarSizeEditChange() {
  // Unlike the three calls above, this one also passes an upper limit, 500.
  ApplyBoundedNumberText(S(BarSizeEdit->text()), GlobalSettings.CoreBarSize, 0, 500);
}
void TGlobalSettingsForm::ScrollSizeComboChange() { ApplyScrollSizeText(S(ScrollSizeCombo->currentText())); }

// Deleting the old character before typing a new one leaves the field empty for a moment; the
// separator then stays as it was. A character from 0x80 upward is ignored too, since it would not
// fit the single char that is stored.
void TGlobalSettingsForm::DecimalSeparatorEditChange() {
  const QString t = DecimalSeparatorEdit->text();
  if (!t.isEmpty() && t[0].unicode() < 0x80) SetDecimalSeparator(char(t[0].unicode()));
}

// Stores 1 or 0 rather than a bool, which is the form FormCreate and CheckDiskSpaceOn compare with
// 1. A box without a branch falls through and changes nothing.
void TGlobalSettingsForm::CheckBoxSettingClick(QCheckBox* box) {
  GlobalSettingsState& g = GlobalSettings;
  const int32_t v = box->isChecked() ? 1 : 0;
  if (box == SynchronizeScroll) g.SynchronizeScrolling = v;
  else if (box == CheckDiskSpace) g.CheckDiskSpaceSetting = v;
  else if (box == CompletePlotScroll) g.CompletePlotScrollSetting = v;
  else if (box == KeepExistingParFiles) g.KeepExistingParFilesSetting = v;
  else if (box == CMPRepaint) g.CMPRepaintSetting = v;
  else if (box == CommentMarkerUpdateGPSFile) g.CommentMarkerUpdateGPSSetting = v;
  else if (box == ShowCoreBorder) g.ShowCoreBorderSetting = v;
  else if (box == ShowCoreLabel) g.ShowCoreLabelSetting = v;
  else if (box == CommentMarkerTransparent) g.CommentMarkerTransparent = v;
}

void TGlobalSettingsForm::PlotPicksOnSecondLineClick() {
  GlobalSettings.PicksOnSecondLine = PlotPicksOnSecondLine->isChecked();
}
void TGlobalSettingsForm::DecimalPointNumberEditChange() {
  GlobalSettings.PickDecimalPlaces = DecimalPointNumberEdit->value();
}
void TGlobalSettingsForm::PointNumberEditChange() { GlobalSettings.PickPlaces = PointNumberEdit->value(); }
void TGlobalSettingsForm::PickCorrXYCoordEditChange() {
  GlobalSettings.PickCorrXYCoordBin = PickCorrXYCoordEdit->value();
}
// The number handed over is in kilobytes, whereas MaxBitmapSize holds bytes.
void TGlobalSettingsForm::BitmapSizeEditChange() { ApplyBitmapSizeKb(BitmapSizeEdit->value()); }

void TGlobalSettingsForm::CMPVelModelDividorEditChange() {
  GlobalSettingsState& g = GlobalSettings;
  // The box holds a percentage and the setting a fraction: 25 becomes 0.25. The box's range of 10
  // to 100 already lies inside the clamp.
  g.CMPDisplayScale = std::min(std::max(float(CMPVelModelDividorEdit->value()) / 100.0f, 0.0f), 1.0f);
  g.CMPNMOEnsemblesFactor = CMPNMOEnsemblesFactor->value();
  g.CMPAnalysisFactor = CMPAnalysisFactor->value();
  // "update": the open CMP window takes the new widths at once.
  TVorNmoForm* cmp = VorNmoForm();
  // The null test must come first, as there may be no CMP window. A hidden one is left alone, and
  // an open one is refreshed through its own reset action.
  if (cmp && CMPUpdate->isChecked() && cmp->isVisible()) cmp->Reset1->trigger();
}

// No message is shown here for text that is not a number, because the handler also runs while the
// user is still typing.
void TGlobalSettingsForm::CMPVelCurvesSizeEditChange() {
  TextToInteger(S(CMPVelCurvesSizeEdit->text()), GlobalSettings.CMPCurvesSize);
}

void TGlobalSettingsForm::CMPVelCurvesPenSizeEditChange() {
  TextToInteger(S(CMPVelCurvesPenSizeEdit->text()), GlobalSettings.CMPCurvesPenSize);
  // Clamps the stored number only; the field keeps what was typed until the form is next shown and
  // FormActivate writes the stored value into it.
  GlobalSettings.CMPCurvesPenSize = ClampedPenSize(GlobalSettings.CMPCurvesPenSize);
}

void TGlobalSettingsForm::SCSIIDEditChange() { TextToInteger(S(SCSIIDEdit->text()), GlobalSettings.SCSIIDSetting); }
void TGlobalSettingsForm::SCSIWaitEditChange() { TextToInteger(S(SCSIWaitEdit->text()), GlobalSettings.SCSIWaitTime); }

void TGlobalSettingsForm::PickColorPanelClick() {
  // The dialog works on a local copy, so a cancelled choice leaves both the setting and the button
  // untouched.
  int32_t color = GlobalSettings.PicksColor;
  if (!ColorDialog1(color)) return;
  GlobalSettings.PicksColor = color;
  ShowColor(PickColorPanel, color);
  // With code or layer-show colours the 2D window's button shows the code's colour instead.
  if (DataAnalysis && !GlobalSettings.PickUseLayerShowColors && !GlobalSettings.PickUseCode)
    DataAnalysis->ShowPicksColor();
}

// Same pattern as the pick colour, but no other window is told of the change here.
void TGlobalSettingsForm::CMPVelCurvesColorClick() {
  int32_t color = GlobalSettings.CMPCurvesColor;
  if (!ColorDialog1(color)) return;
  GlobalSettings.CMPCurvesColor = color;
  ShowColor(CMPVelCurvesColor, color);
}

void TGlobalSettingsForm::LayerShowColorAClick() {
  // The index is taken once, before the dialog opens, so the colour is stored under the code whose
  // colour was offered.
  const size_t k = size_t(LayerShowColorEdit->value());
  int32_t color = LayerCodes.LayerColors[k];
  if (!ColorDialog1(color)) return;
  LayerCodes.LayerColors[k] = color;
  ShowColor(LayerShowColorA, color);
}

// Typing a number of several digits counts as a change per digit, so entries in between may show
// briefly. This only reads LayerCodes and alters no entry.
void TGlobalSettingsForm::LayerShowColorEditChange() { ShowLayerShowEntry(); }
// Writes the flag for the number currently shown; the number box and this check box together name
// the entry being edited.
void TGlobalSettingsForm::LayerShowThickAClick() {
  LayerCodes.LayerThickLines[size_t(LayerShowColorEdit->value())] = LayerShowThickA->isChecked();
}
void TGlobalSettingsForm::LayerShowDashAClick() {
  LayerCodes.LayerDashedLines[size_t(LayerShowColorEdit->value())] = LayerShowDashA->isChecked();
}

// Reached from the radio buttons and directly from FormCreate. An index other than 1 counts as
// METER, so the setting is always one of the two words.
void TGlobalSettingsForm::ModDefDistDimClick() {
  GlobalSettings.ModDefDistDimChoice = ModDefDistDim->ItemIndex() == 1 ? "FOOT" : "METER";
  ApplyModelDistanceChoice(GlobalSettings.ModDefDistDimChoice);
}

void TGlobalSettingsForm::ModMaxDistanceForLineCombinationChange() {
  TextToSingle(S(ModMaxDistanceForLineCombination->text()), GlobalSettings.MaxDistanceForLineCombination);
}

// Switching the option on assigns the cores right away, provided a data file is named in slot 1.
// Switching it off only clears the flag; an assignment already made is not taken back here.
void TGlobalSettingsForm::CoreUseXYTraceHeaderCoordinatesClick() {
  GlobalSettings.CoreUseXYTraceHeaderCoordinates = CoreUseXYTraceHeaderCoordinates->isChecked();
  if (GlobalSettings.CoreUseXYTraceHeaderCoordinates && !Files.DataFileNames[1].empty())
    AssignCoresToTracesByXY(Files.DataFileNames[1]);
}

// The text is stored as typed, without trimming, so a leading or trailing space becomes part of
// the marker.
void TGlobalSettingsForm::CommentMarkerEditChange() {
  GlobalSettings.ConstructionChangeMarker = S(CommentMarkerEdit->text());
}

// Stores the item's position, 0 to 2, which FormCreate checks before selecting it again. The
// marker type below does the same with 0 and 1.
void TGlobalSettingsForm::PickSymbolsClick() { GlobalSettings.PickSymbolSetting = PickSymbols->ItemIndex(); }
void TGlobalSettingsForm::MarkerTypeClick() { GlobalSettings.MarkerTypeSetting = MarkerType->ItemIndex(); }
// Nothing is left to save at this point, because each edit took effect when it was made.
void TGlobalSettingsForm::CloseButtonClick() { close(); }

