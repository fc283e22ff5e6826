// The line map of the interactive line choice: mapping, range rules, the
// choice by click, tick and key, the hand-back, the line geometry read from
// headers and trace headers, and the drawing probed on offscreen pictures.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <thread>

#include "GeometryFixture.h"
#include "core/FileNaming.h"
#include "display/ColorValue.h"
#include "geometry/LineMap.h"
#include "state/DisplaySettings.h"
#include "state/GlobalSettings.h"
#include "state/LayerCodes.h"
#include "state/LineChoiceState.h"
#include "state/LineSlots.h"
#include "state/ProfileState.h"
#include "state/ProgramState.h"
#include "support/TestApplication.h"

namespace fs = std::filesystem;
using gtest_geometry::GeometryTest;

namespace {

// Tests the line map in three layers. The mapping, range and choice functions run on a local
// LineChoiceState filled by hand; listing runs on real profile files through the global
// LineChoice; drawing is probed pixel by pixel. A choice has to keep several things in step: the
// line's code and tick, the list of chosen paths and its count. Lines and ListedLineCount are
// separate, so each hand-made state sets both. Drawing fills in the scales, so pixel positions are
// worked out after it.
TListedLine Line(const std::string& entry, double x1, double x2, double y1, double y2, int32_t code = -1) {
  TListedLine l;
  l.Entry = entry;
  l.Geometry = {x1, x2, y1, y2};
  l.Code = code;
  return l;
}

// A map of 0..100 in both directions on a 400 x 300 picture with the screen margins.
void SquareMap(LineChoiceState& s) {
  // The plot area is the picture less its margins: 400 - 40 = 360 wide and 300 - 50 = 250 high.
  // Rows count from the top, so y = 0 lies at row 250.
  s.MapMarginLeft = 40;
  s.MapMarginBottom = 50;
  s.MapImageWidth = 400;
  s.MapImageHeight = 300;
  s.MapPlotWidth = 360;
  s.MapPlotHeight = 250;
  s.MapXMin = s.MapYMin = 0;
  s.MapXMax = s.MapYMax = 100;
  s.MapXScale = 100.0 / 360;
  s.MapYScale = 100.0 / 250;
}

}  // namespace

TEST(LineMapMapping, PixelsAndCoordinatesBothWays) {
  LineChoiceState s;
  SquareMap(s);
  struct Case {
    double x, y;
    int column, row;
  } cases[] = {{0, 0, 40, 250}, {100, 100, 400, 0}, {50, 50, 220, 125}, {0.5 * 100.0 / 360, 0, 40, 250}};
  // For (50, 50) the column is 40 + 50 * 3.6 = 220 and the row 250 - 50 * 2.5 = 125. The last case
  // lies half a pixel right of the margin and goes down to column 40.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    EXPECT_EQ(MapColumn(s, c.x), c.column);
    EXPECT_EQ(MapRow(s, c.y), c.row);
    double x = 0, y = 0;
    MapPixelToCoordinates(s, c.column, c.row, x, y);
    // Rounding to whole pixels loses the fraction, so the way back is exact only to within one
    // pixel, which is one scale unit.
    EXPECT_NEAR(x, c.x, s.MapXScale);
    EXPECT_NEAR(y, c.y, s.MapYScale);
  }
}

TEST(LineMapRange, PointWidenedThenFivePercentAndDistortionFree) {
  LineChoiceState s;
  // A range without extent would give a scale of zero. It is first widened by 1 on both sides to 4
  // and 6, then by 5 percent of that width of 2, which is the 0.1 expected below.
  s.MapXMin = s.MapXMax = 5;
  s.MapYMin = s.MapYMax = 7;
  FinishMapRange(s);
  EXPECT_DOUBLE_EQ(s.MapXMin, 4 - 0.1);
  EXPECT_DOUBLE_EQ(s.MapXMax, 6 + 0.1);
  EXPECT_DOUBLE_EQ(s.MapYMin, 6 - 0.1);
  EXPECT_DOUBLE_EQ(s.MapYMax, 8 + 0.1);

  // The direction with more map units per pixel sets the scale and the other maximum is moved out.
  // At 600 x 300, y needs 100 / 300 units per pixel, so x reaches 600 / 3 = 200. The minimum
  // stays.
  struct Case {
    int w, h;
    double xmax, ymax;
  } cases[] = {{600, 300, 200, 100}, {300, 600, 100, 200}, {400, 400, 100, 100}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.w);
    LineChoiceState d;
    d.MapXMin = d.MapYMin = 0;
    d.MapXMax = d.MapYMax = 100;
    d.MapImageWidth = c.w;
    d.MapImageHeight = c.h;
    ApplyDistortionFree(d);
    EXPECT_DOUBLE_EQ(d.MapXMax, c.xmax);
    EXPECT_DOUBLE_EQ(d.MapYMax, c.ymax);
    EXPECT_DOUBLE_EQ((d.MapXMax - d.MapXMin) / c.w, (d.MapYMax - d.MapYMin) / c.h);
  }
}

