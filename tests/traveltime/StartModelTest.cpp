// The first-layer start model of the wavefront inversion: which shots give
// points, where the points lie and which velocities they carry, the latter
// checked against numpy.polyfit of each branch.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/Prompter.h"
#include "state/GlobalSettings.h"
#include "state/LayerModel.h"
#include "state/ProfileState.h"
#include "state/ProgramState.h"
#include "state/TravelTimeState.h"
#include "support/PythonScript.h"
#include "support/TempFolder.h"
#include "traveltime/StartModel.h"

namespace {

// Shot k at x = 10k; receivers x - 3 .. x + 3; times bent a little so that
// the fit is not exact; velocity 0.5 + 0.01k.
void MakeSurvey(int32_t shots, const std::filesystem::path& csv) {
  // Fills the shared travel-time state and writes the same picks to the csv, so that the start
  // model and the Python fit work on identical data. Whatever changes in one has to change in the
  // other.
  TPickList& set = TravelTime.Sets[kTravelTimes];
  set.Picks.clear();
  std::ofstream out(csv);
  // 17 significant digits bring a double back unchanged when the script reads it.
  out.precision(17);
  for (int32_t k = 1; k <= shots; ++k) {
    const double sx = 10.0 * k, v = 0.5 + 0.01 * k;
    for (int r = -3; r <= 3; ++r) {
      TPickRecord p;
      p.ShotX = sx;
      p.ReceiverX = sx + r;
      p.ReceiverZ = 100 + 0.1 * r;
      p.Time = std::abs(r) / v + 0.05 * std::sin(p.ReceiverX);
      p.Code = 1;
      p.Tag = k;
      set.Picks.push_back(p);
      // The time is narrowed to float before it is written, so the script fits single-precision
      // times.
      out << k << ',' << sx << ',' << p.ReceiverX << ',' << float(p.Time) << '\n';
    }
  }
  // The count is held apart from the list and has to be set along with it.
  TravelTime.Counts[kTravelTimes] = int32_t(set.Picks.size());
  TravelTime.ShotCount = shots;
  TravelTime.LayerNumber = 1;
  // The model runs from the first receiver of shot 1, 10 - 3 = 7, to the last receiver of the last
  // shot.
  TravelTime.View.ModelXMin = 7;
  TravelTime.View.ModelXMax = float(10 * shots + 3);
}

// Velocity and point position of the forward branch, then of the reverse branch. Times fall
// towards the shot on the reverse side, so the test takes the absolute value of that velocity.
struct BranchFits {
  double fv, fx, rv, rx;
};

// Runs the script on the csv and keys its rows by shot number. A failing script is recorded
// without stopping the test; the caller's check of the map size then catches missing rows.
std::map<int32_t, BranchFits> Oracle(const std::filesystem::path& csv) {
  const ScriptResult r = RunTestScript("branch_fit_oracle.py", {csv.string()});
  EXPECT_EQ(r.exitCode, 0) << r.output;
  std::map<int32_t, BranchFits> fits;
  std::istringstream in(r.output);
  int32_t shot;
  BranchFits f;
  while (in >> shot >> f.fv >> f.fx >> f.rv >> f.rx) fits[shot] = f;
  return fits;
}

// One layer point as the test expects it, with x in the float precision of the model and the
// velocity still without the factor 1000.
struct Expected {
  float x;
  double v;
};

class StartModel : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProgramState();
    folder_ = UniqueTempPath("traveltime-start-model");
    std::filesystem::create_directories(folder_);
    // Milliseconds lead to a seismic model; the radar test overrides this with "ns".
    Profile.TimeDimension = "ms";
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }
  std::filesystem::path folder_;
};

