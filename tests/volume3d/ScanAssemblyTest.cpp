// The grid survey assembly: the import split into x- and y-scan files and the
// scan files combined into the 3D file with its envelope file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <fstream>

#include "core/LongOperation.h"
#include "platform/Prompter.h"
#include "state/ImportState.h"
#include "state/ProgramState.h"
#include "support/ProfileFixture.h"
#include "support/PythonScript.h"
#include "volume3d/data/LineRaster.h"
#include "volume3d/data/LinesTo3DFile.h"
#include "volume3d/data/ScanAssembly.h"
#include "LineGridTestSupport.h"

namespace fs = std::filesystem;
using linegrid::Ensembles;
using linegrid::FirstSamples;
using linegrid::LineRecipe;
using linegrid::ReadBack;
using linegrid::WriteLine;

namespace {

// Every test starts from reset program state inside its own project. The scripted prompter stands
// in for the user: a test queues answers or inputs before a call and can look up the shown texts
// afterwards.
class ScanAssemblyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProgramState();
    project.MakeCurrentProject();
  }
  std::string Project(const std::string& name) const { return (project.root() / name).string(); }
  // A profile whose sample 1 of trace t is t - 1, its record index.
  std::string WriteIndexed(const std::string& name, int traces, int samples = 4) const {
    // The line runs from 0 to traces - 1, so neighbouring traces lie 1 apart. A scan start of 3.0
    // in the split test therefore means three trace increments.
    LineRecipe l;
    l.name = name, l.x0 = 0, l.x1 = traces - 1, l.traces = traces, l.samples = samples;
    // Record indices double as amplitudes. As all other samples are zero, the largest absolute
    // value of a file is the highest record index written to it.
    l.sample = [](int t, int s) { return s == 1 ? float(t - 1) : 0.0f; };
    return WriteLine(project, l);
  }
  vtest::ProfileFixture project;
  ScopedScriptedPrompter prompter;
};

}  // namespace

