// The import report: its fixed-length records, the block of each output
// profile, and showing and saving it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "import/ImportReport.h"
#include "import/ImportServices.h"
#include "platform/FileChooser.h"
#include "platform/Numbers.h"
#include "platform/Progress.h"
#include "platform/Prompter.h"
#include "state/GlobalSettings.h"
#include "state/ImportState.h"
#include "state/ProfileState.h"
#include "state/ProgramState.h"
#include "support/ProfileFixture.h"

namespace fs = std::filesystem;

namespace {

// Checks the import report from start to finish. Tests set the global import, profile and folder
// state, let the writer run, and read IMPORT.REP back from the project folder as raw bytes. SetUp
// gives the starting values, Run plays the driver by starting the report, adding a block per
// output and closing it, and Records cuts the bytes into lines while checking the record length.
// The later tests use the file that Run leaves behind to check how it is shown and saved.
std::string ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// A stored name as the report and the messages show it: the platform's
// separators.
std::string Shown(std::string name) {
  // Run joins folder and file name with a backslash, while the report prints slashes, so expected
  // names pass through here before they are compared.
  std::replace(name.begin(), name.end(), '\\', '/');
  return name;
}

// The records of a report of width W, each checked to be W characters and CR LF.
std::vector<std::string> Records(const std::string& bytes, size_t width) {
  std::vector<std::string> lines;
  // With a width of 160 a record takes 162 bytes. The loop below stops at the last whole record,
  // so a leftover tail shows up in this check and is not read as a line.
  EXPECT_EQ(bytes.size() % (width + 2), 0u) << "every record is W + 2 bytes";
  for (size_t at = 0; at + width + 2 <= bytes.size(); at += width + 2) {
    EXPECT_EQ(bytes.substr(at + width, 2), "\r\n");
    // The padding is stripped, so an empty record and one holding nothing but blanks both come
    // back as an empty string.
    std::string text = bytes.substr(at, width);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    lines.push_back(text);
  }
  return lines;
}

class ImportReportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Has to come first: the values below are global, and whatever an earlier test left in the
    // other fields would change the report.
    ResetProgramState();
    project.MakeCurrentProject();
    Dirs.ImportDirectory = "/data/survey";
    Import.ImportCombineMode = "no";
    Profile.ProfileDataType = 0;
    Profile.NumberOfTraces = 414;
    Profile.TraceIncrement = 0.05f;
    Profile.NumberOfSamples = 75;
    Profile.TimeIncrement = 4;
    // The end follows from the traces: 414 of them at 0.05 span 413 * 0.05 = 20.65, and 12.5 +
    // 20.65 = 33.15.
    Profile.StartX = 12.5;
    Profile.EndX = 33.15;
    Profile.StartY = -3;
    Profile.EndY = -3;
    Profile.StartZ = 0;
    Profile.EndZ = 123456789.125;
  }
  // A run of the driver: the report started, one block per output.
  std::vector<std::string> Run(const std::vector<int>& inputNumbers, int32_t width = kImportReportWidth) {
    ImportReportFile report;
    EXPECT_TRUE(StartImportReport(report, width));
    std::string buffer;
    for (int n : inputNumbers) {
      // The list counts from 1, so an input number is its index directly.
      Import.ImportInputFileName = Dirs.ImportDirectory + "\\" + Import.FileNameList[size_t(n)];
      Files.NewDataFileName = Dirs.RawDataDirectory + "\\LINE" + std::to_string(n) + "___.DAT";
      // One buffer serves all blocks of a run; the writer leaves its last line in it.
      WriteImportReportHeader(report, n, width, buffer);
    }
    // The result matters as much as the closing: a write that failed earlier is reported here, and
    // the file is read back on the next line.
    EXPECT_TRUE(report.Close());
    return Records(ReadBytes(project.root() / "IMPORT.REP"), size_t(width));
  }
  vtest::ProfileFixture project;
  ScopedScriptedPrompter prompter;
};

