// The zones of "surgical muting" between the lines t = offset / velocity.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "core/UnitFactors.h"
#include "processing/SurgicalMuting.h"
#include "state/CurrentStep.h"
#include "state/ProgramState.h"
#include "state/TraceBuffers.h"

namespace {

TEST(SurgicalMuting, ZonesAndTapersOfEachOption) {
  // Offset 10 m; lines at 10 and 20 samples; zone width 6, taper 3 samples.
  struct Case {
    int32_t option;
    float v3, v4;
    std::map<int, float> notOne;  // samples whose factor is not 1 (others: 0 inside [zero.first, zero.second])
    std::pair<int, int> zero;
  };
  const Case cases[] = {
      {2, 1, 0.5f, {{11, 0.75f}, {12, 0.25f}}, {13, 15}},  // below the first line
      {1, 1, 0.5f, {{9, 0.75f}, {8, 0.25f}}, {5, 7}},      // above it
      // between the lines (first line raised by the zone): 10 .. 26
      {0, 1, 0.5f, {{11, 0.75f}, {12, 0.25f}, {25, 0.75f}, {24, 0.25f}}, {13, 23}},
      // only between the lines: 10 .. 20 pass
      {4, 0.5f, 1, {{21, 0.75f}, {22, 0.25f}, {9, 0.75f}, {8, 0.25f}}, {0, 0}},
      // bands of half-width 6 around 10 and 26
      {3, 1, 0.5f, {{5, 0.75f}, {6, 0.25f}, {14, 0.25f}, {15, 0.75f}, {21, 0.75f}, {22, 0.25f}, {30, 0.25f},
                    {31, 0.75f}}, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option);
    ResetProgramState();
    Profile.TimeIncrement = 1;
    Profile.StartTime = 0;
    Profile.TimeDimension = "ns";
    Profile.DistanceDimension = "METER";
    float f = 1, tf = 1;
    std::string caption;
    DimensionFactors(f, tf, caption, true);
    CurrentStep.CurStepParam1 = c.option;
    CurrentStep.CurStepValue1 = 3;
    CurrentStep.CurStepValue2 = 6;
    CurrentStep.CurStepValue3 = c.v3 / f;
    CurrentStep.CurStepValue4 = c.v4 / f;
    CurrentTraceHeader.ShotX = 0;
    CurrentTraceHeader.ReceiverX = 10;
    auto x = std::make_unique<FilterArray>();
    x->fill(1);
    auto y = std::make_unique<FilterArray>();
    ApplySurgicalMuting(*x, *y, 40);
    for (int i = 1; i <= 40; ++i) {
      float expected = 1;
      if (c.option == 4) expected = i >= 10 && i <= 20 ? 1 : 0;
      if (c.option == 3) {
        const bool inBand = (i > 4 && i < 16) || (i > 20 && i < 32);
        expected = inBand ? 0 : 1;
      }
      if (i >= c.zero.first && i <= c.zero.second) expected = 0;
      if (const auto it = c.notOne.find(i); it != c.notOne.end()) expected = it->second;
      EXPECT_NEAR((*y)[size_t(i)], expected, 1e-6) << "sample " << i;
    }
  }
}

}  // namespace
