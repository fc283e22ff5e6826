// The travel-time window's hand-over to the modelling window, its time-term
// run and its extraction of a 2D line, driven through the handlers.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <array>
#include <filesystem>
#include <fstream>

#include "core/HeaderRecord.h"
#include "display/ImageWindow.h"
#include "display/Palettes.h"
#include "picking/PickFiles.h"
#include "state/DisplaySettings.h"
#include "platform/FileChooser.h"
#include "platform/Numbers.h"
#include "platform/Prompter.h"
#include "platform/RadioGroup.h"
#include "state/GlobalSettings.h"
#include "state/LayerModel.h"
#include "state/PaletteState.h"
#include "state/ProfileState.h"
#include "state/ProgramState.h"
#include "support/ProfileFixture.h"
#include "support/TempFolder.h"
#include "support/TestApplication.h"
#include "traveltime/TravelTimeAnalysisForm.h"
#include "traveltime/TimeTerms.h"
#include "traveltime/TravelTimeServices.h"

namespace {

// Calls the travel-time window's handlers directly and checks the files, widgets and global state
// they leave behind. Calls that would open the modelling window or the point view end in this
// recorder, which counts them and copies their arguments. File choices and prompts are answered
// from scripted queues, so an answer has to be queued before the handler that asks for it. Each
// test works in its own temporary project folder, and most start from a small survey written there
// and loaded through the window.
class RecordingServices : public TravelTimeServices {
 public:
  int modelling = 0, cube = 0;
  bool presetsGiven = false;
  TModellingWindowPresets presets;
  // Stays at -1 until the first call, so a request number can't be mistaken for the initial value.
  int32_t requestSeen = -1;
  // A null pointer means that no presets were given; presets then keeps what an earlier call left.
  // The request number is read during the call, so the test sees it as the modelling window would.
  void ShowModellingWindow(QWidget*, const TModellingWindowPresets* p) override {
    ++modelling;
    requestSeen = GlobalSettings.ModellingStartRequest;
    presetsGiven = p != nullptr;
    if (p) presets = *p;
  }
  TTimeTermPointGrid grid;
  void ShowCubePointView(QWidget*, const TTimeTermPointGrid& g) override {
    ++cube;
    grid = g;
  }
};

class TravelTimeTools : public ::testing::Test {
 protected:
  // The recorder is installed before the window exists, and the project folders are there before a
  // handler reads or writes in them.
  void SetUp() override {
    TestApplication();
    ResetProgramState();
    SetDecimalSeparator('.');
    project_ = UniqueTempPath("traveltime-tools");
    for (const char* f : {"LINEDATA", "ASCII"}) std::filesystem::create_directories(project_ / f);
    Dirs.ProjectDirectory = project_.string();
    previous_ = SetTravelTimeServices(&services_);
    window_ = std::make_unique<TTravelTimeAnalysisForm>();
    window_->resize(900, 600);
    window_->show();
  }
  // The window goes first, while the recorder is still installed. The earlier services must then
  // be put back, because services_ dies with the fixture and the global pointer would dangle.
  void TearDown() override {
    window_.reset();
    SetTravelTimeServices(previous_);
    std::filesystem::remove_all(project_);
  }
  // Two shots at 0 and 50 over receivers 0..50, first layer at 0.5 m/ms.
  std::string WriteSurvey() {
    TPickList list;
    list.Header.PickTimeUnit = "ms";
    list.Header.PickDistanceUnit = "METER";
    // Two shots with six receivers each give twelve picks, the count the projection test relies
    // on.
    for (int s = 0; s < 2; ++s)
      for (int r = 0; r <= 5; ++r) {
        TPickRecord p;
        p.ShotX = 50.0 * s;
        p.ReceiverX = 10.0 * r;
        // Odd receivers are 0.1 late and every time is 0.5 late. Shot 50 at receiver 10 gives 40 /
        // 0.5 + 0.1 + 0.5 = 80.6, and zero offset still has a positive time.
        p.Time = std::abs(p.ReceiverX - p.ShotX) / 0.5 + (r % 2) * 0.1 + 0.5;
        p.Code = 1;
        list.Picks.push_back(p);
      }
    bool error = false;
    SavePickFile(int32_t(list.Picks.size()), list, error, "SURVEY");
    // EXPECT and not ASSERT, since a fatal assertion can't be used in a function that returns a
    // value.
    EXPECT_FALSE(error);
    return (project_ / "LINEDATA" / "SURVEY.PCK").string();
  }
  // The path is queued first; the click takes it as the answer of the open dialog.
  void Load() {
    chooser_->answers.push_back({WriteSurvey()});
    window_->loadtraveltimes1Click();
  }

