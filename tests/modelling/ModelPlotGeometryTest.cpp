/*
 * Tests the arithmetic behind the model plot: margins and scale, the mapping between model units
 * and pixels, zooming and scrolling, labels, layer numbers, and the exchange between text controls
 * and records. Most of it works on the global ModellingWindow: ComputeModelPlotGeometry stores the
 * margins and units per pixel there, and the mapping and zoom routines read them. Tests of those
 * routines set the fields by hand, so they do not depend on the geometry step. The size correction
 * at the end works on its arguments alone and needs no fixture.
 */
#include <gtest/gtest.h>

#include "ModellingFixture.h"
#include "core/TextRoutines.h"
#include "modelling/window/ModelPlotGeometry.h"

namespace {

using mtest::ModellingTest;

class ModelPlotGeometryTest : public ModellingTest {
 protected:
  // Sets the full range and the plotted range alike, which is the state without zoom.
  void SetRange(float xMin, float xMax, float zMin, float zMax) {
    ModellingWindowState& w = ModellingWindow;
    w.ModelXMin = w.ModelPlotXMin = xMin;
    w.ModelXMax = w.ModelPlotXMax = xMax;
    w.ModelZMin = w.ModelPlotZMin = zMin;
    w.ModelZMax = w.ModelPlotZMax = zMax;
  }
};

TEST_F(ModelPlotGeometryTest, MarginsAndUnitsPerPixelFollowTheAxesAndTheAltitudeAxis) {
  SetRange(0, 100, 0, 50);
  ModellingWindow.VerticalAxisLabelWidth = 40;
  ModellingWindow.HorizontalAxisLabelHeight = 30;
  struct Case {
    bool axis, altitude;
    int left, top, altitudeMargin, width, height;
  } cases[] = {
      {false, false, 0, 0, 0, 240, 130},
      {true, false, 40, 30, 0, 200, 100},
      {true, true, 40, 30, 40, 160, 100},
      {false, true, 0, 0, 0, 240, 130},  // no axes, no altitude room
  };
  // The altitude axis takes another 40 pixels of width: 240 - 40 - 40 = 160, so 100 units across
  // give 0.625 units per pixel.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.axis << c.altitude);
    ASSERT_TRUE(ComputeModelPlotGeometry(240, 130, c.axis, c.altitude));
    const ModellingWindowState& w = ModellingWindow;
    EXPECT_EQ(w.PlotMarginLeft, c.left);
    EXPECT_EQ(w.PlotMarginTop, c.top);
    EXPECT_EQ(w.AltitudeAxisMargin, c.altitudeMargin);
    EXPECT_EQ(w.PlotMarginBottom, 0);
    EXPECT_EQ(w.ModelPlotWidth, c.width);
    EXPECT_EQ(w.ModelPlotHeight, c.height);
    EXPECT_FLOAT_EQ(w.PlotUnitsPerPixelX, 100.0f / float(c.width));
    EXPECT_FLOAT_EQ(w.PlotUnitsPerPixelZ, 50.0f / float(c.height));
  }
  // An image no larger than its margins has no plot area.
  EXPECT_FALSE(ComputeModelPlotGeometry(40, 200, true, false));
  EXPECT_FALSE(ComputeModelPlotGeometry(200, 30, true, false));
}

TEST_F(ModelPlotGeometryTest, PixelMappingRoundsHalvesToEven) {
  ModellingWindowState& w = ModellingWindow;
  w.ModelPlotXMin = 0;
  w.ModelPlotZMin = 10;
  w.PlotUnitsPerPixelX = 1;
  w.PlotUnitsPerPixelZ = 0.5f;
  w.PlotMarginLeft = 10;
  // An odd margin shows that rounding comes before the margin is added: z 10.25 is 0.5 pixels,
  // which goes to 0 and then to 5, while rounding 5.5 would give 6.
  w.PlotMarginTop = 5;
  struct Case {
    float x;
    int px;
  } xs[] = {{2.5f, 12}, {3.5f, 14}, {-0.5f, 10}, {-1.5f, 8}, {2.4f, 12}, {2.6f, 13}};
  for (const Case& c : xs) EXPECT_EQ(ModelPixelX(c.x), c.px) << c.x;
  // z 10.25 is half a pixel below the top: to even, row 0.
  EXPECT_EQ(ModelPixelZ(10.25f), 5);
  EXPECT_EQ(ModelPixelZ(10.75f), 7);
  float x = 0, z = 0;
  // The inverse takes the margin off before scaling: (30 - 10) x 1 = 20, and (25 - 5) x 0.5 + 10 =
  // 20. Mapping back must hit the same pixel.
  ModelPixelToPoint(30, 25, x, z);
  EXPECT_FLOAT_EQ(x, 20);
  EXPECT_FLOAT_EQ(z, 20);
  EXPECT_EQ(ModelPixelX(x), 30);
  EXPECT_EQ(ModelPixelZ(z), 25);
}

