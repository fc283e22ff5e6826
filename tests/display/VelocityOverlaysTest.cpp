// Adaptation curves and core bars probed in rendered pictures against the
// travel times numpy computes (tests/scripts/velocity_overlay_files.py).
#include "display/VelocityOverlays.h"

#include <gtest/gtest.h>

#include <QImage>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "display/AdditionalDataCurve.h"
#include "display/ColorValue.h"
#include "platform/Prompter.h"
#include "state/TwoColumnDataState.h"

#include "state/AdaptationState.h"
#include "state/AnalysisState.h"
#include "state/CoreState.h"
#include "state/DisplaySettings.h"
#include "state/GlobalSettings.h"
#include "state/LayerCodes.h"
#include "state/LineSlots.h"
#include "state/ProfileState.h"
#include "state/ProgramFontState.h"
#include "state/ProgramState.h"
#include "support/PythonScript.h"
#include "support/TestApplication.h"

namespace {

// Picture: 300 x 200, margins left 30, top 20; distance 0..15 at 0.05 per
// pixel, time 0..90 at 0.5 per pixel.
constexpr int kWidth = 300, kHeight = 200;
// The pixel checks compare colours exactly, so the overlays must paint in this red without
// blending it into the white.
const QColor kPen(255, 0, 0);

// Before each test the program state is reset and one known view is set up, so a test can name the
// pixel where a distance and a time must fall: column 30 + x / 0.05, row 20 + t / 0.5. Distance 5
// at 40 ns is pixel (130, 100).
class VelocityOverlaysTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestApplication();
    ResetProgramState();
    Profile.TimeDimension = "ns";
    Profile.DistanceDimension = "METER";
    Slots.PlotMarginLeft = 30;
    Slots.PlotMarginTop = 20;
    // This is a reference into the slot table, so the lines below fill slot 1 itself. The copy
    // into slot 2 has to come after the last of them, or slot 2 would miss the later fields.
    PlotSlotView& v = Slots.View[1];
    v.PlotOriginX = 0;
    v.PlotEndX = 15;
    v.PlotOriginY = 0;
    v.PlotEndY = 90;
    v.XUnitsPerPixel = 0.05f;
    v.YUnitsPerPixel = 0.5f;
    v.SlotTimeDimensions = "ns";
    v.SlotDistanceDimensions = "METER";
    Slots.View[2] = v;
    // Both fonts get the same colour, so the tests can look for kPen whether an overlay takes the
    // symbol or the number font.
    ProgramFonts.SymbolFont.Color = QColorToColorValue(kPen);
    ProgramFonts.NumberFont.Color = QColorToColorValue(kPen);
  }
  // QImage leaves its pixels uninitialised after construction. The white fill gives the tests a
  // known background that differs from kPen.
  static QImage Blank() {
    QImage image(kWidth, kHeight, QImage::Format_ARGB32);
    image.fill(Qt::white);
    return image;
  }
};

// One object with the display switches it is drawn under. The four flags are written to the
// settings for each case, so no case inherits a switch from the one before.
struct CurveCase {
  const char* name;
  int kind;
  float v, t0, radius, angle;
  bool sr, flip, rotated, reduced;
};

