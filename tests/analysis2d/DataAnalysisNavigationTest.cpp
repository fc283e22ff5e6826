// Zoom and scrolling of the 2D window, driven through its controls and keys
// on a profile with one reflector and one dark trace.
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <cmath>

#include "AnalysisWindowFixture.h"
#include "analysis2d/ZoomScrollLogic.h"
#include "display/ZoomWindow.h"
#include "platform/Numbers.h"
#include "state/AnalysisState.h"
#include "state/DisplaySettings.h"
#include "state/GlobalSettings.h"
#include "state/LineSlots.h"

namespace fs = std::filesystem;

namespace {

// With one unit per trace and per sample, counted from zero, trace n lies at distance n - 1 and
// sample s at time s - 1. The profile therefore covers distances 0 to 39 and times 0 to 99.
constexpr int kTraces = 40, kSamples = 100;
constexpr double kReflectorTime = 50;  // sample 51
constexpr double kDarkTrace = 14;      // distance of trace 15

// The trace is checked first, so trace 15 is dark over its full height and breaks the reflector:
// sample 51 gives -2048 there and 1024 on the other traces. A check for the reflector's colour has
// to keep off distance 14.
float OneReflector(int trace, int sample) {
  if (trace == 15) return -2048;
  return sample == 51 ? 1024.0f : 0.0f;
}

class DataAnalysisNavigationTest : public vtest::AnalysisWindowFixture {
 protected:
  fs::path Line(const std::string& name) {
    // This writes the file without opening it, so a test can also lay neighbouring files into the
    // raw data folder.
    return WriteProfile(fixture_.rawData() / (name + ".DAT"), kTraces, kSamples, OneReflector);
  }
  void Open(const std::string& name) {
    // The answer for the file dialog has to be ready before the load command runs, because the
    // command asks for the file at once.
    Choose({Line(name)});
    window_->LoadDataClick(TAnalysisSender::rohdata1);
  }
  void OpenSecond(const std::string& name) {
    Choose({Line(name)});
    window_->LoadDataClick(TAnalysisSender::rohdata2);
  }
  // The pixel follows the slot's mapping at the moment of the call. After a zoom or a scroll the
  // same distance and time give another pixel, so positions needed from before have to be kept by
  // the caller.
  static QPoint PixelOf(int slot, double distance, double time) {
    int x = 0, y = 0;
    DataToImagePixel(x, y, slot, distance, time);
    return QPoint(x, y);
  }
  void DragOnImage1(QPoint from, QPoint to) {
    // The whole gesture goes through the image's mouse events, and the two corners may come in
    // either order.
    TImageBox* image = window_->Image[1];
    QTest::mousePress(image, Qt::LeftButton, {}, from);
    QTest::mouseMove(image, to);
    QTest::mouseRelease(image, Qt::LeftButton, {}, to);
  }
  // Columns of a picture row in the dark trace's colour.
  std::vector<int> DarkColumns(int slot, int row) {
    // The columns come out from left to right, so front() is the left edge of the dark trace. The
    // list is empty when the trace is out of view. The mask removes the alpha byte that
    // QImage::pixel returns with the colour.
    std::vector<int> columns;
    const QImage& picture = window_->Image[slot]->Picture;
    for (int x = 0; x < picture.width(); ++x)
      if ((picture.pixel(x, row) & 0xFFFFFF) == IndexColor(0)) columns.push_back(x);
    return columns;
  }
  // A zoom of the window by the rubber rectangle from (10, 40) to (20, 60).
  void ZoomByRectangle() {
    // The button arms the manual zoom and the drag then carries it out. The rectangle encloses
    // both landmarks, the dark trace at 14 and the reflector at 50, so they stay in view for the
    // checks that follow.
    window_->SpeedButton9->click();
    DragOnImage1(PixelOf(1, 10, 40), PixelOf(1, 20, 60));
  }
};

TEST_F(DataAnalysisNavigationTest, RectangleZoomSetsScalesAndOffsetsAndShowsTheReflectorWhereTheyPutIt) {
  Open("LINE");
  ASSERT_EQ(At(1, 5, kReflectorTime), IndexColor(96));
  // This is a copy taken at scale 1. The zoom replaces the slot's mapping, and the drawn corner
  // can be turned back into distance and time only with the mapping it was drawn under.
  const TSlotMapping before = SlotMapping(1);
  const QPoint a = PixelOf(1, 10, 40), b = PixelOf(1, 20, 60);
  const QImage& picture = window_->Image[1]->Picture;
  // The scales refer to the data area, so the margins around the plot come off the picture size
  // first.
  const double dataWidth = picture.width() - Slots.PlotMarginLeft - Slots.PlotMarginRight;
  const double dataHeight = picture.height() - Slots.PlotMarginTop - Slots.PlotMarginBottom;

  window_->SpeedButton9->click();
  EXPECT_TRUE(Analysis.ManualZoomActive);
  EXPECT_EQ(window_->WorkingInfo->text(), "Choose zoom range in primary line");
  // Drawn from bottom-right to top-left: the same zoom.
  DragOnImage1(b, a);

  EXPECT_FALSE(Analysis.ManualZoomActive);
  EXPECT_FALSE(window_->SpeedButton9->isChecked());
  // The rectangle is stretched to fill the data area, and the zoom starts from scale 1, so the
  // ratio of the two sizes is the new scale. A rectangle a quarter as wide as the data area would
  // give an x scale of 4.
  const double fx = dataWidth / (b.x() - a.x()), fy = dataHeight / (b.y() - a.y());
  EXPECT_FLOAT_EQ(Plot.PlotXScale, float(fx));
  EXPECT_FLOAT_EQ(Plot.PlotYScale, float(fy));

  // The offsets take the corner's distance and time in whole scroll steps.
  const TImagePosition corner = ImagePixelToPosition(before, a.x(), a.y(), 1);
  const PlotSlotView& v = Slots.View[1];
  // The time window is a whole number of samples.
  const double hiddenX = Slots.PlotXRange[1] - v.PlotWidthX, hiddenY = Slots.PlotYRange[1] - v.PlotHeightY;
  // The visible width is the full range divided by the scale; what is left over is hidden and has
  // to be reached by scrolling.
  EXPECT_NEAR(v.PlotWidthX, Slots.PlotXRange[1] / Plot.PlotXScale, 1e-3);
  EXPECT_NEAR(v.PlotHeightY, Slots.PlotYRange[1] / Plot.PlotYScale, Profile.TimeIncrement);
  // The hidden part is shared out evenly over the positions of the bar, so position 0 shows the
  // start and the highest position shows the end of the range.
  EXPECT_NEAR(v.ScrollStepX, hiddenX / ScrollMaximumFor(10, Plot.PlotXScale), 1e-6);
  EXPECT_NEAR(v.ScrollStepY, hiddenY / ScrollMaximumFor(10, Plot.PlotYScale), 1e-6);
  // The bar knows whole positions alone, so the corner goes to the nearest one and the picture can
  // start up to half a step away from the rectangle drawn.
  const int px = RoundToInt((corner.Distance - Slots.ViewXMin[1]) / v.ScrollStepX);
  const int py = RoundToInt((corner.Time - Slots.PlotYMin[1]) / v.ScrollStepY);
  EXPECT_EQ(window_->HorScroll[1].Position, px);
  EXPECT_EQ(window_->VerScroll[1].Position, py);
  EXPECT_NEAR(v.ScrollOffsetX, px * v.ScrollStepX, 1e-9);
  EXPECT_NEAR(v.ScrollOffsetY, py * v.ScrollStepY, 1e-9);
  EXPECT_EQ(window_->HorScrollBar[1]->value(), px);

  // The reflector's rows: time 50 in the window that starts at the offset.
  const double originY = Slots.PlotYMin[1] + v.ScrollOffsetY;
  const double unitsPerRow = v.PlotHeightY / dataHeight;
  // Distance 15.5 lies between traces 16 and 17 and so clear of the dark trace at 14. Just the x
  // of the pixel is used, which makes the time of 0 irrelevant.
  const int column = PixelOf(1, 15.5, 0).x();
  std::vector<int> rows;
  for (int y = 0; y < picture.height(); ++y)
    if ((window_->Image[1]->Picture.pixel(column, y) & 0xFFFFFF) == IndexColor(96)) rows.push_back(y);
  ASSERT_FALSE(rows.empty());
  // The reflector may fill at most one sample to each side of its time, so its rows have to lie
  // between times 49 and 51, counted from the window's origin.
  const double first = Slots.PlotMarginTop + (kReflectorTime - 1 - originY) / unitsPerRow;
  const double last = Slots.PlotMarginTop + (kReflectorTime + 1 - originY) / unitsPerRow;
  EXPECT_GE(rows.front(), first);
  EXPECT_LE(rows.back(), last);
  EXPECT_GT(rows.size(), 3u) << "a sample is several rows high now";
}

TEST_F(DataAnalysisNavigationTest, BarStepMovesThePictureByTheStepAndADraggedThumbOnlyOnRelease) {
  Open("LINE");
  ZoomByRectangle();
  // Time 45 is inside the zoomed window but away from the reflector at 50, so this row crosses the
  // dark trace undisturbed. A horizontal scroll leaves the row valid.
  const int row = PixelOf(1, 0, 45).y();
  const std::vector<int> dark = DarkColumns(1, row);
  ASSERT_FALSE(dark.empty());
  // These are plain numbers taken before the scroll, since the view's own fields change with it.
  const double step = Slots.View[1].ScrollStepX, before = Slots.View[1].ScrollOffsetX;
  const double unitsPerColumn = Slots.View[1].XUnitsPerPixel;

  QScrollBar* bar = window_->HorScrollBar[1];
  bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_NEAR(Slots.View[1].ScrollOffsetX, before + step, 1e-9);
  const std::vector<int> moved = DarkColumns(1, row);
  ASSERT_FALSE(moved.empty());
  // When the window moves right, the picture's content moves left, hence old minus new. One pixel
  // is allowed for rounding the step to whole columns.
  EXPECT_NEAR(dark.front() - moved.front(), step / unitsPerColumn, 1.0);

  // Dragging the thumb changes nothing until it is let go.
  const QImage held = window_->Image[1]->Picture;
  const double offset = Slots.View[1].ScrollOffsetX;
  // The target is a position counted from the start of the bar, so the offset expected after the
  // release is target * step, not three steps on top of a rounded offset.
  const int target = bar->value() + 3;
  // A slider that is down stands for a thumb held by the mouse. The position set next then counts
  // as dragging, and setSliderDown(false) is the release.
  bar->setSliderDown(true);
  bar->setSliderPosition(target);
  EXPECT_EQ(Slots.View[1].ScrollOffsetX, offset);
  EXPECT_EQ(window_->Image[1]->Picture, held);
  bar->setSliderDown(false);
  EXPECT_NEAR(Slots.View[1].ScrollOffsetX, target * step, 1e-9);
  EXPECT_NE(window_->Image[1]->Picture, held);
}

TEST_F(DataAnalysisNavigationTest, VerticalBarKeepsItsOffsetThroughTheReplot) {
  Open("LINE");
  ZoomByRectangle();
  QScrollBar* bar = window_->VerScrollBar[1];
  const int position = bar->value();
  bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(window_->VerScroll[1].Position, position + 1);
  EXPECT_NEAR(Slots.View[1].ScrollOffsetY, (position + 1) * Slots.View[1].ScrollStepY, 1e-9);
  // The plot may begin on a sample next to the exact offset, so the origin is allowed to differ by
  // one sample interval.
  EXPECT_NEAR(Slots.View[1].PlotOriginY, Slots.PlotYMin[1] + Slots.View[1].ScrollOffsetY, Profile.TimeIncrement);
  // One step down still leaves time 50 in view, so a replot that lost the offset or drew the data
  // elsewhere would show up here.
  EXPECT_EQ(At(1, 15.5, kReflectorTime), IndexColor(96));
}

TEST_F(DataAnalysisNavigationTest, StoredZoomComesBackWithF8AndF3GoesBackToScaleOne) {
  Open("LINE");
  ZoomByRectangle();
  // F3 overwrites scales and offsets, so the values to compare with after F8 are copied first.
  const float xScale = Plot.PlotXScale, yScale = Plot.PlotYScale;
  const double x = Slots.View[1].ScrollOffsetX, y = Slots.View[1].ScrollOffsetY;
  // F7 stores the present zoom. It has to come before F3, which would otherwise leave nothing but
  // scale 1 to store.
  QTest::keyClick(window_.get(), Qt::Key_F7);
  EXPECT_FLOAT_EQ(Analysis.SavedZoomXScale, xScale);

  QTest::keyClick(window_.get(), Qt::Key_F3);
  EXPECT_FLOAT_EQ(Plot.PlotXScale, 1);
  EXPECT_FLOAT_EQ(Plot.PlotYScale, 1);
  EXPECT_EQ(Slots.View[1].ScrollOffsetX, 0);
  EXPECT_FALSE(Plot.PlotShowSecondLine);

  QTest::keyClick(window_.get(), Qt::Key_F8);
  EXPECT_FLOAT_EQ(Plot.PlotXScale, xScale);
  EXPECT_FLOAT_EQ(Plot.PlotYScale, yScale);
  // A restored offset lands on a whole position of the bar, so it can be off by up to half a step.
  EXPECT_NEAR(Slots.View[1].ScrollOffsetX, x, Slots.View[1].ScrollStepX / 2);
  EXPECT_NEAR(Slots.View[1].ScrollOffsetY, y, Slots.View[1].ScrollStepY / 2);
  EXPECT_EQ(At(1, 15.5, kReflectorTime), IndexColor(96));
}

TEST_F(DataAnalysisNavigationTest, ZoomButtonsStepByATenthAndKeepTheTopLeftPoint) {
  Open("LINE");
  window_->SpeedButton11->click();
  EXPECT_FLOAT_EQ(Plot.PlotXScale, 1) << "decrease at scale 1 keeps 1";
  window_->SpeedButton12->click();
  EXPECT_FLOAT_EQ(Plot.PlotXScale, 1.1f);
  EXPECT_FLOAT_EQ(Plot.PlotYScale, 1.1f);
  EXPECT_FALSE(window_->SpeedButton12->isChecked());
  // The step moves the origin away from the start of the line. At the start, the check below would
  // hold even if the zoom fell back to the beginning.
  window_->HorScrollBar[1]->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  const double origin = Slots.View[1].PlotOriginX;
  window_->SpeedButton12->click();
  // The new scale has another step size, so the old origin may fall between two positions; a
  // difference of one step is accepted.
  EXPECT_NEAR(Slots.View[1].PlotOriginX, origin, Slots.View[1].ScrollStepX);
}

TEST_F(DataAnalysisNavigationTest, AutoscrollStopsAtTheEndByStopAndByEscape) {
  Open("LINE");
  ZoomByRectangle();
  // Without a delay the scroll runs through at full speed, which keeps the test short.
  window_->AutoScrollDelay->setValue(0);
  const int maximum = window_->HorScroll[1].Max;
  // The stop cases need room to scroll: with a very short bar, one step from the end could not be
  // told from a scroll that ran through.
  ASSERT_GT(maximum, 3);

  window_->HorScrollBar[1]->triggerAction(QAbstractSlider::SliderToMinimum);
  // The click returns after the scroll has ended, so the results can be checked directly behind
  // it.
  window_->SpeedButton1->click();
  EXPECT_EQ(window_->HorScroll[1].Position, maximum);
  EXPECT_NEAR(Slots.View[1].ScrollOffsetX, maximum * Slots.View[1].ScrollStepX, 1e-9);
  // On reaching the end the scroll switches itself off: the stop button goes down and both running
  // flags are cleared.
  EXPECT_TRUE(window_->SpeedButton3->isChecked());
  EXPECT_FALSE(Analysis.AutoScrollRight);
  EXPECT_FALSE(Analysis.ScrollInProgress);

  struct Case {
    const char* name;
    std::function<void()> stop;
  } cases[] = {
      {"stop button", [this] { window_->SpeedButton3->click(); }},
      {"escape", [this] { QTest::keyClick(window_.get(), Qt::Key_Escape); }},
  };
  // Each case starts at the highest position. The first finds the bar there after the scroll to
  // the right, and the last line of the loop puts it back for the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The stop arrives at the first look at the message loop, after one step.
    QTimer::singleShot(0, window_.get(), c.stop);
    window_->SpeedButton2->click();
    // Exactly one step to the left is expected. A stop that went unnoticed would carry the
    // position on towards the minimum.
    EXPECT_EQ(window_->HorScroll[1].Position, maximum - 1);
    EXPECT_FALSE(Analysis.AutoScrollLeft);
    EXPECT_TRUE(window_->SpeedButton3->isChecked());
    window_->HorScrollBar[1]->triggerAction(QAbstractSlider::SliderToMaximum);
  }
}

