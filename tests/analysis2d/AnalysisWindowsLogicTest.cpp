// The computations behind the analysis windows against numpy: sum spectrum,
// histogram and mean trace of a range; the flow view's lines, the ".PFL" and
// ".PFL.txt" files; the amplitude sums; the camera picture lookup.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "../processing/ProcessingTestSupport.h"
#include "analysis2d/AnalysisFileTools.h"
#include "analysis2d/ProcessingFlowText.h"
#include "analysis2d/ProfileSpectrumHistogram.h"
#include "core/ProcessingFlow.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "state/ProgramState.h"

namespace {

namespace fs = std::filesystem;

// Reads numbers up to the first token that does not parse, so an empty oracle line gives an empty
// vector, which the size checks in the tests then catch.
std::vector<double> Numbers(const std::string& line) {
  std::istringstream in(line);
  std::vector<double> v;
  for (double x; in >> x;) v.push_back(x);
  return v;
}

constexpr int kTraces = 6, kSamples = 20;
// Trace and sample count from 1. Sample(1, 1) is (48 % 23 - 11) * 3.5 + 0.25 * 1 = -31.25. The
// values are multiples of 0.25 between -38.5 and 39.5, so a float holds them exactly and rounding
// in the test data cannot hide or cause a difference.
float Sample(int t, int s) { return float(((t * 37 + s * 11) % 23) - 11) * 3.5f + 0.25f * float(t * s % 5); }

// The same profile as text for the oracle, one trace after the other. Each value has a space
// before it, so the text can be appended directly to the parameters. Nine digits are enough to
// bring a float back unchanged.
std::string ProfileText() {
  std::ostringstream o;
  o.precision(9);
  for (int t = 1; t <= kTraces; ++t)
    for (int s = 1; s <= kSamples; ++s) o << ' ' << Sample(t, s);
  return o.str();
}

// Each test starts from a fresh program state and a current profile RANGE of 6 traces with 20
// samples at 0.5 ns. The tests run the C++ code on that file or on a flow, and mostly let a Python
// oracle judge the result. The oracle gets its parameters as one line of text, so their order here
// and in the script must agree.
class AnalysisWindowsLogic : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProgramState();
    vtest::TraceFileOptions o;
    o.formatCode = 3;
    o.traceCount = kTraces;
    o.sampleCount = kSamples;
    o.sample = Sample;
    data = ptest::MakeCurrentProfile(project, "RANGE", o, 0.5f, "ns").string();
    // ReadParameterFile is given no file name, so the header name has to be in place before the
    // call.
    Files.HeaderFileName = HeaderFileNameFromDataName(data);
    ReadParameterFile(1, 1, 0);
  }
  vtest::ProfileFixture project;
  std::string data;
};

