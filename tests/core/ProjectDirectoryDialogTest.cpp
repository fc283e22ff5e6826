/*
 * Drives the project directory dialog through its widgets and checks what it commits to the global
 * Dirs. A click only selects a folder and opening one moves the list into it; confirming or
 * creating a project then sets the project, root and import directories. The fixture offers one
 * folder with its subfolders in place and one without, and presets old directory values so that an
 * unwanted commit shows. Answers and inputs for the scripted prompter have to be queued before the
 * action that asks for them.
 */
#include <gtest/gtest.h>

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QListWidget>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "core/HelpTopics.h"
#include "core/ProjectDirectoryDialog.h"
#include "platform/Prompter.h"
#include "platform/SystemInfo.h"
#include "state/ProfileState.h"
#include "state/ProgramState.h"
#include "support/TempFolder.h"
#include "support/TestApplication.h"

namespace fs = std::filesystem;

namespace {

// The subfolders a project is expected to have; a folder that lacks them leads to a question
// before it is taken.
const char* const kFolders[] = {"ROHDATA", "PROCDATA", "ASCII", "LINEDATA", "MODEL"};

class ProjectDirectoryDialog : public testing::Test {
 protected:
  fs::path root = UniqueTempPath("vorlen_projects");

  void SetUp() override {
    // Qt needs an application object before the first widget is built, so this runs ahead of the
    // dialogs in the tests.
    TestApplication();
    ResetProgramState();
    fs::remove_all(root);
    fs::create_directories(root / "complete");
    for (const char* f : kFolders) fs::create_directories(root / "complete" / f);
    fs::create_directories(root / "bare");
    // The path is resolved only now because canonical fails on a folder that does not exist. The
    // tests compare paths as text, and a symbolic link in the temporary path could make equal
    // folders look different.
    root = fs::canonical(root);
    Dirs.ProgramDirectory = root.string();
    Dirs.ProjectRootDirectory = root.string();
    Dirs.ProjectDirectory = "/old/project";
    Dirs.ImportDirectory = "/old/project/ASCII/";
  }
  void TearDown() override { fs::remove_all(root); }

  // Clicks the item of `name` as the user does (selected, not opened).
  static void ClickFolder(TProjectdirectory& dialog, const std::string& name) {
    // The match is on the end of the item text, so the name must end exactly one entry. A failed
    // ASSERT leaves only this helper; the calling test carries on.
    const auto items = dialog.DirectoryListBox1->findItems(QString::fromStdString(name), Qt::MatchEndsWith);
    ASSERT_EQ(items.size(), 1) << name;
    QListWidget* list = dialog.DirectoryListBox1;
    // visualItemRect gives viewport coordinates, so the click is sent to the viewport and not to
    // the list itself. The dialog must already be shown for the item to have its place.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(items[0]).center());
    ASSERT_TRUE(items[0]->isSelected());
  }

  // The expected values are the ones SetUp presets. The root is compared with ProgramDirectory
  // because both start as the same folder, so a test that changes either one cannot use this
  // check.
  static void ExpectUnchanged() {
    EXPECT_EQ(Dirs.ProjectDirectory, "/old/project");
    EXPECT_EQ(Dirs.ProjectRootDirectory, Dirs.ProgramDirectory);
    EXPECT_EQ(Dirs.ImportDirectory, "/old/project/ASCII/");
  }
};

}  // namespace

