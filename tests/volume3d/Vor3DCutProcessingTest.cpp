// The 3D window's cut shifting and normalisation worked through its panel:
// the tables filled in the edits change the shown cut, are kept in the
// project's files and are what the menu items apply to the whole file.
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <filesystem>
#include <functional>

#include "platform/Paths.h"
#include "platform/RadioGroup.h"
#include "state/Volume3DState.h"
#include "volume3d/Window3DFixture.h"
#include "volume3d/data/CutTables.h"
#include "volume3d/data/LineRaster.h"
#include "volume3d/data/LinesTo3DFile.h"
#include "volume3d/display/CutGrid.h"
#include "volume3d/window/Use3DInterpolationForm.h"

namespace fs = std::filesystem;

namespace {

using window3dtest::kLines;
using window3dtest::kTraces;

// The file operations' dialog answered at once.
class OperationServices : public window3dtest::SavingServices {
 public:
  std::function<void(TUse3DInterpolationForm&)> operation;
  void RunUse3DInterpolation(TUse3DInterpolationForm& form) override {
    if (operation) operation(form);
  }
};

class CutProcessingTest : public window3dtest::Window3DTest {
 protected:
  void SetUp() override {
    Window3DTest::SetUp();
    SetInterpretation3DServices(&operations);
    ASSERT_TRUE(Volume3D.Data3DLoaded);
  }
  // The y-cut of one line: along the line, a column per trace.
  std::vector<int32_t> Cut(int line) {
    window->SpeedButton2->click();
    window->TrackBar2->setValue(line);
    window->PlotButton->click();
    return Grid();
  }
  static std::vector<int32_t> Grid() {
    std::vector<int32_t> g;
    for (int32_t c = 1; c <= Cut3D.CutColumns; ++c)
      for (int32_t r = 1; r <= Cut3D.CutRows; ++r) g.push_back(CutGridAt(c, r));
    return g;
  }
  // Column c (1-based) of a grid as Grid() gives it.
  static std::vector<int32_t> Column(const std::vector<int32_t>& g, int c) {
    const size_t rows = g.size() / kTraces;
    return {g.begin() + long((c - 1) * rows), g.begin() + long(c * rows)};
  }
  static void Type(QLineEdit* edit, const QString& text) {
    edit->selectAll();
    QTest::keyClicks(edit, text);
  }
  OperationServices operations;
};

}  // namespace

TEST_F(CutProcessingTest, ShiftEntriesTypedInThePanelMoveTheShownCuts) {
  const std::vector<int32_t> plain3 = Cut(3), plain4 = Cut(4);
  ASSERT_EQ(plain3.size() % kTraces, 0u);
  EXPECT_FALSE(window->ScrollProcessingBox->isVisible());
  window->Shift3DCutActive->click();
  EXPECT_TRUE(Volume3D.Shift3DCutActive);
  EXPECT_TRUE(window->ScrollProcessingBox->isVisible());
  EXPECT_TRUE(window->Shift3DCutBox1->isVisible());
  EXPECT_FALSE(window->Normalize3DCutBox1->isVisible());
  EXPECT_EQ(window->Shift3DCutStartLabel->text(), "start y-cut");

  // Entry 1: lines 2..9, 1 m (two traces of 0.5 m) along, every second line.
  Type(window->Shift3DCutStartCut, "2");
  Type(window->Shift3DCutEndCut, "9");
  Type(window->Shift3DCutShiftRange, "1");
  const TShift3DCutEntry& e1 = Volume3D.Shift3DCutTable[1];
  EXPECT_EQ(e1.StartCut, 2);
  EXPECT_EQ(e1.EndCut, 9);
  EXPECT_EQ(e1.ShiftRange, 1.0);
  EXPECT_EQ(e1.ShiftMode, 0);
  const std::vector<int32_t> shifted4 = Cut(4);
  EXPECT_EQ(Cut(3), plain3);  // 3 - 2 is odd
  for (int c : {1, 2}) EXPECT_EQ(Column(shifted4, c), std::vector<int32_t>(plain4.size() / kTraces, 0)) << c;
  for (int c = 3; c <= kTraces; ++c) EXPECT_EQ(Column(shifted4, c), Column(plain4, c - 2)) << c;

  // "shift every cut" takes line 3 as well; the spin button scales the range.
  window->Shift3DCutShiftMode->Item(1)->click();
  EXPECT_EQ(e1.ShiftMode, 1);
  EXPECT_EQ(Column(Cut(3), 3), Column(plain3, 1));
  window->SpinButton1Up->click();
  EXPECT_EQ(window->Shift3DCutShiftRange->text(), "1.1");
  EXPECT_DOUBLE_EQ(e1.ShiftRange, 1.1);
  window->SpinButton1Down->click();
  EXPECT_EQ(window->Shift3DCutShiftRange->text(), "0.99");
  // A half-typed number keeps the stored one.
  Type(window->Shift3DCutShiftRange, "-");
  EXPECT_DOUBLE_EQ(e1.ShiftRange, 0.99);
  Type(window->Shift3DCutShiftRange, "1");

  // Entry 2 is empty; going back shows entry 1 again.
  window->Shift3DCutNumber->setValue(2);
  EXPECT_EQ(window->Shift3DCutStartCut->text(), "0");
  EXPECT_EQ(window->Shift3DCutShiftMode->ItemIndex(), 0);
  window->Shift3DCutNumber->setValue(1);
  EXPECT_EQ(window->Shift3DCutEndCut->text(), "9");
  EXPECT_EQ(window->Shift3DCutShiftMode->ItemIndex(), 1);

  window->Shift3DCutActive->click();
  EXPECT_FALSE(Volume3D.Shift3DCutActive);
  EXPECT_FALSE(window->ScrollProcessingBox->isVisible());
  EXPECT_EQ(Cut(4), plain4);
}

