// The import dialog's start: the input names from the file dialog, list
// files, geometry lists and multi-component files, the checks before a
// conversion, and the ways out, every one of which enables the windows again.
#include <gtest/gtest.h>

#include <QWidget>
#include <fstream>

#include "ConversionTestBase.h"
#include "import/ImportDialog.h"
#include "import/ImportStart.h"
#include "platform/FileChooser.h"
#include "support/ModalAnswers.h"
#include "support/TempFolder.h"
#include "support/TestApplication.h"

namespace {

// Runs the start of an import without a user: a scripted file chooser and prompter give the
// answers, and RecordingStart notes what the conversion asks of the surrounding program. Tests
// write small recordings, set the global Import and Profile state, and let Start bring the dialog
// model in line before the conversion begins. Results are read from the name list, the error flag,
// the messages and the files in the raw data folder. Reading a list file and ordering chosen names
// are also tested directly, without the fixture.
struct RecordingStart : ImportStartServices {
  bool enabled = true;
  // Needed beside the flag above, which starts as true: the count proves that the windows were
  // disabled in between and then enabled again.
  int disabledTimes = 0;
  int tables = 0, tapes = 0;
  void SetModuleWindowsEnabled(bool Enabled) override {
    enabled = Enabled;
    if (!Enabled) ++disabledTimes;
  }
  void ShowTraceHeaderTable() override { ++tables; }
  void ShowTapeDialog() override { ++tapes; }
};

void WriteText(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  // Binary mode keeps the line ends as the test gives them, LF or CR LF. The stream is a temporary
  // that closes with the statement, so the file is complete when the function returns.
  std::ofstream(file, std::ios::binary) << text;
}

std::vector<std::string> ListedNames() {
  // Names occupy 1 to FileNameListCount; index 0 is not part of the list.
  return {Import.FileNameList.begin() + 1, Import.FileNameList.begin() + 1 + Import.FileNameListCount};
}

class ImportStartTest : public ConversionTest {
 protected:
  void SetUp() override {
    ConversionTest::SetUp();
    Profile.TimeDimension = "ns";
    // The model is created on top of the state the base class prepared. The naming settings are
    // written after it, and the second call below adapts the model to them.
    ImportDialogFormCreate(m);
    Profile.FileNameSpecification = "original name";
    Files.TimeSliceBaseName.clear();
    AdaptImportDialog(m);
  }
  void Start() {
    // Tests change the global state directly, so the model has to be adapted to it first. A test
    // that types into the model itself calls StartImportConversion without this step.
    AdaptImportDialog(m);
    StartImportConversion(m, services);
  }
  void Dzt(const std::string& name, int scans = 10) {
    vtest::DztRecipe d;
    d.scans = scans;
    Write(name, d);
  }

