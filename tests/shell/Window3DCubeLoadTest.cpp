// What a load through the 3D window's menus leaves behind: the envelope time
// slices filtered as the options dialog says, "project/reconstruct" run in
// the status window where Cancel stops it, the cut-direction pictures of the
// data kind, the cube view's scales, corner cut and normalisation started
// afresh, window 2 switched on by a second file read whole, and window 1
// showing the next part of subdivided lines.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QScrollArea>
#include <QSpinBox>
#include <QToolButton>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "core/HeaderRecord.h"
#include "platform/Progress.h"
#include "platform/RadioGroup.h"
#include "shell/Window3DLoadFixture.h"
#include "state/CubeViewState.h"
#include "state/ProfileState.h"
#include "support/ModalAnswers.h"
#include "volume3d/CubeTestSupport.h"
#include "volume3d/display/CutGrid.h"
#include "volume3d/window/Cube3DOptions.h"

namespace {

namespace fs = std::filesystem;

using Window3DCubeLoadTest = Window3DLoadTest;

// 3 lines of 3 traces, 16 samples; only the middle trace (line 2, trace 2)
// carries a wave.
cubetest::Cube3DFileRecipe MiddleTraceRecipe() {
  cubetest::Cube3DFileRecipe r;
  r.ensembles = cubetest::LinesOf({3, 3, 3});
  r.samples = 16;
  r.sample = [](int t, int s) { return t == 5 ? float(1000.0 * std::sin(2.0 * M_PI * s / 8.0)) : 0.0f; };
  return r;
}

bool PlaneHasValues(const TCube3D& cube, int kz) {
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j)
      if (cube.At(i, j, kz) != 0) return true;
  return false;
}

TEST_F(Window3DCubeLoadTest, EnvelopeTimeSlicesOfAPrimaryLoadAreFilteredWhenTheDialogSaysSo) {
  const std::string file = cubetest::Write3DFile(project, "ENV", MiddleTraceRecipe());
  // A 3 x 3 median leaves nothing of one lit trace among dark ones.
  for (const bool median : {false, true}) {
    SCOPED_TRACE(median ? "median filter" : "no filter");
    Volume3D.Processing3DOptions[0] = 3;  // "envelope timeslices only"
    Volume3D.LoadFilters.MedianFilter = median;
    Volume3D.LoadFilters.FilterSize = 2;  // "3*3 square"
    Open("rohdata1", file);
    ASSERT_FALSE(Volume3D.Load3DAborted);
    EXPECT_TRUE(Volume3D.UseEnvelopeSlices);
    // The primary cube keeps the raw wave.
    EXPECT_EQ(Volume3D.Cube3DData.At(2, 2, 2), 1000);
    bool anyLit = false;
    for (int kz = 1; kz <= 16; ++kz) anyLit = anyLit || PlaneHasValues(Volume3D.Cube3DData2, kz);
    EXPECT_EQ(anyLit, !median);
  }
}

TEST_F(Window3DCubeLoadTest, ProjectReconstructRunsInTheStatusWindowAndCancelKeepsTheCube) {
  const std::string file = cubetest::Write3DFile(project, "PRJ", MiddleTraceRecipe());
  TReconstructParameters& p = Volume3D.ReconstructParameters[1];
  p.NominalFrequency = 100;
  p.Velocity = 0.1f;
  p.ThresholdFactor1 = 1.5f;
  p.ThresholdFactor2 = 2;
  p.CellSize = 4;
  for (const bool cancel : {false, true}) {
    SCOPED_TRACE(cancel ? "cancelled" : "run through");
    Volume3D.Processing3DOptions[0] = 4;  // "project/reconstruct"
    ScopedRecordingProgress progress;
    bool shownAtPoint = false;
    progress->atPoint = [&](int) { shownAtPoint = progress->visible; };
    progress->cancelAfterPoints = cancel ? 1 : 0;
    Open("rohdata1", file);
    EXPECT_TRUE(shownAtPoint);
    EXPECT_FALSE(progress->visible);
    EXPECT_EQ(Flags.CancelFlag, cancel);
    // Cancelled, the cube keeps the values read; otherwise only the marks of
    // the reconstruction (0.8 of the largest amplitude) or 0 remain.
    const int16_t cell = Volume3D.Cube3DData.At(2, 2, 2);
    if (cancel) {
      EXPECT_EQ(cell, 1000);
    } else {
      EXPECT_TRUE(cell == 0 || cell == 800) << cell;
    }
  }
}