TEST_F(CutProcessingTest, ShiftTableIsKeptInItsFileAndAppliedToTheWholeFile) {
  window->Shift3DCutActive->click();
  Type(window->Shift3DCutStartCut, "1");
  Type(window->Shift3DCutEndCut, "1");
  Type(window->Shift3DCutShiftRange, "-1.5");
  window->Shift3DCutShiftMode->Item(1)->click();
  window->SaveShift3DCuts->click();
  const fs::path file = FromStoredName(Shift3DCutsFileName());
  ASSERT_TRUE(fs::exists(file));
  EXPECT_EQ(fs::file_size(file), 2000u);

  window->Shift3DCutNumber->setValue(5);
  Type(window->Shift3DCutShiftRange, "7");
  window->LoadShift3DCuts->click();
  EXPECT_EQ(window->Shift3DCutNumber->value(), 1);
  EXPECT_EQ(window->Shift3DCutShiftRange->text(), "-1.5");
  EXPECT_EQ(Volume3D.Shift3DCutTable[5].ShiftRange, 0.0);

  // The menu item writes the shifted file, loads it and unticks the box.
  operations.operation = [](TUse3DInterpolationForm& form) {
    EXPECT_EQ(form.windowTitle(), "shift_3D-cuts");
    form.SpinEdit1->setValue(4);
    form.CloseButtonClick();
  };
  window->findChild<QAction*>("Shift3Dcuts1")->trigger();
  ASSERT_EQ(fs::path(FromStoredName(Volume3D.Cube3DFileNames[1])).filename().string(), "CUBE.04T");
  EXPECT_FALSE(window->Shift3DCutActive->isChecked());
  EXPECT_FALSE(Volume3D.Shift3DCutActive);
  EXPECT_FALSE(window->ScrollProcessingBox->isVisible());
  TLineTraces out;
  ASSERT_TRUE(ReadLineHeader(Volume3D.Cube3DFileNames[1]));
  ASSERT_TRUE(ReadLineTraces(Volume3D.Cube3DFileNames[1], out));
  ASSERT_EQ(out.Count(), kLines * kTraces);
  // Line 1 moved three traces towards trace 1: its last three are zero.
  auto energy = [&](int trace) {
    int64_t e = 0;
    for (int s = 0; s < out.SampleCount; ++s) e += std::abs(int(out.Trace(trace)[s]));
    return e;
  };
  for (int t = 0; t < kTraces; ++t) EXPECT_EQ(energy(t) == 0, t >= kTraces - 3) << t;
  for (int t = kTraces; t < 2 * kTraces; ++t) EXPECT_GT(energy(t), 0) << t;
}

