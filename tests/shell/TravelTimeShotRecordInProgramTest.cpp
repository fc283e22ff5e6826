// The travel-time window's smaller commands as a user reaches them: a double
// click on a travel time opens its shot record in the image window, found
// among the raw or processed headers by shot position and lateral offset; the
// reverse-time box, the second travel times, the ASCII export and its list.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <cmath>
#include <filesystem>
#include <string>

#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "display/ImageWindow.h"
#include "picking/PickFiles.h"
#include "platform/FileChooser.h"
#include "platform/RadioGroup.h"
#include "shell/MainWindow.h"
#include "shell/ShellFixture.h"
#include "shell/Startup.h"
#include "state/GlobalSettings.h"
#include "state/PickState.h"
#include "state/ProfileState.h"
#include "state/TravelTimeState.h"
#include "support/ProfileFixture.h"
#include "traveltime/TravelTimeAnalysisForm.h"
#include "traveltime/TravelTimePlot.h"

namespace {

namespace fs = std::filesystem;

class TravelTimeShotRecord : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    Startup.ApplicationTitle = "Vorlen-Win";
    win_ = std::make_unique<TVorlenWin>(programDir().string(), settingsDir().string());
    project_.MakeCurrentProject();
    for (const char* f : {"LINEDATA", "ASCII", "ROHDATA", "PROCDATA"}) fs::create_directories(project_.root() / f);
    // Two shots, at 0 and at 50 with a lateral offset of 3, over receivers 0..50.
    TPickList list;
    list.Header.PickTimeUnit = "ms";
    list.Header.PickDistanceUnit = "METER";
    for (int s = 0; s < 2; ++s)
      for (int r = 0; r <= 5; ++r) {
        TPickRecord p;
        p.ShotX = 50.0 * s;
        p.ShotY = 3.0 * s;
        p.ReceiverX = 10.0 * r;
        p.Time = std::abs(p.ReceiverX - p.ShotX) / 0.5 + 0.5;
        p.Code = 1;
        list.Picks.push_back(p);
      }
    bool error = false;
    SavePickFile(int32_t(list.Picks.size()), list, error, "SURVEY");
    ASSERT_FALSE(error);
    win_->traveltimeanalysis1->trigger();
    w_ = TravelTimeAnalysisForm();
    ASSERT_TRUE(w_);
    w_->resize(1000, 700);
    QApplication::processEvents();
    chooser_->answers.push_back({(project_.root() / "LINEDATA" / "SURVEY.PCK").string()});
    w_->LoadButton->click();
    ASSERT_EQ(TravelTime.Counts[kTravelTimes], 12);
  }
  void TearDown() override {
    ProgramImageWindow().hide();
    ShellTest::TearDown();
  }

  // A shot record of six traces: data file Data and header file Header.
  static void WriteShotRecord(const fs::path& Data, const fs::path& Header, double ShotX, double ShotY) {
    vtest::TraceFileOptions o;
    o.traceCount = 6;
    o.sampleCount = 16;
    o.sample = [](int t, int s) { return float((t * s) % 7) - 3; };
    ASSERT_TRUE(vtest::WriteProfileTraces(Data, o));
    Profile.ShotPosition = ShotX;
    Profile.ShotOffset = ShotY;
    Profile.TraceIncrement = 1;
    Profile.TimeIncrement = 0.5f;
    Profile.NumberOfTraces = 6;
    Profile.NumberOfSamples = 16;
    Files.OutputHeaderFileName = Header.string();
    WriteParameterFile(false);
  }
  // The pixel of the travel time of shot ShotX at receiver ReceiverX.
  QPoint PixelOf(double ShotX, double ReceiverX) const {
    const TPickList& set = TravelTime.Sets[kTravelTimes];
    for (int32_t i = 1; i <= TravelTime.Counts[kTravelTimes]; ++i)
      if (set.Pick(i).ShotX == ShotX && set.Pick(i).ReceiverX == ReceiverX) {
        const TravelTimeViewState& v = TravelTime.View;
        int32_t x = 0, y = 0;
        TravelTimePickPixel(set.Pick(i), v, v.MarginLeft, v.MarginTop, x, y);
        return {x, y};
      }
    ADD_FAILURE() << "no travel time";
    return {};
  }
  void DoubleClickAt(QPoint p) {
    QTest::mouseMove(w_->Image1, p);
    QTest::mouseDClick(w_->Image1, Qt::LeftButton, {}, p);
  }

  std::unique_ptr<TVorlenWin> win_;
  vtest::ProfileFixture project_;
  ScopedScriptedFileChooser chooser_;
  QPointer<TTravelTimeAnalysisForm> w_;
};

