/*
 * Checks how tick spacing, axis scale, titles and labels are worked out, and how the axes drawn
 * from them look in a 300 x 300 picture. The plain tests call the tick and number functions
 * directly; the fixture tests set the global display and profile state, paint through a QPainter
 * and then probe single pixels or count ink in rectangles. The depth axis tests plug in a constant
 * velocity model through a service pointer, and the trace header tests draw from a trace file they
 * write first. Program state is reset before each fixture test, so settings made by one do not
 * reach the next.
 */
#include "display/Axes.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include "core/TraceFile.h"
#include "core/TraceRecord.h"
#include "platform/Prompter.h"
#include "state/DisplaySettings.h"
#include "state/GlobalSettings.h"
#include "state/ProfileState.h"
#include "state/ProgramFontState.h"
#include "state/ProgramState.h"
#include "support/ProfileFixture.h"
#include "support/TestApplication.h"

namespace {

// Derived fixtures must call this SetUp before setting their own state, because the reset in it
// would wipe what they had set earlier.
class AxesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestApplication();
    ResetProgramState();
    QFont f(QStringLiteral("DejaVu Sans"));
    // A size in pixels instead of points keeps the text height independent of the screen
    // resolution, which the ink rectangles below rely on.
    f.setPixelSize(10);
    ProgramFonts.TextFont.Font = f;
    ProgramFonts.NumberFont.Font = f;
    image_ = QImage(300, 300, QImage::Format_RGB32);
    image_.fill(Qt::white);
  }
  // Dark asks for a line or tick that is clearly drawn, while Ink also counts the pale edge pixels
  // of smoothed text. Emptiness is therefore tested with Ink.
  bool Dark(int x, int y) const { return qGray(image_.pixel(x, y)) < 128; }
  bool Ink(int x, int y) const { return image_.pixel(x, y) != qRgb(255, 255, 255); }
  // QRect::right() and bottom() are the last column and row inside the rectangle, so the inclusive
  // loops visit exactly width x height pixels. The rectangle must lie within the picture.
  int InkIn(const QRect& r) const {
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x) n += Ink(x, y) ? 1 : 0;
    return n;
  }

  QImage image_;
  ScopedScriptedPrompter prompter_;
};

// The spacing is the largest power of ten not above half the range: 100 gives 50 and so 10, while
// 19999 gives 9999.5 and so only 1000. Half of 1.9 is below 1, which leaves no whole spacing,
// hence 0. For 1e30 the power would not fit an int64_t, and the result is 0 as well.
TEST(AxisTicks, AutomaticSpacingIsThePowerOfTenBelowHalfTheRange) {
  struct Case {
    double range;
    int64_t v;
  } cases[] = {{100, 10}, {15, 1}, {2, 1}, {1.9, 0}, {0, 0}, {-50, 0}, {20000, 10000}, {19999, 1000}, {1e30, 0}};
  for (const Case& c : cases) EXPECT_EQ(AutomaticTickSpacing(c.range), c.v) << c.range;
}

TEST(AxisTicks, TenPixelRuleAndFirstTick) {
  // 0 .. 100 over 100 pixels: d = 10, ticks 0, 10, ..., 100.
  TLinearAxisTicks t = ComputeLinearAxisTicks(0, 100, 1, 100, 1, false, 0, 5);
  // Pixels count from the start of the axis, and NumberedPixels and NumberedValues run in
  // parallel: entry 3 is value 30 at pixel 30. StoreIncrement is true because the spacing was
  // chosen automatically.
  EXPECT_EQ(t.IncrementSpacing, 10);
  EXPECT_EQ(t.Spacing, 10);
  ASSERT_EQ(t.NumberedPixels.size(), 11u);
  EXPECT_EQ(t.NumberedPixels[3], 30);
  EXPECT_EQ(t.NumberedValues[10], 100);
  EXPECT_TRUE(t.StoreIncrement);

  // Over 50 pixels d would be 5: the numbered spacing doubles to 20.
  t = ComputeLinearAxisTicks(0, 100, 2, 50, 1, false, 0, 5);
  // Only the numbered spacing doubles; IncrementSpacing keeps the value before doubling. PixelStep
  // belongs to the doubled one: 20 units at 2 units per pixel are 10 pixels.
  EXPECT_EQ(t.IncrementSpacing, 10);
  EXPECT_EQ(t.Spacing, 20);
  EXPECT_DOUBLE_EQ(t.PixelStep, 10);
  EXPECT_EQ(t.NumberedValues, (std::vector<int64_t>{0, 20, 40, 60, 80, 100}));

  // First tick of 5.5 .. 15.5 is 6, of -5.5 .. 4.5 is -5.
  t = ComputeLinearAxisTicks(5.5, 15.5, 0.1, 100, 1, false, 0, 1);
  // The first tick is the minimum rounded up, also below zero, and its pixel is the distance from
  // the minimum: (6 - 5.5) / 0.1 = 5.
  EXPECT_EQ(t.NumberedValues.front(), 6);
  EXPECT_EQ(t.NumberedPixels.front(), 5);
  t = ComputeLinearAxisTicks(-5.5, 4.5, 0.1, 100, 1, false, 0, 1);
  EXPECT_EQ(t.NumberedValues.front(), -5);

  // Reversed axis: the minimum lies at the far end.
  t = ComputeLinearAxisTicks(0, 100, 1, 100, -1, false, 0, 1);
  EXPECT_EQ(t.NumberedPixels.front(), 100);
  EXPECT_EQ(t.NumberedPixels.back(), 0);
}

