// Filters across traces: the worked examples, the interior against scipy's
// uniform and median filters, the dilation shapes, the refusals and the
// widening of zero parts.
#include "processing/SmoothingFilters.h"

#include <random>

#include "WholeFileTestSupport.h"
#include "state/EditValueTable.h"

namespace {

using namespace wtest;

using Samples = std::vector<std::vector<float>>;  // [trace][sample]

// A test makes its input with MakeValues, runs a routine through Filter and compares the profile
// that comes back, indexed [trace][sample] from 0, while the file numbers both from 1.
class SmoothingTest : public WholeFileTest {
 protected:
  // The profile of `values` as the current input.
  void MakeValues(const Samples& values, float dt = 0.5f) {
    // Copied into the member because the callback below reads it through `this`. There must be at
    // least one trace, as the sample count is taken from the first.
    input = values;
    MakeProfile(int(values.size()), int(values[0].size()),
                [this](int t, int s) { return input[size_t(t - 1)][size_t(s - 1)]; }, nullptr, 3, dt);
  }
  // Stores the step in the current step, runs the routine with the parameters read back from
  // there, and returns the traces it wrote. The header globals are restored before that, so a
  // following call starts from the input profile again. What v1 to v4 stand for depends on the
  // routine and step.
  Samples Filter(void (*routine)(bool&, const std::string&, const WholeFileParameters&), const std::string& step,
                 float v1, float v2, float v3, float v4, int32_t p1 = 0, int32_t p2 = 0) {
    Step(step, v1, v2, v3, v4, p1, p2);
    routine(Flags.CancelFlag, step, CurrentStepParameters());
    RestoreCurrentHeaderGlobals();
    return Output().data;
  }
  // The whole trace as the time window.
  float EndTime() const { return float(Profile.StartTime + (Profile.NumberOfSamples - 1) * Profile.TimeIncrement); }

  // Multiples of 1/8 from -125 to 125, which a float holds exactly. The fixed seed gives the same
  // values on each run.
  Samples Random(int traces, int samples, unsigned seed) {
    std::mt19937 random(seed);
    Samples v(static_cast<size_t>(traces), std::vector<float>(static_cast<size_t>(samples)));
    for (auto& row : v)
      for (float& x : row) x = float(int(random() % 2001) - 1000) / 8.0f;
    return v;
  }
  // One line of text for the script: the trace count, the sample count, then the samples trace by
  // trace. Nine digits are enough to give back each float unchanged.
  static std::string Line(const Samples& v) {
    std::ostringstream s;
    s.precision(9);
    s << v.size() << ' ' << v[0].size();
    for (const auto& row : v)
      for (float x : row) s << ' ' << x;
    return s.str();
  }

