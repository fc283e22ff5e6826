// The scan window's working-directory choice: the program's settings folder
// or a folder from the project dialog, shown in the group's caption, and the
// choice offered only until the window's settings file exists.
#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QGroupBox>
#include <QRadioButton>
#include <filesystem>

#include "state/ProfileState.h"
#include "state/ScanSettingsState.h"
#include "support/TestApplication.h"
#include "volume3d/CubeTestSupport.h"
#include "volume3d/data/ScanSettingsFile.h"
#include "volume3d/window/Vor3DAnalysis.h"
#include "volume3d/window/Vor3DKarnForm.h"

namespace fs = std::filesystem;

namespace {

// The project dialog as a user who picks `chosen`.
class ChoosingProjectDialog : public Interpretation3DServices {
 public:
  std::string chosen;
  int shown = 0;
  void ShowProjectDirectory() override {
    ++shown;
    Dirs.ProjectDirectory = chosen;
  }
};

class ScanWorkingDirectoryTest : public cubetest::CubeProjectTest {
 protected:
  void SetUp() override {
    TestApplication();
    CubeProjectTest::SetUp();
    previous = SetInterpretation3DServices(&dialog);
    settings = project.root() / "settings of the scan window";
    fs::create_directories(settings);
    Dirs.SettingsDirectory = settings.string();
  }
  void TearDown() override { SetInterpretation3DServices(previous); }
  void Choose(TVor3DKarnForm& form, int item) {
    form.WorkingDirectory->button(item)->click();
  }
  ChoosingProjectDialog dialog;
  Interpretation3DServices* previous = nullptr;
  fs::path settings;
};

}  // namespace

TEST_F(ScanWorkingDirectoryTest, ItemsSetTheProjectDirectoryAndTheCaption) {
  TVor3DKarnForm form(nullptr);
  form.FormShow();
  // No settings file yet: the choice is offered.
  EXPECT_FALSE(form.WorkingDirectoryBox->isHidden());

  // "manual directory": the project dialog decides; a short folder follows
  // the caption's text.
  dialog.chosen = "/data/grid";
  Choose(form, 1);
  EXPECT_EQ(dialog.shown, 1);
  EXPECT_EQ(Dirs.ProjectDirectory, "/data/grid");
  EXPECT_EQ(form.WorkingDirectoryBox->title(), "working directory:/data/grid");

  // "program directory": the settings folder, made a project; a folder of 36
  // characters or more stands alone.
  Choose(form, 0);
  EXPECT_EQ(dialog.shown, 1);
  EXPECT_EQ(Dirs.ProjectDirectory, settings.string());
  ASSERT_GE(settings.string().size(), 36u);
  EXPECT_EQ(form.WorkingDirectoryBox->title().toStdString(), settings.string());
  EXPECT_TRUE(fs::is_directory(settings / "ROHDATA"));

  // While the settings file is being read a click changes nothing.
  ScanSettings.ScanSettingsReading = true;
  Choose(form, 1);
  EXPECT_EQ(dialog.shown, 1);
  EXPECT_EQ(Dirs.ProjectDirectory, settings.string());
  ScanSettings.ScanSettingsReading = false;
}

TEST_F(ScanWorkingDirectoryTest, ChoiceIsHiddenOnceTheSettingsFileWasRead) {
  {
    TVor3DKarnForm form(nullptr);
    form.FormShow();
    form.reject();  // writes the settings file
  }
  ASSERT_TRUE(fs::exists(settings / kScanSettingsFileName));
  TVor3DKarnForm form(nullptr);
  form.FormShow();
  EXPECT_TRUE(form.WorkingDirectoryBox->isHidden());
}