TEST(AxisTicks, MinorTicksFillTheSpacesUpToTheAxisEnds) {
  TLinearAxisTicks t = ComputeLinearAxisTicks(5, 105, 1, 100, 1, false, 0, 5);
  // Numbered at 5 .. 95 (values 10 .. 100); minor every 2 pixels, also before the first.
  EXPECT_EQ(t.NumberedPixels.front(), 5);
  std::vector<int32_t> minor = t.MinorPixels;
  // The order in which minor ticks are listed is not part of what is expected, so they are sorted
  // before the ends are compared.
  std::sort(minor.begin(), minor.end());
  EXPECT_EQ(minor.front(), 1);
  EXPECT_EQ(minor.back(), 99);
  // Pixel 5 carries a numbered tick and must not turn up again among the minor ones.
  EXPECT_EQ(std::count(minor.begin(), minor.end(), 5), 0);
  EXPECT_EQ(minor.size(), 2u + 9u * 4u + 2u);  // 1, 3 | 7 .. 13 | ... | 97, 99
}

// Each row has one reason for having no ticks. The spacing of 40000 would fit its axis, with 40
// pixels between ticks, so there it is the upper limit that empties the result.
TEST(AxisTicks, NoTicksWhereNoneFit) {
  struct Case {
    const char* name;
    double min, max, upp;
    int length;
    bool manual;
    double inc;
  } cases[] = {
      {"empty range", 5, 5, 1, 100, false, 0},
      {"negative range, manual spacing", 10, 0, 1, 100, true, 2},
      {"scaled range below 2", 0, 1.5, 0.01, 100, false, 0},
      {"manual spacing above 32000", 0, 100000, 1000, 100, true, 40000},
      {"empty axis", 0, 100, 1, 0, false, 0},
  };
  for (const Case& c : cases) {
    const TLinearAxisTicks t = ComputeLinearAxisTicks(c.min, c.max, c.upp, c.length, 1, c.manual, c.inc, 5);
    EXPECT_TRUE(t.NumberedPixels.empty()) << c.name;
    EXPECT_TRUE(t.MinorPixels.empty()) << c.name;
  }
  // A manual spacing is used as given.
  const TLinearAxisTicks t = ComputeLinearAxisTicks(0, 100, 1, 100, 1, true, 25, 1);
  EXPECT_EQ(t.NumberedValues, (std::vector<int64_t>{0, 25, 50, 75, 100}));
  // A spacing given by hand is not handed back as an increment to store.
  EXPECT_FALSE(t.StoreIncrement);
}

