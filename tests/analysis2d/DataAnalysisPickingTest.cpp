// Picking in the 2D window against a recording stand-in of the picking
// subsystem: what the window hands over for a press, an interpolation, a
// load, the phase follower, and when it asks before picks are dropped.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <algorithm>
#include <map>

#include "AnalysisWindowFixture.h"
#include "analysis2d/AnalysisPicking.h"
#include "state/AnalysisState.h"
#include "state/DisplaySettings.h"
#include "state/GlobalSettings.h"
#include "state/LayerCodes.h"
#include "state/LineSlots.h"

namespace fs = std::filesystem;

namespace {

// The picks placed in the tests stay inside this size, the farthest being trace 30 at time 60, so
// a larger pick position needs larger numbers here.
constexpr int kTraces = 40, kSamples = 100;
// The alpha byte stays zero because PixelAt masks it off before comparing, and QColor built from a
// QRgb ignores it and paints opaque.
constexpr QRgb kMark = 0xFF00FF;  // the stand-in draws picks in magenta

// Puts trace and sample into one amplitude, so a mix-up of either shows in the value: trace 7,
// sample 21 gives 721.
float Ramp(int trace, int sample) { return float(trace * 100 + sample); }

// Keeps the lists in vectors, records what the window asks and does the
// little the window's behaviour rests on.
class RecordingPicking : public AnalysisPicking {
 public:
  // The interface counts picks from 1 while these vectors count from 0, so each access by position
  // subtracts one.
  std::vector<TWindowPick> current, secondary;
  std::vector<TAddPickRequest> adds;
  struct Interpolation {
    int step, later, earlier;
    bool keepLaterLast;
  };
  // Holds the arguments as the window passed them, with the step noted before it is clamped.
  std::vector<Interpolation> interpolations;
  std::map<std::string, std::vector<TWindowPick>> files;
  std::vector<TLoadPickRequest> loads;
  int undoCopies = 0;
  // Set by adding and interpolating, cleared when the current list is emptied or loaded. SetPick
  // leaves it alone, and tests also write it directly to put the window before changed or
  // unchanged picks.
  bool changed = false;
  // FollowPhase: the results it gives, one per call; an action at each call.
  std::vector<TFollowPhaseResult> follows;
  // Runs inside FollowPhase, which lets a test look at the window or press a key while a follow is
  // still under way.
  std::function<void(int call)> duringFollow;
  int followCalls = 0;

  bool Available() const override { return true; }
  int Count(TPickListKind k) const override { return int(List(k).size()); }
  // There is no range check: position 0 would wrap to a huge index, so callers must stay within 1
  // to Count.
  TWindowPick Pick(TPickListKind k, int i) const override { return List(k)[size_t(i - 1)]; }
  void SetPick(TPickListKind k, int i, const TWindowPick& p) override { List(k)[size_t(i - 1)] = p; }
  void Clear(TPickListKind k) override {
    List(k).clear();
    if (k == TPickListKind::Current) changed = false;
  }
  bool ChangedSinceLoadOrSave() const override { return changed; }
  void KeepUndoCopy() override { ++undoCopies; }

