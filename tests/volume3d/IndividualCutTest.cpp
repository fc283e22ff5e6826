// The plane of the individual cut, its tolerance and its read-outs.
#include <gtest/gtest.h>

#include <QImage>

#include "state/DisplaySettings.h"
#include "state/Volume3DState.h"
#include "state/ProfileState.h"
#include "state/ProgramState.h"
#include "volume3d/data/IndividualCut.h"
#include "volume3d/display/IndCutSketch.h"

namespace {

// Checks the plane laid through three cube points: whether it exists, its azimuth and dip, which
// cells count as lying on it, and how it is sketched. Points unpacks nine numbers as three x, y, z
// triples into slots 1 to 3. IndividualCutPlane turns them into a plane with a tolerance, which
// the azimuth, the on-plane test and the sketch then use, while the dip is taken from the points
// themselves.
TIndCutPoints Points(std::array<int, 9> v) {
  TIndCutPoints p;
  for (int i = 1; i <= 3; ++i) {
    p.X[size_t(i)] = v[size_t(3 * i - 3)];
    p.Y[size_t(i)] = v[size_t(3 * i - 2)];
    p.Z[size_t(i)] = v[size_t(3 * i - 1)];
  }
  return p;
}

class IndividualCutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProgramState();
    // With unit increments, index differences are distances, so the expected angles follow
    // directly from the points.
    Volume3D.CubeXIncrement = 1;
    Volume3D.CubeYIncrement = 1;
    Volume3D.CubeZIncrement = 1;
    Profile.TimeAxisIsTime = false;
  }
};

TEST_F(IndividualCutTest, PlaneToleranceAzimuthAndDip) {
  struct Case {
    const char* name;
    std::array<int, 9> points;
    bool valid;
    double azimuth, dip;
  };
  // Dip is rise over horizontal distance: from (1, 1, 1) to (4, 5, 6) it is 5 over 5, so 45
  // degrees. It doesn't need a valid plane: the collinear points rise 2 over 2.828, which gives
  // 35.264.
  const Case cases[] = {
      {"horizontal", {1, 1, 5, 10, 1, 5, 1, 10, 5}, true, 90, 0},
      // z rises by 1 per 1 along x: dip 45 over the pair's horizontal distance.
      {"dipping along x", {1, 1, 1, 2, 1, 2, 1, 5, 1}, true, 90, 45},
      {"vertical plane x = y", {1, 1, 1, 5, 5, 1, 1, 1, 9}, true, 45, 90},
      {"pair (1, 3) by its distance", {1, 1, 1, 4, 1, 1, 4, 5, 6}, true, 0, 45},
      {"collinear", {1, 1, 1, 2, 2, 2, 3, 3, 3}, false, 90, 35.264389682754654},
      {"coincident", {2, 2, 2, 2, 2, 2, 2, 2, 2}, false, 90, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TIndCutPoints p = Points(c.points);
    const TIndCutPlane plane = IndividualCutPlane(p, 100);
    EXPECT_EQ(plane.Valid, c.valid);
    EXPECT_NEAR(IndCutAzimuth(plane), c.azimuth, 1e-5);
    EXPECT_NEAR(IndCutDip(p), c.dip, 1e-5);
    for (int i = 1; i <= 3; ++i)
      EXPECT_EQ(OnIndividualCut(plane, p.X[size_t(i)], p.Y[size_t(i)], p.Z[size_t(i)]), c.valid);
  }
  // Tolerance: 100 accepts 0.5 in the normalised equation, 10000 accepts 50.
  const TIndCutPoints flat = Points({1, 1, 5, 10, 1, 5, 1, 10, 5});
  EXPECT_TRUE(OnIndividualCut(IndividualCutPlane(flat, 100), 3, 3, 5));
  EXPECT_FALSE(OnIndividualCut(IndividualCutPlane(flat, 100), 3, 3, 6));
  // z 55 is 50 above the plane at z 5 and just accepted; 56 is 51 away.
  EXPECT_TRUE(OnIndividualCut(IndividualCutPlane(flat, 10000), 3, 3, 55));
  EXPECT_FALSE(OnIndividualCut(IndividualCutPlane(flat, 10000), 3, 3, 56));
  EXPECT_EQ(IndCutAzimuthText(90), "azimuth: 90.000 °");
}

TEST_F(IndividualCutTest, SketchLightsThePlaneAndNothingWithoutOne) {
  TIndCutSketchInput in;
  in.Points = Points({1, 1, 5, 10, 1, 5, 1, 10, 5});
  in.XMaxEdit = in.YMaxEdit = in.ZMaxEdit = 10;
  in.XMax = in.YMax = in.ZMax = 10;
  in.DrawPlanePoints = true;
  QImage image(115, 117, QImage::Format_RGB32);
  in.Plane = IndividualCutPlane(in.Points, 100);
  EXPECT_GT(DrawIndCutSketch(image, in), 10);
  const QPoint at = IndCutSketchPosition(image, in, 1, 1, 2);
  // Flipping mirrors z within the maximum of 10, so 8 lands where 2 was.
  in.FlipZ = true;
  EXPECT_EQ(IndCutSketchPosition(image, in, 1, 1, 8), at);
  in.Points = Points({1, 1, 1, 2, 2, 2, 3, 3, 3});
  // The plane is held apart from the points, so it has to be computed again after they change.
  in.Plane = IndividualCutPlane(in.Points, 100);
  EXPECT_EQ(DrawIndCutSketch(image, in), 0);
}

}  // namespace
