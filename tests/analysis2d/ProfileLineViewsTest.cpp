// The profile line of the other line drawn into the 2D window's images, the
// cursor trace marked on it, and the profile-line map window.
#include <QAction>
#include <QListWidget>

#include "AnalysisWindowFixture.h"
#include "analysis2d/DataAnalysisSatellites.h"
#include "geometry/IntChoiceForm.h"
#include "state/GlobalSettings.h"
#include "state/LineChoiceState.h"
#include "state/LineSlots.h"

namespace {

namespace fs = std::filesystem;
constexpr int kTraces = 12, kSamples = 40;

class ProfileLineViewsTest : public vtest::AnalysisWindowFixture {
 protected:
  // A silent profile: a line (type 0) along x at y = 5, or a time slice
  // (type 4) at StartZ 20.
  fs::path Write(const std::string& name, int type) {
    const fs::path data = fixture_.rawData() / (name + ".DAT");
    vtest::TraceFileOptions o;
    o.traceCount = kTraces;
    o.sampleCount = kSamples;
    o.header = [](int t, TTraceRecordWithSamples& h) {
      h.ReceiverX = t - 1;
      h.ReceiverY = 5;
    };
    EXPECT_TRUE(vtest::WriteProfileTraces(data, o));
    Profile.TraceIncrement = 1;
    Profile.TimeIncrement = 1;
    Profile.ProfileEnd = kTraces - 1;
    Profile.TimeRange = float(kSamples);
    Profile.TimeDimension = "ns";
    Profile.DistanceDimension = "METER";
    Profile.ProfileDataType = type;
    Profile.StartX = 0, Profile.StartY = 5, Profile.EndX = kTraces - 1, Profile.EndY = 5;
    Profile.StartZ = type == 4 ? 20 : 0;
    Files.OutputHeaderFileName = HeaderFileNameFromDataName(data.string());
    WriteParameterFile(false);
    Profile = ProfileState{};
    return data;
  }
  void Open(const fs::path& file, TAnalysisSender sender) {
    Choose({file});
    window_->LoadDataClick(sender);
  }
  static QPoint PixelOf(int slot, double distance, double time) {
    int x = 0, y = 0;
    DataToImagePixel(x, y, slot, distance, time);
    return QPoint(x, y);
  }
  // Pixels of the row through (distance, time) of a slot that differ from Before.
  static int ChangedAlongRow(const QImage& After, const QImage& Before, int slot, double time) {
    const int y = PixelOf(slot, 5, time).y();
    const int x0 = PixelOf(slot, 1, time).x(), x1 = PixelOf(slot, kTraces - 2, time).x();
    int changed = 0;
    for (int x = x0; x <= x1; ++x) changed += After.pixel(x, y) != Before.pixel(x, y);
    return changed;
  }
  TAnalysisSatellites& S() { return SatellitesOf(*window_); }
};

TEST_F(ProfileLineViewsTest, EachImageShowsTheOtherLinesTrackAndImageTwoTheCursorTrace) {
  Open(Write("LINE", 0), TAnalysisSender::rohdata1);
  Open(Write("SLICE", 4), TAnalysisSender::rohdata2);
  ASSERT_EQ(Slots.ShownLineCount, 2);
  ASSERT_TRUE(Plot.PlotShowSecondLine);
  ASSERT_TRUE(Plot.SplitVertical);
  const QImage plain1 = window_->Image[1]->Picture, plain2 = window_->Image[2]->Picture;

  S().profilelinewithinsecondwindow1->trigger();
  ASSERT_TRUE(S().profilelinewithinsecondwindow1->isChecked());
  const QImage& image1 = window_->Image[1]->Picture;
  const QImage& image2 = window_->Image[2]->Picture;
  const int width1 = PixelOf(1, kTraces - 2, 20).x() - PixelOf(1, 1, 20).x();
  // Image 1 (the line): the slice's depth across it; image 2 (the slice): the
  // line's track at y = 5.
  EXPECT_GT(ChangedAlongRow(image1, plain1, 1, 20), width1 / 2);
  EXPECT_EQ(ChangedAlongRow(image1, plain1, 1, 30), 0);
  const int width2 = PixelOf(2, kTraces - 2, 5).x() - PixelOf(2, 1, 5).x();
  EXPECT_GT(ChangedAlongRow(image2, plain2, 2, 5), width2 / 2);
  EXPECT_EQ(window_->ImageWork[2], image2) << "the track belongs to the plot";
  EXPECT_EQ(Profile.NumberOfTraces, kTraces);
  EXPECT_EQ(Files.HeaderFileName, HeaderFileNameFromDataName(Files.DataFileNames[1])) << "line 1 is current again";

  // With the xyz read-out the cursor trace's receiver (7, 5) is marked in image 2.
  window_->showxyztraceheadercoordinates1Click();
  ASSERT_TRUE(window_->showxyztraceheadercoordinates1->isChecked());
  for (int k = 0; k < std::max(1, GlobalSettings.PlotDelay); ++k) {
    const QPoint at = PixelOf(1, 7, 10);
    window_->Image1MouseMove(1, at.x(), at.y());
  }
  ASSERT_EQ(CurrentTraceHeader.ReceiverX, 7);
  const QPoint mark = PixelOf(2, 7, 5);
  int near = 0, far = 0;
  for (int y = 0; y < image2.height(); ++y)
    for (int x = 0; x < image2.width(); ++x) {
      if (image2.pixel(x, y) == window_->ImageWork[2].pixel(x, y)) continue;
      (std::abs(x - mark.x()) <= 12 && std::abs(y - mark.y()) <= 12 ? near : far) += 1;
    }
  EXPECT_GT(near, 0);
  EXPECT_EQ(far, 0);

  // Unticked: the replot draws no track.
  S().profilelinewithinsecondwindow1->trigger();
  EXPECT_EQ(ChangedAlongRow(window_->Image[1]->Picture, plain1, 1, 20), 0);
}

TEST_F(ProfileLineViewsTest, ProfileLineMapReopensInItsModeAndClosesWhenUnticked) {
  Open(Write("LINE", 0), TAnalysisSender::rohdata1);
  // The line choice open in its interactive mode.
  TIntChoiceForm* form = EnsureIntChoiceForm(window_.get());
  form->FormShow(TLineChoiceSender::DataAnalysis);
  form->show();
  S().profileline1->trigger();
  EXPECT_TRUE(S().profileline1->isChecked());
  ASSERT_EQ(IntChoiceForm, form);
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(LineChoice.LineMapMode, 3);
  EXPECT_EQ(form->windowTitle(), "show line(s) position");
  EXPECT_TRUE(window_->ShowAmplitudes->isChecked());
  // Widened once to twice its design width, however often it is shown.
  EXPECT_EQ(form->InputListBox->minimumWidth(), 322);
  S().profileline1->trigger();
  EXPECT_FALSE(form->isVisible()) << "unticking closes the map";
  S().profileline1->trigger();
  EXPECT_EQ(form->InputListBox->minimumWidth(), 322);
  // Receivers at (x, 5) are not all zero: no warning.
  EXPECT_FALSE(prompter_->sawText("0 values for traceheadercoordinates found"));
  delete IntChoiceForm;
}

}  // namespace
