// The trace header window's whole-file tools: projection onto a plane and
// ensemble numbering; the trace number of the spin edit.
#include <gtest/gtest.h>

#include <cmath>

#include "GeometryFixture.h"
#include "geometry/TraceHeaderTools.h"
#include "state/ProfileState.h"

namespace {

using gtest_geometry::GeometryTest;

// Adds no members; the separate type only gives these tests their own suite name on the shared
// fixture.
class TraceHeaderToolsTest : public GeometryTest {};

// The pair is stretched about its midpoint until its length in the plane equals the old spatial
// distance. For 0,0,0 and 3,4,12 that distance is 13 and the midpoint 1.5, 2; half of 13 along the
// direction 0.6, 0.8 is 3.9, 5.2, which gives -2.4, -3.2 and 5.4, 7.2. With equal x the expected
// result only has z set to 0.
TEST_F(TraceHeaderToolsTest, ProjectionKeepsTheShotReceiverDistance) {
  struct Case {
    const char* name;
    // 1 sets z to 0, 2 sets y to 0.
    int kind;
    std::array<double, 6> in, out;  // shot x y z, receiver x y z
  };
  const Case cases[] = {
      {"z onto xy", 1, {0, 0, 0, 3, 4, 12}, {-2.4, -3.2, 0, 5.4, 7.2, 0}},
      {"y onto xz", 2, {0, 0, 0, 3, 12, 4}, {-2.4, 0, -3.2, 5.4, 0, 7.2}},
      {"same x: only zeroed", 1, {5, 0, 2, 5, 4, 9}, {5, 0, 0, 5, 4, 0}},
      // At UTM size a single-precision run would lose about half a metre.
      {"utm size", 1, {500000, 5432100, 0, 500003, 5432104, 12}, {499997.6, 5432096.8, 0, 500005.4, 5432107.2, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::array<double, 6> v = c.in;
    ProjectShotReceiverOntoPlane(v[0], v[1], v[2], v[3], v[4], v[5], c.kind);
    for (size_t k = 0; k < 6; ++k) EXPECT_NEAR(v[k], c.out[k], 1e-6) << k;
  }
}

TEST_F(TraceHeaderToolsTest, ProjectionRewritesTheFileAfterTheQuestion) {
  const std::string file = WriteProfile("P", 2, [](int, TTraceRecordWithSamples& h) {
    h.ReceiverX = 3;
    h.ReceiverY = 4;
    h.ReceiverZ = 12;
  });
  // Only the first run finds this answer; the second meets an empty queue and goes through.
  prompter->answers.push_back(PromptAnswer::No);
  bool error = false;
  ProjectTraceHeadersOntoPlane(file, 1, error);
  EXPECT_TRUE(error);
  EXPECT_EQ(Headers(file)[0].ReceiverZ, 12);
  ProjectTraceHeadersOntoPlane(file, 1, error);
  // The flag still holds true from the refused run, so the call has to reset it itself.
  EXPECT_FALSE(error);
  EXPECT_TRUE(prompter->sawText("you want to project the z-coordinates onto the xy-plane"));
  const auto h = Headers(file);
  // Looks at the second trace, so a rewrite that stops after the first one fails.
  EXPECT_NEAR(h[1].ReceiverX, 5.4, 1e-12);
  EXPECT_NEAR(h[1].ShotY, -3.2, 1e-12);
  EXPECT_EQ(h[1].ReceiverZ, 0);
}

TEST_F(TraceHeaderToolsTest, EnsembleNumbers) {
  struct Case {
    const char* name;
    int traces;
    bool three;
    EnsembleKind kind;
    // 0 is accepted here because three components and the marker kinds do not use it.
    int perEnsemble;
    std::vector<int> markers;  // per trace
    std::vector<int> ensembles, records;
  };
  // Ensembles count up at a marker and traces before the first one get 0. The comment marker on
  // the last trace opens no new ensemble, and for distance markers the 105 does not count while 1
  // and 100 do.
  const Case cases[] = {
      {"three components", 7, true, EnsembleKind::Equidistant, 0, {},
       {1, 1, 1, 2, 2, 2, 3}, {1, 2, 3, 1, 2, 3, 1}},
      {"equidistant 4", 10, false, EnsembleKind::Equidistant, 4, {}, {1, 1, 1, 1, 2, 2, 2, 2, 3, 3}, {}},
      {"comment markers", 6, false, EnsembleKind::CommentMarkers, 0, {0, 0, 105, 0, 0, 105}, {0, 0, 1, 1, 1, 1}, {}},
      {"distance markers", 6, false, EnsembleKind::DistanceMarkers, 0, {1, 0, 105, 100, 0, 0}, {1, 1, 1, 2, 2, 2}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = WriteProfile("E", c.traces, [&](int t, TTraceRecordWithSamples& h) {
      h.Marker = int16_t(c.markers.empty() ? 0 : c.markers[size_t(t - 1)]);
      // Presets no case expects as an ensemble; 55 must survive unless the case lists records.
      h.EnsembleNumber = 77;
      h.FieldRecordNumber = 55;
    });
    bool error = true;
    CreateEnsembleNumbers(file, c.three, c.kind, c.perEnsemble, error);
    ASSERT_FALSE(error);
    const auto h = Headers(file);
    for (int t = 1; t <= c.traces; ++t) {
      EXPECT_EQ(h[t - 1].EnsembleNumber, c.ensembles[size_t(t - 1)]) << t;
      EXPECT_EQ(h[t - 1].FieldRecordNumber, c.records.empty() ? 55 : c.records[size_t(t - 1)]) << t;
    }
  }
}

TEST_F(TraceHeaderToolsTest, EquidistantBelowOneTracePerEnsembleIsRefusedBeforeTheFileOpens) {
  const std::string file = WriteProfile("E", 4);
  const std::string before = Bytes(file);
  bool error = false;
  // A name that does not exist: refused before any open, so no open error either.
  CreateEnsembleNumbers(file + ".none", false, EnsembleKind::Equidistant, 0, error);
  EXPECT_TRUE(error);
  EXPECT_TRUE(prompter->sawText("nr. traces must be at least 1"));
  // One message in total proves that no second one about opening the file followed.
  EXPECT_EQ(prompter->shown.size(), 1u);
  CreateEnsembleNumbers(file, false, EnsembleKind::Equidistant, -3, error);
  EXPECT_TRUE(error);
  EXPECT_EQ(Bytes(file), before);
}

TEST_F(TraceHeaderToolsTest, TraceNumbersStayInsideTheFile) {
  // The upper limit comes from this global, not from an argument.
  Profile.NumberOfTraces = 20;
  for (auto [in, out] : {std::pair{0, 1}, {-5, 1}, {7, 7}, {21, 20}}) EXPECT_EQ(ClampTraceNumber(in), out) << in;
  // Hours, minutes and seconds are written without leading zeros.
  EXPECT_EQ(TimeCollectHoursText(3 * 3600 + 25 * 60 + 7.5), "3:25:7.5");
}

}  // namespace
