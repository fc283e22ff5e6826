// Picking in the 2D window with the real picking routines behind it: picks
// set by a click, interpolated, loaded from a file and followed along a
// reflector land in PickList and on the picture, and changed picks are not
// dropped without a question.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QSpinBox>
#include <QComboBox>
#include <QAbstractButton>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "AnalysisWindowFixture.h"
#include "analysis2d/AnalysisPickingCore.h"
#include "picking/FreeAsciiLayout.h"
#include "picking/PickFiles.h"
#include "picking/PickList.h"
#include "state/AnalysisState.h"
#include "state/GlobalSettings.h"
#include "state/LineSlots.h"
#include "state/PickState.h"

namespace fs = std::filesystem;

namespace {

constexpr int kTraces = 40, kSamples = 100;
constexpr TColorValue kPickColor = 0xFF00FF;  // magenta: no colour of the data palette
// The number reads the same with red and blue exchanged, so it can be compared with a QRgb pixel
// whatever the byte order of TColorValue is.
constexpr QRgb kPickRgb = 0xFF00FF;

// One reflector dipping a sample every third trace: a positive half-wave of
// five samples on a negative background.
int ReflectorSample(int trace) { return 30 + trace / 3; }
// Samples count from 1 and times from 0. Trace 13 has its maximum at sample 30 + 13 / 3 = 34 and
// so at time 33.
double ReflectorTime(int trace) { return ReflectorSample(trace) - 1; }
// The values fall from 1000 at the centre to 700 and 400 on either side and are -100 beyond. The
// single maximum gives corrections an exact target, and the change of sign marks the edges of the
// half-wave.
float Reflector(int trace, int sample) {
  const int d = std::abs(sample - ReflectorSample(trace));
  return d <= 2 ? float(1000 - 300 * d) : -100.0f;
}

// Code, amplitude and the other fields keep the defaults of TPickRecord. The distance has to match
// the trace, since the checks look for a pick in the picture by its distance.
TPickRecord PickOn(int trace, double time) {
  TPickRecord p;
  p.TraceNumber = trace;
  p.Distance = trace - 1;
  p.Time = time;
  return p;
}

// The list counts from 1, and PickCount says how many entries are valid. The order is kept,
// because several tests check it.
std::vector<int> CurrentTraces() {
  std::vector<int> traces;
  for (int j = 1; j <= Picks.PickCount; ++j) traces.push_back(Picks.PickList.Pick(j).TraceNumber);
  return traces;
}

// Puts a real picking core behind the window for the length of a test. The core is a member of the
// fixture, so it is still alive while the window is taken down.
class DataAnalysisPickingCoreTest : public vtest::AnalysisWindowFixture {
 protected:
  void InstallServices() override {
    // The core installed before is kept, so that TearDown can put it back.
    previous_ = SetAnalysisPicking(&picking_);
    GlobalSettings.PicksColor = kPickColor;
  }
  // The base class goes first, while picking_ is still installed, so whatever the window does on
  // its way out finds the same core as during the test.
  void TearDown() override {
    AnalysisWindowFixture::TearDown();
    SetAnalysisPicking(previous_);
  }
  // Loads the profile and switches picking on, which the tests below need before they touch picks.
  // An ASSERT in a helper leaves just the helper, so after a failure here the calling test still
  // runs on.
  void StartPicking() {
    Choose({WriteProfile(fixture_.rawData() / "LINE.DAT", kTraces, kSamples, Reflector)});
    window_->LoadDataClick(TAnalysisSender::rohdata1);
    // The window the user clicks in is the active one.
    QApplication::setActiveWindow(window_.get());
    window_->SpeedPick->click();
    ASSERT_TRUE(window_->SpeedPick->isChecked());
  }
  bool ShowsPick(double distance, double time) { return At(1, distance, time) == kPickRgb; }
  // The working copy has the same geometry as the picture, so one pixel position serves both.
  bool WorkCopyShowsPick(double distance, double time) {
    return (window_->ImageWork[1].pixel(PixelOf(distance, time)) & 0xFFFFFF) == kPickRgb;
  }
  // The picks are added behind those already there, and AppendPick raises PickCount itself. A test
  // that needs an exact list has to empty it first.
  void SetPicks(const std::vector<TPickRecord>& picks) {
    for (const TPickRecord& p : picks) ASSERT_TRUE(AppendPick(Picks.PickCount, Picks.PickList, p));
  }
  // A pick file of the project's LINEDATA folder, as the pick save dialog writes it.
  std::string SavedPickFile(const std::string& name, const std::vector<TPickRecord>& picks) {
    fs::create_directories(fixture_.root() / "LINEDATA");
    TPickList list;
    int32_t count = 0;
    for (const TPickRecord& p : picks) AppendPick(count, list, p);
    // The flag starts as true, so a save routine that never reported success would fail the check
    // below.
    bool error = true;
    SavePickFile(count, list, error, name);
    EXPECT_FALSE(error);
    // SavePickFile gets the bare name, while the file dialog needs the full path; folder and
    // extension are therefore added here.
    return (fixture_.root() / "LINEDATA" / (name + ".PCK")).string();
  }

