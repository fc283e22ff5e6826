// Point mode at the trace headers' distances, switched on in the plot
// options: each trace is painted at its header distance, on one line and on
// each of four lines shown at once.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QColor>
#include <QImage>
#include <QPushButton>
#include <QToolButton>
#include <filesystem>
#include <string>
#include <vector>

#include "ProgramProjectFixture.h"
#include "analysis2d/DataAnalysisWindow.h"
#include "display/PlotOptionsDialog.h"
#include "state/DisplaySettings.h"
#include "state/LineSlots.h"

namespace {

class HeaderDistancePictureInProgramTest : public ProgramProjectTest {
 protected:
  void TearDown() override {
    if (PlotOptions) PlotOptions->hide();
    ProgramProjectTest::TearDown();
  }
  // 40 traces whose headers hold 0, 0.05 .. 1.95 m; odd traces positive, even ones negative.
  std::filesystem::path Line(const std::string& Name) {
    LineSpec recipe = HalfMetreLine(40, 50, [](int t, int) { return t % 2 ? 1500.0f : -1500.0f; });
    recipe.traceIncrement = 0.05f;
    return WriteRawLine(project_, Name, recipe);
  }
  // Across the middle of an image's data area, each run of light or dark
  // pixels once ('+' light, '-' dark); white (the data area between painted
  // traces) left out. The two ways of painting may pick neighbouring shades.
  static std::string ShadeRuns(const QImage& Picture) {
    std::string runs;
    const int y = Slots.PlotMarginTop + (Picture.height() - Slots.PlotMarginTop - Slots.PlotMarginBottom) / 2;
    for (int x = Slots.PlotMarginLeft + 1; x < Picture.width() - Slots.PlotMarginRight - 1; ++x) {
      const QRgb c = Picture.pixel(x, y);
      if ((c & 0xFFFFFF) == 0xFFFFFF) continue;
      const char shade = qGray(c) > 128 ? '+' : '-';
      if (runs.empty() || runs.back() != shade) runs.push_back(shade);
    }
    return runs;
  }
};

TEST_F(HeaderDistancePictureInProgramTest, PointModeShowsEveryTraceAtItsHeaderDistance) {
  struct Case {
    const char* name;
    int lines;
  };
  for (const Case& c : {Case{"one line", 1}, Case{"four lines", 4}}) {
    SCOPED_TRACE(c.name);
    TDataAnalysis& window = OpenRawLine(Line("LINE"));
    ASSERT_EQ(Plot.PlotMode, "Pointmode");
    if (c.lines == 4) {
      chooser_->answers.push_back({Line("L1").string(), Line("L2").string(), Line("L3").string(),
                                   Line("L4").string()});
      window.rohdata14->trigger();
      QApplication::processEvents();
    }
    std::vector<std::string> raster;
    for (int n = 1; n <= c.lines; ++n) {
      raster.push_back(ShadeRuns(window.Image[n]->Picture));
      ASSERT_EQ(raster.back().size(), 40u) << "line " << n << ": one run per trace in the raster";
    }

    window.Options1SpeedButton->click();
    ASSERT_NE(PlotOptions, nullptr);
    PlotOptions->TraceHeaderDist->click();
    PlotOptions->Update->click();
    PlotOptions->ClosePlotOptions->click();
    window.SpeedButton10->click();
    QApplication::processEvents();
    ASSERT_TRUE(Plot.UseTraceHeaderDistances);
    for (int n = 1; n <= c.lines; ++n)
      EXPECT_EQ(ShadeRuns(window.Image[n]->Picture), raster[size_t(n - 1)]) << "line " << n;

    // Back to the equidistant raster for the next case.
    window.Options1SpeedButton->click();
    PlotOptions->TraceHeaderDist->click();
    PlotOptions->ClosePlotOptions->click();
    window.close();
    QApplication::processEvents();
  }
}

}  // namespace
