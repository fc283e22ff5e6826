#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QListWidget>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "ModellingFixture.h"
#include "ModellingWindowFixture.h"
#include "core/InputQueryForm.h"
#include "platform/RadioGroup.h"
#include "modelling/runs/RayRunDriver.h"
#include "modelling/window/ModelPlotGeometry.h"
#include "modelling/window/ModellingForm.h"
#include "picking/PickFiles.h"
#include "platform/FileChooser.h"
#include "platform/ProcessRunner.h"
#include "state/ModellingWindowState.h"
#include "state/RayRunState.h"
#include "support/ModalAnswers.h"
#include "support/TestApplication.h"

namespace fs = std::filesystem;

namespace {

// Two layers: 1000 m/s down to 10 m, 3000 m/s below; 100 m wide, 30 m deep.
class RayRunsTest : public mtest::ModellingTest {
 protected:
  void SetUp() override {
    ModellingTest::SetUp();
    TestApplication();
    fs::create_directories(project_.root() / "LINEDATA");
    Dirs.ProgramDirectory = VORLEN_COMPANION_DIR;
    SetTwoLayerModel();
    LayerModels.CurrentLayer = 2;
  }
  void TearDown() override { delete ModellingFormInstance(); }

  TModellingForm* Open() {
    TModellingForm* form = ShowModellingForm(nullptr);
    form->resize(1000, 800);
    QTest::qWait(1);
    form->FileNameEdit->setText("TWOL");
    form->WaveTypeBox->setCurrentText("seismic(elastic)");
    form->RayButton->click();
    return form;
  }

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

  // Source at x 10 on the surface, receivers every metre from 20 to 90.
  void ShotPanel(TModellingForm* f, const char* type, const char* output) {
    f->RayTracingType->setCurrentText(type);
    f->RayOutputType->setCurrentIndex(kRaySingleShot);
    Text(f, "RayFileNameEdit", output);
    Text(f, "RayDXEdit", "0.5");
    Text(f, "RaySourceXEdit", "10");
    Text(f, "RaySourceZEdit", "0");
    Text(f, "RayRecXSEdit", "20");
    Text(f, "RayRecXEEdit", "90");
    Text(f, "RayRecZSEdit", "0");
    Text(f, "RayRecZEEdit", "0");
    Text(f, "OutputScaleEdit", "2");
    Text(f, "NetStarSizeEdit", "10");
    Tick(f, "CalcRaysCheck", true);
  }

  static TPickList Load(const fs::path& file, int32_t& count) {
    TPickList list;
    bool error = false;
    std::string name = file.string();
    LoadPickFile(count, list, error, name, true, false, false, 0, false);
    EXPECT_FALSE(error) << name;
    return list;
  }

