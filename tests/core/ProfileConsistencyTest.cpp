// A profile whose header its trace file contradicts, or whose header cannot
// place its traces, checked where a writer hands it out and where it is
// opened: refused with the value named, or, for what an opening reads
// unharmed (an end recomputed from the count, a trace file cut short that
// its readers show as far as it goes), opened as before.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "core/ProfileConsistency.h"
#include "platform/Prompter.h"
#include "state/ProfileState.h"
#include "state/ProgramState.h"
#include "support/ProfileFixture.h"
#include "support/WholeFile.h"

namespace fs = std::filesystem;

namespace {

// 4 traces of 8 float samples: records of 158 + 4 x 8 = 190 bytes.
constexpr int kTraces = 4, kSamples = 8, kRecord = 190;

class ProfileConsistencyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProgramState();
    project.MakeCurrentProject();
  }
  void TearDown() override { ResetProgramState(); }

  // The profile as its writer holds it: along x from 2 in steps of 0.5,
  // 1 ns samples.
  fs::path WriteLine() {
    Profile = ProfileState{};
    vtest::TraceFileOptions o;
    o.formatCode = 3;
    o.traceCount = kTraces;
    o.sampleCount = kSamples;
    o.sample = [](int t, int s) { return float(t * 10 + s); };
    const fs::path data = project.WriteRawTraces("LINE", o);
    Profile.ProfileDirectionAxis = "X";
    Profile.ProfileConstantAxis = "Y";
    Profile.TraceIncrement = 0.5f;
    Profile.TimeIncrement = 1;
    Profile.TimeRange = kSamples;
    Profile.TimeDimension = "ns";
    Profile.StartX = 2;
    Profile.EndX = 3.5;
    return data;
  }

  vtest::ProfileFixture project;
  ScopedScriptedPrompter prompter;
};

void Rewrite(const fs::path& file, const std::function<void(std::vector<uint8_t>&)>& change) {
  auto bytes = vtest::ReadWholeFile<std::vector<uint8_t>>(file);
  change(bytes);
  std::ofstream(file, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

void PutFloat(std::vector<uint8_t>& bytes, int trace, int sample, float v) {
  std::memcpy(bytes.data() + size_t((trace - 1) * kRecord + 158 + (sample - 1) * 4), &v, 4);
}

TEST_F(ProfileConsistencyTest, EachContradictionIsRefusedWhereItIsPublishedAndWhereItIsOpened) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* what;
    std::function<void()> header;                           // changes the header values
    std::function<void(std::vector<uint8_t>&)> traceFile;  // changes the trace file
    std::string published;  // the value refused where the profile is handed out ("" for none)
    std::string opened;     // the message of the opening ("" for none; a leading "@" names the header)
  };
  const std::string records7 = "records of 186 bytes (number of samples 7, data format code 3) do not fit trace file ";
  const std::string records8 = "records of 190 bytes (number of samples 8, data format code 3) do not fit trace file ";
  const std::string records16bit =
      "records of 172 bytes (number of samples 8, data format code 2) do not fit trace file ";
  const std::vector<Case> cases = {
      {"consistent", {}, {}, "", ""},
      {"no samples", [] { Profile.NumberOfSamples = 0; }, {}, "number of samples 0", "@number of samples 0"},
      {"no traces", [] { Profile.NumberOfTraces = 0; }, {}, "number of traces 0", "@number of traces 0"},
      {"trace increment 0", [] { Profile.TraceIncrement = 0; }, {}, "traceincrement 0", "@traceincrement <= 0"},
      {"time increment 0", [] { Profile.TimeIncrement = 0; }, {}, "timeincrement 0", "@timeincrement <= 0"},
      {"start no number", [&] { Profile.StartX = nan; }, {}, "startx NAN", "@startx NAN"},
      {"start beyond the traces' resolution", [] { Profile.StartX = 1e308; }, {}, "startx 1E308", "@startx 1E308"},
      {"constant start no number", [&] { Profile.StartY = nan; }, {}, "starty NAN", "@starty NAN"},
      {"end no number", [&] { Profile.EndX = nan; }, {}, "endx NAN", ""},
      {"end at the start", [] { Profile.EndX = 2; }, {}, "endx 2 (startx 2, 4 traces, traceincrement 0.5)", ""},
      {"fewer samples than the records hold", [] { Profile.NumberOfSamples = kSamples - 1; }, {}, "*" + records7,
       "*" + records7},
      {"16-bit layout over float records", [] { Profile.DataFormatCode = 2; }, {}, "*" + records16bit,
       "*" + records16bit},
      {"a whole record more", {}, [](auto& b) { b.resize(b.size() + kRecord, 0); }, "*" + records8, ""},
      {"cut inside the last record", {}, [](auto& b) { b.resize(b.size() - 7); }, "*" + records8, ""},
      {"a sample no number", {}, [&](auto& b) { PutFloat(b, 2, 3, float(nan)); }, "sample NAN", ""},
      {"a sample infinite", {}, [](auto& b) { PutFloat(b, 4, 8, -std::numeric_limits<float>::infinity()); },
       "sample -INF", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path data = WriteLine();
    const std::string header = HeaderFileNameFromDataName(data.string());
    if (c.header) c.header();
    if (c.traceFile) Rewrite(data, c.traceFile);
    const auto expected = [&](const std::string& text) {
      if (text.rfind("@", 0) == 0) return text.substr(1) + " in parameterfile " + header;
      if (text.rfind("*", 0) == 0) return text.substr(1) + data.string();
      return text;
    };

    TProfileCheck publishing{TProfileUse::Published};
    publishing.ScanSamples = true;
    const TProfileFault fault = FindProfileFault(data.string(), publishing);
    EXPECT_EQ(fault.What, expected(c.published));

    Files.OutputHeaderFileName = header;
    ASSERT_TRUE(WriteParameterFile(false));
    Profile = ProfileState{};
    prompter->clear();
    bool failed = false;
    OpenProfileHeader(failed, data.string(), 1);
    std::vector<std::string> told;
    for (const auto& m : prompter->shown) told.push_back(m.text);
    const std::string opened = expected(c.opened);
    EXPECT_EQ(told, opened.empty() ? std::vector<std::string>{} : std::vector<std::string>{opened});
    EXPECT_EQ(failed, !opened.empty());
  }
}

}  // namespace
