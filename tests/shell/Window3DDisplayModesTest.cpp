// The 3D window's display modes over a cube of 20 traces on 8 lines, 0.1 m
// apart both ways, with 64 samples of 0.1 ns: the step the cube mode's
// "scroll" box sets and the cut each direction keeps in "switch mode", the
// range typed into the scroll edits, the position memo, the windows and
// each window's amplitude read-out beside a second file, and the name each
// mode writes on its cuts.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "ModalCloser.h"
#include "display/ColorValue.h"
#include "platform/FileChooser.h"
#include "shell/Window3DProgramFixture.h"
#include "state/DisplaySettings.h"
#include "state/Interpretation3DState.h"
#include "state/ProgramFontState.h"
#include "state/Volume3DState.h"
#include "volume3d/CubeTestSupport.h"
#include "volume3d/window/Cube3DOptions.h"
#include "volume3d/window/Vor3DAnalysis.h"

namespace {

constexpr int kTraces = 20, kLines = 8;

class Window3DDisplayModesTest : public Window3DWideTest {
 protected:
  // <Name>.DAT of the cube's size from StartX with the samples Sample gives
  // (trace t counted over all lines, sample s).
  std::string WriteCubeOf(const std::string& Name, std::function<float(int t, int s)> Sample, float StartX = 0) {
    cubetest::Cube3DFileRecipe r;
    r.ensembles = cubetest::LinesOf(std::vector<int>(kLines, kTraces));
    r.samples = 64;
    r.traceIncrement = r.lineIncrement = 0.1f;
    r.timeIncrement = 0.1f;
    r.startX = StartX;
    r.startY = 0;
    r.sample = std::move(Sample);
    return cubetest::Write3DFile(project, Name, r);
  }
  // CUBE.DAT: a reflector dipping along the lines and across them over a
  // ripple, so that every cut looks different.
  std::string WriteCube(const std::string& Name = "CUBE", float StartX = 0) {
    return WriteCubeOf(
        Name,
        [](int t, int s) {
          const int trace = (t - 1) % kTraces, line = (t - 1) / kTraces;
          return s == 10 + trace + line ? 2000.0f : float((s * 37 + t * 11) % 200 - 100);
        },
        StartX);
  }
  void LoadCubeAsSecondFile(const std::string& file) {
    ScopedScriptedFileChooser chooser;
    chooser->answers.push_back({file});
    QString caption;
    CloseNextModalWindow(caption);  // the load options, as they are
    w->findChild<QAction*>("rohdata2")->trigger();
    ASSERT_TRUE(w->Second3DFile->isChecked());
  }
  std::string Memo() const { return w->ScrollMemo->toPlainText().toStdString(); }
  std::string MemoFirstLine() const { return w->ScrollMemo->toPlainText().section('\n', 0, 0).toStdString(); }
  // A number typed over what Box holds, ended by Key.
  template <class Edit>
  void Type(Edit* Box, const char* Text, Qt::Key Key) {
    w->activateWindow();
    QApplication::setActiveWindow(w);
    Box->setFocus(Qt::TabFocusReason);
    Box->selectAll();
    QTest::keyClicks(Box, Text);
    QTest::keyClick(Box, Key);
  }
};

// In cube mode the "scroll" box sets the step of the track bar: the cut shown
// stays when the step changes, and each step moves on by that many cuts.
TEST_F(Window3DDisplayModesTest, CubeModeScrollsByTheStepOfItsScrollBox) {
  LoadCube(WriteCube());
  w->SpeedButton19->click();  // "3D-cube"
  TCube3DOptions& o = *w->Cube3DOptions;
  struct Case {
    const char* what;
    QToolButton* direction;
    const char* step;
    Qt::Key key;
    std::vector<std::string> memos;  // at the last cut, after the step and a replot, after two steps back
  };
  // y-cut n lies at (n - 1) x 0.1 m: the last of 8 at 0.7, two back 0.5, 0.3.
  // 20 x-cuts: the last at 1.9; with 3 cuts a step the bar's last place is
  // cut 18 at 1.7, then 15 at 1.4 and 12 at 1.1.
  const Case cases[] = {
      {"y-cuts, 2 and Return",
       w->SpeedButton2,
       "2",
       Qt::Key_Return,
       {"8. actual y-line at: 0.70000", "8. actual y-line at: 0.70000", "6. actual y-line at: 0.50000",
        "4. actual y-line at: 0.30000"}},
      {"x-cuts, 3 and Tab",
       w->SpeedButton1,
       "3",
       Qt::Key_Tab,
       {"20. actual x-line at: 1.9000", "18. actual x-line at: 1.7000", "15. actual x-line at: 1.4000",
        "12. actual x-line at: 1.1000"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.direction->click();
    ASSERT_TRUE(Volume3D.Display3DCube);
    if (!o.Cube3DScrollPlanes->isChecked()) o.Cube3DScrollPlanes->click();
    QTest::keyClick(w->TrackBar2, Qt::Key_End);
    EXPECT_EQ(Memo(), c.memos[0]);
    Type(o.Cube3DScrollEdit, c.step, c.key);
    w->PlotButton->click();  // "1/1 Replot"
    EXPECT_EQ(Memo(), c.memos[1]);
    for (int i = 2; i <= 3; ++i) {
      QTest::keyClick(w->TrackBar2, Qt::Key_Left);
      EXPECT_EQ(Memo(), c.memos[i]);
    }
  }
}

// The range typed into the scroll edits, decimals, sign and all, is the one
// the scroll and the windows mode show: x-cuts 6 to 13 of 20.
TEST_F(Window3DDisplayModesTest, ScrollAndWindowsModesShowTheRangeTyped) {
  struct Case {
    const char* cube;
    float start;  // of the lines, in m
    const char *from, *to, *info, *first, *last;
  };
  const Case cases[] = {
      {"CUBE", 0, "0.5", "1.2", "CUBE.DAT: 8 lines from 0.5 to 1.2 with 0.1 METER", "6. actual x-line at: 0.50000",
       "13. actual x-line at: 1.2000"},
      {"CUBEW", -1, "-0.5", "0.2", "CUBEW.DAT: 8 lines from -0.5 to 0.2 with 0.1 METER", "6. actual x-line at: -0.5",
       "13. actual x-line at: 0.20000"},
  };
  for (const Case& c : cases) {
    LoadCube(WriteCube(c.cube, c.start));
    for (QToolButton* mode : {w->SpeedButton5, w->SpeedButton4}) {  // "Scroll", "Windows"
      SCOPED_TRACE(std::string(c.cube) + ", " + mode->text().toStdString());
      mode->click();
      w->SpeedButton1->click();  // x-cuts, all 20 again
      Type(w->ScrollStartEdit, c.from, Qt::Key_Tab);
      Type(w->ScrollEndEdit, c.to, Qt::Key_Tab);
      EXPECT_EQ(w->ScrollStartEdit->text().toStdString(), c.from);
      EXPECT_EQ(w->ScrollEndEdit->text().toStdString(), c.to);
      EXPECT_EQ(w->Image1Info->text().toStdString(), c.info);
      if (Volume3D.Display3DScroll) {
        QTest::keyClick(w->TrackBar2, Qt::Key_End);
        EXPECT_EQ(Memo(), c.last);
        QTest::keyClick(w->TrackBar2, Qt::Key_Home);
        EXPECT_EQ(Memo(), c.first);
      } else {
        // Eight windows are laid out three by three (twenty were four by five).
        EXPECT_EQ(w->WindowCombinations->currentText().toStdString(), "3/3");
        w->PlotButton->click();  // "1/1 Replot"
        for (int k = 1; k <= 8; ++k)
          EXPECT_NEAR(Cut3D.WindowCutPosition[size_t(k)], c.start + 0.1 * (k + 4), 1e-6) << k;
      }
    }
  }
}

// With "switch mode" the direction left keeps its cut in its cut list, and
// the direction chosen takes its cut back from its own list, which empties.
TEST_F(Window3DDisplayModesTest, SwitchModeKeepsTheCutOfEachDirection) {
  LoadCube(WriteCube());
  w->SpeedButton19->click();  // "3D-cube"
  TCube3DOptions& o = *w->Cube3DOptions;
  w->SpeedButton2->click();  // y-cuts
  o.Cube3DScrollPlanes->click();
  o.Cube3DScrollSwitchMode->click();
  w->TrackBar2->setValue(5);
  w->SpeedButton1->click();  // x-cuts
  EXPECT_EQ(o.Cube3DycutsEdit->text(), "5");
  w->TrackBar2->setValue(12);
  w->SpeedButton2->click();
  EXPECT_EQ(o.Cube3DXcutsEdit->text(), "12");
  EXPECT_EQ(o.Cube3DycutsEdit->text(), "");
  EXPECT_EQ(Memo(), "5. actual y-line at: 0.40000");
  w->SpeedButton1->click();
  EXPECT_EQ(Memo(), "12. actual x-line at: 1.1000");
}

// A second file beside the cube leaves the position memo to the first one's
// cut: stepping the bar and "1/1 Replot" show it with two files as with one.
TEST_F(Window3DDisplayModesTest, MemoShowsTheCutBesideASecondFile) {
  const std::string cube = WriteCube();
  LoadCube(cube);
  w->ShowWindowNames->click();
  w->SpeedButton19->click();  // "3D-cube"
  w->SpeedButton3->click();   // slices
  w->Cube3DOptions->Cube3DScrollPlanes->click();
  // Slice n lies at (n - 1) x 0.1 ns.
  w->TrackBar2->setValue(3);
  ASSERT_EQ(MemoFirstLine(), "3.actual timeslice at: 0.20000");
  LoadCubeAsSecondFile(cube);
  w->TrackBar2->setValue(3);
  EXPECT_EQ(MemoFirstLine(), "3.actual timeslice at: 0.20000");
  w->TrackBar2->setValue(4);
  EXPECT_EQ(MemoFirstLine(), "4.actual timeslice at: 0.30000");
  w->PlotButton->click();  // "1/1 Replot"
  EXPECT_EQ(MemoFirstLine(), "4.actual timeslice at: 0.30000");
  w->Second3DFile->trigger();  // off
  ASSERT_FALSE(w->Second3DFile->isChecked());
  EXPECT_EQ(MemoFirstLine(), "4.actual timeslice at: 0.30000");
}

// With a second file the windows mode draws its cuts in the box beside the
// first file's, window for window: the same file twice shows twice alike,
// also after a change of the step.
TEST_F(Window3DDisplayModesTest, WindowsModeDrawsTheSecondFileBesideTheFirst) {
  const std::string cube = WriteCube();
  LoadCube(cube);
  LoadCubeAsSecondFile(cube);
  w->SpeedButton4->click();  // "Windows"
  w->SpeedButton2->click();  // y-cuts: 8 windows
  ASSERT_TRUE(w->ScrollBox[2]->isVisible());
  for (const char* step : {"1", "2"}) {
    SCOPED_TRACE(step);
    Type(w->StepEdit, step, Qt::Key_Return);
    w->PlotButton->click();  // "1/1 Replot"
    const QImage& first = w->Image[1]->Picture;
    QImage blank(first.size(), first.format());
    blank.fill(first.pixel(0, 0));
    ASSERT_NE(first, blank);
    EXPECT_EQ(w->Image[2]->Picture, first);
  }
}

// Cube mode with a second file of other values: the amplitude read over
// each window is that window's file's at the point under the mouse.
TEST_F(Window3DDisplayModesTest, EachCubeWindowReadsItsOwnFile) {
  // 1000 + 100 x line + trace in the first file, the negative in the second
  // (line and trace counted from 0, along y and x, 0.1 m apart).
  const auto writeCube = [&](const char* name, float sign) {
    return WriteCubeOf(name, [sign](int trace, int) {
      return sign * float(1000 + 100 * ((trace - 1) / kTraces) + (trace - 1) % kTraces);
    });
  };
  LoadCube(writeCube("FIRST", 1));
  w->SpeedButton19->click();  // "3D-cube"
  w->ShowAmplitudes->setChecked(true);
  LoadCubeAsSecondFile(writeCube("SECOND", -1));
  const auto readout = [&](int window) {
    QWidget* image = w->Image[size_t(window)];
    QTest::mouseMove(image, image->rect().center());
    std::vector<double> values;
    for (int i = 0; i < 4; ++i) values.push_back(w->ShowCoordinates->item(i)->text().mid(3).trimmed().toDouble());
    return values;  // x, y, z, A
  };
  for (const auto& [window, sign] : {std::pair{1, 1.0}, std::pair{2, -1.0}}) {
    SCOPED_TRACE(window);
    const std::vector<double> r = readout(window);
    const double trace = std::nearbyint(r[0] / 0.1), line = std::nearbyint(r[1] / 0.1);
    ASSERT_TRUE(trace >= 0 && trace < kTraces && line >= 0 && line < kLines) << r[0] << " " << r[1];
    EXPECT_EQ(r[3], sign * (1000 + 100 * line + trace)) << "x " << r[0] << " y " << r[1];
  }
}

// The picture as it is without names, with the lines of each window's name
// written 2 pixels inside its plot rectangle's top left corner in Font, one
// text height apart.
QImage WithNames(QImage picture, const std::vector<std::pair<QRect, QStringList>>& names,
                 const TProgramFont& Font = ProgramFonts.NumberFont) {
  QPainter p(&picture);
  p.setFont(Font.Font);
  p.setPen(ColorValueToQColor(Font.Color));
  const QFontMetrics m = p.fontMetrics();
  for (const auto& [rect, lines] : names)
    for (int i = 0; i < lines.size(); ++i)
      p.drawText(rect.left() + 2, rect.top() + 2 + i * m.height() + m.ascent(), lines[i]);
  return picture;
}

QRect PlotRect(int window) {
  const TWindowRect& r = Window3D.WindowPlotRects[size_t(window)];
  return QRect(QPoint(r.Left, r.Top), QPoint(r.Right, r.Bottom));
}

// With "show name" the scroll and the windows mode name each cut as the cube
// mode does: its direction's letter before its place, and under a slice its
// depth when the depth axis is on; a set of 2D files, each file.
TEST_F(Window3DDisplayModesTest, ScrollAndWindowsModesNameTheCutWithItsDirection) {
  LoadCube(WriteCube());
  Plot.PlotShowDepthAxis = false;
  auto named = [&](const std::function<void()>& Draw) {
    if (w->ShowWindowNames->isChecked()) w->ShowWindowNames->click();
    Draw();
    const QImage bare = w->Image[1]->Picture;
    w->ShowWindowNames->click();
    Draw();
    return std::pair{bare, w->Image[1]->Picture};
  };

  // Scroll mode: x-cut 1 lies at 0; slice 21 at 2 ns, 0.1 m deep at 0.1 m/ns
  // (half the way there and back).
  w->SpeedButton5->click();  // "Scroll"
  struct Case {
    const char* what;
    QToolButton* direction;
    bool depthAxis;
    int position;
    QStringList names;
  };
  const Case cases[] = {
      {"x-cut at 0", w->SpeedButton1, false, 1, {"x: 0.0000"}},
      {"slice with its depth", w->SpeedButton3, true, 21, {"t: 2.0000", "d: 0.1000"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Plot.PlotShowDepthAxis = c.depthAxis;
    Plot.MediumVelocity = 0.1f;
    c.direction->click();
    w->TrackBar2->setValue(c.position);
    const auto [bare, shown] = named([&] { w->PlotButton->click(); });
    ASSERT_NE(bare, shown);
    EXPECT_EQ(shown, WithNames(bare, {{PlotRect(1), c.names}}));
  }

  // Windows mode: 20 x-cuts in 20 windows, window k showing cut k at
  // (k - 1) x 0.1 m.
  Plot.PlotShowDepthAxis = false;
  w->SpeedButton1->click();
  w->SpeedButton4->click();  // "Windows"
  const auto [bare, shown] = named([&] { w->PlotButton->click(); });
  ASSERT_EQ(Window3D.WindowCount, kTraces);
  std::vector<std::pair<QRect, QStringList>> names;
  for (int k = 1; k <= kTraces; ++k) {
    const double x = (k - 1) * 0.1;
    const int decimals = k == 1 || k > 10 ? 4 : 5;
    names.push_back({PlotRect(k), {"x: " + QString::number(x, 'f', decimals)}});
  }
  ASSERT_NE(bare, shown);
  EXPECT_EQ(shown, WithNames(bare, names));

  // A set of 2D files is named by its files, in the text font.
  Load2DFileSet(2);
  ASSERT_FALSE(Volume3D.Data3DLoaded);
  w->SpeedButton5->click();  // "Scroll"
  w->TrackBar2->setValue(1);
  const auto [bareFile, shownFile] = named([&] { w->PlotButton->click(); });
  ASSERT_NE(bareFile, shownFile);
  EXPECT_EQ(shownFile, WithNames(bareFile, {{PlotRect(1), {"LINE01.DAT"}}}, ProgramFonts.TextFont));
}

}  // namespace
