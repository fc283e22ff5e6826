/*
 * Plots small generated profiles with PlotProfileInForm and reads pixels back to check where
 * traces, samples, axes and markers land, which overlays are called and which message refuses an
 * impossible plot. A test resets the global state, writes a profile, changes Plot, Slots or the
 * box, and runs the plot into a picture held in memory. That order matters, because writing the
 * profile also sets the slot's range and would undo an earlier change to it. Besides the picture,
 * the slot's temporary bitmap, the repaint count and the prompter's list are the results examined.
 */
#include "display/PlotInForm.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <filesystem>
#include <fstream>
#include <functional>

#include "InFormFixture.h"
#include "core/TraceFile.h"
#include "display/DisplayTrace.h"
#include "display/TempBitmapFiles.h"
#include "platform/Prompter.h"
#include "platform/Text1252.h"
#include "state/EditValueTable.h"
#include "state/LineSlots.h"
#include "state/ProfileState.h"
#include "state/ProgramState.h"
#include "support/TestApplication.h"

namespace {

// Picture returns a reference, so the plot can replace the image with one of its own size, and the
// test then reads that image. Repaints are only counted.
class PictureDouble : public TPlotPictureTarget {
 public:
  QImage picture;
  int repaints = 0;
  QImage& Picture() override { return picture; }
  void RepaintPicture() override { ++repaints; }
};

// Keeps the overlay calls in the order they arrive. The isolines entry includes the width of its
// area, which shows whether the data area was passed.
class OverlaySpy : public PlotInFormServices {
 public:
  std::vector<std::string> calls;
  void PlotIsolines(QPainter&, const std::string&, const QRect& area, int) override {
    calls.push_back("isolines " + std::to_string(area.width()));
  }
  void DrawExportPicks(QPainter&, const std::string&, QSize, int) override { calls.push_back("export picks"); }
  void DrawCurrentPicks(QPainter&, QSize, int) override { calls.push_back("current picks"); }
};

class PlotInFormTest : public ::testing::Test {
 public:
  // Table tests call this before each row. Picture, repaint count and profile file are not reset
  // here, so a test that depends on them renews them itself.
  void SetUp() override {
    TestApplication();
    ResetProgramState();
    SetPlotInFormServices(nullptr);
    prompter_->clear();
    box_ = QSize(204, 168);
    slot_ = 6;
    vtest::UseRainbowPalette();
    Plot.PlotShowAxis = false;
    Plot.PlotManualScaling = true;  // the ranges set below stay as set
  }

  // 20 traces shown at 10 pixels each, 41 sample rows at 4 pixels each
  // in a 200 x 164 picture.
  void WriteProfile(vtest::InFormProfile p = {}) {
    // The file is written before the range is set, and the range reaches half a trace past both
    // ends: -0.5 to 19.5 for 20 traces. Tests that need another range must set it after this call.
    file_ = vtest::WriteInFormProfile(fixture_, p);
    SetRange(slot_, -0.5f, p.traces - 0.5f, 0, float(p.samples));
  }
  // Distances go to the ViewX fields and times to the PlotY fields of the slot.
  static void SetRange(int s, float x0, float x1, float y0, float y1) {
    Slots.ViewXMin[s] = x0;
    Slots.ViewXMax[s] = x1;
    Slots.PlotYMin[s] = y0;
    Slots.PlotYMax[s] = y1;
  }
  void Run(int kind = kPlotKindProcessingResult) { PlotProfileInForm(kind, target_, box_, file_, slot_, false); }

  QColor At(int x, int y) const { return target_.picture.pixelColor(x, y); }
  // QRect's right and bottom are the last pixels inside it, so both loops include them.
  int Count(const QRect& r, const QColor& c) const {
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x) n += At(x, y) == c;
    return n;
  }

  vtest::ProfileFixture fixture_;
  std::string file_;
  int slot_ = 6;
  QSize box_{204, 168};
  PictureDouble target_;
  ScopedScriptedPrompter prompter_;
};