  // Notes every request, but carries out Set alone; a Remove is recorded and the list stays as it
  // was. The new pick takes its code from the tool settings, not from the request, and is drawn by
  // itself because first and last are both the new count.
  void AddPick(const TAddPickRequest& r, const TPickToolSettings& s, const TPickImages& images) override {
    adds.push_back(r);
    if (r.Action != TPickEditAction::Set) return;
    current.push_back({r.TraceNumber, r.Distance, r.Time, s.CurrentPickCode});
    changed = true;
    DrawPicks(TPickListKind::Current, false, Count(TPickListKind::Current), Count(TPickListKind::Current), s, images);
  }
  // The action runs before the result is taken, so it can still alter the queue for this very
  // call. Once the queue is empty a default result is returned.
  TFollowPhaseResult FollowPhase(const TFollowPhaseRequest&, const TPickToolSettings&, const TPickImages&) override {
    ++followCalls;
    if (duringFollow) duringFollow(followCalls);
    if (follows.empty()) return {};
    const TFollowPhaseResult r = follows.front();
    follows.erase(follows.begin());
    return r;
  }
  // The request is recorded even if the load fails. An unknown name returns false before anything
  // is cleared, so the old picks survive. Without NewList the picks are appended, which is how
  // several files end up in one list.
  bool LoadPickFile(TPickListKind k, const TLoadPickRequest& r) override {
    loads.push_back(r);
    const auto found = files.find(r.FileName);
    if (found == files.end()) return false;
    if (r.NewList) List(k).clear();
    for (const TWindowPick& p : found->second) List(k).push_back(p);
    if (k == TPickListKind::Current) changed = false;
    return true;
  }
  // Draws the inclusive range first to last, counted from 1; an empty list with first 1 and last 0
  // draws nothing. Both the shown image and the working copy get the mark.
  void DrawPicks(TPickListKind k, bool, int first, int last, const TPickToolSettings&,
                 const TPickImages& images) override {
    for (int i = first; i <= last; ++i) {
      const TWindowPick& p = List(k)[size_t(i - 1)];
      int x = 0, y = 0;
      DataToImagePixel(x, y, images.Slot, p.Distance, p.Time);
      // Either picture may be absent, and a QPainter cannot paint on a null image, so such a
      // picture is skipped.
      for (QImage* picture : {images.Image, images.Work}) {
        if (!picture || picture->isNull()) continue;
        QPainter painter(picture);
        // The square reaches one pixel to each side of the computed point, so the centre that
        // PixelAt reads is covered.
        painter.fillRect(x - 1, y - 1, 3, 3, QColor(kMark));
      }
    }
  }
  // Appends picks on the traces strictly between the two whose number is a multiple of the step,
  // with times on the straight line between them. From trace 10 at 20 to trace 20 at 40 with step
  // 3 it adds 12, 15 and 18, and trace 15 gets 20 + 20 * 5 / 10 = 30. An earlier position below 1
  // means starting from trace 1 at the later pick's own time.
  void InterpolatePicksBetween(const std::string&, int step, bool keepLaterLast, int later, int earlier,
                               const TPickToolSettings&, const TPickImages&) override {
    interpolations.push_back({step, later, earlier, keepLaterLast});
    // A step of 0 would make the modulo below divide by zero.
    step = std::max(step, 1);
    // Both ends are copied, not referenced, because the push_back calls below may move the
    // vector's storage.
    const TWindowPick b = current[size_t(later - 1)];
    const TWindowPick a = earlier >= 1 ? current[size_t(earlier - 1)] : TWindowPick{1, 0, b.Time, 0};
    // The later pick may lie on the lower trace. If both share one trace the loop does not run, so
    // the division by their difference is never reached with zero.
    const int lo = std::min(a.TraceNumber, b.TraceNumber), hi = std::max(a.TraceNumber, b.TraceNumber);
    for (int t = lo + 1; t < hi; ++t)
      if (t % step == 0)
        current.push_back({t, double(t - 1), a.Time + (b.Time - a.Time) * (t - a.TraceNumber) /
                                                   double(b.TraceNumber - a.TraceNumber), 0});
    // New picks were appended behind it, so the later pick still sits at its old index. Moving it
    // to the end keeps it the last pick, from which the next interpolation would go on.
    if (keepLaterLast) {
      current.erase(current.begin() + (later - 1));
      current.push_back(b);
    }
    changed = true;
  }
  // A stable sort leaves picks on the same trace in the order they were added.
  void SortPicks(TPickListKind k) override {
    std::stable_sort(List(k).begin(), List(k).end(),
                     [](const TWindowPick& a, const TWindowPick& b) { return a.TraceNumber < b.TraceNumber; });
  }

  // Gives the traces in list order, unsorted, so a test can also check which pick comes last.
  std::vector<int> Traces() const {
    std::vector<int> t;
    for (const TWindowPick& p : current) t.push_back(p.TraceNumber);
    return t;
  }

 private:
  std::vector<TWindowPick>& List(TPickListKind k) { return k == TPickListKind::Current ? current : secondary; }
  const std::vector<TWindowPick>& List(TPickListKind k) const {
    return k == TPickListKind::Current ? current : secondary;
  }
};

// Assumes traces one distance unit apart starting at 0, the same rule the interpolation above
// uses: trace 30 lies at distance 29. The pick code is 0, the window's start value.
TWindowPick PickOnTrace(int trace, double time) { return {trace, double(trace - 1), time, 0}; }

class DataAnalysisPickingTest : public vtest::AnalysisWindowFixture {
 protected:
  void InstallServices() override { previous_ = SetAnalysisPicking(&picking_); }
  void TearDown() override {
    AnalysisWindowFixture::TearDown();
    SetAnalysisPicking(previous_);
  }
  // The file must be queued before the click, since the click is what asks the file dialog for its
  // answer.
  void Open(const std::string& name) {
    Choose({WriteProfile(fixture_.rawData() / (name + ".DAT"), kTraces, kSamples, Ramp)});
    window_->LoadDataClick(TAnalysisSender::rohdata1);
  }
  void StartPicking() {
    Open("LINE");
    window_->SpeedPick->click();
    ASSERT_TRUE(window_->SpeedPick->isChecked());
  }
  // QImage::pixel returns the alpha in the top byte; masking it leaves a value comparable with
  // kMark.
  QRgb PixelAt(QPoint p) { return window_->Image[1]->Picture.pixel(p) & 0xFFFFFF; }

