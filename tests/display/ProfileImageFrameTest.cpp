/*
 * Checks what is drawn around a profile picture by painting into small in-memory images and
 * reading single pixels back. The fixture fills the global Plot, Slots and ProgramFonts state and
 * a slot view, and Draw() hands these to DrawProfileImageAxes. As that state is global,
 * ResetProgramState has to run before a test sets its own values. The overview frame and the
 * colour legend are tested without the fixture.
 */
#include "display/ProfileImageFrame.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "state/DisplaySettings.h"
#include "state/LineSlots.h"
#include "state/ProfileState.h"
#include "state/ProgramFontState.h"
#include "state/ProgramState.h"
#include "support/TestApplication.h"

namespace {

// Extent and image are both 100 x 50, so one unit is one pixel and the window 25..75 by 10..20 can
// be read off directly. Its far edges are exclusive: the black frame ends at (74, 19), and (75,
// 19) is already white.
TEST(VisibleAreaFrame, MarksTheWindowInTheFullExtent) {
  QImage overview(100, 50, QImage::Format_RGB32);
  overview.fill(Qt::red);
  DrawVisibleAreaFrame(overview, 0, 100, 0, 50, 25, 75, 10, 20);
  EXPECT_EQ(overview.pixelColor(25, 10), QColor(Qt::black));
  EXPECT_EQ(overview.pixelColor(74, 19), QColor(Qt::black));
  EXPECT_EQ(overview.pixelColor(75, 19), QColor(Qt::white));
  EXPECT_EQ(overview.pixelColor(24, 10), QColor(Qt::white));
  EXPECT_EQ(overview.pixelColor(25, 20), QColor(Qt::white));

  // An extent from 5 to 5 has no width to scale by, so the picture has to stay red.
  overview.fill(Qt::red);
  DrawVisibleAreaFrame(overview, 5, 5, 0, 50, 25, 75, 10, 20);
  EXPECT_EQ(overview.pixelColor(30, 15), QColor(Qt::red));
}

// A 300 x 300 picture whose data area is 200 x 200 at (60, 40).
class ProfileImageFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestApplication();
    ResetProgramState();
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(10);
    ProgramFonts.TextFont.Font = f;
    ProgramFonts.NumberFont.Font = f;
    Plot.TotalBackgroundColor = 0x00C0C0C0;
    Plot.GridColor = kColorBlack;
    Slots.PlotMarginLeft = 60;
    Slots.PlotMarginTop = 40;
    Slots.PlotMarginRight = 40;
    Slots.PlotMarginBottom = 20;
    // 100 units at 0.5 per pixel fill the 200 pixels between the margins: 300 - 60 - 40 across and
    // 260 - 40 - 20 down. Change one of these numbers and the others must follow.
    view_.PlotOriginX = 0;
    view_.PlotEndX = 100;
    view_.PlotOriginY = 0;
    view_.PlotEndY = 100;
    view_.XUnitsPerPixel = 0.5f;
    view_.YUnitsPerPixel = 0.5f;
    image_ = QImage(300, 260, QImage::Format_RGB32);
    image_.fill(Qt::white);
  }
  void Draw(int slot = 1) {
    QPainter p(&image_);
    DrawProfileImageAxes(p, 300, 260, slot, true, view_);
  }
  // Counts the pixels from x0 to x1, both included, that differ from the pure white fill.
  int InkInRow(int y, int x0, int x1) const {
    int n = 0;
    for (int x = x0; x <= x1; ++x) n += image_.pixel(x, y) != qRgb(255, 255, 255) ? 1 : 0;
    return n;
  }

  PlotSlotView view_;
  QImage image_;
};

TEST_F(ProfileImageFrameTest, SecondLineOfAnOverlayGetsNoAxes) {
  // With two lines shown, slot 2 paints no band until SplitVertical is set. Both calls use the
  // same image, so the one that leaves it untouched must come first.
  Slots.ShownLineCount = 2;
  Draw(2);
  EXPECT_EQ(image_.pixelColor(2, 2), QColor(Qt::white));
  Plot.SplitVertical = true;
  Draw(2);
  EXPECT_EQ(image_.pixelColor(2, 2), QColor(0xC0, 0xC0, 0xC0));
}

