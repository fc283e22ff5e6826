// The CMP window's own plot options against other windows changing the
// program-wide ones, activation, painting with the repaint setting and F1
// help by tab, driven offscreen on the small gather.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <fstream>

#include "display/PlotOptionsDialog.h"
#include "platform/Help.h"
#include "platform/RadioGroup.h"
#include "state/GlobalSettings.h"
#include "state/PaletteState.h"
#include "state/VelocityModelState.h"
#include "VorNmoFormFixture.h"

namespace {

namespace fs = std::filesystem;

class VorNmoWindowEventsTest : public VorNmoWindowFixture {};

// What another window leaves in the program-wide options.
void ChangeOptionsElsewhere() {
  Plot.PlotScale *= 8;
  Plot.AmplitudeZeroLevel += 0.5f;
  Plot.WiggleClip = 7;
  Plot.PlotNthTrace = 3;
}

TEST_F(VorNmoWindowEventsTest, TheGatherKeepsItsOwnPlotOptions) {
  ASSERT_TRUE(window->DataMap.Valid);
  const QImage shown = window->DataImage1Work;
  const TNmoPlotOptions kept = window->SavedPlotOptions;
  EXPECT_EQ(kept.PlotMode, Plot.PlotMode);
  EXPECT_FLOAT_EQ(kept.PlotScale, Plot.PlotScale);

  // Another window's options do not reach the gather at the next replot.
  ChangeOptionsElsewhere();
  window->Reset1->trigger();
  EXPECT_FLOAT_EQ(Plot.PlotScale, kept.PlotScale);
  EXPECT_EQ(Plot.WiggleClip, kept.WiggleClip);
  EXPECT_EQ(Plot.PlotNthTrace, kept.PlotNthTrace);
  EXPECT_EQ(window->DataImage1Work, shown);

  // Nor after a semblance raster, which is plotted with its own scale.
  StartSemblance();
  ASSERT_TRUE(window->SemblanceButton->isChecked());
  EXPECT_FLOAT_EQ(Plot.PlotScale, kept.PlotScale);
  EXPECT_FLOAT_EQ(Plot.AmplitudeZeroLevel, kept.AmplitudeZeroLevel);

  // The wiggle button changes the window's own options, so a replot keeps them.
  window->SpeedButton21->click();
  window->Reset1->trigger();
  EXPECT_EQ(Plot.PlotMode, "Wigglemode");
  EXPECT_EQ(window->SavedPlotOptions.PlotMode, "Wigglemode");
  EXPECT_EQ(Plot.PlotNthTrace, 1);
}

TEST_F(VorNmoWindowEventsTest, ThePlotOptionsDialogEditsTheWindowsOptions) {
  TPlotOptions dialog;
  const int32_t clip = window->SavedPlotOptions.WiggleClip;
  ChangeOptionsElsewhere();
  window->Options1->trigger();
  ASSERT_TRUE(dialog.isVisible());
  // The dialog shows this window's options, not the other window's.
  EXPECT_EQ(dialog.WiggleClipEdit->text().toInt(), clip);
  dialog.WiggleClipEdit->setText("40");
  dialog.close();
  ChangeOptionsElsewhere();
  window->Reset1->trigger();
  EXPECT_EQ(Plot.WiggleClip, 40);
  EXPECT_EQ(window->SavedPlotOptions.WiggleClip, 40);
}

TEST_F(VorNmoWindowEventsTest, ActivationPutsTheWindowsStateBack) {
  Plot.PlotFlipYAxis = Plot.FlipXAxis = Plot.PlotUseReductionVelocity = true;
  Profile.NumberOfSamples = 7;  // another line became current
  Palettes.PaletteCount = 2;
  Palettes.PaletteList[1].Name = "grey";
  Palettes.PaletteList[2].Name = "rainbow";
  window->MaxDepthEdit->setText("12");  // typed, not yet taken over
  QEvent activate(QEvent::WindowActivate);
  QApplication::sendEvent(window.data(), &activate);
  EXPECT_FALSE(Plot.PlotFlipYAxis);
  EXPECT_FALSE(Plot.FlipXAxis);
  EXPECT_FALSE(Plot.PlotUseReductionVelocity);
  EXPECT_EQ(Profile.NumberOfSamples, 120);
  EXPECT_EQ(window->MaxDepthEdit->text(), "12");
  EXPECT_FLOAT_EQ(VelocityModels.Vel1DMaxDepth, 12.0f);
  EXPECT_EQ(window->SemblancePredefinedPalettes->count(), 2);
}

// The stack-trace image is drawn again when the window paints, only with the
// repaint setting; with it every mouse move over an image and every redraw of
// the model repaints.
TEST_F(VorNmoWindowEventsTest, PaintingRedrawsTheStackTraceOnlyWithTheRepaintSetting) {
  window->StackTrace->trigger();
  ASSERT_TRUE(window->StackTrace->isChecked());
  ASSERT_TRUE(window->StackTraceImage->isVisible());
  QImage& picture = window->StackTraceImage->Picture();
  const QPoint corner(1, 1);
  enum Trigger { Paint, MouseMove, ModelRedraw };
  struct Case {
    int32_t setting;
    Trigger trigger;
    bool redrawn;
  };
  int x = 30;
  for (const Case c : {Case{0, Paint, false}, Case{1, Paint, true}, Case{0, MouseMove, false},
                       Case{1, MouseMove, true}, Case{0, ModelRedraw, false}, Case{1, ModelRedraw, true}}) {
    GlobalSettings.CMPRepaintSetting = c.setting;
    picture.fill(Qt::black);
    if (c.trigger == Paint) window->repaint();
    if (c.trigger == MouseMove) QTest::mouseMove(window->DataImage1, QPoint(x += 10, 40));
    if (c.trigger == ModelRedraw) window->RedrawVelocityModel();
    QApplication::processEvents();
    EXPECT_EQ(picture.pixel(corner) == qRgb(255, 255, 255), c.redrawn)
        << "setting " << c.setting << " trigger " << int(c.trigger);
  }
}

// The stack trace is the value curve of the side panels: a red line below
// its caption, the zero line down the middle of the strip.
TEST_F(VorNmoWindowEventsTest, StackTraceIsDrawnAsTheRedSidePanelCurve) {
  window->StackTrace->trigger();
  ASSERT_TRUE(window->StackTrace->isChecked());
  QApplication::processEvents();
  const QImage& picture = window->StackTraceImage->Picture();
  int red = 0, black = 0;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) {
      red += picture.pixel(x, y) == qRgb(255, 0, 0);
      black += picture.pixel(x, y) == qRgb(0, 0, 0);
    }
  EXPECT_GT(red, picture.height() / 2);
  EXPECT_EQ(black, 0);
}

