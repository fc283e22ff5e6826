/*
 * Builds the CMP-processing panel and runs its mode: choosing a sorting, extracting ensembles into
 * image 1, stacking, opening the velocity analysis and drawing the ensemble axis. Typed values
 * pass from the edits into the shared CmpPanel state, the work is done from that state, and the
 * edits are then refilled from it. Slot 1 of Files.DataFileNames is pointed at the extracted file
 * while ensembles are shown, so the names of the line itself are kept in CmpPanel and put back
 * before the next extraction, stack or exit. Entering the mode disables other tools of the main
 * window and leaving it restores them.
 */
#include <QAction>
#include <QCheckBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPoint>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>

#include "analysis2d/CmpProcessingPanel.h"
#include "analysis2d/CmpVelocityWindowServices.h"
#include "analysis2d/DataAnalysisInternal.h"
#include "analysis2d/DataAnalysisSatellites.h"
#include "analysis2d/ThreeCompPanel.h"
#include "analysis2d/DataAnalysisWindow.h"
#include "analysis2d/ImageCoordinates.h"
#include "analysis2d/LineSlotLoading.h"
#include "analysis2d/SingleChartWindow.h"
#include "core/FileNameRoutines.h"
#include "core/FileNaming.h"
#include "core/GeometryTables.h"
#include "core/HeaderRecord.h"
#include "core/NumericBasics.h"
#include "core/ProfileCoordinates.h"
#include "core/TextRoutines.h"
#include "core/TraceFile.h"
#include "core/TracePositions.h"
#include "core/WholeProfile.h"
#include "display/CurveOverlays.h"
#include "display/ImageWindow.h"
#include "display/LineMargins.h"
#include "display/PlotInForm.h"
#include "geometry/TraceHeaderTable.h"
#include "platform/FileChooser.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "platform/FlowLayout.h"
#include "platform/RadioGroup.h"
#include "platform/WindowFit.h"
#include "state/CmpGeometryState.h"
#include "state/AnalysisState.h"
#include "state/CmpPanelState.h"
#include "state/DisplaySettings.h"
#include "state/LineSlots.h"
#include "state/PickUiState.h"
#include "state/ProfileState.h"
#include "state/ProgramFontState.h"
#include "state/TraceLookupState.h"
#include "state/VelocityModelState.h"
#include "velocity/CmpEnsembles.h"
#include "velocity/NmoStack.h"
#include "velocity/VelocityAnalysisEnsembles.h"
#include "velocity/VelocityModelFiles.h"

namespace fs = std::filesystem;

namespace {

// Stack and correction results go into this slot, so that slot 1 keeps naming the line and a
// further stack can start from it.
constexpr int kResultSlot = 6;

// Numbers reach the edits through this form, with up to seven digits, and are parsed back from it
// by ReadInt and ReadReal.
QString G7(double v) { return QString::fromStdString(FormatGeneral(v, 7)); }

QToolButton* Button(QWidget* parent, QLayout* row, const char* name, const char* caption, bool checkable = false) {
  return data_analysis::AddToolButton(parent, row, name, caption, "", checkable);
}

QLineEdit* Edit(QWidget* parent, const char* name, const QString& text = QString()) {
  auto* e = new QLineEdit(text, parent);
  e->setObjectName(name);
  e->setFixedWidth(70);
  return e;
}


// A tab page that counts for the tab widget's height only while it is shown:
// the tab widget asks every page for its height at a width, shown or not.
class TabPage : public QWidget {
 public:
  int heightForWidth(int Width) const override { return isHidden() ? 0 : QWidget::heightForWidth(Width); }
};

// A tab page whose content scrolls where the window gives it less than it asks.
class ScrolledTabPage : public QScrollArea {
 public:
  // setWidget makes the scroll area the owner of Content. As the widget is resizable, the content
  // fills the page where there is room, and the scroll bars appear when the page is smaller than
  // its minimum.
  explicit ScrolledTabPage(QWidget* Content) {
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setWidget(Content);
  }
  bool hasHeightForWidth() const override { return true; }
  // A hidden page answers 0 for the same reason as in TabPage. Content that does not trade width
  // for height is asked for its size hint instead.
  int heightForWidth(int Width) const override {
    if (isHidden()) return 0;
    const QWidget* c = widget();
    return c->hasHeightForWidth() ? c->heightForWidth(Width) : c->sizeHint().height();
  }
  QSize sizeHint() const override { return widget()->sizeHint(); }
};

// The geometry table asks for two rows under its titles; the rest of the room
// the page is given it takes as well.
class GeometryTable : public QTableWidget {
 public:
  using QTableWidget::QTableWidget;
  // The minimum height is set by the panel's constructor once the table exists, from its title row
  // and two data rows. The hint follows that value, so a change there changes both.
  QSize sizeHint() const override { return {QTableWidget::sizeHint().width(), minimumHeight()}; }
};

// The stored project path with a folder of it.
std::string ProjectFolder(const char* folder) { return (fs::path(Dirs.ProjectDirectory) / folder).string(); }

// The lowest byte is red and the third is blue: 0xFF8000 gives red 0, green 128 and blue 255.
QColor ColorOf(TColorValue c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }

}  // namespace

