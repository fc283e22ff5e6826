// Prestack migration: a point diffractor recorded with many shots and
// receivers focuses at its place, in depth and in time; the offset rules as
// a table on a one-trace survey; topography lookups; and the refusals that
// must leave no output.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "WholeFileTestSupport.h"
#include "processing/FilterStepExecutor.h"
#include "processing/PrestackMigration.h"
#include "processing/PrestackTravelTimes.h"
#include "processing/TopographyStatics.h"
#include "MigrationTestSupport.h"
#include "processing/WholeFileAlgorithms.h"
#include "processing/WholeFileRoutines.h"
#include "state/OneDProcessingState.h"
#include "state/SecondaryWindowState.h"

namespace {

using wtest::WholeFileTest;

struct Trace {
  double shotX, receiverX;
};

class PrestackTest : public WholeFileTest {
 protected:
  void SetUp() override {
    WholeFileTest::SetUp();
    previous_ = SetWholeFileServices(&algorithms_);
  }
  void TearDown() override { SetWholeFileServices(previous_); }

  // A multi-offset profile of the given traces, dt 1 ns, whose samples come
  // from Sample(trace, sample).
  void MakeSurvey(const std::vector<Trace>& traces, int samples, vtest::SampleGenerator sample) {
    traces_ = traces;
    MakeProfile(int(traces.size()), samples, std::move(sample),
                [this](int t, TTraceRecordWithSamples& h) {
                  h.ShotX = traces_[size_t(t - 1)].shotX;
                  h.ReceiverX = traces_[size_t(t - 1)].receiverX;
                  h.EnsembleNumber = int32_t(traces_[size_t(t - 1)].shotX * 10);
                },
                3, 1.0f);
    Profile.TraceIncrement = 1.0f;
    Profile.ProfileDataType = 1;
    Profile.VelocityUnit = "m/ns";
    Profile.DistanceDimension = "m";
    RewriteInputHeader();
    SaveCurrentHeaderGlobals();
  }
  void Prestack(int32_t method, int32_t type, int32_t offsetRule, int32_t options, float maxDepth, float v,
                float minOffset, float maxOffset) {
    Step("prestack migration", maxDepth, v, minOffset, maxOffset, method);
    CurrentStep.CurStepParam3 = type;
    CurrentStep.CurStepParam4 = offsetRule;
    CurrentStep.CurStepParam5 = options;
  }
  bool Execute() {
    bool error = false, handled = false, ownScale = false;
    const bool ok = ExecuteFilterStep(error, Flags.CancelFlag, handled, TStepImages{}, ownScale, true, true);
    return ok && !error && !Flags.CancelFlag;
  }
  // (trace, sample) of the largest |value|, both from 1.
  static std::pair<int, int> Peak(const wtest::WrittenProfile& p) {
    std::pair<int, int> at{0, 0};
    float best = -1;
    for (size_t t = 0; t < p.data.size(); ++t)
      for (size_t s = 0; s < p.data[t].size(); ++s)
        if (std::fabs(p.data[t][s]) > best) best = std::fabs(p.data[t][s]), at = {int(t) + 1, int(s) + 1};
    return at;
  }

  std::vector<Trace> traces_;