  TImportDialogModel m;
  RecordingStart services;
  ScopedScriptedFileChooser chooser;
};

// Blanks inside a name are dropped like those around it, so " A 1.DZT" reads as A1.DZT, and lines
// left empty add no name. At most 5000 names are kept.
TEST(ImportListFile, NamesAndTheLimit) {
  ScopedScriptedPrompter prompter;
  const fs::path file = UniqueTempPath("import-list") / "FILES.LST";
  std::string many, exact;
  // One name more than the limit, with CR LF; the next loop stops exactly at the limit and uses
  // LF.
  for (int i = 1; i <= 5001; ++i) many += "L" + std::to_string(i) + ".DZT\r\n";
  for (int i = 1; i <= 5000; ++i) exact += "L" + std::to_string(i) + ".DZT\n";
  struct Case {
    const char* what;
    std::string text;
    size_t count;
    // The NUL in the first case is appended as a character, since a literal would end at it. The
    // warning depends on whether a line follows the 5000th name: an empty one is enough, while the
    // line end of the 5000th itself is not.
    std::string first, last;
    bool warned;
  } cases[] = {
      {"blanks, tabs and NULs", std::string(" A 1.DZT \t\r\n\r\n\t\t\nB.DZT") + '\0' + "\n   \n", 2, "A1.DZT", "B.DZT",
       false},
      {"5001 names", many, 5000, "L1.DZT", "L5000.DZT", true},
      {"5000 names and an empty line", exact + "\n", 5000, "L1.DZT", "L5000.DZT", true},
      {"exactly 5000 names", exact, 5000, "L1.DZT", "L5000.DZT", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    prompter->clear();
    WriteText(file, c.text);
    std::vector<std::string> names;
    // Reaching the limit still counts as success: the call returns true with the first 5000 names,
    // and just the message tells the difference.
    ASSERT_TRUE(ReadImportListFile(file.string(), names));
    EXPECT_EQ(names.size(), c.count);
    EXPECT_EQ(names.front(), c.first);
    EXPECT_EQ(names.back(), c.last);
    EXPECT_EQ(prompter->sawText("max number of 5000 datasets reached"), c.warned);
  }
  std::vector<std::string> names;
  // A file that does not exist is the failing case, told by the return value and a message with
  // the full path.
  EXPECT_FALSE(ReadImportListFile((file.parent_path() / "NONE.LST").string(), names));
  EXPECT_TRUE(prompter->sawText("error during assigning list file " + (file.parent_path() / "NONE.LST").string()));
  fs::remove_all(file.parent_path());
}

// The paths are 8, 9 and 10 characters long. Yes orders them by length, which puts A9 before A10;
// No keeps plain text order, where A10 comes first because "1" sorts before "9".
TEST(ImportListFile, NamesOfDifferentLengthsAskForTheirOrder) {
  const std::string question = "filenames have different lengths - sorting may be incorrect - resort based on "
                               "filenamelengths?";
  struct Case {
    PromptAnswer answer;
    std::vector<std::string> order;
  } cases[] = {{PromptAnswer::Yes, {"/a/B.DAT", "/a/A9.DAT", "/a/A10.DAT"}},
               {PromptAnswer::No, {"/a/A10.DAT", "/a/A9.DAT", "/a/B.DAT"}}};
  for (const Case& c : cases) {
    // Made anew for each case, so the question found below was asked by this call.
    ScopedScriptedPrompter prompter;
    prompter->answers = {c.answer};
    EXPECT_EQ(OrderChosenImportFiles({"/a/B.DAT", "/a/A10.DAT", "/a/A9.DAT"}), c.order);
    EXPECT_TRUE(prompter->sawText(question));
  }
  ScopedScriptedPrompter prompter;
  // Equal lengths raise no question, and the names are sorted all the same.
  EXPECT_EQ(OrderChosenImportFiles({"/a/b2.DAT", "/a/B1.DAT"}), (std::vector<std::string>{"/a/B1.DAT", "/a/b2.DAT"}));
  EXPECT_TRUE(prompter->shown.empty());
}

// The chooser returns the files unsorted and the prompter answers Yes, so the list is expected by
// name length: B, A9, A10.
TEST_F(ImportStartTest, ChosenFilesBecomeProfilesInTheirOrder) {
  Dzt("B.DZT", 5);
  Dzt("A10.DZT", 6);
  Dzt("A9.DZT", 7);
  Import.ImportCombineMode = "several lines";
  // The outer braces hold one answer per dialog, the inner ones the files picked in it.
  chooser->answers = {{Input("B.DZT").string(), Input("A10.DZT").string(), Input("A9.DZT").string()}};
  prompter->answers = {PromptAnswer::Yes};
  Start();
  ASSERT_EQ(chooser->asked.size(), 1u);
  EXPECT_EQ(chooser->asked[0].kind, FileDialogKind::OpenMulti);
  EXPECT_EQ(chooser->asked[0].request.Filter, "GSSI dzt-files|*.dzt|original data|*.*|file list|*.lst");
  EXPECT_EQ(ListedNames(), (std::vector<std::string>{"B.DZT", "A9.DZT", "A10.DZT"}));
  // The folder of the chosen files becomes the import directory, stored without a trailing
  // separator; the list holds the bare names.
  EXPECT_EQ(Dirs.ImportDirectory, Input("").parent_path().string());
  EXPECT_FALSE(Import.ImportErrorFlag);
  EXPECT_EQ(RawFiles().size(), 3u);
  EXPECT_EQ(services.disabledTimes, 1);
  EXPECT_TRUE(services.enabled);
}

TEST_F(ImportStartTest, ListFilesAndTheirNames) {
  Dzt("ONE.DZT");
  Dzt("TWO.DZT");
  // Leading blanks and tabs, an empty line and a trailing blank are mixed in, and two plain names
  // have to come out.
  WriteText(Input("FILES.LST"), " ONE.DZT\r\n\r\n\tTWO.DZT \r\n");
  Import.ImportCombineMode = "several lines";
  chooser->answers = {{Input("FILES.LST").string()}};
  Start();
  EXPECT_EQ(ListedNames(), (std::vector<std::string>{"ONE.DZT", "TWO.DZT"}));
  EXPECT_EQ(RawFiles().size(), 2u);

  // In mode "no" the list is the data file itself.
  for (const fs::path& f : RawFiles()) fs::remove(f);
  Import.ImportCombineMode = "no";
  chooser->answers = {{Input("FILES.LST").string()}};
  Start();
  // Requests add up over both runs, so the last one belongs to mode "no", which lets the user pick
  // a single file.
  EXPECT_EQ(chooser->asked.back().kind, FileDialogKind::OpenSingle);
  EXPECT_EQ(ListedNames(), std::vector<std::string>{"FILES.LST"});
}

// A list may name a recording in another folder. The name stays in the list as read, folder part
// included, but that part must not carry over to where the output is written.
TEST_F(ImportStartTest, NamesFromListsStayInsideTheProjectsRawData) {
  Dzt("ONE.DZT");
  fs::create_directories(project.root() / "other");
  vtest::DztRecipe d;
  vtest::WriteBytes(project.root() / "other" / "TWO.DZT", vtest::BuildDzt(d));
  WriteText(Input("FILES.LST"), "ONE.DZT\n../other/TWO.DZT\n");
  Import.ImportCombineMode = "several lines";
  chooser->answers = {{Input("FILES.LST").string()}};
  Start();
  EXPECT_EQ(ListedNames(), (std::vector<std::string>{"ONE.DZT", "../other/TWO.DZT"}));
  // Searches the whole project, not just the raw data folder, so a .DAT written beside TWO.DZT
  // would be found.
  for (const auto& e : fs::recursive_directory_iterator(project.root())) {
    if (e.path().extension() == ".DAT") {
      EXPECT_EQ(e.path().parent_path(), project.rawData()) << e.path();
    }
  }
  EXPECT_TRUE(services.enabled);
}

TEST_F(ImportStartTest, WaysOutBeforeAnyConversion) {
  // With its extension the name has 85 characters, over the limit of 80.
  const std::string longName = std::string(81, 'N') + ".DZT";
  Dzt(longName);
  Dzt("OK.DZT");
  // One of the two component files exists; a single missing one is enough to stop the import.
  WriteText(Input("multicomponents.txt"), "OK.DZT 0 0 3 0 90 -90\nMISSING.DZT 0 0 3 0 90 -90\n");
  struct Case {
    const char* what;
    std::function<void()> setup;
    // An empty list of answers leaves the dialog without a choice, which is how the cancelled case
    // works. An empty message means that no text is checked.
    std::vector<std::vector<std::string>> answers;
    std::string message;
    // Not every way out raises the error flag. Cancelling, a missing format and the file name
    // checks leave it false; an unknown format, a missing component file and a missing distance
    // dimension set it.
    bool flagged;
  } cases[] = {
      {"no format", [] { Import.ImportFormat.clear(); }, {}, "no input format specified - please enter wanted input format",
       false},
      {"cancelled", [] {}, {}, "", false},
      {"long name", [] {}, {{Input(longName).string()}},
       "length of original filename (without path) must not exceed 80 characters - please check", false},
      {"unknown format", [] { Import.ImportFormat = "GEOTEL"; }, {{Input("OK.DZT").string()}},
       "sorry format GEOTEL is not implemented until now", true},
      {"missing component file", [] { Import.ImportCombineMode = "multi components"; },
       {{Input("multicomponents.txt").string()}}, "at least one datafile does not exist - please check", true},
      {"typed name with a folder",
       [] {
         Profile.FileNameSpecification = "manual input";
         Files.TimeSliceBaseName = "../LINE";
       },
       {{Input("OK.DZT").string()}}, "the file name \"../LINE\" may not contain \"\\\", \"/\" or \"..\"", false},
      // Manual input restored from the settings comes without its name.
      {"typed name left empty",
       [] {
         Profile.FileNameSpecification = "manual input";
         Files.TimeSliceBaseName.clear();
       },
       {{Input("OK.DZT").string()}}, "file name not specified", false},
      {"geometry values", [] { Profile.DistanceDimension = "1/METER"; }, {{Input("OK.DZT").string()}},
       "distance dimension not specified - please change", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    prompter->clear();
    // Back to a state that would convert, because the setup of the case before has changed the
    // globals. The setup comes after it and the model is adapted last, so that it sees the faulty
    // value.
    Import.ImportFormat = "RADAN";
    Import.ImportCombineMode = "no";
    Import.ImportErrorFlag = false;
    Profile.FileNameSpecification = "original name";
    Files.TimeSliceBaseName.clear();
    Profile.DistanceDimension = "METER";
    c.setup();
    AdaptImportDialog(m);
    chooser->answers.assign(c.answers.begin(), c.answers.end());
    StartImportConversion(m, services);
    if (!c.message.empty()) {
      EXPECT_TRUE(prompter->sawText(c.message));
    }
    EXPECT_EQ(Import.ImportErrorFlag, c.flagged);
    // Holds for every case: whatever stops the import does so before an output file appears.
    EXPECT_TRUE(RawFiles().empty());
    EXPECT_TRUE(services.enabled) << "the windows are enabled again";
  }
}

TEST_F(ImportStartTest, GeometryFileListNamesItsRecordings) {
  Dzt("ONE.DZT");
  const fs::path list = project.root() / "ASCII" / "geometry.txt";
  // The recording's name is the first word of a line. Both the empty line and the one of blanks
  // are passed over.
  WriteText(list, "ONE.DZT X Y 0 10 0 0\n\n   \n");
  Import.ImportCombineMode = "geometry filelist";
  chooser->answers = {{list.string()}};
  Start();
  ASSERT_FALSE(chooser->asked.empty());
  EXPECT_EQ(chooser->asked[0].kind, FileDialogKind::OpenSingle);
  EXPECT_EQ(chooser->asked[0].request.Filter, "geometry files|geometry.*");
  EXPECT_EQ(ListedNames(), std::vector<std::string>{"ONE.DZT"});
  // The path of the list is kept here in this mode too, although the field is named for
  // multi-component files, and the list's own folder becomes the import directory.
  EXPECT_EQ(Import.MultiComponentFileName, list.string());
  EXPECT_EQ(Dirs.ImportDirectory, project.root().string() + "/ASCII");
  EXPECT_TRUE(services.enabled);
}

TEST_F(ImportStartTest, ShotDataOpensTheTraceHeaderTableAndTapeHasItsDialog) {
  Dzt("ONE.DZT");
  Profile.ProfileDataType = 1;
  chooser->answers = {{Input("ONE.DZT").string()}};
  Start();
  EXPECT_FALSE(Import.ImportErrorFlag);
  EXPECT_EQ(services.tables, 1);

  // Changing the format is enough to lead the same start to the tape dialog. The start button must
  // not stay pressed afterwards.
  Import.ImportFormat = "RADAN_TAPE";
  Start();
  EXPECT_EQ(services.tapes, 1);
  EXPECT_FALSE(m.StartConversionDown);
  ImportStartServices defaults;
  // The tape window is modal: it is closed as soon as it shows.
  TestApplication();
  QWidget* shown = nullptr;
  // Set up before the dialog opens, because the call below does not return until the modal window
  // is closed.
  AnswerNextModalWindow([&](QWidget* modal) {
    shown = modal;
    return modal->close();
  });
  defaults.ShowTapeDialog();
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->windowTitle(), "SCSI-Tape Input");
}

// A pulseEKKO line of three traces placed by its header from 0 to 1060 m,
// and a MALA line of ten traces without a trace spacing.
void WritePulseEkkoAndMala(const fs::path& folder) {
  WriteText(folder / "LINE1.HD",
            "1234\r\nfixture\r\n2024-01-01\r\nNUMBER OF TRACES   = 3\r\nNUMBER OF PTS/TRC  = 4\r\n"
            "TIMEZERO AT POINT  = 0\r\nTOTAL TIME WINDOW  = 40\r\nSTARTING POSITION  = 0\r\n"
            "FINAL POSITION     = 1060\r\nSTEP SIZE USED     = 530\r\nPOSITION UNITS     = m\r\n");
  std::vector<uint8_t> traces;
  // A trace is a header of 128 bytes, with its number from 1 as a float at the front, and four
  // samples of two bytes, low byte first. Sample s of trace t holds 10 * t + s, so the last value
  // is 23 and the file has 3 * 136 = 408 bytes.
  for (int t = 0; t < 3; ++t) {
    std::vector<uint8_t> head(128, 0);
    vtest::PutF32(head, 0, float(t + 1));
    traces.insert(traces.end(), head.begin(), head.end());
    for (int s = 0; s < 4; ++s) traces.insert(traces.end(), {uint8_t(10 * t + s), 0});
  }
  vtest::WriteBytes(folder / "LINE1.DT1", traces);
  WriteText(folder / "M1.RAD", "SAMPLES:4\r\nFREQUENCY:1000\r\n");
  // Ten traces of four samples at two bytes make 80 bytes. The header gives the samples but no
  // trace count, so the count has to come from the file size: 80 / (4 * 2) = 10.
  vtest::WriteBytes(folder / "M1.RD3", std::vector<uint8_t>(10 * 4 * 2, 1));
}

// Coordinates a recording gave (a pulseEKKO header's line range) belong to
// its profile: the fields keep the coordinates entered, and the next
// recording of another format starts from them, or from those typed since.
TEST_F(ImportStartTest, CoordinatesOfOneRecordingDoNotPlaceTheNext) {
  struct Case {
    const char* typed;  // end coordinate typed before the second conversion, if any
    float increment;    // of the MALA line
  } cases[] = {{nullptr, 1}, {"90", 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed ? c.typed : "nothing typed");
    // Called again for each case, so the second does not start from the formats, coordinates and
    // files the first left behind.
    SetUp();
    WritePulseEkkoAndMala(Input("").parent_path());
    Profile.StartX = Profile.EndX = 0;
    AdaptImportDialog(m);
    InputFormatBoxChange(m, "PULSEEKKO");
    m.ReadCoordinates.Checked() = true;
    chooser->answers = {{Input("LINE1.DT1").string()}};
    StartImportConversion(m, services);
    ASSERT_FALSE(Import.ImportErrorFlag) << (prompter->shown.empty() ? "" : prompter->shown.front().text);
    EXPECT_EQ(m.XEndEdit.Text(), "0") << "the coordinates entered are shown, not the recording's range";

    InputFormatBoxChange(m, "MALA RD3");
    m.ReadCoordinates.Checked() = false;
    // Typed into the model alone, as a user would; no AdaptImportDialog call by the test comes
    // between this and the conversion.
    if (c.typed) m.XEndEdit.Text() = c.typed;
    chooser->answers = {{Input("M1.RD3").string()}};
    StartImportConversion(m, services);
    ASSERT_FALSE(Import.ImportErrorFlag);
    std::vector<fs::path> outputs = RawFiles();
    // Both conversions write into the same folder, so the output of the MALA line is picked by the
    // start of its name.
    const auto mala = std::find_if(outputs.begin(), outputs.end(),
                                   [](const fs::path& f) { return f.filename().string().rfind("M1", 0) == 0; });
    ASSERT_NE(mala, outputs.end());
    const vtest::ReadProfile p = vtest::ReadConvertedProfile(mala->string());
    EXPECT_EQ(p.traces, 10);
    EXPECT_FLOAT_EQ(p.traceIncrement, c.increment);
  }
}

}  // namespace