// Creates the widgets tab by tab, connects them at the end and leaves the panel hidden and docked.
// Start values are set before the connections are made, so they do not run the handlers on a
// half-built panel. The choice groups are read by index elsewhere, so the order of their captions
// is part of the logic.
TCmpProcessingPanel::TCmpProcessingPanel(TDataAnalysis& Window) : QWidget(&Window), w_(Window) {
  // CmpProcessingPanelOf and DrawCmpEnsembleAxisAfterPlot find the panel by this name. With
  // another name here the first would build a second panel and the second would draw no axis.
  setObjectName("CMPProcessingPanel");
  setWindowTitle("CMP-processing");
  auto* outer = new QVBoxLayout(this);
  TabControl2 = new QTabWidget(this);
  TabControl2->setObjectName("TabControl2");
  outer->addWidget(TabControl2);

  // ---- Tab 0 ----
  CMPSortingPanel = new TabPage;
  CMPSortingPanel->setObjectName("CMPSortingPanel");
  TabControl2->addTab(CMPSortingPanel, "CMP-sorting/stack");
  // A strip over the images: the choices in rows, their items side by side,
  // wrapping in a narrow window so that every caption stays whole.
  auto* t0rows = new QVBoxLayout(CMPSortingPanel);
  auto* t0 = new FlowLayout(nullptr, 6);
  auto* t0range = new FlowLayout(nullptr, 6);
  auto* t0stack = new FlowLayout(nullptr, 6);
  auto* offsets = new FlowLayout(nullptr, 6);
  for (FlowLayout* r : {t0, t0range, t0stack, offsets}) t0rows->addLayout(r);
  // The item order must match the rows table in CMPSortingPanelClick: 0 CMP, 1 shot, 2 receiver, 3
  // offset.
  CMPSortingGroup =
      new RadioGroup("sorting", {"CMP", "shot", "receiver", "offset"}, CMPSortingPanel, Qt::Horizontal);
  CMPSortingGroup->setObjectName("CMPSortingGroup");
  t0->addWidget(CMPSortingGroup);
  MinEnsembleLabel = new QLabel("1. CMP", CMPSortingPanel);
  MaxEnsembleLabel = new QLabel("last CMP", CMPSortingPanel);
  IncEnsembleLabel = new QLabel("increment", CMPSortingPanel);
  MinEnsembleEdit = Edit(CMPSortingPanel, "MinEnsembleEdit");
  MaxEnsembleEdit = Edit(CMPSortingPanel, "MaxEnsembleEdit");
  DeltaEnsembleEdit = Edit(CMPSortingPanel, "DeltaEnsembleEdit");
  for (auto [label, edit] : {std::pair{MinEnsembleLabel, MinEnsembleEdit}, {MaxEnsembleLabel, MaxEnsembleEdit},
                              {IncEnsembleLabel, DeltaEnsembleEdit}})
    t0range->addWidget(data_analysis::Labelled(CMPSortingPanel, label, edit));
  auto* buttons = t0range;
  ShowCMP = Button(CMPSortingPanel, buttons, "ShowCMP", "show");
  CMPPrevious = Button(CMPSortingPanel, buttons, "CMPPrevious", "prev.");
  CMPNext = Button(CMPSortingPanel, buttons, "CMPNext", "next");
  SaveCMPOnFile = Button(CMPSortingPanel, buttons, "SaveCMPOnFile", "save on file");
  // Checkable, because its state says whether the velocity analysis is on:
  // CMPVelocityAnalysisClick reads it and lifts the button again when the window could not be
  // opened.
  CMPVelocityAnalysis = Button(CMPSortingPanel, buttons, "CMPVelocityAnalysis", "velocity analysis", true);
  MeanCMPIncrementLabel = new QLabel(CMPSortingPanel);
  MeanCMPIncrementLabel->setObjectName("MeanCMPIncrementLabel");
  MeanCMPInlineIncrementLabel = new QLabel(CMPSortingPanel);
  MeanCMPInlineIncrementLabel->setObjectName("MeanCMPInlineIncrementLabel");
  buttons->addWidget(MeanCMPIncrementLabel);
  buttons->addWidget(MeanCMPInlineIncrementLabel);
  MeanCMPIncrementLabel->hide();
  MeanCMPInlineIncrementLabel->hide();
  // The first four items have the same indices as the sorting group. Equal indices in the two
  // groups therefore mean that a second axis would repeat the first, and none is drawn.
  ShowSecondAxis =
      new RadioGroup("second axis", {"CMP", "shot", "rec.", "offset", "f-rec."}, CMPSortingPanel, Qt::Horizontal);
  ShowSecondAxis->setObjectName("ShowSecondAxis");
  t0->addWidget(ShowSecondAxis);
  CMPOffsetGroupBox = new RadioGroup("offsets", {"all", "pos.", "neg."}, CMPSortingPanel, Qt::Horizontal);
  CMPOffsetGroupBox->setObjectName("CMPOffsetGroupBox");
  CMPOffsetGroupBox->SetItemIndex(0);
  t0->addWidget(CMPOffsetGroupBox);
  CMPVelocityUseEnsembleList = new QCheckBox("use ensemble list", CMPSortingPanel);
  CMPVelocityUseEnsembleList->setObjectName("CMPVelocityUseEnsembleList");
  buttons->addWidget(CMPVelocityUseEnsembleList);

  // A tool window of its own whose parent is the main window, not the panel. Hiding the panel does
  // not hide it, so ResetCMPBoxes has to do that when the mode ends.
  CMPVelocityEnsembleListGroupBox = new QWidget(&w_, Qt::Tool);
  CMPVelocityEnsembleListGroupBox->setObjectName("CMPVelocityEnsembleListGroupBox");
  CMPVelocityEnsembleListGroupBox->setWindowTitle("ensemble list");
  auto* listColumn = new QVBoxLayout(CMPVelocityEnsembleListGroupBox);
  CMPVelocityEnsembleList = new QListWidget(CMPVelocityEnsembleListGroupBox);
  CMPVelocityEnsembleList->setObjectName("CMPVelocityEnsembleList");
  listColumn->addWidget(CMPVelocityEnsembleList);
  auto* listButtons = new QHBoxLayout;
  listColumn->addLayout(listButtons);
  EnsembleListSave = Button(CMPVelocityEnsembleListGroupBox, listButtons, "CMPVelocityEnsembleListSave", "save");
  EnsembleListLoad = Button(CMPVelocityEnsembleListGroupBox, listButtons, "CMPVelocityEnsembleListLoad", "load");
  EnsembleListView = Button(CMPVelocityEnsembleListGroupBox, listButtons, "CMPVelocityEnsembleListView", "view");
  EnsembleListClear = Button(CMPVelocityEnsembleListGroupBox, listButtons, "CMPVelocityEnsembleListClear", "clear");
  EnsembleListTakeOver =
      Button(CMPVelocityEnsembleListGroupBox, listButtons, "CMPVelocityEnsembleListTakeOver", "take over");
  CMPVelocityEnsembleListGroupBox->hide();

  auto* stack = t0stack;
  // Index 0 shows the NMO controls, while 1 and 2 share the slant stack controls.
  // NMOStackStartClick tells constant velocity from slant stack by index 2.
  StackGroup1 =
      new RadioGroup("stack", {"NMO-stack", "NMO-const.vel.", "slant stack"}, CMPSortingPanel, Qt::Horizontal);
  StackGroup1->setObjectName("StackGroup1");
  StackGroup1->SetItemIndex(0);
  stack->addWidget(StackGroup1);
  NMOStackGroupBox = new QWidget(CMPSortingPanel);
  NMOStackGroupBox->setObjectName("NMOStackGroupBox");
  auto* nmo = new QHBoxLayout(NMOStackGroupBox);
  NMO2Dmodel = new QLabel(NMOStackGroupBox);
  NMO2Dmodel->setObjectName("NMO2Dmodel");
  nmo->addWidget(NMO2Dmodel);
  NMOStackLoad2dModel = Button(NMOStackGroupBox, nmo, "NMOStackLoad2dModel", "load 2D model");
  NMOStackStart = Button(NMOStackGroupBox, nmo, "NMOStackStart", "stack");
  NMOCorrectStart = Button(NMOStackGroupBox, nmo, "NMOCorrectStart", "correct");
  NMOInverseCorrectStart = Button(NMOStackGroupBox, nmo, "NMOInverseCorrectStart", "inverse");
  NMOCorrectResiduals = data_analysis::AddCheckBox(NMOStackGroupBox, nmo, "NMOCorrectResiduals", "corr.residuals");
  nmo->addWidget(new QLabel("range", NMOStackGroupBox));
  NMOCorrResRangeEdit = Edit(NMOStackGroupBox, "NMOCorrResRangeEdit", "0");
  nmo->addWidget(NMOCorrResRangeEdit);
  stack->addWidget(NMOStackGroupBox);
  SlantStackPanel = new QWidget(CMPSortingPanel);
  SlantStackPanel->setObjectName("SlantStackPanel");
  auto* slant = new QHBoxLayout(SlantStackPanel);
  SlantMinVelLabel = new QLabel("min.vel.", SlantStackPanel);
  SlantMinVelEdit = Edit(SlantStackPanel, "SlantMinVelEdit");
  SlantMaxVelLabel = new QLabel("max.vel.", SlantStackPanel);
  SlantMaxVelEdit = Edit(SlantStackPanel, "SlantMaxVelEdit");
  SlantDVLabel = new QLabel("dv", SlantStackPanel);
  SlantDeltaVelEdit = Edit(SlantStackPanel, "SlantDeltaVelEdit");
  for (QWidget* c : std::initializer_list<QWidget*>{SlantMinVelLabel, SlantMinVelEdit, SlantMaxVelLabel,
                                                    SlantMaxVelEdit, SlantDVLabel, SlantDeltaVelEdit})
    slant->addWidget(c);
  SlantStackStart = Button(SlantStackPanel, slant, "SlantStackStart", "start");
  stack->addWidget(SlantStackPanel);
  SlantStackPanel->hide();
  MinStackOffsetEdit = new QSpinBox(CMPSortingPanel);
  MinStackOffsetEdit->setObjectName("MinStackOffsetEdit");
  MaxStackOffsetEdit = new QSpinBox(CMPSortingPanel);
  MaxStackOffsetEdit->setObjectName("MaxStackOffsetEdit");
  // A spin box stops at 99 by default, and larger offset numbers from the geometry would be cut to
  // that when CMPEnableOrDisableOptions sets them.
  for (QSpinBox* s : {MinStackOffsetEdit, MaxStackOffsetEdit}) s->setRange(0, 1 << 30);
  offsets->addWidget(
      data_analysis::Labelled(CMPSortingPanel, new QLabel("stack offsets", CMPSortingPanel), MinStackOffsetEdit));
  offsets->addWidget(MaxStackOffsetEdit);
  MaxOffsetLinearIncrease = data_analysis::AddCheckBox(CMPSortingPanel, offsets, "MaxOffsetLinearIncrease", "lin.decr.");
  MaxOffsetLinearIncreaseValue = new QSpinBox(CMPSortingPanel);
  MaxOffsetLinearIncreaseValue->setObjectName("MaxOffsetLinearIncreaseValue");
  MaxOffsetLinearIncreaseValue->setRange(1, 100);
  MaxOffsetLinearIncreaseValue->setValue(1);
  MaxOffsetLinearIncreaseValue->hide();
  offsets->addWidget(MaxOffsetLinearIncreaseValue);
  MaxOffsetLinearIncreaseMaxTime = Edit(CMPSortingPanel, "MaxOffsetLinearIncreaseMaxTime");
  offsets->addWidget(
      data_analysis::Labelled(CMPSortingPanel, new QLabel("max.time", CMPSortingPanel), MaxOffsetLinearIncreaseMaxTime));

  // ---- Tab 1 ----
  GeometryPanel = new QWidget;
  GeometryPanel->setObjectName("GeometryPanel");
  // The tab holds the scroll area around GeometryPanel, so the tab widget's page is not
  // GeometryPanel itself. Code that compares pages has to keep this in mind; the sorting page, by
  // contrast, is added directly.
  TabControl2->addTab(new ScrolledTabPage(GeometryPanel), "geometry");
  // Close together: the page shares the window's height with the images.
  auto* t1 = new QVBoxLayout(GeometryPanel);
  t1->setContentsMargins(4, 4, 4, 4);
  t1->setSpacing(4);
  auto* g1 = new QHBoxLayout;
  t1->addLayout(g1);
  ShowCMPGeometry = new RadioGroup("show geometry", {"geometry", "index file", "no"}, GeometryPanel);
  ShowCMPGeometry->setObjectName("ShowCMPGeometry");
  ShowCMPGeometry->SetItemIndex(0);
  g1->addWidget(ShowCMPGeometry);
  auto* std1 = new QFormLayout;
  std1->setVerticalSpacing(2);
  g1->addLayout(std1);
  StdChannelNrEdit = Edit(GeometryPanel, "StdChannelNrEdit");
  StdFirstTraceEdit = Edit(GeometryPanel, "StdFirstTraceEdit");
  StdLastTraceEdit = Edit(GeometryPanel, "StdLastTraceEdit");
  StdFirstRecordEdit = Edit(GeometryPanel, "StdFirstRecordEdit");
  StdLastRecordEdit = Edit(GeometryPanel, "StdLastRecordEdit");
  StdShotStartEdit = Edit(GeometryPanel, "StdShotStartEdit");
  StdShotIncEdit = Edit(GeometryPanel, "StdShotIncEdit");
  StdShotOffsetEdit = Edit(GeometryPanel, "StdShotOffsetEdit");
  std1->addRow("nr.of channels", StdChannelNrEdit);
  std1->addRow("first trace", StdFirstTraceEdit);
  std1->addRow("last trace", StdLastTraceEdit);
  std1->addRow("field record", StdFirstRecordEdit);
  std1->addRow("", StdLastRecordEdit);
  std1->addRow("shot start", StdShotStartEdit);
  StdShotIncLabel = new QLabel("shot increment", GeometryPanel);
  std1->addRow(StdShotIncLabel, StdShotIncEdit);
  std1->addRow("shot offset", StdShotOffsetEdit);
  auto* std2 = new QFormLayout;
  std2->setVerticalSpacing(2);
  g1->addLayout(std2);
  StdRecIncEdit = Edit(GeometryPanel, "StdRecIncEdit");
  StdRecOffsetEdit = Edit(GeometryPanel, "StdRecOffsetEdit");
  StdFirstRecEdit = Edit(GeometryPanel, "StdFirstRecEdit");
  StdLeftRecEdit = Edit(GeometryPanel, "StdLeftRecEdit");
  StdRightRecEdit = Edit(GeometryPanel, "StdRightRecEdit");
  StdLastRecEdit = Edit(GeometryPanel, "StdLastRecEdit");
  CMPBinEdit = Edit(GeometryPanel, "CMPBinEdit");
  OffsetBinEdit = Edit(GeometryPanel, "OffsetBinEdit");
  std2->addRow("receiver increment", StdRecIncEdit);
  std2->addRow("receiver offset", StdRecOffsetEdit);
  std2->addRow("first receiver", StdFirstRecEdit);
  std2->addRow("left shot receiver", StdLeftRecEdit);
  std2->addRow("right shot receiver", StdRightRecEdit);
  std2->addRow("last receiver", StdLastRecEdit);
  std2->addRow("CMPBin:", CMPBinEdit);
  std2->addRow("OffsetBin:", OffsetBinEdit);
  auto* kinds = new QVBoxLayout;
  g1->addLayout(kinds);
  StdGeometryBox =
      new RadioGroup("standard geometry", {"moving line", "fixed line"}, GeometryPanel, Qt::Horizontal);
  StdGeometryBox->setObjectName("StdGeometryBox");
  StdGeometryBox->SetItemIndex(0);
  kinds->addWidget(StdGeometryBox);
  StdXOrYLineDirection = new RadioGroup("standard line direction",
                                        {"x-direction", "y-direction shots/rec.", "y-direction shots",
                                         "y-direction rec.", "GPS-positions"},
                                        GeometryPanel);
  StdXOrYLineDirection->setObjectName("StdXOrYLineDirection");
  StdXOrYLineDirection->SetItemIndex(0);
  kinds->addWidget(StdXOrYLineDirection);
  kinds->addStretch(1);
  // The spread and the sketches in a column of their own, beside the line
  // kinds rather than below them, so that the page leaves the images room.
  auto* spread = new QVBoxLayout;
  g1->addLayout(spread);
  // The coverage chart, while shown, beside the spread's choice.
  auto* spreadTop = new QHBoxLayout;
  spread->addLayout(spreadTop);
  auto* spreadChoice = new QVBoxLayout;
  spreadTop->addLayout(spreadChoice);
  StdNoEquidistantReceivers = new QCheckBox("non equidist.rec.", GeometryPanel);
  StdNoEquidistantReceivers->setObjectName("StdNoEquidistantReceivers");
  spreadChoice->addWidget(StdNoEquidistantReceivers);
  auto* receivers = new QHBoxLayout;
  spreadChoice->addLayout(receivers);
  spreadChoice->addStretch(1);
  StdLoadNonEquidistantReceivers =
      Button(GeometryPanel, receivers, "StdLoadNonEquidistantReceivers", "load from ASCII-file");
  // The load button and the text field start disabled, matching the unticked box for receivers
  // that are not equidistant.
  StdLoadNonEquidistantReceivers->setEnabled(false);
  StdNonEquidistantReceiverRichEdit = new QPlainTextEdit(GeometryPanel);
  StdNonEquidistantReceiverRichEdit->setObjectName("StdNonEquidistantReceiverRichEdit");
  StdNonEquidistantReceiverRichEdit->setReadOnly(true);
  StdNonEquidistantReceiverRichEdit->setEnabled(false);
  StdNonEquidistantReceiverRichEdit->setFixedHeight(60);
  spread->addWidget(StdNonEquidistantReceiverRichEdit);
  StandardGeometryImage = new TImageBox(GeometryPanel);
  StandardGeometryImage->setObjectName("StandardGeometryImage");
  StandardGeometryImage->setFixedSize(160, 80);
  spread->addWidget(StandardGeometryImage);
  CMPCoverage = new TImageBox(GeometryPanel);
  CMPCoverage->setObjectName("CMPCoverage");
  CMPCoverage->setToolTip("click on graph for a enhanced display");
  CMPCoverage->setFixedSize(110, 80);
  CMPCoverage->hide();
  spreadTop->addWidget(CMPCoverage, 0, Qt::AlignTop);
  spread->addStretch(1);
  auto* g2 = new FlowLayout(nullptr, 6);
  t1->addLayout(g2);
  ApplyStdGeometry = Button(GeometryPanel, g2, "ApplyStdGeometry", "apply std.geometry");
  ShowStandardGeometry = Button(GeometryPanel, g2, "ShowStandardGeometry", "show stand.geometry");
  SaveStdGeometry = Button(GeometryPanel, g2, "SaveStdGeometry", "save");
  LoadStandardGeometry = Button(GeometryPanel, g2, "LoadStandardGeometry", "load");
  GetAllRecords = Button(GeometryPanel, g2, "GetAllRecords", "get all");
  ReadGeometryFromAsciiFile = Button(GeometryPanel, g2, "ReadGeometryFromAsciiFile", "read from ascii-file");
  SaveOnAsciiFile = Button(GeometryPanel, g2, "SaveOnAsciiFile", "save on AsciiFile");
  SaveGeometry = Button(GeometryPanel, g2, "SaveGeometry", "save geometry");
  ReloadGeometry = Button(GeometryPanel, g2, "ReloadGeometry", "reload geometry");
  ViewCompleteGeometry = Button(GeometryPanel, g2, "ViewCompleteGeometry", "view geomety", true);
  EditStringGrid1 = new GeometryTable(GeometryPanel);
  EditStringGrid1->setObjectName("GeometryStringGrid");
  EditStringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  EditStringGrid1->setRowCount(2);
  // Title row, two rows of default height and the frame above and below. With a title of 24, rows
  // of 30 and a frame of 1 this is 24 + 60 + 2 = 86 pixels.
  EditStringGrid1->setMinimumHeight(EditStringGrid1->horizontalHeader()->sizeHint().height() +
                                    2 * EditStringGrid1->verticalHeader()->defaultSectionSize() +
                                    2 * EditStringGrid1->frameWidth());
  // The stretch of 1 hands the spare height of the page to the table.
  t1->addWidget(EditStringGrid1, 1);

  // ---- Connections ----
  for (int i = 0; i < CMPSortingGroup->ItemCount(); ++i)
    connect(CMPSortingGroup->Item(i), &QAbstractButton::clicked, this, [this] { CMPSortingPanelClick(CMPSortingGroup); });
  // The groups are connected through clicked, which a button emits for a click but not when code
  // calls setChecked. Code that changes a choice and wants the effect must therefore call the
  // handler itself.
  for (int i = 0; i < StackGroup1->ItemCount(); ++i)
    connect(StackGroup1->Item(i), &QAbstractButton::clicked, this, [this] { CMPSortingPanelClick(StackGroup1); });
  for (int i = 0; i < CMPOffsetGroupBox->ItemCount(); ++i)
    connect(CMPOffsetGroupBox->Item(i), &QAbstractButton::clicked, this, [this] { CMPOffsetGroupBoxClick(); });
  for (int i = 0; i < ShowSecondAxis->ItemCount(); ++i)
    connect(ShowSecondAxis->Item(i), &QAbstractButton::clicked, this, [this] { ShowSecondAxisClick(); });
  for (int i = 0; i < ShowCMPGeometry->ItemCount(); ++i)
    connect(ShowCMPGeometry->Item(i), &QAbstractButton::clicked, this, [this] { CMPResetCompleteStringGrid(); });
  for (int i = 0; i < StdXOrYLineDirection->ItemCount(); ++i)
    connect(StdXOrYLineDirection->Item(i), &QAbstractButton::clicked, this, [this] { StdXOrYLineDirectionClick(); });
  for (int i = 0; i < StdGeometryBox->ItemCount(); ++i)
    connect(StdGeometryBox->Item(i), &QAbstractButton::clicked, this, [this] { StdGeometryBoxClick(); });
  // The argument says where the ensembles come from: false takes the range in the edits, true, as
  // used by the list's view button, takes the ticked entries.
  connect(ShowCMP, &QToolButton::clicked, this, [this] { ShowCMPClick(false); });
  connect(CMPNext, &QToolButton::clicked, this, [this] { CMPNextClick(true); });
  connect(CMPPrevious, &QToolButton::clicked, this, [this] { CMPNextClick(false); });
  connect(SaveCMPOnFile, &QToolButton::clicked, this, [this] { SaveCMPOnFileClick(); });
  connect(CMPVelocityAnalysis, &QToolButton::clicked, this, [this] { CMPVelocityAnalysisClick(); });
  connect(CMPVelocityUseEnsembleList, &QCheckBox::clicked, this, [this] { CMPVelocityUseEnsembleListClick(); });
  connect(EnsembleListSave, &QToolButton::clicked, this, [this] { CMPVelocityEnsembleListSaveClick(); });
  connect(EnsembleListLoad, &QToolButton::clicked, this, [this] { CMPVelocityEnsembleListLoadClick(); });
  connect(EnsembleListView, &QToolButton::clicked, this, [this] { ShowCMPClick(true); });
  connect(EnsembleListClear, &QToolButton::clicked, this, [this] { CMPVelocityEnsembleListClearClick(); });
  connect(EnsembleListTakeOver, &QToolButton::clicked, this, [this] { CMPVelocityEnsembleListTakeOverClick(); });
  connect(NMOStackLoad2dModel, &QToolButton::clicked, this, [this] { NMOStackLoad2dModelClick(); });
  // One handler serves the four start buttons. Each connection captures its own button, because
  // the handler picks the stack mode from the sender.
  for (QToolButton* b : {NMOStackStart, NMOCorrectStart, NMOInverseCorrectStart, SlantStackStart})
    connect(b, &QToolButton::clicked, this, [this, b] { NMOStackStartClick(b); });
  connect(MaxOffsetLinearIncrease, &QCheckBox::clicked, this, [this] { MaxOffsetLinearIncreaseClick(); });
  connect(TabControl2, &QTabWidget::currentChanged, this, [this] { TabControl2Change(); });
  // As high as the page shown needs: the short sorting page leaves the images their room.
  const auto fitPage = [this] {
    // A page with the Ignored policy adds nothing to the size hint of the tab widget's page stack.
    // Just the current page is set to Preferred, so the widget shrinks and grows with the page
    // shown.
    for (int i = 0; i < TabControl2->count(); ++i)
      TabControl2->widget(i)->setSizePolicy(
          QSizePolicy::Preferred, i == TabControl2->currentIndex() ? QSizePolicy::Preferred : QSizePolicy::Ignored);
    TDataAnalysis::LetToolPanelScroll(this, TabControl2->currentWidget() != CMPSortingPanel);
    TabControl2->updateGeometry();
    w_.ToolPanelShownOrHidden();
  };
  connect(TabControl2, &QTabWidget::currentChanged, this, fitPage);
  // Called once by hand, since the first page became current before the connection existed and no
  // signal for it will come.
  fitPage();
  connect(StdNoEquidistantReceivers, &QCheckBox::clicked, this, [this] { StdNoEquidistantReceiversClick(); });
  connect(StdLoadNonEquidistantReceivers, &QToolButton::clicked, this,
          [this] { StdLoadNonEquidistantReceiversClick(); });
  connect(ApplyStdGeometry, &QToolButton::clicked, this, [this] { ApplyStdGeometryClick(); });
  connect(ReadGeometryFromAsciiFile, &QToolButton::clicked, this, [this] { ReadGeometryFromAsciiFileClick(); });
  connect(SaveOnAsciiFile, &QToolButton::clicked, this, [this] { SaveOnAsciiFileClick(); });
  connect(SaveGeometry, &QToolButton::clicked, this, [this] { SaveGeometryClick(); });
  connect(ReloadGeometry, &QToolButton::clicked, this, [this] { ReloadGeometryClick(); });
  // First and last edit share a handler; the flag is true for the last one. The two record edits
  // below do the same.
  connect(StdFirstTraceEdit, &QLineEdit::textChanged, this, [this] { StdFirstTraceEditChange(false); });
  connect(StdLastTraceEdit, &QLineEdit::textChanged, this, [this] { StdFirstTraceEditChange(true); });
  connect(StdFirstRecordEdit, &QLineEdit::textChanged, this, [this] { StdFirstRecordEditChange(false); });
  connect(StdLastRecordEdit, &QLineEdit::textChanged, this, [this] { StdFirstRecordEditChange(true); });
  connect(GetAllRecords, &QToolButton::clicked, this, [this] { GetAllRecordsClick(); });
  connect(SaveStdGeometry, &QToolButton::clicked, this, [this] { SaveStdGeometryClick(); });
  connect(LoadStandardGeometry, &QToolButton::clicked, this, [this] { LoadStandardGeometryClick(); });
  connect(ShowStandardGeometry, &QToolButton::clicked, this, [this] { DrawStandardGeometrySketch(); });
  connect(ViewCompleteGeometry, &QToolButton::clicked, this, [this] { ViewCompleteGeometryClick(); });
  // The bin sizes go straight into Profile while the user types. RefillEdit blocks this signal, so
  // writing the rounded text into the edit does not feed it back into Profile.
  connect(CMPBinEdit, &QLineEdit::textChanged, this,
          [this] { TextToSingle(CMPBinEdit->text().toStdString(), Profile.CMPBinSize); });
  connect(OffsetBinEdit, &QLineEdit::textChanged, this,
          [this] { TextToSingle(OffsetBinEdit->text().toStdString(), Profile.OffsetBinSize); });
  CMPCoverage->OnMouseDown = [this](TMouseButton, int, int) { CMPCoverageClick(); };
  connect(EditStringGrid1, &QTableWidget::cellClicked, this, [this](int r, int c) { EditStringGrid1SelectCell(r, c); });
  // The mouse events of a table arrive at its viewport, not at the table, so the filter sits
  // there. With tracking on, moves are also reported while no button is held.
  EditStringGrid1->viewport()->installEventFilter(this);
  EditStringGrid1->viewport()->setMouseTracking(true);
  hide();
  w_.DockToolPanel(this);
}