TEST_F(AnalysisWindowsLogic, SumSpectrumHistogramAndMeanTraceEqualNumpy) {
  struct Case {
    int t1, t2, s1, s2;
    bool db;
  };
  // The whole profile, a range after trace 1, one sample, dB.
  const std::vector<Case> cases = {{1, 6, 1, 20, false}, {3, 5, 4, 17, false}, {2, 4, 9, 9, false}, {1, 6, 2, 19, true}};
  std::vector<std::string> spectrumCases, hist, mean;
  for (const Case& c : cases) {
    // The order differs from Case: trace count and sample count, then the sample range, then the
    // trace range. The second case gives " 6 20 4 17 3 5".
    const std::string range = " " + std::to_string(kTraces) + " " + std::to_string(kSamples) + " " +
                              std::to_string(c.s1) + " " + std::to_string(c.s2) + " " + std::to_string(c.t1) + " " +
                              std::to_string(c.t2);
    // 0.5 is the sample interval from SetUp. -40 is the value the dB spectrum is expected to have
    // at zero frequency further down.
    spectrumCases.push_back(std::string("0.5 ") + (c.db ? "1" : "0") + " -40" + range + ProfileText());
    hist.push_back("7" + range + ProfileText());
    // Nothing stands before the range here, so its leading space is dropped.
    mean.push_back(range.substr(1) + ProfileText());
  }
  std::vector<std::string> spectrumResults, hists, means;
  ASSERT_TRUE(ptest::RunOracle("analysis_windows_oracle.py", "sumspectrum", spectrumCases, spectrumResults));
  ASSERT_TRUE(ptest::RunOracle("analysis_windows_oracle.py", "hist", hist, hists));
  ASSERT_TRUE(ptest::RunOracle("analysis_windows_oracle.py", "mean", mean, means));
  for (size_t k = 0; k < cases.size(); ++k) {
    const Case& c = cases[k];
    SCOPED_TRACE("case " + std::to_string(k));
    TSpectrumHistogramOptions o;
    o.UseActualZoom = true;
    o.FirstTrace = c.t1;
    o.LastTrace = c.t2;
    o.FirstSample = c.s1;
    o.LastSample = c.s2;
    o.DbScale = c.db;
    o.HistogramClasses = 7;
    o.Histogram = true;
    const TSpectrumHistogramResult h = ComputeSpectrumHistogram(data, o, {});
    ASSERT_TRUE(h.Opened);
    // The transform length follows from the whole trace, not from the chosen range: 20 samples are
    // padded to 32 even in the case with 14 samples and in the case with one. The frequency step
    // is then 1000 / (32 * 0.5) = 62.5.
    EXPECT_EQ(h.Points, 32);
    EXPECT_FLOAT_EQ(h.FrequencyIncrement, 1000.0f / (32 * 0.5f));
    const std::vector<double> es = Numbers(spectrumResults[k]);
    ASSERT_EQ(h.SumSpectrum.size(), es.size());
    // Values in dB get a wider tolerance than linear ones.
    for (size_t i = 0; i < es.size(); ++i) EXPECT_NEAR(h.SumSpectrum[i], es[i], c.db ? 1e-3 : 1e-5) << i;
    EXPECT_EQ(h.SumSpectrum[0], c.db ? -40.0f : 0.0f) << "zero frequency";
    const std::vector<double> eh = Numbers(hists[k]);
    ASSERT_EQ(h.Classes.size(), eh.size());
    // The class contents are compared without any tolerance, as are the number of classes.
    for (size_t i = 0; i < eh.size(); ++i) EXPECT_EQ(double(h.Classes[i]), eh[i]) << "class " << i + 1;

    // The mean trace needs a second run with the histogram switched off. The range stays as set
    // above, so both runs cover the same samples.
    o.Histogram = false;
    o.SumTrace = true;
    const TSpectrumHistogramResult m = ComputeSpectrumHistogram(data, o, {});
    const std::vector<double> em = Numbers(means[k]);
    ASSERT_EQ(m.MeanTrace.size(), em.size());
    for (size_t i = 0; i < em.size(); ++i) EXPECT_NEAR(m.MeanTrace[i], em[i], 1e-5) << i;
  }
}

TEST_F(AnalysisWindowsLogic, ARangeIsLimitedToTheProfileAndAConstantRangeHasNoLowerChart) {
  TSpectrumHistogramOptions o;
  o.UseActualZoom = true;
  // Traces 5 to 9 reach past the last of 6, and samples 0 to 99 pass both ends of 1 to 20. Each
  // limit is moved to the nearest valid one, giving 5 to 6 and 1 to 20, instead of the range being
  // refused.
  o.FirstTrace = 5;
  o.LastTrace = 9;
  o.FirstSample = 0;
  o.LastSample = 99;
  o.Histogram = true;
  const TSpectrumHistogramResult r = ComputeSpectrumHistogram(data, o, {});
  EXPECT_EQ(r.T1, 5);
  EXPECT_EQ(r.T2, kTraces);
  EXPECT_EQ(r.S1, 1);
  EXPECT_EQ(r.S2, kSamples);
  EXPECT_TRUE(r.LowerChart);

  vtest::TraceFileOptions flat;
  flat.formatCode = 3;
  flat.traceCount = 2;
  flat.sampleCount = 6;  // padded to 8: the constant is not all zero frequency
  flat.sample = [](int, int) { return 4.0f; };
  const std::string constant = ptest::MakeCurrentProfile(project, "FLAT", flat).string();
  // The zoom range left in the options begins at trace 5, but this profile has two traces, so the
  // range must be switched off.
  o.UseActualZoom = false;
  const TSpectrumHistogramResult c = ComputeSpectrumHistogram(constant, o, {});
  EXPECT_FALSE(c.LowerChart) << "no class width, so no histogram and no export";
  EXPECT_FALSE(c.SumSpectrum.empty());
  EXPECT_FALSE(ComputeSpectrumHistogram((project.root() / "none.dat").string(), o, {}).Opened);
}

