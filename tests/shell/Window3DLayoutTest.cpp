// The layout of the 3D window's image area as the menus change it, and of
// its processing options as their groups show.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QToolButton>
#include <algorithm>
#include <string>
#include <vector>

#include "ModalCloser.h"
#include "platform/RadioGroup.h"
#include "shell/WindowFitCheck.h"
#include "volume3d/window/Vor3DProcessingForm.h"

#include "display/ColorValue.h"
#include "shell/Window3DLoadFixture.h"
#include "state/AnalysisState.h"
#include "state/DisplaySettings.h"
#include "state/Interpretation3DState.h"
#include "state/Volume3DState.h"
#include "volume3d/CubeTestSupport.h"

namespace {

using Window3DLayoutTest = Window3DLoadTest;

TEST_F(Window3DLayoutTest, ColorBarsFollowTheMenuInTheScrollAndTheXYZCutsLayout) {
  // Nothing loaded: the empty image takes the background of the plot options.
  Plot.TotalBackgroundColor = 0x00C0D0E0;
  w->ShowColorBars->trigger();
  ASSERT_TRUE(w->ShowColorBars->isChecked());
  EXPECT_FALSE(w->ColorBarsImage->isHidden());
  EXPECT_EQ(w->Image[1]->Picture.pixelColor(1, 1), ColorValueToQColor(Plot.TotalBackgroundColor));

  cubetest::Cube3DFileRecipe r;
  r.ensembles = cubetest::LinesOf({4, 4, 4});
  Open("rohdata1", cubetest::Write3DFile(project, "BARS", r));
  w->SpeedButton25->click();
  ASSERT_TRUE(Volume3D.XYZCutsMode);
  for (const bool on : {false, true}) {
    SCOPED_TRACE(on ? "on" : "off");
    w->ShowColorBars->trigger();
    ASSERT_EQ(w->ShowColorBars->isChecked(), on);
    EXPECT_EQ(!w->ColorBarsImage->isHidden(), on);
  }
  // Right of the three windows, which leave its width free.
  const int barLeft = Window3D.ImageArea3DWidth - Analysis.ColorBarWidth + 10;
  EXPECT_EQ(w->ColorBarsImage->x(), barLeft);
  for (int i = 1; i <= 3; ++i) EXPECT_LE(w->ScrollBox[size_t(i)]->geometry().right(), barLeft) << i;
}

// A slice of a cube 20 m long and 2 m wide: "free of distortion" shapes the
// picture so that a pixel covers one length along both axes; unticked, the
// slice fills the image area.
TEST_F(Window3DLayoutTest, ASliceFreeOfDistortionShowsBothAxesAtOneScale) {
  cubetest::Cube3DFileRecipe r;
  r.ensembles = cubetest::LinesOf({41, 41, 41});
  r.traceIncrement = 0.5f;
  r.lineIncrement = 1;
  Open("rohdata1", cubetest::Write3DFile(project, "LONG", r));
  ASSERT_TRUE(Volume3D.Data3DLoaded);
  w->SpeedButton3->click();  // "Slices"
  ASSERT_TRUE(w->DistortionFree->isChecked());
  ASSERT_TRUE(w->DistortionFree->isEnabled());
  const Cut3DState& c = Cut3D;
  const double ratio = double(c.WindowXPerPixel[1]) / double(c.WindowYPerPixel[1]);
  // The box keeps its frame of 4 pixels out of the shaping, as the picture does.
  EXPECT_NEAR(ratio, 1, 0.06) << c.WindowXPerPixel[1] << " / " << c.WindowYPerPixel[1];
  EXPECT_GT(w->ScrollBox[1]->width(), 4 * w->ScrollBox[1]->height());

  w->DistortionFree->click();
  EXPECT_GT(double(c.WindowXPerPixel[1]) / double(c.WindowYPerPixel[1]), 2);
}

// A cube 20 m long and 1 m wide leaves its x-cut "by geometry" narrower
// than the axis band beside it: the xyz-cuts mode shows the other two cuts
// and draws nothing of that one.
TEST_F(Window3DLayoutTest, AnXYZCutWindowNarrowerThanItsAxisBandStaysEmpty) {
  cubetest::Cube3DFileRecipe r;
  r.ensembles = cubetest::LinesOf({41, 41, 41});
  r.traceIncrement = 0.5f;
  r.lineIncrement = 0.5f;
  r.samples = 16;
  Open("rohdata1", cubetest::Write3DFile(project, "NARROW", r));
  ASSERT_TRUE(Volume3D.Data3DLoaded);
  w->SpeedButton25->click();  // "xyz-cuts"
  ASSERT_TRUE(Volume3D.XYZCutsMode);
  ASSERT_EQ(Window3D.XYZCutsGrouping, 0);
  ASSERT_LT(w->ScrollBox[3]->width() - 4, Plot.AxisHeight);
  for (int i = 1; i <= 2; ++i) EXPECT_GT(w->ScrollBox[size_t(i)]->width(), Plot.AxisHeight) << i;
}

// In the xyz-cuts layout each window is captioned for its own cut: the
// slice has y down its left side, the y-cut the time.
TEST_F(Window3DLayoutTest, EachXYZCutWindowIsCaptionedForItsCut) {
  // The file's captions, as an import writes them.
  Plot.XAxisCaption = "DISTANCE [METER]";
  Plot.YAxisCaption = "T [ns]";
  cubetest::Cube3DFileRecipe r;
  r.ensembles = cubetest::LinesOf(std::vector<int>(11, 11));
  r.traceIncrement = 1;
  r.lineIncrement = 1;
  r.samples = 16;
  Open("rohdata1", cubetest::Write3DFile(project, "SQUARE", r));
  ASSERT_TRUE(Volume3D.Data3DLoaded);
  w->SpeedButton25->click();  // "xyz-cuts"
  ASSERT_TRUE(Volume3D.XYZCutsMode);
  // Ink of the caption written upward near the left edge of a window's
  // picture, right of its frame.
  auto captionInk = [&](int image) {
    const QImage& p = w->Image[size_t(image)]->Picture;
    int n = 0;
    for (int y = 0; y < p.height(); ++y)
      for (int x = 2; x < std::min(Plot.AxisHeight / 3, p.width()); ++x)
        if (qGray(p.pixel(x, y)) < 100) ++n;
    return n;
  };
  const int slice = captionInk(2), ycut = captionInk(1);
  EXPECT_GT(ycut, 0);
  EXPECT_GT(slice, 2 * ycut) << "\"Y-DISTANCE [METER]\" against \"T [ns]\"";
}

// With two 3D files loaded, "processing" and then "envelope timeslices
// only": both files' groups and the filter panels show, and the dialog still
// lies on the 1366 x 768 screen with each of its controls in view, "close"
// among them.
TEST_F(Window3DLayoutTest, ProcessingOptionsWithEveryGroupShownLieOnTheScreen) {
  cubetest::Cube3DFileRecipe r;
  r.ensembles = cubetest::LinesOf({4, 4, 4});
  Open("rohdata1", cubetest::Write3DFile(project, "PRIMA", r));
  Open("rohdata2", cubetest::Write3DFile(project, "SECUN", r));
  ASSERT_TRUE(w->Second3DFile->isChecked());
  bool answered = false, bothGroups = false, filters = false;
  QRect frame;
  std::vector<std::string> findings, hidden;
  AnswerNextModalWindow([&](QWidget* modal) {
    auto* form = dynamic_cast<TVor3DProcessingForm*>(modal);
    if (!form) return false;
    form->RadioGroup1->Item(3)->click();
    QApplication::processEvents();
    bothGroups = form->GroupBox1->isVisible() && form->GroupBox2->isVisible();
    filters = form->Panel6->isVisible() && form->Panel2->isVisible();
    frame = form->frameGeometry();
    findings = WindowFitFindings(form);
    // Each control shows whole, not cut by the window or a scrolled view.
    for (QWidget* c : form->findChildren<QWidget*>()) {
      if (!c->isVisible() || !(qobject_cast<QAbstractButton*>(c) || qobject_cast<QGroupBox*>(c))) continue;
      const QRect whole(c->mapTo(form, QPoint(0, 0)), c->size());
      QRect seen = whole;
      for (QWidget* p = c->parentWidget(); p && p != form; p = p->parentWidget())
        seen &= QRect(p->mapTo(form, QPoint(0, 0)), p->size());
      seen &= form->rect();
      if (seen != whole) hidden.push_back(c->objectName().toStdString() + " " + c->metaObject()->className());
    }
    form->CloseButton->click();
    answered = true;
    return true;
  });
  w->Apply3DProcessing->click();
  ASSERT_TRUE(answered);
  EXPECT_TRUE(bothGroups);
  EXPECT_TRUE(filters);
  const QRect screen = QApplication::primaryScreen()->geometry();
  ASSERT_EQ(screen.size(), QSize(1366, 768));
  EXPECT_TRUE(screen.contains(frame)) << frame.x() << "," << frame.y() << " " << frame.width() << " x "
                                      << frame.height();
  std::string all;
  for (const std::string& f : findings) all += "\n  " + f;
  EXPECT_TRUE(findings.empty()) << all;
  all.clear();
  for (const std::string& h : hidden) all += "\n  " + h;
  EXPECT_TRUE(hidden.empty()) << "not in view:" << all;
}

}  // namespace
