// The 2D window's commands that need a profile, given none, in the program's
// own composition: each says that no file is loaded rather than naming an
// empty file, and a cancelled file choice ends its command quietly.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>

#include "ModalCloser.h"
#include "analysis2d/DataAnalysisWindow.h"
#include "platform/FileChooser.h"
#include "shell/MainWindow.h"
#include "shell/ShellFixture.h"
#include "shell/WindowRegistry.h"
#include "state/TwoColumnDataState.h"

namespace {

class NoProfileCommandsTest : public ShellTest {
 protected:
  // The 2D window opened from the main window, in front as the user has it.
  TDataAnalysis& Analysis() {
    hosts_.Main().N2Ddataanalysis1Click();
    TDataAnalysis& w = hosts_.Analysis();
    QApplication::setActiveWindow(&w);
    return w;
  }
  // What the prompter showed since the last call.
  std::vector<std::string> Messages() {
    std::vector<std::string> texts;
    for (const ScriptedPrompter::Shown& s : prompter_->shown) texts.push_back(s.text);
    prompter_->clear();
    return texts;
  }

  WindowHosts hosts_{programDir().string(), settingsDir().string()};
  ScopedScriptedFileChooser chooser_;
};

TEST_F(NoProfileCommandsTest, CommandsThatNeedAProfileSayThatNoneIsLoaded) {
  TDataAnalysis& w = Analysis();
  for (const char* item : {"Pick1", "Velocityadaptation1", "editcommentmarker1", "ViewGeometryCheck",
                           "profilelinewithinsecondwindow1"}) {
    SCOPED_TRACE(item);
    QAction* command = w.findChild<QAction*>(item);
    ASSERT_NE(command, nullptr);
    Messages();
    command->trigger();
    const std::vector<std::string> said = Messages();
    EXPECT_EQ(said, std::vector<std::string>{"no file loaded"});
    if (command->isCheckable()) EXPECT_FALSE(command->isChecked()) << "nothing to show it on";
  }
}

TEST_F(NoProfileCommandsTest, CancelledFileChoiceOfTwoColumnDataEndsTheCommand) {
  TDataAnalysis& w = Analysis();
  QAction* item = w.findChild<QAction*>("add2columdata1");
  ASSERT_NE(item, nullptr);
  TwoColumnData.TwoColumnDataFileName.clear();
  chooser_->answers.push_back({});  // the file dialog cancelled
  Messages();
  QString opened;
  CloseNextModalWindow(opened);
  item->trigger();
  QApplication::processEvents();
  EXPECT_EQ(chooser_->asked.size(), 1u);
  EXPECT_TRUE(Messages().empty());
  EXPECT_TRUE(opened.isEmpty()) << opened.toStdString() << " opened";
  EXPECT_FALSE(item->isChecked());
}

}  // namespace
