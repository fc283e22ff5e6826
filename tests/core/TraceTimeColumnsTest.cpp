// Acquisition times from the column tables written beside IDS recordings.
#include <gtest/gtest.h>

#include "GeometryInputFixture.h"
#include "core/TraceTimeColumns.h"

namespace {

using gtest_core::GeometryInputTest;

class TraceTimeColumnsTest : public GeometryInputTest {
 protected:
  std::vector<double> Times(const std::string& table, int traces = 10) {
    const std::string data = WriteProfile("IDS", traces, [](int t, TTraceRecordWithSamples& h) {
      h.TimeCollect = -1;
      h.ShotX = 3;
    });
    failed = true;
    ImportCoordinateFile(failed, data, WriteText("INFO0001.txt", table), true, 1, 2, kColumnValueTimeCollect, 8, 2,
                         1);
    std::vector<double> times;
    for (const TTraceHeaderRecord& h : Headers(data)) {
      times.push_back(h.TimeCollect);
      EXPECT_EQ(h.ShotX, 3);
    }
    return times;
  }
  bool failed = true;
};

// Channel, trace number (from 0) and the time in column 8, after one caption line.
std::string Line(int channel, int trace, const char* time) {
  return std::to_string(channel) + "\t" + std::to_string(trace) + "\ta\tb\tc\td\te\t" + time + "\n";
}

TEST_F(TraceTimeColumnsTest, TimesOfTheChannelFilledInSecondsBetweenKnownTraces) {
  const std::string table = "channel\ttrace\t...\n" + Line(2, 0, "101558") + Line(1, 1, "999999") +
                            Line(2, 4, "101602") + Line(1, 5, "000000") + "2;x;x;x;x;x;x;5\n" + Line(2, 99, "1");
  const auto t = Times(table);
  ASSERT_FALSE(failed);
  ASSERT_EQ(t.size(), 10u);
  // 10:15:58 and 10:16:02 are four seconds apart, not 44 hhmmss units.
  for (int k = 0; k < 10; ++k) EXPECT_NEAR(t[size_t(k)], 36958 + k, 1e-9) << k + 1;
}

TEST_F(TraceTimeColumnsTest, OneLineOrNoneLeavesTheOtherTracesTheirTimes) {
  auto t = Times("caption\n" + Line(2, 0, "101530.25"), 3);
  EXPECT_FALSE(failed);
  EXPECT_EQ(t, (std::vector<double>{10 * 3600 + 15 * 60 + 30.25, -1, -1}));
  // A later line for the same trace wins; a line of another channel counts for nothing.
  t = Times("caption\n" + Line(2, 1, "000010") + Line(2, 1, "000020") + Line(3, 2, "000030"), 3);
  EXPECT_EQ(t, (std::vector<double>{-1, 20, -1}));

  const std::string data = WriteProfile("IDS2", 2);
  const std::string before = Bytes(data);
  const std::string missing = (project.root() / "ASCII" / "NONE.txt").string();
  ImportCoordinateFile(failed, data, missing, true, 1, 2, kColumnValueTimeCollect, 8, 2, 1);
  EXPECT_TRUE(failed);
  EXPECT_TRUE(prompter->sawText("error during opening coordinate file " + missing));
  EXPECT_EQ(Bytes(data), before);
}

}  // namespace
