// The travel-time analysis window as the main window opens it: the layer
// edit switches the time terms' minimum time, the text list lies over the
// plot at its place, adding travel times starts the assignment clicks anew,
// activation brings back the travel times' time unit, and the plot takes
// the room each box of the panel row leaves when it opens or closes.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "AxisNumberInk.h"
#include "ModalCloser.h"
#include "modelling/window/ModellingForm.h"
#include "output/PrintPreviewForm.h"
#include "output/PrintTestSupport.h"
#include "output/VorlenPrint.h"
#include "picking/PickFiles.h"
#include "platform/PrintDevice.h"
#include "platform/RadioGroup.h"
#include "shell/MainWindow.h"
#include "shell/ProgramProjectFixture.h"
#include "state/ProfileState.h"
#include "state/TravelTimeState.h"
#include "traveltime/TravelTimeAnalysisForm.h"
#include "traveltime/TravelTimePlot.h"

namespace {

class TravelTimeWindowInProgramTest : public ProgramProjectTest {
 protected:
  TTravelTimeAnalysisForm* Open() {
    program_->MainWindow().traveltimeanalysis1->trigger();
    window_ = TravelTimeAnalysisForm();
    return window_;
  }
  // Opened at the 2D window's default size, shot A loaded with its button.
  TTravelTimeAnalysisForm* OpenWithShotA() {
    TTravelTimeAnalysisForm* w = Open();
    if (!w) return nullptr;
    w->resize(1000, 700);
    QApplication::processEvents();
    chooser_->answers.push_back({WriteShot("A")});
    w->LoadButton->click();
    EXPECT_EQ(TravelTime.Counts[kTravelTimes], 5);
    return w;
  }
  void TearDown() override {
    delete modelling_.data();
    if (window_) window_->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ProgramProjectTest::TearDown();
  }
  // LINEDATA/<Name>.PCK: one shot at Shot with receivers every 10 m beyond it, 1 ms per 10 m.
  std::string WriteShot(const std::string& Name, double Shot = 0) {
    std::filesystem::create_directories(project_.root() / "LINEDATA");
    TPickList list;
    list.Header.PickTimeUnit = "ms";
    list.Header.PickDistanceUnit = "METER";
    for (int k = 1; k <= 5; ++k) {
      TPickRecord p;
      p.ShotX = Shot;
      p.ReceiverX = Shot + 10.0 * k;
      p.Time = k;
      list.Picks.push_back(p);
    }
    bool error = true;
    SavePickFile(int32_t(list.Picks.size()), list, error, Name);
    EXPECT_FALSE(error);
    return (project_.root() / "LINEDATA" / (Name + ".PCK")).string();
  }
  // LINEDATA/<Name>.PCK in ms: shots at both ends of a 100 m spread heard
  // every 10 m at Slowness ms per metre, those of the shot at 100 m Late later.
  std::string WriteBothEnds(const std::string& Name, double Slowness, double Late, int32_t Code) {
    std::filesystem::create_directories(project_.root() / "LINEDATA");
    TPickList list;
    list.Header.PickTimeUnit = "ms";
    list.Header.PickDistanceUnit = "METER";
    for (int shot : {0, 100})
      for (int k = 0; k <= 10; ++k) {
        TPickRecord p;
        p.ShotX = shot;
        p.ReceiverX = 10.0 * k;
        if (p.ReceiverX == shot) continue;
        p.Time = std::abs(p.ReceiverX - shot) * Slowness + (shot == 100 ? Late : 0);
        p.Code = Code;
        list.Picks.push_back(p);
      }
    bool error = true;
    SavePickFile(int32_t(list.Picks.size()), list, error, Name);
    EXPECT_FALSE(error);
    return (project_.root() / "LINEDATA" / (Name + ".PCK")).string();
  }
  // Direct waves of layer 1 at 0.5 m/ms.
  std::string DirectWaves() { return WriteBothEnds("DIRECT", 2, 0, 1); }
  // The direct waves loaded, combined for layer 1 and handed over with
  // "wavefront-inversion": the modelling window that shows the start model.
  TModellingForm* ShowDirectWaveStartModel() {
    TTravelTimeAnalysisForm* w = Open();
    if (!w) return nullptr;
    w->resize(1000, 700);
    QApplication::processEvents();
    chooser_->answers.push_back({DirectWaves()});
    w->LoadButton->click();
    EXPECT_EQ(TravelTime.Counts[kTravelTimes], 20);
    w->SpeedCombine->click();
    w->LayerNumberEdit->setValue(1);
    w->SpeedWavefrontInversion->click();
    modelling_ = ModellingFormInstance();
    if (!modelling_ || !modelling_->isVisible()) return nullptr;
    EXPECT_EQ(modelling_->WaveTypeBox->currentText(), "seismic(elastic)");
    return modelling_;
  }
  QPointer<TTravelTimeAnalysisForm> window_;
  QPointer<TModellingForm> modelling_;
};

TEST_F(TravelTimeWindowInProgramTest, LayerEditEnablesTheMinimumTimeOnlyForAllLayers) {
  TTravelTimeAnalysisForm* w = Open();
  ASSERT_TRUE(w);
  QLabel* label = w->TimeTermMinTravelTime->parentWidget()->findChild<QLabel*>("TimeTermMinTravelTimeLabel");
  ASSERT_TRUE(label);
  for (int layer : {2, 0, 1, 0}) {
    SCOPED_TRACE(layer);
    w->LayerNumberEdit->setValue(layer);
    EXPECT_EQ(w->TimeTermMinTravelTime->isEnabled(), layer == 0);
    EXPECT_EQ(label->isEnabled(), layer == 0);
  }
}

TEST_F(TravelTimeWindowInProgramTest, TextListCoversTheMiddleLeftOfTheWindowWithItsButtonInTheCentre) {
  TTravelTimeAnalysisForm* w = Open();
  ASSERT_TRUE(w);
  for (QSize size : {QSize(1000, 700), QSize(820, 600)}) {
    SCOPED_TRACE(size.width());
    w->resize(size);
    QApplication::processEvents();
    ASSERT_EQ(w->size(), size);
    // In the client area below the menu.
    const QRect list = w->ListBox1->geometry();
    EXPECT_EQ(list, QRect(0, size.height() / 4, size.width() / 2, size.height() / 2));
    EXPECT_LE((w->ExitListBox1->geometry().center() - list.center()).manhattanLength(), 2);
  }
}

TEST_F(TravelTimeWindowInProgramTest, AddingTravelTimesStartsTheAssignmentClicksAnew) {
  TTravelTimeAnalysisForm* w = OpenWithShotA();
  ASSERT_TRUE(w);
  ASSERT_EQ(TravelTime.Counts[kTravelTimes], 5);
  w->SpeedAssign->click();
  int32_t x = 0, y = 0;
  const TravelTimeViewState& v = TravelTime.View;
  TravelTimePickPixel(TravelTime.Sets[kTravelTimes].Pick(3), v, v.MarginLeft, v.MarginTop, x, y);
  QTest::mousePress(w->Image1, Qt::LeftButton, {}, QPoint(x, y));
  QTest::mouseRelease(w->Image1, Qt::LeftButton, {}, QPoint(x, y));
  ASSERT_EQ(w->AssignClickCount, 1);

  chooser_->answers.push_back({WriteShot("B", 100)});
  w->AddButton->click();
  EXPECT_EQ(TravelTime.Counts[kTravelTimes], 10);
  EXPECT_EQ(w->AssignClickCount, 0);
}

// Another window may change the profile's time unit; coming back to the
// travel times makes it theirs again.
TEST_F(TravelTimeWindowInProgramTest, ActivationTakesTheTimeUnitOfTheTravelTimesBack) {
  TTravelTimeAnalysisForm* w = Open();
  ASSERT_TRUE(w);
  chooser_->answers.push_back({WriteShot("A")});
  w->LoadButton->click();
  ASSERT_EQ(Profile.TimeDimension, "ms");
  QWidget other;
  other.show();
  other.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
  Profile.TimeDimension = "ns";
  w->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(w));
  EXPECT_EQ(Profile.TimeDimension, "ms");
}

