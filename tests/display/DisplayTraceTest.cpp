/*
 * Checks how the current trace is turned into display samples: cut to a window, thinned, shifted
 * in time, dewowed, amplified and normalised. Tests fill TraceData or a stored buffer, set
 * switches in Plot and Profile, call the preparing routine and compare the result from index 1.
 * All of this is global state, so the fixture resets it before each test and removes the gain
 * services afterwards. Within one test a switch stays on until the test clears it.
 */
#include "display/DisplayTrace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/TraceRecord.h"
#include "state/DisplaySettings.h"
#include "state/ProfileState.h"
#include "state/ProgramState.h"

namespace {

// Records the dewow window and stands in for an AGC that multiplies by 10.
class SpyServices : public DisplayGainServices {
 public:
  int windowEnd = 0, windowStart = 0;
  void SubtractRunningMean(const FilterArray& in, FilterArray& out, int n, int e, int s) override {
    windowEnd = e;
    windowStart = s;
    // The base class still does the subtraction, so tests can check both the window and its
    // result.
    DisplayGainServices::SubtractRunningMean(in, out, n, e, s);
  }
  // The tenfold gain is easy to recognise in the output, and the limit handed in must be 10000.
  bool ApplyAgcGain(const FilterArray& in, FilterArray& out, float, float&, int count, float maxGain) override {
    EXPECT_EQ(maxGain, 10000.0f);
    for (int i = 1; i <= count; ++i) out[size_t(i)] = in[size_t(i)] * 10;
    return true;
  }
};

// Sample i holds the value i, so a result can be read as the number of the sample it came from.
// The time step of 1 makes times and sample counts equal.
class DisplayTraceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProgramState();
    Profile.NumberOfSamples = 20;
    Profile.TimeIncrement = 1;
    Profile.VelocityUnit = "m/ns";
    Profile.TimeDimension = "ns";
    Profile.DistanceDimension = "METER";
    for (int i = 1; i <= 20; ++i) TraceData[size_t(i)] = float(i);
  }
  // A test's spy is a local object, so its pointer must not stay installed for the next test.
  void TearDown() override { SetDisplayGainServices(nullptr); }
  // Skips element 0, as trace samples are counted from 1.
  static std::vector<float> Out(int n) {
    const FilterArray& d = DisplayTrace.DisplayTraceData;
    return {d.begin() + 1, d.begin() + 1 + n};
  }
  static std::vector<float> Ramp(int from, int to) {
    std::vector<float> v;
    for (int i = from; i <= to; ++i) v.push_back(float(i));
    return v;
  }
};

TEST_F(DisplayTraceTest, CutThinAndNormalise) {
  PrepareTraceForDisplay(1, 20, 1, 1, 0, 1);
  EXPECT_EQ(Out(20), Ramp(1, 20));
  EXPECT_EQ(DisplayTrace.DisplayNormalizationValue, 0);

  // Samples -2, -1 and 0 lie before the trace and read as 0, so sample 1 lands in place 4.
  PrepareTraceForDisplay(-2, 5, 1, 1, 0, 1);
  EXPECT_EQ(Out(8), (std::vector<float>{0, 0, 0, 1, 2, 3, 4, 5}));

  // Every third sample is kept: 20 / 3 gives six values, and the rest of the window is zero.
  PrepareTraceForDisplay(1, 20, 3, 1, 0, 1);
  std::vector<float> thinned{3, 6, 9, 12, 15, 18};
  thinned.resize(20, 0);
  EXPECT_EQ(Out(20), thinned);

  // The last sample of a partial window counts for the normalisation.
  Plot.PlotTraceNormalize = true;
  // The peak of samples 5 to 10 is 10, so the first becomes 5 / 10 = 0.5.
  PrepareTraceForDisplay(5, 10, 1, 1, 0, 1);
  EXPECT_EQ(DisplayTrace.DisplayNormalizationValue, 10);
  EXPECT_FLOAT_EQ(DisplayTrace.DisplayTraceData[6], 1.0f);
  EXPECT_FLOAT_EQ(DisplayTrace.DisplayTraceData[1], 0.5f);
  // ... and for the thinning.
  PrepareTraceForDisplay(5, 10, 2, 1, 0, 1);
  // Samples 6, 8 and 10, divided by the peak 10.
  EXPECT_EQ(Out(6), (std::vector<float>{0.6f, 0.8f, 1.0f, 0, 0, 0}));

  Plot.ProfileNormalize = true;
  // The stored mean of 4 is the divisor: 1 / 4 = 0.25.
  DisplayTrace.ProfileMeanAmplitudes[1] = 4;
  PrepareTraceForDisplay(1, 4, 1, 9, 0, 1);  // slot 9 counts as slot 1
  EXPECT_EQ(DisplayTrace.DisplayNormalizationValue, 4);
  EXPECT_EQ(Out(4), (std::vector<float>{0.25f, 0.5f, 0.75f, 1}));

  Plot.ProfileNormalize = false;
  // Trace normalisation is still on, yet a trace with peak 0 must come out as zeros and not as the
  // result of 0 / 0.
  TraceData.fill(0);
  PrepareTraceForDisplay(1, 20, 1, 1, 0, 1);
  EXPECT_EQ(Out(20), std::vector<float>(20, 0));
  EXPECT_EQ(DisplayTrace.DisplayNormalizationValue, 0);
}

