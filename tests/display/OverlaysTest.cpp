/*
 * Checks the marks, curves and comment markers drawn over a plotted profile by reading pixels of a
 * small grey picture. The fixture sets up one plot slot, fonts and colours so that traces and
 * times fall on whole pixels. A test then fills the edit value table or the current trace header,
 * draws, and probes places where ink must or must not be. Refilling the picture between cases
 * keeps earlier drawings out of the counts. TraceMarkerTest adds a project directory with the
 * comment file from which the marker texts come.
 */
#include "display/Overlays.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <fstream>
#include <functional>
#include <string>

#include "core/TraceRecord.h"
#include "platform/Text1252.h"
#include "state/EditValueTable.h"
#include "state/GlobalSettings.h"
#include "state/LineSlots.h"
#include "state/ProfileState.h"
#include "state/ProgramFontState.h"
#include "state/ProgramState.h"
#include "support/ProfileFixture.h"
#include "support/TestApplication.h"

namespace {

// Picture geometry of every test: 200 x 120 pixels, margins left 20, top 20,
// right 10; trace n at column 20 + 10 (n - 1), time t at row 20 + t.
constexpr int kWidth = 200, kHeight = 120;
// The background; a pixel that differs from it counts as drawn.
const QColor kGrey(128, 128, 128);
const QColor kBlue(0, 0, 255);   // wiggle colour
const QColor kGreen(0, 160, 0);  // symbol colour
const QColor kAqua(0, 255, 255);
const QColor kYellow(255, 255, 0);

class OverlaysTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestApplication();
    ResetProgramState();
    Slots.PlotMarginLeft = 20;
    Slots.PlotMarginTop = 20;
    Slots.PlotMarginRight = 10;
    PlotSlotView& v = Slots.View[1];
    v.PlotOriginX = 0;
    // A trace step of 1 takes 1 / 0.1 = 10 columns, and with 1 unit per pixel below, one time unit
    // takes one row.
    v.XUnitsPerPixel = 0.1f;
    v.PlotOriginY = 0;
    v.PlotEndY = 100;
    v.YUnitsPerPixel = 1;
    Profile.ProfileStart = 0;
    Profile.TraceIncrement = 1;
    // Colour values hold blue in the high byte and red in the low one, 0x00BBGGRR, so 0x0000A000
    // below is green 160.
    Plot.WiggleColor = 0x00FF0000;  // blue
    ProgramFonts.SymbolFont.Font = QFont(QStringLiteral("DejaVu Sans"), 12);  // arms of 3
    ProgramFonts.SymbolFont.Color = 0x0000A000;
    QFont number(QStringLiteral("DejaVu Sans"));
    // A size in pixels keeps the text height independent of the screen resolution.
    number.setPixelSize(10);
    ProgramFonts.NumberFont.Font = number;
    ProgramFonts.NumberFont.Color = kColorBlack;
    image_ = QImage(kWidth, kHeight, QImage::Format_RGB32);
    image_.fill(kGrey);
  }

  QColor At(int x, int y) const { return image_.pixelColor(x, y); }
  int Count(const QRect& r, const QColor& c) const {
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x) n += image_.pixelColor(x, y) == c ? 1 : 0;
    return n;
  }
  // Pixels neither background nor white: lines, boxes and (smoothed) text.
  int Ink(const QRect& r) const {
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x) {
        const QColor c = image_.pixelColor(x, y);
        n += c != kGrey && c != QColor(Qt::white) ? 1 : 0;
      }
    return n;
  }
  // Compares the whole picture, so a stray pixel anywhere is found.
  int Changed(const QImage& before) const {
    int n = 0;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) n += image_.pixel(x, y) != before.pixel(x, y) ? 1 : 0;
    return n;
  }

  // Empties the table first, so that no row of an earlier case stays. The rows keep the order
  // given, which decides how points are joined and which one is last.
  void SetTable(std::initializer_list<std::pair<int, float>> rows) {
    EditValueTable.EditValueCount = 0;
    for (const auto& [trace, value] : rows) {
      const int j = EditValueTable.AppendRow();
      EditValueTable.EditValueTraceNumbers[j] = trace;
      EditValueTable.EditValues[j] = value;
    }
  }

  QImage image_;
};

