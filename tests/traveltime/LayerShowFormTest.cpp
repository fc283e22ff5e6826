/*
 * Drives the layer-show form as a user would, by filling fields and clicking buttons, then checks
 * the files left in LINEDATA and ASCII, the pixels drawn and the state of the controls. PanelHost
 * takes the place of the 2D window: a test sets its task first, and FormActivate then arranges the
 * form for creating a show, reporting on it or writing velocities. File choices and messages are
 * scripted, so no dialog waits for a person. The form, the host and the test helpers share the
 * global program state, which the fixture resets before it makes a project.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QCheckBox>
#include <QSpinBox>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "LayerShowTestSupport.h"
#include "platform/FileChooser.h"
#include "platform/Prompter.h"
#include "platform/RadioGroup.h"
#include "state/DisplaySettings.h"
#include "state/GlobalSettings.h"
#include "state/LayerCodes.h"
#include "state/LineSlots.h"
#include "state/ProfileState.h"
#include "state/ProgramState.h"
#include "support/ModalAnswers.h"
#include "support/PythonScript.h"
#include "support/TestApplication.h"
#include "traveltime/LayerShowDrawing.h"
#include "traveltime/LayerShowComputation.h"
#include "traveltime/LayerShowForm.h"

using namespace layershow_test;
namespace fs = std::filesystem;

namespace {

// The 2D window's layer-show panel as the window sees it: its mode buttons,
// drawing choices and the two images the layer show is drawn into.
class PanelHost : public LayerShowHost {
 public:
  TLayerShowTask task = TLayerShowTask::None;
  // Indexed by image number, 1 or 2, so element 0 only fills the gap.
  QImage images[3], work[3];
  int redraws = 0;
  TLayerShowTask Task() const override { return task; }
  TLayerShowDrawChoices DrawChoices() const override {
    TLayerShowDrawChoices c;
    c.UseColors = true;
    return c;
  }
  bool LayerShowShown() const override { return true; }
  // Draws whatever file is current at the time of the call. Image 1 is whitened first, so a
  // coloured pixel found later comes from the latest redraw and not from an earlier show.
  void Redraw() override {
    ++redraws;
    images[1].fill(Qt::white);
    TLayerShowImages i{&images[1], &work[1], &images[2], &work[2], 1, 2};
    bool error = false;
    TLayerCodeTable codes;
    DrawLayerShowFile(LayerShow.LayerShowFileName, i, DrawChoices(), error, codes);
  }
  QImage* Image(int n) override { return &images[n]; }
  QImage* WorkImage(int n) override { return &work[n]; }
};

std::string ReadAll(const fs::path& p) {
  // Binary mode keeps the \r\n line ends that the tests compare. A file that cannot be opened
  // gives an empty string, which then fails the comparison.
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class LayerShowFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The reset has to come before the project is made, because the Project constructor sets the
    // current directories and the profile's units in that same global state.
    ResetProgramState();
    project_ = std::make_unique<Project>();
    Profile.ProfileStart = 0;
    Profile.NumberOfTraces = 10;
    Profile.TraceIncrement = 1;
    Slots.PlotMarginLeft = Slots.PlotMarginRight = 20;
    Slots.PlotMarginTop = Slots.PlotMarginBottom = 10;
    Slots.PlotXMin[1] = 0, Slots.PlotXMax[1] = 9;
    PlotSlotView& v = Slots.View[1];
    // With these scales a point lies at column 20 + x / 0.05 and row 10 + time / 0.5. The boundary
    // point x = 3, time 23 therefore falls on pixel (80, 56), which two tests probe. The 9 metres
    // take 180 columns and the 100 ns take 200 rows, which with the margins gives the 220 by 220
    // of image 1.
    v.PlotOriginX = 0, v.PlotEndX = 9, v.XUnitsPerPixel = 0.05f;
    v.PlotOriginY = 0, v.PlotEndY = 100, v.YUnitsPerPixel = 0.5f;
    Plot.PlotShowAxis = false;
    // The low byte is the red part, so this value is drawn as pure red.
    LayerCodes.LayerColors[1] = 0x0000FF;
    host_.images[1] = QImage(220, 220, QImage::Format_RGB32);
    host_.images[2] = QImage(220, 240, QImage::Format_RGB32);
    previous_ = SetLayerShowHost(&host_);
  }
  // The host is registered through a global pointer, so the previous one must be put back before
  // host_ is destroyed with the fixture.
  void TearDown() override { SetLayerShowHost(previous_); }
  std::unique_ptr<Project> project_;
  PanelHost host_;
  LayerShowHost* previous_ = nullptr;
};

TEST_F(LayerShowFormTest, CreateReportAndVelocitiesFromThePanel) {
  TestApplication();
  // The first boundary slopes from 20 ns at x = 0 to 29 ns at x = 9 with velocity 0.1; the second
  // is flat at 60 ns with velocity 0.08.
  const std::string p1 = WritePicks("TOP", "top", 1, 0.1f, Boundary([](int x) { return 20.0 + x; }));
  const std::string p2 = WritePicks("BASE", "base", 2, 0.08f, Boundary([](int x) { return 60.0; }));
  TLayerShowForm form;
  ScopedScriptedFileChooser chooser;
  ScopedScriptedPrompter prompter;

  // The form asks its host for the task during activation, so the task has to be set before
  // FormActivate; the same order holds for each change of task below.
  host_.task = TLayerShowTask::Create;
  form.FormActivate();
  EXPECT_FALSE(form.ReportOutput->isVisibleTo(&form));
  EXPECT_EQ(form.IncrementEdit->text(), "1");
  // The answer must be queued before the click, because the click asks the chooser for files at
  // once.
  chooser->answers.push_back({p1, p2});
  form.PickFileChoice->click();
  ASSERT_EQ(form.PickFilesListBox->count(), 2);
  // Index 1 selects layer velocities and ends up as kind 1 in the written header.
  form.VelocityChoice->SetItemIndex(1);
  form.FileNameEdit->setText("show");
  form.StartButton->click();
  EXPECT_TRUE(prompter->shown.empty());
  EXPECT_EQ(LayerShow.LayerShowFileName, Dirs.ProjectDirectory + "/LINEDATA/show.LAY");
  EXPECT_EQ(host_.redraws, 1);
  const ScriptResult read = RunTestScript("layer_show_layout.py", {"read", (project_->Root() / "LINEDATA" / "show.LAY").string()});
  ASSERT_EQ(read.exitCode, 0) << read.output;
  const QJsonObject show = QJsonDocument::fromJson(QByteArray::fromStdString(read.output)).object();
  EXPECT_EQ(show["kind"].toInt(), 1);
  EXPECT_EQ(show["records"].toArray().size(), 10);
  const QJsonArray e2 = show["records"].toArray()[3].toObject()["entries"].toObject()["2"].toArray();
  // Times are two-way, so half of each velocity counts: at x = 3 the first layer gives 23 * 0.05 =
  // 1.15 and the remaining 37 ns give 37 * 0.04 = 1.48, together 2.63.
  EXPECT_NEAR(e2[1].toDouble(), 23 * 0.05 + (60 - 23) * 0.04, 1e-5);  // integrated with the layer velocities
  EXPECT_EQ(show["codes"].toObject()["1,2"].toArray()[0].toString(), "base");
  // Boundary 1 at time 23 and x = 3 in image 1.
  EXPECT_EQ(host_.images[1].pixelColor(80, 56), QColor(Qt::red));

  host_.task = TLayerShowTask::Report;
  form.FormActivate();
  // Activation has filled in both layers of the show just created.
  EXPECT_EQ(form.ReportLayerEdit->text(), "1,2");
  form.FileNameEdit->setText("layers");
  form.SeparatorGroupBox->SetItemIndex(1);
  form.StartButton->click();
  // The report's name is turned into upper case, unlike the .VLA name further down, which stays as
  // typed. This matters where file names are case-sensitive.
  EXPECT_EQ(ReadAll(project_->Root() / "ASCII" / "LAYERS.REP"),
            ReadAll(GoldenFile("PANEL.REP")));
  // The report now exists under the name still in the field, so checking that name again must
  // bring up the notice.
  form.FileNameEditChange();
  EXPECT_EQ(form.FileNameExistLabel->text(), "file already exists");

  host_.task = TLayerShowTask::Velocity;
  form.FormActivate();
  form.FileNameEdit->setText("vel");
  // The increment is rounded to 2, and the field is rewritten to show the value really used.
  form.IncrementEdit->setText("2.4");
  form.StartButton->click();
  EXPECT_EQ(form.IncrementEdit->text(), "2");
  const std::string vla = ReadAll(project_->Root() / "ASCII" / "vel.VLA");
  EXPECT_EQ(vla.size(), 7u * 1113);  // two header lines, rows at 0, 2, ..., 8 (end 9 rounds to 5 rows)
  EXPECT_TRUE(prompter->shown.empty());
}

TEST_F(LayerShowFormTest, BatchReportsEachShowAndRestoresTheCurrentOne) {
  TestApplication();
  const std::string p1 = WritePicks("TOP", "top", 1, 0.1f, Boundary([](int x) { return 20.0 + x; }));
  // The two shows are made straight from the global settings, without the form, so that only the
  // batch itself is under test.
  LayerShow.LayerShowPickFiles = {p1};
  LayerShow.LayerShowStart = 0, LayerShow.LayerShowEnd = 9, LayerShow.LayerShowIncrement = 1;
  for (const char* n : {"A", "B"}) {
    LayerShow.LayerShowOutputName = Dirs.ProjectDirectory + "\\LINEDATA\\" + n + ".LAY";
    bool error = false;
    CreateLayerShowFromPicks(error);
    ASSERT_FALSE(error);
  }
  // No file of this name is made; the batch only has to put the name back after it has made other
  // shows current.
  LayerShow.LayerShowFileName = "EARLIER.LAY";
  // Blank beforehand, so the red pixel checked at the end must come from a redraw of one of the
  // batch's shows.
  host_.images[1].fill(Qt::white);
  TLayerShowForm form;
  host_.task = TLayerShowTask::Report;
  form.FormActivate();
  form.ReportLayerEdit->setText("1");
  form.SeparatorGroupBox->SetItemIndex(2);  // comma: still ".REP" in a batch
  ScopedScriptedFileChooser chooser;
  chooser->answers.push_back({(project_->Root() / "LINEDATA" / "A.LAY").string(),
                              (project_->Root() / "LINEDATA" / "B.LAY").string()});
  form.BatchStart->click();
  EXPECT_TRUE(fs::exists(project_->Root() / "ASCII" / "A.REP"));
  EXPECT_TRUE(fs::exists(project_->Root() / "ASCII" / "B.REP"));
  EXPECT_EQ(LayerShow.LayerShowFileName, "EARLIER.LAY");
  EXPECT_EQ(host_.images[1].pixelColor(80, 56), QColor(Qt::red));  // each show drawn before its report
}

// The comment file is the user's: the memo shows it, the report prints it,
// and a start saves what the memo holds (it used to save an empty list).
TEST_F(LayerShowFormTest, ReportCommentsComeFromTheirFileAndAreSavedFromTheMemo) {
  TestApplication();
  const std::string p1 = WritePicks("TOP", "top", 1, 0.1f, Boundary([](int x) { return 20.0 + x; }));
  LayerShow.LayerShowPickFiles = {p1};
  LayerShow.LayerShowStart = 0, LayerShow.LayerShowEnd = 9, LayerShow.LayerShowIncrement = 1;
  LayerShow.LayerShowOutputName = Dirs.ProjectDirectory + "\\LINEDATA\\A.LAY";
  bool error = false;
  CreateLayerShowFromPicks(error);
  ASSERT_FALSE(error);
  // Creating the show was given only an output name. The redraw and the report go by the current
  // file name, so it is set here before either runs.
  LayerShow.LayerShowFileName = LayerShow.LayerShowOutputName;
  host_.Redraw();
  const fs::path commentFile = project_->Root() / "ReportComment.Txt";
  { std::ofstream(commentFile, std::ios::binary) << "road B 12\r\nlane 2, north\r\n"; }

  TLayerShowForm form;
  ScopedScriptedPrompter prompter;
  host_.task = TLayerShowTask::Report;
  form.FormActivate();
  EXPECT_FALSE(form.ReportComment->isVisibleTo(&form));
  form.ReportComments->click();
  ASSERT_TRUE(form.ReportComment->isVisibleTo(&form));
  // The memo uses plain \n, and the file's final line end does not turn into an empty third line.
  EXPECT_EQ(form.ReportComment->toPlainText(), "road B 12\nlane 2, north");
  form.ReportLayerEdit->setText("1");
  form.FileNameEdit->setText("commented");
  form.StartButton->click();
  const std::string report = ReadAll(project_->Root() / "ASCII" / "COMMENTED.REP");
  // A search backwards from position 0 can only match at the very start, so this checks that the
  // report begins with the comment.
  EXPECT_EQ(report.rfind("road B 12", 0), 0u) << report.substr(0, 200);
  EXPECT_NE(report.find("\nlane 2, north"), std::string::npos);
  // The start has saved the memo over the file; the \r\n line ends and the closing one must come
  // back unchanged.
  EXPECT_EQ(ReadAll(commentFile), "road B 12\r\nlane 2, north\r\n");

  form.ReportComment->setPlainText("checked 2026");
  form.StartButton->click();
  // The memo text has no line end, but each saved line gets one.
  EXPECT_EQ(ReadAll(commentFile), "checked 2026\r\n");

  // Shown again with the box already ticked: the file is read at activation.
  { std::ofstream(commentFile, std::ios::binary) << "edited outside\r\n"; }
  form.FormActivate();
  EXPECT_TRUE(form.ReportComment->isVisibleTo(&form));
  EXPECT_EQ(form.ReportComment->toPlainText(), "edited outside");

  form.ReportComments->click();  // unticked: the file is left alone
  EXPECT_FALSE(form.ReportComment->isVisibleTo(&form));
  form.StartButton->click();
  EXPECT_EQ(ReadAll(commentFile), "edited outside\r\n");
  EXPECT_TRUE(prompter->shown.empty());
}

TEST_F(LayerShowFormTest, TheVelocityRunWaitsAtAConstructionChangeForNewVelocities) {
  TestApplication();
  // The third of five traces, at position 2, has marker 101, which refers to the first line of the
  // comment text.
  project_->WriteMarkedProfile("ROAD", {0, 0, 101, 0, 0}, "construction change 1\r\n");
  ScopedScriptedPrompter prompter;
  TLayerShowForm form;
  host_.task = TLayerShowTask::Velocity;
  form.FormActivate();
  form.FileNameEdit->setText("road");
  form.UseConstructionChanges->setChecked(true);
  form.LayerShowColorEdit->setValue(1);
  form.LayerVelocityEdit->setText("0.1");
  // The user reads the list, types a new velocity into the still usable window and closes the list.
  std::vector<QString> seen;
  // This has to be set up before the start button is clicked, because that click does not return
  // until the run is over. The condition holds once the list is visible with its "okay" button,
  // and the action then plays the user.
  WhenWaitingForUser([&] { return form.ListBox1->isVisibleTo(&form) && form.ExitListBox1->text() == "okay"; }, [&] {
    seen.push_back(form.ListBox1->item(form.ListBox1->count() - 1)->text());
    // The list lies over the control panel, not over the velocity box.
    EXPECT_FALSE(form.ControlPanel->isVisibleTo(&form));
    EXPECT_TRUE(form.LayerVelocityEdit->isVisibleTo(&form));
    form.LayerVelocityEdit->setText("0.2");
    // Closing the list ends the wait; the velocity typed just before is the one the run goes on
    // with.
    form.ExitListBox1->click();
  });
  form.StartButton->click();
  // One entry means that the run stopped exactly once, at the single marked trace.
  EXPECT_EQ(seen, std::vector<QString>{"1. construction change found - please enter new velocities"});
  const std::string v = ReadAll(project_->Root() / "ASCII" / "road.VLA");
  ASSERT_EQ(v.size(), 7u * 1113);
  EXPECT_EQ(v.substr(3 * 1113, 21), "      1.00      0.100");
  EXPECT_EQ(v.substr(4 * 1113, 21), "      2.00      0.200");
  // Afterwards the list shows the written file.
  EXPECT_TRUE(form.ListBox1->isVisibleTo(&form));
  // One line naming the output file, then the seven lines of the file.
  ASSERT_EQ(form.ListBox1->count(), 1 + 7);
  EXPECT_EQ(form.ListBox1->item(0)->text().toStdString(), "output on file " + Dirs.ProjectDirectory + "/ASCII/road.VLA");
  // The button that let the run continue now only hides the list, and its caption tells the two
  // uses apart.
  EXPECT_EQ(form.ExitListBox1->text(), "close");
  form.ExitListBox1->click();
  EXPECT_FALSE(form.ListBox1->isVisibleTo(&form));
}

TEST_F(LayerShowFormTest, SummaryCommentDataTakesThePlaceOfTheSpacedRows) {
  TestApplication();
  TLayerShowForm form;
  host_.task = TLayerShowTask::Report;
  form.FormActivate();
  // Both boxes start ticked so that the click on the summary has something to untick.
  form.ReportConstructionData->setChecked(true);
  form.ReportMarkerComments->setChecked(true);
  form.SummaryConstructionData->click();
  EXPECT_FALSE(form.ReportConstructionData->isChecked());
  EXPECT_FALSE(form.ReportMarkerComments->isChecked());
  EXPECT_FALSE(form.ReportMarkerComments->isEnabled());
  EXPECT_FALSE(form.DistanceGroupPanel->isVisibleTo(&form));
  EXPECT_TRUE(form.SummaryAverageBox->isVisibleTo(&form));
  EXPECT_TRUE(form.SummaryConstructionRezero->isEnabled());
  // The exclusion works in both directions: choosing the spaced rows drops the summary again.
  form.ReportConstructionData->click();
  EXPECT_FALSE(form.SummaryConstructionData->isChecked());
  // One click turns the summary on and the next turns it off, after which the spacing panel and
  // the marker comments must be available again.
  form.SummaryConstructionData->click();
  form.SummaryConstructionData->click();
  EXPECT_TRUE(form.DistanceGroupPanel->isVisibleTo(&form));
  EXPECT_TRUE(form.ReportMarkerComments->isEnabled());
  EXPECT_FALSE(form.SummaryConstructionCheckForSingleValues->isEnabled());
  EXPECT_FALSE(form.SummaryAverageBox->isVisibleTo(&form));
  // The 2D face offers neither the sections nor the amplitude norms.
  GlobalSettings.Lumox2DMode = true;
  // An amplitude choice that the 2D mode does not offer; the activation has to move it to index 3
  // instead of keeping a hidden selection.
  form.AmplitudeOutput->SetItemIndex(0);
  form.FormActivate();
  EXPECT_FALSE(form.SummaryConstructionData->isVisibleTo(&form));
  EXPECT_FALSE(form.BatchStart->isVisibleTo(&form));
  EXPECT_EQ(form.AmplitudeOutput->ItemIndex(), 3);
  EXPECT_TRUE(form.ReportStatisticSummary->isVisibleTo(&form));
}

}  // namespace
