// The 2D window's cores, velocity adaptation, comment markers and
// two-column strip, driven offscreen through their controls.
#include <gtest/gtest.h>

#include <QAction>
#include <QPushButton>
#include <QCheckBox>
#include <QTableWidget>
#include <QToolButton>
#include <fstream>
#include <sstream>

#include "AnalysisWindowFixture.h"
#include "analysis2d/Additional2ColumDataForm.h"
#include "import/GeometryInputAdapter.h"
#include "state/AdaptationState.h"
#include "state/CommentMarkerState.h"
#include "state/CoreState.h"
#include "state/LayerCodes.h"
#include "state/LineSlots.h"
#include "support/ModalAnswers.h"

namespace {

namespace fs = std::filesystem;

// Binary mode keeps line ends as they are, so files compare byte for byte. A file that cannot be
// opened gives an empty string.
std::string Bytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

class VelocityToolsWindowTest : public vtest::AnalysisWindowFixture {
 protected:
  void InstallServices() override { InstallGeometryInputAdapters(); }
  fs::path Open() {
    // All samples are zero, so the profile has no pattern of its own and whatever a tool draws
    // over it stands out.
    const fs::path data = WriteProfile(fixture_.rawData() / "LINE.DAT", 40, 60, [](int, int) { return 0.0f; });
    Choose({data});
    window_->LoadDataClick(TAnalysisSender::rohdata1);
    return data;
  }
};

TEST_F(VelocityToolsWindowTest, CoreDataItemDrawsTheBarsOfTheChosenFile) {
  Open();
  // The colour keeps red in its lowest byte, which is why 0x000000FF is looked for as qRgb(255, 0,
  // 0) in the picture.
  LayerCodes.LayerColors[3] = 0x000000FF;
  fs::create_directories(fixture_.root() / "ASCII");
  const fs::path cores = fixture_.root() / "ASCII" / "B.COR";
  // The stream is a temporary, so the file is written out and closed at the end of this statement,
  // before the window reads it.
  std::ofstream(cores, std::ios::binary) << "CORE B1\r\n20 0 0\r\n3 2 0 0 0.1\r\n";
  Choose({cores});
  // The handler is called directly, so the check mark that a real click would set is set by hand
  // first.
  window_->Coredata1->setChecked(true);
  window_->Coredata1Click();
  // Asks for the button's own state below the panel, so a disabled panel does not count against
  // it.
  EXPECT_TRUE(window_->CoreAdaptation->isEnabledTo(window_->HyperbelPanel));
  // 2 m at 0.1 m/ns: the bar runs from 0 to 40 ns at distance 20.
  const QImage& picture = window_->Image[1]->Picture;
  // Two-way time is 2 * 2 / 0.1 = 40 ns, so 20 ns lies in the middle of the bar and 50 ns beneath
  // its end.
  const QPoint mid = PixelOf(20, 20);
  EXPECT_EQ(picture.pixel(mid) & 0xFFFFFF, qRgb(255, 0, 0) & 0xFFFFFF);
  EXPECT_NE(picture.pixel(PixelOf(20, 50)) & 0xFFFFFF, qRgb(255, 0, 0) & 0xFFFFFF);
  Choose({});
  window_->Coredata1->setChecked(true);
  window_->Coredata1Click();  // a cancelled dialog takes the check mark off again
  EXPECT_FALSE(window_->Coredata1->isChecked());
}

TEST_F(VelocityToolsWindowTest, ClickedHyperbolaSavedResetAndLoadedGivesTheSameBytes) {
  Open();
  window_->SpeedVelAdaptation->click();
  ASSERT_TRUE(window_->HyperbelPanel->isVisible());
  const QPoint at = PixelOf(20, 30);
  // The press alone places the hyperbola; no release is needed.
  window_->Image1MouseDown(1, TMouseButton::Left, at.x(), at.y());
  ASSERT_EQ(Adaptation.AdaptationObjectCount, 1);
  const float before = Adaptation.AdaptationVelocity;
  window_->FormKeyPress('>');
  window_->FormKeyPress('>');
  // Each '>' raises the velocity by a tenth, so two of them give a factor of 1.21.
  EXPECT_FLOAT_EQ(Adaptation.AdaptationVelocity, before * 1.1f * 1.1f);
  const fs::path first = fixture_.rawData() / "A.HYP", second = fixture_.rawData() / "B.HYP";
  Choose({first});
  window_->SaveAdaptation->click();
  ASSERT_EQ(fs::file_size(first), 28040u);
  // The objects are cleared before loading, so the count of 1 afterwards can only come from the
  // file.
  window_->ResetAdaptation->click();
  EXPECT_EQ(Adaptation.AdaptationObjectCount, 0);
  Choose({first});
  window_->LoadAdaptation->click();
  EXPECT_EQ(Adaptation.AdaptationObjectCount, 1);
  Choose({second});
  window_->SaveAdaptation->click();
  // Equal bytes show that loading brings back everything that saving writes, including the changed
  // velocity.
  EXPECT_EQ(Bytes(first), Bytes(second));
}

TEST_F(VelocityToolsWindowTest, TwoPressesAndSaveWriteTheMarkersAndTheMarkerFile) {
  const fs::path data = Open();
  window_->editcommentmarker1->trigger();
  ASSERT_TRUE(window_->CommentMarkerPanel->isVisible());
  for (double d : {5.0, 12.0}) {
    const QPoint at = PixelOf(d, 10);
    window_->Image1MouseDown(1, TMouseButton::Left, at.x(), at.y());
  }
  // A press only adds a row to the list; the files are written by the save button.
  ASSERT_EQ(CommentMarkers.Rows.size(), 2u);
  EXPECT_TRUE(CommentMarkers.MarkersChanged);
  window_->EditStringGrid1->item(1, 3)->setText("pipe");
  window_->SaveMarkers->click();
  EXPECT_FALSE(CommentMarkers.MarkersChanged);
  EXPECT_EQ(Bytes(fixture_.root() / "COMMENT.FIL").substr(0, 4), "pipe");
  // Reopening the editing lists the comment marker written.
  window_->editcommentmarker1->trigger();
  // The menu item switches the editing: the first trigger ends it, the second starts it again and
  // reads the markers anew.
  window_->editcommentmarker1->trigger();
  ASSERT_EQ(CommentMarkers.Rows.size(), 1u);
  // The text went to the marker at distance 12, which is trace 13 with traces one unit apart from
  // 0. The marker at distance 5 was left without text and is not listed.
  EXPECT_EQ(CommentMarkers.Rows[0].Trace, 13);
  EXPECT_EQ(CommentMarkers.Rows[0].Comment, "pipe");
}

TEST_F(VelocityToolsWindowTest, TwoColumnDataShowsItsStrip) {
  Open();
  fs::create_directories(fixture_.root() / "ASCII");
  const fs::path curve = fixture_.root() / "ASCII" / "C.TXT";
  std::ofstream(curve, std::ios::binary) << "0 1\n10 5\n20 2\n39 4\n";
  Choose({curve});
  // The settings window comes up modally; "show" gives the strip its picture.
  AnswerNextModalWindowAs<TAdditional2ColumDataForm>(
      [](TAdditional2ColumDataForm& f) { f.Add2ColumDataShowe->click(); });
  window_->add2columdata1->trigger();
  ASSERT_TRUE(window_->Add2ColumData->isVisible());
  const QImage& strip = window_->Add2ColumData->Picture;
  ASSERT_FALSE(strip.isNull());
  // Counts pixels that are not white, with the alpha byte masked off. The outermost pixel on each
  // side is left out so that a frame alone does not pass for a curve.
  int coloured = 0;
  for (int y = 1; y < strip.height() - 1; ++y)
    for (int x = 1; x < strip.width() - 1; ++x) coloured += (strip.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
  EXPECT_GT(coloured, 20);
}

}  // namespace
