// The print overlay of the 2D window draws cores and adaptation objects only
// when the window shows them.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <cmath>
#include <vector>

#include "analysis2d/CorePrintOverlay.h"
#include "output/ExportTestSupport.h"
#include "output/PrintTestSupport.h"
#include "output/ProfilePrinting.h"
#include "platform/PrintDevice.h"
#include "platform/Progress.h"
#include "state/AdaptationState.h"
#include "state/DisplaySettings.h"
#include "state/GlobalSettings.h"
#include "state/LayerCodes.h"
#include "state/LineSlots.h"
#include "state/PrintSettings.h"
#include "state/CoreState.h"
#include "state/ProfileState.h"
#include "state/ProgramState.h"
#include "support/TestApplication.h"

namespace {

// Draws the overlay onto a fresh white page and returns how many pixels are no longer white, so 0
// means that nothing was drawn.
int PaintedPixels(CoreAdaptationPrintOverlay& Overlay) {
  QImage page(400, 300, QImage::Format_RGB32);
  page.fill(Qt::white);
  TPrintOverlayFrame frame;
  // The scales must agree with the area: 30 m over 300 pixels give 0.1 m per pixel, and 100 ns
  // over 200 pixels give 0.5 ns per pixel. A core at 10 m therefore stands at column 50 + 100 =
  // 150.
  frame.DataArea = QRect(50, 50, 300, 200);
  frame.XStart = 0, frame.XEnd = 30, frame.YMin = 0, frame.YMax = 100;
  frame.DistancePerPixel = 0.1f, frame.TimePerPixel = 0.5f;
  {
    // The inner block ends the painter before the pixels are read.
    QPainter painter(&page);
    Overlay.Draw(painter, frame);
  }
  int painted = 0;
  for (int y = 0; y < page.height(); ++y)
    for (int x = 0; x < page.width(); ++x) painted += page.pixel(x, y) != qRgb(255, 255, 255);
  return painted;
}

TEST(CorePrintOverlay, DrawsOnlyWhatTheWindowShows) {
  TestApplication();
  ResetProgramState();
  Profile.TraceIncrement = 1;
  Profile.TimeDimension = "ns";
  Profile.DistanceDimension = "METER";
  // The core and the line below both lie inside the frame's 0 to 30 m and 0 to 100 ns. If either
  // lay outside, a count of 0 would say nothing about the switches.
  TCoreRecord& core = Cores.CoreStore[1];
  core.Name = "CORE 1";
  core.X = 10;
  core.LayerCount = 2;
  core.LayerCode[1] = 1, core.LayerCode[2] = 2;
  core.Thickness[1] = 1, core.Thickness[2] = 2;
  core.IntervalVelocity[1] = core.IntervalVelocity[2] = 0.1f;
  core.MeanVelocity[1] = core.MeanVelocity[2] = 0.1f;
  TAdaptationObject& line = Adaptation.AdaptationObjects.Objects[1];
  line.Kind = 2;
  line.Slot = 1;
  line.Velocity = 0.1f;
  line.Distance = 15;
  line.Time = 50;
  Adaptation.AdaptationObjectCount = 1;

  CoreAdaptationPrintOverlay overlay;
  // Both objects are in the program state by now, so the empty page comes from the two switches,
  // which start off.
  EXPECT_EQ(PaintedPixels(overlay), 0);
  overlay.ShowCores = true;
  const int cores = PaintedPixels(overlay);
  EXPECT_GT(cores, 0);
  overlay.ShowCores = false;
  overlay.ShowAdaptation = true;
  const int objects = PaintedPixels(overlay);
  EXPECT_GT(objects, 0);
  overlay.ShowCores = true;
  // The two drawings may overlap, so their sum would be too strict a bound. More pixels than the
  // larger of them already proves that both were drawn.
  EXPECT_GT(PaintedPixels(overlay), std::max(cores, objects));
}

// The frames the print hands over, drawn by the window's own overlay.
class RecordedCoreOverlay : public PrintOverlayDrawer {
 public:
  void Draw(QPainter& Canvas, const TPrintOverlayFrame& Frame) override {
    // The frame is copied, because the test reads it after the print has ended.
    frames.push_back(Frame);
    real.Draw(Canvas, Frame);
  }
  CoreAdaptationPrintOverlay real;
  std::vector<TPrintOverlayFrame> frames;
};

class CoreDepthSectionPrint : public vtest::ExportFixture {
 protected:
  void SetUp() override {
    TestApplication();
    ExportFixture::SetUp();
  }
};

// A core of 1 m at 0.2 m/ns under a medium velocity of 0.1 m/ns: over the
// profile its base lies at its own time, 10 ns; the layer show's depth
// section scales times by the medium velocity, so there the base stands at
// the depth of 20 ns, twice as far down.
TEST_F(CoreDepthSectionPrint, BarsStandAtTheirDepthsInTheLayerShowSection) {
  vtest::ProfileRecipe recipe;
  recipe.traces = 20;
  recipe.samples = 40;
  recipe.dx = 1;
  recipe.dt = 1;
  recipe.sample = [](int, int) { return 0.0f; };
  Files.DataFileNames[1] = WriteProfile("LINE1", recipe).string();
  // Twenty traces 1 m apart lie at 0 to 19 m, and the window adds half a trace spacing on each
  // side. Forty samples of 1 ns fill 0 to 40 ns, which leaves room for a bar of 20 ns.
  Slots.PlotXMin[1] = -0.5f, Slots.PlotXMax[1] = 19.5f, Slots.PlotYMin[1] = 0, Slots.PlotYMax[1] = 40;
  Slots.ShownLineCount = 2;
  Plot.PlotMode = "Pointmode";
  Plot.PlotShowAxis = false;
  Plot.MediumVelocity = 0.1f;
  PrintSettings.PrintWithFileName = false;
  // Pure green has the same value in RGB and BGR order and equals Qt::green, the colour the
  // measurement below looks for.
  LayerCodes.LayerColors[1] = 0x00FF00;
  GlobalSettings.CoreBarSize = 20;
  // Label and border stay off, since any other colour in the bar's column would end the green run
  // early.
  GlobalSettings.ShowCoreLabelSetting = 0;
  GlobalSettings.ShowCoreBorderSetting = 0;
  TCoreRecord& core = Cores.CoreStore[1];
  core.Name = "CORE 1";
  core.X = 10;
  core.LayerCount = 1;
  core.LayerCode[1] = 1;
  core.Thickness[1] = 1;
  core.IntervalVelocity[1] = 0.2f;

  RecordedCoreOverlay overlay;
  overlay.real.ShowCores = true;
  // The overlay is a local object, so the previous one is put back right after the print and
  // before the first ASSERT, which could leave the test early.
  PrintOverlayDrawer* previous = SetPrintCoreOverlay(&overlay);
  RecordingPrintDevice device(vtest::A4At254());
  ScopedRecordingProgress progress;
  TPrintProfileRequest r;
  r.FastPrint = true;
  r.LayerShowDown = true;
  r.PrintLine = true;
  r.PrintLayerShow = true;
  const bool printed = PrintProfile(r, device);
  SetPrintCoreOverlay(previous);
  ASSERT_TRUE(printed);
  ASSERT_EQ(device.Pages().size(), 1u);
  // One frame belongs to the profile and the next to the layer show. The ASSERT guards the indexed
  // reads that follow.
  ASSERT_EQ(overlay.frames.size(), 2u);
  // A depth scale of 0 marks a panel with a plain time axis, and the depth section has a positive
  // one.
  EXPECT_EQ(overlay.frames[0].DepthScale, 0);
  EXPECT_GT(overlay.frames[1].DepthScale, 0);
  const QImage& page = device.Pages().front();
  // The green run down the bar's column from the panel's top, in pixels per nanosecond.
  const auto barLength = [&](const TPrintOverlayFrame& f) {
    // The core's 10 m become a column by the frame's own scale, rounded to the nearest pixel.
    const int x = f.DataArea.left() + int(std::lrint((10 - f.XStart) / f.DistancePerPixel));
    int y = f.DataArea.top();
    while (y <= f.DataArea.bottom() && page.pixelColor(x, y) == QColor(Qt::green)) ++y;
    // Rows times nanoseconds per row give the length. Without green in the top row the result is
    // 0, and both checks below fail.
    return double(y - f.DataArea.top()) * f.TimePerPixel;
  };
  // The times are two-way: 2 * 1 m / 0.2 m/ns = 10 ns here, and 2 * 1 m / 0.1 m/ns = 20 ns in the
  // depth section.
  EXPECT_NEAR(barLength(overlay.frames[0]), 10, 0.5);
  EXPECT_NEAR(barLength(overlay.frames[1]), 20, 0.5);
}

}  // namespace
