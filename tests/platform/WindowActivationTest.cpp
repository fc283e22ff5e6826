#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QWidget>
#include <functional>
#include <string>

#include "platform/Prompter.h"
#include "platform/WindowActivation.h"
#include "support/TestApplication.h"

namespace {

void RunEventsFor(int Ms) {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < Ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// A message whose box is up while During runs.
class MessageDuring : public ScriptedPrompter {
 public:
  std::function<void()> During;
  void message(PromptKind kind, const std::string& text, PromptButton button) override {
    ScriptedPrompter::message(kind, text, button);
    if (During) During();
  }
};

}  // namespace

// Handed its activation while something blocks it, a window takes it up
// once, after the block has gone, and only if it is still the active one.
TEST(WindowActivation, WaitsForWhatBlocksTheWindowAndTakesItUpOnce) {
  TestApplication();
  QWidget window;
  window.show();
  QDialog other;
  other.setWindowModality(Qt::ApplicationModal);
  bool waits = false;
  int taken = 0;
  const auto take = [&] { TakeUpActivation(window, [&] { return waits; }, [&] { ++taken; }); };
  const auto activate = [&] {
    take();
    EXPECT_EQ(taken, 0) << "taken up under what blocks it";
  };
  MessageDuring prompter;
  const struct {
    const char* blocker;
    std::function<void()> whileBlocked;  // hands the activation over while blocked
    bool activeAfter;
    int takenAfter;
  } cases[] = {
      {"a message", [&] { prompter.During = activate; ShowWarning("busy"); }, true, 1},
      {"another modal window",
       [&] {
         other.show();
         QCoreApplication::processEvents();
         QApplication::setActiveWindow(&window);
         activate();
         other.hide();
         QCoreApplication::processEvents();
       },
       true, 1},
      {"the window's own wait",
       [&] {
         waits = true;
         activate();
         waits = false;
       },
       true, 1},
      {"a message, the window left meanwhile", [&] { prompter.During = activate; ShowWarning("busy"); }, false, 0},
  };
  Prompter* before = SetPrompter(&prompter);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.blocker);
    QApplication::setActiveWindow(&window);
    taken = 0;
    c.whileBlocked();
    QApplication::setActiveWindow(c.activeAfter ? &window : nullptr);
    RunEventsFor(200);
    EXPECT_EQ(taken, c.takenAfter);
  }
  // An activation taken up at once ends the one that waits: taken once.
  QApplication::setActiveWindow(&window);
  taken = 0;
  prompter.During = activate;
  ShowWarning("busy");
  take();
  EXPECT_EQ(taken, 1);
  RunEventsFor(200);
  EXPECT_EQ(taken, 1);
  SetPrompter(before);
}