TEST(LineMapChoice, ClickDistance) {
  LineChoiceState s;
  // A runs along x, while B starts and ends at the same point. B gives the huge value 1e20, so it
  // never wins as the nearest line in this click.
  s.Lines = {Line("A.DAT", 0, 10, 0, 0), Line("B.DAT", 3, 3, 3, 3)};
  s.ListedLineCount = 2;
  struct Case {
    int p;
    double x, y;
    float expected;
  } cases[] = {{1, 5, 0, 0}, {1, 2, 0, 0}, {2, 0, 0, 1e20f}, {1, 12, 0, 28}};  // beyond the end: |12 + 2 - 10| x 7
  // Lines are numbered from 1 in this call, so 1 is A and 2 is B.
  for (const Case& c : cases) EXPECT_FLOAT_EQ(LineClickDistance(s, c.p, c.x, c.y), c.expected);
  // Off the segment the measure grows with the distance.
  EXPECT_GT(LineClickDistance(s, 1, 5, 3), LineClickDistance(s, 1, 5, 1));
  // With trace-header coordinates: half the distance from the straight line.
  s.UseTraceHeaderCoordinates = true;
  EXPECT_FLOAT_EQ(LineClickDistance(s, 1, 5, 4), 2);
}

TEST(LineMapChoice, SetRemoveFullChoiceAndStackedLines) {
  LineChoiceState s;
  s.ListFolder = "/p/ROHDATA/";
  s.MaxChosenLines = 4;
  // Five lines along x at y = 0, 10, 20, 30 and 40, one more than may be chosen.
  for (int i = 0; i < 5; ++i) s.Lines.push_back(Line(std::string(1, char('A' + i)) + ".DAT", 0, 10, i * 10, i * 10));
  s.Lines.push_back(Line("Y.DAT", 50, 50, 0, 40, -2));  // runs in y: not clickable in x-direction
  s.ListedLineCount = int32_t(s.Lines.size());
  // Each click hits one line exactly. The fifth comes when the choice is already full and must
  // change neither code nor tick.
  for (int i = 0; i < 5; ++i) ChooseLineAtPoint(s, 4, 5, i * 10);
  EXPECT_EQ(s.ChosenLineCount, 4);
  EXPECT_EQ(s.Lines[4].Code, -1) << "a fifth line is not chosen";
  EXPECT_FALSE(s.Lines[4].Ticked);
  ChooseLineAtPoint(s, 4, 50, 20);
  EXPECT_EQ(s.Lines[5].Code, -2);

  // With set mode off the same click takes a line out. The remaining ones close up and keep their
  // order.
  s.SetMode = false;
  ChooseLineAtPoint(s, 4, 5, 10);
  EXPECT_EQ(s.ChosenList, (std::vector<std::string>{"/p/ROHDATA/A.DAT", "/p/ROHDATA/C.DAT", "/p/ROHDATA/D.DAT"}));
  EXPECT_EQ(s.Lines[1].Code, -1);
  EXPECT_FALSE(s.Lines[1].Ticked);

  // The y-direction item picks the line running in y.
  s.SetMode = true;
  // The removal has left a free place. The click at x = 49 misses the line at x = 50 by one unit
  // and still picks it, and its code turns from -2 to 2: the sign tells whether a line is chosen,
  // the number its direction.
  s.DirectionIndex = 1;
  ChooseLineAtPoint(s, 4, 49, 20);
  EXPECT_EQ(s.Lines[5].Code, 2);

  // Lines on top of each other are offered by name, nothing is chosen.
  LineChoiceState t;
  t.ListFolder = "/p/";
  t.MaxChosenLines = 4;
  t.Lines = {Line("A.DAT", 0, 10, 0, 0), Line("B.DAT", 0, 10, 0, 0), Line("C.DAT", 0, 10, 5, 5)};
  t.ListedLineCount = 3;
  // The click at y = 1 is nearest to A and B, which coincide. C at y = 5 is farther away and is
  // not offered.
  const TChoiceResult r = ChooseLineAtPoint(t, 4, 5, 1);
  EXPECT_TRUE(r.DoubleNames);
  EXPECT_TRUE(t.DoubleNameBoxVisible);
  EXPECT_EQ(t.DoubleNames, (std::vector<std::string>{"A.DAT", "B.DAT"}));
  EXPECT_EQ(t.ChosenLineCount, 0);
  // Ticking a name in the box settles the choice: the line is added with its full path and the box
  // closes.
  DoubleNameBoxClickCheck(t, "B.DAT", true);
  EXPECT_EQ(t.ChosenList, std::vector<std::string>{"/p/B.DAT"});
  EXPECT_EQ(t.Lines[1].Code, 1);
  EXPECT_FALSE(t.DoubleNameBoxVisible);
}

