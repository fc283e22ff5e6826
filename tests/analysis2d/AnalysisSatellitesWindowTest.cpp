// The 2D window's satellite windows offscreen: the wiggle window follows the
// mouse, the histogram window exports its sum spectrum, the flow view saves
// and exports, camera pictures follow the cursor trace, and the
// three-component save.
#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QRect>
#include <QScreen>
#include <QTableWidget>
#include <QToolButton>
#include <algorithm>
#include <cmath>
#include <fstream>

#include "AnalysisWindowFixture.h"
#include "state/CubeViewState.h"
#include "volume3d/pointview/Cube3DForm.h"
#include "volume3d/pointview/PointPlot3D.h"
#include "analysis2d/DataAnalysisSatellites.h"
#include "geometry/IntChoiceForm.h"
#include "analysis2d/HistogramWindow.h"
#include "analysis2d/HodogramWindow.h"
#include "analysis2d/ThreeComponentServices.h"
#include "support/ImportFixtures.h"
#include "display/ProfilePlot.h"
#include "picking/PickSaveServices.h"
#include "processing/ThreeComponentValues.h"
#include "analysis2d/ProcessingFlowView.h"
#include "analysis2d/ThreeCompPanel.h"
#include "analysis2d/ViewImageWindow.h"
#include "analysis2d/WiggleWindow.h"
#include "import/DirectConversion.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "platform/Progress.h"
#include "platform/RadioGroup.h"
#include "state/AnalysisState.h"
#include "state/AnalysisToolsState.h"
#include "state/DisplaySettings.h"
#include "state/GlobalSettings.h"
#include "state/ImportState.h"
#include "state/LineSlots.h"
#include "state/TraceBuffers.h"
#include "support/WholeFile.h"

