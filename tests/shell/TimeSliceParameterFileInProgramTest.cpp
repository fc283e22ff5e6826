// A time-slice parameter file loaded in the time-slice window while the 3D
// window's individual cut is open: the cut points the file carries show in
// the cut's edits; a file without them leaves the edits as they were.
#include <gtest/gtest.h>

#include <QAction>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <array>
#include <filesystem>
#include <string>

#include "ModalCloser.h"
#include "platform/FileChooser.h"
#include "shell/Window3DProgramFixture.h"
#include "state/Interpretation3DState.h"
#include "state/Volume3DState.h"
#include "volume3d/CubeTestSupport.h"
#include "volume3d/data/LineRaster.h"
#include "volume3d/window/GenerateTimeslices.h"
#include "volume3d/window/IndCutGroupBox.h"
#include "volume3d/window/Vor3DAnalysis.h"

namespace {

class TimeSliceParameterFileInProgramTest : public Window3DProgramTest {
 protected:
  std::array<int32_t, 10> Edits() const {
    const TIndCutGroupBox& g = *w->IndCutGroupBox;
    std::array<int32_t, 10> e{};
    for (size_t i = 1; i <= 3; ++i) {
      e[i - 1] = g.IndCutX[i]->value();
      e[i + 2] = g.IndCutY[i]->value();
      e[i + 5] = g.IndCutZ[i]->value();
    }
    e[9] = g.IndCutTolerance->value();
    return e;
  }
  // "load" of the time-slice window, opened from the 3D window's menu.
  void LoadInTimeSliceWindow(const std::string& file) {
    bool done = false;
    AnswerNextModalWindow([&](QWidget* modal) {
      if (modal->objectName() != "GenerateTimeslices") return false;
      auto* form = static_cast<TGenerateTimeslices*>(modal);
      {
        ScopedScriptedFileChooser chooser;
        chooser->answers.push_back({file});
        form->findChild<QPushButton*>("LoadTimeSliceParameters")->click();
      }
      form->close();
      done = true;
      return true;
    });
    w->findChild<QAction*>("GenerateTimeslices1")->trigger();
    ASSERT_TRUE(done);
  }
};

TEST_F(TimeSliceParameterFileInProgramTest, LoadedCutPointsShowInTheOpenCutEdits) {
  LoadDippingCube();
  w->SpeedButton24->click();
  ASSERT_TRUE(w->IndCutGroupBox->isVisible());
  const std::array<int32_t, 10> before = Edits();
  const std::array<int32_t, 10> carried = {3, 5, 7, 2, 4, 6, 10, 20, 30, 300};
  struct Case {
    const char* name;
    bool withCutPoints;  // 26 lines, or the 16 of the time-slice settings only
  } cases[] = {{"short.tsl", false}, {"full.tsl", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = (project.root() / c.name).string();
    const std::array<int32_t, 10> kept = Window3D.IndCutEdits;
    const bool present = Window3D.IndCutEditsPresent;
    Window3D.IndCutEdits = carried;
    Window3D.IndCutEditsPresent = c.withCutPoints;
    ASSERT_TRUE(WriteTimeSliceParameters(file, false));
    Window3D.IndCutEdits = kept;
    Window3D.IndCutEditsPresent = present;
    LoadInTimeSliceWindow(file);
    EXPECT_EQ(Edits(), c.withCutPoints ? carried : before);
    EXPECT_EQ(Window3D.IndCutEdits, Edits());
  }
}

}  // namespace
