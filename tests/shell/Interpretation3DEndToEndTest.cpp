// From the main window into the 3D window: a generated 3D file with a
// dipping reflector is opened, moved through and shown in every mode, and the
// window comes back with its size and mode after closing.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QToolButton>

#include "ModalCloser.h"
#include "display/ColorIndex.h"
#include "platform/FileChooser.h"
#include "shell/MainWindow.h"
#include "shell/SettingsFile.h"
#include "shell/ShellFixture.h"
#include "shell/Startup.h"
#include "state/GlobalSettings.h"
#include "state/Interpretation3DState.h"
#include "state/Volume3DState.h"
#include "support/ProfileFixture.h"
#include "volume3d/CubeTestSupport.h"
#include "volume3d/display/CutGrid.h"
#include "volume3d/display/CutPlotter.h"
#include "volume3d/window/Vor3DAnalysis.h"

namespace {

QRgb EntryColor(int entry) {
  const TPaletteEntry e = Cut3DPaletteEntries().palEntry[size_t(entry)];
  return qRgb(e.peRed, e.peGreen, e.peBlue);
}

// Rows of the window's data area whose middle pixel shows the full reflector
// amplitude of 2000.
std::vector<int> ReflectorRows(const QImage& image, const TWindowRect& r) {
  int index = 0;
  GetValueColorIndex(index, false, 2000, 0, 0);
  std::vector<int> rows;
  const int x = (r.Left + r.Right) / 2;
  for (int y = r.Top; y < r.Bottom; ++y)
    if (image.pixel(x, y) == EntryColor(index + 10)) rows.push_back(y);
  return rows;
}

// A row of the data area that is black from edge to edge: the cross-hair.
bool HasBlackRow(const QImage& image, const TWindowRect& r) {
  for (int y = r.Top + 1; y < r.Bottom - 1; ++y) {
    bool black = true;
    for (int x = r.Left + 1; x < r.Right - 1 && black; ++x) black = image.pixel(x, y) == qRgb(0, 0, 0);
    if (black) return true;
  }
  return false;
}

void FlushDeletes() {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QApplication::processEvents();
}

class Interpretation3DEndToEnd : public ShellTest {};

TEST_F(Interpretation3DEndToEnd, OpenMoveThroughTheCutsSwitchModesAndReopen) {
  WriteSettings("[3D-data-interpretation window]\r\nwidth=760\r\nheight=560\r\ndisplay mode=0\r\n");
  Startup.ApplicationTitle = "Vorlen-Win";
  auto win = std::make_unique<TVorlenWin>(programDir().string(), settingsDir().string());
  vtest::ProfileFixture project;
  project.MakeCurrentProject();
  const std::string cube = cubetest::WriteDippingReflectorCube(project, "DIP3D");

  win->N3Ddatainterpretation1->trigger();
  QPointer<TVor3DAnalysis> w = Vor3DAnalysis();
  ASSERT_TRUE(w);
  EXPECT_TRUE(win->Button3Ddatainterpretation->isChecked());
  EXPECT_EQ(w->size(), QSize(760, 560));
  EXPECT_TRUE(w->SpeedButton5->isChecked());

  ScopedScriptedFileChooser chooser;
  chooser->answers.push_back({cube});
  QString caption;
  CloseNextModalWindow(caption);
  w->findChild<QAction*>("rohdata1")->trigger();
  EXPECT_EQ(caption, "Vor3DProcessingForm");
  ASSERT_TRUE(Volume3D.Data3DLoaded);
  EXPECT_EQ(chooser->asked.at(0).request.Filter, "rohdata(*.dat)|*.dat");

  // The track bar moves through the x-cuts; the reflector dips with them.
  for (int n : {3, 12}) {
    SCOPED_TRACE(n);
    w->TrackBar2->setValue(n);
    const TWindowRect r = Window3D.WindowPlotRects[1];
    const std::vector<int> rows = ReflectorRows(w->Image[1]->Picture, r);
    ASSERT_FALSE(rows.empty());
    const double rowHeight = double(r.Bottom - r.Top) / 64;
    const double expected = r.Top + (cubetest::kDipStartSample + n - 1) * rowHeight;
    EXPECT_NEAR(rows.front(), expected, rowHeight + 1);
  }

  // "Slices": sample 15 holds the reflector under trace 5 of every line.
  w->SpeedButton3->click();
  w->TrackBar2->setValue(cubetest::kDipStartSample + 5);
  for (int line = 1; line <= 8; ++line) {
    EXPECT_EQ(CutGridAt(5, line), 2000) << line;
    EXPECT_EQ(CutGridAt(4, line), 0) << line;
  }

  // "Windows" with six slices, 0 .. 5 ns.
  w->SpeedButton4->click();
  w->ScrollEndEdit->setText("5");
  w->ScrollEndEditChange();
  EXPECT_EQ(Window3D.WindowCount, 6);
  w->PlotButton->click();
  for (int k = 1; k <= 6; ++k) EXPECT_GT(Window3D.WindowPlotRects[size_t(k)].Right, 0) << k;
  EXPECT_FALSE(prompter_->sawText("windows too small - please change window combinations"));

  // "xyz-cuts": three windows, the slice with the cross-hair of the other two.
  w->SpeedButton25->click();
  EXPECT_TRUE(Volume3D.XYZCutsMode);
  EXPECT_TRUE(w->ScrollBox[3]->isVisible());
  w->ZTrackEdit->setText("16");
  w->XYZTrackChange(2, 16, false);
  EXPECT_TRUE(HasBlackRow(w->Image[2]->Picture, Window3D.WindowPlotRects[2]));

  // Back to windows mode, a new size; closing keeps both for the next window.
  w->SpeedButton4->click();
  w->resize(740, 540);
  w->close();
  FlushDeletes();
  EXPECT_FALSE(w);
  EXPECT_EQ(Vor3DAnalysis(), nullptr);
  EXPECT_FALSE(win->Button3Ddatainterpretation->isChecked());
  ASSERT_TRUE(SaveIniSettings());
  WindowSettings.Interpretation3DWindowWidth = WindowSettings.Interpretation3DWindowHeight = 0;
  Volume3D.Display3DWindows = false;
  Volume3D.Display3DScroll = true;
  ReadIniSettings();
  win->N3Ddatainterpretation1->trigger();
  w = Vor3DAnalysis();
  ASSERT_TRUE(w);
  EXPECT_EQ(w->size(), QSize(740, 540));
  EXPECT_TRUE(w->SpeedButton4->isChecked());
  EXPECT_FALSE(Volume3D.Data3DLoaded);
  w->close();
  FlushDeletes();
}

}  // namespace