namespace {

namespace fs = std::filesystem;
constexpr int kTraces = 12, kSamples = 40;

// A sine burst whose amplitude grows with the trace.
float Burst(int t, int s) { return float(t) * 50.0f * std::sin(0.5f * float(s)); }

class SatellitesTest : public vtest::AnalysisWindowFixture {
 protected:
  fs::path LoadLine() {
    const fs::path file = WriteProfile(fixture_.rawData() / "LINE1.DAT", kTraces, kSamples, Burst);
    Choose({file});
    window_->LoadDataClick(TAnalysisSender::rohdata1);
    return file;
  }
  TAnalysisSatellites& S() { return SatellitesOf(*window_); }
  // Nine traces numbered 1, 2, 3 by component, loaded and shown in the
  // three-component mode.
  fs::path LoadThreeComponentLine(const char* name, std::function<float(int, int)> sample, bool SwitchOn = true) {
    vtest::TraceFileOptions o;
    o.traceCount = 9;
    o.sampleCount = kSamples;
    o.sample = std::move(sample);
    o.header = [](int t, TTraceRecordWithSamples& h) { h.FieldRecordNumber = (t - 1) % 3 + 1; };
    const fs::path file = fixture_.rawData() / name;
    EXPECT_TRUE(vtest::WriteProfileTraces(file, o));
    Profile.TraceIncrement = 1;
    Profile.TimeIncrement = 1;
    Profile.TimeDimension = "ns";
    Profile.DistanceDimension = "METER";
    Profile.ProfileDirectionAxis = "X";
    Profile.ProfileConstantAxis = "Y";
    Files.OutputHeaderFileName = HeaderFileNameFromDataName(file.string());
    WriteParameterFile(false);
    Choose({file});
    window_->LoadDataClick(TAnalysisSender::rohdata1);
    if (SwitchOn) window_->Speed3Comp->click();
    return file;
  }
  // The satellites follow every PlotDelay-th move.
  void Move(QPoint at) {
    for (int k = 0; k < std::max(1, GlobalSettings.PlotDelay); ++k) window_->Image1MouseMove(1, at.x(), at.y());
  }
};

TEST_F(SatellitesTest, WiggleWindowDrawsTheTraceUnderTheMouse) {
  LoadLine();
  Plot.PlotTraceNormalize = true;
  S().WiggleWindow1->trigger();
  ASSERT_TRUE(S().WiggleWindowForm);
  TWiggleWindowForm& w = *S().WiggleWindowForm;
  w.resize(220, 400);
  w.FormShow();
  const QPoint at = PixelOf(5, 20);  // trace 6, 20 ns
  Move(at);
  ASSERT_EQ(Analysis.CursorTraceNumber, 6);
  const QImage& p = w.Picture;
  ASSERT_FALSE(p.isNull());
  EXPECT_GT(w.WiggleAmplitudeScale, 0.0f);
  // Aqua behind, the red cursor line at 20 ns, the wiggle's peak where the
  // largest sample puts it (normalised to half the width less 5 pixels).
  EXPECT_EQ(p.pixel(2, p.height() - 2) & 0xFFFFFF, 0x00FFFFu);
  const int cursorY = int(std::nearbyint(((20.0 - w.WiggleShownStart) / w.WiggleSampleInterval + 1) * w.WiggleTimeScale)) +
                      Slots.PlotMarginTop;
  ASSERT_LT(cursorY, p.height());
  EXPECT_EQ(p.pixel(3, cursorY) & 0xFFFFFF, 0xFF0000u);
  int black = 0;
  for (int y = 0; y < p.height(); ++y)
    for (int x = 0; x < p.width(); ++x) black += (p.pixel(x, y) & 0xFFFFFF) == 0;
  EXPECT_GT(black, 50) << "the wiggle is drawn";
  // Reading back over the picture: the time under the mouse.
  w.Image1MouseMove(p.width() / 2 + 5, cursorY);
  EXPECT_EQ(w.ListBox1->item(1)->text().left(3), "t: ");
  EXPECT_NEAR(w.ListBox1->item(1)->text().mid(3).toDouble(), 20.0, 1.0);
  EXPECT_EQ(Files.DataFileNames[1], (fixture_.rawData() / "LINE1.DAT").string());

  // The display's energy-decay gain applies as in the section: a curve of 2
  // halves the normalising scale.
  const float plain = w.WiggleAmplitudeScale;
  TraceData3.fill(2.0f);
  Plot.PlotEnergyDecay = true;
  Move(at);
  EXPECT_FLOAT_EQ(w.WiggleAmplitudeScale, plain / 2);
  Plot.PlotEnergyDecay = false;

  // The amplitude spectrum shows every bin of the 64-point transform.
  w.RadioGroup1->SetItemIndex(1);
  w.RadioGroup1Click();
  Move(at);
  EXPECT_EQ(w.WiggleSampleCount, 32);

  // "dock" puts the window at the 2D window's right edge, at its top; where
  // the screen has no room for it there, it stays on the screen.
  Analysis.ScreenWidth = 0;
  const QRect screen = w.screen()->availableGeometry();
  window_->setGeometry(screen.left(), screen.top() + 40, screen.width() - w.width() / 2, window_->height());
  w.AutoDock->click();
  EXPECT_TRUE(w.AutoSize->isChecked());
  EXPECT_TRUE(screen.contains(w.frameGeometry()));
  w.AutoDock->click();
  window_->setGeometry(screen.left(), screen.top() + 40, screen.width() - w.frameGeometry().width() - 20,
                       window_->height());
  w.AutoDock->click();
  ASSERT_TRUE(w.AutoDock->isChecked());
  EXPECT_EQ(w.x(), window_->frameGeometry().right() + 1);
  EXPECT_EQ(w.y(), window_->frameGeometry().top());

  // Activating the window runs the sizing again: without "AutoSize" the top
  // panel goes back to its height of 100 (or more, where its controls need it).
  w.AutoDock->setChecked(false);
  w.AutoSize->setChecked(false);
  QWidget* panel = w.findChild<QWidget*>("Panel1");
  ASSERT_NE(panel, nullptr);
  panel->setFixedHeight(60);
  QEvent activate(QEvent::WindowActivate);
  QCoreApplication::sendEvent(&w, &activate);
  EXPECT_GE(panel->height(), 100);

  // Closing keeps the size for the next showing and unticks the menu item.
  w.close();
  EXPECT_FALSE(S().WiggleWindow1->isChecked());
  EXPECT_EQ(WindowSettings.WiggleWindowWidth, w.width());
  // A kept size larger than the screen is cut to it.
  WindowSettings.WiggleWindowWidth = 3000;
  WindowSettings.WiggleWindowHeight = 2000;
  Analysis.ScreenWidth = 1000;
  Analysis.ScreenHeight = 700;
  S().WiggleWindow1->trigger();
  EXPECT_LE(w.width(), 1000);
  EXPECT_LE(w.height(), 700);
  w.close();
}

TEST_F(SatellitesTest, HistogramWindowExportsTheSumSpectrum) {
  LoadLine();
  window_->ProfileInformation->trigger();
  ASSERT_TRUE(S().HistogramForm);
  THistogramForm& h = *S().HistogramForm;
  EXPECT_EQ(h.Last.T2, kTraces);
  // Each activation computes anew from the file.
  h.Last = TSpectrumHistogramResult{};
  QEvent activate(QEvent::WindowActivate);
  QCoreApplication::sendEvent(&h, &activate);
  EXPECT_EQ(h.Last.T2, kTraces);
  h.ShowHistogram->setChecked(true);
  h.ShowHistogramClick(h.ShowHistogram);
  ASSERT_TRUE(h.Last.LowerChart);
  int64_t counted = 0;
  for (int64_t c : h.Last.Classes) counted += c;
  EXPECT_EQ(counted, int64_t(kTraces) * kSamples) << "the largest sample counts too";
  const fs::path csv = fixture_.root() / "ASCII" / "spectrum";
  fs::create_directories(csv.parent_path());
  Choose({csv});
  h.SpeedButton8->click();
  std::ifstream in(csv.string() + ".csv", std::ios::binary);
  ASSERT_TRUE(in) << "\".csv\" appended";
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 32);
  EXPECT_EQ(text.substr(0, 31), "      0.000000,      0.000000\r\n");

