// Compression, expansion and stacking of traces, and equidistant traces: the
// worked examples, numpy.interp as the oracle of the interpolations, the
// binary search against the system's scans where positions tie, and markers.
#include <random>

#include "WholeFileTestSupport.h"
#include "processing/EquidistantTraces.h"
#include "processing/TraceCompression.h"

namespace {

using namespace wtest;

using Samples = std::vector<std::vector<float>>;

// The value tells where a sample came from: 403 is trace 4, sample 3. The tests read the traces
// that were chosen or averaged straight from the output.
float Id(int t, int s) { return float(t * 100 + s); }

class CompressTest : public WholeFileTest {
 protected:
  // Step has to come first, since CompressFile gets its factors from the current step. The output
  // is read back after the run.
  WrittenProfile Compress(const std::string& step, float f, float g, float s = 0, float l = 0) {
    Step(step, f, g, s, l);
    CompressFile(Flags.CancelFlag, step, CurrentStepParameters());
    RestoreCurrentHeaderGlobals();
    return Output();
  }
};

// In the compress rows f and g are the factors for traces and samples, s and l the first trace and
// sample. Seven traces by 2 from trace 2 give 2, 4 and 6. The number of samples is 9 / 2 = 4, so
// 1, 3, 5 and 7 stay and 9 is dropped. Start 5 is beyond factor 3 and falls back to 1 with a
// message; 8 traces then give 1, 4 and 7. Factors of 0 act as 1.
TEST_F(CompressTest, WorkedExamples) {
  struct Case {
    const char* step;
    float f, g, s, l;
    int traces, samples;
    Samples out;
    std::vector<int32_t> params;  // F, G, S, L after the run
    float dxFactor, dtFactor;
    bool message;
  };
  // Stacking averages whole groups: of ten traces by 3, traces 1 to 9 give three means and trace
  // 10 is dropped. A group of 50 is cut to the 4 traces there are, with mean 251. Subtracting with
  // f = 1 gives half the difference of each pair, (101 - 201) / 2 = -50, and doubles the trace
  // spacing; with f = 0 the traces pass unchanged.
  const Case cases[] = {
      {"compress", 2, 2, 2, 1, 7, 9,
       {{201, 203, 205, 207}, {401, 403, 405, 407}, {601, 603, 605, 607}},
       {2, 2, 2, 1}, 2, 2, false},
      {"compress", 3, 1, 5, 1, 8, 1, {{101}, {401}, {701}}, {3, 1, 1, 1}, 3, 1, true},
      {"compress", 0, 0, 1, 1, 2, 2, {{101, 102}, {201, 202}}, {1, 1, 1, 1}, 1, 1, false},
      {"stack traces", 3, 1, 0, 0, 10, 1, {{201}, {501}, {801}}, {3, 1, 0, 0}, 3, 1, false},
      {"stack traces", 50, 1, 0, 0, 4, 1, {{251}}, {4, 1, 0, 0}, 4, 1, false},
      {"subtract traces", 1, 0, 0, 0, 4, 1, {{-50}, {-50}}, {1, 0, 0, 0}, 2, 1, false},
      {"subtract traces", 0, 0, 0, 0, 2, 1, {{101}, {201}}, {0, 0, 0, 0}, 1, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.step) + " " + std::to_string(c.f));
    ResetProgramState();
    // Without this, the message of the second row would still be found when the later rows check
    // that there is none.
    prompter->clear();
    MakeProfile(c.traces, c.samples, Id, [](int t, TTraceRecordWithSamples& h) { h.ShotX = t; });
    const bool stack = std::string(c.step) == "stack traces";
    const WrittenProfile out = Compress(c.step, c.f, c.g, c.s, c.l);
    ASSERT_EQ(out.data.size(), c.out.size());
    EXPECT_EQ(out.header.NumberOfTraces, int32_t(c.out.size()));
    for (size_t t = 0; t < c.out.size(); ++t) EXPECT_EQ(out.data[t], c.out[t]) << t;
    EXPECT_FLOAT_EQ(out.header.TraceIncrement, 0.1f * c.dxFactor);
    EXPECT_FLOAT_EQ(out.header.TimeIncrement, 0.5f * c.dtFactor);
    const std::vector<int32_t> params = {CurrentStep.CurStepParam1, CurrentStep.CurStepParam2,
                                         CurrentStep.CurStepParam3, CurrentStep.CurStepParam4};
    EXPECT_EQ(params, c.params);
    // The processing flow in the file header must hold the corrected factor, not the one entered:
    // 4 instead of 50 when four traces are stacked.
    EXPECT_EQ(out.header.HeaderProcessingFlow[0].IntPar[0], c.params[0]);
    EXPECT_EQ(prompter->sawText("start value > compress factor or <= 0 - start value has been set to 1"), c.message);
    // A stacked trace has the header of the last trace of its group.
    if (stack && c.f == 3) {
      for (size_t t = 0; t < out.traces.size(); ++t) EXPECT_EQ(out.traces[t].ShotX, double(3 * t + 3));
    }
  }
}