// A title and an empty record open the report, and each block takes nine records, the ninth being
// empty. Three blocks give 2 + 3 * 9 = 29 records, starting at index 2, 11 and 20.
TEST_F(ImportReportTest, ThreeSingleFilesGiveTheTitleAndThreeBlocksOfNineLines) {
  for (int i = 1; i <= 3; ++i) Import.FileNameList[size_t(i)] = "FILE" + std::to_string(i) + ".SGY";
  Import.FileNameListCount = 3;
  const std::vector<std::string> lines = Run({1, 2, 3});
  ASSERT_EQ(lines.size(), 2u + 3 * 9);
  EXPECT_EQ(lines[0], "Report for digital converion on file " + (project.root() / "IMPORT.REP").string());
  EXPECT_EQ(lines[1], "");
  const std::vector<std::string> first(lines.begin() + 2, lines.begin() + 11);
  // Coordinates have three decimals and increments four, right-aligned in ten characters after one
  // blank. EndZ needs thirteen characters and runs past its column uncut.
  const std::vector<std::string> expected = {
      "1.conversion:",
      "  inputfile: /data/survey/FILE1.SGY",
      "  outputfile: " + Shown(Dirs.RawDataDirectory) + "/LINE1___.DAT",
      "  XcoordBegin:     12.500 / XCoordEnd:     33.150",
      "  YcoordBegin:     -3.000 / YCoordEnd:     -3.000",
      "  ZcoordBegin:      0.000 / ZCoordEnd: 123456789.125",
      "  traces: 414 -  traceincrement:     0.0500",
      "  samples: 75 -  timeincrement:     4.0000",
      "",
  };
  EXPECT_EQ(first, expected);
  EXPECT_EQ(lines[11], "2.conversion:");
  EXPECT_EQ(lines[20], "3.conversion:");
}

// One output stands for the whole sequence, so Run is called once, with the last input number. The
// heading then gives the range from 1 to FileNameListCount, and four input lines push the output
// line from index 4 to 7.
TEST_F(ImportReportTest, JoinedSequencesListEveryInputFileExceptFor3DData) {
  for (int i = 1; i <= 4; ++i) Import.FileNameList[size_t(i)] = "SHOT" + std::to_string(i) + ".SG2";
  Import.FileNameListCount = 4;
  for (const char* mode : {"combine lines/shots", "multi components"}) {
    Import.ImportCombineMode = mode;
    const std::vector<std::string> lines = Run({4});
    ASSERT_GE(lines.size(), 8u) << mode;
    EXPECT_EQ(lines[2], "1.-4.conversion:") << mode;
    for (int i = 1; i <= 4; ++i)
      EXPECT_EQ(lines[size_t(2 + i)],
                std::to_string(i) + ". inputfile: /data/survey/SHOT" + std::to_string(i) + ".SG2");
    EXPECT_EQ(lines[7], "  outputfile: " + Shown(Dirs.RawDataDirectory) + "/LINE4___.DAT");
  }
  // Data type 3 outweighs the combine mode, which is still "multi components" from the loop's last
  // pass: the block names input 4 alone.
  Profile.ProfileDataType = 3;
  const std::vector<std::string> lines = Run({4});
  EXPECT_EQ(lines[2], "4.conversion:");
  EXPECT_EQ(lines[3], "  inputfile: /data/survey/SHOT4.SG2");
}

TEST_F(ImportReportTest, GeometryLinesFollowTheDataType) {
  struct Case {
    int32_t type;
    std::vector<std::string> lines;
  };
  // The same six coordinates are labelled by data type. Type 1 reads X as the rec. range and
  // StartY as its offset; types 5 and 6 read StartX as the offset and Y as the range, and type 6
  // leaves out EndZ. Type 2 still writes three empty lines, so the lines after them keep their
  // places.
  const std::vector<Case> cases = {
      {1,
       {"  rec.start:     12.500 / rec.end:     33.150", "  rec. lat.offset:     -3.000",
        "  shot pos.:      0.000 / shot lat.offset: 123456789.125"}},
      {2, {"", "", ""}},
      {5,
       {"  rec. offset:     12.500", "  rec.start:     -3.000 / rec.end:     -3.000",
        "  shot offset:      0.000 / shot position: 123456789.125"}},
      {6, {"  rec. offset:     12.500", "  rec.start:     -3.000 / rec.end:     -3.000", "  shot offset:      0.000"}},
  };
  Import.FileNameList[1] = "A.DAT";
  for (const Case& c : cases) {
    Profile.ProfileDataType = c.type;
    const std::vector<std::string> lines = Run({1});
    // Heading, input and output take index 2 to 4, which puts the geometry at 5 to 7.
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 5, lines.begin() + 8), c.lines) << "type " << c.type;
  }
}

