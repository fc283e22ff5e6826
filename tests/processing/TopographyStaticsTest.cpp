// Elevation statics: the indexed quadrant rule against the scan, and the
// correction of traces recorded on a sloping surface.
#include <gtest/gtest.h>

#include <fstream>
#include <random>

#include "WholeFileTestSupport.h"
#include "core/UnitFactors.h"
#include "processing/TopographyStatics.h"
#include "state/OneDProcessingState.h"

namespace {

using wtest::EditStepTest;

TopographyPointTable Table(const std::vector<std::array<double, 3>>& rows) {
  TopographyPointTable t;
  for (const auto& [x, y, e] : rows) {
    t.X.push_back(x);
    t.Y.push_back(y);
    t.E.push_back(e);
  }
  return t;
}

// Bit for bit, as the scan of every point gives it.
void ExpectSameAsScan(const TopographyPointTable& points, const std::vector<std::array<double, 2>>& queries) {
  const TopographyIndex index(points);
  for (const bool squares : {false, true})
    for (const auto& [x, y] : queries) {
      const double scan = TopographyElevationAt(points, x, y, squares);
      const double fast = index.ElevationAt(x, y, squares);
      EXPECT_TRUE(scan == fast || (std::isnan(scan) && std::isnan(fast)))
          << "at (" << x << ", " << y << ") squares " << squares << ": " << fast << " for " << scan;
    }
}

TEST(TopographyIndexTest, EqualsTheScanWhereDistancesTie) {
  // A grid whose points repeat with other elevations: every query on a node,
  // an edge midpoint or a cell centre meets equal distances, and the first
  // point of them must win in each quadrant.
  std::vector<std::array<double, 3>> rows;
  for (int copy = 0; copy < 3; ++copy)
    for (int i = 0; i < 12; ++i)
      for (int j = 0; j < 9; ++j) rows.push_back({double(i), double(j), 100.0 * copy + i + 0.01 * j});
  std::vector<std::array<double, 2>> queries;
  for (double x = -2; x <= 13; x += 0.5)
    for (double y = -2; y <= 10; y += 0.5) queries.push_back({x, y});
  ExpectSameAsScan(Table(rows), queries);
}

TEST(TopographyIndexTest, EqualsTheScanOnScatteredAndDegenerateTables) {
  std::mt19937 random(7);
  std::uniform_real_distribution<double> u(-500, 500);
  std::vector<std::array<double, 3>> scattered;
  for (int k = 0; k < 4000; ++k) scattered.push_back({u(random), u(random), u(random)});
  std::vector<std::array<double, 2>> queries;
  for (int k = 0; k < 400; ++k) queries.push_back({u(random) * 1.3, u(random) * 1.3});
  queries.push_back({scattered[17][0], scattered[17][1]});  // on a point: its own z

  const double nan = std::nan("");
  const std::vector<std::pair<const char*, std::vector<std::array<double, 3>>>> tables = {
      {"scattered", scattered},
      {"one line along x: quadrants above and below share it", {{0, 0, 1}, {1, 0, 2}, {2, 0, 3}, {3, 0, 4}}},
      {"all on one spot", {{5, 5, 1}, {5, 5, 2}, {5, 5, 3}}},
      {"points no finite distance reaches", {{nan, 0, 9}, {1e300, 0, 8}, {2, 2, 7}, {-2, -2, 6}}},
      {"empty", {}},
  };
  for (const auto& [what, rows] : tables) {
    SCOPED_TRACE(what);
    std::vector<std::array<double, 2>> q = queries;
    q.insert(q.end(), {{0, 0}, {1.5, 0}, {5, 5}, {2, 2}, {-10, 3}, {nan, 1}});
    ExpectSameAsScan(Table(rows), q);
  }
}

TEST(TopographyIndexTest, NearestOfAQuadrantIsTheFirstOfEqualDistances) {
  const TopographyPointTable t = Table({{1, 1, 0}, {-1, 1, 0}, {1, 1, 0}, {1, -1, 0}, {-1, -1, 0}});
  const TopographyIndex index(t);
  const int64_t expected[4] = {0, 3, 4, 1};
  for (int q = 0; q < 4; ++q) {
    double d = 0;
    EXPECT_EQ(index.Nearest(q, 0, 0, false, d), expected[q]) << "quadrant " << q + 1;
  }
}

class TopographyTest : public EditStepTest {
 protected:
  static constexpr float kDt = 0.5f;  // ns
  static constexpr int kSamples = 200;

