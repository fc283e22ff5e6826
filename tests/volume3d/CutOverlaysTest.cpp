// Cut frames, snapping and the overlays probed on RGB images.
#include <gtest/gtest.h>

#include <QImage>
#include <filesystem>
#include <fstream>

#include "display/ColorValue.h"
#include "state/AdaptationState.h"
#include "state/CoreState.h"
#include "state/DisplaySettings.h"
#include "state/LayerCodes.h"
#include "state/LayerModel.h"
#include "state/PickState.h"
#include "state/ProgramFontState.h"
#include "state/ProfileState.h"
#include "state/ProgramState.h"
#include "state/Volume3DState.h"
#include "support/TempFolder.h"
#include "support/TestApplication.h"
#include "volume3d/display/CutOverlays.h"

namespace {

// One unit per pixel from (0, 0), no margins, 100 x 100 pixels.
TCutWindowMapping UnitMapping() {
  // Flip, rotation and origin keep their defaults; tests that need them set them on their own
  // copy.
  TCutWindowMapping m;
  m.DataRect = QRect(0, 0, 100, 100);
  m.XStart = 0;
  m.XEnd = 100;
  m.YStart = 0;
  m.YEnd = 100;
  return m;
}

QImage WhiteImage() {
  QImage image(100, 100, QImage::Format_RGB32);
  // A new QImage holds undefined pixels, and CountNotWhite relies on a white ground.
  image.fill(Qt::white);
  return image;
}

int CountNotWhite(const QImage& image, QRect area = QRect(0, 0, 100, 100)) {
  int n = 0;
  // QRect counts its bottom and right edges as inside, so the loops include them: QRect(24, 17, 4,
  // 7) covers x 24 to 27 and y 17 to 23.
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) n += image.pixelColor(x, y) != QColor(Qt::white);
  return n;
}

}  // namespace

TEST(CutOverlays, FramesBothWaysAndSnapping) {
  ResetProgramState();
  Volume3D.CubeXIncrement = 0.5f;
  Volume3D.CubeYIncrement = 2;
  Volume3D.CubeZIncrement = 0.1f;
  // The thickness is the smoothing times the increment across the cut: 3 * 0.5 = 1.5 for x-cuts, 3
  // * 2 = 6 for y-cuts and 3 * 0.1 = 0.3 for slices.
  Cut3D.CutSmoothing = 3;
  struct Case {
    bool x, slice;
    double h, v, n, width;
  };
  for (const Case& c : std::vector<Case>{{true, false, 2, 3, 1, 1.5}, {false, false, 1, 3, 2, 6},
                                         {false, true, 1, 2, 3, 0.3}}) {
    Volume3D.Show3DXCuts = c.x;
    Volume3D.Show3DYCuts = !c.x && !c.slice;
    Volume3D.Show3DSlices = c.slice;
    // The coordinate across the cut becomes n, and the others keep their order as h and v: in an
    // x-cut (1, 2, 3) becomes h 2, v 3, n 1.
    const TCutFramePoint f = PointToCutFrame(1, 2, 3);
    EXPECT_EQ(f.h, c.h);
    EXPECT_EQ(f.v, c.v);
    EXPECT_EQ(f.n, c.n);
    EXPECT_NEAR(Cut3D.CutThickness, c.width, 1e-6);
    double x = 0, y = 0, t = 0, w = 0;
    CutFrameToPoint(f.h, f.v, f.n, x, y, t, w);
    EXPECT_EQ(x, 1);
    EXPECT_EQ(y, 2);
    EXPECT_EQ(t, 3);
    // The way back reports the width of a single cut, without the smoothing.
    EXPECT_NEAR(w, c.width / 3, 1e-6);
  }
  Volume3D.RasterXOrigin = 10;
  Volume3D.RasterYOrigin = 0;
  Volume3D.RasterZOrigin = 0;
  double x = 10.25, y = 3, t = 0.26;
  SnapPointToCubeRaster(x, y, t);
  EXPECT_DOUBLE_EQ(x, 10.0);  // 0.5 steps: 10.25 is half way, to the even step
  EXPECT_DOUBLE_EQ(y, 4.0);   // 1.5 steps rounds to 2
  // 0.26 is 2.6 steps of 0.1 from the origin and goes to step 3. The tolerance is needed because
  // the increment is a float.
  EXPECT_NEAR(t, 0.3, 1e-6);
}

