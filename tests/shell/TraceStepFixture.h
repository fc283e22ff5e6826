#pragma once
// The 2D trace-step dialog of the program, opened over a line of the project
// by one of the 2D window's commands and driven as a user drives it.
#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QTableWidget>
#include <cstdio>
#include <filesystem>
#include <string>

#include "analysis2d/DataAnalysisWindow.h"
#include "platform/Paths.h"
#include "processing/ProcessingTestSupport.h"
#include "processing/TraceInterpolationWindow.h"
#include "shell/MainWindow.h"
#include "shell/ProgramProjectFixture.h"
#include "shell/StepDialogDriving.h"
#include "state/ProfileState.h"

class TraceStepProgramTest : public ProgramProjectTest {
 protected:
  TDataAnalysis& Window() const { return program_->DataAnalysisWindow(); }
  TTraceInterpolationProcessing& Dialog() const { return program_->TraceStepDialog(); }

  // The 2D window opened from the main window with Line loaded, and the
  // dialog opened by one of its Processing commands.
  TTraceInterpolationProcessing& Open(const std::filesystem::path& Line, QAction* TDataAnalysis::*Command) {
    program_->MainWindow().N2Ddataanalysis1->trigger();
    chooser_->answers.push_back({Line.string()});
    Window().rohdata1->trigger();
    EXPECT_EQ(FromStoredName(Files.DataFileNames[1]), Line);
    (Window().*Command)->trigger();
    TTraceInterpolationProcessing& d = program_->TraceStepDialog();
    EXPECT_TRUE(d.isVisible());
    return d;
  }
  void Choose(const std::string& Step) { stepdialog::Choose(Dialog(), Step); }
  void Type(int Row, const std::string& Text) { stepdialog::Type(Dialog(), Row, Text); }
  void TypeCell(int Row, int Column, const std::string& Text) {
    Dialog().StringGrid1->item(Row, Column)->setText(QString::fromStdString(Text));
  }
  static void ClickItem(TOptionRadioGroup* Group, const char* Text) { stepdialog::ClickItem(Group, Text); }
};
