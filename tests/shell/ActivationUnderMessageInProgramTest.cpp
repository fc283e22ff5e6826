// Windows that read or reset what they show when they are activated, handed
// their activation while a message of the program is being answered: they
// take it up only once the message is done.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <string>

#include "display/ImageWindow.h"
#include "processing/OneDProcessingWindow.h"
#include "processing/SequenceProcessingWindow.h"
#include "processing/TraceInterpolationWindow.h"
#include "shell/ProgramProjectFixture.h"

namespace {

void RunEventsFor(int Ms) {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < Ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// The guard's mark on a window whose activation waits.
bool Waiting(const QWidget& Window) {
  return Window.findChild<QTimer*>("activationWaiting", Qt::FindDirectChildrenOnly) != nullptr;
}

// A message during which the window system hands Window its activation.
class ActivatingPrompter : public ScriptedPrompter {
 public:
  QWidget* window = nullptr;
  bool waitedDuring = false;
  void message(PromptKind kind, const std::string& text, PromptButton button) override {
    ScriptedPrompter::message(kind, text, button);
    QApplication::setActiveWindow(window);
    QCoreApplication::processEvents();
    waitedDuring = Waiting(*window);
  }
};

class ActivationUnderMessageInProgramTest : public ProgramProjectTest {};

TEST_F(ActivationUnderMessageInProgramTest, EveryWindowWaitsForTheMessageBeforeTakingUpItsActivation) {
  const struct {
    const char* name;
    std::function<QWidget&()> window;
  } cases[] = {
      {"2D window", [&]() -> QWidget& { return program_->DataAnalysisWindow(); }},
      {"1D filter steps", [&]() -> QWidget& { return program_->FilterStepDialog(); }},
      {"trace steps", [&]() -> QWidget& { return program_->TraceStepDialog(); }},
      {"sequence", [&]() -> QWidget& { return program_->SequenceDialog(); }},
      {"image window", [&]() -> QWidget& { return ProgramImageWindow(); }},
  };
  // The window the activation comes from.
  QWidget elsewhere;
  elsewhere.show();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QWidget& window = c.window();
    window.show();
    // The window system activates a window it has just shown.
    RunEventsFor(50);
    QApplication::setActiveWindow(&elsewhere);
    RunEventsFor(50);
    ASSERT_FALSE(window.isActiveWindow());
    ActivatingPrompter prompter;
    prompter.window = &window;
    Prompter* before = SetPrompter(&prompter);
    ShowInformation("a command's message");
    SetPrompter(before);
    EXPECT_TRUE(prompter.waitedDuring) << "taken up under the message";
    // Once the message is done the activation is taken up, once.
    RunEventsFor(200);
    EXPECT_FALSE(Waiting(window)) << "never taken up";
    window.hide();
  }
}

}  // namespace