  Samples input;
};

TEST_F(SmoothingTest, RunningAverageExamples) {
  struct Case {
    const char* step;
    Samples in;
    float traces;
    int32_t option;
    std::vector<float> out;  // sample 1 of each trace
  };
  // At the edges the mean is taken over the traces that exist: with {3, 6, 9} and three traces the
  // first is (3 + 6) / 2 = 4.5. Widths 1 and -3 act like 3, and 4 acts like 5, so the first of
  // five traces gives (1 + 2 + 3) / 3 = 2.
  const Samples three = {{3}, {6}, {9}}, five = {{1}, {2}, {3}, {4}, {5}};
  // With option 1 the mean itself is smoothed along the traces: each value is half the previous
  // one plus half the new mean, so 2 and 2.5 give 2.25, then 2.25 and 3 give 2.625. The input less
  // these is the result: 2 - 2.25 = -0.25.
  const Case cases[] = {
      {"running average", three, 1, 0, {4.5f, 6, 7.5f}},
      {"running average", three, 3, 0, {4.5f, 6, 7.5f}},
      {"running average", three, -3, 0, {4.5f, 6, 7.5f}},
      {"running average", five, 4, 0, {2, 2.5f, 3, 3.5f, 4}},
      {"running average", five, 5, 0, {2, 2.5f, 3, 3.5f, 4}},
      {"subtracting average", five, 4, 0, {-1, -0.5f, 0, 0.5f, 1}},
      // mean2: 2, 2.25, 2.625, 3.0625, 3.53125 subtracted.
      {"subtracting average", five, 4, 1, {-1, -0.25f, 0.375f, 0.9375f, 1.46875f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.step) + " " + std::to_string(c.traces));
    // Each example starts afresh, so its step is the first entry in the header's flow, as checked
    // below.
    ResetProgramState();
    MakeValues(c.in);
    const Samples out = Filter(RunningAverageFilter, c.step, c.traces, 0, 0, 0, c.option);
    ASSERT_EQ(out.size(), c.out.size());
    for (size_t t = 0; t < out.size(); ++t) EXPECT_FLOAT_EQ(out[t][0], c.out[t]) << t;
    // A negative width must not stay in the current step after the run.
    EXPECT_GE(CurrentStep.CurStepValue1, 0);
    EXPECT_EQ(Output().header.HeaderProcessingFlow[0].Name(), c.step);
  }
}

TEST_F(SmoothingTest, TimeWindowAndTaper) {
  Samples equal(8, std::vector<float>(30));
  for (auto& row : equal)
    for (size_t s = 0; s < row.size(); ++s) row[s] = float(s) + 1;
  MakeValues(equal);
  // From sample 11 on: the mean of equal traces is the trace, so the
  // subtraction gives zeros there and the input before.
  const float start = float(Profile.StartTime + 10 * Profile.TimeIncrement);
  // Ten increments after the start time is sample 11, index 10, the first one inside the window.
  Samples out = Filter(RunningAverageFilter, "subtracting average", 3, start, EndTime(), 0, 0);
  for (const auto& row : out)
    for (size_t s = 0; s < row.size(); ++s) EXPECT_EQ(row[s], s < 10 ? float(s) + 1 : 0.0f) << s;
  // A taper of 4 samples turns the first window sample back into the input.
  out = Filter(RunningAverageFilter, "subtracting average", 3, start, EndTime(), 0, 0, 4);
  // The taper works at both ends of the window: its first and last samples (11 and 30) equal the
  // input, while index 20 in the middle is fully subtracted and gives 0.
  for (const auto& row : out) {
    EXPECT_EQ(row[10], 11.0f);
    EXPECT_GT(row[12], 0.0f);
    EXPECT_EQ(row[20], 0.0f);
    EXPECT_EQ(row[29], 30.0f);
  }
  // A negative taper is set to 0 in the current step.
  Filter(RunningAverageFilter, "subtracting average", 3, start, EndTime(), 0, 0, -2);
  EXPECT_EQ(CurrentStep.CurStepParam2, 0);
}

TEST_F(SmoothingTest, InteriorMatchesScipy) {
  const Samples values = Random(40, 30, 5);
  MakeValues(values);
  const Samples running = Filter(RunningAverageFilter, "running average", 7, 0, EndTime(), 0);
  const Samples average = Filter(XYFilter, "average xy-filter", 5, 7, 0, EndTime());
  const Samples median = Filter(XYFilter, "median xy-filter", 5, 7, 0, EndTime());
  // This step of XYFilter takes its values in another order: the time window is in v2 and v3, the
  // width in samples in v4. With option 2 the median is subtracted and not the mean.
  const Samples subtract = Filter(XYFilter, "subtracting average", 5, 0, EndTime(), 7, 2, 2);
  std::vector<std::string> results;
  ASSERT_TRUE(ptest::RunOracle("wholefile_oracle.py", "uniform1d", {"7 " + Line(values)}, results));
  const std::vector<double> uniform1d = Numbers(results[0]);
  ASSERT_TRUE(ptest::RunOracle("wholefile_oracle.py", "uniform2d", {"5 7 " + Line(values)}, results));
  const std::vector<double> uniform2d = Numbers(results[0]);
  ASSERT_TRUE(ptest::RunOracle("wholefile_oracle.py", "median2d", {"5 7 " + Line(values)}, results));
  const std::vector<double> median2d = Numbers(results[0]);
  // 40 traces of 30 samples, one trace after the other, hence the index t * 30 + s below.
  ASSERT_EQ(median2d.size(), 1200u);
  for (int t = 0; t < 40; ++t)
    for (int s = 0; s < 30; ++s) {
      const size_t i = size_t(t * 30 + s);
      // Only points whose whole window lies inside the data are compared, because scipy treats the
      // borders in its own way. Seven traces reach 3 to each side, leaving 3 to 36; the 5 by 7
      // window leaves traces 2 to 37 and samples 3 to 26.
      if (t >= 3 && t < 37) {
        EXPECT_NEAR(running[size_t(t)][size_t(s)], uniform1d[i], 1e-4) << t << "/" << s;
      }
      if (t >= 2 && t < 38 && s >= 3 && s < 27) {
        EXPECT_NEAR(average[size_t(t)][size_t(s)], uniform2d[i], 1e-4) << t << "/" << s;
        // A median of an odd number of points is one of the input values, so it has to match
        // exactly; the averages are allowed rounding.
        EXPECT_EQ(median[size_t(t)][size_t(s)], float(median2d[i])) << t << "/" << s;
        EXPECT_EQ(subtract[size_t(t)][size_t(s)], values[size_t(t)][size_t(s)] - float(median2d[i]))
            << t << "/" << s;
      }
    }
}

// Traces 1..8 loud (about 1e6), the others tiny (about 1e-6) with a block of
// zeros: the means of the quiet windows behind the strong traces are those of
// their own samples, a window of zeros gives 0.
TEST_F(SmoothingTest, AveragesOfQuietTracesAfterStrongOnes) {
  constexpr int N = 40, ns = 30;
  Samples values = Random(N, ns, 9);
  for (int t = 0; t < N; ++t)
    for (int s = 0; s < ns; ++s) {
      float& x = values[size_t(t)][size_t(s)];
      // The loud traces reach 1.25e6, the others 1.25e-6. A float near 1e6 moves in steps of about
      // 0.06, so a running sum that adds and drops traces in float would keep a remainder far
      // larger than the quiet values.
      x *= t < 8 ? 1e4f : 1e-8f;
      // The block is 11 traces by 21 samples, larger than either window, so some windows hold
      // nothing but zeros.
      if (t >= 19 && t < 30 && s >= 4 && s < 25) x = 0;
    }
  MakeValues(values);
  struct Case {
    const char* name;
    int traceHalf, sampleHalf;
    bool subtract;
    Samples out;
  };
  // The filters run while this table is built, all on the same input; the loop below only
  // compares.
  const Case cases[] = {
      {"running average", 3, 0, false, Filter(RunningAverageFilter, "running average", 7, 0, EndTime(), 0)},
      {"subtracting average", 3, 0, true, Filter(RunningAverageFilter, "subtracting average", 7, 0, EndTime(), 0)},
      {"average xy-filter", 2, 3, false, Filter(XYFilter, "average xy-filter", 5, 7, 0, EndTime())},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(c.out.size(), size_t(N));
    for (int t = 0; t < N; ++t)
      for (int s = 0; s < ns; ++s) {
        // The expected mean is summed afresh in double for each point, over the window cut off at
        // the edges of the data, so nothing is carried over from one point to the next.
        double sum = 0, size = 0;
        int count = 0;
        for (int u = std::max(0, t - c.traceHalf); u <= std::min(N - 1, t + c.traceHalf); ++u)
          for (int e = std::max(0, s - c.sampleHalf); e <= std::min(ns - 1, s + c.sampleHalf); ++e, ++count) {
            sum += values[size_t(u)][size_t(e)];
            size += std::fabs(values[size_t(u)][size_t(e)]);
          }
        const float mean = float(sum / count), x = values[size_t(t)][size_t(s)];
        const float want = c.subtract ? x - mean : mean, got = c.out[size_t(t)][size_t(s)];
        // A window of zeros must give exactly 0; the tolerance below would be 0 there anyway.
        if (size == 0) ASSERT_EQ(got, 0.0f) << t << "/" << s;
        // The tolerance follows the mean size of the window's own samples, so quiet windows are
        // held to their own scale and not to that of the loud traces. The second term allows for
        // rounding of the result to float.
        ASSERT_NEAR(got, want, 1e-6 * size / count + 1e-7 * std::fabs(want)) << t << "/" << s;
      }
  }
}

TEST_F(SmoothingTest, MedianDilationAndErosionExamples) {
  struct Case {
    const char* step;
    Samples in;
    float v1, v2;
    int32_t size;
    size_t trace, sample;
    float out;
  };
  const Samples cross = {{9, 0, 0}, {0, 1, 0}, {0, 0, 0}};
  // Sizes are compared without the sign and the value keeps its own: of -1, 4, -6 dilation takes
  // -6 and erosion -1. In the line variant both neighbours must beat the centre: next to 4 the -1
  // does not, so 4 stays; next to 1 both 5 and -6 do, so -6 wins. The corner median sorts to 1, 2,
  // 5, 8 and takes 5.
  const Case cases[] = {
      // The four points of a corner window, the upper middle value.
      {"median xy-filter", {{1, 5}, {2, 8}}, 3, 3, 0, 0, 0, 5},
      {"dilation xy-filter", {{-1}, {4}, {-6}}, 0, 0, 1, 1, 0, -6},
      {"erosion xy-filter", {{-1}, {4}, {-6}}, 0, 0, 1, 1, 0, -1},
      // The disk of radius 1 misses the corner, the square takes it.
      {"dilation xy-filter", cross, 0, 0, 1, 1, 1, 1},
      {"dilation xy-filter", cross, 0, 0, 2, 1, 1, 9},
      // Line variant: a point counts only with its mirror beyond the centre.
      {"dilation xy-filter", {{-1}, {4}, {-6}}, 0, 0, 0, 1, 0, 4},
      {"dilation xy-filter", {{5}, {1}, {-6}}, 0, 0, 0, 1, 0, -6},
      {"erosion xy-filter", {{0.5f}, {4}, {-0.25f}}, 0, 0, 0, 1, 0, -0.25f},
      // An unknown size is the centre alone.
      {"dilation xy-filter", {{-1}, {4}, {-6}}, 0, 0, 9, 1, 0, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.step) + " size " + std::to_string(c.size));
    ResetProgramState();
    MakeValues(c.in);
    // The dilation and erosion steps get their shape from p1; the widths v1 and v2 matter for the
    // median only and are 0 for the others.
    const Samples out = Filter(XYFilter, c.step, c.v1, c.v2, 0, EndTime(), c.size);
    ASSERT_EQ(out.size(), c.in.size());
    EXPECT_EQ(out[c.trace][c.sample], c.out);
  }
}

