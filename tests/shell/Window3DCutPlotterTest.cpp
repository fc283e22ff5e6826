// The cut windows of the 3D interpretation window as the program draws them:
// the picks of the cube near the cut, the data area at fixed pixels per
// trace, the energy-decay display gain and the depth axis beside the cut.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QImage>
#include <QLineEdit>
#include <QToolButton>
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "ModalCloser.h"
#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "display/PlotOptionsDialog.h"
#include "display/DisplayTrace.h"
#include "platform/FileChooser.h"
#include "shell/Window3DProgramFixture.h"
#include "state/DisplaySettings.h"
#include "state/Interpretation3DState.h"
#include "state/PickState.h"
#include "state/Volume3DState.h"
#include "volume3d/CubeTestSupport.h"
#include "volume3d/window/Vor3DAnalysis.h"

namespace {

class Window3DCutPlotterTest : public Window3DWideTest {
 protected:
  // A cube of 40 traces on 8 lines with a dipping reflector, through
  // "Open 3D-file", "&rawdata".
  void LoadCube() { Window3DProgramTest::LoadCube(cubetest::WriteDippingReflectorCube(project, "DIP3D", 40, 8)); }
  const QImage& Picture() const { return w->Image[1]->Picture; }
  static TWindowRect DataArea() { return Window3D.WindowPlotRects[1]; }
  // Black pixels in the band of the given width right of the data area.
  int BlackRightOfData(int width) const {
    const TWindowRect r = DataArea();
    int n = 0;
    for (int y = r.Top; y < std::min(r.Bottom, Picture().height()); ++y)
      for (int x = r.Right + 2; x < std::min(r.Right + width, Picture().width()); ++x)
        if (qGray(Picture().pixel(x, y)) < 40) ++n;
    return n;
  }
  // Dark pixels of window k's data area from pixel column x0 on.
  int DarkFrom(int k, int x0) const {
    const TWindowRect r = Window3D.WindowPlotRects[size_t(k)];
    int n = 0;
    for (int y = r.Top; y < std::min(r.Bottom, Picture().height()); ++y)
      for (int x = x0; x < std::min(r.Right - 1, Picture().width()); ++x)
        if (qGray(Picture().pixel(x, y)) < 128) ++n;
    return n;
  }
  // Bands of four samples, alternately strongly positive and negative.
  static float Bands(int, int s) { return ((s - 1) / 4) % 2 ? 20000.0f : -20000.0f; }
};

// With "pick" down the picks of the cube within half the capture width of the
// shown cut are drawn over it after every replot; farther ones, and all of
// them with "pick" up, are not.
TEST_F(Window3DCutPlotterTest, PickButtonDrawsTheCubePicksNearTheCut) {
  LoadCube();
  const double spacing = Volume3D.CubeXIncrement;
  ASSERT_GT(spacing, 0);
  auto pictureWithPickAt = [&](double offset, bool pickDown) {
    if (w->SpeedPick->isChecked() != pickDown) w->SpeedPick->click();
    EXPECT_EQ(w->SpeedPick->isChecked(), pickDown);
    Picks.PickList.Picks.clear();
    Picks.PickCount = 0;
    if (!std::isnan(offset)) {
      TPickRecord p;
      p.ShotX = Cut3D.ActualXCutPosition + offset * spacing;
      p.ShotY = (Volume3D.CubeYStart + Volume3D.CubeYEnd) / 2;
      p.Time = (Volume3D.CubeZStart + Volume3D.CubeZEnd) / 2;
      p.Code = 1;
      Picks.PickList.Picks.push_back(p);
      Picks.PickCount = 1;
    }
    w->PlotButtonClick(T3DSender::None);
    return Picture();
  };
  struct Case {
    double offset;  // in cut spacings from the shown cut
    bool pickDown, drawn;
  } cases[] = {{0.0, true, true}, {0.5, true, true}, {-0.5, true, true}, {0.6, true, false}, {0.0, false, false}};
  for (const Case& c : cases) {
    const QImage picture = pictureWithPickAt(c.offset, c.pickDown);
    const QImage none = pictureWithPickAt(NAN, c.pickDown);
    EXPECT_EQ(picture != none, c.drawn) << c.offset << " " << c.pickDown;
  }
}

// At fixed pixels per trace and sample the data area is as wide as the
// columns of the shown range, so the pixel scale of the window maps the range
// onto it, also when the range shows only part of the cut.
TEST_F(Window3DCutPlotterTest, FixedPixelsPerTraceSizeTheDataAreaToTheShownRange) {
  LoadCube();
  w->DirectionClick(1);  // y-cuts: the 40 traces run across
  Plot.FixedPixelsPerTrace = Plot.FixedPixelsPerSample = true;
  Plot.PixelsPerTrace = 3;
  Plot.PixelsPerSample = 2;
  w->Replot();
  const TWindowRect whole = DataArea();
  const int wholeWidth = whole.Right - whole.Left;
  ASSERT_GT(wholeWidth, 0);
  const double x0 = Cut3D.WindowXStart[1], x1 = Cut3D.WindowXEnd[1];
  w->XStartEdit->setText(QString::number(x0 + (x1 - x0) * 0.25));
  w->XEndEdit->setText(QString::number(x0 + (x1 - x0) * 0.75));
  w->PlotButtonClick(T3DSender::None);
  const TWindowRect part = DataArea();
  const int width = part.Right - part.Left;
  const double range = Cut3D.WindowXEnd[1] - Cut3D.WindowXStart[1];
  EXPECT_NEAR(range, (x1 - x0) * 0.5, 1e-6);
  EXPECT_LT(width, wholeWidth * 0.6);
  // The raster is padded to whole words, so the scale may fall a few columns short.
  EXPECT_NEAR(width * Cut3D.WindowXPerPixel[1], range, range * 0.15);
}

// In the windows mode every window carries its axes beside its own data: with
// all slices alike, each window's picture, axis bands and all, is the first
// window's.
TEST_F(Window3DCutPlotterTest, EveryWindowOfTheWindowsModeCarriesItsOwnAxes) {
  cubetest::Cube3DFileRecipe r;
  r.ensembles = cubetest::LinesOf(std::vector<int>(8, 40));
  r.samples = 16;
  r.traceIncrement = 0.5f;
  r.lineIncrement = 1;
  r.timeIncrement = 1;
  r.sample = [](int t, int) { return float(50 * ((t - 1) % 40) - 1000); };
  Window3DProgramTest::LoadCube(cubetest::Write3DFile(project, "EQUAL", r));
  w->SpeedButton3->click();  // "Slices"
  w->SpeedButton4->click();  // "Windows"
  w->PlotButton->click();    // "1/1 Replot" draws the windows
  ASSERT_TRUE(Plot.PlotShowAxis);
  const int ml = Plot.AxisHeight, mt = Plot.AxisWidth;
  auto shown = [&](int k) {
    const TWindowRect& a = Window3D.WindowPlotRects[size_t(k)];
    // Short of the last column and row, which the frame of the next window may take.
    return Picture().copy(QRect(QPoint(a.Left - ml, a.Top - mt), QPoint(a.Right - 1, a.Bottom - 1)));
  };
  ASSERT_GE(Window3D.WindowCount, 4);
  const QImage first = shown(1);
  ASSERT_FALSE(first.isNull());
  for (int k = 2; k <= Window3D.WindowCount; ++k) {
    SCOPED_TRACE(k);
    EXPECT_TRUE(shown(k) == first);
  }
}

// "FlipYAxis" ticked in the plot options opened from the window puts the
// distance axis along the bottom of the cut, with its numbers and caption.
TEST_F(Window3DCutPlotterTest, AFlippedCutHasItsDistanceAxisAlongTheBottom) {
  LoadCube();
  ASSERT_NE(PlotOptions, nullptr);
  w->Options1SpeedButton->click();
  PlotOptions->FlipYAxis->click();
  PlotOptions->Update->click();
  PlotOptions->hide();
  ASSERT_TRUE(Plot.PlotFlipYAxis);
  const TWindowRect r = DataArea();
  int dark = 0;
  for (int y = r.Bottom + 2; y < std::min(r.Bottom + Plot.AxisWidth, Picture().height()); ++y)
    for (int x = r.Left; x <= r.Right; ++x)
      if (qGray(Picture().pixel(x, y)) < 80) ++dark;
  EXPECT_GT(dark, 100);
}

// The energy-decay display gain: on cuts whose rows are the file's samples it
// is the file's own curve, computed for the plot (whatever the gain buffer held
// before); on time slices no gain applies, so the slice looks as without it.
TEST_F(Window3DCutPlotterTest, EnergyDecayGainIsTheFilesCurveOnlyWhereRowsAreSamples) {
  LoadCube();
  auto plotWithStaleGain = [&](bool decay) {
    Plot.PlotEnergyDecay = decay;
    std::fill(StoredTraceBuffer(1).begin(), StoredTraceBuffer(1).end(), 0.0f);
    w->Replot();
    return Picture();
  };
  auto colours = [](const QImage& image, const TWindowRect& r) {
    std::vector<QRgb> seen;
    for (int y = r.Top + 1; y < r.Bottom - 1; y += 2)
      for (int x = r.Left + 1; x < r.Right - 1; x += 2)
        if (std::find(seen.begin(), seen.end(), image.pixel(x, y)) == seen.end()) seen.push_back(image.pixel(x, y));
    return seen.size();
  };
  // An x-cut: the reflector stays visible through the gain.
  const QImage cut = plotWithStaleGain(true);
  EXPECT_GT(colours(cut, DataArea()), 2u);
  // A slice through the reflector.
  w->DirectionClick(2);
  w->TrackBar2->setValue(w->TrackBar2->minimum() + 12);
  const QImage plain = plotWithStaleGain(false);
  const QImage slice = plotWithStaleGain(true);
  EXPECT_EQ(slice, plain);
  Plot.PlotEnergyDecay = false;
}

// The depth axis right of a cut: the non-linear axis of the plot options takes
// its velocities from a 1D model and asks for one when none is chosen; with
// that choice cancelled no axis is drawn. The linear axis needs no model.
TEST_F(Window3DCutPlotterTest, NonLinearDepthAxisAsksForItsVelocityModel) {
  LoadCube();
  Plot.PlotShowAxis = Plot.PlotShowDepthAxis = true;
  Plot.DepthAxisVelocityFile.clear();
  for (const bool nonLinear : {false, true}) {
    Plot.NonLinearDepthAxis = nonLinear;
    ScopedScriptedFileChooser chooser;
    w->Replot();
    EXPECT_EQ(chooser->asked.size(), nonLinear ? 1u : 0u) << nonLinear;
    if (nonLinear && !chooser->asked.empty()) EXPECT_EQ(chooser->asked[0].request.Filter, "1D-models(*.vel)|*.vel");
    if (nonLinear)
      EXPECT_EQ(BlackRightOfData(Plot.AxisHeight), 0);
    else
      EXPECT_GT(BlackRightOfData(Plot.AxisHeight), 0);
  }
  Plot.NonLinearDepthAxis = false;
}

// "free of distortion" on a set of 2D files widens the plotted range so that
// a metre and a nanosecond take the same pixels; the data area right of the
// last trace then holds no data and stays blank, where the last trace used to
// be drawn again and again as horizontal stripes.
TEST_F(Window3DCutPlotterTest, ADistortionFreeTwoDFileShowsNothingRightOfItsLastTrace) {
  auto writeLine = [&](const std::string& name, int traces) {
    vtest::TraceFileOptions o;
    o.traceCount = traces;
    o.sampleCount = 40;
    o.sample = Bands;
    const std::string file = project.WriteRawTraces(name, o).string();
    Profile.TraceIncrement = Profile.TimeIncrement = 1;
    Files.OutputHeaderFileName = HeaderFileNameFromDataName(file);
    WriteParameterFile(false);
    return file;
  };
  // The pixel column where window k's own range ends.
  auto rangeEnd = [&](int k) {
    const size_t i = size_t(k);
    return Window3D.WindowPlotRects[i].Left +
           int(std::ceil((Cut3D.WindowXEnd[i] - Cut3D.WindowXStart[i]) / Cut3D.WindowXPerPixel[i]));
  };
  struct Case {
    const char* what;
    std::vector<int> traces;  // of each line
    bool windowsMode;
  } cases[] = {{"one line, scroll mode", {20}, false}, {"three lines, windows mode", {20, 25, 30}, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> files;
    for (size_t i = 0; i < c.traces.size(); ++i)
      files.push_back(writeLine("STRIPE" + std::to_string(i + 1), c.traces[i]));
    {
      ScopedScriptedFileChooser chooser;
      chooser->answers.push_back(files);
      QString caption;
      CloseNextModalWindow(caption);
      w->findChild<QAction*>("rohdata3")->trigger();
    }
    ASSERT_FALSE(Volume3D.Data3DLoaded);
    ASSERT_EQ(Window3D.Loaded2DFileCount, int(files.size()));
    if (c.windowsMode != Volume3D.Display3DWindows) (c.windowsMode ? w->SpeedButton4 : w->SpeedButton5)->click();
    ASSERT_EQ(Volume3D.Display3DWindows, c.windowsMode);
    ASSERT_TRUE(w->DistortionFree->isChecked());
    w->PlotButton->click();
    for (int k = 1; k <= (c.windowsMode ? int(files.size()) : 1); ++k) {
      SCOPED_TRACE(k);
      const size_t i = size_t(k);
      const TWindowRect r = Window3D.WindowPlotRects[i];
      ASSERT_GT(r.Right, r.Left);
      // The axis runs well beyond the line: the widened range fills the area.
      const double range = Cut3D.WindowXEnd[i] - Cut3D.WindowXStart[i];
      ASSERT_GT((r.Right - r.Left) * Cut3D.WindowXPerPixel[i], 1.5 * range);
      EXPECT_GT(DarkFrom(k, r.Left), 0);
      EXPECT_EQ(DarkFrom(k, rangeEnd(k) + 2), 0);
    }
  }
}

// A range typed beyond a cube's last trace widens the axis, and the part past
// the data stays blank instead of repeating the last column.
TEST_F(Window3DCutPlotterTest, ARangeTypedPastTheCubeShowsNothingBeyondItsLastColumn) {
  cubetest::Cube3DFileRecipe r;
  r.ensembles = cubetest::LinesOf(std::vector<int>(4, 20));
  r.samples = 40;
  r.traceIncrement = r.lineIncrement = r.timeIncrement = 1;
  r.sample = Bands;
  Window3DProgramTest::LoadCube(cubetest::Write3DFile(project, "BANDS", r));
  w->SpeedButton2->click();  // "Y-Cuts": the 20 traces run across
  ASSERT_TRUE(Volume3D.Show3DYCuts);
  const double x0 = Cut3D.WindowXStart[1], x1 = Cut3D.WindowXEnd[1];
  ASSERT_GT(x1, x0);
  w->XEndEdit->setText(QString::number(x0 + 2 * (x1 - x0)));
  w->PlotButton->click();
  const TWindowRect area = DataArea();
  const double perPixel = Cut3D.WindowXPerPixel[1];
  ASSERT_NEAR((area.Right - area.Left) * perPixel, 2 * (x1 - x0), 0.1 * (x1 - x0));
  EXPECT_GT(DarkFrom(1, area.Left), 0);
  EXPECT_EQ(DarkFrom(1, area.Left + int(std::ceil((x1 - x0) / perPixel)) + 2), 0);
}

}  // namespace
