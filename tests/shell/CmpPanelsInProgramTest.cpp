// The CMP velocity window's panels as a user sees them, in the program as
// main builds it: the time axes of the gather and of the semblance number the
// whole gather whatever another window zoomed to, and the stack strip keeps
// its 50 pixels beside the gather and the vertical scroll bar, along the
// gather's own rows, zoomed or not.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QImage>
#include <QLineEdit>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "AxisNumberInk.h"
#include "analysis2d/DataAnalysisWindow.h"
#include "analysis2d/ImageCoordinates.h"
#include "platform/FileChooser.h"
#include "shell/CmpWindowFixture.h"
#include "shell/MainWindow.h"
#include "shell/ProgramComposition.h"
#include "shell/Startup.h"
#include "state/DisplaySettings.h"
#include "state/ProfileState.h"
#include "state/VelocityModelState.h"
#include "support/ProfileFixture.h"
#include "velocity/VelocityModelFiles.h"
#include "velocity/VorNmoForm.h"

namespace {

namespace fs = std::filesystem;

// 24 traces at offsets 10 .. 240 m, 500 samples of 2 ms, and two
// reflections: 50 ms at 1500 m/s and 150 ms at 2000 m/s.
constexpr int kGatherTraces = 24, kGatherSamples = 500;
constexpr double kSampleMs = 2, kFirstOffset = 10, kOffsetStep = 10;
struct Reflection {
  double t0, v;
};
constexpr Reflection kReflections[] = {{50, 1500}, {150, 2000}};

float GatherSample(int k, int i) {
  const double t = (i - 1) * kSampleMs, x = kFirstOffset + (k - 1) * kOffsetStep;
  double s = 0;
  for (const Reflection& r : kReflections) {
    const double v = r.v / 1000;  // m/ms
    const double d = (t - std::sqrt(r.t0 * r.t0 + x * x / (v * v))) / 6;
    s += 1000 * (1 - 2 * d * d) * std::exp(-d * d);
  }
  return float(s);
}

class CmpPanels : public CmpWindowTest {
 protected:
  void SetUp() override {
    CmpWindowTest::SetUp();
    project.MakeCurrentProject();
    SetSeismicGather(float(kSampleMs), float(kOffsetStep), kFirstOffset);
    vtest::TraceFileOptions o = GatherTraces(kGatherTraces, kGatherSamples);
    o.sample = GatherSample;
    o.header = [](int k, TTraceRecordWithSamples& h) { h.Distance = kFirstOffset + (k - 1) * kOffsetStep; };
    gather = WriteGather(project, "SÜDCMP", o);
  }
  void TearDown() override {
    if (VorNmoForm()) delete VorNmoForm();
    program.reset();
    CmpWindowTest::TearDown();
  }
  // The program, with the gather shown in the 2D window when asked.
  void StartProgram(bool WithGather) {
    Startup.ApplicationTitle = kFullTitle;
    program = std::make_unique<ProgramComposition>(
        ProgramStart{programDir().string(), settingsDir().string(), WithGather ? gather.string() : ""});
    if (!WithGather) return;
    program->MainWindow().show();
    QElapsedTimer clock;
    clock.start();
    while (Files.DataFileNames[1].empty() && clock.elapsed() < 20000)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  }
  static void RunSemblance(TVorNmoForm& w) {
    w.TabControl2->setCurrentIndex(1);
    w.MinVelocity1->setText("1000");
    w.MaxVelocity1->setText("3000");
    w.VelocityIncrement->setText("50");
    w.TimeWindowEdit->setText("10");
    w.StartAnalysis->click();
  }
  static void Drag(QWidget* image, QPoint from, QPoint to) {
    QTest::mousePress(image, Qt::LeftButton, {}, from);
    QTest::mouseMove(image, to);
    QTest::mouseRelease(image, Qt::LeftButton, {}, to);
  }