TEST(CutOverlays, MappingFlipsAndRotates) {
  TCutWindowMapping m = UnitMapping();
  m.OriginX = 5;
  m.OriginY = 7;
  EXPECT_EQ(MapCutPoint(m, 10, 20), QPoint(15, 27));
  m.Flipped = true;
  // The flip mirrors y inside the data rectangle before the origin is added: 100 - 20 + 7 = 87.
  EXPECT_EQ(MapCutPoint(m, 10, 20), QPoint(15, 87));
  m.Rotated90 = true;
  // The rotation swaps the axes, x = 5 + 20 and y = 7 + 10. Flipped is still set, but has no
  // effect on the result.
  EXPECT_EQ(MapCutPoint(m, 10, 20), QPoint(25, 17));
  ResetProgramState();
  Plot.PlotFlipYAxis = true;
  Volume3D.Show3DSlices = false;
  EXPECT_TRUE(CutWindowFlipped(false));
  // The argument true cancels the flip asked for by the plot options.
  EXPECT_FALSE(CutWindowFlipped(true));
}

TEST(CutOverlays, PicksWithinHalfTheCaptureWidthAreDrawnInTheirCodeColour) {
  // Qt needs an application object before fonts are used, so this call stands before everything
  // that draws.
  TestApplication();
  ResetProgramState();
  Volume3D.Show3DXCuts = true;
  Volume3D.Show3DSlices = Volume3D.Show3DYCuts = false;
  Volume3D.Display3DScroll = true;
  // With smoothing 1 the capture width is one increment, 2, so a pick may lie up to 1 from the cut
  // at 10. The pick at 11 is just inside and the one at 12 is outside.
  Volume3D.CubeXIncrement = 2;
  Cut3D.CutSmoothing = 1;
  Cut3D.ActualCutPosition = 10;
  ProgramFonts.SymbolFont.Font.setPixelSize(36);
  ProgramFonts.SymbolFont.Font.setBold(false);
  // Colour values carry red in the lowest byte, unlike the usual RRGGBB order.
  LayerCodes.LayerColors[1] = 0x0000FF;  // red
  TPickRecord onCut{}, edge{}, next{};
  onCut.ShotX = 10, onCut.ShotY = 30, onCut.Time = 40, onCut.Code = 100;
  edge.ShotX = 11, edge.ShotY = 60, edge.Time = 60;  // exactly half the capture width away
  next.ShotX = 12, next.ShotY = 80, next.Time = 80;  // the neighbouring cut
  Picks.PickList.Picks = {onCut, edge, next};
  // The count is kept apart from the list and has to be set with it.
  Picks.PickCount = 3;
  QImage image = WhiteImage();
  TPickMarkStyle style;
  style.UsePickCode = true;
  EXPECT_EQ(DrawPicksInCut(image, UnitMapping(), style), 2);
  EXPECT_EQ(image.pixelColor(30, 40), QColor(Qt::red));  // code 100 takes entry 1
  EXPECT_EQ(image.pixelColor(80, 80), QColor(Qt::white));
}

TEST(CutOverlays, SymbolFileCirclesModelContoursAndCrosshair) {
  TestApplication();
  ResetProgramState();
  const auto folder = UniqueTempPath("symbols");
  std::filesystem::create_directories(folder);
  const auto file = folder / "a.sym";
  // The temporary stream is closed at the end of this statement, so the file is complete before it
  // is read.
  std::ofstream(file) << "2\n5\n20 20 0\n60 20 0\n** end\n0\nhello\n**\n";
  QImage image = WhiteImage();
  DrawSymbolFile(image, UnitMapping(), file.string());
  // Rings of radius 5 around (20, 20) and (60, 20); centres and the space
  // between them stay clear.
  EXPECT_GT(CountNotWhite(image, QRect(24, 17, 4, 7)), 0);
  // The area covers x 53 to 56 and so the left edge of the second ring at 55; the area before it
  // covers the right edge of the first at 25.
  EXPECT_GT(CountNotWhite(image, QRect(53, 17, 4, 7)), 0);
  EXPECT_EQ(CountNotWhite(image, QRect(18, 18, 5, 5)), 0);
  EXPECT_EQ(CountNotWhite(image, QRect(30, 10, 20, 20)), 0);
  EXPECT_EQ(CountNotWhite(image, QRect(0, 40, 100, 60)), 0);
  QImage untouched = WhiteImage();
  DrawSymbolFile(untouched, UnitMapping(), (folder / "missing.sym").string());
  // A missing file draws nothing and is no error.
  EXPECT_EQ(CountNotWhite(untouched), 0);
  // Failed EXPECT checks do not leave the test, so the folder is removed after them too.
  std::filesystem::remove_all(folder);

  // A layer leaving the data rectangle in the middle joins the points inside.
  auto model = std::make_unique<TLayerModel>();
  TLayerSlot& layer = model->Layers[1];
  // Points count from 1; entry 0 stays unused.
  layer.PointCount = 3;
  layer.Points[1].X = 10, layer.Points[1].Z = 50;
  // Depth 500 is outside the window's 0 to 100, so the point is dropped and the line runs straight
  // from (10, 50) to (90, 50). A line clipped at the border instead would leave (50, 50) white.
  layer.Points[2].X = 50, layer.Points[2].Z = 500;
  layer.Points[3].X = 90, layer.Points[3].Z = 50;
  QImage contours = WhiteImage();
  DrawModelContoursInCut(contours, *model, UnitMapping(), Qt::blue, 1);
  EXPECT_EQ(contours.pixelColor(50, 50), QColor(Qt::blue));
  EXPECT_EQ(contours.pixelColor(50, 60), QColor(Qt::white));

  Volume3D.Show3DSlices = true;
  QImage cross = WhiteImage();
  DrawXYZCutCrosshair(cross, UnitMapping(), 30, 70, 5);
  // In a slice x runs across and y down the window, so the vertical line stands at 30 and the
  // horizontal one at 70.
  EXPECT_EQ(cross.pixelColor(30, 10), QColor(Qt::black));
  EXPECT_EQ(cross.pixelColor(10, 70), QColor(Qt::black));
  EXPECT_EQ(cross.pixelColor(10, 10), QColor(Qt::white));
}

