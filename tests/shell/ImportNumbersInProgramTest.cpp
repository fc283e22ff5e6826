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
#include <map>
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

// "nan" typed into XStart waits, untold, while the user fixes another edit
// and comes back to the dialog from another window; the first choice that
// reads it (another format) is refused naming XStart, keeps the format in
// force, and XStart shows the value in force again, which the next
// conversion takes. Typed over with a number, it converts with that number.
TEST_F(ImportNumbersInProgramTest, AValueThatIsNoNumberIsRefusedAndGivesWay) {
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
  EXPECT_EQ(d.TimeIncrementEdit->text().toStdString(), "0.5");
  // The user looks at another window and comes back.
  QApplication::setActiveWindow(nullptr);
  QApplication::setActiveWindow(DataImport);
  ASSERT_TRUE(DataImport->isActiveWindow());
  EXPECT_EQ(d.XStartEdit->text().toStdString(), "nan") << "not told yet";
  prompter_->shown.clear();
  Pick(d.InputFormatBox, "FREE 16BIT");
  EXPECT_EQ(Shown(), std::vector<std::string>{"'nan' is not a valid floating point value (XStart)"});
  EXPECT_EQ(d.InputFormatBox->currentText().toStdString(), "ASCII-1COLUM");
  EXPECT_EQ(d.XStartEdit->text().toStdString(), "3");

  std::vector<std::string> out = Convert(Input() / "A.TXT");
  ASSERT_EQ(out.size(), 2u) << "a profile: its trace file and its header";
  EXPECT_TRUE(Shown().empty()) << Shown().front();
  const auto startX = [&] {
    const std::string data = out[0].ends_with(".DAT") ? out[0] : out[1];
    return vtest::ReadConvertedProfile((Project() / "ROHDATA" / data).string()).startX;
  };
  EXPECT_DOUBLE_EQ(startX(), 3);

  TypeKeys(d.XStartEdit, "2");
  out = Convert(Input() / "A.TXT");
  ASSERT_EQ(out.size(), 2u);
  EXPECT_TRUE(Shown().empty()) << Shown().front();
  EXPECT_DOUBLE_EQ(startX(), 2);
}

// Each number edit a conversion reads, given a text it cannot use after a
// number it took: "Convert to Vorlen" tells it once naming the edit, writes
// nothing, and the edit shows again what it showed before; the next
// conversion takes that and writes what the conversion before wrote.
TEST_F(ImportNumbersInProgramTest, ARefusedTextGivesWayToTheNumberInForce) {
  TDataImport& d = *DataImport;
  // Two channels: the multichannel mode reads the line distance and the
  // antenna increment.
  vtest::DztRecipe recording;
  recording.channels = 2;
  recording.scans = 4;
  vtest::WriteBytes(Input() / "R.DZT", vtest::BuildDzt(recording));
  const auto written = [this] {
    std::map<std::string, std::vector<uint8_t>> files;
    for (const auto& e : fs::directory_iterator(Project() / "ROHDATA"))
      if (e.path().filename() != "MESSROH.PAR") files[e.path().filename().string()] = vtest::ReadBytes(e.path());
    return files;
  };
  const struct Field {
    QLineEdit* TDataImport::*edit;
    const char* number;
    const char* name;
    bool single;  // kept in single precision: 1e308 cannot be used either
  } fields[] = {
      {&TDataImport::XStartEdit, "2", "XStart", false},
      {&TDataImport::YStartEdit, "0.01", "YStart", false},
      {&TDataImport::YEndEdit, "0.01", "YEnd", false},
      {&TDataImport::NumberEdit, "7", "number", false},
      {&TDataImport::LineDistanceEdit, "0.25", "line distance", true},
      {&TDataImport::TraceIncrementEdit, "0.125", "antenna incr.", true},
      {&TDataImport::MaxTracesLineEdit, "3", "max.traces/file", false},
      {&TDataImport::InputScalingEdit, "2", "scaling", true},
      {&TDataImport::MinMarkerEdit, "100", "min.marker", false},
  };
  for (const Field& f : fields)
    for (const std::string bad : {"abc", "nan", "1e308"}) {
      if (bad == "1e308" && !f.single) continue;
      SCOPED_TRACE(std::string(f.name) + " " + bad);
      Choose("RADAN");
      Pick(d.ConvSequBox, "multichannel");
      QLineEdit* edit = d.*f.edit;
      ASSERT_TRUE(edit->isEnabled());
      TypeKeys(edit, f.number);
      ASSERT_FALSE(Convert(Input() / "R.DZT").empty());
      ASSERT_TRUE(Shown().empty()) << Shown().front();
      const auto taken = written();
      // What the conversion left in the edit (the marker value a recording gave).
      const std::string inForce = edit->text().toStdString();

      TypeKeys(edit, bad.c_str());
      EXPECT_TRUE(Convert(Input() / "R.DZT").empty());
      const std::string message = "'" + bad + "' is not a valid " +
                                  (f.edit == &TDataImport::InputScalingEdit && bad == "1e308"
                                       ? std::string("scaling")
                                       : "floating point value (" + std::string(f.name) + ")");
      EXPECT_EQ(Shown(), std::vector<std::string>{message});
      EXPECT_EQ(edit->text().toStdString(), inForce);

      EXPECT_FALSE(Convert(Input() / "R.DZT").empty());
      EXPECT_TRUE(Shown().empty()) << Shown().front();
      EXPECT_EQ(edit->text().toStdString(), inForce);
      EXPECT_TRUE(written() == taken) << "the conversion took another value";
    }
}

