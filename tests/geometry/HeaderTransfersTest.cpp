// Three-component averaging and the marker headers of a second profile.
#include <gtest/gtest.h>

#include "GeometryFixture.h"
#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "geometry/MarkerHeaders.h"
#include "geometry/ThreeComponentHeaders.h"
#include "state/ProfileState.h"

namespace {

using gtest_geometry::GeometryTest;

// Checks two operations that rewrite trace headers inside a data file: averaging CMPX over groups
// of three traces, and copying headers at marked traces from a second profile. Each test writes
// small profiles, runs the operation and rereads the headers from the file, so that only what
// reached the file counts. The error flag goes in with the opposite of the expected result, which
// shows that the call sets it. Messages to the user are caught by the fixture's prompter.
class ThreeComponentTest : public GeometryTest {};

TEST_F(ThreeComponentTest, MeanOfTheValuesAwayFromMultiplesOf90) {
  struct Case {
    float a, b, c;
    double mean;
  };
  // A value counts if it lies far enough above its nearest multiple of 90. In the third case 60 /
  // 90 = 0.67 rounds to 1, so 60 lies below 90 and drops out, leaving (30 + 20) / 2 = 25. In the
  // last case 92.5 still counts, while 91 in the second does not. If no value counts, as with 90,
  // 180 and 270, the plain mean of all three is taken.
  const Case cases[] = {{45, 30, 20, (45.0 + 30 + 20) / 3},  // 45 / 90 = 0.5 goes to 0: counts
                        {90, 91, 30, 30},
                        {60, 30, 20, 25},
                        {90, 180, 270, 180},
                        {92.5f, 88, 10, (92.5 + 10) / 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a << " " << c.b << " " << c.c);
    const float v[] = {c.a, c.b, c.c};
    const std::string file = WriteProfile("TC", 6, [&](int t, TTraceRecordWithSamples& h) {
      // Both groups of three get the same values, so one expected mean holds for all six traces.
      h.CMPX = v[(t - 1) % 3];
      h.FieldRecordNumber = (t - 1) % 3 + 1;
    });
    bool error = true;
    AverageThreeComponentHeaders(file, error);
    EXPECT_FALSE(error);
    const auto h = Headers(file);
    for (int t = 1; t <= 6; ++t) {
      EXPECT_DOUBLE_EQ(h[t - 1].CMPX, c.mean) << t;
      // Integer division numbers the groups from 1: traces 1 to 3 give 1, traces 4 to 6 give 2.
      EXPECT_EQ(h[t - 1].EnsembleNumber, (t - 1) / 3 + 1);
    }
    // The components run 1, 2, 3 within each group, so there is no reason for the sorting message.
    EXPECT_TRUE(prompter->shown.empty());
  }
}

TEST_F(ThreeComponentTest, UnsortedComponentsWarnAndAnIncompleteGroupStays) {
  // The first group is out of order, the second is in order, and the third has only two traces.
  // The wrong order leads to a message but neither sets the error flag nor stops the averaging of
  // the second group.
  const int components[] = {1, 3, 2, 1, 2, 3, 1, 2};
  const std::string file = WriteProfile("TC", 8, [&](int t, TTraceRecordWithSamples& h) {
    h.CMPX = 10 * t;
    h.EnsembleNumber = 77;
    h.FieldRecordNumber = components[t - 1];
  });
  bool error = true;
  AverageThreeComponentHeaders(file, error);
  EXPECT_FALSE(error);
  EXPECT_TRUE(prompter->sawText("sorting not correct"));
  const auto h = Headers(file);
  ASSERT_EQ(h.size(), 8u);
  EXPECT_DOUBLE_EQ(h[5].CMPX, 40);  // 50 and 60 lie below their nearest multiple of 90
  for (int t = 7; t <= 8; ++t) {
    // The two leftover traces keep both their CMPX of 70 and 80 and the ensemble number 77.
    EXPECT_EQ(h[t - 1].CMPX, 10 * t);
    EXPECT_EQ(h[t - 1].EnsembleNumber, 77);
  }
}

class MarkerHeadersTest : public GeometryTest {
 protected:
  // Sets every header field to a value that First never writes, so each field read back later
  // shows which profile it came from. The markers are 7 here and 3 in First, and the traces have 6
  // samples against 4.
  std::string Second(int traces, std::vector<int> markers, int format = 2) {
    return WriteProfile(
        "SECOND", traces,
        [=](int t, TTraceRecordWithSamples& h) {
          h.Marker = int16_t(std::find(markers.begin(), markers.end(), t) != markers.end() ? 7 : 0);
          h.ReceiverX = 1000 + t, h.Distance = 500 + t, h.TimeDelay = -1, h.TraceGain = -2, h.EnsembleNumber = 40;
        },
        format, 6);
  }
  std::string First(int traces, std::vector<int> markers, int format = 2) {
    return WriteProfile(
        "FIRST", traces,
        [=](int t, TTraceRecordWithSamples& h) {
          h.Marker = int16_t(std::find(markers.begin(), markers.end(), t) != markers.end() ? 3 : 0);
          h.ReceiverX = t, h.TimeDelay = 0.5f * t, h.TraceGain = 2, h.EnsembleNumber = 9;
        },
        format, 4);
  }
};

TEST_F(MarkerHeadersTest, MarkerTracesTakeTheSecondProfilesHeadersInOrder) {
  // The marked traces are paired by order and not by trace number: 3 goes to 10 and 7 goes to 20.
  const std::string second = Second(8, {3, 7});
  const std::string first = First(25, {10, 20, 22});
  const std::string samples = Bytes(first);
  bool error = true;
  TakeMarkerHeadersFromSecondProfile(first, second, error);
  EXPECT_FALSE(error);
  EXPECT_EQ(Profile.NumberOfTraces, 25);  // the first profile is current again
  const auto h = Headers(first);
  ASSERT_EQ(h.size(), 25u);
  for (int t = 1; t <= 25; ++t) {
    const TTraceHeaderRecord& r = h[t - 1];
    SCOPED_TRACE(t);
    // Trace number, sample count, time delay and gain belong to the first profile's own samples,
    // so they stay even at the traces that take over the other headers.
    EXPECT_EQ(r.TraceNumber, t);
    EXPECT_EQ(r.SampleCount, 4);
    EXPECT_EQ(r.TimeDelay, 0.5f * t);
    EXPECT_EQ(r.TraceGain, 2);
    // A receiver x of 1003 is 1000 + 3, which proves that it came from trace 3 of the second
    // profile.
    const double partner = t == 10 ? 1003 : t == 20 ? 1007 : t;  // trace 22 has no partner: it stays
    EXPECT_EQ(r.ReceiverX, partner);
    EXPECT_EQ(r.EnsembleNumber, t == 10 || t == 20 ? 40 : 9);
    EXPECT_EQ(r.Marker, t == 10 || t == 20 ? 7 : (t == 22 ? 3 : 0));
  }
}

TEST_F(MarkerHeadersTest, ProfilesOfOtherFormatsAreRefused) {
  const std::string second = Second(8, {3}, 3);
  const std::string first = First(5, {2}, 2);
  // Kept to show that the refusal comes before anything is written: the file must be the same byte
  // for byte afterwards.
  const std::string before = Bytes(first);
  bool error = false;
  TakeMarkerHeadersFromSecondProfile(first, second, error);
  EXPECT_TRUE(error);
  EXPECT_TRUE(prompter->sawText("data format of " + second + " differs from the data format of " + first));
  EXPECT_EQ(Bytes(first), before);
}

}  // namespace
