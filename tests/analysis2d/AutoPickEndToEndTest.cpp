// The auto-pick dialog from the 2D window: "auto pick" opens it, a dragged
// rectangle becomes the search area, "start" picks the reflector in it, and
// "batch start" writes one pick file per chosen profile.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <cmath>
#include <filesystem>
#include <string>

#include "AnalysisWindowFixture.h"
#include "analysis2d/AnalysisPickingCore.h"
#include "picking/AutoPickForm.h"
#include "picking/PickFiles.h"
#include "platform/Numbers.h"
#include "state/GlobalSettings.h"
#include "state/PickState.h"

namespace fs = std::filesystem;

namespace {

constexpr int kTraces = 40, kSamples = 100;
constexpr TColorValue kPickColor = 0xFF00FF;
// Red and blue are both full, so the number is the same whichever of the two comes first. It has
// no alpha part because At() masks that off.
constexpr QRgb kPickRgb = 0xFF00FF;

// A positive half-wave of five samples on a negative background.
std::function<float(int, int)> Reflector(std::function<int(int)> sample) {
  // The peak of 1000 lies at the given sample, with 700 and 400 on either side and -100 from three
  // samples away. The sample function is captured by value because the generator is used after
  // this call has returned.
  return [sample](int trace, int s) {
    const int d = std::abs(s - sample(trace));
    return d <= 2 ? float(1000 - 300 * d) : -100.0f;
  };
}
// Integer division moves the reflector down one sample every three traces, from 30 at trace 1 to
// 43 at trace 40. It never reaches the 60 of Flat, so picks from the wrong profile cannot pass a
// check.
int Dipping(int trace) { return 30 + trace / 3; }
int Flat(int) { return 60; }

// Drives the real window and dialog through their buttons and mouse handlers. File choices and
// prompt answers are queued beforehand, and the results are read from the global Picks, the
// picture or the pick files. Sample numbers begin at 1 and time at 0 with 1 ns per sample, so a
// peak at sample n is expected at time n - 1.
class AutoPickEndToEndTest : public vtest::AnalysisWindowFixture {
 protected:
  // The base SetUp calls this after the program state is reset and before the window is made. The
  // colour therefore survives the reset, and the window finds the picking service when it is
  // constructed.
  void InstallServices() override {
    previous_ = SetAnalysisPicking(&picking_);
    GlobalSettings.PicksColor = kPickColor;
  }
  // The window goes first, while picking_ is still installed. Members of this class are destroyed
  // before those of the base, so a window left to the base destructor would outlive picking_.
  void TearDown() override {
    AnalysisWindowFixture::TearDown();
    SetAnalysisPicking(previous_);
  }
  void StartPicking(const fs::path& file) {
    // The answer has to be queued before the click, which opens the file dialog.
    Choose({file});
    window_->LoadDataClick(TAnalysisSender::rohdata1);
    QApplication::setActiveWindow(window_.get());
    window_->SpeedPick->click();
    ASSERT_TRUE(window_->SpeedPick->isChecked());
  }
  void Drag(QPoint from, QPoint to) {
    window_->Image1MouseDown(1, TMouseButton::Left, from.x(), from.y());
    // An intermediate move makes this a drag in steps rather than one jump to the end point.
    const QPoint middle = (from + to) / 2;
    window_->Image1MouseMove(1, middle.x(), middle.y(), true, false);
    window_->Image1MouseMove(1, to.x(), to.y(), true, false);
    window_->Image1MouseUp(1, TMouseButton::Left, to.x(), to.y(), false, false);
  }
  static void ChooseReflector() {
    // Setting the index in code does not emit Qt's activated signal, so the handler is called
    // directly to make the choice take effect.
    AutoPickForm->AutoPickTypeBox->setCurrentIndex(2);
    AutoPickForm->AutoPickTypeBoxChange();
  }