TEST_F(DataAnalysisNavigationTest, UnsynchronisedVerticalSplitLeavesImageTwoStill) {
  for (int synchronize : {0, 1}) {
    SCOPED_TRACE(synchronize);
    // The setting is made before the files are opened, and both files are opened again in each
    // pass, so the second pass does not start from the scrolled views of the first.
    GlobalSettings.SynchronizeScrolling = synchronize;
    Open("FIRST");
    OpenSecond("SECOND");
    ASSERT_TRUE(Plot.SplitVertical);
    // At scale 1 the whole line is visible and there is nothing to scroll; two zoom steps hide
    // part of it.
    window_->SpeedButton12->click();
    window_->SpeedButton12->click();
    // A QImage copy keeps its pixels when the window draws into its own picture again, so it can
    // serve as the state before the scroll.
    const QImage second = window_->Image[2]->Picture;
    const double offset = Slots.View[2].ScrollOffsetX;
    window_->HorScrollBar[1]->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    // Without this check the unsynchronised case would also pass if the bar had moved nothing at
    // all.
    ASSERT_GT(Slots.View[1].ScrollOffsetX, 0);
    if (synchronize == 0) {
      EXPECT_EQ(Slots.View[2].ScrollOffsetX, offset);
      EXPECT_EQ(window_->Image[2]->Picture, second);
    } else {
      EXPECT_EQ(window_->HorScroll[2].Position, window_->HorScroll[1].Position);
      EXPECT_GT(Slots.View[2].ScrollOffsetX, offset);
      EXPECT_NE(window_->Image[2]->Picture, second);
    }
  }
}

