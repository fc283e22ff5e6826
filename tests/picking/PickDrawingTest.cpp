/*
 * Draws pick lists into a small image through DrawPicks and DrawPicksScaled, then reads single
 * pixels back to see where a symbol, line or text landed and in which colour. The drawing code
 * takes its settings from program-wide objects such as GlobalSettings, PickUi and Plot, so a test
 * sets those and the pick list first, then draws and probes. Drawing adds to what the image
 * already holds, so the image is filled white again where leftovers would spoil a probe. Symbol
 * sizes follow the font, and the probes are therefore counted from w.
 */
#include "picking/PickDrawing.h"

#include <QFontMetrics>

#include "PickTestSupport.h"
#include "state/DisplaySettings.h"
#include "state/GlobalSettings.h"
#include "state/LayerCodes.h"
#include "state/PickUiState.h"
#include "state/ProgramFontState.h"

namespace {

using ptest::PickingTest;

// Marked compares with this white, so it has to agree with the Plot.BackgroundColor set in Start
// and with the white that the tests fill the image with.
const QColor kWhite(255, 255, 255);
const QColor kRed(255, 0, 0);

// Start has to run before w is checked, because it computes w. A test that calls ResetProgramState
// must call Start again, since the mapping, the font and the colours are program state.
class PickDrawingTest : public PickingTest {
 protected:
  void SetUp() override {
    PickingTest::SetUp();
    Start();
    // The probes sit w - 1 and w pixels from a centre, so a very small w would let the ends of a
    // symbol fall together with its middle.
    ASSERT_GE(w, 3);
  }
  // Slot 1 and a symbol font of a known size; picks in red on white.
  void Start() {
    MapSlot1();
    ProgramFonts.SymbolFont.Font.setPixelSize(20);
    ProgramFonts.SymbolFont.Font.setBold(false);
    w = QFontMetrics(ProgramFonts.SymbolFont.Font).height() / 6;
    // The colours of the program state hold red in the lowest byte and blue in the third:
    // 0x000000FF is red, 0x00FF0000 is blue. QRgb has them the other way round.
    Plot.BackgroundColor = 0x00FFFFFF;
    PickUi.PickColorPanelColor = 0x000000FF;
  }
  void Draw(int first, int last, bool restore = false, bool erase = false, bool secondary = false,
            bool bands = false) {
    // Count and list come from the program-wide Picks, so a test can change either between two
    // calls. Positions first and last count from 1.
    DrawPicks(image, work, 1, Picks.PickCount, Picks.PickList, first, last, restore, erase, secondary, bands);
  }
  QColor At(int x, int y) const { return image.pixelColor(x, y); }
  bool Marked(int x, int y) const { return At(x, y) != kWhite; }
  // A pick whose symbol centres on pixel (x, y) of slot 1.
  static TPickRecord PickAt(int x, int y, int code = 0) { return Pick(x - 9, y - 10, code, x - 10); }