  AnalysisPickingCore picking_;
  AnalysisPicking* previous_ = nullptr;
};

TEST_F(DataAnalysisPickingCoreTest, ClickSetsThePickOfTheTraceAndTimeUnderIt) {
  StartPicking();
  QTest::mouseClick(window_->Image[1], Qt::LeftButton, {}, PixelOf(6, 20));
  // This has to be an ASSERT, because the next line reads the first pick.
  ASSERT_EQ(Picks.PickCount, 1);
  const TPickRecord& p = Picks.PickList.Pick(1);
  // Distance 6 belongs to trace 7. The pick takes the exact distance of that trace, while its time
  // is as fine as one pixel row, hence the tolerance on the time.
  EXPECT_EQ(p.TraceNumber, 7);
  EXPECT_DOUBLE_EQ(p.Distance, 6);
  EXPECT_NEAR(p.Time, 20, Slots.View[1].YUnitsPerPixel);
  // Time 20 is sample 21, which is 11 samples above the centre of trace 7 at sample 32, so the
  // amplitude expected is the background of -100.
  EXPECT_EQ(p.Amplitude, Reflector(7, 21));
  EXPECT_EQ(p.Code, 0);
  EXPECT_TRUE(ShowsPick(p.Distance, p.Time));
  EXPECT_FALSE(WorkCopyShowsPick(p.Distance, p.Time)) << "the working copy stays without picks";
  EXPECT_TRUE(picking_.ChangedSinceLoadOrSave());

  // The cross-hair erases by restoring bands from the working copy; the pick
  // inside a band is drawn again.
  window_->LargeCross1->trigger();
  const QPoint at = PixelOf(p.Distance, p.Time);
  // At the first positions the horizontal hair lies on the pick's own row. The move 25 rows down
  // erases it there, and this is the step that could wipe the pick out. Each position is sent
  // twice, so a move without any change is covered too.
  for (QPoint cursor : {at + QPoint(15, 0), at + QPoint(15, 0), at + QPoint(15, 25), at + QPoint(15, 25)})
    window_->Image1MouseMove(1, cursor.x(), cursor.y());
  EXPECT_TRUE(ShowsPick(p.Distance, p.Time));

  // The same click now removes: the mode buttons decide what a click on the image does.
  window_->RemoveButton->setChecked(true);
  QTest::mouseClick(window_->Image[1], Qt::LeftButton, {}, at);
  EXPECT_EQ(Picks.PickCount, 0);

  // "auto cor." puts a new pick on the maximum of its half-wave.
  window_->SetButton->setChecked(true);
  window_->PickAutoCorrect->setChecked(true);
  // The click is two samples below the maximum of trace 13, at time 35 instead of 33. The
  // amplitude there is 400, still inside the positive half-wave, so the correction has to climb to
  // 1000.
  QTest::mouseClick(window_->Image[1], Qt::LeftButton, {}, PixelOf(12, ReflectorTime(13) + 2));
  ASSERT_EQ(Picks.PickCount, 1);
  EXPECT_DOUBLE_EQ(Picks.PickList.Pick(1).Time, ReflectorTime(13));
  EXPECT_EQ(Picks.PickList.Pick(1).Amplitude, 1000);
}

TEST_F(DataAnalysisPickingCoreTest, InterpolateFillsTheTracesBetweenPicks) {
  // In the first case a step of 3 picks the traces divisible by 3, so 12, 15 and 18, and not every
  // third one counted from trace 10. In the second, the gap from 11 to 20 is filled and the new
  // picks go to the end of the list. Traces 10 and 11 are then direct neighbours, which ends the
  // work, so the gap from 5 to 10 stays open.
  struct Case {
    const char* name;
    std::vector<TPickRecord> picks;
    const char* nthTrace;
    bool all;
    std::vector<int> traces;  // in list order
  } cases[] = {
      {"every third between the last two, the later one stays last", {PickOn(10, 20), PickOn(20, 40)}, "3", false,
       {10, 12, 15, 18, 20}},
      {"all: from the end until neighbours are close", {PickOn(5, 10), PickOn(10, 10), PickOn(11, 10), PickOn(20, 10)},
       "1", true, {5, 10, 11, 20, 12, 13, 14, 15, 16, 17, 18, 19}},
  };
  StartPicking();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The list is emptied for each case, because SetPicks adds to what is there.
    picking_.Clear(TPickListKind::Current);
    SetPicks(c.picks);
    window_->NthPickEdit->setText(c.nthTrace);
    window_->AllUpDown->setChecked(c.all);
    window_->PickInterpolate->click();
    EXPECT_EQ(CurrentTraces(), c.traces);
    // Times lie on the line between the two picks around them, and show.
    const TPickRecord first = c.picks[c.picks.size() - 2], last = c.picks.back();
    for (int j = 1; j <= Picks.PickCount; ++j) {
      const TPickRecord& p = Picks.PickList.Pick(j);
      // Just the picks strictly between the last two given ones were interpolated; the given picks
      // and the open gap before them are passed over.
      if (p.TraceNumber <= first.TraceNumber || p.TraceNumber >= last.TraceNumber) continue;
      // In the first case, trace 12 lies two tenths of the way from trace 10 at time 20 to trace
      // 20 at time 40, which gives 20 + 20 * 2 / 10 = 24.
      const double t = first.Time + (last.Time - first.Time) * (p.TraceNumber - first.TraceNumber) /
                                        double(last.TraceNumber - first.TraceNumber);
      EXPECT_DOUBLE_EQ(p.Time, t) << p.TraceNumber;
      EXPECT_DOUBLE_EQ(p.Distance, p.TraceNumber - 1);
      EXPECT_TRUE(ShowsPick(p.Distance, p.Time)) << p.TraceNumber;
    }
  }
}