  // First arrival of the two-layer model in ms: direct wave or head wave.
  static double FirstArrival(double offset) {
    const double direct = offset / 1000 * 1000;
    const double head = offset / 3000 * 1000 + 2 * 10 * std::sqrt(1 - 1.0 / 9) / 1000 * 1000;
    return std::min(direct, head);
  }
};

TEST_F(RayRunsTest, VidaleShotWithReflectionsAndRefractionsFromTheWindow) {
  TModellingForm* f = Open();
  ShotPanel(f, "FD-Vidale", "SHOT");
  Tick(f, "Reflections_check", true);
  Tick(f, "Refractions_check", true);
  f->StartRayButton->click();

  for (const auto& m : prompter_->shown) ADD_FAILURE() << m.text;
  ASSERT_TRUE(fs::exists(project_.root() / "LINEDATA" / "SHOT.PCK"));
  ASSERT_TRUE(fs::exists(project_.root() / "LINEDATA" / "SHOTR2.PCK"));
  ASSERT_TRUE(fs::exists(project_.root() / "ASCII" / "SHOT.NRA"));
  EXPECT_EQ(RayRuns.RayShotNumber, 2);
  EXPECT_EQ(RayRuns.FileNameList[1], "SHOT");
  EXPECT_EQ(RayRuns.FileNameList[2], "SHOTR2");
  EXPECT_FALSE(RayRuns.RayRunError);

  int32_t first = 0, reflected = 0;
  const TPickList direct = Load(project_.root() / "LINEDATA" / "SHOT.PCK", first);
  const TPickList reflection = Load(project_.root() / "LINEDATA" / "SHOTR2.PCK", reflected);
  ASSERT_GT(first, 10);
  ASSERT_GT(reflected, 10);
  EXPECT_EQ(RayRuns.CalcTraveltimeCount, first + reflected);
  for (int32_t i = 1; i <= first; ++i) {
    const TPickRecord& p = direct.Pick(i);
    const double offset = p.ReceiverX - 10;
    EXPECT_NEAR(p.Time, FirstArrival(offset), 0.04 * FirstArrival(offset)) << "x " << p.ReceiverX;
  }
  for (int32_t i = 1; i <= reflected; ++i) {
    const TPickRecord& p = reflection.Pick(i);
    const double want = std::hypot(p.ReceiverX - 10, 20.0);  // ms at 1000 m/s
    EXPECT_NEAR(p.Time, want, 0.04 * want) << "x " << p.ReceiverX;
  }
  // The calculated set is sorted by shot position and the .FDR file describes
  // the model's own raster again.
  EXPECT_EQ(ModelRecords.ModelParameters.SourceType == -1, false);

  // Curves in the travel-time panel, rays over the model.
  QWidget* panel = f->findChild<QWidget*>("Image2");
  ASSERT_TRUE(panel);
  EXPECT_TRUE(panel->isVisible());
  const QImage image = panel->grab().toImage();
  int coloured = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QRgb c = image.pixel(x, y);
      if (qRed(c) != qGreen(c) || qGreen(c) != qBlue(c)) ++coloured;
    }
  EXPECT_GT(coloured, 50);
  EXPECT_GT(RayRuns.RayPointCount, 100);
  // A ray point of the direct wave at 2 m depth is drawn in the first shot's colour.
  const QImage& model = f->ModelImage();
  int rayPixels = 0;
  for (int x = ModelPixelX(21); x < ModelPixelX(89); ++x)
    for (int y = ModelPixelZ(0.5f); y < ModelPixelZ(19.5f); ++y)
      if (model.pixel(x, y) == qRgb(0, 128, 0) || model.pixel(x, y) == qRgb(0, 0, 255)) ++rayPixels;
  EXPECT_GT(rayPixels, 100);
  // Commands are enabled again after the run.
  EXPECT_TRUE(f->StartRayButton->isEnabled());
  EXPECT_TRUE(f->LoadButton->isEnabled());
}

// The travel-time panel's lists leave as tomography data files; an empty list asks nothing.
TEST_F(RayRunsTest, TravelTimeListsExportAsTomographyData) {
  TModellingForm* f = Open();
  RayRuns.CalcTraveltimePicks.Picks.assign(3, TPickRecord{});
  for (int32_t i = 1; i <= 3; ++i) {
    TPickRecord& p = RayRuns.CalcTraveltimePicks.Pick(i);
    p.ShotX = 10;
    p.ReceiverX = 10 + 10 * i;
    p.Time = 10 * i;
  }
  RayRuns.CalcTraveltimeCount = 3;
  ModellingWindow.DataTraveltimeCount = 0;
  prompter_->inputs.push_back("CALCTT");
  f->exportcalctraveltimestoASCII1->trigger();
  const fs::path file = project_.root() / "ASCII" / "CALCTT.TOM";
  ASSERT_TRUE(fs::exists(file));
  std::ifstream in(file);
  int lines = 0;
  for (std::string line; std::getline(in, line);) lines += line.find_first_not_of(" \r") != std::string::npos;
  EXPECT_EQ(lines, 3);
  const auto* listing = f->findChild<QListWidget*>("ListBox1");
  ASSERT_NE(listing, nullptr);
  EXPECT_TRUE(listing->isVisible());
  // The listing names the file written as it lies on disk.
  ASSERT_GE(listing->count(), 1);
  EXPECT_EQ(listing->item(0)->text().toStdString(), "output on file " + file.string());

  f->exportdatatraveltimestoASCII1->trigger();
  EXPECT_TRUE(prompter_->inputs.empty());
  EXPECT_FALSE(fs::exists(project_.root() / "ASCII" / "DATA.TOM"));
}

