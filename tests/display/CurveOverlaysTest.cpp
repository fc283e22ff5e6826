// Side-panel value curves, geometry check marks (against a numpy reading of
// the trace headers) and a second profile's line, probed in ARGB32 pictures.
#include "display/CurveOverlays.h"

#include <gtest/gtest.h>

#include <QImage>
#include <fstream>
#include <sstream>

#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "display/AdditionalDataCurve.h"
#include "display/ColorValue.h"
#include "state/DisplaySettings.h"
#include "state/LineSlots.h"
#include "state/PickUiState.h"
#include "state/ProfileState.h"
#include "state/ProgramFontState.h"
#include "state/ProgramState.h"
#include "state/TwoColumnDataState.h"
#include "support/ProfileFixture.h"
#include "support/PythonScript.h"
#include "support/TestApplication.h"

namespace {

const QColor kPen(255, 0, 0), kFill(0, 0, 255);

// Expects a picture from Blank: any pixel that is no longer opaque white counts as drawn.
bool Painted(const QImage& image) {
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixelColor(x, y) != QColor(Qt::white)) return true;
  return false;
}

QImage Blank(int w, int h) {
  QImage image(w, h, QImage::Format_ARGB32);
  image.fill(Qt::white);
  return image;
}

class CurveOverlaysTest : public ::testing::Test {
 protected:
  // Picture 340 x 200: data columns 30..330 for distances 0..15 at 0.05 per
  // pixel, rows from 20 for times 0..90 at 0.5 per pixel.
  static constexpr int kWidth = 340, kHeight = 200;
  void SetUp() override {
    TestApplication();
    // The reset comes first, as the slot, font and plot settings below would be lost to it. The
    // view is set for slot 1, the slot number the drawing calls of these tests pass.
    ResetProgramState();
    Slots.PlotMarginLeft = 30;
    Slots.PlotMarginTop = 20;
    Slots.PlotMarginRight = 10;
    PlotSlotView& v = Slots.View[1];
    v.PlotOriginX = 0;
    v.PlotEndX = 15;
    v.PlotOriginY = 0;
    v.PlotEndY = 90;
    v.XUnitsPerPixel = 0.05f;
    v.YUnitsPerPixel = 0.5f;
    // Check marks and profile lines are drawn in the symbol font's colour, so this is the colour
    // they are probed for.
    ProgramFonts.SymbolFont.Color = QColorToColorValue(kPen);
    Plot.MediumVelocity = 0.1f;
  }
  vtest::ProfileFixture fixture_;
};