TEST(LineMapChoice, TicksDeleteKeyAndHandBackOrder) {
  // The hand-back writes to the global Files, Slots and Plot, so these start from their defaults
  // and are reset again at the end.
  ResetProgramState();
  LineChoiceState s;
  s.ListFolder = "/p/";
  s.MaxChosenLines = 4;
  s.Lines = {Line("a.DAT", 0, 10, 0, 0), Line("b.DAT", 0, 10, 5, 5), Line("c.DAT", 0, 10, 9, 9)};
  s.ListedLineCount = 3;
  InputListClickCheck(s, 1, true);  // b first
  InputListClickCheck(s, 0, true);
  // The chosen list follows the order of the listing and not that of the ticks. Otherwise b would
  // become the primary line.
  EXPECT_EQ(s.ChosenList, (std::vector<std::string>{"/p/a.DAT", "/p/b.DAT"}));
  // Unticking in set mode removes nothing; ticking in remove mode chooses nothing.
  InputListClickCheck(s, 0, false);
  // The refused change is also undone in the box, so the tick keeps showing whether the line is
  // chosen.
  EXPECT_TRUE(s.Lines[0].Ticked);
  s.SetMode = false;
  InputListClickCheck(s, 2, true);
  EXPECT_FALSE(s.Lines[2].Ticked);
  EXPECT_EQ(s.ChosenLineCount, 2);

  Files.DataFileNames[3] = "old3";
  HandChosenLinesTo2DWindow(s);
  // The slots count from 1, and slot 1 gets the first entry of the chosen list.
  EXPECT_EQ(Files.DataFileNames[1], "/p/a.DAT");
  EXPECT_EQ(Files.DataFileNames[2], "/p/b.DAT");
  EXPECT_EQ(Slots.ShownLineCount, 2);
  EXPECT_TRUE(Plot.PlotShowSecondLine);

  // The index counts in the chosen list from 0, so this removes a and clears its tick and code in
  // the listing as well.
  RemoveChosenEntry(s, 0);
  EXPECT_EQ(s.ChosenList, std::vector<std::string>{"/p/b.DAT"});
  EXPECT_FALSE(s.Lines[0].Ticked);
  EXPECT_EQ(s.Lines[0].Code, -1);
  HandChosenLinesTo2DWindow(s);
  EXPECT_EQ(Files.DataFileNames[1], "/p/b.DAT");
  // With one line left, slot 2 must be emptied. Otherwise b would stay there as a second line
  // although it has moved to slot 1.
  EXPECT_TRUE(Files.DataFileNames[2].empty());
  EXPECT_FALSE(Plot.PlotShowSecondLine);
  ResetProgramState();
}

// ---- geometry read from the project ----------------------------------------

