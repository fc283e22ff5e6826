// The sequence report and batch files, read back by an independent reader:
// the report's fixed lines (long ones kept whole), its label line in
// single-processing mode, the marker lines' positions; batch files written,
// read back and refused.
#include "processing/SequenceReport.h"

#include <gtest/gtest.h>

#include <fstream>

#include "ProcessingTestSupport.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "state/CurrentStep.h"
#include "state/ImportState.h"
#include "state/ProgramState.h"

namespace {

// Runs the Python reader in the given mode on the file; it writes what it found to out.txt in a
// temporary folder, and those lines are returned. If the script exits with anything but 0, its
// output goes into `failure` and the list comes back empty. `failure` is not touched otherwise, so
// callers pass in an empty string.
std::vector<std::string> ReadOracle(const std::string& mode, const std::string& file, std::string& failure) {
  QTemporaryDir dir;
  const std::string out = (std::filesystem::path(dir.path().toStdString()) / "out.txt").string();
  const ScriptResult r = RunTestScript("sequence_files.py", {mode, FromStoredName(file).string(), out});
  std::vector<std::string> lines;
  if (r.exitCode != 0) {
    failure = r.output;
    return lines;
  }
  std::ifstream f(out);
  for (std::string line; std::getline(f, line);) lines.push_back(line);
  return lines;
}

// Each test starts from reset globals with the project directory set to a temporary folder, so the
// report and batch files land there and vanish with it. Messages go to the scripted prompter,
// where the tests look them up.
class SequenceReportTest : public testing::Test {
 protected:
  void SetUp() override {
    ResetProgramState();
    Dirs.ProjectDirectory = dir.path().toStdString();
  }
  // Fills step k, counted from 1, so k = 1 is ProcessingFlow[0]. All four values are first set to
  // 9 and only the given ones are flagged as used: a 9 in the report would mean that an unused
  // value had been printed.
  void Step(int k, const std::string& name, std::vector<float> used) {
    TProcessingFlowEntry& e = CurrentStep.ProcessingFlow[size_t(k - 1)];
    e.SetName(name);
    e.Value = {9, 9, 9, 9};
    for (size_t v = 0; v < used.size(); ++v) {
      e.Value[v] = used[v];
      e.ValueUsed[v] = 1;
    }
  }
  QTemporaryDir dir;
  ScopedScriptedPrompter prompter;
};

TEST_F(SequenceReportTest, HeadAndMarkerLinesReadBackLineByLine) {
  Step(1, "bandpassfrequency", {100, 200.5f});
  Step(2, "multiplication", {2});
  Step(3, "envelope", {});
  CurrentStep.ProcessingFlowCount = 3;
  CurrentStep.SingleProcessing = true;
  CurrentStep.ProcessingLabelNumber = 98;
  const std::string longName = std::string(90, 'X') + ".DAT";
  // File names count from 1 here, matching the file number 2 passed to WriteMarkerReportLines
  // below. The second name is 94 characters long, more than a padded report line.
  Import.FileNameList[1] = "LINE1.DAT";
  Import.FileNameList[2] = longName;
  SequenceReport report;
  WriteSequenceReportHead(report, 2);
  Profile.ProfileStart = 120;
  // A small negative end shows both number forms: two digits with an exponent give -3.4E-0002,
  // three decimals give -0.034.
  Profile.ProfileEnd = -0.0344;
  WriteMarkerReportLines(report, 2, 7, 0.5f);
  // The report has to be closed before the script opens it, and only the result of Close tells
  // whether all lines reached the disk.
  ASSERT_TRUE(report.Close());
  const std::string name = Dirs.ProjectDirectory + "/SEQUENCE.OUT";
  EXPECT_EQ(report.Name(), name);

  std::string failure;
  const std::vector<std::string> lines = ReadOracle("report", name, failure);
  ASSERT_TRUE(failure.empty()) << failure;
  // Single processing gives each of the three steps its own label, counting up from 98 and held at
  // 99: 98, 99, 99. The -239 agrees with (end - start) / 0.5 + 1 = (-0.0344 - 120) / 0.5 + 1 =
  // -239.07 without its decimals.
  const std::vector<std::string> expected = {"single-processing - report to ",
                                             name,
                                             "",
                                             "Processing-flow: ",
                                             "bandpassfrequency / 100 / 200.5",
                                             "multiplication / 2",
                                             "envelope",
                                             "",
                                             "for the following files: ",
                                             "LINE1.DAT",
                                             longName,
                                             "",
                                             "labels: 98 99 99",
                                             "",
                                             "markers for " + longName + " found:7",
                                             "-calc.:-239-from: 1.2E+0002-to:-3.4E-0002",
                                             "positions -239 120 -0.034"};
  // Trailing blanks of the head lines are padding to the reader.
  std::vector<std::string> trimmed = expected;
  // On an empty line find_last_not_of gives npos, and npos + 1 wraps to 0, so erase(0) leaves the
  // line empty instead of throwing.
  for (auto& l : trimmed) l.erase(l.find_last_not_of(' ') + 1);
  EXPECT_EQ(lines, trimmed);

  // The dialog's list drops two filling blanks and nothing of a text.
  bool opened = false;
  const std::vector<std::string> shown = ReadSequenceReportLines(name, opened);
  ASSERT_TRUE(opened);
  // One line fewer than the 17 the script returns. The long name keeps index 10 in both lists, and
  // 78 characters are a line padded to 80 less its two blanks.
  ASSERT_EQ(shown.size(), 16u);
  EXPECT_EQ(shown[0].size(), 78u);
  EXPECT_EQ(shown[10], longName);
}

// Without single processing the two steps share one label, written with two digits (7 becomes 07),
// and the head line names the sequence instead. The file count of 0 leaves the file list empty.
TEST_F(SequenceReportTest, ChainLabelAndPositions) {
  Step(1, "multiplication", {2});
  Step(2, "addition", {1});
  CurrentStep.ProcessingFlowCount = 2;
  CurrentStep.ProcessingLabelNumber = 7;
  SequenceReport report;
  WriteSequenceReportHead(report, 0);
  ASSERT_TRUE(report.Close());
  std::string failure;
  const auto lines = ReadOracle("report", report.Name(), failure);
  ASSERT_TRUE(failure.empty()) << failure;
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[0], "sequence-processing - report to");
  EXPECT_EQ(lines[lines.size() - 2], "labels: 07");

