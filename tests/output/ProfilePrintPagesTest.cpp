// Printed pages of a small profile rendered by the recording device: the
// raster as pasted strips and as rectangles, picks on the rectangle border,
// a header marker, the depth axis room and the header boxes of the page.
#include <gtest/gtest.h>

#include "ExportTestSupport.h"
#include "output/HeaderBoxes.h"
#include "output/ProfilePrinting.h"
#include "PrintTestSupport.h"
#include "platform/PrintDevice.h"
#include "platform/Progress.h"
#include "state/DisplaySettings.h"
#include "state/HeaderBoxState.h"
#include "state/LineSlots.h"
#include "state/PickState.h"
#include "state/PickUiState.h"
#include "support/TestApplication.h"

namespace {

using namespace vtest;


// 20 traces of 40 samples printed centred, 10 x 8 cm without axes: the data
// rectangle starts at (500, 1035), one trace is 50 pixels wide and one
// sample 20 pixels high.
class ProfilePrintPagesTest : public ExportFixture {
 protected:
  void SetUp() override {
    TestApplication();
    ExportFixture::SetUp();
    ProfileSpec spec;
    spec.traces = 20;
    spec.samples = 40;
    spec.dx = 1;
    spec.dt = 1;
    spec.sample = [](int, int s) { return s == 21 ? 30000.0f : 0.0f; };  // time 20
    spec.header = [](int t, TTraceRecordWithSamples& h) { h.Marker = t == 10 ? 1 : 0; };
    spec.more = [] { Profile.MarkerMode = 1; };
    Files.DataFileNames[1] = WriteProfile("LINE1", spec).string();
    UseRainbowPalette();
    Slots.PlotXMin[1] = -0.5f;
    Slots.PlotXMax[1] = 19.5f;
    Slots.PlotYMin[1] = 0;
    Slots.PlotYMax[1] = 40;
    Plot.PlotMode = "Pointmode";
    Plot.PlotShowAxis = false;
    PrintSettings.PrintWithFileName = false;
  }
  const QImage& Print(TPrintProfileRequest r = {}) {
    EXPECT_TRUE(PrintProfile(r, device_)) << (prompter_->shown.empty() ? "" : prompter_->shown.back().text);
    EXPECT_EQ(device_.Pages().size(), 1u);
    return device_.Pages().front();
  }
  static constexpr int kLeft = 500, kTop = 1035;
  static int Column(double distance) { return kLeft + int(std::lrint((distance + 0.5) * 50)); }
  static int Row(double time) { return kTop + int(std::lrint(time * 20)); }