TEST_F(DataAnalysisNavigationTest, KeepReappliesTheZoomAfterNextFile) {
  // A and C become the neighbours of B in the same folder, so "next file" from B has to arrive at
  // C.
  Line("A");
  Line("C");
  Open("B");
  ZoomByRectangle();
  const float xScale = Plot.PlotXScale;
  window_->SpeedButton20->click();
  EXPECT_EQ(window_->SpeedButton20->text(), "kept");
  window_->SpeedButton18Click(TAnalysisSender::SpeedButton18);
  EXPECT_EQ(fs::path(Files.DataFileNames[1]).filename(), "C.DAT");
  EXPECT_FLOAT_EQ(Plot.PlotXScale, xScale);
  // Opening through the file menu lets "keep" go.
  Open("A");
  EXPECT_FALSE(window_->SpeedButton20->isChecked());
  // Once "keep" is released, a newly opened file starts at scale 1 again.
  EXPECT_FLOAT_EQ(Plot.PlotXScale, 1);
}

TEST_F(DataAnalysisNavigationTest, SmoothZoomFactorsFollowTheTrackBar) {
  Open("LINE");
  window_->SmoothZoom1->trigger();
  EXPECT_TRUE(window_->TrackBar1->isEnabled());
  // The track bar runs linearly from scale 1 at 0 to scale 3 at 100, that is 1 + value / 50. The
  // value of 50 set further down therefore gives 2.
  window_->TrackBar1->setValue(100);
  EXPECT_FLOAT_EQ(Plot.PlotXScale, 3);
  EXPECT_FLOAT_EQ(Plot.PlotYScale, 3);
  window_->TrackBar1->setValue(0);
  EXPECT_FLOAT_EQ(Plot.PlotXScale, 1);
  window_->TrackBar1->setValue(50);
  // The next replot takes the scales over; the track bar then goes.
  window_->SpeedButton6Click(TAnalysisSender::SpeedButton6);
  EXPECT_FALSE(window_->TrackBar1->isEnabled());
  EXPECT_FLOAT_EQ(Plot.PlotXScale, 2);
  // At scale 2 the window covers half of the distance range, which shows that the replot really
  // used the scale and did not just store it.
  EXPECT_NEAR(Slots.View[1].PlotEndX - Slots.View[1].PlotOriginX, Slots.PlotXRange[1] / 2, 1e-3);
}

