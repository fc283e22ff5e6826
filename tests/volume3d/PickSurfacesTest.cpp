// Pick surfaces: picks become boxes of their code in the pick-surface cube.
#include <gtest/gtest.h>

#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QPushButton>

#include "picking/PickFiles.h"
#include "platform/RadioGroup.h"
#include "state/LayerCodes.h"
#include "volume3d/Window3DFixture.h"
#include "volume3d/data/PickSurfaces.h"
#include "volume3d/window/Cube3DOptions.h"
#include "volume3d/window/Use3DInterpolationForm.h"

namespace {

TPickRecord PickAt(double x, double y, double t, int32_t code) {
  TPickRecord p;
  p.ShotX = x, p.ShotY = y, p.Time = t, p.Code = code;
  return p;
}

// The raster puts point (i, j, k) at x = 10 + (i - 1) * 0.5, y = 20 + (j - 1) and time 2 * (k -
// 1). The tests choose picks that lie exactly on such points, so rounding plays no part in the
// expected boxes.
class PickSurfaceCube : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProgramState();
    Volume3DState& v = Volume3D;
    v.CubeNX = 8, v.CubeNY = 6, v.CubeNZ = 20;
    v.RasterXOrigin = 10, v.RasterYOrigin = 20, v.RasterZOrigin = 0;
    v.CubeXIncrement = 0.5f, v.CubeYIncrement = 1, v.CubeZIncrement = 2;
  }
  // The filled points as (x, y, z, value).
  std::vector<std::array<int, 4>> Filled() const {
    std::vector<std::array<int, 4>> f;
    const TCube3D& c = Volume3D.Cube3DData4;
    // The scan starts at 1 because index 0 is unused, and z runs fastest. Expected lists must
    // therefore be sorted by x, then y, then z.
    for (int i = 1; i < c.Size1; ++i)
      for (int j = 1; j < c.Size2; ++j)
        for (int k = 1; k < c.Size3; ++k)
          if (c.At(i, j, k) != 0) f.push_back({i, j, k, c.At(i, j, k)});
    return f;
  }
};

}  // namespace

TEST(PickBoxRange, BoxOfEachChoice) {
  // Choice c + 1 spans p - c div 2 .. p + c div 2 + c mod 2.
  const int first[6] = {10, 10, 9, 9, 8, 8}, last[6] = {10, 11, 11, 12, 12, 13};
  // An even choice cannot be centred on the pick and has its extra point above it: choice 4 means
  // c = 3 and spans 10 - 1 = 9 to 10 + 1 + 1 = 12.
  for (int choice = 1; choice <= 6; ++choice) {
    int32_t a = 0, b = 0;
    PickBoxRange(10, choice, a, b);
    EXPECT_EQ(a, first[choice - 1]) << choice;
    EXPECT_EQ(b, last[choice - 1]) << choice;
    EXPECT_EQ(b - a + 1, choice);
  }
}

TEST_F(PickSurfaceCube, PicksFillTheirBoxesInsideTheCubeOnly) {
  TPickList a, b;
  a.Header.LayerNumber = 7;
  // (11, 22, 10) is point (3, 3, 6); a box of 3 x 1 x 2 points.
  a.Picks = {PickAt(11, 22, 10, 1)};
  // The corner point (1, 1, 1): its box reaches out of the cube on every axis.
  b.Header.LayerNumber = 9;
  b.Picks = {PickAt(10, 20, 0, 2)};
  TPickSurfaceRequest rq;
  rq.ChoiceX = 3, rq.ChoiceY = 1, rq.ChoiceZ = 2;
  EXPECT_EQ(FillPickSurfaceCube({a, b}, rq, Volume3D.Cube3DData4), 0);
  // The corner pick's box spans x = 0..2, and the part at 0 is cut off, which leaves 1 and 2. The
  // values are the layer numbers 9 and 7 of the two lists, not the pick codes 2 and 1.
  const std::vector<std::array<int, 4>> expected = {{1, 1, 1, 9}, {1, 1, 2, 9}, {2, 1, 1, 9}, {2, 1, 2, 9},
                                                    {2, 3, 6, 7}, {2, 3, 7, 7}, {3, 3, 6, 7}, {3, 3, 7, 7},
                                                    {4, 3, 6, 7}, {4, 3, 7, 7}};
  EXPECT_EQ(Filled(), expected);
  EXPECT_EQ(Volume3D.Cube3DData4.Size1, 9);
  EXPECT_EQ(Volume3D.Cube3DData4.Size3, 21);
}