// The answer for a width is raised to the minimum height, so the layout does not give the panel
// less than its contents can be squeezed into.
int TCmpProcessingPanel::heightForWidth(int Width) const {
  return std::max(minimumSizeHint().height(), QWidget::heightForWidth(Width));
}

bool TCmpProcessingPanel::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched == EditStringGrid1->viewport()) {
    // Presses and moves are passed on in viewport coordinates; other events fail the cast or match
    // neither type. The base class then returns false for the event, so the table still handles
    // the same click, including its cellClicked signal.
    if (auto* m = dynamic_cast<QMouseEvent*>(Event)) {
      const QPoint at = m->position().toPoint();
      if (Event->type() == QEvent::MouseButtonPress) EditStringGrid1MouseDown(at.x(), at.y());
      else if (Event->type() == QEvent::MouseMove) EditStringGrid1MouseMove(m->buttons(), at.x(), at.y());
    }
  }
  return QWidget::eventFilter(Watched, Event);
}

TCmpProcessingPanel::~TCmpProcessingPanel() = default;

// Turns the four sort flags into one kind. CMPSortingPanelClick clears them before setting one, so
// the order of the tests does not matter there. None is the answer from entering the mode until a
// sorting is chosen.
TCmpSortKind TCmpProcessingPanel::SortKind() const {
  if (CmpPanel.CMPSortByCMP) return TCmpSortKind::CMP;
  if (CmpPanel.CMPSortByShot) return TCmpSortKind::Shot;
  if (CmpPanel.CMPSortByReceiver) return TCmpSortKind::Receiver;
  if (CmpPanel.CMPSortByOffset) return TCmpSortKind::Offset;
  return TCmpSortKind::None;
}

