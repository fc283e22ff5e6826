#pragma once
// The program with its 3D window open in a temporary project, and the load
// menus of the window driven as a user chooses a file in them.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <filesystem>
#include <memory>
#include <string>

#include "core/FileNaming.h"
#include "platform/FileChooser.h"
#include "platform/Paths.h"
#include "shell/MainWindow.h"
#include "shell/ProgramComposition.h"
#include "shell/ShellFixture.h"
#include "shell/Startup.h"
#include "state/Volume3DState.h"
#include "support/ProfileFixture.h"
#include "volume3d/window/Vor3DAnalysis.h"

class Window3DLoadTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    Startup.ApplicationTitle = kFullTitle;
    program = std::make_unique<ProgramComposition>(ProgramStart{programDir().string(), settingsDir().string(), ""});
    project.MakeCurrentProject();
    program->MainWindow().N3Ddatainterpretation1->trigger();
    w = Vor3DAnalysis();
    ASSERT_TRUE(w);
    QApplication::processEvents();
  }
  void TearDown() override {
    if (w) w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    program.reset();
    ShellTest::TearDown();
  }
  // Opens `file` through a load menu item; the load options dialog and the
  // processing options the adjustment opens are closed as they come, keeping
  // the options they show.
  void Open(const char* item, const std::string& file) {
    ScopedScriptedFileChooser chooser;
    chooser->answers.push_back({file});
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [] {
      if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
    });
    closer.start(10);
    w->findChild<QAction*>(item)->trigger();
    closer.stop();
  }
  static std::string NameOf(int slot) {
    return std::filesystem::path(FromStoredName(Volume3D.Cube3DFileNames[size_t(slot)])).filename().string();
  }
  vtest::ProfileFixture project;
  std::unique_ptr<ProgramComposition> program;
  QPointer<TVor3DAnalysis> w;
};
