// Where the program's windows open on the 1366 x 768 screen: the windows the
// program opens in the middle of the screen lie there, whichever window
// opened them and however it sized them.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QScreen>
#include <QWidget>
#include <functional>
#include <set>
#include <sstream>
#include <string>

#include "ModalCloser.h"
#include "geometry/IntChoiceForm.h"
#include "shell/ProgramProjectFixture.h"
#include "shell/ShellFixture.h"
#include "shell/WindowRegistry.h"
#include "volume3d/window/Vor3DAnalysis.h"

namespace {

// What is wrong with where Window lies: its distances to the screen's left
// and right edges differ by more than a window frame's width, or those to
// the top and bottom by more than the title bar a window manager adds above
// it (the frame's width either way).
std::string OffCentre(const QWidget* Window) {
  const QRect screen = QApplication::primaryScreen()->availableGeometry();
  const QRect g = Window->geometry();
  const int left = g.left() - screen.left(), right = screen.right() - g.right();
  const int top = g.top() - screen.top(), bottom = screen.bottom() - g.bottom();
  constexpr int kFrame = 8, kTitleBar = 32;
  if (std::abs(left - right) <= kFrame && top - bottom >= -kFrame && top - bottom <= kTitleBar + kFrame && top >= 0 &&
      bottom >= 0)
    return {};
  std::ostringstream s;
  s << g.width() << " x " << g.height() << " at " << g.x() << "," << g.y() << " on a screen of " << screen.width()
    << " x " << screen.height();
  return s.str();
}

class WindowPlacementTest : public ProgramProjectTest {
 protected:
  void TearDown() override {
    if (TVor3DAnalysis* w = Vor3DAnalysis()) w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ProgramProjectTest::TearDown();
  }
};

// "&interactive choice" of the 3D window (modal, shown before it is sized)
// and of the 2D window (sized before it is shown): the line choice opens in
// the middle of the screen.
TEST_F(WindowPlacementTest, TheLineChoiceOpensCentredFromEitherWindow) {
  ASSERT_EQ(QApplication::primaryScreen()->geometry().size(), QSize(1366, 768));
  {
    SCOPED_TRACE("3D window");
    program_->MainWindow().N3Ddatainterpretation1->trigger();
    TVor3DAnalysis* w = Vor3DAnalysis();
    ASSERT_NE(w, nullptr);
    std::string where = "not opened";
    AnswerNextModalWindow([&](QWidget* modal) {
      auto* form = dynamic_cast<TIntChoiceForm*>(modal);
      if (!form) return false;
      QApplication::processEvents();
      where = OffCentre(form);
      form->close();
      return true;
    });
    w->findChild<QAction*>("interactivechoice1")->trigger();
    EXPECT_EQ(where, "");
  }
  {
    SCOPED_TRACE("2D window");
    TDataAnalysis& w = OpenRawLine(WriteNanosecondLine("LINE", 10, 20, [](int, int) { return 0.0f; }));
    w.interactivechoice1->trigger();
    ASSERT_NE(IntChoiceForm, nullptr);
    ASSERT_TRUE(IntChoiceForm->isVisible());
    QApplication::processEvents();
    EXPECT_EQ(OffCentre(IntChoiceForm), "");
    IntChoiceForm->close();
  }
}

// Every other window the program opens in the middle of the screen, in
// each state it opens in, as its opener opens it.
using CentredWindowsTest = ShellTest;

TEST_F(CentredWindowsTest, EveryWindowOpenedCentredLiesInTheMiddleOfTheScreen) {
  const std::set<std::string> centred = {"TVorlenWin",         "TProcessingStatus", "TInputQueryForm",
                                         "TProjectdirectory",  "TAboutBox",         "TPlotOptions",
                                         "TAdditional2ColumDataForm", "TGainValuesMenu", "TIntChoiceForm",
                                         "TPrintPreviewForm"};
  WindowHosts hosts(programDir().string(), settingsDir().string());
  std::set<std::string> seen;
  for (const ProgramWindow& entry : ProgramWindows()) {
    const std::string name = entry.Name.substr(0, entry.Name.find(": "));
    if (!centred.count(name)) continue;
    SCOPED_TRACE(entry.Name);
    seen.insert(name);
    QWidget* window = entry.Open(hosts);
    ASSERT_NE(window, nullptr);
    SettleProgramWindows();
    EXPECT_EQ(OffCentre(window), "") << entry.Name;
    CloseProgramWindow(window);
  }
  EXPECT_EQ(seen, centred);
}

}  // namespace
