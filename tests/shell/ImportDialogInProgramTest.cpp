// The import dialog as a user works it in the running program: its handlers
// through the real boxes and edits, a Mala recording of the older comma
// header converted from the dialog, and three-component recordings combined
// by their component list.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QListWidget>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QThreadPool>
#include <QToolButton>
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "analysis2d/DataAnalysisWindow.h"
#include "core/ProcessingFlow.h"
#include "core/ProjectDirectoryDialog.h"
#include "core/ProjectFolders.h"
#include "core/TraceFile.h"
#include "import/DataImportWindow.h"
#include "platform/FileChooser.h"
#include "platform/Paths.h"
#include "platform/Progress.h"
#include "shell/ImportDialogFixture.h"
#include "shell/MainWindow.h"
#include "shell/ProgramComposition.h"
#include "shell/RawLineFixture.h"
#include "shell/ShellFixture.h"
#include "shell/Startup.h"
#include "state/CurrentStep.h"
#include "state/GlobalSettings.h"
#include "state/ImportState.h"
#include "state/ProfileState.h"
#include "state/ProgramState.h"
#include "support/CancelOnLine.h"
#include "support/ImportFixtures.h"
#include "support/ModalAnswers.h"
#include "support/ProfileFixture.h"
#include "support/ReaderFaults.h"

namespace fs = std::filesystem;

namespace {

class ImportDialogInProgramTest : public ImportDialogTest {
 protected:
  void SetUp() override {
    ImportDialogTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(StartWithImportDialog());
    fs::create_directories(Input());
  }

  TDataImport& Dialog() const { return *DataImport; }

  static void Pick(QComboBox* box, const char* text) { PickOffered(box, text); }