TEST_F(ModelPlotGeometryTest, AZoomRectangleDraggedEitherWayGivesOneRangeAndItsScrollBars) {
  ModellingWindowState& w = ModellingWindow;
  // The zoom overwrites the plotted range it starts from, so each call first restores the full
  // range and the scale.
  auto zoom = [&](int x0, int y0, int x1, int y1, TModelScrollBar& h, TModelScrollBar& v) {
    SetRange(0, 200, 0, 100);
    w.PlotMarginLeft = 20;
    w.PlotMarginTop = 10;
    w.PlotUnitsPerPixelX = 1;
    w.PlotUnitsPerPixelZ = 0.5f;
    return ApplyModelZoomRectangle(x0, y0, x1, y1, 10, h, v);
  };
  TModelScrollBar h1, v1, h2, v2;
  ASSERT_TRUE(zoom(70, 50, 120, 110, h1, v1));
  const float range1[] = {w.ModelPlotXMin, w.ModelPlotXMax, w.ModelPlotZMin, w.ModelPlotZMax};
  ASSERT_TRUE(zoom(120, 110, 70, 50, h2, v2));
  const float range2[] = {w.ModelPlotXMin, w.ModelPlotXMax, w.ModelPlotZMin, w.ModelPlotZMax};
  for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(range1[i], range2[i]);
  EXPECT_FLOAT_EQ(range1[0], 50);
  EXPECT_FLOAT_EQ(range1[1], 100);
  EXPECT_FLOAT_EQ(range1[2], 20);
  EXPECT_FLOAT_EQ(range1[3], 50);
  // 200 of 50 units: 4 x 10 steps of 150 / 40 units; position at 50 units.
  EXPECT_EQ(h1.Max, 40);
  EXPECT_FLOAT_EQ(w.HorizontalScrollStep, 150.0f / 40.0f);
  // 50 units at 3.75 units per step are 13.3 steps, so the position is 13.
  EXPECT_EQ(h1.Position, 13);
  EXPECT_EQ(h2.Max, h1.Max);
  EXPECT_EQ(v2.Position, v1.Position);
  // The scroll bars move the range and keep its extent.
  h1.Position = 0;
  ScrollModelPlotX(h1);
  EXPECT_FLOAT_EQ(w.ModelPlotXMin, 0);
  EXPECT_FLOAT_EQ(w.ModelPlotXMax, 50);

  // A rectangle without width or height changes nothing.
  TModelScrollBar h3, v3;
  EXPECT_FALSE(zoom(70, 50, 70, 110, h3, v3));
  EXPECT_FALSE(zoom(70, 50, 120, 50, h3, v3));
  // The lambda had just reset the range to 0..200, so 200 here means the refused rectangle did not
  // narrow it.
  EXPECT_FLOAT_EQ(w.ModelPlotXMax, 200);
  EXPECT_EQ(h3.Max, 0);

  ResetModelPlotRange(h1, v1);
  EXPECT_EQ(h1.Max, 0);
  EXPECT_EQ(v1.Max, 0);
  EXPECT_FLOAT_EQ(w.ModelPlotXMin, w.ModelXMin);
  EXPECT_FLOAT_EQ(w.ModelPlotZMax, w.ModelZMax);
}

// A run of even length takes the earlier of its two middle points: four equal values are labelled
// at point 2, and the pair 5, 5 at point 1.
TEST_F(ModelPlotGeometryTest, ARunOfEqualValuesIsLabelledOnceAtItsMiddle) {
  struct Case {
    std::vector<float> values;
    std::vector<int> labelled;
  } cases[] = {
      {{7, 7, 7, 7, 7}, {3}},
      {{7, 7, 7, 7}, {2}},
      {{1, 2, 3, 4}, {1, 2, 3, 4}},
      {{5, 5, 9, 9, 9}, {1, 4}},
      {{3}, {1}},
  };
  for (const Case& c : cases) {
    TLayerSlot slot;
    slot.PointCount = int16_t(c.values.size());
    // Points count from 1, so value i goes to point i + 1, and the expected labels are point
    // numbers.
    for (size_t i = 0; i < c.values.size(); ++i) slot.Points[i + 1].Parameter[2] = c.values[i];
    std::vector<int> got;
    for (int i = 1; i <= slot.PointCount; ++i)
      if (ParameterLabelWanted(slot, i, 2)) got.push_back(i);
    EXPECT_EQ(got, c.labelled) << testing::PrintToString(c.values);
  }
  // The number of decimals depends on the magnitude: none in the thousands, one in the hundreds,
  // two in the tens, three for 1.5 and five for 0.25. The sign plays no part.
  struct Text {
    float v;
    const char* text;
  } texts[] = {{1234.4f, "1234"}, {123.46f, "123.5"}, {12.345f, "12.35"}, {1.5f, "1.500"}, {0.25f, "0.25000"},
               {-1500, "-1500"}};
  for (const Text& t : texts) EXPECT_EQ(FormatParameterLabel(t.v), t.text) << t.v;
}