  // The mouse over the histogram reads in the chart's values: the lower left
  // corner of the plot area is the smallest amplitude and the lowest count.
  const QPointF corner(60, h.LowerPicture.height() - 41);
  QMouseEvent move(QEvent::MouseMove, corner, h.HistogramChart->mapToGlobal(corner), Qt::NoButton, Qt::NoButton,
                   Qt::NoModifier);
  QCoreApplication::sendEvent(h.HistogramChart, &move);
  EXPECT_EQ(h.MouseCoordinates->text().toStdString(),
            "x: " + FormatGeneral(h.Last.Smallest, 7) + "   y: " + FormatGeneral(h.Last.LowerMin, 7));

  // "copy" in black and white leaves only black and white pixels.
  h.SpeedButton7->click();
  const QImage copied = QGuiApplication::clipboard()->image();
  ASSERT_FALSE(copied.isNull());
  bool twoColours = true;
  for (int y = 0; y < copied.height(); y += 3)
    for (int x = 0; x < copied.width(); x += 3) {
      const QRgb c = copied.pixel(x, y) & 0xFFFFFF;
      twoColours = twoColours && (c == 0 || c == 0xFFFFFF);
    }
  EXPECT_TRUE(twoColours);

  // A rectangle drawn on image 1: traces at or after its start, at or before its end.
  h.SelectRange->click();
  ASSERT_TRUE(Analysis.HistogramRangeSelect);
  struct Case {
    double d0, d1;
    int first, last;
  };
  for (const Case& c : std::vector<Case>{{2.0, 6.5, 3, 7}, {2.5, 7.0, 4, 8}}) {
    const QPoint from = PixelOf(c.d0, 5), to = PixelOf(c.d1, 20);
    S().HistogramRangeDrawn(1, from.x(), from.y(), to.x(), to.y());
    EXPECT_EQ(h.Last.T1, c.first) << c.d0;
    EXPECT_EQ(h.Last.T2, c.last) << c.d1;
    EXPECT_EQ(h.Last.S1, 6);
    EXPECT_EQ(h.Last.S2, 21);
  }
}

