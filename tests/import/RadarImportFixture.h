/*
 * Builds a temporary project with the global settings the 3D-Radar importers read, has a Python
 * script write their input and loads the converted profiles back into memory. A test calls
 * WriteVolume or Write3dr, which also put the file name into slot 1 of the import list, then runs
 * an importer, and passes what Outputs finds to ReadProfile. The steps are tied together by the
 * globals Import, Profile, Files and TraceData. Import settings must therefore be changed after
 * SetUp, and ReadProfile overwrites Profile, so its result is kept as a copy.
 */
#pragma once
// The 3D-Radar import tests' project: input files written by radar_fixtures.py
// and the converted profiles read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "core/TraceFile.h"
#include "platform/Progress.h"
#include "platform/Prompter.h"
#include "state/AnalysisState.h"
#include "state/ImportState.h"
#include "state/ProfileState.h"
#include "state/ProgramState.h"
#include "state/TraceBuffers.h"
#include "support/ProfileFixture.h"
#include "support/PythonScript.h"

namespace radar_test {

namespace fs = std::filesystem;

constexpr char kCheckMessage[] = "error during checking fileheader values - please check format";

struct ReadBack {
  ProfileState header;
  std::vector<TTraceHeaderRecord> traces;
  std::vector<std::vector<float>> samples;
};

inline ReadBack ReadProfile(const fs::path& data) {
  ReadBack r;
  Files.HeaderFileName = HeaderFileNameFromDataName(data.string());
  // Has to come before the loop, which takes its trace and sample counts from the Profile filled
  // here.
  ReadParameterFile(1, 3, 0);
  r.header = Profile;
  RecordFile f;
  // Non-fatal checks are used because GoogleTest's ASSERT macros need a function that returns
  // void.
  EXPECT_TRUE(OpenTraceFileForReading(f, data.string()));
  for (int32_t t = 0; t < Profile.NumberOfTraces; ++t) {
    EXPECT_TRUE(ReadTraceRecord(f, TraceData, Profile.NumberOfSamples));
    r.traces.push_back(CurrentTraceHeader);
    // Samples in TraceData begin at index 1; the copy begins at 0, so samples[t][0] is
    // TraceData[1].
    r.samples.emplace_back(TraceData.begin() + 1, TraceData.begin() + 1 + Profile.NumberOfSamples);
  }
  return r;
}

class RadarImportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProgramState();
    project.MakeCurrentProject();
    fs::create_directories(project.root() / "ASCII");
    fs::create_directories(input());
    Dirs.ImportDirectory = input().string();
    Import.FileNameListCount = 1;
    Import.ImportCombineMode = "no";
    Profile.FileNameSpecification = "manual input";
    Files.TimeSliceBaseName = "RADAR";
    Profile.ProfileDirectionAxis = "X";
    Profile.ProfileConstantAxis = "Y";
    Profile.StartX = 0;
    Profile.EndX = 10;
    Profile.DistanceDimension = "METER";
    Profile.TimeDimension = "ns";
    Profile.InputValueScaling = 1;
    Profile.FileNameFactor = 1;
    Analysis.ImportCallerCode = 2;
  }
  fs::path input() const { return project.root() / "input"; }
  void Script(const std::vector<std::string>& args) {
    const ScriptResult r = RunTestScript("radar_fixtures.py", args);
    // A fatal failure leaves only this function; the calling test still runs on.
    ASSERT_EQ(r.exitCode, 0) << r.output;
  }
  // A volume named LINE01.vol, its navigation file LINE0.nav.
  void WriteVolume(int n, int c, int s, int bits, int headerLength, int navRecords = -1) {
    std::vector<std::string> args = {"vol", (input() / "LINE01.vol").string(), std::to_string(n), std::to_string(c),
                                     std::to_string(s), std::to_string(bits), std::to_string(headerLength)};
    // A negative count leaves the argument out, which is how a test gets a volume without
    // navigation data.
    if (navRecords >= 0) args.push_back(std::to_string(navRecords));
    Script(args);
    Import.FileNameList[1] = "LINE01.vol";
  }
  // Attributes: NAME=VALUE settings of double attributes (radar_fixtures.py).
  void Write3dr(const std::string& name, const std::vector<std::string>& attributes = {}) {
    std::vector<std::string> args = {"h5", (input() / (name + ".3dr")).string(), name};
    args.insert(args.end(), attributes.begin(), attributes.end());
    Script(args);
    Import.FileNameList[1] = name + ".3dr";
  }
  std::vector<fs::path> Outputs() const {
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(project.rawData()))
      if (e.path().extension() == ".DAT") files.push_back(e.path());
    // Directory order is unspecified; sorting by name puts numbered outputs in channel order.
    std::sort(files.begin(), files.end());
    return files;
  }
  std::vector<std::string> ReportLines() const {
    // Opened in binary mode so that the CR at the end of each line is kept and can be counted.
    std::ifstream in(project.root() / "IMPORT.REP", std::ios::binary);
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
  }
  vtest::ProfileFixture project;
  ScopedScriptedPrompter prompter;
  ScopedRecordingProgress progress;
};

}  // namespace radar_test