TEST_F(TravelTimeShotRecord, ADoubleClickOpensTheShotRecordOfTheClickedTravelTime) {
  const fs::path proc = project_.root() / "PROCDATA", raw = project_.root() / "ROHDATA";
  // Same shot position, other lateral offset: not the record of shot 50.
  WriteShotRecord(proc / "B.12T", proc / "B.12R", 50, 0);
  WriteShotRecord(proc / "A.12T", proc / "A.12R", 50, 3);
  WriteShotRecord(proc / "C.34T", proc / "C.34R", 0, 0);
  WriteShotRecord(raw / "S50.DAT", raw / "S50.PAR", 50, 3);
  struct Case {
    const char* where;
    const char* filter;
    double shot;
    fs::path expected;
  };
  const Case cases[] = {
      {"proc", "*.12t", 50, proc / "A.12T"},
      {"proc", "*.??t", 0, proc / "C.34T"},
      {"proc", "*.12t", 0, {}},
      {"raw", "*.??t", 50, raw / "S50.DAT"},
  };
  w_->ShowSeismicData->setChecked(true);
  for (const Case& c : cases) {
    const std::string what = std::string(c.where) + " " + c.filter + " shot " + std::to_string(c.shot);
    for (QRadioButton* b : w_->SeisFilepath->findChildren<QRadioButton*>())
      if (b->text() == c.where) b->click();
    w_->SeisFileFilter->setText(c.filter);
    Files.DataFileNames[6].clear();
    const size_t asked = chooser_->asked.size();
    DoubleClickAt(PixelOf(c.shot, 20));
    if (c.expected.empty()) {
      // No record of that shot: the open dialog is asked, and cancelled nothing is shown.
      ASSERT_EQ(chooser_->asked.size(), asked + 1) << what;
      EXPECT_EQ(chooser_->asked.back().request.Filter, "procdata - filter |*.12t") << what;
      EXPECT_TRUE(Files.DataFileNames[6].empty()) << what;
      continue;
    }
    EXPECT_EQ(chooser_->asked.size(), asked) << what;
    ASSERT_FALSE(Files.DataFileNames[6].empty()) << what;
    EXPECT_TRUE(fs::equivalent(Files.DataFileNames[6], c.expected)) << what << ": " << Files.DataFileNames[6];
    TShowImageForm& image = ProgramImageWindow();
    EXPECT_TRUE(image.isVisible()) << what;
    EXPECT_EQ(image.windowTitle(), "shot data") << what;
    EXPECT_EQ(image.Label1->text().toStdString(), Files.DataFileNames[6]) << what;
    // The picks of that shot alone go with it.
    EXPECT_EQ(Picks.PickCount, 6) << what;
    for (int32_t i = 1; i <= Picks.PickCount; ++i) EXPECT_EQ(Picks.PickList.Pick(i).ShotX, c.shot) << what;
  }

  // Unticked, a double click opens nothing.
  w_->ShowSeismicData->setChecked(false);
  Files.DataFileNames[6].clear();
  const size_t asked = chooser_->asked.size();
  DoubleClickAt(PixelOf(50, 20));
  EXPECT_TRUE(Files.DataFileNames[6].empty());
  EXPECT_EQ(chooser_->asked.size(), asked);
}

TEST_F(TravelTimeShotRecord, ReverseTimeBoxSecondTravelTimesAndTheAsciiExportList) {
  // The box from the menu; "one shot" and "one layer" enable their edits; "cancel" hides it.
  w_->calculatereciprocaltimes1->trigger();
  ASSERT_FALSE(w_->ShowReciprocalTimesBox->isHidden());
  const auto choose = [&](const QString& text) {
    for (QRadioButton* b : w_->ReciprocalTypes->findChildren<QRadioButton*>())
      if (b->text() == text) b->click();
  };
  struct {
    const char* type;
    bool shot, layer;
  } const types[] = {{"one shot", true, false}, {"one layer", false, true}, {"all", false, false}};
  for (const auto& t : types) {
    choose(t.type);
    EXPECT_EQ(w_->ReciprocalShot->isEnabled(), t.shot) << t.type;
    EXPECT_EQ(w_->ReciprocalLayer->isEnabled(), t.layer) << t.type;
  }
  w_->ReciprocalCancel->click();
  EXPECT_TRUE(w_->ShowReciprocalTimesBox->isHidden());

  // "second traveltimes" ticks and unticks itself.
  ASSERT_FALSE(w_->secondtraveltimes1->isChecked());
  w_->secondtraveltimes1->trigger();
  EXPECT_TRUE(w_->secondtraveltimes1->isChecked());
  w_->secondtraveltimes1->trigger();
  EXPECT_FALSE(w_->secondtraveltimes1->isChecked());

  // The export names its file in the list; "close" empties and hides the list.
  prompter_->inputs.push_back("TT");
  w_->exporttoASCII1->trigger();
  EXPECT_TRUE(fs::exists(project_.root() / "ASCII" / "TT.TOM"));
  ASSERT_FALSE(w_->ListBox1->isHidden());
  ASSERT_GT(w_->ListBox1->count(), 0);
  w_->ExitListBox1->click();
  EXPECT_TRUE(w_->ListBox1->isHidden());
  EXPECT_TRUE(w_->ExitListBox1->isHidden());
  EXPECT_EQ(w_->ListBox1->count(), 0);
}

// A cancelled load keeps the travel times, the second ones and the units
// they are drawn in.
TEST_F(TravelTimeShotRecord, ACancelledLoadKeepsWhatIsLoaded) {
  chooser_->answers.push_back({(project_.root() / "LINEDATA" / "SURVEY.PCK").string()});
  w_->loadsecondtraveltimes1->trigger();
  ASSERT_EQ(TravelTime.Counts[kSecondTravelTimes], 12);
  ASSERT_TRUE(w_->secondtraveltimes1->isChecked());
  const std::string time = Profile.TimeDimension, distance = Profile.DistanceDimension;
  // A load would start in the project's default distance unit.
  GlobalSettings.ModDefDistDimChoice = "FOOT";
  for (QAction* load : {w_->loadsecondtraveltimes1, w_->loadtraveltimes1, w_->addtraveltimes1}) {
    SCOPED_TRACE(load->text().toStdString());
    const size_t asked = chooser_->asked.size();
    load->trigger();
    ASSERT_EQ(chooser_->asked.size(), asked + 1);
    EXPECT_EQ(TravelTime.Counts[kSecondTravelTimes], 12);
    EXPECT_TRUE(w_->secondtraveltimes1->isChecked());
    EXPECT_EQ(TravelTime.Counts[kTravelTimes], 12);
    EXPECT_EQ(Profile.TimeDimension, time);
    EXPECT_EQ(Profile.DistanceDimension, distance);
  }
}

}  // namespace