TEST_F(SatellitesTest, FlowViewSavesAndExportsTheHistory) {
  LoadLine();
  Profile.HeaderProcessingFlow[0].SetName("medianfilter");
  TProcFlow1Form view(window_.get());
  view.FormActivate();
  ASSERT_EQ(view.ListBox1->count(), 42);
  EXPECT_EQ(view.ListBox1->item(2)->text().toStdString(),
            "medianfilter / 0 / 0 / 0 / 0 / / 0 / 0 / 0 / 0 / 0 / 0 / 0 / 0");
  prompter_->inputs = {"myflow", "myflow"};
  view.SaveButtonClick();
  EXPECT_EQ(fs::file_size(fixture_.root() / "myflow.PFL"), 2440u);
  view.ExportToAsciiClick();
  std::ifstream in(fixture_.root() / "myflow.PFL.txt", std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 41);
  // Names that would leave the project folder are refused; a folder that
  // cannot take the file is reported.
  prompter_->inputs = {"../x"};
  view.SaveButtonClick();
  EXPECT_FALSE(fs::exists(fixture_.root().parent_path() / "x.PFL"));
  Dirs.ProjectDirectory = (fixture_.root() / "missing").string();
  prompter_->clear();
  prompter_->inputs = {"y"};
  view.SaveButtonClick();
  EXPECT_TRUE(prompter_->sawText("error during opening output file " + Dirs.ProjectDirectory + "/y.PFL"));
}

TEST_F(SatellitesTest, CameraPicturesFollowTheCursorTrace) {
  LoadLine();
  const fs::path a = fixture_.root() / "CAM00000010.JPG", b = fixture_.root() / "CAM00000020.JPG";
  QImage red(8, 8, QImage::Format_RGB32), blue(8, 8, QImage::Format_RGB32);
  red.fill(Qt::red);
  blue.fill(Qt::blue);
  ASSERT_TRUE(red.save(QString::fromStdString(a.string()), "PNG"));
  ASSERT_TRUE(blue.save(QString::fromStdString(b.string()), "PNG"));
  Choose({a, b});
  S().viewcameratracenumber1->trigger();
  ASSERT_TRUE(S().ViewImageForm);
  EXPECT_TRUE(S().viewcameraimages1->isChecked());
  struct Case {
    int trace;
    fs::path shown;
  };
  for (const Case& c : std::vector<Case>{{14, a}, {15, a}, {16, b}, {3, a}}) {
    S().ShowCameraPictureOfTrace(c.trace);
    EXPECT_EQ(AnalysisTools.ViewImageFileName, c.shown.string()) << c.trace;
  }
  const QImage& shown = S().ViewImageForm->Picture;
  EXPECT_EQ(shown.pixel(shown.width() / 2, shown.height() / 2) & 0xFFFFFF, 0xFF0000u);
  // A picture shown marks its trace, not the cursor's, in image 1 (a box
  // just below the top margin); the next picture's mark replaces it.
  const auto markAt = [&](int trace) {
    const QImage& p = window_->Image[1]->Picture;
    return p.pixel(PixelOf(trace - 1, 0).x(), Slots.PlotMarginTop + 10) & 0xFFFFFF;
  };
  S().ShowCameraPictureOfTrace(20);
  ASSERT_NE(markAt(10), 0x00FFFFu);
  Move(PixelOf(11, 20));
  ASSERT_EQ(Analysis.CursorTraceNumber, 12);
  EXPECT_EQ(markAt(10), 0x00FFFFu);
  EXPECT_NE(markAt(12), 0x00FFFFu);
  // Clicking the ticked item again ends the mode and closes the view.
  S().viewcameratracenumber1->trigger();
  EXPECT_FALSE(S().viewcameraimages1->isChecked());
  EXPECT_FALSE(S().ViewImageForm->isVisible());
  // A cancelled dialog leaves no mode ticked.
  S().viewcameramarker1->trigger();
  EXPECT_FALSE(S().viewcameramarker1->isChecked());
}