TEST_F(CompressTest, ExpandInterpolatesAsNumpy) {
  const Samples in = {{0, 2}, {4, 6}};
  MakeProfile(2, 2, [&](int t, int s) { return in[size_t(t - 1)][size_t(s - 1)]; },
              [](int t, TTraceRecordWithSamples& h) { h.Marker = int16_t(t == 1 ? 7 : 0); });
  WrittenProfile out = Compress("expand", 2, 2);
  ASSERT_EQ(out.data.size(), 4u);
  // Output positions advance by half a step, so 0, 2 becomes 0, 1, 2 and then 2 again: after the
  // last sample there is nothing to interpolate towards, and its value is held. The same happens
  // across traces, which makes the count 2 * 2 = 4 and repeats the last trace.
  EXPECT_EQ(out.data, (Samples{{0, 1, 2, 2}, {2, 3, 4, 4}, {4, 5, 6, 6}, {4, 5, 6, 6}}));
  EXPECT_FLOAT_EQ(out.header.TraceIncrement, 0.05f);
  EXPECT_FLOAT_EQ(out.header.TimeIncrement, 0.25f);
  EXPECT_EQ(out.traces[0].Marker, 7);
  // The marker stays with the original trace; the interpolated one after it gets none, so a marker
  // is not doubled.
  EXPECT_EQ(out.traces[1].Marker, 0);

  // A larger profile against numpy.interp along samples, then along traces.
  ResetProgramState();
  const int traces = 6, samples = 9, F = 3, G = 4;
  const auto value = [](int t, int s) { return float((t * 13 + s * s * 7) % 29) - 14.5f; };
  MakeProfile(traces, samples, value);
  out = Compress("expand", F, G);
  ASSERT_EQ(out.data.size(), size_t(traces * F));
  // Samples: x = 0 .. samples - 1 step 1 / G (the last sample held).
  std::ostringstream sampleLine;
  // The line for the script holds the number of known positions, the positions, the number of
  // columns, the values position by position, and then the number of wanted positions and these
  // positions. Here the samples are the positions and the traces the columns.
  sampleLine << samples;
  for (int s = 0; s < samples; ++s) sampleLine << ' ' << s;
  sampleLine << ' ' << traces;
  for (int s = 1; s <= samples; ++s)
    for (int t = 1; t <= traces; ++t) sampleLine << ' ' << value(t, s);
  sampleLine << ' ' << samples * G;
  // The quarter steps end at 8.75 for nine samples; everything beyond 8 is set to 8, which holds
  // the last sample.
  for (int p = 0; p < samples * G; ++p) sampleLine << ' ' << std::min(double(p) / G, double(samples - 1));
  std::vector<std::string> results;
  ASSERT_TRUE(ptest::RunOracle("wholefile_oracle.py", "interprows", {sampleLine.str()}, results));
  const std::vector<double> inTime = Numbers(results[0]);  // [p][t]
  // Traces: output trace (k - 1) F + g lies at k - 1 + (g - 1) / F, the last held.
  std::ostringstream traceLine;
  traceLine.precision(17);
  traceLine << traces;
  for (int t = 0; t < traces; ++t) traceLine << ' ' << t;
  traceLine << ' ' << samples * G;
  // The second pass interpolates across traces, so traces are now the positions and samples the
  // columns. The first result is stored sample by sample and is read here the other way round,
  // with index p * traces + t.
  for (int t = 0; t < traces; ++t)
    for (int p = 0; p < samples * G; ++p) traceLine << ' ' << float(inTime[size_t(p * traces + t)]);
  traceLine << ' ' << traces * F;
  for (int q = 0; q < traces * F; ++q) traceLine << ' ' << std::min(double(q) / F, double(traces - 1));
  ASSERT_TRUE(ptest::RunOracle("wholefile_oracle.py", "interprows", {traceLine.str()}, results));
  const std::vector<double> expected = Numbers(results[0]);
  for (int q = 0; q < traces * F; ++q)
    for (int p = 0; p < samples * G; ++p)
      EXPECT_NEAR(out.data[size_t(q)][size_t(p)], expected[size_t(q * samples * G + p)], 1e-4) << q << "/" << p;
}