TEST_F(OverlaysTest, RangeMarkersSitAboveTheDataAreaAndEraseWhenInactive) {
  {
    // The painter ends with this block, because an image takes only one painter at a time and the
    // image overload is called further down.
    QPainter p(&image_);
    DrawTraceRangeMarkers(p, 2, 5, true, 1);
    // Callers find a black pen and a white brush afterwards.
    EXPECT_EQ(p.pen().color(), QColor(Qt::black));
    EXPECT_EQ(p.brush().color(), QColor(Qt::white));
    EXPECT_EQ(p.brush().style(), Qt::SolidPattern);
  }
  // First box at column 30, second at 60: rows 10..19, columns x-5 .. x+4.
  EXPECT_EQ(At(25, 10), kBlue);
  // The border has the wiggle colour; the inside is aqua for the first trace and red for the
  // second.
  EXPECT_EQ(At(34, 19), kBlue);
  EXPECT_EQ(At(30, 15), kAqua);
  EXPECT_EQ(At(35, 15), kGrey);
  EXPECT_EQ(At(30, 20), kGrey);
  EXPECT_EQ(At(60, 15), QColor(Qt::red));
  EXPECT_EQ(At(55, 10), kBlue);

  // Inactive markers are painted over in white, all 10 x 10 = 100 pixels of each box.
  DrawTraceRangeMarkers(image_, 2, 5, false, 1);
  EXPECT_EQ(Count(QRect(25, 10, 10, 10), Qt::white), 100);
  EXPECT_EQ(Count(QRect(55, 10, 10, 10), Qt::white), 100);
}

TEST_F(OverlaysTest, PositionMarkOnlyInsideTheDataColumns) {
  struct Case {
    int trace;
    bool selected;
    bool drawn;
  } cases[] = {
      {4, true, true},    // column 50
      {4, false, true},
      {18, false, true},  // column 190 = width - right margin: still inside
      {19, false, false}, // column 200 lies in the right margin
      {0, true, false},
      {-3, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.trace);
    image_.fill(kGrey);
    // A trace outside the data columns must leave the whole picture as it was, not only the place
    // of its mark.
    const QImage before = image_;
    DrawTracePositionMark(image_, c.trace, 1, c.selected);
    if (!c.drawn) {
      EXPECT_EQ(Changed(before), 0);
      continue;
    }
    // Trace 4 gives 20 + 30 = 50. Its box spans columns 45 to 54 and rows 25 to 34, so rows 24 and
    // 35 stay grey.
    const int x = 20 + 10 * (c.trace - 1);
    EXPECT_EQ(At(x - 5, 25), kBlue);
    EXPECT_EQ(At(x + 4, 34), kBlue);
    EXPECT_EQ(At(x, 30), c.selected ? kAqua : QColor(Qt::white));
    EXPECT_EQ(At(x, 24), kGrey);
    EXPECT_EQ(At(x, 35), kGrey);
  }
}

TEST_F(OverlaysTest, PositionSymbolBoxOrCircleAtTheOffset) {
  for (bool circle : {false, true}) {
    SCOPED_TRACE(circle);
    image_.fill(kGrey);
    // The offset counts from the top margin: 20 + 15 = 35 is the first row of the symbol.
    DrawTracePositionSymbol(image_, 8, 1, circle, 15, kColorRed);  // column 90, rows 35..44
    EXPECT_EQ(At(90, 40), QColor(Qt::red));
    EXPECT_EQ(At(85, 35), circle ? kGrey : kBlue);  // the corner of the box only
    EXPECT_EQ(At(90, 34), kGrey);
  }
  const QImage before = image_;
  // 20 + 121 = 141 is below the last row, 119, so nothing may be drawn.
  DrawTracePositionSymbol(image_, 8, 1, false, kHeight + 1, kColorRed);  // below the picture
  EXPECT_EQ(Changed(before), 0);
}

