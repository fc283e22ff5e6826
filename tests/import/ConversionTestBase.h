#pragma once
// The project, input folder and settings the conversion tests start from.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "import/ConversionDriver.h"
#include "import/DirectConversion.h"
#include "import/ImportServices.h"
#include "platform/Progress.h"
#include "platform/Prompter.h"
#include "state/ImportState.h"
#include "state/ProfileState.h"
#include "state/ProgramState.h"
#include "support/ImportFixtures.h"
#include "support/ProfileFixture.h"
#include "support/UnprocessedImport.h"

namespace {

namespace fs = std::filesystem;

// Records what the conversion asks the windows to show.
struct RecordingDisplay : ImportDisplayServices {
  std::vector<std::pair<int32_t, std::string>> loaded;  // slot, file
  std::vector<std::string> info;
  int boxSizes = 0;
  void ShowFileInformation(int32_t, const std::string& Text) override { info.push_back(Text); }
  void GenerateBoxSizes() override { ++boxSizes; }
  void LoadImportedProfile() override { loaded.emplace_back(Import.ImportTargetSlot, Files.NewDataFileName); }
  void LoadImported3DFile(const std::string& File) override { loaded3D.push_back(File); }
  std::vector<std::string> loaded3D;
};

class ConversionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProgramState();
    // Cases of one test start from an empty raw-data and input folder.
    std::error_code ec;
    for (const fs::path& folder : {project.rawData(), project.root() / "input"}) {
      fs::remove_all(folder, ec);
      fs::create_directories(folder, ec);
    }
    fs::remove(project.root() / "IMPORT.REP", ec);
    project.MakeCurrentProject();
    Dirs.ImportDirectory = (project.root() / "input").string();
    vtest::SetConversionStartSettings("RADAN");
    SetFormatDefaults();
  }

  fs::path Input(const std::string& name) const { return project.root() / "input" / name; }
  void Write(const std::string& name, const vtest::DztRecipe& d) { vtest::WriteBytes(Input(name), vtest::BuildDzt(d)); }

  // Converts the named files of the input folder; the error flag.
  bool Convert(std::vector<std::string> names, int32_t code = 1, bool write = true,
               int32_t maxTraces = 1048576) {
    Import.FileNameListCount = int32_t(names.size());
    for (size_t i = 0; i < names.size(); ++i) Import.FileNameList[i + 1] = names[i];
    bool error = false;
    ConvertImportFiles(write, maxTraces, error, code);
    return error;
  }

  // Every profile of the raw-data folder holds exactly the traces its header
  // tells; the most traces of them.
  int32_t ExpectHeadersTellTheirTraces() const {
    int32_t most = 0;
    for (const fs::path& output : RawFiles()) {
      const vtest::ReadProfile p = vtest::ReadConvertedProfile(output.string());
      EXPECT_TRUE(p.ok) << output;
      int32_t size = 0;
      TraceRecordSize(size);
      EXPECT_EQ(int64_t(fs::file_size(output)), int64_t(p.traces) * size) << "the header tells the traces there are";
      most = std::max(most, p.traces);
    }
    return most;
  }

  std::vector<fs::path> RawFiles() const {
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(project.rawData()))
      if (e.path().extension() == ".DAT") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    return files;
  }

  vtest::ProfileFixture project;
  ScopedScriptedPrompter prompter;
  ScopedRecordingProgress progress;
  vtest::ScopedUnprocessedImport unprocessed;
};

}  // namespace