TEST_F(DataAnalysisPickingCoreTest, LoadedPicksShowWhereTheyLieAndReplaceTheOldOnes) {
  StartPicking();
  // The traces are out of order on purpose, so that the sorting done by the load shows.
  const std::vector<TPickRecord> first = {PickOn(30, 60), PickOn(8, 25), PickOn(20, 50)};
  const std::string one = SavedPickFile("ONE", first);
  const std::string two = SavedPickFile("TWO", {PickOn(12, 70)});
  Choose({one});
  window_->LoadPick->click();
  EXPECT_EQ(CurrentTraces(), (std::vector<int>{8, 20, 30})) << "sorted by trace";
  for (const TPickRecord& p : first) EXPECT_TRUE(ShowsPick(p.Distance, p.Time)) << p.TraceNumber;
  // A place without a pick, as a counter-check that the colour is not simply found everywhere.
  EXPECT_FALSE(ShowsPick(15, 40));
  // Freshly loaded picks equal their file, so they count as unchanged and may be replaced without
  // a question.
  EXPECT_FALSE(picking_.ChangedSinceLoadOrSave());

  // A replot with the trace header axis, which goes into the working copy
  // too, leaves that copy without picks.
  window_->traceheaderaxis1->setChecked(true);
  window_->Reset1Click(TAnalysisSender::None);
  for (const TPickRecord& p : first) EXPECT_TRUE(ShowsPick(p.Distance, p.Time)) << p.TraceNumber;
  Choose({two});
  window_->LoadPick->click();
  EXPECT_EQ(CurrentTraces(), (std::vector<int>{12}));
  EXPECT_TRUE(ShowsPick(11, 70));
  // The old picks have to vanish from the picture as well as from the list. Picks left behind in
  // the working copy by the replot could show up again here.
  for (const TPickRecord& p : first) EXPECT_FALSE(ShowsPick(p.Distance, p.Time)) << p.TraceNumber;
}