TEST_F(SatellitesTest, ThreeComponentModeSavesAzimuthAndLinearity) {
  const fs::path file = LoadThreeComponentLine(
      "THREEC.DAT", [](int t, int s) { return float(((t - 1) % 3 + 1) * 100) * std::sin(0.3f * float(s + t / 3)); });
  TThreeCompPanel& panel = *S().ThreeCompPanel;
  EXPECT_TRUE(Plot.ThreeComponentMode);
  EXPECT_TRUE(prompter_->shown.empty()) << "numbered 1,2,3: nothing to ask";
  panel.ThreeCompAnalysisLength->setText("6");
  panel.ThreeCompSave->setChecked(true);
  panel.ThreeCompSaveClick();
  EXPECT_FALSE(panel.ThreeCompSave->isChecked());
  EXPECT_TRUE(fs::exists(fixture_.rawData() / "THREEC_ang.dat"));
  EXPECT_EQ(fs::file_size(fixture_.rawData() / "THREEC_lin.dat"), fs::file_size(file) / 3);
  EXPECT_EQ(Profile.NumberOfTraces, 9) << "line 1 is current again";
  // One trace of each of the 3 groups, 3 m apart from the line's start.
  for (const char* result : {"THREEC_ang.dat", "THREEC_lin.dat"}) {
    const std::string header =
        vtest::ReadWholeFile<std::string>(HeaderFileNameFromDataName((fixture_.rawData() / result).string()));
    ASSERT_FALSE(header.empty()) << result;
    EXPECT_EQ(vtest::RealAt(header, 548), 0) << result;
    EXPECT_EQ(vtest::RealAt(header, 572), 6) << result;
  }
  // "xyz" disables save and colouring.
  panel.ThreeCompPlanes->SetItemIndex(3);
  panel.ThreeCompPlanesClick();
  EXPECT_FALSE(panel.ThreeCompSave->isEnabled());
  EXPECT_FALSE(panel.ThreeCompColorAssignment->isEnabled());

  // With "xyz" the hodogram is the point view's particle motion of the group
  // under the cursor: the six samples of the analysis window.
  panel.ThreeCompHodogram->click();
  ASSERT_NE(Cube3DForm(), nullptr);
  EXPECT_EQ(CubeView.Cube3DPlotKind, 2);
  EXPECT_FALSE(Cube3DForm()->LoadData->isEnabled());
  EXPECT_FALSE(S().HodogramForm && S().HodogramForm->isVisible());
  Move(PixelOf(4, 20));
  ASSERT_EQ(Analysis.CursorTraceNumber, 5);
  EXPECT_EQ(Cube3DForm()->NrOfPointsFound->text(), "6");
  EXPECT_EQ(Cube3DForm()->Rot3D1->Plot.Marks().size(), 6u);
  EXPECT_EQ(Profile.NumberOfTraces, 9) << "line 1 is current again";
  // Another plane: the point view gives way to the hodogram window.
  panel.ThreeCompPlanes->SetItemIndex(0);
  panel.ThreeCompPlanesClick();
  EXPECT_TRUE(panel.ThreeCompSave->isEnabled());
  EXPECT_TRUE(panel.ThreeCompColorAssignment->isEnabled());
  EXPECT_TRUE(panel.ThreeCompColorTransfer->isEnabled()) << "with the plane, not only with the colouring";
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(Cube3DForm(), nullptr);
  ASSERT_TRUE(S().HodogramForm);
  EXPECT_TRUE(S().HodogramForm->isVisible());
  EXPECT_TRUE(panel.ThreeCompHodogram->isChecked());
  // Its menu item "&close" closes it.
  S().HodogramForm->exit1->trigger();
  EXPECT_FALSE(S().HodogramForm->isVisible());
  // Back to "xyz"; closing the point view releases the button.
  panel.ThreeCompPlanes->SetItemIndex(3);
  panel.ThreeCompPlanesClick();
  EXPECT_FALSE(S().HodogramForm->isVisible());
  ASSERT_NE(Cube3DForm(), nullptr);
  Cube3DForm()->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(panel.ThreeCompHodogram->isChecked());
}

// The mode picks groups by hand and needs the second image: the automatic
// pick modes, the secondary picks and the layer show give way while it is on.
TEST_F(SatellitesTest, ThreeComponentModeTakesOverPickingAndTheSecondImage) {
  LoadThreeComponentLine(
      "PICKS.DAT", [](int t, int s) { return float(t) * std::sin(0.3f * float(s)); }, false);
  window_->PhaseFollower->click();
  window_->LoadSecPicks->setChecked(true);
  window_->SpeedLayerShow->click();
  ASSERT_TRUE(window_->SpeedLayerShow->isChecked());
  ASSERT_FALSE(window_->LayerShowPanel->isHidden());
  QWidget* const automatic[] = {window_->PhaseFollower, window_->ContinuousPick, window_->LoadSecPicks};

  S().N3componentanalysis1->trigger();
  EXPECT_TRUE(window_->Speed3Comp->isChecked()) << "the menu item toggles the button";
  ASSERT_TRUE(Plot.ThreeComponentMode);
  EXPECT_TRUE(window_->ManualPick->isChecked());
  for (QWidget* w : automatic) EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
  EXPECT_FALSE(window_->LoadSecPicks->isChecked());
  EXPECT_FALSE(window_->SpeedLayerShow->isChecked());
  EXPECT_TRUE(window_->LayerShowPanel->isHidden());
  EXPECT_EQ(Analysis.HelpContext, 17700);

  window_->Speed3Comp->click();
  EXPECT_FALSE(Plot.ThreeComponentMode);
  for (QWidget* w : automatic) EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
  EXPECT_EQ(Analysis.HelpContext, 10000);
}

}  // namespace

