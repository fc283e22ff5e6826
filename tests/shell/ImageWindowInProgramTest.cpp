// The image window as the program shows it: the velocity file chosen for a
// migration ("rasterfile mean"), its scale buttons pressed and the window
// resized.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollArea>
#include <QTest>
#include <QToolButton>
#include <cmath>
#include <filesystem>
#include <utility>
#include <vector>

#include "AxisNumberInk.h"
#include "analysis2d/DataAnalysisWindow.h"
#include "analysis2d/ImageCoordinates.h"
#include "core/FileNaming.h"
#include "display/ImageWindow.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "processing/OneDProcessingWindow.h"
#include "shell/MainWindow.h"
#include "shell/TraceStepFixture.h"
#include "state/CurrentStep.h"
#include "state/DisplaySettings.h"
#include "state/ProfileState.h"

namespace fs = std::filesystem;

namespace {

class ImageWindowInProgramTest : public TraceStepProgramTest {
 protected:
  void TearDown() override {
    ProgramImageWindow().hide();
    TraceStepProgramTest::TearDown();
  }
  // LINE of eight traces loaded in the 2D window, and VEL of twelve shown by
  // the migration over a stored velocity file.
  TShowImageForm& ShowVelocityFileOfAMigration() {
    velocity_ = WriteNanosecondLine("VEL", 12, 64, [](int, int) { return 0.1f; });
    line_ = WriteNanosecondLine("LINE", 8, 64, [](int t, int s) { return s == 20 + t ? 1000.0f : 0.0f; });
    return ShowChosenVelocityFile();
  }
  // line_ loaded in the 2D window, and velocity_ chosen for a migration.
  TShowImageForm& ShowChosenVelocityFile() {
    program_->MainWindow().N2Ddataanalysis1->trigger();
    chooser_->answers.push_back({line_.string()});
    Window().rohdata1->trigger();
    Window().Migration1->trigger();
    TOneDProcessing& oneD = program_->FilterStepDialog();
    QRadioButton* step = oneD.Button("Kirchhoff 2D-veloc");
    EXPECT_NE(step, nullptr);
    if (step) step->click();
    ClickItem(oneD.RadioGroup1, "rasterfile mean");
    chooser_->answers.push_back({velocity_.string()});
    oneD.Start->click();
    for (const auto& m : prompter_->shown) ADD_FAILURE() << m.text;
    TShowImageForm& shown = ProgramImageWindow();
    EXPECT_TRUE(shown.isVisible());
    EXPECT_EQ(shown.windowTitle(), "2D-velocity file");
    return shown;
  }
  fs::path velocity_, line_;
};

// The arrows step the 2D window's amplitude scale by a fifth and replot the
// velocity file, as a new size does; after each plot line 1 is the current
// profile again.
TEST_F(ImageWindowInProgramTest, ScaleArrowsAndResizesReplotTheVelocityFileAndGiveLineOneBack) {
  TShowImageForm& shown = ShowVelocityFileOfAMigration();
  const std::string velocityInfo = velocity_.string() + " / traces: 12 / samples: 64";
  EXPECT_EQ(shown.PlotscaleEdit->text(), "1");
  struct Step {
    const char* what;
    QWidget* press;
    float scale;
  };
  const Step steps[] = {
      {"up", shown.SpinButton1Up, 1.2f}, {"down", shown.SpinButton1Down, 0.96f}, {"resized", nullptr, 0.96f}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    shown.Label1->clear();
    if (s.press) {
      QTest::mouseClick(s.press, Qt::LeftButton);
    } else {
      shown.resize(shown.width() + 30, shown.height());
      QApplication::processEvents();
    }
    EXPECT_FLOAT_EQ(Plot.PlotScale, s.scale);
    EXPECT_EQ(shown.PlotscaleEdit->text().toStdString(), FormatGeneral(s.scale, 7));
    EXPECT_EQ(FromStoredName(shown.Label1->text().toStdString()), fs::path(velocityInfo));
    EXPECT_EQ(Profile.NumberOfTraces, 8) << "line 1 current again";
    EXPECT_EQ(FromStoredName(Files.HeaderFileName), line_.parent_path() / "LINE.PAR");
  }
  for (const auto& m : prompter_->shown) ADD_FAILURE() << m.text;
}

// The image window's replot at a new size draws a picture of its own
// margins: the 2D window's read-outs and overlays still find line 1's samples
// where its picture has them.
TEST_F(ImageWindowInProgramTest, ResizingLeavesTheTwoDWindowsMapping) {
  const std::pair<double, double> points[] = {{0, 0}, {0.35, 20}, {0.7, 31.5}};
  auto pixels = [&] {
    std::vector<QPoint> out;
    const TSlotMapping map = SlotMapping(1);
    for (const auto& [distance, time] : points) {
      int x = 0, y = 0;
      DataToImagePixel(map, distance, time, x, y);
      out.emplace_back(x, y);
    }
    return out;
  };
  TShowImageForm& shown = ShowVelocityFileOfAMigration();
  Window().Reset1->trigger();
  const std::vector<QPoint> before = pixels();
  ASSERT_NE(before[0], before[2]);
  shown.resize(shown.width() + 60, shown.height() - 40);
  QApplication::processEvents();
  EXPECT_EQ(pixels(), before);
}

// The velocity file a migration shows on the image window's first show
// lies on its own axis: a raster of 0 .. 10 m chosen for a line of 0 .. 16 m
// is drawn under distance numbers up to 10, not on the line's 16 m.
TEST_F(ImageWindowInProgramTest, FirstShowDrawsTheVelocityFileOnItsOwnAxis) {
  delete &ProgramImageWindow();  // as the program starts: no window shown yet
  const auto traces = [](double metres) { return int(std::lround(metres / 0.05)) + 1; };
  LineSpec raster = HalfMetreLine(traces(10), 32, [](int, int) { return 0.1f; });
  raster.traceIncrement = 0.05f;
  raster.velocityUnit = "m/ns";
  velocity_ = WriteRawLine(project_, "VEL", raster);
  LineSpec line = HalfMetreLine(traces(16), 32, [](int, int s) { return s == 10 ? 1000.0f : 0.0f; });
  line.traceIncrement = 0.05f;
  line_ = WriteRawLine(project_, "LINE", line);
  const QImage picture = ShowChosenVelocityFile().Image1->Picture();
  ASSERT_FALSE(picture.isNull());
  // The time axis numbers 0, 10, 20, 30; the distances run 0 .. 10.
  EXPECT_TRUE(ShowsWhole(picture, "9"));
  for (const char* beyond : {"12", "14", "15", "16"}) EXPECT_FALSE(ShowsWhole(picture, beyond)) << beyond;
}

}  // namespace
