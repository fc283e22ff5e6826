// The conversion of a recording named at start, and the defaults a change of
// input format sets.
#include <gtest/gtest.h>

#include "ConversionTestBase.h"
#include "core/AxisCaptions.h"
#include "core/HeaderRecord.h"
#include "import/ImportDialog.h"
#include "import/ImportStart.h"
#include "platform/Paths.h"
#include "state/GlobalSettings.h"
#include "state/StartupState.h"
#include "support/PythonScript.h"

namespace {

// Stands in for the command line: whatever path a test puts in file is what
// StartDirectImportConversion gets when it asks for the start file.
struct StartFileServices : ImportStartServices {
  std::string file;
  std::string StartFile() override { return file; }
};

class DirectConversionTest : public ConversionTest {
 protected:
  // The base leaves RADAN and a usable project behind. Both are overwritten here, so a format or
  // project directory found after a start was set by that start.
  void SetUp() override {
    ConversionTest::SetUp();
    SetDefaultHeaderValues();
    Import.ImportFormat.clear();
    Dirs.ProjectDirectory = "/nowhere";
  }
  // The import dialog shown with a recording named at start.
  static bool StartFromCommandLine(const std::string& file) {
    // The model is created first and dies with this call, so tests judge a start by its return
    // value and by the global state it leaves.
    TImportDialogModel m;
    ImportDialogFormCreate(m);
    StartFileServices services;
    services.file = file;
    return StartDirectImportConversion(m, services);
  }
};

TEST_F(DirectConversionTest, TheFilesFolderBecomesTheProject) {
  struct Case {
    const char* name;
    // A folder named ascii counts as part of a project, so its parent becomes the project; another
    // folder becomes the project itself, unless the 2D mode is on.
    fs::path folder;       // of the recording
    fs::path project;      // expected
    std::string imports;   // expected ImportDirectory
    bool reducedFace;
    // "line" is filled with underscores to eight characters, LINE____; in 2D mode the expected
    // name is the application title in capitals.
    const char* output;    // expected name in ROHDATA
  } cases[] = {
      {"own folder", project.root() / "survey", project.root() / "survey", (project.root() / "survey").string(),
       false, "LINE____.DAT"},
      {"ascii folder", project.root() / "area" / "ascii", project.root() / "area",
       (project.root() / "area").string() + "/ASCII", false, "LINE____.DAT"},
      {"2D face keeps its project", project.root() / "elsewhere", project.root(),
       (project.root() / "elsewhere").string(), true, "VORLEN2D.DAT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    // SetUp has just pointed the project directory at /nowhere, but the 2D case expects
    // project.root() to be kept, so it has to be current again before the start.
    project.MakeCurrentProject();
    GlobalSettings.Lumox2DMode = c.reducedFace;
    Startup.ApplicationTitle = "Vorlen2D";
    vtest::WriteBytes(c.folder / "line.dzt", vtest::BuildDzt(vtest::DztRecipe{}));
    Import.DirectImportFormat = 1;
    EXPECT_TRUE(StartFromCommandLine((c.folder / "line.dzt").string()));
    // A start uses up its code: 1 goes in, 0 is left. The refused start in the next test clears it
    // as well.
    EXPECT_EQ(Import.DirectImportFormat, 0);
    EXPECT_EQ(Import.ImportFormat, "RADAN");
    EXPECT_EQ(fs::path(FromStoredName(Dirs.ProjectDirectory)), c.project);
    EXPECT_EQ(Dirs.ImportDirectory, c.imports);
    const fs::path output = c.project / "ROHDATA" / c.output;
    EXPECT_TRUE(fs::exists(output)) << output;
    EXPECT_EQ(fs::path(FromStoredName(Files.DataFileNames[1])), output);
    EXPECT_EQ(Profile.DataFormatCode, c.reducedFace ? 3 : 2);
    // The lookup ignores case because the second case has its folder on disk as "ascii", which a
    // plain path to ASCII would miss on a case-sensitive file system.
    for (const char* folder : {"ROHDATA", "PROCDATA", "ASCII", "LINEDATA", "MODEL"})
      EXPECT_TRUE(fs::is_directory(ResolveCaseInsensitive(c.project / folder))) << folder;
  }
  // The last case leaves this global switched on, and later tests in the same process would
  // inherit it.
  GlobalSettings.Lumox2DMode = false;
}

TEST_F(DirectConversionTest, NamesLongerThanTheListHoldsAreRefused) {
  // 81 letters plus ".DZT" make 85 characters, so the name is over the limit of 80 with or without
  // its extension.
  const fs::path file = project.root() / (std::string(81, 'A') + ".DZT");
  vtest::WriteBytes(file, vtest::BuildDzt(vtest::DztRecipe{}));
  Import.DirectImportFormat = 1;
  EXPECT_FALSE(StartFromCommandLine(file.string()));
  EXPECT_TRUE(prompter->sawText("length of original filename (without path) must not exceed 80 characters - please check"));
  EXPECT_EQ(Import.DirectImportFormat, 0);
}

TEST_F(DirectConversionTest, FormatOfEachStartCode) {
  const std::pair<int32_t, const char*> names[] = {{1, "RADAN"}, {5, "PULSEEKKO"}, {8, "MALA RD3"}, {10, "GEOSCAN32"},
                                                   {14, "UTSI"},  {19, "IDS"},       {20, "SEGY"},     {21, "SEG2"},
                                                   {48, "CROSSOVER"}, {2, ""},     {0, ""}};
  for (const auto& [code, name] : names) {
    EXPECT_EQ(DirectImportFormatName(code), name) << code;
    // The two functions must agree: a code is a direct conversion code exactly when it has a
    // format name, so 2 and 0 are not.
    EXPECT_EQ(IsDirectConversionCode(code), std::string(name) != "") << code;
  }
  // The digit of the MALA format follows the end of the profile's base name: LINE7 gives RD7,
  // where the loop above got RD3 for the same code 8.
  Files.ProfileBaseName = "LINE7";
  EXPECT_EQ(DirectImportFormatName(8), "MALA RD7");
}

// A SEG-2 trace of a data format code the decoder does not know (its
// samples would keep the previous trace's values) is refused with the
// message, once; a conversion that failed shows no profile.
TEST_F(DirectConversionTest, UnknownSeg2DataFormatIsRefusedOnce) {
  for (const bool commandLine : {false, true}) {
    SCOPED_TRACE(commandLine ? "from the command line" : "by the driver");
    SetUp();
    // The prompter outlives the SetUp call inside the loop; without this the second pass would
    // also count the first pass's message.
    prompter->clear();
    // The recording is made after SetUp, which empties the input folder.
    const ScriptResult r = RunTestScript("seg2_fixture.py", {"unknown-format", Input("U.SG2").string()});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    Import.ImportFormat = "SEG2";
    SetFormatDefaults();
    if (commandLine) {
      Import.DirectImportFormat = 21;
      EXPECT_FALSE(StartFromCommandLine(Input("U.SG2").string()));
      EXPECT_TRUE(Files.DataFileNames[1].empty()) << "nothing to show";
    } else {
      // Convert calls the driver directly, so no start replaces the /nowhere directory from SetUp.
      project.MakeCurrentProject();
      // The results have opposite senses: Convert returns the error flag, so true is the failure
      // here, while a failed start returns false.
      EXPECT_TRUE(Convert({"U.SG2"}, 21));
    }
    ASSERT_EQ(prompter->shown.size(), 1u);
    EXPECT_EQ(prompter->shown[0].text, "error during checking fileheader values - please check format");
  }
}

TEST(FormatDefaults, ByInputFormat) {
  struct Case {
    const char* format;
    uint16_t samples;  // 0: unchanged (100)
    const char* unit;
  } cases[] = {{"UTSI", 256, "ns"},       {"INFRASENSE", 254, "ns"}, {"OYO8BIT", 1024, "ns"},
               {"RADAN", 100, "ns"},      {"SEGY", 100, "ms"},       {"NICOLET", 100, "\xC2\xB5s"},
               {"ASCII-MATRIX", 100, "ns"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    ResetProgramState();
    // No format in the table sets 100 samples itself, so 100 afterwards means the count was left
    // alone. The marker mode starts at 0 so that the 1 expected below must come from
    // SetFormatDefaults.
    Profile.NumberOfSamples = 100;
    Profile.MarkerMode = 0;
    Import.ImportFormat = c.format;
    SetFormatDefaults();
    EXPECT_EQ(Profile.NumberOfSamples, c.samples);
    EXPECT_EQ(Profile.TimeDimension, c.unit);
    EXPECT_EQ(Profile.MarkerMode, 1);
    const bool matrix = std::string(c.format) == "ASCII-MATRIX";
    // A text matrix has no binary headers to skip, so both sizes are 0; the other formats in the
    // table get 1024 and 256.
    EXPECT_EQ(Import.FreeFileHeaderSize, matrix ? 0 : 1024);
    EXPECT_EQ(Import.FreeTraceHeaderSize, matrix ? 0 : 256);
  }
  ResetProgramState();
  Import.ImportFormat = "SEGY-PRISM";
  SetFormatDefaults();
  EXPECT_TRUE(Import.TimeIncrementInPs);
  EXPECT_TRUE(Import.ReadMarkerEvent);

  // The format check, box and setting alike, in the order a user chooses.
  ResetProgramState();
  // State is deliberately not reset between the passes: the second SEG2 follows SEGY, which shows
  // that the check is switched off again and not merely off from the start.
  for (const auto& [format, check] : {std::pair{"SEG2", false}, {"RADAN", false}, {"SEGY", true}, {"SEG2", false}}) {
    SCOPED_TRACE(format);
    Import.ImportFormat = format;
    SetFormatDefaults();
    EXPECT_EQ(Import.ImportControlFormat, check);
    EXPECT_EQ(Import.ControlFormatBoolean, check);
  }
}

}  // namespace
