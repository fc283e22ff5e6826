// The frame of the CMP velocity window in the program as main builds it: the
// recent gathers of the File menu, the ensemble's own model file, the file
// lines above the images, the coordinate read-outs, the least image height
// and the status lines of an analysis.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTabBar>
#include <QTest>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <utility>

#include "analysis2d/CmpVelocityWindowServices.h"
#include "analysis2d/DataAnalysisWindow.h"
#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "core/InputQueryForm.h"
#include "output/PrintTestSupport.h"
#include "platform/FileChooser.h"
#include "platform/PrintDevice.h"
#include "platform/Progress.h"
#include "platform/Prompter.h"
#include "platform/RadioGroup.h"
#include "shell/CmpWindowFixture.h"
#include "PrintWindowAnswer.h"
#include "shell/MainWindow.h"
#include "shell/ProgramComposition.h"
#include "shell/ShellFixture.h"
#include "shell/Startup.h"
#include "state/CmpGeometryState.h"
#include "state/DisplaySettings.h"
#include "state/ImportState.h"
#include "state/LineSlots.h"
#include "state/PrintSettings.h"
#include "state/ProfileState.h"
#include "state/VelocityModelState.h"
#include "support/ModalAnswers.h"
#include "support/ProfileFixture.h"
#include "support/WholeFile.h"
#include "velocity/MoveoutTime.h"
#include "velocity/VelocityModelFiles.h"
#include "velocity/VorNmoForm.h"

namespace {

namespace fs = std::filesystem;

class CmpVelocityWindowFrame : public CmpWindowTest {
 protected:
  void SetUp() override {
    CmpWindowTest::SetUp();
    Startup.ApplicationTitle = "Vorlen-Win";
    program = std::make_unique<ProgramComposition>(ProgramStart{programDir().string(), settingsDir().string(), ""});
    project.MakeCurrentProject();
    SetRadarGather(float(kDt), kStart, float(kDx));
  }
  void TearDown() override {
    if (VorNmoForm()) delete VorNmoForm();
    program.reset();
    CmpWindowTest::TearDown();
  }
  // A gather of the one hyperbola as raw data with its header.
  fs::path WriteGather(const char* name, int traces = 8) {
    return CmpWindowTest::WriteGather(project, name, ReflectionGather(traces, 120));
  }
  QPointer<TVorNmoForm> OpenWindow() { return OpenCmpWindow(program->MainWindow()); }
  // "rawdata" of "&Load data" with the gather chosen.
  void LoadByMenu(TVorNmoForm& w, const fs::path& gather) {
    chooser->answers.push_back({gather.string()});
    w.rohdata1->trigger();
  }
  // The gather loaded and its semblance computed from 0.06 to 0.16 m/ns by 0.01.
  void LoadAndAnalyse(TVorNmoForm& w, const fs::path& gather) {
    LoadByMenu(w, gather);
    w.TabControl2->setCurrentIndex(1);
    w.MinVelocity1->setText("0.06");
    w.MaxVelocity1->setText("0.16");
    w.VelocityIncrement->setText("0.01");
    w.StartAnalysis->click();
    ASSERT_TRUE(w.AnalysisMap.Valid);
  }
  static QStringList RecentEntries(const TVorNmoForm& w) {
    QStringList out;
    bool behindExit = false;
    for (QAction* a : w.File1->actions()) {
      if (behindExit) out << a->text();
      if (a == w.exit3) behindExit = true;
    }
    return out;
  }
  static QStringList Readouts(const TVorNmoForm& w) {
    QStringList out;
    for (int i = 0; i < w.ShowCoordinates->count(); ++i) out << w.ShowCoordinates->item(i)->text();
    return out;
  }
  // The first two read-outs (distance or depth, and time) with the mouse over a point of the data image.
  static std::pair<double, double> ReadoutAt(TVorNmoForm& w, QPoint At) {
    QTest::mouseMove(w.DataImage1, At);
    const QStringList r = Readouts(w);
    EXPECT_GE(r.size(), 2);
    return r.size() < 2 ? std::pair(0.0, 0.0)
                        : std::pair(r[0].mid(3).trimmed().toDouble(), r[1].mid(3).trimmed().toDouble());
  }

