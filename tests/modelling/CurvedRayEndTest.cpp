// The end corrections of curved tomography rays: the engine starts a ray at
// the nearest grid node; its ends are moved to the true source and receiver.
#include <gtest/gtest.h>

#include <vector>

#include "core/UnitFactors.h"
#include "modelling/engines/TomographyRun.h"
#include "modelling/window/TomographyDataCommands.h"
#include "state/DisplaySettings.h"
#include "state/ProfileState.h"
#include "state/ProgramState.h"
#include "state/RayRunState.h"

namespace {

TEST(CurvedRayEnd, EndsMoveFromTheirNodesToTheTruePositions) {
  TTomographyRun run;
  run.NXc = 6;
  run.NZc = 5;
  run.Delta = 0.5f;
  run.Slowness.assign(run.Cells(), 0.001f);
  run.Slowness[run.Index(3, 3)] = 0.003f;  // P of the source end
  // Along row 3 from the receiver at column 5 to the source node at column 2.
  const std::vector<TRaySegment> ray = {{5, 3, 1, 0.5f}, {4, 3, 1, 0.5f}, {3, 3, 1, 0.5f}, {2, 3, 1, 0.5f}};
  struct Case {
    const char* what;
    bool source;
    double x, z;
    double residualChange, lengthChange;
    std::vector<float> lengths;
  } cases[] = {
      // d1 = 1, d2 = 1.4: 0.2 longer at the mean slowness 0.002 of P and the node.
      {"source beyond its node", true, 1.6, 3, -0.0004, 0.2, {0.5f, 0.5f, 0.6f, 0.6f}},
      {"source short of its node", true, 2.4, 3, 0.0004, -0.2, {0.5f, 0.5f, 0.4f, 0.4f}},
      // d1 = 1, d2 = 1.3, mean slowness 0.001.
      {"receiver beyond its node", false, 5.3, 3, -0.00015, 0.15, {0.575f, 0.575f, 0.5f, 0.5f}},
      {"within 0.001 delta of the node", true, 2.0004, 3, 0, 0, {0.5f, 0.5f, 0.5f, 0.5f}},
      {"node outside the raster", true, 0.4, 3, 0, 0, {0.5f, 0.5f, 0.5f, 0.5f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<TRaySegment> segments = ray;
    double residual = 1, length = 2;
    CorrectCurvedRayEnd(run, segments, c.source, c.x, c.z, residual, length);
    EXPECT_NEAR(residual, 1 + c.residualChange, 1e-9);
    EXPECT_NEAR(length, 2 + c.lengthChange, 1e-6);
    for (size_t k = 0; k < segments.size(); ++k) EXPECT_NEAR(segments[k].Length, c.lengths[k], 1e-6) << k;
  }
  // A ray of one segment has no neighbour to measure from.
  std::vector<TRaySegment> one = {{2, 3, 1, 0.5f}};
  double residual = 1, length = 0.5;
  CorrectCurvedRayEnd(run, one, true, 1.6, 3, residual, length);
  EXPECT_EQ(residual, 1);
  EXPECT_EQ(length, 0.5);
}

TEST(CurvedRayEnd, LoadedDataSetThePanelsReductionVelocityFromTheProfileUnits) {
  struct Case {
    const char* time;
    const char* distance;
    float medium;
  } cases[] = {{"ns", "METER", 0.1f}, {"ms", "METER", 1500}, {"ms", "FOOT", 3000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.time);
    ResetProgramState();
    Profile.TimeDimension = c.time;
    Profile.DistanceDimension = c.distance;
    Plot.MediumVelocity = c.medium;
    float distance = 0, time = 0;
    std::string unit;
    DimensionFactors(distance, time, unit, true);
    UpdateTravelTimeReductionVelocity();
    EXPECT_FLOAT_EQ(RayRuns.ReductionVelocity, distance * c.medium);
    EXPECT_FLOAT_EQ(RayRuns.TraveltimeTimeFactor, time);
    EXPECT_EQ(std::string(Profile.VelocityUnit), unit);
  }
}

}  // namespace