  // A number that is not negative has a blank in place of the sign, so the width stays the same.
  // 99999 rounded to two digits would be 10.0E+0004 and must carry over to 1.0E+0005.
  const struct {
    double value;
    const char* text;
  } cases[] = {{120, " 1.2E+0002"}, {0, " 0.0E+0000"}, {-5e-7, "-5.0E-0007"}, {99999, " 1.0E+0005"}};
  for (const auto& c : cases) EXPECT_EQ(MarkerReportPosition(c.value), c.text) << c.value;
}

TEST_F(SequenceReportTest, WriteFailureIsTold) {
  SequenceReport report;
  // On Linux /dev/full can be opened, but writing to it fails for lack of space. Create therefore
  // succeeds, and the failure has to be kept until Close returns it.
  ASSERT_TRUE(report.Create("/dev/full"));
  for (int i = 0; i < 2000; ++i) report.WriteLine("line");
  EXPECT_FALSE(report.Close());
  EXPECT_TRUE(prompter->sawText("disk full: /dev/full"));
  prompter->clear();
  // Here the folder is missing, so Create itself fails, with exactly one message.
  EXPECT_FALSE(report.Create(Dirs.ProjectDirectory + "/no/such/SEQUENCE.OUT"));
  EXPECT_EQ(prompter->shown.size(), 1u);
}

TEST_F(SequenceReportTest, BatchFileWrittenAndReadBack) {
  const std::string name = Dirs.ProjectDirectory + "/RUN.SEQ";
  // The fields are the data folder, the flow file, the label and the names, in the order in which
  // the file holds them.
  TBatchFile batch{"/data/procdata", "/data/flow.pfl", 12, {"A.01T", "B.01T"}};
  ASSERT_TRUE(WriteBatchFile(name, batch));
  std::string failure;
  EXPECT_EQ(ReadOracle("seq", name, failure),
            (std::vector<std::string>{"folder /data/procdata", "flow /data/flow.pfl", "label 12", "name A.01T",
                                      "name B.01T"}))
      << failure;

  // Blank lines are skipped, blanks and tabs removed.
  std::ofstream(name, std::ios::binary) << "/d\r\n/f.pfl\r\n3\r\nA 1.01T\r\n\r\n\t\r\nB.01T\r\n";
  TBatchFile read;
  // The temporary stream above is destroyed at the end of its statement, which flushes and closes
  // the file before this read.
  ASSERT_TRUE(ReadBatchFile(name, read));
  EXPECT_EQ(read.DataFolder, "/d");
  EXPECT_EQ(read.Label, 3);
  EXPECT_EQ(read.Names, (std::vector<std::string>{"A1.01T", "B.01T"}));

  // A name leaving the data folder refuses the file.
  for (const char* bad : {"../X.01T", "sub/X.01T", "sub\\X.01T"}) {
    // Cleared for each name, so that the count of 1 below belongs to this refusal alone.
    prompter->clear();
    std::ofstream(name, std::ios::binary) << "/d\r\n/f.pfl\r\n3\r\nA.01T\r\n" << bad << "\r\n";
    EXPECT_FALSE(ReadBatchFile(name, read)) << bad;
    EXPECT_EQ(prompter->shown.size(), 1u);
    // A plain list of data files has to refuse the same names as a batch file does.
    const std::string listName = Dirs.ProjectDirectory + "/bad.txt";
    std::ofstream(listName, std::ios::binary) << "A.01T\r\n" << bad << "\r\n";
    EXPECT_FALSE(ReadDataFileList(listName, read.Names)) << bad;
  }

  // 6000 names: the first 5000, with a warning only for a list.
  {
    // The inner block closes the stream, so all 6000 names are on disk before the file is read.
    std::ofstream f(name, std::ios::binary);
    f << "/d\r\n/f.pfl\r\n3\r\n";
    for (int i = 1; i <= 6000; ++i) f << "F" << i << ".01T\r\n";
  }
  prompter->clear();
  ASSERT_TRUE(ReadBatchFile(name, read));
  EXPECT_EQ(read.Names.size(), 5000u);
  EXPECT_EQ(read.Names.back(), "F5000.01T");
  EXPECT_TRUE(prompter->shown.empty());
  const std::string listName = Dirs.ProjectDirectory + "/list.txt";
  {
    std::ofstream f(listName, std::ios::binary);
    for (int i = 1; i <= 6000; ++i) f << "F" << i << ".01T\r\n";
  }
  std::vector<std::string> list;
  ASSERT_TRUE(ReadDataFileList(listName, list));
  EXPECT_EQ(list.size(), 5000u);
  EXPECT_TRUE(prompter->sawText("max. number 5000 of files reached"));
}

}  // namespace
