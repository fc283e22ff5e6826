// The import's in-place reversal through the whole-file reordering, and its
// flows through the flow runner.
#include "shell/ImportProcessing.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "core/ProcessingFlow.h"
#include "core/ScratchFile.h"
#include "core/TraceFile.h"
#include "import/ImportServices.h"
#include "platform/Progress.h"
#include "platform/Prompter.h"
#include "state/CurrentStep.h"
#include "state/GlobalSettings.h"
#include "state/ProgramState.h"
#include "support/ProfileFixture.h"

namespace {

// The first sample of every trace of the profile, as its header says.
std::vector<float> FirstSamples(const std::string& data) {
  Files.HeaderFileName = HeaderFileNameFromDataName(data);
  ReadParameterFile(1, 1, 0);
  int32_t size = 0;
  TraceRecordSize(size);
  RecordFile f;
  std::vector<float> first;
  auto buffer = std::make_unique<FilterArray>();
  if (f.Open(data, size, RecordFileMode::Read))
    while (ReadTraceRecord(f, *buffer, Profile.NumberOfSamples)) first.push_back((*buffer)[1]);
  return first;
}

// A freshly converted profile "new" in a new project: the import's input,
// with its header and the output names the import gives the processing.
std::string WriteNewProfile(vtest::ProfileFixture& project, const vtest::TraceFileOptions& o) {
  project.MakeCurrentProject();
  GlobalSettings.CheckDiskSpaceSetting = 0;
  const std::string data = project.WriteRawTraces("new", o).string();
  const std::string header = HeaderFileNameFromDataName(data);
  Profile.TimeIncrement = 1;
  Files.OutputHeaderFileName = header;
  WriteParameterFile(false);
  Files.DataFileNames[1] = Files.OutputDataFileName = data;
  Files.InputHeaderFileName = header;
  return data;
}

TEST(ImportReordering, ReversesTheNewProfileInPlace) {
  struct Case {
    const char* step;
    float value;
    std::vector<float> first;
  };
  const Case cases[] = {
      {"XFlipProfile", 0, {4, 3, 2, 1}},
      {"XFlip-3DFile", 2, {2, 1, 3, 4}},  // odd lines only: line 1 of traces 1, 2
  };
  for (const Case& c : cases) {
    ResetProgramState();
    ScopedScriptedPrompter prompter;
    ScopedRecordingProgress progress;
    vtest::ProfileFixture project;
    vtest::TraceFileOptions o;
    o.formatCode = 3;
    o.traceCount = 4;
    o.sampleCount = 2;
    o.sample = [](int t, int) { return float(t); };
    o.header = [](int t, TTraceRecordWithSamples& h) { h.EnsembleNumber = (t + 1) / 2; };
    const std::string data = WriteNewProfile(project, o);
    CurrentStep.CurStepName = "medianfilter";

    InstallImportProcessing();
    bool error = true;
    CurrentImportProcessingServices().ReorderTraces(c.step, c.value, error);
    SetImportProcessingServices(nullptr);
    EXPECT_FALSE(error);
    EXPECT_TRUE(prompter->shown.empty());
    EXPECT_EQ(CurrentStep.CurStepName, "medianfilter");
    EXPECT_EQ(FirstSamples(data), c.first);
    // The import notes the step itself.
    EXPECT_TRUE(Profile.HeaderProcessingFlow[0].IsEmpty());
  }
}

// The flow runs chained on the new profile; the result is left under the
// output names, and the user's own flow of the sequence dialog comes back.
TEST(ImportProcessing, AFlowRunsOnTheNewProfileAndLeavesTheSequenceFlowAlone) {
  ResetProgramState();
  ScopedScriptedPrompter prompter;
  ScopedRecordingProgress progress;
  vtest::ProfileFixture project;
  vtest::TraceFileOptions o;
  o.formatCode = 3;
  o.traceCount = 3;
  o.sampleCount = 4;
  o.sample = [](int t, int) { return float(t + 1); };
  const std::string data = WriteNewProfile(project, o);
  CurrentStep.ProcessingFlow[0].SetName("addition");
  CurrentStep.ProcessingFlowCount = 1;
  const TProcessingFlow users = CurrentStep.ProcessingFlow;

  TProcessingFlow flow{};
  flow[0].SetName("square");
  flow[1].SetName("square");
  const std::array<std::string, kFlowSteps + 1> stepFiles{};
  InstallImportProcessing();
  SetAsideFiles earlier;
  const bool ran = CurrentImportProcessingServices().RunProcessingFlow(flow, 2, stepFiles, earlier);
  SetImportProcessingServices(nullptr);
  ASSERT_TRUE(ran);
  EXPECT_TRUE(prompter->shown.empty());
  EXPECT_EQ(FirstSamples(Files.OutputDataFileName), (std::vector<float>{16, 81, 256}));
  EXPECT_EQ(Profile.HeaderProcessingFlow[1].Name(), "square") << "both steps in the result's history";
  EXPECT_EQ(Files.DataFileNames[1], data) << "the input is left for the import to replace";
  EXPECT_EQ(CurrentStep.ProcessingFlow[0].Name(), users[0].Name());
  EXPECT_EQ(CurrentStep.ProcessingFlowCount, 1);
}

}  // namespace