// "ASCII-2Colums" through the window's load command: a file without a pick
// line leaves the loaded picks as they were and says so.
TEST_F(DataAnalysisPickingCoreTest, ATextPickFileWithoutPickLinesKeepsTheLoadedPicks) {
  StartPicking();
  const std::string binary = SavedPickFile("ONE", {PickOn(8, 25), PickOn(20, 50)});
  Choose({binary});
  window_->LoadPick->click();
  ASSERT_EQ(CurrentTraces(), (std::vector<int>{8, 20}));
  const fs::path ascii = fixture_.root() / "ASCII";
  fs::create_directories(ascii);
  struct Case {
    const char* name;
    const char* text;
  };
  // Two of the files do hold a line of numbers, but behind a blank line or a caption. In this
  // layout the reading ends at the first line that is not a pick, so those numbers are not
  // reached.
  for (const Case& c : {Case{"EMPTY.TXT", ""}, Case{"BLANK.TXT", "\r\n10 5\r\n"},
                        Case{"CAPTION.TXT", "distance time\r\n10 5\r\n"}}) {
    SCOPED_TRACE(c.name);
    const fs::path file = ascii / c.name;
    // Binary mode keeps the line ends exactly as written. The temporary stream closes at the end
    // of the statement, so the file is complete before it is loaded.
    std::ofstream(file, std::ios::binary) << c.text;
    // Earlier messages are dropped, so that the text found below belongs to this file.
    prompter_->shown.clear();
    Choose({file});
    // The second entry of the dialog's filter selects the layout with two columns.
    chooser_->filterIndexAnswers.push_back(2);
    window_->LoadPick->click();
    EXPECT_EQ(CurrentTraces(), (std::vector<int>{8, 20}));
    EXPECT_TRUE(ShowsPick(7, 25));
    EXPECT_TRUE(prompter_->sawText("no picks found within ASCII pick file " + file.string()));
  }
  // A file with pick lines replaces them.
  const fs::path two = ascii / "TWO.TXT";
  // The blank line ends the reading, so "30 7" is left out. The first column is a distance: 10 and
  // 20 become traces 11 and 21.
  std::ofstream(two, std::ios::binary) << "10 5\r\n20 6\r\n\r\n30 7\r\n";
  Choose({two});
  chooser_->filterIndexAnswers.push_back(2);
  window_->LoadPick->click();
  EXPECT_EQ(CurrentTraces(), (std::vector<int>{11, 21}));
}

