#pragma once
// The program started in its full face with a project, and its 3D
// interpretation window opened from the main window's menu.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QPointer>
#include <QPushButton>
#include <memory>
#include <string>
#include <vector>

#include "ModalCloser.h"
#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "platform/FileChooser.h"
#include "shell/MainWindow.h"
#include "shell/ProgramComposition.h"
#include "shell/ShellFixture.h"
#include "shell/Startup.h"
#include "state/ProfileState.h"
#include "state/Volume3DState.h"
#include "support/ProfileFixture.h"
#include "volume3d/CubeTestSupport.h"
#include "volume3d/window/Generate3DPanel.h"
#include "volume3d/window/Vor3DAnalysis.h"

class Window3DProgramTest : public ShellTest {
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
  // Opens a dipping-reflector cube (20 traces 0.5 m apart on 8 lines 1 m
  // apart, 64 samples of 1 ns) through "Open 3D-file", "&rawdata".
  void LoadDippingCube() { LoadCube(cubetest::WriteDippingReflectorCube(project, "DIP3D")); }
  void LoadCube(const std::string& file) {
    ScopedScriptedFileChooser chooser;
    chooser->answers.push_back({file});
    QString caption;
    CloseNextModalWindow(caption);
    w->findChild<QAction*>("rohdata1")->trigger();
    ASSERT_TRUE(Volume3D.Data3DLoaded);
  }
  // Opens a set of 2D files LINE01.. (10, 20, .. traces of 40 samples, 1 m
  // and 1 ns apart) through "Open 2D-files", "&rawdata"; returns their names.
  std::vector<std::string> Load2DFileSet(int count) {
    std::vector<std::string> files;
    for (int i = 1; i <= count; ++i) {
      vtest::TraceFileOptions o;
      o.traceCount = 10 * i;
      o.sampleCount = 40;
      const std::string name = "LINE0" + std::to_string(i);
      files.push_back(project.WriteRawTraces(name, o).string());
      Profile.TraceIncrement = Profile.TimeIncrement = 1;
      Files.OutputHeaderFileName = HeaderFileNameFromDataName(files.back());
      WriteParameterFile(false);
    }
    ScopedScriptedFileChooser chooser;
    chooser->answers.push_back(files);
    QString caption;
    CloseNextModalWindow(caption);
    w->findChild<QAction*>("rohdata3")->trigger();
    return files;
  }
  // Opens "Generate 3D-file from 2D-lines" for joining equidistant lines
  // and chooses `lines` in it through "rawdata"; the panel, or nullptr.
  TGenerate3DPanel* OpenJoinPanel(const std::vector<std::string>& lines) {
    w->findChild<QAction*>("Generate3Dfile1")->trigger();
    TGenerate3DPanel* p = w->GenerateGroupBox;
    if (!p) return nullptr;
    p->Construction3DType->setCurrentIndex(0);
    p->Filepath->setCurrentText("rawdata");
    ScopedScriptedFileChooser chooser;
    chooser->answers.push_back(lines);
    p->LoadDataButton->click();
    return p;
  }
  vtest::ProfileFixture project;
  std::unique_ptr<ProgramComposition> program;
  QPointer<TVor3DAnalysis> w;
};

// The same at 1200 x 760, room for the option panels beside the images.
class Window3DWideTest : public Window3DProgramTest {
 protected:
  void SetUp() override {
    Window3DProgramTest::SetUp();
    if (HasFatalFailure()) return;
    w->resize(1200, 760);
    QApplication::processEvents();
  }
};