TEST_F(SmoothingTest, Refusals) {
  struct Case {
    void (*routine)(bool&, const std::string&, const WholeFileParameters&);
    const char* step;
    int32_t samples;
    float v1, v2;
    const char* message;
  };
  // Each case lies just or well above its limit: 32501 samples against 32500, a half width of 259
  // / 2 = 129 against 128, and 3 by 40000 points against 65000. The last one names a step that
  // XYFilter does not know.
  const Case cases[] = {
      {RunningAverageFilter, "running average", 32501, 3, 0,
       "run./sub.average filter only available for data with a max.number of samples 32500"},
      {RunningAverageFilter, "running average", 10, 1026, 0, "width of 1026 too big (1024 allowed)"},
      {XYFilter, "median xy-filter", 10, 259, 0, "width of 129 too big (128 allowed)"},
      {XYFilter, "median xy-filter", 10, 3, 40000, "size of xy-range too big (65000 allowed)"},
      {XYFilter, "sharpen edges xy", 10, 3, 3, "no xy-filter for the step sharpen edges xy"},
  };
  MakeValues({{1, 2}, {3, 4}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    prompter->clear();
    // A refusal sets the flag, so it is cleared for each case; otherwise the check below would
    // pass on the flag of the case before.
    Flags.CancelFlag = false;
    // Only the global count is changed, the file still has two samples per trace, so the refusal
    // has to come before any trace is handled.
    Profile.NumberOfSamples = uint16_t(c.samples);
    Step(c.step, c.v1, c.v2);
    c.routine(Flags.CancelFlag, c.step, CurrentStepParameters());
    EXPECT_TRUE(Flags.CancelFlag);
    ASSERT_EQ(prompter->shown.size(), 1u);
    EXPECT_EQ(prompter->shown[0].text, c.message);
    EXPECT_FALSE(OutputExists());
  }
  // No time axis: nothing at all.
  prompter->clear();
  Flags.CancelFlag = false;
  // Back to the count of the file, so the time increment of 0 is the only thing left to stop the
  // filters. They then return without a message, without Cancel and without an output file.
  Profile.NumberOfSamples = 2;
  Profile.TimeIncrement = 0;
  RunningAverageFilter(Flags.CancelFlag, "running average", CurrentStepParameters());
  XYFilter(Flags.CancelFlag, "average xy-filter", CurrentStepParameters());
  EXPECT_FALSE(Flags.CancelFlag);
  EXPECT_TRUE(prompter->shown.empty());
  EXPECT_FALSE(OutputExists());
}

TEST_F(SmoothingTest, ManySamplesAreAveragedAcrossTraces) {
  // One sample more than the running average accepts. XYFilter has no such limit and must reach
  // the last sample, index 32500.
  MakeValues(Samples(3, std::vector<float>(32501, 2.0f)));
  const Samples out = Filter(XYFilter, "average xy-filter", 3, 3, 0, EndTime());
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[1][32500], 2.0f);
}

