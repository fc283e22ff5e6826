// Moving-window spectra: the window layout from the step values, the header
// of the time-frequency section, the amplitudes against numpy, the trace
// range, per-trace files with their histories, and Cancel.
#include "processing/MovingWindowSpectrum.h"

#include <cmath>
#include <random>

#include "WholeFileTestSupport.h"
#include "core/ProcessingFlow.h"
#include "state/DisplaySettings.h"

namespace {

using namespace wtest;

// Counts the entries that are not empty, so unused slots of the flow don't add to the length.
int32_t HistoryLength(const TProcessingFlow& flow) {
  int32_t n = 0;
  for (const TProcessingFlowEntry& e : flow) n += e.IsEmpty() ? 0 : 1;
  return n;
}

// MakeNoise keeps the samples it writes to the profile in values, and Line hands the same samples
// to the numpy oracle. A test must therefore call MakeNoise before Line, with no other profile
// made in between.
class MovingWindowTest : public WholeFileTest {
 protected:
  // Traces of seeded noise plus a sine of period 8 samples.
  void MakeNoise(int traces, int samples, float dt, unsigned seed = 5) {
    // The generator's raw numbers are used with a modulo, because the standard fixes the sequence
    // of mt19937 but not that of its distributions. The noise lies between -10 and 10, under a
    // sine of amplitude 20.
    std::mt19937 random(seed);
    values.assign(size_t(traces), std::vector<float>(size_t(samples)));
    for (int t = 0; t < traces; ++t)
      for (int s = 0; s < samples; ++s)
        values[size_t(t)][size_t(s)] =
            float(int(random() % 2001) - 1000) / 100.0f + 20.0f * float(std::sin(2 * 3.14159265 * s / 8.0));
    MakeProfile(traces, samples, [this](int t, int s) { return values[size_t(t - 1)][size_t(s - 1)]; }, nullptr, 3,
                dt);
  }
  // The width, start and end are times, while step counts samples. With all = 0 the whole profile
  // is used, whatever first and last say; each = 1 writes one file per trace instead of the
  // average.
  void Run(float width, float step, float start, float end, int32_t each = 0, int32_t first = 1, int32_t last = 0,
           int32_t all = 0) {
    Step("mov.window spectrum", width, step, start, end, each);
    CurrentStep.CurStepParam3 = first;
    CurrentStep.CurStepParam4 = last;
    CurrentStep.CurStepParam8 = all;
    MovingWindowSpectrum(Flags.CancelFlag, "mov.window spectrum", CurrentStepParameters());
    RestoreCurrentHeaderGlobals();
  }
  // One oracle request: the layout numbers, the sample count, then the samples. The trace index
  // counts from 0, unlike trace numbers. Nine significant digits are enough to give back each
  // float exactly.
  std::string Line(const MovingWindowLayout& lay, size_t trace) const {
    std::ostringstream s;
    s.precision(9);
    s << lay.W << ' ' << lay.L << ' ' << lay.First << ' ' << lay.Step << ' ' << lay.Count << ' '
      << values[trace].size();
    for (float x : values[trace]) s << ' ' << x;
    return s.str();
  }
  std::vector<std::vector<float>> values;
};

// W is the window in samples, L the power of two that holds it and F = L / 2. In the first case 10
// / 0.1 gives W = 100, so L = 128. Centres run from First in steps of samples up to Last: in the
// second case (41 - 12) / 5 leaves 5 whole steps, so 6 windows.
TEST(MovingWindowLayout, SizesFromTheStepValues) {
  struct Case {
    float width, step, start, end, dt;
    double t0;
    int32_t samples;
    int32_t W, L, first, last, count;
  };
  const Case cases[] = {
      {10, 1, 0, 9.9f, 0.1f, 0, 100, 100, 128, 1, 100, 100},
      // Centre times count from the start time; the sample of time t is
      // round((t - t0) / dt) + 1.
      {2, 5, 6.5f, 21, 0.5f, 1, 60, 4, 4, 12, 41, 6},
      {2, 5, 6.0f, 21, 0.5f, 1, 60, 4, 4, 11, 41, 7},
      // A window below two samples is two samples; wider than the trace twice over, twice the trace.
      {0.1f, 1, 0, 3, 1, 0, 10, 2, 2, 1, 4, 4},
      {100, 1, 0, 3, 1, 0, 10, 20, 32, 1, 4, 4},
      // An end before the start: the one window at the start.
      {4, 2, 20, 5, 1, 0, 40, 4, 4, 21, 21, 1},
      // The last centre stays on the trace.
      {4, 3, 0, 500, 1, 0, 40, 4, 4, 1, 40, 14},
  };
  for (const Case& c : cases) {
    int32_t p1 = 0, p2 = 0, p3 = 1, p4 = 5;
    float v1 = c.width, v2 = c.step, v3 = c.start, v4 = c.end;
    const WholeFileParameters P{p1, p2, p3, p4, v1, v2, v3, v4};
    const MovingWindowLayout lay = MovingWindowLayoutOf(P, 0, c.dt, c.t0, c.samples, 5);
    SCOPED_TRACE(testing::Message() << c.width << " " << c.start << " " << c.end);
    EXPECT_EQ(lay.W, c.W);
    EXPECT_EQ(lay.L, c.L);
    EXPECT_EQ(lay.F, c.L / 2);
    EXPECT_EQ(lay.First, c.first);
    EXPECT_EQ(lay.Last, c.last);
    EXPECT_EQ(lay.Count, c.count);
  }
}

// The range counts only when all is 1, and is then cut to the 20 traces of the profile: -4 to 50
// becomes 1 to 20. A first trace behind the last gives the last one alone, so 9 to 4 becomes 4 to
// 4.
TEST(MovingWindowLayout, TraceRange) {
  struct Case {
    int32_t first, last, all, a, b;
  };
  const Case cases[] = {{3, 7, 1, 3, 7}, {3, 7, 0, 1, 20}, {-4, 50, 1, 1, 20}, {9, 4, 1, 4, 4}};
  for (const Case& c : cases) {
    int32_t p1 = 0, p2 = 0, p3 = c.first, p4 = c.last;
    float v1 = 1, v2 = 1, v3 = 0, v4 = 1;
    const MovingWindowLayout lay = MovingWindowLayoutOf({p1, p2, p3, p4, v1, v2, v3, v4}, c.all, 1, 0, 10, 20);
    EXPECT_EQ(lay.FirstTrace, c.a) << c.first << " " << c.last << " " << c.all;
    EXPECT_EQ(lay.LastTrace, c.b) << c.first << " " << c.last << " " << c.all;
  }
}

// In the section each trace is a frequency and each sample a window position. The window of 100
// samples is transformed with L = 128, giving 64 traces spaced 1 / (128 * 0.1) = 0.078125 per time
// unit, which is 78.125 in the unit a thousand times smaller. Only the unit's name differs between
// the cases.
TEST_F(MovingWindowTest, SectionHeaderAndFrequencyUnits) {
  struct Case {
    const char* unit;
    const char* frequency;
  };
  // "MS" must be read like "ms", and the microsecond unit is given with its micro sign in UTF-8.
  const Case cases[] = {{"ns", "MHZ"}, {"ms", "HZ"}, {"MS", "HZ"}, {"\xC2\xB5s", "KHZ"}, {"ps", "GHZ"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.unit);
    MakeNoise(3, 200, 0.1f);
    Profile.TimeDimension = c.unit;
    Profile.StartTime = 2.0;
    // Taken before the run, since the output must carry the input's history plus one entry.
    const int32_t before = HistoryLength(Profile.HeaderProcessingFlow);
    Run(10, 5, 3.0f, 12.0f);
    const WrittenProfile out = Output();
    EXPECT_EQ(out.header.NumberOfTraces, 64);
    EXPECT_NEAR(out.header.TraceIncrement, 78.125, 1e-3);
    EXPECT_EQ(out.header.DistanceDimension, std::string(c.frequency));
    EXPECT_EQ(Plot.XAxisCaption, std::string("FREQUENCY [") + c.frequency + "]");
    // Centres 11, 16, ..., 101: the first lies at 3.0 ns.
    EXPECT_EQ(out.header.NumberOfSamples, 19);
    EXPECT_NEAR(out.header.StartTime, 3.0, 1e-5);
    // Five samples of 0.1 between centres.
    EXPECT_NEAR(out.header.TimeIncrement, 0.5, 1e-6);
    EXPECT_NEAR(out.header.ProfileEnd, 63 * 78.125, 1e-2);
    EXPECT_NEAR(out.traces[0].TimeDelay, 3.0, 1e-5);
    EXPECT_EQ(HistoryLength(out.header.HeaderProcessingFlow), before + 1);
  }
}

// Window and transform are both 32 samples, so 16 frequencies, and the centres 1, 8, ..., 120 give
// 18 positions. The oracle works on single traces; their mean is formed here and compared with the
// section.
TEST_F(MovingWindowTest, AveragedSpectraEqualNumpy) {
  MakeNoise(3, 120, 1.0f);
  Run(32, 7, 0, 119, 0, 1, 3, 1);
  const WrittenProfile out = Output();
  int32_t p1 = 0, p2 = 0, p3 = 1, p4 = 3;
  float v1 = 32, v2 = 7, v3 = 0, v4 = 119;
  // Must repeat the values given to Run, as it supplies both the oracle's request and the expected
  // sizes.
  const MovingWindowLayout lay = MovingWindowLayoutOf({p1, p2, p3, p4, v1, v2, v3, v4}, 1, 1, 0, 120, 3);
  ASSERT_EQ(out.data.size(), size_t(lay.F));
  ASSERT_EQ(out.header.NumberOfSamples, lay.Count);
  std::vector<std::string> results;
  ASSERT_TRUE(ptest::RunOracle("spectra_oracle.py", "mwspec", {Line(lay, 0), Line(lay, 1), Line(lay, 2)}, results));
  std::vector<std::vector<double>> each;
  for (const std::string& r : results) each.push_back(Numbers(r));
  bool nonZeroEverywhere = true;
  for (size_t f = 0; f < size_t(lay.F); ++f)
    for (size_t m = 0; m < size_t(lay.Count); ++m) {
      // The oracle lists all window positions of one frequency before the next frequency.
      const size_t i = f * size_t(lay.Count) + m;
      const double mean = (each[0][i] + each[1][i] + each[2][i]) / 3;
      // The tolerance is relative for large amplitudes and about 1e-4 near zero.
      EXPECT_NEAR(out.data[f][m], mean, 1e-4 * (1 + mean)) << f << "/" << m;
      // Frequency index 4 is the sine's: 32 samples hold 4 periods of 8. With that much energy in
      // it, a zero can only mean a position that was not filled.
      if (f == 4 && out.data[f][m] == 0) nonZeroEverywhere = false;
    }
  // The sine of period 8 samples at every window position, none left empty.
  EXPECT_TRUE(nonZeroEverywhere);
  // Index 0 is the zero frequency, written as exactly 0.
  for (size_t m = 0; m < size_t(lay.Count); ++m) EXPECT_EQ(out.data[0][m], 0.0f);
}

// Traces 9 to 11 cross from one digit to two, so the padding to four digits in the file names is
// tested too. Each file must hold its own trace's spectrum, and its history must not grow from
// file to file.
TEST_F(MovingWindowTest, EachTraceGetsItsOwnFileWithOneHistoryEntry) {
  MakeNoise(12, 64, 1.0f);
  prompter->inputs = {"line"};
  Run(16, 4, 0, 63, 1, 9, 11, 1);
  for (int trace : {9, 10, 11}) {
    SCOPED_TRACE(trace);
    const std::string name = Dirs.ProjectDirectory + "\\PROCDATA\\line00" + (trace < 10 ? "0" : "") +
                             std::to_string(trace) + ".00t";
    const WrittenProfile out = ReadWrittenProfile(name);
    ASSERT_TRUE(out.exists);
    EXPECT_EQ(out.header.NumberOfTraces, 8);
    EXPECT_EQ(HistoryLength(out.header.HeaderProcessingFlow), 1);
    int32_t p1 = 1, p2 = 0, p3 = 9, p4 = 11;
    float v1 = 16, v2 = 4, v3 = 0, v4 = 63;
    const MovingWindowLayout lay = MovingWindowLayoutOf({p1, p2, p3, p4, v1, v2, v3, v4}, 1, 1, 0, 64, 12);
    std::vector<std::string> results;
    // A single request, without averaging, because this file belongs to one trace.
    ASSERT_TRUE(ptest::RunOracle("spectra_oracle.py", "mwspec", {Line(lay, size_t(trace - 1))}, results));
    const std::vector<double> want = Numbers(results[0]);
    for (size_t f = 0; f < 8; ++f)
      for (size_t m = 0; m < size_t(lay.Count); ++m)
        EXPECT_NEAR(out.data[f][m], want[f * size_t(lay.Count) + m], 1e-4 * (1 + want[f * size_t(lay.Count) + m]));
  }
}

TEST_F(MovingWindowTest, PerTraceRefusalsAndShortenedName) {
  MakeNoise(3, 64, 1.0f);
  // No answer is prepared for the name query, so the first run must end there with the cancel flag
  // set and no further message.
  prompter->inputs = {};
  Run(16, 4, 0, 63, 1, 1, 3, 1);
  EXPECT_TRUE(Flags.CancelFlag);
  EXPECT_EQ(prompter->shown.size(), 1u);  // the query alone
  // 80 letters are cut to 72, to which the trace number and the ending are still added.
  prompter->inputs = {std::string(80, 'a')};
  Run(16, 4, 0, 63, 1, 1, 1, 1);
  EXPECT_TRUE(prompter->sawText("entered filename too long - filename has been shortened to " + std::string(72, 'a')));
  EXPECT_TRUE(ReadWrittenProfile(Dirs.ProjectDirectory + "\\PROCDATA\\" + std::string(72, 'a') + "0001.00t").exists);
}

// Cancelled after 10 of 40 traces, the section must equal that of a full run over traces 1 to 10.
// The sum is thus divided by the traces counted; dividing by 40 would give a quarter of the
// amplitudes.
TEST_F(MovingWindowTest, CancelledRunHoldsTheMeanOfTheTracesCounted) {
  MakeNoise(40, 64, 1.0f);
  progress->cancelAfterPoints = 10;
  Run(16, 4, 0, 63, 0, 1, 40, 1);
  const WrittenProfile cancelled = Output();
  progress->cancelAfterPoints = 0;
  // Cleared so that the second run doesn't start with the cancel of the first.
  Flags.CancelFlag = false;
  Run(16, 4, 0, 63, 0, 1, 10, 1);
  const WrittenProfile first10 = Output();
  ASSERT_EQ(cancelled.data.size(), 8u);
  EXPECT_EQ(cancelled.data, first10.data);
}

// With both names equal, writing the section would destroy the traces being read, so the step must
// give the message and set the cancel flag.
TEST_F(MovingWindowTest, OutputNamingTheInputIsRefused) {
  MakeNoise(3, 64, 1.0f);
  Files.OutputDataFileName = Files.DataFileNames[1];
  Run(16, 4, 0, 63);
  EXPECT_TRUE(prompter->sawText("inputfile name = output file name - please change processing label"));
  EXPECT_TRUE(Flags.CancelFlag);
}

}  // namespace
