// Extraction of chosen ensembles into DUMMYDAT: order, repeated rows, the
// offset side and the mean increments.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "core/TraceFile.h"
#include "platform/Prompter.h"
#include "state/CmpGeometryState.h"
#include "state/DisplaySettings.h"
#include "state/GlobalSettings.h"
#include "state/PickUiState.h"
#include "state/ProfileState.h"
#include "state/ProgramState.h"
#include "state/TraceBuffers.h"
#include "support/ProfileFixture.h"
#include "velocity/CmpEnsembles.h"
#include "velocity/CmpGeometry.h"

namespace {

namespace fs = std::filesystem;

// Six traces in two CMPs; traces 1 and 2 repeat shot 1 and receiver 3.
const int32_t kShot[] = {1, 1, 1, 2, 2, 2}, kReceiver[] = {3, 3, 4, 1, 2, 2}, kCmp[] = {1, 1, 2, 1, 2, 1};

// Writes a line of six traces whose headers agree with the three tables above and puts the same
// numbers into the sort arrays. Each test then calls ExtractEnsembles and looks at the extracted
// file and the global results.
class CmpEnsemblesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProgramState();
    project.MakeCurrentProject();
    GlobalSettings.CheckDiskSpaceSetting = 0;
    vtest::TraceFileOptions o;
    o.formatCode = 3;
    o.traceCount = 6;
    o.sampleCount = 2;
    o.sample = [](int t, int) { return float(t); };
    // Traces count from 1 and the tables from 0. Trace 1 has its shot at 10, its receiver at 15
    // and so its CMP at 12.5.
    o.header = [](int t, TTraceRecordWithSamples& h) {
      h.ShotX = 10.0 * kShot[t - 1];
      h.ReceiverX = 5.0 * kReceiver[t - 1];
      h.CMPX = (h.ShotX + h.ReceiverX) / 2;
    };
    const fs::path data = project.WriteRawTraces("LINE", o);
    Profile.TraceIncrement = 1;
    Profile.TimeIncrement = 1;
    // The extracted traces get new distances from here on: 100, 101 and so forth.
    Profile.ProfileStart = 100;
    Profile.TimeDimension = "ns";
    Files.DataFileNames[1] = data.string();
    Files.OutputHeaderFileName = HeaderFileNameFromDataName(data.string());
    // The header file must be on disk beside the data, with the profile values set above.
    WriteParameterFile(false);
    bool error = false;
    // The sort arrays need their memory before the loop writes into them.
    AllocateCMPGeometryArrays(error);
    for (size_t i = 0; i < 6; ++i) {
      CmpGeometry.CMPSortNumbers2[i] = kShot[i];
      CmpGeometry.CMPSortNumbers3[i] = kReceiver[i];
      CmpGeometry.CMPSortNumbers4[i] = kCmp[i];
    }
    CmpGeometry.CMPIndexCount = 6;
    kind.CMP = true;
  }

  // Reads the extracted file back. Each read fills the global CurrentTraceHeader, which is copied
  // before the next read overwrites it. If the file can't be opened the result is empty, and the
  // size checks in the tests fail.
  std::vector<TTraceHeaderRecord> Extracted() {
    std::vector<TTraceHeaderRecord> out;
    int32_t size = 0;
    TraceRecordSize(size);
    RecordFile f;
    if (!f.Open(Files.OutputDataFileName, size, RecordFileMode::Read)) return out;
    auto data = std::make_unique<FilterArray>();
    while (ReadTraceRecord(f, *data, 2)) out.push_back(CurrentTraceHeader);
    return out;
  }

  vtest::ProfileFixture project;
  ScopedScriptedPrompter prompter;
  TEnsembleKind kind;
};

