// Windows the program waits on, closed as a user or the desktop closes them:
// by the close box of the frame, by Escape, or by their native window going.
// The wait ends and the program goes on with its next command.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <filesystem>
#include <string>
#include <vector>

#include "ModalCloser.h"
#include "platform/FileChooser.h"
#include "platform/Paths.h"
#include "shell/Window3DProgramFixture.h"
#include "state/Volume3DState.h"
#include "volume3d/LineGridTestSupport.h"
#include "volume3d/window/Generate3DPanel.h"
#include "volume3d/window/ListBoxForm.h"

namespace fs = std::filesystem;

namespace {

class ModalWaitsInProgramTest : public Window3DWideTest {};

// "Generate 3D-file from 2D-lines" joining equidistant lines waits on its
// list of the joined lines and then on the load options. Each way of closing
// them ends both waits: the new file is loaded, no window is left blocked,
// and the next join (the next case) runs.
TEST_F(ModalWaitsInProgramTest, TheJoinedLinesListEndsItsWaitHoweverItIsClosed) {
  std::vector<std::string> lines;
  for (int l = 0; l < 2; ++l) {
    linegrid::LineRecipe r;
    r.name = "JL" + std::to_string(l);
    r.x0 = 0, r.x1 = 8, r.y0 = r.y1 = l;
    r.traces = 9;
    lines.push_back(linegrid::WriteLine(project, r));
  }
  w->findChild<QAction*>("Generate3Dfile1")->trigger();
  TGenerate3DPanel* p = w->GenerateGroupBox;
  ASSERT_NE(p, nullptr);
  for (CloseWay way : {CloseWay::FrameCloseBox, CloseWay::EscapeKey, CloseWay::NativeWindowGone}) {
    SCOPED_TRACE(CloseWayName(way));
    const std::string name = "JOIN" + std::to_string(int(way));
    w->findChild<QAction*>("Generate3Dfile1")->trigger();
    p->Construction3DType->setCurrentIndex(0);
    p->Filepath->setCurrentText("rawdata");
    {
      ScopedScriptedFileChooser chooser;
      chooser->answers.push_back(lines);
      p->LoadDataButton->click();
    }
    p->LineIncrementEdit->setText("1");
    p->FileName3DEdit->setText(QString::fromStdString(name));
    Volume3D.Cube3DFileNames[1].clear();
    std::vector<std::string> closed;
    QWidget* last = nullptr;
    AnswerNextModalWindow([&](QWidget* modal) {
      if (modal == last) return false;
      last = modal;
      closed.push_back(modal->objectName().toStdString());
      CloseWindowAs(way, modal);
      return modal->objectName() == "Vor3DProcessingForm";
    });
    EXPECT_TRUE(WaitsEnd([&] { p->StartGenerate->click(); }));
    EXPECT_EQ(closed, (std::vector<std::string>{"ListBoxForm", "Vor3DProcessingForm"}));
    EXPECT_EQ(FromStoredName(Volume3D.Cube3DFileNames[1]), project.rawData() / (name + ".DAT"));
    EXPECT_EQ(Volume3D.CubeNY, 2);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(w->isEnabled());
  }
  EXPECT_TRUE(prompter_->shown.empty()) << prompter_->shown[0].text;
}

}  // namespace