// Numbers on the axis are the values times the factor. Factors 10 and 100 leave the title alone,
// since the numbers get decimals instead; larger or smaller ones show up in the title, either as
// another unit or as a power of ten. For example 10000 .. 11000 with factor 0.01 is numbered from
// 100 under "X*10E+2". The bytes C2 B5 are the UTF-8 form of the micro sign.
TEST_F(AxesTest, ScaleAndTitleRules) {
  Profile.TimeDimension = "ns";
  Profile.DistanceDimension = "METER";
  Plot.AxisWithExponent = true;
  struct Case {
    const char* name;
    float min, max, inc;
    std::string caption;
    int height;
    int language;
    float r;
    std::string title;
  } cases[] = {
      {"0.2 .. 0.8 ns", 0.2f, 0.8f, 0, "TIME [ns]", 300, 0, 10, "TIME [ns]"},
      {"20000 ns become microseconds", 0, 20000, 0, "TIME [ns]", 300, 0, 0.001f, "TIME [\xC2\xB5s]"},
      {"German time", 0, 20000, 0, "ZEIT [ns]", 300, 1, 0.001f, "ZEIT [\xC2\xB5s]"},
      {"metres become kilometres", 0, 50000, 0, "DISTANCE [METER]", 300, 0, 0.001f, "DISTANCE [KM]"},
      {"other captions get the exponent", 0, 50000, 0, "X [CM]", 300, 0, 0.001f, "X [CM]*10E+3"},
      {"range 200 .. 2000", 10000, 11000, 0, "X", 300, 0, 0.01f, "X*10E+2"},
      {"thousands on a short axis", 1000, 1500, 0, "X", 300, 0, 0.1f, "X*10"},
      {"thousands on a tall axis", 1000, 1500, 0, "X", 500, 0, 1, "X"},
      {"tiny", 0, 0.005f, 0, "X", 300, 0, 10000, "X*10E-4"},
      {"small", 0, 0.04f, 0, "X", 300, 0, 1000, "X*10E-3"},
      {"below 0.3", 0, 0.25f, 0, "X", 300, 0, 100, "X"},
      {"plain", 0, 100, 0, "X", 300, 0, 1, "X"},
  };
  for (const Case& c : cases) {
    // The time caption differs by language, TIME for 0 and ZEIT for 1, so the language has to be
    // set before the scale is chosen.
    Profile.AxisLanguage = c.language;
    const TAxisScale s = ChooseAxisScale(c.min, c.max, c.inc, c.caption, c.height, false);
    EXPECT_FLOAT_EQ(s.Factor, c.r) << c.name;
    EXPECT_EQ(s.Title, c.title) << c.name;
  }
  // The depth axis changes no unit and needs 100000 for the thousands.
  Profile.AxisLanguage = 0;
  // The same 50000 that turns a distance axis into thousands gives only hundreds here, and 0.04
  // gets a factor of 100 where the other axes take 1000.
  EXPECT_EQ(ChooseAxisScale(0, 50000, 0, "DEPTH [METER]", 300, true).Title, "DEPTH [METER]*10E+2");
  EXPECT_EQ(ChooseAxisScale(0, 200000, 0, "DEPTH [METER]", 300, true).Title, "DEPTH [METER]*10E+3");
  EXPECT_FLOAT_EQ(ChooseAxisScale(0, 0.04f, 0, "D", 300, true).Factor, 100);
  // A manual increment below 1 asks for decimals.
  Plot.AxisWithExponent = false;
  Plot.ManualAxisIncrements = true;
  // Tick values are whole numbers, so an increment of 0.5 can only be used after scaling: times 10
  // it becomes 5. An increment of 0 asks for nothing and leaves the factor at 1.
  EXPECT_FLOAT_EQ(ChooseAxisScale(0, 100, 0.5f, "X", 300, false).Factor, 10);
  EXPECT_FLOAT_EQ(ChooseAxisScale(0, 100, 0, "X", 300, false).Factor, 1);
  EXPECT_FLOAT_EQ(ChooseAxisScale(0, 100, 0, "X", 300, true).Factor, 1);
}

// Undoes factors 10 and 100 by dividing and showing one or two decimals: 2 / 10 is "0.2". With a
// factor below 1 the number stays as it is, because the title already carries the power.
TEST(AxisNumbers, DecimalsFollowTheScale) {
  EXPECT_EQ(AxisNumberText(2, 10), "0.2");
  EXPECT_EQ(AxisNumberText(5, 100), "0.05");
  EXPECT_EQ(AxisNumberText(20, 0.001f), "20");
  EXPECT_EQ(AxisNumberText(-5, 1), "-5");
}