TEST_F(OverlaysTest, EditValuePointsFollowOrientationAndShifts) {
  struct Case {
    const char* name;
    bool rotated, flipped, moveTraces;
    double startTime;
    int x, y;
  } cases[] = {
      {"plain", false, false, false, 10, 90, 50},
      {"time shifts", false, false, true, 10, 90, 60},
      {"flipped", false, true, false, 0, 90, 90},
      {"rotated", true, false, false, 0, 50, 90},
  };
  // Value 30 on trace 8 is plainly at (90, 20 + 30). The start time of 10 is added only when
  // traces are moved, which gives row 60. Flipping counts from the end of the axis, 20 + 100 - 30
  // = 90, and rotation swaps the axes, so time gives column 50 and trace gives row 90.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    image_.fill(kGrey);
    Plot.PlotRotated90 = c.rotated;
    Plot.PlotFlipYAxis = c.flipped;
    EditValueTable.MoveTraces = c.moveTraces;
    Profile.StartTime = c.startTime;
    SetTable({{8, 30}});
    DrawEditValueCurve(image_, 1, false, false, false, false);
    // Probes the centre and the four tips of the cross; with dx = 0 both values of dy fall on the
    // centre.
    for (int dx : {-3, 0, 3})
      for (int dy : {-3, 3}) EXPECT_EQ(At(c.x + dx, c.y + (dx == 0 ? 0 : dy)), kGreen) << dx << "," << dy;
    // Two diagonals of 7 pixels share their centre, 7 + 7 - 1 = 13, so nothing else may be green.
    EXPECT_EQ(Count(image_.rect(), kGreen), 13);
  }
}

TEST_F(OverlaysTest, CrossPenFollowsTheSymbolFontStyle) {
  struct Case {
    bool bold, italic;
    bool wide;
  } cases[] = {{false, false, false}, {true, false, true}, {true, true, false}};
  // Bold alone widens the pen; italic on top of it brings the thin pen back.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.bold << c.italic);
    image_.fill(kGrey);
    ProgramFonts.SymbolFont.Font.setBold(c.bold);
    ProgramFonts.SymbolFont.Font.setItalic(c.italic);
    SetTable({{8, 30}});  // (90, 50)
    DrawEditValueCurve(image_, 1, false, false, false, false);
    EXPECT_EQ(At(90, 50), kGreen);
    // The pixel beside the centre lies on neither thin diagonal, so it is green only with the wide
    // pen.
    EXPECT_EQ(At(91, 50) == kGreen, c.wide);
    if (!c.wide) {
      // One pixel further in the drawn coordinates, but the thin pen leaves
      // out the end pixel: the arms reach exactly 3 pixels each way.
      EXPECT_EQ(At(93, 53), kGreen);
      EXPECT_EQ(At(94, 54), kGrey);
      EXPECT_EQ(At(93, 47), kGreen);
      EXPECT_EQ(At(94, 46), kGrey);
    }
  }
}