TEST_F(SmoothingTest, ConstrainBordersWidensZerosOnce) {
  struct Case {
    float traces, samples;
    std::vector<std::pair<int, int>> zeros;  // (trace, sample), from 1
  };
  // The single zero is at trace 10, sample 3. The first value widens it in traces, the second in
  // samples, and both together give a 3 by 3 block; 0.4 traces count as none.
  const Case cases[] = {
      {1, 0, {{9, 3}, {10, 3}, {11, 3}}},
      {0.4f, 1, {{10, 2}, {10, 3}, {10, 4}}},
      {1, 1, {{9, 2}, {9, 3}, {9, 4}, {10, 2}, {10, 3}, {10, 4}, {11, 2}, {11, 3}, {11, 4}}},
  };
  for (const Case& c : cases) {
    ResetProgramState();
    Samples v(20, std::vector<float>(5, 1.0f));
    v[9][2] = 0;
    MakeValues(v);
    // Set to something other than 0, so that the check at the end shows the routine emptying the
    // table.
    EditValueTable.EditValueCount = 5;
    const Samples out = Filter(ConstrainBorders, "constrain borders", c.traces, c.samples, 0, 0);
    ASSERT_EQ(out.size(), 20u);
    for (int t = 1; t <= 20; ++t)
      for (int s = 1; s <= 5; ++s) {
        // The new zeros must not be widened in turn, or they would run on through the following
        // traces; every point not listed has to keep its 1.
        const bool zero = std::find(c.zeros.begin(), c.zeros.end(), std::make_pair(t, s)) != c.zeros.end();
        EXPECT_EQ(out[size_t(t - 1)][size_t(s - 1)], zero ? 0.0f : 1.0f) << t << "/" << s;
      }
    EXPECT_EQ(EditValueTable.EditValueCount, 0);
  }
}