class LineMapFilesTest : public GeometryTest {
 protected:
  // A line in ROHDATA from (x1, y1) to (x2, y2) along x, its receivers on it.
  std::string WriteLine(const std::string& name, double x1, double y1, double x2, double y2, int traces) {
    Profile.ProfileDirectionAxis = "X";
    Profile.ProfileConstantAxis = "Y";
    Profile.StartX = x1;
    Profile.EndX = x2;
    Profile.StartY = y1;
    Profile.EndY = y2;
    return WriteProfile(name, traces, [=](int t, TTraceRecordWithSamples& h) {
      // Runs from 0 at the first trace to 1 at the last. A single trace gets 0, which avoids
      // dividing by zero.
      const double f = traces > 1 ? double(t - 1) / (traces - 1) : 0;
      // The shift by 1000 and 2000 makes the two sources tell themselves apart: a line from 0 to
      // 100 in the header runs from 1000 to 1100 in the trace headers.
      h.ReceiverX = x1 + f * (x2 - x1) + 1000;  // the trace headers lie elsewhere than the header says
      h.ReceiverY = y1 + f * (y2 - y1) + 2000;
    });
  }
  void SetUp() override {
    GeometryTest::SetUp();
    // The map's margins, and so its range, follow the fonts of its numbers.
    TestApplication();
    ClearLineTraceTables();
    LineChoice.LineMapMode = 1;
    LineChoice.MaxChosenLines = 4;
    LineChoice.ListRawData = true;
    LineChoice.FileFilter = "*.??t";
  }
};

TEST_F(LineMapFilesTest, ListingReadsHeadersIntoLocalRecords) {
  WriteLine("A", 0, 0, 100, 0, 5);
  WriteLine("B", 0, 50, 100, 50, 5);
  // Conspicuous values are put into the globals a header read could overwrite. They must still be
  // there after the listing.
  Profile.NumberOfTraces = 77;
  Profile.StartX = -3;
  Files.HeaderFileName = "current.PAR";
  Plot.XAxisCaption = "caption";
  ListLines(LineChoice, true);
  ASSERT_EQ(LineChoice.ListedLineCount, 2);
  EXPECT_EQ(LineChoice.Lines[0].Entry, "A.DAT");
  // A line's geometry is ordered start x, end x, start y, end y.
  EXPECT_EQ(LineChoice.Lines[1].Geometry, (std::array<double, 4>{0, 100, 50, 50}));
  EXPECT_EQ(LineChoice.Lines[0].Code, -1);
  // The lines cover 0 to 100 in x and 0 to 50 in y. Five percent on each side gives -5 at the left
  // and 50 + 2.5 = 52.5 at the top.
  EXPECT_DOUBLE_EQ(LineChoice.MapXMin, -5);
  EXPECT_DOUBLE_EQ(LineChoice.MapYMax, 52.5);
  // The 2D window's profile is not the last listed line.
  EXPECT_EQ(Profile.NumberOfTraces, 77);
  EXPECT_EQ(Profile.StartX, -3);
  EXPECT_EQ(Files.HeaderFileName, "current.PAR");
  EXPECT_EQ(Plot.XAxisCaption, "caption");
}

TEST_F(LineMapFilesTest, TraceHeaderExtentsAreCachedByFileTime) {
  const std::string a = WriteLine("A", 0, 0, 100, 0, 5);
  LineChoice.UseTraceHeaderCoordinates = true;
  // The counter keeps running across tests, so only its increase is compared.
  const int64_t before = LineTraceTableReads();
  ListLines(LineChoice, true);
  ASSERT_EQ(LineChoice.ListedLineCount, 1);
  EXPECT_EQ(LineChoice.Lines[0].Geometry, (std::array<double, 4>{1000, 1100, 2000, 2000}));
  ListLines(LineChoice, false);
  EXPECT_EQ(LineTraceTableReads(), before + 1) << "the second listing reads no trace header";
  // A rewritten file is read again.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  WriteLine("A", 0, 0, 100, 0, 5);
  // The rewritten file has the same content, so only its time can reveal the change. Moving it two
  // seconds ahead makes the difference certain even where file times have coarse steps.
  fs::last_write_time(a, fs::last_write_time(a) + std::chrono::seconds(2));
  ListLines(LineChoice, false);
  EXPECT_EQ(LineTraceTableReads(), before + 2);
}

TEST_F(LineMapFilesTest, MissingDataFileKeepsHeaderGeometryAndSaysSo) {
  const std::string a = WriteLine("A", 0, 0, 100, 0, 5);
  // Only the data file goes. The header is still there, and the geometry falls back to it.
  fs::remove(a);
  LineChoice.UseTraceHeaderCoordinates = true;
  // The list is filled by hand and the count left alone, as the update is expected to set it.
  LineChoice.Lines = {{"A.DAT"}};
  LineChoice.ListFolder = project.rawData().string() + "/";
  UpdateLineMapGeometry(LineChoice, false, "X", "Y");
  ASSERT_EQ(LineChoice.ListedLineCount, 1);
  EXPECT_EQ(LineChoice.Lines[0].Geometry, (std::array<double, 4>{0, 100, 0, 0}));
  ASSERT_FALSE(prompter->shown.empty());
  EXPECT_EQ(prompter->shown.back().text, "error during assigning datafile " + LineChoice.ListFolder + "A.DAT");
}