TEST_F(OverlaysTest, MutingCurveIsExtendedToTheEdgesAndHatched) {
  // Points (40, 50), (90, 70), (140, 60).
  const QRect belowCurve(150, 70, 40, 15);
  const QRect nearBottom(60, 95, 120, 20);
  const QRect aboveCurve(25, 22, 165, 18);
  for (bool below : {true, false}) {
    SCOPED_TRACE(below);
    image_.fill(kGrey);
    SetTable({{3, 30}, {8, 50}, {13, 40}});
    // The last two arguments choose the hatched side, first above and then below the curve.
    DrawEditValueCurve(image_, 1, true, true, !below, below);
    EXPECT_EQ(At(21, 50), kGreen);   // left extension from the margin
    // Halfway between (90, 70) and (140, 60).
    EXPECT_EQ(At(115, 65), kGreen);  // joining line
    EXPECT_EQ(At(199, 60), kGreen);  // right extension to the edge
    EXPECT_EQ(Count(belowCurve, kGreen) > 0, below);
    EXPECT_EQ(Count(nearBottom, kGreen) > 0, below);
    EXPECT_EQ(Count(aboveCurve, kGreen) > 0, !below);
    // Columns 0 to 19 belong to the axis; the extension and the hatching begin at column 20.
    EXPECT_EQ(Count(QRect(0, 0, 20, kHeight), kGrey), 20 * kHeight);  // axis strip kept
  }
}

TEST_F(OverlaysTest, AxisStripIsRestoredAfterTheCurve) {
  image_.fill(kGrey);
  // One dark red pixel in each row, so that a strip merely filled with grey again would not pass
  // as restored.
  for (int y = 0; y < kHeight; ++y) image_.setPixelColor(y % 20, y, Qt::darkRed);
  const QImage before = image_;
  SetTable({{0, 30}, {3, 30}});  // the first cross (column 10) lies on the axis
  DrawEditValueCurve(image_, 1, true, true, false, true);
  EXPECT_EQ(before.copy(0, 0, 20, kHeight), image_.copy(0, 0, 20, kHeight));
  EXPECT_EQ(At(40, 50), kGreen);
}

TEST_F(OverlaysTest, SingleEntryGetsOnlyTheLeftExtension) {
  SetTable({{8, 50}});  // (90, 70)
  DrawEditValueCurve(image_, 1, true, true, false, false);
  // Columns 20 to 86 of row 70 run from the margin to the cross, whose arms begin at 87. A right
  // extension would show from column 94 on.
  EXPECT_EQ(Count(QRect(20, 70, 67, 1), kGreen), 67);
  EXPECT_EQ(Count(QRect(94, 70, 106, 1), kGreen), 0);
  // Rows 67 and 68 hold two arm pixels each; row 69, with two more, is outside the rectangle.
  EXPECT_EQ(Count(QRect(0, 0, kWidth, 69), kGreen), 4);  // upper cross arms only
}

TEST_F(OverlaysTest, PolygonLimitKeepsLinesAndOverwritesTheLastCorner) {
  // Three points, two extensions to the edges and two bottom corners would make seven, more than
  // the four allowed.
  Plot.MaxPolygonPoints = 4;
  SetTable({{3, 30}, {8, 50}, {13, 40}});
  DrawEditValueCurve(image_, 1, true, true, false, true);
  // Every line is drawn...
  EXPECT_EQ(At(115, 65), kGreen);
  EXPECT_EQ(At(170, 60), kGreen);
  // ...but the polygon is (20,120) (20,50) (40,50) (200,120): nothing of the
  // area under the right half of the curve is hatched.
  EXPECT_EQ(Count(QRect(150, 70, 40, 15), kGreen), 0);
  EXPECT_GT(Count(QRect(25, 60, 30, 40), kGreen), 0);
}

TEST_F(OverlaysTest, EditValuePolygonBoxesEndsAndHatchesInside) {
  // The order of the rows is not the order from left to right: the last row is the middle point on
  // screen. The boxes go by row, so (90, 100) gets one and (140, 50) does not.
  SetTable({{3, 30}, {13, 30}, {8, 80}});  // (40,50) (140,50) (90,100)
  const QRect inside(80, 58, 20, 20);
  const QRect outside(150, 75, 40, 40);
  for (bool join : {true, false}) {
    SCOPED_TRACE(join);
    image_.fill(kGrey);
    DrawEditValuePolygon(image_, 1, join, false, false);
    EXPECT_EQ(At(35, 45), kGreen);    // box of the first row
    EXPECT_EQ(At(85, 95), kGreen);    // ... and of the last
    EXPECT_EQ(At(135, 45), kGrey);    // none at the middle row
    EXPECT_EQ(At(140, 50), kGreen);
    // The hatching needs the joined outline; without joining, the inside stays empty.
    EXPECT_EQ(Count(inside, kGreen) > 0, join);
    EXPECT_EQ(Count(outside, kGreen), 0);
  }
}