// Two cores on a y-cut of depth data (bars in depth units, one per pixel):
// only the core on the cut is drawn, layer by layer in its code colour.
TEST(CutOverlays, CoresOnTheCutAreDrawnAndSearchedLayerByLayer) {
  TestApplication();
  ResetProgramState();
  Volume3D.Show3DYCuts = true;
  Volume3D.Show3DXCuts = Volume3D.Show3DSlices = false;
  Volume3D.CubeYIncrement = 1;
  Cut3D.CutSmoothing = 1;
  Cut3D.ActualCutPosition = 5;
  Profile.TimeAxisIsTime = false;
  Adaptation.AdaptationVelocity = 0.2f;
  auto core = [](double x, double y) {
    TCoreRecord c;
    c.Name = "CORE" + std::to_string(int(x));
    c.X = x;
    c.Y = y;
    c.LayerCount = 2;
    c.LayerCode[1] = 1;
    c.LayerCode[2] = 2;
    // The layers are stacked downwards from 0: the first fills 0 to 10 and the second 10 to 30.
    // The probes at 5 and 20 fall into one each, and the one at 40 lies below both.
    c.Thickness[1] = 10;
    c.Thickness[2] = 20;
    c.IntervalVelocity[1] = 0.1f;
    c.IntervalVelocity[2] = 0;  // takes the adaptation velocity
    return c;
  };
  Cores.CoreStore[1] = core(40, 5);
  Cores.CoreStore[2] = core(70, 7);  // two spacings off the cut
  TCoreDrawStyle style;
  // Label text would add pixels that the probes and counts could mistake for a bar.
  style.ShowLabel = false;
  QImage image = WhiteImage();
  const TCoreHit none = DrawCoreDataInCut(image, UnitMapping(), style, false, 0, 0);
  EXPECT_EQ(none.Core, 0);
  EXPECT_EQ(image.pixelColor(40, 5), ColorValueToQColor(LayerCodes.LayerColors[1]));
  EXPECT_EQ(image.pixelColor(40, 20), ColorValueToQColor(LayerCodes.LayerColors[2]));
  EXPECT_EQ(image.pixelColor(40, 40), QColor(Qt::white)) << "below the core";
  EXPECT_EQ(CountNotWhite(image, QRect(60, 0, 20, 100)), 0) << "the core off the cut";
  // Drawing also changes the stored core: a velocity of 0 is replaced for good by the adaptation
  // velocity of that moment.
  EXPECT_FLOAT_EQ(Cores.CoreStore[1].IntervalVelocity[2], 0.2f);

  // The search finds the layer under the mouse and takes its velocity.
  Adaptation.AdaptationVelocity = 0.5f;
  image = WhiteImage();
  // The mouse is one pixel beside the core at 40 and still hits it; depth 6 lies in the first
  // layer.
  const TCoreHit hit = DrawCoreDataInCut(image, UnitMapping(), style, true, 41, 6);
  EXPECT_EQ(hit.Core, 1);
  EXPECT_EQ(hit.Layer, 1);
  EXPECT_FLOAT_EQ(Adaptation.AdaptationVelocity, 0.1f);

  // Time slices show no cores.
  Volume3D.Show3DYCuts = false;
  Volume3D.Show3DSlices = true;
  // A fresh image, so that the bars of the search call are not counted.
  image = WhiteImage();
  DrawCoreDataInCut(image, UnitMapping(), style, false, 0, 0);
  EXPECT_EQ(CountNotWhite(image), 0);
}