  // Half the length of a symbol in pixels. A bar centred on x covers x - w to x + w - 1.
  int w = 0;
};

TEST_F(PickDrawingTest, SymbolsByTheChoiceOfTheGlobalSettings) {
  // PickAt(60, 50) makes a pick at distance 50 and time 40. The data area of slot 1 starts at
  // pixel (10, 10) with one unit a pixel, which puts the centre on (60, 50).
  SetList({PickAt(60, 50), PickAt(120, 90)});
  GlobalSettings.PickSymbolSetting = 0;  // "* sym": crosses
  Draw(1, 2);
  EXPECT_EQ(At(60, 50), kRed);
  EXPECT_EQ(At(60 - w + 1, 50 - w + 1), kRed);
  EXPECT_EQ(At(60 + w - 1, 50 + w - 1), kRed);
  EXPECT_EQ(At(60 + w - 1, 50 - w + 1), kRed);
  EXPECT_FALSE(Marked(60 - w + 1, 50));  // a cross has no bar
  // (90, 70) is halfway between (60, 50) and (120, 90), so a joining line would have to pass
  // through it.
  EXPECT_FALSE(Marked(90, 70));           // and no line between picks

  image.fill(Qt::white);
  GlobalSettings.PickSymbolSetting = 1;  // "- sym": bars across the time axis
  Draw(1, 2);
  EXPECT_EQ(At(60 - w, 50), kRed);
  EXPECT_EQ(At(60 + w - 1, 50), kRed);
  EXPECT_FALSE(Marked(60 + w, 50));
  EXPECT_FALSE(Marked(60, 50 - 1));

  image.fill(Qt::white);
  GlobalSettings.PickSymbolSetting = 2;  // "line": joined, no symbol
  Draw(1, 2);
  EXPECT_EQ(At(90, 70), kRed);
  EXPECT_FALSE(Marked(60 - w, 50));
  EXPECT_FALSE(Marked(120 + w - 1, 90));

  image.fill(Qt::white);
  Draw(2, 2);  // a single pick is a bar even in line mode
  EXPECT_EQ(At(120 - w, 90), kRed);
  EXPECT_FALSE(Marked(90, 70));
}

TEST_F(PickDrawingTest, BoldSymbolFontDrawsWiderStrokes) {
  ProgramFonts.SymbolFont.Font.setBold(true);
  GlobalSettings.PickSymbolSetting = 1;
  SetList({PickAt(60, 50)});
  Draw(1, 1);
  EXPECT_EQ(At(60, 50), kRed);
  // A wider pen can grow to either side of row 50, so a mark on one of the two neighbouring rows
  // is enough.
  EXPECT_TRUE(Marked(60, 49) || Marked(60, 51));
}

TEST_F(PickDrawingTest, DisplayStepCountsListPositions) {
  GlobalSettings.PickSymbolSetting = 1;
  GlobalSettings.PickDisplayStep = 3;
  std::vector<TPickRecord> picks;
  for (int j = 1; j <= 9; ++j) picks.push_back(PickAt(20 + 15 * j, 60));
  Picks.PickList.Picks = picks;
  Picks.PickCount = 9;
  Draw(1, 9);
  // With a step of 3, picks 3, 6 and 9 appear, at x 65, 110 and 155. The centres are 15 pixels
  // apart, so that a bar does not reach the centre of its neighbour.
  for (int j = 1; j <= 9; ++j) EXPECT_EQ(Marked(20 + 15 * j, 60), j % 3 == 0) << j;
}

TEST_F(PickDrawingTest, ErasingRestoringAndTheDataArea) {
  GlobalSettings.PickSymbolSetting = 0;
  // Distances 180 and 181 fall on and just beyond the right edge, time 140 falls on the bottom
  // edge, and distance -1 lies one pixel left of the data area.
  SetList({PickAt(60, 50), PickAt(200 - 10, 50), PickAt(200 - 9, 50), PickAt(60, 150), PickAt(9, 50)});
  Draw(1, 5);
  EXPECT_TRUE(Marked(60, 50));
  EXPECT_TRUE(Marked(190, 50));    // on the right edge of the data area
  EXPECT_FALSE(Marked(191, 50));   // beyond it: not drawn
  EXPECT_TRUE(Marked(59, 149) || Marked(61, 149));  // a pick on the bottom edge counts
  // The right arm of a cross centred on x 9 would reach into the data area here. That it is blank
  // shows that a pick outside is dropped whole, not clipped.
  EXPECT_FALSE(Marked(9 + w - 1, 50 + w - 1));
  // Erasing one pick draws its bar in the background colour.
  Draw(1, 1, false, true);
  EXPECT_EQ(At(60, 50), kWhite);
  EXPECT_EQ(At(60 - w, 50), kWhite);
  // Restoring copies the work image first; with nothing to draw it only repaints.
  window.repaints = 0;
  // The list still holds its five picks; the count of zero alone keeps the range 1 to 5 from being
  // drawn.
  Picks.PickCount = 0;
  Draw(1, 5, true);
  EXPECT_FALSE(Marked(190, 50));
  EXPECT_EQ(image, work);
  EXPECT_EQ(window.repaints, 1);
}

TEST_F(PickDrawingTest, ColoursByCode) {
  GlobalSettings.PickSymbolSetting = 1;
  for (int k = 1; k <= 100; ++k) LayerCodes.LayerColors[size_t(k)] = 0x000100 * k;  // green k
  GlobalSettings.InactivePicksColor = 0x00FF0000;  // blue
  GlobalSettings.PickUseCode = true;
  Picks.CurrentPickCode = 7;
  // Code 7 is the current code and keeps the panel colour. With layer colours on, the others look
  // up the 100 entries: 200 and 100 take entry 100, 101 wraps round to entry 1, and -5 takes entry
  // 100.
  SetList({PickAt(30, 40, 7), PickAt(60, 40, 200), PickAt(90, 40, 100), PickAt(120, 40, 101), PickAt(150, 40, -5)});
  Draw(1, 5);
  EXPECT_EQ(At(30, 40), kRed);
  for (int x : {60, 90, 120, 150}) EXPECT_EQ(At(x, 40), QColor(0, 0, 255)) << x;
  image.fill(Qt::white);
  PickUi.PickUseLayerShowColorsBox = true;
  Draw(1, 5);
  EXPECT_EQ(At(30, 40), kRed);
  EXPECT_EQ(At(60, 40), QColor(0, 100, 0));
  EXPECT_EQ(At(90, 40), QColor(0, 100, 0));
  EXPECT_EQ(At(120, 40), QColor(0, 1, 0));
  EXPECT_EQ(At(150, 40), QColor(0, 100, 0));
  image.fill(Qt::white);
  // The layer colours box is still on here, so this also shows that it has no effect while codes
  // are not in use.
  GlobalSettings.PickUseCode = false;  // every pick in the panel's colour
  Draw(1, 5);
  for (int x : {30, 60, 90, 120, 150}) EXPECT_EQ(At(x, 40), kRed) << x;
  // Secondary picks: their own colour, or their layer colours.
  image.fill(Qt::white);
  GlobalSettings.SecondPicksColor = 0x0000FF00;
  // The box for the layer colours of the primary picks is on, but secondary picks follow their own
  // switch, which is set only further down.
  Draw(1, 2, false, false, true);
  EXPECT_EQ(At(30, 40), QColor(0, 255, 0));
  PickUi.SecPicksUseLayerShowColors = true;
  Draw(2, 3, false, false, true);
  EXPECT_EQ(At(90, 40), QColor(0, 100, 0));
}

TEST_F(PickDrawingTest, MappingsReducedFlippedRotatedAndCmp) {
  GlobalSettings.PickSymbolSetting = 1;
  Profile.TimeDimension = "ns";
  Profile.DistanceDimension = "METER";
  struct Case {
    const char* name;
    std::function<void()> set;
    int x, y;
  };
  // The pick lies at distance 50 and time 40. Each case changes the mapping and names the pixel
  // where the centre of the bar must then appear.
  const std::vector<Case> cases = {
      {"plain", [] {}, 60, 50},
      {"reduced by the shot x", [] {
         // The offset to the shot is 50 - 30 = 20, at velocity 1 a reduction of 20, so time 40 is
         // drawn at 20, on row 30.
         Plot.PlotUseReductionVelocity = true;
         Plot.MediumVelocity = 1;
         Picks.PickList.Pick(1).ShotX = 30;
       }, 60, 30},
      {"reduced by the shot position", [] {
         // With a ShotY that is not zero the profile's shot position counts: (50 - 10) / 2 = 20,
         // again row 30. ShotX would have given (50 - 30) / 2 = 10 and row 40.
         Plot.PlotUseReductionVelocity = true;
         Plot.MediumVelocity = 2;
         Profile.ShotPosition = 10;
         Picks.PickList.Pick(1).ShotX = 30;
         Picks.PickList.Pick(1).ShotY = 1;
       }, 60, 30},
      {"flipped", [] { Plot.PlotFlipYAxis = true; }, 60, 10 + (140 - 40)},
      {"rotated", [] { Plot.PlotRotated90 = true; }, 50, 60},
      {"cmp", [] {
         PickUi.SpeedCMPProcessing = true;
         Profile.NumberOfTraces = 100;
         Profile.TraceIncrement = 2;
         Profile.ProfileStart = 0;
         PickUi.CMPSortNumbers1.assign(100, 0);
         PickUi.CMPSortNumbers1[20] = 51;  // trace 21 shows sort number 51 (the pick's trace)
         // The number stands at traces 21 and 31, and the first match wins: (21 - 1) * 2 = 40, so
         // x is 50. Trace 31 would give x 70.
         PickUi.CMPSortNumbers1[30] = 51;
       }, 10 + 40, 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetProgramState();
    Start();
    GlobalSettings.PickSymbolSetting = 1;
    SetList({PickAt(60, 50)});
    // The case runs after SetList because some cases write into pick 1, and after the reset, which
    // would undo its settings.
    c.set();
    Draw(1, 1);
    // In a rotated plot the bar runs down the image, so its end is found w pixels above the
    // centre.
    if (Plot.PlotRotated90) EXPECT_EQ(At(c.x, c.y - w), kRed);
    else EXPECT_EQ(At(c.x - w, c.y), kRed);
    EXPECT_EQ(At(c.x, c.y), kRed);
  }
}

TEST_F(PickDrawingTest, OnlyPicksInTheCursorBandsAreDrawnWhileTheMouseMoves) {
  GlobalSettings.PickSymbolSetting = 1;
  SetList({PickAt(40, 30), PickAt(80, 30), PickAt(120, 100), PickAt(160, 120)});
  // A band is left, top, right, bottom. The column band takes in the pick at x 80, the row band
  // the one at y 100.
  PickUi.CursorColumnBand = {75, 0, 85, 150};
  PickUi.CursorRowBand = {0, 95, 200, 105};
  Draw(1, 4, false, false, false, true);
  EXPECT_EQ(std::vector<bool>({Marked(40, 30), Marked(80, 30), Marked(120, 100), Marked(160, 120)}),
            std::vector<bool>({false, true, true, false}));
}

// The quick look in data units before the exact pixel never loses a pick of
// the bands: the band redraw equals drawing exactly the picks whose pixel lies
// in a band, also at the band edges, in every mapping, and for damaged values.
TEST_F(PickDrawingTest, BandRedrawEqualsDrawingThePicksInTheBands) {
  std::vector<TPickRecord> picks;
  for (int i = 0; i < 81 * 30; ++i) {
    const double d = 50 + (i % 81) * 0.25, t = 23 + (i / 81) * 0.5;  // quarter pixels around the bands
    picks.push_back(Pick(1, t, 0, d));
  }
  // A distance or time that is not a number must neither be drawn nor upset the quick look at the
  // picks around it.
  picks[7].Distance = std::nan("");
  picks[9].Time = std::nan("");
  struct Case {
    const char* name;
    std::function<void()> set;
  };
  for (const Case& c : std::vector<Case>{{"plain", [] {}},
                                         {"flipped", [] { Plot.PlotFlipYAxis = true; }},
                                         {"rotated", [] { Plot.PlotRotated90 = true; }},
                                         {"scaled", [] {
                                            Slots.View[1].PlotOriginX = 0.3;
                                            Slots.View[1].XUnitsPerPixel = 0.7f;
                                            Slots.View[1].YUnitsPerPixel = 1.3f;
                                          }}}) {
    SCOPED_TRACE(c.name);
    ResetProgramState();
    Start();
    c.set();
    // The pixel of a pick, as the full redraw puts it: the centre of its bar.
    auto pixelOf = [&](const TPickRecord& p) {
      TPickList one;
      one.Picks = {p};
      QImage probe(image.size(), QImage::Format_ARGB32);
      probe.fill(Qt::white);
      QImage probeWork = probe;
      GlobalSettings.PickSymbolSetting = 1;
      DrawPicks(probe, probeWork, 1, 1, one, 1, 1, false, false, false, false);
      // Scanning row by row meets the left end of the bar first, or the upper end when rotated, so
      // adding w gives the centre. A pick that leaves no mark gets a point outside both bands.
      for (int y = 0; y < probe.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(probe.constScanLine(y));
        for (int x = 0; x < probe.width(); ++x)
          if (line[x] != 0xFFFFFFFFu) return Plot.PlotRotated90 ? QPoint(x, y + w) : QPoint(x + w, y);
      }
      return QPoint(-100, -100);
    };
    const QPoint centre = pixelOf(Pick(1, 30, 0, 60));
    PickUi.CursorColumnBand = {centre.x() - 2, 0, centre.x() + 2, 150};
    PickUi.CursorRowBand = {0, centre.y() - 1, 200, centre.y() + 2};
    TPickList inBands;
    for (const TPickRecord& p : picks) {
      const QPoint at = pixelOf(p);
      const TPickBand& r = PickUi.CursorRowBand;
      const TPickBand& k = PickUi.CursorColumnBand;
      if ((at.x() >= r.Left && at.x() < r.Right && at.y() >= r.Top && at.y() < r.Bottom) ||
          (at.x() >= k.Left && at.x() < k.Right && at.y() >= k.Top && at.y() < k.Bottom))
        inBands.Picks.push_back(p);
    }
    // These limits keep the comparison meaningful: the bands must hold a fair number of picks and
    // still leave out more than half.
    ASSERT_GT(inBands.Picks.size(), 20u);
    ASSERT_LT(inBands.Picks.size(), picks.size() / 2);
    // pixelOf has left the setting at bars; both images compared below are drawn with crosses.
    GlobalSettings.PickSymbolSetting = 0;
    Picks.PickList.Picks = picks;
    Picks.PickCount = int32_t(picks.size());
    Draw(1, Picks.PickCount, false, false, false, true);
    // QImage shares its pixels until one copy is changed, so the fill below leaves this copy as it
    // is.
    const QImage bands = image;
    image.fill(Qt::white);
    DrawPicks(image, work, 1, int32_t(inBands.Picks.size()), inBands, 1, int32_t(inBands.Picks.size()), false, false,
              false, false);
    EXPECT_TRUE(image == bands);
  }
}

TEST_F(PickDrawingTest, DifferencePickingMovesTheSecondPickOfAPairOntoTheFirst) {
  GlobalSettings.PickSymbolSetting = 1;
  PickUi.DifferencePick = true;
  TPickRecord a = PickAt(60, 50), b = PickAt(70, 90);
  a.ReceiverX = 5;
  SetList({a, b});
  GlobalSettings.UsePickDiffDistance = true;  // "keep distance"
  Draw(1, 2);
  // Drawing changes the list itself: kept, the second pick stays at 60; otherwise it takes
  // distance 50 and the receiver of the first.
  EXPECT_EQ(Picks.PickList.Pick(2).Distance, 60);
  GlobalSettings.UsePickDiffDistance = false;
  Draw(1, 2);
  EXPECT_EQ(Picks.PickList.Pick(2).Distance, 50);
  EXPECT_EQ(Picks.PickList.Pick(2).ReceiverX, 5);
  EXPECT_TRUE(Marked(60, 90));
}

TEST_F(PickDrawingTest, CodesAndPickDifferencesAreWrittenBesideThePicks) {
  GlobalSettings.PickSymbolSetting = 1;
  auto inkIn = [&](QRect r) {
    int n = 0;
    // QRect::bottom() and right() are the last row and column inside the rectangle, hence the <=.
    // The red symbols do not count, only pure black text pixels.
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x) n += At(x, y) == QColor(0, 0, 0) ? 1 : 0;
    return n;
  };
  const QRect codeArea(60 + w + 2, 40, 30, 20);
  SetList({PickAt(60, 50, 47), PickAt(60, 90, 47)});
  Draw(1, 2);
  EXPECT_EQ(inkIn(codeArea), 0);
  PickUi.ShowPickCode = true;
  Draw(1, 2);
  EXPECT_GT(inkIn(codeArea), 10);
  // Difference picking writes time, depth and distance differences above the second pick.
  const QRect above(40, 20, 40, 68);
  image.fill(Qt::white);
  PickUi.ShowPickCode = false;
  PickUi.DifferencePick = true;
  GlobalSettings.ShowPickDifferences = false;
  Draw(1, 2);
  EXPECT_EQ(inkIn(above), 0);
  GlobalSettings.ShowPickDifferences = true;
  Draw(1, 2);
  EXPECT_GT(inkIn(above), 10);
}

TEST_F(PickDrawingTest, PaletteImagesAreDrawnAsArgbAndLongListsShowTheHourglass) {
  // QPainter cannot paint on an indexed image, so DrawPicks has to replace the caller's image by
  // an ARGB one.
  image = QImage(200, 150, QImage::Format_Indexed8);
  image.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
  image.fill(0);
  std::vector<TPickRecord> picks(150, PickAt(60, 50));
  Picks.PickList.Picks = picks;
  Picks.PickCount = 150;
  Draw(1, 150);
  EXPECT_EQ(image.format(), QImage::Format_ARGB32);
  EXPECT_EQ(At(60, 50), kRed);
  EXPECT_EQ(window.busyCalls, 1);
}

TEST_F(PickDrawingTest, ScaledDrawingInTheListColour) {
  GlobalSettings.PickSymbolSetting = 0;
  SetList({Pick(1, 20, 0, 100), Pick(2, 30, 0, 110)});
  Picks.PickList.Header.ListColor = 0x00FF0000;
  // Distance 100 at x 5, 2 units a pixel; time 10 at y 7, 0.5 units a pixel.
  DrawPicksScaled(image, 2, Picks.PickList, 1, 2, 90, 10, 70, 2, 0.5f, 7, 0, 200, 150);
  EXPECT_EQ(At(5, 7 + 20), QColor(0, 0, 255));
  EXPECT_EQ(At(10, 7 + 40), QColor(0, 0, 255));
  image.fill(Qt::white);
  Plot.PlotFlipYAxis = true;
  // Flipped, times count back from the end of the window at 70: (70 - 30) / 0.5 = 80 pixels below
  // row 7.
  DrawPicksScaled(image, 2, Picks.PickList, 2, 2, 90, 10, 70, 2, 0.5f, 7, 0, 200, 150);
  EXPECT_EQ(At(10, 7 + 80), QColor(0, 0, 255));
  EXPECT_FALSE(Marked(5, 27));
}

}  // namespace