// ---- drawing ----------------------------------------------------------------

namespace {

QColor At(const QImage& image, int x, int y) { return image.pixelColor(x, y); }

// Sets the margins before drawing, because the plot area follows from them. The state is taken by
// reference: drawing stores the scales in it, which MapColumn and MapRow need afterwards.
QImage Draw(LineChoiceState& s) {
  QImage image(400, 300, QImage::Format_RGB32);
  s.MapMarginLeft = 40;
  s.MapMarginBottom = 50;
  RedrawLineMap(s, image);
  return image;
}

}  // namespace

class LineMapPictureTest : public ::testing::Test {
 protected:
  // The range is set directly and the lines come from memory, so these tests need no project
  // files.
  void SetUp() override {
    TestApplication();
    ResetProgramState();
    s.ListFolder = "/p/";
    s.MapXMin = s.MapYMin = 0;
    s.MapXMax = s.MapYMax = 100;
  }
  void TearDown() override { ResetProgramState(); }
  LineChoiceState s;
  ScopedScriptedPrompter prompter;
};

TEST_F(LineMapPictureTest, ChosenRedOthersBlackStackedCounted) {
  s.Lines = {Line("A.DAT", 10, 90, 20, 20, 1), Line("B.DAT", 10, 90, 60, 60, -1)};
  s.ListedLineCount = 2;
  const QImage image = Draw(s);
  // The middle of the line is probed, since marks are drawn at its ends and could hide its colour.
  const int mid = MapColumn(s, 50);
  EXPECT_EQ(At(image, mid, MapRow(s, 20)), QColor(Qt::red));
  EXPECT_EQ(At(image, mid, MapRow(s, 60)), QColor(Qt::black));

  // Three identical lines: a count instead of the start cross, one chosen colours all.
  LineChoiceState single = s;
  single.Lines = {Line("A.DAT", 10, 90, 60, 60, -1)};
  single.ListedLineCount = 1;
  s.Lines = {Line("A.DAT", 10, 90, 60, 60, 1), Line("B.DAT", 10, 90, 60, 60, -1), Line("C.DAT", 10, 90, 60, 60, -1)};
  s.ListedLineCount = 3;
  const QImage stacked = Draw(s), alone = Draw(single);
  // The count includes the line asked about, so each of three equal lines gives 3.
  EXPECT_EQ(CountIdenticalLines(s, 2), 3);
  EXPECT_EQ(At(stacked, mid, MapRow(s, 60)), QColor(Qt::red));
  const int x1 = MapColumn(s, 10), y1 = MapRow(s, 60), x2 = MapColumn(s, 90);
  // Where something is drawn around each end, whatever its colour.
  auto region = [](const QImage& i, int x, int y) {
    // Collects 25 x 25 flags around a point. Colours are left out because the stacked line is red
    // and the single one black, while only the shapes are to be compared.
    std::vector<bool> drawn;
    for (int v = y - 12; v <= y + 12; ++v)
      for (int u = x - 12; u <= x + 12; ++u) drawn.push_back(i.pixelColor(u, v) != QColor(Qt::white));
    return drawn;
  };
  // The start differs, as the count replaces the cross there, and the end looks the same in both
  // pictures.
  EXPECT_NE(region(stacked, x1, y1), region(alone, x1, y1));
  EXPECT_EQ(region(stacked, x2, y1), region(alone, x2, y1));
}

TEST_F(LineMapPictureTest, PickCodesTakeLayerColours) {
  GlobalSettings.PickUseLayerShowColors = GlobalSettings.PickUseCode = true;
  // The colour numbers have red in the lowest byte and blue in the highest, so 0xFF0000 is blue.
  LayerCodes.LayerColors[100] = 0x00FF00;  // green
  LayerCodes.LayerColors[5] = 0xFF0000;    // blue
  s.Lines = {Line("A.DAT", 10, 90, 90, 90, -1)};
  s.ListedLineCount = 1;
  s.ShowPicks = true;
  double x = 20;
  // Codes 0 and -5 take the colour of entry 100, while 105 is reduced by 100 and takes entry 5.
  // The picks lie at x = 20, 40 and 60 on y = 30, well away from the line at y = 90.
  for (int32_t code : {0, -5, 105}) {
    TPickRecord p;
    p.ReceiverX = x;
    x += 20;
    p.ReceiverY = 30;
    p.Code = code;
    s.MapPickList.Picks.push_back(p);
  }
  // The count is separate from the list and has to match it for all three picks to be drawn.
  s.MapPickCount = 3;
  const QImage image = Draw(s);
  struct Case {
    int pick;
    QColor colour;
  } cases[] = {{0, Qt::green}, {1, Qt::green}, {2, Qt::blue}};
  for (const Case& c : cases) {
    const TPickRecord& p = s.MapPickList.Picks[size_t(c.pick)];
    EXPECT_EQ(At(image, MapColumn(s, p.ReceiverX), MapRow(s, p.ReceiverY)), c.colour) << c.pick;
  }
}