TEST_F(ImportReportTest, FlipAndProcessingNotesAddTheirLines) {
  struct Case {
    const char* mode;
    bool meandering;
    double start, end;
    bool flipped, processed;
    std::vector<std::string> notes;
  };
  // The XFlip3D wording needs both a combine mode and Meandering; with just one of them a flipped
  // file gets the plain note. Its number depends on the direction: a profile from 10 to 0 names
  // the 1. file, one from 0 to 10 the 2. file.
  const std::vector<Case> cases = {
      {"no", false, 0, 10, false, false, {}},
      {"no", true, 0, 10, true, false, {"  file has been flipped"}},
      {"combine lines/shots", false, 10, 0, true, false, {"  file has been flipped"}},
      {"combine lines/shots", true, 10, 0, true, false,
       {"  XFlip3D - every 2. file has been flipped starting at 1. file"}},
      {"combine lines/shots", true, 0, 10, true, true,
       {"  XFlip3D - every 2. file has been flipped starting at 2. file",
        "  file has been processed based on importprocessingflow.pfl"}},
      {"no", false, 0, 10, false, true, {"  file has been processed based on importprocessingflow.pfl"}},
  };
  Import.FileNameList[1] = "A.DAT";
  Profile.ProfileDataType = 3;  // single-file form in every mode
  for (const Case& c : cases) {
    Import.ImportCombineMode = c.mode;
    Import.Meandering = c.meandering;
    Profile.ProfileStart = c.start;
    Profile.ProfileEnd = c.end;
    Import.ImportFileFlipped = c.flipped;
    Import.ImportFileProcessed = c.processed;
    const std::vector<std::string> lines = Run({1});
    ASSERT_EQ(lines.size(), 2 + 9 + c.notes.size()) << c.mode;
    // Notes stand between the eight data lines and the closing empty record. The block starts at
    // 2, so they begin at 10 and stop one before the end.
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 10, lines.end() - 1), c.notes) << c.mode;
    EXPECT_EQ(lines.back(), "");
  }
}

TEST_F(ImportReportTest, LongLinesAreCutAndEveryRecordKeepsItsWidth) {
  // Label and folder take 26 characters and the name 204, so the line would be 230 long and loses
  // its last 70.
  Import.FileNameList[1] = std::string(200, 'x') + ".DAT";
  const std::string bytes = [&] {
    Run({1});
    return ReadBytes(project.root() / "IMPORT.REP");
  }();
  // The width is written out, so a change of kImportReportWidth fails here even though Run would
  // follow it.
  const std::vector<std::string> lines = Records(bytes, 160);
  EXPECT_EQ(lines[3].size(), 160u);
  EXPECT_EQ(lines[3], ("  inputfile: /data/survey/" + Import.FileNameList[1]).substr(0, 160));

  // The 3D-Radar width, and a number of more than 20 characters cut to 20.
  Profile.EndZ = 1e25;
  const std::vector<std::string> narrow = Run({1}, k3DRadarReportWidth);
  // As a double, 1e25 is 10000000000000000905969664. The cut at 20 characters drops six digits as
  // well as the decimals.
  EXPECT_EQ(narrow[7], "  ZcoordBegin:      0.000 / ZCoordEnd: 10000000000000000905");
}

TEST_F(ImportReportTest, NumbersTakeTheDecimalSeparatorAndWindowsCodePage) {
  SetDecimalSeparator(',');
  Import.FileNameList[1] = "M\xC3\xBC""HLE.DAT";  // "MüHLE.DAT"
  Run({1});
  // Everything that formats numbers shares the separator, so it goes back as soon as the report is
  // written.
  SetDecimalSeparator('.');
  const std::string bytes = ReadBytes(project.root() / "IMPORT.REP");
  EXPECT_NE(bytes.find("  inputfile: /data/survey/M\xFCHLE.DAT"), std::string::npos);
  EXPECT_NE(bytes.find("XcoordBegin:     12,500"), std::string::npos);
  // Two title records and nine block records. The two UTF-8 bytes C3 BC become the single byte FC,
  // so the padding has to count the converted text; counted before, that record would come out one
  // byte short.
  EXPECT_EQ(bytes.size(), 11u * 162);
}

