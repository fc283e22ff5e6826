// The core's GPS readers with this folder's interpolation of trace positions
// installed as the program installs it.
#include <gtest/gtest.h>

#include <fstream>

#include "GeometryFixture.h"
#include "core/GpsTableFiles.h"
#include "core/GpsTimeTracks.h"
#include "core/PositionInterpolationService.h"
#include "geometry/CorePositionInterpolation.h"
#include "state/GeometryState.h"
#include "state/ProfileState.h"

namespace {

using gtest_geometry::GeometryTest;

class CorePositionInterpolationTest : public GeometryTest {
 protected:
  // The base class comes first because it resets the program state; the interpolation is then
  // installed on top of it.
  void SetUp() override {
    GeometryTest::SetUp();
    InstallCorePositionInterpolation();
  }
  void TearDown() override {
    // The installed service outlives the test object, so it is taken out here. Otherwise a later
    // test in the same process would still interpolate with it.
    SetPositionInterpolationService(nullptr);
    GeometryTest::TearDown();
  }
  std::string Text(const std::string& name, const std::string& content) {
    const std::string path = (project.root() / name).string();
    std::ofstream(path, std::ios::binary) << content;
    return path;
  }
};

// The table has fixes for traces 1 and 5 alone, and the three between them must lie on the
// straight line. Trace 3 gets ShotX 100 + 10 * 2 = 120. The trace numbers start out as 41 to 45,
// so finding 1 to 5 afterwards shows that they were renumbered.
TEST_F(CorePositionInterpolationTest, GpsFixesAreTheReferencesOfTheInterpolation) {
  const std::string data = WriteProfile("FIXES", 5, [](int t, TTraceRecordWithSamples& h) {
    h.Distance = 0;
    h.TraceNumber = 40 + t;
  });
  bool failed = true;
  ImportGpsTableFile(failed, data, Text("T.UTM", "1 100 200 10\n5 140 240 50\n"), 0, false, 1, false);
  ASSERT_FALSE(failed);
  const auto h = Headers(data);
  for (int t = 1; t <= 5; ++t) {
    EXPECT_DOUBLE_EQ(h[size_t(t - 1)].ShotX, 100 + 10 * (t - 1)) << t;
    EXPECT_DOUBLE_EQ(h[size_t(t - 1)].ReceiverY, 200 + 10 * (t - 1)) << t;
    EXPECT_DOUBLE_EQ(h[size_t(t - 1)].ShotZ, 10 * t) << t;
    EXPECT_EQ(h[size_t(t - 1)].TraceNumber, t) << t;  // the flags are gone again
  }
}

TEST_F(CorePositionInterpolationTest, TracesFarFromTheTrackTakeTheirNeighboursPositionsAndKeepTheirTimes) {
  // There are fixes at 100, 103 and 104 s, none at 102. Interpolating by time would put trace 2 at
  // x = 12; the expected 11.5 is the middle of its neighbours 10 and 13, so it comes from the
  // traces beside it.
  const double times[] = {100, 102, 103, 104};
  const std::string data = WriteProfile("TIMES", 4, [&](int t, TTraceRecordWithSamples& h) {
    h.Distance = 0;
    h.TimeCollect = times[t - 1];
  }, 3);
  bool failed = true;
  ImportGpxFile(failed, data, Text("G.TXT", "10 20 30 d 00:01:40\n13 26 39 d 00:01:43\n14 28 42 d 00:01:44\n"), false, true,
                false, false, false, kGpsTimesAscii, false);
  ASSERT_FALSE(failed);
  EXPECT_FALSE(TraceHeaderOptions.IgnoreTimeCollect);
  const auto h = Headers(data);
  const double x[] = {10, 11.5, 13, 14};  // trace 2 lies 2 s from its GPS point
  for (int t = 0; t < 4; ++t) {
    EXPECT_DOUBLE_EQ(h[size_t(t)].ShotX, x[t]) << t;
    EXPECT_DOUBLE_EQ(h[size_t(t)].ShotY, 2 * x[t]) << t;
    EXPECT_EQ(h[size_t(t)].TimeCollect, times[t]) << t;
  }
}

}  // namespace