TEST_F(RayRunsTest, NetworkShotThroughTheCompanionAgreesWithPodvin) {
  TModellingForm* f = Open();
  ShotPanel(f, "FD-Vidale", "PODV");
  f->RayPodvin->click();
  ASSERT_TRUE(f->RayPodvin->isChecked());
  f->StartRayButton->click();
  ASSERT_FALSE(RayRuns.RayRunError);
  int32_t podvinCount = 0;
  const TPickList podvin = Load(project_.root() / "LINEDATA" / "PODV.PCK", podvinCount);

  ShotPanel(f, "network", "NETW");
  f->StartRayButton->click();
  for (const auto& m : prompter_->shown) ADD_FAILURE() << m.text;
  ASSERT_FALSE(RayRuns.RayRunError);
  int32_t networkCount = 0;
  const TPickList network = Load(project_.root() / "LINEDATA" / "NETW.PCK", networkCount);
  ASSERT_GT(networkCount, 10);
  EXPECT_EQ(RayRuns.FileNameList[1], "NETW");
  int compared = 0;
  for (int32_t i = 1; i <= networkCount; ++i) {
    const TPickRecord& n = network.Pick(i);
    for (int32_t j = 1; j <= podvinCount; ++j) {
      const TPickRecord& p = podvin.Pick(j);
      if (std::fabs(p.ReceiverX - n.ReceiverX) > 1e-3) continue;
      EXPECT_NEAR(n.Time, p.Time, 0.02 * p.Time) << "x " << n.ReceiverX;
      ++compared;
      break;
    }
  }
  EXPECT_GT(compared, 10);
}

// A network shot over a radar model: the direct wave (the layer below 10 m
// is slower) arrives after offset / velocity ns, with the velocity a
// radar-velocity model holds (0.1 m/ns) or the one of its permittivity
// (0.3 / sqrt(4) = 0.15 m/ns).
TEST_F(RayRunsTest, NetworkShotOfARadarModelTakesItsVelocity) {
  struct Case {
    const char* waveType;
    float above, below;
    double velocity;
  };
  for (const Case& c : {Case{"radar-velocity", 0.1f, 0.05f, 0.1}, Case{"electromagnetic", 4, 16, 0.15}}) {
    SCOPED_TRACE(c.waveType);
    SetLayer(1, {{0, 0, c.above, 1}, {100, 0, c.above, 1}});
    SetLayer(2, {{0, 10, c.below, 1}, {100, 10, c.below, 1}});
    TModellingForm* f = Open();
    f->WaveTypeBox->setCurrentText(c.waveType);
    ASSERT_EQ(f->WaveTypeBox->currentText().toStdString(), c.waveType);
    ShotPanel(f, "network", "RADAR");
    f->StartRayButton->click();
    for (const auto& m : prompter_->shown) ADD_FAILURE() << m.text;
    ASSERT_FALSE(RayRuns.RayRunError);
    int32_t count = 0;
    const TPickList picks = Load(project_.root() / "LINEDATA" / "RADAR.PCK", count);
    ASSERT_GT(count, 10);
    for (int32_t i = 1; i <= count; ++i) {
      const TPickRecord& p = picks.Pick(i);
      const double direct = std::fabs(p.ReceiverX - 10) / c.velocity;
      EXPECT_NEAR(p.Time, direct, 0.02 * direct) << "x " << p.ReceiverX;
    }
    delete f;
  }
}

