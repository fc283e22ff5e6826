// Elevations from x-z topography tables and the change between positions
// along the ground and horizontal ones (checked with numpy).
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>
#include <cmath>
#include <random>

#include "GeometryInputFixture.h"
#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "core/TopographyFiles.h"
#include "state/GlobalSettings.h"
#include "state/ProfileState.h"

namespace {

using gtest_core::GeometryInputTest;

// Adds a small profile writer to the shared fixture. The failed flag starts as true, so a first
// import that does not clear it is noticed.
class TopographyFilesTest : public GeometryInputTest {
 protected:
  // Traces at 0, 1, 2, ... with the shot and receiver x and distance given.
  std::string MakeProfile(std::vector<double> x) {
    Profile.TraceIncrement = 1;
    Profile.TimeIncrement = 0.2f;
    Profile.ProfileDirectionAxis = "X";
    Profile.StartX = 0, Profile.EndX = 50;
    return WriteProfile("TOPO", int(x.size()), [=](int t, TTraceRecordWithSamples& h) {
      h.ShotX = h.ReceiverX = h.Distance = x[size_t(t - 1)];
      // -7 and -9 are markers that the tables in these tests do not produce, so a header field
      // still holding them was not written by the import.
      h.ShotZ = h.ReceiverZ = -7;
      h.CMPX = -9;
    });
  }
  bool failed = true;
};

TEST_F(TopographyFilesTest, ElevationsAndTheTwoSurfaceOptions) {
  // The rows are out of order, follow a heading and mix blank and comma as separators. Sorted,
  // they describe a slope from (0, 100) to (10, 110), which is sqrt(200) = 14.142 long on the
  // ground.
  const std::string table = WriteText("HILL.TOP", "x z\n10 110\n0,100\n");
  const double root200 = std::sqrt(200.0);
  struct Case {
    const char* what;
    bool useTraceX, apply, along;
    std::vector<double> x;  // header x and distance
    std::vector<double> shotX, shotZ, distance;
  };
  // Past the last point the surface goes on level at 110. A header x of 20 taken along the surface
  // uses 14.142 for the slope and leaves 5.858, giving x = 15.858. The other way, a distance of 30
  // becomes 14.142 + 20 = 34.142. At the nominal position the header x is ignored: the traces lie
  // at 0, 1 and 2 and get 100, 101 and 102.
  const Case cases[] = {
      {"at the header x", true, false, false, {5, 3, 12}, {5, 3, 12}, {105, 103, 110}, {5, 3, 12}},
      {"at the nominal position", false, false, false, {5, 3, 12}, {5, 3, 12}, {100, 101, 102}, {5, 3, 12}},
      {"header x along the surface", true, true, false, {5, 20, 0},
       {5 * 10 / root200, 10 + (20 - root200), 0}, {100 + 5 * 10 / root200, 110, 100}, {5, 20, 0}},
      {"distance along the surface", true, false, true, {10, 5, 30},
       {10, 5, 30}, {110, 105, 110}, {root200, root200 / 2, root200 + 20}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Written anew for each case, because the import changes the headers of the file in place.
    const std::string data = MakeProfile(c.x);
    ImportTopographyFile(failed, data, table, true, true, c.useTraceX, c.apply, c.along);
    ASSERT_FALSE(failed);
    const auto h = Headers(data);
    for (size_t k = 0; k < h.size(); ++k) {
      SCOPED_TRACE(k + 1);
      EXPECT_NEAR(h[k].ShotX, c.shotX[k], 1e-9);
      EXPECT_NEAR(h[k].ShotZ, c.shotZ[k], 1e-9);
      EXPECT_EQ(h[k].ReceiverX, h[k].ShotX);
      EXPECT_EQ(h[k].ReceiverZ, h[k].ShotZ);
      // Shot and receiver share one x, so the point between them must have it too.
      EXPECT_EQ(h[k].CMPX, h[k].ShotX);
      EXPECT_NEAR(h[k].Distance, c.distance[k], 1e-9);
    }
  }
  EXPECT_TRUE(prompter->shown.empty());
  EXPECT_EQ(Files.OutputDataFileName, "");  // this routine keeps the scratch name to itself
}

TEST_F(TopographyFilesTest, WithoutAPointAtZeroOnlyTheElevationsAreWritten) {
  const std::string data = MakeProfile({5, 20});
  // The table starts at x = 1, so there is no origin from which to measure along the ground. Both
  // surface options are on but are dropped with a message, and the import still succeeds.
  ImportTopographyFile(failed, data, WriteText("OFF.TOP", "1 100\n11 110\n"), true, false, true, true, true);
  EXPECT_FALSE(failed);
  EXPECT_TRUE(prompter->sawText("xz topography must have a value at x=0"));
  const auto h = Headers(data);
  EXPECT_EQ(h[0].ShotX, 5);
  // Interpolated between the two rows: 100 + 10 * (5 - 1) / 10 = 104. The second trace at 20 lies
  // past the table and gets its last elevation.
  EXPECT_NEAR(h[0].ShotZ, 104, 1e-12);
  EXPECT_EQ(h[1].ShotZ, 110);
  EXPECT_EQ(h[0].ReceiverZ, -7);
  EXPECT_EQ(h[0].CMPX, -9);  // only with shot and receiver
  EXPECT_EQ(h[1].Distance, 20);
}

TEST_F(TopographyFilesTest, AFirstReceiverBelowZeroMovesTheProfileRangeAfterTheRewrite) {
  const std::string data = MakeProfile({-2, 3, 4});
  // Only receivers are set here. The first one lies at -2, so the range of length 2 moves as a
  // whole and ends at 0.
  ImportTopographyFile(failed, data, WriteText("R.TOP", "-5 1\n5 2\n"), false, true, true, false, false);
  ASSERT_FALSE(failed);
  // The profile ran from 0 to 2.
  EXPECT_EQ(Profile.ProfileStart, -2);
  EXPECT_EQ(Profile.ProfileEnd, 0);
  // Clearing the profile first makes sure that the values checked below come from the header file
  // and not from memory.
  ResetProfileState();
  Files.HeaderFileName = HeaderFileNameFromDataName(data);
  ReadParameterFile(1, 1, 0);
  EXPECT_EQ(Profile.StartX, -2);
  EXPECT_EQ(Profile.EndX, 0);

  // A failed rewrite leaves trace file and header as they were.
  const std::string again = MakeProfile({-2, 3, 4});
  const std::string header = Bytes(Files.HeaderFileName), traces = Bytes(again);
  // With the disk check on and only 100 free, the rewrite cannot go ahead.
  GlobalSettings.CheckDiskSpaceSetting = 1;
  machine->free = 100;
  ImportTopographyFile(failed, again, WriteText("R.TOP", "-5 1\n5 2\n"), false, true, true, false, false);
  EXPECT_TRUE(failed);
  EXPECT_EQ(Bytes(HeaderFileNameFromDataName(again)), header);
  EXPECT_EQ(Bytes(again), traces);
  // The range must move only after a successful rewrite; otherwise memory and the unchanged header
  // would disagree.
  EXPECT_EQ(Profile.ProfileStart, 0);
}

TEST_F(TopographyFilesTest, TheFirst65000PointsAndAMissingTable) {
  std::string text;
  for (int k = 0; k < 65000; ++k) text += std::to_string(k) + " " + std::to_string(k % 7) + "\n";
  // Row 65,001 lies exactly at the trace's x. Had it been read, the elevation would be 999;
  // instead the last kept row is held, with 64999 % 7 = 4.
  text += "1000000 999\n";
  const std::string data = MakeProfile({1000000});
  ImportTopographyFile(failed, data, WriteText("BIG.TOP", text), true, false, true, false, false);
  ASSERT_FALSE(failed);
  EXPECT_EQ(Headers(data)[0].ShotZ, 64999 % 7);
  const std::string missing = (project.root() / "ASCII" / "NONE.TOP").string();
  const std::string before = Bytes(data);
  ImportTopographyFile(failed, data, missing, true, true, false, false, false);
  EXPECT_TRUE(failed);
  EXPECT_TRUE(prompter->sawText("error during opening topography file " + missing));
  // The table is missing, so the trace file must keep its bytes.
  EXPECT_EQ(Bytes(data), before);
}

// The lookup by halving equals a scan over all points that keeps the earlier
// of equally near points, on tables full of repeated x.
TEST(Topography, ElevationLookupEqualsTheScanOverAllPoints) {
  // The fixed seed keeps the tables the same in repeated runs.
  std::mt19937 random(3);
  std::uniform_int_distribution<int> key(-6, 6);
  std::uniform_real_distribution<double> height(0, 100);
  for (int round = 0; round < 100; ++round) {
    TopographyPoints p;
    // One to 13 points on a grid of 0.5 from -3 to 3, so that equal x values are frequent.
    for (int k = 0; k < 1 + round % 13; ++k) p.X.push_back(key(random) * 0.5), p.Z.push_back(height(random));
    SortTopographyPoints(p);
    // The steps of 0.125 are exact in binary, so x meets the points themselves as well as places
    // between them and beyond both ends.
    for (double x = -4; x <= 4; x += 0.125) {
      int64_t left = -1, right = -1;
      for (int64_t k = 0; k < int64_t(p.Count()); ++k) {
        const double d = x - p.X[size_t(k)];
        // The strict comparison keeps the earlier of points with equal x. This makes the order
        // left by the sort part of what is tested.
        if (d >= 0 && (left < 0 || d < x - p.X[size_t(left)])) left = k;
        if (d <= 0 && (right < 0 || std::fabs(d) < std::fabs(x - p.X[size_t(right)]))) right = k;
      }
      // With a neighbour on one side only, its elevation is held. On a point, left and right have
      // the same x, and skipping the interpolation avoids a division by zero.
      double want = p.Z[size_t(left >= 0 ? left : right)];
      if (left >= 0 && right >= 0 && p.X[size_t(right)] - p.X[size_t(left)] > 0)
        want = p.Z[size_t(left)] + (x - p.X[size_t(left)]) * (p.Z[size_t(right)] - p.Z[size_t(left)]) /
                                       (p.X[size_t(right)] - p.X[size_t(left)]);
      double z = -1;
      ASSERT_TRUE(TopographyElevationAt(p, x, z));
      // Compared exactly, so a change in the order of the arithmetic in the lookup can fail here
      // by rounding alone.
      EXPECT_EQ(z, want) << x;
    }
  }
  TopographyPoints none;
  double z = 5;
  EXPECT_FALSE(TopographyElevationAt(none, 1, z));
  // An empty table returns false and leaves the output alone.
  EXPECT_EQ(z, 5);
}

TEST_F(TopographyFilesTest, SurfaceLengthsAgreeWithNumpy) {
  std::mt19937 random(9);
  std::uniform_real_distribution<double> unit(0, 1);
  TopographyPoints p;
  // The first point lies at 0, which the split into two branches needs. The loop leaves x one step
  // past the last point, so the ranges below run beyond the table.
  double x = 0;
  for (int k = 0; k < 30; ++k) {
    p.X.push_back(x), p.Z.push_back(100 + 20 * unit(random));
    x += 0.5 + 3 * unit(random);
  }
  // The mirrored points make the negative branch.
  for (int k = 1; k < 30; ++k) p.X.push_back(-p.X[size_t(k)]), p.Z.push_back(p.Z[size_t(k)]);
  // The mirrored points were appended after the positive ones and start at k = 1, so that x = 0 is
  // not doubled. They have to be sorted before the split.
  SortTopographyPoints(p);
  TopographyBranch positive, negative;
  ASSERT_TRUE(SplitTopographyAtZero(p, positive, negative));
  QJsonArray bx, bz, plan, along, surface, planX, planZ;
  for (size_t k = 0; k < positive.Count(); ++k) bx.append(positive.X[k]), bz.append(positive.Z[k]);
  for (double d = 0; d < x + 10; d += 0.77) {
    plan.append(d);
    const double s = PlanToSurfacePositive(positive, d);
    along.append(s);
    EXPECT_EQ(PlanToSurfaceNegative(negative, -d), d == 0 ? 0.0 : -s) << d;
  }
  for (double s = 0; s < 2 * x + 10; s += 0.91) {
    // px goes in as a length along the surface and comes back as the horizontal position, with the
    // elevation there in pz.
    double px = s, pz = 0;
    SurfaceToPlanPositive(positive, px, pz);
    surface.append(s), planX.append(px), planZ.append(pz);
    double nx = -s, nz = 0;
    SurfaceToPlanNegative(negative, nx, nz);
    // The table is symmetric about 0, so the negative branch must give the same numbers with the
    // sign of x turned. This covers it without a second comparison with numpy.
    EXPECT_EQ(nx, -px) << s;
    EXPECT_EQ(nz, pz) << s;
  }
  EXPECT_TRUE(PositionOracle({"surface", WriteJson("surface.json", QJsonDocument(QJsonObject{{"x", bx},
                                                                                              {"z", bz},
                                                                                              {"plan", plan},
                                                                                              {"along", along},
                                                                                              {"surface", surface},
                                                                                              {"planx", planX},
                                                                                              {"planz", planZ}}))}));
  // The elevation lookup is numpy's interpolation with the ends held.
  QJsonArray tx, tz, queries, got;
  for (size_t k = 0; k < p.Count(); ++k) tx.append(p.X[k]), tz.append(p.Z[k]);
  // Starts and ends outside the table, so the held end values are compared too.
  for (double q = -x - 5; q < x + 5; q += 0.53) {
    double z = 0;
    TopographyElevationAt(p, q, z);
    queries.append(q), got.append(z);
  }
  EXPECT_TRUE(PositionOracle({"interp", WriteJson("elevation.json", QJsonDocument(QJsonObject{
                                                                        {"t", tx}, {"v", tz}, {"queries", queries},
                                                                        {"got", got}, {"tol", 1e-12}, {"ends", "hold"}}))}));
}

}  // namespace