TEST_F(OverlaysTest, UnusableGeometryDrawsNothing) {
  SetTable({{3, 30}, {8, 50}});
  // Each entry leaves only the slot open, so the same unusable slots can be put through six
  // drawing routines in one loop.
  const std::function<void(int)> draws[] = {
      [&](int s) { DrawTraceRangeMarkers(image_, 2, 5, true, s); },
      [&](int s) { DrawTracePositionMark(image_, 4, s, true); },
      [&](int s) { DrawTracePositionSymbol(image_, 4, s, true, 5, kColorRed); },
      [&](int s) { DrawEditValueCurve(image_, s, true, true, true, false); },
      [&](int s) { DrawEditValuePolygon(image_, s, true, false, false); },
      [&](int s) {
        QPainter p(&image_);
        DrawTraceMarkerOnCanvas(p, 1, 0, s, true);
      },
  };
  const QImage before = image_;
  for (const auto& draw : draws) {
    // Slots run from 1 to kLineSlots, so these are the two numbers just outside.
    draw(0);
    draw(kLineSlots + 1);
    // A scale of 0 would mean a division by zero when columns are computed. It is put back
    // afterwards so that the next routine starts with a usable slot.
    Slots.View[1].XUnitsPerPixel = 0;
    draw(1);
    Slots.View[1].XUnitsPerPixel = 0.1f;
  }
  EXPECT_EQ(Changed(before), 0);

  // The count now claims more rows than the table can hold, while only the first two were set
  // here.
  EditValueTable.EditValueCount = kMaxEditValues + 100;
  DrawEditValueCurve(image_, 1, true, true, true, false);  // stops at the last row
  EXPECT_EQ(At(40, 50), kGreen);
}

// Markers of the trace read last, with the comment texts of a project.
class TraceMarkerTest : public OverlaysTest {
 protected:
  void SetUp() override {
    OverlaysTest::SetUp();
    project_.MakeCurrentProject();
    // Marker 100 + n shows line n of this file: 101 is the first text, 102 the empty line, 103 and
    // 104 the two that differ in case. The text is stored in code page 1252 with CR LF line ends.
    std::ofstream out(project_.root() / "COMMENT.FIL", std::ios::binary);
    for (const char* line : {"Brücke", "", "construction change km 5", "Construction change"})
      out << Utf8ToCp1252(line) << "\r\n";
  }

  // The comment text as the routines should write it: centred on x, top at y.
  QImage ExpectedText(const QImage& background, int x, int y, const QString& text, bool transparent) const {
    QImage expected = background;
    QPainter p(&expected);
    p.setFont(ProgramFonts.NumberFont.Font);
    p.setPen(Qt::black);
    p.setBackground(Qt::white);
    p.setBackgroundMode(transparent ? Qt::TransparentMode : Qt::OpaqueMode);
    const QFontMetrics fm = p.fontMetrics();
    // drawText wants the baseline, so the ascent is added to the top y, and half the advance width
    // is taken off to centre the text.
    p.drawText(QPoint(x - fm.horizontalAdvance(text) / 2, y + fm.ascent()), text);
    return expected;
  }

  vtest::ProfileFixture project_;
};

