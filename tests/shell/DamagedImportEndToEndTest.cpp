// Damaged recordings given to the import dialog of the 2D window: each one is
// converted or refused with a message that says why, and a refused run says
// nothing more about files it never wrote.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "analysis2d/DataAnalysisWindow.h"
#include "core/ProjectFolders.h"
#include "import/DataImportWindow.h"
#include "platform/FileChooser.h"
#include "platform/Paths.h"
#include "shell/ImportDialogFixture.h"
#include "shell/MainWindow.h"
#include "shell/ProgramComposition.h"
#include "shell/ShellFixture.h"
#include "shell/Startup.h"
#include "state/GlobalSettings.h"
#include "state/ImportState.h"
#include "state/ProgramState.h"
#include "support/ImportFixtures.h"
#include "support/ProfileFixture.h"
#include "support/PythonScript.h"

namespace fs = std::filesystem;

namespace {

std::vector<uint8_t> ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class DamagedImportTest : public ImportDialogTest {
 protected:
  void SetUp() override {
    ImportDialogTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(StartWithImportDialog());
    PickLineAxes();
    Pick(DataImport->ConvSequBox, "no");
    TypeLineEnds();
  }
  // "Convert to Vorlen" on the file; true when a profile was written.
  bool Convert(const fs::path& file) {
    for (const auto& e : fs::directory_iterator(Project() / "ROHDATA")) fs::remove(e.path());
    chooser_->answers.push_back({file.string()});
    DataImport->StartConversion->click();
    for (const auto& e : fs::directory_iterator(Project() / "ROHDATA"))
      if (e.path().extension() == ".DAT" && fs::file_size(e.path()) > 0) return true;
    return false;
  }

};

// Every damaged copy of a small time-domain ".3dr" file: empty, random bytes,
// cut short, single bytes of the first kilobyte turned over.
TEST_F(DamagedImportTest, EachDamagedThreeDrFileIsConvertedOrRefusedWithAReason) {
  fs::create_directories(Input());
  const fs::path intact = Input() / "INTACT.3dr";
  const ScriptResult made = RunTestScript("radar_fixtures.py", {"h5", intact.string(), "time"});
  ASSERT_EQ(made.exitCode, 0) << made.output;
  const std::vector<uint8_t> bytes = ReadBytes(intact);
  ASSERT_GT(bytes.size(), 1024u);

  struct Damage {
    std::string what;
    std::vector<uint8_t> bytes;
  };
  std::vector<Damage> damages = {{"empty", {}}};
  std::mt19937 random(11);
  for (size_t size : {size_t(8), size_t(512), bytes.size()}) {
    std::vector<uint8_t> junk(size);
    for (uint8_t& b : junk) b = uint8_t(random());
    damages.push_back({"random " + std::to_string(size), junk});
  }
  for (size_t size : {size_t(8), size_t(96), size_t(800), bytes.size() / 4, bytes.size() / 2, bytes.size() - 1})
    damages.push_back({"cut to " + std::to_string(size), {bytes.begin(), bytes.begin() + ptrdiff_t(size)}});
  for (size_t at = 0; at < 1024; at += 9) {
    Damage d{"byte " + std::to_string(at) + " turned over", bytes};
    d.bytes[at] = uint8_t(~d.bytes[at]);
    damages.push_back(d);
  }

  TDataImport& d = *DataImport;
  Pick(d.InputFormatBox, "3D-Radar");
  d.SwapBytesBoolean->setChecked(true);
  for (const Damage& damage : damages) {
    SCOPED_TRACE(damage.what);
    const fs::path file = Input() / "LINE.3dr";
    vtest::WriteBytes(file, damage.bytes);
    prompter_->shown.clear();
    const bool converted = Convert(file);
    if (!converted) EXPECT_FALSE(prompter_->shown.empty()) << "refused without a word";
    if (!converted) EXPECT_TRUE(Import.ImportErrorFlag);
  }
}

// A volume whose navigation file holds none of its keys is refused, not
// converted without positions as if the file were missing.
TEST_F(DamagedImportTest, AVolumeWithANavigationFileOfJunkIsRefused) {
  fs::create_directories(Input());
  const fs::path volume = Input() / "LINE01.vol", navigation = Input() / "LINE0.nav";
  const ScriptResult made =
      RunTestScript("radar_fixtures.py", {"vol", volume.string(), "16", "2", "5", "32", "200", "5"});
  ASSERT_EQ(made.exitCode, 0) << made.output;
  const std::vector<uint8_t> intact = ReadBytes(navigation);
  struct Case {
    const char* what;
    std::vector<uint8_t> navigation;
    bool converted;
  };
  const std::string words = "scan one\nscan two\n";
  const Case cases[] = {
      {"intact", intact, true},
      {"words", {words.begin(), words.end()}, false},
      {"random bytes", {0xfe, 0x01, 0x7f, 0x00, 0x9c, 0x0a, 0x02, 0xff}, false},
  };
  TDataImport& d = *DataImport;
  Pick(d.InputFormatBox, "3D-Radar");
  d.SwapBytesBoolean->setChecked(false);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    vtest::WriteBytes(navigation, c.navigation);
    prompter_->shown.clear();
    EXPECT_EQ(Convert(volume), c.converted);
    if (c.converted) {
      for (const auto& shown : prompter_->shown) ADD_FAILURE() << shown.text;
    } else {
      EXPECT_TRUE(prompter_->sawText("error during checking fileheader values - please check format"));
    }
  }
}

// A MALA header that gives no samples: its message, and none about the header
// file the refused run never wrote, neither then nor when the dialog closes.
TEST_F(DamagedImportTest, AFailedMalaRunSaysOnlyWhyItFailed) {
  fs::create_directories(Input());
  vtest::WriteBytes(Input() / "M1.RD3", std::vector<uint8_t>(10 * 4 * 2, 1));
  std::ofstream(Input() / "M1.RAD", std::ios::binary) << "SAMPLES:0\r\nFREQUENCY:1000\r\n";
  TDataImport& d = *DataImport;
  Pick(d.InputFormatBox, "MALA RD3");
  EXPECT_FALSE(Convert(Input() / "M1.RD3"));
  d.EndButton->click();
  ASSERT_EQ(prompter_->shown.size(), 1u) << prompter_->shown.back().text;
  EXPECT_EQ(prompter_->shown[0].text.rfind("number of samples < 1 in the header of ", 0), 0u)
      << prompter_->shown[0].text;
}

}  // namespace