TEST_F(CutProcessingTest, NormalisationAreasEditedGeneratedAndKept) {
  const std::vector<int32_t> plain = Cut(2);
  window->Normalize3DCutActive->click();
  EXPECT_TRUE(Volume3D.Normalize3DCutActive);
  EXPECT_TRUE(window->Normalize3DCutBox1->isVisible());
  EXPECT_FALSE(window->Shift3DCutBox1->isVisible());
  // Switching on resets: no area, the edits bounded by the cube.
  EXPECT_EQ(window->Normalize3DCutNumber->value(), 1);
  EXPECT_EQ(window->Normalize3DXCutEndEdit->maximum(), Volume3D.CubeNX);
  EXPECT_EQ(window->Normalize3DYCutEndEdit->maximum(), Volume3D.CubeNY);
  EXPECT_EQ(window->Normalize3DZCutEndEdit->maximum(), Volume3D.CubeNZ);
  EXPECT_EQ(window->Normalize3DZCutEndEdit->value(), Volume3D.CubeNZ);
  EXPECT_EQ(window->Normalize3DXCutEndEdit->value(), 0);
  EXPECT_EQ(window->Normalize3DCutNormalizeFactorEdit->text(), "1");
  EXPECT_TRUE(window->Normalize3DCutNormalizeFactorEdit->isEnabled());
  EXPECT_FALSE(window->Normalize3DCutSmoothRangeEdit->isEnabled());
  EXPECT_EQ(Cut(2), plain);

  // Area 1 over the whole cube at factor 2 doubles the cut; "generate" over
  // the whole cube brings the factor back to 1.
  window->Normalize3DSetMax->click();
  const TNormalize3DCutArea& a1 = Volume3D.Normalize3DCutTable[1];
  EXPECT_EQ(a1.XStart, 1);
  EXPECT_EQ(a1.XEnd, Volume3D.CubeNX);
  EXPECT_EQ(a1.YEnd, Volume3D.CubeNY);
  Type(window->Normalize3DCutNormalizeFactorEdit, "2");
  EXPECT_EQ(a1.Factor, 2.0f);
  std::vector<int32_t> doubled = plain;
  for (int32_t& v : doubled) v *= 2;
  EXPECT_EQ(Cut(2), doubled);
  window->SpinButton2Up->click();
  EXPECT_EQ(window->Normalize3DCutNormalizeFactorEdit->text(), "2.2");
  window->Normalize3DCutGenerate->click();
  EXPECT_EQ(window->Normalize3DCutNormalizeFactorEdit->text(), "1");

  // Area 2 over samples without data keeps its factor on "generate".
  window->Normalize3DCutNumber->setValue(2);
  window->Normalize3DSetMax->click();
  window->Normalize3DZCutStartEdit->setValue(40);
  Type(window->Normalize3DCutNormalizeFactorEdit, "3");
  window->Normalize3DCutGenerate->click();
  EXPECT_EQ(Volume3D.Normalize3DCutTable[2].ZStart, 40);
  EXPECT_EQ(Volume3D.Normalize3DCutTable[2].Factor, 3.0f);

  // The curve mode edits the smoothing instead of the factor and z range.
  window->Normalize3DCutNormalizeMode->Item(1)->click();
  EXPECT_EQ(Volume3D.Normalize3DCutMode, 1);
  EXPECT_FALSE(window->Normalize3DCutNormalizeFactorEdit->isEnabled());
  EXPECT_FALSE(window->Normalize3DZCutStartEdit->isEnabled());
  EXPECT_TRUE(window->Normalize3DCutSmoothRangeEdit->isEnabled());

  // Kept with its curves, emptied by "reset", back from the file.
  window->SaveNormalize3DCuts->click();
  EXPECT_EQ(fs::file_size(FromStoredName(Normalize3DCutsFileName())), 2884028u);
  window->Normalize3DCutReset->click();
  EXPECT_EQ(window->Normalize3DCutNumber->value(), 1);
  EXPECT_EQ(window->Normalize3DXCutEndEdit->value(), 0);
  EXPECT_EQ(Volume3D.Normalize3DCutMode, 0);
  EXPECT_TRUE(window->Normalize3DCutNormalizeFactorEdit->isEnabled());
  EXPECT_EQ(Cut(2), plain);
  window->LoadNormalize3DCuts->click();
  EXPECT_EQ(window->Normalize3DXCutEndEdit->value(), Volume3D.CubeNX);
  EXPECT_EQ(window->Normalize3DCutNormalizeMode->ItemIndex(), 1);
  window->Normalize3DCutNumber->setValue(2);
  EXPECT_EQ(window->Normalize3DZCutStartEdit->value(), 40);

  // The cube view leaves both tables off.
  window->Shift3DCutActive->click();
  window->SpeedButton19->click();
  EXPECT_FALSE(window->Shift3DCutActive->isChecked());
  EXPECT_FALSE(window->Normalize3DCutActive->isChecked());
  EXPECT_FALSE(Volume3D.Normalize3DCutActive || Volume3D.Shift3DCutActive);
}
