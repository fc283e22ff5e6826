// The 2D window as the program links it: what opening a line does to the
// tools of the line before, stepping to the next file, the CMP panel's layout
// and its second axis, and the read-out over the layer show's velocities.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QCheckBox>
#include <QListWidget>
#include <QMouseEvent>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "analysis2d/CmpProcessingPanel.h"
#include "analysis2d/DataAnalysisSatellites.h"
#include "analysis2d/DataAnalysisWindow.h"
#include "analysis2d/ImageCoordinates.h"
#include "analysis2d/ThreeCompPanel.h"
#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "platform/FileChooser.h"
#include "platform/Prompter.h"
#include "platform/RadioGroup.h"
#include "processing/OneDProcessingWindow.h"
#include "shell/MainWindow.h"
#include "shell/ProgramComposition.h"
#include "shell/RawLineFixture.h"
#include "shell/ShellFixture.h"
#include "shell/Startup.h"
#include "shell/StepDialogDriving.h"
#include "state/AnalysisState.h"
#include "state/AnalysisToolsState.h"
#include "state/CmpPanelState.h"
#include "state/DisplaySettings.h"
#include "state/GlobalSettings.h"
#include "state/LayerShowState.h"
#include "state/LineSlots.h"
#include "state/ProfileState.h"
#include "support/ProfileFixture.h"

namespace fs = std::filesystem;

namespace {

constexpr int kTraces = 12, kSamples = 40;

class DataAnalysisOpeningInProgramTest : public ShellTest {
 protected:
  void Start() {
    Startup.ApplicationTitle = kFullTitle;
    program_ = std::make_unique<ProgramComposition>(
        ProgramStart{programDir().string(), settingsDir().string(), std::string()});
    program_->MainWindow().N2Ddataanalysis1->trigger();
  }
  void TearDown() override {
    program_.reset();
    ShellTest::TearDown();
  }

  // A profile of 1 ns samples from 0, traces 1 m apart from 0, its header
  // beside it; Header fills in what differs.
  fs::path WriteProfile(const fs::path& Data, vtest::SampleGenerator Sample, int Traces = kTraces,
                        int Samples = kSamples, vtest::HeaderFiller Geometry = {},
                        const std::function<void()>& Header = {}) {
    project_.MakeCurrentProject();
    fs::create_directories(Data.parent_path());
    return WriteLineAt(Data, {.traces = Traces,
                              .samples = Samples,
                              .sample = std::move(Sample),
                              .header = std::move(Geometry),
                              .formatCode = format_,
                              .adjust = [&] {
                                AxesAlongX();
                                if (Header) Header();
                              }});
  }
  fs::path WriteLine(const std::string& Name = "LINE") {
    return WriteProfile(project_.rawData() / (Name + ".DAT"), [](int t, int s) { return float((t * 3 + s) % 11); });
  }

  TDataAnalysis& Window() const { return program_->DataAnalysisWindow(); }
  void OpenWith(QAction* Command, const std::vector<fs::path>& Files) {
    ScopedScriptedFileChooser chooser;
    std::vector<std::string> names;
    for (const fs::path& f : Files) names.push_back(f.string());
    chooser->answers.push_back(names);
    Command->trigger();
  }

  static void Send(QWidget* W, QPoint At) {
    QMouseEvent e(QEvent::MouseMove, QPointF(At), W->mapToGlobal(QPointF(At)), Qt::NoButton, Qt::NoButton,
                  Qt::NoModifier);
    QApplication::sendEvent(W, &e);
  }