TEST_F(ProjectDirectoryDialog, ConfirmingAClickedFolderCommitsTheDirectories) {
  ScopedScriptedPrompter prompter;
  TProjectdirectory dialog;
  dialog.show();
  EXPECT_EQ(dialog.Directory(), root.string());
  // The path may break after a separator; it reads the same.
  const auto shown = [&] { return dialog.Actdirectory->text().remove(QChar(0x200B)).toStdString(); };
  EXPECT_EQ(shown(), "act.project: " + root.string());
  EXPECT_EQ(dialog.DirectoryListBox1->item(0)->text(), "/");

  ClickFolder(dialog, "complete");
  EXPECT_EQ(shown(), (root / "complete").string());
  ExpectUnchanged();  // a click alone commits nothing
  dialog.ConfirmProjectButtonClick();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(Dirs.ProjectDirectory, (root / "complete").string());
  EXPECT_EQ(Dirs.ProjectRootDirectory, root.string());
  EXPECT_EQ(Dirs.ImportDirectory, (root / "complete").string() + "/ASCII/");
  EXPECT_TRUE(prompter->shown.empty());
}

TEST_F(ProjectDirectoryDialog, ClosingOrCancellingLeavesTheDirectories) {
  TProjectdirectory dialog;
  dialog.show();
  ClickFolder(dialog, "complete");
  // Closing the window and pressing Escape are separate ways out, so each gets its own dialog with
  // a folder already selected.
  dialog.close();
  ExpectUnchanged();
  TProjectdirectory again;
  again.show();
  ClickFolder(again, "bare");
  QTest::keyClick(&again, Qt::Key_Escape);
  EXPECT_EQ(again.result(), QDialog::Rejected);
  ExpectUnchanged();
}

TEST_F(ProjectDirectoryDialog, MissingProjectFoldersAreCreatedOnYesAndNothingIsTakenOnNo) {
  ScopedScriptedPrompter prompter;
  // Answers are used in order. No serves the first confirmation, which keeps the dialog open and
  // creates nothing; Yes serves the second, which creates the subfolders and commits.
  prompter->answers = {PromptAnswer::No, PromptAnswer::Yes};
  TProjectdirectory dialog;
  dialog.show();
  ClickFolder(dialog, "bare");
  dialog.ConfirmProjectButtonClick();
  EXPECT_TRUE(prompter->sawText("Vorlenw subdirectories not present - do you want to install them?"));
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_FALSE(fs::exists(root / "bare" / "ROHDATA"));
  ExpectUnchanged();

  dialog.ConfirmProjectButtonClick();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  for (const char* f : kFolders) EXPECT_TRUE(fs::is_directory(root / "bare" / f)) << f;
  EXPECT_EQ(Dirs.ProjectDirectory, (root / "bare").string());
  EXPECT_EQ(Dirs.ImportDirectory, (root / "bare").string() + "/ASCII/");
}

TEST_F(ProjectDirectoryDialog, OpenedFolderIsTakenAndTheRootFollowsItsParent) {
  ScopedScriptedPrompter prompter;
  // This subfolder gives the opened folder an entry that can be found in the list, which proves
  // that the list moved into it.
  fs::create_directories(root / "complete" / "line7");
  TProjectdirectory dialog;
  dialog.show();
  dialog.DirectoryListBox1Open(dialog.DirectoryListBox1->findItems("complete", Qt::MatchEndsWith)[0]);
  EXPECT_EQ(dialog.Directory(), (root / "complete").string());
  ASSERT_EQ(dialog.DirectoryListBox1->findItems("line7", Qt::MatchEndsWith).size(), 1);
  prompter->answers = {PromptAnswer::Yes};
  dialog.ConfirmProjectButtonClick();  // nothing clicked: the opened folder
  EXPECT_EQ(Dirs.ProjectDirectory, (root / "complete").string());
  // The root becomes the parent of the folder taken, so taking root/complete gives root and not
  // the opened folder.
  EXPECT_EQ(Dirs.ProjectRootDirectory, root.string());

  TProjectdirectory next;
  next.show();  // now at the root directory
  ClickFolder(next, "bare");
  prompter->answers = {PromptAnswer::Yes};
  next.ConfirmProjectButtonClick();
  EXPECT_EQ(Dirs.ProjectRootDirectory, root.string());
}

