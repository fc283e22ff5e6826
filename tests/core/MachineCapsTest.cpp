/*
 * Checks the step arithmetic of short waits, the real duration of waits and the display values
 * read from Qt's primary screen.
 */
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <chrono>

#include "core/MachineCaps.h"
#include "support/TestApplication.h"

namespace {
double MillisecondsOf(void (*f)(int32_t, int32_t), int32_t ms, int32_t steps) {
  const auto t0 = std::chrono::steady_clock::now();
  f(ms, steps);
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}
}  // namespace

TEST(MachineCaps, ShortWaitsRunRoundedBusyStepsWithHalvesToEven) {
  // Steps are ms * stepsPer10ms / 10 with halves going to the even number: 5 * 5 / 10 = 2.5 gives
  // 2, and 15 * 1 / 10 = 1.5 gives 2. Negative times are not clamped here.
  const struct {
    int32_t ms, stepsPer10ms;
    int64_t steps;
  } cases[] = {{25, 4, 10}, {5, 3, 2}, {5, 5, 2}, {15, 1, 2}, {50, 1000, 5000}, {0, 1000, 0}, {-5, 1000, -500}};
  for (const auto& c : cases) EXPECT_EQ(BusyStepsFor(c.ms, c.stepsPer10ms), c.steps) << c.ms << " " << c.stepsPer10ms;
}

TEST(MachineCaps, WaitsOfZeroOrLessReturnAtOnceAndLongWaitsLastTheirTime) {
  // With INT32_MAX steps per 10 ms, a busy loop entered by mistake would overrun the 5 ms bound.
  EXPECT_LT(MillisecondsOf(WaitMilliseconds, 0, INT32_MAX), 5.0);
  EXPECT_LT(MillisecondsOf(WaitMilliseconds, -5, INT32_MAX), 5.0);
  // Zero steps would make a busy loop end at once, so a wait this long must not depend on the step
  // count.
  EXPECT_GE(MillisecondsOf(WaitMilliseconds, 80, 0), 80.0);
  int32_t steps = 0;
  CalibrateDelayLoop(steps);
  EXPECT_GE(steps, 1);
  // A calibrated 40 ms busy wait lands in the right order of magnitude.
  const double ms = MillisecondsOf(WaitMilliseconds, 40, steps);
  EXPECT_GT(ms, 4.0);
  EXPECT_LT(ms, 400.0);
}

TEST(MachineCaps, DisplayCapsComeFromThePrimaryScreen) {
  TestApplication();
  ResetMachineCapsState();
  ReadDisplayCaps();
  const int depth = QGuiApplication::primaryScreen()->depth();
  EXPECT_EQ(MachineCaps.ScreenBitsPerPixel, depth);
  EXPECT_EQ(MachineCaps.ScreenPlanes, 1);
  EXPECT_GT(MachineCaps.ScreenWidth, 0);
  EXPECT_GT(MachineCaps.ScreenHeight, 0);
  // Up to 8 bits the count is a power of two, such as 256 for 8; deeper screens report -1.
  EXPECT_EQ(MachineCaps.ScreenColorCount, depth <= 8 ? 1 << depth : -1);
}
