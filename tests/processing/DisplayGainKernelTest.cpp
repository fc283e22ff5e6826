// The display's AGC and stripe preview run the kernel's routines once the
// program installs them; the stripes only while the 2D step dialog is there
// with "compensate stripes" chosen.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "display/DisplayTrace.h"
#include "processing/GainCurves.h"
#include "processing/KernelGainServices.h"
#include "state/CurrentStep.h"
#include "state/DisplaySettings.h"
#include "state/DisplayTraceState.h"
#include "state/ProfileState.h"
#include "state/ProgramState.h"
#include "state/TraceBuffers.h"

namespace {

// Fills the global trace buffer with one synthetic trace and installs the kernel's gain routines,
// so each test only sets the display options and prepares a trace.
class DisplayGainKernelTest : public testing::Test {
 protected:
  void SetUp() override {
    ResetProgramState();
    InstallDisplayGainKernel();
    Profile.NumberOfSamples = kSamples;
    Profile.TimeIncrement = 0.5f;
    Profile.DataFormatCode = 3;
    // Samples start at index 1. The values change sign and grow with i (-2 at 1, 0 at 3, 18 at 6),
    // so a gain that evens out amplitudes visibly changes them.
    for (int i = 1; i <= kSamples; ++i) TraceData[size_t(i)] = float((i % 7) - 3) * float(i);
  }
  void TearDown() override {
    // The services are global; taking them out again keeps other tests in the same program from
    // running with the kernel installed.
    SetDisplayGainServices(nullptr);
  }
  static std::vector<float> Shown() {
    const FilterArray& d = DisplayTrace.DisplayTraceData;
    return {d.begin() + 1, d.begin() + 1 + kSamples};
  }
  static constexpr int kSamples = 40;
};

TEST_F(DisplayGainKernelTest, AgcIsTheKernelsAgc) {
  Plot.PlotAGCGain = true;
  Plot.PlotAGCWindow = 4;
  Plot.PlotDataScale = 0;
  PrepareTraceForDisplay(1, kSamples, 1, 1, 0, 1);
  auto expected = std::make_unique<FilterArray>();
  float window = 4, level = 0;
  ApplyAgcGain(TraceData, *expected, window, 0, 0, 10000, kSamples, level);
  EXPECT_EQ(Shown(), std::vector<float>(expected->begin() + 1, expected->begin() + 1 + kSamples));
  // Without this check the test would also pass if neither side applied any gain.
  EXPECT_NE(Shown(), std::vector<float>(TraceData.begin() + 1, TraceData.begin() + 1 + kSamples));
  // A scale of 0 stands for 1 and is kept.
  EXPECT_EQ(Plot.PlotDataScale, 1.0f);
}

TEST_F(DisplayGainKernelTest, StripesOnlyOnTheirStep) {
  CurrentStep.CurStepName = "compensate stripes";
  CurrentStep.CurStepValue1 = 3;
  CurrentStep.CurStepValue4 = -1;  // every even trace
  // The limits take in all 40 samples and the traces 2 and 3 used below, so only the parity of the
  // trace and the step name decide whether the factor 3 applies.
  CurrentStep.CurStepParam1 = 1;
  CurrentStep.CurStepParam2 = kSamples;
  CurrentStep.CurStepParam3 = 1;
  CurrentStep.CurStepParam4 = 100;
  // Stays on for every row, so the last row shows that the step name alone can switch the stripes
  // off.
  DisplayTrace.DisplayCompensateStripes = true;
  const std::vector<float> raw(TraceData.begin() + 1, TraceData.begin() + 1 + kSamples);
  std::vector<float> tripled = raw;
  for (float& v : tripled) v *= 3;
  struct Case {
    const char* what;
    const char* step;
    int trace;
    // Refers to one of the two vectors above, which outlive the table.
    const std::vector<float>& shown;
  };
  const Case cases[] = {
      {"even trace", "compensate stripes", 2, tripled},
      {"odd trace", "compensate stripes", 3, raw},
      {"other step", "AGC-Gain", 2, raw},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CurrentStep.CurStepName = c.step;
    // The rows run one after another on the same TraceData. The second expects raw values after
    // the first showed tripled ones, so the gain must go into the display copy and not into the
    // source trace.
    PrepareTraceForDisplay(1, kSamples, 1, 1, 0, c.trace);
    EXPECT_EQ(Shown(), c.shown);
  }
}

}  // namespace