namespace {

TEST_F(SatellitesTest, HodogramOfASilentWindowLiesInTheCentre) {
  LoadLine();
  const fs::path silent = WriteProfile(fixture_.rawData() / "SILENT.DAT", 6, kSamples, [](int, int) { return 0.0f; });
  ReadHeaderOfLineSlot(1);
  THodogramForm h(window_.get());
  h.resize(200, 240);
  h.show();
  std::string file = silent.string();
  int32_t trace = 5;
  AnalysisTools.ThreeCompPlane = 0;
  h.PlotHodogramAndTracesIntoImage(file, 4, 10, trace, 1, 1, 2, false);
  EXPECT_EQ(trace, 4) << "the group's first trace";
  EXPECT_EQ(h.Linearity, 0.0f);
  const QImage& p = h.Picture;
  int offAxisBlack = 0;
  const int cx = p.width() / 2, cy = p.height() / 2;
  for (int y = 40; y < p.height(); ++y)
    for (int x = 0; x < p.width(); ++x)
      if ((p.pixel(x, y) & 0xFFFFFF) == 0 && std::abs(x - cx) > 3 && std::abs(y - cy) > 3) ++offAxisBlack;
  EXPECT_EQ(offAxisBlack, 0) << "every point at the centre";
  EXPECT_EQ(Files.DataFileNames[1], (fixture_.rawData() / "LINE1.DAT").string());
  EXPECT_EQ(Profile.NumberOfTraces, kTraces) << "line 1 is current again";
}

TEST_F(SatellitesTest, RenumberingAFileIsAskedFirst) {
  vtest::TraceFileOptions o;
  o.traceCount = 6;
  o.sampleCount = 8;
  const fs::path file = fixture_.rawData() / "PLAIN.DAT";
  ASSERT_TRUE(vtest::WriteProfileTraces(file, o));
  Files.OutputHeaderFileName = HeaderFileNameFromDataName(file.string());
  WriteParameterFile(false);
  std::string name = file.string();
  const auto before = fs::last_write_time(file);
  prompter_->answers.push_back(PromptAnswer::No);
  CheckThreeComponentHeaders(name);
  EXPECT_EQ(fs::last_write_time(file), before) << "declined: the file stays";
  prompter_->answers.push_back(PromptAnswer::Yes);
  CheckThreeComponentHeaders(name);
  EXPECT_TRUE(prompter_->sawText("3component traceheader values (ensembleno and component) have been automatically set"));
  const vtest::ReadProfile p = vtest::ReadConvertedProfile(name);
  ASSERT_EQ(p.headers.size(), 6u);
  EXPECT_EQ(p.headers[4].FieldRecordNumber, 2);
  EXPECT_EQ(p.headers[4].EnsembleNumber, 2);
}

}  // namespace

namespace {

TEST_F(SatellitesTest, SeveralFilesSkipAHeaderThatCannotBeRead) {
  const fs::path line = LoadLine();
  const fs::path good = WriteProfile(fixture_.procData() / "A.01T", 3, 8, [](int, int) { return 1.0f; });
  const fs::path orphan = fixture_.procData() / "B.01T";
  fs::copy_file(good, orphan);
  TProcFlow1Form view(window_.get());
  view.ExportToAsciiSeveralFiles->setChecked(true);
  prompter_->inputs = {"both"};
  Choose({orphan, good});
  view.ExportToAsciiClick();
  EXPECT_FALSE(prompter_->shown.empty()) << "the unreadable header is reported";
  std::ifstream in(fixture_.root() / "both.PFL.txt", std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 41) << "one section, of the readable file";
  EXPECT_EQ(text.substr(0, 6 + good.string().size()), "file: " + good.string());
  EXPECT_EQ(Files.DataFileNames[1], line.string());
  EXPECT_EQ(Profile.NumberOfTraces, kTraces) << "line 1's header is current again";

  // Resetting several files empties the flow of each readable one on disk.
  Files.HeaderFileName = HeaderFileNameFromDataName(good.string());
  ReadParameterFile(1, 1, 0);
  Profile.HeaderProcessingFlow[0].SetName("medianfilter");
  Files.OutputHeaderFileName = Files.HeaderFileName;
  WriteParameterFile(false);
  ReadHeaderOfLineSlot(1);
  prompter_->answers.push_back(PromptAnswer::Yes);
  Choose({good});
  view.ResetButtonClick();
  Files.HeaderFileName = HeaderFileNameFromDataName(good.string());
  ReadParameterFile(1, 1, 0);
  EXPECT_TRUE(Profile.HeaderProcessingFlow[0].IsEmpty());
}

}  // namespace