TEST_F(AxesTest, HorizontalAxisTicksTitleAndIncrement) {
  QPainter p(&image_);
  float inc = 0;
  // Data area 100 x 100 at (60, 50); axis 5 pixels above it.
  DrawTimeDistanceAxes(60, 45, 100, 100, 0, 100, 1, inc, -1, kAxisHorizontal, 1, true, false, "DISTANCE", p, 60, 40,
                       false);
  // Ending the painter before the picture is read completes the drawing and frees image_ for
  // another painter, as a paint device takes only one at a time.
  p.end();
  EXPECT_FLOAT_EQ(inc, 10);
  // The line includes both end pixels, 101 for a length of 100.
  for (int x = 60; x <= 160; ++x) EXPECT_TRUE(Dark(x, 45)) << x;  // axis line
  for (int k = 0; k <= 10; ++k) {
    // Ticks cross the axis line, so the rows on both sides of it are probed.
    EXPECT_TRUE(Dark(60 + 10 * k, 44)) << "tick " << k;
    EXPECT_TRUE(Dark(60 + 10 * k, 46)) << "tick " << k;
    // Minor ticks at +2, +4, +6, +8; the last gap holds the line to the pulled-in "100".
    if (k < 9) {
      EXPECT_FALSE(Dark(65 + 10 * k, 44)) << "between " << k;
    }
  }
  EXPECT_TRUE(Dark(62, 44));
  // Glyph shapes vary with the font installed, so the text checks ask for a minimum of ink in a
  // region and not for exact pixels.
  EXPECT_GT(InkIn(QRect(60, 0, 101, 24)), 10);   // title
  EXPECT_GT(InkIn(QRect(55, 25, 110, 15)), 10);  // numbers
  EXPECT_EQ(InkIn(QRect(0, 50, 300, 250)), 0);    // nothing in or below the data area
}

// The range 0.2 .. 0.8 is scaled by 10 to 2 .. 8, whose half, 3, gives spacing 1. At 0.06 scaled
// units per pixel the ticks are 16.7 pixels apart, so the ten pixel rule does not double them. The
// increment comes back in unscaled units, 1 / 10 = 0.1.
TEST_F(AxesTest, VerticalAxisWithGridAndDecimalIncrement) {
  Plot.GridColor = kColorBlack;
  QPainter p(&image_);
  float inc = 0;
  DrawTimeDistanceAxes(55, 50, 100, 100, 0.2f, 0.8f, 0.006f, inc, 1, kAxisVertical, 1, true, true, "TIME", p, 60, 40,
                       false);
  p.end();
  EXPECT_FLOAT_EQ(inc, 0.1f);  // spacing 1 in tenths
  for (int y = 50; y <= 150; ++y) EXPECT_TRUE(Dark(55, y)) << y;
  // Values 2 .. 8 tenths over 100 pixels: numbered every 100 / 6 pixels.
  for (int k = 0; k <= 6; ++k) {
    const int y = 50 + int(std::lrint(k * 100.0 / 6));
    EXPECT_TRUE(Dark(54, y)) << k;
    // More than 20 of 100 pixels is enough, so a broken grid line passes as well as a solid one.
    EXPECT_GT(InkIn(QRect(61, y, 100, 1)), 20) << "grid " << k;
  }
  EXPECT_EQ(InkIn(QRect(61, 58, 100, 1)), 0);  // no grid between ticks
  EXPECT_FALSE(Dark(54, 58));  // minor ticks at 53, 57, 60, 63
  EXPECT_GT(InkIn(QRect(0, 40, 54, 120)), 20);  // numbers and title on the left
}

// A horizontal axis needs the last of the two margins and a vertical one the first; each is 0 in
// its call here. The third call asks for the grid only while the grid itself is off. In these
// cases the increment must keep its old value, which is why it starts at 7 and not at 0.
TEST_F(AxesTest, NothingWithoutMarginsOrForAnEmptyGridOnlyCall) {
  QPainter p(&image_);
  float inc = 7;
  DrawTimeDistanceAxes(60, 45, 100, 100, 0, 100, 1, inc, -1, kAxisHorizontal, 1, true, false, "X", p, 60, 0, false);
  DrawTimeDistanceAxes(60, 45, 100, 100, 0, 100, 1, inc, 1, kAxisVertical, 1, true, false, "X", p, 0, 40, false);
  DrawTimeDistanceAxes(60, 45, 100, 100, 0, 100, 1, inc, -1, kAxisHorizontal, 1, true, false, "X", p, 60, 40, true);
  p.end();
  EXPECT_EQ(InkIn(image_.rect()), 0);
  EXPECT_FLOAT_EQ(inc, 7);
}

