// A foreign recording named at start is converted into the project of its
// folder and shown in the 2D window.
#include <gtest/gtest.h>

#include <QImage>
#include <filesystem>
#include <set>

#include "analysis2d/DataAnalysisWindow.h"
#include "core/HeaderRecord.h"
#include "display/Palettes.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "state/GlobalSettings.h"
#include "state/ImportState.h"
#include "state/ProfileState.h"
#include "state/ProgramState.h"
#include "support/ImportFixtures.h"
#include "support/ProgramSnapshot.h"
#include "support/PythonScript.h"
#include "support/TempFolder.h"
#include "support/TestApplication.h"

namespace fs = std::filesystem;

namespace {

// Scans with a band of strong samples, so the picture has a shape.
vtest::DztRecipe VariedRecording() {
  // Counting k and s from 0, the sum reaches at most 59 * 37 + 99 * 11 = 3272. That is below 4000,
  // so the remainder never wraps and the values climb evenly from 16768 to 42944. More scans or
  // samples could wrap and put a jump into the picture.
  vtest::DztRecipe d;
  d.scans = 60;
  d.samples = 100;
  d.value = [](int k, int, int s) { return int64_t(32768 + ((k * 37 + s * 11) % 4000 - 2000) * 8); };
  return d;
}

// Counts the distinct colours on every third pixel of every third row, which is enough to tell a
// drawn profile from an empty area. A picture of one colour gives 1, an image without pixels gives
// 0.
int ColorCount(const QImage& image) {
  std::set<QRgb> colors;
  for (int y = 0; y < image.height(); y += 3)
    for (int x = 0; x < image.width(); x += 3) colors.insert(image.pixel(x, y));
  return int(colors.size());
}

class StartFileConversionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestApplication();
    // The reset comes before the assignments below, so that each test starts from the same globals
    // whatever ran earlier in the process. The palettes must exist before entry 3 is read.
    ResetProgramState();
    CreateDefaultPalettes(false);
    const auto& p = Palettes.PaletteList[3];
    SetDisplayColorTable(p.Red, p.Green, p.Blue);
    Import.ImportCombineMode = "no";
    Profile.FileNameFactor = 1;
    Profile.InputValueScaling = 1;
    Profile.DataFormatCode = 2;
    SetDefaultHeaderValues();
    fs::create_directories(folder);
  }
  void TearDown() override {
    // The window goes before its files are removed, and while the prompter still exists: as the
    // last member declared, the prompter would otherwise be destroyed before the window.
    window.reset();
    fs::remove_all(folder);
  }
  void Show(const fs::path& file, int32_t code) {
    // One 2D window at a time, as the program has: the one before goes first.
    window.reset();
    window = std::make_unique<TDataAnalysis>();
    // The format code and the file name must both be in place before show(), because showing the
    // window starts the conversion. It has ended when show() returns, so the tests read its
    // results straight away.
    Import.DirectImportFormat = code;
    window->StartFileArgument = file.string();
    window->show();
  }

  fs::path folder = UniqueTempPath("start-conversion");
  std::unique_ptr<TDataAnalysis> window;
  ScopedScriptedPrompter prompter;
};

TEST_F(StartFileConversionTest, DztAndSegyBecomeProfilesOfTheirFoldersProject) {
  // The output name is the input's base name in capitals, filled with underscores to eight
  // characters: "line" takes four of them, "shots" three. The 60 traces are the scans of
  // VariedRecording.
  struct Case {
    const char* file;
    int32_t code;
    const char* output;
    int traces;
  } cases[] = {{"line.dzt", 1, "LINE____.DAT", 60}, {"shots.sgy", 20, "SHOTS___.DAT", 5}};
  // Both recordings lie in the same folder, so the second one is converted into a project that
  // already holds the first one's output.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const fs::path data = folder / c.file;
    if (c.code == 1) {
      vtest::WriteBytes(data, vtest::BuildDzt(VariedRecording()));
    } else {
      const ScriptResult r = RunTestScript("segy_trace_oracle.py", {"fixture", data.string(), "big", "1"});
      ASSERT_EQ(r.exitCode, 0) << r.output;
    }
    Show(data, c.code);
    // The code is used up by the start: back at 0, it cannot start another conversion when a
    // window is shown later.
    EXPECT_EQ(Import.DirectImportFormat, 0);
    EXPECT_EQ(Dirs.ProjectDirectory, folder.string());
    const fs::path output = folder / "ROHDATA" / c.output;
    ASSERT_TRUE(fs::exists(output));
    EXPECT_EQ(fs::path(FromStoredName(Files.DataFileNames[1])), output);
    EXPECT_EQ(vtest::ReadConvertedProfile(output.string()).traces, c.traces);
    EXPECT_TRUE(fs::exists(folder / "IMPORT.REP"));
    EXPECT_GT(ColorCount(window->Image[1]->Picture), 20) << "the profile is drawn";
    // A conversion that works asks and reports nothing, so any message is a failure and its text
    // is printed.
    for (const auto& s : prompter->shown) ADD_FAILURE() << s.text;
  }
}