// Two failures are covered: a file that cannot be created makes Create return false, and a write
// that fails later makes Close return false.
TEST_F(ImportReportTest, AReportThatCannotBeWrittenIsTold) {
  ImportReportFile report;
  const std::string missing = (project.root() / "missing" / "IMPORT.REP").string();
  EXPECT_FALSE(report.Create(missing));
  EXPECT_TRUE(prompter->sawText("error during opening outputfile " + missing));

  // Drops the opening message, so the count further down covers the write failure alone.
  prompter->clear();
  struct sigaction ignore {}, previous {};
  // By default SIGXFSZ ends the process when a file grows past its limit. Ignored, it lets the
  // write return an error that the report can handle.
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGXFSZ, &ignore, &previous);
  rlimit limit{}, kept{};
  getrlimit(RLIMIT_FSIZE, &kept);
  limit = kept;
  // The first record ends at byte 162 and the second at 324, so the limit falls inside the second.
  // Just the soft limit is lowered; with the hard one unchanged the process may raise it again.
  limit.rlim_cur = 200;
  setrlimit(RLIMIT_FSIZE, &limit);
  ASSERT_TRUE(StartImportReport(report, kImportReportWidth));
  std::string buffer;
  Import.FileNameList[1] = "A.DAT";
  WriteImportReportHeader(report, 1, kImportReportWidth, buffer);
  const bool closed = report.Close();
  // Limit and signal go back before the checks, because a failed ASSERT leaves the test and the
  // limit holds for every file the process writes.
  setrlimit(RLIMIT_FSIZE, &kept);
  sigaction(SIGXFSZ, &previous, nullptr);
  EXPECT_FALSE(closed);
  ASSERT_EQ(prompter->shown.size(), 1u) << "told once";
  EXPECT_EQ(prompter->shown[0].text, "error during writing file " + Shown(ImportReportFileName()));
  // The line closing a block is two blanks, which Records turns into an empty string in the other
  // tests.
  EXPECT_EQ(buffer, "  ") << "the line buffer holds the last line";
}

TEST_F(ImportReportTest, TheReportOfTheRunBeforeIsReplacedUnderItsDiskName) {
  const fs::path old = project.root() / "import.rep";
  // Longer than the 324 bytes of the two new records and no multiple of 162, so leftover bytes
  // would fail the size check in Records.
  std::ofstream(old, std::ios::binary) << std::string(5000, 'x');
  {
    ImportReportFile report;
    ASSERT_TRUE(StartImportReport(report, kImportReportWidth));
    ASSERT_TRUE(report.Close());
  }
  EXPECT_EQ(Records(ReadBytes(old), kImportReportWidth).size(), 2u) << "nothing of the longer old report is left";
  std::vector<std::string> names;
  // Names are compared exactly, which on a case-sensitive file system reveals a second report
  // created beside the old one.
  for (const fs::directory_entry& e : fs::directory_iterator(project.root()))
    if (e.is_regular_file()) names.push_back(e.path().filename().string());
  EXPECT_EQ(std::count(names.begin(), names.end(), "import.rep"), 1) << "written under the name found on disk";
  EXPECT_EQ(std::count(names.begin(), names.end(), "IMPORT.REP"), 0);

  // A folder of the report's name is no file to replace.
  fs::remove(old);
  fs::create_directory(project.root() / "IMPORT.REP");
  ImportReportFile report;
  EXPECT_FALSE(StartImportReport(report, kImportReportWidth));
  EXPECT_TRUE(fs::is_directory(project.root() / "IMPORT.REP"));
  EXPECT_TRUE(prompter->sawText("error during opening outputfile " + Shown(ImportReportFileName())));
}