  // "Convert to Vorlen" on the chosen file; the profiles written, by name.
  std::vector<vtest::ReadProfile> Convert(const fs::path& file) { return ConvertChosen({file}); }

};

// The dialog's handlers, each through its own box or edit; the refill that
// follows a data-type choice reads every edit back into the settings (by the
// data type chosen before, so the coordinate rules of a new type hold from
// the next refill on).
TEST_F(ImportDialogInProgramTest, HandlersKeepWhatTheUserTyped) {
  TDataImport& d = Dialog();
  Choose("RADAN");
  const std::string comment(130, 'c');
  struct Case {
    const char* what;
    std::function<void()> act;
    std::function<void()> check;
    std::string message;
  } cases[] = {
      {"a naming text that is no item is a manual name",
       [&] { Pick(d.FileNameSpecBox, "LINE7"); },
       [&] {
         EXPECT_EQ(Profile.FileNameSpecification, "manual input");
         EXPECT_EQ(d.FileNameSpecBox->currentText(), "manual input");
         EXPECT_EQ(d.FileNameEdit->text(), "LINE7");
         EXPECT_TRUE(d.FileNameEdit->isEnabled());
         EXPECT_EQ(Files.TimeSliceBaseName, "LINE7");
       },
       ""},
      {"more traces per file than a run may write",
       [&] {
         Type(d.MaxTracesLineEdit, "2000000");
         Pick(d.DataTypeBox, "const.offset");
       },
       [&] {
         EXPECT_EQ(Import.ImportMaxTracesPerLine, 1048576);
         EXPECT_EQ(d.MaxTracesLineEdit->text(), "1048576");
       },
       "max.scans/file is restricted to 1048576"},
      {"an output format that is no item",
       [&] {
         Pick(d.OutputFormatBox, "float please");
         Pick(d.DataTypeBox, "const.offset");
       },
       [&] { EXPECT_EQ(Profile.DataFormatCode, 2); },
       ""},
      {"a comment line of 130 characters",
       [&] {
         d.CommentMemo->setPlainText(QString::fromStdString(comment + "\nsecond"));
         Pick(d.DataTypeBox, "const.offset");
       },
       [&] {
         std::string joined;
         for (int i = 1; i <= 6; ++i) joined += Profile.HeaderComments[size_t(i)];
         EXPECT_EQ(joined, comment.substr(0, 120));
         EXPECT_EQ(Profile.HeaderComments[7], "second");
       },
       ""},
      {"boreholes: the end x is the start x",
       [&] {
         Type(d.XStartEdit, "2");
         Type(d.XEndEdit, "9");
         Pick(d.DataTypeBox, "single shot/boreholes");
         Pick(d.DataTypeBox, "single shot/boreholes");
       },
       [&] { EXPECT_EQ(Profile.EndX, Profile.StartX); },
       ""},
      {"VSP: the end z is 0",
       [&] {
         Type(d.ZEndEdit, "5");
         Pick(d.DataTypeBox, "single shot/VSP");
         Pick(d.DataTypeBox, "single shot/VSP");
       },
       [&] { EXPECT_EQ(Profile.EndZ, 0); },
       ""},
      {"a single shot: the end y is the start y",
       [&] {
         Type(d.YStartEdit, "3");
         Type(d.YEndEdit, "7");
         Pick(d.DataTypeBox, "single shot");
         Pick(d.DataTypeBox, "single shot");
       },
       [&] { EXPECT_EQ(Profile.EndY, 3); },
       ""},
      {"depth data take the distance unit as time unit",
       [&] {
         Pick(d.DataTypeBox, "const.offset");
         Pick(d.DistDimBox, "FOOT");
         Pick(d.TimeDimBox, "distance-dim.");
       },
       [&] { EXPECT_EQ(Profile.TimeDimension, "FOOT"); },
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    prompter_->shown.clear();
    c.act();
    c.check();
    if (c.message.empty()) {
      for (const auto& m : prompter_->shown) ADD_FAILURE() << m.text;
    } else {
      EXPECT_TRUE(prompter_->sawText(c.message));
    }
  }
}

// "geometry file" asks before it drops the trace increment of the file: No
// keeps the box as it was, Yes clears it.
TEST_F(ImportDialogInProgramTest, GeometryFileModeAsksAboutTheTraceIncrement) {
  TDataImport& d = Dialog();
  Choose("SEGY");
  for (const PromptAnswer answer : {PromptAnswer::No, PromptAnswer::Yes}) {
    SCOPED_TRACE(answer == PromptAnswer::Yes ? "Yes" : "No");
    Pick(d.ConvSequBox, "no");
    if (!d.ReadTraceInc->isChecked()) d.ReadTraceInc->click();
    ASSERT_TRUE(d.ReadTraceInc->isChecked());
    prompter_->answers = {answer};
    Pick(d.ConvSequBox, "geometry file");
    EXPECT_TRUE(prompter_->sawText("option read trace increment will be deactivated - ok?"));
    EXPECT_EQ(d.ReadTraceInc->isChecked(), answer == PromptAnswer::No);
  }
}

// Line 29 of a Mala header of the older comma form is its trace count: the
// samples stand as stored, kept within +-32000.
TEST_F(ImportDialogInProgramTest, MalaCommaHeaderKeepsTheSamplesAsStored) {
  std::string rad;
  for (int line = 1; line <= 30; ++line) {
    const char* value = line == 1 ? "1000" : line == 6 ? "4" : line == 29 ? "2" : "0";
    rad += std::string(value) + ",entry " + std::to_string(line) + "\r\n";
  }
  std::ofstream(Input() / "C1.RAD", std::ios::binary) << rad;
  const int16_t samples[2][4] = {{32767, -32768, 5, 0}, {31950, -32000, -150, 31899}};
  std::vector<uint8_t> data;
  for (const auto& trace : samples)
    for (int16_t v : trace) {
      data.push_back(uint8_t(uint16_t(v) & 0xFF));
      data.push_back(uint8_t(uint16_t(v) >> 8));
    }
  vtest::WriteBytes(Input() / "C1.RD3", data);

  Choose("MALA RD3");
  const std::vector<vtest::ReadProfile> out = Convert(Input() / "C1.RD3");
  for (const auto& m : prompter_->shown) ADD_FAILURE() << m.text;
  ASSERT_EQ(out.size(), 1u);
  ASSERT_EQ(out[0].data.size(), 2u);
  ASSERT_EQ(out[0].samples, 4);
  const std::vector<std::vector<float>> want = {{32000, -32000, 5, 0}, {31950, -32000, -150, 31899}};
  for (size_t t = 0; t < 2; ++t)
    for (size_t s = 0; s < 4; ++s) EXPECT_EQ(out[0].data[t][s], want[t][s]) << "trace " << t + 1 << " sample " << s + 1;
}

// The report shown at the end of a conversion: a line that fits the list is
// one entry, whole; only a line wider than the list is shown in two halves.
TEST_F(ImportDialogInProgramTest, ReportLinesThatFitTheListStayWhole) {
  vtest::DztRecipe r;
  r.samples = 8;
  r.scans = 3;
  vtest::WriteBytes(Input() / "LONG_NAMED_RECORDING_OF_THE_FIELD_SURVEY.DZT", vtest::BuildDzt(r));
  Choose("RADAN");
  Convert(Input() / "LONG_NAMED_RECORDING_OF_THE_FIELD_SURVEY.DZT");
  TDataImport& d = Dialog();
  ASSERT_TRUE(d.ListBox1->isVisibleTo(&d));
  ASSERT_GT(d.ListBox1->count(), 2);
  const QFontMetrics metrics(d.ListBox1->font());
  const int width = d.ListBox1->viewport()->width();
  std::vector<std::string> report;
  {
    std::ifstream in(Project() / "IMPORT.REP", std::ios::binary);
    for (std::string line; std::getline(in, line);) {
      line.erase(line.find_last_not_of(" \r") + 1);
      report.push_back(line);
    }
  }
  int entry = 0;
  for (const std::string& line : report) {
    SCOPED_TRACE(line);
    ASSERT_LT(entry, d.ListBox1->count());
    if (metrics.horizontalAdvance(QString::fromStdString(line)) <= width) {
      EXPECT_EQ(d.ListBox1->item(entry++)->text().toStdString(), line);
    } else {
      const size_t half = line.size() / 2;
      EXPECT_EQ(d.ListBox1->item(entry++)->text().toStdString(), line.substr(0, half));
      EXPECT_EQ(d.ListBox1->item(entry++)->text().toStdString(), line.substr(half));
    }
  }
  EXPECT_EQ(entry, d.ListBox1->count());
  // The head line fits any list the dialog shows.
  EXPECT_EQ(d.ListBox1->item(0)->text().toStdString().rfind("Report for digital converion on file ", 0), 0u);
}

// "multi components": the list names each recording's x, y and z component;
// a recording whose line names no vertical component is refused with the
// list's name and adds no trace, the others are written as three traces.
TEST_F(ImportDialogInProgramTest, ComponentListChoosesTheComponentsOfEachRecording) {
  vtest::DztRecipe r;
  r.samples = 8;
  r.scans = 3;
  r.value = [](int k, int, int s) { return int64_t(32768 + (k + 1) * 100 + s); };
  for (const char* name : {"R1.DZT", "R2.DZT"}) vtest::WriteBytes(Input() / name, vtest::BuildDzt(r));
  const fs::path list = Input() / "multicomponents.txt";
  struct Case {
    const char* what;
    std::string lines;
    int traces;
    std::string message;
  } cases[] = {
      {"x, y and z by their angles", "R1.DZT 0 0 3 0 90 -90\nR2.DZT 0 0 3 90 0 -90\n", 6, ""},
      {"no vertical component", "R1.DZT 0 0 3 0 90 -90\nR2.DZT 0 0 3 0 90 45\n", 3,
       "error during reading multicomponent file " + list.string()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::ofstream(list, std::ios::binary) << c.lines;
    Choose("RADAN");
    Pick(Dialog().ConvSequBox, "multi components");
    const std::vector<vtest::ReadProfile> out = Convert(list);
    if (c.message.empty()) {
      for (const auto& m : prompter_->shown) ADD_FAILURE() << m.text;
    } else {
      EXPECT_TRUE(prompter_->sawText(c.message));
    }
    ASSERT_EQ(out.size(), 1u);
    ASSERT_EQ(out[0].data.size(), size_t(c.traces));
    for (int t = 0; t < c.traces; ++t) {
      EXPECT_EQ(out[0].headers[size_t(t)].EnsembleNumber, t / 3 + 1);
      EXPECT_EQ(out[0].headers[size_t(t)].FieldRecordNumber, t % 3 + 1);
    }
    // R1: x is scan 1, y scan 2, z scan 3; R2 exchanges x and y.
    const int xScan[2] = {1, 2}, yScan[2] = {2, 1};
    for (int f = 0; f < c.traces / 3; ++f)
      for (size_t s = 2; s < 8; ++s) {
        EXPECT_NEAR(out[0].data[size_t(3 * f)][s], float(xScan[f] * 100 + int(s)), 1e-3);
        EXPECT_NEAR(out[0].data[size_t(3 * f + 1)][s], float(yScan[f] * 100 + int(s)), 1e-3);
        EXPECT_NEAR(out[0].data[size_t(3 * f + 2)][s], float(300 + int(s)), 1e-3);
      }
  }
}

// The refusals of "Convert to Vorlen", each with its own message and box, and
// no profile written.
TEST_F(ImportDialogInProgramTest, StartRefusalsSayWhy) {
  vtest::DztRecipe r;
  r.samples = 8;
  r.scans = 3;
  vtest::WriteBytes(Input() / "R1.DZT", vtest::BuildDzt(r));
  const auto text = [&](const char* name, const std::string& content) {
    std::ofstream(Input() / name, std::ios::binary) << content;
    return (Input() / name).string();
  };
  const std::string longName = std::string(81, 'L') + ".DZT";
  struct Case {
    const char* what;
    const char* format;
    const char* mode;
    std::string chosen;
    std::string message;
    PromptKind kind;
    PromptButton button;
  } cases[] = {
      {"no format", "", "no", "", "no input format specified - please enter wanted input format", PromptKind::Error,
       PromptButton::Ok},
      {"unknown format", "GEOTEL", "no", (Input() / "R1.DZT").string(),
       "sorry format GEOTEL is not implemented until now", PromptKind::Warning, PromptButton::Ok},
      {"list file missing", "RADAN", "several lines", (Input() / "GONE.LST").string(),
       "error during assigning list file " + (Input() / "GONE.LST").string(), PromptKind::Error, PromptButton::Abort},
      {"geometry file list missing", "RADAN", "geometry filelist", (Input() / "geometry.gone").string(),
       "error during assigning geometry filelist " + (Input() / "geometry.gone").string(), PromptKind::Error,
       PromptButton::Abort},
      {"component list missing", "RADAN", "multi components", (Input() / "multicomponents.gone").string(),
       "error during assigning multicomponent file " + (Input() / "multicomponents.gone").string(),
       PromptKind::Error, PromptButton::Abort},
      {"component line unreadable", "RADAN", "multi components", text("multicomponents.bad", "R1.DZT 0 0 x\n"),
       "error during reading multicomponent file " + (Input() / "multicomponents.bad").string(), PromptKind::Error,
       PromptButton::Abort},
      {"listed recording missing", "RADAN", "multi components",
       text("multicomponents.txt", "R1.DZT 0 0 3 0 90 -90\nR9.DZT 0 0 3 0 90 -90\n"),
       "at least one datafile does not exist - please check", PromptKind::Error, PromptButton::Abort},
      {"name too long", "RADAN", "several lines", text("LONG.LST", longName + "\n"),
       "length of original filename (without path) must not exceed 80 characters - please check", PromptKind::Error,
       PromptButton::Ok},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Choose("RADAN");
    Pick(Dialog().ConvSequBox, c.mode);
    Dialog().InputFormatBox->setCurrentText(c.format);
    emit Dialog().InputFormatBox->textActivated(c.format);
    const std::vector<vtest::ReadProfile> out = Convert(c.chosen);
    chooser_->answers.clear();
    EXPECT_TRUE(out.empty());
    ASSERT_EQ(prompter_->shown.size(), 1u);
    EXPECT_EQ(prompter_->shown[0].text, c.message);
    EXPECT_EQ(prompter_->shown[0].kind, c.kind);
    EXPECT_EQ(prompter_->shown[0].button, c.button);
    EXPECT_TRUE(program_->DataAnalysisWindow().isEnabled()) << "the windows are enabled again";
  }
}

// Each format gives the shared option boxes and edits its own meaning; what
// the user sees after choosing it in the format box.
TEST_F(ImportDialogInProgramTest, FormatChoicesSetTheirOptions) {
  TDataImport& d = Dialog();
  const auto shown = [&](QWidget* w) { return !w->isHidden(); };

  Pick(d.InputFormatBox, "SEGY");
  EXPECT_TRUE(shown(d.SEGYCoordinates));
  Pick(d.InputFormatBox, "SEG2");
  EXPECT_EQ(d.ReadFileHeader->text(), "correct ampl.");
  EXPECT_TRUE(d.ReadFileHeader->isEnabled() && shown(d.ReadFileHeader));
  EXPECT_FALSE(shown(d.SEGYCoordinates));
  EXPECT_TRUE(d.TimeResamplingEdit->isEnabled());

  Pick(d.InputFormatBox, "RADAN");
  EXPECT_TRUE(shown(d.MinMarkerEdit) && shown(d.MaxMarkerEdit));
  EXPECT_EQ(d.MinMarkerEdit->text(), "57471");
  EXPECT_EQ(d.MaxMarkerEdit->text(), "61184");

  Pick(d.InputFormatBox, "BITMAP");
  EXPECT_TRUE(d.TimeIncrementEdit->isEnabled());
  for (QLineEdit* e : {d.SampleNumberEdit, d.FileHeaderEdit, d.TraceHeaderEdit}) EXPECT_FALSE(e->isEnabled());

  Pick(d.ConvSequBox, "several lines");
  Pick(d.InputFormatBox, "3D-Radar");
  EXPECT_EQ(d.ConvSequBox->currentText(), "3D-file equidistant");
  EXPECT_EQ(d.SwapBytesBoolean->text(), "3dr-format");
  Pick(d.ConvSequBox, "parallel lines");
  Pick(d.InputFormatBox, "3D-Radar");
  EXPECT_EQ(d.ConvSequBox->currentText(), "parallel lines");

  Pick(d.InputFormatBox, "FD-total wavefield");
  EXPECT_EQ(d.ConvSequBox->currentText(), "no");
  EXPECT_FALSE(d.ConvSequBox->isEnabled());
  Pick(d.InputFormatBox, "SEGY");
  EXPECT_TRUE(d.ConvSequBox->isEnabled());

  if (!d.ReadFileHeader->isChecked()) d.ReadFileHeader->click();
  EXPECT_FALSE(shown(d.SEGYDataFormat));
  d.ReadFileHeader->click();
  ASSERT_FALSE(d.ReadFileHeader->isChecked());
  EXPECT_TRUE(shown(d.SEGYDataFormat));
  EXPECT_TRUE(d.ReadTraceHeader->isChecked());
  EXPECT_FALSE(shown(d.ReadTraceHeader));

  Pick(d.InputFormatBox, "UTSI");
  EXPECT_EQ(d.SampleNumberEdit->text(), "256");
  EXPECT_EQ(d.TimeDimBox->currentText(), "ns");
  EXPECT_EQ(d.MinMarkerEdit->toolTip(), "enter the character or AnsiString which is interpreted as a distance marker");
  for (const auto& m : prompter_->shown) ADD_FAILURE() << m.text;
}

// The kind of trace-header update shows the options that belong to it.
TEST_F(ImportDialogInProgramTest, UpdateKindShowsItsOptions) {
  TDataImport& d = Dialog();
  Choose("RADAN");
  const auto shown = [&](QWidget* w) { return !w->isHidden(); };
  const auto kind = [&](const char* text) {
    const int at = d.UpdateTraceHeaders->findText(text);
    ASSERT_GE(at, 0) << text;
    d.UpdateTraceHeaders->setCurrentIndex(at);
    emit d.UpdateTraceHeaders->activated(at);
  };
  struct Case {
    const char* kind;
    bool noDegree, blankLines;
    const char* blankCaption;
    bool radios, oneFile;
  } cases[] = {
      {"GPS-times", true, true, "max.dev.time 1s", true, false},
      {"IDS-GPS", true, true, "consider blank lines", true, false},
      {"Geode-GPS", false, false, "", true, false},
      {"WSKTRANS-GPS", false, false, "", true, true},
      {"ASCII-file", false, false, "", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    kind(c.kind);
    EXPECT_EQ(shown(d.NoDegreeConversion), c.noDegree);
    EXPECT_EQ(shown(d.ConsiderBlankGPSLines), c.blankLines);
    if (c.blankLines) EXPECT_EQ(d.ConsiderBlankGPSLines->text(), c.blankCaption);
    EXPECT_EQ(shown(d.GPSLatitudeCoordinate), c.radios);
    EXPECT_EQ(shown(d.UTMLatitudeCoordinate), c.radios);
    EXPECT_EQ(shown(d.GPSReadFromoneSingleFile), c.oneFile);
    EXPECT_TRUE(d.UTMConversion->isEnabled());
  }
  Pick(d.DataTypeBox, "single shot");
  kind("fileheader");
  EXPECT_TRUE(shown(d.OffsetOnXPostition));
  kind("no");
  EXPECT_FALSE(shown(d.OffsetOnXPostition));

  ASSERT_EQ(d.UTMConversion->count(), 7);
  EXPECT_EQ(d.UTMConversion->itemText(5), "Swiss CH1903+_LV95");
  EXPECT_EQ(d.UTMConversion->itemText(6), "Swiss CH1903+_LV03");
  Pick(d.InputFormatBox, "3D-Radar");
  EXPECT_EQ(d.UpdateTraceHeaders->currentText(), "3D-Radar-GPS");
}

// The geometry checks of "Convert to Vorlen": a refused geometry asks for no
// file; an accepted one goes on to the file choice.
TEST_F(ImportDialogInProgramTest, GeometryChecksBeforeTheFileChoice) {
  TDataImport& d = Dialog();
  struct Case {
    const char* what;
    const char* dataType;
    const char* direction;
    const char* constant;
    const char* distance;
    const char* time;
    std::string message;
  } cases[] = {
      {"direction = constant", "const.offset", "x", "X", "METER", "ns",
       "profile direction = profile constant - please change"},
      {"shot data set their own axes", "single shot", "x", "X", "METER", "ns", ""},
      {"unknown distance unit", "const.offset", "X", "Y", "1/METER", "ns",
       "distance dimension not specified - please change"},
      {"no time unit", "const.offset", "X", "Y", "METER", "", "time dimension not specified - please change"},
      {"time slices need no time unit", "timeslice", "X", "Y", "METER", "", ""},
      {"depth data", "const.offset", "X", "Y", "METER", "METER", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Choose("RADAN");
    Pick(d.DataTypeBox, c.dataType);
    Pick(d.ProfDirBox, c.direction);
    Pick(d.ProfConstBox, c.constant);
    Pick(d.DistDimBox, c.distance);
    Pick(d.TimeDimBox, c.time);
    prompter_->shown.clear();
    chooser_->asked.clear();
    chooser_->answers.clear();
    d.StartConversion->click();
    if (c.message.empty()) {
      for (const auto& m : prompter_->shown) ADD_FAILURE() << m.text;
      EXPECT_EQ(chooser_->asked.size(), 1u) << "the files are asked for";
    } else {
      ASSERT_EQ(prompter_->shown.size(), 1u);
      EXPECT_EQ(prompter_->shown[0].text, c.message);
      EXPECT_EQ(prompter_->shown[0].button, PromptButton::Ok);
      EXPECT_TRUE(chooser_->asked.empty());
    }
  }
}

// "apply processing flow" runs the project's import flow on the new profile;
// the flow writes its result under the profile's processed name only to put
// it in the profile's place. A processed profile of that name and label that
// the user made before is no part of the import: it stays byte for byte,
// whether the flow ran, a step refused or the run was cancelled, and nothing
// else is left beside it. The new profile holds the flow's result when the
// flow ran and the recording as read when it did not.
TEST_F(ImportDialogInProgramTest, AnImportFlowLeavesAnEarlierProcessedProfileAsItWas) {
  WriteFreeRecording(Input() / "FREE.DAT");
  Choose("FREE 16BIT");
  TypeFreeCounts();
  const std::vector<vtest::ReadProfile> read = Convert(Input() / "FREE.DAT");
  for (const auto& m : prompter_->shown) ADD_FAILURE() << m.text;
  ASSERT_EQ(read.size(), 1u);
  ASSERT_EQ(read[0].traces, kFreeTraces);

  // The profile's processed name: its own name with the current label.
  std::string stem;
  for (const auto& e : fs::directory_iterator(Project() / "ROHDATA"))
    if (e.path().extension() == ".DAT") stem = e.path().stem().string();
  ASSERT_EQ(stem, "FREE____");
  std::string label = std::to_string(CurrentStep.ProcessingLabelNumber);
  if (label.size() < 2) label = "0" + label;
  const fs::path procData = Project() / "PROCDATA";
  const std::map<std::string, std::vector<uint8_t>> earlier = {
      {stem + "." + label + "T", std::vector<uint8_t>(3000, 0xA5)},
      {stem + "." + label + "R", std::vector<uint8_t>(3568, 0x3C)},
  };
  const auto flowOf = [](std::initializer_list<TProcessingFlowEntry> steps) {
    TProcessingFlow flow{};
    std::copy(steps.begin(), steps.end(), flow.begin());
    return flow;
  };
  const auto step = [](const char* name, float v1 = 0, float v2 = 0) {
    TProcessingFlowEntry e;
    e.SetName(name);
    e.Value[0] = v1;
    e.Value[1] = v2;
    return e;
  };
  const struct Case {
    const char* what;
    TProcessingFlow flow;
    bool cancel;
    bool processed;
    const char* message;
  } cases[] = {
      {"the flow runs", flowOf({step("square")}), false, true, nullptr},
      {"a step refuses", flowOf({step("square"), step("bandpassbutterworth", 500, 100)}), false, false,
       "lower cutoff 500 above upper cutoff 100"},
      {"cancelled", flowOf({step("square"), step("square")}), true, false, nullptr},
  };
  if (!Dialog().ApplyProcessingFlow->isChecked()) Dialog().ApplyProcessingFlow->click();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& [name, bytes] : earlier) vtest::WriteBytes(procData / name, bytes);
    {
      std::vector<uint8_t> bytes(kFlowBytes);
      PackFlow(c.flow, bytes.data());
      vtest::WriteBytes(Project() / "importprocessingflow.pfl", bytes);
    }
    ScopedRecordingProgress status;
    // Cancel is clicked once, while the status window shows the flow at work.
    bool clicked = false;
    vtest::CancelOnceAfterLine(status.get(), "processing file 1 of 1 files", c.cancel, clicked);
    const std::vector<vtest::ReadProfile> out = Convert(Input() / "FREE.DAT");
    EXPECT_EQ(clicked, c.cancel);
    if (c.message) EXPECT_TRUE(prompter_->sawText(c.message));
    if (!c.message && !c.cancel)
      for (const auto& m : prompter_->shown) ADD_FAILURE() << m.text;
    EXPECT_EQ(vtest::FilesBelow(procData), earlier) << "the earlier processed profile, and nothing beside it";
    for (const auto& [name, bytes] : vtest::FilesBelow(Project()))
      EXPECT_TRUE(name.find('~') == std::string::npos && name.find("flowkeep") == std::string::npos) << name;
    ASSERT_EQ(out.size(), 1u);
    ASSERT_EQ(out[0].data.size(), read[0].data.size());
    for (size_t t = 0; t < read[0].data.size(); ++t) {
      ASSERT_EQ(out[0].data[t].size(), read[0].data[t].size());
      for (size_t k = 0; k < read[0].data[t].size(); ++k) {
        const float v = read[0].data[t][k];
        ASSERT_FLOAT_EQ(out[0].data[t][k], c.processed ? v * v : v) << "trace " << t + 1 << " sample " << k + 1;
      }
    }
  }
}

// The program started anew, the dialog not yet opened.
class ImportDialogStartTest : public ImportDialogTest {
 protected:
  // The distance unit the dialog shows.
  static std::string ShownUnit() { return DataImport->DistDimBox->currentText().toStdString(); }
  // "Convert to Vorlen" on File; the messages shown and the profiles written.
  std::vector<vtest::ReadProfile> Convert(const fs::path& File) {
    prompter_->shown.clear();
    chooser_->answers.push_back({File.string()});
    DataImport->StartConversion->click();
    std::vector<vtest::ReadProfile> profiles;
    for (const auto& e : fs::directory_iterator(Project() / "ROHDATA"))
      if (e.path().extension() == ".DAT") profiles.push_back(vtest::ReadConvertedProfile(e.path().string()));
    return profiles;
  }
};

// The distance unit the program starts with, METER unless the settings file
// stores FOOT, is the one the dialog shows, through File > Import and the 2D
// window's "import" button alike, and a conversion writes when the user
// leaves the unit alone.
TEST_F(ImportDialogStartTest, AFreshStartConvertsWithTheStartUpUnit) {
  const struct Case {
    const char* what;
    std::string settings;
    const char* unit;
  } cases[] = {
      {"no settings file", "", "METER"},
      {"FOOT stored", "[global settings]\r\ndef. distance dimension=FOOT\r\n", "FOOT"},
      {"no unit stored", "[global settings]\r\ndef. distance dimension=\r\n", "METER"},
      {"a unit of no use stored", "[global settings]\r\ndef. distance dimension=1/METER\r\n", "METER"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    if (!c.settings.empty()) WriteSettings(c.settings);
    ASSERT_NO_FATAL_FAILURE(StartWithImportDialog());
    EXPECT_EQ(ShownUnit(), c.unit);
    fs::create_directories(Input());
    WriteFreeRecording(Input() / "FREE.DAT");
    TDataImport& d = *DataImport;
    PickOffered(d.InputFormatBox, "FREE 16BIT");
    PickOffered(d.FileNameSpecBox, "original name");
    TypeFreeCounts();
    const std::vector<vtest::ReadProfile> out = Convert(Input() / "FREE.DAT");
    for (const auto& m : prompter_->shown) ADD_FAILURE() << m.text;
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].traces, kFreeTraces);
    EXPECT_EQ(Profile.DistanceDimension, c.unit) << "the unit of the profile written";
    // The 2D window's "import" button opens the same dialog with the same unit.
    DataImport->close();
    TDataAnalysis& window = program_->DataAnalysisWindow();
    ASSERT_EQ(window.SpeedButton24->text(), "import");
    window.SpeedButton24->click();
    ASSERT_TRUE(DataImport->isVisible());
    EXPECT_EQ(ShownUnit(), c.unit);
  }
}

// A user returning to a project finds its last conversion's settings
// (MESSROH.PAR) in the dialog when it first shows, and a conversion takes
// them; while the program stays in the project the dialog keeps what the
// user gave it since.
TEST_F(ImportDialogStartTest, TheFirstShowTakesTheProjectsLastConversion) {
  ASSERT_NO_FATAL_FAILURE(StartIn2DWindow());
  // A project's MESSROH.PAR of a line along x from StartX to EndX.
  const auto writeLastConversion = [](const fs::path& project, double startX, double endX, int32_t line) {
    LineSpec last;
    last.samples = kFreeSamples;
    last.timeIncrement = 0.25f;
    last.traceIncrement = float((endX - startX) / (last.traces - 1));
    last.adjust = [=] {
      AxesAlongX();
      Profile.ProfileDataType = 0;
      Profile.StartX = startX;
      Profile.EndX = endX;
      Profile.LineNumber = line;
    };
    WriteLineAt(project / "ROHDATA" / "MESSROH.DAT", last);
    fs::remove(project / "ROHDATA" / "MESSROH.DAT");
  };
  writeLastConversion(Project(), 12.5, 37.5, 7);
  program_->DataAnalysisWindow().import1->trigger();
  ASSERT_NE(DataImport, nullptr);
  TDataImport& d = *DataImport;
  QCoreApplication::processEvents();  // its activation reads the controls back
  const auto text = [](QLineEdit* e) { return e->text().toStdString(); };
  EXPECT_EQ(text(d.XStartEdit), "12.5");
  EXPECT_EQ(text(d.XEndEdit), "37.5");
  EXPECT_EQ(text(d.NumberEdit), "7");
  EXPECT_EQ(text(d.TimeIncrementEdit), "0.25");
  EXPECT_EQ(text(d.SampleNumberEdit), std::to_string(kFreeSamples));

  fs::create_directories(Input());
  WriteFreeRecording(Input() / "FREE.DAT");
  PickOffered(d.InputFormatBox, "FREE 16BIT");
  PickOffered(d.FileNameSpecBox, "original name");
  Type(d.FileHeaderEdit, std::to_string(kFreeFileHeader));
  Type(d.TraceHeaderEdit, std::to_string(kFreeTraceHeader));
  const std::vector<vtest::ReadProfile> out = Convert(Input() / "FREE.DAT");
  for (const auto& m : prompter_->shown) ADD_FAILURE() << m.text;
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].samples, kFreeSamples);
  EXPECT_FLOAT_EQ(out[0].timeIncrement, 0.25f);
  EXPECT_EQ(out[0].lineNumber, 7);

