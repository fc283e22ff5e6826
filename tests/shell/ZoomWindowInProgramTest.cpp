// The zoom window as the glass buttons of the 2D and the 3D window open it:
// its automatic height lines its image up with the 2D window's, its boxes
// magnify the picture around the cursor, and closing it lets the owner's
// glass buttons up.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QRect>
#include <QScrollArea>
#include <QTest>
#include <QToolButton>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "analysis2d/DataAnalysisWindow.h"
#include "analysis2d/ImageCoordinates.h"
#include "AxisNumberInk.h"
#include "display/ZoomWindow.h"
#include "shell/ProgramProjectFixture.h"
#include "shell/Window3DProgramFixture.h"
#include "state/AnalysisState.h"
#include "state/DisplaySettings.h"
#include "state/GlobalSettings.h"
#include "state/LineSlots.h"

namespace {

int GlobalTop(const QWidget* w) { return w->mapToGlobal(QPoint(0, 0)).y(); }

class ZoomWindowInProgramTest : public ProgramProjectTest {};

TEST_F(ZoomWindowInProgramTest, AutoSizeLinesTheZoomImageUpWithTheLineAndClosingLetsTheGlassUp) {
  const auto line = WriteNanosecondLine("LINE", 20, 64, [](int t, int s) { return float((t + s) % 7 - 3); });
  program_->MainWindow().N2Ddataanalysis1->trigger();
  TDataAnalysis& window = program_->DataAnalysisWindow();
  chooser_->answers.push_back({line.string()});
  window.rohdata1->trigger();
  QTest::mouseClick(window.StatGlassButton, Qt::LeftButton);
  TDataZoomForm* zoom = window.DataZoomForm;
  ASSERT_NE(zoom, nullptr);
  ASSERT_TRUE(zoom->isVisible());
  QApplication::processEvents();

  zoom->ComboBox1->setCurrentText("* 5");
  EXPECT_FLOAT_EQ(WindowSettings.ZoomFactor, 0.2f);
  EXPECT_FLOAT_EQ(WindowSettings.ZoomFactorY, 1);

  QTest::mouseClick(zoom->AutoSize, Qt::LeftButton);
  QApplication::processEvents();
  const QWidget* image = window.Image[1];
  EXPECT_EQ(GlobalTop(zoom->Image1), GlobalTop(image));
  EXPECT_EQ(zoom->ScrollBox1->height(), image->height());
  EXPECT_EQ(zoom->y(), window.y());
  QTest::mouseClick(zoom->AutoSize, Qt::LeftButton);
  EXPECT_EQ(zoom->Panel1->height(), 27);

  zoom->close();
  EXPECT_FALSE(window.StatGlassButton->isChecked());
  EXPECT_FALSE(window.MagnifyingGlass1->isChecked());
  EXPECT_FALSE(Analysis.MagnifyingGlassOn);
}

// One reflector at 50 ns (sample 51 of 100) on every trace.
float ReflectorAt50(int, int s) { return s == 51 ? 1000.0f : 0.0f; }

// Rows of a picture column that differ from the picture's first data row.
std::vector<int> RowsOffQuiet(const QImage& Picture, int Column, int Top) {
  std::vector<int> rows;
  const QRgb quiet = Picture.pixel(Column, Top + 1);
  for (int y = Top + 1; y < Picture.height(); ++y)
    if (Picture.pixel(Column, y) != quiet) rows.push_back(y);
  return rows;
}

// The y box shows 1/N of the time axis about the cursor: the one-sample
// reflector under the cursor fills about 1/N of the line's samples' share of
// the zoom picture's height, in its middle.
TEST_F(ZoomWindowInProgramTest, TheYBoxMagnifiesTheTimeAxisAboutTheCursor) {
  TDataAnalysis& window = OpenRawLine(WriteNanosecondLine("LINE", 40, 100, ReflectorAt50));
  QTest::mouseClick(window.StatGlassButton, Qt::LeftButton);
  TDataZoomForm* zoom = window.DataZoomForm;
  ASSERT_NE(zoom, nullptr);
  zoom->resize(320, 360);
  QApplication::processEvents();
  int x = 0, y = 0;
  DataToImagePixel(x, y, 1, 10, 50.5);
  // Nanoseconds per pixel of the line's picture: its data height holds the 100 samples.
  const QImage& line = window.Image[1]->Picture;
  const double lineNsPerPixel = 100.0 / (line.height() - Slots.PlotMarginTop - Slots.PlotMarginBottom);
  for (const int n : {3, 10}) {
    SCOPED_TRACE(n);
    zoom->ComboBox2->setCurrentText(QString("* %1").arg(n));
    QTest::mouseMove(window.Image[1], QPoint(x, y));
    QTest::mouseMove(window.Image[1], QPoint(x + 1, y));
    const QImage& picture = zoom->Image1->Picture();
    ASSERT_FALSE(picture.isNull());
    const int top = Plot.AxisHeight, height = picture.height() - top;
    const double windowNs = height / double(n) * lineNsPerPixel;
    const std::vector<int> rows = RowsOffQuiet(picture, Plot.AxisWidth + (picture.width() - Plot.AxisWidth) / 4, top);
    ASSERT_FALSE(rows.empty());
    const double band = rows.back() - rows.front() + 1;
    // A window of w ns holds w to w + 2 whole samples.
    EXPECT_GE(band, height / (windowNs + 2) - 1);
    EXPECT_LE(band, height / (windowNs - 1) + 1);
    EXPECT_NEAR((rows.front() + rows.back()) / 2.0, top + height / 2.0, band);
  }
}

// The glass plots into the zoom window only: the line's picture, with its
// core bars, comes out of the next "plot" as it was before the glass.
TEST_F(ZoomWindowInProgramTest, TheLinePictureAfterTheGlassIsTheOneItHadBefore) {
  TDataAnalysis& window = OpenRawLine(WriteNanosecondLine("LINE", 40, 100, ReflectorAt50));
  const std::filesystem::path cores = project_.root() / "ASCII" / "CORES.COR";
  std::filesystem::create_directories(cores.parent_path());
  std::ofstream(cores) << "CORE A\r\n6 0 0\r\n1 1.5 0 0.1 0.1\r\n2 1.0 0 0.1 0.1\r\n"
                          "CORE B\r\n14 0 0\r\n3 2.0 0 0.1 0.1\r\n";
  chooser_->answers.push_back({cores.string()});
  window.Coredata1->trigger();
  ASSERT_TRUE(window.Coredata1->isChecked());
  window.SpeedButton6->click();
  QApplication::processEvents();
  const QImage before = window.Image[1]->Picture.copy();
  const int margins[] = {Slots.PlotMarginLeft, Slots.PlotMarginTop, Slots.PlotMarginRight, Slots.PlotMarginBottom};

  QTest::mouseClick(window.StatGlassButton, Qt::LeftButton);
  ASSERT_NE(window.DataZoomForm, nullptr);
  window.DataZoomForm->resize(320, 360);
  QApplication::processEvents();
  int x = 0, y = 0;
  DataToImagePixel(x, y, 1, 10, 50);
  QTest::mouseMove(window.Image[1], QPoint(x, y));
  QTest::mouseMove(window.Image[1], QPoint(x + 3, y + 3));
  ASSERT_FALSE(window.DataZoomForm->Image1->Picture().isNull());
  window.SpeedButton6->click();
  QApplication::processEvents();

  const int after[] = {Slots.PlotMarginLeft, Slots.PlotMarginTop, Slots.PlotMarginRight, Slots.PlotMarginBottom};
  EXPECT_TRUE(std::equal(std::begin(margins), std::end(margins), std::begin(after)));
  EXPECT_TRUE(window.Image[1]->Picture == before);
}

// At "* 5" along x the zoom picture numbers its distances a tenth of a
// metre apart: the numbers it writes stand whole and apart, and the row of
// numbers holds no ink beside them (numbers written into one another,
// "9.910.010.1", are none of them whole).
TEST_F(ZoomWindowInProgramTest, DistanceNumbersAtFiveTimesStandApart) {
  // 400 traces 0.05 m apart: 0 .. 19.95 m.
  LineSpec recipe = HalfMetreLine(400, 64, [](int t, int s) { return float((t + s) % 7 - 3); });
  recipe.traceIncrement = 0.05f;
  TDataAnalysis& window = OpenRawLine(WriteRawLine(project_, "LINE", recipe));
  QTest::mouseClick(window.StatGlassButton, Qt::LeftButton);
  TDataZoomForm* zoom = window.DataZoomForm;
  ASSERT_NE(zoom, nullptr);
  zoom->resize(420, 300);
  zoom->ComboBox1->setCurrentText("* 5");
  QApplication::processEvents();
  int x = 0, y = 0;
  DataToImagePixel(x, y, 1, 10, 30);
  QTest::mouseMove(window.Image[1], QPoint(x, y));
  QTest::mouseMove(window.Image[1], QPoint(x + 1, y));
  const QImage picture = zoom->Image1->Picture().convertToFormat(QImage::Format_RGB32);
  ASSERT_FALSE(picture.isNull());
  // The zoom picture's own line slot holds the distances it shows.
  constexpr int kZoomPictureSlot = 6;
  const double from = Slots.ViewXMin[kZoomPictureSlot], to = Slots.ViewXMax[kZoomPictureSlot];
  ASSERT_GT(to - from, 0.5);
  ASSERT_LT(to - from, 3) << "numbered in tenths";
  // The row of distance numbers: above the data area, clear of the ticks.
  const int dataLeft = Plot.AxisWidth, dataTop = Plot.AxisHeight;
  const QImage row = picture.copy(0, 0, picture.width(), dataTop - 3);
  std::vector<QRect> numbers;
  for (int tenth = int(std::floor(from * 10)) - 1; tenth <= int(std::ceil(to * 10)) + 1; ++tenth) {
    char text[16];
    std::snprintf(text, sizeof text, "%.1f", tenth / 10.0);
    for (const QRect& r : WhereDrawn(row, NumberDrawing(text), false, true)) numbers.push_back(r);
  }
  ASSERT_GE(numbers.size(), 3u);
  for (size_t i = 0; i < numbers.size(); ++i)
    for (size_t j = i + 1; j < numbers.size(); ++j)
      EXPECT_FALSE(numbers[i].intersects(numbers[j])) << i << " and " << j;
  // Every inked pixel of the numbers' rows over the data area belongs to one of them.
  int top = row.height(), bottom = 0;
  for (const QRect& r : numbers) top = std::min(top, r.top()), bottom = std::max(bottom, r.bottom());
  int stray = 0;
  for (int py = top; py <= bottom; ++py)
    for (int px = dataLeft + 1; px < row.width(); ++px) {
      if (qGray(row.pixel(px, py)) >= 128) continue;
      bool owned = false;
      for (const QRect& r : numbers) owned = owned || r.contains(px, py);
      if (!owned) ++stray;
    }
  EXPECT_EQ(stray, 0);
}

using ZoomWindowOf3DWindowTest = Window3DProgramTest;

TEST_F(ZoomWindowOf3DWindowTest, ClosingLetsBothGlassButtonsOfThe3DWindowUp) {
  LoadDippingCube();
  QTest::mouseClick(w->StatGlassButton, Qt::LeftButton);
  QTest::mouseClick(w->StatGlassWinButton, Qt::LeftButton);
  ASSERT_NE(w->DataZoomForm, nullptr);
  ASSERT_TRUE(w->DataZoomForm->isVisible());
  w->DataZoomForm->close();
  EXPECT_FALSE(w->StatGlassButton->isChecked());
  EXPECT_FALSE(w->StatGlassWinButton->isChecked());
  EXPECT_FALSE(w->MagnifyingGlass1->isChecked());
  EXPECT_FALSE(w->WindowMagnifyingGlass1->isChecked());
  EXPECT_FALSE(Analysis.MagnifyingGlassOn);
}

}  // namespace
