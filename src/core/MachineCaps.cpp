#include <QGuiApplication>
#include <QScreen>
#include <chrono>
#include <thread>

#include "core/MachineCaps.h"
#include "platform/Numbers.h"

namespace {

constexpr int64_t kCalibrationSteps = 10'000'000;

// One busy step: a pseudo-random draw the compiler cannot drop.
volatile uint32_t g_seed = 1;
void RunBusySteps(int64_t steps) {
  uint32_t seed = g_seed;
  for (int64_t i = 0; i < steps; ++i) seed = seed * 134775813u + 1u;
  g_seed = seed;
}

}  // namespace

void CalibrateDelayLoop(int32_t& Steps) {
  // A monotonic clock: the time of day can stand still or jump.
  using Clock = std::chrono::steady_clock;
  double elapsedMs = 0;
  do {
    const auto t0 = Clock::now();
    RunBusySteps(kCalibrationSteps);
    elapsedMs = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
  } while (elapsedMs <= 0);
  const double steps = RoundHalfEven(10.0 / elapsedMs * double(kCalibrationSteps));
  Steps = steps > INT32_MAX ? INT32_MAX : steps < 1 ? 1 : int32_t(steps);
}

int64_t BusyStepsFor(int32_t Milliseconds, int32_t StepsPer10ms) {
  return RoundToInt64(double(StepsPer10ms) * double(Milliseconds) / 10.0);
}

void WaitMilliseconds(int32_t Milliseconds, int32_t StepsPer10ms) {
  if (Milliseconds > 50) {
    // Elapsed time of a monotonic clock, so a wait across a change of the
    // minute does not end early.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(Milliseconds);
    while (std::chrono::steady_clock::now() <= end) std::this_thread::sleep_until(end);
    return;
  }
  const int64_t steps = BusyStepsFor(Milliseconds, StepsPer10ms);
  if (steps > 0) RunBusySteps(steps);
}

void ReadDisplayCaps() {
  QScreen* screen = qobject_cast<QGuiApplication*>(QCoreApplication::instance())
                        ? QGuiApplication::primaryScreen()
                        : nullptr;
  if (!screen) return;
  const int depth = screen->depth();
  const QSize pixels = screen->size() * screen->devicePixelRatio();
  MachineCaps.ScreenPlanes = 1;
  MachineCaps.ScreenBitsPerPixel = depth;
  MachineCaps.ScreenWidth = pixels.width();
  MachineCaps.ScreenHeight = pixels.height();
  MachineCaps.ScreenColorCount = depth <= 8 ? (1 << depth) : -1;
}
