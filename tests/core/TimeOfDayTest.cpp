/*
 * Checks how a time held as hundredths of a second in 32 bits is split into days, hours, minutes,
 * seconds and hundredths, joined again, and written as text. The count is read as unsigned
 * although its type is signed, so negative values stand for late times, up to day 497. Split and
 * Join wrap the routines' separate arguments in one struct that can be compared whole.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/TimeOfDay.h"
#include "state/ProfileState.h"
#include "state/ProgramState.h"

namespace {

struct Fields {
  int32_t days, hours, minutes, seconds, hundredths;
  bool operator==(const Fields&) const = default;
};

Fields Split(int32_t value) {
  // No expected field is -1, so one left unwritten fails the comparison.
  Fields f{-1, -1, -1, -1, -1};
  SplitHundredthsTime(value, f.days, f.hours, f.minutes, f.seconds, f.hundredths);
  return f;
}

int32_t Join(const Fields& f) {
  int32_t value = 0;
  JoinHundredthsTime(value, f.days, f.hours, f.minutes, f.seconds, f.hundredths);
  return value;
}

}  // namespace

TEST(TimeOfDay, SplitGivesClockFields) {
  struct Case {
    int64_t value;
    Fields fields;
  };
  // A day has 24 * 360,000 = 8,640,000 hundredths. For -1, 497 days leave 887,295; 2 hours leave
  // 167,295, 27 minutes 5,295 and 52 seconds 95.
  const Case cases[] = {
      {0, {0, 0, 0, 0, 0}},
      {99, {0, 0, 0, 0, 99}},
      {100, {0, 0, 0, 1, 0}},
      {6000, {0, 0, 1, 0, 0}},
      {359999, {0, 0, 59, 59, 99}},
      {360000, {0, 1, 0, 0, 0}},
      {8639999, {0, 23, 59, 59, 99}},
      {8640000, {1, 0, 0, 0, 0}},
      {8640000LL * 248 + 1, {248, 0, 0, 0, 1}},
      {-1, {497, 2, 27, 52, 95}},  // read as 4,294,967,295
      {int64_t(INT32_MIN), {248, 13, 13, 56, 48}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    ResetProgramState();
    EXPECT_EQ(Split(int32_t(c.value)), c.fields);
  }
}

TEST(TimeOfDay, EveryCountSplitsExactlyAndJoinsBack) {
  ResetProgramState();
  // 300 days are 2,592,000,000 hundredths, above the signed limit, so the joined value is negative
  // on its way back.
  EXPECT_EQ(Split(Join({300, 0, 0, 0, 0})), (Fields{300, 0, 0, 0, 0}));
  // Counts near each day boundary and spread over the whole unsigned range.
  auto check = [](uint32_t u) {
    const Fields f = Split(int32_t(u));
    // A failed ASSERT leaves only this lambda; the loops go on with the next count.
    ASSERT_GE(f.hours, 0);
    ASSERT_LT(f.hours, 24);
    ASSERT_LT(f.minutes, 60);
    ASSERT_LT(f.seconds, 60);
    ASSERT_LT(f.hundredths, 100);
    ASSERT_EQ(uint32_t(Join(f)), u) << u;
  };
  for (uint64_t day = 1; day <= 497; ++day) {
    for (int64_t d = -2; d <= 2; ++d) {
      const int64_t u = int64_t(day * 8640000) + d;
      if (u <= int64_t(UINT32_MAX)) check(uint32_t(u));
    }
  }
  // The counter needs 64 bits: a 32-bit one would wrap and the loop would not end.
  for (uint64_t u = 0; u <= UINT32_MAX; u += 65521) check(uint32_t(u));
  check(UINT32_MAX);
  check(UINT32_MAX - 1);
}

TEST(TimeOfDay, JoinWrapsInThirtyTwoBits) {
  ResetProgramState();
  EXPECT_EQ(Join({0, 1, 2, 3, 4}), 360000 + 12000 + 300 + 4);
  EXPECT_EQ(Join({497, 2, 27, 52, 95}), -1);
  // One more than the largest count is 2^32, which wraps to 0.
  EXPECT_EQ(Join({497, 2, 27, 52, 96}), 0);
}

TEST(TimeOfDay, ClockAndDateTexts) {
  ResetProgramState();
  struct Case {
    int32_t a, b, c;
    std::string hms, dotted;  // dotted reads (a, b, c) as year, month, day
  };
  // Two digits are a minimum width, so 123 and 2017 stay whole; the year in the dotted form is not
  // padded.
  const Case cases[] = {
      {7, 5, 30, "07:05:30", "30.05.7"},
      {123, 10, 9, "123:10:09", "09.10.123"},
      {2017, 11, 3, "2017:11:03", "03.11.2017"},
      {17, 11, 3, "17:11:03", "03.11.17"},
      {0, 0, 0, "00:00:00", "00.00.0"},
      {-5, -3, 10, "-5:-3:10", "10.-3.-5"},
  };
  for (const Case& c : cases) {
    std::string text;
    FormatHms(text, c.a, c.b, c.c);
    EXPECT_EQ(text, c.hms);
    FormatDotted(text, c.a, c.b, c.c);
    EXPECT_EQ(text, c.dotted);
  }
}
