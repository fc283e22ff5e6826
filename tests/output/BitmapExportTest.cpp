// The "BITMAP" export: image sizes and resampling factors, world file names
// and text, and whole runs read back with Pillow and GDAL.
#include <gtest/gtest.h>

#include <QImage>

#include "state/AnalysisState.h"
#include <algorithm>
#include <filesystem>
#include <vector>

#include "ExportTestSupport.h"
#include "output/BitmapExport.h"
#include "output/ExportDriver.h"
#include "platform/Paths.h"
#include "processing/WholeFileAlgorithms.h"
#include "state/CurrentStep.h"
#include "state/DisplaySettings.h"
#include "support/TestApplication.h"

namespace {

using namespace vtest;

// Checks the bitmap export at two levels. The functions for size, resampling factors and world
// files are called directly and compared with worked results. The BitmapExportRun fixture writes a
// profile of 6 traces by 5 samples, queues its path as the file chooser's answer and lets
// RunDataExport write a real image, which is then opened again through QImage or a script. Export
// options, plot settings and the current step are globals, so a test sets them before Run, and
// several tests then check that the run has put them back.
TEST(BitmapSize, SizesFactorsAndLimits) {
  struct Case {
    const char* name;
    TBitmapSizeInputs in;
    int width, height, fx, fy;
    bool tooBig, interpolate;
  };
  auto base = [](int traces, int samples) {
    TBitmapSizeInputs in;
    in.Traces = traces;
    in.Samples = samples;
    in.TraceIncrement = 0.3f;
    in.TimeIncrement = 0.5f;
    return in;
  };
  // The expected factors follow from the size less one: x is (Width - 1) / Traces cut to a whole
  // number plus 1, y is (Height - 1) / Samples rounded plus 1. So 2999 / 1000 gives 2 + 1 = 3
  // across, and 511 / 512 gives 1 + 1 = 2 down.
  std::vector<Case> cases;
  cases.push_back({"automatic size", base(1000, 512), 1000, 512, 1, 1, false, false});
  {
    TBitmapSizeInputs in = base(1000, 512);
    in.AutoSize = false;
    in.Width = 3000;
    in.Height = 512;
    // y rounds: a height of one pixel per sample still asks for 2.
    cases.push_back({"x truncates", in, 3000, 512, 3, 2, false, false});
    in.Width = 2999;
    in.Height = 1300;  // 1299 / 512 = 2.54 rounds to 3
    cases.push_back({"y rounds", in, 2999, 1300, 3, 4, false, false});
  }
  {
    // 32764 + 4 is the largest surface.
    TBitmapSizeInputs in = base(10, 10);
    in.AutoSize = false;
    in.Width = 32764;
    in.Height = 10;
    cases.push_back({"widest", in, 32764, 10, 3277, 2, false, false});
    in.Width = 32765;
    cases.push_back({"one pixel too wide", in, 32765, 10, 3277, 2, true, false});
    in.Width = 10;
    in.Height = 32700;
    // The margin counts towards the limit: 32700 + 65 = 32765, one more than the 32764 that still
    // passes in the width case.
    in.MarginTop = 65;
    cases.push_back({"too high with the axis", in, 10, 32700, 1, 3271, true, false});
  }
  {
    TBitmapSizeInputs in = base(32700, 10);
    // Here 32700 + 50 + 50 is over the limit too, but the size is automatic, so the result asks
    // for interpolation instead of reporting an image that is too big.
    in.MarginLeft = in.MarginRight = 50;
    cases.push_back({"more traces than pixels", in, 32700, 10, 1, 1, false, true});
  }
  {
    // Depth axis on: the y relation R turns times into depths, 0.5 x 0.1 x 1 x 200 = 10.
    TBitmapSizeInputs in = base(100, 50);
    in.ScaleRelationship = true;
    in.Height = 200;
    in.XRange = 20;
    in.YRange = 4;
    in.DepthPerTime = 0.05f;
    in.DepthAxis = true;
    cases.push_back({"scale relationship in depth", in, 100, 200, 1, 1, false, false});
    // Switching this flag alone takes the expected height from 200 to 20. The factors stay 1 in
    // both cases although neither height equals the 50 samples, because the size is automatic.
    in.DepthAxis = false;
    cases.push_back({"scale relationship in time", in, 100, 20, 1, 1, false, false});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TBitmapSize r = ComputeBitmapSize(c.in);
    EXPECT_EQ(r.Width, c.width);
    EXPECT_EQ(r.Height, c.height);
    EXPECT_EQ(r.FactorX, c.fx);
    EXPECT_EQ(r.FactorY, c.fy);
    EXPECT_EQ(r.TooBig, c.tooBig);
    EXPECT_EQ(r.NeedsInterpolation, c.interpolate);
  }
  TBitmapSizeInputs in = base(1000, 512);
  in.AutoSize = false;
  in.Width = 3000;
  in.Height = 1024;
  const TBitmapSize r = ComputeBitmapSize(in);
  // The new steps come from the size ratio, not from the factors: 0.3 x 1000 / 3000 = 0.1 and 0.5
  // x 512 / 1024 = 0.25. FactorY would be 3 here (1023 / 512 rounds to 2, plus 1) and would give
  // another time step.
  EXPECT_FLOAT_EQ(r.NewTraceIncrement, 0.1f);
  EXPECT_FLOAT_EQ(r.NewTimeIncrement, 0.25f);
  const TProcessingFlow flow = BitmapResamplingFlow(r);
  // The order matters: traces are first multiplied by FactorX, then brought to the new trace
  // increment, and the time axis is resampled last. The empty fourth step marks the end of the
  // flow.
  EXPECT_EQ(flow[0].Name(), "expand");
  EXPECT_EQ(flow[0].IntPar[0], 3);
  EXPECT_EQ(flow[1].Name(), "traceincr-resampling");
  EXPECT_FLOAT_EQ(flow[1].Value[0], 0.1f);
  EXPECT_EQ(flow[2].Name(), "resampling");
  EXPECT_EQ(flow[2].DialogCode, 0);
  EXPECT_TRUE(flow[3].IsEmpty());
}

TEST(BitmapWorldFile, NamesAndText) {
  EXPECT_EQ(WorldFileName("A\\LINE1.BMP", 0), "A\\LINE1.bpw");
  EXPECT_EQ(WorldFileName("A\\LINE1.JPG", 1), "A\\LINE1.jgw");
  EXPECT_EQ(WorldFileName("A\\LINE1.TIF", 2), "A\\LINE1.tfw");
  EXPECT_EQ(WorldFileName("A\\LINE1.PCX", 3), "A\\LINE1.wld");
  EXPECT_EQ(WorldFileText(0.5, -0.25, 10, 3.75),
            "        0.5000000000\r\n0.0000000000\r\n0.0000000000\r\n       -0.2500000000\r\n"
            "       10.0000000000\r\n        3.7500000000\r\n");
}

class BitmapExportRun : public ExportFixture {
 protected:
  void SetUp() override {
    TestApplication();
    ExportFixture::SetUp();
    InstallBitmapExport();
    // Traces lie at 10 to 12.5 in steps of 0.5 and samples at times 4 to 12 in steps of 2. The
    // first sample of the first trace is strongly positive, the last of the last trace strongly
    // negative and the rest zero, so the corners of an image tell which way up it is.
    ProfileRecipe recipe;
    recipe.traces = 6;
    recipe.samples = 5;
    recipe.dx = 0.5f;
    recipe.dt = 2;
    recipe.profileStart = 10;
    recipe.startTime = 4;
    // One strong sample: trace 1, sample 1.
    recipe.sample = [](int t, int s) { return t == 1 && s == 1 ? 30000.0f : (t == 6 && s == 5 ? -30000.0f : 0.0f); };
    input_ = WriteProfile("LINE1", recipe).string();
    UseRainbowPalette();
    Plot.PlotMode = "Pointmode";
    Plot.PlotShowAxis = true;
  }
  // The services are set through free functions, not on the fixture, so they would stay registered
  // for later tests in the same process.
  void TearDown() override {
    SetBitmapExportService(nullptr);
    SetBitmapResamplingService(nullptr);
  }

