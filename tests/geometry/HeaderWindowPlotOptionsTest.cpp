// The plot-options button of the header windows opens the one plot-options
// dialog, and says so when it is open already or missing.
#include <gtest/gtest.h>

#include <QPushButton>
#include <functional>
#include <memory>

#include "display/PlotOptionsDialog.h"
#include "geometry/GeometryPanelWindow.h"
#include "geometry/ProjectFileHeadersWindow.h"
#include "platform/Prompter.h"
#include "state/ProgramState.h"
#include "support/TestApplication.h"

namespace {

// Runs one click sequence on two windows that share the button name "Options1SpeedButton". The
// button is clicked without a dialog, then with a hidden one, then with an open one, and the
// prompter records what the user would be told.
struct WindowCase {
  const char* name;
  // A factory and not a finished window, so that the window is built after the program state has
  // been reset for its case.
  std::function<std::unique_ptr<QWidget>()> make;
};

TEST(HeaderWindowPlotOptions, ButtonOpensTheDialogOnce) {
  TestApplication();
  const WindowCase cases[] = {
      {"several file headers", [] { return std::make_unique<TProjectFileHeadersForm>(); }},
      {"geometry and processing panel", [] { return std::make_unique<TVorlenw2DLumoxGeometry_Processing>(); }},
  };
  for (const WindowCase& c : cases) {
    SCOPED_TRACE(c.name);
    ResetProgramState();
    ScopedScriptedPrompter prompter;
    std::unique_ptr<QWidget> window = c.make();
    auto* button = window->findChild<QPushButton*>("Options1SpeedButton");
    ASSERT_NE(button, nullptr);

    button->click();
    EXPECT_TRUE(prompter->shown.empty());

    {
      // The window is never handed this dialog. The click has to find it through shared state, so
      // it must exist before the click.
      TPlotOptions dialog;
      button->click();
      EXPECT_TRUE(dialog.isVisible());
      // Emptied so that the message found below can only come from the second click.
      prompter->clear();
      button->click();
      EXPECT_TRUE(prompter->sawText("plot options menu already open - please close it"));
      dialog.close();
    }
  }
}

}  // namespace
