// The post-import step: reversing lines that run against their axis, the
// import flows, and the settled header of a converted profile.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/HeaderRecord.h"
#include "core/ProcessingFlow.h"
#include "core/TraceFile.h"
#include "import/ImportServices.h"
#include "import/PostImport.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "state/CurrentStep.h"
#include "state/GlobalSettings.h"
#include "state/ImportState.h"
#include "state/ProfileState.h"
#include "state/ProgramState.h"
#include "support/ProfileFixture.h"

namespace fs = std::filesystem;

namespace {

// The raw profile from SetUp and the flow's result share this shape. With SetUp's trace increment
// of 0.5, five traces have four steps between them, so the line is 4 * 0.5 = 2 long.
constexpr int kTraces = 5;
constexpr int kSamples = 8;

// The neighbours: the reordering and the flow runner, recorded; the flow
// writes its result as a processed profile with every sample 7.
class RecordingProcessing : public ImportProcessingServices {
 public:
  // An entry reads "step value input -> output". The table test compares just the front of the
  // string, so the order of the parts matters.
  std::vector<std::string> reorders;
  std::vector<std::string> flowSteps;
  // Counted from 1: the parameter file of flow[0] is at index 1, which is why the array has one
  // element more than the flow has steps.
  std::array<std::string, kFlowSteps + 1> stepFiles;
  std::string flowInput, flowInputHeader;
  int flowRuns = 0;
  bool flowFails = false, reorderFails = false;
  std::string outputData, outputHeader;

