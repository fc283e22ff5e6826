// The 3D window in cube mode, driven through its controls: a cube with one
// bright block turned by the scroll bars and drawn in full with hide, the
// cube controls' rules, the individual cut, the cube parameter file and the
// point view.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolButton>
#include <fstream>

#include "display/Palettes.h"
#include "platform/FileChooser.h"
#include "state/CubeViewState.h"
#include "support/PythonScript.h"
#include "support/TempFolder.h"
#include "support/TestApplication.h"
#include "volume3d/CubeTestSupport.h"
#include "volume3d/data/CubeParameterFile.h"
#include "volume3d/pointview/Cube3DForm.h"
#include "volume3d/pointview/PointPlot3D.h"
#include "volume3d/window/Cube3DOptions.h"
#include "volume3d/window/IndCutGroupBox.h"
#include "volume3d/window/Vor3DAnalysis.h"
#include "volume3d/window/Vor3DProcessingForm.h"

namespace {

class QuietOptions : public Interpretation3DServices {
 public:
  void RunProcessingOptions(TVor3DProcessingForm&) override { Volume3D.Processing3DOptions[0] = 0; }
  void ShowImportDialog() override {}
};

// Traces along x, lines along y, samples along z; the block holds 2000.
constexpr int kTraces = 20, kLines = 12, kSamples = 30;
constexpr int kBlock[6] = {6, 10, 4, 7, 10, 16};

class CubeViewWindowTest : public cubetest::CubeProjectTest {
 protected:
  void SetUp() override {
    TestApplication();
    CubeProjectTest::SetUp();
    CreateDefaultPalettes(false);
    previous = SetInterpretation3DServices(&options);
    window = ShowVor3DAnalysis(nullptr);
    window->resize(1200, 800);
    QApplication::processEvents();
  }
  void TearDown() override {
    CloseCube3DForm();
    if (window) window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    SetInterpretation3DServices(previous);
  }
  void LoadBlockCube() {
    cubetest::Cube3DFileRecipe recipe;
    recipe.ensembles = cubetest::LinesOf(std::vector<int>(kLines, kTraces));
    recipe.samples = kSamples;
    recipe.traceIncrement = 1;
    recipe.lineIncrement = 1;
    recipe.timeIncrement = 1;
    recipe.startX = 0;
    recipe.startY = 0;
    recipe.sample = [](int t, int s) {
      const int x = (t - 1) % kTraces + 1, y = (t - 1) / kTraces + 1;
      const bool in = x >= kBlock[0] && x <= kBlock[1] && y >= kBlock[2] && y <= kBlock[3] && s >= kBlock[4] &&
                      s <= kBlock[5];
      return in ? 2000.0f : 0.0f;
    };
    const std::string file = cubetest::Write3DFile(project, "BLOCK", recipe);
    chooser->answers.push_back({file});
    window->LoadDataClick(T3DSender::rohdata1);
    ASSERT_TRUE(Volume3D.Data3DLoaded);
    ASSERT_EQ(Volume3D.CubeNX, kTraces);
    ASSERT_EQ(Volume3D.CubeNY, kLines);
    ASSERT_EQ(Volume3D.CubeNZ, kSamples);
  }
  QImage Picture() const { return window->Image[1]->Picture; }
  QuietOptions options;
  Interpretation3DServices* previous = nullptr;
  ScopedScriptedFileChooser chooser;
  QPointer<TVor3DAnalysis> window;
};

TEST_F(CubeViewWindowTest, BrightBlockLiesWhereNumpyProjectsIt) {
  LoadBlockCube();
  window->SpeedButton19Click();
  TCube3DOptions& o = *window->Cube3DOptions;
  ASSERT_TRUE(window->Cube3DOptionsArea->isVisible());
  // Only the block's values are painted; every sample is looked at.
  o.Cube3DValueRangeBox->button(2)->setChecked(true);
  o.Cube3DFullPlanes->click();
  ASSERT_TRUE(o.Cube3DFullPlanes->isChecked());
  ASSERT_FALSE(o.Cube3DFrontPlanes->isChecked());
  ASSERT_TRUE(o.Cube3DHide->isChecked());
  o.Cube3DActualize->setChecked(true);
  o.SBAngX->setValue(35);
  o.SBAngY->setValue(15);
  o.SBAngZ->setValue(120);
  const CubeViewState& v = CubeView;
  ASSERT_TRUE(v.Drawn);
  std::vector<uint8_t> painted(v.CubePointMapState.size());
  for (size_t i = 0; i < painted.size(); ++i) painted[i] = v.CubePointMapState[i] != 0;
  const auto folder = UniqueTempPath("cubewindow");
  std::filesystem::create_directories(folder);
  cubetest::WriteBytes(folder / "map.bin", painted.data(), painted.size());
  std::vector<std::string> args = {"blockproj", std::to_string(kTraces), std::to_string(kLines),
                                   std::to_string(kSamples), "35,15,120"};
  for (int b : kBlock) args.push_back(std::to_string(b));
  args.push_back((folder / "map.bin").string());
  args.push_back((folder / "want.bin").string());
  const ScriptResult r = RunTestScript("cube_view_oracle.py", args);
  ASSERT_EQ(r.exitCode, 0) << r.output;
  // On the picture, every projected cell of the block is coloured.
  const std::vector<char> want = cubetest::ReadBytes(folder / "want.bin");
  const QImage image = Picture();
  int checked = 0;
  for (int c = 0; c < v.MapWidth; ++c)
    for (int row = 0; row < v.MapHeight; ++row) {
      if (!want[size_t(c) * size_t(v.MapHeight) + size_t(row)]) continue;
      const QRgb px = image.pixel(c + v.CubeViewRect.Left, row + v.CubeViewRect.Top);
      EXPECT_NE(px & 0xFFFFFF, 0xFFFFFFu) << c << "," << row;
      ++checked;
    }
  EXPECT_GT(checked, 20);
}

TEST_F(CubeViewWindowTest, CubeControls) {
  LoadBlockCube();
  CubeView.Drawn = false;
  window->SpeedButton19Click();
  TCube3DOptions& o = *window->Cube3DOptions;
  auto painted = [] {
    int n = 0;
    for (uint8_t c : CubeView.CubePointMapState) n += c != 0;
    return n;
  };
  {
    SCOPED_TRACE("entering the cube mode draws the data, not only the outline");
    ASSERT_FALSE(o.Cube3DActualize->isChecked());
    ASSERT_TRUE(CubeView.Drawn);
    EXPECT_GT(painted(), 0);
  }
  {
    SCOPED_TRACE("without update an angle change draws the outline only; plot draws the data");
    window->PlotButtonClick(T3DSender::None);
    ASSERT_TRUE(CubeView.Drawn);
    o.SBAngX->setValue(40);
    EXPECT_EQ(painted(), 0);
    o.Cube3DPlotButton->click();
    EXPECT_GT(painted(), 0);
  }
  {
    SCOPED_TRACE("hide and shading set states without drawing");
    const QImage before = Picture();
    o.Cube3DFullPlanes->click();
    const QImage full = Picture();
    o.Cube3DHide->click();
    EXPECT_FALSE(o.Cube3DShading->isEnabled());
    EXPECT_EQ(Picture(), full);
    o.Cube3DHide->click();
    EXPECT_TRUE(o.Cube3DShading->isEnabled());
    o.Cube3DShading->click();
    EXPECT_EQ(Picture(), full);
    (void)before;
  }
  {
    SCOPED_TRACE("synchronize scales the other sizes, clamped to the sub-cube");
    // The block cube is 20 x 12 x 30: x 10 gives y 6 and z 15.
    o.CubeCutSynchronize->setChecked(true);
    o.CubeCutSizeX->setValue(10);
    EXPECT_EQ(o.CubeCutSizeY->value(), 6);
    EXPECT_EQ(o.CubeCutSizeZ->value(), 15);
    o.CubeCutSynchronize->setChecked(false);
    o.CubeCutSizeY->setValue(50);
    EXPECT_EQ(o.CubeCutSizeY->value(), kLines);
    o.Cube3DCutSetToZero->click();
    EXPECT_EQ(o.CubeCutSizeX->value() + o.CubeCutSizeY->value() + o.CubeCutSizeZ->value(), 0);
    o.CubeCutSynchronize->setChecked(true);
    o.Cube3DCutSetToMax->click();
    EXPECT_EQ(o.CubeCutSizeX->value(), kTraces);
    EXPECT_EQ(o.CubeCutSizeY->value(), kLines);
    EXPECT_EQ(o.CubeCutSizeZ->value(), kSamples);
  }
  {
    SCOPED_TRACE("guarded edits do not draw");
    CubeView.Drawn = false;
    window->CubeScaleEditsFrozen = true;
    o.SBAngY->setValue(77);
    EXPECT_FALSE(CubeView.Drawn);
    window->CubeScaleEditsFrozen = false;
  }
}

TEST_F(CubeViewWindowTest, SynchronizedSizesOfTheLargeCube) {
  // 100 x 50 x 512 points: x 10 gives y 5 and z 51.
  Volume3D.CubeNX = 100;
  Volume3D.CubeNY = 50;
  Volume3D.CubeNZ = 512;
  TCube3DOptions& o = *window->Cube3DOptions;
  o.SetCubeRanges(100, 50, 512);
  o.CubeCutSynchronize->setChecked(true);
  o.CubeCutSizeX->setValue(10);
  EXPECT_EQ(o.CubeCutSizeY->value(), 5);
  EXPECT_EQ(o.CubeCutSizeZ->value(), 51);
}

TEST_F(CubeViewWindowTest, IndividualCutAndCubeParameterFile) {
  LoadBlockCube();
  window->SpeedButton19Click();
  window->SpeedButton24->setChecked(true);
  window->SpeedButton24Click();
  TIndCutGroupBox& g = *window->IndCutGroupBox;
  ASSERT_TRUE(g.isVisible());
  auto setPoint = [&](int i, int x, int y, int z) {
    g.IndCutX[size_t(i)]->setValue(x);
    g.IndCutY[size_t(i)]->setValue(y);
    g.IndCutZ[size_t(i)]->setValue(z);
  };
  {
    SCOPED_TRACE("a horizontal plane");
    setPoint(1, 1, 1, 5);
    setPoint(2, 10, 1, 5);
    setPoint(3, 1, 10, 5);
    EXPECT_TRUE(g.Plane().Valid);
    EXPECT_EQ(g.IndCutDip->text(), QString("dip: 0.000 °"));
    EXPECT_DOUBLE_EQ(g.Plane().Tolerance, 0.5);
    EXPECT_EQ(g.IndCutPoint[2]->text(), QString("9.000\\0.000\\4.000"));
  }
  {
    SCOPED_TRACE("points on a line span no plane: nothing is painted");
    setPoint(1, 1, 1, 1);
    setPoint(2, 2, 2, 2);
    setPoint(3, 3, 3, 3);
    EXPECT_FALSE(g.Plane().Valid);
    window->PlotButtonClick(T3DSender::None);
    int painted = 0;
    for (uint8_t c : CubeView.CubePointMapState) painted += c != 0;
    EXPECT_EQ(painted, 0);
  }
  {
    SCOPED_TRACE("the parameter file: 18 lines, shorter files keep the rest");
    TCube3DOptions& o = *window->Cube3DOptions;
    o.SBAngX->setValue(33);
    o.Cube3DMagn->setValue(150);
    setPoint(3, 4, 5, 6);
    g.IndCutTolerance->setValue(300);
    o.FlipZAxis->setChecked(true);
    window->Save3DCubeParametersClick();
    std::ifstream in(CubeParameterFilePath());
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    ASSERT_EQ(lines.size(), 18u);
    EXPECT_EQ(lines[0], "33\r");
    EXPECT_EQ(lines[16], "300\r");
    EXPECT_EQ(lines[17], "1\r");
    struct Case {
      const char* name;
      std::vector<int> values;
      int magnification, tolerance;
      bool flip;
    };
    const Case cases[] = {
        {"six lines", {10, 20, 30, 2, 2, 2}, 150, 300, true},
        {"seventeen lines", {10, 20, 30, 2, 2, 2, 200, 1, 1, 1, 2, 2, 2, 3, 3, 4, 900}, 200, 900, true},
        {"two in line 18 leaves flip off", {10, 20, 30, 2, 2, 2, 200, 1, 1, 1, 2, 2, 2, 3, 3, 4, 900, 2}, 200, 900, false},
        {"values are clamped", {400, 20, 30, 200, 2, 2, 9000, 1, 1, 1, 2, 2, 2, 3, 3, 4, 99999, 1}, 500, 10000, true},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      std::ofstream out(CubeParameterFilePath(), std::ios::trunc);
      for (int v : c.values) out << v << "\r\n";
      out.close();
      window->Get3DCubeParametersClick();
      EXPECT_EQ(o.SBAngX->value(), std::min(c.values[0], 360));
      EXPECT_EQ(o.Cube3DScaleXEdit->value(), std::min(c.values[3], 100));
      EXPECT_EQ(o.Cube3DMagn->value(), c.magnification);
      EXPECT_EQ(g.IndCutTolerance->value(), c.tolerance);
      EXPECT_EQ(o.FlipZAxis->isChecked(), c.flip);
    }
  }
}

TEST_F(CubeViewWindowTest, FastDataCubeDisplayShowsTheCubeAsPoints) {
  LoadBlockCube();
  QAction* item = window->N3Dcube1;
  ASSERT_NE(item, nullptr);
  item->trigger();
  TCube3DForm* form = Cube3DForm();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(CubeView.Cube3DPlotKind, 0);
  form->SpinEdit1->setValue(1000);
  form->LoadDataClick();
  // 5 x 4 x 7 block samples above the threshold; stretched 30 / 20, 30 / 12,
  // 1 times: factors 2, 2, 1, so each is marked 4 times.
  EXPECT_EQ(form->NrOfPointsFound->text(), QString::number(5 * 4 * 7 * 4));
  EXPECT_EQ(form->Rot3D1->Plot.Marks().size(), size_t(5 * 4 * 7 * 4));
  const QImage shown = form->Rot3D1->Picture(false);
  int blue = 0;
  for (int y = 0; y < shown.height(); ++y)
    for (int x = 0; x < shown.width(); ++x) blue += shown.pixel(x, y) == qRgb(0, 0, 255);
  EXPECT_GT(blue, 20);
  // Closing through the menu item and opening again keeps the size.
  form->resize(640, 520);
  item->trigger();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(Cube3DForm(), nullptr);
  item->trigger();
  ASSERT_NE(Cube3DForm(), nullptr);
  EXPECT_EQ(Cube3DForm()->size(), QSize(640, 520));
}

}  // namespace