// Takes the place of the list box. Text over 40 characters counts as too wide, and the call
// counter tells a list that was not shown from one that was shown empty.
class RecordingDialog : public ImportDialogServices {
 public:
  bool ReportLineTooWide(const std::string& text) override { return text.size() > 40; }
  void ShowReportList(const std::vector<std::string>& entries) override {
    shown = entries;
    ++calls;
  }
  std::vector<std::string> shown;
  int calls = 0;
};

TEST_F(ImportReportTest, ShowingSplitsLinesWiderThanTheListBox) {
  RecordingDialog dialog;
  // This pointer and the one given to SetProgress refer to locals, so both are taken out again at
  // the end of the test.
  SetImportDialogServices(&dialog);
  RecordingProgress progress;
  Progress* keptProgress = SetProgress(&progress);
  // Gives the memo something to lose; without this line the check for an empty memo would prove
  // nothing.
  progress.addLine("old status");
  Import.FileNameList[1] = "A.DAT";
  Run({1});
  ShowImportReport();
  ASSERT_EQ(dialog.calls, 1);
  EXPECT_TRUE(progress.lines.empty()) << "the status memo is cleared";
  const std::string title = "Report for digital converion on file " + Shown(ImportReportFileName());
  ASSERT_GE(dialog.shown.size(), 3u);
  // The fixed words of the title take 37 characters and the path brings it over 40. The cut is at
  // half the length, an odd character going to the second part: 75 would split into 37 and 38.
  EXPECT_EQ(dialog.shown[0], title.substr(0, title.size() / 2));
  EXPECT_EQ(dialog.shown[1], title.substr(title.size() / 2));
  EXPECT_EQ(dialog.shown[2], "");
  EXPECT_EQ(dialog.shown[3], "1.conversion:");

  // Nothing in the 2D and crosshole faces, nor without a report.
  for (bool* face : {&GlobalSettings.Lumox2DMode, &GlobalSettings.CrossholeMode}) {
    *face = true;
    ShowImportReport();
    *face = false;
  }
  fs::remove(project.root() / "IMPORT.REP");
  ShowImportReport();
  // Still the one call from before: neither the two faces nor the removed file led to another.
  EXPECT_EQ(dialog.calls, 1);
  SetProgress(keptProgress);
  SetImportDialogServices(nullptr);
}

TEST_F(ImportReportTest, SaveAsCopiesTheReportUnderANewTitle) {
  Import.FileNameList[1] = "A.DAT";
  Run({1});
  ScopedScriptedFileChooser chooser;
  const std::string target = (project.root() / "ASCII" / "copy.txt").string();
  fs::create_directories(project.root() / "ASCII");
  chooser->answers.push_back({target});
  SaveImportReportAs();
  ASSERT_EQ(chooser->asked.size(), 1u);
  const FileDialogRequest& r = chooser->asked[0].request;
  EXPECT_EQ(chooser->asked[0].kind, FileDialogKind::Save);
  EXPECT_EQ(r.InitialFolder, Dirs.ProjectDirectory + "/ASCII/");
  EXPECT_EQ(r.DefaultExt, "TXT");
  EXPECT_EQ(r.Filter, "text file(*.txt)|*.txt");
  EXPECT_TRUE(r.FileName.empty());

  const std::string report = ReadBytes(project.root() / "IMPORT.REP");
  const std::string copy = ReadBytes(target);
  // Unlike the report's records, the new title is not padded, so the first CR LF ends it. Its date
  // changes from run to run, so the length is compared with the pattern and not the text.
  const std::string firstLine = copy.substr(0, copy.find("\r\n"));
  EXPECT_TRUE(firstLine.rfind("Report for digital converion from ", 0) == 0) << firstLine;
  EXPECT_EQ(firstLine.size(), std::string("Report for digital converion from dd.mm.yyyy hh:mm:ss").size());
  // The text of the report's first record ends at 162 - 2 = 160. From there both files go on with
  // CR LF and have to agree byte for byte.
  EXPECT_EQ(copy.substr(copy.find("\r\n")), report.substr(162 - 2)) << "the other lines as read";

  chooser->answers.clear();
  GlobalSettings.CrossholeMode = true;
  SaveImportReportAs();
  // The list of requests still holds the first one, so a count of 1 means that no second dialog
  // was opened.
  EXPECT_EQ(chooser->asked.size(), 1u) << "no dialog in the crosshole face";
}

}  // namespace
