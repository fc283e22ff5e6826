#pragma once
// Shared by the tests of the whole-file routines: a small profile made the
// current input as the step executor leaves it, the processed output read
// back, and the oracle's number lines.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ProcessingTestSupport.h"
#include "core/HeaderRecord.h"
#include "core/LongOperation.h"
#include "core/TraceFile.h"
#include "platform/Paths.h"
#include "platform/Progress.h"
#include "platform/Prompter.h"
#include "processing/EditStepExecutor.h"
#include "processing/EditValueTable.h"
#include "processing/StepFrame.h"
#include "processing/WholeFileFrame.h"
#include "state/CurrentStep.h"
#include "state/EditValueTable.h"
#include "state/ProgramState.h"

namespace wtest {

// A profile as written: its header variables, trace headers and samples.
struct WrittenProfile {
  ProfileState header;
  std::vector<TTraceHeaderRecord> traces;
  std::vector<std::vector<float>> data;  // [trace][sample 1..n at 0..n-1]
  bool exists = false;
};

// Reads a profile and its header back; the current state is kept around it.
inline WrittenProfile ReadWrittenProfile(const std::string& dataName) {
  const ProfileState savedProfile = Profile;
  const ProfileFileNames savedFiles = Files;
  WrittenProfile out;
  Files.HeaderFileName = HeaderFileNameFromDataName(dataName);
  ReadParameterFile(1, 1, 0);
  out.header = Profile;
  int32_t size = 0;
  TraceRecordSize(size);
  RecordFile f;
  if (f.Open(dataName, size, RecordFileMode::Read)) {
    out.exists = true;
    auto buffer = std::make_unique<FilterArray>();
    while (ReadTraceRecord(f, *buffer, Profile.NumberOfSamples)) {
      out.data.emplace_back(buffer->begin() + 1, buffer->begin() + 1 + Profile.NumberOfSamples);
      out.traces.push_back(CurrentTraceHeader);
    }
  }
  Profile = savedProfile;
  Files = savedFiles;
  return out;
}

// The last step a history holds (an empty entry when it holds none).
inline TProcessingFlowEntry LastFlowEntry(const TProcessingFlow& flow) {
  TProcessingFlowEntry last{};
  for (const TProcessingFlowEntry& e : flow)
    if (!e.IsEmpty()) last = e;
  return last;
}

// The numbers of a text line.
inline std::vector<double> Numbers(const std::string& line) {
  std::istringstream s(line);
  std::vector<double> v;
  for (double x; s >> x;) v.push_back(x);
  return v;
}

template <typename T>
std::string Join(const std::vector<T>& values) {
  std::ostringstream s;
  s.precision(9);
  for (const T& v : values) s << ' ' << v;
  return s.str();
}

class WholeFileTest : public testing::Test {
 protected:
  void SetUp() override { ResetProgramState(); }

  // LINE1.DAT as the current profile, prepared as the executor leaves it for
  // a whole-file routine: output names from label 1, header variables saved,
  // the status report started.
  std::filesystem::path MakeProfile(int traces, int samples, vtest::SampleGenerator sample,
                                    vtest::HeaderFiller header = nullptr, int format = 3, float dt = 0.5f) {
    vtest::TraceFileOptions o;
    o.formatCode = format;
    o.traceCount = traces;
    o.sampleCount = samples;
    o.sample = std::move(sample);
    o.header = std::move(header);
    const std::filesystem::path data = ptest::MakeCurrentProfile(project, "line1", o, dt);
    Profile.ProfileDirectionAxis = "X";
    Profile.ProfileConstantAxis = "Y";
    RewriteInputHeader();
    CurrentStep.ProcessingLabelNumber = 1;
    MakeProcessedFileNames();
    SaveCurrentHeaderGlobals();
    StartStatusReport();
    return data;
  }

  // The header variables rewritten into the input's header file.
  static void RewriteInputHeader() {
    const std::string output = Files.OutputHeaderFileName;
    Files.OutputHeaderFileName = HeaderFileNameFromDataName(Files.DataFileNames[1]);
    WriteParameterFile(false);
    Files.OutputHeaderFileName = output;
  }

  void Step(const std::string& name, float v1 = 0, float v2 = 0, float v3 = 0, float v4 = 0, int32_t p1 = 0,
            int32_t p2 = 0) {
    CurrentStep.CurStepName = name;
    CurrentStep.CurStepValue1 = v1;
    CurrentStep.CurStepValue2 = v2;
    CurrentStep.CurStepValue3 = v3;
    CurrentStep.CurStepValue4 = v4;
    CurrentStep.CurStepParam1 = p1;
    CurrentStep.CurStepParam2 = p2;
  }

  WrittenProfile Output() const { return ReadWrittenProfile(Files.OutputDataFileName); }
  bool OutputExists() const {
    return std::filesystem::exists(ResolveCaseInsensitive(FromStoredName(Files.OutputDataFileName)));
  }

  vtest::ProfileFixture project;
  ScopedScriptedPrompter prompter;
  ScopedRecordingProgress progress;
};

// The edit-value table holding just these (trace, value) rows.
inline void SetEditRows(const std::vector<std::pair<int32_t, float>>& rows) {
  ClearEditValues();
  for (const auto& [trace, value] : rows) {
    const int32_t i = EditValueTable.AppendRow();
    EditValueTable.EditValueTraceNumbers[size_t(i)] = trace;
    EditValueTable.EditValues[size_t(i)] = value;
  }
}

// The edit executor run on the current step, with naming and a cleared
// status; its flags kept for the test.
class EditStepTest : public WholeFileTest {
 protected:
  bool Run() {
    bool error = false, cancel = false;
    handled = true;
    const bool ok = ExecuteEditStep(error, cancel, handled, TStepImages{}, true, true);
    errorFlag = error;
    cancelFlag = cancel;
    return ok;
  }
  // A run that must succeed, and its output.
  WrittenProfile RunToOutput() {
    EXPECT_TRUE(Run());
    EXPECT_FALSE(errorFlag);
    return Output();
  }
  bool handled = true, errorFlag = false, cancelFlag = false;
};

}  // namespace wtest