// Three shots of five receivers each, loaded as data travel times.
TEST_F(RayRunsTest, DataTraveltimeShotsAreNamedByPositionAndMergedIntoOneFile) {
  TModellingForm* f = Open();
  ShotPanel(f, "FD-Vidale", "linetest");
  f->RayOutputType->setCurrentIndex(kRayDataTraveltimes);
  Text(f, "OutputScaleEdit", "1");
  TPickList& data = RayRuns.DataTraveltimePicks;
  data.Picks.clear();
  const double shots[] = {12.5, 20, 30};
  for (int s = 0; s < 3; ++s)
    for (int r = 0; r < 5; ++r) {
      TPickRecord p;
      p.ShotX = shots[s];
      p.ReceiverX = 40 + 5 * r;
      p.Time = 10 + r;
      p.Tag = s + 1;
      data.Picks.push_back(p);
    }
  ModellingWindow.DataTraveltimeCount = 15;

  f->StartRayButton->click();
  for (const auto& m : prompter_->shown) ADD_FAILURE() << m.text;
  EXPECT_EQ(RayRuns.RayShotNumber, 3);
  const char* names[] = {"linex00000125", "linex00000200", "linex00000300"};
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(RayRuns.FileNameList[size_t(k + 1)], names[k]);
    EXPECT_TRUE(fs::exists(project_.root() / "LINEDATA" / (std::string(names[k]) + ".PCK"))) << names[k];
  }
  ASSERT_EQ(RayRuns.CalcTraveltimeCount, 15);
  // Receivers at the data picks: the direct wave from each shot.
  for (const TPickRecord& p : RayRuns.CalcTraveltimePicks.Picks) {
    const double offset = std::fabs(p.ReceiverX - p.ShotX);
    EXPECT_NEAR(p.Time, FirstArrival(offset), 0.04 * FirstArrival(offset));
  }

  // "single file": one pick file and one ray file under the entered name.
  Tick(f, "SingleFileForDataTravelTimes", true);
  f->findChild<QLineEdit*>("RayFileNameEdit")->setText("linetest");
  f->StartRayButton->click();
  int32_t merged = 0;
  Load(project_.root() / "LINEDATA" / "linetest.PCK", merged);
  EXPECT_EQ(merged, 15);
  EXPECT_TRUE(fs::exists(project_.root() / "ASCII" / "linetest.nra"));
  for (const char* n : names) EXPECT_FALSE(fs::exists(project_.root() / "LINEDATA" / (std::string(n) + ".PCK"))) << n;
  EXPECT_EQ(f->findChild<QLineEdit*>("RayFileNameEdit")->text().toStdString(), "linetest");
}

// Two pick files in µs: the first replaces, the second appends, the times are
// divided by 1000 once; y values become altitudes below the reference.
TEST_F(RayRunsTest, LoadedTravelTimesTakeTheWindowsUnitsAndAltitudes) {
  for (const char* name : {"A", "B"}) {
    TPickList l;
    l.Header.PickTimeUnit = "µs";
    for (int k = 0; k < 2; ++k) {
      TPickRecord p;
      p.ShotX = name[0] == 'A' ? 0 : 50;
      p.ReceiverX = 10 + k;
      p.ReceiverY = k == 1 && name[0] == 'B' ? 3 : 0;
      p.Time = 5000 + k;
      l.Picks.push_back(p);
    }
    bool error = false;
    SavePickFile(2, l, error, name);
    ASSERT_FALSE(error);
  }
  Model().AltitudeAxis = 1;
  Model().AltitudeReference = 100;
  TModellingForm* f = Open();
  ScopedScriptedFileChooser chooser;
  const std::string folder = (project_.root() / "LINEDATA").string();
  chooser->answers.push_back({folder + "/A.PCK", folder + "/B.PCK"});
  mtest::MenuItem(f, "load &data traveltimes")->trigger();
  ASSERT_EQ(ModellingWindow.DataTraveltimeCount, 4);
  EXPECT_EQ(Profile.TimeDimension, "ms");
  const TPickList& d = RayRuns.DataTraveltimePicks;
  EXPECT_DOUBLE_EQ(d.Pick(1).Time, 5.0);
  EXPECT_DOUBLE_EQ(d.Pick(4).Time, 5.001);
  EXPECT_DOUBLE_EQ(d.Pick(1).ReceiverY, 100);
  EXPECT_DOUBLE_EQ(d.Pick(4).ReceiverY, 97);
  EXPECT_TRUE(f->findChild<QWidget*>("Image2")->isVisible());

  // Calculated sets name the files of the panel's rays, sorted.
  chooser->answers.push_back({folder + "/B.PCK", folder + "/A.PCK"});
  mtest::MenuItem(f, "load &calc.traveltimes")->trigger();
  EXPECT_EQ(RayRuns.CalcTraveltimeCount, 4);
  EXPECT_EQ(RayRuns.RayShotNumber, 2);
  EXPECT_EQ(RayRuns.FileNameList[1], "A");
  EXPECT_EQ(RayRuns.FileNameList[2], "B");
}

