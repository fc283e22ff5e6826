#pragma once
// A project with small profiles for the export tests, scripted messages and
// file dialogs, and the independent readers of tests/scripts/export_oracle.py.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "display/Palettes.h"
#include "platform/FileChooser.h"
#include "platform/Prompter.h"
#include "state/PrintSettings.h"
#include "state/ProfileState.h"
#include "state/ProgramState.h"
#include "state/TraceBuffers.h"
#include "support/ProfileFixture.h"
#include "support/PythonScript.h"
#include "support/WholeFile.h"

namespace vtest {

// Distinct colours for the amplitudes of a plot.
inline void UseRainbowPalette() {
  CreateDefaultPalettes(false);
  const auto& rainbow = Palettes.PaletteList[1];
  SetDisplayColorTable(rainbow.Red, rainbow.Green, rainbow.Blue);
}

struct ProfileRecipe {
  int format = 3;  // float samples with the long header
  int traces = 3;
  int samples = 8;
  SampleGenerator sample;
  HeaderFiller header;
  float dt = 0.5f, dx = 1;
  double profileStart = 0, startTime = 0;
  std::string timeUnit = "ns", distanceUnit = "METER";
  int dataType = 0;
  std::function<void()> more;  // further header values
};

class ExportFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProgramState();
    project_.MakeCurrentProject();
    std::filesystem::create_directories(Ascii());
    std::filesystem::create_directories(project_.root() / "LINEDATA");
    ExportSettings.ExportDirectory = Ascii().string();
  }

  std::filesystem::path Root() const { return project_.root(); }
  std::filesystem::path Ascii() const { return project_.root() / "ASCII"; }

  // Writes ROHDATA/<base>.DAT and its header, then reads the header back as
  // the export run does, so the profile is the current one.
  std::filesystem::path WriteProfile(const std::string& base, const ProfileRecipe& recipe) {
    TraceFileOptions o;
    o.formatCode = recipe.format;
    o.traceCount = recipe.traces;
    o.sampleCount = recipe.samples;
    o.sample = recipe.sample;
    o.header = recipe.header;
    o.distanceIncrement = recipe.dx;
    const std::filesystem::path data = project_.WriteRawTraces(base, o);
    Profile.TimeIncrement = recipe.dt;
    Profile.TraceIncrement = recipe.dx;
    Profile.ProfileStart = recipe.profileStart;
    Profile.ProfileEnd = recipe.profileStart + (recipe.traces - 1) * double(recipe.dx);
    Profile.StartTime = recipe.startTime;
    Profile.TimeRange = recipe.dt * float(recipe.samples);
    Profile.TimeDimension = recipe.timeUnit;
    Profile.DistanceDimension = recipe.distanceUnit;
    Profile.ProfileDataType = recipe.dataType;
    // The positions along the line follow from the start and end x.
    Profile.StartX = Profile.ProfileStart;
    Profile.EndX = Profile.ProfileEnd;
    Profile.ProfileDirectionAxis = "X";
    Profile.ProfileConstantAxis = "Y";
    if (recipe.more) recipe.more();
    Files.OutputHeaderFileName = HeaderFileNameFromDataName(data.string());
    WriteParameterFile(false);
    Profile = ProfileState{};
    ReadHeader(data);
    return data;
  }

  static void ReadHeader(const std::filesystem::path& data) {
    Files.HeaderFileName = HeaderFileNameFromDataName(data.string());
    Files.InputHeaderFileName = Files.HeaderFileName;
    ReadParameterFile(1, 1, 0);
  }

  static std::vector<uint8_t> Bytes(const std::filesystem::path& file) {
    return vtest::ReadWholeFile<std::vector<uint8_t>>(file);
  }
  static std::string Text(const std::filesystem::path& file) {
    return vtest::ReadWholeFile(file);
  }
  static std::vector<std::string> Lines(const std::filesystem::path& file) {
    std::vector<std::string> lines;
    const std::string text = Text(file);
    size_t at = 0;
    while (at < text.size()) {
      size_t end = text.find("\r\n", at);
      if (end == std::string::npos) end = text.size();
      lines.push_back(text.substr(at, end - at));
      at = end + 2;
    }
    return lines;
  }
  // Files of the folder, names only.
  static std::vector<std::string> Names(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  // The JSON the oracle script prints; fails the test when it does not run.
  static QJsonValue Oracle(const std::vector<std::string>& args) {
    const ScriptResult r = RunTestScript("export_oracle.py", args);
    EXPECT_EQ(r.exitCode, 0) << r.output;
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(r.output));
    EXPECT_FALSE(doc.isNull()) << r.output;
    return doc.isObject() ? QJsonValue(doc.object()) : QJsonValue(doc.array());
  }

  ProfileFixture project_;
  ScopedScriptedPrompter prompter_;
  ScopedScriptedFileChooser chooser_;
};

}  // namespace vtest