// The same parameters go to the drawing code and to the Python script. The script prints the
// pixels the curve must pass through, and each one inside the picture must have the pen colour.
TEST_F(VelocityOverlaysTest, CurvesPassThroughTheNumpyTravelTimes) {
  const CurveCase cases[] = {
      {"diffraction angle 90", 0, 0.1f, 20, 0, 90, false, false, false, false},
      {"diffraction angle 30", 0, 0.1f, 20, 0, 30, false, false, false, false},
      {"diffraction with radius", 0, 0.1f, 20, 0.5f, 90, false, false, false, false},
      {"use S/R-dist.", 0, 0.1f, 20, 0, 90, true, false, false, false},
      {"flipped", 0, 0.1f, 20, 0, 90, false, true, false, false},
      {"rotated", 0, 0.1f, 20, 0, 90, false, false, true, false},
      {"reduced", 0, 0.1f, 20, 0, 90, false, false, false, true},
      {"reflection", 1, 0.12f, 30, 0.3f, 90, false, false, false, false},
      {"line", 2, 0.2f, 40, 0, 90, false, false, false, false},
      {"horizontal line", 2, 0.0f, 40, 0, 90, false, false, false, false},
  };
  // The script receives these four values as the literals "1", "3", "0.3" and "0.25" in its
  // argument list below. A change here has to be made there too, or the two sides compute
  // different curves.
  Profile.SourceReceiverDistance = 1;
  Profile.ShotPosition = 3;
  Plot.MediumVelocity = 0.3f;
  Analysis.SlotTraceIncrement[1] = 0.25f;
  for (const CurveCase& c : cases) {
    SCOPED_TRACE(c.name);
    Adaptation.UseSRDistance = c.sr;
    Plot.PlotFlipYAxis = c.flip;
    Plot.PlotRotated90 = c.rotated;
    Plot.PlotUseReductionVelocity = c.reduced;
    TAdaptationObject o;
    o.Kind = c.kind;
    o.Velocity = c.v;
    o.Time = c.t0;
    o.Distance = 5;
    o.Radius = c.radius;
    o.Angle = c.angle;
    o.Width = 10;
    QImage image = Blank();
    {
      // The painter lives in its own block so that it has finished with the image before the
      // pixels are read.
      QPainter p(&image);
      DrawAdaptationObject(p, o, 1, SlotOverlayGeometry(1, kWidth, kHeight), 2, false);
    }
    auto b = [](bool x) { return std::string(x ? "1" : "0"); };
    // The last argument repeats the view from SetUp: the origins, the time end 90, the units per
    // pixel, the margins and the picture size. It has to follow any change to SetUp.
    const ScriptResult r = RunTestScript(
        "velocity_overlay_files.py",
        {"curve", std::to_string(c.kind), std::to_string(c.v), std::to_string(c.t0), "5", std::to_string(c.radius),
         std::to_string(c.angle), "10", "0.25", b(c.sr), "1", b(c.flip), b(c.rotated), b(c.reduced), "3", "0.3",
         "0,0,90,0.05,0.5,30,20," + std::to_string(kWidth) + "," + std::to_string(kHeight)});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    std::istringstream points(r.output);
    int count = 0;
    // The script's output is split at white space into points written as "col,row". Text that does
    // not parse as two integers ends the test, so a stray message is not taken for a point.
    for (std::string pt; points >> pt;) {
      int col = 0, row = 0;
      ASSERT_EQ(std::sscanf(pt.c_str(), "%d,%d", &col, &row), 2);
      // The script may follow the curve past the right or bottom edge; the last pixel of the
      // picture is column 299, row 199.
      if (col >= kWidth || row >= kHeight) continue;
      EXPECT_EQ(image.pixelColor(col, row), kPen) << pt;
      ++count;
    }
    // Without this a case would pass when the script prints nothing or when its points all lie
    // outside the picture.
    EXPECT_GT(count, 5);
  }
}

