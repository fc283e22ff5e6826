/*
 * Draws small layer-shows into memory images and checks single pixels, both in the time section of
 * slot 1 and in the depth section of slot 2. The fixture fixes the geometry of slot 1, TwoLayers
 * writes the input file, and Draw passes both images and their work copies to DrawLayerShowFile.
 * That call sets up the scale of slot 2, so depth rows can be computed only after it. Options come
 * from the draw choices and from the globals Slots, Plot and LayerCodes, which a test changes
 * before drawing.
 */
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>
#include <cmath>

#include "LayerShowTestSupport.h"
#include "platform/Prompter.h"
#include "state/DisplaySettings.h"
#include "state/LayerCodes.h"
#include "state/LineSlots.h"
#include "state/ProgramFontState.h"
#include "state/ProgramState.h"
#include "support/TestApplication.h"
#include "traveltime/LayerShowDrawing.h"
#include "traveltime/LayerShowFiles.h"
#include "traveltime/LayerShowWriting.h"

using namespace layershow_test;

namespace {

// Red sits in the lowest byte and blue in the third, the reverse of the usual RRGGBB reading; At
// packs a pixel the same way.
constexpr TColorValue kRed = 0x0000FF, kBlue = 0xFF0000, kGreen = 0x00FF00;

// Slot 1 shows x 0..9 over 180 pixels and times 0..100 over 200 pixels.
class LayerShowDrawingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestApplication();
    ResetProgramState();
    project_ = std::make_unique<Project>();
    Slots.PlotMarginLeft = 20, Slots.PlotMarginRight = 20, Slots.PlotMarginTop = 10, Slots.PlotMarginBottom = 10;
    Slots.PlotXMin[1] = 0, Slots.PlotXMax[1] = 9;
    PlotSlotView& v = Slots.View[1];
    // 9 / 0.05 gives 180 columns and 100 / 0.5 gives 200 rows; with the margins added that is the
    // 220 by 220 of the time image.
    v.PlotOriginX = 0, v.PlotEndX = 9, v.XUnitsPerPixel = 0.05f;
    v.PlotOriginY = 0, v.PlotEndY = 100, v.YUnitsPerPixel = 0.5f;
    Plot.MediumVelocity = 0.1f;  // depths 0..5 over the layer-show image
    Plot.PlotShowAxis = false;
    LayerCodes.LayerColors[1] = kRed, LayerCodes.LayerColors[2] = kBlue;
    time_ = QImage(220, 220, QImage::Format_RGB32);
    time_.fill(Qt::white);
    // The target gets no fill here, since the drawing has to lay down its white background. The
    // time image is drawn over as it stands and must be white beforehand.
    target_ = QImage(220, 240, QImage::Format_RGB32);
  }
  // Layer 1 at time 20 (depth 1), layer 2 at time 60 (depth 3) except at x = 5.
  std::string TwoLayers(float Increment = 1, int Count = 10) {
    TLayerShowHeader h;
    h.Increment = Increment;
    std::vector<TLayerShowRecord> r(static_cast<size_t>(Count));
    for (int n = 0; n < Count; ++n) {
      r[size_t(n)].Position = float(n) * Increment;
      r[size_t(n)].Entry[1] = {20, 1, 0.1f, 1};
      // Record 5 keeps a zero entry for layer 2, which counts as not picked.
      if (n != 5) r[size_t(n)].Entry[2] = {60, 3, 0.1f, 1};
    }
    TLayerCodeTable codes;
    ClearLayerCodeTable(codes);
    codes[1][1] = {"top", true, 0, 100};
    const std::string name = project_->Stored("LINEDATA\\D.LAY");
    EXPECT_TRUE(WriteLayerShowFiles(name, h, r, codes));
    return name;
  }
  bool Draw(const std::string& name, const TLayerShowDrawChoices& c) {
    TLayerShowImages images{&time_, &timeWork_, &target_, &targetWork_, 1, 2};
    bool error = false;
    TLayerCodeTable codes;
    DrawLayerShowFile(name, images, c, error, codes);
    return !error;
  }
  int DepthRow(float depth) const {
    const int top = LayerShow.SavedPlotMarginTop;
    return int(std::lrint(depth / Slots.View[2].YUnitsPerPixel)) + top;
  }
  // Holds only for the fixture's scale of 0.05 and left margin of 20: x = 2.5 is column 50 + 20 =
  // 70. A test that changes the scale has to count columns itself.
  static int Column(float x) { return int(std::lrint(x / 0.05f)) + 20; }
  static TColorValue At(const QImage& i, int x, int y) {
    const QColor c = i.pixelColor(x, y);
    return TColorValue(c.red() | (c.green() << 8) | (c.blue() << 16));
  }
  std::unique_ptr<Project> project_;
  QImage time_, timeWork_, target_, targetWork_;
};