namespace {

TEST_F(SatellitesTest, SecondLineModeDrawsEveryTraceOfTheFileOrSaysTheWindowIsTooSmall) {
  LoadLine();
  const fs::path second = WriteProfile(fixture_.procData() / "S.01T", 4, 16, Burst);
  S().WiggleWindow1->trigger();
  TWiggleWindowForm& w = *S().WiggleWindowForm;
  w.resize(220, 400);
  w.FormShow();
  w.RadioGroup1->SetItemIndex(3);
  w.RadioGroup1Click();
  EXPECT_TRUE(w.OpenSecondLine->isVisibleTo(&w));
  w.WiggleShownStart = 0;
  w.WiggleShownEnd = 15;
  Choose({second});
  w.OpenSecondLineClick();
  EXPECT_EQ(w.WiggleTraceCount, 4);
  EXPECT_EQ(w.WiggleTraceWidth, int(std::nearbyint((w.Picture.width() - 10) / 4.0)));
  // Each trace's band holds its wiggle.
  for (int t = 0; t < 4; ++t) {
    int black = 0;
    for (int y = 0; y < w.Picture.height(); ++y)
      for (int x = 5 + t * w.WiggleTraceWidth; x < 5 + (t + 1) * w.WiggleTraceWidth; ++x)
        black += (w.Picture.pixel(x, y) & 0xFFFFFF) == 0;
    EXPECT_GT(black, 10) << "trace " << t + 1;
  }
  EXPECT_EQ(Profile.NumberOfTraces, kTraces) << "line 1 is current again";

  // More traces than the picture has pixels.
  const fs::path wide = WriteProfile(fixture_.procData() / "W.01T", 2 * w.Picture.width() + 40, 16, Burst);
  Choose({wide});
  w.OpenSecondLineClick();
  EXPECT_TRUE(prompter_->sawText("window too small for secondary file"));
  EXPECT_EQ(w.Mode(), 0);
}

}  // namespace

namespace {

TEST_F(SatellitesTest, PlotColouringAndPickAnglesReachTheGroupAnalysis) {
  vtest::TraceFileOptions o;
  o.traceCount = 6;
  o.sampleCount = kSamples;
  o.sample = [](int t, int s) { return float(((t - 1) % 3 + 1) * 40) * std::sin(0.4f * float(s)) + float(t % 5); };
  o.header = [](int t, TTraceRecordWithSamples& h) { h.FieldRecordNumber = (t - 1) % 3 + 1; };
  const fs::path file = fixture_.rawData() / "COLOUR.DAT";
  ASSERT_TRUE(vtest::WriteProfileTraces(file, o));
  Profile.TimeIncrement = 1;
  Files.OutputHeaderFileName = HeaderFileNameFromDataName(file.string());
  WriteParameterFile(false);
  Files.DataFileNames[1] = file.string();
  ReadHeaderOfLineSlot(1);
  AnalysisTools.ThreeCompWindowTime = 5;
  std::string name = file.string();
  RecordFile unused;
  float window = 5;
  auto az = std::make_unique<FilterArray>(), lin = std::make_unique<FilterArray>();
  ReadThreeComponentValues(name, unused, false, window, 4, 1, false, 1, 1, *az, *lin);

  InstallAnalysisThreeComponent(true);
  CurrentTraceHeader.FieldRecordNumber = 1;
  CurrentTraceHeader.TraceNumber = 77;
  TraceData3.fill(0);
  CurrentProfilePlotServices().ReadThreeComponentValues(file.string(), 4);
  EXPECT_EQ(CurrentTraceHeader.TraceNumber, 77) << "the plot keeps the header it read";
  for (int s = 1; s <= kSamples; ++s) EXPECT_EQ(TraceData3[size_t(s)], (*az)[size_t(s)]) << s;
  EXPECT_TRUE(CurrentPickSaveServices().ThreeComponentAnglesAvailable());
  double angle = 0;
  CurrentPickSaveServices().ThreeComponentAngle(file.string(), 4, 10, angle);
  EXPECT_FLOAT_EQ(float(angle), (*az)[10]);
  InstallAnalysisThreeComponent(false);
  EXPECT_FALSE(CurrentPickSaveServices().ThreeComponentAnglesAvailable());
}

}  // namespace

