/*
 * Checks the helpers that take file names apart, match masks, step through a folder's data files,
 * delete profiles, compare disk space and read text files. The name parts are plain string tests
 * with tables of inputs and results. The rest use a fixture with a temporary folder, reset program
 * state and a recording prompter, so that files on disk, returned values and messages can be
 * checked together. Letter case is mostly ignored when names are compared, and Windows separators
 * are accepted on every platform.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/FileNameRoutines.h"
#include "platform/Prompter.h"
#include "platform/SystemInfo.h"
#include "state/ProfileState.h"
#include "state/ProgramState.h"

namespace fs = std::filesystem;

namespace {

TEST(FileNameParts, Extensions) {
  // FileExtUpper does not accept the four letters of "gzip" as an extension, while FileExtUpperAny
  // takes everything after the last point. A processed file needs digits before the T: 12T counts,
  // A2T does not.
  const struct {
    const char* name;
    const char* ext;
    const char* extAny;
    bool processed;
  } cases[] = {
      {"C:\\P\\line1.12t", "12T", "12T", true},
      {"a.tar.gzip", "", "GZIP", false},
      {"C:\\P.D\\name", "", "D\\NAME", false},  // a point in a folder counts
      {"LINE.DAT", "DAT", "DAT", false},
      {"LINE.A2T", "A2T", "A2T", false},
      {"noext", "", "", false},
      {"trailing.", "", "", false},
  };
  for (const auto& c : cases) {
    std::string ext;
    FileExtUpper(c.name, ext);
    EXPECT_EQ(ext, c.ext) << c.name;
    FileExtUpperAny(c.name, ext);
    EXPECT_EQ(ext, c.extAny) << c.name;
    EXPECT_EQ(IsProcessedDataExt(c.name), c.processed) << c.name;
  }
  // The order matters: the strict version leaves ".gzip" in place, the other one removes it, and
  // only then does ".tar" become an extension the strict version can strip.
  std::string name = "a.tar.gzip";
  StripFileExt(name);
  EXPECT_EQ(name, "a.tar.gzip");
  StripFileExtAny(name);
  EXPECT_EQ(name, "a.tar");
  StripFileExt(name);
  EXPECT_EQ(name, "a");

  // The folder text is compared with its letter case as given, unlike the extension: the same raw
  // file is refused when the folder is written in capitals.
  EXPECT_TRUE(IsProfileDataFile("x.dat", "\\rohdata\\"));
  EXPECT_FALSE(IsProfileDataFile("x.dat", "\\ROHDATA\\"));
  EXPECT_TRUE(IsProfileDataFile("x.05T", "\\procdata\\"));
}

TEST(FileNameParts, FoldersAndNames) {
  std::string result;
  ExtractFileNameUpper("C:\\P\\ROHDATA\\line.dat", result);
  EXPECT_EQ(result, "LINE.DAT");
  ExtractFileNameUpper("/home/p/line.dat", result);
  EXPECT_EQ(result, "LINE.DAT");
  ExtractFileNameUpper("plain", result);
  EXPECT_EQ(result, "PLAIN");

  // The flag keeps the closing separator. For a name without any separator it leaves the first
  // character, so "x.dat" gives "x" with the flag and nothing without it.
  const struct {
    const char* name;
    const char* with;
    const char* without;
  } paths[] = {
      {"C:\\P\\x.dat", "C:\\P\\", "C:\\P"},
      {"x.dat", "x", ""},
      {"", "", ""},
  };
  for (const auto& p : paths) {
    ExtractFilePathPart(p.name, true, result);
    EXPECT_EQ(result, p.with) << p.name;
    ExtractFilePathPart(p.name, false, result);
    EXPECT_EQ(result, p.without) << p.name;
  }

  const struct {
    const char* path;
    const char* parent;
    const char* folder;
  } splits[] = {
      {"D:\\Proj\\rohdata\\LINE.DAT", "D:\\Proj", "ROHDATA"},
      {"D:\\Proj\\ROHDATA\\", "D:\\Proj", "ROHDATA"},
      {"rohdata\\LINE.DAT", "", "OHDATA"},  // the first character is never taken
      {"LINE.DAT", "", ""},
  };
  for (const auto& s : splits) {
    // The old value shows that parent is overwritten even where the result is empty, as for
    // "LINE.DAT".
    std::string parent = "stale", folder;
    SplitLastFolder(s.path, parent, folder);
    EXPECT_EQ(parent, s.parent) << s.path;
    EXPECT_EQ(folder, s.folder) << s.path;
  }
  // An empty path is treated differently: parent keeps its value and just folder is cleared.
  std::string parent = "kept", folder = "x";
  SplitLastFolder("", parent, folder);
  EXPECT_EQ(parent, "kept");
  EXPECT_EQ(folder, "");
}

TEST(FileNameParts, MaskMatching) {
  EXPECT_TRUE(MatchesFileMask("line.05t", "*.??T"));
  EXPECT_FALSE(MatchesFileMask("line.5t", "*.??T"));
  EXPECT_TRUE(MatchesFileMask("LINE_A.01T", "line*.*"));
  EXPECT_FALSE(MatchesFileMask("xline.01T", "line*"));
  EXPECT_TRUE(MatchesFileMask("a.b.c", "*.c"));
}

// Each test gets its own temporary folder, removed with its contents when dir_ is destroyed. The
// reset matters because file masks live in global state.
class FileRoutinesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProgramState();
    ASSERT_TRUE(dir_.isValid());
  }
  std::string path(const std::string& name) const { return dir_.filePath(QString::fromStdString(name)).toStdString(); }
  void touch(const std::string& name) { std::ofstream(path(name)) << "x"; }

  QTemporaryDir dir_;
  ScopedScriptedPrompter prompter_;
};

TEST_F(FileRoutinesTest, NeighbourDataFiles) {
  // A, B and C are the processed files to step through, in name order whatever their letter case.
  // The other three have endings that do not qualify and must be passed over.
  for (const char* name : {"b.01t", "A.02T", "C.01T", "D.01R", "E.pck", "F.1T"}) touch(name);
  // The expected results are compared as whole strings, so exactly one separator has to stand
  // between folder and name.
  const std::string folder = path("") + (path("").back() == '/' ? "" : "/");
  const struct {
    const char* start;
    const char* filter;
    bool forward;
    const char* result;
  } cases[] = {
      {"B.01T", "proc", true, "C.01T"},
      {"b.01t", "proc", false, "A.02T"},  // found ignoring case; the new name is upper-cased
      {"C.01T", "proc", true, "C.01T"},   // last: unchanged
      {"A.02T", "proc", false, "A.02T"},  // first: unchanged
      {"X.01T", "proc", true, "X.01T"},   // not in the folder
      {"E.pck", "*.pck", true, "E.pck"},  // no pick file ends in T
  };
  for (const auto& c : cases) {
    std::string name = folder + c.start;
    GetNeighbourDataFile(name, c.filter, c.forward);
    EXPECT_EQ(name, folder + c.result) << c.start;
  }
  // The filter "procf" applies this mask on top of the check for processed files, which "proc"
  // alone does not do.
  Files.DataFileMask = "?.01*";
  std::string name = folder + "B.01T";
  GetNeighbourDataFile(name, "procf", false);
  EXPECT_EQ(name, folder + "B.01T");  // A.02T does not match the mask
  GetNeighbourDataFile(name, "procf", true);
  EXPECT_EQ(name, folder + "C.01T");
  // An empty mask of slot 2 means every processed file.
  name = folder + "C.01T";
  GetNeighbourDataFile(name, "secondprocf", false);
  EXPECT_EQ(name, folder + "B.01T");
}

TEST_F(FileRoutinesTest, OpeningAndDeletingProfiles) {
  // The names differ in letter case between data file and header, so deleting line1.DAT has to
  // find LINE1.PAR without regard to case.
  touch("line1.03T");
  touch("line1.03R");
  touch("line1.DAT");
  touch("LINE1.PAR");
  touch("keep.04T");
  fs::create_directory(path("folder.DAT"));

  EXPECT_TRUE(CanOpenFile(path("LINE1.03t")));
  EXPECT_FALSE(CanOpenFile(path("none.dat")));
  EXPECT_FALSE(CanOpenFile(path("folder.DAT")));

  // The header goes with its data file: 03T takes 03R along, and DAT takes PAR. The two profiles
  // share a base name but are deleted separately.
  DeleteProfileFiles(path("line1.03T"));
  EXPECT_FALSE(fs::exists(path("line1.03T")));
  EXPECT_FALSE(fs::exists(path("line1.03R")));
  DeleteProfileFiles(path("line1.DAT"));
  EXPECT_FALSE(fs::exists(path("line1.DAT")));
  EXPECT_FALSE(fs::exists(path("LINE1.PAR")));
  DeleteProfileFiles(path("keep.04T"));  // header absent: skipped
  EXPECT_FALSE(fs::exists(path("keep.04T")));
  // A folder with a data file's name is neither opened nor deleted, and no message is given for
  // it.
  DeleteProfileFiles(path("folder.DAT"));
  EXPECT_TRUE(fs::is_directory(path("folder.DAT")));
  EXPECT_TRUE(prompter_->shown.empty());
}

TEST_F(FileRoutinesTest, DiskSpace) {
  ScopedFakeSystemInfo machine;
  machine->free = uint64_t(5) << 30;
  const int64_t sixGiB = int64_t(6) << 30;
  // With the last argument false the answer is true without asking the system, although 6 GiB
  // would not fit into the 5 GiB free. The query count proves it.
  EXPECT_TRUE(EnoughDiskSpace(path("a.dat"), sixGiB, false));
  EXPECT_EQ(machine->freeSpaceQueries, 0);
  EXPECT_TRUE(EnoughDiskSpace(path("a.dat"), int64_t(4) << 30, true));
  EXPECT_TRUE(prompter_->shown.empty());
  // Sizes beyond 32 bits are compared whole.
  EXPECT_FALSE(EnoughDiskSpace(path("a.dat"), sixGiB, true));
  ASSERT_EQ(prompter_->shown.size(), 1u);
  EXPECT_EQ(prompter_->shown[0].text, "not enough space on disk for file " + path("a.dat"));
  EXPECT_EQ(prompter_->shown[0].button, PromptButton::Abort);
  // When the free space is unknown the check refuses, even for a single byte.
  machine->free.reset();
  EXPECT_FALSE(EnoughDiskSpace(path("a.dat"), 1, true));
}

TEST(RawTextLines, CrLfLfAndCrEndingsAndDroppedBytes) {
  // The length is given because the text contains a zero byte, which would otherwise end it. Zero
  // and 0xFE are dropped, 0xE4 becomes two UTF-8 bytes, and 0x1A ends the text, so "z" never
  // appears.
  std::istringstream in(std::string("ab\r\ncd\nef\rg\0h\xFEi\xE4\r\n\x1Az\n", 21));
  std::vector<std::string> lines;
  std::vector<bool> byLF;
  while (in.peek() != std::char_traits<char>::eof()) {
    std::string line;
    bool endedByLF = true;
    ReadRawTextLine(in, line, endedByLF);
    lines.push_back(line);
    byLF.push_back(endedByLF);
    // A line ended by CR may still have its LF waiting, which would otherwise be read as an empty
    // line. After "ef", where no LF follows, the text "g" must stay for the next read.
    if (!endedByLF) SkipTextLine(in);
  }
  EXPECT_EQ(lines, (std::vector<std::string>{"ab", "cd", "ef", "ghi\xC3\xA4", ""}));
  EXPECT_EQ(byLF, (std::vector<bool>{false, true, false, false, false}));
}

TEST_F(FileRoutinesTest, TextFileListing) {
  {
    // Binary mode keeps the line ends as written, and the inner block closes the file before it is
    // read.
    std::ofstream out(path("big.txt"), std::ios::binary);
    for (int i = 1; i <= 40000; ++i) out << "line " << i << "\r\n";
  }
  std::vector<std::string> lines;
  ASSERT_TRUE(ShowTextFileInListBox(path("big.txt"), lines));
  // The list holds a heading and at most 32759 lines of the file. The rest is cut with a message,
  // yet the call still counts as a success.
  ASSERT_EQ(lines.size(), 1u + 32759u);
  EXPECT_EQ(lines[0], "output on file " + path("big.txt"));
  EXPECT_EQ(lines[1], "line 1");
  EXPECT_EQ(lines.back(), "line 32759");
  ASSERT_EQ(prompter_->shown.size(), 1u);
  EXPECT_EQ(prompter_->shown[0].kind, PromptKind::Information);
  EXPECT_EQ(prompter_->shown[0].text,
            "data (completely stored) could not be shown completely - use any editor to edit the ASCII-data");

  prompter_->clear();
  std::ofstream(path("small.txt"), std::ios::binary) << "a\xE9\nb";
  ASSERT_TRUE(ShowTextFileInListBox(path("small.txt"), lines));
  // The heading and two lines are all there is, so the long list from the call before has been
  // replaced, not extended.
  EXPECT_EQ(lines, (std::vector<std::string>{"output on file " + path("small.txt"), "a\xC3\xA9", "b"}));
  EXPECT_TRUE(prompter_->shown.empty());
  EXPECT_FALSE(ShowTextFileInListBox(path("none.txt"), lines));
}

}  // namespace
