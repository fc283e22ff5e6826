#pragma once
// The program composed as it starts, over a current project of its own, with
// a scripted file chooser: the fixture of the tests that drive the windows and
// step dialogs as a user does.
#include <memory>

#include "platform/FileChooser.h"
#include "shell/ProgramComposition.h"
#include "shell/ShellFixture.h"
#include "shell/Startup.h"
#include "state/GlobalSettings.h"
#include "support/ProfileFixture.h"

class ProgramProjectTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    Startup.ApplicationTitle = kFullTitle;
    program_ = std::make_unique<ProgramComposition>(
        ProgramStart{programDir().string(), settingsDir().string(), std::string()});
    project_.MakeCurrentProject();
    GlobalSettings.CheckDiskSpaceSetting = 0;
  }
  void TearDown() override {
    program_.reset();
    ShellTest::TearDown();
  }

  vtest::ProfileFixture project_;
  ScopedScriptedFileChooser chooser_;
  std::unique_ptr<ProgramComposition> program_;
};