// The same four flags in the form the ensemble and stack routines take. With no sorting chosen the
// four fields are false.
TEnsembleKind TCmpProcessingPanel::EnsembleKind() const {
  TEnsembleKind k;
  k.CMP = CmpPanel.CMPSortByCMP;
  k.Shot = CmpPanel.CMPSortByShot;
  k.Receiver = CmpPanel.CMPSortByReceiver;
  k.Offset = CmpPanel.CMPSortByOffset;
  return k;
}

// ---------------------------------------------------------------- CMP mode

void TCmpProcessingPanel::ShowSecondAxisClick() {
  // Room for a second axis is asked for when its choice differs from the sorting. With sorting by
  // shot (1) the choice "shot" gives false and "offset" (3) gives true.
  CmpPanel.SecondAxisRoom = ShowSecondAxis->ItemIndex() != CMPSortingGroup->ItemIndex();
}

// The window laid out for the panel shown or gone.
void TCmpProcessingPanel::LayOutWindow() {
  w_.ComputePanelsHeight(Analysis.TopPanelsHeight);
  Analysis.ImageAreaHeight = 0;
  w_.FormResize(TAnalysisSender::SpeedCMPProcessing);
}

// Switches the mode on or off. A click on the button has already toggled it, while a call from the
// menu has not, so the toggle is made here for the menu. From then on the button's checked state
// decides, and the panel's visibility follows it.
void TCmpProcessingPanel::SpeedCMPProcessingClick(bool FromMenu) {
  QToolButton* button = w_.SpeedCMPProcessing;
  // The label room is measured anew: a widened second-axis room goes.
  CmpPanel.SecondAxisRoom = false;
  if (Plot.PlotRotated90) {
    ShowInformation("CMP-processing not supported with Rotate90Degree display");
    button->setChecked(false);
    return;
  }
  if (FromMenu) button->setChecked(!button->isChecked());
  setVisible(button->isChecked());
  // Shared by the normal exit and the failed entry. The file names and tools come back before the
  // window is laid out, and the geometry arrays are given up last, after the steps that may still
  // redraw.
  const auto leave = [this] {
    Plot.UseTraceHeaderDistances = CmpPanel.SavedUseTraceHeaderDistances;
    Analysis.HelpContext = 10000;
    ResetCMPBoxes();
    LayOutWindow();
    FreeCMPGeometryArrays();
  };
  if (!button->isChecked()) {
    leave();
    return;
  }
  Analysis.HelpContext = 16000;
  SetCMPBoxes();
  LayOutWindow();
  // The line's own names are noted before an extraction can replace slot 1. PutOriginalBack and
  // ResetCMPBoxes rely on them.
  CmpPanel.CMPOriginalDataFile = Files.DataFileNames[1];
  CmpPanel.CMPOriginalHeaderFile = Files.InputHeaderFileName;
  bool error = false;
  AllocateCMPGeometryArrays(error);
  CMPEnableOrDisableOptions();
  // Saved before the error is examined, because the failure path below also calls leave, which
  // writes this value back. Saving it later would restore a stale setting.
  CmpPanel.SavedUseTraceHeaderDistances = Plot.UseTraceHeaderDistances;
  Plot.UseTraceHeaderDistances = false;
  // Keeps the trace spacing of the line itself; SaveCMPOnFileClick derives the spacing of the
  // saved ensembles from it after Profile has been filled from another header.
  Profile.InputTraceIncrement = Profile.TraceIncrement;
  if (!error) LoadCMPIndexFile(indexFileName_, true);
  if (error) {
    button->setChecked(false);
    setVisible(false);
    leave();
    return;
  }
  CMPSortingPanel->show();
  // Passing StackGroup1 sets up the stack controls and refills the edits without choosing a
  // sorting. The user has to pick one before there are ensembles.
  CMPSortingPanelClick(StackGroup1);
}