// A file of words in each text layout of the load command, the free layout
// with a saved layout and with none: no pick is made of it, the picks loaded
// before stay, and the load says so.
TEST_F(DataAnalysisPickingCoreTest, AFileOfWordsGivesNoPicksInAnyLayout) {
  StartPicking();
  std::vector<TPickRecord> forty;
  for (int t = 1; t <= 40; ++t) forty.push_back(PickOn(t, ReflectorTime(t)));
  Choose({SavedPickFile("FORTY", forty)});
  window_->LoadPick->click();
  ASSERT_EQ(Picks.PickCount, 40);
  const fs::path ascii = fixture_.root() / "ASCII";
  fs::create_directories(ascii);
  const fs::path words = ascii / "WORDS.TXT";
  std::ofstream(words, std::ios::binary) << "trace time\r\nfirst break\r\nsecond arrival\r\n";
  // The saved layout is looked for in the settings directory, so this keeps it inside the test's
  // own folder.
  Dirs.SettingsDirectory = fixture_.root().string();
  const fs::path layout = fixture_.root() / "FreeAsciiFormat.txt";
  // A saved free layout: trace number, then time.
  const auto saveTraceAndTimeLayout = [] {
    // Leftovers of an earlier layout are cleared first. Column numbers count from 1, so the file
    // holds the trace number first and the time second.
    PickSaveDialog.FreeAsciiColumns.fill(0);
    PickSaveDialog.FreeAsciiColumns[kFreeTraceNumber] = 1;
    PickSaveDialog.FreeAsciiColumns[kFreeTravelTime] = 2;
    PickSaveDialog.FreeAsciiColumnCount = 2;
    return SaveFreeAsciiLayout();
  };
  struct Case {
    const char* layout;
    int filter;
    bool saved;  // a free layout of trace number and time saved
  } cases[] = {{"two columns", 2, false}, {"tomography", 3, false}, {"free, saved", 4, true},
               {"free, none saved", 4, false}, {"columns", 5, false}, {"differences", 6, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.layout);
    // Without this the layout saved for one case would still be there for "free, none saved".
    // Removing a file that does not exist is no error.
    fs::remove(layout);
    if (c.saved) {
      ASSERT_TRUE(saveTraceAndTimeLayout());
    }
    prompter_->shown.clear();
    Choose({words});
    chooser_->filterIndexAnswers.push_back(c.filter);
    window_->LoadPick->click();
    EXPECT_EQ(Picks.PickCount, 40);
    // Trace 10 lies at distance 9. The old pick has to be visible still, not just present in the
    // list.
    EXPECT_TRUE(ShowsPick(9, ReflectorTime(10)));
    // The ASSERT protects the access to the first entry below and also makes sure that the user
    // gets one message, not several.
    ASSERT_EQ(prompter_->shown.size(), 1u);
    EXPECT_EQ(prompter_->shown[0].text, "no picks found within ASCII pick file " + words.string());
  }
  // The free layout still reads the lines that hold its numbers.
  std::ofstream(words, std::ios::binary) << "trace time\r\n12 70\r\n";
  // The last cases ran without a saved layout, so it has to be saved again here.
  ASSERT_TRUE(saveTraceAndTimeLayout());
  prompter_->shown.clear();
  Choose({words});
  chooser_->filterIndexAnswers.push_back(4);
  window_->LoadPick->click();
  // The caption is passed over in this layout, unlike with two columns, and "12 70" is read as
  // trace 12 at time 70.
  EXPECT_EQ(CurrentTraces(), (std::vector<int>{12}));
  // The text behind << is evaluated on failure alone, when the list has at least one entry, so
  // front() is valid there.
  EXPECT_TRUE(prompter_->shown.empty()) << prompter_->shown.front().text;
}