TEST_F(DisplayTraceTest, DewowWindow) {
  SpyServices spy;
  SetDisplayGainServices(&spy);
  Plot.PlotDewow = true;
  struct Case {
    float window;
    int half;
  } cases[] = {{0.2f, 0}, {5, 2}, {5000, 1024}, {-3, 0}};
  // With a time step of 1 the half width is the window / 2 rounded down and held within 0 to 1024:
  // 5 gives 2, while 5000 would give 2500.
  for (const Case& c : cases) {
    Plot.PlotDewowWindow = c.window;
    PrepareTraceForDisplay(1, 20, 1, 1, 0, 1);
    EXPECT_EQ(spy.windowEnd, c.half) << c.window;
    EXPECT_EQ(spy.windowStart, -c.half) << c.window;
  }
  Plot.PlotDewowWindow = 0.2f;  // one sample: the trace becomes 0
  PrepareTraceForDisplay(1, 20, 1, 1, 0, 1);
  EXPECT_EQ(Out(20), std::vector<float>(20, 0));
  Plot.PlotDewowWindow = 5;  // -2..+2, cut at the trace ends
  PrepareTraceForDisplay(1, 20, 1, 1, 0, 1);
  // Sample 1 sees 1 to 3 with mean 2, sample 10 sees 8 to 12 with mean 10, and sample 20 sees 18
  // to 20 with mean 19.
  EXPECT_FLOAT_EQ(DisplayTrace.DisplayTraceData[1], 1 - 2.0f);
  EXPECT_FLOAT_EQ(DisplayTrace.DisplayTraceData[10], 0);
  EXPECT_FLOAT_EQ(DisplayTrace.DisplayTraceData[20], 20 - 19.0f);
}

// The dewow subtracts the mean of each window also where quiet samples follow
// a strong event: within the rounding of the window's own samples, and a
// window of zeros leaves its zeros.
TEST_F(DisplayTraceTest, DewowOfQuietSamplesAfterAStrongEvent) {
  constexpr int n = 200;
  // Loud (1e6) up to sample 50, tiny (1e-6) behind it, zeros at 120..150.
  const auto sample = [](int i) {
    if (i >= 120 && i <= 150) return 0.0f;
    return float((i <= 50 ? 1e6 : 1e-6) * std::sin(0.9 * i + 0.4));
  };
  Profile.NumberOfSamples = n;
  for (int i = 1; i <= n; ++i) TraceData[size_t(i)] = sample(i);
  Plot.PlotDewow = true;
  Plot.PlotDewowWindow = 9;  // -4..+4
  PrepareTraceForDisplay(1, n, 1, 1, 0, 1);
  for (int i = 1; i <= n; ++i) {
    double sum = 0, size = 0;
    // The window is cut at the trace ends and the mean taken over the samples it really holds:
    // five of them at i = 1.
    const int a = std::max(1, i - 4), b = std::min(n, i + 4);
    for (int j = a; j <= b; ++j) sum += sample(j), size += std::fabs(sample(j));
    const float want = float(sample(i) - sum / (b - a + 1));
    const float got = DisplayTrace.DisplayTraceData[size_t(i)];
    // Only windows wholly within the zero stretch, i = 124 to 146, have size 0.
    if (size == 0) ASSERT_EQ(got, 0.0f) << i;
    // The tolerance grows with the magnitudes in this window only. A sum carried from window to
    // window would keep rounding errors of the 1e6 samples, too large beside values of 1e-6, and
    // fail here.
    ASSERT_NEAR(got, want, 1e-6 * size / (b - a + 1) + 1e-7 * std::fabs(want)) << i;
  }
}