// "Preview" of the window's print dialog shows the travel-time page the print
// makes, not an empty frame.
TEST_F(TravelTimeWindowInProgramTest, ThePrintPreviewShowsTheTravelTimePage) {
  RecordingPrintDevice device(vtest::A4At254());
  PrintDevice* previous = SetPrintDevice(&device);
  TTravelTimeAnalysisForm* w = Open();
  ASSERT_TRUE(w);
  chooser_->answers.push_back({WriteShot("A")});
  w->LoadButton->click();
  ASSERT_EQ(TravelTime.Counts[kTravelTimes], 5);

  int dark = -1;
  auto previewed = std::make_shared<bool>(false);
  AnswerNextModalWindow([previewed](QWidget* modal) {
    auto* dialog = qobject_cast<TVorlenPrint*>(modal);
    if (!dialog) return false;
    if (!*previewed) {
      *previewed = true;
      dialog->PreviewButton->click();
    }
    dialog->CancelPrintButton->click();
    return true;
  });
  AnswerNextModalWindow([&dark](QWidget* modal) {
    auto* preview = qobject_cast<TPrintPreviewForm*>(modal);
    if (!preview) return false;
    const QImage& sheet = preview->SheetImage();
    dark = 0;
    for (int y = 0; y < sheet.height(); ++y)
      for (int x = 0; x < sheet.width(); ++x) dark += qGray(sheet.pixel(x, y)) < 100;
    preview->CloseButton->click();
    return true;
  });
  w->PrintButton->click();
  SetPrintDevice(previous);
  ASSERT_TRUE(*previewed);
  // Without a profile in the 2D window too: the travel times and their axes.
  EXPECT_GT(dark, 100);
  EXPECT_EQ(device.DocumentsEnded(), 0) << "a preview prints nothing";
}

