// The wavefront inversion of the modelling window over two real shots, with
// the travel-time core's routines reached through the shell's services.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <cmath>
#include <filesystem>

#include "modelling/model/ModelFiles.h"
#include "modelling/model/ModelParameterFiles.h"
#include "modelling/raster/RasterText.h"
#include "picking/PickFiles.h"
#include "platform/FileChooser.h"
#include "modelling/window/LinearRegressionForm.h"
#include "modelling/window/ModellingForm.h"
#include "platform/Progress.h"
#include "platform/Prompter.h"
#include "shell/RayRunServicesImpl.h"
#include "state/GlobalSettings.h"
#include "state/LayerModel.h"
#include "state/PickState.h"
#include "state/ProfileState.h"
#include "state/ProgramState.h"
#include "support/ModalAnswers.h"
#include "support/ProfileFixture.h"

namespace fs = std::filesystem;

namespace {

// A seismic model of one layer of 1000 m/s from 0 to XMax over 0..ZMax, in
// a project with the folders the inversion writes to.
void OneLayerProject(vtest::ProfileFixture& project, double XMax, double ZMax) {
  project.MakeCurrentProject();
  for (const char* d : {"MODEL", "ASCII", "LINEDATA"}) fs::create_directories(project.root() / d);
  Profile.DistanceDimension = "METER";
  ResetModel(LayerModels.CurrentModel, true);
  TLayerModel& m = *LayerModels.CurrentModel;
  m.XMin = 0;
  m.XMax = XMax;
  m.ZMin = 0;
  m.ZMax = ZMax;
  m.WaveType = 10;
  TLayerSlot& top = m.Layers[1];
  top.PointCount = 2;
  top.Points[1].X = 0;
  top.Points[2].X = XMax;
  top.Points[1].Parameter[1] = top.Points[2].Parameter[1] = 1000;
  LayerModels.CurrentLayer = 1;
}

// Head waves of a refractor at 10 m (1000 m/s above, 3000 m/s below) from
// shots at both ends of a 200 m spread, as picked: real shot positions.
TEST(WavefrontInversionEndToEnd, RealShotsPlaceTheRefractorWithinOneCell) {
  ResetProgramState();
  ScopedScriptedPrompter prompter;
  ScopedRecordingProgress progress;
  vtest::ProfileFixture project;
  OneLayerProject(project, 200, 30);

  const double intercept = 2 * 10 * std::sqrt(1 - 1.0 / 9);  // ms
  TPickList& p = Picks.PickList2;
  p.Picks.clear();
  for (int shot = 1; shot <= 2; ++shot)
    for (int x = 0; x <= 200; x += 2) {
      if ((shot == 1 && x == 0) || (shot == 2 && x == 200)) continue;
      TPickRecord r;
      r.ShotX = shot == 1 ? 0 : 200;
      r.ReceiverX = x;
      r.Time = (shot == 1 ? x : 200 - x) / 3.0 + intercept;
      r.Tag = shot;
      r.Code = 1;
      p.Picks.push_back(r);
    }
  Picks.PickCount2 = int32_t(p.Picks.size());
  GlobalSettings.ModellingStartRequest = 1;

  InstallRayRunServices(true);
  TModellingForm* f = ShowModellingForm(nullptr);
  f->resize(1000, 800);
  QTest::qWait(1);
  f->FileNameEdit->setText("REFR");
  f->WaveTypeBox->setCurrentText("seismic(elastic)");
  f->RayButton->click();
  f->RayTracingType->setCurrentText("wavefront-inversion");
  f->findChild<QLineEdit*>("RayDXEdit")->setText("1");
  f->findChild<QLineEdit*>("OutputScaleEdit")->setText("1");
  f->findChild<QSpinBox*>("WavefrontVelocityNumber")->setValue(2);
  {
    ModalAnswers closer([](QWidget* modal) {
      if (auto* w = dynamic_cast<TLinearRegressionForm*>(modal)) w->reject();
    });
    f->StartRayButton->click();
  }
  InstallRayRunServices(false);

  for (const auto& shown : prompter->shown) ADD_FAILURE() << shown.text;
  ASSERT_EQ(LayerModels.CurrentLayer, 2);
  const TLayerSlot& refractor = LayerModels.CurrentModel->Layers[2];
  ASSERT_GT(refractor.PointCount, 100);
  for (int k = 1; k <= refractor.PointCount; ++k)
    EXPECT_NEAR(refractor.Points[k].Z, 10, 1.0) << "x " << refractor.Points[k].X;
  delete ModellingFormInstance();
}

// A pick file of one shot has no reverse times: the inversion still builds
// its layer, and the model's parameter file keeps describing the ray raster
// the run left under the model's name, so that raster can still be read.
TEST(WavefrontInversionEndToEnd, AOneShotFileLeavesTheRasterWithItsParameterFile) {
  ResetProgramState();
  ScopedScriptedPrompter prompter;
  ScopedRecordingProgress progress;
  ScopedScriptedFileChooser chooser;
  vtest::ProfileFixture project;
  OneLayerProject(project, 100, 50);

  TPickList picks;
  for (int x = 2; x <= 100; x += 2) {
    TPickRecord r;
    r.ShotX = 0;
    r.ReceiverX = r.Distance = x;
    r.Time = x / 1.0f;
    r.Tag = 1;
    r.Code = 1;
    picks.Picks.push_back(r);
  }
  bool error = true;
  SavePickFile(int32_t(picks.Picks.size()), picks, error, "ONESHOT");
  ASSERT_FALSE(error);
  chooser->answers.push_back({(project.root() / "LINEDATA" / "ONESHOT.PCK").string()});

  InstallRayRunServices(true);
  TModellingForm* f = ShowModellingForm(nullptr);
  f->resize(1000, 800);
  QTest::qWait(1);
  f->FileNameEdit->setText("m1");
  f->WaveTypeBox->setCurrentText("seismic(elastic)");
  f->RayButton->click();
  f->RayTracingType->setCurrentText("wavefront-inversion");
  f->findChild<QLineEdit*>("RayDXEdit")->setText("1");
  {
    ModalAnswers closer([](QWidget* modal) {
      if (auto* w = dynamic_cast<TLinearRegressionForm*>(modal)) w->reject();
    });
    f->StartRayButton->click();
  }
  InstallRayRunServices(false);

  EXPECT_TRUE(prompter->sawText("forward or reverse shot number = 0"));
  EXPECT_EQ(LayerModels.CurrentLayer, 2) << "the refractor's layer";
  // 100 x 50 m at 1 m: 101 x 51 values of 12 places.
  const fs::path raster = project.root() / "MODEL" / "m1.FDP";
  ASSERT_TRUE(fs::exists(raster));
  TModelParameters own;
  ReadFDParameterFile(own, (project.root() / "MODEL" / "m1.FDR").string());
  EXPECT_EQ(own.NX, 100);
  EXPECT_EQ(own.NZ, 50);
  EXPECT_FLOAT_EQ(own.DeltaX, 1);
  EXPECT_EQ(int64_t(fs::file_size(raster)), RasterFileBytes(101, 51, 12));
  delete ModellingFormInstance();
}

}  // namespace