namespace {

TEST_F(SatellitesTest, ProfileLineMapOpensWithTheAmplitudeReadout) {
  S().profileline1->trigger();
  EXPECT_TRUE(window_->ShowAmplitudes->isChecked());
  ASSERT_NE(IntChoiceForm, nullptr);
  EXPECT_EQ(IntChoiceForm->windowTitle(), "show line(s) position");
  delete IntChoiceForm;
}

}  // namespace

namespace {

// Columns of a slot's data area, between two distances, with ink in them.
int InkedColumns(const QImage& p, int slot, double from, double to) {
  int x0 = 0, x1 = 0, y0 = 0, y1 = 0;
  DataToImagePixel(x0, y0, slot, from, 2);
  DataToImagePixel(x1, y1, slot, to, kSamples - 2);
  const QRect area = QRect(QPoint(std::min(x0, x1), std::min(y0, y1)), QPoint(std::max(x0, x1), std::max(y0, y1)));
  EXPECT_TRUE(p.rect().contains(area)) << slot;
  int inked = 0;
  for (int x = area.left(); x <= area.right() && p.rect().contains(area); ++x) {
    bool ink = false;
    for (int y = area.top(); y <= area.bottom() && !ink; ++y) ink = (p.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
    inked += ink;
  }
  return inked;
}

// Only the y traces carry a signal: sorted by components each image shows
// one component, the group's traces lined up with image 1.
TEST_F(SatellitesTest, ComponentSortingShowsOneComponentPerImage) {
  LoadThreeComponentLine("ONLYY.DAT",
                         [](int t, int s) { return (t - 1) % 3 == 1 ? 500.0f * std::sin(0.5f * float(s)) : 0.0f; });
  TThreeCompPanel& panel = *S().ThreeCompPanel;
  ASSERT_EQ(Plot.PlotMode, "Wigglemode");
  Plot.PlotTraceNormalize = true;
  panel.ThreeCompSortBox->SetItemIndex(1);
  panel.ThreeCompSortBoxClick();
  ASSERT_EQ(Slots.ShownLineCount, 3);
  EXPECT_TRUE(window_->ImageInfo[3]->isVisible());
  // "xyz": x, y, z in images 1, 2, 3; the y wiggles of groups 1-3 at 0, 3, 6 in image 2.
  const int silent = InkedColumns(window_->Image[1]->Picture, 1, -0.4, 6.4);
  const int y = InkedColumns(window_->Image[2]->Picture, 2, -0.4, 6.4);
  EXPECT_GT(y, 3 * silent) << silent;
  EXPECT_EQ(Plot.PlotNthTrace, 1) << "the plot options keep their setting";
  struct Shown {
    int view, lines;
    bool info3;
  } shown[] = {{1, 2, false}, {4, 1, false}, {0, 3, true}};
  for (const Shown& v : shown) {
    SCOPED_TRACE(v.view);
    panel.ThreeCompView->SetItemIndex(v.view);
    panel.ThreeCompViewClick();
    EXPECT_EQ(Slots.ShownLineCount, v.lines);
    EXPECT_EQ(window_->ImageInfo[3]->isVisible(), v.info3);
  }
  panel.ThreeCompSortBox->SetItemIndex(0);
  panel.ThreeCompSortBoxClick();
  EXPECT_EQ(Slots.ShownLineCount, 1);
  EXPECT_FALSE(window_->ImageInfo[3]->isVisible());
  EXPECT_FALSE(panel.ThreeCompView->isEnabled());
}

}  // namespace
