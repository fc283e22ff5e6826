#pragma once
// The program composed as it starts, over a current project of its own, with
// a scripted file chooser: the fixture of the tests that drive the windows and
// step dialogs as a user does.
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include <QAction>
#include <QString>

#include "ModalCloser.h"
#include "analysis2d/DataAnalysisWindow.h"
#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "platform/FileChooser.h"
#include "processing/ProcessingTestSupport.h"
#include "shell/ProgramComposition.h"
#include "shell/MainWindow.h"
#include "shell/RawLineFixture.h"
#include "shell/ShellFixture.h"
#include "shell/Startup.h"
#include "state/GlobalSettings.h"
#include "state/ProfileState.h"
#include "state/Volume3DState.h"
#include "support/ProfileFixture.h"
#include "volume3d/CubeTestSupport.h"
#include "volume3d/window/Vor3DAnalysis.h"

class ProgramProjectTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    Startup.ApplicationTitle = kFullTitle;
    program_ = std::make_unique<ProgramComposition>(
        ProgramStart{programDir().string(), settingsDir().string(), std::string()});
    project_.MakeCurrentProject();
    GlobalSettings.CheckDiskSpaceSetting = 0;
  }
  void TearDown() override {
    program_.reset();
    ShellTest::TearDown();
  }

  // 1 ns samples from 0, traces 0.5 m apart from 0.
  static LineSpec HalfMetreLine(int Traces, int Samples, vtest::SampleGenerator Sample,
                                vtest::HeaderFiller Header = {}) {
    return {.traces = Traces,
            .samples = Samples,
            .sample = std::move(Sample),
            .header = std::move(Header),
            .traceIncrement = 0.5f};
  }
  // ROHDATA/<Name>.DAT with its header: such a line of 100 MHz, velocities in
  // m/ns; Adjust sets the rest of the header.
  std::filesystem::path WriteNanosecondLine(const std::string& Name, int Traces, int Samples,
                                            vtest::SampleGenerator Sample, vtest::HeaderFiller Header = {},
                                            std::function<void()> Adjust = {}) {
    LineSpec line = HalfMetreLine(Traces, Samples, std::move(Sample), std::move(Header));
    line.velocityUnit = "m/ns";
    line.nominalFrequency = 100;
    line.adjust = std::move(Adjust);
    return WriteRawLine(project_, Name, line);
  }

  // The 2D window opened from the main window, with Line loaded as raw data.
  TDataAnalysis& OpenRawLine(const std::filesystem::path& Line) {
    program_->MainWindow().N2Ddataanalysis1->trigger();
    chooser_->answers.push_back({Line.string()});
    program_->DataAnalysisWindow().rohdata1->trigger();
    return program_->DataAnalysisWindow();
  }

  // The 3D window opened from the main window with a dipping-reflector cube
  // DIP3D of `Lines` lines of `Traces` traces loaded through "rohdata";
  // nullptr when the window or the cube is missing.
  TVor3DAnalysis* Open3DWithCube(int Traces = 20, int Lines = 8) {
    const std::string cube = cubetest::WriteDippingReflectorCube(project_, "DIP3D", Traces, Lines);
    program_->MainWindow().N3Ddatainterpretation1->trigger();
    TVor3DAnalysis* w = Vor3DAnalysis();
    if (!w) return nullptr;
    chooser_->answers.push_back({cube});
    QString caption;
    CloseNextModalWindow(caption);
    w->findChild<QAction*>("rohdata1")->trigger();
    return Volume3D.Data3DLoaded ? w : nullptr;
  }

  // PROCDATA/<Base>.<Label>T: the output of a step started with that label.
  std::filesystem::path OutputFile(const std::string& Base, int Label) const {
    char name[32];
    std::snprintf(name, sizeof name, "%s.%02dT", Base.c_str(), Label);
    return project_.procData() / name;
  }
  // Starts a step dialog with processing label Label; each message it shows
  // fails the test. The processed line as read back.
  template <typename StepDialog>
  ptest::Output StartAndReadLine(StepDialog& Dialog, int Label) {
    Dialog.ProcessingLabelSpinEdit->setValue(Label);
    Dialog.Start->click();
    for (const auto& m : prompter_->shown) ADD_FAILURE() << m.text;
    prompter_->clear();
    return ptest::ReadOutput(OutputFile("LINE", Label).string());
  }

  vtest::ProfileFixture project_;
  ScopedScriptedFileChooser chooser_;
  std::unique_ptr<ProgramComposition> program_;
};
