// Three-component polarisation against numpy: sliding windows of two
// components (numpy.linalg.eigh of each window's population covariance), the
// dipole/frame analysis (a literal numpy transcription), the group reading of
// a trace file and the azimuth/linearity profiles of "save".
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>

#include "ProcessingTestSupport.h"
#include "TransformTestSupport.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "processing/Polarisation.h"
#include "processing/ThreeComponentValues.h"
#include "state/AnalysisToolsState.h"
#include "state/DisplaySettings.h"
#include "state/ProgramState.h"

namespace {

// Reading stops at the first token that does not parse as a number, so a damaged oracle line
// yields a shorter vector. The tests therefore assert the size before they index the result.
std::vector<double> Numbers(const std::string& line) {
  std::istringstream in(line);
  std::vector<double> v;
  for (double x; in >> x;) v.push_back(x);
  return v;
}

// Nine significant digits bring a float back exactly, so the oracle works on the same samples as
// the C++ code. The blank before each value lets the result be appended straight to a preceding
// number or to another Join.
std::string Join(const std::vector<float>& v) {
  std::ostringstream out;
  out.precision(9);
  for (float x : v) out << ' ' << x;
  return out.str();
}

// Azimuths near +-90 degrees flip with the sign of a tiny vector component.
double AngleDifference(double a, double b) { return std::fabs(std::remainder(a - b, 180.0)); }

// Component c (1..3) of group g: correlated motion plus noise, so the
// windows have a clear principal direction.
float GroupSample(int g, int c, int s) {
  // The group number shifts the phase, so samples taken from the wrong group show up as wrong
  // values.
  const float base = std::sin(0.37f * float(s) + float(g));
  // A repeatable pseudo-noise: the remainder lies in 0..96, so the result stays within about
  // +-0.495. For s = 1, c = 1, g = 0 the sum is 112648, its remainder 31, and the noise (31 - 48)
  // / 97 = -0.175.
  const float noise = float(((s * 7919 + c * 104729 + g * 13) % 97) - 48) / 97.0f;
  // Slot 0 is a filler, so that components 1 to 3 index the table directly.
  const float weight[4] = {0, 1.0f, 0.6f, -0.3f};
  return 100.0f * (weight[c] * base + 0.3f * noise);
}

class ThreeComponentTest : public ::testing::Test {
 protected:
  // The tests set global state such as AnalysisTools, Files and Profile; the reset keeps one
  // test's settings out of the next.
  void SetUp() override { ResetProgramState(); }
};

// Checks the window function twice: against the oracle's output, and against
// PolarisationAnalysis2C called separately for the window of each sample.
TEST_F(ThreeComponentTest, SlidingWindowsEqualNumpyAndTheLiteralWindows) {
  constexpr int ns = 40;
  const std::vector<float> a = ttest::RandomValues(ns, 11), b0 = ttest::RandomValues(ns, 12);
  std::vector<float> b(ns);
  // Mixing a into b correlates the two components, which gives the windows a preferred direction
  // to find.
  for (int i = 0; i < ns; ++i) b[size_t(i)] = 0.7f * a[size_t(i)] + 0.4f * b0[size_t(i)];
  // start places the window relative to sample s: 0 begins it at s, 1 begins it n / 2 before s, 2
  // ends it at s. n is the distance from first to last before clipping to the trace.
  struct Case {
    int start, n;
  };
  // Besides ordinary windows, the list holds the shortest one (n = 1), one nearly as long as the
  // trace (39 of 40) and one longer than it (60), where the clipping at the ends decides the
  // result.
  const std::vector<Case> cases = {{0, 5}, {1, 5}, {2, 5}, {2, 8}, {0, 1}, {1, 39}, {2, 60}};
  std::vector<std::string> lines;
  for (const Case& c : cases)
    lines.push_back(std::to_string(c.start) + " " + std::to_string(c.n) + " " + std::to_string(ns) + Join(a) + Join(b));
  std::vector<std::string> results;
  // A failed oracle run has to end the test here, because results is indexed by case below.
  ASSERT_TRUE(ptest::RunOracle("three_component_oracle.py", "twoc", lines, results));
  auto A = ptest::Buffer({0}), B = ptest::Buffer({0});
  for (int i = 1; i <= ns; ++i) {
    (*A)[size_t(i)] = a[size_t(i - 1)];
    (*B)[size_t(i)] = b[size_t(i - 1)];
  }
  for (size_t k = 0; k < cases.size(); ++k) {
    const Case& c = cases[k];
    SCOPED_TRACE("start " + std::to_string(c.start) + " n " + std::to_string(c.n));
    // Samples count from 1 as in the trace buffers, so the arrays have ns + 1 elements and slot 0
    // is not compared.
    std::vector<float> az(ns + 1), lin(ns + 1);
    TwoComponentWindowValues(A->data(), B->data(), ns, c.n, c.start, az.data(), lin.data());
    // An oracle line holds ns azimuths followed by ns linearities, counted from 0: sample s has
    // its azimuth at s - 1 and its linearity at ns + s - 1.
    const std::vector<double> expected = Numbers(results[k]);
    ASSERT_EQ(expected.size(), size_t(2 * ns));
    for (int s = 1; s <= ns; ++s) {
      EXPECT_LT(AngleDifference(az[size_t(s)], expected[size_t(s - 1)]), 0.02) << "azimuth at " << s;
      EXPECT_NEAR(lin[size_t(s)], expected[size_t(ns + s - 1)], 0.02) << "linearity at " << s;
      // The literal window of the analysis, as the hodogram computes it.
      int first = c.start == 0 ? s : c.start == 1 ? s - c.n / 2 : s - c.n;
      // The end is taken from the unclipped start, so a window reaching over the trace start gets
      // shorter instead of moving. With start 2, n = 5 and s = 3, first is -2, last becomes 3, and
      // first is then raised to 1.
      const int last = std::min(first + c.n, ns);
      if (first < 0) first = 1;
      float degree = 0, angle = 0;
      PolarisationAnalysis2C(*A, *B, first, last, degree, angle);
      // The literal analysis returns radians and a fraction, the window function degrees and
      // percent; hence the factors 180 / pi and 100.
      EXPECT_LT(AngleDifference(az[size_t(s)], angle * 57.29577951308232), 0.02) << "literal azimuth at " << s;
      EXPECT_NEAR(lin[size_t(s)], 100 * degree, 0.02) << "literal linearity at " << s;
    }
  }
}

TEST_F(ThreeComponentTest, DipoleFrameEqualsItsNumpyTranscription) {
  constexpr int ns = 30;
  const std::vector<float> p = ttest::RandomValues(ns, 21), x = ttest::RandomValues(ns, 22),
                           y = ttest::RandomValues(ns, 23);
  struct Case {
    int n;
    float offset;
  };
  // Odd and even windows (n - 1 samples), offsets that push the angle past 0 and 360.
  const std::vector<Case> cases = {{5, 0}, {6, 0}, {7, -350}, {4, 355}, {1, 10}};
  // The oracle expects the window length, the angle offset and the sample count, then the three
  // traces one after the other.
  std::vector<std::string> lines;
  for (const Case& c : cases) {
    std::ostringstream l;
    l << c.n << ' ' << c.offset << ' ' << ns << Join(p) << Join(x) << Join(y);
    lines.push_back(l.str());
  }
  std::vector<std::string> results;
  ASSERT_TRUE(ptest::RunOracle("three_component_oracle.py", "dipole", lines, results));
  std::vector<float> P(ns + 1), X(ns + 1), Y(ns + 1);
  std::copy(p.begin(), p.end(), P.begin() + 1);
  std::copy(x.begin(), x.end(), X.begin() + 1);
  std::copy(y.begin(), y.end(), Y.begin() + 1);
  for (size_t k = 0; k < cases.size(); ++k) {
    SCOPED_TRACE("n " + std::to_string(cases[k].n));
    std::vector<float> az(ns + 1), cor(ns + 1);
    DipoleFramePolarisation(ns, cases[k].n, P.data(), X.data(), Y.data(), cases[k].offset, az.data(), cor.data());
    const std::vector<double> expected = Numbers(results[k]);
    ASSERT_EQ(expected.size(), size_t(2 * ns));
    for (int s = 1; s <= ns; ++s) {
      // Unlike the two-component azimuths, these are compared without folding by 180 degrees, so
      // the wrap into 0..360 has to match the oracle too.
      EXPECT_NEAR(az[size_t(s)], expected[size_t(s - 1)], 1e-3) << s;
      EXPECT_NEAR(cor[size_t(s)], expected[size_t(ns + s - 1)], 1e-3) << s;
      EXPECT_GE(az[size_t(s)], 0.0f);
      EXPECT_LE(az[size_t(s)], 360.0f);
    }
  }
  // An even window uses n - 1 samples: n = 6 and n = 5 agree.
  std::vector<float> a5(ns + 1), c5(ns + 1), a6(ns + 1), c6(ns + 1);
  DipoleFramePolarisation(ns, 5, P.data(), X.data(), Y.data(), 0, a5.data(), c5.data());
  DipoleFramePolarisation(ns, 6, P.data(), X.data(), Y.data(), 0, a6.data(), c6.data());
  EXPECT_EQ(a5, a6);
  EXPECT_EQ(c5, c6);
}

// Loud (1e6 times) up to sample 20, tiny (1e-6 times) behind it, zeros at
// 35..45: what window sums over the whole trace lose.
std::vector<float> LoudThenQuiet(std::vector<float> v) {
  // i counts from 0, so 34..44 are samples 35..45 and i < 20 is samples 1..20. Loud and quiet
  // amplitudes differ by 1e12 and their squares by 1e24, far beyond the roughly 16 digits of a
  // double, so a running sum that once held the loud part has lost the quiet one.
  for (size_t i = 0; i < v.size(); ++i) v[i] = i >= 34 && i <= 44 ? 0.0f : v[i] * (i < 20 ? 1e6f : 1e-6f);
  return v;
}

// Each window of a quiet part after a strong event is analysed as on its own:
// as the literal windows (two components) and numpy (dipole/frame) find it,
// windows of zeros 0.
TEST_F(ThreeComponentTest, QuietWindowsAfterAStrongEventKeepTheirValues) {
  constexpr int ns = 60;
  const std::vector<float> a = LoudThenQuiet(ttest::RandomValues(ns, 51));
  const std::vector<float> p = LoudThenQuiet(ttest::RandomValues(ns, 53));
  const std::vector<float> b0 = LoudThenQuiet(ttest::RandomValues(ns, 52));
  std::vector<float> b(ns);
  // a and b0 share the same loud, quiet and zero ranges, so b keeps them as well.
  for (int i = 0; i < ns; ++i) b[size_t(i)] = 0.6f * a[size_t(i)] + 0.5f * b0[size_t(i)];
  auto A = ptest::Buffer({0}), B = ptest::Buffer({0});
  for (int i = 1; i <= ns; ++i) {
    (*A)[size_t(i)] = a[size_t(i - 1)];
    (*B)[size_t(i)] = b[size_t(i - 1)];
  }
  // Start 0 looks ahead of the sample and start 2 behind it, so the windows leave the loud part at
  // different samples: beginning after sample 20 in one case, still reaching back into it in the
  // other.
  for (int start : {0, 2}) {
    SCOPED_TRACE("start " + std::to_string(start));
    constexpr int n = 5;
    std::vector<float> az(ns + 1), lin(ns + 1);
    TwoComponentWindowValues(A->data(), B->data(), ns, n, start, az.data(), lin.data());
    for (int s = 1; s <= ns; ++s) {
      int first = start == 0 ? s : s - n;
      const int last = std::min(first + n, ns);
      if (first < 0) first = 1;
      float degree = 0, angle = 0;
      PolarisationAnalysis2C(*A, *B, first, last, degree, angle);
      EXPECT_LT(AngleDifference(az[size_t(s)], angle * 57.29577951308232), 0.02) << "azimuth at " << s;
      EXPECT_NEAR(lin[size_t(s)], 100 * degree, 0.02) << "linearity at " << s;
      // Windows wholly inside the zeros must give exactly 0, which also rules out a NaN from 0 /
      // 0. With start 0 these are samples 35 to 40, with start 2 samples 40 to 45.
      if (std::max(first, 1) >= 35 && last <= 45) EXPECT_EQ(lin[size_t(s)], 0.0f) << s;
    }
  }
  std::ostringstream line;
  line << 5 << ' ' << 0 << ' ' << ns << Join(p) << Join(a) << Join(b);
  std::vector<std::string> results;
  ASSERT_TRUE(ptest::RunOracle("three_component_oracle.py", "dipole", {line.str()}, results));
  const std::vector<double> expected = Numbers(results[0]);
  ASSERT_EQ(expected.size(), size_t(2 * ns));
  std::vector<float> P(ns + 1), X(ns + 1), Y(ns + 1), az(ns + 1), cor(ns + 1);
  std::copy(p.begin(), p.end(), P.begin() + 1);
  std::copy(a.begin(), a.end(), X.begin() + 1);
  std::copy(b.begin(), b.end(), Y.begin() + 1);
  DipoleFramePolarisation(ns, 5, P.data(), X.data(), Y.data(), 0, az.data(), cor.data());
  for (int s = 1; s <= ns; ++s) {
    EXPECT_NEAR(az[size_t(s)], expected[size_t(s - 1)], 1e-3) << s;
    EXPECT_NEAR(cor[size_t(s)], expected[size_t(ns + s - 1)], 1e-3) << s;
  }
}

// Seven traces: two whole groups and the first trace of a third.
std::filesystem::path WriteGroups(const vtest::ProfileFixture& project, const std::string& name, int samples = 24) {
  vtest::TraceFileOptions o;
  o.formatCode = 3;
  o.traceCount = 7;
  o.sampleCount = samples;
  // Trace t belongs to group (t - 1) / 3, counted from 0, and is component (t - 1) % 3 + 1. Trace
  // 5 is component 2 of group 1; trace 7 is component 1 of group 2 and has no partners.
  o.sample = [](int t, int s) { return GroupSample((t - 1) / 3, (t - 1) % 3 + 1, s); };
  o.header = [](int t, TTraceRecordWithSamples& h) {
    h.FieldRecordNumber = (t - 1) % 3 + 1;
    h.EnsembleNumber = (t - 1) / 3 + 1;
    // A different CMP x in each trace tells the tests which header was read last: 30 is the third
    // trace of the first group, 60 that of the second.
    h.CMPX = 10.0 * t;
  };
  return ptest::MakeCurrentProfile(project, name, o, 1.0f, "ms");
}

std::vector<float> Column(int g, int c, int ns) {
  // Slot 0 stays an unused 0, so the column can be handed directly to the functions that count
  // samples from 1.
  std::vector<float> v(size_t(ns) + 1, 0.0f);
  for (int s = 1; s <= ns; ++s) v[size_t(s)] = GroupSample(g, c, s);
  return v;
}

TEST_F(ThreeComponentTest, GroupsOfAFileAreReadWithTheirPlaneAndWindow) {
  vtest::ProfileFixture project;
  std::string data = WriteGroups(project, "GROUPS").string();
  Files.DataFileNames[1] = data;
  AnalysisTools.ThreeCompPlane = 1;  // "xz": components 1 and 3, 2 excluded
  AnalysisTools.ThreeCompAnalysisStart = 1;
  float window = 4.4f;               // 4 samples of 1 ms
  auto az = std::make_unique<FilterArray>(), lin = std::make_unique<FilterArray>();
  const int ns = 24;
  std::vector<float> ea(ns + 1), el(ns + 1);
  // Group 1 is the file's second group, traces 4 to 6. The computed cases below all ask for this
  // group, so one pair of expected columns serves them all.
  const std::vector<float> x = Column(1, 1, ns), z = Column(1, 3, ns);
  TwoComponentWindowValues(x.data(), z.data(), ns, 4, 1, ea.data(), el.data());

  RecordFile unused;
  struct Case {
    int trace, component;
    bool force, computed;
  };
  // Traces 4 and 6 must give the same group result. Trace 5 is the component outside the plane and
  // gives zeros unless forced; trace 7 gives zeros because its group is incomplete.
  const std::vector<Case> cases = {
      {4, 1, false, true}, {6, 3, false, true}, {5, 2, false, false}, {5, 2, true, true}, {7, 1, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE("trace " + std::to_string(c.trace) + (c.force ? " force" : ""));
    // The fill with 7 shows that the zeros expected in the cases without a result were written by
    // the call.
    az->fill(7);
    lin->fill(7);
    ReadThreeComponentValues(data, unused, false, window, c.trace, c.component, c.force, 1, 1, *az, *lin);
    for (int s = 1; s <= ns; ++s) {
      EXPECT_EQ((*az)[size_t(s)], c.computed ? ea[size_t(s)] : 0.0f) << s;
      EXPECT_EQ((*lin)[size_t(s)], c.computed ? el[size_t(s)] : 0.0f) << s;
    }
    if (c.computed) {
      EXPECT_EQ(CurrentTraceHeader.CMPX, 60.0) << "the group's third trace was read last";
    }
  }

  // An open file keeps its position; "dipole/frame" takes the angle offset
  // from the third trace's CMP x.
  int32_t size = 0;
  TraceRecordSize(size);
  RecordFile f;
  ASSERT_TRUE(f.Open(data, size, RecordFileMode::Read));
  // A position other than the start or the group to be read, so that a missing restore after the
  // call is noticed.
  LargeSeek(f, 5);
  AnalysisTools.ThreeCompGPR = true;
  ReadThreeComponentValues(data, f, true, window, 1, 1, false, 0, 0, *az, *lin);
  EXPECT_EQ(f.PositionBytes(), 5 * int64_t(size));
  std::vector<float> da(ns + 1), dc(ns + 1);
  // The offset 30 is the CMP x of trace 3. The temporary columns live until the end of the full
  // statement, so their data pointers stay valid during the call.
  DipoleFramePolarisation(ns, 4, Column(0, 1, ns).data(), Column(0, 2, ns).data(), Column(0, 3, ns).data(), 30.0f,
                          da.data(), dc.data());
  for (int s = 1; s <= ns; ++s) EXPECT_EQ((*az)[size_t(s)], da[size_t(s)]) << s;

  // Nothing computed for a window under one sample, an empty name and "xyz".
  AnalysisTools.ThreeCompGPR = false;
  float tiny = 0.4f;
  ReadThreeComponentValues(data, f, true, tiny, 1, 1, false, 0, 0, *az, *lin);
  EXPECT_EQ((*az)[3], 0.0f);
  AnalysisTools.ThreeCompPlane = 3;
  ReadThreeComponentValues(data, f, true, window, 1, 1, true, 0, 0, *az, *lin);
  EXPECT_EQ((*lin)[3], 0.0f);
}

TEST_F(ThreeComponentTest, ReadingAnotherFileLeavesLineOneCurrent) {
  vtest::ProfileFixture project;
  const std::string other = WriteGroups(project, "OTHER", 16).string();
  const std::string primary = WriteGroups(project, "PRIMARY", 24).string();
  Files.DataFileNames[1] = primary;
  // Makes the header of PRIMARY current. The two files differ in sample count, 24 against 16, so a
  // header left over from OTHER would show in Profile.
  ReadHeaderOfLineSlot(1);
  ASSERT_EQ(Profile.NumberOfSamples, 24);
  std::string name = other;
  float window = 3;
  RecordFile unused;
  auto az = std::make_unique<FilterArray>(), lin = std::make_unique<FilterArray>();
  ReadThreeComponentValues(name, unused, false, window, 1, 1, false, 0, 0, *az, *lin);
  // A nonzero value proves that OTHER was really analysed, and that the unchanged header is not
  // just the result of an early return.
  EXPECT_NE((*lin)[5], 0.0f);
  EXPECT_EQ(Profile.NumberOfSamples, 24);
  EXPECT_EQ(Files.HeaderFileName, HeaderFileNameFromDataName(primary));
}

TEST_F(ThreeComponentTest, SaveWritesOneTracePerGroupAndHeadersOfTheTracesWritten) {
  vtest::ProfileFixture project;
  const std::string data = WriteGroups(project, "Line7").string();
  Files.DataFileNames[1] = data;
  AnalysisTools.ThreeCompPlane = 0;  // "xy": a = y, b = x
  AnalysisTools.ThreeCompAnalysisStart = 2;
  AnalysisTools.ThreeCompWindowTime = 5;
  const int ns = 24;
  std::vector<std::string> lines;
  for (int g = 0; g < 3; ++g) {
    std::vector<float> a = Column(g, 2, ns), b = Column(g, 1, ns);
    // Only trace 7 exists of the third group, and the output trace is expected to match an
    // analysis of zeros, so the oracle gets zeros for both components.
    if (g == 2) a.assign(a.size(), 0.0f), b.assign(b.size(), 0.0f);
    // Start 2 and window 5 repeat the settings above, 5 ms being 5 samples at 1 ms. The unused
    // slot 0 of each column is skipped, as the oracle counts from the first sample.
    lines.push_back("2 5 " + std::to_string(ns) + Join({a.begin() + 1, a.end()}) + Join({b.begin() + 1, b.end()}));
  }
  std::vector<std::string> results;
  ASSERT_TRUE(ptest::RunOracle("three_component_oracle.py", "twoc", lines, results));

  ScopedScriptedPrompter prompter;
  const TThreeComponentSaveResult r = SaveThreeComponentProfiles();
  ASSERT_TRUE(r.Written);
  EXPECT_TRUE(prompter->shown.empty());
  EXPECT_EQ(FromStoredName(r.AzimuthFile).filename().string(), "LINE7_ang.dat");
  const ptest::Output az = ptest::ReadOutput(r.AzimuthFile), lin = ptest::ReadOutput(r.LinearityFile);
  // Three started groups: the header says what the file holds.
  EXPECT_EQ(az.traces, 3);
  ASSERT_EQ(az.data.size(), 3u);
  ASSERT_EQ(lin.data.size(), 3u);
  for (int g = 0; g < 3; ++g) {
    const std::vector<double> e = Numbers(results[size_t(g)]);
    for (int s = 1; s <= ns; ++s) {
      EXPECT_LT(AngleDifference(az.data[size_t(g)][size_t(s - 1)], e[size_t(s - 1)]), 0.02) << g << " " << s;
      EXPECT_NEAR(lin.data[size_t(g)][size_t(s - 1)], e[size_t(ns + s - 1)], 0.02) << g << " " << s;
    }
  }
  // The header of line 1 is current again; the outputs carry three times the increment.
  EXPECT_EQ(Profile.NumberOfTraces, 7);
  Files.HeaderFileName = HeaderFileNameFromDataName(r.LinearityFile);
  ReadParameterFile(1, 1, 0);
  EXPECT_FLOAT_EQ(Profile.TraceIncrement, 0.3f);
  EXPECT_EQ(Profile.NumberOfTraces, 3);
}

TEST_F(ThreeComponentTest, SaveReportsAnOutputThatCannotBeCreated) {
  vtest::ProfileFixture project;
  const std::string data = WriteGroups(project, "BLOCKED").string();
  Files.DataFileNames[1] = data;
  AnalysisTools.ThreeCompWindowTime = 5;
  // A directory with the name of the linearity output makes creating that file fail.
  std::filesystem::create_directories(project.rawData() / "BLOCKED_lin.dat");
  ScopedScriptedPrompter prompter;
  const TThreeComponentSaveResult r = SaveThreeComponentProfiles();
  EXPECT_FALSE(r.Written);
  EXPECT_TRUE(prompter->sawText("error during opening outputdatafile " + ShownName(r.LinearityFile)));
  // The failure of one output must not leave a parameter file for the other, which would announce
  // a profile that was not saved.
  EXPECT_FALSE(std::filesystem::exists(project.rawData() / "BLOCKED_ang.PAR"));
}

}  // namespace
