/*
 * Checks the tracing of rays from receivers back to the source, the smoothing of traced paths and
 * the text form of rays. A solver pass first fills a grid of times; the tracers then walk down
 * those times and store nodes and lengths through the pointers of a TRayTables. In the traced
 * point lists entry 0 is the source itself, so the checks start at index 1.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "GridFixture.h"
#include "modelling/engines/GridRays.h"
#include "modelling/engines/GridResultFiles.h"
#include "support/TempFolder.h"

using namespace gtest_grid;

namespace {

// tables() hands out pointers to these members, so the object must stay in place for as long as
// the returned TRayTables is used.
struct Rays {
  TRayNodeTable cols, rows;
  TRaySegmentTable segments;
  std::vector<float> totals;
  TRayTables tables() {
    TRayTables t;
    t.Columns = &cols;
    t.Rows = &rows;
    t.Segments = &segments;
    t.Totals = &totals;
    t.Lengths = true;
    return t;
  }
};

// Distance of node (c, r) from the segment between a and b.
double OffLine(double c, double r, double ax, double az, double bx, double bz) {
  const double dx = bx - ax, dz = bz - az, len2 = dx * dx + dz * dz;
  // The foot of the perpendicular is clamped to the segment, so a node past an end is measured to
  // that end. When a and b coincide, f = 0 gives the distance to a.
  const double f = len2 > 0 ? std::clamp(((c - ax) * dx + (r - az) * dz) / len2, 0.0, 1.0) : 0.0;
  return std::hypot(c - (ax + f * dx), r - (az + f * dz));
}

TEST(GridRays, ExactRaysInAHomogeneousRasterAreStraight) {
  const TTravelTimeGrid T = SolveGrid(61, 61, 1.0, [](int, int) { return 0.5; }, 31, 31, false);
  std::vector<int32_t> cols{31}, rows{31};
  for (int k = 0; k < 24; ++k) {
    const double a = k * 2 * M_PI / 24;
    cols.push_back(31 + int(std::lround(25 * std::cos(a))));
    rows.push_back(31 + int(std::lround(25 * std::sin(a))));
  }
  cols.push_back(58);  // beside the source's row: every step one column
  rows.push_back(31);
  cols.push_back(31);  // on the source
  rows.push_back(31);
  Rays rays;
  TRayTables t = rays.tables();
  const int n = int(cols.size());
  TraceExactRays(T, cols, rows, n, t);
  for (int r = 1; r < n; ++r) {
    SCOPED_TRACE(r);
    const auto& rc = rays.cols[size_t(r)];
    const auto& rr = rays.rows[size_t(r)];
    ASSERT_FALSE(rc.empty());
    EXPECT_EQ(rc.front(), cols[size_t(r)]);
    EXPECT_EQ(rc.back(), 31);
    EXPECT_EQ(rr.back(), 31);
    for (size_t m = 0; m < rc.size(); ++m)
      EXPECT_LE(OffLine(rc[m], rr[m], cols[size_t(r)], rows[size_t(r)], 31, 31), 1.0) << m;
    // Totals are path lengths, not times: a receiver 25 nodes away gives about 25, although its
    // time is 12.5. The 1e-9 covers the receiver on the source, where the distance is 0.
    const double distance = std::hypot(cols[size_t(r)] - 31, rows[size_t(r)] - 31);
    EXPECT_NEAR(rays.totals[size_t(r)], distance, 0.02 * distance + 1e-9);
  }
  const auto& row = rays.cols[size_t(n - 2)];
  ASSERT_EQ(row.size(), 28u);
  for (size_t m = 0; m < row.size(); ++m) EXPECT_EQ(row[m], 58 - int(m));
  EXPECT_EQ(rays.cols[size_t(n - 1)].size(), 1u);
  EXPECT_EQ(rays.totals[size_t(n - 1)], 0.0f);
}

TEST(GridRays, GridRaysDescendAndStopInALocalMinimum) {
  TTravelTimeGrid T = SolveGrid(21, 21, 1.0, [](int, int) { return 1.0; }, 11, 11, false);
  // A pit at (3, 3) lower than its neighbours but not 0.
  T.At(3, 3) = 0.5f;
  std::vector<int32_t> cols{11, 18, 3}, rows{11, 11, 3};
  Rays rays;
  TRayTables t = rays.tables();
  TraceGridRays(T, cols, rows, 3, t);
  EXPECT_EQ(rays.cols[1], (std::vector<int32_t>{18, 17, 16, 15, 14, 13, 12, 11}));
  EXPECT_FLOAT_EQ(rays.totals[1], 7.0f);
  // No neighbour of the pit has a lower time, so the ray repeats its own node until it holds 84
  // entries.
  const auto& pit = rays.cols[2];
  EXPECT_EQ(pit.size(), size_t(2 * (21 + 21)));  // to the step limit
  for (int32_t c : pit) EXPECT_EQ(c, 3);
  // Its ray file lines: only the first node, times must fall.
  ResetProgramState();
  TRayRasterParameters p;
  p.DeltaX = 1;
  p.DiscretizationStep = 1;
  const auto file = UniqueTempPath("pit.nra");
  ASSERT_TRUE(WriteRayFile(file.string(), p, T, rays.cols, rays.rows, 3));
  const std::string text = mtest::ReadText(file);
  std::filesystem::remove(file);
  // Nodes count from 1, so node (18, 11) is written as depth 10 and x 17.
  const std::string first = RayFileNodeLine(10, 17, 7) + "\r\n";
  const std::string last = RayFileNodeLine(10, 10, 0) + "\r\n";
  EXPECT_EQ(text.substr(0, 3 + first.size()), "/\r\n" + first);
  const std::string pitRay = "/\r\n" + RayFileNodeLine(2, 2, 0.5) + "\r\n/\r\n/\r\n/\r\n";
  EXPECT_EQ(text.substr(text.size() - pitRay.size() - last.size()), last + pitRay);
}

TEST(GridRays, SmoothingAveragesInnerNodes) {
  TRayNodeTable cols{{}, {1, 2, 3, 4, 5}}, rows{{}, {1, 3, 1, 3, 1}};
  // The 9s are markers that show which segments the smoothing rewrites.
  TRaySegmentTable segments{{}, {9, 9, 9, 9, 9}};
  std::vector<float> totals{0, 0};
  TRayTables t;
  t.Columns = &cols;
  t.Rows = &rows;
  t.Segments = &segments;
  t.Totals = &totals;
  t.Lengths = true;
  SmoothRayPaths(10, 10, 2, t);
  EXPECT_EQ(cols[1], (std::vector<int32_t>{1, 2, 3, 4, 5}));
  // Row 1: round((1 + 1) / 2) = 1, then round((3 + 1) / 2) = 2, round((1 + 2) / 2) = 2 (half to even).
  EXPECT_EQ(rows[1], (std::vector<int32_t>{1, 1, 2, 2, 1}));
  // A node takes half the step before it and half the step after it. The smoothed path starts with
  // steps of 1, sqrt(2) and 1, so its second node gets 0.5 + 0.7071.
  EXPECT_NEAR(segments[1][0], 0.5, 1e-6);
  EXPECT_NEAR(segments[1][1], 0.5 + 0.7071067812, 1e-6);
  EXPECT_NEAR(segments[1][2], 0.7071067812 + 0.5, 1e-6);
  // The last segment keeps its traced value.
  EXPECT_NEAR(totals[1], 0.5 + 2 * (0.5 + 0.7071067812) + 9, 1e-5);
}

}  // namespace