  RecordingPicking picking_;
  AnalysisPicking* previous_ = nullptr;
};

TEST_F(DataAnalysisPickingTest, SwitchingOnShowsThePanelWithItsStartValues) {
  StartPicking();
  EXPECT_FALSE(window_->PickPanel->isHidden());
  // Equivalent to the image starting at or below the row right after the panel.
  EXPECT_GT(window_->Image[1]->y(), window_->PickPanel->y() + window_->PickPanel->height() - 1)
      << "the images make room for the panel";
  EXPECT_TRUE(window_->ShowAmplitudes->isChecked());
  EXPECT_EQ(window_->PickCodeEdit->value(), 0);
  EXPECT_EQ(window_->NthPickEdit->text(), "1");
  EXPECT_EQ(window_->PickDiffEdit->text(), "5");
  EXPECT_EQ(window_->PickVelEdit->text(), "0.1");
  EXPECT_EQ(Analysis.HelpContext, 13000);
  window_->SpeedPick->click();
  EXPECT_TRUE(window_->PickPanel->isHidden());
  EXPECT_EQ(Analysis.HelpContext, 10000);
}

// Distance and time count from 0 but trace and sample from 1, so the press at distance 6 and time
// 20 must arrive as trace 7, sample 21.
TEST_F(DataAnalysisPickingTest, ClickOnAPixelAddsThePickOfItsTraceAndTime) {
  StartPicking();
  window_->CheckUndoPicks->click();
  const QPoint p = PixelOf(6, 20);
  QTest::mouseClick(window_->Image[1], Qt::LeftButton, {}, p);
  ASSERT_EQ(picking_.adds.size(), 1u);
  // This refers into the adds vector, so it must not be read after the next press, which can
  // reallocate it.
  const TAddPickRequest& r = picking_.adds[0];
  EXPECT_EQ(r.TraceNumber, 7);
  EXPECT_EQ(r.SampleNumber, 21);
  // The position is worked back from a whole pixel, so it can be off by up to one pixel's worth of
  // units.
  EXPECT_NEAR(r.Distance, 6, Slots.View[1].XUnitsPerPixel);
  EXPECT_NEAR(r.Time, 20, Slots.View[1].YUnitsPerPixel);
  EXPECT_EQ(r.Amplitude, Ramp(7, 21));
  EXPECT_EQ(int(r.Action), int(TPickEditAction::Set));
  EXPECT_FALSE(r.Continuous);
  EXPECT_EQ(picking_.undoCopies, 1) << "the undo copy is taken first";
  EXPECT_EQ(PixelAt(p), kMark);

  window_->RemoveButton->setChecked(true);
  QTest::mouseClick(window_->Image[1], Qt::LeftButton, {}, p);
  EXPECT_EQ(int(picking_.adds.back().Action), int(TPickEditAction::Remove));

  // Outside the plotted time (on the axis above the data) the press is ignored.
  ASSERT_GT(Slots.PlotMarginTop, 2);
  // Row 1 lies above the plot only if the top margin is larger, which the assertion before it
  // secures. The two requests counted are the earlier Set and Remove.
  QTest::mouseClick(window_->Image[1], Qt::LeftButton, {}, QPoint(p.x(), 1));
  EXPECT_EQ(picking_.adds.size(), 2u);
}

TEST_F(DataAnalysisPickingTest, InterpolateBetweenTheLastTwoPicksByEveryNthTrace) {
  StartPicking();
  picking_.current = {PickOnTrace(10, 20), PickOnTrace(20, 40)};
  window_->NthPickEdit->setText("3");
  window_->PickInterpolate->click();
  EXPECT_EQ(picking_.Traces(), (std::vector<int>{10, 12, 15, 18, 20}));
  ASSERT_EQ(picking_.interpolations.size(), 1u);
  EXPECT_EQ(picking_.interpolations[0].step, 3);
  EXPECT_EQ(picking_.interpolations[0].later, 2);
  EXPECT_EQ(picking_.interpolations[0].earlier, 1);
  EXPECT_TRUE(picking_.interpolations[0].keepLaterLast);
  // Index 2 is trace 15, halfway between the ends, hence the mean of 20 and 40.
  EXPECT_DOUBLE_EQ(picking_.current[2].Time, 30);

  // The right button in manual picking interpolates too.
  picking_.current = {PickOnTrace(1, 20), PickOnTrace(4, 20)};
  window_->NthPickEdit->setText("1");
  // The press position plays no part: no pick is added at distance 6, and the gap between traces 1
  // and 4 is filled instead.
  QTest::mouseClick(window_->Image[1], Qt::RightButton, {}, PixelOf(6, 20));
  EXPECT_EQ(picking_.Traces(), (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(picking_.adds.size(), 0u);
}

// Going back from the end, the gap 20 to 11 is filled and the neighbours 11 and 10 end the run, so
// the gap between 10 and 5 stays open and a single interpolation is recorded.
TEST_F(DataAnalysisPickingTest, InterpolateAllFillsFromTheEndUntilNeighboursAreClose) {
  StartPicking();
  picking_.current = {PickOnTrace(5, 10), PickOnTrace(10, 10), PickOnTrace(11, 10), PickOnTrace(20, 10)};
  window_->AllUpDown->setChecked(true);
  window_->PickInterpolate->click();
  std::vector<int> traces = picking_.Traces();
  // The filled traces are appended behind 20, so the list needs sorting before the comparison.
  std::sort(traces.begin(), traces.end());
  EXPECT_EQ(traces, (std::vector<int>{5, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}));
  ASSERT_EQ(picking_.interpolations.size(), 1u);
  EXPECT_EQ(picking_.interpolations[0].step, 1);
  EXPECT_FALSE(picking_.interpolations[0].keepLaterLast) << "every pick stays in the list once";
}

TEST_F(DataAnalysisPickingTest, ArrowsMoveTheLastPickOrAllOfTheCurrentCode) {
  StartPicking();
  GlobalSettings.PickUseCode = true;
  picking_.current = {{3, 2, 10, 0}, {5, 4, 10, 7}};
  // The change value is 2: up lowers the time from 10 to 8, and right moves trace 3 to 5 and
  // distance 2 to 4.
  window_->SpeedPickChangeValue->setValue(2);
  window_->SpeedPickUp->click();
  EXPECT_DOUBLE_EQ(picking_.current[1].Time, 8) << "the last one, whatever its code";
  EXPECT_DOUBLE_EQ(picking_.current[0].Time, 10);
  // With this on, the arrows address the whole list, limited to the current code because
  // PickUseCode is set.
  window_->AllUpDown->setChecked(true);
  window_->SpeedPickRight->click();
  EXPECT_EQ(picking_.current[0].TraceNumber, 5);
  EXPECT_DOUBLE_EQ(picking_.current[0].Distance, 4);
  EXPECT_EQ(picking_.current[1].TraceNumber, 5) << "code 7 is not the current code";
}

TEST_F(DataAnalysisPickingTest, LoadedPicksShowWhereTheyLie) {
  StartPicking();
  const std::string first = (fixture_.root() / "LINEDATA" / "ONE.PCK").string();
  const std::string second = (fixture_.root() / "LINEDATA" / "TWO.PCK").string();
  // Trace 30 is listed ahead of 8, and 20 comes from the second file, so the order checked below
  // cannot arise without sorting.
  picking_.files[first] = {PickOnTrace(30, 60), PickOnTrace(8, 25)};
  picking_.files[second] = {PickOnTrace(20, 50)};
  chooser_->answers.push_back({first, second});
  window_->LoadPick->click();

  // The first dialog was the one that opened the line in StartPicking.
  ASSERT_EQ(chooser_->asked.size(), 2u);
  const FileDialogRequest& asked = chooser_->asked.back().request;
  EXPECT_EQ(asked.InitialFolder, fixture_.root().string() + "/LINEDATA/");
  EXPECT_EQ(chooser_->asked.back().kind, FileDialogKind::OpenMulti);
  ASSERT_EQ(picking_.loads.size(), 2u);
  EXPECT_EQ(picking_.loads[0].Format, 1);
  EXPECT_TRUE(picking_.loads[0].NewList);
  EXPECT_FALSE(picking_.loads[1].NewList) << "the second file adds to the first";
  EXPECT_TRUE(picking_.loads[0].IntoSaveDialog);
  EXPECT_TRUE(picking_.loads[0].CheckAgainstProfile);
  EXPECT_EQ(picking_.Traces(), (std::vector<int>{8, 20, 30})) << "sorted by trace";
  for (const TWindowPick& p : picking_.current) EXPECT_EQ(PixelAt(PixelOf(p.Distance, p.Time)), kMark);
  // A spot without a pick, to show that the magenta is not simply everywhere.
  EXPECT_NE(PixelAt(PixelOf(15, 40)), kMark);

  // A replot draws them again.
  window_->Reset1Click(TAnalysisSender::None);
  EXPECT_EQ(PixelAt(PixelOf(29, 60)), kMark);
}

TEST_F(DataAnalysisPickingTest, ChangedPicksAreDroppedOnlyWhenTheUserAgrees) {
  const std::string question = "the actual picks have been changed and not saved - discard them?";
  StartPicking();
  picking_.current = {PickOnTrace(3, 10)};
  picking_.changed = true;

  prompter_->answers.push_back(PromptAnswer::No);
  window_->SpeedPick->click();
  EXPECT_TRUE(prompter_->sawText(question));
  EXPECT_TRUE(window_->SpeedPick->isChecked()) << "the tool stays on";
  EXPECT_EQ(picking_.current.size(), 1u);

  // Opening another line into slot 1 asks too; No keeps line and picks.
  const std::string line = Files.DataFileNames[1];
  // Forgets the first question, so that sawText can succeed only on one asked by this opening.
  prompter_->clear();
  prompter_->answers.push_back(PromptAnswer::No);
  const size_t dialogs = chooser_->asked.size();
  window_->LoadDataClick(TAnalysisSender::rohdata1);
  EXPECT_TRUE(prompter_->sawText(question));
  // An unchanged count shows that the question comes before the file dialog, which is not opened
  // after a No.
  EXPECT_EQ(chooser_->asked.size(), dialogs);
  EXPECT_EQ(Files.DataFileNames[1], line);
  EXPECT_EQ(picking_.current.size(), 1u);

  prompter_->answers.push_back(PromptAnswer::Yes);
  window_->SpeedPick->click();
  EXPECT_FALSE(window_->SpeedPick->isChecked());
  EXPECT_TRUE(picking_.current.empty());

  // Unchanged picks go without a question.
  window_->SpeedPick->click();
  // Filled by hand after switching on, with the changed flag down, so the list is not empty and
  // yet needs no question.
  picking_.current = {PickOnTrace(3, 10)};
  picking_.changed = false;
  prompter_->clear();
  window_->SpeedPick->click();
  EXPECT_FALSE(prompter_->sawText(question));
  EXPECT_TRUE(picking_.current.empty());
}

TEST_F(DataAnalysisPickingTest, PickCodeKeysSpinAndLayerColours) {
  StartPicking();
  QTest::keyClick(window_.get(), Qt::Key_F5);
  EXPECT_EQ(window_->PickCodeEdit->value(), 0) << "F5 at 0 stays 0";
  QTest::keyClick(window_.get(), Qt::Key_F4);
  EXPECT_EQ(window_->PickCodeEdit->value(), 1);
  // The GN buttons move the code by 25, from 1 to 26 and back.
  window_->PickCodeEditGNUp->click();
  EXPECT_EQ(window_->PickCodeEdit->value(), 26);
  window_->PickCodeEditGNDown->click();
  EXPECT_EQ(window_->PickCodeEdit->value(), 1);

  LayerCodes.LayerColors[5] = 0x00FF00;
  LayerCodes.LayerColors[100] = 0x0000FF;
  window_->PickUseCodeBox->click();
  window_->PickUseLayerShowColorsBox->click();
  EXPECT_FALSE(window_->NotActivePickColorPanel->isEnabled());
  EXPECT_TRUE(window_->ChangePickCode->isEnabled());
  struct Case {
    // The expected colours follow the code's last two digits: 205 uses layer 5, while 100 and 0
    // both use layer 100.
    int code;
    TColorValue color;
  } cases[] = {{205, 0x00FF00}, {100, 0x0000FF}, {0, 0x0000FF}};
  for (const Case& c : cases) {
    window_->PickCodeEdit->setValue(c.code);
    EXPECT_EQ(window_->PickSettings().ActiveColor, c.color) << c.code;
    EXPECT_EQ(window_->PickSettings().CurrentPickCode, c.code);
  }

  // Alt+C goes to the code field only while picking and only with Alt alone.
  QApplication::setActiveWindow(window_.get());
  window_->NthPickEdit->setFocus();
  ASSERT_TRUE(window_->NthPickEdit->hasFocus());
  window_->FormKeyDown(Qt::Key_C, Qt::AltModifier | Qt::ShiftModifier);
  EXPECT_TRUE(window_->NthPickEdit->hasFocus());
  QTest::keyClick(window_->NthPickEdit, Qt::Key_C, Qt::AltModifier);
  EXPECT_TRUE(window_->PickCodeEdit->hasFocus());
}

TEST_F(DataAnalysisPickingTest, PhaseFollowerGoesOnThroughTheAutoscrollUntilItStops) {
  StartPicking();
  window_->SpeedButton12->click();
  window_->SpeedButton12->click();
  // The follower can continue past the visible part only if the plot is wide enough to scroll.
  ASSERT_NE(Slots.View[1].ScrollStepX, 0);
  window_->PhaseFollower->click();
  EXPECT_TRUE(window_->AutoStop->isEnabled());
  TFollowPhaseResult going;
  going.LastTrace = 20;
  going.LastDistance = 19;
  going.LastTime = 30;
  going.EndedWithoutAutoStop = true;
  TFollowPhaseResult stopped = going;
  stopped.StopRequested = true;
  // One autoscroll step lies between two calls, so three calls end at scroll position 2.
  picking_.follows = {going, going, stopped};
  bool activeWhileFollowing = false;
  // The state has to be read from inside the call, because the whole run is over when mouseClick
  // returns.
  picking_.duringFollow = [&](int) { activeWhileFollowing = window_->PhaseFollowerActive->isChecked(); };

  QTest::mouseClick(window_->Image[1], Qt::LeftButton, {}, PixelOf(3, 30));
  EXPECT_EQ(picking_.followCalls, 3) << "the press, then each autoscroll step until the stop";
  EXPECT_TRUE(activeWhileFollowing);
  EXPECT_FALSE(window_->PhaseFollowerActive->isEnabled());
  EXPECT_FALSE(Analysis.AutoScrollRight);
  EXPECT_FALSE(Flags.CancelFlag);
  EXPECT_EQ(window_->HorScroll[1].Position, 2);
  EXPECT_TRUE(window_->ChangeButton->isChecked()) << "a follower ended by no rule of its own goes on changing";

  // Esc during a step ends it at the next test.
  window_->SetButton->setChecked(true);
  // Back to the start, so that the scroll position again counts the steps of this run.
  window_->HorScrollBar[1]->triggerAction(QAbstractSlider::SliderToMinimum);
  picking_.followCalls = 0;
  // More results than the two calls expected, so the run is ended by Esc and not by an exhausted
  // queue.
  picking_.follows = {going, going, going, going, going};
  picking_.duringFollow = [&](int call) {
    if (call == 2) QTest::keyClick(window_.get(), Qt::Key_Escape);
  };
  QTest::mouseClick(window_->Image[1], Qt::LeftButton, {}, PixelOf(3, 30));
  EXPECT_EQ(picking_.followCalls, 2);
  EXPECT_FALSE(window_->PhaseFollowerActive->isEnabled());
  EXPECT_EQ(window_->HorScroll[1].Position, 1);
}

TEST_F(DataAnalysisPickingTest, ResetAsksAndDifferencePickingResetsFirst) {
  StartPicking();
  picking_.current = {PickOnTrace(3, 10)};
  prompter_->answers = {PromptAnswer::No};
  window_->ResetPick->click();
  EXPECT_TRUE(prompter_->sawText("you want to reset all picks ?"));
  EXPECT_EQ(picking_.current.size(), 1u);

  // Yes to difference picking, No to the reset: picks kept, mode switched.
  prompter_->answers = {PromptAnswer::Yes, PromptAnswer::No};
  window_->DifferencePick->click();
  EXPECT_TRUE(window_->DifferencePick->isChecked());
  EXPECT_EQ(picking_.current.size(), 1u);
  EXPECT_FALSE(window_->RemoveButton->isEnabled());
  EXPECT_EQ(window_->WorkingInfo->text(), "pick first the reference pick and then the investigation pick");
}

}  // namespace
