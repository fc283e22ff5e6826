// Imports whose scans hold other trace counts than the grid: the question's
// three answers, the counts taken from the chosen files, and the scans
// equalised to the grid's traces per scan before the split.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "platform/Prompter.h"
#include "state/ProgramState.h"
#include "state/ScanSettingsState.h"
#include "support/ProfileFixture.h"
#include "volume3d/data/LineRaster.h"
#include "volume3d/data/LinesTo3DFile.h"
#include "volume3d/data/ScanAssembly.h"
#include "volume3d/data/ScanEqualising.h"
#include "LineGridTestSupport.h"

namespace fs = std::filesystem;

namespace {

class ScanEqualisingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProgramState();
    project.MakeCurrentProject();
  }
  // An import of scans of the given lengths, one after another: each trace's
  // ensemble number is its scan (from 1) and every sample of trace k of scan
  // f (both from 0) holds 100 f + k + 1, so a zero trace stands out.
  std::string WriteImport(const std::vector<int>& lengths) {
    std::vector<int> scanOf, indexOf;
    for (size_t f = 0; f < lengths.size(); ++f)
      for (int k = 0; k < lengths[f]; ++k) scanOf.push_back(int(f)), indexOf.push_back(k);
    linegrid::LineRecipe l;
    l.name = "IMPORTED", l.x0 = 0, l.x1 = double(scanOf.size() - 1), l.traces = int(scanOf.size()), l.samples = 4;
    l.traceIncrement = 0.5f;
    l.sample = [=](int t, int) { return float(100 * scanOf[size_t(t - 1)] + indexOf[size_t(t - 1)] + 1); };
    l.header = [=](int t, TTraceRecordWithSamples& h) { h.EnsembleNumber = scanOf[size_t(t - 1)] + 1; };
    const std::string file = linegrid::WriteLine(project, l);
    Profile.ProfileDataType = 3;
    WriteParameterFile(false);
    return file;
  }
  TScanSplitRequest Request(const std::string& imported, TScanGrid grid, int chosen) const {
    TScanSplitRequest rq;
    rq.Grid = grid;
    rq.ImportFile = imported;
    rq.XFile = (project.root() / "Scan3DFileX.dat").string();
    rq.YFile = (project.root() / "Scan3DFileY.dat").string();
    rq.ChosenFiles = chosen;
    return rq;
  }
  static std::vector<int> Values(const std::string& file) { return linegrid::FirstSamples(linegrid::ReadBack(file)); }
  static std::vector<int> Ensembles(const std::string& file) { return linegrid::Ensembles(linegrid::ReadBack(file)); }
  vtest::ProfileFixture project;
  ScopedScriptedPrompter prompter;
};

}  // namespace

