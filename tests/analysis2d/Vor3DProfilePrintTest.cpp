// The 3D window's scroll-mode print through the real 2D window: the cut is
// shown there, printed as a profile, and the 2D window is closed again.
#include <gtest/gtest.h>

#include <QAction>
#include <QSlider>
#include <memory>

#include "analysis2d/Analysis3DProfilePrint.h"
#include "analysis2d/DataAnalysisWindow.h"
#include "display/PlotInForm.h"
#include "output/PrintTestSupport.h"
#include "platform/PrintDevice.h"
#include "state/DisplaySettings.h"
#include "state/ProfileState.h"
#include "volume3d/Window3DFixture.h"
#include "volume3d/window/Vor3DProfilePrintServices.h"

namespace {

// The installed 2D-window part, with the print dialog confirmed.
class ConfirmedDialog : public Vor3DProfilePrintServices {
 public:
  explicit ConfirmedDialog(Vor3DProfilePrintServices& real) : real_(real) {}
  void ShowDataAnalysis() override { real_.ShowDataAnalysis(); }
  // Takes the record right after the real load, while the 2D window still shows the cut. The
  // values are copied, since the test expects the input file name to be back once the click has
  // returned.
  void LoadProfileForPrint() override {
    real_.LoadProfileForPrint();
    shown.push_back({FileNameOfPath(Files.DataFileNames[1]), DataAnalysis->isVisible(),
                     DataAnalysis->traceheaderaxis1->isChecked(), Profile.NumberOfTraces,
                     DataAnalysis->Image[1]->Picture.isNull()});
  }
  void CloseDataAnalysis() override { real_.CloseDataAnalysis(); }
  // Answers at once instead of waiting for a user; the rest of the choice keeps its defaults.
  TProfilePrint3DChoice RunPrintDialog(bool) override {
    TProfilePrint3DChoice c;
    c.Confirmed = true;
    return c;
  }
  struct Shown {
    std::string file;
    bool visible, headerAxis;
    int32_t traces;
    bool blank;
  };
  std::vector<Shown> shown;

 private:
  // Not owned: calls may be forwarded only while the wrapped services exist.
  Vor3DProfilePrintServices& real_;
};

class Vor3DProfilePrintTest : public window3dtest::Window3DTest {
 protected:
  void SetUp() override {
    Window3DTest::SetUp();
    analysis = std::make_unique<TDataAnalysis>();
    InstallAnalysis3DProfilePrint(true);
    // The real services have to be installed by now, as the wrapper takes hold of the current ones
    // and is then installed in their place.
    dialog = std::make_unique<ConfirmedDialog>(CurrentVor3DProfilePrintServices());
    installedBefore = SetVor3DProfilePrintServices(dialog.get());
    previousDevice = SetPrintDevice(&device);
  }
  void TearDown() override {
    // Undoes SetUp from its last step backwards, so that no global is left pointing at a member of
    // this fixture.
    SetPrintDevice(previousDevice);
    SetVor3DProfilePrintServices(installedBefore);
    InstallAnalysis3DProfilePrint(false);
    Window3DTest::TearDown();
    analysis.reset();
  }
  std::unique_ptr<TDataAnalysis> analysis;
  std::unique_ptr<ConfirmedDialog> dialog;
  Vor3DProfilePrintServices* installedBefore = nullptr;
  RecordingPrintDevice device{vtest::A4At254()};
  PrintDevice* previousDevice = nullptr;
};

TEST_F(Vor3DProfilePrintTest, CutIsShownPrintedAndClosed) {
  ASSERT_TRUE(Volume3D.Display3DScroll);
  window->TrackBar2->setValue(3);
  // Ticked beforehand so that the record can prove the print load shows the profile without the
  // header axis.
  analysis->traceheaderaxis1->setChecked(true);
  const bool secondLine = Plot.PlotShowSecondLine = true;
  const std::string input = Files.DataFileNames[1];
  window->print1Click();
  // One print click loads the profile twice, and both loads have to show the same cut.
  ASSERT_EQ(dialog->shown.size(), 2u);
  for (const ConfirmedDialog::Shown& s : dialog->shown) {
    EXPECT_EQ(s.file, "DUMMYDAT.DAT");
    EXPECT_TRUE(s.visible);
    EXPECT_FALSE(s.headerAxis);
    EXPECT_FALSE(s.blank);
    // Interpolation fills the gaps between lines: 5 lines with 4 steps a gap would give 4 x 4 + 1
    // = 17 traces.
    EXPECT_EQ(s.traces, (window3dtest::kLines - 1) * Cut3D.CutInterpolH + 1);
  }
  EXPECT_FALSE(analysis->isVisible());
  ASSERT_EQ(device.Pages().size(), 1u);
  EXPECT_EQ(device.DocumentsEnded(), 1);
  // Something was printed: the page is not all white.
  const QImage& page = device.Pages().front();
  int marked = 0;
  // Looks at one pixel in 16, which is enough to tell a drawn profile from a few stray marks.
  for (int y = 0; y < page.height(); y += 4)
    for (int x = 0; x < page.width(); x += 4)
      if (page.pixel(x, y) != qRgb(255, 255, 255)) ++marked;
  EXPECT_GT(marked, 1000);
  // The 2D window's print load does not change what the 3D window shows with.
  EXPECT_EQ(Plot.PlotShowSecondLine, secondLine);
  EXPECT_EQ(Files.DataFileNames[1], input);
}

}  // namespace