  std::filesystem::path project_;
  RecordingServices services_;
  TravelTimeServices* previous_ = nullptr;
  // Released explicitly in TearDown. Left to the destructor it would outlive the scripted prompter
  // and chooser, which are declared after it and so destroyed before it.
  std::unique_ptr<TTravelTimeAnalysisForm> window_;
  ScopedScriptedPrompter prompter_;
  ScopedScriptedFileChooser chooser_;
};

TEST_F(TravelTimeTools, WavefrontInversionHandsOverByLayer) {
  Load();
  EXPECT_FALSE(window_->SpeedWavefrontInversion->isEnabled());
  // With false the handler follows the state of the speed button, with true it switches the button
  // itself. The button is still up here, so combine mode starts with the second call, after
  // setChecked.
  window_->combine1Click(false);
  window_->SpeedCombine->setChecked(true);
  window_->combine1Click(false);
  ASSERT_TRUE(window_->SpeedWavefrontInversion->isEnabled());

  // For layer 3 the hand-over is request 1 without presets, and no model is created.
  window_->LayerNumberEdit->setValue(3);
  window_->SpeedWavefrontInversionClick();
  EXPECT_EQ(services_.modelling, 1);
  EXPECT_EQ(services_.requestSeen, 1);
  EXPECT_FALSE(services_.presetsGiven);
  EXPECT_FALSE(LayerModels.CurrentModel) << "layer 3 leaves the model alone";
  window_->Assign1Click(true);
  EXPECT_FALSE(window_->SpeedWavefrontInversion->isEnabled()) << "only in combine mode";
  window_->combine1Click(true);
  ASSERT_TRUE(window_->wavefrontinversion1->isEnabled());

  // Layer 1 takes the other way: request 2, with presets, and a model built from the picks.
  window_->LayerNumberEdit->setValue(1);
  window_->TopographyBox->setChecked(false);
  window_->SpeedWavefrontInversionClick();
  EXPECT_EQ(services_.requestSeen, 2);
  ASSERT_TRUE(services_.presetsGiven);
  EXPECT_EQ(services_.presets.WaveTypeText, "seismic(elastic)");
  // Stops the test here if there is no model, before the lines below dereference it.
  ASSERT_TRUE(LayerModels.CurrentModel);
  EXPECT_GT(LayerModels.CurrentModel->Layers[1].PointCount, 2);
  // The survey's 0.5 m/ms is 500 m/s; the tolerance of 50 leaves room for the small delays in the
  // times.
  EXPECT_NEAR(LayerModels.CurrentModel->Layers[1].Points[1].Parameter[1], 500, 50);

}

TEST_F(TravelTimeTools, TimeTermsGoToTheListAndThePointView) {
  window_->LayerNumberEdit->setValue(1);
  // This handler loads the survey through the file dialog and opens the box; the calculation
  // starts with TimeTermStartClick.
  chooser_->answers.push_back({WriteSurvey()});
  window_->N3Dtimeterminterpretation1Click();
  ASSERT_FALSE(window_->TimeTermBox->isHidden());
  // Kept from before the run, to show below that the grid's increments did not end up in the
  // profile.
  const float traceIncrement = Profile.TraceIncrement;
  const auto samples = Profile.NumberOfSamples;
  window_->TimeTermStartClick();
  EXPECT_TRUE(std::filesystem::exists(project_ / "ASCII" / "SURVEY.TimeTerm"));
  EXPECT_FALSE(window_->ListBox1->isHidden());
  EXPECT_EQ(window_->ListBox1->count(), 8);  // the file name, the velocity and six receivers
  EXPECT_EQ(services_.cube, 1);
  // The grid goes to the view; the program's profile stays the profile.
  EXPECT_EQ(services_.grid.StartX, 0);
  // 200 points from 0 to 50 have 199 gaps, so the increment is about 0.2513 and not 0.25.
  EXPECT_FLOAT_EQ(float(services_.grid.IncrementX), 50.0f / 199);
  EXPECT_EQ(services_.grid.Points, 200);
  EXPECT_EQ(Profile.TraceIncrement, traceIncrement);
  EXPECT_EQ(Profile.NumberOfSamples, samples);
  EXPECT_TRUE(window_->TimeTermBox->isHidden());
}

TEST_F(TravelTimeTools, ExtractionLoadsEditsAndSavesALine) {
  const auto file = project_ / "ASCII" / "area.txt";
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before the handler opens it.
  std::ofstream(file, std::ios::binary) << "10 1 0 20 0 5 20 0\n12 1 0 20 0 7 21 0\n14 2 0 25 0 9 20 0\n";
  chooser_->answers.push_back({file.string()});
  window_->ExtractFrom3DDataLoadClick();
  EXPECT_EQ(window_->StringGrid1->item(0, 2)->text(), "shot-x");
  // Row 0 holds the captions, so the third line of the file is in grid row 3; its second value is
  // 2.
  EXPECT_EQ(window_->StringGrid1->item(3, 1)->text(), "2");
  EXPECT_EQ(window_->StringGrid1->rowCount(), 8);
  window_->ExtractFrom3DDataLatPos->setText("20");
  window_->ExtractFrom3DDataLatDev->setText("5");
  window_->ExtractFrom3DDataFileName->setText("LINE20");
  window_->ExtractFrom3DDataGenerateClick();
  // The receiver at y = 21 is off the line; the blank rows add nothing.
  ASSERT_EQ(TravelTime.Counts[kTravelTimes], 2);
  EXPECT_EQ(window_->FileNameEdit->text(), "LINE20");
  // Reads the line back from disk, which shows that it was saved and not just put into the
  // window's set.
  TPickList back;
  int32_t count = 0;
  bool error = false;
  std::string name = (project_ / "LINEDATA" / "LINE20.PCK").string();
  LoadPickFile(count, back, error, name, true, false, false, 1, false);
  ASSERT_FALSE(error);
  EXPECT_EQ(count, 2);
}

TEST_F(TravelTimeTools, ProjectionReloadsUnsortedAndWritesTheShotGeometry) {
  Load();
  // The handler is called directly and a call doesn't tick the action, so the test sets the state
  // first.
  window_->projectonx1->setChecked(true);
  window_->projectonx1Click();
  EXPECT_EQ(window_->ProjectOnXCreateDSTFileName->text(), "SURVEY");
  window_->ProjectOnXCreateDSTFile->setChecked(true);
  window_->ProjectOnXReloadPicksWithoutSorting->setChecked(true);
  window_->ProjectOnXStartDistanceEdit->setText("1000");
  window_->projectonx_startClick();
  EXPECT_TRUE(window_->ProjectOnXGroupBox->isHidden());
  ASSERT_EQ(TravelTime.Counts[kTravelTimes], 12);
  // The undo set holds twelve picks as well, so the projection can be taken back.
  EXPECT_EQ(TravelTime.Counts[kUndoTravelTimes], 12);
  std::ifstream dst(project_ / "ASCII" / "SURVEY.DST", std::ios::binary);
  std::string line;
  int lines = 0;
  while (std::getline(dst, line)) ++lines;
  EXPECT_EQ(lines, 12);
  // The reloaded picks carry no shot numbers yet; the replot numbers them again.
  double smallest = 1e30;
  // The receivers began at 0 before the projection, so a smallest value of 1000 shows the start
  // distance was added and reached the reloaded picks.
  for (const TPickRecord& p : TravelTime.Sets[kTravelTimes].Picks) smallest = std::min(smallest, p.ReceiverX);
  EXPECT_EQ(smallest, 1000);
}

TEST_F(TravelTimeTools, ExportReverseTimesAndShotRecord) {
  Load();
  // Answers the question for the export name; the extension is added by the export.
  prompter_->inputs = {"TT"};
  window_->exporttoASCII1Click();
  EXPECT_TRUE(std::filesystem::exists(project_ / "ASCII" / "TT.TOM"));
  EXPECT_FALSE(window_->ListBox1->isHidden());

  window_->calculatereciprocaltimes1Click();
  EXPECT_FALSE(window_->ShowReciprocalTimesBox->isHidden());
  // Type 1 offers the shot and not the layer. The type goes back to 0 before the run, which then
  // asks for one number.
  window_->ReciprocalTypes->SetItemIndex(1);
  window_->ReciprocalTypesClick();
  EXPECT_TRUE(window_->ReciprocalShot->isEnabled());
  EXPECT_FALSE(window_->ReciprocalLayer->isEnabled());
  window_->ReciprocalTypes->SetItemIndex(0);
  prompter_->inputs = {"1"};
  window_->StartReciprocalTimesClick();
  // This file goes into the project folder itself, not into ASCII.
  EXPECT_TRUE(std::filesystem::exists(project_ / "reciprocal.times"));
  EXPECT_TRUE(window_->ShowReciprocalTimesBox->isHidden());

  // Without a shot record on disk the open dialog is asked; cancelled, nothing is shown.
  window_->ShowSeismicData->setChecked(true);
  // The double click takes its position from these two members, which a mouse move would normally
  // set.
  window_->MouseDistance = 20;
  window_->MouseTime = 40;
  window_->Image1DblClick();
  ASSERT_FALSE(chooser_->asked.empty());
  // The request made by Load is in the list too, so the last entry is the one to look at.
  EXPECT_EQ(chooser_->asked.back().request.Filter, "rohdata(*.dat)|*.dat");
  EXPECT_TRUE(Files.DataFileNames[6].empty());
}

TEST_F(TravelTimeTools, DoubleClickShowsTheShotRecordWithItsPicks) {
  Load();
  // The shot at x = 50 was recorded as rohdata/SHOT.dat with its header SHOT.PAR.
  std::filesystem::create_directories(project_ / "ROHDATA");
  vtest::TraceFileOptions o;
  o.traceCount = 6;
  o.sampleCount = 16;
  // The samples run from -3 to 3.
  o.sample = [](int t, int s) { return float((t * s) % 7) - 3; };
  const auto data = project_ / "ROHDATA" / "SHOT.dat";
  ASSERT_TRUE(vtest::WriteProfileTraces(data, o));
  // These values go into the header through WriteParameterFile, which writes the global profile.
  // The shot position of 50 is what ties the record to the picks; six traces one apart end at 5.
  Profile.ShotPosition = 50;
  Profile.ShotOffset = 0;
  Profile.TraceIncrement = 1;
  Profile.TimeIncrement = 0.5f;
  Profile.ProfileEnd = 5;
  Files.HeaderFileName = Files.InputHeaderFileName = Files.OutputHeaderFileName =
      (project_ / "ROHDATA" / "SHOT.PAR").string();
  WriteParameterFile(false);
  // Cleared again, so the position of the record has to come from its header on disk.
  Profile.ShotPosition = 0;

  // The display colours come back to the palette in use, whatever set them last.
  CreateDefaultPalettes(false);
  Plot.ColorPaletteNumber = 1;
  // Loads palette n into the display table as a side effect and returns the colour at position 100
  // as its fingerprint.
  const auto tableOf = [](int n) {
    const TColorPaletteRecord& p = Palettes.PaletteList[size_t(n)];
    SetDisplayColorTable(p.Red, p.Green, p.Blue);
    std::array<uint8_t, 3> c{};
    DisplayColorTableColor(100, c[0], c[1], c[2]);
    return c;
  };
  const std::array<uint8_t, 3> inUse = tableOf(1);
  // Besides proving the palettes differ, this call leaves palette 2 in the display table while
  // palette 1 is the one in use. The final comparison therefore fails unless the double click sets
  // the table again.
  ASSERT_NE(tableOf(2), inUse);

  window_->ShowSeismicData->setChecked(true);
  window_->MouseDistance = 50;  // the pick of shot 50 at its own position
  // Receiver 50 is the odd receiver 5 at zero offset, so its time is 0 + 0.1 + 0.5.
  window_->MouseTime = 0.6f;
  window_->Image1DblClick();
  EXPECT_TRUE(chooser_->asked.size() == 1) << "only the load asked for a file";
  ASSERT_FALSE(Files.DataFileNames[6].empty());
  // Compares the files themselves and not the spelling of their paths.
  EXPECT_TRUE(std::filesystem::equivalent(Files.DataFileNames[6], data));
  // Of the twelve loaded picks the six of shot 50 are taken over.
  EXPECT_EQ(Picks.PickCount, 6) << (prompter_->shown.empty() ? "" : prompter_->shown.back().text);
  for (int32_t i = 1; i <= Picks.PickCount; ++i) EXPECT_EQ(Picks.PickList.Pick(i).ShotX, 50);
  EXPECT_EQ(ProgramImageWindow().windowTitle(), "shot data");
  EXPECT_EQ(Plot.PlotMode, "Wigglemode");
  std::array<uint8_t, 3> shown{};
  DisplayColorTableColor(100, shown[0], shown[1], shown[2]);
  EXPECT_EQ(shown, inUse);
  // The image window is shared by the whole program and would otherwise stay open for later tests.
  ProgramImageWindow().hide();
}

}  // namespace