TEST_F(TraceMarkerTest, MarkerInImage) {
  // Trace 8 lies at distance 7: column 90, or 130 counted back from 18.
  struct Case {
    const char* name;
    int16_t marker;
    bool showHeader, showComment;
    int markerType;
    bool flipX;
    QColor box;  // colour inside the 10-pixel box at the top
    int boxX;
    bool text, line, dashed;
  } cases[] = {
      {"header box", 5, true, false, 0, false, Qt::white, 90, false, false, false},
      {"header box, x flipped", 5, true, false, 0, true, Qt::white, 130, false, false, false},
      {"header dashed", 5, true, false, 1, false, kGrey, 90, false, false, true},
      {"header hidden", 5, false, true, 0, false, kGrey, 90, false, false, false},
      {"comment", 101, false, true, 0, false, kYellow, 90, true, false, false},
      {"empty comment", 102, false, true, 0, false, kYellow, 90, false, false, false},
      {"construction change", 103, false, true, 0, false, kYellow, 90, true, true, false},
      {"case differs", 104, false, true, 0, false, kYellow, 90, true, false, false},
      {"comment hidden", 103, true, false, 0, false, kGrey, 90, false, false, false},
  };
  // Header markers and comments have separate switches, and each hidden case leaves the other
  // switch on. The marker type changes a header marker from a box to a dashed line. An empty
  // comment still gets its yellow box here, and only the lower-case words bring the long line.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    image_.fill(kGrey);
    CurrentTraceHeader.Marker = c.marker;
    Plot.ShowHeadermarker = c.showHeader;
    Plot.ShowCommentMarker = c.showComment;
    Plot.FlipXAxis = c.flipX;
    GlobalSettings.MarkerTypeSetting = c.markerType;
    // Distance 7 gives column 20 + 7 / 0.1 = 90; flipped, 18 - 7 = 11 gives 130.
    DrawTraceMarkerInImage(image_, 8, 1, 0.1f, 18, 0, false, 60);
    // Two columns left of the middle, so that a dashed line down the middle is not taken for the
    // inside of a box.
    EXPECT_EQ(At(c.boxX - 2, 25), c.box);
    if (c.box != kGrey) {
      EXPECT_EQ(At(c.boxX - 5, 20), QColor(Qt::black));
    }
    // This area starts below the box and ends left of column 90, so only the text can put ink
    // there.
    EXPECT_EQ(Ink(QRect(60, 30, 28, 12)) > 0, c.text);
    EXPECT_EQ(Count(QRect(90, 80, 1, 10), Qt::black), c.line ? 10 : 0);  // below any dashed line
    EXPECT_EQ(At(90, 90), kGrey);
    // The gaps keep the count below the 60 rows, and the lower limit shows that the line covers a
    // good part of them.
    const int dashes = Count(QRect(90, 20, 1, 60), Qt::black);
    if (c.dashed) {
      EXPECT_GT(dashes, 20);
      EXPECT_LT(dashes, 60);
      EXPECT_EQ(At(90, 80), kGrey);
    }
  }
}

TEST_F(TraceMarkerTest, CommentTextIsDecodedAndCentred) {
  Plot.ShowCommentMarker = true;
  CurrentTraceHeader.Marker = 101;
  for (int transparent : {0, 1}) {
    SCOPED_TRACE(transparent);
    GlobalSettings.CommentMarkerTransparent = transparent;
    image_.fill(kGrey);
    const QImage expected = ExpectedText(image_, 90, 40, QStringLiteral("Brücke"), transparent == 1);
    {
      QPainter p(&image_);
      // x = 20 + (2 - 0 + (6 - 1) * 1) / 0.1
      DrawTraceMarkerInCut(p, 6, 20, 0.1f, 0, 2, true, 50, 40);
    }
    // Compares every pixel, so position, font and the decoded umlaut are checked together, and so
    // is that nothing else was drawn.
    EXPECT_EQ(image_, expected);
    // Opaque text brings its own white background; nothing else in the grey picture is white.
    EXPECT_EQ(Count(image_.rect(), Qt::white) > 0, transparent == 0);
  }
}