TEST_F(AxesTest, GridOnlyDrawsNoAxis) {
  QPainter p(&image_);
  float inc = 0;
  DrawTimeDistanceAxes(60, 45, 100, 100, 0, 100, 1, inc, -1, kAxisHorizontal, 1, true, true, "X", p, 60, 40, true);
  p.end();
  // Row 45, where the axis line would be, lies in this empty strip; the probed column 70 is the
  // grid line of value 10.
  EXPECT_EQ(InkIn(QRect(0, 0, 300, 50)), 0);
  EXPECT_GT(InkIn(QRect(70, 50, 1, 100)), 20);
}

TEST_F(AxesTest, LastNumberIsPulledInsideOnScreenOnly) {
  QPainter p(&image_);
  float inc = 0;
  DrawTimeDistanceAxes(60, 45, 100, 100, 0, 100, 1, inc, -1, kAxisHorizontal, 1, true, false, "", p, 60, 40, false);
  p.end();
  // "100" at the axis end would reach past x = 160; it ends at the axis end instead.
  EXPECT_EQ(InkIn(QRect(161, 0, 139, 45)), 0);
  EXPECT_GT(InkIn(QRect(140, 25, 21, 15)), 5);

  // The declaration order matters: the painter is destroyed before the writer it paints on, and
  // the writer before the folder that holds its file.
  QTemporaryDir dir;
  QPdfWriter pdf(dir.filePath("a.pdf"));
  QPainter pp(&pdf);
  EXPECT_TRUE(CanvasIsPrinter(pp));
  QPainter ip(&image_);
  EXPECT_FALSE(CanvasIsPrinter(ip));
}

// A model of constant velocity 0.1: depth = 0.05 x time.
class ConstantModel : public DepthAxisModelService {
 public:
  // Notes what it was asked and answers from the answer field. An empty answer returns false,
  // which plays a cancelled dialog.
  bool ChooseModelFile(const std::string& folder, const std::string& filter, std::string& file) override {
    ++asked;
    lastFolder = folder;
    lastFilter = filter;
    file = answer;
    return !answer.empty();
  }
  // The caller sizes the vector; element 0 is left as it came.
  void AverageVelocities(const std::string&, std::vector<float>& v) override {
    for (size_t i = 1; i < v.size(); ++i) v[i] = 0.1f;
  }
  int asked = 0;
  std::string answer = "MODEL.VEL", lastFolder, lastFilter;
};

class DepthAxisTest : public AxesTest {
 protected:
  void SetUp() override {
    AxesTest::SetUp();
    // The service is a plain pointer to a member of this fixture. TearDown puts the previous one
    // back, since the pointer would otherwise outlive model_.
    previous_ = SetDepthAxisModelService(&model_);
    // 201 samples at 0.5 span times 0 .. 100, the same range that Draw passes for the axis.
    Profile.NumberOfSamples = 201;
    Profile.TimeIncrement = 0.5f;
    Profile.StartTime = 0;
    Profile.DistanceDimension = "METER";
    Profile.VelocityUnit = "m/ns";
    Dirs.ProjectDirectory = "/p";
  }
  void TearDown() override { SetDepthAxisModelService(previous_); }
  // The painter ends when this returns, so callers can read the picture at once. The returned
  // increment is the one the axis chose, starting from 0.
  float Draw() {
    QPainter p(&image_);
    float inc = 0;
    DrawDepthAxis(200, 50, 100, 200, 0, 100, 0.5f, 1, inc, -1, kAxisVertical, 1, true, false, "DEPTH", p, 60, 40,
                  false);
    return inc;
  }
  ConstantModel model_;
  DepthAxisModelService* previous_ = nullptr;
};