// Rebuilds the expected point list from the script's fits and compares it with layer 1 point by
// point, for separate branches as well as for one merged velocity per shot.
TEST_F(StartModel, ShotsPointsAndVelocitiesFollowTheBranchFits) {
  struct Case {
    const char* name;
    int32_t shots;
    bool oneVelocity;
    bool answerYes;
    bool asked;
    int32_t step;
    bool merged;
  };
  // The step decides the size of the list. With step 3, 300 shots leave 100 (1, 4, ..., 298),
  // which give 200 branch points plus the twin and the repeated last point, 202. With step 2 and
  // merged velocities 150 shots give 152.
  const Case cases[] = {
      {"few shots: every shot, both branches", 5, false, false, false, 1, false},
      {"300 shots, No: every third shot", 300, false, false, true, 3, false},
      {"300 shots, Yes: one velocity per shot, every second", 300, false, true, true, 2, true},
      {"one velocity per shot ticked", 6, true, false, false, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto csv = folder_ / "picks.csv";
    MakeSurvey(c.shots, csv);
    const auto fits = Oracle(csv);
    ASSERT_EQ(int32_t(fits.size()), c.shots);
    TStartModelControls controls;
    controls.OneVelocityPerShot = c.oneVelocity;
    ScopedScriptedPrompter prompter;
    // The answer is scripted in every case, though it is used just where the question comes up.
    prompter->answers = {c.answerYes ? PromptAnswer::Yes : PromptAnswer::No};
    const TModellingWindowPresets out = BuildFirstLayerStartModel(controls, 1000);
    EXPECT_EQ(prompter->sawText("total number of shots exceeds max. number of layerpoints - do you want to activate the "
                                       "option 1 velocity/shot?"),
              c.asked);
    // Answering Yes is written back into the controls, so the caller sees the option switched on.
    EXPECT_EQ(controls.OneVelocityPerShot, c.oneVelocity || c.answerYes);
    EXPECT_EQ(out.WaveTypeText, "seismic(elastic)");
    EXPECT_EQ(GlobalSettings.ModellingStartRequest, 2);

    std::vector<Expected> expected;
    // Order matters, since points are compared by index: a forward point comes before the reverse
    // one of its shot. The twin of shot 1 lands at index 2 in both layouts, which the check of X =
    // 12 further down relies on.
    for (int32_t shot = 1; shot <= c.shots; shot += c.step) {
      const BranchFits& f = fits.at(shot);
      const double sx = 10.0 * shot;
      if (c.merged) {
        // The position is the mean of the reverse branch's centre, 8.5 for shot 1 (halfway between
        // 7 and 10), and the reverse fit's point. The velocity is the mean of both absolute
        // values.
        expected.push_back({float(((sx - 3 + sx) / 2 + f.rx) / 2), (std::abs(f.fv) + std::abs(f.rv)) / 2});
      } else {
        expected.push_back({float(f.fx), f.fv});
      }
      // The first point, right of the model's left edge, gets a twin.
      if (shot == 1) expected.push_back({float(f.fx), f.fv});
      if (!c.merged) expected.push_back({float(f.rx), std::abs(f.rv)});
    }
    // The last point is stored twice, so the list closes with a copy.
    expected.push_back(expected.back());
    const TLayerModel& m = *LayerModels.CurrentModel;
    const TLayerSlot& layer = m.Layers[1];
    ASSERT_EQ(layer.PointCount, int(expected.size()));
    // Model points count from 1, the expected ones from 0.
    for (size_t k = 0; k < expected.size(); ++k) {
      const TLayerPoint& p = layer.Points[k + 1];
      EXPECT_FLOAT_EQ(p.X, expected[k].x) << "point " << k + 1;
      // The model holds 1000 times the fitted velocity, the second argument of the call above; the
      // tolerance is relative.
      EXPECT_NEAR(p.Parameter[1] / 1000, expected[k].v, 2e-4 * expected[k].v) << "point " << k + 1;
      // The receivers have heights around 100, but without the topography option they must not
      // reach the layer.
      EXPECT_EQ(p.Z, 0);
    }
    // A forward branch of four picks takes its third pick: shot 1 at 10, receivers 10..13.
    EXPECT_FLOAT_EQ(layer.Points[2].X, 12);
    EXPECT_EQ(m.XMin, 7);
    EXPECT_EQ(m.ZMin, 0);
    EXPECT_EQ(m.ZMax, 10);
    EXPECT_EQ(m.WaveType, kWaveSeismic);
    EXPECT_EQ(m.Layers[2].PointCount, 0);
  }
}

// Below light speed 0.1 m/ns becomes (0.3 / 0.1)² = 9. The 0.5 m/ns of shot 2 is faster than light
// and stays in the layer as 0.5; converted, it would read 0.36.
TEST_F(StartModel, RadarVelocitiesBecomePermittivitiesBelowLightSpeed) {
  // Shot 1 at 10 with 0.1 m/ns, shot 2 at 20 with 0.5 m/ns, exact lines.
  Profile.TimeDimension = "ns";
  TPickList& set = TravelTime.Sets[kTravelTimes];
  set.Picks.clear();
  for (int32_t k = 1; k <= 2; ++k)
    for (int r = 0; r <= 2; ++r) {
      TPickRecord p;
      p.ShotX = 10.0 * k;
      p.ReceiverX = p.ShotX + r;
      p.Time = r / (k == 1 ? 0.1 : 0.5);
      p.Code = -1;
      p.Tag = k;
      set.Picks.push_back(p);
    }
  TravelTime.Counts[kTravelTimes] = 6;
  TravelTime.ShotCount = 2;
  // The left edge lies left of shot 1, so its point gets the twin counted below.
  TravelTime.View.ModelXMin = 0;
  TStartModelControls controls;
  const TModellingWindowPresets out = BuildFirstLayerStartModel(controls, 1);
  EXPECT_EQ(out.WaveTypeText, "electromagnetic");
  const TLayerModel& m = *LayerModels.CurrentModel;
  EXPECT_EQ(m.WaveType, kWaveElectromagnetic);
  const TLayerSlot& layer = m.Layers[1];
  // shot 1: point + twin; the receiver at the shot is a lone reverse pick; shot 2; last twice.
  ASSERT_EQ(layer.PointCount, 4);
  EXPECT_NEAR(layer.Points[1].Parameter[1], 9, 1e-4);
  EXPECT_NEAR(layer.Points[2].Parameter[1], 9, 1e-4);
  EXPECT_NEAR(layer.Points[3].Parameter[1], 0.5, 1e-6);
  EXPECT_EQ(layer.Points[4].X, layer.Points[3].X);
}

// At the surface the velocity is 0.5 x 1000 = 500. The gradient 0.00045 becomes 0.45 with the same
// factor, and 4.5 with the fit's factor 10.
TEST_F(StartModel, SmoothInversionTakesTheGradientFit) {
  // Velocity 0.5 + 0.00045 u along the forward branch of one shot.
  TPickList& set = TravelTime.Sets[kTravelTimes];
  set.Picks.clear();
  for (int r = 0; r <= 20; ++r) {
    TPickRecord p;
    p.ReceiverX = 5.0 * r;
    p.Time = p.ReceiverX / (0.5 + 0.00045 * p.ReceiverX);
    p.Code = 1;
    p.Tag = 1;
    set.Picks.push_back(p);
  }
  TravelTime.Counts[kTravelTimes] = 21;
  TStartModelControls controls;
  controls.SmoothInversion = true;
  BuildFirstLayerStartModel(controls, 1000);
  const TLayerSlot& layer = LayerModels.CurrentModel->Layers[1];
  // The single fitted point, its twin and the repeated last point.
  ASSERT_EQ(layer.PointCount, 3);
  EXPECT_NEAR(layer.Points[1].Parameter[1], 500, 10);
  EXPECT_NEAR(layer.Points[1].Gradient[1], 4.5, 0.8);  // the fit returns the gradient times 10
  // The point sits in the middle of the branch, which reaches from 0 to 100.
  EXPECT_EQ(layer.Points[1].X, 50);
}

// Both shots share the 300 receivers, so each position occurs twice in the picks but must give one
// layer point at most.
TEST_F(StartModel, TopographyRebuildsTheLayerOnTheReceivers) {
  // Two shots with 300 receivers each along a slope z = 200 - 0.1 x.
  TPickList& set = TravelTime.Sets[kTravelTimes];
  set.Picks.clear();
  for (int32_t k = 1; k <= 2; ++k)
    for (int r = 0; r < 300; ++r) {
      TPickRecord p;
      p.ShotX = k == 1 ? 0 : 299;
      p.ReceiverX = r;
      p.ReceiverZ = 200 - 0.1 * r;
      // The small term repeating every three receivers keeps the times off an exact line; the
      // slope still gives 0.8, or 800 in the model.
      p.Time = std::abs(p.ReceiverX - p.ShotX) / 0.8 + 0.01 * (r % 3);
      p.Code = 1;
      p.Tag = k;
      set.Picks.push_back(p);
    }
  TravelTime.Counts[kTravelTimes] = 600;
  TravelTime.ShotCount = 2;
  TravelTime.View.ModelXMin = 0;
  TravelTime.View.ModelXMax = 299;
  TStartModelControls controls;
  controls.Topography = true;
  controls.Altitude = true;
  controls.AltitudeReferenceText = "250";
  BuildFirstLayerStartModel(controls, 1000);
  const TLayerModel& m = *LayerModels.CurrentModel;
  const TLayerSlot& layer = m.Layers[1];
  // 300 positions thinned with step 2: 1, 3, ..., 299 and the last one.
  ASSERT_EQ(layer.PointCount, 151);
  EXPECT_EQ(layer.Points[1].X, 0);
  EXPECT_EQ(layer.Points[150].X, 298);
  EXPECT_EQ(layer.Points[151].X, 299);
  // The receiver at 299 has height 200 - 29.9 = 170.1, which lies 79.9 below the reference of 250.
  EXPECT_FLOAT_EQ(layer.Points[151].Z, float(250 - (200 - 29.9)));
  // X has to rise strictly, so the repeated last point of the flat model must not appear here.
  for (int j = 2; j <= 151; ++j) EXPECT_LT(layer.Points[size_t(j - 1)].X, layer.Points[size_t(j)].X);
  for (int j = 1; j <= 151; ++j) EXPECT_NEAR(layer.Points[size_t(j)].Parameter[1], 800, 20) << j;
  EXPECT_EQ(m.Topography, 1);
  EXPECT_EQ(m.AltitudeAxis, 1);
  EXPECT_EQ(m.AltitudeReference, 250);
  EXPECT_FALSE(LayerModels.InterpolationModelA);
}

TEST(SurfaceDistances, GroundLengthsOnBothSides) {
  // Ground rising at 3:4 to the right of 0, flat to the left; no point at 0.
  TStartModelControls c;
  c.Topography = true;
  // Slot 0 is a filler: the four distances start at index 1, right side first, then left.
  const std::vector<float> d{0, 4, 8, -5, -10};
  const std::vector<float> z{0, 3, 6, 0, 0};
  std::vector<float> out;
  ConvertToSurfaceDistances(4, d, z, out, c);
  // The made-up zero point takes the mean of the nearest elevations, 1.5.
  EXPECT_NEAR(out[1], std::hypot(4.0, 1.5), 1e-5);
  // From 4 to 8 the ground climbs by 3, a slope length of 5 added to the first piece.
  EXPECT_NEAR(out[2], std::hypot(4.0, 1.5) + 5, 1e-5);
  EXPECT_NEAR(out[3], -std::hypot(5.0, 1.5), 1e-5);
  EXPECT_NEAR(out[4], -std::hypot(5.0, 1.5) - 5, 1e-5);
  // With topography off the distances come back as they went in.
  c.Topography = false;
  ConvertToSurfaceDistances(4, d, z, out, c);
  EXPECT_EQ(out, d);

  TSurfaceProfile p;
  p.RightD = {0, 0, 3};
  p.RightZ = {0, 0, 4};
  // The profile rises by 4 over 3, so its length is 5. Halfway, 1.5 becomes 2.5; beyond the last
  // point the rest is added flat, and 7 gives 5 + 4 = 9.
  for (const auto& [in, want] : std::vector<std::pair<double, double>>{{0, 0}, {1.5, 2.5}, {3, 5}, {7, 9}}) {
    double v = in;
    ConvertRightToSurfaceDistance(p, v);
    EXPECT_NEAR(v, want, 1e-12) << in;
  }
}

}  // namespace