TEST_F(AnalysisWindowsLogic, SumSpectrumCsvHoldsEveryFrequency) {
  TSpectrumHistogramOptions o;
  o.TrackBar = 4;  // the chart shows a quarter; the file all of them
  const TSpectrumHistogramResult r = ComputeSpectrumHistogram(data, o, {});
  EXPECT_EQ(r.ShownFrequencies, 4);
  const std::string csv = (project.root() / "spectrum.csv").string();
  // The separator is program-wide state. It is a comma while the file is written and is put back
  // to a point before anything else is formatted.
  SetDecimalSeparator(',');
  ASSERT_TRUE(WriteSumSpectrumCsv(csv, r, 14, 6));
  SetDecimalSeparator('.');
  std::ostringstream line;
  line.precision(9);
  // The oracle is told the same 14 and 6 that the writer got, and the full number of frequencies
  // rather than the 4 shown.
  line << csv << ' ' << r.Frequencies << " 14 6 " << r.FrequencyIncrement;
  for (float v : r.SumSpectrum) line << ' ' << v;
  std::vector<std::string> result;
  ASSERT_TRUE(ptest::RunOracle("analysis_windows_oracle.py", "csv", {line.str()}, result));
  EXPECT_EQ(result[0], "ok");
  // The folder "no" does not exist. The writer reports failure and does not create it.
  EXPECT_FALSE(WriteSumSpectrumCsv((project.root() / "no" / "spectrum.csv").string(), r, 14, 6));
}

TProcessingFlow SampleFlow() {
  TProcessingFlow flow{};
  flow[0].SetName("subtract-mean(dewow)");
  flow[0].Value = {3, 0.25f, 0.000001f, -2};
  // Nine values, more than either output prints: the view shows the first eight and the text
  // section the first four.
  flow[0].IntPar = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  flow[1].SetName("medianfilter");  // all parameters 0
  // The two manual gain steps differ in their first integer parameter, since the view names the
  // gain file for value 1 and not for value 2.
  flow[2].SetName("manual gain (y)");
  flow[2].IntPar[0] = 1;
  flow[3].SetName("manual gain (y)");
  flow[3].IntPar[0] = 2;
  return flow;
}

TEST_F(AnalysisWindowsLogic, FlowViewAndTextSectionLines) {
  const std::vector<std::string> view = FlowViewLines("A.01T", SampleFlow(), "GAIN.TXT");
  // One file line, one blank line and 40 flow steps. Unused steps give empty lines, so the length
  // does not depend on how many steps are filled.
  ASSERT_EQ(view.size(), 42u);
  EXPECT_EQ(view[0], "file: A.01T");
  EXPECT_EQ(view[1], "");
  EXPECT_EQ(view[2], "subtract-mean(dewow) / 3 / 0.25 / 1E-6 / -2 / / 1 / 2 / 3 / 4 / 5 / 6 / 7 / 8");
  EXPECT_EQ(view[3], "medianfilter / 0 / 0 / 0 / 0 / / 0 / 0 / 0 / 0 / 0 / 0 / 0 / 0");
  EXPECT_EQ(view[4], "manual gain (y) / 0 / 0 / 0 / 0 / / 1 / 0 / 0 / 0 / 0 / 0 / 0 / 0 / GAIN.TXT");
  EXPECT_EQ(view[5], "manual gain (y) / 0 / 0 / 0 / 0 / / 2 / 0 / 0 / 0 / 0 / 0 / 0 / 0");
  EXPECT_EQ(view[41], "");
  const std::vector<std::string> text = FlowTextSection("A.01T", SampleFlow());
  // The text section has no blank line after the file line, so step n stands at index n + 1 here
  // and at n + 2 in the view.
  ASSERT_EQ(text.size(), 41u);
  EXPECT_EQ(text[1], "subtract-mean(dewow) / 3 / 0.25 / 1E-6 / -2 / / 1 / 2 / 3 / 4");
  EXPECT_EQ(text[3], "manual gain (y) / 0 / 0 / 0 / 0 / / 1 / 0 / 0 / 0") << "no gain file in the export";
  const std::vector<std::string> empty = FlowTextSection("B.DAT", TProcessingFlow{});
  EXPECT_EQ(std::count(empty.begin(), empty.end(), ""), 40);
}