// The split of an import by grid counts, flip sorting and positioned starts.
TEST_F(ScanAssemblyTest, SplitSortsTracesIntoScansByGridCounts) {
  // Records are the import's 0-based trace indices in the order expected in the split file,
  // ensembles the 1-based scan numbers. A 0 in the records can be record 0 or an inserted zero
  // trace.
  struct Case {
    const char* what;
    TScanGrid grid;
    int imported;
    bool flipX, flipY;
    std::vector<double> starts;
    std::vector<int> xRecords, xEnsembles, yRecords, yEnsembles;
  };
  // Grids are listed as type, traces per x-scan, number of x-scans, then the same pair for y. Flip
  // sorting treats the import as stored position by position across the scans: trace k of scan i
  // (both from 0) is record k * scans + i. With 3 x-scans of 2 traces, scan 0 takes records 0 and
  // 3. The y part adds the 6 x traces first, so its scan 0 takes 6 and 9.
  const std::vector<Case> cases = {
      {"type 0, 3 x 4", {0, 4, 3, 0, 0}, 12, false, false, {},
       {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, {1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3}, {}, {}},
      {"flip sorting x-scans", {0, 2, 3, 0, 0}, 6, true, false, {}, {0, 3, 1, 4, 2, 5}, {1, 1, 2, 2, 3, 3}, {}, {}},
      {"type 2, y part follows x part, counter restarts", {2, 3, 2, 2, 3}, 12, false, false, {},
       {0, 1, 2, 3, 4, 5}, {1, 1, 1, 2, 2, 2}, {6, 7, 8, 9, 10, 11}, {1, 1, 2, 2, 3, 3}},
      {"flip sorting y-scans", {2, 3, 2, 2, 3}, 12, false, true, {},
       {0, 1, 2, 3, 4, 5}, {1, 1, 1, 2, 2, 2}, {6, 9, 7, 10, 8, 11}, {1, 1, 2, 2, 3, 3}},
      {"type 1 has only the y part", {1, 0, 0, 2, 2}, 4, false, false, {}, {}, {}, {0, 1, 2, 3}, {1, 1, 2, 2}},
      // A scan starting 3 increments later: 3 zero traces, then its first 2.
      {"positioned start", {0, 5, 2, 0, 0}, 10, false, false, {0.0, 3.0},
       {0, 1, 2, 3, 4, 0, 0, 0, 5, 6}, {1, 1, 1, 1, 1, 2, 2, 2, 2, 2}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TScanSplitRequest rq;
    rq.Grid = c.grid;
    rq.ImportFile = WriteIndexed("SCANS", c.imported);
    rq.XFile = Project("Scan3DFileX.dat"), rq.YFile = Project("Scan3DFileY.dat");
    rq.FlipX = c.flipX, rq.FlipY = c.flipY;
    rq.ScanStarts = c.starts;
    float maxAbs = 0;
    ASSERT_TRUE(SplitScanFile(rq, maxAbs));
    const TLineTraces x = ReadBack(rq.XFile);
    // This belongs before the y file is read, because Profile is shared global state and has to
    // describe the x file here.
    EXPECT_EQ(Profile.NumberOfTraces, int(c.xRecords.size()));
    EXPECT_EQ(FirstSamples(x), c.xRecords);
    EXPECT_EQ(Ensembles(x), c.xEnsembles);
    const TLineTraces y = ReadBack(rq.YFile);
    EXPECT_EQ(FirstSamples(y), c.yRecords);
    EXPECT_EQ(Ensembles(y), c.yEnsembles);
    int largest = 0;  // only written traces count
    for (int r : c.xRecords) largest = std::max(largest, r);
    for (int r : c.yRecords) largest = std::max(largest, r);
    // The positioned case shows the difference: 10 traces are imported but the second scan has
    // room for just records 5 and 6, so the maximum is 6 and not 9.
    EXPECT_EQ(maxAbs, float(largest));
  }
}

// The grid needs 4 * 3 = 12 traces and the import has 13. Declining stops the split before the x
// file is created, while accepting goes on and leaves the 13th trace out.
TEST_F(ScanAssemblyTest, TraceCountMismatchAsksAndReadsOnlyTheGridsTraces) {
  TScanSplitRequest rq;
  rq.Grid = {0, 4, 3, 0, 0};
  rq.ImportFile = WriteIndexed("SCANS", 13);
  rq.XFile = Project("Scan3DFileX.dat"), rq.YFile = Project("Scan3DFileY.dat");
  prompter->answers = {PromptAnswer::No};
  float maxAbs = 0;
  EXPECT_FALSE(SplitScanFile(rq, maxAbs));
  EXPECT_TRUE(prompter->sawText("total number of traces for x-scans and y-scans 12 not equal number of traces of "
                               "original data 13 - OK, cancel, analyse ?"));
  EXPECT_FALSE(fs::exists(rq.XFile));
  prompter->answers = {PromptAnswer::Yes};
  ASSERT_TRUE(SplitScanFile(rq, maxAbs));
  EXPECT_EQ(ReadBack(rq.XFile).Count(), 12);
}

TEST_F(ScanAssemblyTest, MissingTraceIncrementIsAskedFor) {
  TScanSplitRequest rq;
  rq.Grid = {0, 4, 3, 0, 0};
  rq.ImportFile = WriteIndexed("SCANS", 12);
  rq.XFile = Project("Scan3DFileX.dat"), rq.YFile = Project("Scan3DFileY.dat");
  Import.ImportTraceIncrementMissing = true;
  float maxAbs = 0;
  // Cancel and an empty answer stop after the x file's header.
  for (const std::deque<std::string>& inputs : {std::deque<std::string>{}, std::deque<std::string>{""}}) {
    prompter->inputs = inputs;
    EXPECT_FALSE(SplitScanFile(rq, maxAbs));
    EXPECT_TRUE(fs::exists(rq.XFile));
    EXPECT_FALSE(fs::exists(rq.YFile));
  }
  prompter->inputs = {"0.05"};
  ASSERT_TRUE(SplitScanFile(rq, maxAbs));
  // Clearing the value first makes sure that the 0.05 checked below comes from the x file's header
  // and not from what the split left in memory.
  Profile.TraceIncrement = 0;
  ASSERT_TRUE(ReadLineHeader(rq.XFile));
  EXPECT_FLOAT_EQ(Profile.TraceIncrement, 0.05f);
}

// Which y trace meets each x trace, and what the 3D sample becomes.
TEST_F(ScanAssemblyTest, VolumePairsGridPointsAndCombinesSamples) {
  // NumberX 2, TracesX 3 / NumberY 3, TracesY 2: x trace 4 (second x-scan,
  // first position) meets y record 1, the second trace of the first y-scan.
  const TScanGrid grid{2, 3, 2, 2, 3};
  // Index j counts x traces from 1, the result counts y records from 0. Position k on x-scan i
  // (both from 0) meets trace i of y-scan k, which is record k * TracesY + i. For j = 5, i = 1 and
  // k = 1, giving 1 * 2 + 1 = 3.
  const std::vector<int64_t> expected = {0, 2, 4, 1, 3, 5};
  for (int64_t j = 1; j <= 6; ++j) EXPECT_EQ(PairedYScanRecord(grid, j), expected[size_t(j - 1)]) << j;

  struct Sample {
    float x, y;
    bool byMaxAbs;
    float result;
  };
  // Without byMaxAbs the result is the mean, (4 - 6) / 2 = -1. With it the sample of larger
  // magnitude wins and keeps its sign, and on equal magnitudes the y sample is taken.
  for (const Sample& s : std::vector<Sample>{{4, -6, false, -1}, {4, -6, true, -6}, {-6, 4, true, -6}, {5, -5, true, -5}})
    EXPECT_EQ(CombineScanSamples(s.x, s.y, s.byMaxAbs), s.result) << s.x << " " << s.y << " " << s.byMaxAbs;

  TScanVolumeRequest rq;
  rq.Grid = grid;
  LineRecipe lx;
  lx.name = "SX", lx.x1 = 5, lx.traces = 6, lx.samples = 4;
  // With x all zero and combination by magnitude, the y sample passes through unchanged, so the
  // volume's samples reveal which y record was paired with each x trace.
  lx.sample = [](int, int) { return 0.0f; };
  rq.XFile = WriteLine(project, lx);
  LineRecipe ly = lx;
  ly.name = "SY";
  ly.sample = [](int t, int) { return float(t - 1); };
  rq.YFile = WriteLine(project, ly);
  rq.OutputFile = (project.rawData() / "GRID.dat").string();
  rq.AddByMaxAbs = true;
  float maxAbs = 0;
  ASSERT_TRUE(BuildScanVolume(rq, maxAbs));
  const TLineTraces v = ReadBack(rq.OutputFile);
  EXPECT_EQ(FirstSamples(v), std::vector<int>({0, 2, 4, 1, 3, 5}));
  EXPECT_EQ(std::string(Profile.ProfileDirectionAxis), "X");
  EXPECT_FALSE(fs::exists(ScanEnvelopeFileName(rq.OutputFile)));
}

// Counts that do not pair grid points would mix traces of other positions.
TEST_F(ScanAssemblyTest, TypeTwoRefusesCountsThatDoNotPair) {
  struct Case {
    TScanGrid grid;
    bool pairs;
  };
  // Type 2 needs TracesX equal to NumberY and TracesY equal to NumberX, since each scan has one
  // trace per crossing scan. The second grid breaks the latter (3 against 2), the third the former
  // (4 against 3). Types 0 and 3 are not held to this: the last grid has 4 against 3 and passes.
  for (const Case& c : std::vector<Case>{{{2, 3, 2, 2, 3}, true}, {{2, 3, 2, 3, 3}, false}, {{2, 4, 2, 2, 3}, false},
                                         {{0, 4, 3, 0, 0}, true}, {{3, 4, 3, 4, 3}, true}}) {
    EXPECT_EQ(CheckScanPairing(c.grid), c.pairs) << c.grid.Type << " " << c.grid.TracesX << " " << c.grid.TracesY;
  }
  TScanVolumeRequest rq;
  rq.Grid = {2, 3, 2, 3, 3};
  // Both files hold exactly the traces their grid part asks for, 3 * 2 and 3 * 3, so the refusal
  // comes from the pairing and not from a short file.
  rq.XFile = WriteIndexed("SX", 6), rq.YFile = WriteIndexed("SY", 9);
  rq.OutputFile = (project.rawData() / "GRID.dat").string();
  float maxAbs = 0;
  EXPECT_FALSE(BuildScanVolume(rq, maxAbs));
  EXPECT_FALSE(fs::exists(rq.OutputFile));
  // A grid without x traces is refused, not written as an empty 3D file.
  rq.Grid = {0, 0, 3, 0, 0};
  EXPECT_FALSE(BuildScanVolume(rq, maxAbs));
  EXPECT_TRUE(prompter->sawText("entered number of traces for x-scans <= 0"));
  EXPECT_FALSE(fs::exists(rq.OutputFile));
}

// The envelope of tones periodic in the padded length is their amplitude;
// the Sec file keeps the larger of the x and the y envelope.
TEST_F(ScanAssemblyTest, EnvelopeFileHoldsTheLargerEnvelope) {
  const int n = 64;
  // Sample numbers start at 1, hence s - 1. Four whole periods fit into the 64 samples, so the
  // tone continues without a jump at the ends and its envelope stays flat up to the edges.
  auto tone = [n](float a) { return [a, n](int, int s) { return a * float(std::cos(2 * M_PI * 4 * (s - 1) / n)); }; };
  LineRecipe l;
  l.x1 = 3, l.traces = 4, l.samples = n, l.formatCode = 3;
  l.name = "SX", l.sample = tone(3);
  TScanVolumeRequest rq;
  rq.Grid = {3, 2, 2, 2, 2};
  rq.XFile = WriteLine(project, l);
  l.name = "SY", l.sample = tone(5);
  rq.YFile = WriteLine(project, l);
  rq.OutputFile = (project.rawData() / "ab______.dat").string();
  rq.WriteEnvelope = true;
  float maxAbs = 0;
  ASSERT_TRUE(BuildScanVolume(rq, maxAbs));
  // The returned maximum belongs to the combined volume, (3 + 5) / 2 = 4 at the peaks, and not to
  // the envelope file, whose values are 5.
  EXPECT_NEAR(maxAbs, 4.0f, 1e-4);  // the mean of the two tones
  const std::string sec = ScanEnvelopeFileName(rq.OutputFile);
  EXPECT_EQ(sec, (project.rawData() / "ab______Sec.dat").string());
  const TLineTraces e = ReadBack(sec);
  ASSERT_EQ(e.Count(), 4);
  for (int k = 0; k < e.Count(); ++k)
    for (int s = 0; s < n; ++s) EXPECT_NEAR(e.Trace(k)[s], 5.0f, 1e-3) << k << " " << s;
  EXPECT_EQ(Profile.NumberOfTraces, 4);
}

// Pulses at other times in x and y, 40 samples padded to 64: the envelope
// file against scipy's analytic signal, sample by sample.
TEST_F(ScanAssemblyTest, EnvelopeFileMatchesTheAnalyticSignal) {
  const int n = 40;
  // The centre moves one sample later per trace, so a mix-up of traces would show. The x pulses
  // peak at samples 11 to 13 and the y pulses at 23 to 25, which lets each dominate its own
  // stretch of the larger envelope. The negative y amplitude checks that the envelope ignores
  // sign.
  auto pulse = [](float at, float a) {
    return [at, a](int t, int s) {
      const float d = float(s) - at - float(t);
      return a * std::exp(-d * d / 8.0f) * std::cos(0.9f * d);
    };
  };
  LineRecipe l;
  l.x1 = 2, l.traces = 3, l.samples = n;
  l.name = "SX", l.sample = pulse(10, 3);
  TScanVolumeRequest rq;
  rq.Grid = {3, 3, 1, 3, 1};
  rq.XFile = WriteLine(project, l);
  // The x recipe has to be copied before l.sample is replaced by the y pulse, as both are dumped
  // for the script later.
  const auto xs = l.sample;
  l.name = "SY", l.sample = pulse(22, -2);
  rq.YFile = WriteLine(project, l);
  const auto ys = l.sample;
  rq.OutputFile = (project.rawData() / "PULSES.dat").string();
  rq.WriteEnvelope = true;
  float maxAbs = 0;
  ASSERT_TRUE(BuildScanVolume(rq, maxAbs));
  const TLineTraces e = ReadBack(ScanEnvelopeFileName(rq.OutputFile));
  ASSERT_EQ(e.Count(), 3);
  // Writes bare 32-bit floats, trace after trace and without a header, which is why the sample
  // count goes to the script as an argument. The stream closes when the lambda returns, so the
  // files are complete before the script runs.
  auto dump = [&](const fs::path& file, const std::function<float(int, int)>& value) {
    std::ofstream out(file, std::ios::binary);
    for (int t = 1; t <= 3; ++t)
      for (int s = 1; s <= n; ++s) {
        const float v = value(t, s);
        out.write(reinterpret_cast<const char*>(&v), 4);
      }
  };
  const fs::path x = project.root() / "x.f32", y = project.root() / "y.f32", sec = project.root() / "sec.f32";
  dump(x, xs);
  dump(y, ys);
  // The dump counts traces and samples from 1, the traces read back count from 0.
  dump(sec, [&](int t, int s) { return e.Trace(t - 1)[s - 1]; });
  const ScriptResult r = RunTestScript("scan_envelope_oracle.py", {x.string(), y.string(), sec.string(), std::to_string(n)});
  EXPECT_EQ(r.exitCode, 0) << r.output;
}

// An empty edit gives the default name, a short one is filled with underscores to 8 characters,
// and a long one is cut to its first 20.
TEST(ScanVolumeNames, BaseNameFromTheFileNameEdit) {
  EXPECT_EQ(ScanVolumeBaseName(""), "Scan3DFile");
  EXPECT_EQ(ScanVolumeBaseName("ab"), "ab______");
  EXPECT_EQ(ScanVolumeBaseName("abcdefghijklmnopqrstuvwxyz"), "abcdefghijklmnopqrst");
}