// In the first case value -4 at sample 1 lands at column 50 - 4 * 9 = 14 and row 20 + 18 = 38.
// One-sided curves start from row 95 instead of the centre: 0.5 * 18 = 9 puts the first point at
// row 86. In the last case the largest value is 1, so a unit is 45 pixels and the samples with
// value 1 reach column 95.
TEST_F(CurveOverlaysTest, SideCurvePointsFollowTheScalesAndTheView) {
  struct Case {
    const char* name;
    int w, h;
    bool alongWidth, oneSided;
    float viewStart, viewEnd;
    float values[10];
    float maxAbs;                         // after auto scaling
    std::vector<std::pair<int, int>> at;  // points of the polyline
  } cases[] = {
      // sa = 90 / 10 = 9 per unit, sp = 180 / 10 = 18 rows a sample.
      {"two-sided along the height", 100, 200, false, false, 0, 9, {-4, -3, -2, -1, 0, 1, 2, 3, 4, 5}, 5,
       {{14, 38}, {32, 74}, {50, 110}, {77, 164}}},
      // One-sided: the largest magnitude halved, sa = 90 / 5 = 18.
      {"one-sided along the width", 200, 100, true, true, 0, 9, {0.5f, 1, 1.5f, 2, 2.5f, 3, 3.5f, 4, 4.5f, 5}, 2.5f,
       {{38, 86}, {56, 77}, {110, 50}}},
      // Samples 6..15 of 10: those past the end lie on the centre line.
      {"view beyond the samples", 100, 200, false, false, 5, 14, {0, 0, 0, 0, 0, 1, 1, 1, 1, 1}, 1,
       {{95, 38}, {95, 92}, {50, 182}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<float> values(c.values, c.values + 10);
    // Samples are read from element 1 on, so a filler goes in front.
    values.insert(values.begin(), 0.0f);
    QImage image = Blank(c.w, c.h);
    float maxAbs = 0;
    // With auto scaling on, maxAbs is an output; the 0 it starts with is replaced by the magnitude
    // the curve was scaled to.
    PlotCurveInImage(values, image, 10, 0, c.viewStart, c.viewEnd, 1, c.alongWidth, c.oneSided, true, maxAbs, "v",
                     false);
    EXPECT_FLOAT_EQ(maxAbs, c.maxAbs);
    for (const auto& [x, y] : c.at) {
      if (y >= c.h) continue;
      EXPECT_EQ(image.pixelColor(x, y), QColor(Qt::red)) << x << "," << y;
    }
  }
}

TEST_F(CurveOverlaysTest, SideCurveNeedsTwoSamplesInViewAndFillsWhenAsked) {
  std::vector<float> values{0, 1, 2, 3};
  // Auto scaling is off in these calls, so maxAbs is an input here: 3 makes one unit 90 / 6 = 15
  // pixels.
  float maxAbs = 3;
  QImage image = Blank(100, 200);
  // Narrower than one increment: the first and last sample coincide.
  PlotCurveInImage(values, image, 3, 0, 0, 0.4f, 1, false, false, false, maxAbs, "v", false);
  EXPECT_FALSE(Painted(image));
  // An increment of 0 gives no usable sample positions, and the picture must stay blank.
  PlotCurveInImage(values, image, 3, 0, 0, 2, 0, false, false, false, maxAbs, "v", false);
  EXPECT_FALSE(Painted(image));
  Plot.WiggleFillColor = QColorToColorValue(kFill);
  PlotCurveInImage(values, image, 3, 0, 0, 2, 1, false, false, false, maxAbs, "", true);
  // This corner is far from the curve, so the colour shows that the background was painted too.
  EXPECT_EQ(image.pixelColor(99, 199), QColor(Qt::cyan));
  // p = 2 (sample 2): row 20 + 120, column 50 + round(2 * 90 / 6).
  EXPECT_EQ(image.pixelColor(80, 140), kFill);
}

// The direct wave time is the distance from shot to receiver divided by the velocity. The offsets
// 0.4 and -0.3 make that distance 0.5 per trace, so trace 12 is 5.5 m away and at 0.1 m/ns arrives
// at 55 ns, which is row 20 + 110 = 130 on the unflipped axis.
TEST_F(CurveOverlaysTest, GeometryMarksSitAtTheNumpyDirectWaveTimes) {
  // Trace t: shot fixed, receiver 0.5 * (t - 1) away, the first coincident (time 0).
  vtest::TraceFileOptions o;
  o.traceCount = 12;
  o.sampleCount = 8;
  o.header = [](int t, TTraceRecordWithSamples& h) {
    h.ShotX = 100;
    h.ShotY = 200;
    h.ReceiverX = 100 + 0.4 * (t - 1);
    h.ReceiverY = 200 - 0.3 * (t - 1);
  };
  const auto file = fixture_.WriteRawTraces("GEO", o);
  Profile.ProfileStart = 1;
  Profile.TraceIncrement = 1.25f;
  struct Case {
    const char* name;
    const char* timeUnit;
    float velocity, factor;
    bool flip;
  } cases[] = {
      {"ns at 0.1 m/ns", "ns", 0.1f, 1, false},
      {"ms at 300 m/s", "ms", 300, 0.001f, false},
      {"flipped time axis", "ns", 0.1f, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Profile.TimeDimension = c.timeUnit;
    Profile.DistanceDimension = "METER";
    Plot.MediumVelocity = c.velocity;
    // All of these settings are read from global state while the marks are drawn, so they are set
    // again for each case.
    Plot.PlotFlipYAxis = c.flip;
    QImage image = Blank(kWidth, kHeight);
    DrawGeometryCheckMarks(file.string(), image, 1);
    // The script works out the expected pixels from the same file on its own. The comma list
    // repeats the view and margins of SetUp and the other numbers repeat the trace options above,
    // so a change there has to be made here as well. The factor brings the velocity to the time
    // unit: 300 m/s * 0.001 = 0.3 m/ms.
    const ScriptResult r =
        RunTestScript("curve_overlay_oracle.py", {"marks", file.string(), "2", "8", "1", "1.25", std::to_string(c.velocity),
                                                  std::to_string(c.factor), "0,0,90,0.05,0.5,30,20", c.flip ? "1" : "0"});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    std::istringstream points(r.output);
    int inside = 0;
    for (std::string pt; points >> pt;) {
      int col = 0, row = 0;
      ASSERT_EQ(std::sscanf(pt.c_str(), "%d,%d", &col, &row), 2);
      // Marks outside the data area are not expected in the picture, so points there are skipped.
      if (col < 30 || col > kWidth - 10 || row < 20 || row >= kHeight) continue;
      EXPECT_EQ(image.pixelColor(col, row), kPen) << pt;
      ++inside;
    }
    // Without a lower limit, a script that printed nothing or only outside points would pass.
    EXPECT_GE(inside, 10);
  }
}

// Each row breaks a single condition and keeps the others valid, so a blank picture can be put
// down to that one.
TEST_F(CurveOverlaysTest, MarksNeedAScaleAFileAndAVelocity) {
  const auto file = fixture_.WriteRawTraces("GEO", vtest::TraceFileOptions{});
  Profile.TimeDimension = "ns";
  struct Case {
    const char* name;
    std::string file;
    float velocity, unitsPerPixel;
  } cases[] = {{"no file name", "", 0.1f, 0.05f},
               {"missing file", (fixture_.rawData() / "NONE.DAT").string(), 0.1f, 0.05f},
               {"no velocity", file.string(), 0, 0.05f},
               {"no scale", file.string(), 0.1f, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Plot.MediumVelocity = c.velocity;
    Slots.View[1].XUnitsPerPixel = c.unitsPerPixel;
    QImage image = Blank(kWidth, kHeight);
    DrawGeometryCheckMarks(c.file, image, 1);
    EXPECT_FALSE(Painted(image));
  }
}

// What is drawn depends on both profiles. An ordinary profile shown in a time slice (mode 4) gives
// its track from start to end, a time slice (type 4) shown in an ordinary profile gives a level
// line at its depth, and two ordinary profiles give nothing.
TEST_F(CurveOverlaysTest, SecondProfileLineIsTheTrackOrTheSliceDepth) {
  struct Case {
    const char* name;
    int dataType, mode;
    std::pair<int, int> on;  // a pixel of the line; (0, 0): nothing drawn
  } cases[] = {
      // Track (2, 10)..(12, 70): columns 70..270, rows 40..160.
      {"track of a profile in a time slice", 0, 4, {170, 100}},
      // Slice depth 30 across the data columns, row 20 + 60.
      {"depth of a time slice", 4, 0, {200, 80}},
      {"two ordinary profiles", 0, 0, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto data = fixture_.WriteRawTraces("OTHER", vtest::TraceFileOptions{});
    Profile.ProfileDataType = c.dataType;
    Profile.StartX = 2;
    Profile.StartY = 10;
    Profile.EndX = 12;
    Profile.EndY = 70;
    Profile.StartZ = 30;
    // WriteParameterFile stores the current Profile under this header name, so the name and the
    // fields must be set before the call.
    Files.OutputHeaderFileName = HeaderFileNameFromDataName(data.string());
    WriteParameterFile(false);
    // Clearing the state after writing makes sure that the coordinates can only come from the file
    // just written.
    Profile = ProfileState{};
    QImage image = Blank(kWidth, kHeight);
    DrawProfileLineInImage(data.string(), image, 1, c.mode);
    if (c.on.first == 0) {
      EXPECT_FALSE(Painted(image));
    } else {
      // (170, 100) is the middle of the track and (200, 80) a point well inside the depth line, so
      // neither depends on how line ends are drawn.
      EXPECT_EQ(image.pixelColor(c.on.first, c.on.second), kPen);
      EXPECT_EQ(Profile.ProfileDataType, c.dataType);  // the other profile is current now
    }
  }
}

TEST_F(CurveOverlaysTest, TwoColumnStripGetsValueAxesWhenItHasARange) {
  // Strip 340 x 100 over the data columns 30..330: the value axis one
  // column 25, the second (with the depth axis) column 335.
  ProgramFonts.NumberFont.Color = QColorToColorValue(kPen);
  Plot.PlotShowAxis = true;
  const auto file = fixture_.root() / "two.txt";
  TwoColumnData.TwoColumnDataFileName = file.string();
  struct Case {
    const char* name;
    const char* text;
    bool depthAxis, flip;
    bool left, right;
  } cases[] = {
      {"range", "0 0\n7.5 5\n15 10\n", false, false, true, false},
      {"range flipped, depth axis", "0 0\n7.5 5\n15 10\n", true, true, true, true},
      {"all values equal", "0 3\n15 3\n", true, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The temporary stream closes at the end of this statement, so the text is complete on disk
    // before the curve is read.
    std::ofstream(file, std::ios::binary) << c.text;
    Plot.PlotShowDepthAxis = c.depthAxis;
    QImage strip = Blank(kWidth, 100);
    DrawAdditionalDataCurve(strip, kWidth, true, true, c.flip, false, 1, 2);
    // Both columns lie five pixels outside the data columns 30 .. 330, where the curve does not
    // reach. Comparing with the flag also checks that an axis is missing when it should be: equal
    // values leave no range to number, even with the depth axis on.
    EXPECT_EQ(strip.pixelColor(25, 50) == kPen, c.left);
    EXPECT_EQ(strip.pixelColor(335, 50) == kPen, c.right);
  }
}

}  // namespace
