// The import dialog opened while the 2D window shows a profile of its own:
// a conversion takes what the dialog shows and what the recording says,
// never the shown profile's header.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QPushButton>
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "analysis2d/DataAnalysisWindow.h"
#include "import/DataImportWindow.h"
#include "shell/ImportDialogFixture.h"
#include "shell/RawLineFixture.h"
#include "state/ProfileState.h"
#include "support/ImportFixtures.h"
#include "support/Requirements.h"

namespace fs = std::filesystem;

namespace {

const fs::path kSegy = fs::path(VORLEN_SAMPLES_DIR) / "segy" / "f3.sgy";

class ImportDialogShownProfileTest : public ImportDialogTest {
 protected:
  // The names the raw-data folder holds.
  std::vector<std::string> RawNames() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(Project() / "ROHDATA")) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
};

// A radar line in ns shown in the 2D window, its header the last
// conversion's (MESSROH.PAR), and the dialog opened with SEGY chosen before:
// f3.sgy is converted with the time unit and the naming the dialog shows,
// its 4 ms interval in that unit, as it shows them when opened (the last
// conversion's) and as the user then chooses them.
TEST_F(ImportDialogShownProfileTest, AConversionTakesTheUnitAndNamingTheDialogShows) {
  VORLEN_REQUIRE_SAMPLE(kSegy);
  WriteSettings("[import]\r\ninputformat=SEGY\r\n");
  StartIn2DWindow();
  LineSpec radar;
  radar.traces = 5;
  radar.samples = 16;
  radar.timeIncrement = 0.2f;
  radar.timeDimension = "ns";
  radar.adjust = [] {
    AxesAlongX();
    Profile.FileNameSpecification = "original name";
  };
  const fs::path line = WriteRawLine(*project_, "RADAR", radar);
  WriteLineAt(Project() / "ROHDATA" / "MESSROH.DAT", radar);
  fs::remove(Project() / "ROHDATA" / "MESSROH.DAT");
  chooser_->answers.push_back({line.string()});
  program_->DataAnalysisWindow().rohdata1->trigger();
  fs::create_directories(Input());
  fs::copy_file(kSegy, Input() / "F3.SGY");

  const struct Case {
    const char* unit;  // chosen in the boxes; none: as the dialog opens
    const char* naming;
    double factor;  // of 1 ms
  } cases[] = {{"ns", "original name", 1e6}, {"µs", "original name", 1e3}, {"ms", "automatic name", 1}};
  bool opened = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.unit);
    program_->DataAnalysisWindow().import1->trigger();
    ASSERT_NE(DataImport, nullptr);
    TDataImport& d = *DataImport;
    ASSERT_EQ(d.InputFormatBox->currentText(), "SEGY");
    if (!opened) {
      Pick(d.TimeDimBox, c.unit);
      Pick(d.FileNameSpecBox, c.naming);
    }
    opened = false;
    EXPECT_EQ(d.TimeDimBox->currentText().toStdString(), c.unit);
    EXPECT_EQ(d.FileNameSpecBox->currentText().toStdString(), c.naming);
    const std::vector<std::string> before = RawNames();
    prompter_->shown.clear();
    chooser_->answers.push_back({(Input() / "F3.SGY").string()});
    d.StartConversion->click();
    ASSERT_EQ(prompter_->shown.size(), 1u) << "the file's own warning";
    EXPECT_EQ(d.TimeDimBox->currentText().toStdString(), c.unit) << "after the conversion";
    std::vector<std::string> made;
    for (const std::string& name : RawNames())
      if (name.ends_with(".DAT") && std::find(before.begin(), before.end(), name) == before.end()) made.push_back(name);
    ASSERT_EQ(made.size(), 1u) << ::testing::PrintToString(RawNames());
    EXPECT_EQ(made[0] == "F3______.DAT", std::string(c.naming) == "original name") << made[0];
    const vtest::ReadProfile p = vtest::ReadConvertedProfile((Project() / "ROHDATA" / made[0]).string());
    EXPECT_EQ(p.traces, 414);
    EXPECT_EQ(Profile.TimeDimension, c.unit);
    EXPECT_FLOAT_EQ(Profile.TimeIncrement, float(4 * c.factor));
    EXPECT_FLOAT_EQ(Profile.TimeRange, float(300 * c.factor));
    fs::remove(Project() / "ROHDATA" / made[0]);
    d.close();
  }
}

}  // namespace