  // The file names come from the global Files at the moment of the call, because slot 1 is lent to
  // the reordering and holds its old name again once the import step returns. The value is cut to
  // an integer, so 2.0 is recorded as "2".
  void ReorderTraces(const std::string& step, float value, bool& error) override {
    reorders.push_back(step + " " + std::to_string(int(value)) + " " + Files.DataFileNames[1] + " -> " +
                       Files.OutputDataFileName);
    error = reorderFails;
  }
  bool RunProcessingFlow(const TProcessingFlow& flow, int32_t count,
                         const std::array<std::string, kFlowSteps + 1>& files, SetAsideFiles&) override {
    ++flowRuns;
    // The step list describes the latest run, while flowRuns goes on counting until a test resets
    // it.
    flowSteps.clear();
    for (int32_t i = 0; i < count; ++i)
      flowSteps.push_back(flow[size_t(i)].Name() + "/" + std::to_string(flow[size_t(i)].DialogCode));
    stepFiles = files;
    flowInput = Files.DataFileNames[1];
    flowInputHeader = Files.InputHeaderFileName;
    Profile.NominalFrequency = 999;  // a flow changes the header variables as it goes
    // The exit comes after the frequency was set to 999, so a failing flow leaves a changed header
    // in memory and the import step has to bring the stored one back.
    if (flowFails) return false;
    // The caller learns the result's names through Files, so both must be set before returning
    // true.
    Files.OutputDataFileName = outputData;
    Files.OutputHeaderFileName = outputHeader;
    vtest::TraceFileOptions o;
    o.traceCount = kTraces;
    o.sampleCount = kSamples;
    o.sample = [](int, int) { return 7.0f; };
    EXPECT_TRUE(vtest::WriteProfileTraces(outputData, o));
    // 250 differs from the 999 above and from the 100 a test starts with, so a test can tell which
    // header ended up in force.
    Profile.NominalFrequency = 250;
    TProcessingFlowEntry step;
    step.SetName(flow[0].Name());
    // One step is noted however long the flow is. A stored history with just the first step's name
    // therefore shows that the header came from here.
    AppendFlowStep(step, Profile.HeaderProcessingFlow);
    WriteParameterFile(false);
    return true;
  }
};

// Counts the coordinate conversions asked for.
class CountingGeometry : public ImportGeometryServices {
 public:
  int conversions = 0;
  void ApplyTraceHeaderCoordinateOperation(const std::string&, const std::string& op, bool&, float,
                                           float) override {
    // Other coordinate operations are accepted without effect, and the error flag is left as the
    // caller set it.
    if (op == "UTM-conversion") ++conversions;
  }
};

// The code under test works on global state, so the fixture fills the globals before a test and
// registers its recorder as the processing service. Tests change single globals, run the import
// step, and then look at the globals, the recorder and the files in the project folder.
class PostImportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The reset has to come first, since the lines below fill in the globals it clears.
    ResetProgramState();
    project.MakeCurrentProject();
    SetImportProcessingServices(&processing);
    processing.outputData = (project.procData() / "NEW.01T").string();
    processing.outputHeader = (project.procData() / "NEW.01R").string();
    Import.ImportFormat = "PULSEEKKO";
    Import.ImportCombineMode = "no";
    // A name that no file has. It lets a test see whether slot 1 was given back after being lent
    // to a reordering.
    Files.DataFileNames[1] = "slot one.DAT";
    Files.NewDataFileName = (project.rawData() / "NEW.DAT").string();
    Files.NewHeaderFileName = (project.rawData() / "NEW.PAR").string();
    Files.HeaderFileName = Files.NewHeaderFileName;
    Profile.ProfileDirectionAxis = "X";
    Profile.ProfileConstantAxis = "Y";
    Profile.DistanceDimension = "METER";
    Profile.TimeDimension = "ns";
    Profile.TraceIncrement = 0.5f;
    Profile.TimeRange = 80;
    vtest::TraceFileOptions o;
    o.traceCount = kTraces;
    o.sampleCount = kSamples;
    // The values tell trace and sample apart, with both counted from 1: the first sample of the
    // first trace is 1 * 10 + 1 = 11, which FirstSample returns for an unprocessed profile.
    o.sample = [](int t, int s) { return float(t * 10 + s); };
    project.WriteRawTraces("NEW", o);  // also the profile's format, traces and samples
  }
  void TearDown() override {
    // The services are registered by pointer and the recorder is a member of the fixture, so they
    // are withdrawn before the fixture object goes away.
    SetImportProcessingServices(nullptr);
    SetImportGeometryServices(nullptr);
  }
  // The history stored in the new profile's header.
  std::vector<std::string> StoredHistory() {
    // Reading the header file overwrites Profile, so the state is set aside and put back. Callers
    // can go on checking Profile as the import step left it; InputHeaderFileName, however, stays
    // on the new header.
    const ProfileState kept = Profile;
    Files.InputHeaderFileName = Files.NewHeaderFileName;
    ReadParameterFile(1, 3, 3);
    std::vector<std::string> names;
    for (const TProcessingFlowEntry& e : Profile.HeaderProcessingFlow)
      if (!e.IsEmpty()) names.push_back(e.Name());
    Profile = kept;
    return names;
  }
  // Runs both halves in the order an import needs: first reversal and flow, then the settled
  // header. ApplyImportProcessing may change the flag it is given, and the changed flag is what
  // goes into Import and FinishImportedFile.
  void Finish(bool flipped) {
    double start = 0, end = 0;
    ApplyImportProcessing(flipped, start, end);
    Import.ImportFileFlipped = flipped;
    FinishImportedFile(true, flipped, 0);
  }
  float FirstSample() {
    RecordFile f;
    int32_t size = 0;
    // The record size follows from the current global state, so Profile must still describe the
    // file being read.
    TraceRecordSize(size);
    EXPECT_TRUE(f.Open(Files.NewDataFileName, size, RecordFileMode::Read));
    EXPECT_TRUE(ReadTraceRecord(f, TraceData, kSamples));
    // TraceData is filled from index 1. The result is 11 for the profile as converted and 7 after
    // the recorder's flow.
    return TraceData[1];
  }
  void WriteImportFlow(const std::vector<std::string>& names) {
    // Steps beyond the given names stay empty, and a named step keeps its default DialogCode,
    // which shows up as "/0" in the recorded steps.
    TProcessingFlow flow{};
    for (size_t i = 0; i < names.size(); ++i) flow[i].SetName(names[i]);
    std::vector<uint8_t> bytes(kFlowBytes);
    PackFlow(flow, bytes.data());
    // The stream is a temporary, so the file is closed and complete at the end of the statement,
    // before the import step reads it.
    std::ofstream(project.root() / "importprocessingflow.pfl", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  vtest::ProfileFixture project;
  RecordingProcessing processing;
  ScopedScriptedPrompter prompter;
};

TEST_F(PostImportTest, LineRunningBackwardsIsReversedAndNotedInItsHistory) {
  Profile.StartX = 10;
  Profile.EndX = 0;
  bool flipped = false;
  // Neither -1 is a coordinate of the line, so the 10 and 0 expected below must have been written
  // by the call.
  double start = -1, end = -1;
  ApplyImportProcessing(flipped, start, end);
  EXPECT_TRUE(flipped);
  EXPECT_EQ(start, 10);
  EXPECT_EQ(end, 0);
  EXPECT_EQ(Profile.ProfileStart, 10);
  EXPECT_EQ(Profile.ProfileEnd, 0);
  ASSERT_EQ(processing.reorders.size(), 1u);
  // Input and output carry the same name: the new profile is reversed in place.
  EXPECT_EQ(processing.reorders[0], "XFlipProfile 0 " + Files.NewDataFileName + " -> " + Files.NewDataFileName);
  EXPECT_EQ(Files.DataFileNames[1], "slot one.DAT") << "slot 1 is given back";
  FinishImportedFile(true, flipped, 0);
  // The step is in the header file but gone from memory: the history is stored first and cleared
  // afterwards, or it would leak into the next profile.
  EXPECT_EQ(StoredHistory(), std::vector<std::string>{"XFlipProfile"});
  EXPECT_TRUE(Profile.HeaderProcessingFlow[0].IsEmpty()) << "the next profile starts with an empty history";
}

TEST_F(PostImportTest, WhichLinesAreReversed) {
  struct Case {
    const char* mode;
    bool meandering;
    const char* format;
    bool idsFlip;
    int32_t type;
    double startX, endX;
    std::string reorder;  // empty: none
  };
  // An IDS line is reversed on request although it runs forwards, while the same flag does nothing
  // for RADAN. Combined meandering lines are reordered in both directions, with value 2 for 10 to
  // 0 and value 1 for 0 to 10. Without meandering a backward line gets the plain reversal, and
  // data type 2 gets none.
  const std::vector<Case> cases = {
      {"no", false, "PULSEEKKO", false, 0, 0, 10, ""},
      {"no", false, "IDS", true, 0, 0, 10, "XFlipProfile 0"},
      {"no", false, "RADAN", true, 0, 0, 10, ""},
      {"combine lines/shots", true, "RADAN", false, 0, 10, 0, "XFlip-3DFile 2"},
      {"combine lines/shots", true, "RADAN", false, 0, 0, 10, "XFlip-3DFile 1"},
      {"combine lines/shots", false, "RADAN", false, 0, 10, 0, "XFlipProfile 0"},
      {"no", false, "RADAN", false, 2, 10, 0, ""},
  };
  for (const Case& c : cases) {
    processing.reorders.clear();
    Import.ImportCombineMode = c.mode;
    Import.Meandering = c.meandering;
    Import.ImportFormat = c.format;
    Import.ImportFlipIdsFile = c.idsFlip;
    Profile.ProfileDataType = c.type;
    Profile.StartX = c.startX;
    Profile.EndX = c.endX;
    // A reversal is appended to the history, so without clearing it entry 0 would still be that of
    // an earlier case.
    ClearFlowSteps(Profile.HeaderProcessingFlow);
    bool flipped = c.type == 2;  // type 2 leaves the flag as it was
    double start = 0, end = 0;
    ApplyImportProcessing(flipped, start, end);
    const std::string what = std::string(c.mode) + "/" + c.format + "/" + std::to_string(c.startX);
    if (c.reorder.empty()) {
      EXPECT_TRUE(processing.reorders.empty()) << what;
      EXPECT_EQ(flipped, c.type == 2) << what;
    } else {
      ASSERT_EQ(processing.reorders.size(), 1u) << what;
      // The recorded text goes on with the file names, so the comparison stops at the length of
      // the expected part.
      EXPECT_EQ(processing.reorders[0].substr(0, c.reorder.size()), c.reorder) << what;
      EXPECT_TRUE(flipped) << what;
      EXPECT_EQ(Profile.HeaderProcessingFlow[0].Name(), c.reorder.substr(0, c.reorder.find(' '))) << what;
      // The expected text is split at the blank: "XFlip-3DFile 2" gives the name for the history
      // entry and 2 for its first value.
      EXPECT_EQ(Profile.HeaderProcessingFlow[0].Value[0], std::stof(c.reorder.substr(c.reorder.find(' ')))) << what;
    }
  }
}

TEST_F(PostImportTest, AFailedReorderingLeavesTheProfileAsConverted) {
  processing.reorderFails = true;
  Profile.StartX = 10;
  Profile.EndX = 0;
  // Starts out true, so the false expected below must come from the failure.
  bool flipped = true;
  double start = 0, end = 0;
  ApplyImportProcessing(flipped, start, end);
  EXPECT_FALSE(flipped) << "the report claims no flip";
  EXPECT_TRUE(Profile.HeaderProcessingFlow[0].IsEmpty());
  FinishImportedFile(true, flipped, 0);
  // Five traces make four steps of 0.5, counted down from the start: 10 - 2 = 8 replaces the
  // entered end of 0.
  EXPECT_EQ(Profile.EndX, 10 - 4 * 0.5) << "a line running backwards keeps its direction";
}

TEST_F(PostImportTest, EndCoordinateFollowsStartIncrementAndTraceCount) {
  struct Case {
    bool flipped, fixEnd;
    double startX, endX;
    double expectStart, expectEnd;
  };
  // 50 traces of 0.5: the line is 24.5 long.
  const Case cases[] = {
      {false, false, 2, 3, 2, 26.5},  {false, true, 2, 30, 5.5, 30},  {false, true, 2, 1, 2, -22.5},
      {false, false, 2, 1, 2, -22.5}, {true, true, 40, 30, 5.5, 30},  {true, false, 40, 30, 40, 64.5},
  };
  Import.ImportFormat = "SEGY";
  for (const Case& c : cases) {
    // Profile is set afresh because FinishImportedFile writes its results back into it.
    Profile.NumberOfTraces = 50;
    Profile.NumberOfSamples = kSamples;
    Profile.TraceIncrement = 0.5f;
    Profile.StartX = c.startX;
    Profile.EndX = c.endX;
    Import.FixEndCoordinate = c.fixEnd;
    FinishImportedFile(false, c.flipped, 0);
    EXPECT_EQ(Profile.StartX, c.expectStart) << c.flipped << c.fixEnd << c.endX;
    EXPECT_EQ(Profile.EndX, c.expectEnd) << c.flipped << c.fixEnd << c.endX;
  }
}

TEST_F(PostImportTest, IncrementFromTheLineLengthAndItsFloors) {
  Import.ImportFormat = "FREE 16BIT";
  Profile.NumberOfTraces = 101;
  Profile.NumberOfSamples = 64;
  Profile.TimeRange = 16;
  // The sides 30 and 40 give a length of 50 by Pythagoras, and 101 traces have 100 steps, hence
  // 0.5. The time increment divides by the sample count itself: 16 / 64 = 0.25.
  Profile.StartX = 0, Profile.EndX = 30, Profile.StartY = 0, Profile.EndY = 40;
  FinishImportedFile(false, false, 0);
  EXPECT_FLOAT_EQ(Profile.TraceIncrement, 0.5f);
  EXPECT_FLOAT_EQ(Profile.TimeIncrement, 0.25f);

  Import.ImportFormat = "SEGY";
  Import.ImportTraceIncrementMissing = true;  // a format with its own increment that gave none
  Profile.EndX = 0, Profile.EndY = 0;
  FinishImportedFile(false, false, 0);
  EXPECT_EQ(Profile.TraceIncrement, 1) << "no length: 1";

  // The increment is still marked as missing and the line still has no length, but this mode
  // supplies the line's own increment, so the floor of 1 is not used.
  Import.ImportCombineMode = "3D-file equidistant";
  Import.ImportLineTraceIncrement = 0.2f;
  FinishImportedFile(false, false, 0);
  EXPECT_FLOAT_EQ(Profile.TraceIncrement, 0.2f);

  Import.ImportTraceIncrementMissing = false;
  Profile.TraceIncrement = 0.05f;
  // When distance is counted in trace numbers the increment is 1, whatever was set before.
  Profile.DistanceDimension = "TRACENR.";
  FinishImportedFile(false, false, 0);
  EXPECT_EQ(Profile.TraceIncrement, 1);
}

TEST_F(PostImportTest, HeaderGoesToMessrohAndTheNewHeaderAndEarlierEditsCanStay) {
  Import.ImportFormat = "RAMAC";
  Profile.ProfileDataType = 6;
  // With data type 6 the line runs along Y, so X is the constant axis and EndX must come back as
  // StartX, which is 3.
  Profile.StartX = 3, Profile.StartY = 1, Profile.EndY = 9, Profile.StartZ = 4, Profile.EndZ = 5;
  Profile.NominalFrequency = 100;
  FinishImportedFile(true, false, 0);
  const fs::path messroh = project.rawData() / "MESSROH.PAR";
  ASSERT_TRUE(fs::exists(messroh));
  EXPECT_EQ(fs::file_size(messroh), size_t(kHeaderRecordBytes));
  EXPECT_EQ(Files.HeaderFileName, Dirs.RawDataDirectory + "/MESSROH.PAR");
  EXPECT_EQ(Profile.ProfileDirectionAxis, "Y") << "the geometry of the data type";
  EXPECT_EQ(Profile.ShotOffset, 0);
  Files.InputHeaderFileName = Files.NewHeaderFileName;
  // Zeroed in memory so that the 100 expected below can come from nowhere but the header file.
  Profile.NominalFrequency = 0;
  ReadParameterFile(1, 3, 3);
  EXPECT_EQ(Profile.NominalFrequency, 100);
  EXPECT_EQ(Profile.EndX, 3);

  // With 2 as the last argument the current header name is the new header instead of MESSROH.PAR.
  FinishImportedFile(true, false, 2);
  EXPECT_EQ(Files.HeaderFileName, Files.NewHeaderFileName);

  // A header edited since, kept for files named on the command line.
  GlobalSettings.KeepExistingParFilesSetting = 1;
  Import.DirectImportFormat = 5;
  // Memory says 1 and the stored header 100. With format 5 the stored value wins; with format 20
  // the value in memory stays.
  Profile.NominalFrequency = 1;
  FinishImportedFile(true, false, 0);
  EXPECT_EQ(Profile.NominalFrequency, 100);
  Import.DirectImportFormat = 20;
  Profile.NominalFrequency = 1;
  FinishImportedFile(true, false, 0);
  EXPECT_EQ(Profile.NominalFrequency, 1);
}

TEST_F(PostImportTest, ImportFlowReplacesTheProfileAndItsHeader) {
  WriteImportFlow({"manual gain (y)", "static correction", "bandpassfrequency"});
  Import.ApplyProcessingFlow = true;
  Profile.StartX = 0, Profile.EndX = 2;
  Finish(false);
  ASSERT_EQ(processing.flowRuns, 1);
  EXPECT_EQ(processing.flowSteps,
            (std::vector<std::string>{"manual gain (y)/0", "static correction/0", "bandpassfrequency/0"}));
  // Steps with a parameter file get one from the project directory; the band pass has none and its
  // entry stays empty.
  EXPECT_EQ(processing.stepFiles[1], Dirs.ProjectDirectory + "/ygain.import");
  EXPECT_EQ(processing.stepFiles[2], Dirs.ProjectDirectory + "/correct.import");
  EXPECT_EQ(processing.stepFiles[3], "");
  EXPECT_EQ(processing.flowInput, Files.NewDataFileName);
  EXPECT_EQ(processing.flowInputHeader, Files.NewHeaderFileName);
  EXPECT_TRUE(Import.ImportFileProcessed);
  EXPECT_EQ(FirstSample(), 7) << "the flow's result is the new profile";
  // The result takes over the new profile's names, so the flow's own files must be gone.
  EXPECT_FALSE(fs::exists(processing.outputData));
  EXPECT_FALSE(fs::exists(processing.outputHeader));
  EXPECT_EQ(Profile.NominalFrequency, 250);
  EXPECT_EQ(StoredHistory(), std::vector<std::string>{"manual gain (y)"});
  // Unlike after a reversal, slot 1 stays on the new profile.
  EXPECT_EQ(Files.DataFileNames[1], Files.NewDataFileName);
}

TEST_F(PostImportTest, FailedFlowLeavesTheUnprocessedProfileAndClaimsNothing) {
  WriteImportFlow({"manual gain (y)"});
  Import.ApplyProcessingFlow = true;
  processing.flowFails = true;
  Profile.NominalFrequency = 100;
  Finish(false);
  EXPECT_EQ(processing.flowRuns, 1);
  EXPECT_FALSE(Import.ImportFileProcessed);
  EXPECT_EQ(FirstSample(), 11);
  // The runner had left 999 in memory before it failed.
  EXPECT_EQ(Profile.NominalFrequency, 100) << "the header of the unprocessed profile is in force again";

  // No flow file: nothing runs and nothing is said.
  fs::remove(project.root() / "importprocessingflow.pfl");
  prompter->clear();
  processing.flowRuns = 0;
  Finish(false);
  EXPECT_EQ(processing.flowRuns, 0);
  EXPECT_FALSE(Import.ImportFileProcessed);
  EXPECT_TRUE(prompter->shown.empty());
  // Five bytes are less than a whole flow, so this file exists but cannot be read, which is
  // reported, unlike a missing one.
  std::ofstream(project.root() / "importprocessingflow.pfl") << "short";
  prompter->clear();
  Finish(false);
  EXPECT_TRUE(prompter->sawText("error during reading file " + ShownName(ImportFlowFileName())));
}

TEST_F(PostImportTest, FlowResultUnderTheNewNameIsNotDeleted) {
  WriteImportFlow({"subtract-mean(dewow)"});
  Import.ApplyProcessingFlow = true;
  // The flow writes over its own input here. Cleaning up the flow's output as in the usual case
  // would delete the imported profile itself.
  processing.outputData = Files.NewDataFileName;
  processing.outputHeader = Files.NewHeaderFileName;
  Finish(false);
  EXPECT_TRUE(Import.ImportFileProcessed);
  ASSERT_TRUE(fs::exists(Files.NewDataFileName));
  EXPECT_EQ(FirstSample(), 7);
}

TEST_F(PostImportTest, CoordinatesAreConvertedOnceWhenAFlowRuns) {
  CountingGeometry geometry;
  SetImportGeometryServices(&geometry);
  WriteImportFlow({"manual gain (y)"});
  Import.ApplyProcessingFlow = true;
  Import.UTMConversion = 1;
  Finish(false);
  EXPECT_TRUE(Import.ImportFileProcessed);
  // A count of 2 would mean that coordinates already converted were converted once more after the
  // flow.
  EXPECT_EQ(geometry.conversions, 1);
}

TEST_F(PostImportTest, GeotomcgRunsItsFixedFlow) {
  // No flow file is written and ApplyProcessingFlow is not set, so both steps, with DialogCode 10,
  // follow from the format alone.
  Import.ImportFormat = "ASCII-GEOTOMCG";
  Finish(false);
  EXPECT_EQ(processing.flowSteps, (std::vector<std::string>{"XY-Exchange/10", "YFlipProfile/10"}));
  EXPECT_TRUE(Import.ImportFileProcessed);
}

TEST_F(PostImportTest, SeveralShotsAreNeverFlippedOrProcessed) {
  WriteImportFlow({"manual gain (y)"});
  Import.ApplyProcessingFlow = true;
  // The line runs backwards and a flow is requested, so data type 2 is what holds both back.
  Profile.ProfileDataType = 2;
  Profile.StartX = 10;
  Profile.EndX = 0;
  bool flipped = false;
  double start = 0, end = 0;
  ApplyImportProcessing(flipped, start, end);
  EXPECT_FALSE(flipped);
  EXPECT_TRUE(processing.reorders.empty());
  EXPECT_EQ(processing.flowRuns, 0);
}

}  // namespace