TEST_F(CompressTest, ExpandBeyondTheSampleLimitIsRefused) {
  MakeProfile(2, 40000, Id);
  // 40000 samples by 2 would make 80000, above the limit of 65000. The refusal has to come before
  // an output file is created.
  Compress("expand", 1, 2);
  EXPECT_TRUE(Flags.CancelFlag);
  EXPECT_TRUE(prompter->sawText("max. number of samples 65000 reached"));
  EXPECT_FALSE(OutputExists());
}

TEST_F(CompressTest, MarkersMoveToTheNextOutputTrace) {
  MakeProfile(9, 1, Id, [](int t, TTraceRecordWithSamples& h) { h.Marker = int16_t(t == 2 ? 5 : 0); });
  // Traces 1, 4 and 7 are kept. The marker sits on trace 2, which is dropped, and would be lost if
  // it did not move on to trace 4.
  const WrittenProfile out = Compress("compress", 3, 1, 1, 1);
  ASSERT_EQ(out.traces.size(), 3u);
  EXPECT_EQ(out.traces[0].Marker, 0);
  EXPECT_EQ(out.traces[1].Marker, 5);  // input trace 4
  EXPECT_EQ(out.traces[2].Marker, 0);
}

TEST_F(CompressTest, ThreeDimensionalFileKeepsEverySecondLine) {
  // Six lines of three traces, line number = ensemble number.
  MakeProfile(18, 1, Id, [](int t, TTraceRecordWithSamples& h) { h.EnsembleNumber = (t - 1) / 3 + 1; });
  Profile.LineIncrement = 1.5f;
  const WrittenProfile out = Compress("compress 3D-file", 2, 2, 1, 2);
  std::vector<int32_t> sources, lines;
  for (size_t k = 0; k < out.data.size(); ++k) {
    sources.push_back(int32_t(out.data[k][0]) / 100);
    lines.push_back(out.traces[k].EnsembleNumber);
  }
  EXPECT_EQ(sources, (std::vector<int32_t>{4, 6, 10, 12, 16, 18}));
  EXPECT_EQ(lines, (std::vector<int32_t>{1, 1, 2, 2, 3, 3}));
  EXPECT_FLOAT_EQ(out.header.LineIncrement, 3);
}

TEST_F(CompressTest, StackingWithEnsemblesReadsEveryTraceOnce) {
  for (const auto& [F, G, N] : {std::tuple{3, 4, 30}, std::tuple{2, 5, 10}, std::tuple{4, 3, 5}, std::tuple{1, 2, 7}}) {
    std::vector<int64_t> sources;
    // The read order must be a permutation of 0 to N - 1: once sorted, entry k has to be k. A
    // trace read twice or left out breaks this. Three of the combinations leave an incomplete
    // block of F * G traces at the end, such as 5 traces for blocks of 12.
    for (int64_t k = 0; k < N; ++k) sources.push_back(StackReadSource(k, F, G, N));
    std::vector<int64_t> sorted = sources;
    std::sort(sorted.begin(), sorted.end());
    for (int64_t k = 0; k < N; ++k) EXPECT_EQ(sorted[size_t(k)], k) << F << " " << G << " " << N;
  }
  // Two traces per group, five per ensemble: each output the mean of the
  // traces at one ensemble position, five apart.
  MakeProfile(10, 1, Id);
  const WrittenProfile out = Compress("stack traces", 2, 5);
  ASSERT_EQ(out.data.size(), 5u);
  // The first output is the mean of traces 1 and 6, (101 + 601) / 2 = 351. The five places within
  // the ensemble remain, so the trace spacing stays 0.1.
  for (size_t p = 0; p < 5; ++p) EXPECT_EQ(out.data[p][0], float((p + 1) * 100 + 1 + (p + 6) * 100 + 1) / 2);
  EXPECT_FLOAT_EQ(out.header.TraceIncrement, 0.1f);
}

