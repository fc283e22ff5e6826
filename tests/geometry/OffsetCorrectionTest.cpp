// Offsets along and across the profile, from the call or from
// "CorrectOffset.txt", and the nearest-position search the lookup mode uses.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>

#include "GeometryFixture.h"
#include "geometry/CoordinateOperations.h"
#include "geometry/OffsetCorrection.h"
#include "state/GeometryState.h"
#include "state/ProfileState.h"

namespace {

using gtest_geometry::GeometryTest;

// Each test writes a profile, runs the correction on that file through Correct and compares the
// headers read back from it. The run replaces the positions in the file itself, so a second run
// that is to start from the straight line needs a freshly written profile.
class OffsetCorrectionTest : public GeometryTest {
 protected:
  // Receivers (and shots and CMPs) at x = 0, 1, 2, ... on y = 0, positions alike.
  std::string StraightProfile(int traces, std::function<int(int)> ensemble = {}) {
    return WriteProfile("OFFSET", traces, [=](int t, TTraceRecordWithSamples& h) {
      h.ReceiverX = h.ShotX = h.CMPX = t - 1;
      h.Distance = t - 1;
      // An empty function tests false, so a call without one leaves the ensemble numbers as
      // WriteProfile set them.
      if (ensemble) h.EnsembleNumber = ensemble(t);
    });
  }
  std::vector<TTraceHeaderRecord> Correct(const std::string& file, float window, float offset, float lateral,
                                          float direction) {
    ApplyTraceHeaderCoordinateOperation(file, kOpCorrectOffset, error, window, offset, lateral, direction);
    return Headers(file);
  }
  void WriteOffsetFile(const std::string& text) {
    std::filesystem::create_directories(project.root() / "ASCII");
    // Binary mode keeps the line ends of the text as given on every platform. The temporary stream
    // closes at the end of the statement, so the file is complete before a correction reads it.
    std::ofstream(project.root() / "ASCII" / "CorrectOffset.txt", std::ios::binary) << text;
  }
  bool error = false;
};

TEST_F(OffsetCorrectionTest, ModesOfTheCorrection) {
  struct Case {
    const char* what;
    float window, offset, lateral, direction;
    int trace;
    double x, y;
  };
  const double t5 = 4;  // trace 5 stands at x = 4
  // The profile runs towards +x, so its right side is -y: lateral 2 gives y = -2 and lateral -2
  // gives y = 2. A positive offset goes back, so offset 1 takes trace 5 from x = 4 to x = 3.
  const Case cases[] = {
      {"lookup: the positions of the trace at the offset", 3, 1, 0, 0, 5, 3, 0},
      {"lookup: the trace at a distance 2 back", 3, 2, 0, 0, 5, 2, 0},
      {"before the first trace: moved back", 3, 1, 0, 0, 1, -1, 0},
      {"lateral: back by 1 and 0.5 to the right", 3, 1, 0.5f, 0, 5, t5 - 1, -0.5},
      {"only lateral: 2 to the right", 3, 0, 2, 0, 5, t5, -2},
      {"negative lateral: to the left", 3, 0, -2, 0, 5, t5, 2},
      {"negative offset moves forward", 3, -1, 0, 0, 5, t5 + 1, 0},
      {"middle window: moved, not looked up", 3, 1, 0, 1, 5, t5 - 1, 0},
      {"forward window at the end", 3, 1, 0, 2, 10, 9 - 1, 0},
      {"middle window of one trace", 1, 1, 0, 1, 5, t5 - 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string file = StraightProfile(10);
    const auto h = Correct(file, c.window, c.offset, c.lateral, c.direction);
    EXPECT_FALSE(error);
    const TTraceHeaderRecord& r = h[size_t(c.trace - 1)];
    EXPECT_NEAR(r.ReceiverX, c.x, 1e-9);
    EXPECT_NEAR(r.ReceiverY, c.y, 1e-9);
    EXPECT_NEAR(r.ShotX, c.x, 1e-9);
    EXPECT_NEAR(r.CMPY, c.y, 1e-9);
    EXPECT_EQ(r.Distance, c.trace - 1);  // the distance stays
  }
}

TEST_F(OffsetCorrectionTest, WindowIsLimitedToAHundredTraces) {
  auto bent = [](int t, TTraceRecordWithSamples& h) {
    // The slope of this curve changes from trace to trace, so the direction of the lateral shift
    // depends on the width of the window. On a straight profile every width would give the same y
    // and the limit would not show.
    h.ReceiverX = t, h.ReceiverY = 0.01 * t * t;
    h.Distance = t;
  };
  const std::string a = WriteProfile("WIDE", 150, bent);
  const auto wide = Correct(a, 250, 0, 1, 0);
  // With 150 traces, a window of 250 that was cut just to the length of the profile would still
  // differ from one of 100.
  const std::string b = WriteProfile("HUNDRED", 150, bent);
  const auto hundred = Correct(b, 100, 0, 1, 0);
  for (size_t i = 0; i < wide.size(); ++i) EXPECT_EQ(wide[i].ReceiverY, hundred[i].ReceiverY) << i;
}

TEST_F(OffsetCorrectionTest, OffsetsFromTheFilePerLineOfA3DFile) {
  Profile.ProfileDataType = 3;
  // A line holds a number, the offset and the lateral offset. Tabs, trailing words, a blank line
  // and CRLF line ends must not disturb the reading.
  WriteOffsetFile("1 1 0\r\n2\t0\t1 comment\r\n\r\n3 2.5 0\r\n");
  TraceHeaderOptions.CorrectOffsetReadFromFile = true;
  TraceHeaderOptions.TraceHeaderWindowActive = true;
  // Integer division puts three traces in each ensemble: trace 3 gives 2 / 3 + 1 = 1 and trace 4
  // gives 3 / 3 + 1 = 2.
  const std::string file = StraightProfile(9, [](int t) { return (t - 1) / 3 + 1; });
  const auto h = Correct(file, 2, 9, 9, 2);  // the file's offsets, and direction back, apply
  EXPECT_FALSE(error);
  // Line 1: back by 1, looked up where there is a trace; line 2: 1 to the
  // right; line 3: back by 2.5, the later of two equally near traces.
  const double x[] = {-1, 0, 1, 3, 4, 5, 4, 5, 6};
  // Trace 7 stands at x = 6, and 2.5 back is 3.5, midway between the traces at 3 and 4, so it
  // takes 4. The trace found there, number 5, is itself moved to y = -1, yet trace 7 expects y =
  // 0: the search uses the positions from before the correction and crosses ensembles.
  const double y[] = {0, 0, 0, -1, -1, -1, 0, 0, 0};
  for (int t = 1; t <= 9; ++t) {
    EXPECT_NEAR(h[t - 1].ReceiverX, x[t - 1], 1e-9) << t;
    EXPECT_NEAR(h[t - 1].ReceiverY, y[t - 1], 1e-9) << t;
  }
}

// Ensembles the file has no line for take its last line.
TEST_F(OffsetCorrectionTest, EnsemblesBeyondTheFilesLinesTakeItsLastLine) {
  Profile.ProfileDataType = 3;
  WriteOffsetFile("1 0 1\n2 0 2\n");
  TraceHeaderOptions.CorrectOffsetReadFromFile = true;
  TraceHeaderOptions.TraceHeaderWindowActive = true;
  const std::string file = StraightProfile(6, [](int t) { return t <= 2 ? 1 : (t <= 4 ? 2 : 7); });
  const auto h = Correct(file, 2, 0, 0, 0);
  EXPECT_FALSE(error);
  const double y[] = {-1, -1, -2, -2, -2, -2};
  for (int t = 1; t <= 6; ++t) EXPECT_NEAR(h[size_t(t - 1)].ReceiverY, y[t - 1], 1e-9) << t;
}

TEST_F(OffsetCorrectionTest, TheLineOfTheProfilesChannel) {
  TraceHeaderOptions.CorrectOffsetReadFromFile = true;
  TraceHeaderOptions.TraceHeaderWindowActive = true;
  // The channel's line, or the file's last line when none is the channel's.
  for (const auto& [channel, lateral] : {std::pair{2, 3.0}, std::pair{3, 5.0}}) {
    SCOPED_TRACE(channel);
    // Channel 2 finds lateral 3, and channel 3 has no line and so takes the 5 of the last one. The
    // call below passes zero offsets, so y would stay 0 if the file were not used.
    WriteOffsetFile("1 5 0\n2 0 3\n4 0 5\n");
    Profile.MultiChannelNumber = float(channel);
    const std::string file = StraightProfile(4);
    const auto h = Correct(file, 2, 0, 0, 0);
    EXPECT_FALSE(error);
    for (const TTraceHeaderRecord& r : h) EXPECT_NEAR(r.ReceiverY, -lateral, 1e-9);
  }

  // The offsets from the call apply while the window is not the active one.
  TraceHeaderOptions.TraceHeaderWindowActive = false;
  // The file still ends with lateral 5 and reading from it is still switched on, so y = -1 can
  // come only from the call's lateral of 1.
  const std::string again = StraightProfile(4);
  const auto g = Correct(again, 2, 0, 1, 0);
  for (const TTraceHeaderRecord& r : g) EXPECT_NEAR(r.ReceiverY, -1, 1e-9);
}

TEST_F(OffsetCorrectionTest, AMissingOrUnreadableFileStopsTheRun) {
  TraceHeaderOptions.CorrectOffsetReadFromFile = true;
  TraceHeaderOptions.TraceHeaderWindowActive = true;
  const std::string file = StraightProfile(4);
  struct Case {
    const char* content;  // nullptr: no file
    int type;
    const char* message;
  };
  const Case cases[] = {
      {nullptr, 0, "error during reading Correct offset file CorrectOffset.txt"},
      {"1 a 0\n", 0, "error during reading Correct offset file CorrectOffset.txt"},
      {"1 a 0\n", 3, "error during reading Correct offset file CorrectOffset.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    // Removing a file that does not exist is no error, so the first case passes here too.
    std::filesystem::remove(project.root() / "ASCII" / "CorrectOffset.txt");
    if (c.content) WriteOffsetFile(c.content);
    Profile.ProfileDataType = c.type;
    if (c.type == 3) {
      StraightProfile(4, [](int t) { return t < 3 ? 0 : 7; });
    } else {
      StraightProfile(4);
    }
    // The bytes are taken after the profile is rewritten and before the run, so the comparison
    // below catches a change to any part of the file, not just to the positions.
    const std::string now = Bytes(file);
    // All cases expect the same message, so one left from the case before would satisfy the check.
    prompter->clear();
    Correct(file, 2, 1, 0, 0);
    EXPECT_TRUE(error);
    EXPECT_TRUE(prompter->sawText(c.message));
    EXPECT_EQ(Bytes(file), now);
  }
}

TEST(NearestPositionIndex, EqualsAScanOfAllTracesWithTheLaterOneWinningTies) {
  std::mt19937 random(7);
  std::uniform_int_distribution<int> step(0, 12);
  for (int round = 0; round < 20; ++round) {
    std::vector<float> positions(200);
    // Thirteen possible values for 200 positions force many ties. Multiples of 0.25 and target
    // steps of 0.125 are exact in binary, so a target such as 0.125 is equally far from 0 and 0.25
    // without rounding.
    for (float& p : positions) p = 0.25f * float(step(random));  // many equal values
    if (round % 2) std::sort(positions.begin(), positions.end());
    // The NaN goes in after the sort, as std::sort needs values it can order. It is not put at
    // index 0, where best would start as NaN and no later comparison in the scan could succeed.
    if (round == 3) positions[5] = NAN;
    const NearestPositionIndex index(positions);
    for (double target = -1; target <= 4; target += 0.125) {
      int64_t scan = 1;
      double best = std::fabs(double(positions[0]) - target);
      for (size_t j = 1; j < positions.size(); ++j) {
        const double d = std::fabs(double(positions[j]) - target);
        // A NaN distance fails this comparison, so that trace is passed over. The <= lets the
        // later of two equal distances win, and the + 1 turns the index into a trace number
        // counted from 1.
        if (d <= best) best = d, scan = int64_t(j) + 1;
      }
      EXPECT_EQ(index.Nearest(target), scan) << "round " << round << " target " << target;
    }
  }
}

}  // namespace