// A text refused while it is typed is told once as the edit is left (Tab),
// the edit then shows the number before it, and the conversion takes that.
TEST_F(ImportNumbersInProgramTest, ATextRefusedAsItIsTypedGivesWayAsTheEditIsLeft) {
  TDataImport& d = *DataImport;
  const struct Case {
    QLineEdit* TDataImport::*edit;
    const char* bad;
    std::string message;
  } cases[] = {
      {&TDataImport::TimeIncrementEdit, "abc", "'abc' is not a valid floating point value (time increment)"},
      {&TDataImport::TimeIncrementEdit, "0.5x", "'0.5x' is not a valid floating point value (time increment)"},
      {&TDataImport::SampleNumberEdit, "nan", "'nan' is not a valid floating point value (samples)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bad);
    Choose("ASCII-1COLUM");
    TypeKeys(d.SampleNumberEdit, "7");
    TypeKeys(d.TimeIncrementEdit, "0.5");
    QApplication::setActiveWindow(DataImport);
    QLineEdit* edit = d.*c.edit;
    edit->setFocus();
    const std::string before = edit->text().toStdString();
    prompter_->shown.clear();
    TypeKeys(edit, c.bad);
    EXPECT_TRUE(Shown().empty()) << "not while it is typed";
    QTest::keyClick(edit, Qt::Key_Tab);
    EXPECT_EQ(Shown(), std::vector<std::string>{c.message});
    EXPECT_EQ(edit->text().toStdString(), before);

    const std::vector<std::string> out = Convert(Input() / "A.TXT");
    ASSERT_EQ(out.size(), 2u);
    EXPECT_TRUE(Shown().empty()) << Shown().front();
    const std::string data = out[0].ends_with(".DAT") ? out[0] : out[1];
    const vtest::ReadProfile profile = vtest::ReadConvertedProfile((Project() / "ROHDATA" / data).string());
    EXPECT_EQ(profile.samples, 7);
    EXPECT_FLOAT_EQ(profile.timeIncrement, 0.5f);
  }
}

// Letters in the whole-number edits are refused with one message that names
// the edit, when the conversion takes them and when another choice of the
// dialog reads them; the edit then shows its number again.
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
    const std::string inForce = (d.*c.edit)->text().toStdString();
    TypeKeys(d.*c.edit, c.text);
    EXPECT_TRUE(Convert(Input() / "FREE.DAT").empty());
    EXPECT_EQ(Shown(), std::vector<std::string>{c.message});
    EXPECT_EQ((d.*c.edit)->text().toStdString(), inForce);
    // Another data type chosen reads the edits too.
    TypeKeys(d.*c.edit, c.text);
    prompter_->shown.clear();
    Pick(d.DataTypeBox, "3D-const.offset");
    EXPECT_EQ(Shown(), std::vector<std::string>{c.message});
    EXPECT_EQ((d.*c.edit)->text().toStdString(), inForce);
  }
  Choose("FREE 16BIT");
  TypeFreeCounts();
  EXPECT_EQ(Convert(Input() / "FREE.DAT").size(), 2u);
  EXPECT_TRUE(Shown().empty()) << Shown().front();
}

}  // namespace