  RecordingPrintDevice device_{vtest::A4At254()};
  ScopedRecordingProgress progress_;
};

TEST_F(ProfilePrintPagesTest, StripsAndRectanglesPutTheReflectorInItsRows) {
  for (bool fast : {true, false}) {
    SCOPED_TRACE(fast ? "fast print" : "rectangles");
    progress_->lines.clear();
    TPrintProfileRequest r;
    r.FastPrint = fast;
    const QImage& page = Print(r);
    const QColor strong = page.pixelColor(Column(10), Row(20) + 5);
    const QColor zero = page.pixelColor(Column(10), Row(10) + 5);
    EXPECT_NE(strong, zero);
    EXPECT_EQ(page.pixelColor(Column(0), Row(20) + 5), strong);
    EXPECT_EQ(page.pixelColor(Column(19), Row(20) + 5), strong);
    EXPECT_EQ(page.pixelColor(Column(10), Row(30)), zero);
    EXPECT_EQ(page.pixelColor(kLeft - 5, Row(20) + 5), QColor(Qt::white));
    const bool counted = std::find(progress_->lines.begin(), progress_->lines.end(), "60 rectangles printed") !=
                         progress_->lines.end();
    // Each trace: the zero run above, the reflector, the zero run below.
    EXPECT_EQ(counted, !fast);
  }
}

TEST_F(ProfilePrintPagesTest, PicksOnTheBorderAreDrawnAndOneOutsideIsNot) {
  PickUi.PickColorPanelColor = 0x0000FF;
  auto add = [](double distance, double time) {
    TPickRecord p;
    p.Distance = distance;
    p.Time = time;
    Picks.PickList.Picks.push_back(p);
    ++Picks.PickCount;
  };
  add(5, 10);         // inside
  add(-0.5, 5);       // on the left edge
  add(-0.52, 30);     // one pixel left of it
  add(19.5, 40);      // on the lower right corner
  TPrintProfileRequest r;
  r.ShowPicks = true;
  const QImage& page = Print(r);
  EXPECT_EQ(page.pixelColor(Column(5), Row(10)), QColor(Qt::red));
  EXPECT_EQ(page.pixelColor(kLeft, Row(5)), QColor(Qt::red));
  EXPECT_EQ(page.pixelColor(kLeft - 1, Row(30)), QColor(Qt::white));
  EXPECT_EQ(page.pixelColor(kLeft + 1000, kTop + 800), QColor(Qt::red));
}

TEST_F(ProfilePrintPagesTest, HeaderMarkerAndHeaderBoxesOfThePage) {
  Plot.PlotShowMarker = true;
  Plot.ShowHeadermarker = true;
  HeaderBoxes.PageHeaderBoxSets[1] = std::make_unique<THeaderBoxSet>();
  THeaderBox& box = HeaderBoxes.PageHeaderBoxSets[1]->Boxes[0];
  box.X = 2;
  box.Y = 2;
  box.Width = 3;
  box.Height = 1;
  box.FrameColor = 0xFF0000;
  box.FillColor = 0x00FF00;
  HeaderBoxes.PageHeaderBoxSets[1]->Count = 1;
  TPrintProfileRequest r;
  r.WithHeaderBoxes = true;
  const QImage& page = Print(r);
  // Trace 10's square hangs from the top edge, framed in the wiggle colour.
  EXPECT_EQ(page.pixelColor(Column(9), kTop + 1), QColor(Qt::white));
  EXPECT_NE(page.pixelColor(Column(8), kTop + 1), QColor(Qt::white));
  // The box at 2 cm: 150 pixels, blue frame, green fill.
  EXPECT_EQ(page.pixelColor(150, 200), QColor(Qt::blue));
  EXPECT_EQ(page.pixelColor(300, 200), QColor(Qt::green));
  EXPECT_EQ(HeaderBoxes.ActualHeaderBoxes.Count, 1);

  // Without header boxes the page keeps its place white.
  TPrintProfileRequest plain;
  EXPECT_EQ(Print(plain).pixelColor(300, 200), QColor(Qt::white));
}

TEST_F(ProfilePrintPagesTest, SecondLineBelowTheFirstWithItsOwnReflector) {
  ProfileSpec spec;
  spec.traces = 20;
  spec.samples = 40;
  spec.dx = 1;
  spec.dt = 1;
  spec.sample = [](int, int s) { return s == 11 ? 30000.0f : 0.0f; };  // time 10
  Files.DataFileNames[2] = WriteProfile("LINE2", spec).string();
  // The primary line is current again, as the 2D window leaves it.
  ReadHeader(Files.DataFileNames[1]);
  for (int n : {1, 2}) {
    Slots.PlotXMin[n] = -0.5f;
    Slots.PlotXMax[n] = 19.5f;
    Slots.PlotYMin[n] = 0;
    Slots.PlotYMax[n] = 40;
  }
  Plot.PlotShowSecondLine = true;
  Plot.SplitVertical = true;
  Slots.ShownLineCount = 2;
  TPrintProfileRequest r;
  r.FastPrint = true;
  const QImage& page = Print(r);
  EXPECT_FLOAT_EQ(PrintSettings.TotalPrintSizeY, 16);
  // Centred 16 cm high: line 1 from row 635, line 2 from row 1435.
  const int top1 = 635, top2 = 1435, x = Column(10);
  const QColor strong = page.pixelColor(x, top1 + 20 * 20 + 5);
  const QColor zero = page.pixelColor(x, top1 + 10 * 20 + 5);
  EXPECT_NE(strong, zero);
  EXPECT_EQ(page.pixelColor(x, top2 + 10 * 20 + 5), strong);
  EXPECT_EQ(page.pixelColor(x, top2 + 20 * 20 + 5), zero);
  EXPECT_EQ(Profile.NumberOfTraces, 20);
  EXPECT_EQ(Files.HeaderFileName, HeaderFileNameFromDataName(Files.DataFileNames[1]));
}

}  // namespace