TEST_F(DisplayTraceTest, GainsApplyOnlyWhereTheyBelong) {
  SpyServices spy;
  Plot.PlotAGCGain = true;
  PrepareTraceForDisplay(1, 3, 1, 1, 0, 1);
  EXPECT_EQ(Out(3), (std::vector<float>{1, 2, 3})) << "no AGC service installed: unchanged";
  SetDisplayGainServices(&spy);
  PrepareTraceForDisplay(1, 3, 1, 1, 0, 1);
  EXPECT_EQ(Out(3), (std::vector<float>{10, 20, 30}));
  Plot.PlotAGCGain = false;

  Plot.PlotEnergyDecay = true;
  // Energy decay multiplies by the values of stored buffer 2, so 3 becomes 3 * 2 = 6.
  StoredTraceBuffer(2).fill(2);
  PrepareTraceForDisplay(1, 3, 1, 2, 0, 1);
  EXPECT_EQ(Out(3), (std::vector<float>{2, 4, 6}));
  Plot.PlotEnergyDecay = false;

  Plot.PlotTraceGain = true;
  // Trace n takes the factor at index n - 1, so trace 2 is tripled. The gain holds for formats 2
  // and 3 but not 1, not for slot 2, and not for traces 0 and 5, which have no factor.
  DisplayTrace.TraceGainFactors = {1, 3};
  struct Case {
    int format, slot, trace;
    float want;
  } cases[] = {{2, 1, 2, 3}, {3, 1, 2, 3}, {1, 1, 2, 1}, {2, 2, 2, 1}, {2, 1, 5, 1}, {2, 1, 0, 1}};
  for (const Case& c : cases) {
    Profile.DataFormatCode = c.format;
    PrepareTraceForDisplay(1, 1, 1, c.slot, 0, c.trace);
    // Sample 1 has the value 1, so the output is the factor itself.
    EXPECT_EQ(DisplayTrace.DisplayTraceData[1], c.want) << c.format << " " << c.slot << " " << c.trace;
  }
}

TEST_F(DisplayTraceTest, ReductionVelocityShift) {
  Plot.PlotUseReductionVelocity = true;
  Plot.MediumVelocity = 0.5f;
  Profile.ShotPosition = 1;
  PrepareTraceForDisplay(1, 10, 1, 1, 3, 1);  // |3 - 1| / 0.5 = 4 samples earlier
  EXPECT_EQ(Out(10), Ramp(5, 14));
  // The distance counts without its sign: |-1 - 1| / 0.5 is again 4, so the window begins at
  // sample 19 and runs out after 20.
  PrepareTraceForDisplay(15, 20, 1, 1, -1, 1);
  EXPECT_EQ(Out(6), (std::vector<float>{19, 20, 0, 0, 0, 0}));
  // Velocity 0 allows no division, and the trace stays in place.
  Plot.MediumVelocity = 0;
  PrepareTraceForDisplay(1, 10, 1, 1, 3, 1);
  EXPECT_EQ(Out(10), Ramp(1, 10));
}

