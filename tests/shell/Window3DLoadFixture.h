#pragma once
// The program with its 3D window open in a temporary project, and the load
// menus of the window driven as a user chooses a file in them.
#include <gtest/gtest.h>

#include <QAction>
#include <filesystem>
#include <functional>
#include <string>

#include "core/FileNaming.h"
#include "platform/FileChooser.h"
#include "platform/Paths.h"
#include "shell/Window3DProgramFixture.h"
#include "state/Volume3DState.h"
#include "support/ModalAnswers.h"
#include "volume3d/window/Vor3DAnalysis.h"

class Window3DLoadTest : public Window3DProgramTest {
 protected:
  // Opens `file` through a load menu item; the load options dialog and the
  // processing options the adjustment opens are closed as they come, keeping
  // the options they show.
  void Open(const char* item, const std::string& file) {
    ScopedScriptedFileChooser chooser;
    chooser->answers.push_back({file});
    ClosingModalWindows([&] { w->findChild<QAction*>(item)->trigger(); });
  }
  // Runs Command, closing every modal window it opens as it is.
  static void ClosingModalWindows(const std::function<void()>& Command) {
    ModalAnswers closer([](QWidget* modal) { modal->close(); });
    Command();
  }
  static std::string NameOf(int slot) {
    return std::filesystem::path(FromStoredName(Volume3D.Cube3DFileNames[size_t(slot)])).filename().string();
  }
};