  // Traces at x = 0, 1, ... on a surface of elevation z(x) (altitudes), each
  // with a spike where a flat reflector at elevation zr is seen; trace-header
  // coordinates and elevations.
  void SlopingSurface(const std::vector<double>& z, double zr, double v) {
    MakeProfile(int(z.size()), kSamples,
                [=](int t, int s) {
                  const double time = 2 * (z[size_t(t - 1)] - zr) / v;
                  return s == int(std::nearbyint(time / kDt)) + 1 ? 1000.0f : 0.0f;
                },
                [=](int t, TTraceRecordWithSamples& h) {
                  h.ShotX = h.ReceiverX = t - 1;
                  h.ShotZ = h.ReceiverZ = z[size_t(t - 1)];
                },
                3, kDt);
  }
  static double VelocityFactor() {
    float f = 1, tf = 1;
    std::string caption;
    DimensionFactors(f, tf, caption, true);
    return f;
  }
  void WriteTopography(const std::vector<std::array<double, 3>>& rows) {
    topography = (project.root() / "topo.txt").string();
    std::ofstream out(topography);
    for (const auto& [x, y, e] : rows) out << x << ' ' << y << ' ' << e << '\n';
    OneDDialog.TopographyFileName = topography;
  }
  static int Peak(const std::vector<float>& trace) {
    return int(std::max_element(trace.begin(), trace.end()) - trace.begin()) + 1;
  }
  std::string topography;
};

TEST_F(TopographyTest, FlatReflectorUnderASlopingSurfaceComesOutFlat) {
  const double v = 0.1;  // m/ns
  std::vector<double> z;
  for (int k = 0; k < 11; ++k) z.push_back(3.0 - 0.23 * k);
  struct Case {
    const char* what;
    int elevations;  // 0 topography file, 1 trace headers
  };
  for (const Case c : {Case{"trace-header elevations", 1}, Case{"topography file along the line", 0}}) {
    SCOPED_TRACE(c.what);
    ResetProgramState();
    SlopingSurface(z, -1.0, v);
    std::vector<std::array<double, 3>> rows;
    for (size_t k = 0; k < z.size(); ++k) rows.push_back({double(k), 0.0, z[k]});
    WriteTopography(rows);
    Step("correct 3Dtopography", 0, 0, 0, float(v / VelocityFactor()), 1, c.elevations);
    const wtest::WrittenProfile out = RunToOutput();
    ASSERT_EQ(out.data.size(), z.size());
    const int S = int(std::nearbyint(2 * (z.front() - z.back()) / v / kDt));
    EXPECT_EQ(out.header.NumberOfSamples, kSamples + S);
    const int first = Peak(out.data[0]);
    for (size_t k = 0; k < out.data.size(); ++k) {
      EXPECT_NEAR(Peak(out.data[k]), first, 1) << "trace " << k + 1;
      EXPECT_DOUBLE_EQ(out.traces[k].ShotZ, z.front());
      EXPECT_DOUBLE_EQ(out.traces[k].ReceiverZ, z.front());
    }
    // The highest trace stays where it was; the lowest moves by S.
    EXPECT_EQ(first, int(std::nearbyint(2 * (z.front() + 1.0) / v / kDt)) + 1);
    EXPECT_NEAR(wtest::LastFlowEntry(out.header.HeaderProcessingFlow).Value[2], z.front(), 1e-5);
  }
}

TEST_F(TopographyTest, DepthsDelayTheShallowestTraces) {
  // As depths the same numbers turn the slope round: the shallowest trace
  // (smallest z) is the reference and stays, the deepest moves by S.
  const double v = 0.1;
  SlopingSurface({0.0, 1.0, 2.0}, 0.0, v);
  WriteTopography({{0, 0, 0}, {1, 0, 1}, {2, 0, 2}});
  Step("correct 3Dtopography", 0, 0, 0, float(v / VelocityFactor()), 1, 1);
  CurrentStep.CurStepParam4 = 1;
  const wtest::WrittenProfile in = wtest::ReadWrittenProfile(Files.DataFileNames[1]);
  const wtest::WrittenProfile out = RunToOutput();
  const int S = int(std::nearbyint(2 * 2.0 / v / kDt));
  ASSERT_EQ(out.data.size(), 3u);
  EXPECT_EQ(Peak(out.data[0]), Peak(in.data[0]));
  EXPECT_EQ(Peak(out.data[2]), Peak(in.data[2]) + S);
}

TEST_F(TopographyTest, RefusalsComeBeforeAnyOutput) {
  struct Case {
    const char* what;
    std::vector<std::array<double, 3>> topography;
    float velocity;
    bool manualAbove;
    std::string message;  // "" : runs
  };
  const std::vector<Case> cases = {
      {"equal elevations", {{0, 0, 5}, {1, 0, 5}}, 0.1f, false, "topography values not correct -please check topography file "},
      {"velocity 0", {{0, 0, 5}, {1, 0, 6}}, 0.0f, false, "velocity <= 0"},
      {"no topography file", {}, 0.1f, false, "no topography file loaded"},
      {"equal elevations under a manual reference above them", {{0, 0, 5}, {1, 0, 5}}, 0.1f, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetProgramState();
    SlopingSurface({5, 5, 5}, 0, 0.1);
    if (!c.topography.empty()) WriteTopography(c.topography);
    if (c.topography.empty()) OneDDialog.TopographyFileName.clear();
    Step("correct 3Dtopography", 0, 0, 7, c.velocity / float(VelocityFactor()), 1, 0);
    CurrentStep.CurStepParam8 = c.manualAbove ? 1 : 0;
    const bool ran = Run();
    if (c.message.empty()) {
      EXPECT_TRUE(ran);
      EXPECT_TRUE(OutputExists());
      continue;
    }
    EXPECT_FALSE(ran);
    EXPECT_TRUE(cancelFlag);
    const std::string expected = c.message.back() == ' ' ? c.message + topography : c.message;
    EXPECT_TRUE(prompter->sawText(expected)) << expected;
    EXPECT_FALSE(std::filesystem::exists(project.procData() / "LINE1.01T"));
  }
}

TEST_F(TopographyTest, TraceOnATopographyPointTakesItsElevation) {
  // Trace 2 stands on the point of elevation 9; its neighbours would average
  // to something else.
  SlopingSurface({0, 0, 0}, 0, 0.1);
  WriteTopography({{0, 0, 1}, {1, 0, 9}, {2, 0, 1}, {0.5, 1, 1}});
  Step("correct 3Dtopography", 0, 0, 0, float(0.1 / VelocityFactor()), 1, 0);
  const wtest::WrittenProfile out = RunToOutput();
  // Altitudes: the 9 m trace is the reference and is not moved at all.
  EXPECT_EQ(Peak(out.data[1]), 1);
}

TEST_F(TopographyTest, ProjectionOntoTheLineAxis) {
  // Receivers along x at 0, 1, 2.5, 3, 4 (trace-header coordinates) with
  // stored distances that are wrong, on a surface sloping by 0.5 per metre.
  const std::vector<double> x = {0, 1, 2.5, 3, 4};
  struct Case {
    const char* what;
    int32_t pureProjection, equidistant;
    double lineEnd;  // LinePositionEnd of a line whose start lies at 0
    bool projected, corrected;
    int traces;
  };
  const Case cases[] = {
      {"project and correct", 0, 0, 0, true, true, 5},
      {"only project-no correct", 1, 0, 0, true, false, 5},
      {"a line not along x is corrected without projection", 0, 0, 1, false, true, 5},
      {"projected and made equidistant", 0, 1, 0, true, true, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetProgramState();
    prompter->clear();
    MakeProfile(int(x.size()), kSamples, [](int t, int s) { return s == 20 ? float(t) : 0.0f; },
                [&](int t, TTraceRecordWithSamples& h) {
                  h.ShotX = h.ReceiverX = x[size_t(t - 1)];
                  h.ShotY = h.ReceiverY = 0;
                  h.Distance = 100 + t;
                },
                3, kDt);
    Profile.ProfileStart = 0;
    Profile.ProfileEnd = 4;
    Profile.LinePosition = 0;
    Profile.LinePositionEnd = c.lineEnd;
    RewriteInputHeader();
    SaveCurrentHeaderGlobals();
    WriteTopography({{0, 0, 10}, {2, 0, 9}, {4, 0, 8}, {6, 0, 7}, {0, 2, 10}, {4, 2, 8}});
    Step("correct 3Dtopography", 0, 0, 0, float(0.1 / VelocityFactor()), 1, 0);
    CurrentStep.CurStepParam5 = 1;
    CurrentStep.CurStepParam6 = c.equidistant;
    CurrentStep.CurStepParam7 = c.pureProjection;
    const wtest::WrittenProfile out = RunToOutput();
    ASSERT_EQ(out.data.size(), size_t(c.traces));
    if (!c.projected) {
      EXPECT_TRUE(prompter->sawText("projection only possible for lines strictly orientated into x- or y-direction"));
      EXPECT_EQ(out.traces[0].Distance, 101);
    } else if (c.equidistant) {
      for (int t = 1; t <= c.traces; ++t) EXPECT_NEAR(out.traces[size_t(t - 1)].Distance, t - 1, 1e-9) << t;
      EXPECT_FLOAT_EQ(out.header.TraceIncrement, 1.0f);
    } else {
      // Distances along the axis from the line start.
      for (size_t k = 0; k < x.size(); ++k) EXPECT_NEAR(out.traces[k].Distance, x[k], 1e-9) << k;
      EXPECT_FLOAT_EQ(out.header.TraceIncrement, 1.0f);
      EXPECT_DOUBLE_EQ(out.header.ProfileEnd, 4);
    }
    if (c.corrected) {
      // The reference is the table's highest point; room for its lowest (7 m).
      EXPECT_EQ(out.traces[0].ReceiverZ, 10);
      EXPECT_EQ(out.header.NumberOfSamples, kSamples + int(std::nearbyint(2 * 3.0 / 0.1 / kDt)));
    } else {
      EXPECT_EQ(out.header.NumberOfSamples, kSamples);
      for (size_t k = 0; k < x.size(); ++k) {
        EXPECT_EQ(Peak(out.data[k]), 20) << k;
        // The elevations the projection put into the headers stay.
        EXPECT_NEAR(out.traces[k].ReceiverZ, 10 - 0.5 * x[k], 1e-9) << k;
      }
    }
  }
}

}  // namespace
