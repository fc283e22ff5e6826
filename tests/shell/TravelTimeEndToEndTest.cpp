// From the main window into the travel-time analysis: two pick files of a
// refraction survey are loaded, one shot's head waves assigned with the
// mouse, the layer combined and saved, the assignment undone, and the
// window comes back empty after closing.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QJsonArray>
#include <QLabel>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <tuple>

#include "ModalCloser.h"
#include "core/TextRoutines.h"
#include "modelling/window/ModellingForm.h"
#include "state/ProgramFontState.h"
#include "platform/FileChooser.h"
#include "platform/RadioGroup.h"
#include "shell/MainWindow.h"
#include "shell/ShellFixture.h"
#include "shell/Startup.h"
#include "state/GlobalSettings.h"
#include "state/LayerModel.h"
#include "picking/PickFiles.h"
#include "state/CubeViewState.h"
#include "state/PickState.h"
#include "state/ProfileState.h"
#include "state/Volume3DState.h"
#include "state/TravelTimeState.h"
#include "support/ProfileFixture.h"
#include "support/PythonScript.h"
#include "traveltime/TravelTimeAnalysisForm.h"
#include "volume3d/pointview/Cube3DForm.h"
#include "volume3d/display/PointPlot3DModel.h"
#include "volume3d/pointview/PointPlot3D.h"