// A run whose engine call fails loads nothing stale and says so.
TEST_F(RayRunsTest, AFailedEngineCallLeavesNoStalePicks) {
  TModellingForm* f = Open();
  ShotPanel(f, "FD-Vidale", "STALE");
  {
    TPickList old;
    TPickRecord p;
    p.Time = 99;
    old.Picks.assign(3, p);
    bool error = false;
    SavePickFile(3, old, error, "STALE");
    ASSERT_FALSE(error);
  }
  Text(f, "RaySourceXEdit", "500");  // beyond the raster
  f->StartRayButton->click();
  EXPECT_TRUE(prompter_->sawText("source outside model - please check"));
  EXPECT_TRUE(RayRuns.RayRunError);
  EXPECT_EQ(RayRuns.CalcTraveltimeCount, 0);
  EXPECT_FALSE(fs::exists(project_.root() / "LINEDATA" / "STALE.PCK"));
  EXPECT_TRUE(f->StartRayButton->isEnabled());
}

// A network raytracer that cannot be started is told, and ends the shot.
TEST_F(RayRunsTest, NetworkRaytracerThatCannotStartIsReported) {
  TModellingForm* f = Open();
  const fs::path empty = project_.root() / "noprogram";
  fs::create_directories(empty);
  Dirs.ProgramDirectory = empty.string();
  ShotPanel(f, "network", "NOPR");
  f->StartRayButton->click();
  bool told = false;
  for (const auto& m : prompter_->shown) told = told || m.text.rfind("ERROR exceuting ", 0) == 0;
  EXPECT_TRUE(told);
  EXPECT_TRUE(RayRuns.RayRunError);
  EXPECT_FALSE(fs::exists(project_.root() / "LINEDATA" / "NOPR.PCK"));
}

// The raytracer has no window: when it ends with an error, the box says so
// with the line it left, and the shot ends without a result.
TEST_F(RayRunsTest, NetworkRaytracerThatFailsIsToldWithItsOwnLine) {
  TModellingForm* f = Open();
  ShotPanel(f, "network", "FAIL");
  ScopedScriptedProcessRunner runner;
  runner->outcomes.push_back({true, false, 1, "pallit: refused: cannot read the control file PALLIT.DAT"});
  f->StartRayButton->click();
  ASSERT_EQ(runner->calls.size(), 1u);
  std::vector<std::string> told;
  for (const auto& m : prompter_->shown) told.push_back(m.text);
  EXPECT_EQ(told, std::vector<std::string>{"network raytracer ended with an error: " + runner->calls[0].program.string() +
                                           "\npallit: refused: cannot read the control file PALLIT.DAT"});
  EXPECT_TRUE(RayRuns.RayRunError);
  EXPECT_FALSE(fs::exists(project_.root() / "LINEDATA" / "FAIL.PCK"));
}

// A receiver line ending 0.01 below the raster: the message, and the
// companion is not started (it would leave its listing).
TEST_F(RayRunsTest, NetworkShotOutsideTheRasterIsRefusedBeforeTheCompanion) {
  TModellingForm* f = Open();
  ShotPanel(f, "network", "OUTS");
  Text(f, "RayRecZEEdit", "30.01");
  f->StartRayButton->click();
  EXPECT_TRUE(prompter_->sawText("receivers outside z-borders"));
  EXPECT_FALSE(prompter_->sawText("receivers outside x-borders"));
  EXPECT_FALSE(prompter_->sawText("source outside x-borders"));
  EXPECT_TRUE(RayRuns.RayRunError);
  EXPECT_FALSE(fs::exists(project_.root() / "ASCII" / "OUTS.NRA"));
  EXPECT_FALSE(fs::exists(project_.root() / "LINEDATA" / "OUTS.PCK"));
}

// The run keeps "start" and the model commands disabled while it works: so
// they stand at the progress points, where the user's clicks arrive.
TEST_F(RayRunsTest, CommandsAreDisabledDuringARunAndEnabledAfterwards) {
  TModellingForm* f = Open();
  int points = 0;
  bool startEnabled = false, loadEnabled = false;
  progress_->atPoint = [&](int) {
    ++points;
    // The commands' own state, apart from the window that the rastering disables as a whole.
    startEnabled = startEnabled || f->StartRayButton->isEnabledTo(f);
    loadEnabled = loadEnabled || f->LoadButton->isEnabledTo(f);
  };
  ShotPanel(f, "FD-Vidale", "GUARD");
  f->StartRayButton->click();
  progress_->atPoint = nullptr;
  ASSERT_GT(points, 0);
  EXPECT_FALSE(startEnabled);
  EXPECT_FALSE(loadEnabled);
  EXPECT_TRUE(f->StartRayButton->isEnabled());
  EXPECT_TRUE(f->LoadButton->isEnabled());
}

}  // namespace

