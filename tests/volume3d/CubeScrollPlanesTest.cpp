// The cube mode's "scroll" planes: the autoscroll in both directions ends at
// the shown sub-cube's bounds, and the cut they stand at is named in the
// position memo and, with "show name", on the picture.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

#include "display/ColorValue.h"
#include "state/DisplaySettings.h"
#include "state/ProgramFontState.h"
#include "state/Volume3DState.h"
#include "volume3d/CubeTestSupport.h"
#include "volume3d/Window3DFixture.h"
#include "volume3d/window/Cube3DOptions.h"

namespace {

class CubeScrollPlanesTest : public window3dtest::Window3DTest {
 protected:
  // Waits for the autoscroll started by Button to release it; false when it
  // is still running after many replots.
  bool AutoscrollEnds(QToolButton* Button) {
    Button->click();
    for (int i = 0; i < 400 && Button->isChecked(); ++i) QTest::qWait(5);
    const bool ended = !Button->isChecked();
    window->SpeedButton9->click();  // "stop autoscroll", so that a failing case does not run on
    return ended;
  }
};

// The cube view keeps the track bar inside the shown sub-cube: "<<" stops at
// its lower bound as ">>" stops at its upper one, with the button released.
TEST_F(CubeScrollPlanesTest, AutoscrollInBothDirectionsEndsAtTheShownSubCube) {
  window->SpeedButton19->click();  // "3D-cube"
  ASSERT_TRUE(Volume3D.Display3DCube);
  ASSERT_TRUE(Volume3D.Show3DXCuts);
  TCube3DOptions& o = *window->Cube3DOptions;
  ASSERT_EQ(window->TrackBar2->value(), 1);
  o.Cube3DXMin->setValue(5);
  o.Cube3DXmax->setValue(9);

  struct Step {
    const char* what;
    int startAt;  // 0: where the bar stands
    bool forward;
    int endsAt;
  };
  const Step steps[] = {
      {">> from below the sub-cube", 0, true, 5},
      {"<< at the lower bound", 0, false, 5},
      {"<< from inside", 8, false, 5},
      {">> from inside", 6, true, 9},
      {">> at the upper bound", 0, true, 9},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    if (s.startAt > 0) window->TrackBar2->setValue(s.startAt);
    ASSERT_TRUE(AutoscrollEnds(s.forward ? window->SpeedButton10 : window->SpeedButton8));
    EXPECT_EQ(window->TrackBar2->value(), s.endsAt);
    EXPECT_TRUE(o.Cube3DScrollPlanes->isChecked());
  }
  // The whole cube shown: "<<" runs to the first cut.
  o.Cube3DXMin->setValue(1);
  ASSERT_TRUE(AutoscrollEnds(window->SpeedButton8));
  EXPECT_EQ(window->TrackBar2->value(), 1);
}

// A cube of 12 traces 0.05 m apart on 4 lines, 40 samples of 0.2 ns.
std::string WriteEverydayCube(const vtest::ProfileFixture& project) {
  cubetest::Cube3DFileRecipe recipe;
  recipe.ensembles = cubetest::LinesOf({12, 12, 12, 12});
  recipe.samples = 40;
  recipe.traceIncrement = 0.05f;
  recipe.lineIncrement = 0.1f;
  recipe.timeIncrement = 0.2f;
  recipe.startX = 0;
  recipe.startY = 0;
  recipe.sample = [](int t, int s) { return float((t * 7 + s * 3) % 50 - 25) * 40; };
  return cubetest::Write3DFile(project, "WÜRFEL", recipe);
}

// The picture as it is without names, with Lines written at the top left in
// the number font, one text height apart.
QImage WithLabels(QImage picture, const QStringList& Lines) {
  QPainter p(&picture);
  p.setFont(ProgramFonts.NumberFont.Font);
  p.setPen(ColorValueToQColor(ProgramFonts.NumberFont.Color));
  const QFontMetrics m = p.fontMetrics();
  for (int i = 0; i < Lines.size(); ++i) p.drawText(2, 2 + i * m.height() + m.ascent(), Lines[i]);
  return picture;
}

TEST_F(CubeScrollPlanesTest, ScrollPlanesCutIsNamedInTheMemoAndOnThePicture) {
  chooser->answers.push_back({WriteEverydayCube(project)});
  window->LoadDataClick(T3DSender::rohdata1);
  ASSERT_EQ(Volume3D.CubeNX, 12);
  window->SpeedButton19->click();  // "3D-cube"
  ASSERT_TRUE(Volume3D.Display3DCube);
  TCube3DOptions& o = *window->Cube3DOptions;
  ASSERT_FALSE(window->ShowWindowNames->isChecked());

  // x-cut 5 lies at 4 x 0.05 m; slice 11 at 10 x 0.2 ns, 0.1 m deep at
  // 0.1 m/ns (half the way there and back).
  struct Case {
    const char* what;
    QToolButton* direction;
    int cut;
    QStringList memo, labels;
  };
  const Case cases[] = {
      {"x-cut", window->SpeedButton1, 5, {"5. actual x-line at: 0.20000"}, {"x: 0.20000"}},
      {"slice with its depth",
       window->SpeedButton3,
       11,
       {"11.actual timeslice at: 2.0000", "calculated depth: 0.1", " at v=0.1[m/ns]"},
       {"t: 2.0000", "d: 0.1000"}},
  };
  window->VelocityEdit->clear();
  QTest::keyClicks(window->VelocityEdit, "0.1");
  Plot.PlotShowDepthAxis = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.direction->click();
    ASSERT_TRUE(Volume3D.Display3DCube);
    // The picture without names, at the cut.
    window->ShowWindowNames->setChecked(false);
    window->TrackBar2->setValue(c.cut);
    ASSERT_TRUE(o.Cube3DScrollPlanes->isChecked());
    EXPECT_EQ(window->ScrollMemo->toPlainText(), c.memo.join('\n'));
    const QImage bare = window->Image[1]->Picture;
    const QImage named = WithLabels(bare, c.labels);
    ASSERT_NE(named, bare);
    // "show name", then "1/1 Replot" and the track bar's own replot.
    window->ShowWindowNames->click();
    window->PlotButton->click();
    EXPECT_EQ(window->ScrollMemo->toPlainText(), c.memo.join('\n'));
    EXPECT_EQ(window->Image[1]->Picture, named);
    window->TrackBar2->setValue(c.cut + 1);
    window->TrackBar2->setValue(c.cut);
    EXPECT_EQ(window->Image[1]->Picture, named);
  }
  // Other planes than "scroll" name no cut.
  o.Cube3DFrontPlanes->click();
  window->PlotButton->click();
  EXPECT_EQ(window->ScrollMemo->toPlainText(), "");
}

}  // namespace
