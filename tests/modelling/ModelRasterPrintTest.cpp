// The raster of the raster view and its isolines on the modelling window's
// printout: in one piece or in stripes that keep the plot's scale.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>

#include "ModellingFixture.h"
#include "ModellingWindowFixture.h"
#include "core/FileNaming.h"
#include "display/Palettes.h"
#include "modelling/window/ModelPrinting.h"
#include "modelling/window/ModellingForm.h"
#include "platform/PrintDevice.h"
#include "state/DisplaySettings.h"
#include "state/PrintSettings.h"
#include "state/ProgramFontState.h"
#include "support/TestApplication.h"

namespace {

using mtest::ModellingTest;

TEST(ModelPrintStripes, StripesKeepThePlotScaleAndACloserTakesTheRest) {
  struct Case {
    int width, n;
    float xMax;
    std::vector<TModelPrintStripe> expected;
  } cases[] = {
      // 1,000 pixels in 3: three of 333 and a closer of 1 pixel.
      {1000, 3, 100, {{0, 33.3f, 0, 333}, {33.3f, 66.6f, 333, 333}, {66.6f, 99.9f, 666, 333}, {99.9f, 100, 999, 1}}},
      {900, 3, 90, {{0, 30, 0, 300}, {30, 60, 300, 300}, {60, 90, 600, 300}}},  // no closer needed
      {10, 20, 1, {{0, 1, 0, 10}}},                                            // stripes narrower than a pixel
      {0, 3, 1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    const std::vector<TModelPrintStripe> s = ModelPrintStripes(c.width, c.n, 0, c.xMax);
    ASSERT_EQ(s.size(), c.expected.size());
    for (size_t k = 0; k < s.size(); ++k) {
      EXPECT_NEAR(s[k].XStart, c.expected[k].XStart, 1e-4) << k;
      EXPECT_NEAR(s[k].XEnd, c.expected[k].XEnd, 1e-4) << k;
      EXPECT_EQ(s[k].Left, c.expected[k].Left) << k;
      EXPECT_EQ(s[k].Width, c.expected[k].Width) << k;
    }
  }
}

class ModelRasterPrintTest : public ModellingTest {
 protected:
  void SetUp() override {
    ModellingTest::SetUp();
    TestApplication();
    SetLayer(1, {{0, 0}, {10, 0}});
    SetLayer(2, {{0, 3}, {10, 3}});
    PrintSettings.PrintAutoCenter = false;
    PrintSettings.PrintLeftBorder = 3;
    PrintSettings.PrintUpperBorder = 4;
    PrintSettings.PrintXAxisLength = 10;
    PrintSettings.PrintYAxisLength = 8;
    CreateDefaultPalettes(false);
    const auto& palette = Palettes.PaletteList[3];
    SetDisplayColorTable(palette.Red, palette.Green, palette.Blue);
    form_ = ShowModellingForm(nullptr);
    form_->resize(900, 600);
    form_->XMaxEdit->setText("10");
    form_->ZMaxEdit->setText("6");
    form_->ResetPlotButton->click();
    QTest::qWait(1);
    // 11 traces 1 m apart, 61 samples of 0.1: negative left of 5.5 m, positive right.
    vtest::TraceFileOptions o;
    o.formatCode = 1;
    o.traceCount = 11;
    o.sampleCount = 61;
    o.sample = [](int t, int) { return t <= 6 ? -1500.0f : 1500.0f; };
    raster_ = project_.rawData() / "RASTER.DAT";
    EXPECT_TRUE(vtest::WriteProfileTraces(raster_, o));
    Profile.TraceIncrement = 1;
    Profile.ProfileStart = 0;
    Profile.StartTime = 0;
    Profile.TimeIncrement = 0.1f;
    Files.HeaderFileName = Files.OutputHeaderFileName = HeaderFileNameFromDataName(raster_.string());
    WriteParameterFile(false);
    Profile = ProfileState{};
    Files.DataFileNames[7] = raster_.string();
    ModellingWindow.showadditionalrasterfile = true;
  }
  void TearDown() override { delete ModellingFormInstance(); }

  static QImage Print(const TModelPrintOptions& options, QRect& plot) { return mtest::PrintModelPage(options, plot); }
  static bool White(QRgb c) { return (c & 0xFFFFFF) == 0xFFFFFF; }

  TModellingForm* form_ = nullptr;
  std::filesystem::path raster_;
};

TEST_F(ModelRasterPrintTest, TheRasterGoesBehindTheModelInOnePieceOrInStripes) {
  QRect plot;
  const QImage whole = Print({}, plot);
  ASSERT_FALSE(whole.isNull());
  const int y = plot.top() + plot.height() * 3 / 4;
  const QPoint left(plot.left() + plot.width() / 4, y), right(plot.left() + plot.width() * 3 / 4, y);
  EXPECT_FALSE(White(whole.pixel(left)));
  EXPECT_FALSE(White(whole.pixel(right)));
  EXPECT_NE(whole.pixel(left), whole.pixel(right));
  // The model is drawn over the raster: layer 2 at 3 of 6 m.
  const QRgb layer = whole.pixel(plot.left() + plot.width() / 4, plot.top() + plot.height() / 2);
  EXPECT_LT(qGray(layer), 40);

  // Four traces a strip: three strips of a third each, the same picture.
  PrintSettings.MaxScansPerPartition = 4;
  TModelPrintOptions fast;
  fast.FastPrint = true;
  const QImage striped = Print(fast, plot);
  ASSERT_FALSE(striped.isNull());
  for (int x = plot.left() + 5; x < plot.left() + plot.width() - 5; x += 7) {
    if (std::abs(x - (plot.left() + plot.width() * 11 / 20)) > 10) {  // away from the value change
      EXPECT_EQ(striped.pixel(x, y), whole.pixel(x, y)) << x;
    }
  }

  // Without the raster view the plot stays white.
  ModellingWindow.showadditionalrasterfile = false;
  EXPECT_TRUE(White(Print({}, plot).pixel(left)));
}

TEST_F(ModelRasterPrintTest, IsolinesAndTheFilledModelFollowTheRasterView) {
  QRect plot;
  const QImage plain = Print({}, plot);
  Plot.ShowIsolines = true;
  Plot.IsolinesIncrementText = "500";
  Plot.IsolinesStartText = "-500";
  Plot.IsolinesEndText = "500";
  ProgramFonts.SymbolFont.Color = 0x0000FF;  // red lines
  const QImage lines = Print({}, plot);
  // The levels cross between 5 and 6 m, where the values change sign.
  int red = 0;
  const int y = plot.top() + plot.height() * 3 / 4;
  for (int x = plot.left() + plot.width() * 5 / 10; x <= plot.left() + plot.width() * 6 / 10; ++x)
    red += qRed(lines.pixel(x, y)) > 200 && qGreen(lines.pixel(x, y)) < 80 && plain.pixel(x, y) != lines.pixel(x, y);
  EXPECT_GE(red, 2);
  EXPECT_EQ(lines.pixel(plot.left() + plot.width() / 4, y), plain.pixel(plot.left() + plot.width() / 4, y));

  // Slot 7 showing the filled model is rastered again for the print; a
  // screen redraw on the way does not move the printed model.
  int refills = 0;
  TModelPrintOptions options;
  options.RefillModelRaster = [&refills] {
    ++refills;
    ModellingWindow.ModelPlotXMin = 5;
    ModellingWindow.PlotUnitsPerPixelZ *= 3;
  };
  Print(options, plot);
  EXPECT_EQ(refills, 0);
  const auto dummy = project_.root() / "DUMMYDAT.DAT";
  std::filesystem::copy_file(raster_, dummy);
  std::filesystem::copy_file(HeaderFileNameFromDataName(raster_.string()), HeaderFileNameFromDataName(dummy.string()));
  Files.DataFileNames[7] = dummy.string();
  const QImage refilled = Print(options, plot);
  EXPECT_EQ(refills, 1);
  EXPECT_LT(qGray(refilled.pixel(plot.left() + plot.width() / 4, plot.top() + plot.height() / 2)), 40)
      << "layer 2 at 3 of 6 m";
}

}  // namespace