TEST_F(ProjectDirectoryDialog, NewProjectCreatesASafeNameOnly) {
  struct Case {
    std::vector<std::string> inputs;  // none: the user cancels
    bool created;
    bool error;
  };
  // Cancelling and an empty name end quietly. A name with a slash or backslash, a parent reference
  // or an existing folder brings the error message, and a blank inside a name is allowed.
  const Case cases[] = {
      {{}, false, false},
      {{""}, false, false},
      {{"a/b"}, false, true},
      {{".."}, false, true},
      {{"../escaped"}, false, true},
      {{"x..\\evil"}, false, true},
      {{"bare"}, false, true},  // exists already
      {{"line 7"}, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.inputs.empty() ? "<cancel>" : c.inputs[0]);
    // The reset also wipes what SetUp preset, so the values that ExpectUnchanged compares with are
    // set again for each case.
    ResetProgramState();
    Dirs.ProgramDirectory = Dirs.ProjectRootDirectory = root.string();
    Dirs.ProjectDirectory = "/old/project";
    Dirs.ImportDirectory = "/old/project/ASCII/";
    ScopedScriptedPrompter prompter;
    prompter->inputs.assign(c.inputs.begin(), c.inputs.end());
    // Counting the entries of root before and after catches a folder created under any name, not
    // just the one typed.
    const auto before = std::distance(fs::directory_iterator(root), fs::directory_iterator());
    TProjectdirectory dialog;
    dialog.show();
    dialog.CreateNewDirClick();
    EXPECT_EQ(prompter->sawText("error during creating new project directory - please check"), c.error);
    if (!c.created) {
      EXPECT_TRUE(dialog.isVisible());
      EXPECT_EQ(std::distance(fs::directory_iterator(root), fs::directory_iterator()), before);
      ExpectUnchanged();
      continue;
    }
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(Dirs.ProjectDirectory, (root / "line 7").string());
    EXPECT_EQ(Dirs.ImportDirectory, (root / "line 7").string() + "/ASCII/");
    EXPECT_EQ(Dirs.ProjectRootDirectory, root.string());
    for (const char* f : kFolders) EXPECT_TRUE(fs::is_directory(root / "line 7" / f)) << f;
  }
  // A folder made from "../escaped" would lie beside root, where the entry count in the loop
  // cannot see it.
  EXPECT_FALSE(fs::exists(root.parent_path() / "escaped"));
}

TEST_F(ProjectDirectoryDialog, UnqueryableFileSystemWarnsButTheFolderIsTaken) {
  ScopedScriptedPrompter prompter;
  ScopedFakeSystemInfo machine;
  // An empty value means that the free space cannot be determined. The dialog warns about it but
  // still commits the folder.
  machine->free = std::nullopt;
  TProjectdirectory dialog;
  dialog.show();
  ClickFolder(dialog, "complete");
  dialog.ConfirmProjectButtonClick();
  EXPECT_TRUE(prompter->sawText("disk wrong - please check"));
  EXPECT_EQ(Dirs.ProjectDirectory, (root / "complete").string());
}

TEST_F(ProjectDirectoryDialog, HelpButtonOpensTopic300) {
  ScopedScriptedPrompter prompter;
  ScopedRecordingHelpViewer viewer;
  TProjectdirectory dialog;
  dialog.show();
  // The first click finds no page, so it gives one prompt and opens nothing. The second comes
  // after 300.html was written to the help folder under the program directory, and the viewer gets
  // that path.
  QTest::mouseClick(dialog.HelpButton, Qt::LeftButton);
  EXPECT_TRUE(viewer->opened.empty());
  EXPECT_EQ(prompter->shown.size(), 1u);
  fs::create_directories(root / "help");
  std::ofstream(root / "help" / "300.html") << "<html/>";
  QTest::mouseClick(dialog.HelpButton, Qt::LeftButton);
  ASSERT_EQ(viewer->opened.size(), 1u);
  EXPECT_EQ(viewer->opened[0], root / "help" / "300.html");
  EXPECT_TRUE(dialog.isVisible());
}