// The list buttons of the pick panel on the picks in memory.
TEST_F(DataAnalysisPickingCoreTest, PickListButtonsActOnThePicks) {
  struct PickAt {
    int trace, code;
  };
  struct Case {
    const char* what;
    std::vector<PickAt> picks;
    bool useCode;
    int currentCode;
    // A function instead of a pointer, so the table names the button without depending on a
    // particular window; it is looked up when the case runs.
    std::function<QAbstractButton*(TDataAnalysis&)> button;
    std::vector<PickAt> expected;
  };
  // Some cases carry an edge: the sort by code orders equal codes by trace, "control" also removes
  // a double that is not next to its twin, and the x-flip maps trace t to 41 - t without changing
  // the order of the list, so 1 and 10 become 40 and 31.
  const std::vector<Case> cases = {
      {"sort by trace", {{20, 0}, {8, 0}, {30, 0}}, false, 0, [](TDataAnalysis& w) { return w.SortPicksButton; },
       {{8, 0}, {20, 0}, {30, 0}}},
      {"sort by code, then trace", {{9, 5}, {8, 2}, {1, 5}, {3, 2}}, true, 0,
       [](TDataAnalysis& w) { return w.SortPicksButton; }, {{3, 2}, {8, 2}, {1, 5}, {9, 5}}},
      {"set pick code to all", {{4, 1}, {6, 3}}, false, 7, [](TDataAnalysis& w) { return w.PickCodeApplyOnAll; },
       {{4, 7}, {6, 7}}},
      {"change pick code", {{4, 2}, {6, 3}, {8, 2}}, true, 2, [](TDataAnalysis& w) { return w.ChangePickCode; },
       {{4, 9}, {6, 3}, {8, 9}}},
      {"control keeps one pick per trace", {{3, 0}, {3, 0}, {4, 0}, {3, 0}}, false, 0,
       [](TDataAnalysis& w) { return w.RemoveDoublePicksButton; }, {{3, 0}, {4, 0}}},
      {"remove non double picks", {{1, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 0}, {4, 0}}, false, 0,
       [](TDataAnalysis& w) { return w.PickRemoveNonDoublePicks; }, {{1, 0}, {1, 0}, {3, 0}, {3, 0}}},
      {"x-flip", {{1, 0}, {10, 0}}, false, 0, [](TDataAnalysis& w) { return w.XFlipPicks; }, {{40, 0}, {31, 0}}},
  };
  StartPicking();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Count and storage are emptied together, since SetPicks appends to both.
    Picks.PickCount = 0;
    Picks.PickList.Picks.clear();
    for (const PickAt& p : c.picks) {
      TPickRecord r = PickOn(p.trace, 20);
      r.Code = p.code;
      SetPicks({r});
    }
    window_->PickUseCodeBox->setChecked(c.useCode);
    // setChecked does not emit clicked(), so the handler of the box is called directly to let the
    // new state take effect.
    window_->PickUseCodeBoxClick();
    window_->PickCodeEdit->setValue(c.currentCode);
    // The answer for "change pick code", which asks for the new code. The other cases may leave it
    // unused, and it is cleared at the end of the loop so that it does not reach the next one.
    prompter_->inputs.push_back("9");
    c.button(*window_)->click();
    // Trace and code are collected in pairs, so one comparison covers the number, the order and
    // the contents of the picks.
    std::vector<std::pair<int, int>> got, want;
    for (int j = 1; j <= Picks.PickCount; ++j) got.emplace_back(Picks.PickList.Pick(j).TraceNumber, Picks.PickList.Pick(j).Code);
    for (const PickAt& p : c.expected) want.emplace_back(p.trace, p.code);
    EXPECT_EQ(got, want);
    prompter_->inputs.clear();
  }
}

// "correct" with the mode of the correction box; "marker picks".
TEST_F(DataAnalysisPickingCoreTest, CorrectionButtonsMovePicksOntoTheData) {
  StartPicking();
  // One pick lies after its maximum and one before it: trace 13 at 35 instead of 33, trace 25 at
  // 36 instead of 37. The correction therefore has to work in both directions.
  SetPicks({PickOn(13, ReflectorTime(13) + 2), PickOn(25, ReflectorTime(25) - 1)});
  window_->CorrectPicks->setCurrentIndex(0);  // "correct to max."
  window_->PickCorrectButton->click();
  EXPECT_DOUBLE_EQ(Picks.PickList.Pick(1).Time, ReflectorTime(13));
  EXPECT_DOUBLE_EQ(Picks.PickList.Pick(2).Time, ReflectorTime(25));
  // The amplitude has to be read again at the new time, otherwise it would belong to the old
  // place.
  EXPECT_EQ(Picks.PickList.Pick(1).Amplitude, 1000);
  EXPECT_TRUE(ShowsPick(12, ReflectorTime(13)));

  // The old text is selected so that the typed number replaces it and is not added to it.
  window_->PickVelEdit->selectAll();
  QTest::keyClicks(window_->PickVelEdit, "0.25");
  window_->CorrectPicks->setCurrentIndex(5);  // "set pick velocities"
  window_->PickCorrectButton->click();
  EXPECT_FLOAT_EQ(Picks.PickList.Pick(2).Velocity, 0.25f);

  // The profile has no marker traces: nothing is added.
  window_->PickCreateMarker->click();
  EXPECT_EQ(Picks.PickCount, 2);
}

