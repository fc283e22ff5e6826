// "&interactive choice" of the 3D window: 2D lines chosen on the line choice
// map come back as the window's 2D-file set.
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QToolButton>

#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "geometry/IntChoiceForm.h"
#include "geometry/LineChoiceServices.h"
#include "geometry/LineMap.h"
#include "platform/Paths.h"
#include "state/LineChoiceState.h"
#include "support/ModalAnswers.h"
#include "volume3d/Window3DFixture.h"

namespace {

class InteractiveChoice3DTest : public window3dtest::Window3DTest {
 protected:
  void TearDown() override {
    delete IntChoiceForm;
    window3dtest::Window3DTest::TearDown();
  }
  // A processed line along x from 0 to 19 at y, 20 traces of 40 samples.
  std::string WriteLine(const std::string& name, double y) {
    const std::filesystem::path file = project.procData() / name;
    std::filesystem::create_directories(file.parent_path());
    vtest::TraceFileOptions o;
    o.traceCount = 20;
    o.sampleCount = 40;
    o.sample = [](int, int s) { return s == 10 ? 20000.0f : 0.0f; };
    EXPECT_TRUE(vtest::WriteProfileTraces(file, o));
    Profile.ProfileDirectionAxis = "X";
    Profile.ProfileConstantAxis = "Y";
    Profile.StartX = 0;
    Profile.EndX = 19;
    Profile.StartY = Profile.EndY = y;
    Profile.TraceIncrement = Profile.TimeIncrement = 1;
    Profile.ProfileStart = 0;
    Profile.ProfileEnd = 19;
    Profile.StartTime = 0;
    Files.OutputHeaderFileName = HeaderFileNameFromDataName(file.string());
    WriteParameterFile(false);
    return file.string();
  }
  // Opens the choice modally and runs Drive inside its loop; the window is
  // closed afterwards whatever Drive did, so a failure cannot hang the test.
  void RunChoice(const std::function<void(TIntChoiceForm&)>& Drive, bool fromQuickReload = false) {
    bool ran = false;
    AnswerNextModalWindow([&](QWidget* modal) {
      ran = true;
      if (IntChoiceForm && modal == IntChoiceForm) {
        EXPECT_TRUE(IntChoiceForm->isModal());
        Drive(*IntChoiceForm);
      } else {
        ADD_FAILURE() << "the line choice is not shown";
        modal->close();
      }
      if (IntChoiceForm && IntChoiceForm->isVisible()) IntChoiceForm->close();
      return true;
    });
    if (fromQuickReload) {
      window->SpeedButton18Click();
    } else {
      window->findChild<QAction*>("interactivechoice1")->trigger();
    }
    EXPECT_TRUE(ran);
    ASSERT_NE(IntChoiceForm, nullptr);
    EXPECT_FALSE(IntChoiceForm->isVisible());
    EXPECT_FALSE(IntChoiceForm->isModal());
    // The services of the program are back.
    LineChoiceServices* installed = SetLineChoiceServices(nullptr);
    EXPECT_EQ(installed, nullptr);
  }
  void ClickLine(TIntChoiceForm& form, double y) {
    QTest::mouseClick(form.Image1, Qt::LeftButton, {}, QPoint(MapColumn(LineChoice, 9.3), MapRow(LineChoice, y)));
  }
};

TEST_F(InteractiveChoice3DTest, ChosenLinesReplaceTheCubeAsA2DFileSet) {
  const std::string a = WriteLine("A.01T", 0), b = WriteLine("B.01T", 10), c = WriteLine("C.01T", 20);
  ASSERT_TRUE(Volume3D.Data3DLoaded);
  // The window's current 2D lines start the choice.
  Window3D.Loaded2DFileCount = 1;
  Window3D.TimeSliceFileNames[1] = c;

  RunChoice([&](TIntChoiceForm& form) {
    const LineChoiceState& s = LineChoice;
    EXPECT_EQ(s.LineMapMode, 2);
    EXPECT_EQ(form.windowTitle(), "interactive 2D-line choice");
    EXPECT_EQ(s.MaxChosenLines, 25);
    EXPECT_FALSE(form.Panel1->isHidden());
    EXPECT_TRUE(form.ProfileLinePanel->isHidden());
    // Listed at once, with the current line chosen.
    ASSERT_EQ(s.ListedLineCount, 3);
    ASSERT_EQ(form.OutputListBox->count(), 1);
    EXPECT_EQ(form.InputListBox->item(2)->checkState(), Qt::Checked);
    EXPECT_EQ(form.MapImage().pixelColor(MapColumn(s, 5), MapRow(s, 20)), QColor(Qt::red));
    // Chosen by clicks: B, then A.
    ClickLine(form, 10);
    ClickLine(form, 0);
    EXPECT_EQ(s.ChosenLineCount, 3);
    // "plot chosen lines" hands them over without closing.
    form.PlotProfiles->click();
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(Window3D.Loaded2DFileCount, 3);
    form.CloseButton->click();
  });
  EXPECT_FALSE(Volume3D.Data3DLoaded);
  EXPECT_EQ(window->SpeedButton18->text(), "2D-int.");
  ASSERT_EQ(Window3D.Loaded2DFileCount, 3);
  EXPECT_EQ(Window3D.Selected2DFileCount, 3);
  // In name order, whatever the order of choosing.
  const std::array<std::string, 3> expected{a, b, c};
  for (size_t i = 0; i < 3; ++i) EXPECT_TRUE(SameFile(Window3D.TimeSliceFileNames[i + 1], expected[i])) << i;
  EXPECT_TRUE(Window3D.TimeSliceFileNames[4].empty());
  // Window 1 scrolls through the three lines and shows the first.
  EXPECT_EQ(window->TrackBar2->minimum(), 1);
  EXPECT_EQ(window->TrackBar2->maximum(), 3);
  EXPECT_TRUE(window->Image1Info->text().contains("A.01T")) << window->Image1Info->text().toStdString();
  EXPECT_FALSE(window->Image[1]->isHidden());
  EXPECT_FALSE(window->Image[1]->Picture.isNull());

  // The quick reload opens the choice again on the loaded set; Esc hands nothing back.
  RunChoice(
      [&](TIntChoiceForm& form) {
        EXPECT_EQ(LineChoice.LineMapMode, 2);
        EXPECT_EQ(form.OutputListBox->count(), 3);
        ClickLine(form, 10);  // set mode: B is chosen already, nothing changes
        EXPECT_EQ(LineChoice.ChosenLineCount, 3);
        QTest::keyClick(&form, Qt::Key_Escape);
      },
      true);
  EXPECT_EQ(Window3D.Loaded2DFileCount, 3);

  // With every line removed, "close" loads nothing: the set stays shown.
  const QImage shown = window->Image[1]->Picture;
  RunChoice([&](TIntChoiceForm& form) {
    for (int i = 0; i < 3; ++i) {
      form.OutputListBox->setCurrentRow(0);
      form.OutputListBoxKeyDown(46);
    }
    EXPECT_EQ(LineChoice.ChosenLineCount, 0);
    form.CloseButton->click();
  });
  EXPECT_EQ(Window3D.Loaded2DFileCount, 0);
  EXPECT_EQ(window->Image[1]->Picture, shown);
  EXPECT_TRUE(prompter->shown.empty());
}

}  // namespace
