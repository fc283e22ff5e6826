// Numbers that size or scale a conversion, typed into the import dialog key
// by key or read from a recording: a number still being typed shows no box,
// one that cannot size the data is refused when "Convert to Vorlen" is
// pressed, with one message, and nothing is written.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "import/DataImportWindow.h"
#include "platform/Paths.h"
#include "shell/ImportDialogFixture.h"
#include "state/ProfileState.h"
#include "support/ImportFixtures.h"

namespace fs = std::filesystem;

namespace {

class ImportNumbersInProgramTest : public ImportDialogTest {
 protected:
  void SetUp() override {
    ImportDialogTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(StartWithImportDialog());
    fs::create_directories(Input());
    // Seven samples of one trace, one per line.
    std::ofstream(Input() / "A.TXT", std::ios::binary) << "1\n2\n3\n4\n5\n6\n7\n";
  }
  // The edit cleared and Text typed into it key by key.
  static void TypeKeys(QLineEdit* Edit, const char* Text) {
    Edit->selectAll();
    QTest::keyClick(Edit, Qt::Key_Delete);
    QTest::keyClicks(Edit, Text);
  }
  std::vector<std::string> Shown() {
    std::vector<std::string> texts;
    for (const auto& s : prompter_->shown) texts.push_back(s.text);
    return texts;
  }
  // "Convert to Vorlen" on File; the files the raw-data folder holds after.
  std::vector<std::string> Convert(const fs::path& File) {
    for (const auto& e : fs::directory_iterator(Project() / "ROHDATA")) fs::remove(e.path());
    prompter_->shown.clear();
    chooser_->answers.clear();
    chooser_->answers.push_back({File.string()});
    DataImport->StartConversion->click();
    std::vector<std::string> files;
    for (const auto& e : fs::directory_iterator(Project() / "ROHDATA"))
      if (e.path().filename() != "MESSROH.PAR") files.push_back(e.path().filename().string());
    return files;
  }
};

// Keys that begin a number ("1e" of 1e-30, a lone "-", "2." of 2.5) show no
// box; the time range follows each whole number typed.
TEST_F(ImportNumbersInProgramTest, EditsWaitForTheWholeNumber) {
  TDataImport& d = *DataImport;
  Choose("ASCII-1COLUM");
  TypeKeys(d.SampleNumberEdit, "7");
  prompter_->shown.clear();
  TypeKeys(d.TimeIncrementEdit, "1e-30");
  TypeKeys(d.TimeIncrementEdit, "-0.5");
  TypeKeys(d.SampleNumberEdit, "2.5");
  TypeKeys(d.SampleNumberEdit, "1e3");
  TypeKeys(d.TimeIncrementEdit, "0.5");
  EXPECT_TRUE(Shown().empty()) << Shown().front();
  EXPECT_EQ(d.TimeRangeLabel->text().toStdString(), "timerange: 500");
}

// What "Convert to Vorlen" refuses before anything is written: the beginning
// of a number left in an edit (the run would take the value before it), a
// fraction of a sample, a scaling beyond single precision or of 0, and a time
// increment of 0 or below that the format takes from the dialog.
TEST_F(ImportNumbersInProgramTest, ConversionTakesOnlyNumbersThatSizeTheData) {
  TDataImport& d = *DataImport;
  const std::string input = ShownName((Input() / "A.TXT").string());
  struct Case {
    const char* what;
    QLineEdit* TDataImport::*edit;
    const char* text;
    std::string message;
  } cases[] = {
      {"exponent unfinished", &TDataImport::TimeIncrementEdit, "1e",
       "'1e' is not a valid floating point value (time increment)"},
      {"a lone minus", &TDataImport::SampleNumberEdit, "-", "'-' is not a valid floating point value (samples)"},
      {"a fraction of a sample", &TDataImport::SampleNumberEdit, "2.5", "'2.5' is not a valid integer value (samples)"},
      {"scaling beyond single precision", &TDataImport::InputScalingEdit, "1e39", "'1e39' is not a valid scaling"},
      {"scaling 0", &TDataImport::InputScalingEdit, "0", "'0' is not a valid scaling"},
      {"time increment 0", &TDataImport::TimeIncrementEdit, "0",
       "timeincrement 0 in import file " + input + " - no profile written"},
      {"time increment below 0", &TDataImport::TimeIncrementEdit, "-1",
       "timeincrement -1 in import file " + input + " - no profile written"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Choose("ASCII-1COLUM");
    TypeKeys(d.SampleNumberEdit, "7");
    TypeKeys(d.TimeIncrementEdit, "0.5");
    TypeKeys(d.*c.edit, c.text);
    EXPECT_TRUE(Convert(Input() / "A.TXT").empty());
    EXPECT_EQ(Shown(), std::vector<std::string>{c.message});
  }
  // The same recording with whole numbers converts.
  Choose("ASCII-1COLUM");
  TypeKeys(d.SampleNumberEdit, "7");
  TypeKeys(d.TimeIncrementEdit, "0.5");
  EXPECT_EQ(Convert(Input() / "A.TXT").size(), 2u) << "a profile: its trace file and its header";
  EXPECT_TRUE(Shown().empty()) << Shown().front();
}

// Stored names of the project join their folders with "\"; a message names
// such a file with this system's separator, so that it can be pasted.
TEST_F(ImportNumbersInProgramTest, MessagesNameFilesWithTheSystemSeparator) {
  TDataImport& d = *DataImport;
  Choose("ASCII-1COLUM");
  TypeKeys(d.SampleNumberEdit, "7");
  TypeKeys(d.TimeIncrementEdit, "0.5");
  const int ramac = d.UpdateTraceHeaders->findText("RAMAC-GPS");
  ASSERT_GE(ramac, 0);
  d.UpdateTraceHeaders->setCurrentIndex(ramac);
  emit d.UpdateTraceHeaders->activated(ramac);
  Convert(Input() / "A.TXT");
  const std::vector<std::string> shown = Shown();
  const std::string folder = "error during opening GPS ASCII-file " + (Project() / "ASCII").string() + "/";
  EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [&](const std::string& t) { return t.rfind(folder, 0) == 0; }))
      << ::testing::PrintToString(shown);
  for (const std::string& text : shown) EXPECT_EQ(text.find('\\'), std::string::npos) << text;
}

}  // namespace