TEST_F(CmpEnsemblesTest, SortedEnsemblesWithoutRepeatedRows) {
  // Starts as true, so the extraction has to clear it on success.
  bool error = true;
  ExtractEnsembles(1, 2, 0, kind, 0, false, {}, error);  // step 0 counts as 1
  ASSERT_FALSE(error);
  const std::vector<TTraceHeaderRecord> out = Extracted();
  ASSERT_EQ(out.size(), 5u);
  // CMP 1 comes first, ordered by receiver: traces 4, 6 and 1 for receivers 1, 2 and 3. Trace 2
  // repeats the shot and receiver of trace 1 and is dropped. CMP 2 follows with trace 5, receiver
  // 2, and trace 3, receiver 4.
  const int32_t sources[] = {4, 6, 1, 5, 3};
  for (size_t k = 0; k < 5; ++k) {
    EXPECT_EQ(PickUi.CMPSortNumbers1[k], sources[k]) << k;
    EXPECT_EQ(out[k].TraceNumber, sources[k]) << k;
    EXPECT_EQ(out[k].ReceiverNumber, kReceiver[sources[k] - 1]) << k;
    EXPECT_EQ(out[k].ShotNumber, kShot[sources[k] - 1]) << k;
    EXPECT_EQ(out[k].CMPNumber, kCmp[sources[k] - 1]) << k;
    EXPECT_EQ(out[k].EnsembleNumber, k < 3 ? 1 : 2) << k;
    EXPECT_EQ(out[k].Distance, 100.0 + double(k)) << k;
  }
  EXPECT_EQ(Profile.NumberOfTraces, 5);
  EXPECT_EQ(Profile.TraceIncrement, 1);
  EXPECT_EQ(Plot.XAxisCaption, "CMP");
  // CMP x 12.5 and 15 at the ensembles' first rows; signed offsets 15, 10, -5 | 10, -10.
  EXPECT_DOUBLE_EQ(CmpGeometry.MeanEnsembleIncrement, 2.5);
  // The steps inside the ensembles are 5, 15 and 20, which is 40 over three steps; the jump from
  // one ensemble to the next is left out.
  EXPECT_DOUBLE_EQ(CmpGeometry.MeanEnsembleTraceIncrement, 40.0 / 3);
}

TEST_F(CmpEnsemblesTest, OffsetSideAndTickedEnsembles) {
  bool error = true;
  // Of the five sorted traces, 1 (receiver 15, shot 10) and 3 (receiver 20, shot 10) remain; the
  // others have their receiver before the shot.
  ExtractEnsembles(1, 2, 1, kind, 1, false, {}, error);  // receivers at or beyond the shot
  ASSERT_FALSE(error);
  std::vector<TTraceHeaderRecord> out = Extracted();
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].TraceNumber, 1);
  EXPECT_EQ(out[1].TraceNumber, 3);
  // Skipped traces still count in the increments within the ensembles.
  EXPECT_DOUBLE_EQ(CmpGeometry.MeanEnsembleTraceIncrement, 40.0 / 3);

  // With ticked ensembles the list decides and the zero range is not used. The second entry is
  // set, so CMP 2 gives traces 5 and 3.
  ExtractEnsembles(0, 0, 0, kind, 0, true, {false, true}, error);
  ASSERT_FALSE(error);
  out = Extracted();
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].TraceNumber, 5);
}

TEST_F(CmpEnsemblesTest, RefusedRanges) {
  bool error = false;
  // First 5 and last 1 is refused before the output file is created.
  ExtractEnsembles(5, 1, 1, kind, 0, false, {}, error);
  EXPECT_TRUE(error);
  EXPECT_TRUE(prompter->sawText("last ensemble smaller first ensemble"));
  EXPECT_FALSE(fs::exists(project.root() / "DUMMYDAT.DAT"));
  // Points to a file that doesn't exist; the range is valid this time, so the failure comes from
  // opening the input.
  Files.DataFileNames[1] = (project.rawData() / "NONE.DAT").string();
  ExtractEnsembles(1, 2, 1, kind, 0, false, {}, error);
  EXPECT_TRUE(error);
  EXPECT_TRUE(prompter->sawText("error during opening inputfile"));
}

}  // namespace
