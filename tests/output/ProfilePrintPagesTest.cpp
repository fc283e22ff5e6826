// Printed pages of a small profile rendered by the recording device: the
// raster as pasted strips and as rectangles, picks on the rectangle border,
// a header marker, the depth axis room and the header boxes of the page.
#include <gtest/gtest.h>

#include "ExportTestSupport.h"
#include "output/HeaderBoxes.h"
#include "output/PrintOverlays.h"
#include "output/ProfilePrinting.h"
#include "PrintTestSupport.h"
#include "platform/PrintDevice.h"
#include "platform/Progress.h"
#include "state/AnalysisState.h"
#include "state/DisplaySettings.h"
#include "state/GlobalSettings.h"
#include "state/HeaderBoxState.h"
#include "state/LineSlots.h"
#include "state/PaletteState.h"
#include "state/PickState.h"
#include "state/PickUiState.h"
#include "support/TestApplication.h"

namespace {

using namespace vtest;


// Records the panels it is asked to draw and marks each with a red line
// along a row that runs past the panel on both sides.
class RecordingOverlay : public PrintOverlayDrawer {
 public:
  void Draw(QPainter& Canvas, const TPrintOverlayFrame& Frame) override {
    frames.push_back(Frame);
    const int y = Frame.DataArea.top() + 100;
    Canvas.setPen(QPen(Qt::red, 3));
    Canvas.drawLine(Frame.DataArea.left() - 200, y, Frame.DataArea.right() + 200, y);
  }
  std::vector<TPrintOverlayFrame> frames;
};

// 20 traces of 40 samples printed centred, 10 x 8 cm without axes: the data
// rectangle starts at (500, 1035), one trace is 50 pixels wide and one
// sample 20 pixels high.
class ProfilePrintPagesTest : public ExportFixture {
 protected:
  void SetUp() override {
    TestApplication();
    ExportFixture::SetUp();
    ProfileRecipe recipe;
    recipe.traces = 20;
    recipe.samples = 40;
    recipe.dx = 1;
    recipe.dt = 1;
    recipe.sample = [](int, int s) { return s == 21 ? 30000.0f : 0.0f; };  // time 20
    recipe.header = [](int t, TTraceRecordWithSamples& h) { h.Marker = t == 10 ? 1 : 0; };
    recipe.more = [] { Profile.MarkerMode = 1; };
    Files.DataFileNames[1] = WriteProfile("LINE1", recipe).string();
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

// The rows and columns where two pages differ.
QRect Changed(const QImage& a, const QImage& b) {
  QRect r;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      if (a.pixel(x, y) != b.pixel(x, y)) r |= QRect(x, y, 1, 1);
  return r;
}

TEST_F(ProfilePrintPagesTest, DifferencePairsCarryTheirDifferencesAboveTheSecondPick) {
  PickUi.DifferencePick = true;
  for (auto [distance, time] : {std::pair{5.0, 10.0}, {5.0, 30.0}, {15.0, 5.0}}) {
    TPickRecord p;
    p.Distance = distance;
    p.Time = time;
    Picks.PickList.Picks.push_back(p);
    ++Picks.PickCount;
  }
  TPrintProfileRequest r;
  r.ShowPicks = true;
  GlobalSettings.ShowPickDifferences = false;
  const QImage plain = Print(r);
  GlobalSettings.ShowPickDifferences = true;
  const QRect two = Changed(plain, Print(r));
  GlobalSettings.UsePickDiffDistance = true;
  const QRect three = Changed(plain, Print(r));
  // Only the pair's second pick (2) is labelled, centred on its column and
  // above its row; the unpaired third pick is not.
  ASSERT_FALSE(two.isEmpty());
  EXPECT_NEAR(two.center().x(), Column(5), 3);
  EXPECT_LT(two.bottom(), Row(30));
  EXPECT_GT(two.top(), Row(10));
  EXPECT_LT(three.right(), Column(10));
  // The distance difference is a third line on top of time and depth.
  EXPECT_EQ(three.bottom(), two.bottom());
  EXPECT_LT(three.top(), two.top() - two.height() / 3);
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
  // Page 1's set is the live one, as a header file or the preview leaves it.
  HeaderBoxes.ActualHeaderBoxes = *HeaderBoxes.PageHeaderBoxSets[1];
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
  ProfileRecipe recipe;
  recipe.traces = 20;
  recipe.samples = 40;
  recipe.dx = 1;
  recipe.dt = 1;
  recipe.sample = [](int, int s) { return s == 11 ? 30000.0f : 0.0f; };  // time 10
  Files.DataFileNames[2] = WriteProfile("LINE2", recipe).string();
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

// Both lines of a vertical split: line 2's reflector at time 10.
void ShowSecondLineBelow(const std::function<std::filesystem::path(const std::string&, const ProfileRecipe&)>& Write) {
  ProfileRecipe recipe;
  recipe.traces = 20;
  recipe.samples = 40;
  recipe.dx = 1;
  recipe.dt = 1;
  recipe.sample = [](int, int s) { return s == 11 ? 30000.0f : 0.0f; };
  Files.DataFileNames[2] = Write("LINE2", recipe).string();
  for (int n : {1, 2}) {
    Slots.PlotXMin[n] = -0.5f;
    Slots.PlotXMax[n] = 19.5f;
    Slots.PlotYMin[n] = 0;
    Slots.PlotYMax[n] = 40;
  }
  Plot.PlotShowSecondLine = true;
  Slots.ShownLineCount = 2;
}

TEST_F(ProfilePrintPagesTest, OverlaysDrawInsideTheirPanelsAndLayerShowsOnlyOnLineOne) {
  ShowSecondLineBelow([this](const std::string& n, const ProfileRecipe& s) { return WriteProfile(n, s); });
  ReadHeader(Files.DataFileNames[1]);
  Plot.SplitVertical = true;
  RecordingOverlay cores, layers;
  SetPrintCoreOverlay(&cores);
  SetPrintLayerShowOverlay(&layers);
  TPrintProfileRequest r;
  r.FastPrint = true;
  const QImage& page = Print(r);
  SetPrintCoreOverlay(nullptr);
  SetPrintLayerShowOverlay(nullptr);
  ASSERT_EQ(cores.frames.size(), 2u);
  ASSERT_EQ(layers.frames.size(), 1u);
  EXPECT_EQ(cores.frames[0].Slot, 1);
  EXPECT_EQ(cores.frames[1].Slot, 2);
  EXPECT_EQ(layers.frames[0].Slot, 1);
  // Centred 16 cm high: line 1 from row 635, line 2 from row 1435, 1000 x 800 pixels each.
  EXPECT_EQ(cores.frames[0].DataArea, QRect(500, 635, 1000, 800));
  EXPECT_EQ(cores.frames[1].DataArea, QRect(500, 1435, 1000, 800));
  EXPECT_FLOAT_EQ(cores.frames[0].XStart, -0.5f);
  EXPECT_FLOAT_EQ(cores.frames[0].YMax, 40);
  EXPECT_FLOAT_EQ(cores.frames[1].TimePerPixel, 0.05f);
  for (int top : {635, 1435}) {
    EXPECT_EQ(page.pixelColor(Column(10), top + 100), QColor(Qt::red)) << top;
    EXPECT_EQ(page.pixelColor(kLeft - 50, top + 100), QColor(Qt::white)) << "clipped at the data area";
  }
}

TEST_F(ProfilePrintPagesTest, FrameDividesTwoSplitLinesAndAnOverlaidLineTakesTheOverlayPalette) {
  ShowSecondLineBelow([this](const std::string& n, const ProfileRecipe& s) { return WriteProfile(n, s); });
  ReadHeader(Files.DataFileNames[1]);
  TPrintProfileRequest r;
  r.FastPrint = true;
  const auto printed = [&r](RecordingPrintDevice& device) {
    EXPECT_TRUE(PrintProfile(r, device));
    return device.Pages().empty() ? QImage() : device.Pages().front();
  };
  PrintSettings.PrintWithFrame = true;
  Plot.SplitVertical = true;
  RecordingPrintDevice framed(vtest::A4At254());
  const QImage frame = printed(framed);
  // Down a column between the frame's left edge and the data: the frame's top, the divider, its bottom.
  std::vector<int> dark;
  const auto black = [&frame](int y) { return frame.pixelColor(kLeft - 10, y).value() < 60; };
  for (int y = 1; y < frame.height(); ++y)
    if (black(y) && !black(y - 1)) dark.push_back(y);
  ASSERT_EQ(dark.size(), 3u) << ::testing::PrintToString(dark);
  EXPECT_NEAR(dark[1], 1435, 3);

  PrintSettings.PrintWithFrame = false;
  Plot.SplitVertical = false;
  Plot.SplitOverlay = true;
  Plot.OverlayPaletteNumber = 2;
  const TDisplayColorTable before = Palettes.DisplayColorTable;
  RecordingPrintDevice overlaid(vtest::A4At254());
  const QImage page = printed(overlaid);
  // Line 2 covers line 1 in the overlay: its reflector (time 10) in the overlay palette's colours.
  const QColor overlayStrong = page.pixelColor(Column(10), Row(10) + 5);
  EXPECT_NE(overlayStrong, page.pixelColor(Column(10), Row(20) + 5));
  EXPECT_TRUE(Palettes.DisplayColorTable.Rows == before.Rows) << "the shown palette is restored";
  Plot.SplitOverlay = false;
  RecordingPrintDevice plain(vtest::A4At254());
  EXPECT_NE(printed(plain).pixelColor(Column(10), Row(10) + 5), overlayStrong) << "palette 2 is not palette 1";
}

TEST_F(ProfilePrintPagesTest, IsolinesAndTheTraceHeaderAxisAreAddedWhenTheWindowShowsThem) {
  TPrintProfileRequest r;
  r.FastPrint = true;
  const auto changedPixels = [&r](const QRect& area, const std::function<void()>& Switch) {
    RecordingPrintDevice before(vtest::A4At254()), after(vtest::A4At254());
    EXPECT_TRUE(PrintProfile(r, before));
    Switch();
    EXPECT_TRUE(PrintProfile(r, after));
    int changed = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
      for (int x = area.left(); x <= area.right(); ++x)
        changed += before.Pages().front().pixel(x, y) != after.Pages().front().pixel(x, y);
    return changed;
  };
  // The reflector's edges are isolines of the amplitude; they lie in the data area.
  const QRect data(kLeft, kTop, 1000, 800);
  EXPECT_GT(changedPixels(data, [] {
    Plot.ShowIsolines = true;
    Plot.IsolinesIncrementText = "10000";
    Plot.IsolinesStartText = "5000";
    Plot.IsolinesEndText = "25000";
  }), 0);
  Plot.ShowIsolines = false;
  // The trace-header labels hang from the top edge into the data area.
  Plot.PlotShowAxis = true;
  Slots.XAxisIncrement[1] = 5;
  EXPECT_GT(changedPixels(QRect(0, 0, 2000, 2870), [] {
    Analysis.TraceHeaderAxisShown = true;
    Analysis.TraceHeaderAxisAtTop = true;
  }), 0);
}

TEST_F(ProfilePrintPagesTest, AProfileWiderThanThePrintShowsTheTraceAtEachColumnsCentre) {
  // f traces per pixel on 1,000 pixels: column c shows the 0-based trace floor((c + 0.5) f) = c f + f div 2
  // (3 per pixel reads blocks, 5 reads the shown records one by one).
  for (int f : {3, 5}) {
    SCOPED_TRACE(f);
    const auto print = [&](int strongRemainder) {
      ProfileRecipe recipe;
      recipe.traces = 1000 * f;
      recipe.samples = 40;
      recipe.dx = 1;
      recipe.dt = 1;
      recipe.sample = [f, strongRemainder](int t, int) { return (t - 1) % f == strongRemainder ? 30000.0f : 0.0f; };
      Files.DataFileNames[1] = WriteProfile("WIDE" + std::to_string(strongRemainder), recipe).string();
      Slots.PlotXMin[1] = -0.5f;
      Slots.PlotXMax[1] = float(recipe.traces) - 0.5f;
      TPrintProfileRequest r;
      r.FastPrint = true;
      RecordingPrintDevice device(vtest::A4At254());
      EXPECT_TRUE(PrintProfile(r, device));
      return device.Pages().empty() ? QImage() : device.Pages().front();
    };
    const QImage shown = print(f / 2), neighbour = print(f / 2 + 1);
    const QColor strong = shown.pixelColor(kLeft + 10, Row(20));
    for (int c : {0, 1, 500, 998, 999}) {
      EXPECT_EQ(shown.pixelColor(kLeft + c, Row(20)), strong) << c;
      EXPECT_NE(neighbour.pixelColor(kLeft + c, Row(20)), strong) << c;
    }
  }
}

}  // namespace

#include <set>

#include "state/AnalysisToolsState.h"

namespace {

// Colours other than white and black on a page.
std::set<QRgb> FillColours(const QImage& page) {
  std::set<QRgb> colours;
  for (int y = 0; y < page.height(); y += 2)
    for (int x = 0; x < page.width(); x += 2) {
      const QRgb c = page.pixel(x, y) & 0xFFFFFF;
      if (c != 0xFFFFFF && c != 0) colours.insert(c);
    }
  return colours;
}

// Three-component groups whose y/x ratio changes down the trace: wiggles
// coloured by polarisation angle take several colours; without an analysis
// window every angle is 0 and the fills share one colour. Sorted by
// components the "y" view prints only the y traces.
TEST_F(ProfilePrintPagesTest, ThreeComponentWigglesColouredByTheGroupsAngle) {
  ProfileRecipe recipe;
  recipe.traces = 9;
  recipe.samples = 40;
  recipe.dx = 1;
  recipe.dt = 1;
  recipe.sample = [](int t, int s) {
    const int c = (t - 1) % 3 + 1;
    const float wave = 1000.0f * std::sin(0.5f * float(s));
    return c == 1 ? wave : c == 2 ? wave * float(s % 7 - 3) : 0.0f;
  };
  recipe.header = [](int t, TTraceRecordWithSamples& h) { h.FieldRecordNumber = (t - 1) % 3 + 1; };
  Files.DataFileNames[1] = WriteProfile("THREEC", recipe).string();
  Slots.PlotXMin[1] = -0.5f;
  Slots.PlotXMax[1] = 8.5f;
  Plot.PlotMode = "Wigglemode";
  Plot.PlotShowWiggle = true;
  Plot.WiggleFillMode = 0;
  Plot.WiggleScale = 0.0005f;
  Plot.ThreeComponentMode = Plot.ThreeCompColored = Plot.ThreeCompColoredEnabled = true;
  Plot.PlotScale = 22.75f;
  AnalysisTools.ThreeCompPlane = 0;
  AnalysisTools.ThreeCompAnalysisStart = 0;
  AnalysisTools.ThreeCompWindowTime = 0;
  const auto print = [this] {
    RecordingPrintDevice device(vtest::A4At254());
    EXPECT_TRUE(PrintProfile({}, device)) << (prompter_->shown.empty() ? "" : prompter_->shown.back().text);
    return device.Pages().empty() ? QImage() : device.Pages().front();
  };
  const size_t flat = FillColours(print()).size();
  EXPECT_LE(flat, 1u);
  AnalysisTools.ThreeCompWindowTime = 5;
  const QImage page = print();
  EXPECT_GT(FillColours(page).size(), flat + 2);

  // "y" of the sorting "components": every third trace from trace 2.
  Plot.ThreeComponentSorting = 1;
  Plot.ThreeComponentView = 5;
  Plot.PlotNthTrace = Plot.PlotFirstTrace = 1;
  const QImage y = print();
  const auto inked = [](const QImage& p, int column) {
    int n = 0;
    for (int x = column - 20; x <= column + 20; ++x)
      for (int r = 1100; r < 1700; ++r) n += (p.pixel(x, r) & 0xFFFFFF) != 0xFFFFFF;
    return n;
  };
  // Nine traces over 10 cm: trace i's zero line at 500 + (i - 0.5) * 1000 / 9.
  const auto columnOf = [](int trace) { return 500 + int(std::lrint((trace - 0.5) * 1000.0 / 9)); };
  EXPECT_GT(inked(y, columnOf(2)), 0);
  EXPECT_EQ(inked(y, columnOf(1)), 0) << "x traces are not printed";
  EXPECT_EQ(inked(y, columnOf(3)), 0) << "z traces are not printed";
  EXPECT_EQ(Plot.PlotNthTrace, 1) << "the user's setting stays";
}

}  // namespace