TEST_F(TraceMarkerTest, MarkerInCut) {
  Plot.ShowHeadermarker = true;
  Plot.ShowCommentMarker = true;
  struct Case {
    const char* name;
    int16_t marker;
    bool headerDistances;
    int x;
    int changed;  // -1: some pixels
  } cases[] = {
      {"header box", 7, false, 90, -1},
      {"header distance", 7, true, 60, -1},
      {"empty comment", 102, false, 90, 0},
  };
  // With header distances on, this 4 replaces the computed distance of 7: 20 + 4 / 0.1 = 60.
  CurrentTraceHeader.Distance = 4;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    image_.fill(kGrey);
    const QImage before = image_;
    CurrentTraceHeader.Marker = c.marker;
    Plot.UseTraceHeaderDistances = c.headerDistances;
    {
      QPainter p(&image_);
      DrawTraceMarkerInCut(p, 6, 20, 0.1f, 0, 2, false, 50, 40);
    }
    if (c.changed == 0) {
      // In a cut an empty comment draws nothing at all, while in the image above it still has its
      // box.
      EXPECT_EQ(Changed(before), 0);
      continue;
    }
    EXPECT_EQ(At(c.x - 5, 40), QColor(Qt::black));
    EXPECT_EQ(At(c.x + 4, 49), QColor(Qt::black));
    EXPECT_EQ(At(c.x, 45), QColor(Qt::white));
    // The 10 x 10 box at rows 40 to 49, and no pixel beside it.
    EXPECT_EQ(Changed(before), 100);
  }
  // A construction change runs its line down from the top of the text.
  image_.fill(kGrey);
  CurrentTraceHeader.Marker = 103;
  Plot.UseTraceHeaderDistances = false;
  QPainter p(&image_);
  DrawTraceMarkerInCut(p, 6, 20, 0.1f, 0, 2, false, 50, 40);
  p.end();
  // The line starts at row 40 and is 50 rows long, so it ends at row 89. Rows from 60 on are
  // counted to stay clear of the text.
  EXPECT_EQ(Count(QRect(90, 60, 1, 30), Qt::black), 30);
  EXPECT_EQ(At(90, 90), kGrey);
}

TEST_F(TraceMarkerTest, MarkerOnCanvas) {
  // Trace 3 + 2 = 5 at distance 4 from ViewXMin 2: column 40; the first
  // sample (StartTime 0, PlotYMin -10) at row 30.
  Slots.ViewXMin[1] = 2;
  Slots.PlotYMin[1] = -10;
  // Sets how far a construction change line runs: from row 30 over 50 rows, so row 80 is the first
  // one left grey.
  Slots.CurrentPlotDataHeight = 50;
  struct Case {
    const char* name;
    int16_t marker;
    bool cross;
  } cases[] = {{"box", 1, false}, {"box with X", 0, true}, {"construction change", 103, false},
               {"empty comment", 102, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    image_.fill(kGrey);
    const QImage before = image_;
    CurrentTraceHeader.Marker = c.marker;
    {
      QPainter p(&image_);
      DrawTraceMarkerOnCanvas(p, 3, 2, 1, c.cross);
    }
    // As in a cut, an empty comment leaves the picture untouched.
    if (c.marker == 102) {
      EXPECT_EQ(Changed(before), 0);
    } else if (c.marker == 103) {
      EXPECT_EQ(Count(QRect(40, 50, 1, 30), kBlue), 30);
      EXPECT_EQ(At(40, 80), kGrey);
    } else {
      // The box is smaller here, columns 37 to 42 and rows 30 to 35, and its border has the wiggle
      // colour instead of black.
      EXPECT_EQ(At(37, 30), kBlue);
      EXPECT_EQ(At(42, 35), kBlue);
      EXPECT_EQ(At(40, 32), QColor(Qt::white));
      EXPECT_EQ(At(36, 36), kGrey);
      // The X stands to the lower right of the box, in an area the box itself does not reach.
      EXPECT_EQ(Ink(QRect(43, 33, 12, 15)) > 0, c.cross);
    }
  }
}

}  // namespace