TEST_F(PickSurfaceCube, CodesAreChosenAndThoseBeyond16BitsCountedNotWrapped) {
  TPickList a;
  a.Header.LayerNumber = 5;
  // 70000 would wrap to 4464 and -40000 to 25536.
  a.Picks = {PickAt(10, 20, 0, 3), PickAt(11, 20, 0, 4), PickAt(12, 20, 0, 70000), PickAt(13, 20, 0, -40000)};
  TPickSurfaceRequest rq;
  rq.ChoiceX = rq.ChoiceY = rq.ChoiceZ = 1;
  rq.UsePickCode = true;
  // Code 4 is not in the list and is passed over without being counted. The result is therefore 2,
  // for the two chosen codes that do not fit, and only code 3 reaches the cube.
  rq.Codes = {3, 70000, -40000};
  EXPECT_EQ(FillPickSurfaceCube({a}, rq, Volume3D.Cube3DData4), 2);
  EXPECT_EQ(Filled(), (std::vector<std::array<int, 4>>{{1, 1, 1, 3}}));
  // Without pick codes the file's layer number is the value; a layer number
  // beyond 16 bits counts once per pick.
  rq.UsePickCode = false;
  EXPECT_EQ(FillPickSurfaceCube({a}, rq, Volume3D.Cube3DData4), 0);
  // The list of codes has no effect in this mode, so the pick with code 4 is filled in as well.
  EXPECT_EQ(Filled().size(), 4u);
  a.Header.LayerNumber = 65536;
  EXPECT_EQ(FillPickSurfaceCube({a}, rq, Volume3D.Cube3DData4), 4);
  // The four points of the call before are gone, so each fill starts from an empty cube even if
  // nothing can be stored.
  EXPECT_TRUE(Filled().empty());
  // Description-file cubes count time down from their top.
  a.Header.LayerNumber = 1;
  a.Picks = {PickAt(10, 20, 4, 1)};
  // Counted from zero, the time 4 would fall on point 4 / 2 + 1 = 3 instead.
  rq.FromTop = true, rq.ZTop = 30;
  FillPickSurfaceCube({a}, rq, Volume3D.Cube3DData4);
  EXPECT_EQ(Filled(), (std::vector<std::array<int, 4>>{{1, 1, 14, 1}}));  // (30 - 4) / 2 + 1
}

namespace {

class PickSurfaceServices : public window3dtest::SavingServices {
 public:
  void RunUse3DInterpolation(TUse3DInterpolationForm& form) override {
    caption = form.windowTitle().toStdString();
    // The items count from 0 and the choices from 1, so index 2 sets the z choice to 3 and index 0
    // keeps x and y at a single point.
    form.XInterGroup->SetItemIndex(0);
    form.YInterGroup->SetItemIndex(0);
    form.ZInterGroup->SetItemIndex(2);
    form.CloseButton->click();
  }
  std::string caption;
};

class PickSurfaceWindowTest : public window3dtest::Window3DTest {
 protected:
  void SetUp() override {
    Window3DTest::SetUp();
    // Comes after the base set-up, so that the base cannot put other services in place of these.
    SetInterpretation3DServices(&surfaces);
  }
  PickSurfaceServices surfaces;
};

}  // namespace

TEST_F(PickSurfaceWindowTest, MenuFillsTheCubeFromChosenPickFiles) {
  ASSERT_TRUE(Volume3D.Data3DLoaded);
  TPickList list;
  list.Header.LayerNumber = 4;
  list.Picks = {PickAt(1.0, 2.0, 20, 1)};
  bool error = true;
  std::filesystem::create_directories(project.root() / "LINEDATA");
  SavePickFile(1, list, error, "SURF");
  ASSERT_FALSE(error) << (prompter->shown.empty() ? "" : prompter->shown[0].text);
  // The answer has to be queued beforehand, because trigger() runs the whole action, file choice
  // and dialog included, before it returns.
  chooser->answers.push_back({project.root().string() + "/LINEDATA/SURF.PCK"});
  // With pick codes off the cube gets the layer number 4, which the pick's own code 1 cannot be
  // mistaken for.
  window->UsePickCode->setChecked(false);
  QAction* item = window->findChild<QAction*>("Picksfor3Dfile1");
  ASSERT_NE(item, nullptr);
  item->trigger();
  EXPECT_EQ(surfaces.caption, "3D-picks");
  EXPECT_EQ(Volume3D.Interpol3DZChoice, 3);
  const TCube3D& c = Volume3D.Cube3DData4;
  ASSERT_EQ(c.Size1, Volume3D.CubeNX + 1);
  // Turns the pick's position into point numbers from 1 with the loaded cube's own raster. The z
  // choice 3 then fills z - 1 to z + 1, so z + 2 must be empty.
  const int x = int(std::lrint((1.0 - Volume3D.RasterXOrigin) / Volume3D.CubeXIncrement)) + 1;
  const int y = int(std::lrint((2.0 - Volume3D.RasterYOrigin) / Volume3D.CubeYIncrement)) + 1;
  const int z = int(std::lrint((20 - Volume3D.RasterZOrigin) / Volume3D.CubeZIncrement)) + 1;
  EXPECT_EQ(c.At(x, y, z - 1), 4);
  EXPECT_EQ(c.At(x, y, z + 1), 4);
  EXPECT_EQ(c.At(x, y, z + 2), 0);
  EXPECT_TRUE(window->Cube3DOptions->Cube3DShading->isChecked());
  EXPECT_EQ(window->Cube3DOptions->Cube3DFullColorBox->checkedId(), 1);
  // Unticking empties the cube.
  item->trigger();
  EXPECT_TRUE(Volume3D.Cube3DData4.Empty());
}