// Brings the window into the state the mode needs: split and second line off, competing tools
// closed and disabled, the sorting cleared and the first tab in front. The enabled state of what
// is disabled goes into disabled_, from which ResetCMPBoxes restores it.
void TCmpProcessingPanel::SetCMPBoxes() {
  disabled_.clear();
  const auto takeAway = [this](QObject* o) {
    // Actions and widgets have separate setEnabled functions without a common base, hence the two
    // casts. The old state is recorded first, so a control that was already disabled stays
    // disabled after the mode.
    if (auto* a = qobject_cast<QAction*>(o)) {
      disabled_.push_back({o, a->isEnabled()});
      a->setEnabled(false);
    } else if (auto* wd = qobject_cast<QWidget*>(o)) {
      disabled_.push_back({o, wd->isEnabled()});
      wd->setEnabled(false);
    }
  };
  Plot.SplitVertical = Plot.SplitHorizontal = false;
  Plot.PlotShowSecondLine = false;
  for (QToolButton* b : {w_.SpeedVelAdaptation, w_.SpeedLayerShow, w_.Speed3Comp}) {
    // The click lets the tool's own handler close it, and setChecked then covers a button that is
    // still down. Disabling has to come last, because click() has no effect on a disabled button.
    if (b->isChecked()) b->click();
    b->setChecked(false);
    takeAway(b);
  }
  if (w_.HyperbelPanel) w_.HyperbelPanel->hide();
  if (TThreeCompPanel* three = SatellitesOf(w_).ThreeCompPanel) three->hide();
  // The pick options stay only with the pick tool and its options both down.
  w_.PickGroupBox->setVisible(w_.SpeedPick->isChecked() && w_.PickOptions->isChecked());
  if (w_.LayerShowPanel) w_.LayerShowPanel->hide();
  if (w_.CommentMarkerPanel) w_.CommentMarkerPanel->hide();
  if (w_.editcommentmarker1) {
    w_.editcommentmarker1->setChecked(false);
    takeAway(w_.editcommentmarker1);
  }
  if (w_.Velocityadaptation1) takeAway(w_.Velocityadaptation1);
  takeAway(w_.LayerShow1);
  takeAway(w_.file1->menuAction());
  takeAway(w_.Processing1->menuAction());
  // First 1 and last 0 form an empty range, both for the choice and for its limits. Until a
  // sorting fills them, ChosenEnsembles returns nothing and clamping leaves the pair as it is.
  CmpPanel.EnsembleFirst = 1;
  CmpPanel.EnsembleLast = 0;
  CmpPanel.EnsembleKindMin = 1;
  CmpPanel.EnsembleKindMax = 0;
  CmpPanel.NmoVelocityModelFile.clear();
  CmpPanel.SlantMinVelocity = CmpPanel.SlantMaxVelocity = CmpPanel.SlantVelocityStep = 0;
  CmpPanel.CMPSortByCMP = CmpPanel.CMPSortByShot = CmpPanel.CMPSortByReceiver = CmpPanel.CMPSortByOffset = false;
  CMPSortingGroup->SetItemIndex(-1);
  {
    // Changing the page would emit currentChanged and run its handlers while the mode is still
    // being set up.
    const QSignalBlocker quiet(TabControl2);
    TabControl2->setCurrentIndex(0);
  }
  CmpPanel.GeometryChanged = false;
  CMPVelocityEnsembleListGroupBox->setVisible(CMPVelocityUseEnsembleList->isChecked());
  CMPEnableOrDisableOptions();
}

// Undoes SetCMPBoxes and any extraction: the line's file names return to slot 1, its header is
// made current, and the tools get back the enabled state they had. It runs on the failed entry
// too, where no ensembles were shown and image 1 needs no new plot.
void TCmpProcessingPanel::ResetCMPBoxes() {
  if (!CmpPanel.CMPOriginalDataFile.empty()) {
    Files.DataFileNames[1] = CmpPanel.CMPOriginalDataFile;
    Files.InputHeaderFileName = CmpPanel.CMPOriginalHeaderFile;
  }
  // The flag is remembered and cleared before the replot below, because
  // DrawCmpEnsembleAxisAfterPlot tests it and would otherwise draw the ensemble axis over the
  // line's own profile.
  const bool wasShown = CmpPanel.CMPEnsemblesShown;
  CmpPanel.CMPEnsemblesShown = false;
  MakeLineCurrent(1);
  for (auto& [o, enabled] : disabled_) {
    if (auto* a = qobject_cast<QAction*>(o)) a->setEnabled(enabled);
    else if (auto* wd = qobject_cast<QWidget*>(o)) wd->setEnabled(enabled);
  }
  disabled_.clear();
  {
    const QSignalBlocker quiet(TabControl2);
    TabControl2->setCurrentIndex(0);
  }
  CMPVelocityEnsembleListGroupBox->hide();
  // The line's own profile comes back into image 1.
  if (wasShown && !Files.DataFileNames[1].empty()) {
    w_.Reset1Click(TAnalysisSender::SpeedCMPProcessing);
    int32_t size = 0;
    LoadCurrentTracePositions(size);
  }
}

// ---------------------------------------------------------------- edits

void TCmpProcessingPanel::RefillEdit(QLineEdit* Edit, double Value) {
  // Without the blocker, setText would emit textChanged, and handlers meant for typing, such as
  // those of the trace, record and bin edits, would run on a refill.
  const QSignalBlocker quiet(Edit);
  Edit->setText(G7(Value));
}

// Reads a whole number but accepts a real one and rounds it, so "12.7" gives 13. A blank edit
// counts as success and leaves Value as it was; unreadable text shows a message, returns false and
// leaves Value alone too.
bool TCmpProcessingPanel::ReadInt(QLineEdit* Edit, int32_t& Value) {
  const std::string text = Edit->text().toStdString();
  if (IsBlankString(text)) return true;
  double v = 0;
  // The bound keeps the rounded result inside int32. Written as a negated comparison it also turns
  // away NaN.
  if (!TryParseReal(text, v) || !(std::fabs(v) < 2147483647.0)) {
    ShowErrorAbort("'" + text + "' is not a valid floating point value");
    return false;
  }
  Value = RoundToInt(v);
  return true;
}

// Same contract as ReadInt for a float: blank keeps the old value, bad text reports an error and
// returns false.
bool TCmpProcessingPanel::ReadReal(QLineEdit* Edit, float& Value) {
  const std::string text = Edit->text().toStdString();
  if (IsBlankString(text)) return true;
  double v = 0;
  if (!TryParseReal(text, v)) {
    ShowErrorAbort("'" + text + "' is not a valid floating point value");
    return false;
  }
  Value = float(v);
  return true;
}

// Moves the texts of the edits into CmpPanel and Profile, and is called before an action uses
// those values. False means that a message has been shown and the caller should stop.
bool TCmpProcessingPanel::CMPConvertTextToInput() {
  CmpPanelState& c = CmpPanel;
  // The chain stops at the first bad edit, so the user gets a single message. Values read before
  // that edit are already stored, while those after it keep their old state.
  const bool ok = ReadInt(MinEnsembleEdit, c.EnsembleFirst) && ReadInt(MaxEnsembleEdit, c.EnsembleLast) &&
                  ReadInt(DeltaEnsembleEdit, c.EnsembleIncrement) && ReadInt(StdChannelNrEdit, c.StdChannelCount) &&
                  ReadInt(StdFirstTraceEdit, c.StdFirstTrace) && ReadInt(StdLastTraceEdit, c.StdLastTrace) &&
                  ReadReal(SlantMinVelEdit, c.SlantMinVelocity) && ReadReal(SlantMaxVelEdit, c.SlantMaxVelocity) &&
                  ReadReal(SlantDeltaVelEdit, c.SlantVelocityStep) &&
                  ReadReal(NMOCorrResRangeEdit, c.ResidualTimeRange) && ReadReal(StdShotStartEdit, c.StdShotStart) &&
                  ReadReal(StdShotIncEdit, c.StdShotIncrement) && ReadReal(StdShotOffsetEdit, c.StdShotOffset) &&
                  ReadReal(StdRecIncEdit, c.StdReceiverIncrement) &&
                  ReadReal(StdRecOffsetEdit, c.StdReceiverOffset) && ReadReal(StdFirstRecEdit, c.StdFirstReceiver) &&
                  ReadReal(StdLeftRecEdit, c.StdLeftReceiver) && ReadReal(StdRightRecEdit, c.StdRightReceiver) &&
                  ReadReal(StdLastRecEdit, c.StdLastReceiver);
  if (!ok) return false;
  // The bin sizes stand outside the chain, so their text does not decide whether the reading
  // succeeds.
  TextToSingle(CMPBinEdit->text().toStdString(), Profile.CMPBinSize);
  TextToSingle(OffsetBinEdit->text().toStdString(), Profile.OffsetBinSize);
  CmpPanel.MaxOffsetLinearIncrease = MaxOffsetLinearIncrease->isChecked();
  CmpPanel.MaxOffsetLinearIncreaseValue = MaxOffsetLinearIncreaseValue->value();
  CmpPanel.MaxOffsetLinearIncreaseMaxTime = MaxOffsetLinearIncreaseMaxTime->text().toStdString();
  // Typed numbers outside the sort kind's range are pulled in and the edits rewritten to show it:
  // 0 and 250 with limits 1..200 become 1 and 200.
  if (ClampEnsembleRange(c.EnsembleFirst, c.EnsembleLast, c.EnsembleKindMin, c.EnsembleKindMax))
    CMPEnableOrDisableOptions();
  return true;
}

// The way back from state to screen, the counterpart of CMPConvertTextToInput. Text typed since
// the last reading is overwritten, so a handler that needs it has to read first and refill
// afterwards.
void TCmpProcessingPanel::CMPEnableOrDisableOptions() {
  const CmpPanelState& c = CmpPanel;
  RefillEdit(MinEnsembleEdit, c.EnsembleFirst);
  RefillEdit(MaxEnsembleEdit, c.EnsembleLast);
  RefillEdit(DeltaEnsembleEdit, c.EnsembleIncrement);
  RefillEdit(SlantMinVelEdit, c.SlantMinVelocity);
  RefillEdit(SlantMaxVelEdit, c.SlantMaxVelocity);
  RefillEdit(SlantDeltaVelEdit, c.SlantVelocityStep);
  RefillEdit(NMOCorrResRangeEdit, c.ResidualTimeRange);
  RefillEdit(StdChannelNrEdit, c.StdChannelCount);
  RefillEdit(StdFirstTraceEdit, c.StdFirstTrace);
  RefillEdit(StdLastTraceEdit, c.StdLastTrace);
  RefillEdit(StdShotStartEdit, c.StdShotStart);
  RefillEdit(StdShotIncEdit, c.StdShotIncrement);
  RefillEdit(StdShotOffsetEdit, c.StdShotOffset);
  RefillEdit(StdRecIncEdit, c.StdReceiverIncrement);
  RefillEdit(StdRecOffsetEdit, c.StdReceiverOffset);
  RefillEdit(StdFirstRecEdit, c.StdFirstReceiver);
  RefillEdit(StdLeftRecEdit, c.StdLeftReceiver);
  RefillEdit(StdRightRecEdit, c.StdRightReceiver);
  RefillEdit(StdLastRecEdit, c.StdLastReceiver);
  RefillEdit(CMPBinEdit, Profile.CMPBinSize);
  RefillEdit(OffsetBinEdit, Profile.OffsetBinSize);
  std::string upper;
  UpperCaseText(FileNameOfPath(c.NmoVelocityModelFile), upper);
  NMO2Dmodel->setText(QString::fromStdString(upper));
  // Each refill sets the two stack offset boxes to the full offset range of the geometry.
  // NMOStackStartClick reads the boxes directly, as they have no counterpart in CmpPanel.
  MinStackOffsetEdit->setValue(CmpGeometry.FirstOffset);
  MaxStackOffsetEdit->setValue(CmpGeometry.LastOffset);
}

