// The individual cut in the 3D window as the program runs it: the three
// point edits give the point read-outs, azimuth and dip at once; "generate"
// lights the plane in the sketch, and "flip z-axis" mirrors the sketch and
// swaps the axis pictures; "Vorlen 2D-file" writes the cut from its first
// point, a reversed one with the flip in its history.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "core/ProcessingFlow.h"
#include "core/UnitFactors.h"
#include "shell/Window3DLoadFixture.h"
#include "state/DisplaySettings.h"
#include "state/ProfileState.h"
#include "volume3d/CubeTestSupport.h"
#include "volume3d/LineGridTestSupport.h"
#include "volume3d/window/Cube3DOptions.h"
#include "volume3d/window/IndCutGroupBox.h"

namespace {

class Window3DIndCutTest : public Window3DLoadTest {
 protected:
  void SetUp() override {
    Window3DLoadTest::SetUp();
    cubetest::Cube3DFileRecipe r;
    r.ensembles = cubetest::LinesOf({4, 4, 4, 4});
    r.samples = 8;
    r.sample = [](int t, int s) { return float(t + s); };
    Open("rohdata1", cubetest::Write3DFile(project, "CUT", r));
    ASSERT_TRUE(Volume3D.Data3DLoaded);
    w->SpeedButton24->click();
    g = w->IndCutGroupBox;
    ASSERT_TRUE(g && g->isVisible());
  }
  void SetPoints(const int (&p)[3][3]) {
    for (int i = 1; i <= 3; ++i) {
      g->IndCutX[size_t(i)]->setValue(p[i - 1][0]);
      g->IndCutY[size_t(i)]->setValue(p[i - 1][1]);
      g->IndCutZ[size_t(i)]->setValue(p[i - 1][2]);
    }
  }
  static int RedPixels(const QImage& image) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) n += (image.pixel(x, y) & 0xffffff) == 0xff0000;
    return n;
  }
  TIndCutGroupBox* g = nullptr;
};

// The individual cut ends where a cut along an axis begins: a direction
// button closes its group and releases "indiv. cut"; "Scroll" and "Windows"
// show x-cuts, also after the group was closed with its own button.
TEST_F(Window3DIndCutTest, ACutAlongAnAxisEndsTheIndividualCut) {
  struct Case {
    const char* name;
    bool closeFirst;
    QToolButton* button;
    bool xCuts, scroll;
  } cases[] = {
      {"Scroll", false, w->SpeedButton5, true, true},
      {"Windows", false, w->SpeedButton4, true, false},
      {"close, then Scroll", true, w->SpeedButton5, true, true},
      {"Slices", false, w->SpeedButton3, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!w->SpeedButton24->isChecked()) w->SpeedButton24->click();
    ASSERT_TRUE(g->isVisible());
    ASSERT_TRUE(Volume3D.Display3DCube);
    if (c.closeFirst) g->CloseIndCut->click();
    c.button->click();
    EXPECT_FALSE(g->isVisible());
    EXPECT_FALSE(w->SpeedButton24->isChecked());
    EXPECT_EQ(Volume3D.Show3DXCuts, c.xCuts);
    EXPECT_EQ(w->SpeedButton1->isChecked(), c.xCuts);
    EXPECT_EQ(Volume3D.Show3DXCuts + Volume3D.Show3DYCuts + Volume3D.Show3DSlices, 1);
    EXPECT_EQ(Volume3D.Display3DScroll, c.scroll);
    if (c.scroll) EXPECT_NE(w->ScrollMemo->toPlainText().indexOf("actual x-line at: "), -1);
  }
}