TEST_F(LayerShowDrawingTest, TimeAndDepthRowsWithTheGapBrokenOnBothSides) {
  TLayerShowDrawChoices c;
  c.UseColors = true;
  ASSERT_TRUE(Draw(TwoLayers(), c));
  EXPECT_EQ(At(time_, Column(2.5f), 50), kRed);  // time 20 at 0.5 per pixel below a top margin of 10
  EXPECT_EQ(At(time_, Column(2.5f), 130), kBlue);
  EXPECT_EQ(At(target_, Column(2.5f), DepthRow(1)), kRed);
  EXPECT_EQ(At(target_, Column(2.5f), DepthRow(3)), kBlue);
  // Record 5 has no layer 2, so neither the piece from 4 to 5 nor the one from 5 to 6 may be
  // drawn.
  for (float x : {4.5f, 5.5f}) {
    EXPECT_EQ(At(time_, Column(x), 130), 0xFFFFFFu) << x;
    EXPECT_EQ(At(target_, Column(x), DepthRow(3)), 0xFFFFFFu) << x;
  }
  EXPECT_TRUE(LayerShow.LayerPresent[1] && LayerShow.LayerPresent[2] && !LayerShow.LayerPresent[3]);
  EXPECT_EQ(timeWork_, time_);
  EXPECT_EQ(targetWork_, target_);
  // Without colours the time lines take the symbol colour.
  time_.fill(Qt::white);
  c.UseColors = false;
  ASSERT_TRUE(Draw(TwoLayers(), c));
  EXPECT_EQ(At(time_, Column(2.5f), 50), 0u);
}

// A band takes the colour of the boundary at its base: red down to depth 1, blue from there to
// depth 3, and nothing below the deepest boundary.
TEST_F(LayerShowDrawingTest, FillPaintsEachBandUpToTheBoundaryAbove) {
  TLayerShowDrawChoices c;
  c.Fill = true;
  ASSERT_TRUE(Draw(TwoLayers(), c));
  const int x = Column(2.5f), top = LayerShow.SavedPlotMarginTop;
  EXPECT_EQ(At(target_, x, top), kRed);
  EXPECT_EQ(At(target_, x, DepthRow(1) - 1), kRed);
  EXPECT_EQ(At(target_, x, DepthRow(1)), 0u);  // the boundary itself turns black
  EXPECT_EQ(At(target_, x, DepthRow(1) + 1), kBlue);
  EXPECT_EQ(At(target_, x, DepthRow(3) - 1), kBlue);
  EXPECT_EQ(At(target_, x, DepthRow(3) + 1), 0xFFFFFFu);
  // In the gap only layer 1 is there: everything below it stays white.
  EXPECT_EQ(At(target_, Column(5), DepthRow(3) - 1), 0xFFFFFFu);
}

TEST_F(LayerShowDrawingTest, DottedLayerWithShortStepsFollowsTheTravelPattern) {
  LayerCodes.LayerDashedLines[1] = true;
  Slots.View[1].XUnitsPerPixel = 0.25f;  // 4 pixels per record
  Slots.PlotXMax[1] = 40;
  ASSERT_TRUE(Draw(TwoLayers(1, 10), {}));
  const int row = DepthRow(1);
  // Travel after the columns 20, 24, 28, 32, 36, 40: 20, 24, 28, ... -> mod 6: 2, 0, 4, 2, 0, 4.
  const auto drawn = [&](int from, int to) {
    for (int x = from; x <= to; ++x)
      if (At(target_, x, row) != 0xFFFFFFu) return true;
    return false;
  };
  // The steps starting at columns 24 and 36, where the remainder is 0, stay blank. Their end
  // columns are left out of the check because the neighbouring steps may paint them.
  EXPECT_TRUE(drawn(20, 24));
  EXPECT_FALSE(drawn(25, 27));
  EXPECT_TRUE(drawn(28, 32));
  EXPECT_TRUE(drawn(33, 36));
  EXPECT_FALSE(drawn(37, 39));
}

TEST_F(LayerShowDrawingTest, LegendWithRowsBelowOneUsesThree) {
  for (int i = 3; i <= 4; ++i) LayerCodes.LayerColors[size_t(i)] = kGreen;
  TLayerShowHeader h;
  h.Increment = 1;
  std::vector<TLayerShowRecord> r(3);
  TLayerCodeTable codes;
  ClearLayerCodeTable(codes);
  for (int i = 1; i <= 4; ++i) {
    for (auto& rec : r) rec.Entry[size_t(i)] = {float(80 + i), 4.5f, 0.1f, 1};
    codes[1][size_t(i)] = {"code" + std::to_string(i), true, 0, 10};
  }
  for (int n = 0; n < 3; ++n) r[size_t(n)].Position = float(n);
  const std::string name = project_->Stored("LINEDATA\\G.LAY");
  ASSERT_TRUE(WriteLayerShowFiles(name, h, r, codes));
  // With 0 replaced by three rows, layers 1 to 3 fill the first column and layer 4 starts the
  // second.
  LayerCodes.LayerLegendRows = 0;
  LayerCodes.LayerLegendSize = 8;
  TLayerShowDrawChoices c;
  c.LegendName = "L";
  c.LegendPosition = 1;
  ASSERT_TRUE(Draw(name, c));
  // Layer 4 opens the second column, first row.
  const QFontMetrics fm(ProgramFonts.NumberFont.Font, &target_);
  const int left = fm.horizontalAdvance("X") * 8 + 20 + 10, top = LayerShow.SavedPlotMarginTop + 2;
  // Layer 3 is green too but stands in the first column, and the boundaries lie at depth 4.5 of 5,
  // so green in this rectangle points to the L4 text. Counting pixels avoids depending on exact
  // glyph shapes.
  int green = 0;
  for (int y = top; y < top + fm.height(); ++y)
    for (int x = left; x < left + fm.horizontalAdvance("L4"); ++x) green += At(target_, x, y) == kGreen;
  EXPECT_GT(green, 0);
}