TEST_F(VelocityOverlaysTest, NothingIsDrawnWhereTheObjectCannotBeShown) {
  struct Case {
    const char* name;
    int kind;
    float v;
    const char* timeUnit;
  } cases[] = {{"diffraction without velocity", 0, 0, "ns"},
               {"hyperbola on frequency data", 0, 0.1f, "MHZ"},
               {"negative time", 1, 0.1f, "ns"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Profile.TimeDimension = c.timeUnit;
    TAdaptationObject o;
    o.Kind = c.kind;
    o.Velocity = c.v;
    // The time is chosen by the case's name: renaming "negative time" would quietly give that case
    // a time of 20 and lose what it tests.
    o.Time = std::string(c.name) == "negative time" ? -1.0f : 20.0f;
    o.Distance = 5;
    QImage image = Blank();
    {
      QPainter p(&image);
      DrawAdaptationObject(p, o, 1, SlotOverlayGeometry(1, kWidth, kHeight), 2, true);
    }
    QImage white = Blank();
    // The whole picture is compared, so a single stray pixel or label fails the case.
    EXPECT_EQ(image, white);
  }
}

TEST_F(VelocityOverlaysTest, ListDrawingUsesEachObjectsLineAndKeepsSlotOneUnits) {
  ResetAdaptationObjects();
  Slots.View[2].SlotTimeDimensions = "ms";
  Profile.TimeDimension = "ns";
  Adaptation.AdaptationObjectCount = 2;
  // The list is used from index 1, so a count of 2 means entries 1 and 2.
  auto& objects = Adaptation.AdaptationObjects.Objects;
  objects[1] = TAdaptationObject{2, 1, 10, 0.0f, 5, 40, 0, 0, 0, 90};
  objects[2] = TAdaptationObject{2, 2, 10, 0.0f, 5, 60, 0, 0, 0, 90};
  QImage one = Blank(), two = Blank();
  TAdaptationRequest r;
  r.TargetLine = 1;
  Analysis.SlotTraceIncrement[1] = Analysis.SlotTraceIncrement[2] = 0.25f;
  DrawAdaptationObjects(r, one, two);
  EXPECT_EQ(Profile.TimeDimension, "ns");
  // Horizontal lines at rows 20 + t / 0.5, each on its own line's picture.
  EXPECT_EQ(one.pixelColor(130, 100), kPen);
  EXPECT_EQ(one.pixelColor(130, 140), QColor(Qt::white));
  EXPECT_EQ(two.pixelColor(130, 140), kPen);
}

TEST_F(VelocityOverlaysTest, SegmentColoursWrapThroughTheLayerColours) {
  // Colour values hold blue in the high byte and red in the low one: entry 1 becomes green, entry
  // 100 blue and the others black. A wrong index therefore shows up as a wrong colour.
  for (int k = 1; k <= kLayerCodes; ++k) LayerCodes.LayerColors[size_t(k)] = 0x0000FF00 * (k == 1) + 0x00FF0000 * (k == 100);
  struct Case {
    int index;
    QColor colour;
  } cases[] = {{101, QColor(0, 255, 0)}, {100, QColor(0, 0, 255)}, {200, QColor(0, 0, 255)}};
  // The table is used from 1 and wraps after 100: 101 gives entry 1, while 100 and 200 both give
  // entry 100 and not an entry 0.
  for (const Case& c : cases) {
    TAdaptationObject o{5, 1, 10, 0.1f, 10, 40, 0, 0, 2, 40};
    QImage image = Blank();
    {
      QPainter p(&image);
      DrawAdaptationObject(p, o, c.index, SlotOverlayGeometry(1, kWidth, kHeight), 2, false);
    }
    EXPECT_EQ(image.pixelColor(130, 100), c.colour) << c.index;  // on the segment at t = 40
  }
}

TEST_F(VelocityOverlaysTest, CoreBarsSitAtTheLayerTimesAndAreHitByTheMouse) {
  LayerCodes.LayerColors[1] = 0x000000FF;  // red
  LayerCodes.LayerColors[2] = 0x00FF0000;  // blue
  GlobalSettings.CoreBarSize = 10;
  GlobalSettings.ShowCoreLabelSetting = 0;
  Adaptation.AdaptationVelocity = 0.1f;
  TCoreRecord& core = Cores.CoreStore[4];
  core.Name = "CORE A";
  core.X = 5;
  core.LayerCount = 2;
  core.LayerCode[1] = 1;
  core.LayerCode[2] = 2;
  core.Thickness[1] = 1;  // 20 ns at 0.1 m/ns
  core.Thickness[2] = 1.5f;
  core.IntervalVelocity[2] = 0.06f;  // layer 1 takes the adaptation velocity
  QImage image = Blank();
  int32_t hc = -1, hl = -1;
  // The mouse stands at column 130, row 80. The core at distance 5 is at column 130, and row 80 is
  // (80 - 20) * 0.5 = 30 ns, between the layer times 20 and 70, hence core 4, layer 2.
  DrawCoreData(image, 1, 130, 20 + 60, 20, true, hc, hl, true);
  // Layer 1: 0..20 ns, rows 20..60; layer 2: mean velocity 2.5 / (10 + 25) -> 70 ns, rows 60..160.
  EXPECT_FLOAT_EQ(core.IntervalVelocity[1], 0.1f);
  EXPECT_NEAR(core.LayerTime[2], 70.0f, 1e-4);
  EXPECT_EQ(image.pixelColor(128, 30), QColor(255, 0, 0));
  EXPECT_EQ(image.pixelColor(128, 100), QColor(0, 0, 255));
  // Row 165 lies just below the end of layer 2 at row 160, and column 120 lies to the left of the
  // bar.
  EXPECT_EQ(image.pixelColor(128, 165), QColor(Qt::white));
  EXPECT_EQ(image.pixelColor(120, 100), QColor(Qt::white));
  EXPECT_EQ(hc, 4);
  EXPECT_EQ(hl, 2);
  Plot.PlotRotated90 = true;
  DrawCoreData(image, 1, 130, 80, 20, true, hc, hl, true);
  // hc still held 4 from the call before, so the 0 shows that a rotated plot clears the hit.
  EXPECT_EQ(hc, 0);
}

}  // namespace

