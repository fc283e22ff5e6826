/*
 * Drives the image window over a small profile on disk and checks when it replots, which scale it
 * edits and how it turns pictures. Open writes the profile and shows the window; after that a new
 * scale text or a new size makes it plot again. PlotCounter counts those plots through the busy
 * cursor, and pictures are judged by counting pixels of the reflector's colour. The fixture sets
 * the program state and the services before it creates the form, and destroys the form before it
 * removes the services.
 */
#include "display/ImageWindow.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <cstring>
#include <memory>

#include "InFormFixture.h"
#include "display/PlotInForm.h"
#include "display/ProfilePlot.h"
#include "display/QuarterTurn.h"
#include "platform/Prompter.h"
#include "state/LineSlots.h"
#include "state/ProfileState.h"
#include "state/ProgramState.h"
#include "support/TestApplication.h"

namespace {

// Every plot shows the busy cursor once.
class PlotCounter : public ProfilePlotServices {
 public:
  int plots = 0;
  // true adds 1 and false adds 0, so the call that ends the busy state is not counted.
  void SetBusyCursor(bool busy) override { plots += busy; }
};

class ImageWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestApplication();
    ResetProgramState();
    vtest::UseRainbowPalette();
    Plot.PlotShowAxis = false;
    SetProfilePlotServices(&counter_);
    form_ = std::make_unique<TShowImageForm>();
  }
  void TearDown() override {
    form_.reset();
    SetProfilePlotServices(nullptr);
  }

  void Open(vtest::InFormProfile p = {}) {
    Files.DataFileNames[1] = vtest::WriteInFormProfile(fixture_, p);
    form_->resize(400, 300);
    form_->show();
    // Handles the pending show and resize events, so that their plots are over before the count
    // restarts at 0.
    QApplication::processEvents();
    counter_.plots = 0;
  }
  int Count(const QColor& c, const QRect& r) const {
    const QImage& picture = form_->Image1->Picture();
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x) n += picture.pixelColor(x, y) == c;
    return n;
  }

  vtest::ProfileFixture fixture_;
  PlotCounter counter_;
  ScopedScriptedPrompter prompter_;
  std::unique_ptr<TShowImageForm> form_;
};

TEST_F(ImageWindowTest, ReplotsOnSizeAndScaleChangesOnly) {
  Open();
  const QImage& picture = form_->Image1->Picture();
  // The picture is 4 pixels smaller than the scroll box in each direction.
  EXPECT_EQ(picture.size(), form_->ScrollBox1->size() - QSize(4, 4));
  EXPECT_GT(Count(ColorOfIndex(127), picture.rect()), 0);
  EXPECT_EQ(form_->Label1->text().toStdString(), Files.DataFileNames[1] + " / traces: 20 / samples: 40");
  EXPECT_EQ(form_->PlotscaleEdit->text(), "1");

  // Neither call brings a new size, so no plot may follow.
  form_->FormActivate();
  form_->FormResize(form_.get());
  EXPECT_EQ(counter_.plots, 0);

  form_->PlotscaleEdit->setText("2.5");
  EXPECT_EQ(counter_.plots, 1);
  EXPECT_FLOAT_EQ(Plot.PlotScale, 2.5f);

  form_->resize(420, 300);
  QApplication::processEvents();
  // One plot came from the scale edit and one from the new size.
  EXPECT_EQ(counter_.plots, 2);
  EXPECT_EQ(form_->Image1->Picture().size(), form_->ScrollBox1->size() - QSize(4, 4));
  EXPECT_TRUE(prompter_->shown.empty());
}

// The scale shown and typed is the one of the plot mode.
TEST_F(ImageWindowTest, WiggleModeWithNormalisedTracesShowsTheWholeNumberScale) {
  Open();
  Plot.PlotMode = "Wigglemode";
  Plot.PlotTraceNormalize = true;
  Plot.WiggleScaleNorm = 4;
  // In this mode the box stands for WiggleScaleNorm: FormShow puts its 4 there, and a typed 7 goes
  // back to it.
  form_->FormShow();
  EXPECT_EQ(form_->PlotscaleEdit->text(), "4");
  form_->PlotscaleEdit->setText("7");
  EXPECT_EQ(Plot.WiggleScaleNorm, 7);
  form_->PlotscaleEdit->setText("-");  // half typed: kept, yet replotted
  EXPECT_EQ(Plot.WiggleScaleNorm, 7);
}