  std::unique_ptr<ProgramComposition> program;
  vtest::ProfileFixture project;
  fs::path gather;
};

// The row of the tick each number of a vertical axis stands at, for the
// numbers that stand whole in the left margin of a panel as shown: a number
// is written centred on its tick. The topmost find counts ("100" also
// stands in "1000").
std::map<int, int> TimeNumberRows(const QImage& Shown, int MarginLeft, const std::vector<int>& Values) {
  // Left of the ticks, which reach a few pixels out from the axis line.
  const QImage margin = Shown.copy(0, 0, MarginLeft - 8, Shown.height());
  std::map<int, int> rows;
  for (int value : Values) {
    const QImage drawing = NumberDrawing(std::to_string(value));
    const std::vector<QRect> found = WhereDrawn(margin, drawing, false, true);
    if (found.empty()) continue;
    // The drawing's text cell starts 4 pixels down; its ink a little lower.
    const auto inked = [&](int y) {
      for (int x = 0; x < drawing.width(); ++x)
        if (qGray(drawing.pixel(x, y)) < 128) return true;
      return false;
    };
    int inkTop = 0;
    while (inkTop < drawing.height() && !inked(inkTop)) ++inkTop;
    const int cellTop = found.front().top() + 1 - (inkTop - 4);
    rows[value] = cellTop + (drawing.height() - 8) / 2;
  }
  return rows;
}

// The first and last row of a panel's data area as shown: the longest run
// of coloured rows down its middle column.
std::pair<int, int> DataRows(const QImage& Shown) {
  const int x = Shown.width() / 2;
  std::pair<int, int> best{0, -1};
  for (int y = 0, start = -1; y <= Shown.height(); ++y) {
    const bool coloured = y < Shown.height() && Shown.pixel(x, y) != QColor(Qt::white).rgb();
    if (coloured && start < 0) start = y;
    if (!coloured && start >= 0) {
      if (y - 1 - start > best.second - best.first) best = {start, y - 1};
      start = -1;
    }
  }
  return best;
}

// After a zoom of the 2D window onto the gather's first 300 ms, the CMP
// window shows the gather and its semblance whole: each time axis numbers
// 0 .. 900 ms every 100 ms (the power of ten below half the gather's 1 s)
// down the panel, each at the row of its time in the data area shown.
TEST_F(CmpPanels, TimeAxesNumberTheWholeGatherWhateverThe2DWindowZoomedTo) {
  StartProgram(true);
  ASSERT_FALSE(Files.DataFileNames[1].empty()) << "the gather in the 2D window";
  TDataAnalysis& window = program->DataAnalysisWindow();
  window.SpeedButton9->click();
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  DataToImagePixel(x0, y0, 1, 20, 10);
  DataToImagePixel(x1, y1, 1, 120, 300);
  Drag(window.Image[1], {x0, y0}, {x1, y1});
  ASSERT_GT(Plot.PlotYScale, 2.0f) << "the 2D window zoomed";
  const float zoomedX = Plot.PlotXScale, zoomedY = Plot.PlotYScale;

  QPointer<TVorNmoForm> w = OpenGather(program->MainWindow(), gather, {1200, 700});
  ASSERT_TRUE(w);
  ASSERT_EQ(w->Gather.Traces, kGatherTraces);
  RunSemblance(*w);
  ASSERT_TRUE(w->SemblanceButton->isChecked());

  const std::vector<int> hundreds = {0, 100, 200, 300, 400, 500, 600, 700, 800, 900};
  for (QWidget* panel : {static_cast<QWidget*>(w->DataImage1), static_cast<QWidget*>(w->AnalysisImage)}) {
    SCOPED_TRACE(panel->objectName().toStdString());
    const QImage shown = panel->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const std::map<int, int> rows = TimeNumberRows(shown, Plot.AxisWidth, hundreds);
    for (int t : hundreds) EXPECT_TRUE(rows.count(t)) << t << " ms not numbered";
    if (rows.size() != hundreds.size()) continue;
    // Each on the row of its time in the data area, which spans the gather's 1000 ms.
    const auto [top, bottom] = DataRows(shown);
    for (int t : hundreds) EXPECT_NEAR(rows.at(t), top + t / 1000.0 * (bottom + 1 - top), 2) << t;
  }
  // The 2D window keeps its zoom.
  EXPECT_FLOAT_EQ(Plot.PlotXScale, zoomedX);
  EXPECT_FLOAT_EQ(Plot.PlotYScale, zoomedY);
}

// With a model that flattens both reflections, "StackTrace" shows the
// gather's stack in a strip of 50 pixels cut off the gather's right side:
// as loaded, with the gather zoomed to 0 .. 500 ms (a vertical scroll bar
// then stands right of the strip, not over it), with the neighbour stacks
// shown beside it, and after "reset". The strip as shown is the strip as
// drawn, and its two peaks stand on the gather's rows of 50 and 150 ms.
TEST_F(CmpPanels, TheStackStripKeepsItsFiftyPixelsBesideTheScrollBar) {
  // Layer 1 1500 m/s down to 50 ms; layer 2 at the interval velocity that
  // makes the RMS velocity at 150 ms 2000 m/s: sqrt((2000² · 150 − 1500² · 50) / 100).
  const double v2 = std::sqrt((2000.0 * 2000 * 150 - 1500.0 * 1500 * 50) / 100);
  const double z1 = 1500 * 0.050 / 2, z2 = z1 + v2 * 0.100 / 2;
  TVelocityModelArray depths{}, velocities{};
  const double rows[][2] = {{0, 1500}, {z1, 1500}, {z1, v2}, {z2, v2}, {z2, 2500}};
  for (size_t r = 0; r < 5; ++r) {
    depths[r + 1] = float(rows[r][0]);
    velocities[r + 1] = float(rows[r][1]);
  }
  int32_t count = 5;
  const fs::path model = project.rawData() / "ZWEI.VEL";
  ASSERT_TRUE(WriteVelocityFile1D(model.string(), "two layers", velocities, depths, "", count, 0, 0, false));

  StartProgram(false);
  QPointer<TVorNmoForm> w = OpenGather(program->MainWindow(), gather, {1200, 700});
  ASSERT_TRUE(w);
  ASSERT_EQ(w->Gather.Traces, kGatherTraces);
  {
    ScopedScriptedFileChooser chooser;
    chooser->answers.push_back({model.string()});
    w->loadmodel1->trigger();
  }
  ASSERT_EQ(VelocityModels.Vel1DCount, 5);
  w->StackTrace->trigger();
  ASSERT_TRUE(w->StackTraceImage->isVisible());

  // The gather shows 0 .. Shown ms.
  const auto expectWholeStripOnTheGathersRows = [&](bool zoomed, double Shown) {
    const QRect strip = w->StackTraceImage->geometry(), data = w->DataImage1->geometry();
    EXPECT_EQ(strip.width(), 50);
    EXPECT_EQ(strip.left(), data.right() + 1) << "beside the gather";
    EXPECT_EQ(strip.top(), data.top());
    EXPECT_EQ(strip.height(), data.height()) << "down the gather's rows";
    EXPECT_EQ(w->VerScrollBar2->isVisible(), zoomed);
    if (zoomed) EXPECT_GT(w->VerScrollBar2->geometry().left(), strip.right()) << "the bar right of the strip";

    const QImage drawn = w->StackTraceImage->Picture();
    const QImage shown = w->centralWidget()->grab(strip).toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shown.size(), drawn.size());
    EXPECT_TRUE(shown == drawn.convertToFormat(QImage::Format_RGB32)) << "nothing covers the strip";

    const auto [top, bottom] = DataRows(w->DataImage1->grab().toImage().convertToFormat(QImage::Format_RGB32));
    // The red curve's swing right of the strip's middle, row by row.
    const QRgb red = QColor(Qt::red).rgb();
    std::vector<int> swing(size_t(shown.height()), -1);
    int largest = 0;
    for (int y = 0; y < shown.height(); ++y)
      for (int x = 0; x < shown.width(); ++x)
        if (shown.pixel(x, y) == red) swing[size_t(y)] = std::max(swing[size_t(y)], x - shown.width() / 2);
    for (int s : swing) largest = std::max(largest, s);
    EXPECT_GE(largest, 18) << "the swings reach across half the strip";
    for (const Reflection& r : kReflections) {
      SCOPED_TRACE(r.t0);
      const int row = data.top() + int(std::lround(top + r.t0 / Shown * (bottom + 1 - top))) - strip.top();
      int peak = -1;
      for (int y = std::max(0, row - 12); y <= std::min(shown.height() - 1, row + 12); ++y)
        if (peak < 0 || swing[size_t(y)] > swing[size_t(peak)]) peak = y;
      ASSERT_GE(peak, 0);
      EXPECT_GE(swing[size_t(peak)], largest / 2) << "a peak near the reflection";
      EXPECT_NEAR(peak, row, 2) << "on the gather's row";
    }
  };