  std::unique_ptr<ProgramComposition> program_;
  vtest::ProfileFixture project_;
  int format_ = 3;
};

// A line opened into slot 1 ends the three-component view and the GPS
// following of the line before; the 1-4 open as well; a second line ends only
// the three-component view.
TEST_F(DataAnalysisOpeningInProgramTest, OpeningALineEndsTheThreeComponentViewAndTheGpsFollowing) {
  Start();
  TDataAnalysis& w = Window();
  const fs::path line = WriteLine(), other = WriteLine("OTHER");
  OpenWith(w.rohdata1, {line});
  struct Case {
    const char* what;
    QAction* command;
    std::vector<fs::path> files;
    bool gpsEnds;
  };
  for (const Case& c : {Case{"slot 1", w.rohdata1, {other}, true}, Case{"lines 1-4", w.rohdata14, {line, other}, true},
                        Case{"slot 2", w.rohdata2, {other}, false}}) {
    SCOPED_TRACE(c.what);
    if (!w.Speed3Comp->isChecked()) w.Speed3Comp->click();
    if (!w.SpeedGPSCom->isChecked()) w.SpeedGPSCom->click();
    ASSERT_TRUE(w.Speed3Comp->isChecked());
    ASSERT_TRUE(w.SpeedGPSCom->isChecked());
    OpenWith(c.command, c.files);
    EXPECT_FALSE(w.Speed3Comp->isChecked());
    EXPECT_FALSE(Plot.ThreeComponentMode);
    EXPECT_TRUE(SatellitesOf(w).ThreeCompPanel->isHidden());
    EXPECT_EQ(w.SpeedGPSCom->isChecked(), !c.gpsEnds);
    EXPECT_EQ(w.GpsComSynchronization->isChecked(), !c.gpsEnds);
  }
}

// With the pick tool on, a shot line whose receivers all lie at 0 is offered
// the file header's positions again when the next line is opened.
TEST_F(DataAnalysisOpeningInProgramTest, OpeningWhilePickingOffersTheFileHeaderReceiverPositions) {
  Start();
  TDataAnalysis& w = Window();
  const fs::path shot = WriteProfile(project_.rawData() / "SHOT.DAT", [](int t, int s) { return float((t + s) % 5); },
                                     kTraces, kSamples, {}, [] { Profile.ProfileDataType = 1; });
  OpenWith(w.rohdata1, {shot});
  ScopedScriptedPrompter prompter;
  prompter->answers = {PromptAnswer::No, PromptAnswer::No};
  w.SpeedPick->click();
  ASSERT_TRUE(w.SpeedPick->isChecked());
  const std::string question =
      "traceheader receiver geometries are all 0 - automatic acutalizing based on the fileheader coordinates";
  ASSERT_TRUE(prompter->sawText(question + "??"));
  OpenWith(w.rohdata1, {shot});
  EXPECT_TRUE(prompter->sawText(question + "?"));
}

// "next" and "prev." load the core file of the line they step to, and untick
// the cores for a line without one.
TEST_F(DataAnalysisOpeningInProgramTest, NextAndPreviousFileLoadTheCoresOfTheirLine) {
  Start();
  TDataAnalysis& w = Window();
  const auto sample = [](int t, int s) { return float((t + s) % 5); };
  const fs::path a = WriteProfile(project_.procData() / "A.00T", sample);
  const fs::path b = WriteProfile(project_.procData() / "B.00T", sample);
  fs::create_directories(project_.root() / "ASCII");
  std::ofstream(project_.root() / "ASCII" / "B.COR") << "CORE 1\r\n2 0 0\r\n1 1.5 0 0.1 0.1\r\n";
  GlobalSettings.CoreAutoLoad = true;
  OpenWith(w.procdata1, {a});
  ASSERT_EQ(Files.DataFileNames[1], a.string());
  EXPECT_FALSE(w.Coredata1->isChecked());
  w.SpeedButton18->click();
  ASSERT_EQ(fs::path(Files.DataFileNames[1]).filename(), "B.00T");
  EXPECT_TRUE(w.Coredata1->isChecked());
  w.SpeedButton19->click();
  ASSERT_EQ(fs::path(Files.DataFileNames[1]).filename(), "A.00T");
  EXPECT_FALSE(w.Coredata1->isChecked());
}

// An open whose file dialog is cancelled leaves the slots, the current
// profile and the window as they were, whichever command or quick-open button
// opened it; the next step still works on the primary line.
TEST_F(DataAnalysisOpeningInProgramTest, ACancelledOpenChangesNothing) {
  Start();
  TDataAnalysis& w = Window();
  const fs::path line = WriteLine(), other = WriteLine("OTHER");
  OpenWith(w.rohdata1, {line});
  OpenWith(w.rohdata2, {other});
  ASSERT_TRUE(Plot.PlotShowSecondLine);
  struct Seen {
    std::vector<std::string> names;
    int32_t traces, samples, shown;
    bool second, overlay, rotated;
    std::vector<std::string> captions;
    std::string secondMode;
    QImage first, secondImage;
  };
  const auto seen = [&] {
    return Seen{{Files.DataFileNames.begin() + 1, Files.DataFileNames.begin() + 5},
                Profile.NumberOfTraces,
                Profile.NumberOfSamples,
                Slots.ShownLineCount,
                Plot.PlotShowSecondLine,
                Plot.SplitOverlay,
                Plot.PlotRotated90,
                {w.SpeedButton8->text().toStdString(), w.SpeedButton24->text().toStdString(),
                 w.SpeedButton25->text().toStdString(), w.import1->text().toStdString()},
                Analysis.SecondFileMode,
                w.Image[1]->Picture,
                w.Image[2]->Picture};
  };
  const Seen before = seen();
  ASSERT_EQ(before.traces, kTraces);
  struct Case {
    const char* what;
    std::function<void()> open;
  };
  const Case cases[] = {
      {"rohdata1", [&] { w.rohdata1->trigger(); }},
      {"procdata1", [&] { w.procdata1->trigger(); }},
      {"procdatafilter1", [&] { w.procdatafilter1->trigger(); }},
      {"rohdata2", [&] { w.rohdata2->trigger(); }},
      {"procdata2", [&] { w.procdata2->trigger(); }},
      {"procdatafilter2", [&] { w.procdatafilter2->trigger(); }},
      {"rohdata14", [&] { w.rohdata14->trigger(); }},
      {"procdata14", [&] { w.procdata14->trigger(); }},
      {"procdatafilter14", [&] { w.procdatafilter14->trigger(); }},
      {"proc", [&] { w.SpeedButton8->click(); }},
      {"raw", [&] { w.SpeedButton24->click(); }},
      {"second raw", [&] { w.SpeedButton25->click(); }},
      {"crosshole load", [&] {
         GlobalSettings.CrossholeMode = true;
         w.SpeedButton8->click();
         GlobalSettings.CrossholeMode = false;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScopedScriptedFileChooser cancelling;
    c.open();
    ASSERT_EQ(cancelling->asked.size(), 1u) << "no open dialog";
    const Seen after = seen();
    EXPECT_EQ(after.names, before.names);
    EXPECT_EQ(after.traces, before.traces);
    EXPECT_EQ(after.samples, before.samples);
    EXPECT_EQ(after.shown, before.shown);
    EXPECT_EQ(after.second, before.second);
    EXPECT_EQ(after.overlay, before.overlay);
    EXPECT_EQ(after.rotated, before.rotated);
    EXPECT_EQ(after.captions, before.captions);
    EXPECT_EQ(after.secondMode, before.secondMode);
    EXPECT_TRUE(after.first == before.first) << "line 1 drawn anew";
    EXPECT_TRUE(after.secondImage == before.secondImage) << "line 2 drawn anew";
  }
  // The next step runs on line 1.
  prompter_->clear();
  w.DeclippingArithmetic->trigger();
  TOneDProcessing& step = program_->FilterStepDialog();
  ASSERT_TRUE(step.isVisible());
  stepdialog::Choose(step, "addition");
  step.ProcessingLabelSpinEdit->setValue(3);
  step.Start->click();
  for (const auto& m : prompter_->shown) ADD_FAILURE() << m.text;
  EXPECT_TRUE(fs::exists(project_.procData() / "LINE.03T"));
  step.close();
}

// Shot s (1, 2) at x = 3 (s - 1), its six receivers 1..6 m beyond it.
class CmpInProgramTest : public DataAnalysisOpeningInProgramTest {
 protected:
  TDataAnalysis& OpenSurvey() {
    GlobalSettings.CheckDiskSpaceSetting = 0;
    const fs::path data =
        WriteProfile(project_.rawData() / "SURVEY.DAT", [](int t, int s) { return float(t * 100 + s); }, 12, 16,
                     [](int t, TTraceRecordWithSamples& h) {
                       const int shot = (t - 1) / 6 + 1, channel = (t - 1) % 6 + 1;
                       h.ShotX = 3.0 * (shot - 1);
                       h.ReceiverX = h.ShotX + channel;
                       h.CMPX = (h.ShotX + h.ReceiverX) / 2;
                       h.FieldRecordNumber = shot;
                     });
    OpenWith(Window().rohdata1, {data});
    return Window();
  }
  static bool DataAreaBlank(const QImage& Picture) {
    const QRgb background = Picture.pixel(Picture.width() / 2, Picture.height() / 2) & 0xFFFFFF;
    for (int y = Slots.PlotMarginTop; y < Picture.height() - Slots.PlotMarginBottom; y += 3)
      for (int x = Slots.PlotMarginLeft; x < Picture.width() - Slots.PlotMarginRight; x += 3)
        if ((Picture.pixel(x, y) & 0xFFFFFF) != background) return false;
    return true;
  }
};

// The CMP panel coming lays the window out for its room and leaves line 1
// undrawn until ensembles are shown; the panel going draws the line again.
TEST_F(CmpInProgramTest, TheCmpPanelLeavesLineOneUndrawnUntilEnsemblesAreShown) {
  Start();
  TDataAnalysis& w = OpenSurvey();
  ASSERT_FALSE(DataAreaBlank(w.Image[1]->Picture));
  const int areaBefore = Analysis.ImageAreaHeight;
  w.SpeedCMPProcessing->click();
  QApplication::processEvents();
  ASSERT_TRUE(CmpProcessingPanelOf(w).isVisible());
  EXPECT_LT(Analysis.ImageAreaHeight, areaBefore);
  EXPECT_EQ(w.Image[1]->Picture.height(), w.Image[1]->height());
  EXPECT_TRUE(DataAreaBlank(w.Image[1]->Picture));
  w.SpeedCMPProcessing->click();
  QApplication::processEvents();
  EXPECT_GT(Analysis.ImageAreaHeight, areaBefore - 2);
  EXPECT_FALSE(DataAreaBlank(w.Image[1]->Picture));
}

// A second axis other than the sort kind takes half as much room again above
// the ensembles; choosing the sort kind's own axis, or a new sort kind, gives
// the room back.
TEST_F(CmpInProgramTest, ASecondAxisWidensTheRoomAboveTheEnsembles) {
  Start();
  TDataAnalysis& w = OpenSurvey();
  w.SpeedCMPProcessing->click();
  TCmpProcessingPanel& panel = CmpProcessingPanelOf(w);
  panel.CMPSortingGroup->Item(1)->click();  // shot
  panel.ShowCMP->click();
  ASSERT_TRUE(CmpPanel.CMPEnsemblesShown);
  const int room = Slots.PlotMarginTop;
  ASSERT_GT(room, 0);
  struct Step {
    const char* what;
    RadioGroup* group;
    int item;
    int expected;
  };
  for (const Step& s : {Step{"second axis CMP", panel.ShowSecondAxis, 0, int(std::lrint(room * 1.5))},
                        Step{"second axis shot again", panel.ShowSecondAxis, 1, room},
                        Step{"second axis f-rec.", panel.ShowSecondAxis, 4, int(std::lrint(room * 1.5))},
                        Step{"sort kind CMP", panel.CMPSortingGroup, 0, room}}) {
    SCOPED_TRACE(s.what);
    s.group->Item(s.item)->click();
    panel.ShowCMP->click();
    EXPECT_EQ(Slots.PlotMarginTop, s.expected);
  }
}

// Over the layer show filled with velocities the amplitude read-out of image 2
// gives the layer-velocity raster at the cursor's trace and sample of the
// raster's own grid.
TEST_F(DataAnalysisOpeningInProgramTest, TheLayerShowReadsTheLayerVelocityAtTheCursor) {
  Start();
  TDataAnalysis& w = Window();
  OpenWith(w.rohdata1, {WriteLine()});
  // The raster: traces 2 m apart, 0.5 m deep samples, value 1000 x trace + sample.
  const fs::path raster =
      WriteProfile(project_.rawData() / "LAYERS.DAT", [](int t, int s) { return float(1000 * t + s); }, 8, 120, {},
                   [] {
                     Profile.TraceIncrement = 2;
                     Profile.ProfileEnd = 14;
                     Profile.TimeIncrement = 0.5f;
                     Profile.TimeRange = 60;
                     Profile.TimeDimension = "METER";
                   });
  w.SpeedLayerShow->click();
  ASSERT_TRUE(w.SpeedLayerShow->isChecked());
  if (!w.ShowAmplitudes->isChecked()) w.ShowAmplitudes->trigger();
  w.LayerShowFill->click();
  w.LayerShowFillWithVelocities->click();
  ASSERT_TRUE(w.LayerShowFillWithVelocities->isChecked());
  Files.DataFileNames[7] = raster.string();
  // The depth picture as the layer-show drawing leaves it: 0.5 m per pixel below its margin.
  PlotSlotView& depth = Slots.View[2];
  depth.PlotOriginX = Slots.View[1].PlotOriginX;
  depth.PlotEndX = Slots.View[1].PlotEndX;
  depth.XUnitsPerPixel = Slots.View[1].XUnitsPerPixel;
  depth.PlotOriginY = 0;
  depth.PlotEndY = 100;
  depth.YUnitsPerPixel = 0.5f;
  LayerShow.SavedPlotMarginTop = Slots.PlotMarginTop;
  const int width = w.Image[2]->width() - Slots.PlotMarginLeft - Slots.PlotMarginRight;
  for (double part : {0.3, 0.7}) {
    SCOPED_TRACE(part);
    Send(w.Image[2], QPoint(Slots.PlotMarginLeft + int(part * width), Slots.PlotMarginTop + 21));
    const double x = w.ShowCoordinates->item(0)->text().mid(3).trimmed().toDouble();
    const double y = w.ShowCoordinates->item(1)->text().mid(3).trimmed().toDouble();
    const QString a = w.ShowDepthAmplitude->item(0)->text();
    ASSERT_TRUE(a.startsWith("A: ")) << a.toStdString();
    const long trace = std::lrint(x / 2) + 1, sample = std::lrint(y / 0.5) + 1;
    EXPECT_DOUBLE_EQ(a.mid(3).trimmed().toDouble(), double(1000 * trace + sample)) << a.toStdString();
  }
  // The line stays current for the read-outs that follow.
  EXPECT_EQ(Profile.NumberOfTraces, kTraces);
}

// With the velocity adaptation on, "<" and ">" belong to it and every other
// key passes: Esc leaves an autoscroll running to its end.
TEST_F(DataAnalysisOpeningInProgramTest, EscWithTheAdaptationOnLeavesTheAutoscrollRunning) {
  Start();
  TDataAnalysis& w = Window();
  OpenWith(w.rohdata1, {WriteProfile(project_.rawData() / "WIDE.DAT", [](int t, int s) { return float((t + s) % 9); },
                                     200, kSamples)});
  w.SpeedVelAdaptation->click();
  ASSERT_TRUE(w.SpeedVelAdaptation->isChecked());
  for (int i = 0; i < 15; ++i) w.SpeedButton12->click();
  w.AutoScrollDelay->setValue(0);
  const int maximum = w.HorScroll[1].Max;
  ASSERT_GT(maximum, 3);
  w.HorScrollBar[1]->triggerAction(QAbstractSlider::SliderToMaximum);
  ASSERT_EQ(w.HorScroll[1].Position, maximum);
  QTimer::singleShot(0, &w, [&w] { QTest::keyClick(&w, Qt::Key_Escape); });
  w.SpeedButton2->click();
  EXPECT_EQ(w.HorScroll[1].Position, w.HorScroll[1].Min);
}

// Exchanging the lines ends a trace-gain adjustment of the old primary line,
// and the new one's data format decides whether "adjust trace gain" is offered.
TEST_F(DataAnalysisOpeningInProgramTest, ExchangingTheLinesEndsTheTraceGainAdjustment) {
  Start();
  TDataAnalysis& w = Window();
  const fs::path gained = WriteLine();
  format_ = 1;
  const fs::path plain = WriteLine("PLAIN");
  OpenWith(w.rohdata1, {gained});
  OpenWith(w.rohdata2, {plain});
  ASSERT_TRUE(w.adjusttracegain1->isEnabled());
  w.adjusttracegain1->trigger();
  ASSERT_TRUE(w.adjusttracegain1->isChecked());
  w.SpeedButton15->click();
  ASSERT_EQ(Files.DataFileNames[1], plain.string());
  EXPECT_FALSE(w.adjusttracegain1->isChecked());
  EXPECT_FALSE(w.adjusttracegain1->isEnabled());
  w.SpeedButton15->click();
  ASSERT_EQ(Files.DataFileNames[1], gained.string());
  EXPECT_TRUE(w.adjusttracegain1->isEnabled());
}

// The camera picture nearest to the cursor's trace is shown, and line 1
// marks the trace it was taken at.
TEST_F(DataAnalysisOpeningInProgramTest, TheCameraPictureShownIsMarkedOnLineOne) {
  Start();
  TDataAnalysis& w = Window();
  OpenWith(w.rohdata1, {WriteProfile(project_.rawData() / "LINE.DAT", [](int t, int s) { return float((t + s) % 3); },
                                     30, kSamples)});
  const fs::path a = project_.root() / "CAM00000005.JPG", b = project_.root() / "CAM00000020.JPG";
  QImage red(8, 8, QImage::Format_RGB32), blue(8, 8, QImage::Format_RGB32);
  red.fill(Qt::red);
  blue.fill(Qt::blue);
  ASSERT_TRUE(red.save(QString::fromStdString(a.string()), "PNG"));
  ASSERT_TRUE(blue.save(QString::fromStdString(b.string()), "PNG"));
  {
    ScopedScriptedFileChooser chooser;
    chooser->answers.push_back({a.string(), b.string()});
    SatellitesOf(w).viewcameratracenumber1->trigger();
  }
  ASSERT_TRUE(SatellitesOf(w).viewcameraimages1->isChecked());
  const auto pixel = [](double distance, double time) {
    int x = 0, y = 0;
    DataToImagePixel(x, y, 1, distance, time);
    return QPoint(x, y);
  };
  // Trace 18 lies nearest to the picture of trace 20; the read-out works on every other move.
  for (int i = 0; i < 2; ++i) Send(w.Image[1], pixel(17, 20));
  ASSERT_EQ(AnalysisTools.ViewImageFileName, b.string());
  const QImage& shown = w.Image[1]->Picture;
  const QImage& clean = w.ImageWork[1];
  ASSERT_EQ(shown.size(), clean.size());
  const int markColumn = pixel(19, 20).x();
  int differing = 0;
  for (int x = 0; x < shown.width(); ++x)
    for (int y = 0; y < shown.height(); ++y)
      if ((shown.pixel(x, y) & 0xFFFFFF) != (clean.pixel(x, y) & 0xFFFFFF)) {
        ++differing;
        EXPECT_LE(std::abs(x - markColumn), 8) << "column " << x;
        break;
      }
  EXPECT_GT(differing, 0);
}

// The copied picture shows the colour bar on white, and the window keeps it
// on its own background.
TEST_F(DataAnalysisOpeningInProgramTest, TheCopiedPictureShowsTheColourBarOnWhite) {
  Start();
  TDataAnalysis& w = Window();
  OpenWith(w.rohdata1, {WriteLine()});
  w.ShowColorBars->trigger();
  ASSERT_TRUE(w.ShowColorBars->isChecked());
  const QImage& legend = w.ColorBarsImage->Picture;
  ASSERT_FALSE(legend.isNull());
  const QRgb face = legend.pixel(0, 0) & 0xFFFFFF;
  ASSERT_NE(face, 0xFFFFFFu);
  QGuiApplication::clipboard()->clear();
  w.SpeedButton5->click();
  const QImage copied = QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32);
  ASSERT_FALSE(copied.isNull());
  // The bar's grey steps and the text's edges may meet the face colour here
  // and there; the background behind the bar would fill most of its box.
  int faced = 0;
  for (int y = 0; y < copied.height(); ++y)
    for (int x = 0; x < copied.width(); ++x) faced += (copied.pixel(x, y) & 0xFFFFFF) == face;
  EXPECT_LT(faced, legend.width() * legend.height() / 10);
  EXPECT_EQ(w.ColorBarsImage->Picture.pixel(0, 0) & 0xFFFFFF, face);
}

// Editing the comment markers ends the layer show, keeps the amplitude
// read-out on, and lists the line's markers.
TEST_F(DataAnalysisOpeningInProgramTest, EditingCommentMarkersEndsTheLayerShow) {
  Start();
  TDataAnalysis& w = Window();
  OpenWith(w.rohdata1, {WriteLine()});
  w.SpeedLayerShow->click();
  ASSERT_TRUE(w.SpeedLayerShow->isChecked());
  if (w.ShowAmplitudes->isChecked()) w.ShowAmplitudes->trigger();
  ASSERT_FALSE(w.ShowAmplitudes->isChecked());
  w.editcommentmarker1->trigger();
  ASSERT_TRUE(w.editcommentmarker1->isChecked());
  EXPECT_FALSE(w.SpeedLayerShow->isChecked());
  EXPECT_TRUE(w.LayerShowPanel->isHidden());
  EXPECT_TRUE(w.SecondToPrimary->isEnabled());
  EXPECT_TRUE(w.ShowAmplitudes->isChecked());
  EXPECT_TRUE(w.CommentMarkerPanel->isVisible());
}

}  // namespace