  // Keeps the log lines in memory; the tests read the last one to see how a run ended.
  struct View : ExportRunView {
    std::vector<std::string> lines;
    void ClearLog() override { lines.clear(); }
    void AddLogLine(const std::string& Line) override { lines.push_back(Line); }
  };
  // Queues one answer holding one file, so a test may call this repeatedly. Options other than the
  // format must be set before the call.
  void Run() {
    chooser_->answers.push_back({input_});
    ExportSettings.ExportFormat = "BITMAP";
    RunDataExport(view_);
  }
  // Passes the image path and further arguments to the script and parses its output as JSON. The
  // exit code is checked with EXPECT because ASSERT needs a function returning void. Output that
  // is no JSON gives an empty object, so later comparisons fail rather than crash.
  static QJsonObject Check(const std::filesystem::path& image, const std::vector<std::string>& more = {}) {
    std::vector<std::string> args{image.string()};
    args.insert(args.end(), more.begin(), more.end());
    const ScriptResult r = RunTestScript("bitmap_check.py", args);
    EXPECT_EQ(r.exitCode, 0) << r.output;
    return QJsonDocument::fromJson(QByteArray::fromStdString(r.output)).object();
  }
  static std::vector<int> Rgb(const QColor& c) { return {c.red(), c.green(), c.blue()}; }
  // Brings a JSON array into the same form as Rgb, so colours compare channel by channel. A value
  // that is not an array gives an empty vector.
  static std::vector<int> Ints(const QJsonValue& v) {
    std::vector<int> out;
    for (const QJsonValue& e : v.toArray()) out.push_back(e.toInt());
    return out;
  }