// ---------------------------------------------------------------- sorting

void TCmpProcessingPanel::CMPSortingPanelClick(QObject* Sender) {
  // Two groups share this handler. A change of stack kind touches the stack controls and returns
  // here; the rest of the method deals with a new sorting.
  if (Sender == StackGroup1) {
    const int item = StackGroup1->ItemIndex();
    // An index of -1, with nothing chosen, is treated like the NMO stack.
    NMOStackGroupBox->setVisible(item <= 0);
    SlantStackPanel->setVisible(item > 0);
    // The slant stack scans from a lowest to a highest velocity with a step. The constant velocity
    // stack needs one value and takes it from the minimum edit, which is why that edit stays and
    // is relabelled "velocity".
    const bool all = item == 2;
    for (QWidget* c : std::initializer_list<QWidget*>{SlantMaxVelEdit, SlantMaxVelLabel, SlantDeltaVelEdit, SlantDVLabel})
      c->setVisible(all);
    SlantMinVelLabel->setText(all ? "min.vel." : "velocity");
    SlantStackStart->setToolTip(all ? "start slant stack with the given velocity parameters"
                                    : "start nmo stack with the given constant velocity");
    SlantMinVelLabel->setToolTip("enter the min.velocity for the slant stack");
    CMPEnableOrDisableOptions();
    return;
  }
  // Reading comes before the flags are cleared, so with a bad edit the earlier sort flags and
  // range remain in CmpPanel.
  if (!CMPConvertTextToInput()) return;
  CmpPanelState& c = CmpPanel;
  c.EnsembleIncrement = 1;
  c.CMPSortByCMP = c.CMPSortByShot = c.CMPSortByReceiver = c.CMPSortByOffset = false;
  const int item = CMPSortingGroup->ItemIndex();
  // The second axis starts equal to the sorting, which means no second axis. Setting the index
  // from code emits no click, so its handler is called directly.
  ShowSecondAxis->SetItemIndex(item);
  ShowSecondAxisClick();
  MeanCMPIncrementLabel->hide();
  MeanCMPInlineIncrementLabel->hide();
  const CmpGeometryState& g = CmpGeometry;
  struct Row {
    int32_t min, max;
    bool* flag;
    const char *first, *last;
    bool means;
  };
  // One row per item of CMPSortingGroup, in the same order: the limits from the geometry, the flag
  // to set, the label beginnings and whether the mean increments apply. Offsets have no mean
  // increment, so their row ends in false.
  const Row rows[] = {{g.FirstCMP, g.LastCMP, &c.CMPSortByCMP, "1. CMP (>=", "last CMP (<=", true},
                      {g.FirstShot, g.LastShot, &c.CMPSortByShot, "1. shot (>=", "last shot (<=", true},
                      {g.FirstReceiver, g.LastReceiver, &c.CMPSortByReceiver, "1. receiv. (>=", "last receiv.(<=", true},
                      {g.FirstOffset, g.LastOffset, &c.CMPSortByOffset, "1. offset (>=", "last offset(<=", false}};
  if (item >= 0 && item < 4) {
    const Row& r = rows[item];
    // A new sorting selects its whole range, and the same numbers become the limits that later
    // clamping uses. With shots 1..48 the labels read "1. shot (>=1)" and "last shot (<=48)".
    c.EnsembleFirst = c.EnsembleKindMin = r.min;
    c.EnsembleLast = c.EnsembleKindMax = r.max;
    *r.flag = true;
    MinEnsembleLabel->setText(QString(r.first) + QString::number(r.min) + ")");
    MaxEnsembleLabel->setText(QString(r.last) + QString::number(r.max) + ")");
    MeanCMPIncrementLabel->setVisible(r.means);
    MeanCMPInlineIncrementLabel->setVisible(r.means);
  }
  // An open list still holds the entries of the previous sorting, so it is filled again, without
  // ticks.
  if (CMPVelocityEnsembleListGroupBox->isVisible()) ShowEnsembleListBox();
  CMPEnableOrDisableOptions();
}

// After ensembles have been shown, slot 1 names the extracted file. Extraction and stacking must
// read the line itself, so they call this first. Without a remembered name there is nothing to put
// back.
void TCmpProcessingPanel::PutOriginalBack() {
  if (CmpPanel.CMPOriginalDataFile.empty()) return;
  Files.DataFileNames[1] = CmpPanel.CMPOriginalDataFile;
  Files.InputHeaderFileName = CmpPanel.CMPOriginalHeaderFile;
}

void TCmpProcessingPanel::ShowCMPClick(bool FromList) {
  PutOriginalBack();
  if (!CMPConvertTextToInput()) return;
  MakeLineCurrent(1);
  const CmpPanelState& c = CmpPanel;
  const std::vector<bool> ticked = FromList ? TickedEnsembles() : std::vector<bool>{};
  // Starts as true, so that the extraction counts as failed unless it clears the flag.
  bool error = true;
  ExtractEnsembles(c.EnsembleFirst, c.EnsembleLast, c.EnsembleIncrement, EnsembleKind(),
                   std::max(CMPOffsetGroupBox->ItemIndex(), 0), FromList, ticked, error);
  if (error) {
    // Slot 1 already names the line again at this point, so making its header current is enough to
    // return to it.
    MakeLineCurrent(1);
    return;
  }
  // The number shown in the info text comes from the same selection rule as the range or list:
  // 1..10 with increment 3 gives 1, 4, 7 and 10, that is 4 ensembles.
  shownEnsembles_ = int32_t(ChosenEnsembles(c.EnsembleFirst, c.EnsembleLast, c.EnsembleIncrement, FromList, ticked).size());
  CmpPanel.CMPEnsemblesShown = true;
  // Slot 1 still holds the line's names here, thanks to PutOriginalBack above. They have to be
  // noted before the next lines replace the data file name.
  CmpPanel.CMPOriginalDataFile = Files.DataFileNames[1];
  CmpPanel.CMPOriginalHeaderFile = Files.InputHeaderFileName;
  Files.DataFileNames[1] = Files.OutputDataFileName;
  bool failed = false;
  OpenProfileHeader(failed, Files.DataFileNames[1], 1);
  w_.EndSmoothZoom();
  w_.Reset1Click(TAnalysisSender::SpeedCMPProcessing);
  int32_t size = 0;
  LoadCurrentTracePositions(size);
  if (w_.ImageInfo1->isChecked()) {
    w_.SetFileInfoText(1, ShownName(Files.DataFileNames[1]) + " / ensembles: " + std::to_string(shownEnsembles_) +
                              " / samples: " + std::to_string(Profile.NumberOfSamples));
  }
  if (MeanCMPIncrementLabel->isVisible()) {
    const char* words[][2] = {{"mean CMP-incr.:", "mean CMP-traceincr.:"},
                              {"mean shot-incr.:", "mean shot-traceincr.:"},
                              {"mean rec.-incr.:", "mean rec.-traceincr.:"}};
    // Offsets do not get here, because their row in CMPSortingPanelClick hides the label. What is
    // neither CMP nor shot is therefore receiver.
    const int k = c.CMPSortByCMP ? 0 : c.CMPSortByShot ? 1 : 2;
    MeanCMPIncrementLabel->setText(QString(words[k][0]) +
                                   QString::fromStdString(FormatFixed(CmpGeometry.MeanEnsembleIncrement, 6, 2)));
    MeanCMPInlineIncrementLabel->setText(
        QString(words[k][1]) + QString::fromStdString(FormatFixed(CmpGeometry.MeanEnsembleTraceIncrement, 6, 2)));
  }
}

// Moves the range on or back by the increment and shows it: 1..10 with increment 10 becomes
// 11..20. At a limit StepEnsembleRange narrows the range instead of leaving it.
void TCmpProcessingPanel::CMPNextClick(bool Next) {
  if (!CMPConvertTextToInput()) return;
  CmpPanelState& c = CmpPanel;
  StepEnsembleRange(c.EnsembleFirst, c.EnsembleLast, c.EnsembleIncrement, Next, c.EnsembleKindMin, c.EnsembleKindMax);
  // The edits must be refilled before showing, since ShowCMPClick reads them again. Otherwise
  // their old text would overwrite the stepped range.
  CMPEnableOrDisableOptions();
  ShowCMPClick(false);
  if (w_.SpeedButton20->isChecked()) w_.getzoomvalues1Click(TAnalysisSender::SpeedButton20);
}

// The new choice takes effect by a fresh extraction; ShowCMPClick passes the group's index on as 0
// all, 1 positive, 2 negative.
void TCmpProcessingPanel::CMPOffsetGroupBoxClick() { ShowCMPClick(false); }

