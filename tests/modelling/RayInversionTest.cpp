/*
 * Drives the modelling window's ray inversion and related tools as a user would, by setting
 * widgets, answering scripted prompts and clicking buttons, then checks the resulting layer,
 * report files and global state. For the adaptation tests a flat model is built first, the window
 * opened, synthetic reflection picks loaded through the file dialog, and the adaptation clicked
 * last. The other tests check the fixed-width ray report and the regression form directly. Much of
 * the state is global, such as LayerModels, RayRuns and EditValueTable, so each test sets what it
 * relies on before acting.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "ModellingFixture.h"
#include "modelling/runs/CheckRayReport.h"
#include "modelling/runs/RayRunDriver.h"
#include "modelling/runs/WavefrontInversion.h"
#include "modelling/window/LinearRegressionForm.h"
#include "modelling/window/ModellingForm.h"
#include "picking/PickFiles.h"
#include "platform/FileChooser.h"
#include "state/EditValueTable.h"
#include "state/RayRunState.h"
#include "state/TraceBuffers.h"
#include "support/TestApplication.h"

namespace fs = std::filesystem;

namespace {

class RayInversionTest : public mtest::ModellingTest {
 protected:
  void SetUp() override {
    ModellingTest::SetUp();
    TestApplication();
    // LoadReflectionPicks later names REFL.PCK in this directory as the file the user picks.
    fs::create_directories(project_.root() / "LINEDATA");
  }
  // The window is reached through a global instance, so it is deleted after each test to keep its
  // state from the next one; where the instance is null, delete does nothing.
  void TearDown() override { delete ModellingFormInstance(); }
  ScopedScriptedFileChooser chooser_;

  TModellingForm* Open(const char* name) {
    TModellingForm* form = ShowModellingForm(nullptr);
    form->resize(1000, 800);
    // Runs the event loop briefly, so that pending show and resize events are handled before the
    // widgets are used.
    QTest::qWait(1);
    form->FileNameEdit->setText(name);
    form->WaveTypeBox->setCurrentText("seismic(elastic)");
    form->RayButton->click();
    return form;
  }
  // Widgets are found by object name. ASSERT leaves only this helper, so after a wrong name the
  // calling test is marked failed but runs on.
  static void Text(TModellingForm* f, const char* name, const char* value) {
    QLineEdit* e = f->findChild<QLineEdit*>(name);
    ASSERT_TRUE(e) << name;
    e->setText(value);
  }
  static void Tick(TModellingForm* f, const char* name, bool on) {
    QCheckBox* c = f->findChild<QCheckBox*>(name);
    ASSERT_TRUE(c) << name;
    c->setChecked(on);
  }
  // Sets the model's extent directly, with its top left corner at 0, 0; the tests call it before
  // the window opens.
  void Bounds(float xMax, float zMax) {
    TLayerModel& m = Model();
    m.XMin = 0;
    m.XMax = xMax;
    m.ZMin = 0;
    m.ZMax = zMax;
    m.WaveType = 10;
  }
};

// Data travel times of a reflector at `depth` below 1000 m/s (ms), shots at
// 20 and 80 m, receivers every 4 m from 10 to 90 m, all at depth `pickZ`,
// loaded as the user loads them: a pick file chosen for "load data traveltimes".
void LoadReflectionPicks(TModellingForm* f, ScriptedFileChooser& chooser, float depth, float pickZ) {
  TPickList data;
  for (int shot = 0; shot < 2; ++shot)
    for (int x = 10; x <= 90; x += 4) {
      TPickRecord p;
      p.ShotX = shot == 0 ? 20 : 80;
      p.ReceiverX = p.Distance = x;
      p.ShotZ = p.ReceiverZ = pickZ;
      // The reflected path is as long as a straight line to a mirror point at twice the depth, and
      // at 1000 m/s one metre takes 1 ms. Shot 20, receiver 50 and depth 20 give hypot(30, 40) =
      // 50 ms. The time ignores pickZ, which only moves the stored positions.
      p.Time = std::hypot(x - p.ShotX, 2.0 * depth);
      p.Tag = shot + 1;
      data.Picks.push_back(p);
    }
  data.Header.PickTimeUnit = "ms";
  // Starts as true, so a save that never clears the flag fails the check below.
  bool error = true;
  SavePickFile(int32_t(data.Picks.size()), data, error, "REFL");
  ASSERT_FALSE(error);
  // The answer has to be queued before the action is triggered, because the action asks for the
  // file at once.
  chooser.answers.push_back({(fs::path(Dirs.ProjectDirectory) / "LINEDATA" / "REFL.PCK").string()});
  for (QAction* a : f->findChildren<QAction*>())
    if (a->text() == "load &data traveltimes") a->trigger();
  ASSERT_EQ(ModellingWindow.DataTraveltimeCount, int32_t(data.Picks.size()));
}

// Reflections from 20 m against a model whose reflector lies at 24 m.
TEST_F(RayInversionTest, ReflectorAdaptationMovesTheLayerTowardsTheData) {
  Bounds(100, 40);
  SetLayer(1, {{0, 0, 1000}, {100, 0, 1000}});
  SetLayer(2, {{0, 24, 3000}, {100, 24, 3000}});
  LayerModels.CurrentLayer = 2;
  TModellingForm* f = Open("ADAPT");  // a new window starts without travel times
  LoadReflectionPicks(f, chooser_.get(), 20, 0);
  f->LayerNumberEdit->setValue(2);
  ASSERT_EQ(LayerModels.CurrentLayer, 2);
  f->RayTracingType->setCurrentText("FD-Vidale");
  f->RayOutputType->setCurrentText("data traveltimes");
  Text(f, "RayFileNameEdit", "adap");
  Text(f, "RayDXEdit", "1");
  Text(f, "OutputScaleEdit", "1");
  Tick(f, "Reflections_check", true);
  Tick(f, "Refractions_check", false);
  auto* actLayer = f->findChild<QCheckBox*>("ReflectionsActLayer");
  actLayer->click();
  auto* adapt = f->findChild<QPushButton*>("AdaptActualReflector");
  ASSERT_TRUE(adapt->isEnabled());
  // Queued before the click, which asks for the number of iterations while it runs.
  prompter_->inputs.push_back("4");
  adapt->click();
  // A message other than that one prompt counts as a failure, so errors the run reports in a
  // dialog show up here.
  for (const auto& m : prompter_->shown)
    if (m.text != "enter the number of iterations") ADD_FAILURE() << m.text;
  EXPECT_FALSE(RayRuns.RayRunError);
  EXPECT_GT(RayRuns.CalcTraveltimeCount, 0);

  const TLayerSlot& layer = Model().Layers[2];
  ASSERT_GT(layer.PointCount, 10);
  double mean = 0;
  // Layer points are counted from 1.
  for (int k = 1; k <= layer.PointCount; ++k) mean += layer.Points[k].Z;
  mean /= layer.PointCount;
  // The reflector starts at 24 m and the data belong to 20 m, so it must rise by more than 1 m
  // without passing far beyond the target.
  EXPECT_LT(mean, 23.0);
  EXPECT_GT(mean, 18.0);
  EXPECT_FALSE(ModellingWindow.AdaptationRunning);

  // The report: lines of 82 bytes, the misfit of the last pass below the first.
  const std::string report = mtest::ReadText(project_.root() / "MODEL" / "ADAPTATION.REP");
  ASSERT_FALSE(report.empty());
  EXPECT_EQ(report.size() % 82, 0u);
  std::vector<double> misfits;
  // Each record is 80 characters of text followed by CR and LF, hence the step of 82 and the line
  // end at offset 80.
  for (size_t at = 0; at + 82 <= report.size(); at += 82) {
    EXPECT_EQ(report.substr(at + 80, 2), "\r\n");
    const std::string line = report.substr(at, 80);
    const std::string key = "total absolute timedifference: ";
    if (line.rfind(key, 0) == 0) misfits.push_back(std::stod(line.substr(key.size())));
  }
  ASSERT_GE(misfits.size(), 2u);
  EXPECT_LT(misfits.back(), misfits.front());
  EXPECT_TRUE(f->findChild<QListWidget*>("ListBox1")->isVisible());
}

// The adaptation of layer 2 (a flat reflector at 24 m below 1000 m/s, with
// a 1 m layer of `fastAbove` m/s on it unless 0) to picks of a reflector at
// `dataDepth` m, shots at 20 and 80 m, picks at depth `pickZ`, the travel
// times matched along `axis`.
struct AdaptationRun {
  std::string report;
  // One value per report line with the total time difference, in report order, so index 0 is pass
  // 1 and index 1 is pass 2.
  std::vector<double> misfits;
  // The report's records without line ends and padding, so that they can be compared by their
  // beginnings.
  std::vector<std::string> lines;
  double meanDepth = 0;
};

class ReflectorAdaptationTest : public RayInversionTest {
 protected:
  // Builds the model, opens the window, loads the picks, runs the given number of passes and reads
  // back both the report and the moved layer. It returns a value, so it can only use EXPECT;
  // gtest's ASSERT needs a void function.
  AdaptationRun Adapt(const char* axis, float pickZ, float dataDepth, float fastAbove, const char* passes) {
    Bounds(100, 40);
    SetLayer(1, {{0, 0, 1000}, {100, 0, 1000}});
    SetLayer(2, {{0, 24, 3000}, {100, 24, 3000}});
    if (fastAbove > 0) SetLayer(3, {{0, 23, fastAbove}, {100, 23, fastAbove}});
    LayerModels.CurrentLayer = 2;
    TModellingForm* f = Open("ADAPT");
    LoadReflectionPicks(f, chooser_.get(), dataDepth, pickZ);
    f->LayerNumberEdit->setValue(2);
    f->RayTracingType->setCurrentText("FD-Vidale");
    f->RayOutputType->setCurrentText("data traveltimes");
    f->findChild<QComboBox*>("TravelTimeProject")->setCurrentText(axis);
    Text(f, "RayFileNameEdit", "adap");
    Text(f, "RayDXEdit", "1");
    Text(f, "OutputScaleEdit", "1");
    Tick(f, "Reflections_check", true);
    Tick(f, "Refractions_check", false);
    f->findChild<QCheckBox*>("ReflectionsActLayer")->click();
    auto* adapt = f->findChild<QPushButton*>("AdaptActualReflector");
    EXPECT_TRUE(adapt->isEnabled());
    prompter_->inputs.push_back(passes);
    adapt->click();
    AdaptationRun r;
    r.report = mtest::ReadText(project_.root() / "MODEL" / "ADAPTATION.REP");
    for (size_t at = 0; at + 82 <= r.report.size(); at += 82) {
      std::string line = r.report.substr(at, 80);
      // A record of blanks only becomes empty: find_last_not_of gives npos, and npos + 1 wraps to
      // 0.
      line.erase(line.find_last_not_of(' ') + 1);
      r.lines.push_back(line);
      const std::string key = "total absolute timedifference: ";
      if (line.rfind(key, 0) == 0) r.misfits.push_back(std::stod(line.substr(key.size())));
    }
    const TLayerSlot& layer = Model().Layers[2];
    for (int k = 1; k <= layer.PointCount; ++k) r.meanDepth += layer.Points[k].Z / layer.PointCount;
    return r;
  }
  static size_t CountLines(const AdaptationRun& r, const std::string& start) {
    // rfind with position 0 tries only the start of the line, so this is a prefix test.
    return size_t(std::count_if(r.lines.begin(), r.lines.end(),
                                [&](const std::string& l) { return l.rfind(start, 0) == 0; }));
  }
};

// Picks of another depth match nothing along the depth axis: the reflector stays.
TEST_F(ReflectorAdaptationTest, PicksMatchAlongTheTraveltimesAxis) {
  // The picks lie at 5 m depth, which is what keeps them from matching along z; their times still
  // belong to a reflector at 20 m.
  const AdaptationRun r = Adapt("z-project", 5, 20, 0, "1");
  EXPECT_FLOAT_EQ(r.meanDepth, 24);
  EXPECT_EQ(CountLines(r, "nr. of identical positions: 0 of max. 42"), 1u) << r.report;
  EXPECT_EQ(CountLines(r, "position   coverage"), 1u) << "one pass: its block has coverage";
}

// The fast layer on the reflector gives the correction its velocity, far
// above the mean: the step overshoots and pass 2 is worse than pass 1; pass
// 2 is still not judged (the best misfit is first set there).
TEST_F(ReflectorAdaptationTest, PassTwoIsNotJudgedAgainstPassOne) {
  // Three passes are requested so that the run goes on after pass 2, where a repeat would show as
  // a second "iteration 2" line.
  const AdaptationRun r = Adapt("x-project", 0, 22, 10000, "3");
  ASSERT_GE(r.misfits.size(), 2u) << r.report;
  EXPECT_GT(r.misfits[1], r.misfits[0]) << "the fixture must make pass 2 worse";
  EXPECT_EQ(CountLines(r, "iteration 2"), 1u) << "a judged pass 2 would be repeated\n" << r.report;
}

TEST_F(RayInversionTest, CheckRayReportRecords) {
  const fs::path data = project_.root() / "rays.tom";
  {
    std::ofstream out(data, std::ios::binary);
    // 10 m in 10 ms gives the 1000 m/s expected below.
    out << "10 1 0 5 0 10 5 0\n"   // y is the depth: d = 10
           "0 2 0 0 0 3 0 4\n"     // time 0: v = 0, still counted
           "\n\n";
  }
  struct Case {
    bool tomo3D;
    size_t title, width;
  } cases[] = {{false, 120, 120}, {true, 140, 160}};
  for (const Case& c : cases) {
    TCheckRayOptions o;
    o.Tomography3D = c.tomo3D;
    o.YAsDepth = true;
    o.Seismic = true;
    const fs::path report = project_.root() / "MODEL" / "CHECKRAY.REP";
    ASSERT_TRUE(WriteCheckRayReport(data.string(), o, report.string()));
    const std::string text = mtest::ReadText(report);
    // After the title come four records: one before the rays, two rays and the summary. That makes
    // 120 + 2 + 4 * 122 = 610 bytes in 2D and 140 + 2 + 4 * 162 = 790 in 3D.
    ASSERT_EQ(text.size(), c.title + 2 + 4 * (c.width + 2)) << c.tomo3D;
    EXPECT_EQ(text.substr(c.title, 2), "\r\n");
    const std::string first = text.substr(c.title + 2 + (c.width + 2), c.width);
    if (!c.tomo3D) {
      // Seven right-aligned fields of 12 characters each, 84 in all.
      EXPECT_EQ(first.substr(0, 84),
                "     10.0000      0.0000      5.0000     10.0000      5.0000     10.0000     1000.00");
    }
    const std::string last = text.substr(c.title + 2 + 3 * (c.width + 2), c.width);
    EXPECT_EQ(last.rfind("number of rays: 2    mean velocity: ", 0), 0u) << last;
  }
  EXPECT_FALSE(WriteCheckRayReport((project_.root() / "missing.tom").string(), {}, "x"));
}

// "take over" and "close": radar velocities become permittivities.
TEST_F(RayInversionTest, RegressionTakeOverWritesSectionVelocities) {
  TestApplication();
  Model().WaveType = 0;
  LayerModels.CurrentLayer = 2;
  SetLayer(2, {{0, 5, 4}, {10, 5, 4}, {20, 5, 4}, {30, 5, 4}});
  RayRuns.RegressionPointCount = 4;
  // The arrays are used from index 1. Positions are 0, 10, 20 and 30, with times rising from 0 to
  // 300 in one and falling from 300 to 0 in the other, both at 0.1 per unit of time.
  for (int i = 1; i <= 4; ++i) {
    TraceData2[size_t(i)] = float(10 * (i - 1));
    TraceData3[size_t(i)] = float(10 * (i - 1)) / 0.1f;
    TraceData4[size_t(i)] = float(40 - 10 * i) / 0.1f;
  }
  EditValueTableState& e = EditValueTable;
  // Boundaries come in pairs, start then end, and a section's velocity is stored at its end index.
  // Here one section spans traces 1 to 4.
  e.EditValueCount = 2;
  e.EditValueTraceNumbers[1] = 1;
  e.EditValueTraceNumbers[2] = 4;
  e.EditValues[2] = 0.1f;
  e.EditValuePositions[2] = -0.1f;
  TLinearRegressionForm form(nullptr);
  // One section: nothing is taken over, and the window stays.
  form.TakeOverButton->click();
  EXPECT_EQ(form.result(), QDialog::Rejected);
  EXPECT_FLOAT_EQ(Model().Layers[2].Points[1].Parameter[1], 4);
  // Now two sections, 1 to 2 and 2 to 4, share trace 2. The form sees the change because it works
  // on the same global table.
  e.EditValueCount = 4;
  e.EditValueTraceNumbers[2] = 2;
  e.EditValueTraceNumbers[3] = 2;
  e.EditValueTraceNumbers[4] = 4;
  e.EditValues[4] = 0.15f;
  e.EditValuePositions[4] = 0.15f;
  form.TakeOverButton->click();
  EXPECT_EQ(form.result(), QDialog::Accepted);
  EXPECT_NEAR(Model().Layers[2].Points[1].Parameter[1], 9, 1e-4);    // (0.3 / 0.1)²
  EXPECT_NEAR(Model().Layers[2].Points[4].Parameter[1], 4, 1e-4);    // (0.3 / 0.15)²
  // Boundaries: left of a shared point picks the end, on it the start.
  form.ShowLinRegressionPoints(true);
  // Position 10 is trace 2, where boundary 2 ends the first section and boundary 3 starts the
  // second.
  const int column = form.PixelX(10);
  EXPECT_EQ(form.FindNearestSegmentBoundary(column - 1, false), 2);
  EXPECT_EQ(form.FindNearestSegmentBoundary(column, false), 3);
}

}  // namespace