TEST_F(ModelPlotGeometryTest, ALayerNumberNeverGoesPastTheFirstFreeLayer) {
  SetLayer(1, {{0, 0}, {10, 0}});
  SetLayer(2, {{0, 5}});
  SetLayer(3, {{0, 6}});
  struct Case {
    int requested, layer;
  } cases[] = {{12, 4}, {2, 2}, {4, 4}, {0, 1}, {-3, 1}};
  for (const Case& c : cases) EXPECT_EQ(LayerForRequest(c.requested), c.layer) << c.requested;
  EXPECT_EQ(NextFreeLayer(), 4);
  // With all layers in use there is no free one, and the answer stays at the last layer instead of
  // going one past it.
  for (int layer = 1; layer <= kMaxModelLayers; ++layer) SetLayer(layer, {{0, float(layer)}});
  EXPECT_EQ(NextFreeLayer(), kMaxModelLayers);
  EXPECT_EQ(LayerForRequest(600), kMaxModelLayers);
}

TEST_F(ModelPlotGeometryTest, WaveTypeTextsAndCodes) {
  struct Case {
    const char* text;
    int32_t code;
  } cases[] = {{"electromagnetic", 0}, {"radar-velocity", 5}, {"seismic(elastic)", 10}, {"acoustic", 11},
               {"sh-seismic", 12}};
  for (const Case& c : cases) {
    EXPECT_EQ(WaveTypeCodeOfText(c.text), c.code);
    EXPECT_EQ(WaveTypeTextOfCode(c.code), c.text);
  }
  // An unknown text falls back to code 0 and an unknown code to the text of code 0, so neither
  // lookup fails.
  EXPECT_EQ(WaveTypeCodeOfText("sonar"), 0);
  EXPECT_EQ(WaveTypeTextOfCode(7), "electromagnetic");
}

TEST_F(ModelPlotGeometryTest, ControlsToRecordsAndBack) {
  TModellingControls c;
  c.XMin = "-10";
  c.XMax = "90.5";
  c.ZMin = "";  // a half-typed number keeps the field
  c.ZMax = "40";
  c.Topography = true;
  c.AltitudeReference = "120";
  // A nonzero start value, so that a field that was kept can be told from one set to zero.
  ModellingWindow.ModelZMin = 2;
  ModelControlsToRecords(c);
  EXPECT_FLOAT_EQ(ModellingWindow.ModelXMin, -10);
  EXPECT_FLOAT_EQ(ModellingWindow.ModelZMin, 2);
  // The ranges go to the window and also to the current model, which has an XMax of its own.
  EXPECT_FLOAT_EQ(Model().XMax, 90.5f);
  EXPECT_EQ(Model().Topography, 1);
  EXPECT_FLOAT_EQ(Model().AltitudeReference, 120);
  const TModellingControls back = ModelRecordsToControls();
  EXPECT_EQ(back.XMin, "-10");
  EXPECT_EQ(back.XMax, "90.5");
  EXPECT_EQ(back.ZMin, "2");
  EXPECT_TRUE(back.Topography);

  // Ends in the letter o. The whole text must be a number, so the leading 9 is not accepted on its
  // own.
  c.XMax = "9o";
  EXPECT_THROW(ModelControlsToRecords(c), ConversionError);
}

}  // namespace

namespace {

// The axis with fewer units per pixel shrinks until both match: 600 pixels at 0.5 cover 300 units,
// which at 1.0 need 300 pixels, hence a change of -300.
TEST(DistortionFreeSize, TheCoarserAxisSetsTheOther) {
  struct Case {
    float ux, uz;
    int width, height;
    bool changes;
    int widthChange, heightChange;
  } cases[] = {
      {0.5f, 1.0f, 600, 400, true, -300, 0},
      {1.0f, 0.5f, 600, 400, true, 0, -200},
      {0.7f, 0.7f, 600, 400, false, 0, 0},
      {0.25f, 0.75f, 601, 400, true, -401, 0},  // 200.33 rounds to 200
      {0, 1.0f, 600, 400, false, 0, 0},          // no plotted range: no collapse
  };
  for (const Case& c : cases) {
    // Start values other than 0, so the zeros expected when nothing changes prove that both
    // outputs are written.
    int dw = 7, dh = 7;
    EXPECT_EQ(DistortionFreeSizeChange(c.ux, c.uz, c.width, c.height, dw, dh), c.changes) << c.ux << "/" << c.uz;
    EXPECT_EQ(dw, c.widthChange) << c.ux << "/" << c.uz;
    EXPECT_EQ(dh, c.heightChange) << c.ux << "/" << c.uz;
  }
}

}  // namespace