TEST_F(DataAnalysisPickingCoreTest, PhaseFollowerFollowsTheReflectorUntilItIsStopped) {
  struct Case {
    const char* name;
    // An empty function means that nobody stops the follower; the loop tests for it before it
    // starts the timer.
    std::function<void(TDataAnalysis&)> stop;  // given once ten picks are set
  } cases[] = {
      {"to the end of the line", nullptr},
      {"\"stop\"", [](TDataAnalysis& w) { w.PhaseFollowerActive->click(); }},
      {"Esc", [](TDataAnalysis& w) { QTest::keyClick(&w, Qt::Key_Escape); }},
  };
  StartPicking();
  // Switched on once for all cases: stopping a run ends the following, but the mode has to stay on
  // for the next click.
  window_->PhaseFollower->click();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    picking_.Clear(TPickListKind::Current);
    window_->SetButton->setChecked(true);
    QTimer stopper;
    if (c.stop) {
      QObject::connect(&stopper, &QTimer::timeout, [&] {
        // The timer keeps looking until there are ten picks and the stop button is enabled,
        // because a click on a disabled button does nothing.
        if (Picks.PickCount < 10 || !window_->PhaseFollowerActive->isEnabled()) return;
        // Stopped before the action, so that the stop is given a single time.
        stopper.stop();
        c.stop(*window_);
      });
      // An interval of 0 fires whenever the follower lets the event loop run, so the stop can
      // arrive in the middle of the work.
      stopper.start(0);
    }
    // The click returns when the following has ended, by itself or by the stop, so the results are
    // complete on the next lines.
    QTest::mouseClick(window_->Image[1], Qt::LeftButton, {}, PixelOf(4, ReflectorTime(5)));
    stopper.stop();

    const std::vector<int> traces = CurrentTraces();
    ASSERT_FALSE(traces.empty());
    EXPECT_EQ(traces.front(), 5);
    for (size_t k = 0; k < traces.size(); ++k) EXPECT_EQ(traces[k], 5 + int(k)) << "one pick per trace, in order";
    for (int j = 1; j <= Picks.PickCount; ++j) {
      const TPickRecord& p = Picks.PickList.Pick(j);
      // Each pick has to sit exactly on the maximum, also where the reflector drops by a sample,
      // as from trace 5 at time 30 to trace 6 at time 31.
      EXPECT_DOUBLE_EQ(p.Time, ReflectorTime(p.TraceNumber)) << p.TraceNumber;
    }
    if (c.stop) {
      EXPECT_GE(Picks.PickCount, 10);
      // The follower may set a few more picks before it notices the stop, but it must not get near
      // the 36 picks of a full run.
      EXPECT_LT(Picks.PickCount, 20) << "stopped within a few traces";
    } else {
      EXPECT_EQ(traces.back(), kTraces);
      const TPickRecord& last = Picks.PickList.Pick(Picks.PickCount);
      EXPECT_TRUE(ShowsPick(last.Distance, last.Time));
    }
    EXPECT_FALSE(window_->PhaseFollowerActive->isEnabled());
    // A cancel flag left set could end the next run before it starts.
    EXPECT_FALSE(Flags.CancelFlag);
  }
}

TEST_F(DataAnalysisPickingCoreTest, SwitchingOffAsksBeforeChangedPicksAreDropped) {
  const std::string question = "the actual picks have been changed and not saved - discard them?";
  StartPicking();
  QTest::mouseClick(window_->Image[1], Qt::LeftButton, {}, PixelOf(6, 20));
  ASSERT_EQ(Picks.PickCount, 1);

  // The answer is prepared before the click, since the question comes up while the click is
  // handled.
  prompter_->answers.push_back(PromptAnswer::No);
  window_->SpeedPick->click();
  EXPECT_TRUE(prompter_->sawText(question));
  // After "No", the button has to be down again although the click released it, and the pick is
  // kept.
  EXPECT_TRUE(window_->SpeedPick->isChecked());
  EXPECT_EQ(Picks.PickCount, 1);

  // Saved picks go without a question.
  fs::create_directories(fixture_.root() / "LINEDATA");
  bool error = true;
  // The pick is saved by the file routine and not through the window; the picking core still has
  // to learn that nothing is unsaved any more.
  SavePickFile(Picks.PickCount, Picks.PickList, error, "LINE");
  ASSERT_FALSE(error);
  // The question from the first attempt is still recorded and would be found again by sawText.
  prompter_->clear();
  window_->SpeedPick->click();
  EXPECT_FALSE(prompter_->sawText(question));
  EXPECT_FALSE(window_->SpeedPick->isChecked());
  EXPECT_EQ(Picks.PickCount, 0);
}

}  // namespace