TEST_F(VorNmoWindowEventsTest, F1OpensTheHelpOfTheShownTab) {
  ScopedRecordingHelpViewer help;
  Dirs.ProgramDirectory = project.root().string();
  fs::create_directories(project.root() / "help");
  for (int context : {20000, 20100, 20200, 20205, 20210})
    std::ofstream(project.root() / "help" / (std::to_string(context) + ".html")) << "<html></html>";
  auto f1 = [&](QWidget* focus = nullptr) {
    help->opened.clear();
    QTest::keyClick(focus ? focus : window.data(), Qt::Key_F1);
    return help->opened.size() == 1 ? help->opened[0].filename().string() : std::string("none");
  };
  EXPECT_EQ(f1(), "20000.html");
  EXPECT_EQ(f1(window->MaxDepthEdit), "20000.html");  // also while typing in an edit
  const std::pair<int, const char*> tabs[] = {{1, "20100.html"}, {2, "20200.html"}, {3, "20205.html"},
                                              {4, "20205.html"}, {5, "20210.html"}, {0, "20000.html"}};
  for (const auto& [tab, page] : tabs) {
    window->TabControl2->setCurrentIndex(tab);
    EXPECT_EQ(f1(), page) << "tab " << tab;
  }
  // The intercept-time lines of refraction mode have the help of picking.
  window->ReflectionTypeGroupBox->SetItemIndex(1);
  window->InterceptTimeButton->click();
  EXPECT_EQ(f1(), "20100.html");
}

}  // namespace