TEST_F(StartFileConversionTest, EveryCodeOfTheStartTableReachesTheConversion) {
  struct Case {
    const char* file;
    int32_t code;
    const char* message;
  } cases[] = {{"a.dt1", 5, "PulseEkko headerfile not found"},
               {"a.rd3", 8, "error during assigning import rad-file"},
               {"a.hdr", 14, "error during assigning import file"},
               {"a.dt", 19, "IDS code AA00 not found"},
               {"a.sg2", 21, "error during checking fileheader values"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // Messages and the file name of the case before are dropped, else they could satisfy the
    // checks of this one.
    prompter->clear();
    Files.DataFileNames[1].clear();
    vtest::WriteBytes(folder / c.file, std::vector<uint8_t>(64, 0));
    Show(folder / c.file, c.code);
    // The format's own reader tells why 64 zero bytes are no recording.
    bool told = false;
    for (const auto& shown : prompter->shown) told = told || shown.text.find(c.message) != std::string::npos;
    EXPECT_TRUE(told) << c.message;
    // A missing companion file still names the output line, which holds no trace.
    const std::string named = Files.DataFileNames[1];
    if (!named.empty()) {
      // The stored name may differ from the disk in upper and lower case, so it is resolved before
      // the file is looked for.
      const fs::path output = ResolveCaseInsensitive(FromStoredName(named));
      EXPECT_TRUE(!fs::exists(output) || fs::file_size(output) == 0) << named;
    }
    EXPECT_EQ(Import.DirectImportFormat, 0);
  }
}

TEST(StartFileConversionProgram, CommandLineRecordingIsConvertedAndShown) {
  const fs::path root = UniqueTempPath("vorlen-convert");
  fs::remove_all(root);
  const fs::path data = root / "data" / "LINE.DZT";
  vtest::WriteBytes(data, vtest::BuildDzt(VariedRecording()));
  const fs::path snapshot = root / "image.png";
  // The real program runs as a process of its own, so only its exit code, its files and the saved
  // picture can be checked, not its state.
  const ProgramSnapshotRun run = RunProgramWithSnapshot(VORLEN_EXECUTABLE, {data.string()}, root, snapshot, 2000);
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_TRUE(fs::exists(root / "data" / "ROHDATA" / "LINE____.DAT"));
  QImage image;
  ASSERT_TRUE(image.load(QString::fromStdString(snapshot.string()))) << "no picture of the image area";
  EXPECT_GT(ColorCount(image), 20);
  fs::remove_all(root);
}

// A name relative to the folder the program is started in, as a shell gives
// it: the start changes the working folder before it converts, and the
// program's own folder (here a private one with a link to the program)
// receives nothing.
TEST(StartFileConversionProgram, RelativeNameIsTakenFromTheStartFolder) {
  // Started in root/data, all three spellings mean the same file; the last one goes up to root and
  // down again.
  for (const char* argument : {"LINE.DZT", "./LINE.DZT", "../data/LINE.DZT"}) {
    SCOPED_TRACE(argument);
    // Each spelling gets a new root, so output left by one cannot make the next one pass.
    const fs::path root = UniqueTempPath("vorlen-relative");
    fs::remove_all(root);
    const fs::path data = root / "data";
    vtest::WriteBytes(data / "LINE.DZT", vtest::BuildDzt(VariedRecording()));
    const fs::path bin = root / "bin";
    fs::create_directories(bin);
    fs::create_symlink(VORLEN_EXECUTABLE, bin / "vorlen");
    const ProgramSnapshotRun run =
        RunProgramWithSnapshot((bin / "vorlen").string(), {argument}, root, root / "image.png", 2000, data);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_TRUE(fs::exists(data / "ROHDATA" / "LINE____.DAT"));
    EXPECT_GT(fs::file_size(data / "IMPORT.REP"), 0u);
    // The names are collected instead of counted, so that a failure prints which files were
    // written beside the link.
    std::vector<std::string> written;
    for (const auto& entry : fs::directory_iterator(bin))
      if (entry.path().filename() != "vorlen") written.push_back(entry.path().filename().string());
    EXPECT_EQ(written, std::vector<std::string>{}) << "nothing in the program's folder";
    fs::remove_all(root);
  }
}

}  // namespace
