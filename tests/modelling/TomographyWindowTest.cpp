/*
 * Drives the tomography panel of the modelling form as a user would: fields are filled, a scripted
 * file chooser supplies the data files, and button clicks start single or batch runs. The results
 * are then read from the files in the project, from the program's global state and from the
 * widgets. Dialogs go to a scripted prompter, which records their texts and returns prepared
 * answers, so these must be queued before the click that needs them. SetUp and Open give each test
 * the same homogeneous model and parameters.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <QAction>
#include <QCheckBox>
#include <QListWidget>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <cmath>
#include <memory>
#include <utility>

#include "TomographyFixture.h"
#include "core/HeaderRecord.h"
#include "core/TraceFile.h"
#include "display/ImageControl.h"
#include "display/ImageWindow.h"
#include "modelling/window/ModellingForm.h"
#include "platform/FileChooser.h"
#include "state/ModellingWindowState.h"
#include "state/RayRunState.h"
#include "support/PythonScript.h"
#include "support/TestApplication.h"

namespace {

using namespace ttest;

class TomographyWindowTest : public mtest::ModellingTest {
 protected:
  // The base class comes first because the project directory is used below, and the application
  // object must exist before a widget is created. The model is one layer from x 0 to 10 at depth 0
  // with velocity 1000.
  void SetUp() override {
    ModellingTest::SetUp();
    TestApplication();
    fs::create_directories(project_.root() / "ROHDATA");
    Model().WaveType = 11;
    SetLayer(1, {{0, 0, 1000}, {10, 0, 1000}});
    // The image window plots into the size it has; a fresh one, not one an
    // earlier test left showing a file of its own project.
    delete &ProgramImageWindow();
    ProgramImageWindow().resize(640, 480);
    ProgramImageWindow().show();
  }
  // The form is deleted so that no panel state reaches the next test. The image window is only
  // hidden, since SetUp replaces it.
  void TearDown() override {
    delete ModellingFormInstance();
    ProgramImageWindow().hide();
  }

  // Opens the form with a 10 x 10 m range and the settings of a short straight-ray run. The range
  // and the start name are entered before the reset click, and the tomography panel is opened
  // before its fields are filled. A spacing of 0.5 m gives 20 steps each way, hence the 21 x 21
  // values the tests read back.
  TModellingForm* Open() {
    TModellingForm* form = ShowModellingForm(nullptr);
    form->resize(900, 600);
    // Lets Qt handle the pending show and resize events before the fields are used.
    QTest::qWait(1);
    form->XMinEdit->setText("0");
    form->XMaxEdit->setText("10");
    form->ZMinEdit->setText("0");
    form->ZMaxEdit->setText("10");
    form->FileNameEdit->setText("START");
    form->ResetPlotButton->click();
    form->TomographyButton->click();
    // Widgets are found by object name. A name that no longer exists gives a null pointer here, so
    // renaming one in the form breaks the tests at this place.
    auto set = [form](const char* name, const char* text) { form->findChild<QLineEdit*>(name)->setText(text); };
    set("FinalModelEdit", "FINAL");
    set("TomoSpaceIncEdit", "0.5");
    set("MaxIterationsEdit", "30");
    set("ConvergenceSearchEdit", "5");
    set("MaxTimeEdit", "100000");
    set("ThresholdEdit", "0");
    set("DefaultModelChangeEdit", "50");
    set("ModelChangeAEdit", "1");
    set("ModelChangeBEdit", "0.1");
    set("DefaultDataVarEdit", "0.01");
    for (const char* name : {"StatCriterium", "CheckNoRayArea", "CurvedRay", "BeamBox", "ForceIterationCheck"})
      form->findChild<QCheckBox*>(name)->setChecked(false);
    // Index 1 takes z as the second coordinate, which is where the data files of most tests carry
    // their depths.
    form->SecCoordBox->setCurrentIndex(1);
    return form;
  }

  // One answer of the chooser is a list of files, so several names load together with a single
  // click. The script lasts only until this function returns.
  void Load(TModellingForm* form, const std::vector<std::string>& files) {
    ScopedScriptedFileChooser chooser;
    chooser->answers.push_back(files);
    form->LoadTomographyData->click();
  }

  // Has the Python script write the survey file and returns its path. The exit code is tested with
  // EXPECT because ASSERT cannot be used in a function that returns a value.
  fs::path Survey() {
    const fs::path file = project_.root() / "ASCII" / "HOLE.TOM";
    EXPECT_EQ(RunTestScript("tomography_oracle.py", {"survey", file.string()}).exitCode, 0);
    return file;
  }
};

TEST_F(TomographyWindowTest, CrossholeRunFromThePanelWritesItsFilesAndShowsTheModel) {
  TModellingForm* form = Open();
  Load(form, {Survey().string()});
  ASSERT_EQ(ModellingWindow.TomographyDataFileName, (project_.root() / "ASCII" / "HOLE.TOM").string());
  EXPECT_EQ(form->findChild<QLabel*>("TomographyFileNameLabel")->text(), "HOLE.TOM");
  // The rays are also the panel's data travel times, ordered by shot depth.
  ASSERT_EQ(ModellingWindow.DataTraveltimeCount, 441);
  // Picks count from 1, so the loop starts at 2 and looks back. The pairs compare shot x first and
  // depth only where x is equal.
  for (int32_t i = 2; i <= 441; ++i) {
    const TPickRecord& a = RayRuns.DataTraveltimePicks.Pick(i - 1);
    const TPickRecord& b = RayRuns.DataTraveltimePicks.Pick(i);
    ASSERT_LE(std::pair(a.ShotX, a.ShotZ), std::pair(b.ShotX, b.ShotZ)) << i;
  }
  ASSERT_TRUE(form->StartTomoButton->isEnabled());
  // Has to be ticked before the start, as the run itself decides at its end whether to show the
  // result.
  form->findChild<QCheckBox*>("ShowTomographyResult")->setChecked(true);
  form->StartTomoButton->click();
  // A run that goes well asks and reports nothing, so each recorded dialog becomes a failure with
  // its text.
  for (const auto& s : prompter_->shown) ADD_FAILURE() << s.text;
  // "show result": the result lies behind the model and the view says so.
  EXPECT_EQ(Files.DataFileNames[7], (project_.root() / "ROHDATA" / "FINAL.DAT").string());
  EXPECT_TRUE(form->showadditionalrasterfile1->isChecked());

  for (const char* name : {"START.FDP", "FINAL.FDP", "FINAL.CON", "FINAL.INF", "FINAL.FDR"})
    EXPECT_TRUE(fs::exists(ModelPath(name))) << name;
  EXPECT_TRUE(fs::exists(project_.root() / "ROHDATA" / "FINAL.DAT"));
  const std::vector<float> v = ReadRasterValues(ModelPath("FINAL.FDP"), 21, 21);
  ASSERT_EQ(v.size(), 441u);
  // The start velocity 1000 is the background, so the peak is the cell the inversion changed most.
  // Column and row 11 lie at (11 - 1) * 0.5 = 5 m, the middle of the grid, and 3 cells allow 1.5 m
  // around it.
  const TPeak peak = PeakCell(v, 21, 1000);
  EXPECT_GT(peak.Value, 1000);
  EXPECT_NEAR(peak.Column, 11, 3);
  EXPECT_NEAR(peak.Row, 11, 3);

  TShowImageForm& image = ProgramImageWindow();
  EXPECT_EQ(image.windowTitle(), "2D-velocity file");
  EXPECT_TRUE(image.Label1->text().contains("FINAL.DAT")) << image.Label1->text().toStdString();
  const QImage picture = image.Image1->Picture();
  ASSERT_FALSE(picture.isNull());
  // Samples each third pixel in both directions. More than 20 samples that are not white show that
  // a picture was drawn, without tying the test to a palette.
  int coloured = 0;
  for (int y = 0; y < picture.height(); y += 3)
    for (int x = 0; x < picture.width(); x += 3)
      if (picture.pixel(x, y) != qRgb(255, 255, 255)) ++coloured;
  EXPECT_GT(coloured, 20);
  EXPECT_TRUE(form->Memo1->isVisible());
  // The memo names the model as it lies on disk.
  const std::string stored = "final model has been stored under " + (project_.root() / "ROHDATA" / "FINAL.DAT").string();
  EXPECT_TRUE(form->Memo1->toPlainText().contains(QString::fromStdString(stored)))
      << form->Memo1->toPlainText().toStdString();
  form->ExitMemo1->click();
  EXPECT_FALSE(form->Memo1->isVisible());
}

// The one-layer start model is all class 1: "fix 1.layer" keeps every cell
// at its start velocity, in the best model as well.
TEST_F(TomographyWindowTest, FixedFirstLayerKeepsItsStartVelocity) {
  TModellingForm* form = Open();
  Load(form, {Survey().string()});
  form->findChild<QCheckBox*>("FixFirstLayer")->setChecked(true);
  form->StartTomoButton->click();
  for (const auto& s : prompter_->shown) ADD_FAILURE() << s.text;
  const std::vector<float> v = ReadRasterValues(ModelPath("FINAL.FDP"), 21, 21);
  // ReadRasterValues returns an empty vector when it fails. The test must stop here then, because
  // the minimum of an empty range cannot be dereferenced.
  ASSERT_EQ(v.size(), 441u);
  EXPECT_FLOAT_EQ(*std::min_element(v.begin(), v.end()), 1000);
  EXPECT_FLOAT_EQ(*std::max_element(v.begin(), v.end()), 1000);
}

TEST_F(TomographyWindowTest, WithoutAModelRangeTheStartModelComesFromTheData) {
  TModellingForm* form = Open();
  Load(form, {Survey().string()});
  // With both maxima equal to the minima of 0 the range is empty, and the run has to take it from
  // the survey.
  form->XMaxEdit->setText("0");
  form->ZMaxEdit->setText("0");
  form->ResetPlotButton->click();
  form->StartTomoButton->click();
  for (const auto& s : prompter_->shown) ADD_FAILURE() << s.text;
  EXPECT_FLOAT_EQ(Model().XMax, 10);
  EXPECT_FLOAT_EQ(Model().ZMax, 10);
  ASSERT_EQ(Model().Layers[1].PointCount, 2);
  // The mean apparent velocity of the survey, in m/s.
  EXPECT_NEAR(Model().Layers[1].Points[1].Parameter[1], 1000, 30);
  const std::vector<float> start = ReadRasterValues(ModelPath("START.FDP"), 21, 21);
  ASSERT_EQ(start.size(), 441u);
  // Values lie column by column, 21 to a column: 100 = 4 * 21 + 16 is the node at x 2 and depth 8.
  // It must carry the velocity written into the layer.
  EXPECT_NEAR(start[100], Model().Layers[1].Points[1].Parameter[1], 0.01);
  EXPECT_TRUE(fs::exists(ModelPath("FINAL.INF")));
}

TEST_F(TomographyWindowTest, TwoFilesAreJoinedWithoutTheirEmptyLines) {
  TModellingForm* form = Open();
  const fs::path a = project_.root() / "ASCII" / "A.TOM", b = project_.root() / "ASCII" / "B.TOM";
  {
    // The block closes both streams, so the files are complete on disk before they are loaded. The
    // first file has an empty line after its fifth ray, the second one after each ray.
    std::ofstream out(a, std::ios::binary);
    for (int i = 0; i < 10; ++i) out << "5 1 0 0 " << i * 0.5 << " 10 0 5\r\n" << (i == 4 ? "\r\n" : "");
    std::ofstream second(b, std::ios::binary);
    for (int i = 0; i < 5; ++i) second << "5 1 0 0 " << i << " 10 0 4\r\n\r\n";
  }
  Load(form, {a.string(), b.string()});
  const std::string joined = mtest::ReadText(project_.root() / "ASCII" / "DUMMY.TOM");
  // Ten and five rays with one line end each; a kept empty line would raise the count.
  EXPECT_EQ(std::count(joined.begin(), joined.end(), '\n'), 15);
  EXPECT_EQ(joined.find("\r\n\r\n"), std::string::npos);
}

TEST_F(TomographyWindowTest, StartWithoutDataAndBatchRunsTakeTheirParameterSets) {
  TModellingForm* form = Open();
  form->StartTomoButton->click();
  EXPECT_TRUE(prompter_->sawText("no datafile choosen"));
  // Forgets the refusal above, so that later messages stand alone.
  prompter_->clear();
  Load(form, {Survey().string()});
  // Three values for the iterations but two for the threshold: the shorter last line limits the
  // batch to two runs.
  std::ofstream(ModelPath("tomo1.txt"), std::ios::binary) << "iter 1 2 3\r\nthreshold 0 0\r\n";
  ScopedScriptedFileChooser chooser;
  chooser->answers.push_back({ModelPath("tomo1.txt").string()});
  form->BatchStartTomoButton->click();
  // Two runs: the last line read holds two values.
  EXPECT_TRUE(fs::exists(ModelPath("FINAL1.INF")));
  EXPECT_TRUE(fs::exists(ModelPath("FINAL2.INF")));
  EXPECT_FALSE(fs::exists(ModelPath("FINAL3.INF")));
  EXPECT_NE(mtest::ReadText(ModelPath("FINAL1.INF")).find("Number Of Iterations  : 2\r\n"), std::string::npos);
  EXPECT_NE(mtest::ReadText(ModelPath("FINAL2.INF")).find("Number Of Iterations  : 2\r\n"), std::string::npos);
  // The run number is added to the names of the written files, while the field shows the entered
  // name again afterwards and the button is released.
  EXPECT_EQ(form->findChild<QLineEdit*>("FinalModelEdit")->text(), "FINAL");
  EXPECT_FALSE(form->BatchStartTomoButton->isChecked());
}

TEST_F(TomographyWindowTest, ConfidenceProfileBlanksTheResultOutsideTheRays) {
  TModellingForm* form = Open();
  const fs::path file = project_.root() / "ASCII" / "UPPER.TOM";
  {
    std::ofstream out(file, std::ios::binary);
    // Shots at x 0 and receivers at x 10 both stay within depths 0 to 4 in steps of 0.5, which
    // gives 81 straight rays and none deeper than 4 m. The time is the ray length in metres, taken
    // as milliseconds, so the velocity is 1000 m/s.
    for (int a = 0; a <= 8; ++a)
      for (int b = 0; b <= 8; ++b) out << std::hypot(10.0, 0.5 * (a - b)) << " 1 0 0 " << 0.5 * a << " 10 0 " << 0.5 * b << "\r\n";
  }
  Load(form, {file.string()});
  form->findChild<QCheckBox*>("ConfidenceFileCheck")->setChecked(true);
  form->findChild<QCheckBox*>("RestrictToCoveredArea")->setChecked(true);
  // Answers the question for the confidence file name. That question is itself recorded as shown,
  // which is why the loop below lets its text pass.
  prompter_->inputs.push_back("CONF");
  form->StartTomoButton->click();
  for (const auto& s : prompter_->shown)
    if (s.text != "enter confidence filename (without path and extension)") ADD_FAILURE() << s.text;
  ASSERT_TRUE(fs::exists(project_.root() / "ROHDATA" / "CONF.DAT"));
  EXPECT_EQ(Files.DataFileNames[7], (project_.root() / "ROHDATA" / "CONF.DAT").string());
  // The result keeps its values in the covered depths 0..4 m and is 0 below.
  const fs::path result = project_.root() / "ROHDATA" / "FINAL.DAT";
  // The header of the result is read first, since the trace reads below take their sample count
  // from Profile.
  Files.HeaderFileName = (project_.root() / "ROHDATA" / "FINAL.PAR").string();
  ReadParameterFile(0, 0, 0);
  RecordFile f;
  ASSERT_TRUE(OpenTraceFileForReading(f, result.string()));
  auto trace = std::make_unique<FilterArray>();
  // Records are read in sequence, so eleven reads end at the trace for x 5. With 0.5 m steps
  // sample 5 lies near 2 m, inside the rays, and sample 18 near 8.5 m, below them.
  for (int t = 1; t <= 11; ++t) ASSERT_TRUE(ReadTraceRecord(f, *trace, Profile.NumberOfSamples));
  EXPECT_GT((*trace)[5], 500);
  EXPECT_EQ((*trace)[18], 0);
}

// "view data" shows the loaded rays in the travel-time panel; data whose
// chosen second coordinate is always 0 get the ray report and the question,
// and Yes takes the other coordinate.
TEST_F(TomographyWindowTest, LoadingShowsTheDataAndChecksTheSecondCoordinate) {
  TModellingForm* form = Open();
  const fs::path file = project_.root() / "ASCII" / "FLAT.TOM";
  {
    std::ofstream out(file, std::ios::binary);
    // Depths are written in the y columns and both z columns hold 0, so the choice "z-coord."
    // finds nothing but zeros.
    for (int i = 0; i <= 4; ++i) out << 10 + i << " 1 0 " << i << " 0 10 " << 4 - i << " 0\r\n";
  }
  form->findChild<QCheckBox*>("ViewDataCheck")->setChecked(true);
  ASSERT_EQ(form->SecCoordBox->currentIndex(), 1);  // "z-coord.", always 0 in these data
  // Queued before loading, because the question comes up during the click.
  prompter_->answers.push_back(PromptAnswer::Yes);
  Load(form, {file.string()});
  EXPECT_TRUE(prompter_->sawText("chosen sec.coordinate always 0 - Change sec.coord.?"));
  EXPECT_EQ(form->SecCoordBox->currentIndex(), 0);
  EXPECT_TRUE(fs::exists(ModelPath("CHECKRAY.REP")));
  auto* list = form->findChild<QListWidget*>("ListBox1");
  ASSERT_TRUE(list);
  EXPECT_TRUE(list->isVisible());
  QAction* data = nullptr;
  // The menu entry is found by its text, which includes the ampersand of the keyboard shortcut.
  for (QAction* a : form->findChildren<QAction*>())
    if (a->text() == "&data traveltimes") data = a;
  ASSERT_TRUE(data);
  EXPECT_TRUE(data->isChecked());
  EXPECT_TRUE(form->findChild<QWidget*>("Image2")->isVisible());
}

}  // namespace