TEST_F(LineMapPictureTest, CursorCrossLeavesNoTrail) {
  s.Lines = {Line("A.DAT", 10, 90, 90, 90, -1)};
  s.ListedLineCount = 1;
  QImage image = Draw(s);
  // The picture without a cross. Each move restores the old spot from it, so it must be taken
  // before the first cross is drawn.
  const QImage work = image.copy();
  ActualizeActPosition(s, image, work, 30, 30, true, 0x0000FF, 3);
  EXPECT_EQ(At(image, MapColumn(s, 30), MapRow(s, 30)), QColor(Qt::red));
  ActualizeActPosition(s, image, work, 60, 40, true, 0x0000FF, 3);
  // White is the empty map background, so the first cross has been wiped without a trace.
  EXPECT_EQ(At(image, MapColumn(s, 30), MapRow(s, 30)), QColor(Qt::white));
  EXPECT_EQ(At(image, MapColumn(s, 60), MapRow(s, 40)), QColor(Qt::red));
}

TEST_F(LineMapPictureTest, BackgroundPictureFlippedAsTicked) {
  // The process number keeps test runs at the same time out of each other's folder.
  const fs::path folder = fs::temp_directory_path() / ("linemap_bg_" + std::to_string(::getpid()));
  fs::create_directories(folder);
  QImage picture(20, 20, QImage::Format_RGB32);
  picture.fill(Qt::blue);
  // The painter is a temporary that ends with this statement, so painting is finished before the
  // picture is saved.
  QPainter(&picture).fillRect(0, 0, 20, 10, Qt::red);  // top half red in the file
  const std::string file = (folder / "BG.PNG").string();
  ASSERT_TRUE(picture.save(QString::fromStdString(file), "PNG"));
  s.BackgroundBitmap = true;
  s.BackgroundFileName = file;
  // The picture covers the same range as the map, so its halves meet at y = 50, and the probes at
  // 95 and 5 are far from that edge.
  s.BackgroundXMin = s.BackgroundYMin = 0;
  s.BackgroundXMax = s.BackgroundYMax = 100;
  for (bool flip : {true, false}) {
    SCOPED_TRACE(flip);
    s.FlipYAxis = flip;
    const QImage image = Draw(s);
    const QColor top = At(image, MapColumn(s, 50), MapRow(s, 95));
    const QColor bottom = At(image, MapColumn(s, 50), MapRow(s, 5));
    // With the flip ticked, the file's first row lies at the smallest y, so its red half shows at
    // the bottom.
    EXPECT_EQ(top, flip ? QColor(Qt::blue) : QColor(Qt::red));
    EXPECT_EQ(bottom, flip ? QColor(Qt::red) : QColor(Qt::blue));
  }
  fs::remove_all(folder);
}

TEST_F(LineMapFilesTest, ShowProfileKeepsOneLineChosen) {
  WriteLine("A", 0, 0, 100, 0, 5);
  WriteLine("B", 0, 50, 100, 50, 5);
  // The fixture allows four chosen lines. This switch must override that, so each click replaces
  // the line chosen before.
  LineChoice.ShowOnlyProfile = true;
  ListLines(LineChoice, true);
  // The third click goes back to A, which shows that a line once replaced can be chosen again.
  for (double y : {0.0, 50.0, 0.0}) {
    ChooseLineAtPoint(LineChoice, 4, 50, y);
    ASSERT_EQ(LineChoice.ChosenList.size(), 1u);
    EXPECT_EQ(LineChoice.ChosenList[0], LineChoice.ListFolder + (y == 0 ? "A.DAT" : "B.DAT"));
  }
}
