#pragma once
// The 3D window over a small cube with a planted reflector, in a temporary
// project, with the pick save dialog saving at once.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <cmath>
#include <filesystem>
#include <string>

#include "display/Palettes.h"
#include "picking/PickFiles.h"
#include "picking/PickSaveDialog.h"
#include "picking/PickSaveEntry.h"
#include "platform/FileChooser.h"
#include "state/GlobalSettings.h"
#include "state/LineSlots.h"
#include "state/PickState.h"
#include "support/TestApplication.h"
#include "volume3d/CubeTestSupport.h"
#include "platform/Numbers.h"
#include "state/Interpretation3DState.h"
#include "volume3d/window/IndCutGroupBox.h"
#include "volume3d/window/Vor3DAnalysis.h"

namespace window3dtest {

// Lines along x of 12 traces, 10 lines 1 m apart, 64 samples of 1 ns: a
// reflector of 2000 whose sample steps with the line (20 + line mod 3), with
// 1000 on the samples beside it.
constexpr int kTraces = 12, kLines = 10;
inline int ReflectorSample(int line) { return 20 + line % 3; }

inline std::string WriteReflectorCube(const vtest::ProfileFixture& project, const std::string& name = "CUBE") {
  cubetest::Cube3DFileRecipe recipe;
  recipe.ensembles = cubetest::LinesOf(std::vector<int>(kLines, kTraces));
  recipe.samples = 64;
  recipe.traceIncrement = 0.5f;
  recipe.lineIncrement = 1;
  recipe.timeIncrement = 1;
  recipe.startX = 0;
  recipe.startY = 0;
  recipe.sample = [](int t, int s) {
    const int line = (t - 1) / kTraces + 1;
    const int r = ReflectorSample(line);
    return s == r ? 2000.0f : std::abs(s - r) == 1 ? 1000.0f : 0.0f;
  };
  return cubetest::Write3DFile(project, name, recipe);
}

// The pick save dialog saved at once with its own button, without a modal loop.
class SavingServices : public Interpretation3DServices {
 public:
  int saves = 0;
  void ShowPickSaveDialog() override {
    ++saves;
    CreatePickSaveDialog();
    PickSave->AutomaticName->setChecked(true);
    PickSave->FormShow();
    PickSave->SaveButton->click();
  }
  void RunProcessingOptions(TVor3DProcessingForm&) override {}
};

class Window3DTest : public cubetest::CubeProjectTest {
 protected:
  void SetUp() override {
    TestApplication();
    CubeProjectTest::SetUp();
    CreateDefaultPalettes(false);
    previous = SetInterpretation3DServices(&services);
    window = ShowVor3DAnalysis(nullptr);
    window->resize(1000, 760);
    QApplication::processEvents();
    GlobalSettings.PlotDelay = 1;
    chooser->answers.push_back({WriteCube()});
    window->LoadDataClick(T3DSender::rohdata1);
  }
  void TearDown() override {
    if (window) window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    SetInterpretation3DServices(previous);
    DestroyPickSaveDialog();
  }
  // The 3D file the window opens.
  virtual std::string WriteCube() { return WriteReflectorCube(project); }
  // Pixel of cut point (h, v) in window 1 of the scroll mode.
  QPoint Pixel(double h, double v) const {
    const Cut3DState& c = Cut3D;
    return {Slots.PlotMarginLeft + int(std::lrint((h - c.WindowXStart[1]) / c.WindowXPerPixel[1])),
            Slots.PlotMarginTop + int(std::lrint((v - c.WindowYStart[1]) / c.WindowYPerPixel[1]))};
  }
  void StartContinuousPicking() {
    window->SpeedPick->click();
    window->ContinuousPick->click();
    window->PickAutoCorrect->setChecked(true);
    window->CorrectPicks->setCurrentIndex(1);  // "correct to max."
  }
  // The individual cut through three (x, y, z) cube points, entered as
  // typed: the last edit brings the labels up to date.
  void DefineIndividualCut(const int (&points)[3][3]) {
    TIndCutGroupBox* box = window->IndCutGroupBox;
    ASSERT_NE(box, nullptr);
    box->EditsSuppressed = true;
    for (int k = 0; k < 3; ++k) {
      box->IndCutX[size_t(k + 1)]->setValue(points[k][0]);
      box->IndCutY[size_t(k + 1)]->setValue(points[k][1]);
      box->IndCutZ[size_t(k + 1)]->setValue(points[k][2] - (k == 2));
    }
    box->EditsSuppressed = false;
    box->IndCutZ[3]->setValue(points[2][2]);
    box->GenerateIndCutClick(true);
  }
  // "save" in the pick panel, the file it wrote to LINEDATA read back.
  TPickList SavedPicks(const std::string& fileName, int32_t& count) {
    std::filesystem::create_directories(project.root() / "LINEDATA");
    window->SavePickClick();
    const auto saved = project.root() / "LINEDATA" / fileName;
    TPickList back;
    count = 0;
    EXPECT_TRUE(std::filesystem::exists(saved)) << saved;
    bool error = true;
    std::string name = saved.string();
    LoadPickFile(count, back, error, name, true, false, false, 1, false);
    EXPECT_FALSE(error);
    return back;
  }
  // Drags over every line of the x-cut at 3 samples above the reflector.
  void DragAcrossTheCut(QWidget* image) {
    QTest::mousePress(image, Qt::LeftButton, {}, Pixel(0, 18));
    for (int line = 1; line <= kLines; ++line) QTest::mouseMove(image, Pixel(line - 1, 18));
    QTest::mouseRelease(image, Qt::LeftButton, {}, Pixel(kLines - 1, 18));
  }
  SavingServices services;
  Interpretation3DServices* previous = nullptr;
  ScopedScriptedFileChooser chooser;
  QPointer<TVor3DAnalysis> window;
};

}  // namespace window3dtest