namespace {

// The strip over the primary line's data columns 30..(300 - 10), distance 0..15.
TEST_F(VelocityOverlaysTest, TwoColumnCurveRowsFollowTheValueRangeAndFlip) {
  // With this margin the data columns span 260 pixels, so distance 15 falls on column 30 + 260 =
  // 290.
  Slots.PlotMarginRight = 10;
  const std::filesystem::path file = std::filesystem::temp_directory_path() / "vo_two_columns.txt";
  struct Case {
    const char* name;
    std::string text;
    bool flip;
    int column, row;  // a point of the curve
  } cases[] = {
      // All values equal: value scale 0, every point on the top offset row.
      {"equal values", "0 3\n7.5 3\n15 3\n", false, 30 + 150, 4},
      {"equal values flipped", "0 3\n7.5 3\n15 3\n", true, 30 + 150, 4 + 92},
      // Values 0..10 over 92 rows: 5 at row 4 + 46, flipped 4 + 46 too; 10 at 96, flipped 4.
      {"range", "0 0\n7.5 5\n15 10\n", false, 30 + 260, 96},
      {"range flipped", "0 0\n7.5 5\n15 10\n", true, 30 + 260, 4},
      {"short line skipped", "0 0\n5\n15 10\n", false, 30 + 260, 96},
  };
  ProgramFonts.NumberFont.Color = QColorToColorValue(kPen);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before the curve is drawn.
    std::ofstream(file, std::ios::binary) << c.text;
    TwoColumnData.TwoColumnDataFileName = file.string();
    QImage strip(kWidth, 100, QImage::Format_RGB32);
    DrawAdditionalDataCurve(strip, kWidth, true, false, c.flip, false, 1, 2);
    EXPECT_EQ(strip.pixelColor(c.column, c.row), kPen);
  }
  // With the file gone the range call has to fail, report the file by name and leave lo at the 7
  // it came with.
  std::filesystem::remove(file);
  ScopedScriptedPrompter prompter;
  TwoColumnData.TwoColumnDataFileName = file.string();
  float lo = 7, hi = 8;
  EXPECT_FALSE(GetAdditionalDataRange(lo, hi, false, 2));
  EXPECT_TRUE(prompter->sawText("error during assignment of file " + file.string()));
  EXPECT_EQ(lo, 7.0f);
}

}  // namespace
