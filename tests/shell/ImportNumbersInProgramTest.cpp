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
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "import/DataImportWindow.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "shell/ImportDialogFixture.h"
#include "state/ProfileState.h"
#include "support/ImportFixtures.h"
#include "support/Requirements.h"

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

// The numbers a conversion reads only while their option is ticked (Mala's
// "baseline pos." with "correct for baseline", SEG-Y's "coord.scaler" and
// "elevat.scaler" with "ignore scaler", "tracenr./2D-line" of "3D-file
// equidistant"), RADAN's marker range and the line number, after a number
// each took: a text that is no number, or a number its value cannot hold
// (single precision, an Integer, a 16-bit word), is refused by "Convert to
// Vorlen" with one box naming the edit; nothing is written, the edit shows
// the number in force again, and the next conversion writes with it what it
// wrote before.
TEST_F(ImportNumbersInProgramTest, NumbersOfTheirOptionsAreRefusedNamingTheirEdit) {
  const fs::path samples = fs::path(VORLEN_SAMPLES_DIR);
  VORLEN_REQUIRE_SAMPLE(samples / "mala");
  VORLEN_REQUIRE_SAMPLE(samples / "segy");
  TDataImport& d = *DataImport;
  // A Mala line and the baseline file that places it: it crosses the
  // baseline 4 m after its start.
  const fs::path mala = Input() / "A1.rd3";
  for (const char* ext : {".rd3", ".rad"})
    fs::copy_file(samples / "mala" / (std::string("ten_col") + ext), fs::path(mala).replace_extension(ext));
  const fs::path obm = Input() / "GRID.OBM";
  std::ofstream(obm, std::ios::binary) << "baseline\nh2\nh3\nh4\nh5\nh6\nentries: 1\nA1\ndistance: 4\nangle: 0\n-\n";
  const fs::path segy = Input() / "F3.SGY";
  fs::copy_file(samples / "segy" / "f3.sgy", segy);
  // Two channels, each with its header ("single header" off).
  vtest::DztRecipe recording;
  recording.channels = 2;
  recording.scans = 6;
  const fs::path dzt = Input() / "R.DZT";
  // F3 big-endian, its scalers typed.
  const auto segyScalers = [&] {
    Choose("SEGY");
    Set(d.SwapBytesBoolean, true);
    Set(d.IgnoreCoordinateScaler, true);
  };
  const auto radan = [&] {
    Choose("RADAN");
    Set(d.SwapBytesBoolean, false);
  };
  vtest::WriteBytes(dzt, vtest::BuildDzt(recording));
  // The first trace's source x of F3, big-endian at byte 72 of its header.
  const std::vector<uint8_t> f3 = vtest::ReadBytes(segy);
  const int32_t sourceX = int32_t(uint32_t(f3[3672]) << 24 | uint32_t(f3[3673]) << 16 | uint32_t(f3[3674]) << 8 | f3[3675]);

  const auto floating = [](const std::string& text, const char* field) {
    return "'" + text + "' is not a valid floating point value (" + field + ")";
  };
  const auto integer = [](const std::string& text, const char* field) {
    return "'" + text + "' is not a valid integer value (" + field + ")";
  };
  using Profiles = std::vector<vtest::ReadProfile>;
  const struct Field {
    const char* name;
    std::function<void()> set;  // format and options
    std::vector<fs::path> inputs;
    std::vector<std::vector<std::string>> more;  // chooser answers after the inputs
    QLineEdit* TDataImport::*edit;
    const char* number;
    std::vector<std::pair<std::string, std::string>> refused;  // text, message
    std::function<void(const Profiles&)> used;                  // the number in the profiles written
  } fields[] = {
      {"baseline pos.",
       [&] {
         Choose("MALA RD3");
         Set(d.ReadMarkerEvent, true);
       },
       {mala},
       {{obm.string()}},
       &TDataImport::MinMarkerEdit,
       "5",
       {{"abc", floating("abc", "baseline pos.")}, {"1e308", floating("1e308", "baseline pos.")}},
       // The baseline 5 m along the line: its start 4 m before.
       [](const Profiles& p) { EXPECT_DOUBLE_EQ(p.at(0).startX, 1); }},
      {"coord.scaler",
       segyScalers,
       {segy},
       {},
       &TDataImport::MinMarkerEdit,
       "0.5",
       {{"abc", floating("abc", "coord.scaler")}, {"1e308", floating("1e308", "coord.scaler")}},
       [&](const Profiles& p) { EXPECT_DOUBLE_EQ(p.at(0).headers.at(0).ShotX, 0.5 * sourceX); }},
      {"elevat.scaler",
       segyScalers,
       {segy},
       {},
       &TDataImport::MaxMarkerEdit,
       "0.5",
       {{"x", floating("x", "elevat.scaler")}, {"-1e39", floating("-1e39", "elevat.scaler")}},
       [](const Profiles& p) { EXPECT_EQ(p.size(), 1u); }},
      {"tracenr./2D-line",
       [&] {
         radan();
         Pick(d.ConvSequBox, "3D-file equidistant");
       },
       {dzt},
       {},
       &TDataImport::TraceNrPer2DLineEdit,
       "2",
       {{"abc", floating("abc", "tracenr./2D-line")}, {"1e308", integer("1e308", "tracenr./2D-line")}},
       // Two scans a 2D line, in each channel's profile.
       [](const Profiles& p) {
         ASSERT_EQ(p.size(), 2u);
         for (const vtest::ReadProfile& line : p) {
           ASSERT_EQ(line.headers.size(), 6u);
           for (int k = 0; k < 6; ++k) EXPECT_EQ(line.headers[size_t(k)].EnsembleNumber, k / 2 + 1) << k;
         }
       }},
      {"min.marker",
       radan,
       {dzt},
       {},
       &TDataImport::MinMarkerEdit,
       "100",
       {{"70000", integer("70000", "min.marker")}, {"-1", integer("-1", "min.marker")}},
       [](const Profiles& p) { EXPECT_EQ(p.size(), 2u); }},
      {"number",
       radan,
       {dzt},
       {},
       &TDataImport::NumberEdit,
       "7",
       {{"1e308", integer("1e308", "number")}},
       // A line number for each channel from it.
       [](const Profiles& p) {
         std::vector<int> numbers;
         for (const vtest::ReadProfile& line : p) numbers.push_back(line.lineNumber);
         std::sort(numbers.begin(), numbers.end());
         EXPECT_EQ(numbers, (std::vector<int>{7, 8}));
       }},
  };
  const auto convert = [&](const Field& f) {
    for (const auto& e : fs::directory_iterator(Project() / "ROHDATA")) fs::remove(e.path());
    prompter_->shown.clear();
    chooser_->answers.clear();
    std::vector<std::string> names;
    for (const fs::path& i : f.inputs) names.push_back(i.string());
    chooser_->answers.push_back(names);
    for (const auto& more : f.more) chooser_->answers.push_back(more);
    d.StartConversion->click();
    std::map<std::string, std::vector<uint8_t>> files;
    for (const auto& e : fs::directory_iterator(Project() / "ROHDATA"))
      if (e.path().filename() != "MESSROH.PAR") files[e.path().filename().string()] = vtest::ReadBytes(e.path());
    return files;
  };
  const auto profiles = [&] {
    Profiles p;
    std::vector<fs::path> data;
    for (const auto& e : fs::directory_iterator(Project() / "ROHDATA"))
      if (e.path().extension() == ".DAT") data.push_back(e.path());
    std::sort(data.begin(), data.end());
    for (const fs::path& f : data) p.push_back(vtest::ReadConvertedProfile(f.string()));
    return p;
  };
  for (const Field& f : fields)
    for (const auto& [bad, message] : f.refused) {
      SCOPED_TRACE(std::string(f.name) + " " + bad);
      // The report of the conversion before gives the groups back when closed.
      if (d.ExitListBox1->isVisible()) d.ExitListBox1->click();
      f.set();
      QLineEdit* edit = d.*f.edit;
      ASSERT_TRUE(edit->isVisible() && edit->isEnabled());
      TypeKeys(edit, f.number);
      const auto taken = convert(f);
      ASSERT_FALSE(taken.empty());
      // What the recording itself tells (F3's trace headers state 462 samples).
      const std::vector<std::string> told = Shown();
      f.used(profiles());
      // What the conversion left in the edit (the marker value a recording gave).
      const std::string inForce = edit->text().toStdString();

      TypeKeys(edit, bad.c_str());
      EXPECT_TRUE(convert(f).empty());
      EXPECT_EQ(Shown(), std::vector<std::string>{message});
      EXPECT_EQ(edit->text().toStdString(), inForce);

      EXPECT_TRUE(convert(f) == taken) << "the conversion took another value";
      EXPECT_EQ(Shown(), told);
      EXPECT_EQ(edit->text().toStdString(), inForce);
      f.used(profiles());
    }
  // With "," as the program's decimal separator a scaler is typed with it,
  // as every number of the dialog is.
  SetDecimalSeparator(',');
  segyScalers();
  TypeKeys(d.MinMarkerEdit, "0,5");
  ASSERT_FALSE(convert(fields[1]).empty());
  for (const std::string& text : Shown()) EXPECT_EQ(text.find("is not a valid"), std::string::npos) << text;
  EXPECT_DOUBLE_EQ(profiles().at(0).headers.at(0).ShotX, 0.5 * sourceX);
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

