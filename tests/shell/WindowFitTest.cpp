// Every window and dialog of the program, opened as the program opens it at
// the test fonts: it fits the screen, shows every caption whole, overlaps no
// controls and carries the system's caption as its title.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QScreen>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QWidget>
#include <algorithm>
#include <map>

#include "analysis2d/CmpProcessingPanel.h"
#include "analysis2d/DataAnalysisWindow.h"
#include "analysis2d/GpsSynchronizationPanel.h"
#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "platform/FileChooser.h"
#include "platform/RadioGroup.h"
#include "platform/WindowFit.h"
#include "shell/MainWindow.h"
#include "shell/ShellFixture.h"
#include "shell/WindowFitCheck.h"
#include "shell/WindowRegistry.h"
#include "state/DisplaySettings.h"
#include "state/ProfileState.h"
#include "support/ProfileFixture.h"

namespace {

std::string Lines(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += "\n  " + l;
  return out;
}

// The caption each window opens with. The step dialogs with a step chosen
// keep the caption of the menu item that opened them.
const std::map<std::string, std::string> kTitles = {
    {"TVorlenWin", "Vorlen-Win"},
    {"TDataAnalysis", "Vorlenw - 2D-dataanalysis"},
    {"TGlobalSettingsForm", "global settings"},
    {"TPlotOptions", "Vorlenw  - Plot-Options"},
    {"TOneDProcessing: N1DFilter1", "1D-Filter"},
    {"TOneDProcessing: DeclippingArithmetic", "Declipping/arithmetic functions"},
    {"TOneDProcessing: HilbertSpectralAnalysis", "Complex traceanalysis/spectral analysis"},
    {"TOneDProcessing: N2DFilter1", "Vorlenw - 2D filter processing"},
    {"TOneDProcessing: Migration1", "Vorlenw - migration"},
    {"TTraceInterpolationProcessing: Gain1", "Gain"},
    {"TTraceInterpolationProcessing: StaticCorrectionmuting1", "StaticCorrection/muting"},
    {"TTraceInterpolationProcessing: traceinterpolation1", "Trace Interpolation/Resorting"},
    {"TTraceInterpolationProcessing: EditTraces", "Edit traces/traceranges"},
    {"TTraceInterpolationProcessing: FKfilter1", "FK-filter/FK-spectrum"},
    {"TTraceInterpolationProcessing: manual gain curve", "manual gain (y)"},
    {"TSequenceProcessing", "SequenceProcessing"},
    {"TDataImport", "Vorlenw dataimport"},
    {"TProcessingStatus", "processing status"},
    {"TDataZoomForm", "DataZoom"},
    {"TVorlenPrint", "Vorlenw - WinPrint"},
    {"TPrintPreviewForm", "print preview"},
    {"TShowImageForm", "shot data"},
    {"TAboutBox", "About Vorlen-Win"},
    {"TProjectdirectory", "project directory"},
    {"TIntChoiceForm", "interactive 2D-line choice"},
    {"TLayerShowForm", "layer show"},
    {"TTraceHeaderForm", "trace header"},
    {"TPickSave", "save picks"},
    {"TAutoPickForm", "auto pick"},
    {"TVorlenw2DLumoxGeometry_Processing", "Vorlen2DLumox_Geometry_Processing"},
    {"TFileHeader", "fileheader"},
    {"TProjectFileHeadersForm", "project file headers"},
    // The caption ends in the profile's name; no profile is open.
    {"TTraceHeaderTabellaForm", "edit trace header coordinates for "},
    {"TTraceHeaderAsciiSaveForm", "trace header ASCII export"},
    {"TGainValuesMenu", "GainValues"},
    {"TDataExportForm", "data export"},
    {"TCreateMPEGFile", "create MPEG file"},
    {"TSCSITapeInput", "SCSI-Tape Input"},
    // The query dialog is titled by the question its panel asks.
    {"TInputQueryForm: pick trace check", "pick trace check"},
    {"TInputQueryForm: marker comments file type", "marker comments file type"},
    {"TInputQueryForm: 3D data points", "max. 3D-datapoints reached"},
    {"TInputQueryForm: marker interpolation", "marker interpolation"},
    {"TInputQueryForm: time dimension of picks", "time dimension"},
    {"TInputQueryForm: export layer show", "export layer show"},
    {"TViewImageForm", "view image"},
    {"TSingleChartForm", "view graph traceheader coordinate"},
    {"TMultiOffsetPanel", "multioffset veloc.det."},
    {"TAdditional2ColumDataForm", "additional 2ColumnData"},
    {"THodogramForm", "hodogram"},
    {"TCmpProcessingPanel: ensemble list", "ensemble list"},
    {"THistogramForm", "sum spectrum / trace / histogram"},
    {"TWiggleWindowForm", "act trace"},
    {"TBoreholeForm", "borehole"},
    {"TProcFlow1Form", "Processing flow"},
    {"TDataAnalysis: crosshole panel", "Vorlenw - 2D-dataanalysis"},
    {"TVorNmoForm", "Vorlenw-CMP velocity analysis"},
    {"TVor3DAnalysis", "Vorlenw - 3D-datainterpretation"},
    {"TGenerate3DPanel", "Generate 3D-file from 2D-lines"},
    {"TAdjust3DFilesPanel", "adjust two 3D-files"},
    {"TIndCutGroupBox", "define individual cut"},
    {"TVor3DProcessingForm", "Vor3DProcessingForm"},
    {"TVor3DKarnForm", "Vorlen 3D-GPR_Karn"},
    {"TListBoxForm", "import report"},
    {"TGenerateTimeslices", "GenerateTimeslices"},
    // The mode the dialog runs is its caption.
    {"TUse3DInterpolationForm: interpolate 3D-data", "interpolate 3D-data"},
    {"TUse3DInterpolationForm: 3D-picks", "3D-picks"},
    {"TUse3DInterpolationForm: flipXY sorting 3D-data", "flipXY sorting 3D-data"},
    {"TUse3DInterpolationForm: shift_3D-cuts", "shift_3D-cuts"},
    {"TUse3DInterpolationForm: normalize_3D-cuts", "normalize_3D-cuts"},
    {"TCube3DForm", "3D-cube display"},
    {"TModellingForm", "model generation/modelling"},
    {"TModellingForm: ray panel", "model generation/modelling"},
    {"TModellingForm: FD panel", "model generation/modelling"},
    {"TModellingForm: tomography panel", "model generation/modelling"},
    {"TModelTableForm", "input of model parameters"},
    {"TLinearRegressionForm", "velocity determination using linear regression"},
    {"TTravelTimeAnalysisForm", "traveltime analysis"},
};

// A step dialog with one step chosen: its caption is the group's.
bool StepVariant(const std::string& Name) {
  for (const char* dialog : {"TOneDProcessing: ", "TTraceInterpolationProcessing: "})
    if (Name.rfind(dialog, 0) == 0) return !kTitles.count(Name);
  return false;
}

// A title that is the window's class name tells the user nothing.
bool ClassNameTitle(const QWidget* Window) {
  const QString title = Window->windowTitle(), name = Window->metaObject()->className();
  return title == name || "T" + title == name || (!title.isEmpty() && title == Window->objectName());
}

class WindowFitTest : public ShellTest {};

// Captions a panel shows narrower than they ask to be.
std::vector<std::string> CutCaptions(const QWidget* Panel) {
  std::vector<std::string> out;
  const auto check = [&](const QWidget* w, const QString& caption) {
    if (w->isVisibleTo(Panel) && w->sizeHint().width() > w->width())
      out.push_back(w->objectName().toStdString() + " \"" + caption.toStdString() + "\": " +
                    std::to_string(w->width()) + " px wide, asks " + std::to_string(w->sizeHint().width()));
  };
  for (const QLabel* l : Panel->findChildren<QLabel*>()) check(l, l->text());
  for (const QCheckBox* b : Panel->findChildren<QCheckBox*>()) check(b, b->text());
  for (const QRadioButton* b : Panel->findChildren<QRadioButton*>()) check(b, b->text());
  return out;
}

// The marker and intercept table lies over the first picture, where a drag
// with the right button moves it: that overlap is its place, not a fault.
std::vector<std::string> FitFindings(QWidget& Window) {
  std::vector<std::string> out = WindowFitFindings(&Window);
  const std::string floating = "TImageBox Image1 and QTableWidget EditStringGrid1 overlap in TDataAnalysis DataAnalysis";
  out.erase(std::remove(out.begin(), out.end(), floating), out.end());
  return out;
}

// What is wrong with a window's title.
std::vector<std::string> TitleFindings(const std::string& Name, const QWidget* Window) {
  std::vector<std::string> out;
  const std::string title = Window->windowTitle().toStdString();
  auto expected = kTitles.find(Name);
  if (expected == kTitles.end()) expected = kTitles.find(Name.substr(0, Name.find(": ")));
  // A caption that reads like the class name is a default left standing,
  // unless it is the window's own caption.
  const bool ownCaption = expected != kTitles.end() && expected->second == title;
  if (ClassNameTitle(Window) && !ownCaption) out.push_back("title \"" + title + "\" is the class name");
  if (title.empty()) out.push_back("no title");
  // A double blank is a slip, unless the window's own caption has it.
  if (title.find("  ") != std::string::npos && !ownCaption)
    out.push_back("title \"" + title + "\" has a double blank");
  if (StepVariant(Name)) return out;
  // A window opened in another state keeps the caption of its class.
  if (expected == kTitles.end()) out.push_back("no caption in the table");
  else if (title != expected->second) out.push_back("title \"" + title + "\", not \"" + expected->second + "\"");
  return out;
}

TEST_F(WindowFitTest, EveryWindowFitsTheScreenAndShowsItsCaptionsWhole) {
  WindowHosts hosts(programDir().string(), settingsDir().string());
  for (const ProgramWindow& entry : ProgramWindows()) {
    SCOPED_TRACE(entry.Name);
    QWidget* window = entry.Open(hosts);
    ASSERT_NE(window, nullptr);
    SettleProgramWindows();
    std::vector<std::string> findings = WindowFitFindings(window);
    for (std::string& f : TitleFindings(entry.Name, window)) findings.push_back(std::move(f));
    EXPECT_TRUE(findings.empty()) << entry.Name << Lines(findings);
    CloseProgramWindow(window);
  }
}

// Every window with all its groups shown at once, as no single state of it
// may show them: it still lies on the screen, no larger than the screen, its
// content scrolling where it does not fit.
TEST_F(WindowFitTest, EveryWindowStaysOnTheScreenWhateverItsGroupsShow) {
  WindowHosts hosts(programDir().string(), settingsDir().string());
  const QRect screen = QApplication::primaryScreen()->availableGeometry();
  for (const ProgramWindow& entry : ProgramWindows()) {
    SCOPED_TRACE(entry.Name);
    QWidget* window = entry.Open(hosts);
    ASSERT_NE(window, nullptr);
    SettleProgramWindows();
    int shown = 0;
    for (QGroupBox* group : window->findChildren<QGroupBox*>())
      if (group->isHidden() && group->window() == window) group->show(), ++shown;
    SettleProgramWindows();
    const QRect g = window->geometry();
    EXPECT_TRUE(screen.contains(g)) << entry.Name << " with " << shown << " more groups: " << g.width() << " x "
                                    << g.height() << " at " << g.x() << "," << g.y();
    CloseProgramWindow(window);
  }
}

// The 2D window at its default size with a profile whose plot scale is tiny:
// the scale box shows the whole number, and each tool panel takes its place
// above the images, which move down below it instead of lying under it, with
// its captions whole, also with each choice that changes what it shows (the
// comment-marker panel also on the whole screen), and the tables that lie
// over the picture show their column titles whole.
TEST_F(WindowFitTest, TwoDWindowShowsItsValuesWholeAndItsToolPanelsAboveTheImages) {
  vtest::ProfileFixture project;
  project.MakeCurrentProject();
  vtest::TraceFileOptions o;
  o.traceCount = 40;
  o.sampleCount = 64;
  o.sample = [](int t, int s) { return float((t * 7 + s * 13) % 50) * 1e-4f; };
  const std::filesystem::path data = project.WriteRawTraces("LINE", o);
  Profile.ProfileDirectionAxis = "X";
  Profile.ProfileConstantAxis = "Y";
  Profile.EndX = Profile.ProfileEnd = 0.5 * (o.traceCount - 1);
  Profile.TraceIncrement = 0.5f;
  Profile.TimeIncrement = 1;
  Profile.TimeRange = float(o.sampleCount);
  Profile.TimeDimension = "ns";
  Profile.DistanceDimension = "METER";
  Plot.PlotScale = 0.0001114808f;
  Files.OutputHeaderFileName = HeaderFileNameFromDataName(data.string());
  WriteParameterFile(false);

  WindowHosts hosts(programDir().string(), settingsDir().string());
  hosts.Main().N2Ddataanalysis1Click();
  TDataAnalysis& w = hosts.Analysis();
  QApplication::setActiveWindow(&w);
  ScopedScriptedFileChooser chooser;
  chooser->answers.push_back({data.string()});
  w.LoadDataClick(TAnalysisSender::rohdata1);
  SettleProgramWindows();
  ASSERT_EQ(Files.DataFileNames[1], data.string());
  EXPECT_EQ(w.size(), QSize(1000, 700));
  EXPECT_EQ(w.PlotscaleEdit->text(), "0.0001114808");
  EXPECT_TRUE(WindowFitFindings(&w).empty()) << Lines(WindowFitFindings(&w));

  const auto panelAboveImages = [&](QWidget* panel, const char* tool) {
    SCOPED_TRACE(tool);
    SettleProgramWindows();
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->isWindow());
    EXPECT_TRUE(panel->isVisible());
    EXPECT_LT(panel->geometry().bottom(), w.ImageInfo[1]->y());
    EXPECT_FALSE(panel->geometry().intersects(w.Image[1]->geometry()));
    // The images keep room of their own: the file-name strip above the
    // first one, its scroll bar below it.
    EXPECT_GT(w.Image[1]->height(), 0);
    EXPECT_LE(w.ImageInfo[1]->geometry().bottom(), w.Image[1]->y());
    EXPECT_LE(w.Image[1]->geometry().bottom(), w.HorScrollBar[1]->y());
    EXPECT_LE(w.HorScrollBar[1]->geometry().bottom(), w.height());
    EXPECT_TRUE(FitFindings(w).empty()) << Lines(FitFindings(w));
    EXPECT_TRUE(CutCaptions(panel).empty()) << Lines(CutCaptions(panel));
  };
  w.SpeedLayerShow->click();
  panelAboveImages(w.LayerShowPanel, "layer show");
  // "colors" adds the drawing style of a layer code to the strip.
  auto* colors = w.LayerShowPanel->findChild<QToolButton*>("LayerShowColor");
  ASSERT_NE(colors, nullptr);
  colors->click();
  panelAboveImages(w.LayerShowPanel, "layer show with its colours");
  colors->click();
  w.SpeedLayerShow->click();
  w.SpeedGPSCom->click();
  panelAboveImages(w.GPSSynchronizationPanel, "GPS");
  w.SpeedGPSCom->click();
  w.Speed3Comp->click();
  panelAboveImages(w.findChild<QWidget*>("ThreeCompPanel"), "3-component");
  w.Speed3Comp->click();
  w.SpeedVelAdaptation->click();
  // A velocity measured in m/ns with all its digits.
  w.HypEdit1->setText("0.2870048");
  panelAboveImages(w.HyperbelPanel, "velocity adaptation");
  // The intercept and VSP tables over the picture show their column titles whole.
  w.InterceptAdaptation->click();
  panelAboveImages(w.HyperbelPanel, "intercept table");
  EXPECT_TRUE(w.EditStringGrid1->isVisible());
  w.VSPAdaptation->click();
  panelAboveImages(w.HyperbelPanel, "VSP table");
  EXPECT_TRUE(w.EditStringGrid1->isVisible());
  w.SpeedVelAdaptation->click();
  w.SpeedPick->click();
  panelAboveImages(w.PickPanel, "pick");
  w.PickOptions->click();
  panelAboveImages(w.PickPanel, "pick with its options");
  w.PickOptions->click();
  w.SpeedPick->click();
  w.SpeedCMPProcessing->click();
  panelAboveImages(&CmpProcessingPanelOf(w), "CMP");
  // Each sorting names its ensembles in the range captions; each stack shows its own group.
  for (RadioGroup* choice : {CmpProcessingPanelOf(w).CMPSortingGroup, CmpProcessingPanelOf(w).StackGroup1})
    for (int k = 0; k < choice->ItemCount(); ++k) {
      choice->Item(k)->click();
      panelAboveImages(&CmpProcessingPanelOf(w), ("CMP " + choice->ItemText(k).toStdString()).c_str());
    }
  CmpProcessingPanelOf(w).StackGroup1->Item(0)->click();
  // The taller geometry page takes its own height, with its captions whole
  // and the images still below it; back on the sorting page the panel
  // shrinks again.
  QTabWidget* pages = CmpProcessingPanelOf(w).TabControl2;
  const int sortingHeight = CmpProcessingPanelOf(w).height();
  pages->tabBar()->setCurrentIndex(1);
  panelAboveImages(&CmpProcessingPanelOf(w), "CMP geometry");
  EXPECT_GT(CmpProcessingPanelOf(w).height(), sortingHeight);
  {
    // In a lower window the page scrolls rather than push the images out.
    SCOPED_TRACE("CMP geometry in a lower window");
    QApplication::setActiveWindow(&w);
    w.resize(1000, 520);
    SettleProgramWindows();
    EXPECT_GE(w.Image[1]->height(), 100);
    EXPECT_LT(CmpProcessingPanelOf(w).geometry().bottom(), w.ImageInfo[1]->y());
    EXPECT_LE(w.ImageInfo[1]->geometry().bottom(), w.Image[1]->y());
    EXPECT_LE(w.Image[1]->geometry().bottom(), w.HorScrollBar[1]->y());
    EXPECT_LE(w.HorScrollBar[1]->geometry().bottom(), w.height());
    w.resize(1000, 700);
    SettleProgramWindows();
  }
  pages->tabBar()->setCurrentIndex(0);
  panelAboveImages(&CmpProcessingPanelOf(w), "CMP sorting again");
  EXPECT_EQ(CmpProcessingPanelOf(w).height(), sortingHeight);
  w.SpeedCMPProcessing->click();
  SettleProgramWindows();
  // With the panels gone the first image is back below the button bar.
  EXPECT_FALSE(CmpProcessingPanelOf(w).isVisible());

  // The comment-marker panel at the window's width and on the whole screen,
  // with each way of creating markers: the caption of its value follows the choice.
  w.editcommentmarker1->trigger();
  // The table numbers its rows though the intercept table before hid the numbers.
  EXPECT_TRUE(w.EditStringGrid1->verticalHeader()->isVisible());
  for (const QSize size : {QSize(1000, 700), LargestWindowSize()}) {
    SCOPED_TRACE(std::to_string(size.width()) + " x " + std::to_string(size.height()));
    w.resize(size);
    for (int k = 0; k < w.CreateCommentMarkersRadioBox->ItemCount(); ++k) {
      w.CreateCommentMarkersRadioBox->Item(k)->click();
      panelAboveImages(w.CommentMarkerPanel, w.CreateCommentMarkersRadioBox->ItemText(k).toStdString().c_str());
    }
  }
}

}  // namespace
