#pragma once
// The import dialog of the program's 2D window, in a project of its own, set
// as a user sets it.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <filesystem>
#include <memory>
#include <string>

#include "analysis2d/DataAnalysisWindow.h"
#include "core/ProjectFolders.h"
#include "import/DataImportWindow.h"
#include "platform/FileChooser.h"
#include "platform/Paths.h"
#include "shell/MainWindow.h"
#include "shell/ProgramComposition.h"
#include "shell/ShellFixture.h"
#include "shell/Startup.h"
#include "state/GlobalSettings.h"
#include "state/ProgramState.h"
#include "support/ProfileFixture.h"

class ImportDialogTest : public ShellTest {
 protected:
  void TearDown() override {
    program_.reset();
    ShellTest::TearDown();
  }
  // The program started in a new project, its 2D window and the import
  // dialog open.
  void StartWithImportDialog() {
    Startup.ApplicationTitle = kFullTitle;
    project_ = std::make_unique<vtest::ProfileFixture>();
    program_ = std::make_unique<ProgramComposition>(ProgramStart{programDir().string(), settingsDir().string(), {}});
    project_->MakeCurrentProject();
    CreateProjectFolders(Dirs.ProjectDirectory);
    GlobalSettings.CheckDiskSpaceSetting = 0;
    program_->MainWindow().N2Ddataanalysis1->trigger();
    program_->DataAnalysisWindow().import1->trigger();
    ASSERT_NE(DataImport, nullptr);
  }

  std::filesystem::path Project() const { return std::filesystem::path(FromStoredName(Dirs.ProjectDirectory)); }
  std::filesystem::path Input() const { return Project() / "field"; }

  static void Pick(QComboBox* box, const char* text) {
    box->setCurrentText(text);
    emit box->textActivated(box->currentText());
  }
  static void Type(QLineEdit* edit, const std::string& text) {
    edit->setText(QString::fromStdString(text));
    emit edit->textEdited(edit->text());
  }

  std::unique_ptr<vtest::ProfileFixture> project_;
  std::unique_ptr<ProgramComposition> program_;
  ScopedScriptedFileChooser chooser_;
};