  AnalysisPickingCore picking_;
  AnalysisPicking* previous_ = nullptr;
};

TEST_F(AutoPickEndToEndTest, DraggedAreaAndStartPickTheReflectorInsideIt) {
  StartPicking(WriteProfile(fixture_.rawData() / "LINE.DAT", kTraces, kSamples, Reflector(Dipping)));
  window_->AutoPick->click();
  ASSERT_NE(AutoPickForm, nullptr);
  EXPECT_TRUE(AutoPickForm->isVisible());

  Drag(PixelOf(5, 10), PixelOf(30, 70));
  // A reference, not a copy: the slope checks at the end of the test read the values left by the
  // second drag through it.
  const TAutoPickParameters& p = Picks.AutoPickParameters;
  // The area comes from whole pixels, so it meets the requested corner only to within about one
  // trace or nanosecond.
  EXPECT_NEAR(p.AreaStartDistance, 5, 1);
  EXPECT_NEAR(p.AreaEndDistance, 30, 1);
  EXPECT_NEAR(p.AreaStartTime, 10, 1);
  EXPECT_NEAR(p.AreaEndTime, 70, 1);
  EXPECT_EQ(p.AreaSlope, 0);
  EXPECT_EQ(AutoPickForm->FirstDistanceEdit->text().toStdString(), FormatGeneral(p.AreaStartDistance));
  EXPECT_EQ(AutoPickForm->EndTimeEdit->text().toStdString(), FormatGeneral(p.AreaEndTime));

  ChooseReflector();
  AutoPickForm->StartButton->click();
  EXPECT_FALSE(AutoPickForm->StartButton->isChecked());
  // Distances 5 to 30 span about 26 traces. The lower bound leaves room for pixel rounding at the
  // edges but rules out an empty list, with which the loop below would check nothing.
  ASSERT_GT(Picks.PickCount, 20);
  for (int i = 1; i <= Picks.PickCount; ++i) {
    const TPickRecord& pick = Picks.PickList.Pick(i);
    EXPECT_GE(pick.Distance, p.AreaStartDistance);
    EXPECT_LE(pick.Distance, p.AreaEndDistance);
    // At trace 12 the peak is at sample 30 + 12 / 3 = 34, so the pick belongs at 33 ns.
    EXPECT_DOUBLE_EQ(pick.Time, Dipping(pick.TraceNumber) - 1) << "trace " << pick.TraceNumber;
    EXPECT_EQ(At(1, pick.Distance, pick.Time), kPickRgb) << "trace " << pick.TraceNumber;
  }
  EXPECT_TRUE(picking_.ChangedSinceLoadOrSave());

  // A right press during a drag tilts the area: its lower edge at the right
  // end passes through the press; the slope box follows.
  const QPoint from = PixelOf(5, 10), to = PixelOf(25, 50), press = PixelOf(25, 70);
  // Drag() cannot be used here, because the right press has to come while the left button is still
  // down.
  window_->Image1MouseDown(1, TMouseButton::Left, from.x(), from.y());
  window_->Image1MouseMove(1, to.x(), to.y(), true, false);
  window_->Image1MouseDown(1, TMouseButton::Right, press.x(), press.y());
  // The lower edge was at 50 ns and the press is at 70 ns, 20 ns deeper over a width of 20, which
  // gives 45 degrees. The 3 degrees allow for pixel rounding.
  EXPECT_NEAR(p.AreaSlope, std::atan(20.0 / 20.0) * 180 / 3.14159265358979, 3);
  EXPECT_EQ(AutoPickForm->SlopeEdit->text().toStdString(), FormatGeneral(p.AreaSlope));
  window_->Image1MouseUp(1, TMouseButton::Left, to.x(), to.y(), false, false);

  // Closing the dialog unticks the box.
  AutoPickForm->Closebutton->click();
  EXPECT_FALSE(window_->AutoPick->isChecked());
}

TEST_F(AutoPickEndToEndTest, BatchWritesOnePickFileOfItsOwnPicksPerProfile) {
  const fs::path a = WriteProfile(fixture_.procData() / "A.01T", kTraces, kSamples, Reflector(Dipping));
  const fs::path b = WriteProfile(fixture_.procData() / "B.01T", kTraces, kSamples, Reflector(Flat));
  StartPicking(a);
  window_->AutoPick->click();
  ChooseReflector();
  // The whole profile length is searched, so each trace is expected to give a pick. The times 5 to
  // 95 include both reflectors, at 29 to 42 ns and at 59 ns.
  AutoPickForm->TotalDistanceCheckBox->setChecked(true);
  AutoPickForm->FirstTimeEdit->setText("5");
  AutoPickForm->EndTimeEdit->setText("95");

  // A changed, unsaved list is not dropped without a question.
  Picks.PickListChanged = true;
  // Flag, count and list are set together so that they describe one consistent unsaved pick.
  Picks.PickCount = 1;
  Picks.PickList.Picks.assign(1, TPickRecord{});
  Choose({a, b});
  // The No to the second question must stop the run: no file is written and the one pick stays in
  // memory.
  prompter_->answers = {PromptAnswer::Yes, PromptAnswer::No};
  AutoPickForm->StartSeveralLinesButton->click();
  EXPECT_TRUE(prompter_->sawText("the actual picks have been changed and not saved - discard them?"));
  EXPECT_FALSE(fs::exists(fixture_.root() / "LINEDATA" / "A.PCK"));
  EXPECT_EQ(Picks.PickCount, 1);

  fs::create_directories(fixture_.root() / "LINEDATA");
  // The first run used up its file choice and answers, so both are queued again.
  Choose({a, b});
  prompter_->answers = {PromptAnswer::Yes, PromptAnswer::Yes};
  AutoPickForm->StartSeveralLinesButton->click();
  EXPECT_TRUE(prompter_->sawText("all already picksfiles with the profile filename will be deleted - okay?"));
  EXPECT_FALSE(AutoPickForm->StartSeveralLinesButton->isChecked());
  // rfind from position 0 finds the text only at the very start, so this checks that no message
  // begins with it.
  for (const auto& shown : prompter_->shown) EXPECT_NE(shown.text.rfind("pick files not written", 0), 0u);
  const struct {
    const char* file;
    int (*sample)(int);
  } expected[] = {{"A.PCK", Dipping}, {"B.PCK", Flat}};
  for (const auto& e : expected) {
    SCOPED_TRACE(e.file);
    std::string name = (fixture_.root() / "LINEDATA" / e.file).string();
    ASSERT_TRUE(fs::exists(name));
    TPickList list;
    int32_t count = 0;
    // Starts as true so that the check below passes only if the loader clears it.
    bool error = true;
    LoadPickFile(count, list, error, name, true, false, false, 1, false);
    ASSERT_FALSE(error);
    EXPECT_EQ(count, kTraces);
    for (int i = 1; i <= count; ++i)
      EXPECT_DOUBLE_EQ(list.Pick(i).Time, e.sample(list.Pick(i).TraceNumber) - 1) << "trace " << i;
  }
}

// Two labels of one profile would share LINEDATA/SQ.PCK: one question names
// both before anything is picked; Yes writes the later one's picks apart, No
// picks nothing.
TEST_F(AutoPickEndToEndTest, BatchOverTwoLabelsOfOneProfileKeepsBothPickFiles) {
  const fs::path a = WriteProfile(fixture_.procData() / "SQ.00T", kTraces, kSamples, Reflector(Dipping));
  const fs::path b = WriteProfile(fixture_.procData() / "SQ.01T", kTraces, kSamples, Reflector(Flat));
  fs::create_directories(fixture_.root() / "LINEDATA");
  StartPicking(a);
  window_->AutoPick->click();
  ChooseReflector();
  AutoPickForm->TotalDistanceCheckBox->setChecked(true);
  AutoPickForm->FirstTimeEdit->setText("5");
  AutoPickForm->EndTimeEdit->setText("95");
  const fs::path lineData = fixture_.root() / "LINEDATA";
  // The full text is compared. The first profile keeps SQ.PCK, and the later one gets its
  // extension added to the name, so SQ.01T becomes SQ_01T.PCK.
  const std::string question = "these files would be written under one name:\n" + a.string() + ", " + b.string() +
                               " -> " + (lineData / "SQ.PCK").string() +
                               "\n\nYes: the later ones are written as\n" + b.string() + " -> " +
                               (lineData / "SQ_01T.PCK").string() + "\nNo: the run is not started";
  // No comes first: a Yes run leaves SQ.PCK behind, and the check that No writes nothing would
  // then fail.
  for (const PromptAnswer answer : {PromptAnswer::No, PromptAnswer::Yes}) {
    SCOPED_TRACE(answer == PromptAnswer::Yes ? "yes" : "no");
    // Drops the prompts of the previous round, so that shown[0] and the count belong to this one.
    prompter_->clear();
    prompter_->answers = {answer};
    Choose({a, b});
    AutoPickForm->StartSeveralLinesButton->click();
    ASSERT_FALSE(prompter_->shown.empty());
    EXPECT_EQ(prompter_->shown[0].text, question);
    // After No the naming question is the only prompt; after Yes one more follows.
    EXPECT_EQ(prompter_->shown.size(), answer == PromptAnswer::Yes ? 2u : 1u);
    EXPECT_EQ(fs::exists(lineData / "SQ.PCK"), answer == PromptAnswer::Yes);
  }
  const struct {
    // The different reflectors show that neither file was overwritten with the other profile's
    // picks.
    const char* file;
    int (*sample)(int);
  } expected[] = {{"SQ.PCK", Dipping}, {"SQ_01T.PCK", Flat}};
  for (const auto& e : expected) {
    SCOPED_TRACE(e.file);
    TPickList list;
    int32_t count = 0;
    bool error = true;
    std::string name = (lineData / e.file).string();
    LoadPickFile(count, list, error, name, true, false, false, 1, false);
    ASSERT_FALSE(error);
    ASSERT_EQ(count, kTraces);
    for (int i = 1; i <= count; ++i)
      EXPECT_DOUBLE_EQ(list.Pick(i).Time, e.sample(list.Pick(i).TraceNumber) - 1) << "trace " << i;
  }
}

}  // namespace