// The reciprocal times on the screen: the box closes and the plot, labelled,
// fills the room the box leaves.
TEST_F(TravelTimeWindowInProgramTest, ReciprocalTimesOnTheScreenLabelTheWholePlot) {
  TTravelTimeAnalysisForm* w = OpenWithShotA();
  ASSERT_TRUE(w);
  ASSERT_EQ(TravelTime.Counts[kTravelTimes], 5);
  w->calculatereciprocaltimes1->trigger();
  ASSERT_TRUE(w->ShowReciprocalTimesBox->isVisible());
  QApplication::processEvents();
  w->ReciprocalOutput->Item(1)->click();
  prompter_->inputs.push_back("0");
  w->StartReciprocalTimes->click();
  QApplication::processEvents();
  EXPECT_FALSE(w->ShowReciprocalTimesBox->isVisible());
  EXPECT_EQ(w->Image1->Picture.size(), w->Image1->size());
}

// The reciprocal times to "file": the pair of shots at 0 and 100 m heard at
// each other's place is written to the project's reciprocal.times, which the
// window lists with its close button under the name it was written to.
TEST_F(TravelTimeWindowInProgramTest, ReciprocalTimesToAFileAreListedInTheWindow) {
  TTravelTimeAnalysisForm* w = Open();
  ASSERT_TRUE(w);
  w->resize(1000, 700);
  QApplication::processEvents();
  // Heard back from 100 m, 0.2 ms later.
  chooser_->answers.push_back({WriteBothEnds("BOTH", 0.1, 0.2, 0)});
  w->LoadButton->click();
  ASSERT_EQ(TravelTime.Counts[kTravelTimes], 20);

  w->calculatereciprocaltimes1->trigger();
  w->ReciprocalOutput->Item(0)->click();
  prompter_->inputs.push_back("0.5");
  w->StartReciprocalTimes->click();
  ASSERT_EQ(prompter_->inputsAsked.size(), 1u);
  EXPECT_EQ(prompter_->inputsAsked[0].prompt, "enter a bin value for the geophone coordinates");
  for (const auto& m : prompter_->shown)
    if (m.text != prompter_->inputsAsked[0].prompt) ADD_FAILURE() << m.text;

  const std::filesystem::path written = project_.root() / "reciprocal.times";
  std::ifstream in(written, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto pick = [](double sx, double rx, double t) {
    char line[128];
    std::snprintf(line, sizeof line, "%14.6f%14.6f%14.6f%14.6f%14.6f", sx, 0.0, rx, 0.0, t);
    return std::string(line);
  };
  const std::vector<std::string> expected = {"shot_x  shot_y  rec._x  rec._y  time",
                                             pick(0, 100, 10),
                                             pick(100, 0, 10.2),
                                             std::string(68, '-'),
                                             "",
                                             "mean reciprocal time error:     0.2000"};
  std::string joined;
  for (const std::string& l : expected) joined += l + "\r\n";
  EXPECT_EQ(bytes, joined);

  ASSERT_TRUE(w->ListBox1->isVisible());
  EXPECT_TRUE(w->ExitListBox1->isVisible());
  ASSERT_EQ(w->ListBox1->count(), int(expected.size()) + 1);
  EXPECT_EQ(w->ListBox1->item(0)->text().toStdString(), "output on file " + Dirs.ProjectDirectory + "/reciprocal.times");
  EXPECT_EQ(w->ListBox1->item(0)->text().indexOf('\\'), -1);
  for (size_t k = 0; k < expected.size(); ++k)
    EXPECT_EQ(w->ListBox1->item(int(k) + 1)->text().toStdString(), expected[k]) << k;
  w->ExitListBox1->click();
  EXPECT_FALSE(w->ListBox1->isVisible());
  EXPECT_FALSE(w->ExitListBox1->isVisible());
}

// "wavefront-inversion" for layer 1 makes a seismic start model from travel
// times in milliseconds and shows it in the modelling window: the travel
// times loaded there stand on a time axis in milliseconds.
TEST_F(TravelTimeWindowInProgramTest, TheWavefrontStartModelShowsItsTravelTimesInMilliseconds) {
  TModellingForm* m = ShowDirectWaveStartModel();
  ASSERT_TRUE(m);
  chooser_->answers.push_back({DirectWaves()});
  QAction* load = nullptr;
  for (QAction* a : m->findChildren<QAction*>())
    if (a->text() == "load &data traveltimes") load = a;
  ASSERT_TRUE(load);
  load->trigger();
  QApplication::processEvents();
  for (const auto& shown : prompter_->shown) ADD_FAILURE() << shown.text;
  QWidget* panel = m->findChild<QWidget*>("Image2");
  ASSERT_TRUE(panel && panel->isVisible());
  const QImage seen = panel->grab().toImage().convertToFormat(QImage::Format_RGB32);
  EXPECT_TRUE(ShowsVerticalCaption(seen, "time [ms]"));
  EXPECT_FALSE(ShowsVerticalCaption(seen, "time [ns]"));
}

// The FD panel over that start model reads its points as seismic velocities
// (500 m/s at 100 Hz: 5 m waves, 0.625 m critical increment) and keeps the
// seismic boundary chosen in its list.
TEST_F(TravelTimeWindowInProgramTest, TheFDPanelTakesTheWavefrontStartModelAsSeismic) {
  TModellingForm* m = ShowDirectWaveStartModel();
  ASSERT_TRUE(m);
  m->FDButton->click();
  auto* frequency = m->findChild<QLineEdit*>("NomFrequencyEdit");
  ASSERT_TRUE(frequency);
  frequency->selectAll();
  QTest::keyClicks(frequency, "100");
  auto* critical = m->findChild<QLabel*>("DeltaXCriticalLabel");
  ASSERT_TRUE(critical);
  EXPECT_EQ(critical->text().toStdString(), "deltaX crit.: 0.625");

  m->BoundaryConditions->setCurrentText("absorbing-bound. A2");
  ASSERT_EQ(m->BoundaryConditions->currentText().toStdString(), "absorbing-bound. A2");
  m->SignalType->setCurrentText("Ricker");
  EXPECT_EQ(m->BoundaryConditions->currentText().toStdString(), "absorbing-bound. A2");
  for (const auto& shown : prompter_->shown) ADD_FAILURE() << shown.text;
}

TEST_F(TravelTimeWindowInProgramTest, ThePlotFillsTheRoomEachBoxLeavesWhenItOpensAndCloses) {
  TTravelTimeAnalysisForm* w = OpenWithShotA();
  ASSERT_TRUE(w);
  ASSERT_EQ(TravelTime.Counts[kTravelTimes], 5);
  // The plot is drawn over the whole picture: its time axis reaches the bottom quarter.
  const auto drawnToTheBottom = [w] {
    const QImage& p = w->Image1->Picture;
    for (int y = p.height() * 3 / 4; y < p.height(); ++y)
      for (int x = 0; x < p.width() / 4; ++x)
        if (qGray(p.pixel(x, y)) < 128) return true;
    return false;
  };
  struct Box {
    std::function<void()> open, close;
    QWidget* box;
  };
  const auto trigger = [](QAction* a) { return [a] { a->trigger(); }; };
  const auto click = [](QAbstractButton* b) { return [b] { b->click(); }; };
  for (const Box& b : {Box{trigger(w->extractfrom3Ddata1), click(w->ExtractFrom3DDataClose), w->ExtractFrom3DDataBox},
                       Box{trigger(w->calculatereciprocaltimes1), click(w->ReciprocalCancel), w->ShowReciprocalTimesBox},
                       Box{trigger(w->applytopography1), click(w->ApplyXZ_Cancel), w->ApplyXZTopographyGroupBox},
                       Box{trigger(w->projectonx1), click(w->projectonx_cancel), w->ProjectOnXGroupBox},
                       Box{click(w->SpeedAssign), click(w->SpeedAssign), w->AssignPanel},
                       Box{click(w->SpeedChange), click(w->SpeedChange), w->MovePanel},
                       Box{click(w->SpeedCombine), click(w->SpeedCombine), w->CombinePanelLayer1}}) {
    SCOPED_TRACE(b.box->objectName().toStdString());
    b.open();
    QApplication::processEvents();
    ASSERT_TRUE(b.box->isVisible());
    EXPECT_EQ(w->Image1->Picture.size(), w->Image1->size());
    EXPECT_TRUE(drawnToTheBottom());
    b.close();
    QApplication::processEvents();
    ASSERT_FALSE(b.box->isVisible());
    EXPECT_EQ(w->Image1->Picture.size(), w->Image1->size());
    EXPECT_TRUE(drawnToTheBottom());
  }
}

// "load" with pick files that are all refused: each says so once, and the
// travel times and the name they are saved under stay those loaded before.
TEST_F(TravelTimeWindowInProgramTest, RefusedPickFilesLeaveTheTravelTimesAndTheirName) {
  TTravelTimeAnalysisForm* w = OpenWithShotA();
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(w->FileNameEdit->text().toStdString(), "A");
  const std::vector<TPickRecord> loaded = TravelTime.Sets[kTravelTimes].Picks;
  const std::filesystem::path words = project_.root() / "LINEDATA" / "WORDS.PCK";
  const std::filesystem::path empty = project_.root() / "LINEDATA" / "EMPTY.PCK";
  std::ofstream(words, std::ios::binary) << "words that are no picks\r\n";
  std::ofstream(empty, std::ios::binary) << "";
  for (const std::vector<std::string>& files :
       {std::vector<std::string>{words.string()}, std::vector<std::string>{words.string(), empty.string()}}) {
    SCOPED_TRACE(files.size());
    prompter_->clear();
    chooser_->answers.push_back(files);
    w->LoadButton->click();
    EXPECT_EQ(prompter_->shown.size(), files.size());
    EXPECT_EQ(w->FileNameEdit->text().toStdString(), "A");
    ASSERT_EQ(TravelTime.Counts[kTravelTimes], 5);
    for (size_t k = 0; k < loaded.size(); ++k)
      EXPECT_EQ(TravelTime.Sets[kTravelTimes].Picks[k].ReceiverX, loaded[k].ReceiverX);
  }
}

}  // namespace
