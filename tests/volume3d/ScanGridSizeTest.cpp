// The resampling increment of a grid of x- and y-scans and the trace counts
// that have to follow from it.
#include <gtest/gtest.h>

#include "platform/Prompter.h"
#include "volume3d/data/ScanGridSize.h"

namespace {

TScanGrid Grid(int tx, int nx, int ty, int ny) {
  TScanGrid g;
  g.Type = 2;
  g.TracesX = tx, g.NumberX = nx, g.TracesY = ty, g.NumberY = ny;
  return g;
}

}  // namespace

TEST(ScanGridSize, IncrementAndCountsOfTheGrid) {
  struct Case {
    const char* what;
    TScanGrid grid;
    double line, trace;
    bool answer;
    double increment;
    int tx, ty;
    bool asked;
  };
  const std::vector<Case> cases = {
      // 3 x 3 scans 0.5 apart sampled every 0.1: 11 traces meet the scans.
      {"counts fit", Grid(11, 3, 11, 3), 0.5, 0.1, true, 0.1, 11, 11, false},
      {"counts taken over", Grid(12, 3, 9, 3), 0.5, 0.1, true, 0.1, 11, 11, true},
      {"counts kept", Grid(12, 3, 9, 3), 0.5, 0.1, false, 0.1, 12, 9, true},
      // 0.45 is 4.5 trace increments: 4 (halves to even), so 0.1125.
      {"increment not a multiple", Grid(9, 3, 9, 3), 0.45, 0.1, true, 0.1125, 9, 9, false},
      // 4 x-scans 1 m apart, 2 y-scans: the y extent 1 m gives 11 traces, x 3 m gives 31.
      {"rectangular grid", Grid(20, 4, 20, 2), 1.0, 0.1, true, 0.1, 11, 31, true},
      {"one scan only", Grid(5, 1, 5, 3), 0.5, 0.1, true, 0.1, 5, 5, false},
  };
  for (const Case& k : cases) {
    ScopedScriptedPrompter prompter;
    prompter->answers.push_back(k.answer ? PromptAnswer::Yes : PromptAnswer::No);
    TScanGrid g = k.grid;
    EXPECT_NEAR(CheckScanGridSize(g, k.line, k.trace), k.increment, 1e-9) << k.what;
    EXPECT_EQ(g.TracesX, k.tx) << k.what;
    EXPECT_EQ(g.TracesY, k.ty) << k.what;
    EXPECT_EQ(!prompter->shown.empty(), k.asked) << k.what;
  }
}

TEST(ScanGridSize, TraceCountsMustBeMultiplesOfTheScansAcross) {
  ScopedScriptedPrompter prompter;
  TScanGrid g = Grid(11, 3, 11, 3);
  EXPECT_TRUE(CheckScanMultiples(g));
  EXPECT_TRUE(prompter->shown.empty());
  // 12 - 1 is not a multiple of 2: OK trims one trace.
  g = Grid(12, 3, 14, 4);
  EXPECT_TRUE(CheckScanMultiples(g));
  EXPECT_EQ(g.TracesX, 10);
  EXPECT_EQ(g.TracesY, 13);
  prompter->answers.push_back(PromptAnswer::No);
  g = Grid(12, 3, 11, 3);
  EXPECT_FALSE(CheckScanMultiples(g));
  EXPECT_EQ(g.TracesX, 12);
  g = Grid(12, 1, 11, 3);
  EXPECT_FALSE(CheckScanMultiples(g));
  EXPECT_TRUE(prompter->sawText(
      "number of x- and y-scans must be greater than 1 - interpolate scan to increment will be deactivated"));
}