TEST_F(Window3DIndCutTest, PointEditsGiveTheReadOutsAtOnce) {
  const Volume3DState& v = Volume3D;
  struct Case {
    const char* name;
    int points[3][3];
    double dip;  // degrees
  };
  // Pair (1, 2) differs in depth along x for the dipping plane; a time axis
  // turns into depth with half the medium velocity.
  float distanceFactor = 1, timeFactor = 1;
  std::string unit;
  DimensionFactors(distanceFactor, timeFactor, unit, true);
  const double depthFactor = Profile.TimeAxisIsTime ? Plot.MediumVelocity * 0.5 * distanceFactor : 1.0;
  ASSERT_GT(depthFactor, 0);
  const double dz = 2 * double(v.CubeZIncrement) * depthFactor, dx = 2 * double(v.CubeXIncrement);
  const Case cases[] = {{"level", {{1, 1, 5}, {3, 1, 5}, {1, 3, 5}}, 0.0},
                        {"dipping along x", {{1, 1, 2}, {3, 1, 4}, {1, 3, 2}}, std::atan(dz / dx) * 180 / M_PI}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetPoints(c.points);
    for (int i = 1; i <= 3; ++i) {
      const double x = (c.points[i - 1][0] - 1) * double(v.CubeXIncrement) + v.RasterXOrigin;
      const double y = (c.points[i - 1][1] - 1) * double(v.CubeYIncrement) + v.RasterYOrigin;
      const double z = (c.points[i - 1][2] - 1) * double(v.CubeZIncrement) + v.RasterZOrigin;
      EXPECT_EQ(g->IndCutPoint[size_t(i)]->text(),
                QString("%1\\%2\\%3").arg(x, 0, 'f', 3).arg(y, 0, 'f', 3).arg(z, 0, 'f', 3));
    }
    // Neither plane has a y term: its trace in z = 0 runs along y.
    EXPECT_EQ(g->IndCutAzimuth->text(), QString::fromUtf8("azimuth: 90.000 °"));
    EXPECT_EQ(g->IndCutDip->text(), QString::fromUtf8("dip: %1 °").arg(c.dip, 0, 'f', 3));
  }
  // The level plane: C is the only direction term.
  SetPoints(cases[0].points);
  EXPECT_EQ(g->Plane().A, 0);
  EXPECT_EQ(g->Plane().B, 0);
  EXPECT_NE(g->Plane().C, 0);
}

TEST_F(Window3DIndCutTest, GenerateLightsThePlaneAndFlipZMirrorsTheSketch) {
  const int level[3][3] = {{1, 1, 2}, {4, 1, 2}, {1, 4, 2}};
  SetPoints(level);
  ASSERT_FALSE(g->AutoGenerateIndCut->isChecked());
  EXPECT_EQ(RedPixels(g->Sketch), 0);  // a point change draws no plane points
  EXPECT_TRUE(g->Image15->isVisibleTo(g));
  EXPECT_FALSE(g->Image16->isVisibleTo(g));
  g->GenerateIndCut->click();
  const QImage plain = g->Sketch;
  EXPECT_GT(RedPixels(plain), 0);

  w->Cube3DOptions->FlipZAxis->setChecked(true);
  g->GenerateIndCut->click();
  EXPECT_TRUE(g->Image16->isVisibleTo(g));
  EXPECT_FALSE(g->Image15->isVisibleTo(g));
  const QImage flipped = g->Sketch;
  EXPECT_GT(RedPixels(flipped), 0);
  // The plane near the top lies near the bottom when flipped.
  auto meanRedRow = [](const QImage& image) {
    double sum = 0;
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if ((image.pixel(x, y) & 0xffffff) == 0xff0000) sum += y, ++n;
    return n ? sum / n : 0.0;
  };
  EXPECT_GT(meanRedRow(flipped), meanRedRow(plain));
}