class EquidistantTest : public WholeFileTest {
 protected:
  // Input traces at `positions`, sample s of trace t = t * 100 + s.
  void MakePositions(const std::vector<double>& positions, int samples = 3,
                     const std::vector<int16_t>& markers = {}, const std::vector<float>& delays = {}) {
    MakeProfile(int(positions.size()), samples, Id, [&](int t, TTraceRecordWithSamples& h) {
      h.Distance = positions[size_t(t - 1)];
      // Ten times the position, so the checks can tell an interpolated or copied coordinate from
      // the Distance. Markers and delays, when given, need one entry per trace.
      h.ReceiverX = 10 * positions[size_t(t - 1)];
      if (!markers.empty()) h.Marker = markers[size_t(t - 1)];
      if (!delays.empty()) h.TimeDelay = delays[size_t(t - 1)];
    });
  }
  WrittenProfile Run(float increment, float start, float end, bool stack = false, float bin = 0,
                     bool delays = false) {
    // The step takes the bin before the two switches, unlike the arguments of Run, and the
    // switches go in as 0 or 1.
    Step("make equidist.traces", increment, start, end, bin, stack ? 1 : 0, delays ? 1 : 0);
    MakeEquidistantTraces(Flags.CancelFlag, "make equidist.traces", CurrentStepParameters());
    RestoreCurrentHeaderGlobals();
    return Output();
  }
};

TEST_F(EquidistantTest, InterpolationExamples) {
  MakePositions({0, 1, 3, 4});
  const WrittenProfile out = Run(1, 0, 4);
  ASSERT_EQ(out.data.size(), 5u);
  // Grid position 2 lies halfway between the traces at 1 and 3, so samples and coordinates are
  // plain means; position 3 is met exactly and gives that trace unchanged.
  EXPECT_EQ(out.data[2], (std::vector<float>{(201 + 301) / 2.0f, (202 + 302) / 2.0f, (203 + 303) / 2.0f}));
  EXPECT_EQ(out.data[3], (std::vector<float>{301, 302, 303}));
  EXPECT_DOUBLE_EQ(out.traces[2].Distance, 2);
  EXPECT_DOUBLE_EQ(out.traces[2].ReceiverX, 20);
  EXPECT_EQ(out.traces[2].TraceNumber, 3);
  EXPECT_EQ(out.header.NumberOfTraces, 5);
  EXPECT_FLOAT_EQ(out.header.TraceIncrement, 1);
  // Beyond either end the nearest trace, unchanged.
  const WrittenProfile wide = Run(1, -2, 6);
  ASSERT_EQ(wide.data.size(), 9u);
  EXPECT_EQ(wide.data[0], (std::vector<float>{101, 102, 103}));
  EXPECT_EQ(wide.data[8], (std::vector<float>{401, 402, 403}));
  EXPECT_DOUBLE_EQ(wide.traces[8].ReceiverX, 40);
  // Start after the end: no traces.
  const WrittenProfile none = Run(1, 10, 0);
  // An empty range is not an error: the file is still written, with a header that counts no
  // traces.
  EXPECT_EQ(none.header.NumberOfTraces, 0);
  EXPECT_TRUE(none.data.empty());
  EXPECT_TRUE(none.exists);
}