  std::unique_ptr<ProgramComposition> program;
  vtest::ProfileFixture project;
  ScopedScriptedFileChooser chooser;
};

// Loads keep four distinct gathers, newest first; a window opened again lists
// them before any load.
TEST_F(CmpVelocityWindowFrame, RecentGathersAreListedAlsoByAWindowOpenedAgain) {
  std::vector<fs::path> gathers;
  for (const char* name : {"G1", "G2", "G3", "G4", "G5"}) gathers.push_back(WriteGather(name));
  QPointer<TVorNmoForm> w = OpenWindow();
  ASSERT_TRUE(w);
  const auto entry = [&](int n, int gather) {
    return QString("&%1 %2").arg(n).arg(QString::fromStdString(gathers[size_t(gather - 1)].string()));
  };
  struct Step {
    int load;
    QStringList expected;
  };
  const Step steps[] = {
      {1, {entry(1, 1)}},
      {1, {entry(1, 1)}},  // the same gather again: one entry
      {2, {entry(1, 2), entry(2, 1)}},
      {3, {entry(1, 3), entry(2, 2), entry(3, 1)}},
      {1, {entry(1, 1), entry(2, 3), entry(3, 2)}},  // moves up, no copy
      {4, {entry(1, 4), entry(2, 1), entry(3, 3), entry(4, 2)}},
      {5, {entry(1, 5), entry(2, 4), entry(3, 1), entry(4, 3)}},  // the oldest drops out
  };
  for (const Step& s : steps) {
    LoadByMenu(*w, gathers[size_t(s.load - 1)]);
    EXPECT_EQ(RecentEntries(*w), s.expected) << "after G" << s.load;
  }
  w->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_FALSE(VorNmoForm());
  w = OpenWindow();
  ASSERT_TRUE(w);
  EXPECT_EQ(RecentEntries(*w), steps[6].expected);
}

// Stepping to an ensemble without a model file makes that file the model's:
// "save" offers the ensemble's name and leaves the one before untouched.
TEST_F(CmpVelocityWindowFrame, ASteppedToEnsembleSavesIntoItsOwnModelFile) {
  WriteGather("CMP_0001");
  WriteGather("CMP_0002");
  const fs::path first = project.rawData() / "CMP_0001.VEL";
  {
    TVelocityModelArray depths{}, velocities{};
    depths[2] = depths[3] = 4;
    velocities[1] = velocities[2] = velocities[3] = 0.11f;
    int32_t count = 3;
    ASSERT_TRUE(WriteVelocityFile1D(first.string(), "t", velocities, depths, "l", count, 0, 0, false));
  }
  const auto firstBytes = fs::file_size(first);
  const auto firstTime = fs::last_write_time(first);
  Import.FileNameList[1] = "CMP_0001";
  Import.FileNameList[2] = "CMP_0002";
  CmpGeometry.EnsembleFileCount = 2;

  // The user takes whatever name "save" offers.
  struct TakesTheOffer : ScriptedPrompter {
    std::vector<std::string> offered;
    Prompter* before = SetPrompter(this);
    ~TakesTheOffer() override { SetPrompter(before); }
    bool inputText(const std::string& caption, const std::string& prompt, std::string& value) override {
      ScriptedPrompter::inputText(caption, prompt, value);
      offered.push_back(value);
      return true;
    }
  } prompter;
  QWidget owner;
  ASSERT_TRUE(CurrentCmpVelocityWindowServices().ShowCmpVelocityWindow(&owner));
  QPointer<TVorNmoForm> w = VorNmoForm();
  ASSERT_TRUE(w);
  EXPECT_EQ(fs::path(VelocityModels.Vel1DFileName).filename(), "CMP_0001.VEL");
  EXPECT_FLOAT_EQ(VelocityModels.Vel1DVelocities[1], 0.11f);
  w->NextCMP->click();
  EXPECT_EQ(Files.VelocityFileName, "CMP_0002");
  EXPECT_FALSE(prompter.sawText("do you wish to load the corresponding model file"));
  EXPECT_EQ(w->ModelImageInfo->text(), "CMP_0002.VEL");
  w->SaveModel->click();
  ASSERT_EQ(prompter.offered.size(), 1u);
  EXPECT_EQ(prompter.offered[0], "CMP_0002.VEL");
  EXPECT_TRUE(fs::exists(project.rawData() / "CMP_0002.VEL"));
  EXPECT_EQ(fs::file_size(first), firstBytes);
  EXPECT_EQ(fs::last_write_time(first), firstTime);
}

// A gather with a lateral S/R distance loaded while no ensembles are stepped
// offers to set it to zero, once, and the distance alone changes in its
// header; a recent entry and a load beside the 2D window's ensembles do not
// ask.
TEST_F(CmpVelocityWindowFrame, ALateralOffsetIsOfferedForZeroOnlyOutsideTheEnsembles) {
  const std::string question = "S/R-distance (= lateral offset) <> 0 - do you wish to set to zero?";
  Profile.SourceReceiverDistance = 2;
  const fs::path kept = WriteGather("KEPT"), zeroed = WriteGather("ZEROED"), beside = WriteGather("BESIDE");
  Profile.SourceReceiverDistance = 0;
  // The traces 0.1 m apart as a user's header holds them.
  const fs::path zeroedHeader = HeaderFileNameFromDataName(zeroed.string());
  vtest::PutHeaderReal(zeroedHeader, 492, 0.1);
  std::string zeroedExpected = vtest::ReadWholeFile<std::string>(zeroedHeader);
  vtest::PutReal(zeroedExpected, 612, 0);
  WriteGather("CMP_0001");
  const auto onDisk = [](const fs::path& gather) {
    Files.HeaderFileName = HeaderFileNameFromDataName(gather.string());
    ReadParameterFile(1, 1, 0);
    return Profile.SourceReceiverDistance;
  };
  const auto asked = [&] {
    return std::count_if(prompter_->shown.begin(), prompter_->shown.end(),
                         [&](const ScriptedPrompter::Shown& m) { return m.text == question; });
  };
  QPointer<TVorNmoForm> w = OpenWindow();
  ASSERT_TRUE(w);
  struct Case {
    fs::path gather;
    PromptAnswer answer;
    float stored;
  };
  for (const Case& c : {Case{kept, PromptAnswer::No, 2}, Case{zeroed, PromptAnswer::Yes, 0}}) {
    prompter_->clear();
    prompter_->answers = {c.answer};
    LoadByMenu(*w, c.gather);
    EXPECT_EQ(asked(), 1) << c.gather;
    EXPECT_FLOAT_EQ(onDisk(c.gather), c.stored) << c.gather;
  }
  const std::string zeroedAfter = vtest::ReadWholeFile<std::string>(zeroedHeader);
  EXPECT_TRUE(zeroedAfter == zeroedExpected)
      << " differs in bytes " << vtest::DifferingRanges(zeroedExpected, zeroedAfter);
  prompter_->clear();
  QAction* recent = nullptr;
  for (QAction* a : w->File1->actions())
    if (a->text().endsWith(QString::fromStdString(kept.string()))) recent = a;
  ASSERT_TRUE(recent);
  recent->trigger();
  EXPECT_EQ(w->Gather.Traces, 8);
  EXPECT_EQ(asked(), 0);
  w->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

  Import.FileNameList[1] = "CMP_0001";
  CmpGeometry.EnsembleFileCount = 1;
  QWidget owner;
  ASSERT_TRUE(CurrentCmpVelocityWindowServices().ShowCmpVelocityWindow(&owner));
  w = VorNmoForm();
  ASSERT_TRUE(w);
  ASSERT_TRUE(w->NextCMP->isEnabled());
  LoadByMenu(*w, beside);
  EXPECT_EQ(w->Gather.Traces, 8);
  EXPECT_EQ(asked(), 0);
  EXPECT_FLOAT_EQ(onDisk(beside), 2);
  delete w.data();
}

// Tomography coordinates loaded by "Load &traveltimes" ask for their time
// unit; the picks then span a 512-sample frame from 0 to tmax + 40 % of their
// time span.
TEST_F(CmpVelocityWindowFrame, TomographyTravelTimesAskForTheirTimeUnit) {
  const fs::path picks = project.root() / "LINEDATA" / "TOMO.TXT";
  fs::create_directories(picks.parent_path());
  std::ofstream(picks) << "10 1 5 0 1 0\n30 1 5 0 3 0\n20 1 5 0 2 0\n";
  QPointer<TVorNmoForm> w = OpenWindow();
  ASSERT_TRUE(w);
  struct Case {
    int filter, choice;
    const char* unit;
  };
  for (const Case c : {Case{4, 1, "ns"}, Case{4, 0, "ms"}, Case{3, 1, "ns"}}) {
    chooser->answers.push_back({picks.string()});
    chooser->filterIndexAnswers.push_back(c.filter);
    bool onlyTheUnit = false;
    QString second;
    AnswerNextModalWindowAs<TInputQueryForm>([&](TInputQueryForm& form) {
      TInputQueryForm* query = &form;
      onlyTheUnit = query->ModellingDataPicksTimeDimension->isVisible() && !query->PickTraceCheck->isVisible() &&
                    !query->ExportLayerShow->isVisible();
      second = query->RadioModellingDataPicksTimeDimension->Item(1)->text();
      query->RadioModellingDataPicksTimeDimension->SetItemIndex(c.choice);
      query->CloseModellingDataPicksTimeDimension->click();
    });
    w->loadtraveltimes1->trigger();
    EXPECT_TRUE(onlyTheUnit) << c.filter;
    EXPECT_EQ(second, "ns");
    EXPECT_EQ(Profile.TimeDimension, c.unit) << c.filter << " " << c.choice;
    EXPECT_EQ(Files.VelocityFileName, "TOMO");
    ASSERT_EQ(w->TravelTimePicks.size(), 3u);
    EXPECT_EQ(Profile.NumberOfSamples, 512);
    EXPECT_FLOAT_EQ(Profile.StartTime, 10);
    EXPECT_FLOAT_EQ(Profile.TimeIncrement, 30.0f / 512);
    EXPECT_FLOAT_EQ(Slots.PlotYMin[8], 0);
    EXPECT_FLOAT_EQ(Slots.PlotYMax[8], 30 + 0.4f * 20);
  }
}

// "procdata-filter" asks for a name filter first; without one the file
// dialog keeps the procdata filter.
TEST_F(CmpVelocityWindowFrame, TheNameFilterOfProcdataFilter) {
  QPointer<TVorNmoForm> w = OpenWindow();
  ASSERT_TRUE(w);
  struct Case {
    std::vector<std::string> typed;  // none: the query is cancelled
    std::string filter;
  };
  const Case cases[] = {{{"*.01T"}, "procdata - filter |*.01T"},
                        {{}, "procdata(*.??t)|*.??t"},
                        {{""}, "procdata(*.??t)|*.??t"}};
  for (const Case& c : cases) {
    prompter_->clear();
    prompter_->inputs.assign(c.typed.begin(), c.typed.end());
    chooser->asked.clear();
    w->procdatafilter1->trigger();  // the file dialog is cancelled
    EXPECT_TRUE(prompter_->sawText("enter individual name filter"));
    ASSERT_EQ(chooser->asked.size(), 1u) << c.filter;
    EXPECT_EQ(chooser->asked[0].request.Filter, c.filter);
  }
}

// The manual zoom also works on the second line: the chosen rectangle becomes
// its plotted range, the gather keeps its own, and Reset shows it whole.
TEST_F(CmpVelocityWindowFrame, TheManualZoomOnTheSecondLine) {
  const fs::path gather = WriteGather("ZOOMGATHER", 12), second = WriteGather("ZOOMSECOND", 12);
  QPointer<TVorNmoForm> w = OpenWindow();
  ASSERT_TRUE(w);
  LoadByMenu(*w, gather);
  chooser->answers.push_back({second.string()});
  w->rohdata2->trigger();
  ASSERT_TRUE(w->DataMap2.Valid);
  const TNmoPlotMap full = w->DataMap2, gatherMap = w->DataMap;
  w->ManualZoom1->trigger();
  EXPECT_EQ(w->WorkingInfo->text(), "Choose zoom range in primary line");
  const QPoint from = full.ToPixel(0.3, 20).toPoint(), to = full.ToPixel(0.8, 40).toPoint();
  QTest::mousePress(w->DataImage2, Qt::LeftButton, {}, from);
  QTest::mouseMove(w->DataImage2, to);
  QTest::mouseRelease(w->DataImage2, Qt::LeftButton, {}, to);
  EXPECT_EQ(w->WorkingInfo->text(), "");
  ASSERT_TRUE(w->DataMap2.Valid);
  EXPECT_NEAR(w->DataMap2.OriginX, 0.3, full.XUnitsPerPixel);
  EXPECT_NEAR(w->DataMap2.EndX, 0.8, full.XUnitsPerPixel);
  EXPECT_NEAR(w->DataMap2.OriginY, 20, full.YUnitsPerPixel);
  EXPECT_NEAR(w->DataMap2.EndY, 40, full.YUnitsPerPixel);
  EXPECT_DOUBLE_EQ(w->DataMap.OriginX, gatherMap.OriginX);
  EXPECT_DOUBLE_EQ(w->DataMap.EndY, gatherMap.EndY);
  w->Reset1->trigger();
  EXPECT_DOUBLE_EQ(w->DataMap2.OriginX, full.OriginX);
  EXPECT_DOUBLE_EQ(w->DataMap2.EndX, full.EndX);
  EXPECT_DOUBLE_EQ(w->DataMap2.EndY, full.EndY);
}

// The 2D window's "&FileInfo" switches the file lines above the gather and
// the raster.
TEST_F(CmpVelocityWindowFrame, TheTwoDWindowsFileInfoSwitchesTheImageLines) {
  const fs::path gather = WriteGather("INFOGATHER", 8);
  QPointer<TVorNmoForm> w = OpenWindow();
  ASSERT_TRUE(w);
  LoadByMenu(*w, gather);
  w->TabControl2->setCurrentIndex(1);
  w->MinVelocity1->setText("0.08");
  w->MaxVelocity1->setText("0.12");
  w->VelocityIncrement->setText("0.01");
  w->StartAnalysis->click();
  ASSERT_TRUE(w->SemblanceButton->isChecked());
  QAction* fileInfo = program->DataAnalysisWindow().ImageInfo1;
  for (const bool on : {true, false, true}) {
    fileInfo->setChecked(on);
    w->Reset1->trigger();
    EXPECT_EQ(w->DataImage1Info->text(), on ? "INFOGATHER.DAT / traces: 8 / samples: 120" : "") << on;
    EXPECT_EQ(w->AnalysisImageInfo->text(), on ? "DUMMYDA0.DAT / traces: 5 / samples: 120" : "") << on;
  }
}

// Model, gather and raster read-outs in the fixed format: 5 decimals up to
// 10, 3 up to 1000, 1 above; the time images add the depth with the depth axis.
TEST_F(CmpVelocityWindowFrame, ReadoutsOfEveryImageInTheFixedFormat) {
  QPointer<TVorNmoForm> w = OpenWindow();
  ASSERT_TRUE(w);
  ASSERT_NO_FATAL_FAILURE(LoadAndAnalyse(*w, WriteGather("READGATHER", 12)));
  Plot.PlotShowDepthAxis = true;
  Plot.MediumVelocity = 0.1f;
  const QRegularExpression small("^-?\\d\\.\\d{5}$"), middle("^-?\\d{2,3}\\.\\d{3}$");
  const auto value = [](const QString& line, const char* key) {
    return line.startsWith(key) ? line.mid(int(strlen(key))).trimmed() : QString("?") + line;
  };

  // The model image: velocity (about 0.1 m/ns) and depth (a few metres).
  QTest::mouseMove(w->ModelImage, QPoint(w->ModelImage->width() / 2, w->ModelImage->height() / 3));
  QStringList r = Readouts(*w);
  ASSERT_EQ(r.size(), 3) << r.join("|").toStdString();
  EXPECT_TRUE(small.match(value(r[0], "x: ")).hasMatch()) << r[0].toStdString();
  EXPECT_TRUE(small.match(value(r[1], "y: ")).hasMatch()) << r[1].toStdString();
  EXPECT_TRUE(r[2].startsWith("layer: "));

  // The raster: velocity, a time of tens of ns and its depth.
  const QPoint onRaster = w->AnalysisMap.ToPixel(0.1, 30).toPoint();
  QTest::mouseMove(w->AnalysisImage, onRaster);
  r = Readouts(*w);
  ASSERT_EQ(r.size(), 3) << r.join("|").toStdString();
  EXPECT_TRUE(small.match(value(r[0], "x: ")).hasMatch()) << r[0].toStdString();
  EXPECT_TRUE(middle.match(value(r[1], "y: ")).hasMatch()) << r[1].toStdString();
  const double t = value(r[1], "y: ").toDouble();
  EXPECT_NEAR(value(r[2], "d: ").toDouble(), t * 0.5 * 0.1, 1e-4) << r[2].toStdString();
}

// A height that leaves the images less than 50 pixels grows the window by 50.
TEST_F(CmpVelocityWindowFrame, AWindowTooLowForItsImagesGrowsBy50Pixels) {
  QPointer<TVorNmoForm> w = OpenWindow();
  ASSERT_TRUE(w);
  const int images = w->ModelImage->height();
  ASSERT_GT(images, 100);
  const int low = w->height() - images + 30;
  w->resize(w->width(), low);
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
  EXPECT_EQ(w->height(), low + 50);
  EXPECT_EQ(w->ModelImage->height(), 80);
}

// The status window of an analysis: its task, two empty lines, the start at
// 0 % and each trial velocity's share.
TEST_F(CmpVelocityWindowFrame, TheStatusLinesOfAnAnalysis) {
  const fs::path gather = WriteGather("STATUSGATHER", 8);
  QPointer<TVorNmoForm> w = OpenWindow();
  ASSERT_TRUE(w);
  LoadByMenu(*w, gather);
  // Every line the window was given, in order.
  struct History : RecordingProgress {
    std::vector<std::string> added;
    void addLine(const std::string& text) override {
      RecordingProgress::addLine(text);
      added.push_back(text);
    }
  };
  struct Case {
    int tab;
    const char* task;
  };
  for (const Case c : {Case{1, "calculating semblance"}, Case{2, "unnormalized crosscorrelation"}}) {
    History history;
    Progress* before = SetProgress(&history);
    w->TabControl2->setCurrentIndex(c.tab);
    w->MinVelocity1->setText("0.08");
    w->MaxVelocity1->setText("0.12");
    w->VelocityIncrement->setText("0.02");
    w->StartAnalysis->click();
    SetProgress(before);
    const std::vector<std::string> expected = {c.task,           "", "", "finished:    0%", "  33 % finished",
                                               "  67 % finished", " 100 % finished"};
    EXPECT_EQ(history.added, expected) << c.task;
  }
}

// The bounds of the pixels of a colour in a picture (empty without any).
QRect InkOf(const QImage& Picture, QRgb Colour) {
  int x0 = Picture.width(), y0 = Picture.height(), x1 = -1, y1 = -1;
  for (int y = 0; y < Picture.height(); ++y)
    for (int x = 0; x < Picture.width(); ++x)
      if ((Picture.pixel(x, y) & 0xFFFFFF) == (Colour & 0xFFFFFF)) {
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
        y0 = std::min(y0, y);
        y1 = std::max(y1, y);
      }
  return x1 < 0 ? QRect() : QRect(QPoint(x0, y0), QPoint(x1, y1));
}

// The data area of a point-mode gather of zeros (long runs of the colour
// Zero) and, within it, the bounds of the white of its largest amplitudes.
struct GatherInk {
  QRect Data, Band;
};
GatherInk InkOfGather(const QImage& Picture, QRgb Zero) {
  const QImage rgb = Picture.convertToFormat(QImage::Format_RGB32);
  const QRgb zero = Zero | 0xFF000000;
  GatherInk g;
  for (int y = 0; y < rgb.height(); ++y)
    for (int x = 0, run = 0; x < rgb.width(); ++x) {
      run = rgb.pixel(x, y) == zero ? run + 1 : 0;
      if (run == 50) g.Data |= QRect(x - 49, y, 50, 1);
      else if (run > 50) g.Data |= QRect(x, y, 1, 1);
    }
  g.Band = InkOf(rgb.copy(g.Data), 0xFFFFFF).translated(g.Data.topLeft());
  return g;
}

// VSP mode turns the gather: one time of every trace, drawn across the
// picture in the other modes, stands upright in it, the distance runs down;
// the read-outs, the zoom, the scroll bars and the printout follow, and
// leaving VSP turns it back.
TEST_F(CmpVelocityWindowFrame, VspModeTurnsTheGatherDistanceDownTimeAcross) {
  constexpr int kTraces = 24, kSamples = 120, kBand = 61;  // the band's sample
  constexpr double kBandTime = kStart + (kBand - 1) * kDt, kLast = (kTraces - 1) * kDx;
  vtest::TraceFileOptions o = GatherTraces(kTraces, kSamples);
  o.distanceIncrement = kDx;
  o.sample = [](int, int i) { return i == kBand ? 1.0f : 0.0f; };
  Plot.PlotMode = "Pointmode";
  Plot.PlotShowWiggle = false;
  const fs::path gather = CmpWindowTest::WriteGather(project, "VSPBAND", o);
  QPointer<TVorNmoForm> w = OpenWindow();
  ASSERT_TRUE(w);
  LoadByMenu(*w, gather);
  ASSERT_EQ(w->Gather.Traces, kTraces);
  const QImage& picture = w->DataImage1->Picture();
  const QRgb zero = picture.pixel(picture.width() * 3 / 4, picture.height() * 3 / 4);
  const auto ink = [&] { return InkOfGather(w->DataImage1->Picture(), zero); };
  const auto readout = [&](QPoint At) { return ReadoutAt(*w, At); };

  GatherInk across = ink();
  ASSERT_FALSE(across.Band.isEmpty());
  EXPECT_GT(across.Band.width(), across.Data.width() * 9 / 10);
  EXPECT_LT(across.Band.height(), across.Data.height() / 20);
  EXPECT_NEAR(readout(across.Band.center()).second, kBandTime, 0.5);

  w->ReflectionTypeGroupBox->Item(2)->click();
  const GatherInk upright = ink();
  ASSERT_FALSE(upright.Band.isEmpty());
  EXPECT_GT(upright.Band.height(), upright.Data.height() * 9 / 10) << "the time of every trace is not upright";
  EXPECT_LT(upright.Band.width(), upright.Data.width() / 20);
  // Down the band the time stays and the distance grows from the first trace to the last.
  const auto [upperX, upperT] = readout({upright.Band.center().x(), upright.Data.top() + upright.Data.height() / 4});
  const auto [lowerX, lowerT] = readout({upright.Band.center().x(), upright.Data.top() + upright.Data.height() * 3 / 4});
  EXPECT_NEAR(upperT, kBandTime, 0.5);
  EXPECT_NEAR(lowerT, kBandTime, 0.5);
  EXPECT_NEAR(upperX, 0.25 * kLast, 0.1 * kLast);
  EXPECT_NEAR(lowerX, 0.75 * kLast, 0.1 * kLast);

  // A zoom drawn on the turned gather: distance from its height, time from its width.
  const TNmoPlotMap full = w->DataMap;
  ASSERT_TRUE(full.Rotated);
  w->ManualZoom1->trigger();
  const QPoint from = full.ToPixel(0.5, 20).toPoint(), to = full.ToPixel(1.5, 40).toPoint();
  EXPECT_LT(from.y(), to.y());
  QTest::mousePress(w->DataImage1, Qt::LeftButton, {}, from);
  QTest::mouseMove(w->DataImage1, to);
  QTest::mouseRelease(w->DataImage1, Qt::LeftButton, {}, to);
  ASSERT_TRUE(w->DataMap.Valid);
  EXPECT_NEAR(w->DataMap.OriginX, 0.5, 2 * full.XUnitsPerPixel);
  EXPECT_NEAR(w->DataMap.EndX, 1.5, 2 * full.XUnitsPerPixel);
  EXPECT_NEAR(w->DataMap.OriginY, 20, 2 * full.YUnitsPerPixel);
  EXPECT_NEAR(w->DataMap.EndY, 40, 2 * full.YUnitsPerPixel);
  // The bar under the gather scrolls its time, the bar beside it its distance.
  ASSERT_TRUE(w->HorScrollBar2->isVisible());
  w->HorScrollBar2->setValue(w->HorScrollBar2->maximum());
  EXPECT_NEAR(w->DataMap.EndY, full.EndY, 2 * full.YUnitsPerPixel);
  EXPECT_NEAR(w->DataMap.OriginX, 0.5, 2 * full.XUnitsPerPixel);
  w->VerScrollBar2->setValue(0);
  EXPECT_NEAR(w->DataMap.OriginX, full.OriginX, 2 * full.XUnitsPerPixel);
  EXPECT_NEAR(w->DataMap.EndX - w->DataMap.OriginX, 1.0, 2 * full.XUnitsPerPixel);
  w->Reset1->trigger();

  // The printout shows the gather turned as the screen does.
  {
    RecordingPrintDevice device(vtest::A4At254());
    PrintDevice* previous = SetPrintDevice(&device);
    PrintSettings.PrintXAxisLength = 8;
    PrintSettings.PrintYAxisLength = 8;
    PressPrintInNextPrintWindow();
    w->print1->trigger();
    SetPrintDevice(previous);
    ASSERT_EQ(device.Pages().size(), 1u);
    const GatherInk printed = InkOfGather(device.Pages()[0], zero);
    ASSERT_FALSE(printed.Band.isEmpty());
    EXPECT_GT(printed.Band.height(), printed.Data.height() * 9 / 10);
    EXPECT_LT(printed.Band.width(), printed.Data.width() / 20);
    // At its time across the page, as on the screen.
    const double shown = double(upright.Band.center().x() - upright.Data.left()) / upright.Data.width();
    EXPECT_NEAR(double(printed.Band.center().x() - printed.Data.left()) / printed.Data.width(), shown, 0.02);
  }

  w->ReflectionTypeGroupBox->Item(0)->click();
  across = ink();
  EXPECT_GT(across.Band.width(), across.Data.width() * 9 / 10) << "turned back";
  EXPECT_LT(across.Band.height(), across.Data.height() / 20);
}

// Travel times loaded in VSP mode get a turned frame: depth down, time
// across, each pick marked where the read-out gives its depth and time.
TEST_F(CmpVelocityWindowFrame, VspModeTurnsTheFrameOfLoadedTravelTimes) {
  const fs::path picks = project.root() / "LINEDATA" / "VSP.TXT";
  fs::create_directories(picks.parent_path());
  {
    std::ofstream out(picks, std::ios::binary);
    for (int k = 1; k <= 11; ++k) out << k << " " << 8 + 2 * k << "\r\n";
  }
  QPointer<TVorNmoForm> w = OpenWindow();
  ASSERT_TRUE(w);
  w->ReflectionTypeGroupBox->Item(2)->click();
  chooser->answers.push_back({picks.string()});
  chooser->filterIndexAnswers.push_back(2);
  w->loadtraveltimes1->trigger();
  ASSERT_EQ(w->TravelTimePicks.size(), 11u);
  const QImage& frame = w->DataImage1->Picture();
  const QRect marks = InkOf(frame, QColor(Qt::blue).rgb());
  ASSERT_FALSE(marks.isEmpty());
  // The depths fill the frame's height but for its margins; the times, 10 to 30 of 0 to 38, part of its width.
  EXPECT_GT(marks.height(), frame.height() * 7 / 10) << "the depths do not run down";
  EXPECT_LT(marks.width(), frame.width() * 7 / 10);
  const auto readout = [&](QPoint At) { return ReadoutAt(*w, At); };
  // The first pick at the upper left of the marks, the last at the lower right (their crosses reach 3 pixels).
  const auto [firstDepth, firstTime] = readout(marks.topLeft() + QPoint(3, 3));
  EXPECT_NEAR(firstDepth, 1, 0.1);
  EXPECT_NEAR(firstTime, 10, 0.3);
  const auto [lastDepth, lastTime] = readout(marks.bottomRight() - QPoint(3, 3));
  EXPECT_NEAR(lastDepth, 11, 0.1);
  EXPECT_NEAR(lastTime, 30, 0.3);
}

// The 2D window opened from the main window empties the lines it shows; the
// gather and the semblance raster of this window stay its own: "&Reset" and
// the next replot draw them as before, pictures and time axes alike.
TEST_F(CmpVelocityWindowFrame, TheGatherAndRasterStayWhenTheTwoDWindowOpens) {
  QPointer<TVorNmoForm> w = OpenWindow();
  ASSERT_TRUE(w);
  ASSERT_NO_FATAL_FAILURE(LoadAndAnalyse(*w, WriteGather("KEPTGATHER", 12)));
  ASSERT_TRUE(w->DataMap.Valid);
  const QImage gatherShown = w->DataImage1->Picture().copy(), rasterShown = w->AnalysisImage->Picture().copy();
  const TNmoPlotMap gatherMap = w->DataMap, rasterMap = w->AnalysisMap;
  program->MainWindow().N2Ddataanalysis1->trigger();
  ASSERT_TRUE(program->DataAnalysisWindow().isVisible());
  const auto replots = {std::pair<const char*, std::function<void()>>{"reset", [&] { w->Reset1->trigger(); }},
                        {"vrms", [&] { w->VelocityGroupBox->Item(0)->click(); }}};
  for (const auto& [what, replot] : replots) {
    SCOPED_TRACE(what);
    replot();
    ASSERT_TRUE(w->DataMap.Valid);
    EXPECT_DOUBLE_EQ(w->DataMap.OriginY, gatherMap.OriginY);
    EXPECT_DOUBLE_EQ(w->DataMap.EndY, gatherMap.EndY);
    EXPECT_EQ(w->DataImage1->Picture(), gatherShown);
    ASSERT_TRUE(w->AnalysisMap.Valid);
    EXPECT_DOUBLE_EQ(w->AnalysisMap.OriginY, rasterMap.OriginY);
    EXPECT_DOUBLE_EQ(w->AnalysisMap.EndY, rasterMap.EndY);
    EXPECT_EQ(w->AnalysisImage->Picture(), rasterShown);
  }
}

}  // namespace