TEST_F(ImageWindowTest, FkSectionsNeverShowTheDepthAxis) {
  Open();
  Plot.PlotShowAxis = true;
  Plot.PlotShowDepthAxis = true;
  // The replot keeps the 2D window's margins; the depth axis shows in the
  // data area's width, which it narrows by its own.
  double dataWidth[2] = {};
  int i = 0;
  for (const char* caption : {"filtered fk-section", "shot data"}) {
    SCOPED_TRACE(caption);
    form_->setWindowTitle(caption);
    // Appending a 0 changes the text, from 1 to 10 and then to 100, and so brings a replot under
    // the new caption.
    form_->PlotscaleEdit->setText(form_->PlotscaleEdit->text() + "0");
    const PlotSlotView& v = Slots.View[6];
    // The data range divided by the units per pixel is the width in pixels.
    dataWidth[i++] = (v.PlotEndX - v.PlotOriginX) / v.XUnitsPerPixel;
    // The fk-section leaves the axis out without clearing the setting.
    EXPECT_TRUE(Plot.PlotShowDepthAxis);
  }
  // Only the second picture has the depth axis, so it is narrower by one axis width; 1.5 pixels
  // allow for rounding.
  EXPECT_NEAR(dataWidth[0] - dataWidth[1], Plot.AxisWidth, 1.5);
}

TEST_F(ImageWindowTest, LineChoicePicturesOfLinesAlongYAreTurned) {
  for (const char* axis : {"x", "Y"}) {
    SCOPED_TRACE(axis);
    const bool turned = std::string(axis) == "Y";
    // A new window for each axis, so that nothing of the first pass remains.
    form_ = std::make_unique<TShowImageForm>();
    form_->ShowImageMode = kPlotKindLineChoice;
    Open({.directionAxis = axis});
    form_->PlotscaleEdit->setText("1.5");
    const QImage& picture = form_->Image1->Picture();
    // Only the turned picture is an indexed image, which tells it from a plain plot.
    EXPECT_EQ(picture.format() == QImage::Format_Indexed8, turned);
    EXPECT_EQ(form_->size(), QSize(400, 300));
    EXPECT_TRUE(SecondaryWindows.ShowImageResizeEnabled);
    // The reflector at sample 10 runs across the traces: a row of the plain
    // picture, a column of the turned one.
    int longest = 0;
    for (int i = 0; i < (turned ? picture.width() : picture.height()); ++i) {
      const QRect line = turned ? QRect(i, 0, 1, picture.height()) : QRect(0, i, picture.width(), 1);
      longest = std::max(longest, Count(ColorOfIndex(127), line));
    }
    // Trace 5 interrupts the reflector, so the line cannot be complete; 80 percent leaves room for
    // the gap.
    EXPECT_GT(longest, (turned ? picture.height() : picture.width()) * 8 / 10);
  }
}

TEST_F(ImageWindowTest, FourQuarterTurnsGiveThePictureBack) {
  Open({.directionAxis = "Y"});
  Profile.ProfileDirectionAxis = "Y";
  // The sides differ, so a turn shows in the size, and neither is a multiple of four, so surface
  // rows carry padding in both positions.
  TDIBSurface surface(37, 21);
  surface.SetPalette(AppPaletteEntries());
  for (int y = 0; y < 21; ++y)
    for (int x = 0; x < 37; ++x) surface.SafeSetPixel(x, y, uint8_t((x * 7 + y * 3) % 256));
  const QImage original = surface.ToImage();
  form_->Image1->SetPicture(original);
  for (int turn = 1; turn <= 4; ++turn) {
    form_->RotateImage(form_.get(), 400, 300, 0);
    EXPECT_EQ(form_->Image1->Picture().size(), turn % 2 ? QSize(21, 37) : QSize(37, 21));
  }
  const QImage& back = form_->Image1->Picture();
  ASSERT_EQ(back.format(), QImage::Format_Indexed8);
  // Compares just the 37 pixels of each row, since the padding behind them is not part of the
  // picture.
  for (int r = 0; r < 21; ++r) EXPECT_EQ(std::memcmp(back.constScanLine(r), original.constScanLine(r), 37), 0) << r;
  EXPECT_EQ(back.colorTable(), original.colorTable());
  EXPECT_EQ(counter_.plots, 0);  // the window's own turn does not replot

  // Lines along x are never turned.
  Profile.ProfileDirectionAxis = "X";
  // The direction is taken from the current profile; with X the size stays as the fourth turn left
  // it.
  form_->RotateImage(form_.get(), 400, 300, 0);
  EXPECT_EQ(form_->Image1->Picture().size(), QSize(37, 21));
}

}  // namespace