  {
    SCOPED_TRACE("as loaded");
    expectWholeStripOnTheGathersRows(false, 1000);
  }
  {
    SCOPED_TRACE("zoomed to 0 .. 500 ms");
    const TNmoPlotMap full = w->DataMap;
    w->ManualZoom1->trigger();
    Drag(w->DataImage1, full.ToPixel(full.OriginX, 0).toPoint(), full.ToPixel(full.EndX, 500).toPoint());
    ASSERT_NEAR(w->DataMap.EndY, 500, full.YUnitsPerPixel);
    expectWholeStripOnTheGathersRows(true, 500);
  }
  {
    SCOPED_TRACE("zoomed, the neighbour stacks beside the strip");
    w->stacktracesAdjacentCMPS->trigger();
    ASSERT_TRUE(w->StackTracesAdjacentCMPSImage->isVisible());
    expectWholeStripOnTheGathersRows(true, 500);
    w->stacktracesAdjacentCMPS->trigger();
  }
  {
    SCOPED_TRACE("reset");
    w->Reset1->trigger();
    expectWholeStripOnTheGathersRows(false, 1000);
  }
}

// The semblance and the NMO-corrected gather stand beside the gather on its
// rows: zoomed to 0 .. 500 ms, their data areas span the gather's rows (the
// horizontal bar under the gather takes the same height off each), and the
// vertical bar stands right of the last of them.
TEST_F(CmpPanels, SidePanelsShareTheZoomedGathersRows) {
  StartProgram(false);
  QPointer<TVorNmoForm> w = OpenGather(program->MainWindow(), gather, {1200, 700});
  ASSERT_TRUE(w);
  RunSemblance(*w);
  ASSERT_TRUE(w->SemblanceButton->isChecked());
  w->NMOcorrectedfile1->trigger();
  ASSERT_TRUE(w->NMOCorrectImage1->isVisible());
  const TNmoPlotMap full = w->DataMap;
  w->ManualZoom1->trigger();
  Drag(w->DataImage1, full.ToPixel(full.OriginX, 0).toPoint(), full.ToPixel(full.EndX, 500).toPoint());
  ASSERT_TRUE(w->HorScrollBar2->isVisible());

  const auto rowsOf = [&](QWidget* panel) {
    const auto [top, bottom] = DataRows(panel->grab().toImage().convertToFormat(QImage::Format_RGB32));
    return std::pair(panel->y() + top, panel->y() + bottom);
  };
  const std::pair<int, int> gatherRows = rowsOf(w->DataImage1);
  for (QWidget* panel : {static_cast<QWidget*>(w->AnalysisImage), static_cast<QWidget*>(w->NMOCorrectImage1)}) {
    SCOPED_TRACE(panel->objectName().toStdString());
    EXPECT_EQ(rowsOf(panel), gatherRows);
    EXPECT_GT(w->VerScrollBar2->geometry().left(), panel->geometry().right());
  }
}

}  // namespace