TEST_F(AnalysisWindowsLogic, FlowFilesAreTheHeaderBytesAndTextSections) {
  // The flow must be in the header file on disk before the comparison, because the oracle checks
  // the flow file against that header. The output name is therefore pointed at the header that
  // SetUp read.
  Profile.HeaderProcessingFlow = SampleFlow();
  Files.OutputHeaderFileName = Files.HeaderFileName;
  WriteParameterFile(false);
  const std::string pfl = (project.root() / "FLOW.PFL").string();
  ASSERT_TRUE(WriteFlowFile(pfl, Profile.HeaderProcessingFlow));
  const std::string txt = (project.root() / "FLOW.PFL.txt").string();
  {
    // Binary mode keeps the line ends as the writer puts them, without translation by the
    // platform.
    std::ofstream out(FromStoredName(txt), std::ios::binary);
    WriteFlowTextLines(out, FlowTextSection(data, SampleFlow()));
    WriteFlowTextLines(out, FlowTextSection(data, TProcessingFlow{}));
  }
  std::vector<std::string> result;
  ASSERT_TRUE(ptest::RunOracle("analysis_windows_oracle.py", "pfl",
                               {FromStoredName(Files.HeaderFileName).string() + " " + pfl}, result));
  EXPECT_EQ(result[0], "ok");
  // The 2 is the number of sections written above, one with steps and one empty.
  ASSERT_TRUE(ptest::RunOracle("analysis_windows_oracle.py", "flowtxt", {txt + " 2"}, result));
  EXPECT_EQ(result[0], "ok");
  EXPECT_FALSE(WriteFlowFile((project.root() / "missing" / "X.PFL").string(), SampleFlow()));
}

TEST_F(AnalysisWindowsLogic, AmplitudeSumsEqualNumpy) {
  struct Case {
    double value;
    const char* text;
  };
  // The text is 23 characters wide: a sign column holding a space or a minus, one digit, the
  // point, 14 decimals, E, the exponent's sign and four exponent digits.
  for (const Case& c : std::vector<Case>{{0, " 0.00000000000000E+0000"},
                                         {-12.5, "-1.25000000000000E+0001"},
                                         {0.00042, " 4.20000000000000E-0004"}})
    EXPECT_EQ(ScientificText23(c.value), c.text);
  // A start other than zero makes a lost offset in the distances visible. The oracle gets the same
  // 2.
  Profile.ProfileStart = 2;
  const std::string out = (project.root() / "SUMS.txt").string();
  ASSERT_TRUE(WriteAmplitudeSums(data, out));
  std::vector<std::string> result;
  // The 3 after the file name is the format code the profile was written with in SetUp.
  ASSERT_TRUE(ptest::RunOracle("analysis_windows_oracle.py", "sums",
                               {data + " 3 " + std::to_string(kTraces) + " " + std::to_string(kSamples) + " 2 " +
                                FormatGeneral(double(Profile.TraceIncrement), 9) + " " + out},
                               result));
  EXPECT_EQ(result[0], "ok");
}

TEST(CameraImages, PicturesNearestToTheCursorTrace) {
  int32_t a = 0, b = 0, bad = -1;
  ASSERT_TRUE(PictureTraceNumber("/p/CAM00000010.JPG", a));
  ASSERT_TRUE(PictureTraceNumber("/p/CAM00000020.JPG", b));
  EXPECT_FALSE(PictureTraceNumber("/p/CAMERA_X10.JPG", bad));
  // A name that yields no number leaves the output argument as it was.
  EXPECT_EQ(bad, -1);
  const std::vector<int32_t> traces = {a, b};
  struct Case {
    int32_t cursor, index;
  };
  // The pictures belong to traces 10 and 20. Trace 15 is equally far from both and takes the
  // earlier one, while 16 takes the later one. Cursors outside the pictures take the nearest end,
  // and an empty list gives -1.
  for (const Case& c : std::vector<Case>{{14, 0}, {15, 0}, {16, 1}, {1, 0}, {500, 1}})
    EXPECT_EQ(NearestTraceIndex(traces, c.cursor), c.index) << c.cursor;
  EXPECT_EQ(NearestTraceIndex({}, 3), -1);
}

}  // namespace
