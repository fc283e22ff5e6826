// Numbers that size or scale a conversion, typed into the import dialog key
// by key or read from a recording: a number still being typed shows no box,
// one that cannot size the data is refused when "Convert to Vorlen" is
// pressed, with one message that names its edit, and nothing is written; the
// value an edit shows is the value a conversion takes.
#include <gtest/gtest.h>

#include <QApplication>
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
// increment of 0 or below that the format takes from the dialog, each naming
// the edit.
TEST_F(ImportNumbersInProgramTest, ConversionTakesOnlyNumbersThatSizeTheData) {
  TDataImport& d = *DataImport;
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
      {"time increment 0", &TDataImport::TimeIncrementEdit, "0", "'0' is not a valid time increment"},
      {"time increment below 0", &TDataImport::TimeIncrementEdit, "-1", "'-1' is not a valid time increment"},
      {"time increment beyond single precision", &TDataImport::TimeIncrementEdit, "1e39",
       "'1e39' is not a valid time increment"},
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

// "nan" typed into XStart is refused when "Convert to Vorlen" takes it, and
// again after the user fixed another edit and came back to the dialog from
// another window: the edit keeps showing what was typed, and no profile is
// written with the value it showed before; a format chosen meanwhile is not
// taken. Typed over with a number, it converts with that number.
TEST_F(ImportNumbersInProgramTest, AValueThatIsNoNumberIsRefusedUntilItIsOne) {
  TDataImport& d = *DataImport;
  Choose("ASCII-1COLUM");
  TypeKeys(d.SampleNumberEdit, "7");
  TypeKeys(d.TimeIncrementEdit, "0.5");
  TypeKeys(d.XStartEdit, "3");
  ASSERT_EQ(Convert(Input() / "A.TXT").size(), 2u);
  EXPECT_TRUE(Shown().empty()) << Shown().front();

  TypeKeys(d.XStartEdit, "nan");
  TypeKeys(d.TimeIncrementEdit, "x");
  EXPECT_TRUE(Convert(Input() / "A.TXT").empty());
  EXPECT_EQ(Shown(), std::vector<std::string>{"'x' is not a valid floating point value (time increment)"});
  TypeKeys(d.TimeIncrementEdit, "0.5");
  // The user looks at another window and comes back.
  QApplication::setActiveWindow(nullptr);
  QApplication::setActiveWindow(DataImport);
  ASSERT_TRUE(DataImport->isActiveWindow());
  EXPECT_EQ(d.XStartEdit->text().toStdString(), "nan");
  EXPECT_TRUE(Convert(Input() / "A.TXT").empty()) << "no profile from the value shown before";
  EXPECT_EQ(Shown(), std::vector<std::string>{"'nan' is not a valid floating point value (XStart)"});
  EXPECT_EQ(d.XStartEdit->text().toStdString(), "nan");
  // Another format chosen meanwhile is refused too: the box keeps showing
  // the format in force.
  prompter_->shown.clear();
  Pick(d.InputFormatBox, "FREE 16BIT");
  EXPECT_EQ(Shown(), std::vector<std::string>{"'nan' is not a valid floating point value (XStart)"});
  EXPECT_EQ(d.InputFormatBox->currentText().toStdString(), "ASCII-1COLUM");

  TypeKeys(d.XStartEdit, "2");
  const std::vector<std::string> out = Convert(Input() / "A.TXT");
  ASSERT_EQ(out.size(), 2u) << "a profile: its trace file and its header";
  EXPECT_TRUE(Shown().empty()) << Shown().front();
  const std::string data = out[0].ends_with(".DAT") ? out[0] : out[1];
  EXPECT_DOUBLE_EQ(vtest::ReadConvertedProfile((Project() / "ROHDATA" / data).string()).startX, 2);
}

// Letters in the whole-number edits are refused with one message that names
// the edit, when the conversion takes them and when another choice of the
// dialog reads them.
TEST_F(ImportNumbersInProgramTest, RefusalsNameTheEdit) {
  TDataImport& d = *DataImport;
  WriteFreeRecording(Input() / "FREE.DAT");
  const struct Case {
    const char* what;
    QLineEdit* TDataImport::*edit;
    const char* text;
    std::string message;
  } cases[] = {
      {"fileheader", &TDataImport::FileHeaderEdit, "abc", "'abc' is not a valid integer value (fileheader)"},
      {"traceheader", &TDataImport::TraceHeaderEdit, "12x", "'12x' is not a valid integer value (traceheader)"},
      {"samples", &TDataImport::SampleNumberEdit, "abc", "'abc' is not a valid floating point value (samples)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Choose("FREE 16BIT");
    TypeFreeCounts();
    TypeKeys(d.*c.edit, c.text);
    EXPECT_TRUE(Convert(Input() / "FREE.DAT").empty());
    EXPECT_EQ(Shown(), std::vector<std::string>{c.message});
    // Another data type chosen reads the edits again.
    prompter_->shown.clear();
    Pick(d.DataTypeBox, "3D-const.offset");
    EXPECT_EQ(Shown(), std::vector<std::string>{c.message});
  }
  Choose("FREE 16BIT");
  TypeFreeCounts();
  EXPECT_EQ(Convert(Input() / "FREE.DAT").size(), 2u);
  EXPECT_TRUE(Shown().empty()) << Shown().front();
}

}  // namespace