TEST_F(EquidistantTest, TiesAndStacking) {
  // Two traces at position 1: interpolation takes the earlier one, stacking
  // takes the later one as the nearest and averages both.
  MakePositions({0, 1, 1, 2}, 2, {0, 0, 0, 0}, {0, 0, 0.5f, 0});
  WrittenProfile out = Run(1, 0, 2);
  EXPECT_EQ(out.data[1], (std::vector<float>{201, 202}));
  out = Run(1, 0, 2, true, 0);
  EXPECT_EQ(out.data[1], (std::vector<float>{251, 252}));
  // The delay of 0.5 belongs to the later of the two tied traces, which shows whose header was
  // taken.
  EXPECT_FLOAT_EQ(out.traces[1].TimeDelay, 0.5f);
  // Bin 0 away from any trace: zeros, with the nearest trace's header.
  out = Run(1, 0.25f, 0.25f, true, 0);
  ASSERT_EQ(out.data.size(), 1u);
  EXPECT_EQ(out.data[0], (std::vector<float>{0, 0}));
  EXPECT_DOUBLE_EQ(out.traces[0].ReceiverX, 0);
  EXPECT_DOUBLE_EQ(out.traces[0].Distance, 0.25);
  // A bin of 2.5 around 1 holds positions 0, 1, 1, 2.
  out = Run(1, 1, 1, true, 2.5f);
  EXPECT_EQ(out.data[0], (std::vector<float>{(101 + 201 + 301 + 401) / 4.0f, (102 + 202 + 302 + 402) / 4.0f}));
}

TEST_F(EquidistantTest, MarkersAndDelays) {
  // A marker 0.4 increments from a grid point reaches it when the header
  // used has none.
  MakePositions({0, 0.9, 1.4, 3}, 2, {0, 0, 9, 0});
  // At grid position 1 the nearest trace, at 0.9, has no marker, so the 9 of the trace at 1.4 is
  // taken over. The coordinate is interpolated a fifth of the way from 9 to 14, which gives 10.
  WrittenProfile out = Run(1, 0, 3);
  ASSERT_EQ(out.traces.size(), 4u);
  EXPECT_NEAR(out.traces[1].ReceiverX, 10, 1e-5);  // nearer to 0.9, between 9 and 14
  EXPECT_EQ(out.traces[1].Marker, 9);
  EXPECT_EQ(out.traces[0].Marker, 0);
  EXPECT_EQ(out.traces[3].Marker, 0);
  // Delays: the farther trace is shifted by the delay difference in samples.
  ResetProgramState();
  MakePositions({0, 2}, 6, {}, {0, 1.0f});  // dt 0.5: two samples
  out = Run(1, 0.5f, 0.5f, false, 0, true);
  ASSERT_EQ(out.data.size(), 1u);
  // Right (at 2) is farther: out[i] = R[i+s] + (L[i] - R[i+s]) * 0.75 with
  // s = [(0 - 1) / 0.5] = -2; left alone where i + s is outside.
  EXPECT_EQ(out.data[0][0], 101);
  EXPECT_EQ(out.data[0][1], 102);
  // The shift of two samples reads the first sample of the right trace, 201, against the third of
  // the left, 103: 201 - 98 * 0.75 = 127.5. The first two samples would read before the start of
  // the right trace, so they stay as in the left one.
  EXPECT_FLOAT_EQ(out.data[0][2], 201 + (103 - 201) * 0.75f);
  EXPECT_FLOAT_EQ(out.traces[0].TimeDelay, 0);
}

// The system's scans for one grid position, as written.
struct Neighbours {
  // Trace numbers from 1; 0 means there is no trace on that side.
  int right = 0, left = 0, nearest = 0;
};
// The comparisons decide ties. A trace exactly at x counts as right. For right and left the strict
// < keeps the first of several equal positions in file order, while <= lets the last one win as
// the nearest, also when the equal distances lie on opposite sides of x.
Neighbours LiteralNeighbours(const std::vector<float>& p, double x) {
  Neighbours n;
  double dR = 1e20, dL = 1e20, best = 1e20;
  for (size_t j = 0; j < p.size(); ++j) {
    const double d = double(p[j]) - x;
    if (d >= 0 && d < dR) dR = d, n.right = int(j + 1);
    if (d < 0 && -d < dL) dL = -d, n.left = int(j + 1);
    if (std::fabs(d) <= best) best = std::fabs(d), n.nearest = int(j + 1);
  }
  return n;
}