// A cube of 40 traces x 10 lines, 0.1 m apart both ways from (0, 0), 64
// samples of 0.1 ns, with "dewow" in its history.
class Window3DIndCutExportTest : public Window3DLoadTest {
 protected:
  static constexpr int kTraces = 40, kLines = 10;
  void SetUp() override {
    Window3DLoadTest::SetUp();
    cubetest::Cube3DFileRecipe r;
    r.ensembles = cubetest::LinesOf(std::vector<int>(kLines, kTraces));
    r.samples = 64;
    r.traceIncrement = r.lineIncrement = 0.1f;
    r.timeIncrement = 0.1f;
    r.startX = r.startY = 0;
    r.sample = [](int t, int s) { return float((t + s) % 50 - 25); };
    ClearFlowSteps(Profile.HeaderProcessingFlow);
    Profile.HeaderProcessingFlow[0].SetName("dewow");
    Open("rohdata1", cubetest::Write3DFile(project, "CUBEA", r));
    ASSERT_TRUE(Volume3D.Data3DLoaded);
    w->SpeedButton24->click();
    ASSERT_TRUE(w->IndCutGroupBox && w->IndCutGroupBox->isVisible());
  }
  static std::vector<std::string> History(const ProfileState& p) {
    std::vector<std::string> names;
    for (const TProcessingFlowEntry& e : p.HeaderProcessingFlow)
      if (!e.IsEmpty()) names.push_back(e.Name());
    return names;
  }
  std::set<std::filesystem::path> Profiles() const {
    std::set<std::filesystem::path> names;
    for (const auto& e : std::filesystem::directory_iterator(project.root() / "ROHDATA"))
      if (e.path().extension() == ".DAT") names.insert(e.path());
    return names;
  }
};

// Each cut is written from its first point; one whose second point lies
// lower in x (or y) than its first runs against the cube's order, and only
// its header's history ends in "XFlipProfile". A cut exported after a
// reversed one carries the history of the cube alone.
TEST_F(Window3DIndCutExportTest, AReversedCutNamesTheFlipInItsHistory) {
  TIndCutGroupBox& g = *w->IndCutGroupBox;
  const struct Case {
    const char* name;
    int points[3][3];
    bool reversed;
    double firstX, firstY, lastX, lastY;
    int count;
  } cases[] = {
      {"along x, falling", {{30, 3, 1}, {5, 3, 1}, {30, 3, 64}}, true, 3.9, 0.2, 0, 0.2, kTraces},
      {"along x, rising", {{5, 3, 1}, {30, 3, 1}, {5, 3, 64}}, false, 0, 0.2, 3.9, 0.2, kTraces},
      {"along y, falling", {{5, 9, 1}, {5, 2, 1}, {5, 9, 64}}, true, 0.4, 0.9, 0.4, 0, kLines},
      {"along y, rising", {{5, 2, 1}, {5, 9, 1}, {5, 2, 64}}, false, 0.4, 0, 0.4, 0.9, kLines},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int i = 1; i <= 3; ++i) {
      g.IndCutX[size_t(i)]->setValue(c.points[i - 1][0]);
      g.IndCutY[size_t(i)]->setValue(c.points[i - 1][1]);
      g.IndCutZ[size_t(i)]->setValue(c.points[i - 1][2]);
    }
    g.GenerateIndCut->click();
    const auto before = Profiles();
    prompter_->clear();
    g.ExportToVorlenIndCut->click();
    EXPECT_TRUE(prompter_->shown.empty());
    std::vector<std::filesystem::path> added;
    for (const auto& f : Profiles())
      if (!before.count(f)) added.push_back(f);
    ASSERT_EQ(added.size(), 1u);
    // Read back beside the program's own header, which the next export uses.
    const ProfileState current = Profile;
    const TLineTraces t = linegrid::ReadBack(added[0].string());
    const ProfileState written = Profile;
    Profile = current;
    ASSERT_EQ(t.Count(), c.count);
    const TTraceHeaderRecord &first = t.Headers.front(), &last = t.Headers.back();
    EXPECT_NEAR(first.ShotX, c.firstX, 1e-6);
    EXPECT_NEAR(first.ShotY, c.firstY, 1e-6);
    EXPECT_NEAR(last.ShotX, c.lastX, 1e-6);
    EXPECT_NEAR(last.ShotY, c.lastY, 1e-6);
    std::vector<std::string> expected = {"dewow"};
    if (c.reversed) expected.push_back("XFlipProfile");
    EXPECT_EQ(History(written), expected);
    // The cut the other way round has the same plane and name.
    std::filesystem::remove(added[0]);
    std::filesystem::remove(std::filesystem::path(added[0]).replace_extension(".PAR"));
  }
}

}  // namespace
