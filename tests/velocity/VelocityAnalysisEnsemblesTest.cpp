// Velocity-analysis ensemble files: names, repeated rows, zero traces in the
// offset gaps, the bin size that turns filling off, and Cancel.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "core/TraceFile.h"
#include "platform/Prompter.h"
#include "state/CmpGeometryState.h"
#include "state/GlobalSettings.h"
#include "state/ImportState.h"
#include "state/ProfileState.h"
#include "state/ProgramState.h"
#include "state/TraceBuffers.h"
#include "support/ProfileFixture.h"
#include "VelocityTestSupport.h"
#include "velocity/CmpGeometry.h"
#include "velocity/VelocityAnalysisEnsembles.h"

namespace {

namespace fs = std::filesystem;

// A trace's shot and receiver number, its CMP number and receiver x.
struct Row {
  int32_t shot, receiver, ensemble;
  double receiverX;
};

// Each test lays out a small line with WriteLine, runs the writer through Write and reads the
// resulting ensemble file back with Headers. Settings reach the writer through the program's
// global state as well as through kind, so a test changes Profile or kind before it calls Write.
class VelocityAnalysisEnsemblesTest : public VelocityProjectTest {
 protected:
  void SetUp() override {
    VelocityProjectTest::SetUp();
    GlobalSettings.CheckDiskSpaceSetting = 0;
    Profile.TimeIncrement = 1;
    Profile.TraceIncrement = 10;
    kind.Shot = true;
  }

  // One trace per row, shots at x 0, samples 1..2 holding the trace number.
  void WriteLine(const std::vector<Row>& rows) {
    vtest::TraceFileOptions o;
    o.formatCode = 3;
    o.traceCount = int(rows.size());
    o.sampleCount = 2;
    // A sample read back names the trace it came from. Trace numbers start at 1, so a value of 0
    // can only be a filled trace.
    o.sample = [](int t, int) { return float(t); };
    // Trace numbers count from 1 and rows from 0. With the shot at x 0, the midpoint is half the
    // receiver x.
    o.header = [rows](int t, TTraceRecordWithSamples& h) {
      h.ReceiverX = rows[size_t(t - 1)].receiverX;
      h.CMPX = h.ReceiverX / 2;
    };
    const fs::path data = project.WriteRawTraces("LINE", o);
    Files.DataFileNames[1] = data.string();
    Files.OutputHeaderFileName = HeaderFileNameFromDataName(data.string());
    WriteParameterFile(false);
    bool error = false;
    AllocateCMPGeometryArrays(error);
    for (size_t i = 0; i < rows.size(); ++i) {
      // Shot, receiver and ensemble numbers go only into these arrays, not into the trace headers.
      // Entry i belongs to trace i + 1, and the arrays must be allocated before this loop fills
      // them.
      CmpGeometry.CMPSortNumbers2[i] = rows[i].shot;
      CmpGeometry.CMPSortNumbers3[i] = rows[i].receiver;
      CmpGeometry.CMPSortNumbers4[i] = rows[i].ensemble;
    }
    CmpGeometry.CMPIndexCount = int32_t(rows.size());
  }

  bool Write(int32_t first, int32_t last, int32_t step, const std::string& answer) {
    // An empty answer queues nothing, which is how a test plays Cancel at the increment prompt.
    if (!answer.empty()) prompter->inputs.push_back(answer);
    bool error = false;
    WriteVelocityAnalysisEnsembles(kind, Files.DataFileNames[1], first, last, step, false, {}, error);
    return !error;
  }

  std::vector<TTraceHeaderRecord> Headers(const std::string& name, std::vector<float>* firstSamples = nullptr) {
    std::vector<TTraceHeaderRecord> out;
    RecordFile f;
    // Format 3 and two samples must match what WriteLine sets, or the record size would be wrong.
    // A file that can't be opened gives an empty list, so a missing ensemble shows up as a wrong
    // size.
    if (!f.Open((project.rawData() / (name + ".DAT")).string(), TraceRecordSizeFor(3, 2), RecordFileMode::Read))
      return out;
    auto data = std::make_unique<FilterArray>();
    while (ReadTraceRecord(f, *data, 2)) {
      // Reading a record leaves its header in this global, so it is copied before the next read
      // replaces it.
      out.push_back(CurrentTraceHeader);
      if (firstSamples) firstSamples->push_back((*data)[1]);
    }
    return out;
  }