TEST_F(EquidistantTest, BinarySearchFindsTheNeighboursTheScansFind) {
  std::mt19937 random(17);
  std::vector<double> positions;
  // 120 draws from 40 possible positions must repeat some of them. All are multiples of 0.5 and
  // therefore exact as float, so ties are true ties.
  for (int t = 0; t < 120; ++t) positions.push_back(double(random() % 40) * 0.5);  // many ties, unsorted
  MakePositions(positions, 1);
  std::vector<float> p(positions.begin(), positions.end());
  // The grid runs from -1 to 21 in steps of 0.25, 89 points. The positions lie within 0 to 19.5,
  // so at both ends the cases with a neighbour on one side only are covered.
  const WrittenProfile interpolated = Run(0.25f, -1, 21);
  const WrittenProfile stacked = Run(0.25f, -1, 21, true, 0);
  ASSERT_EQ(interpolated.data.size(), 89u);
  for (int k = 1; k <= 89; ++k) {
    const double x = (k - 1) * 0.25 - 1;
    const Neighbours n = LiteralNeighbours(p, x);
    const float value = interpolated.data[size_t(k - 1)][0];
    // Interpolation needs a trace on both sides and none exactly at x. Otherwise one trace is
    // copied: the right one if it exists, which covers an exact hit and points before the first
    // trace, else the left one.
    if (n.left && n.right && double(p[size_t(n.right - 1)]) != x) {
      const double dR = p[size_t(n.right - 1)] - x, dL = x - p[size_t(n.left - 1)];
      const float w = float(dR / (dL + dR));
      const float R = Id(n.right, 1), L = Id(n.left, 1);
      // Compared without tolerance, so the order of the operations and the rounding of the weight
      // to float are part of what is expected; an equivalent formula could differ in the last bit.
      EXPECT_EQ(value, R + (L - R) * w) << x;
    } else {
      EXPECT_EQ(value, Id(n.right ? n.right : n.left, 1)) << x;
    }
    EXPECT_EQ(stacked.traces[size_t(k - 1)].ReceiverX, 10 * positions[size_t(n.nearest - 1)]) << x;
  }
}

TEST_F(EquidistantTest, IrregularTracesMatchNumpyInterp) {
  std::mt19937 random(23);
  std::vector<double> positions;
  double at = 0;
  // Gaps run from 0.3 to 1.29, so the positions strictly increase, as numpy.interp requires of its
  // known points.
  for (int t = 0; t < 50; ++t) positions.push_back(at += 0.3 + double(random() % 100) / 100);
  const int samples = 5;
  MakePositions(positions, samples);
  const WrittenProfile out = Run(0.37f, float(positions.front()), float(positions.back()));
  std::ostringstream line;
  line.precision(9);
  line << positions.size();
  for (double x : positions) line << ' ' << float(x);
  line << ' ' << samples;
  for (size_t t = 1; t <= positions.size(); ++t)
    for (int s = 1; s <= samples; ++s) line << ' ' << Id(int(t), s);
  line << ' ' << out.data.size();
  // The grid is built from the same float values that Run receives, widened to double, so both
  // sides interpolate at matching positions.
  for (size_t k = 0; k < out.data.size(); ++k) line << ' ' << double(k) * double(0.37f) + double(float(positions.front()));
  std::vector<std::string> results;
  ASSERT_TRUE(ptest::RunOracle("wholefile_oracle.py", "interprows", {line.str()}, results));
  const std::vector<double> expected = Numbers(results[0]);
  ASSERT_EQ(expected.size(), out.data.size() * samples);
  for (size_t k = 0; k < out.data.size(); ++k)
    for (int s = 0; s < samples; ++s) EXPECT_NEAR(out.data[k][size_t(s)], expected[k * samples + size_t(s)], 2e-3);
}

}  // namespace
