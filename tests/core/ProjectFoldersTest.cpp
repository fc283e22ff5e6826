/*
 * Checks the functions that create and test a project's subfolders and that read texts from its
 * comment file. Each test works in its own temporary folder after a reset, since results also land
 * in the global Dirs and Flags. The folder check can change the working folder of the whole
 * process, so tests that depend on it set it first and put it back before they compare.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>

#include "core/ProjectFolders.h"
#include "state/GlobalSettings.h"
#include "state/ProfileState.h"
#include "state/ProgramState.h"

namespace fs = std::filesystem;

namespace {

class ProjectFoldersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProgramState();
    ASSERT_TRUE(dir_.isValid());
    root_ = dir_.path().toStdString();
  }
  QTemporaryDir dir_;
  std::string root_;
};

TEST_F(ProjectFoldersTest, CreatesMissingFoldersInTheirSpellingAndChecksThem) {
  const std::string project = root_ + "/proj";
  fs::create_directory(project);
  fs::create_directory(project + "/rohdata");  // present in another case: kept, not doubled
  bool missing = false;
  CheckProjectFolders(project, missing);
  EXPECT_TRUE(missing);

  CreateProjectFolders(project);
  for (const char* folder : {"PROCDATA", "ASCII", "LINEDATA", "MODEL"})
    EXPECT_TRUE(fs::is_directory(project + "/" + folder)) << folder;
  EXPECT_FALSE(fs::exists(project + "/ROHDATA"));
  // The prefix carries the standard upper-case spelling even though the folder on disk is the
  // existing rohdata.
  EXPECT_EQ(Dirs.RawDataFolderPrefix, project + "/ROHDATA/");
  CheckProjectFolders(project, missing);
  EXPECT_FALSE(missing);

  // A file where a folder belongs cannot be entered.
  fs::remove(project + "/MODEL");
  std::ofstream(project + "/MODEL") << "x";
  CheckProjectFolders(project, missing);
  EXPECT_TRUE(missing);
}

TEST_F(ProjectFoldersTest, CreatesOneLevelOnlyAndNothingInTheCrossholeFace) {
  CreateProjectFolders(root_ + "/absent");
  EXPECT_FALSE(fs::exists(root_ + "/absent"));

  // CrossholeMode alone stops the creation and leaves the prefix untouched. With
  // CrossholeFromModuleMenu set as well, the folders are created again.
  GlobalSettings.CrossholeMode = true;
  Dirs.RawDataFolderPrefix = "kept";
  CreateProjectFolders(root_);
  EXPECT_FALSE(fs::exists(root_ + "/ROHDATA"));
  EXPECT_EQ(Dirs.RawDataFolderPrefix, "kept");

  GlobalSettings.CrossholeFromModuleMenu = true;
  CreateProjectFolders(root_);
  EXPECT_TRUE(fs::is_directory(root_ + "/ROHDATA"));
}

TEST_F(ProjectFoldersTest, EmptyProjectNameCreatesNothing) {
  // An earlier test may have left the working folder in a removed temp folder.
  fs::current_path(fs::temp_directory_path());
  const fs::path before = fs::current_path();
  // With an empty project name, relative folder names would land in the working folder, so root_
  // is made current and has to stay empty.
  fs::current_path(root_);
  CreateProjectFolders("");
  bool missing = false;
  CheckProjectFolders("", missing);
  fs::current_path(before);
  EXPECT_TRUE(fs::is_empty(root_));
  EXPECT_TRUE(missing);
}

TEST_F(ProjectFoldersTest, LeavesProgramDirectoryCurrent) {
  fs::current_path(fs::temp_directory_path());
  const fs::path before = fs::current_path();
  fs::create_directory(root_ + "/prog");
  Dirs.ProgramDirectory = root_ + "/prog";
  bool missing = false;
  CheckProjectFolders(root_, missing);
  const fs::path now = fs::current_path();
  fs::current_path(before);
  EXPECT_TRUE(fs::equivalent(now, root_ + "/prog"));
}

TEST_F(ProjectFoldersTest, CommentTextsByCode) {
  Dirs.ProjectDirectory = root_;
  // Windows-1252 bytes, CR LF endings, trailing blanks.
  std::ofstream(root_ + "/comment.fil", std::ios::binary) << "first  \r\n  M\xFC" "nze \r\n   \r\nlast";
  // Code 100 + n picks line n: 102 gives the second line with its leading blanks kept, its
  // trailing blank cut and the byte FC turned into UTF-8 C3 BC. The blank third line gives a
  // single space, while 100, 105 past the end and -5 give an empty text.
  const struct {
    int code;
    const char* text;
  } cases[] = {
      {100, ""}, {101, "first"}, {102, "  M\xC3\xBCnze"}, {103, " "}, {104, "last"}, {105, ""}, {-5, ""},
  };
  for (const auto& c : cases) {
    std::string text = "stale";
    ReadCommentText(text, c.code);
    EXPECT_EQ(text, c.text) << c.code;
  }
  // The drive number counts letters from A = 1, so "d:" gives 4, even though no comment file is
  // found there.
  Dirs.ProjectDirectory = "d:\\proj";
  std::string text;
  ReadCommentText(text, 101);
  EXPECT_EQ(text, "");
  EXPECT_EQ(Flags.DiskDriveNumber, 4);
}

}  // namespace