void TCmpProcessingPanel::SaveCMPOnFileClick() {
  // Extracts first, so that the saved ensembles match the present edits and Profile describes
  // them. With no ensembles shown there is nothing to save.
  ShowCMPClick(false);
  if (!CmpPanel.CMPEnsemblesShown) return;
  std::string name;
  if (!InputQueryText("outpufile filename", "enter the filename for the outputfile", name) || IsBlankString(name))
    return;
  // An extension typed by the user is dropped, because the data file gets ".00t" and its header
  // ".00r" under the same base name.
  StripFileExt(name);
  if (!AcceptNewName(name)) return;
  const fs::path proc = fs::path(ProjectFolder("PROCDATA"));
  const std::string data = (proc / (name + ".00t")).string();
  // With the error code the test does not throw; a path that cannot be examined counts as not
  // existing, and no question is asked.
  std::error_code ec;
  if (fs::exists(data, ec) && !AskYesNo("file " + data + " already exists - overwrite?")) return;
  // Traces sorted by CMP are taken to stand two input increments apart, those of other sortings
  // one. An input increment of 1 gives 2 for CMP and 1 for shots. The header is written further
  // down, after this value and the profile end are set.
  Profile.TraceIncrement = Profile.InputTraceIncrement * (CmpPanel.CMPSortByCMP ? 2 : 1);
  // The ensembles' traces stand that increment apart.
  EndProfileAtLastTrace();
  Files.OutputHeaderFileName = (proc / (name + ".00r")).string();
  WriteParameterFile(false);
  CopyProfileData((fs::path(Dirs.ProjectDirectory) / "DUMMYDAT.DAT").string(), data, false, 1, 1);
}

// ---------------------------------------------------------------- stacks

void TCmpProcessingPanel::NMOStackLoad2dModelClick() {
  FileDialogRequest r;
  r.InitialFolder = ProjectFolder("rohdata");
  r.Filter = "2D-models(*.2DM)|*.2DM|Vorlenw rasterfile layer|*.dat|Vorlenw rasterfile mean|*.dat";
  const FileDialogResult chosen = ChooseFileToOpen(r);
  if (!chosen.Accepted || chosen.Files.empty()) return;
  CmpPanel.NmoVelocityModelFile = chosen.Files.front();
  CmpPanel.NmoVelocityModelKind = chosen.FilterIndex;
  // The first filter is the 2D model, which is read at once, so an unreadable file is noticed
  // here. For the two raster kinds just the name and the kind are kept.
  if (chosen.FilterIndex == 1) {
    bool error = false;
    VelocityModelState& m = VelocityModels;
    Read2DModelFile(m.VelocityModelFileList, m.VelocityModelFileCount, CmpPanel.NmoVelocityModelFile, error);
    if (!error) {
      float xmin = 0, xmax = 0, zmin = 0, zmax = 0;
      Get2DModelExtent(m.Vel1DVelocities, m.Vel1DTimes, m.VelocityModelFileList, m.VelocityModelFileCount, xmin, xmax,
                       zmin, zmax);
    }
    // A model that could not be read leaves no name behind, so the label does not show it as
    // loaded.
    if (error) CmpPanel.NmoVelocityModelFile.clear();
  }
  CMPEnableOrDisableOptions();
}

void TCmpProcessingPanel::NMOStackStartClick(QObject* Sender) {
  PutOriginalBack();
  if (!CMPConvertTextToInput()) return;
  MakeLineCurrent(1);
  int32_t mode = kNmoStack;
  // The NMO stack and the correction have a second mode for residuals, chosen by the check box;
  // the inverse correction has none. The remaining sender is SlantStackStart, which serves two
  // stack kinds, so StackGroup1 decides: index 2 is the slant stack, otherwise the constant
  // velocity stack.
  if (Sender == NMOStackStart) mode = NMOCorrectResiduals->isChecked() ? kNmoStackResiduals : kNmoStack;
  else if (Sender == NMOCorrectStart) mode = NMOCorrectResiduals->isChecked() ? kNmoCorrectResiduals : kNmoCorrect;
  else if (Sender == NMOInverseCorrectStart) mode = kNmoInverseCorrect;
  else mode = StackGroup1->ItemIndex() == 2 ? kSlantStack : kNmoConstantVelocityStack;
  const CmpPanelState& c = CmpPanel;
  bool error = true;
  NMOCorrectionAndStack(mode, c.SlantMinVelocity, c.SlantMaxVelocity, c.SlantVelocityStep, c.EnsembleFirst,
                        c.EnsembleLast, c.EnsembleIncrement, EnsembleKind(), VelocityModels.VelocityModelFileCount, error,
                        MinStackOffsetEdit->value(), MaxStackOffsetEdit->value(), c.ResidualTimeRange);
  if (!error) {
    Files.DataFileNames[kResultSlot] = Files.OutputDataFileName;
    bool failed = false;
    OpenProfileHeader(failed, Files.DataFileNames[kResultSlot], kResultSlot);
    if (!failed) {
      TShowImageForm& image = ProgramImageWindow();
      image.setWindowTitle(Sender == NMOCorrectStart ? "NMO-correction result" : "stack result");
      // A forward correction keeps the present plot scales; the other results start at scale 1.
      if (Sender != NMOCorrectStart) Plot.PlotXScale = Plot.PlotYScale = 1;
      image.ShowImageMode = kPlotKindProcessingResult;
      // Named before the window shows: its first plot on showing is of the
      // result, not of line 1, whose ranges the result would be drawn in.
      image.Image1->SetPictureDataFile(Files.DataFileNames[kResultSlot]);
      image.show();
      {
        // The inner block limits the lifetime of keep to this one plot; it ends before the picture
        // is repainted.
        const KeepLineMargins keep;
        PlotProfileInForm(kPlotKindProcessingResult, *image.Image1, image.ScrollBox1->size(),
                          Files.DataFileNames[kResultSlot], kResultSlot, false);
      }
      image.Image1->RepaintPicture();
      image.Label1->setText(QString::fromStdString(ShownName(Files.DataFileNames[kResultSlot]) + " / traces: " +
                                                   std::to_string(Profile.NumberOfTraces) + " / samples: " +
                                                   std::to_string(Profile.NumberOfSamples)));
    }
  }
  MakeLineCurrent(1);
}

void TCmpProcessingPanel::MaxOffsetLinearIncreaseClick() {
  // The factor is of use only with the option on, so its box comes and goes with the tick. Its
  // number and the maximum time are read later, by CMPConvertTextToInput.
  MaxOffsetLinearIncreaseValue->setVisible(MaxOffsetLinearIncrease->isChecked());
  CmpPanel.MaxOffsetLinearIncrease = MaxOffsetLinearIncrease->isChecked();
}

// Switching on writes the ensembles of the line for the analysis and opens its window; the
// button's state then stands for "running". When a step fails the button goes up again, so the
// state stays true to what is open.
void TCmpProcessingPanel::CMPVelocityAnalysisClick() {
  if (CMPVelocityAnalysis->isChecked()) {
    PutOriginalBack();
    MakeLineCurrent(1);
    // Remains true when no sorting is chosen or an edit is bad, so the test below then lifts the
    // button without trying to open the window.
    bool error = true;
    // Without a sorting there are no ensembles, and the window would open empty.
    if (SortKind() == TCmpSortKind::None) {
      ShowErrorAbort("no sorting chosen - choose CMP, shot, receiver or offset first");
    } else if (CMPConvertTextToInput()) {
      const CmpPanelState& c = CmpPanel;
      const bool fromList = CMPVelocityUseEnsembleList->isChecked();
      WriteVelocityAnalysisEnsembles(EnsembleKind(), Files.DataFileNames[1], c.EnsembleFirst, c.EnsembleLast,
                                     c.EnsembleIncrement, fromList, fromList ? TickedEnsembles() : std::vector<bool>{},
                                     error);
    }
    // The window is opened just when the ensembles were written, because the right side of the
    // test is skipped after an error.
    if (error || !CurrentCmpVelocityWindowServices().ShowCmpVelocityWindow(&w_)) CMPVelocityAnalysis->setChecked(false);
  }
  // Runs for switching on, off and failing alike. The main window's own velocity analysis is
  // available exactly while this one is not on, and the button is read after a failure has lifted
  // it.
  CurrentCmpVelocityWindowServices().EnableMainWindowVelocityAnalysis(!CMPVelocityAnalysis->isChecked());
}

// ---------------------------------------------------------------- ensemble list

std::vector<bool> TCmpProcessingPanel::TickedEnsembles() const {
  // Entry i is the tick of row i. The functions in CmpPanelLogic read that as ensemble i + 1,
  // which fits a list whose numbers start at 1.
  std::vector<bool> out(size_t(CMPVelocityEnsembleList->count()));
  for (int i = 0; i < CMPVelocityEnsembleList->count(); ++i)
    out[size_t(i)] = CMPVelocityEnsembleList->item(i)->checkState() == Qt::Checked;
  return out;
}

void TCmpProcessingPanel::SetTickedEnsembles(const std::vector<bool>& Ticked) {
  // Stops at the shorter of list and vector. Rows beyond the vector keep their ticks.
  for (int i = 0; i < CMPVelocityEnsembleList->count() && size_t(i) < Ticked.size(); ++i)
    CMPVelocityEnsembleList->item(i)->setCheckState(Ticked[size_t(i)] ? Qt::Checked : Qt::Unchecked);
}

// Fills the list anew with one unticked row for each number of the current sort kind. Earlier
// ticks are lost, which is what the clear button uses it for. Without a sorting the list stays
// empty.
void TCmpProcessingPanel::GenerateCMPVelocityEnsembleList() {
  CMPVelocityEnsembleList->clear();
  const TCmpSortKind kind = SortKind();
  if (kind == TCmpSortKind::None) return;
  const CmpGeometryState& g = CmpGeometry;
  const int32_t min = kind == TCmpSortKind::CMP ? g.FirstCMP : kind == TCmpSortKind::Shot ? g.FirstShot
                      : kind == TCmpSortKind::Receiver ? g.FirstReceiver : g.FirstOffset;
  const int32_t max = kind == TCmpSortKind::CMP ? g.LastCMP : kind == TCmpSortKind::Shot ? g.LastShot
                      : kind == TCmpSortKind::Receiver ? g.LastReceiver : g.LastOffset;
  for (int32_t n = min; n <= max; ++n) {
    // Giving the list as parent appends the item and makes the list its owner, so clear() deletes
    // it.
    auto* item = new QListWidgetItem(QString::fromStdString(EnsembleListCaption(kind, n)), CMPVelocityEnsembleList);
    // The flag lets the user change the tick, and setting a check state is what makes the box
    // appear at all.
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
  }
}