TEST_F(SmoothingTest, CancelKeepsTheTracesWritten) {
  MakeValues(Random(230, 4, 9));
  // Cancel comes at the second progress point, long before the 230 traces are done.
  progress->cancelAfterPoints = 2;
  Filter(RunningAverageFilter, "running average", 3, 0, EndTime(), 0);
  EXPECT_TRUE(Flags.CancelFlag);
  WrittenProfile out = Output();
  // The header has to give the number of traces really written, 100, and not the planned 230, so
  // that the shortened file can still be read.
  EXPECT_EQ(out.header.NumberOfTraces, 100);
  EXPECT_EQ(out.data.size(), 100u);
  EXPECT_EQ(out.traces.back().TraceNumber, 100);
  // Constrain borders: the traces handled when Cancel came are all written.
  progress->progressPoints = 0;
  // The points are counted from 0 again and the flag is cleared, so that Cancel comes at the same
  // place in the second run.
  Flags.CancelFlag = false;
  Filter(ConstrainBorders, "constrain borders", 1, 1, 0, 0);
  EXPECT_TRUE(Flags.CancelFlag);
  out = Output();
  EXPECT_EQ(out.header.NumberOfTraces, 100);
  EXPECT_EQ(out.data.size(), 100u);
}

}  // namespace
