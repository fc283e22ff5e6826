// Velocities from adaptation objects, cores and dragged lines.
#include <gtest/gtest.h>

#include "state/AdaptationState.h"
#include "state/CoreState.h"
#include "state/ProfileState.h"
#include "state/ProgramState.h"
#include "velocity/AdaptationVelocity.h"

namespace {

// Fills the global adaptation objects or cores, runs one velocity routine and compares the result
// with values worked out by hand. The routines read their input from this shared state, so it is
// reset before each case that depends on it. Objects are stored from index 1, which is why the
// count is raised before it is used as the index.
void AddObject(float x, float t, float v) {
  TAdaptationObject& o = Adaptation.AdaptationObjects.Objects[size_t(++Adaptation.AdaptationObjectCount)];
  o.Distance = x;
  o.Time = t;
  o.Velocity = v;
}

TEST(AdaptationVelocity, InverseSquaredDistances) {
  // The objects lie at x = 10 and 16 with velocities 0.2 and 0.1. At x = 12 the weights 1/4 and
  // 1/16 give 0.05625 / 0.3125 = 0.18. Directly on an object its own velocity is returned, so the
  // zero distance must not lead to a division.
  struct Case {
    const char* name;
    double x, t, tScale, xScale;
    float weight;
    float velocity;
  } cases[] = {
      {"on an object", 10, 20, 1, 1, 1, 0.2f},
      // Distances 2 and 4 along x, weights 1/4 and 1/16.
      {"between along x", 12, 20, 1, 1, 1, (0.2f / 4 + 0.1f / 16) / (1.0f / 4 + 1.0f / 16)},
      {"scales", 12, 20, 1, 2, 1, (0.2f / 1 + 0.1f / 4) / (1.0f + 1.0f / 4)},
      // Time weight 0: only positions count; x = 14 is 4 from the first object and 2 from the second.
      {"position only", 14, 500, 1, 1, 0, (0.2f / 16 + 0.1f / 4) / (1.0f / 16 + 1.0f / 4)},
      {"time scale not positive", 10, 20, 0, 1, 1, 0},
      {"position scale not positive", 10, 20, 1, -1, 1, 0},
  };
  for (const Case& c : cases) {
    ResetProgramState();
    AddObject(10, 20, 0.2f);
    AddObject(16, 20, 0.1f);
    Adaptation.AdaptationObjects.XWeight = c.weight;
    double x = c.x, t = c.t;
    // Starts at -1, so an expected 0 has to be written by the routine and can't be left over.
    float v = -1;
    InterpolateAdaptationVelocity(x, t, v, c.tScale, c.xScale, "ALLE");
    EXPECT_NEAR(v, c.velocity, 1e-6) << c.name;
  }
  // Without objects there is nothing to average and the velocity is 0.
  ResetProgramState();
  double x = 1, t = 1;
  float v = -1;
  InterpolateAdaptationVelocity(x, t, v, 1, 1, "ALLE");
  EXPECT_EQ(v, 0);
}

TEST(AdaptationVelocity, CoresBecomeObjectsWithTheirMeanVelocities) {
  ResetProgramState();
  Adaptation.AdaptationXWeight = 3;
  Adaptation.AdaptationRadius = 7;
  Adaptation.AdaptationAngle = 45;
  // Six full cores: 600 layers, of which 500 fit.
  for (int i = 1; i <= 6; ++i) {
    TCoreRecord& core = Cores.CoreStore[size_t(i)];
    core.X = 100.25 * i;
    core.LayerCount = kMaxCoreLayers;
    for (int j = 1; j <= kMaxCoreLayers; ++j) {
      core.MeanVelocity[size_t(j)] = 0.1f + 0.001f * float(j);
      // A value far from the mean velocities, so taking the wrong array would show at once.
      core.IntervalVelocity[size_t(j)] = 9;
      core.LayerTime[size_t(j)] = float(10 * j);
    }
  }
  CoresToAdaptationObjects();
  EXPECT_EQ(Adaptation.AdaptationObjectCount, kMaxAdaptationObjects);
  EXPECT_EQ(Adaptation.AdaptationObjects.XWeight, 3);
  // Core 1 fills objects 1 to 100, so 102 is layer 2 of core 2: velocity 0.1 + 0.002, time 10 * 2
  // and distance 100.25 * 2.
  const TAdaptationObject& o = Adaptation.AdaptationObjects.Objects[102];  // core 2, layer 2
  EXPECT_EQ(o.Kind, 4);
  EXPECT_EQ(o.Slot, 1);
  EXPECT_EQ(o.Width, 50);
  EXPECT_FLOAT_EQ(o.Velocity, 0.102f);
  EXPECT_FLOAT_EQ(o.Distance, 200.5f);
  EXPECT_FLOAT_EQ(o.Intercept, 200.5f);
  EXPECT_FLOAT_EQ(o.Time, 20);
  EXPECT_FLOAT_EQ(o.Depth, 20);
  EXPECT_EQ(o.Radius, 7);
  EXPECT_EQ(o.Angle, 45);
  // The last object is the last layer of core 5; core 6 finds no room and is left out.
  EXPECT_FLOAT_EQ(Adaptation.AdaptationObjects.Objects[500].Distance, float(100.25 * 5));
}

TEST(AdaptationVelocity, LineVelocity) {
  ResetProgramState();
  Profile.DistanceDimension = "METER";
  Profile.TimeDimension = "ns";
  // A line over 3 in distance and 4 in time has length 5 and velocity 3 / 4, whichever end comes
  // first. For horizontal and vertical lines the velocity is set to 0, while the length keeps the
  // -1 it had.
  struct Case {
    double x1, t1, x2, t2;
    float length, velocity;
  } cases[] = {
      {0, 0, 3, 4, 5, 0.75f},
      {3, 4, 0, 0, 5, 0.75f},
      {0, 0, 3, 0, -1, 0},  // horizontal: length unchanged
      {0, 0, 0, 4, -1, 0},  // vertical
  };
  for (const Case& c : cases) {
    float length = -1, velocity = -1;
    ComputeLineVelocity(length, velocity, c.x1, c.t1, c.x2, c.t2);
    EXPECT_FLOAT_EQ(length, c.length);
    EXPECT_FLOAT_EQ(velocity, c.velocity);
  }
}

}  // namespace
