// The 3D interpretation window through the program's composition: the
// filters of the cut raster, the picture export of the automatic export and
// the hatching of the chosen core layer.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QPointer>
#include <QRadioButton>
#include <QSlider>
#include <QTest>
#include <QToolButton>
#include <filesystem>
#include <fstream>
#include <vector>

#include "ModalCloser.h"
#include "display/ColorValue.h"
#include "platform/FileChooser.h"
#include "platform/RadioGroup.h"
#include "shell/MainWindow.h"
#include "shell/ProgramComposition.h"
#include "shell/ShellFixture.h"
#include "shell/Window3DProgramFixture.h"
#include "shell/Startup.h"
#include "state/CoreState.h"
#include "state/LayerCodes.h"
#include "state/Volume3DState.h"
#include "support/ProfileFixture.h"
#include "volume3d/CubeTestSupport.h"
#include "volume3d/display/CutFilters.h"
#include "volume3d/display/CutGrid.h"
#include "volume3d/window/Vor3DAnalysis.h"

namespace {

class Window3DCutOutputTest : public Window3DWideTest {
 protected:
  static std::vector<int32_t> Grid() {
    std::vector<int32_t> out;
    for (int32_t c = 1; c <= Cut3D.CutColumns; ++c)
      for (int32_t r = 1; r <= Cut3D.CutRows; ++r) out.push_back(CutGridAt(c, r));
    return out;
  }
  static void SetGrid(const std::vector<int32_t>& values) {
    size_t k = 0;
    for (int32_t c = 1; c <= Cut3D.CutColumns; ++c)
      for (int32_t r = 1; r <= Cut3D.CutRows; ++r) CutGridAt(c, r) = values[k++];
  }
};

// Each switch of the filter panel filters the raster of the drawn cut, in the
// order median, dilation then erosion, sharpening, square values, with the
// chosen neighbourhood and modes; in windows mode a switch waits for the next
// replot.
TEST_F(Window3DCutOutputTest, FilterSwitchesFilterTheDrawnCutInTheirOrder) {
  LoadDippingCube();
  for (const char* name : {"SharpenEdges", "MedianFilter", "DilationErosionFilter", "SquareAmplitudes",
                           "SquareAmplitudesUseMean", "SharpenEdgesStrength", "FilterSize"})
    ASSERT_TRUE(w->findChild<QWidget*>(name)) << name;
  EXPECT_EQ(w->SharpenEdges->text(), "sharpen edges");
  EXPECT_EQ(w->FilterSize->title(), "FilterSize");
  EXPECT_EQ(w->FilterSize->ItemText(0), "3*3 disk/li.");
  EXPECT_EQ(w->SharpenEdgesStrength->ItemText(1), "strong");
  w->TrackBar2->setValue(4);
  const std::vector<int32_t> plain = Grid();
  const QImage plainPicture = w->Image[1]->Picture;

  struct Case {
    const char* what;
    std::vector<QAbstractButton*> clicks;
    void (*filter)();
  };
  const Case cases[] = {
      {"median on the 3*3 square", {w->MedianFilter, w->FilterSize->Item(2)}, [] { FilterCutGrid(0, 2); }},
      {"and dilation/erosion on the 5*5 disk",
       {w->DilationErosionFilter, w->FilterSize->Item(3)},
       [] {
         FilterCutGrid(0, 3);
         FilterCutGrid(1, 3);
         FilterCutGrid(2, 3);
       }},
      {"only strong sharpening and square values to the mean",
       {w->MedianFilter, w->DilationErosionFilter, w->SharpenEdges, w->SharpenEdgesStrength->Item(1),
        w->SquareAmplitudes, w->SquareAmplitudesUseMean},
       [] {
         SharpenOrSquareCutGrid(1);
         SharpenOrSquareCutGrid(11);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetGrid(plain);
    c.filter();
    const std::vector<int32_t> expected = Grid();
    ASSERT_NE(expected, plain);
    for (QAbstractButton* b : c.clicks) b->click();
    EXPECT_EQ(Grid(), expected);
    EXPECT_NE(w->Image[1]->Picture, plainPicture);
  }
  for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{w->SharpenEdges, w->SquareAmplitudes})
    b->click();
  EXPECT_EQ(Grid(), plain);
  EXPECT_EQ(w->Image[1]->Picture, plainPicture);

  // Windows mode: the click only sets the switch; the next drawing uses it.
  w->SpeedButton4->click();
  ASSERT_TRUE(Volume3D.Display3DWindows);
  const QImage windows = w->Image[1]->Picture;
  w->SquareAmplitudes->click();
  EXPECT_EQ(w->Image[1]->Picture, windows);
  w->PlotButtonClick(T3DSender::None);
  EXPECT_NE(w->Image[1]->Picture, windows);
}

// The automatic export in the picture format writes the window's picture; with
// colour bars the file is wider by the bar and 20 pixels, the bar on white.
TEST_F(Window3DCutOutputTest, AutomaticPictureExportCarriesTheColourBarOnWhite) {
  LoadDippingCube();
  std::filesystem::create_directories(project.root() / "ASCII");
  w->ExportAuto->click();
  ASSERT_EQ(w->ExportItems->ItemText(2), "PNG");
  w->ExportItems->Item(2)->click();
  const auto png = [&] { return QImage(QString::fromStdString((project.root() / "ASCII" / (w->ExportName() + ".png")).string())); };

  w->TrackBar2->setValue(3);
  QImage file = png();
  ASSERT_FALSE(file.isNull());
  EXPECT_EQ(file.size(), w->Image[1]->Picture.size());

  w->ShowColorBars->trigger();
  ASSERT_TRUE(w->ShowColorBars->isChecked());
  w->TrackBar2->setValue(5);
  file = png();
  ASSERT_FALSE(file.isNull());
  const QImage& picture = w->Image[1]->Picture;
  const QImage& bar = w->ColorBarPicture;
  ASSERT_FALSE(bar.isNull());
  EXPECT_EQ(file.width(), picture.width() + bar.width() + 20);
  EXPECT_EQ(file.height(), picture.height());
  // Where the window's bar shows its grey background the file shows white;
  // the colours of the bar are carried over.
  const int barTop = (file.height() - bar.height()) / 2, barLeft = file.width() - bar.width();
  int whiteForGrey = 0, sameColour = 0;
  for (int y = 0; y < bar.height(); ++y)
    for (int x = 0; x < bar.width(); ++x) {
      const QRgb shown = bar.pixel(x, y) & 0xffffff, filed = file.pixel(barLeft + x, barTop + y) & 0xffffff;
      if (shown == 0xf0f0f0)
        whiteForGrey += filed == 0xffffff;
      else
        sameColour += filed == shown && shown != 0xffffff;
    }
  EXPECT_GT(whiteForGrey, 0);
  EXPECT_GT(sameColour, 0);
}

// A click with "core data" on selects the core layer under the mouse; the
// replot that follows hatches that layer and keeps it hatched.
TEST_F(Window3DCutOutputTest, TheChosenCoreLayerStaysHatchedInTheCut) {
  LoadDippingCube();
  w->TrackBar2->setValue(4);
  const std::string cores = (project.root() / "CORES.COR").string();
  {
    std::ofstream out(cores, std::ios::binary);
    out << "CORE 1\r\n5 0 0\r\n1 2.0 0 0.1 0.1\r\n2 3.0 0 0.12 0.15\r\n";
  }
  {
    ScopedScriptedFileChooser chooser;
    chooser->answers.push_back({cores});
    w->Coredata1->trigger();
  }
  ASSERT_TRUE(w->Coredata1->isChecked());
  ASSERT_GE(Cores.CoreStore[1].LayerCount, 1);
  // Put the core on the shown cut.
  TCoreRecord& core = Cores.CoreStore[1];
  if (Volume3D.Show3DXCuts)
    core.X = Cut3D.ActualCutPosition;
  else
    core.Y = Cut3D.ActualCutPosition;
  w->PlotButtonClick(T3DSender::None);
  const QRgb layer = ColorValueToQColor(LayerCodes.LayerColors[size_t(core.LayerCode[1])]).rgb() & 0xffffff;
  const QImage before = w->Image[1]->Picture;
  QRect bar;
  for (int y = 0; y < before.height(); ++y)
    for (int x = 0; x < before.width(); ++x)
      if ((before.pixel(x, y) & 0xffffff) == layer) bar |= QRect(x, y, 1, 1);
  ASSERT_GT(bar.width(), 2);
  ASSERT_GT(bar.height(), 2);
  const auto layerPixels = [&](const QImage& image) {
    int n = 0;
    for (int y = bar.top(); y <= bar.bottom(); ++y)
      for (int x = bar.left(); x <= bar.right(); ++x) n += (image.pixel(x, y) & 0xffffff) == layer;
    return n;
  };
  const int solid = layerPixels(before);

  QTest::mouseClick(w->Image[1], Qt::LeftButton, {}, bar.center());
  EXPECT_EQ(Cores.SelectedCore, 1);
  EXPECT_EQ(Cores.SelectedCoreLayer, 1);
  EXPECT_LT(layerPixels(w->Image[1]->Picture), solid * 3 / 4);
  w->PlotButtonClick(T3DSender::None);
  EXPECT_LT(layerPixels(w->Image[1]->Picture), solid * 3 / 4);
}

}  // namespace