  std::string input_;
  View view_;
};

TEST_F(BitmapExportRun, PlainBitmapKeepsTheAxesAndTheDisplayOrientation) {
  ExportSettings.Options.AutoSize = true;
  Run();
  const auto image = Ascii() / "LINE1.BMP";
  ASSERT_TRUE(std::filesystem::exists(image)) << prompter_->shown.size();
  // The log counts the data area alone, without the axis margins that the picture size below
  // includes.
  EXPECT_EQ(view_.lines.back(), "finished - x-pixels:6  y-pixels:5");
  EXPECT_FALSE(std::filesystem::exists(Ascii() / "LINE1.bpw"));
  QImage picture(QString::fromStdString(image.string()));
  // Axis margins left and on top, the data area 6 x 5 in the lower right.
  EXPECT_EQ(picture.size(), QSize(Plot.AxisWidth + 6, Plot.AxisHeight + 5));
  // In display orientation the earliest time is on top, so trace 1, sample 1 is the top left pixel
  // of the data area and trace 6, sample 5 the bottom right. The third pixel is trace 4, sample 3,
  // which is zero.
  const QColor first = picture.pixelColor(Plot.AxisWidth, Plot.AxisHeight);
  const QColor last = picture.pixelColor(Plot.AxisWidth + 5, Plot.AxisHeight + 4);
  const QColor zero = picture.pixelColor(Plot.AxisWidth + 3, Plot.AxisHeight + 2);
  EXPECT_NE(first, zero);
  EXPECT_NE(last, zero);
  // Restored by the run.
  EXPECT_TRUE(Plot.PlotShowAxis);
}

TEST_F(BitmapExportRun, GeoreferencedFormatsPlaceTheFirstSampleAtItsProfileCoordinates) {
  // The colours of the planted samples, from a plain run without axes.
  Plot.PlotShowAxis = false;
  Run();
  QImage plain(QString::fromStdString((Ascii() / "LINE1.BMP").string()));
  ASSERT_EQ(plain.size(), QSize(6, 5));
  const QColor first = plain.pixelColor(0, 0), zero = plain.pixelColor(2, 2);
  // The first case writes the same name, so its existence check must not be met by this earlier
  // file.
  std::filesystem::remove(Ascii() / "LINE1.BMP");
  Plot.PlotShowAxis = true;

  // gdal tells whether the geotransform and the located pixel are checked, exact whether colours
  // are compared. JPEG is lossy, so its case leaves the colours out.
  struct Case {
    int format;
    const char *image, *world, *pillow;
    bool gdal, exact;
  } cases[] = {
      {0, "LINE1.BMP", "LINE1.bpw", "BMP", true, true},
      {1, "LINE1.JPG", "LINE1.jgw", "JPEG", true, false},
      {2, "LINE1.TIF", "LINE1.tfw", "TIFF", true, true},
      {3, "LINE1.PCX", "LINE1.wld", "PCX", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.image);
    ExportSettings.Options.BitmapFormat = c.format;
    ExportSettings.Options.TFWFile = true;
    view_.lines.clear();
    Run();
    ASSERT_TRUE(std::filesystem::exists(Ascii() / c.image));
    ASSERT_TRUE(std::filesystem::exists(Ascii() / c.world));
    EXPECT_EQ(Lines(Ascii() / c.world),
              (std::vector<std::string>{"        0.5000000000", "0.0000000000", "0.0000000000",
                                        "       -2.0000000000", "       10.0000000000", "       12.0000000000"}));
    // 10 and 4 are the profile coordinates of trace 1, sample 1; the pixel the script finds there
    // comes back as geoloc.
    const QJsonObject o = Check(Ascii() / c.image, {"10", "4"});
    EXPECT_EQ(o["format"].toString().toStdString(), c.pillow);
    // The axes are left out, so the image is the data area; the latest time is on top.
    EXPECT_EQ(o["size"].toArray()[0].toInt(), 6);
    EXPECT_EQ(o["size"].toArray()[1].toInt(), 5);
    if (c.exact) {
      // With the latest time on top, trace 1, sample 1 moves to the bottom left, and the top left
      // shows trace 1, sample 5, which is zero.
      EXPECT_EQ(Ints(o["corners"].toObject()["bl"]), Rgb(first));
      EXPECT_EQ(Ints(o["corners"].toObject()["tl"]), Rgb(zero));
    }
    if (c.gdal) {
      const QJsonArray g = o["geotransform"].toArray();
      // GDAL counts from the outer corner of the top left pixel, the world file from its centre.
      // Half a pixel lies between them: 10 - 0.25 = 9.75 and 12 + 1 = 13.
      const double expected[] = {9.75, 0.5, 0, 13, 0, -2};
      ASSERT_EQ(g.size(), 6);
      for (int k = 0; k < 6; ++k) EXPECT_DOUBLE_EQ(g[k].toDouble(), expected[k]) << k;
      const std::vector<int> v = Ints(o["geoloc"]);
      ASSERT_EQ(v.size(), 3u);
      // A JPEG of 6 x 5 pixels smears a single pixel too much to compare its colour.
      if (c.exact) EXPECT_EQ(v, Rgb(first));
    }
    // The image is turned over and has no axes, yet neither may show in the plot settings after
    // the run.
    EXPECT_FALSE(Plot.PlotFlipYAxis);
    EXPECT_TRUE(Plot.PlotShowAxis);
  }
}

TEST_F(BitmapExportRun, AnImageOverTheSizeLimitEndsTheRun) {
  ExportSettings.Options.AutoSize = false;
  ExportSettings.ExportBitmapWidth = 40000;
  ExportSettings.ExportBitmapHeight = 5;
  Run();
  EXPECT_TRUE(prompter_->sawText(kBitmapTooBigMessage));
  EXPECT_FALSE(std::filesystem::exists(Ascii() / "LINE1.BMP"));
  // rfind with position 0 returns 0 just when the line begins with the word, so this demands
  // another last line.
  EXPECT_NE(view_.lines.back().rfind("finished", 0), 0u);
}

// A bitmap larger than the profile resamples it through a flow first; the
// resampled profile is plotted and removed afterwards, and the user's step
// settings are kept.
TEST_F(BitmapExportRun, ResamplingRunsThroughAFlowAndLeavesNothingBehind) {
  ExportSettings.Options.AutoSize = false;
  ExportSettings.Options.AutoInterpolation = true;
  // 18 x 10 against 6 traces and 5 samples gives factor 3 both ways: 17 / 6 cut to 2, and 9 / 5
  // rounded to 2, each plus 1.
  ExportSettings.ExportBitmapWidth = 18;
  ExportSettings.ExportBitmapHeight = 10;
  InstallWholeFileAlgorithms();
  // Marker values. The resampling flow has "expand" in its first step, so a run that did not
  // restore the user's settings would show here.
  CurrentStep.ProcessingLabelNumber = 7;
  CurrentStep.ProcessingFlow[0].SetName("multiplication");
  namespace fs = std::filesystem;
  std::vector<fs::path> before;
  for (const auto& e : fs::recursive_directory_iterator(project_.root())) before.push_back(e.path());
  Run();
  // A message shown during the run counts as a failure, and its text is reported.
  for (const auto& shown : prompter_->shown) ADD_FAILURE() << shown.text;
  QImage picture(QString::fromStdString((Ascii() / "LINE1.BMP").string()));
  EXPECT_EQ(picture.size(), QSize(Plot.AxisWidth + 18, Plot.AxisHeight + 10));
  EXPECT_EQ(view_.lines.back(), "finished - x-pixels:18  y-pixels:10");
  EXPECT_EQ(CurrentStep.ProcessingLabelNumber, 7);
  EXPECT_EQ(CurrentStep.ProcessingFlow[0].Name(), "multiplication");
  // Compares with the files listed before the run, so a resampled profile left behind is reported
  // by name.
  for (const auto& e : fs::recursive_directory_iterator(project_.root())) {
    const std::string name = e.path().filename().string();
    // The bitmap, and the scratch pair every chained flow keeps.
    if (name == "LINE1.BMP" || name.rfind("DUMMYDAT.", 0) == 0) continue;
    EXPECT_NE(std::find(before.begin(), before.end(), e.path()), before.end()) << name;
  }
}

// The trace-header axis of the 2D window is drawn into the bitmap from the
// plotted (here resampled) profile's trace headers.
TEST_F(BitmapExportRun, TraceHeaderAxisOfTheWindowIsDrawnFromThePlottedFile) {
  ExportSettings.Options.AutoSize = false;
  ExportSettings.Options.AutoInterpolation = true;
  InstallWholeFileAlgorithms();
  const auto exported = [this] {
    ExportSettings.ExportBitmapWidth = 120;
    ExportSettings.ExportBitmapHeight = 100;
    // Without this the second call could read the picture of the first. If neither run writes one,
    // both images are null and compare equal, which fails the check below.
    std::filesystem::remove(Ascii() / "LINE1.BMP");
    Run();
    return QImage(QString::fromStdString((Ascii() / "LINE1.BMP").string()));
  };
  const QImage plain = exported();
  Analysis.TraceHeaderAxisShown = true;
  Analysis.TraceHeaderAxisAtTop = true;
  const QImage labelled = exported();
  // The axis must fit into the existing margins, so the size may not change; the two runs differ
  // just in the axis settings.
  ASSERT_EQ(plain.size(), labelled.size());
  EXPECT_NE(plain, labelled);
  for (const auto& shown : prompter_->shown) ADD_FAILURE() << shown.text;
}

}  // namespace