TEST_F(ProfileImageFrameTest, BandsAndAxesAroundTheDataArea) {
  Draw();
  EXPECT_EQ(image_.pixelColor(150, 2), QColor(0xC0, 0xC0, 0xC0));  // top band
  EXPECT_EQ(image_.pixelColor(2, 200), QColor(0xC0, 0xC0, 0xC0));  // left band
  EXPECT_EQ(image_.pixelColor(150, 150), QColor(Qt::white));       // data area untouched
  EXPECT_EQ(image_.pixelColor(280, 150), QColor(Qt::white));       // no depth band
  // Both axis lines lie 5 pixels outside the data area: row 35 above its top at 40, column 55 left
  // of its edge at 60.
  for (int x = 60; x <= 260; ++x) EXPECT_EQ(qGray(image_.pixel(x, 35)), 0) << x;  // distance axis
  for (int y = 40; y <= 240; ++y) EXPECT_EQ(qGray(image_.pixel(55, y)), 0) << y;  // time axis
  EXPECT_FLOAT_EQ(Slots.XAxisIncrement[1], 10);
  EXPECT_FLOAT_EQ(Slots.YAxisIncrement[1], 10);
}

TEST_F(ProfileImageFrameTest, FlippedDepthAxisDrawsTheGridInsteadOfTheTimeAxis) {
  Plot.PlotFlipYAxis = true;
  Plot.PlotShowGrid = true;
  Plot.PlotShowDepthAxis = true;
  Profile.TimeAxisIsTime = true;
  Profile.DistanceDimension = "METER";
  Profile.VelocityUnit = "m/ns";
  Plot.MediumVelocity = 0.1f;  // depth = 0.05 x time: 0 .. 5
  Slots.PlotMarginTop = 20;
  Slots.PlotMarginBottom = 40;
  Draw();
  // Reversed axes over 20 .. 220: time 10 at y = 200, depth 1 (time 20) at y = 180, depth 3 at y = 100.
  EXPECT_EQ(InkInRow(200, 70, 250), 0);
  EXPECT_GT(InkInRow(180, 70, 250), 30);
  EXPECT_GT(InkInRow(100, 70, 250), 30);
  EXPECT_EQ(image_.pixelColor(2, 250), QColor(0xC0, 0xC0, 0xC0));  // band below
}

TEST_F(ProfileImageFrameTest, ElevationDepthAxisRunsDownFromTheReference) {
  Plot.PlotShowDepthAxis = true;
  Plot.ElevationAxis = true;
  Plot.ElevationReferenceText = "100";
  Profile.TimeAxisIsTime = false;  // factor 1
  view_.PlotEndY = 50;
  view_.YUnitsPerPixel = 0.25f;
  Draw();
  // "100" is written at the top end of the right axis, "50" at its bottom.
  QImage expected(image_.size(), QImage::Format_RGB32);
  expected.fill(Qt::white);
  {
    QPainter p(&expected);
    p.setFont(ProgramFonts.NumberFont.Font);
    const int th = p.fontMetrics().height();
    // 265 is the right edge of the data area (260) plus 5. drawText takes the baseline, so the
    // ascent is added to the top of a box centred on row 40.
    p.drawText(QPoint(265 + 60 / 8, 40 - th / 2 + p.fontMetrics().ascent()), "100");
  }
  int matched = 0, ink = 0;
  for (int y = 25; y < 55; ++y)
    for (int x = 266; x < 300; ++x)
      if (qGray(expected.pixel(x, y)) < 96) {  // the label's core, whatever the band behind it
        ++ink;
        matched += qGray(image_.pixel(x, y)) < 128 ? 1 : 0;
      }
  ASSERT_GT(ink, 10);
  EXPECT_EQ(matched, ink);
}

TEST_F(ProfileImageFrameTest, ReductionVelocitySuffixOnlyWhileDrawing) {
  Plot.PlotUseReductionVelocity = true;
  Plot.YAxisCaption = "TIME [ns]";
  Draw();
  EXPECT_EQ(Plot.YAxisCaption, "TIME [ns]");
}

TEST(ColorLegend, OnlySlotsOneAndSevenDrawOne) {
  TestApplication();
  ResetProgramState();
  QImage legend(60, 200, QImage::Format_RGB32);
  // Red marks an untouched legend: the corner keeps it for slot 3, and below for slot 1 when the
  // last argument is false.
  for (int slot : {1, 3, 7}) {
    legend.fill(Qt::red);
    DrawProfileColorLegend(legend, slot, true);
    const QColor corner = legend.pixelColor(0, 0);
    if (slot == 3) EXPECT_EQ(corner, QColor(Qt::red));
    else EXPECT_EQ(corner, slot == 1 ? QColor(240, 240, 240) : QColor(Qt::white)) << slot;
  }
  legend.fill(Qt::red);
  DrawProfileColorLegend(legend, 1, false);
  EXPECT_EQ(legend.pixelColor(0, 0), QColor(Qt::red));
}

}  // namespace