TEST_F(DataAnalysisNavigationTest, MagnifyingGlassPlotsAroundTheCursorAndLetsGoWithItsWindow) {
  Open("LINE");
  window_->StatGlassButton->click();
  ASSERT_TRUE(Analysis.MagnifyingGlassOn);
  ASSERT_NE(window_->DataZoomForm, nullptr);
  EXPECT_TRUE(window_->DataZoomForm->isVisible());
  // The size is set before the mouse move, because the column, the rows and the width expected
  // below are derived from it.
  window_->DataZoomForm->resize(300, 300);
  // The magnified picture shows the whole time range (the y choice is
  // "full") around the cursor's distance: the reflector half way down.
  const QPoint p = PixelOf(1, 20, kReflectorTime);
  window_->Image1MouseMove(1, p.x(), p.y());
  const QImage& zoom = window_->DataZoomForm->Image1->Picture();
  // The axes take the top and the left of the zoom picture. The column lies 20 pixels right of the
  // middle of what remains.
  const int top = Plot.AxisHeight, column = Plot.AxisWidth + (zoom.width() - Plot.AxisWidth) / 2 + 20;
  // Five rows below the axis there is no reflector, so this pixel gives the background colour, and
  // rows that differ from it belong to the reflector.
  const QRgb quiet = zoom.pixel(column, top + 5);
  std::vector<int> rows;
  for (int y = top; y < zoom.height(); ++y)
    if (zoom.pixel(column, y) != quiet) rows.push_back(y);
  ASSERT_FALSE(rows.empty());
  // Time 50 of 100 samples is half of the height below the axis. The four pixels of tolerance
  // cover the thickness of the reflector.
  const double middle = top + (zoom.height() - top) * (kReflectorTime / kSamples);
  EXPECT_NEAR(rows.front(), middle, 4);
  EXPECT_NEAR(rows.back(), middle, 4);
  // Across, half the zoom image's data width of image 1's pixels ("* 2") about the cursor.
  const int zoomWidth = window_->DataZoomForm->Image1->width();
  // The integer division by 2 and the multiplication drop an odd pixel: 125 becomes 62 and then
  // 124. The width is therefore an even number of image 1's pixels, the same number on both sides
  // of the cursor.
  const double across = RoundToInt((zoomWidth - Plot.AxisWidth) * 0.5) / 2 * 2 * double(Slots.View[1].XUnitsPerPixel);
  // Slot 6 holds the glass's plot. Its middle may miss the cursor's distance by one pixel of image
  // 1, since the cursor stands on a whole pixel.
  EXPECT_NEAR((Slots.ViewXMin[6] + Slots.ViewXMax[6]) / 2, 20, Slots.View[1].XUnitsPerPixel);
  EXPECT_NEAR(Slots.ViewXMax[6] - Slots.ViewXMin[6], across, 1e-3);
  EXPECT_EQ(Profile.NumberOfTraces, kTraces) << "slot 1 is current again";

  window_->DataZoomForm->close();
  EXPECT_FALSE(window_->StatGlassButton->isChecked());
  EXPECT_FALSE(Analysis.MagnifyingGlassOn);
  // The menu entry and the button switch the same state: the first trigger turns the glass on, the
  // second turns it off and hides its window.
  window_->MagnifyingGlass1->trigger();
  EXPECT_TRUE(window_->StatGlassButton->isChecked());
  window_->MagnifyingGlass1->trigger();
  EXPECT_FALSE(window_->DataZoomForm->isVisible());
}

TEST_F(DataAnalysisNavigationTest, ManualZoomIsRefusedInPixelsPerTrace) {
  Open("LINE");
  Plot.FixedPixelsPerTrace = true;
  window_->SpeedButton9->click();
  EXPECT_TRUE(prompter_->sawText("manual zooming not allowed for pointmode PixelsPerTrace"));
  EXPECT_FALSE(window_->SpeedButton9->isChecked());
  EXPECT_FALSE(Analysis.ManualZoomActive);
  // Plot is global, so the flag is set back by hand. The checks above are EXPECTs, which carry on
  // after a failure; an ASSERT would leave the test before this line.
  Plot.FixedPixelsPerTrace = false;
}

}  // namespace