TEST_F(Window3DCubeLoadTest, DataKindShowsItsDirectionPictureAndViewAndNormalisationStartAfresh) {
  cubetest::Cube3DFileRecipe r;
  r.ensembles = cubetest::LinesOf({4, 4, 4});
  const std::string plain = cubetest::Write3DFile(project, "PLAIN", r);
  const std::string snapshots = cubetest::Write3DFile(project, "SNAP", r);
  Profile.DataContent = "FD-Snapshots";
  Files.OutputHeaderFileName = HeaderFileNameFromDataName(snapshots);
  WriteParameterFile(false);
  const fs::path dir = project.root() / "work";
  fs::create_directories(dir);
  {
    std::ofstream(dir / "xyz.hd") << "1\nxyz.txt\n0 1 0 1 5 0 0\n2 2 3\n1 1 0.5\n";
    std::ofstream pts(dir / "xyz.txt");
    for (int n = 1; n <= 12; ++n) pts << "0 0 0 " << n * 100 << "\n";
  }
  struct Case {
    const char* item;
    std::string file;
    const char* cutButtons[3];
    bool image5, image6;
  };
  const Case cases[] = {
      {"duroRev3O1", (dir / "xyz.hd").string(), {"X-Cuts", "Y-Cuts", "Z-Cuts"}, false, true},
      {"rohdata1", snapshots, {"Z-line", "Snapshot", "X-line"}, true, false},
      {"rohdata1", plain, {"X-Cuts", "Y-Cuts", "Slices"}, false, false},
  };
  TCube3DOptions& o = *w->Cube3DOptions;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cutButtons[2]);
    o.Cube3DScaleXEdit->setValue(3);
    o.Cube3DScaleZEdit->setValue(2);
    CubeView.CubeCutCorner = 5;
    // A normalisation switched on with the time-dependent curve.
    Volume3D.Normalize3DCutTable[0].Curve.assign(64, 1.0f);
    Volume3D.Normalize3DCutMode = 1;
    w->Normalize3DCutNormalizeMode->SetItemIndex(1);
    Open(c.item, c.file);
    ASSERT_FALSE(Volume3D.Load3DAborted);
    EXPECT_EQ(w->SpeedButton1->text(), c.cutButtons[0]);
    EXPECT_EQ(w->SpeedButton2->text(), c.cutButtons[1]);
    EXPECT_EQ(w->SpeedButton3->text(), c.cutButtons[2]);
    EXPECT_EQ(!w->Image5->isHidden(), c.image5);
    EXPECT_EQ(!w->Image6->isHidden(), c.image6);
    EXPECT_EQ(o.Cube3DScaleXEdit->value(), 1);
    EXPECT_EQ(o.Cube3DScaleZEdit->value(), 1);
    EXPECT_EQ(CubeView.CubeCutCorner, 0);
    EXPECT_EQ(Volume3D.Normalize3DCutMode, 0);
    EXPECT_EQ(w->Normalize3DCutNormalizeMode->ItemIndex(), 0);
    EXPECT_EQ(o.Cube3DZmax->value(), Volume3D.CubeNZ);
  }
}

TEST_F(Window3DCubeLoadTest, SecondFileIsShownInWindowTwoOnlyWhenItWasRead) {
  cubetest::Cube3DFileRecipe r;
  r.ensembles = cubetest::LinesOf({4, 4, 4});
  const std::string primary = cubetest::Write3DFile(project, "FIRST", r);
  const std::string second = cubetest::Write3DFile(project, "SECOND", r);
  const std::string lost = cubetest::Write3DFile(project, "LOST", r);
  fs::remove(FromStoredName(lost));
  struct Case {
    const char* name;
    std::string file;
    bool shown;
  };
  for (const Case& c : {Case{"trace file missing", lost, false}, Case{"read", second, true}}) {
    SCOPED_TRACE(c.name);
    Open("rohdata1", primary);
    ASSERT_FALSE(Volume3D.Load3DAborted);
    w->Second3DFileClick();
    prompter_->clear();
    Open("rohdata2", c.file);
    EXPECT_EQ(Volume3D.Load3DAborted, !c.shown);
    EXPECT_EQ(prompter_->sawText("error during reading file"), !c.shown);
    EXPECT_EQ(w->Second3DFile->isChecked(), c.shown);
    EXPECT_EQ(!w->ScrollBox[2]->isHidden(), c.shown);
  }
}

TEST_F(Window3DCubeLoadTest, NextPartOfSubdividedLinesIsShownInWindowOne) {
  // 2 lines of 4100 traces: three parts of 1366 traces; every sample holds
  // its trace number.
  cubetest::Cube3DFileRecipe r;
  r.ensembles = cubetest::LinesOf({4100, 4100});
  r.samples = 4;
  r.sample = [](int t, int) { return float(t); };
  const std::string file = cubetest::Write3DFile(project, "LONG", r);
  {
    ScopedScriptedFileChooser chooser;
    chooser->answers.push_back({file});
    ModalAnswers answer([](QWidget* modal) {
      if (auto* subdivide = modal->findChild<QAbstractButton*>("Max3DSubdivide"); subdivide && subdivide->isVisible())
        subdivide->click();
      else
        modal->close();
    });
    w->findChild<QAction*>("rohdata1")->trigger();
  }
  ASSERT_EQ(Volume3D.SubdivisionCount, 3);
  ASSERT_EQ(Volume3D.Max3DPointsX, 1366);
  // The x-cut at the first position: the first trace of each line.
  EXPECT_EQ(CutGridAt(1, 1), 1);
  EXPECT_EQ(CutGridAt(2, 1), 4101);
  w->SpeedButton22->click();
  EXPECT_EQ(w->SpeedButton22->text(), "next 2 of 3");
  EXPECT_EQ(Volume3D.Cube3DData.At(1, 1, 1), 1367);
  EXPECT_EQ(CutGridAt(1, 1), 1367);
  EXPECT_EQ(CutGridAt(2, 1), 5467);
}

}  // namespace