TEST_F(PlotInFormTest, RasterCellsLandOnTheirTracesAndSamples) {
  // In the default profile sample 10 shows index 127, trace 5 shows index 0 throughout and
  // everything else index 64. A wrong column or row therefore changes the probed colour.
  struct Probe {
    int x, y, colorIndex;
  };
  struct Case {
    const char* name;
    std::function<void()> setup;
    QSize box;
    std::vector<Probe> probes;
  } cases[] = {
      // Trace 3 spans columns 20..29, sample 10 rows 36..39; row 41 lies past the file.
      {"raster", [] {}, {204, 168}, {{25, 37, 127}, {25, 30, 64}, {45, 10, 0}, {45, 37, 0}, {195, 37, 127}, {5, 162, 64}}},
      // The distance axis runs down, smallest first; times run across.
      {"rotated", [] { Plot.PlotRotated90 = true; }, {168, 204}, {{37, 25, 127}, {30, 25, 64}, {10, 45, 0}, {37, 195, 127}}},
      // Three empty traces first: trace 1 moves to columns 30..39, trace 5 to 70..79.
      {"window before the first trace", [] { SetRange(6, -3.5f, 16.5f, 0, 40); }, {204, 168},
       {{5, 37, 64}, {25, 37, 64}, {35, 37, 127}, {75, 10, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    WriteProfile();
    // Runs after WriteProfile, since one of the cases replaces the range set there.
    c.setup();
    box_ = c.box;
    Run();
    // The picture is four pixels smaller than the box in both directions, so 204 by 168 gives 200
    // by 164.
    ASSERT_EQ(target_.picture.size(), c.box - QSize(4, 4));
    for (const Probe& p : c.probes) EXPECT_EQ(At(p.x, p.y), ColorOfIndex(p.colorIndex)) << p.x << "," << p.y;
    EXPECT_TRUE(prompter_->shown.empty());
  }
}

TEST_F(PlotInFormTest, TemporaryBitmapHoldsTheRasterOneCellPerSample) {
  WriteProfile();
  Run();
  QImage file(QString::fromStdString(DummyBitmapFileName(6)));
  ASSERT_EQ(file.format(), QImage::Format_Indexed8);
  // Times 0 to 40 inclusive make 41 rows, one more than the file's 40 samples.
  EXPECT_EQ(file.size(), QSize(20, 41));
  EXPECT_EQ(file.pixelIndex(2, 9), 127);   // trace 3, sample 10
  EXPECT_EQ(file.pixelIndex(4, 0), 0);     // trace 5
  EXPECT_EQ(file.pixelIndex(2, 40), 64);   // past the last sample
  // The bitmap carries its own colour table, which must agree with the palette in use.
  EXPECT_EQ(QColor(file.color(127)), ColorOfIndex(127));

  // Padded rows: 101 traces make rows of 104 bytes, yet distance and raster agree.
  SetUp();
  WriteProfile({.traces = 101});
  Run();
  EXPECT_EQ(QImage(QString::fromStdString(DummyBitmapFileName(6))).width(), 101);
  // Rows of an eight-bit bitmap are padded to a multiple of four bytes, so 101 cells take 104. The
  // cell width divides by the padded length, while the distance per pixel below still counts 101
  // traces.
  EXPECT_FLOAT_EQ(PlotInForm.RasterCellWidth, 200.0f / 104);
  EXPECT_FLOAT_EQ(Slots.View[6].XUnitsPerPixel, 101.0f / 200);
  EXPECT_FLOAT_EQ(Slots.View[6].YUnitsPerPixel, 40.0f / 164);
}

TEST_F(PlotInFormTest, FixedPixelsPerTraceSizeThePictureAndSwitchRotationOff) {
  WriteProfile();
  Plot.FixedPixelsPerTrace = true;
  Plot.PixelsPerTrace = 3;
  Plot.PixelsPerSample = 2;
  Plot.PlotRotated90 = true;
  Plot.PlotShowAxis = true;
  Plot.AxisWidth = 30;
  Plot.AxisHeight = 20;
  Run();
  // The picture follows from the profile and the axis space, not from the box: 20 traces of 3
  // pixels plus 30, and 41 rows of 2 pixels plus 20.
  EXPECT_EQ(target_.picture.size(), QSize(20 * 3 + 30, 41 * 2 + 20));
  EXPECT_FALSE(Plot.PlotRotated90);
  EXPECT_FLOAT_EQ(PlotInForm.RasterCellWidth, 3);
  EXPECT_FLOAT_EQ(Slots.View[6].XUnitsPerPixel, 20.0f / 60);
  // Trace 3 (columns 6..8 of the data area), sample 10 (rows 18..19).
  EXPECT_EQ(At(30 + 7, 20 + 19), ColorOfIndex(127));
  // Trace 5 covers columns 12 to 14 of the data area.
  EXPECT_EQ(At(30 + 13, 20 + 19), ColorOfIndex(0));
}

TEST_F(PlotInFormTest, WiggleModeDrawsTheChosenTracesOnly) {
  // Trace n rests at column 10 n - 5; the reflector at sample 10 swings right.
  struct Case {
    const char* name;
    bool showWiggle;
    // In this table a fill mode of 1 fills the swings and 100 leaves them empty. A first trace
    // larger than nth falls back to 1, so 4 with a step of 3 draws traces 1, 4, 7 and so on.
    int fillMode, nth, first;
    std::vector<int> lines;  // columns of the lines at rest
    bool fill;
  } cases[] = {
      {"every third from the second", true, 100, 3, 2, {15, 45, 75, 105, 135, 165, 195}, false},
      {"first trace beyond the step resets to 1", true, 100, 3, 4, {5, 35, 65, 95, 125, 155, 185}, false},
      {"fill without line", false, 1, 1, 1, {}, true},
      {"neither fill nor line", false, 100, 1, 1, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    // Zero everywhere but at sample 10 keeps the lines straight in all other rows.
    WriteProfile({.sample = [](int, int s) { return s == 10 ? vtest::kReflector : 0.0f; }});
    Plot.PlotMode = "Wigglemode";
    Plot.PlotShowWiggle = c.showWiggle;
    Plot.WiggleFillMode = c.fillMode;
    Plot.WiggleScale = 0.002f;
    Plot.PlotNthTrace = c.nth;
    Plot.PlotFirstTrace = c.first;
    Run();
    std::vector<int> lines;
    // Row 100 belongs to sample 26, well away from the swing at sample 10, so a black pixel there
    // marks a line at rest.
    for (int x = 0; x < 200; ++x)
      if (At(x, 100) == QColor(Qt::black)) lines.push_back(x);
    EXPECT_EQ(lines, c.lines);
    // White pixels are counted over the whole picture; 200 * 164 of them means that nothing was
    // drawn.
    const int blank = Count(QRect(0, 0, 200, 164), Qt::white);
    if (c.fill) {
      EXPECT_LT(blank, 200 * 164);
    }
    if (c.lines.empty() && !c.fill) {
      EXPECT_EQ(blank, 200 * 164);
    }
  }
  EXPECT_EQ(Plot.PlotFirstTrace, 1);
  // The drawn data area is kept, edges included, as the slot's temporary bitmap.
  EXPECT_EQ(QImage(QString::fromStdString(DummyBitmapFileName(6))).size(), QSize(201, 165));
}

TEST_F(PlotInFormTest, WindowKindsShareThePictureAndDifferInTheirExtras) {
  struct Case {
    int kind;
    bool repaints;
    std::vector<std::string> overlays;
  } cases[] = {
      {kPlotKindSequenceWindow, true, {}},
      {kPlotKindExportPreview, true, {"isolines 200", "export picks"}},
      {kPlotKindTravelTime, true, {"current picks"}},
      {kPlotKindZoom, false, {}},
      {kPlotKindVelocity, true, {}},
      {kPlotKindTimeSlice, true, {}},
      {kPlotKindProcessingResult, true, {}},
      {kPlotKindLineChoice, true, {}},
      {kPlotKindNmoGather, false, {}},
      {kPlotKindCmpStack, true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    SetUp();
    OverlaySpy spy;
    // Has to follow SetUp, which clears the services again.
    SetPlotInFormServices(&spy);
    // Switched on for all kinds, so that the kind alone decides whether isolines are drawn.
    Plot.ShowIsolines = true;
    WriteProfile();
    SetRange(5, 0, 40, 0, 40);  // the zoom takes its times from slot 5
    // SetUp leaves the target as it is, and repaints from the previous kind would otherwise be
    // counted here.
    target_ = PictureDouble{};
    Run(c.kind);
    // The spy lives only until the end of this round, so the global pointer to it is withdrawn
    // first.
    SetPlotInFormServices(nullptr);
    EXPECT_EQ(At(25, 37), ColorOfIndex(127));
    EXPECT_EQ(At(45, 10), ColorOfIndex(0));
    EXPECT_EQ(target_.repaints > 0, c.repaints);
    EXPECT_EQ(spy.calls, c.overlays);
  }
}

TEST_F(PlotInFormTest, ZoomShowsTheTimeRangeOfSlotFive) {
  WriteProfile();
  SetRange(6, -0.5f, 19.5f, 30, 40);  // not what the zoom shows
  SetRange(5, -0.5f, 19.5f, 0, 20);   // samples 1..21 over 164 rows
  Run(kPlotKindZoom);
  // The zoom writes slot 5's times into its own slot, replacing the 30 to 40 set above.
  EXPECT_EQ(Slots.PlotYMin[6], 0);
  EXPECT_EQ(Slots.PlotYMax[6], 20);
  // Sample 10 is row 10 of 21: rows 70..77.
  EXPECT_EQ(At(25, 73), ColorOfIndex(127));
  // Row 60 lies in sample 8, since 21 samples over 164 rows take about 7.8 rows each.
  EXPECT_EQ(At(25, 60), ColorOfIndex(64));
  EXPECT_EQ(target_.repaints, 0);
}

TEST_F(PlotInFormTest, AxesFrameTheDataAreaExceptAnOverlaidSecondLine) {
  struct Case {
    int slot;
    bool split;
    bool axes;
  } cases[] = {{6, false, true}, {2, false, false}, {2, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.slot);
    SetUp();
    slot_ = c.slot;
    WriteProfile();
    Plot.PlotShowAxis = true;
    Plot.AxisWidth = 40;
    Plot.AxisHeight = 30;
    Plot.SplitVertical = c.split;
    // The box grows by exactly the axis space, 204 + 40 by 168 + 30, so the data area stays 200 by
    // 164 and trace 3, sample 10 is found at the usual place plus the margins.
    box_ = QSize(244, 198);
    Run();
    ASSERT_EQ(Slots.PlotMarginLeft, 40);
    ASSERT_EQ(Slots.PlotMarginTop, 30);
    // The data area moves by the margins; the margins are cleared white under axes.
    EXPECT_EQ(At(40 + 25, 30 + 37), ColorOfIndex(127));
    // Labels and lines of the axes can only lie in the strip above the data area or in the one to
    // its left.
    const int ink = Count(QRect(0, 0, 240, 30), Qt::black) + Count(QRect(0, 30, 40, 164), Qt::black);
    EXPECT_EQ(ink > 0, c.axes);
    EXPECT_EQ(At(1, 1) == QColor(Qt::white), c.axes);
  }
}

// Marker traces of the file get a box or their comment text at the row of
// the first sample; COMMENT.FIL of the project holds the texts.
TEST_F(PlotInFormTest, MarkersSitOnTheirTraces) {
  // The comment texts are looked up in the current project, so the fixture's folder has to become
  // it before the plot.
  fixture_.MakeCurrentProject();
  {
    // The inner block closes the stream, which puts the text on disk before it is read.
    std::ofstream out(fixture_.root() / "COMMENT.FIL", std::ios::binary);
    out << Utf8ToCp1252("Brücke") << "\r\n";
  }
  WriteProfile({.markerMode = 1, .header = [](int t, TTraceRecordWithSamples& h) {
                  // Marker 5 is drawn as a box, while 101 brings up the comment text.
                  h.Marker = int16_t(t == 9 ? 5 : t == 4 ? 101 : 0);
                }});
  Plot.PlotShowMarker = true;
  Run();
  // Trace 9 at column 85: a box 82..87 wide from the top, white inside.
  EXPECT_EQ(At(82, 2), QColor(Qt::black));
  EXPECT_EQ(At(87, 2), QColor(Qt::black));
  EXPECT_EQ(At(85, 2), QColor(Qt::white));
  // Trace 4 at column 35: its comment text, centred there.
  auto ink = [&](const QRect& r) {
    // Everything that is neither white nor the colour of plain samples counts, so the blended
    // edges of smoothed letters are included.
    return int(r.width() * r.height()) - Count(r, Qt::white) - Count(r, ColorOfIndex(64));
  };
  EXPECT_GT(ink(QRect(15, 0, 20, 16)), 10);
  EXPECT_GT(ink(QRect(36, 0, 20, 16)), 10);
  // No other trace carries a mark.
  EXPECT_EQ(ink(QRect(60, 0, 20, 16)), 0);
  EXPECT_EQ(ink(QRect(90, 0, 110, 16)), 0);

  // Off, nothing is marked.
  Plot.PlotShowMarker = false;
  Run();
  EXPECT_EQ(Count(QRect(0, 0, 200, 16), Qt::black), 0);

  // Trace jumps of the 3D-scan assembly are marked without a marker of their own.
  PlotInForm.MarkTraceJumps = true;
  // The table is filled from index 1. Its single entry names trace 15, centred on column 145, and
  // the box appears although PlotShowMarker is still off.
  EditValueTable.EditValueCount = 1;
  EditValueTable.EditValueTraceNumbers[1] = 15;
  CurrentTraceHeader.Marker = 0;
  Run();
  EXPECT_EQ(At(142, 2), QColor(Qt::black));
  EXPECT_EQ(At(145, 2), QColor(Qt::white));
}

TEST_F(PlotInFormTest, ImpossiblePlotsAreRefusedWithTheSystemsMessages) {
  // Ten of the twenty traces the header promises.
  auto cutToTen = [](PlotInFormTest& t) {
    // Only the file is shortened; the header still announces twenty traces.
    std::filesystem::resize_file(t.file_, uintmax_t(10 * TraceRecordSizeFor(2, 40)));
  };
  const std::string shortFile =
      "trace file shorter than its header promises " + (fixture_.rawData() / "LINE.DAT").string();
  struct Case {
    std::string message;
    std::function<void(PlotInFormTest&)> setup;
    bool pictureKept;  // refused before a new picture was made
  } cases[] = {
      {shortFile, cutToTen, true},
      // The mean of the automatic scale would refuse the file as well: one message.
      {shortFile,
       [&](PlotInFormTest& t) {
         cutToTen(t);
         Plot.AutoScale = true;
       },
       true},
      {"traceincrement <= 0 in parameterfile " + (fixture_.rawData() / "LINE.PAR").string(),
       [](PlotInFormTest& t) { t.WriteProfile({.traceIncrement = 0}); },
       true},
      {"plot range <= 0", [](PlotInFormTest&) { SetRange(6, 5, 2, 0, 40); }, true},
      {"plot range <= 0", [](PlotInFormTest&) { SetRange(6, 0, 19, 10, 5); }, true},
      {"trace number > 32767",
       [](PlotInFormTest&) {
         // The range of 40000 lies above 32767, the largest signed sixteen-bit number.
         Plot.FixedPixelsPerTrace = true;
         SetRange(6, 0, 40000, 0, 40);
       },
       true},
      {"image size too big - max XScale-value: 160", [](PlotInFormTest&) { Plot.PlotXScale = 200; }, true},
      {"image size too big - max XScale-value: 1600",
       [](PlotInFormTest&) {
         // Both scale limits come to the same picture width of 32000 pixels: 200 pixels at scale
         // 160, or 20 traces at 1600 pixels each.
         Plot.FixedPixelsPerTrace = true;
         Plot.PixelsPerTrace = 2000;
       },
       true},
      {"image size in x-direction <= 0 - please check font size and/or window size",
       [](PlotInFormTest& t) {
         // A box of 40 leaves a picture of 36 pixels, which the axis space uses up.
         Plot.PlotShowAxis = true;
         t.box_ = QSize(40, 168);
       },
       true},
      {"image size in y-direction <= 0 - please check font size and/or window size",
       [](PlotInFormTest& t) {
         Plot.PlotShowAxis = true;
         t.box_ = QSize(204, 30);
       },
       true},
      {"window too small",
       [](PlotInFormTest& t) {
         Plot.FixedPixelsPerTrace = true;
         // A height of 4 leaves nothing once the four pixels of the frame are taken off.
         t.box_ = QSize(204, 4);
       },
       false},
      {"bitmap too big - decrease plot size", [](PlotInFormTest&) { SetRange(6, 0, 1.0e6f, 0, 1000); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    SetUp();
    WriteProfile();
    // Comes after WriteProfile because some cases cut the finished file, replace it or change its
    // range.
    c.setup(*this);
    // A picture of 7 by 7 cannot result from any of these boxes, so finding that size afterwards
    // shows that it was not replaced.
    target_.picture = QImage(7, 7, QImage::Format_RGB32);
    target_.picture.fill(Qt::gray);
    Run();
    // One message exactly: a refusal must end the plot before a later step can complain as well.
    ASSERT_EQ(prompter_->shown.size(), 1u);
    EXPECT_EQ(prompter_->shown[0].text, c.message);
    EXPECT_EQ(prompter_->shown[0].kind, PromptKind::Error);
    EXPECT_EQ(prompter_->shown[0].button, PromptButton::Abort);
    if (c.pictureKept) {
      EXPECT_EQ(target_.picture.size(), QSize(7, 7));
    }
  }

  // An empty name does nothing at all.
  SetUp();
  file_.clear();
  Run();
  EXPECT_TRUE(prompter_->shown.empty());
}

TEST(PlotInFormHelpers, FileNameOfPathAndTraceBuffers) {
  // Both kinds of slash separate folders, whatever the platform, and a path ending in one has an
  // empty file name.
  struct Case {
    const char* path;
    const char* name;
  } cases[] = {{"C:\\DATA\\ROHDATA\\LINE.DAT", "LINE.DAT"}, {"/home/u/LINE.DAT", "LINE.DAT"},
               {"LINE.DAT", "LINE.DAT"}, {"", ""}, {"C:\\DATA\\", ""}};
  for (const Case& c : cases) EXPECT_EQ(FileNameOfPath(c.path), c.name) << c.path;

  // The buffers are used from index 1 to 65000. Values are placed at both ends and one past the
  // end, so clearing too little or too much shows up.
  TraceData[1] = 1;
  TraceData[65000] = 2;
  TraceData[65001] = 3;
  DisplayTrace.DisplayTraceData[65000] = 4;
  ClearTraceBuffers();
  EXPECT_EQ(TraceData[1], 0);
  EXPECT_EQ(TraceData[65000], 0);
  EXPECT_EQ(TraceData[65001], 3);  // beyond the buffers' 65000 elements
  EXPECT_EQ(DisplayTrace.DisplayTraceData[65000], 0);
}

}  // namespace