 private:
  WholeFileAlgorithms algorithms_;
  WholeFileServices* previous_ = nullptr;
};

constexpr double kV = 0.2, kX0 = 20, kZ0 = 4;
float Pulse(double s, double centre) { return float(std::exp(-std::pow((s - centre) / 1.5, 2))); }

// Shots every 5 m, receivers every metre over 0..40 m, a diffractor at
// (20 m, 4 m) in 0.2 m/ns.
std::vector<Trace> DiffractorSurvey() {
  std::vector<Trace> t;
  for (int s = 0; s <= 40; s += 5)
    for (int r = 0; r <= 40; ++r) t.push_back({double(s), double(r)});
  return t;
}

TEST_F(PrestackTest, PointDiffractorFocusesAtItsPlace) {
  struct Case {
    const char* name;
    int32_t type, options;
    int sample;  // expected output sample of the diffractor
    int tolerance;
    int32_t method = 0, model = 0;  // 2D velocity from a raster of model 2 or 3
  };
  // Depth: 12.75 m over 256 samples is 0.05 m per sample, 4 m at sample 81.
  // Time: two-way 2 z0 / v = 40 ns at sample 41.
  const Case cases[] = {
      {"depth", 0, 0, 81, 1},
      {"time", 1, 0, 41, 1},
      // The derivative's extremes lie about one input sample (0.1 m of
      // depth, two output samples) off the pulse centre.
      {"depth, Kirchhoff", 0, 1, 81, 4},
      {"time, semblance", 1, 4, 41, 1},
      // A constant raster, as averages or as interval velocities.
      {"depth, 2D raster mean", 0, 0, 81, 1, 1, 2},
      {"time, 2D raster layer", 1, 0, 41, 1, 1, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetProgramState();
    MakeSurvey(DiffractorSurvey(), 256, [this](int t, int s) {
      const Trace& tr = traces_[size_t(t - 1)];
      const double time = (std::hypot(kZ0, tr.shotX - kX0) + std::hypot(kZ0, tr.receiverX - kX0)) / kV;
      return Pulse(s, time + 1);
    });
    Prestack(c.method, c.type, 2, c.options, 12.75f, float(kV), 0, 100);
    if (c.model != 0) {
      Files.SecondDataFileName = mtest::WriteConstantVelocityFile("VELAVG.DAT", float(kV));
      CurrentStep.CurStepParam2 = c.model;
    }
    ASSERT_TRUE(Execute());
    const wtest::WrittenProfile out = Output();
    ASSERT_EQ(out.data.size(), 41u);
    EXPECT_EQ(out.header.NumberOfTraces, 41);
    EXPECT_EQ(out.header.ProfileStart, 0);
    EXPECT_EQ(out.header.ProfileDataType, 0);
    const auto [trace, sample] = Peak(out);
    EXPECT_EQ(trace, 21);
    EXPECT_LE(std::abs(sample - c.sample), c.tolerance);
    if (c.type == 0) {
      EXPECT_FLOAT_EQ(out.header.TimeIncrement, 0.05f);
      EXPECT_EQ(std::string(out.header.TimeDimension), "m");
    }
    EXPECT_EQ(out.traces[20].ShotX, 20);
    EXPECT_EQ(out.traces[20].CMPX, 20);
    EXPECT_EQ(wtest::LastFlowEntry(out.header.HeaderProcessingFlow).Name(), "prestack migration");
  }
}

// First arrivals of a homogeneous grid: straight distances over v, as an
// exact engine would give them; rows below the grid's depth limit are left
// out, as the engine leaves them.
struct StraightGridTimes : PrestackTravelTimeServices {
  explicit StraightGridTimes(double v) : velocity(v), previous(SetPrestackTravelTimeServices(this)) {}
  ~StraightGridTimes() override { SetPrestackTravelTimeServices(previous); }
  bool FirstArrivals(const PrestackGrid& g, int32_t c0, int32_t r0, std::vector<float>& t) override {
    ++runs;
    t.assign(size_t(g.Columns) * size_t(g.Rows), 0.0f);
    for (int32_t c = 1; c <= g.Columns; ++c)
      for (int32_t r = 1; r <= g.Rows; ++r)
        t[size_t(c - 1) * size_t(g.Rows) + size_t(r - 1)] =
            float(std::hypot(double(c - c0), double(r - r0)) * g.Spacing / velocity);
    return true;
  }
  double velocity;
  int runs = 0;
  PrestackTravelTimeServices* previous;
};

TEST_F(PrestackTest, CurvedRaysInAConstantModelImageLikeStraightOnes) {
  struct Case {
    const char* name;
    int32_t method, topography;
  };
  for (const Case c : {Case{"curved ray fast", 2, 0}, Case{"curved ray slow", 3, 0},
                       Case{"curved ray fast under a level surface", 2, 1}}) {
    SCOPED_TRACE(c.name);
    ResetProgramState();
    std::vector<Trace> survey;
    for (int sx = 0; sx <= 20; sx += 5)
      for (int r = 0; r <= 20; ++r) survey.push_back({double(sx), double(r)});
    constexpr double x0 = 10, z0 = 3;
    MakeSurvey(survey, 128, [this](int t, int s) {
      const Trace& tr = traces_[size_t(t - 1)];
      const double time = (std::hypot(z0, tr.shotX - x0) + std::hypot(z0, tr.receiverX - x0)) / kV;
      return Pulse(s, time + 1);
    });
    mtest::ConstantVelocityModel model{float(kV)};
    StraightGridTimes engine(kV);
    // 6.35 m over 128 samples: 0.05 m per sample, 3 m at sample 61.
    Prestack(c.method, 0, 2, 0, 6.35f, float(kV), 0, 100);
    if (c.topography) {
      const std::filesystem::path topography = project.root() / "surface.txt";
      std::ofstream(topography) << "0 0 5\n10 0 5\n20 0 5\n";
      OneDDialog.TopographyFileName = topography.string();
      CurrentStep.CurStepParam8 = 1;
    }
    ASSERT_TRUE(Execute());
    const wtest::WrittenProfile out = Output();
    ASSERT_EQ(out.data.size(), 21u);
    const auto [trace, sample] = Peak(out);
    EXPECT_EQ(trace, 11);
    EXPECT_LE(std::abs(sample - 61), 1);
    // Fast: one run per surface position; slow: one per position and grid
    // row (round(6.35 / 1) + 1 = 7 rows of 1 m).
    EXPECT_EQ(engine.runs, c.method == 2 ? 21 : 21 * 7);
    EXPECT_TRUE(std::filesystem::exists(ResolveCaseInsensitive(project.root() / "VELOC0001.DAT")));
  }
}

TEST_F(PrestackTest, OffsetRules) {
  // One trace, shot at 0 and receiver at 4 m: output positions 0..4.
  struct Case {
    const char* name;
    int32_t rule;
    float minOffset, maxOffset;
    bool contributes;
  };
  const Case cases[] = {
      {"offset1: pair offset 4 inside", 0, 0, 10, true},
      {"offset1: pair offset 4 outside, image offsets free", 0, 5, 10, false},
      {"offset2: pair free, image offsets inside", 1, 0, 10, true},
      {"offset2: pair free, every image offset under 5", 1, 5, 10, false},
      {"offset 1 and 2: both inside", 2, 0, 10, true},
      {"offset 1 and 2: pair outside", 2, 0, 3, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetProgramState();
    MakeSurvey({{0, 4}}, 64, [](int, int) { return 1.0f; });
    Prestack(0, 1, c.rule, 0, 0, 0.2f, c.minOffset, c.maxOffset);
    ASSERT_TRUE(Execute());
    const wtest::WrittenProfile out = Output();
    ASSERT_EQ(out.data.size(), 5u);
    bool any = false;
    for (const auto& t : out.data)
      for (const float x : t) any = any || x != 0;
    EXPECT_EQ(any, c.contributes);
  }
}

TEST_F(PrestackTest, SamplesHitOnceKeepTheirSumAndUnhitStayZero) {
  // Shot and receiver at 0: at the output position 0 the image at depth z
  // reads the input at 2 z / v. Samples of ones: a hit sample holds 1.
  MakeSurvey({{0, 0}}, 16, [](int, int) { return 1.0f; });
  Prestack(0, 1, 1, 0, 0, 0.2f, 0, 100);
  ASSERT_TRUE(Execute());
  const wtest::WrittenProfile out = Output();
  ASSERT_EQ(out.data.size(), 1u);
  // Time migration: the image of sample j lies at its own time; sample 1 (t
  // = 0) has no positive one-way time and stays 0.
  EXPECT_EQ(out.data[0][0], 0.0f);
  for (int j = 2; j <= 16; ++j) EXPECT_EQ(out.data[0][size_t(j - 1)], 1.0f) << j;
}

TEST_F(PrestackTest, RefusalsWriteNothing) {
  struct Case {
    const char* name;
    std::vector<Trace> traces;
    int32_t method;
    float velocity;
    const char* message;
    std::function<void(TTraceRecordWithSamples&, int)> header;
  };
  const Case cases[] = {
      {"velocity 0", {{0, 1}, {0, 2}}, 0, 0, "velocity smaller/equal 0", nullptr},
      {"receivers along z with straight rays", {{0, 1}, {0, 1}}, 0, 0.2f,
       "the calculation of traveltimes must be based on curved ray slow for this shot/receiver geometry",
       [](TTraceRecordWithSamples& h, int t) { h.ReceiverZ = 2 * t; }},
      {"crosshole with straight rays", {{0, 1}, {0, 1}}, 0, 0.2f,
       "the calculation of traveltimes must be based on curved ray slow for this shot/receiver geometry",
       [](TTraceRecordWithSamples& h, int t) {
         h.ShotZ = t, h.ReceiverZ = 2 * t;
       }},
      {"shots along y, receivers along z", {{0, 1}, {0, 1}}, 0, 0.2f,
       "the identification of the shot/receiver lines was not possible because both y- and z-coordinates of the "
       "shots/receivers vary - please check",
       [](TTraceRecordWithSamples& h, int t) { h.ShotY = t, h.ReceiverZ = 2 * t; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetProgramState();
    prompter->clear();
    traces_ = c.traces;
    MakeProfile(int(c.traces.size()), 8, [](int, int) { return 1.0f; },
                [&](int t, TTraceRecordWithSamples& h) {
                  h.ShotX = c.traces[size_t(t - 1)].shotX;
                  h.ReceiverX = c.traces[size_t(t - 1)].receiverX;
                  h.EnsembleNumber = 1;
                  if (c.header) c.header(h, t);
                },
                3, 1.0f);
    Profile.TraceIncrement = 1.0f;
    Profile.ProfileDataType = 1;
    RewriteInputHeader();
    SaveCurrentHeaderGlobals();
    Prestack(c.method, 1, 1, 0, 0, c.velocity, 0, 100);
    EXPECT_FALSE(Execute());
    EXPECT_TRUE(prompter->sawText(c.message));
    EXPECT_FALSE(OutputExists() && Output().data.size() > 0);
  }
}

TEST(PrestackTopography, Lookups) {
  TopographyPointTable p;
  p.X = {0, 10, 20};
  p.Y = {0, 0, 0};
  p.E = {100, 102, 98};
  const TopographyIndex nearest(p);
  double e = 0, s = 0;
  struct Case {
    const char* name;
    bool grid, adapt;
    int32_t index;
    double x, elevation, slope;
  };
  const double up = std::atan2(2.0, 10.0), down = 2 * M_PI - std::atan2(4.0, 10.0);
  const Case cases[] = {
      {"header grid: point of the index", true, false, 2, 99, 102, 0},
      {"header grid: slope from the point before", true, true, 3, 99, 98, down},
      {"header grid: first index takes points 1 and 2", true, true, 1, 99, 100, up},
      {"beyond the header points: quadrant search", true, false, 4, 10, 102, 0},
      {"a point on the position gives its own elevation", false, false, 1, 20, 98, 0},
      {"between two points by inverse distance", false, false, 1, 5, 101, 0},
      {"slope from quadrants 4 and 1", false, true, 1, 5, 101, up},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(PrestackTopographyAt(p, nearest, c.grid, c.adapt, c.index, c.x, 0, e, s));
    EXPECT_NEAR(e, c.elevation, 1e-9);
    EXPECT_NEAR(s, c.slope, 1e-9);
  }
  const TopographyPointTable none;
  EXPECT_FALSE(PrestackTopographyAt(none, TopographyIndex(none), false, false, 1, 0, 0, e, s));
}

// While the output traces are summed, the image window's resize handler
// stays off: at a progress point it would make line 1 current and take the
// output's header variables away. Afterwards it is on again.
TEST_F(PrestackTest, TheImageWindowKeepsStillDuringTheSums) {
  MakeSurvey({{0, 0}, {0, 4}}, 16, [](int, int) { return 1.0f; });
  Prestack(0, 1, 1, 0, 0, 0.2f, 0, 100);
  std::vector<bool> resizeEnabled;
  progress->atPoint = [&](int) { resizeEnabled.push_back(SecondaryWindows.ShowImageResizeEnabled); };
  ASSERT_TRUE(Execute());
  EXPECT_EQ(Output().data.size(), 5u);
  ASSERT_FALSE(resizeEnabled.empty());
  EXPECT_EQ(resizeEnabled, std::vector<bool>(resizeEnabled.size(), false));
  EXPECT_TRUE(SecondaryWindows.ShowImageResizeEnabled);
}

}  // namespace
