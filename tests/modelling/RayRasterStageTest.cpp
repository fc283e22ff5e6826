// The ray panel's "vorlen-files" raster: a profile becomes the run's raster
// and shows behind the model.
#include <gtest/gtest.h>

#include <filesystem>

#include "ModellingFixture.h"
#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "core/TraceFile.h"
#include "modelling/model/ModelParameterFiles.h"
#include "modelling/runs/RayRunDriver.h"
#include "state/ModelParameters.h"
#include "state/ModellingWindowState.h"
#include "state/ProfileState.h"
#include "state/RayRunState.h"
#include "state/TraceBuffers.h"
#include "support/ProfileFixture.h"

namespace fs = std::filesystem;

namespace {

// Stands in for the user: it always confirms the preset file and filter, and records whether the
// stage got as far as showing the raster.
class ProfileRasterHost : public TRayRunHost {
 public:
  std::string file;
  int32_t filter = 2;
  bool shown = false;
  bool ChooseRasterFile(std::string& fileName, int32_t& filterIndex) override {
    fileName = file;
    filterIndex = filter;
    return true;
  }
  void ShowChosenRaster() override { shown = true; }
};

class RayRasterStageTest : public mtest::ModellingTest {
 protected:
  // A 20 x 25 profile; the ray raster is sized nx x nz.
  fs::path Prepare(int nx, int nz) {
    fs::create_directories(project_.root() / "ROHDATA");
    const fs::path data = project_.root() / "ROHDATA" / "P.DAT";
    EXPECT_TRUE(mtest::WriteRasterSourceProfile(data, 20, 25, 100));
    TModelParameters& p = ModelRecords.ModelParameters;
    // Comes first, so that the values set below are not overwritten by the defaults.
    InitFDParameters(p);
    p.NX = nx;
    p.NZ = nz;
    p.NY = 0;
    p.SourceType = -1;
    p.WaveType = 0;
    ModellingWindow.RayTracingType = "FD-Vidale";
    // The flag is global; clearing it makes an error seen afterwards the stage's own.
    RayRuns.RayRunError = false;
    return data;
  }
};

TEST_F(RayRasterStageTest, AProfileBecomesTheRunsRasterAndShows) {
  ProfileRasterHost host;
  // The raster needs one node more than cells in each direction: 19 and 24 fit the profile's 20
  // traces of 25 samples.
  host.file = Prepare(19, 24).string();
  TRayRunChoices c;
  // Makes the stage take its raster from the file the host chooses.
  c.RasterFromModel = false;
  RunRayRasterStage(c, host, {});
  EXPECT_FALSE(RayRuns.RayRunError);
  EXPECT_EQ(RayRuns.ChosenRasterName, "DUMMY");
  EXPECT_EQ(fs::path(RayRuns.LastRasterFileChosen).filename(), "dummy.fdp");
  EXPECT_TRUE(host.shown);
  // The raster seen behind the model holds the profile's samples again.
  const fs::path shown = project_.root() / "DUMMYRAS.DAT";
  ASSERT_TRUE(fs::exists(shown));
  EXPECT_EQ(fs::path(Files.DataFileNames[7]), shown);
  // The header name must be set before ReadParameterFile, which fills Profile from it; the record
  // size is then taken from that loaded state.
  Files.HeaderFileName = HeaderFileNameFromDataName(shown.string());
  ReadParameterFile(1, 1, 0);
  EXPECT_EQ(Profile.NumberOfTraces, 20);
  EXPECT_EQ(Profile.NumberOfSamples, 25);
  int32_t size = 0;
  TraceRecordSize(size);
  RecordFile f;
  ASSERT_TRUE(f.Open(shown.string(), size, RecordFileMode::Read));
  auto buffer = std::make_unique<FilterArray>();
  ASSERT_TRUE(ReadTraceRecord(f, *buffer, Profile.NumberOfSamples));
  // Samples count from 1, so the first trace runs from 101 at sample 1 to 125 at sample 25.
  EXPECT_FLOAT_EQ((*buffer)[1], 101);
  EXPECT_FLOAT_EQ((*buffer)[25], 125);
}

TEST_F(RayRasterStageTest, ARasterNotFittingTheRayRasterStopsBeforeShowing) {
  ProfileRasterHost host;
  // 10 cells need 11 traces, but the profile has 20; the depth still fits, so only the width
  // causes the stop.
  host.file = Prepare(10, 24).string();
  TRayRunChoices c;
  c.RasterFromModel = false;
  RunRayRasterStage(c, host, {});
  EXPECT_TRUE(RayRuns.RayRunError);
  EXPECT_FALSE(host.shown);
  // The stop comes early enough that no raster file for display is left behind.
  EXPECT_FALSE(fs::exists(project_.root() / "DUMMYRAS.DAT"));
}

}  // namespace
