// The print overlay of the 2D window draws cores and adaptation objects only
// when the window shows them.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "analysis2d/CorePrintOverlay.h"
#include "state/AdaptationState.h"
#include "state/CoreState.h"
#include "state/ProfileState.h"
#include "state/ProgramState.h"
#include "support/TestApplication.h"

namespace {

int PaintedPixels(CoreAdaptationPrintOverlay& Overlay) {
  QImage page(400, 300, QImage::Format_RGB32);
  page.fill(Qt::white);
  TPrintOverlayFrame frame;
  frame.DataArea = QRect(50, 50, 300, 200);
  frame.XStart = 0, frame.XEnd = 30, frame.YMin = 0, frame.YMax = 100;
  frame.DistancePerPixel = 0.1f, frame.TimePerPixel = 0.5f;
  {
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
  EXPECT_EQ(PaintedPixels(overlay), 0);
  overlay.ShowCores = true;
  const int cores = PaintedPixels(overlay);
  EXPECT_GT(cores, 0);
  overlay.ShowCores = false;
  overlay.ShowAdaptation = true;
  const int objects = PaintedPixels(overlay);
  EXPECT_GT(objects, 0);
  overlay.ShowCores = true;
  EXPECT_GT(PaintedPixels(overlay), std::max(cores, objects));
}

}  // namespace
