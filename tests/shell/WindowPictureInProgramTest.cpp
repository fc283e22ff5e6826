// The 2D window's picture as the program links it: the colour bar an
// overlay copy carries, and "&FileInfo" giving its rows to the images.
#include <gtest/gtest.h>

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QToolButton>
#include <filesystem>

#include "analysis2d/DataAnalysisWindow.h"
#include "analysis2d/WindowCapture.h"
#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "platform/Paths.h"
#include "shell/MainWindow.h"
#include "shell/ProgramComposition.h"
#include "shell/ProgramProjectFixture.h"
#include "state/DisplaySettings.h"
#include "state/LineSlots.h"
#include "state/PaletteState.h"
#include "state/ProfileState.h"
#include "support/ProfileFixture.h"

namespace fs = std::filesystem;

namespace {

class WindowPictureInProgramTest : public ProgramProjectTest {
 protected:
  // ROHDATA/<Name>.DAT of Traces traces, 1 m apart, of 64 samples.
  fs::path WriteLine(const char* Name, int Traces) {
    return WriteRawLine(project_, Name,
                        {.traces = Traces,
                         .samples = 64,
                         .sample = [](int t, int s) { return float(((t * 7 + s) % 23) * 40 - 440); }});
  }
  TDataAnalysis& Open(const fs::path& Line) {
    program_->MainWindow().N2Ddataanalysis1->trigger();
    chooser_->answers.push_back({Line.string()});
    Window().rohdata1->trigger();
    EXPECT_EQ(FromStoredName(Files.DataFileNames[1]), Line);
    return Window();
  }
  TDataAnalysis& Window() const { return program_->DataAnalysisWindow(); }

  // The colour bar's place in a copy of the window as it stands now.
  QRect ColorBarInCopy() const {
    TDataAnalysis& w = Window();
    TCaptureLayout l;
    const int top = w.Panel1->y();
    l.PictureWidth = w.width();
    l.PictureHeight = w.height() - top;
    l.Panel1Height = w.Panel1->height();
    l.HorScrollBarHeight = w.HorScrollBar[1]->height();
    l.WorkingInfoPanelTop = w.WorkingInfoPanel->y() - top;
    const TCaptureRect r = ComputeCaptureRect(l);
    const QPoint at = w.ColorBarsImage->mapTo(&w, QPoint(0, 0)) - QPoint(r.Left, top + r.Top);
    return QRect(at, w.ColorBarsImage->Picture.size());
  }
  static int CountColor(const QImage& Picture, const QRect& Area, QRgb Color) {
    int n = 0;
    const QRect inside = Area.intersected(Picture.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
      for (int x = inside.left(); x <= inside.right(); ++x) n += (Picture.pixel(x, y) & 0xFFFFFF) == (Color & 0xFFFFFF);
    return n;
  }
};

// With a second line laid over the first, the copy's colour bar is drawn in
// the overlay palette; the window keeps its own colours and the first line's
// header. Split side by side, the copy's bar is the window's.
TEST_F(WindowPictureInProgramTest, AnOverlayCopyCarriesTheOverlayColourBar) {
  const fs::path first = WriteLine("FIRST", 10), second = WriteLine("SECOND", 14);
  TDataAnalysis& w = Open(first);
  chooser_->answers.push_back({second.string()});
  w.rohdata2->trigger();
  if (!w.ShowColorBars->isChecked()) w.ShowColorBars->trigger();
  ASSERT_TRUE(w.ShowColorBars->isChecked());
  // An overlay palette of one colour that no other palette has.
  const int overlay = Plot.AnalysisPaletteNumber == 1 ? 2 : 1;
  ASSERT_GE(Palettes.PaletteCount, overlay);
  const QRgb green = qRgb(10, 200, 30);
  TColorPaletteRecord& palette = Palettes.PaletteList[size_t(overlay)];
  palette.Red.fill(10);
  palette.Green.fill(200);
  palette.Blue.fill(30);
  Plot.OverlayPaletteNumber = overlay;

  w.OverlaySplit->click();
  ASSERT_TRUE(Plot.SplitOverlay);
  ASSERT_EQ(Slots.ShownLineCount, 2);
  ASSERT_EQ(Profile.NumberOfTraces, 10);
  const QImage ownBar = w.ColorBarsImage->Picture;
  const TDisplayColorTable ownColors = Palettes.DisplayColorTable;
  ASSERT_EQ(CountColor(ownBar, ownBar.rect(), green), 0);

  QGuiApplication::clipboard()->clear();
  const QRect bar = ColorBarInCopy();
  w.CopyToClipBoard1->trigger();
  const QImage copy = QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32);
  ASSERT_FALSE(copy.isNull());
  EXPECT_GT(CountColor(copy, bar, green), bar.height() / 2);
  EXPECT_EQ(Profile.NumberOfTraces, 10) << "the first line's header is current again";
  EXPECT_EQ(Palettes.DisplayColorTable.Rows, ownColors.Rows);
  EXPECT_EQ(w.ColorBarsImage->Picture, ownBar);
  EXPECT_FALSE(w.Panel1->isHidden());

  w.VerticalSplit->click();
  ASSERT_FALSE(Plot.SplitOverlay);
  QGuiApplication::clipboard()->clear();
  const QRect splitBar = ColorBarInCopy();
  w.CopyToClipBoard1->trigger();
  const QImage split = QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32);
  ASSERT_FALSE(split.isNull());
  EXPECT_EQ(CountColor(split, splitBar, green), 0);
}

// "&FileInfo" unticked hides the file labels above the images and gives
// their rows to the images; ticked again it brings both back.
TEST_F(WindowPictureInProgramTest, FileInfoGivesItsRowsToTheImages) {
  TDataAnalysis& w = Open(WriteLine("LINE", 10));
  ASSERT_TRUE(w.ImageInfo1->isChecked());
  ASSERT_TRUE(w.ImageInfo[1]->isVisible());
  const auto place = [&w] { return std::make_pair(w.Image[1]->y(), w.Image[1]->height()); };
  w.ImageInfo1->trigger();
  EXPECT_FALSE(w.ImageInfo1->isChecked());
  EXPECT_FALSE(w.ImageInfo[1]->isVisible());
  const auto without = place();
  w.ImageInfo1->trigger();
  EXPECT_TRUE(w.ImageInfo1->isChecked());
  EXPECT_TRUE(w.ImageInfo[1]->isVisible());
  const auto with = place();
  EXPECT_LT(without.first, with.first);
  EXPECT_EQ(without.second - with.second, with.first - without.first) << "the rows go to the image";
  EXPECT_LE(w.ImageInfo[1]->geometry().bottom(), with.first);
  w.ImageInfo1->trigger();
  EXPECT_EQ(place(), without);
}

}  // namespace