// Three scans of 4, 3 and 6 traces on a grid of 3 x-scans of 4 traces: after
// OK the scans are brought to 4 traces each before the split.
TEST_F(ScanEqualisingTest, ScansOfUnevenLengthAreEqualisedBeforeTheSplit) {
  struct Case {
    const char* what;
    bool interpolate;
    std::vector<int> xValues;
  };
  const Case cases[] = {
      // Whole traces kept, dropped or repeated: output j of a scan shows its
      // first trace i >= j d / 4, the last scan (d = 6) like the others.
      {"interpolation", true, {1, 2, 3, 4, 101, 102, 103, 103, 202, 203, 204, 206}},
      // Without interpolation the short scan ends in a zero trace, the long one is cut.
      {"zero traces", false, {1, 2, 3, 4, 101, 102, 103, 0, 201, 202, 203, 204}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string imported = WriteImport({4, 3, 6});
    TScanSplitRequest rq = Request(imported, {0, 4, 3, 0, 0}, 3);
    rq.DoTraceInterpolation = c.interpolate;
    prompter->answers = {PromptAnswer::Ok};
    float maxAbs = 0;
    ASSERT_TRUE(SplitScanFile(rq, maxAbs)) << (prompter->shown.empty() ? "" : prompter->shown.back().text);
    EXPECT_EQ(Values(rq.XFile), c.xValues);
    EXPECT_EQ(Ensembles(rq.XFile), (std::vector<int>{1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3}));
    // The import itself now holds the equalised scans.
    EXPECT_EQ(Values(imported), c.xValues);
    EXPECT_EQ(Profile.NumberOfTraces, 12);
    EXPECT_FLOAT_EQ(Profile.TraceIncrement, 0.5f);
    EXPECT_NE(ScanSettings.ScanFileNames[1].find("PROCDATA"), std::string::npos);
  }
  // A last scan already of the grid's length keeps every trace, the file's last one too.
  const std::string imported = WriteImport({4, 3, 4});
  TScanSplitRequest rq = Request(imported, {0, 4, 3, 0, 0}, 3);
  rq.DoTraceInterpolation = true;
  prompter->answers = {PromptAnswer::Ok};
  float maxAbs = 0;
  ASSERT_TRUE(SplitScanFile(rq, maxAbs));
  EXPECT_EQ(Values(rq.XFile), (std::vector<int>{1, 2, 3, 4, 101, 102, 103, 103, 201, 202, 203, 204}));
}

TEST_F(ScanEqualisingTest, AnswersOfTheTraceCountQuestion) {
  // Cancel: nothing is split.
  {
    TScanSplitRequest rq = Request(WriteImport({4, 4, 5}), {0, 4, 3, 0, 0}, 3);
    prompter->answers = {PromptAnswer::Cancel};
    float maxAbs = 0;
    EXPECT_FALSE(SplitScanFile(rq, maxAbs));
    EXPECT_FALSE(fs::exists(rq.XFile));
  }
  // Analyse: the files chosen give the counts (2 files, 10 traces: 5 a
  // scan), taken over on Yes; two files are not equalised.
  {
    TScanSplitRequest rq = Request(WriteImport({5, 5}), {0, 4, 3, 0, 0}, 2);
    prompter->answers = {PromptAnswer::Retry, PromptAnswer::Yes};
    float maxAbs = 0;
    ASSERT_TRUE(SplitScanFile(rq, maxAbs));
    EXPECT_TRUE(prompter->sawText(
        "nr.of 2D-files: 2- average nr.of traces per file: 5 - do you want to take over these values?"));
    EXPECT_EQ(rq.Grid.TracesX, 5);
    EXPECT_EQ(rq.Grid.NumberX, 2);
    EXPECT_EQ(Values(rq.XFile), (std::vector<int>{1, 2, 3, 4, 5, 101, 102, 103, 104, 105}));
    EXPECT_EQ(Ensembles(rq.XFile), (std::vector<int>{1, 1, 1, 1, 1, 2, 2, 2, 2, 2}));
    EXPECT_TRUE(ScanSettings.ScanFileNames[1].empty());
  }
  // Analyse on y-scans (type 1), No to taking over: the grid stays and with
  // only two files chosen the traces beyond the grid are dropped as after OK.
  {
    TScanSplitRequest rq = Request(WriteImport({3, 4}), {1, 0, 0, 3, 2}, 2);
    prompter->answers = {PromptAnswer::Retry, PromptAnswer::No};
    float maxAbs = 0;
    ASSERT_TRUE(SplitScanFile(rq, maxAbs));
    EXPECT_TRUE(prompter->sawText(
        "nr.of 2D-files: 2- average nr.of traces per file: 3 - do you want to take over these values?"));
    EXPECT_EQ(rq.Grid.TracesY, 3);
    EXPECT_EQ(Values(rq.YFile), (std::vector<int>{1, 2, 3, 101, 102, 103}));
  }
  // Type 2 is not analysed: analyse goes on like OK.
  {
    TScanSplitRequest rq = Request(WriteImport({2, 2, 2, 2, 3}), {2, 3, 2, 2, 3}, 0);
    prompter->clear();
    prompter->answers = {PromptAnswer::Retry};
    float maxAbs = 0;
    ASSERT_TRUE(SplitScanFile(rq, maxAbs));
    EXPECT_EQ(prompter->shown.size(), 1u);
  }
}