TEST_F(DepthAxisTest, TicksSitAtTheTimesTheModelReachesEachDepth) {
  const float inc = Draw();
  EXPECT_EQ(model_.asked, 1);
  EXPECT_EQ(model_.lastFilter, "1D-models(*.vel)|*.vel");
  EXPECT_EQ(Plot.DepthAxisVelocityFile, "MODEL.VEL");
  EXPECT_FLOAT_EQ(inc, 1);
  // Depths 0 .. 5: depth 1 at time 20, i.e. 40 pixels down.
  for (int k = 0; k <= 4; ++k) {
    EXPECT_TRUE(Dark(201, 50 + 40 * k)) << k;
    EXPECT_TRUE(Dark(199, 50 + 40 * k)) << k;
  }
  // Row 70 is time 10 and so depth 0.5, halfway between two numbered ticks.
  EXPECT_FALSE(Dark(201, 70));
  EXPECT_GT(InkIn(QRect(205, 40, 95, 220)), 20);  // numbers and title on the right
  Draw();
  EXPECT_EQ(model_.asked, 1);  // the chosen model is kept
}

// A refused choice must leave both the picture and the stored file name untouched.
TEST_F(DepthAxisTest, CancelledModelChoiceDrawsNothing) {
  model_.answer.clear();
  Draw();
  EXPECT_EQ(InkIn(image_.rect()), 0);
  EXPECT_TRUE(Plot.DepthAxisVelocityFile.empty());
}

// Each number is padded to PickPlaces characters with PickDecimalPlaces decimals, so 12.34 becomes
// "  12.3". The first flag drops the second number. The last one writes the seconds of the day as
// hours, minutes and seconds without leading zeros: 11222.5 gives "3:7:2.5".
TEST_F(AxesTest, TraceHeaderLabelTexts) {
  GlobalSettings.PickPlaces = 6;
  GlobalSettings.PickDecimalPlaces = 1;
  EXPECT_EQ(TraceHeaderLabelText(12.34, 5, 0, false, false), "  12.3/   5.0");
  EXPECT_EQ(TraceHeaderLabelText(12.34, 5, 0, true, false), "  12.3");
  EXPECT_EQ(TraceHeaderLabelText(12.34, 5, 3 * 3600 + 7 * 60 + 2.5, false, true), "3:7:2.5");
}

class TraceHeaderAxisTest : public AxesTest {
 protected:
  void SetUp() override {
    AxesTest::SetUp();
    vtest::TraceFileOptions o;
    o.traceCount = 5;
    o.sampleCount = 4;
    o.header = [](int t, TTraceRecordWithSamples& h) { h.ReceiverX = 100 + t; };
    file_ = fixture_.WriteRawTraces("LINE", o).string();
    Profile.TraceIncrement = 20;
    Profile.ProfileStart = 0;
    Plot.PlotShowAxis = true;
    GlobalSettings.CommentMarkerTransparent = 1;
    GlobalSettings.PickPlaces = 3;
    GlobalSettings.PickDecimalPlaces = 0;
  }
  // The label interval is 40 and the traces are 20 apart, so every second trace is due for a
  // label.
  void Draw(bool top, bool minimumDistance) {
    QPainter p(&image_);
    // Traces at 0, 20, ..., 80 on pixels 100, 120, ..., 180.
    DrawTraceHeaderAxis(file_, 100, 100, 100, 100, 0, 1, 40, p, top, false, minimumDistance, false);
  }
  vtest::ProfileFixture fixture_;
  std::string file_;
};

TEST_F(TraceHeaderAxisTest, LabelsEveryMultipleOfTheInterval) {
  Draw(true, false);
  // Labelled: traces at 0, 40, 80 (x = 100, 140, 180), written downwards from the top edge.
  for (int x : {100, 140, 180}) EXPECT_GT(InkIn(QRect(x - 6, 100, 13, 60)), 5) << x;
  // The windows are narrow enough not to touch the labels of the neighbouring traces, whose
  // windows begin or end more than ten pixels away.
  for (int x : {120, 160}) EXPECT_EQ(InkIn(QRect(x - 3, 100, 7, 60)), 0) << x;
}

// With top false the label stands above row 100, outside the data area. Everything from column 125
// on must stay blank, which rules out labels at 140 and 180.
TEST_F(TraceHeaderAxisTest, MinimumDistanceWritesOneLabel) {
  Draw(false, true);
  EXPECT_GT(InkIn(QRect(80, 0, 45, 100)), 5);
  EXPECT_EQ(InkIn(QRect(125, 0, 175, 300)), 0);
}

}  // namespace