  TEnsembleKind kind;
};

// Prefixes are four characters long, with an underscore after the three-letter ones. Shorter
// numbers are padded with zeros, 7 to 0007, while 12345 keeps its five digits.
TEST(VelocityAnalysisEnsembleNames, PrefixByKindAndAtLeastFourDigits) {
  struct Case {
    bool cmp, shot, receiver, offset;
    int32_t ensemble;
    const char* want;
  } cases[] = {{true, false, false, false, 7, "CMP_0007"},
               {false, true, false, false, 12, "SHOT0012"},
               {false, false, true, false, 12345, "REC_12345"},
               {false, false, false, true, 3, "OFFS0003"}};
  for (const Case& c : cases) {
    TEnsembleKind k;
    k.CMP = c.cmp;
    k.Shot = c.shot;
    k.Receiver = c.receiver;
    k.Offset = c.offset;
    EXPECT_EQ(VelocityAnalysisEnsembleName(k, c.ensemble), c.want);
  }
}

TEST_F(VelocityAnalysisEnsemblesTest, GapFilledWithAZeroTraceAndRepeatedRowWrittenOnce) {
  // Shot 1 with receivers at 10, 20 (twice) and 40; shot 2 elsewhere.
  WriteLine({{1, 1, 1, 10}, {1, 2, 1, 20}, {1, 2, 1, 20}, {1, 4, 1, 40}, {2, 1, 2, 10}});
  Profile.CMPBinSize = 1;  // below half the increment: gaps are filled
  ASSERT_TRUE(Write(1, 1, 0, "10"));  // step 0 counts as 1
  std::vector<float> samples;
  const std::vector<TTraceHeaderRecord> h = Headers("SHOT0001", &samples);
  ASSERT_EQ(h.size(), 4u);
  const double receivers[] = {10, 20, 30, 40};
  // Value 2 at receiver 20 shows that the first of the two equal rows was kept, not trace 3. The 0
  // at 30 is the trace filled in between 20 and 40.
  const float values[] = {1, 2, 0, 4};
  for (size_t k = 0; k < 4; ++k) {
    EXPECT_EQ(h[k].ReceiverX, receivers[k]) << k;
    EXPECT_EQ(samples[k], values[k]) << k;
  }
  EXPECT_EQ(CmpGeometry.EnsembleFileCount, 1);
  EXPECT_EQ(Import.FileNameList[1], "SHOT0001");
  // Cleared so that the 4 expected below can only come from the parameter file.
  Profile.NumberOfTraces = 0;
  Files.HeaderFileName = (project.rawData() / "SHOT0001.PAR").string();
  ReadParameterFile(1, 1, 0);
  EXPECT_EQ(Profile.NumberOfTraces, 4);
  EXPECT_EQ(Profile.TraceIncrement, 10);
  EXPECT_EQ(Profile.StartX, 10);  // smallest offset + shot x
  EXPECT_EQ(Profile.DataContent, "COMMON-SHOT");
  EXPECT_EQ(Profile.ManualFileName, "SHOT0");
}

TEST_F(VelocityAnalysisEnsemblesTest, CmpEnsembleNamedByItsNumber) {
  // SetUp selected shots, so the kind is reset before CMP is chosen.
  kind = TEnsembleKind{};
  kind.CMP = true;
  WriteLine({{1, 1, 5, 10}, {1, 2, 7, 12}, {2, 1, 7, 14}});
  // Far above half the increment of 5, so no filled trace can add to the two recorded ones of CMP
  // 7.
  Profile.CMPBinSize = 100;
  ASSERT_TRUE(Write(7, 7, 1, "5"));
  EXPECT_TRUE(fs::exists(project.rawData() / "CMP_0007.DAT"));
  EXPECT_TRUE(fs::exists(project.rawData() / "CMP_0007.PAR"));
  EXPECT_FALSE(fs::exists(project.rawData() / "CMP_0005.DAT"));
  EXPECT_EQ(Headers("CMP_0007").size(), 2u);
  EXPECT_EQ(Import.FileNameList[1], "CMP_0007");
}

TEST_F(VelocityAnalysisEnsemblesTest, BinOfHalfTheIncrementAndCloseOffsetsFillNoGap) {
  // Offsets step by 1 but for one jump of 17: their mean stays below the increment.
  WriteLine({{1, 1, 1, 10}, {1, 2, 1, 11}, {1, 3, 1, 12}, {1, 4, 1, 13}, {1, 5, 1, 30}});
  // The steps 1, 1, 1 and 17 average 5, below the increment of 10, and the bin is exactly half of
  // it. The jump from 13 to 30 therefore stays open and the file keeps its five traces.
  Profile.CMPBinSize = 5;
  ASSERT_TRUE(Write(1, 1, 1, "10"));
  EXPECT_EQ(Headers("SHOT0001").size(), 5u);
}

TEST_F(VelocityAnalysisEnsemblesTest, CancelledIncrementWritesNothing) {
  WriteLine({{1, 1, 1, 10}, {1, 2, 1, 20}});
  EXPECT_FALSE(Write(1, 1, 1, ""));
  EXPECT_FALSE(fs::exists(project.rawData() / "SHOT0001.DAT"));
  EXPECT_EQ(CmpGeometry.EnsembleFileCount, 0);
}

}  // namespace