TEST_F(LayerShowDrawingTest, FailuresAreReported) {
  ScopedScriptedPrompter prompter;
  EXPECT_FALSE(Draw(project_->Stored("LINEDATA\\NONE.LAY"), {}));
  // A missing show is reported by the name of its code file, which has the same base name and the
  // extension .COD.
  EXPECT_TRUE(prompter->sawText("error during opening CODE-file " + Dirs.ProjectDirectory + "/LINEDATA/NONE.COD"));
  TLayerShowHeader h;  // increment 0
  TLayerCodeTable codes;
  ClearLayerCodeTable(codes);
  ASSERT_TRUE(WriteLayerShowFiles(project_->Stored("LINEDATA\\Z.LAY"), h, {TLayerShowRecord{}}, codes));
  EXPECT_FALSE(Draw(project_->Stored("LINEDATA\\Z.LAY"), {}));
  EXPECT_TRUE(prompter->sawText("traceincrement <= 0 - please change increment of layer-show"));
  Plot.MediumVelocity = 0;
  EXPECT_FALSE(Draw(TwoLayers(), {}));
  EXPECT_TRUE(prompter->sawText(
      "velocity <= 0 - please enter a correct value for the calculation of the total depth range of the layershow"));
}

TEST_F(LayerShowDrawingTest, VelocitySectionOfSlotSevenBehindTheBoundaries) {
  const std::string name = TwoLayers();
  TLayerShowDrawChoices c;
  c.Fill = c.FillWithVelocities = true;
  const int x = Column(2.5f);
  // Between the two boundaries, away from both lines.
  const auto painted = [&] {
    int n = 0;
    for (int y = DepthRow(1) + 3; y < DepthRow(3) - 2; ++y) n += At(target_, x, y) != 0xFFFFFFu;
    return n;
  };
  ASSERT_TRUE(Draw(name, c));
  // With velocities chosen but none loaded the band stays white; it does not fall back on the
  // boundary colours.
  EXPECT_EQ(painted(), 0) << "no velocity section loaded";

  // Velocities growing with depth, one trace per metre.
  project_->WriteMarkedProfile("VEL", std::vector<int16_t>(10, 0), "", [](int, int s) { return float(s * 100); });
  // WriteMarkedProfile leaves its file name in slot 1; moving the name to slot 7 is what makes the
  // profile the velocity section.
  Files.DataFileNames[7] = Files.DataFileNames[1];
  Files.DataFileNames[1].clear();
  const ProfileState before = Profile;
  Profile.TimeDimension = "ns";
  const float xMin7 = Slots.PlotXMin[7];
  ASSERT_TRUE(Draw(name, c));
  EXPECT_GT(painted(), 0);
  EXPECT_EQ(At(target_, x, DepthRow(1)), kRed) << "boundaries over the section";
  // Drawing the section must leave the current profile, the x range of slot 7 and the empty file
  // name of slot 1 as they were.
  EXPECT_EQ(Profile.TimeDimension, "ns");
  EXPECT_EQ(Profile.NumberOfTraces, before.NumberOfTraces);
  EXPECT_EQ(Slots.PlotXMin[7], xMin7);
  EXPECT_TRUE(Files.DataFileNames[1].empty());
  // Filled without velocities, the bands take the boundary colours instead.
  c.FillWithVelocities = false;
  ASSERT_TRUE(Draw(name, c));
  EXPECT_EQ(At(target_, x, DepthRow(3) - 3), kBlue);
}

TEST_F(LayerShowDrawingTest, MarkersOfTheSourceLineOverTheDepthSection) {
  // A comment marker on the trace at x = 2 of the profile of slot 1.
  project_->WriteMarkedProfile("LINE", {0, 0, 101, 0, 0, 0, 0, 0, 0, 0}, "pipe\r\n");
  Plot.ShowCommentMarker = true;
  const std::string name = TwoLayers();
  // Only PlotShowMarker changes between the two rounds while comment markers stay on, so the
  // yellow pixel at x = 2 depends on that switch. The trace at x = 4 carries no marker and stays
  // white in both.
  for (bool shown : {false, true}) {
    Plot.PlotShowMarker = shown;
    ASSERT_TRUE(Draw(name, {}));
    const int top = LayerShow.SavedPlotMarginTop;
    EXPECT_EQ(At(target_, Column(2), top + 5), shown ? 0x00FFFFu : 0xFFFFFFu) << shown;
    EXPECT_EQ(At(target_, Column(4), top + 5), 0xFFFFFFu);
  }
}

}  // namespace