TEST_F(DisplayTraceTest, ElevationStaticShiftsTheWholeTrace) {
  Plot.UseTraceHeaderElevations = true;
  Plot.MediumVelocity = 1;
  Plot.ElevationReferenceText = "10";
  // Receiver and shot each lie 1 below the reference of 10; at velocity 1 that makes 1 + 1 = 2
  // time units.
  CurrentTraceHeader.ReceiverZ = 9;
  CurrentTraceHeader.ShotZ = 9;
  PrepareTraceForDisplay(1, 20, 1, 1, 0, 1);  // two samples later
  std::vector<float> delayed{0, 0};
  for (int i = 1; i <= 18; ++i) delayed.push_back(float(i));
  EXPECT_EQ(Out(20), delayed);

  // Earlier by two samples: a partial window takes the samples behind it
  // from the current trace, never from an earlier one.
  for (int i = 1; i <= 20; ++i) TraceData[size_t(i)] = 99;
  Plot.UseTraceHeaderElevations = false;
  // Leaves 99 behind as the samples of an earlier trace, so that a stale read below would show.
  PrepareTraceForDisplay(1, 20, 1, 1, 0, 1);
  Plot.UseTraceHeaderElevations = true;
  for (int i = 1; i <= 20; ++i) TraceData[size_t(i)] = float(i);
  CurrentTraceHeader.ReceiverZ = 11;
  CurrentTraceHeader.ShotZ = 11;
  PrepareTraceForDisplay(1, 10, 1, 1, 0, 1);
  EXPECT_EQ(Out(10), Ramp(3, 12));
  // The shifted window asks for samples 17 to 22; 21 and 22 do not exist and read as 0.
  PrepareTraceForDisplay(15, 20, 1, 1, 0, 1);
  EXPECT_EQ(Out(6), (std::vector<float>{17, 18, 19, 20, 0, 0}));
}

TEST_F(DisplayTraceTest, ReduceAndCutStoredBuffers) {
  for (int i = 1; i <= 20; ++i) StoredTraceBuffer(1)[size_t(i)] = float(i);
  // A leftover value, to see that the routine sets it back to 0.
  DisplayTrace.DisplayNormalizationValue = 5;
  ReduceAndCutDisplayTrace(3, 8, 1, 1, 0, 1);
  EXPECT_EQ(DisplayTrace.DisplayNormalizationValue, 0);
  // What is cut from buffer 1 lands in buffer 3, again from index 1.
  const FilterArray& out = StoredTraceBuffer(3);
  EXPECT_EQ(std::vector<float>(out.begin() + 1, out.begin() + 7), Ramp(3, 8));

  Plot.PlotUseReductionVelocity = true;
  Plot.MediumVelocity = 0.5f;
  ReduceAndCutDisplayTrace(15, 20, 1, 1, 2, 1);
  EXPECT_EQ(std::vector<float>(out.begin() + 1, out.begin() + 7), (std::vector<float>{19, 20, 0, 0, 0, 0}));
  // Thinning and shift together: samples 2, 4 up to 12, each plus 4, give 6 to 16 and fill half of
  // the 12 places.
  ReduceAndCutDisplayTrace(1, 12, 2, 1, 2, 1);
  EXPECT_EQ(std::vector<float>(out.begin() + 1, out.begin() + 13),
            (std::vector<float>{6, 8, 10, 12, 14, 16, 0, 0, 0, 0, 0, 0}));

  // Buffers beyond the fourth do not exist.
  ReduceAndCutDisplayTrace(1, 12, 1, 1, 0, 3);
  ReduceAndCutDisplayTrace(1, 12, 1, 1, 0, 0);
}

TEST_F(DisplayTraceTest, WindowsBeyondTheBuffersStayInside) {
  Profile.NumberOfSamples = 65000;
  Plot.PlotUseReductionVelocity = true;
  Plot.MediumVelocity = 1e-9f;
  // 1e6 / 1e-9 asks for a shift of about 1e15 samples, far beyond an int. This call and the next
  // two have no expected values; they need only stay within the arrays.
  PrepareTraceForDisplay(-100000, 200000, 1, 1, 1e6f, 1);
  PrepareTraceForDisplay(70000, 80000, 0, 1, 0, 1);
  ReduceAndCutDisplayTrace(-100000, 200000, 7, 1, 1e6f, 2);
  Plot.PlotUseReductionVelocity = false;
  // Place 1 holds sample 65530, so place 7 holds 65536.
  PrepareTraceForDisplay(65530, 70000, 1, 1, 0, 1);
  EXPECT_EQ(DisplayTrace.DisplayTraceData[1], TraceData[65530]);
  EXPECT_EQ(DisplayTrace.DisplayTraceData[7], TraceData[65536]);
}

}  // namespace