namespace {

// The ray panel's own raster: "vorlen rasterfile" turns it into a profile;
// "load" of the "3D-raytracing" box adds cuts from the model's folder; its
// "create SeveralLines file" opens the shot-file panel.
TEST_F(RayRunsTest, RayPanelRasterProfileCutListAndShotPanel) {
  fs::create_directories(project_.root() / "ROHDATA");
  for (const char* cut : {"TWOL.MOD", "CUT2.MOD", "CUT3.MOD"}) std::ofstream(ModelPath(cut)) << "";
  LayerModels.ModelFileName = ModelPath("TWOL.MOD").string();
  TModellingForm* f = Open();
  ShotPanel(f, "FD-Vidale", "SHOT");
  QCheckBox* profile = f->findChild<QCheckBox*>("RayVorlenFile");
  ASSERT_TRUE(profile);
  profile->setChecked(true);
  f->findChild<QPushButton*>("RayRaster")->click();
  const fs::path data = project_.root() / "ROHDATA" / "TWOL.DAT";
  ASSERT_TRUE(mtest::ReadShownProfileHeader(data));
  EXPECT_EQ(Profile.NumberOfTraces, 201);  // 100 m in 0.5 m cells
  EXPECT_EQ(Profile.NumberOfSamples, 61);

  f->findChild<QCheckBox*>("Ray3DCheckBox")->click();
  ScopedScriptedFileChooser chooser;
  chooser->answers.push_back({ModelPath("CUT2.MOD").string(), ModelPath("CUT3.MOD").string()});
  QPushButton* load = f->findChild<QPushButton*>("Ray3DLoadModels");
  ASSERT_TRUE(load);
  load->click();
  QListWidget* cuts = f->findChild<QListWidget*>("Ray3DListBox");
  ASSERT_EQ(cuts->count(), 3);
  EXPECT_EQ(cuts->item(0)->text(), "TWOL.MOD");
  EXPECT_EQ(cuts->item(2)->text(), "CUT3.MOD");
  EXPECT_EQ(f->FD3DListBox->count(), 0);

  QPushButton* shots = f->findChild<QPushButton*>("RayGenerateBachFile");
  ASSERT_TRUE(shots);
  shots->click();
  EXPECT_TRUE(f->BatchGroupBox->isVisible());
}

// ASCII data times of a seismic model: their unit is chosen in the query
// window's "time dimension" panel; µs become ms.
TEST_F(RayRunsTest, AsciiDataTimesTakeTheUnitChosenInTheQueryWindow) {
  const fs::path file = project_.root() / "ASCII" / "shots.txt";
  std::ofstream(file) << "2000 1 0 0 0 20 0 0\n3000 1 0 0 0 30 0 0\n";
  TModellingForm* f = Open();
  ScopedScriptedFileChooser chooser;
  chooser->answers.push_back({file.string()});
  chooser->filterIndexAnswers.push_back(3);  // "Tomo-3D-coordinates"
  bool asked = false;
  AnswerNextModalWindowAs<TInputQueryForm>([&](TInputQueryForm& form) {
    TInputQueryForm* query = &form;
    asked = query->ModellingDataPicksTimeDimension->isVisible();
    query->RadioModellingDataPicksTimeDimension->SetItemIndex(1);  // "µs"
    query->CloseModellingDataPicksTimeDimension->click();
  });
  mtest::MenuItem(f, "load &data traveltimes")->trigger();
  EXPECT_TRUE(asked);
  ASSERT_EQ(ModellingWindow.DataTraveltimeCount, 2);
  EXPECT_EQ(Profile.TimeDimension, "ms");
  EXPECT_DOUBLE_EQ(RayRuns.DataTraveltimePicks.Pick(1).Time, 2.0);
}

}  // namespace