  // Shown again in the same project: what the user typed, not the file.
  Type(d.NumberEdit, "9");
  d.close();
  program_->DataAnalysisWindow().import1->trigger();
  QCoreApplication::processEvents();
  EXPECT_EQ(text(d.NumberEdit), "9");

  // Another project chosen: its last conversion.
  vtest::ProfileFixture other;
  CreateProjectFolders(other.root().string());
  writeLastConversion(other.root(), 2.5, 5, 3);
  d.close();
  AnswerNextModalWindowAs<TProjectdirectory>([&other](TProjectdirectory& chooser) {
    chooser.SetDirectory(other.root().string());
    chooser.ConfirmProjectButtonClick();
  });
  program_->MainWindow().ProjectDir1->trigger();
  ASSERT_TRUE(fs::equivalent(FromStoredName(Dirs.ProjectDirectory), other.root()));
  program_->DataAnalysisWindow().import1->trigger();
  QCoreApplication::processEvents();
  EXPECT_EQ(text(d.XStartEdit), "2.5");
  EXPECT_EQ(text(d.XEndEdit), "5");
  EXPECT_EQ(text(d.NumberEdit), "3");
}

// A disk that fills while recordings are combined into one line from the
// dialog, at every point from the last traces to behind the report (which
// lists each of the 40 recordings, so it needs pages of its own): the
// import report in the project always describes the profiles beside it.
// Either the new profile is there whole and the report names it, or nothing
// of the run is left and the report of the run before stays; a full disk is
// told once.
TEST_F(ImportDialogStartTest, TheReportDescribesWhatAFullDiskLeft) {
  ASSERT_NO_FATAL_FAILURE(StartWithImportDialog());
  fs::create_directories(Input());
  vtest::DztRecipe recording;
  recording.samples = 512;
  recording.scans = 2;
  vtest::WriteBytes(Input() / "OTHER.DZT", vtest::BuildDzt(recording));
  Choose("RADAN");
  const std::vector<vtest::ReadProfile> earlier = Convert(Input() / "OTHER.DZT");
  ASSERT_EQ(earlier.size(), 1u);
  constexpr int kRecordings = 40;
  std::vector<std::string> names;
  for (int k = 1; k <= kRecordings; ++k) {
    const fs::path name = Input() / ("R" + std::to_string(10 + k) + ".DZT");
    vtest::WriteBytes(name, vtest::BuildDzt(recording));
    names.push_back(name.string());
  }
  Pick(DataImport->ConvSequBox, "combine lines/shots");
  const auto before = vtest::FilesBelow(Project());
  ASSERT_TRUE(before.count("IMPORT.REP"));
  const int64_t record = TraceRecordSizeFor(earlier[0].formatCode, earlier[0].samples);
  const int64_t line = record * recording.scans * kRecordings;
  for (int64_t free = line - 4 * 4096; free <= line + 16 * 4096; free += 4096) {
    SCOPED_TRACE("free " + std::to_string(free));
    // The child paints with the pool's threads; those the parent kept idle
    // are not copied by the fork and would never take its work.
    QThreadPool::globalInstance()->waitForDone();
    const vtest::SmallDiskRun run = vtest::RunOnSmallDisk(Project(), uint64_t(free), [&] {
      chooser_->answers.push_back(names);
      DataImport->StartConversion->click();
    });
    if (!run.available) GTEST_SKIP() << "no file system of a limited size can be made here";
    ASSERT_TRUE(run.finished);
    auto after = run.files;
    const std::string report(after["IMPORT.REP"].begin(), after["IMPORT.REP"].end());
    std::vector<std::string> made;
    for (const auto& [name, bytes] : after)
      if (name.rfind("ROHDATA/", 0) == 0 && !before.count(name)) made.push_back(name);
    if (!made.empty()) {
      ASSERT_EQ(made.size(), 2u) << ::testing::PrintToString(made);
      const std::string data = made[0].substr(made[0].size() - 4) == ".DAT" ? made[0] : made[1];
      EXPECT_EQ(int64_t(after[data].size()), line) << "whole";
      EXPECT_NE(report.find(data.substr(8)), std::string::npos) << "the report names the profile";
    } else {
      EXPECT_EQ(after["IMPORT.REP"], before.at("IMPORT.REP")) << "the report of the run before";
      EXPECT_EQ(run.messages, std::vector<std::string>{"disk full"});
    }
    EXPECT_LE(run.messages.size(), 1u) << ::testing::PrintToString(run.messages);
    for (const auto& [name, bytes] : after)
      EXPECT_TRUE(name.find(".tmp~") == std::string::npos && name.find(".old~") == std::string::npos) << name;
  }
}

}  // namespace
