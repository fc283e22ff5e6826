// The 3D window's option and tool controls as the program builds them: the
// range captions and unit read-outs follow the cut, controls that need a cube
// or a mode follow it, the tool buttons reach their dialogs, and the xyz-cuts
// track bars take picks over with the mouse-wheel option.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QScrollArea>
#include <QSlider>
#include <QTest>
#include <QToolButton>
#include <cmath>
#include <fstream>
#include <set>

#include "ModalCloser.h"
#include "display/PlotOptionsDialog.h"
#include "platform/FileChooser.h"
#include "platform/Numbers.h"
#include "platform/RadioGroup.h"
#include "shell/MainWindow.h"
#include "shell/ProgramComposition.h"
#include "shell/ShellFixture.h"
#include "shell/Window3DProgramFixture.h"
#include "shell/Startup.h"
#include "state/DisplaySettings.h"
#include "state/Interpretation3DState.h"
#include "state/PickState.h"
#include "state/Volume3DState.h"
#include "support/ProfileFixture.h"
#include "volume3d/CubeTestSupport.h"
#include "volume3d/window/Cube3DOptions.h"
#include "volume3d/window/IndCutGroupBox.h"
#include "volume3d/window/Vor3DAnalysis.h"

namespace {

// Each test presses the real widgets of the window behind w, then reads the outcome from those
// widgets, from the rendered images and from program-wide state such as Cut3D, Volume3D, Window3D
// and Picks. That state outlives a single click, so the order of steps inside a test matters: a
// mode chosen earlier decides what a later press does. All tests load the same dipping cube, and
// two first check what the window does without one. Messages are read back through prompter_, and
// modal windows need a closer armed before the press that opens them.
class Window3DControlsTest : public Window3DWideTest {
 protected:
  // The scroll pair comes last, so the final two captions name the axis the cuts are stepped
  // along. The caption lists in the cases below must keep this order.
  QStringList RangeCaptions() const {
    return {w->XStartLabel->text(),     w->XEndLabel->text(),       w->YStartLabel->text(),
            w->YEndLabel->text(),       w->ScrollStartLabel->text(), w->ScrollEndLabel->text()};
  }
};

TEST_F(Window3DControlsTest, RangeCaptionsAndUnitTextsFollowTheCut) {
  LoadDippingCube();
  struct Case {
    QToolButton* button;
    QStringList captions;
    double spacing;  // of neighbouring cuts: trace, line or time increment
  };
  // For the first row a step of 3 cuts reads 3 * 0.5 = 1.5 and a smoothing of 5 cuts reads 2.5;
  // the rows with spacing 1 show the number of cuts unchanged.
  const Case cases[] = {
      {w->SpeedButton1, {"YStart:", "YEnd:", "TimeStart:", "TimeEnd:", "XStart:", "XEnd:"}, 0.5},
      {w->SpeedButton2, {"XStart:", "XEnd:", "TimeStart:", "TimeEnd:", "YStart:", "YEnd:"}, 1},
      {w->SpeedButton3, {"XStart:", "XEnd:", "YStart:", "YEnd:", "TimeStart:", "TimeEnd:"}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.captions.join(' ').toStdString());
    c.button->click();
    EXPECT_EQ(RangeCaptions(), c.captions);
    EXPECT_DOUBLE_EQ(Cut3D.CutSpacing, c.spacing);
    w->StepEdit->setText("3");
    // setText does not emit editingFinished, so the signal is raised by hand; without it the
    // read-out beside the field would not be recalculated.
    w->StepEdit->editingFinished();
    EXPECT_EQ(w->StepEditText->text().toStdString(), FormatGeneral(3 * c.spacing));
    w->SmoothingEdit->setText("5");
    w->SmoothingEdit->editingFinished();
    EXPECT_EQ(w->SmoothingText->text().toStdString(), FormatGeneral(5 * c.spacing));
    // A smoothing that does not convert falls back to one cut.
    w->SmoothingEdit->setText("x");
    w->SmoothingEdit->editingFinished();
    EXPECT_EQ(w->SmoothingText->text().toStdString(), FormatGeneral(c.spacing));
  }
}

TEST_F(Window3DControlsTest, ControlsFollowTheCubeAndTheDisplayMode) {
  w->SpeedButton4->click();
  for (QWidget* needsCube : std::initializer_list<QWidget*>{w->SpeedButton19, w->SpeedButton24, w->SpeedButton25,
                                                             w->Apply3DProcessing})
    EXPECT_FALSE(needsCube->isEnabled()) << needsCube->objectName().toStdString();
  LoadDippingCube();
  // The same four controls are checked again after loading, which ties their state to the cube and
  // not to the mode chosen at the start.
  for (QWidget* needsCube : std::initializer_list<QWidget*>{w->SpeedButton19, w->SpeedButton24, w->SpeedButton25,
                                                             w->Apply3DProcessing})
    EXPECT_TRUE(needsCube->isEnabled()) << needsCube->objectName().toStdString();

  struct Case {
    const char* mode;
    QToolButton* button;
    bool windowsControls, exportGroup, cubeOptions, autoCorrect;
  };
  // The order of the rows matters: the last one returns to the windows mode from the 3D-cube mode,
  // to prove that what the cube view disabled comes back.
  const Case cases[] = {
      {"Windows", w->SpeedButton4, true, false, false, true},
      {"Scroll", w->SpeedButton5, false, true, false, true},
      {"3D-cube", w->SpeedButton19, false, false, true, false},
      {"Windows again", w->SpeedButton4, true, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    // The automatic export is switched on anew before each press, so that the mode change has
    // something to end. setChecked works even while the export group is disabled.
    w->ExportAuto->setChecked(true);
    c.button->click();
    EXPECT_EQ(w->WindowCombinationLabel->isEnabled(), c.windowsControls);
    EXPECT_EQ(w->WindowCombinations->isEnabled(), c.windowsControls);
    EXPECT_EQ(w->SortGroup1Box->isEnabled(), c.windowsControls);
    EXPECT_EQ(w->StatGlassWinButton->isEnabled(), c.windowsControls);
    EXPECT_EQ(w->ExportGroupBox->isEnabled(), c.exportGroup);
    EXPECT_EQ(w->Cube3DOptionsArea->isVisible(), c.cubeOptions);
    EXPECT_EQ(w->PickAutoCorrect->isEnabled(), c.autoCorrect);
    if (c.button != w->SpeedButton19) {
      EXPECT_FALSE(w->ExportAuto->isChecked()) << "a mode change ends the automatic export";
      // The windows mode disables the whole export group, so plain isEnabled would be false there.
      // isEnabledTo leaves the group's own state out and asks only whether the button itself was
      // left disabled.
      EXPECT_TRUE(w->ExportManual->isEnabledTo(w->ExportGroupBox));
    }
  }
}

TEST_F(Window3DControlsTest, ToolButtonsReachTheirDialogs) {
  EXPECT_EQ(w->yscansLabel->text(), "(y-scans)");
  EXPECT_EQ(w->XScansLabel->text(), "(x-scans)");
  {
    SCOPED_TRACE("file header without a cube");
    w->FileHeaderButton->click();
    EXPECT_TRUE(prompter_->sawText("no 3D file loaded"));
  }
  {
    SCOPED_TRACE("project directory");
    QString caption;
    // Armed before the press, because a modal window keeps click() from returning until it is
    // closed. The caption is filled in by the closer, so a text in it proves that a window did
    // open.
    CloseNextModalWindow(caption);
    w->ProjectDirButton->click();
    EXPECT_FALSE(caption.isEmpty());
  }
  LoadDippingCube();
  {
    SCOPED_TRACE("plot options in the xyz-cuts mode leave that mode first");
    w->SpeedButton25->click();
    ASSERT_TRUE(Volume3D.XYZCutsMode);
    w->Options1SpeedButton->click();
    EXPECT_TRUE(prompter_->sawText(
        "plotoptions menu only available with deactivated xyz-cuts option - option will be automatically "
        "deactivated"));
    EXPECT_FALSE(Volume3D.XYZCutsMode);
    EXPECT_FALSE(w->SpeedButton25->isChecked());
    EXPECT_TRUE(w->SpeedButton1->isChecked());
    ASSERT_NE(PlotOptions, nullptr);
    EXPECT_TRUE(PlotOptions->isVisible());
    EXPECT_FALSE(Plot.PlotOptionsFrom3D);
    // Hidden again so that the visibility check in the next block can only be met by F2 opening
    // the dialog anew.
    PlotOptions->hide();
  }
  {
    SCOPED_TRACE("F2 does the same outside it, without the message");
    // Drops the xyz-cuts message recorded above; otherwise the check for no message would see the
    // old one.
    prompter_->clear();
    QTest::keyClick(w, Qt::Key_F2);
    EXPECT_TRUE(PlotOptions->isVisible());
    EXPECT_TRUE(prompter_->shown.empty());
    PlotOptions->hide();
  }
}

// Green columns of row 80 of the 171-pixel sketch (edge L = 99, depth
// d = 70): an x-cut at column x crosses it at its front edge x and its back
// edge x + d.
std::set<int> GreenColumns(const QLabel* sketch) {
  // Only pure green counts, compared exactly, so a blended or shaded line would be missed. The set
  // drops repeats and sorts the columns for a direct comparison with the expected ones.
  const QImage image = sketch->pixmap().toImage();
  std::set<int> columns;
  for (int x = 0; x < image.width(); ++x)
    if (image.pixel(x, 80) == qRgb(0, 255, 0)) columns.insert(x);
  return columns;
}

std::set<int> XCutColumns(const std::vector<int>& cuts, int count) {
  std::set<int> columns;
  for (int n : cuts) {
    // The cast keeps the division from being done in integers, where 10 / 20 would give 0. Cut 6
    // of 20 gives 29.7, so columns 30 and 100; the last cut gives 99 and 169.
    const int x = int(std::nearbyint(double(n) / count * 99));
    columns.insert(x);
    columns.insert(x + 70);
  }
  return columns;
}

TEST_F(Window3DControlsTest, TheCubeSketchMarksTheShownCuts) {
  LoadDippingCube();
  const QRgb green = qRgb(0, 255, 0), blue = qRgb(0, 0, 255), red = qRgb(255, 0, 0);
  // 20 x-cuts: cut 10 lies at Round(10 / 20 * 99) = 50 (halves to even).
  w->TrackBar2->setValue(10);
  EXPECT_EQ(GreenColumns(w->CubeImage), XCutColumns({10}, 20));
  EXPECT_EQ(GreenColumns(w->CubeImage).count(50), 1u);
  w->TrackBar2->setValue(20);
  EXPECT_EQ(GreenColumns(w->CubeImage), XCutColumns({20}, 20));
  {
    SCOPED_TRACE("windows mode marks the cut of every window");
    w->SpeedButton4->click();
    w->PlotButton->click();
    // The expected columns below assume one window for each of the 20 cuts, so another window
    // count must stop the test here. The 20 front and 20 back edges fall on 40 different columns.
    ASSERT_EQ(Window3D.WindowCount, 20);
    std::vector<int> all;
    for (int k = 1; k <= 20; ++k) all.push_back(k);
    EXPECT_EQ(GreenColumns(w->CubeImage), XCutColumns(all, 20));
  }
  {
    SCOPED_TRACE("xyz-cuts mode marks its three cuts in its own sketch");
    w->SpeedButton25->click();
    ASSERT_TRUE(Volume3D.XYZCutsMode);
    const QImage image = w->CubeImageXYZ->pixmap().toImage();
    int g = 0, b = 0, r = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) {
        // Each comparison adds 0 or 1. Only the presence of the three colours is checked, not
        // where their lines run.
        g += image.pixel(x, y) == green;
        b += image.pixel(x, y) == blue;
        r += image.pixel(x, y) == red;
      }
    EXPECT_GT(g, 0);
    EXPECT_GT(b, 0);
    EXPECT_GT(r, 0);
  }
}

TEST_F(Window3DControlsTest, ImageFilterSwitchesRedrawTheCutAndExcludeEachOther) {
  LoadDippingCube();
  w->TrackBar2->setValue(6);
  // A QImage copy shares its pixels until one side is changed, so this keeps the unfiltered
  // picture for comparison after later redraws.
  const QImage plain = w->Image[1]->Picture;
  ASSERT_FALSE(plain.isNull());
  w->HistogramEqualization->click();
  const QImage equalized = w->Image[1]->Picture;
  EXPECT_NE(equalized, plain);
  w->ContrastStretching->click();
  EXPECT_FALSE(w->HistogramEqualization->isChecked());
  const QImage stretched = w->Image[1]->Picture;
  EXPECT_NE(stretched, plain);
  EXPECT_NE(stretched, equalized);
  w->HistogramEqualization->click();
  EXPECT_FALSE(w->ContrastStretching->isChecked());
  // Getting the first equalized picture back shows that the filter works from the unfiltered cut
  // and not on top of the stretched picture.
  EXPECT_EQ(w->Image[1]->Picture, equalized);
  // Pressing the active switch again turns it off, so the two exclude each other but, unlike radio
  // buttons, may both be up.
  w->HistogramEqualization->click();
  EXPECT_EQ(w->Image[1]->Picture, plain);
}

TEST_F(Window3DControlsTest, XYZTrackBarsTakePicksOverWithTheMouseWheelOption) {
  LoadDippingCube();
  w->SpeedButton25->click();
  ASSERT_TRUE(Volume3D.XYZCutsMode);
  w->SpeedPick->click();
  ASSERT_TRUE(w->SpeedPick->isChecked());
  w->ManualPick->click();
  w->YTrackEdit->setText("3");
  // setText does not emit textEdited, the signal of a user's typing, so it is raised by hand to
  // move the track bar to cut 3.
  w->YTrackEdit->textEdited("3");
  ASSERT_EQ(w->YTrackBar->value(), 3);
  w->activateWindow();
  w->YTrackBar->setFocus();
  // A widget gets keyboard focus only in the active window, and activation arrives as an event, so
  // the events are processed before the focus is checked.
  QApplication::processEvents();
  ASSERT_TRUE(w->YTrackBar->hasFocus());
  // No picks on the cut before: pressing "take over" copies nothing and stays down.
  w->TakeOverPick->click();
  ASSERT_TRUE(w->TakeOverPick->isChecked());
  ASSERT_EQ(Picks.PickCount, 0);
  const TWindowRect r = Window3D.WindowPlotRects[1];
  // The middle of the plot rectangle is used so that the right click lands on the data and not on
  // the axes around it.
  QTest::mouseClick(w->Image[1], Qt::RightButton, {}, QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
  ASSERT_EQ(Picks.PickCount, 1);
  w->YTrackBar->setFocus();

  struct Case {
    const char* what;
    bool wheel;
    int to, picks;
  };
  // The rows build on each other from cut 3 with one pick. Moving to 4 without the option leaves
  // 1; going back to 3 with it still leaves 1, as cut 4 holds nothing to copy; moving to 4 again
  // copies the pick and gives 2.
  const Case cases[] = {
      {"without the option the move copies nothing", false, 4, 1},
      {"back to the picked cut", true, 3, 1},
      {"forward with the option copies the cut's pick", true, 4, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The option must be set first, because setValue carries out the move at once.
    w->XYZCutsMouseWheel->setChecked(c.wheel);
    w->YTrackBar->setValue(c.to);
    EXPECT_EQ(w->YTrackEdit->text().toInt(), c.to);
    EXPECT_EQ(Picks.PickCount, c.picks);
  }
  // The copy lies on y-cut 4, one line (1 m) beyond the pick.
  const TPickRecord& first = Picks.PickList.Pick(1);
  const TPickRecord& copy = Picks.PickList.Pick(2);
  EXPECT_NEAR(copy.ShotY - first.ShotY, 1.0, 1e-4);
  EXPECT_DOUBLE_EQ(copy.ShotX, first.ShotX);
  EXPECT_DOUBLE_EQ(copy.Time, first.Time);
}

// "indiv. cut" shows the plane in the full cube view, and its three points
// live on in the project's time-slice parameter file from one window to the
// next.
TEST_F(Window3DControlsTest, TheIndividualCutKeepsItsPointsInTheProjectParameterFile) {
  LoadDippingCube();
  w->SpeedButton24->click();
  TIndCutGroupBox& g = *w->IndCutGroupBox;
  ASSERT_TRUE(g.isVisible());
  EXPECT_TRUE(Volume3D.Display3DCube);
  EXPECT_TRUE(w->SpeedButton19->isChecked());
  EXPECT_TRUE(w->Cube3DOptions->Cube3DFullPlanes->isChecked());
  EXPECT_FALSE(Volume3D.Show3DXCuts || Volume3D.Show3DYCuts || Volume3D.Show3DSlices);
  // One row per point in the order x, y, z. The spin boxes are indexed from 1, hence the i - 1 on
  // this table.
  const int points[3][3] = {{2, 1, 5}, {15, 3, 9}, {4, 7, 30}};
  for (int i = 1; i <= 3; ++i) {
    g.IndCutX[size_t(i)]->setValue(points[i - 1][0]);
    g.IndCutY[size_t(i)]->setValue(points[i - 1][1]);
    g.IndCutZ[size_t(i)]->setValue(points[i - 1][2]);
  }
  g.IndCutTolerance->setValue(250);
  g.CloseIndCut->click();
  EXPECT_FALSE(w->SpeedButton24->isChecked());
  {
    std::ifstream in(project.root() / "PARM.TSL", std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 26u);
    const char* expected[10] = {"2\r", "15\r", "4\r", "1\r", "3\r", "7\r", "5\r", "9\r", "30\r", "250\r"};
    for (int i = 0; i < 10; ++i) EXPECT_EQ(lines[size_t(16 + i)], expected[i]) << "line " << 17 + i;
  }
  w->close();
  // Deferred deletion is forced here so that the old window is really gone and w is null. The
  // values read later can then come only from a newly built window.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QApplication::processEvents();
  ASSERT_FALSE(w);

  program->MainWindow().N3Ddatainterpretation1->trigger();
  w = Vor3DAnalysis();
  ASSERT_TRUE(w);
  // The new window needs its cube again before the cut is opened. The reference g belongs to the
  // deleted window and must not be used from here on.
  LoadDippingCube();
  w->SpeedButton24->click();
  TIndCutGroupBox& again = *w->IndCutGroupBox;
  for (int i = 1; i <= 3; ++i) {
    EXPECT_EQ(again.IndCutX[size_t(i)]->value(), points[i - 1][0]) << i;
    EXPECT_EQ(again.IndCutY[size_t(i)]->value(), points[i - 1][1]) << i;
    EXPECT_EQ(again.IndCutZ[size_t(i)]->value(), points[i - 1][2]) << i;
  }
  EXPECT_EQ(again.IndCutTolerance->value(), 250);
  // The box value is not the plane's tolerance itself: 250 becomes 1.25 for this cube.
  EXPECT_DOUBLE_EQ(again.Plane().Tolerance, 1.25);
}

}  // namespace

// "export" with the format "KML" opens the KML group at the foot of the
// options panel: the panel scrolls to it, so the press shows what it opened.
TEST_F(Window3DControlsTest, TheKmlGroupComesIntoViewWhenExportOpensIt) {
  LoadDippingCube();
  w->SpeedButton3->click();  // time slices
  ASSERT_TRUE(Volume3D.Show3DSlices);
  auto* area = w->findChild<QScrollArea*>("ScrollGroupArea");
  ASSERT_NE(area, nullptr);
  ASSERT_TRUE(area->isVisible());
  w->ExportItems->Item(3)->click();
  w->ExportManual->click();
  // Layout and scrolling may still be pending after the press, so events are processed before
  // positions are read.
  QApplication::processEvents();
  ASSERT_TRUE(w->KMLGroupBox->isVisible());
  // isVisible stays true for a widget scrolled out of sight, so the group's place is mapped into
  // the viewport and compared with the part on show. The group need only overlap it, while the
  // start button must lie wholly inside.
  const QRect group(w->KMLGroupBox->mapTo(area->viewport(), QPoint(0, 0)), w->KMLGroupBox->size());
  EXPECT_TRUE(area->viewport()->rect().intersects(group))
      << "group at " << group.top() << ".." << group.bottom() << ", panel shows 0.." << area->viewport()->height();
  const QRect start(w->ExportToKMLStart->mapTo(area->viewport(), QPoint(0, 0)), w->ExportToKMLStart->size());
  EXPECT_TRUE(area->viewport()->rect().contains(start)) << "its start button";
}