// Puts the list over the upper left corner of image 1, in global coordinates because it is a
// separate window, and then keeps it on the screen. The rows are rebuilt, so opening the list
// starts without ticks.
void TCmpProcessingPanel::ShowEnsembleListBox() {
  CMPVelocityEnsembleListGroupBox->move(w_.Image[1]->mapToGlobal(QPoint(0, 0)));
  KeepOnScreen(CMPVelocityEnsembleListGroupBox);
  GenerateCMPVelocityEnsembleList();
}

void TCmpProcessingPanel::CMPVelocityUseEnsembleListClick() {
  CMPVelocityEnsembleListGroupBox->setVisible(CMPVelocityUseEnsembleList->isChecked());
  if (CMPVelocityUseEnsembleList->isChecked()) ShowEnsembleListBox();
}

void TCmpProcessingPanel::CMPVelocityEnsembleListClearClick() { GenerateCMPVelocityEnsembleList(); }

void TCmpProcessingPanel::CMPVelocityEnsembleListTakeOverClick() {
  // The list is rebuilt first, so its row count fits the sorting and old ticks do not mix with the
  // new ones. A bad edit then leaves it unticked. A range of 2..8 with increment 3 ticks 2, 5 and
  // 8.
  GenerateCMPVelocityEnsembleList();
  if (!CMPConvertTextToInput()) return;
  const CmpPanelState& c = CmpPanel;
  SetTickedEnsembles(TakeOverEnsembleList(CMPVelocityEnsembleList->count(), c.EnsembleFirst, c.EnsembleLast,
                                          c.EnsembleIncrement));
}

void TCmpProcessingPanel::CMPVelocityEnsembleListSaveClick() {
  // The sort kind is part of the file name, so lists of different kinds do not overwrite one
  // another: ticks for shots go to "SHOT_Ensemble.list" in the project folder.
  SaveEnsembleListFile(EnsembleListFileName(Dirs.ProjectDirectory, SortKind()), TickedEnsembles());
}

void TCmpProcessingPanel::CMPVelocityEnsembleListLoadClick() {
  // Starting from the present ticks gives the vector the length of the list, which the loader
  // needs because it fills existing entries and adds none. When loading fails the rows are left
  // alone.
  std::vector<bool> ticked = TickedEnsembles();
  if (LoadEnsembleListFile(EnsembleListFileName(Dirs.ProjectDirectory, SortKind()), ticked)) SetTickedEnsembles(ticked);
}

// ---------------------------------------------------------------- ensemble axis

void TCmpProcessingPanel::ShowCMPNewAxis(QImage& Picture) {
  // Redraws the top margin of the picture: a base line, the caption, a number for each ensemble
  // found between its boundary marks, and optionally a second axis with upright numbers. The
  // ensemble numbers come from the trace headers in the shown file, so the traces in view are read
  // one by one.
  const PlotSlotView& v = Slots.View[1];
  // The units per pixel are a divisor further down, so a zero or NaN ends the drawing here.
  if (!CmpPanel.CMPEnsemblesShown || !Plot.PlotShowAxis || !(v.XUnitsPerPixel > 0) || Picture.isNull()) return;
  const int L = Slots.PlotMarginLeft, R = Picture.width() - Slots.PlotMarginRight, m = Slots.PlotMarginTop;
  const int b = m - 5;
  const int second = ShowSecondAxis->ItemIndex();
  const bool withSecond = second != CMPSortingGroup->ItemIndex() && second >= 0;
  // Heights are fractions of the margin above the base line. For a margin of 60 the line is at 55;
  // with a second axis the ensemble numbers are centred at 45 and the upright numbers start at 5,
  // without one the numbers are at 40 and the caption belongs to 25.
  const int yE = withSecond ? b - RoundToInt(m / 6.0) : b - m / 4;
  const int yC = withSecond ? yE : b - m / 2;
  const int yS = b - RoundToInt(m / 1.2);
  QPainter p(&Picture);
  // Wipes what the plot has drawn in the margin, so that its own axis does not show through the
  // new one.
  p.fillRect(QRect(QPoint(L, 0), QPoint(R, m)), Qt::white);
  p.setFont(ProgramFonts.TextFont.Font);
  p.setPen(ColorOf(ProgramFonts.TextFont.Color));
  p.drawLine(L, b, R, b);
  const QString caption = QString::fromStdString(Plot.XAxisCaption);
  const QFontMetrics tm(p.font());
  // Text is drawn from its baseline, so positions are worked out for the top edge and the ascent
  // is added when drawing.
  const int capTop = (withSecond ? yE : yC) - RoundToInt(0.95 * tm.height());
  // With a second axis the margin has no free line for the caption, so it ends at the left edge of
  // the plot. Otherwise it is centred over the plot.
  const int capX = withSecond ? L - tm.horizontalAdvance(caption) : (L + R - tm.horizontalAdvance(caption)) / 2;
  p.drawText(QPoint(capX, capTop + tm.ascent()), caption);
  p.setFont(ProgramFonts.NumberFont.Font);
  p.setPen(ColorOf(ProgramFonts.NumberFont.Color));
  const QFontMetrics nm(p.font());
  // The numbers of the second axis are turned by 90 degrees, so it is the font height that takes
  // up room along the axis. The step j leaves out enough traces to keep neighbours from
  // overlapping.
  const int32_t j = withSecond ? EnsembleAxisLabelStep(nm.height(), Profile.TraceIncrement, v.XUnitsPerPixel) : 1;
  int32_t size = 0;
  TraceRecordSize(size);
  RecordFile f;
  if (!f.Open(Files.DataFileNames[1], size, RecordFileMode::Read)) return;
  auto data = std::make_unique<FilterArray>();
  const int32_t n = Profile.NumberOfTraces;
  int boundaryX = 0;
  int32_t boundaryEnsemble = 0;
  bool first = true;
  for (int32_t i = 1; i <= n; ++i) {
    // Pixel column of trace i. With increment 2, start and origin 0 and 0.5 units per pixel, trace
    // 11 lies at 20 / 0.5 = 40 pixels right of the margin.
    const int x = RoundToInt(((i - 1) * double(Profile.TraceIncrement) + Profile.ProfileStart - v.PlotOriginX) /
                             v.XUnitsPerPixel) + L;
    // Traces out of view are skipped before the file is touched. As this breaks the sequence, the
    // position is set for each trace that is read, with records counted from 0.
    if (x < L || x > R) continue;
    LargeSeek(f, i - 1);
    if (!ReadTraceRecord(f, *data, 0)) break;
    const TTraceHeaderRecord& h = CurrentTraceHeader;
    // A boundary is a change of ensemble number, or the last trace, which closes the last
    // ensemble. The first trace in view just opens one and draws nothing.
    if (first || h.EnsembleNumber != boundaryEnsemble || i == n) {
      if (!first) {
        p.drawLine(x, b - m / 20, x, b + m / 20);
        // The label belongs to the ensemble that ends here, so the remembered number is used and
        // not the one just read. It is centred between the two boundaries: for 100 and 160 around
        // 130.
        const QString label = QString::number(boundaryEnsemble);
        p.drawText(QPoint((boundaryX + x - nm.horizontalAdvance(label)) / 2, yE - nm.height() / 2 + nm.ascent()), label);
      }
      boundaryX = x;
      boundaryEnsemble = h.EnsembleNumber;
      first = false;
    }
    // Counting by the trace number keeps the labels on the same traces when the view is moved:
    // with j = 3 they are at 3, 6, 9 and so on.
    if (withSecond && i % j == 0) {
      const int32_t value = CmpSortValueOfTrace(second, i, h);
      p.save();
      // After the turn by 90 degrees the text runs downward and its height extends to the left.
      // Starting half a height to the right of x therefore centres the number on its trace. save
      // and restore keep the turn from affecting the marks drawn next.
      p.translate(x + nm.height() / 2, yS);
      p.rotate(90);
      p.drawText(QPoint(0, nm.ascent()), QString::number(value));
      p.restore();
    }
  }
  f.Close();
}

// Gives the one panel of a window, found among its direct children by object name, and builds it
// on first use. The window is its parent and so its owner.
TCmpProcessingPanel& CmpProcessingPanelOf(TDataAnalysis& Window) {
  auto* panel = Window.findChild<TCmpProcessingPanel*>("CMPProcessingPanel", Qt::FindDirectChildrenOnly);
  if (!panel) panel = new TCmpProcessingPanel(Window);
  return *panel;
}

// To be called once image 1 has been plotted, since it draws on top of the finished picture. The
// geometry check marks do not depend on the CMP mode and come first. The panel is looked up but
// not created, because without it no ensembles can be on show.
void DrawCmpEnsembleAxisAfterPlot(TDataAnalysis& Window) {
  const auto* check = Window.findChild<QAction*>("ViewGeometryCheck");
  if (check && check->isChecked() && !Files.DataFileNames[1].empty()) {
    DrawGeometryCheckMarks(Files.DataFileNames[1], Window.Image[1]->Picture, 1);
    Window.Image[1]->update();
  }
  if (!CmpPanel.CMPEnsemblesShown) return;
  auto* panel = Window.findChild<TCmpProcessingPanel*>("CMPProcessingPanel", Qt::FindDirectChildrenOnly);
  if (!panel) return;
  panel->ShowCMPNewAxis(Window.Image[1]->Picture);
  // The work picture gets the axis as well; otherwise a redraw taken from it would show the margin
  // without the axis.
  Window.ImageWork[1] = Window.Image[1]->Picture;
  Window.Image[1]->update();
}