namespace {

void FlushDeletes() {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QApplication::processEvents();
}

// The main window, a project holding the survey's pick files, the file
// chooser and the travel-time window.
struct SurveyWindow {
  std::unique_ptr<TVorlenWin> win;
  vtest::ProfileFixture project;
  std::filesystem::path lineData;
  ScopedScriptedFileChooser chooser;
  QPointer<TTravelTimeAnalysisForm> w;
};

class TravelTimeEndToEnd : public ShellTest {
 protected:
  // Opens the window; with File, "load" reads that file of the survey. False
  // when a step failed.
  bool Open(SurveyWindow& s, const char* File);
};

// The label that names an edit.
QLabel* LabelOf(QLineEdit* e) { return e->parentWidget()->findChild<QLabel*>(e->objectName() + "Label"); }

// Indices of shot 1's head-wave picks (receivers 30 m and more from it).
std::vector<int32_t> ShotOneHeadWaves() {
  std::vector<int32_t> found;
  const TPickList& set = TravelTime.Sets[kTravelTimes];
  for (int32_t i = 1; i <= TravelTime.Counts[kTravelTimes]; ++i)
    if (set.Pick(i).Tag == 1 && set.Pick(i).ReceiverX >= 30) found.push_back(i);
  return found;
}

// The current project with the survey's two pick files in its LINEDATA
// folder; empty when they could not be written.
std::filesystem::path SurveyProject(vtest::ProfileFixture& project) {
  project.MakeCurrentProject();
  const std::filesystem::path lineData = project.root() / "LINEDATA";
  std::filesystem::create_directories(lineData);
  const ScriptResult written = RunTestScript("refraction_survey.py", {"write", lineData.string()});
  EXPECT_EQ(written.exitCode, 0) << written.output;
  return written.exitCode == 0 ? lineData : std::filesystem::path();
}

QPoint PixelOf(int32_t index) {
  const TravelTimeViewState& v = TravelTime.View;
  int32_t x = 0, y = 0;
  TravelTimePickPixel(TravelTime.Sets[kTravelTimes].Pick(index), v, v.MarginLeft, v.MarginTop, x, y);
  return {x, y};
}

bool TravelTimeEndToEnd::Open(SurveyWindow& s, const char* File) {
  Startup.ApplicationTitle = "Vorlen-Win";
  s.win = std::make_unique<TVorlenWin>(programDir().string(), settingsDir().string());
  s.lineData = SurveyProject(s.project);
  if (s.lineData.empty()) return false;
  for (const char* folder : {"ASCII", "MODEL"}) std::filesystem::create_directories(s.project.root() / folder);
  s.win->traveltimeanalysis1->trigger();
  s.w = TravelTimeAnalysisForm();
  if (!s.w) return false;
  if (!File) return true;
  s.chooser->answers.push_back({(s.lineData / File).string()});
  s.w->LoadButton->click();
  return TravelTime.Counts[kTravelTimes] == 88;
}

TEST_F(TravelTimeEndToEnd, LoadAssignCombineSaveUndoAndReopen) {
  Startup.ApplicationTitle = "Vorlen-Win";
  auto win = std::make_unique<TVorlenWin>(programDir().string(), settingsDir().string());
  vtest::ProfileFixture project;
  const std::filesystem::path lineData = SurveyProject(project);
  ASSERT_FALSE(lineData.empty());

  ScopedScriptedFileChooser chooser;
  chooser->answers.push_back({(lineData / "survey_a.PCK").string(), (lineData / "survey_b.PCK").string()});
  win->traveltimeanalysis1->trigger();
  QPointer<TTravelTimeAnalysisForm> w = TravelTimeAnalysisForm();
  ASSERT_TRUE(w);
  EXPECT_TRUE(win->ButtonTravelTimeAnalysis->isChecked());
  w->resize(1000, 700);
  QApplication::processEvents();

  w->LoadButton->click();
  ASSERT_EQ(TravelTime.Counts[kTravelTimes], 88) << "every pick of both files";
  const std::vector<int32_t> head = ShotOneHeadWaves();
  ASSERT_GE(head.size(), 3u);
  for (int32_t i : head) ASSERT_EQ(TravelTime.Sets[kTravelTimes].Pick(i).Code, 0);

  // Press on the first head-wave pick of shot 1, release on its last.
  w->LayerNumberEdit->setValue(2);
  w->SpeedAssign->click();
  QTest::mousePress(w->Image1, Qt::LeftButton, {}, PixelOf(head.front()));
  QTest::mouseRelease(w->Image1, Qt::LeftButton, {}, PixelOf(head.back()));
  for (int32_t i : head) EXPECT_EQ(TravelTime.Sets[kTravelTimes].Pick(i).Code, 2) << "pick " << i;

  w->SpeedCombine->click();
  ASSERT_TRUE(w->combine1->isChecked());
  w->ForwardShotNoEdit->setText("1");
  w->ReverseShotNoEdit->setText("5");
  w->GenerateCombinePicks->click();
  ASSERT_GT(Picks.PickCount2, 0);
  {
    QJsonArray forward, reverse;
    const TProfileFrame frame = TravelTimeFrame(TravelTime.View);
    for (int32_t i = 1; i <= Picks.PickCount2; ++i) {
      const TPickRecord& p = Picks.PickList2.Pick(i);
      (p.Tag == 1 ? forward : reverse).append(QJsonArray{frame.DistanceOf(p.ReceiverX, p.ReceiverY), p.Time});
    }
    const std::filesystem::path curve = project.root() / "curve.json";
    std::ofstream(curve) << QJsonDocument(QJsonObject{{"forward", forward}, {"reverse", reverse}}).toJson().toStdString();
    const ScriptResult checked = RunTestScript("refraction_survey.py", {"check", curve.string()});
    EXPECT_EQ(checked.exitCode, 0) << checked.output;
  }

  prompter_->inputs = {"layer2"};
  w->SaveCombineButton->click();
  const ScriptResult read = RunTestScript("pick_layout.py", {"read", (lineData / "layer2.PCK").string(), "84"});
  ASSERT_EQ(read.exitCode, 0) << read.output;
  const QJsonObject stored = QJsonDocument::fromJson(QByteArray::fromStdString(read.output)).object();
  const QJsonArray storedPicks = stored["picks"].toArray();
  ASSERT_EQ(storedPicks.size(), Picks.PickCount2);
  for (int32_t i = 1; i <= Picks.PickCount2; ++i) {
    const QJsonObject p = storedPicks[i - 1].toObject();
    EXPECT_DOUBLE_EQ(p["Time"].toDouble(), Picks.PickList2.Pick(i).Time) << i;
    EXPECT_DOUBLE_EQ(p["ReceiverX"].toDouble(), Picks.PickList2.Pick(i).ReceiverX) << i;
    EXPECT_EQ(p["Tag"].toInt(), Picks.PickList2.Pick(i).Tag) << i;
  }

  // Undo returns to the set before the last press on the plot.
  w->Undo1->trigger();
  for (int32_t i : ShotOneHeadWaves()) EXPECT_EQ(TravelTime.Sets[kTravelTimes].Pick(i).Code, 0) << "pick " << i;

  w->close();
  FlushDeletes();
  EXPECT_FALSE(TravelTimeAnalysisForm());
  EXPECT_FALSE(win->ButtonTravelTimeAnalysis->isChecked());
  EXPECT_EQ(TravelTime.Counts[kTravelTimes], 0);

  win->traveltimeanalysis1->trigger();
  ASSERT_TRUE(TravelTimeAnalysisForm());
  EXPECT_EQ(TravelTime.Counts[kTravelTimes], 0);
  EXPECT_EQ(Picks.PickCount2, 0);
  TravelTimeAnalysisForm()->close();
  FlushDeletes();
}

// The panel's project-directory button opens the project dialog, and the
// "E&xit" item of the menu bar closes the window like "&Exit" of the file menu.
TEST_F(TravelTimeEndToEnd, ProjectDirButtonAndMenuBarExit) {
  Startup.ApplicationTitle = "Vorlen-Win";
  auto win = std::make_unique<TVorlenWin>(programDir().string(), settingsDir().string());
  vtest::ProfileFixture project;
  project.MakeCurrentProject();
  win->traveltimeanalysis1->trigger();
  QPointer<TTravelTimeAnalysisForm> w = TravelTimeAnalysisForm();
  ASSERT_TRUE(w);
  QString caption;
  CloseNextModalWindow(caption);
  w->ProjectDirSpeedButton->click();
  EXPECT_EQ(caption, "project directory");
  ASSERT_EQ(w->exit3->text(), "E&xit");
  EXPECT_TRUE(w->menuBar()->actions().contains(w->exit3));
  w->exit3->trigger();
  FlushDeletes();
  EXPECT_FALSE(TravelTimeAnalysisForm());
  EXPECT_FALSE(win->ButtonTravelTimeAnalysis->isChecked());
}

// Velocity lines dragged in "v" mode stay on the plot, each labelled with
// its velocity below and right of its middle, while the next one is drawn.
TEST_F(TravelTimeEndToEnd, VelocityLinesStayWithTheirLabels) {
  Startup.ApplicationTitle = "Vorlen-Win";
  auto win = std::make_unique<TVorlenWin>(programDir().string(), settingsDir().string());
  vtest::ProfileFixture project;
  const std::filesystem::path lineData = SurveyProject(project);
  ASSERT_FALSE(lineData.empty());
  ScopedScriptedFileChooser chooser;
  chooser->answers.push_back({(lineData / "survey_a.PCK").string()});
  win->traveltimeanalysis1->trigger();
  QPointer<TTravelTimeAnalysisForm> w = TravelTimeAnalysisForm();
  ASSERT_TRUE(w);
  w->resize(1000, 700);
  QApplication::processEvents();
  w->LoadButton->click();
  ASSERT_GT(TravelTime.Counts[kTravelTimes], 0);
  ASSERT_GT(w->Image1->width(), 400);
  ASSERT_GT(w->Image1->height(), 330);

  w->Line2PointsAdaptation->click();
  ASSERT_TRUE(w->Line2PointsAdaptation->isChecked());
  const auto drag = [&](QPoint from, QPoint to) {
    QTest::mousePress(w->Image1, Qt::LeftButton, {}, from);
    QTest::mouseMove(w->Image1, (from + to) / 2);
    QTest::mouseMove(w->Image1, to);
    QTest::mouseRelease(w->Image1, Qt::LeftButton, {}, to);
  };
  const auto dark = [](const QImage& image, int x, int y) { return qGray(image.pixel(x, y)) < 100; };

  drag({150, 100}, {350, 200});
  const QImage clean = w->Image1Work;
  std::vector<QPoint> firstLine;
  for (int x = 160; x <= 220; x += 10) {
    const int y = 100 + (x - 150) / 2;
    if (!dark(clean, x, y)) firstLine.push_back({x, y});
  }
  ASSERT_FALSE(firstLine.empty());

  // A level second line: its label lies below the line, nothing is written above it.
  drag({150, 300}, {350, 300});
  const QImage& shown = w->Image1->Picture;
  for (QPoint p : firstLine) EXPECT_TRUE(dark(shown, p.x(), p.y())) << "first line lost at " << p.x() << "," << p.y();
  std::string text;
  FloatToTextShort(text, w->AdaptationVelocity);
  const QFontMetrics m(ProgramFonts.TextFont.Font, &w->Image1->Picture);
  const int textWidth = m.horizontalAdvance(QString::fromStdString(text));
  int changedAbove = 0, changedBelow = 0;
  for (int x = 252; x < 250 + textWidth; ++x) {
    for (int y = 300 - m.height(); y <= 297; ++y) changedAbove += shown.pixel(x, y) != clean.pixel(x, y);
    for (int y = 303; y < 300 + m.height(); ++y) changedBelow += shown.pixel(x, y) != clean.pixel(x, y);
  }
  EXPECT_EQ(changedAbove, 0);
  EXPECT_GT(changedBelow, 0);
  w->close();
  FlushDeletes();
}

// The edit menu's commands on the whole survey: a zero-time pick at every
// shot (raised by the shot shift), one pick file per shot named from the
// shot's position, and the midpoint form of every pick.
TEST_F(TravelTimeEndToEnd, EditMenuZeroTimesSingleShotFilesAndCmpSort) {
  SurveyWindow s;
  ASSERT_TRUE(Open(s, "survey.PCK"));
  TTravelTimeAnalysisForm* w = s.w;
  const int32_t loaded = TravelTime.Counts[kTravelTimes];

  w->ShiftShotTopography->setChecked(true);
  w->ShiftShotTopographyEdit->setText("1.5");
  w->InsertZero1->trigger();
  ASSERT_EQ(TravelTime.Counts[kTravelTimes], loaded + 5) << "one zero time per shot";
  std::map<double, int> perShot;
  for (int32_t i = 1; i <= TravelTime.Counts[kTravelTimes]; ++i) {
    const TPickRecord& p = TravelTime.Sets[kTravelTimes].Pick(i);
    ++perShot[p.ShotX];
    if (p.ReceiverX != p.ShotX) continue;
    EXPECT_EQ(p.Time, 0) << p.ShotX;
    EXPECT_EQ(p.Code, 0) << p.ShotX;
    EXPECT_DOUBLE_EQ(p.ReceiverZ, 1.5) << p.ShotX;
  }
  ASSERT_EQ(perShot.size(), 5u);

  // The names take the first four characters of the edit's text: a letter
  // beyond ASCII among them is taken whole.
  const struct {
    const char* edit;
    const char* start;
  } names[] = {{"SURVEY", "SURV"}, {"Mor\xC3\xA4ne", "Mor\xC3\xA4"}};
  for (const auto& n : names) {
    SCOPED_TRACE(n.edit);
    w->FileNameEdit->setText(QString::fromUtf8(n.edit));
    prompter_->inputs = {"1"};
    w->generatesingleshottraveltimes1->trigger();
    for (const auto& [shot, count] : perShot) {
      const std::string name = n.start + std::string(shot < 100 ? (shot < 10 ? "000" : "00") : "0") +
                               std::to_string(int(shot)) + ".PCK";
      const ScriptResult read = RunTestScript("pick_layout.py", {"read", (s.lineData / name).string(), "84"});
      ASSERT_EQ(read.exitCode, 0) << name << read.output;
      const QJsonArray stored =
          QJsonDocument::fromJson(QByteArray::fromStdString(read.output)).object()["picks"].toArray();
      EXPECT_EQ(stored.size(), count) << name;
      for (const QJsonValue& p : stored) EXPECT_EQ(p.toObject()["ShotX"].toDouble(), shot) << name;
    }
  }

  // Bin 0: exact midpoints, the offset kept with its sign turned.
  std::vector<std::tuple<double, double, double>> expected, found;
  for (int32_t i = 1; i <= TravelTime.Counts[kTravelTimes]; ++i) {
    const TPickRecord& p = TravelTime.Sets[kTravelTimes].Pick(i);
    const double mid = (p.ShotX + p.ReceiverX) / 2;
    expected.emplace_back(mid, mid + (p.ShotX - p.ReceiverX), p.Time);
  }
  prompter_->inputs = {"0"};
  w->CMPsort1->trigger();
  ASSERT_EQ(TravelTime.Counts[kTravelTimes], loaded + 5);
  for (int32_t i = 1; i <= TravelTime.Counts[kTravelTimes]; ++i) {
    const TPickRecord& p = TravelTime.Sets[kTravelTimes].Pick(i);
    found.emplace_back(p.ShotX, p.ReceiverX, p.Time);
    EXPECT_EQ(p.Code, 0);
  }
  std::sort(expected.begin(), expected.end());
  std::sort(found.begin(), found.end());
  EXPECT_EQ(found, expected);
  w->close();
  FlushDeletes();
}

// "wavefront-inversion" in combine mode: layer 1 builds the start model from
// the direct waves and shows it in the modelling window; another layer only
// hands the combined picks over.
TEST_F(TravelTimeEndToEnd, WavefrontInversionButtonHandsTheModelToTheModellingWindow) {
  SurveyWindow s;
  ASSERT_TRUE(Open(s, "survey.PCK"));
  TTravelTimeAnalysisForm* w = s.w;
  EXPECT_FALSE(w->SpeedWavefrontInversion->isEnabled());
  w->SpeedCombine->click();
  ASSERT_TRUE(w->SpeedWavefrontInversion->isEnabled());
  w->LayerNumberEdit->setValue(1);
  w->SpeedWavefrontInversion->click();

  TModellingForm* m = ModellingFormInstance();
  ASSERT_TRUE(m);
  EXPECT_TRUE(m->isVisible());
  EXPECT_EQ(GlobalSettings.ModellingStartRequest, 0) << "the modelling window took the start model";
  EXPECT_EQ(m->WaveTypeBox->currentText(), "seismic(elastic)");
  EXPECT_FALSE(m->TopographyBox->isChecked());
  ASSERT_TRUE(LayerModels.CurrentModel);
  const TLayerModel& model = *LayerModels.CurrentModel;
  EXPECT_EQ(model.XMin, 0);
  EXPECT_EQ(model.XMax, 240);
  EXPECT_EQ(model.WaveType, kWaveSeismic);
  const TLayerSlot& layer = model.Layers[1];
  // The outer shots have one branch each, the first point a twin and the
  // last point is repeated: 2 + 3 x 2 + 1 + 1.
  ASSERT_EQ(layer.PointCount, 10);
  for (int k = 1; k <= layer.PointCount; ++k)
    EXPECT_NEAR(layer.Points[size_t(k)].Parameter[1], 500, 1) << "direct wave, 0.5 m/ms, point " << k;
  const int points = layer.PointCount;

  s.chooser->answers.push_back({});
  w->LayerNumberEdit->setValue(2);
  w->wavefrontinversion1->trigger();
  EXPECT_EQ(GlobalSettings.ModellingStartRequest, 1);
  EXPECT_EQ(LayerModels.CurrentModel->Layers[1].PointCount, points) << "layer 2 leaves the model alone";
  w->close();
  m->close();
  FlushDeletes();
}

// "Time Term interpretation" loads the layer's travel times and "start"
// solves them: over a flat refractor the velocity is the refractor's and
// every receiver carries half the intercept time; the result is listed and
// shown in the 3D point view.
TEST_F(TravelTimeEndToEnd, TimeTermsFromTheMenuSolveTheFlatRefractor) {
  SurveyWindow s;
  ASSERT_TRUE(Open(s, nullptr));
  TTravelTimeAnalysisForm* w = s.w;
  w->LayerNumberEdit->setValue(2);
  s.chooser->answers.push_back({(s.lineData / "survey.PCK").string()});
  w->N3Dtimeterminterpretation1->trigger();
  ASSERT_EQ(TravelTime.Counts[kTravelTimes], 88);
  ASSERT_FALSE(w->TimeTermBox->isHidden());
  QLabel* firstVelocity = LabelOf(w->TimeTermFirstLayerVelocity);
  QLabel* maxTime = LabelOf(w->TimeTermMaxTimeForFirstVel);
  ASSERT_TRUE(firstVelocity && maxTime);
  w->TimeTermAutoVelocityAnalyse->click();
  EXPECT_EQ(w->TimeTermRecsShots->ItemIndex(), 1);
  EXPECT_FALSE(w->TimeTermRecsShots->isEnabled());
  EXPECT_FALSE(firstVelocity->isEnabled());
  EXPECT_FALSE(w->TimeTermFirstLayerVelocity->isEnabled());
  EXPECT_TRUE(maxTime->isEnabled());
  w->TimeTermAutoVelocityAnalyse->click();
  EXPECT_TRUE(firstVelocity->isEnabled());
  EXPECT_FALSE(maxTime->isEnabled());
  EXPECT_FALSE(w->TimeTermMaxTimeForFirstVel->isEnabled());
  w->TimeTermRecsShots->SetItemIndex(0);
  w->FileNameEdit->setText("FLAT");
  w->TimeTermStart->click();

  EXPECT_TRUE(w->TimeTermBox->isHidden());
  ASSERT_TRUE(Cube3DForm());
  EXPECT_TRUE(Cube3DForm()->isVisible());
  ASSERT_EQ(w->ListBox1->count(), 2 + 25) << "name, velocity, every receiver position";
  EXPECT_NEAR(w->ListBox1->item(1)->text().toDouble(), 2000, 0.5) << "2 m/ms shown in m/s";
  const double halfIntercept = 10 * std::sqrt(1 - 0.25 * 0.25) / 0.5;
  ASSERT_EQ(Picks.PickCount2, 25);
  for (int32_t u = 1; u <= Picks.PickCount2; ++u) {
    EXPECT_NEAR(Picks.PickList2.Pick(u).Time, halfIntercept, 1e-3) << "receiver " << u;
    EXPECT_EQ(Picks.PickList2.Pick(u).ReceiverX, 10.0 * (u - 1));
  }
  Cube3DForm()->close();
  w->close();
  FlushDeletes();
}

// The time terms' point view draws the combined picks in the grid of their
// own extent, without a cube and without touching the program's profile:
// over the flat survey line (every y 0) and over the same survey laid
// diagonally (y = x / 4, so 0..60 m). Each point lies within a cell of its
// place on the 200-point axes; "load" draws them again.
TEST_F(TravelTimeEndToEnd, TimeTermPointViewDrawsTheCombinedPicksWithoutACube) {
  for (const double slope : {0.0, 0.25}) {
    SCOPED_TRACE(slope);
    SurveyWindow s;
    ASSERT_TRUE(Open(s, nullptr));
    TTravelTimeAnalysisForm* w = s.w;
    // The survey written again through the program's pick files, laid on y = slope x.
    int32_t count = 0;
    TPickList list;
    bool error = false;
    std::string name = (s.lineData / "survey.PCK").string();
    LoadPickFile(count, list, error, name, true, false, false, 0, false);
    ASSERT_FALSE(error);
    for (int32_t i = 1; i <= count; ++i) {
      TPickRecord& p = list.Pick(i);
      p.ShotY = slope * p.ShotX;
      p.ReceiverY = slope * p.ReceiverX;
    }
    SavePickFile(count, list, error, "laid");
    ASSERT_FALSE(error);
    const float traceIncrement = Profile.TraceIncrement;
    const auto samples = Profile.NumberOfSamples;

    w->LayerNumberEdit->setValue(2);
    s.chooser->answers.push_back({(s.lineData / "laid.PCK").string()});
    w->N3Dtimeterminterpretation1->trigger();
    ASSERT_EQ(TravelTime.Counts[kTravelTimes], 88);
    w->TimeTermRecsShots->SetItemIndex(0);
    w->FileNameEdit->setText("LAID");
    w->TimeTermStart->click();

    TCube3DForm* view = Cube3DForm();
    ASSERT_TRUE(view);
    EXPECT_EQ(CubeView.Cube3DPlotKind, 3);
    EXPECT_FALSE(Volume3D.Data3DLoaded) << "no cube is claimed";
    EXPECT_EQ(Profile.TraceIncrement, traceIncrement);
    EXPECT_EQ(Profile.NumberOfSamples, samples);
    const int32_t n = Picks.PickCount2;
    ASSERT_EQ(n, 25);
    double lo[3] = {1e30, 1e30, 0}, hi[3] = {-1e30, -1e30, -1e30};
    for (int32_t u = 1; u <= n; ++u) {
      const TPickRecord& p = Picks.PickList2.Pick(u);
      const double v[3] = {p.ShotX, p.ShotY, p.Time};
      for (int a = 0; a < 3; ++a) lo[a] = std::min(lo[a], v[a]), hi[a] = std::max(hi[a], v[a]);
    }
    // Where a value lies on 200 points over its range; a flat range is one point.
    auto place = [&](int a, double v) { return hi[a] > lo[a] ? 1 + 199 * (v - lo[a]) / (hi[a] - lo[a]) : 1.0; };
    for (const bool reload : {false, true}) {
      SCOPED_TRACE(reload ? "load" : "start");
      if (reload) view->LoadData->click();
      EXPECT_EQ(view->NrOfPointsFound->text(), "25");
      const TPointPlot3DModel& plot = view->Rot3D1->Plot;
      ASSERT_EQ(plot.Marks().size(), size_t(n));
      for (int32_t u = 1; u <= n; ++u) {
        const TPickRecord& p = Picks.PickList2.Pick(u);
        // The plot holds its component coordinates: back to grid points.
        const TPointPlotMark& m = plot.Marks()[size_t(u - 1)];
        EXPECT_NEAR(m.Z / plot.ScaleFactZ + plot.OriginZ, place(0, p.ShotX), 1.0) << u;
        EXPECT_NEAR(m.Y / plot.ScaleFactY + plot.OriginY, place(1, p.ShotY), 1.0) << u;
        EXPECT_NEAR(m.X / plot.ScaleFactX + plot.OriginX, place(2, p.Time), 1.0) << u;
      }
    }
    view->close();
    w->close();
    FlushDeletes();
  }
}

// The coordinate commands: distances along the ground placed on an x-z
// profile (altitudes turned into depths), undone; a time shift of shots 3..5;
// receivers moved onto the shot line.
TEST_F(TravelTimeEndToEnd, CoordinateEditsFromTheirMenusAndPanels) {
  SurveyWindow s;
  ASSERT_TRUE(Open(s, "survey.PCK"));
  TTravelTimeAnalysisForm* w = s.w;
  // A slope of 50 m along the ground up to x = 30, then level.
  const std::filesystem::path xz = s.project.root() / "ASCII" / "slope.txt";
  std::ofstream(xz, std::ios::binary) << "x z\r\n30;140\r\n0,100\r\n1000\t140\r\n";
  const std::vector<TPickRecord> loaded(TravelTime.Sets[kTravelTimes].Picks.begin(),
                                        TravelTime.Sets[kTravelTimes].Picks.begin() + 88);

  w->applytopography1->trigger();
  ASSERT_FALSE(w->ApplyXZTopographyGroupBox->isHidden());
  QLabel* refLevel = LabelOf(w->ApplyXZ_Reflevel_Edit);
  ASSERT_TRUE(refLevel);
  EXPECT_FALSE(refLevel->isEnabled());
  EXPECT_FALSE(w->ApplyXZ_Reflevel_Edit->isEnabled());
  w->ApplyXZ_ConvertAltitudesToDepths->click();
  EXPECT_TRUE(refLevel->isEnabled());
  EXPECT_TRUE(w->ApplyXZ_Reflevel_Edit->isEnabled());
  w->ApplyXZ_Reflevel_Edit->setText("100");
  s.chooser->answers.push_back({xz.string()});
  w->ApplyXZ_Start->click();
  EXPECT_TRUE(w->ApplyXZTopographyGroupBox->isHidden());
  EXPECT_FALSE(w->applytopography1->isChecked());
  const struct {
    double along, x, depth;
  } placed[] = {{0, 0, 0}, {10, 6, -8}, {60, 40, -40}, {240, 220, -40}};
  for (int32_t i = 1; i <= TravelTime.Counts[kTravelTimes]; ++i) {
    const TPickRecord &p = TravelTime.Sets[kTravelTimes].Pick(i), &before = loaded[size_t(i - 1)];
    for (const auto& c : placed) {
      if (before.ReceiverX == c.along) {
        EXPECT_NEAR(p.ReceiverX, c.x, 1e-9) << c.along;
        EXPECT_NEAR(p.ReceiverZ, c.depth, 1e-9) << c.along;
      }
      if (before.ShotX == c.along) EXPECT_NEAR(p.ShotX, c.x, 1e-9) << c.along;
    }
  }
  w->Undo1->trigger();
  for (int32_t i = 1; i <= 88; ++i) EXPECT_EQ(TravelTime.Sets[kTravelTimes].Pick(i).ReceiverX, loaded[size_t(i - 1)].ReceiverX);

  w->MoveEdit->setText("2.5");
  w->MoveStartShot->setText("3");
  w->MoveEndShot->setText("5");
  w->MoveShots->click();
  for (int32_t i = 1; i <= 88; ++i) {
    const TPickRecord& p = TravelTime.Sets[kTravelTimes].Pick(i);
    EXPECT_DOUBLE_EQ(p.Time, loaded[size_t(i - 1)].Time + (p.Tag >= 3 && p.Tag <= 5 ? 2.5 : 0)) << "shot " << p.Tag;
  }

  // A receiver 30 m off the line at 40 m along it lies 50 m from shot 0.
  TPickRecord& moved = TravelTime.Sets[kTravelTimes].Pick(1);
  moved.ShotX = 0;
  moved.ShotY = 5;
  moved.ReceiverX = 40;
  moved.ReceiverY = 35;
  moved.Time = 999;
  w->correctlateraloffset1->trigger();
  const auto& after = TravelTime.Sets[kTravelTimes].Picks;
  const auto off = std::find_if(after.begin(), after.end(), [](const TPickRecord& p) { return p.Time == 999; });
  ASSERT_NE(off, after.end());
  EXPECT_DOUBLE_EQ(off->ReceiverX, 50);
  EXPECT_EQ(off->ReceiverY, 0);
  EXPECT_EQ(off->ShotY, 0);
  for (const TPickRecord& p : after) EXPECT_EQ(p.ReceiverY, 0);
  w->close();
  FlushDeletes();
}

}  // namespace
