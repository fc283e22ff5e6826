/*
 * Rasterises small layer models and compares the text rasters, profile, single values and painted
 * cells with results worked out by hand or by Python scripts. A test fills the current model
 * through SetLayer, builds parameters with Params, runs Raster and reads the columns back with
 * Read. The source type decides which files appear: 0 gives three parameter rasters, -1 one
 * parameter raster with layer numbers, 2 adds source strengths. Model, window settings, prompts
 * and progress are shared state, so loops over several cases reset or clear what they inspect. The
 * later tests cover failures, which must leave earlier files untouched, and rasters written plane
 * by plane.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "ModellingFixture.h"
#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "core/TraceFile.h"
#include "display/ColorValue.h"
#include "modelling/ModellingServices.h"
#include "modelling/ProcessingKernelServices.h"
#include "modelling/raster/CompanionExchange.h"
#include "modelling/raster/RasterText.h"
#include "modelling/raster/RasterizeModel.h"
#include "platform/SystemInfo.h"
#include "state/DisplaySettings.h"
#include "state/GlobalSettings.h"
#include "state/LayerCodes.h"
#include "state/TraceBuffers.h"
#include "support/PythonScript.h"

namespace fs = std::filesystem;
using namespace mtest;

namespace {

using Columns = std::vector<std::vector<float>>;

// Wraps the long call of RasterizeModel so that a test names only what differs from a plain
// single-plane run. The rasters go to the model folder, where Read picks them up again.
class RasterizeModelTest : public ModellingTest {
 protected:
  // NX and NZ are intervals, so files hold nx + 1 columns of nz + 1 values. DeltaZ is not set
  // here; the tests for the single point and for profile mode set it themselves.
  static TModelParameters Params(int nx, int nz, float dx, int32_t wave, int32_t source) {
    TModelParameters p;
    p.NX = nx;
    p.NZ = nz;
    p.DeltaX = dx;
    p.XEnd = nx * dx;
    p.ZEnd = nz * dx;
    p.WaveType = wave;
    p.SourceType = source;
    return p;
  }

  struct Options {
    // A raster of one plane is both the first and the last, so by default one call opens the files
    // and publishes them.
    bool network = false, grid = false, first = true, last = true, draw = false;
    int plane = 0;
    float frequency = 100;
    QImage* canvas = nullptr;
  };

  // Returns true when no error was reported. The two flags passed as false are profile mode and
  // the single-point read, which have tests of their own that call RasterizeModel directly. px and
  // pz are the places where a single-point read returns its value and layer.
  bool Raster(const TModelParameters& p, const std::string& name, Options o) {
    bool error = false;
    float px = 1, pz = 1;
    RasterizeModel(o.canvas, px, pz, 0, 0, 0, 0, name, p, o.frequency, o.draw, o.network, o.grid, o.first, o.last,
                   false, false, o.plane, error);
    return !error;
  }
  bool Raster(const TModelParameters& p, const std::string& name = "R") { return Raster(p, name, Options{}); }

  // The blocks of a raster file: one vector of NZ + 1 values per column.
  Columns Read(const std::string& file, const TModelParameters& p, int planes = 1, int width = 12) {
    RasterBlockReader reader;
    Columns columns;
    if (!reader.Open(ModelPath(file).string())) {
      // ADD_FAILURE records the failure and goes on, because the ASSERT macros need a function
      // returning void; the columns read so far are returned.
      ADD_FAILURE() << "cannot open " << file;
      return columns;
    }
    // Blocks follow one another column by column, and plane after plane in a raster of several
    // planes.
    for (int c = 0; c < (p.NX + 1) * planes; ++c) {
      std::vector<float> v(static_cast<size_t>(p.NZ) + 1);
      if (!reader.ReadBlock(v.data(), p.NZ + 1, width)) {
        ADD_FAILURE() << file << ": block " << c << " missing";
        return columns;
      }
      columns.push_back(v);
    }
    return columns;
  }

  // Two flat electromagnetic layers: permittivity 4 growing 0.1 per unit from
  // depth 0, permittivity 9 from depth 20.3.
  void TwoFlatLayers() {
    // The numbers of a point are x, depth, three parameters and then the gradients of these
    // parameters; gradients left out are 0.
    SetLayer(1, {{0, 0, 4, 1, 0.01f, 0.1f}, {100, 0, 4, 1, 0.01f, 0.1f}});
    SetLayer(2, {{0, 20.3f, 9, 1, 0.02f}, {100, 20.3f, 9, 1, 0.02f}});
  }
};

TEST_F(RasterizeModelTest, RasterFilesAgreeWithNumpyGenfromtxt) {
  TwoFlatLayers();
  const TModelParameters p = Params(100, 49, 1, 0, 0);
  ASSERT_TRUE(Raster(p, "TWO"));
  const TModelParameters r = Params(100, 49, 1, 0, -1);
  ASSERT_TRUE(Raster(r, "RAY"));
  // A column of 50 values takes 50 * 12 characters and five line ends of two, 610 bytes; 101
  // columns make 61610.
  for (const char* f : {"TWO.FDP", "TWO.FDS", "TWO.FDD", "RAY.FDP", "RAY.FDI"})
    EXPECT_EQ(fs::file_size(ModelPath(f)), 61610u) << f;
  EXPECT_FALSE(fs::exists(ModelPath("RAY.FDS")));
  const std::string json = ModelPath("raster.json").string();
  {
    std::ofstream out(json);
    // Describes one raster to the script: field width, decimals, and which of the three layer
    // values it holds, or the layer number.
    auto file = [&](const std::string& name, int decimals, const std::string& content) {
      return "{\"name\": \"" + ModelPath(name).string() + "\", \"width\": 12, \"decimals\": " +
             std::to_string(decimals) + ", \"content\": " + content + "}";
    };
    // The layers are spelt out a second time for the script, so a change to TwoFlatLayers has to
    // be repeated here.
    out << "{\"nx\": 100, \"nz\": 49, \"ny\": 0, \"z0\": 0, \"dz\": 1, \"layers\": ["
        << "{\"top\": 0, \"values\": [4, 1, 0.01], \"gradients\": [0.1, 0, 0]},"
        << "{\"top\": 20.3, \"values\": [9, 1, 0.02], \"gradients\": [0, 0, 0]}], \"files\": ["
        << file("TWO.FDP", 4, "0") << "," << file("TWO.FDS", 4, "1") << "," << file("TWO.FDD", 8, "2") << ","
        << file("RAY.FDP", 4, "0") << "," << file("RAY.FDI", 0, "\"layer\"") << "]}";
  }
  const ScriptResult result = RunTestScript("raster_text.py", {json});
  EXPECT_EQ(result.exitCode, 0) << result.output;
  EXPECT_EQ(ModelRecords.RasterValueWidth, 12);
}

// Ten values fill exactly one line and must not be followed by an empty one, while an eleventh
// starts a second line. The whole size is also checked, because the two columns of the raster are
// equal and give twice the first block.
TEST_F(RasterizeModelTest, BlocksHoldTenValuesALineAndFixedFields) {
  SetLayer(1, {{0, 0, 9, 1, 0.02f}, {10, 0, 9, 1, 0.02f}});
  struct Case {
    int nz;
    std::string firstBlock;  // of ".FDD"
  };
  const std::string ten = std::string(10 * 12, ' ');
  std::string line10;
  for (int i = 0; i < 10; ++i) line10 += "  0.02000000";
  const Case cases[] = {
      {9, line10 + "\r\n"},
      {10, line10 + "\r\n  0.02000000\r\n"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(Raster(Params(1, c.nz, 1, 0, 0), "B"));
    const std::string text = ReadText(ModelPath("B.FDD"));
    EXPECT_EQ(text.substr(0, c.firstBlock.size()), c.firstBlock) << c.nz;
    EXPECT_EQ(text.size(), 2 * c.firstBlock.size()) << c.nz;
  }
  // The network raytracer's velocity raster: 1000 x 0.3 / sqrt(9) in 8.2.
  ASSERT_TRUE(Raster(Params(1, 9, 1, 0, -1), "N", Options{.network = true}));
  const std::string velocity = ReadText(ModelPath("N.FDP"));
  // Eight characters for the first velocity, then the two leading blanks of the next field.
  EXPECT_EQ(velocity.substr(0, 10), "  100.00  ");
  EXPECT_EQ(velocity.size(), 2u * (8 * 10 + 2));
  // The width kept in the model records stays 12 even though the velocity raster just written uses
  // fields of 8.
  EXPECT_EQ(ModelRecords.RasterValueWidth, 12);
}

// A row lying exactly on a boundary belongs to the layer below it, as row 15 shows. Only one
// boundary is passed per row: 10.1 and 10.3 both lie between rows 10 and 11, yet row 11 gets layer
// 2 and layer 3 starts at row 12.
TEST_F(RasterizeModelTest, RowsChangeLayerAtOrBelowTheirBoundary) {
  SetLayer(1, {{0, 0, 4}, {10, 0, 4}});
  SetLayer(2, {{0, 10.1f, 5}, {10, 10.1f, 5}});   // two boundaries inside one row step
  SetLayer(3, {{0, 10.3f, 6}, {10, 10.3f, 6}});
  SetLayer(4, {{0, 15, 7}, {10, 15, 7}});          // exactly on row 15
  const TModelParameters p = Params(2, 20, 1, 0, -1);
  ASSERT_TRUE(Raster(p, "ROWS"));
  const Columns layers = Read("ROWS.FDI", p);
  const std::vector<float> expected = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 3, 3, 3, 4, 4, 4, 4, 4, 4};
  for (const auto& column : layers) EXPECT_EQ(column, expected);
}

TEST_F(RasterizeModelTest, PointsAtTheColumnAndTheSmallestFraction) {
  SetLayer(1, {{0, 0, 1}, {10, 0, 1}});
  // Depth, first value and its gradient all change along the segment, so an error in the
  // interpolation fraction shows in each of them.
  SetLayer(2, {{0, 4, 4, 1, 0, 0.5f}, {10, 14, 14, 1, 0, 2.5f}});
  TModelParameters p = Params(1, 9, 1, 0, 0);
  p.XStart = 0.00005f;  // 5e-6 of the segment: the fraction becomes 0.0001
  p.XEnd = 1.00005f;
  ASSERT_TRUE(Raster(p, "FRAC"));
  const Columns fdp = Read("FRAC.FDP", p);
  // Row 5 (z 5): depth 4.001, value 4.001, gradient 0.5002.
  EXPECT_NEAR(fdp[0][5], 4.001 + 0.5002 * (5 - 4.001), 1e-4);
  // Column 1 at x 1.00005 is an ordinary interpolation (t = 0.100005).
  const double t = 0.100005;
  // Depth and value are both 5.00005 and the gradient is 0.70001. The gradient counts from the
  // layer's own top, not from the surface, so row 9 gets about 5 + 0.7 * 4 = 7.8.
  EXPECT_NEAR(fdp[1][9], 4 + 10 * t + (0.5 + 2 * t) * (9 - (4 + 10 * t)), 2e-4);

  // At x = 0 the column meets the point itself and no smallest fraction applies: row 5 lies 1
  // below depth 4 and gets 4 + 0.5 = 4.5, against about 4.5007 before.
  p.XStart = 0;  // a point at the column: its own values
  ASSERT_TRUE(Raster(p, "FRAC"));
  EXPECT_NEAR(Read("FRAC.FDP", p)[0][5], 4 + 0.5 * 1, 1e-4);
}

// Zero parameters are replaced by defaults that depend on the wave type, and the user is told. The
// cap on the third parameter holds for the electromagnetic case only; in the seismic case the same
// 150 is a density and passes unchanged and without a warning.
TEST_F(RasterizeModelTest, DefaultsCapsAndTheirWarnings) {
  const std::string undefined =
      "the physical parameters of some layer boundary(ies) have not been defined - default values have been assumed";
  const std::string sigma =
      "the max. value of sigma for the FD-calculation is restricted to 99.9999 - higher values are automatically set "
      "to 99.9999";
  struct Case {
    const char* what;
    int32_t wave;
    PointRecipe point;
    std::vector<float> values;  // parameters 1..3 of the rows in the layer
    bool undefinedWarning, sigmaWarning;
  };
  const Case cases[] = {
      {"electromagnetic sigma 150", 0, {0, 0, 4, 1, 150}, {4, 1, 99.9999f}, false, true},
      {"electromagnetic zeros", 0, {0, 0, 0, 0, 0}, {1, 1, 0}, true, false},
      {"radar velocity zeros", 5, {0, 0, 0, 0, 0}, {0.1f, 0, 0}, true, false},
      {"seismic zeros", 10, {0, 0, 0, 0, 0}, {1000, 500, 1}, true, false},
      {"seismic sigma is a density", 10, {0, 0, 2000, 1000, 150}, {2000, 1000, 150}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from an empty model, and the prompts are cleared below, so a warning of the
    // case before cannot count for this one.
    ResetModel(LayerModels.CurrentModel, true);
    PointRecipe right = c.point;
    right.x = 10;
    SetLayer(1, {c.point, right});
    prompter_->clear();
    const TModelParameters p = Params(1, 3, 1, c.wave, 0);
    ASSERT_TRUE(Raster(p, "DEF"));
    EXPECT_NEAR(Read("DEF.FDP", p)[0][2], c.values[0], 1e-4);
    EXPECT_NEAR(Read("DEF.FDS", p)[0][2], c.values[1], 1e-4);
    EXPECT_NEAR(Read("DEF.FDD", p)[0][2], c.values[2], 1e-4);
    EXPECT_EQ(prompter_->sawText(undefined), c.undefinedWarning);
    EXPECT_EQ(prompter_->sawText(sigma), c.sigmaWarning);
  }
}

// The two directions have different limits: 31998 intervals, or 31999 rows, are the most in z,
// while 32000 intervals, or 32001 columns, still pass in x. A refused raster shows one prompt and
// creates no file.
TEST_F(RasterizeModelTest, RasterLimitsAreEnforcedBeforeAnythingIsWritten) {
  SetLayer(1, {{0, 0, 4, 1}, {32000, 0, 4, 1}});
  struct Case {
    int nx, nz;
    bool accepted;
    std::string message;
  };
  const std::string advice = " reached - please increase rasterincrement or reduce model size";
  const Case cases[] = {
      {0, 31998, true, ""},
      {0, 31999, false, "max. number of 32000 points in z-direction" + advice},
      {32000, 0, true, ""},
      {32001, 0, false, "max. number of 32000 points in x-direction" + advice},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.nx) + " x " + std::to_string(c.nz));
    // The accepted cases leave this file behind, which would make the next refused case look as if
    // it had written one.
    fs::remove(ModelPath("LIM.FDP"));
    prompter_->clear();
    EXPECT_EQ(Raster(Params(c.nx, c.nz, 1, 0, -1), "LIM"), c.accepted);
    EXPECT_EQ(fs::exists(ModelPath("LIM.FDP")), c.accepted);
    if (!c.accepted) {
      ASSERT_EQ(prompter_.get().shown.size(), 1u);
      EXPECT_EQ(prompter_.get().shown[0].text, c.message);
      EXPECT_EQ(prompter_.get().shown[0].button, PromptButton::Ok);
    }
  }
}

// Rows above the top layer and columns outside its points are filled by different rules. Above the
// model the values depend on wave type and on grid raytracing; beside it, the default parameters
// of the wave type are used.
TEST_F(RasterizeModelTest, RowsAboveTheModelAndColumnsBesideIt) {
  struct Case {
    const char* what;
    int32_t wave, source;
    bool grid;
    std::vector<float> above;      // parameters 1..3 above the model
    std::vector<float> beside;     // parameters 1..3 in a column no layer reaches
  };
  const Case cases[] = {
      {"electromagnetic", 0, 0, false, {0, 1, 0}, {1, 1, 0}},
      {"seismic", 10, 0, false, {1, 0.5f, 1}, {1000, 500, 1}},
      {"grid raytracing", 0, 0, true, {0, 0, 0}, {1, 1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetModel(LayerModels.CurrentModel, true);
    SetLayer(1, {{0, 5, 4, 2, 1}, {4, 5, 4, 2, 1}});  // columns 0..4 only
    TModelParameters p = Params(8, 8, 1, c.wave, c.source);
    Options o;
    o.grid = c.grid;
    ASSERT_TRUE(Raster(p, "AB", o));
    const Columns p1 = Read("AB.FDP", p), p2 = Read("AB.FDS", p), p3 = Read("AB.FDD", p);
    // Rows 0..4 lie more than half a row above depth 5.
    for (int k = 0; k <= 4; ++k) {
      EXPECT_EQ(p1[2][size_t(k)], c.above[0]) << k;
      EXPECT_EQ(p2[2][size_t(k)], c.above[1]) << k;
      EXPECT_EQ(p3[2][size_t(k)], c.above[2]) << k;
    }
    // Row 5 lies on the layer's top and already has the layer's value, so the filling above ends
    // at row 4.
    EXPECT_EQ(p1[2][5], 4);
    // The layer ends at x = 4, so column 7 has no layer in any row and holds the same values from
    // top to bottom.
    for (int k = 0; k <= 8; ++k) {
      EXPECT_EQ(p1[7][size_t(k)], c.beside[0]) << k;
      EXPECT_EQ(p2[7][size_t(k)], c.beside[1]) << k;
      EXPECT_EQ(p3[7][size_t(k)], c.beside[2]) << k;
    }
  }
  // The layer numbers: the top layer above the model, 0 beside it.
  ResetModel(LayerModels.CurrentModel, true);
  SetLayer(1, {{0, 5, 4}, {4, 5, 4}});
  const TModelParameters p = Params(8, 8, 1, 0, -1);
  ASSERT_TRUE(Raster(p, "AB"));
  const Columns numbers = Read("AB.FDI", p);
  EXPECT_EQ(numbers[2], std::vector<float>(9, 1));
  EXPECT_EQ(numbers[7], std::vector<float>(9, 0));
}

TEST_F(RasterizeModelTest, TransitionZonesRampAcrossTheBoundary) {
  SetLayer(1, {{0, 0, 2}, {10, 0, 2}});
  TLayerSlot& second = SetLayer(2, {{0, 10, 12}, {10, 10, 12}});
  second.TransitionZone = 1;
  second.TransitionZoneSize = 4;
  SetLayer(3, {{0, 13, 20}, {10, 13, 20}});  // only three rows of layer 2
  // With NX = 0 the raster is a single column, enough here because the layers are flat.
  TModelParameters p = Params(0, 20, 1, 0, 0);
  ASSERT_TRUE(Raster(p, "TZ"));
  // g = 2, but layer 2 has rows 10..12: g = 13 - 10 - 1 = 2 still fits
  // (b - r - g = 1); rows 8..12 run from 2 to 12.
  std::vector<float> want(21);
  for (int k = 0; k <= 20; ++k) want[size_t(k)] = k < 10 ? 2.0f : k < 13 ? 12.0f : 20.0f;
  // The steps are 2.5: rows 8 to 12 hold 2, 4.5, 7, 9.5 and 12, with the mean of both layers on
  // the boundary row 10.
  for (int q = 8; q <= 12; ++q) want[size_t(q)] = float(2 + (12 - 2) / 4.0 * (q - 8));
  EXPECT_EQ(Read("TZ.FDP", p)[0], want);

  // Layer 2 of two rows: the ramp shrinks to g = 1.
  SetLayer(3, {{0, 12, 20}, {10, 12, 20}});
  ASSERT_TRUE(Raster(p, "TZ"));
  std::vector<float> shrunk(21);
  for (int k = 0; k <= 20; ++k) shrunk[size_t(k)] = k < 10 ? 2.0f : k < 12 ? 12.0f : 20.0f;
  // Rows 9 to 11 hold 2, 7 and 12. Row 12 belongs to layer 3 and must stay at 20, which is why the
  // ramp cannot keep its full width.
  for (int q = 9; q <= 11; ++q) shrunk[size_t(q)] = float(2 + (12 - 2) / 2.0 * (q - 9));
  EXPECT_EQ(Read("TZ.FDP", p)[0], shrunk);
}

TEST_F(RasterizeModelTest, SinglePointReadsOneDepthAndWritesNothing) {
  TwoFlatLayers();
  // Selects the parameter that is returned: 2 is the third one, 0.01 in the upper layer and 0.02
  // in the lower, while 0 in the profile test is the first.
  ModellingWindow.SHWaveMode = 2;
  TModelParameters p = Params(0, 49, 1, 0, 0);
  p.DeltaZ = 1;
  struct Case {
    double z;
    float value, layer;
  };
  // Index nearest((z - ZStart) / DeltaZ) - 1, at least 0.
  for (const Case c : {Case{0, 0.01f, 1}, Case{25, 0.02f, 2}, Case{21.4, 0.01f, 1}}) {
    // The start values are ones the call must overwrite, the error flag included, so a call that
    // returned without doing anything would fail the checks.
    float value = -1, layer = -1;
    bool error = true;
    RasterizeModel(nullptr, value, layer, 0, c.z, 0, 0, "", p, 100, false, false, false, true, true, false, true, 0,
                   error);
    EXPECT_FALSE(error);
    EXPECT_FLOAT_EQ(value, c.value) << c.z;
    EXPECT_EQ(layer, c.layer) << c.z;
  }
  EXPECT_TRUE(progress_->lines.empty());
  EXPECT_TRUE(fs::is_empty(ModelFolder()));
}

// In this mode the name is a data file instead of a raster name, and only the parameter chosen by
// SHWaveMode is written, one trace per column. Plot and Profile are filled on the way, with the
// depth caption in the chosen unit.
TEST_F(RasterizeModelTest, ProfileModeWritesTheChosenParameterAsAProfile) {
  TwoFlatLayers();
  ModellingWindow.SHWaveMode = 0;
  GlobalSettings.ModDefDistDimChoice = "FOOT";
  TModelParameters p = Params(3, 49, 1, 0, 0);
  p.DeltaZ = 0.5f;
  p.XStart = 2;
  const std::string data = (project_.rawData() / "MODEL1.DAT").string();
  float px = 0, pz = 0;
  bool error = true;
  RasterizeModel(nullptr, px, pz, 0, 0, 0, 0, data, p, 100, false, false, false, true, true, true, false, 0, error);
  ASSERT_FALSE(error);
  EXPECT_EQ(Profile.NumberOfTraces, 4);
  EXPECT_EQ(Profile.NumberOfSamples, 50);
  EXPECT_EQ(Profile.TimeIncrement, 0.5f);
  EXPECT_EQ(Plot.AmplitudeUnit, "epsilon");
  EXPECT_EQ(Plot.YAxisCaption, "depth [FOOT]");
  // Values from 4 to 9: zero level in the middle, 4096 over the span.
  EXPECT_FLOAT_EQ(Plot.AmplitudeZeroLevel, 6.5f);
  EXPECT_FLOAT_EQ(Plot.PlotScale, 4096 / 5.0f);
  // Each of the four records is a 64-byte header followed by 50 samples of four bytes.
  ASSERT_EQ(fs::file_size(data), 4u * (64 + 4 * 50));
  EXPECT_TRUE(fs::exists(project_.rawData() / "MODEL1.PAR"));
  RecordFile f;
  ASSERT_TRUE(f.Open(data, 64 + 4 * 50, RecordFileMode::Read));
  ASSERT_TRUE(ReadTraceRecord(f, TraceData, 50));
  EXPECT_FLOAT_EQ(TraceData[1], 4);           // depth 0
  // Sample k lies at depth (k - 1) * 0.5, so samples 41 and 42 stand on either side of the
  // boundary at 20.3.
  EXPECT_FLOAT_EQ(TraceData[41], 4 + 0.1f * 20);  // depth 20, above 20.3
  EXPECT_FLOAT_EQ(TraceData[42], 9);          // depth 20.5
}

// Stands in for the processing kernel with a constant medium, so that what a random layer adds can
// be foretold, and keeps every request for the test to inspect.
class FakeMedia : public ProcessingKernelServices {
 public:
  std::vector<TRandomMediumRequest> requests;
  float value = 2;
  bool GenerateRandomMedium2D(const TRandomMediumRequest& r) override {
    requests.push_back(r);
    // Writes NX * NZ raw floats under the requested name, where the rasteriser expects to find its
    // medium.
    std::vector<float> values(size_t(r.NX) * size_t(r.NZ), value);
    WriteBytes(r.FileName, values.data(), values.size() * sizeof(float));
    return true;
  }
};

// One medium serves all three parameters. The first takes it as it is; the second and third scale
// it by their variance over the first variance, here 1 / 2 and 4 / 2. With a medium of 2
// everywhere the additions are 2, 1 and 4.
TEST_F(RasterizeModelTest, RandomLayersAddTheirMedium) {
  SetLayer(1, {{0, 0, 4, 1, 0.01f}, {10, 0, 4, 1, 0.01f}});
  TLayerSlot& random = SetLayer(2, {{0, 4, 80, 1, 0.01f}, {10, 4, 80, 1, 0.01f}});
  random.RandomLayer = 1;
  random.RandomVariance = 2;
  random.RandomVariance2 = 1;
  random.RandomVariance3 = 4;
  random.RandomDensity = 0;  // stored as 100 by the table pass
  const TModelParameters p = Params(3, 7, 1, 0, 0);

  FakeMedia media;
  ProcessingKernelServices* before = SetProcessingKernelServices(&media);
  const bool made = Raster(p, "RND");
  // The former services are put back before any ASSERT can leave the test, since media is a local
  // object and a pointer to it would otherwise stay installed.
  SetProcessingKernelServices(before);
  ASSERT_TRUE(made);
  ASSERT_EQ(media.requests.size(), 1u);
  // The medium covers NX + 1 columns and NZ + 1 rows: 4 x 8 nodes here.
  EXPECT_EQ(media.requests[0].NX, 4);
  EXPECT_EQ(media.requests[0].NZ, 8);
  EXPECT_EQ(media.requests[0].Density, 100);
  const Columns p1 = Read("RND.FDP", p), p2 = Read("RND.FDS", p), p3 = Read("RND.FDD", p);
  EXPECT_EQ(p1[3][2], 4);       // layer 1, limited to 1..81 only
  EXPECT_EQ(p1[3][5], 81);      // 80 + 2, lowered to 81
  EXPECT_EQ(p2[3][5], 1 + 2 * 0.5f);
  EXPECT_FLOAT_EQ(p3[3][5], 0.01f + 2 * 2);
}

TEST_F(RasterizeModelTest, ExplodingReflectorStrengthsFromTheReadBackRaster) {
  // Each a strength of 0.2 at the boundary row: v x density 2000 above 3000
  // (shear waves take the second raster as the velocity), or permittivity 4
  // over 9 with the phase pi.
  struct Case {
    const char* what;
    int32_t wave;
    float upper[3], lower[3];
  };
  const Case cases[] = {{"seismic", 10, {1000, 500, 2}, {1500, 500, 2}},
                        {"shear", 12, {0, 1000, 2}, {0, 1500, 2}},
                        {"electromagnetic", 0, {4, 1, 0}, {9, 1, 0}}};
  // The strength stands in row 2, the last row above the boundary at depth 3. For the seismic case
  // it is (1500 - 1000) / (1500 + 1000), as the densities are equal; for the electromagnetic one
  // (3 - 2) / (3 + 2), from the roots of 9 and 4.
  const std::vector<float> strengths = {0, 0, 0.2f, 0, 0, 0};
  // Declared outside the loop because the check without a frequency reuses the parameters and the
  // model of the last case, which therefore has to be the electromagnetic one.
  TModelParameters p;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetModel(LayerModels.CurrentModel, true);
    SetLayer(1, {{0, 0, c.upper[0], c.upper[1], c.upper[2]}, {10, 0, c.upper[0], c.upper[1], c.upper[2]}});
    SetLayer(2, {{0, 3, c.lower[0], c.lower[1], c.lower[2]}, {10, 3, c.lower[0], c.lower[1], c.lower[2]}});
    p = Params(1, 5, 1, c.wave, 2);
    ASSERT_TRUE(Raster(p, "EXP"));
    const Columns q = Read("EXP.FDQ", p);
    EXPECT_EQ(q[0], strengths);
    EXPECT_EQ(q[1], q[0]);
    // With this source type the FDI file holds the phase and not layer numbers, and it is written
    // for electromagnetic waves only.
    if (c.wave < 10) EXPECT_EQ(Read("EXP.FDI", p)[0], (std::vector<float>{0, 0, 3.14159f, 0, 0, 0}));
    else EXPECT_FALSE(fs::exists(ModelPath("EXP.FDI")));
  }
  EXPECT_NE(std::find(progress_->lines.begin(), progress_->lines.end(),
                      "calculate source strengths for exploding reflector"),
            progress_->lines.end());

  // Without a frequency every electromagnetic strength is 0.
  Options o;
  o.frequency = 0;
  ASSERT_TRUE(Raster(p, "EXP", o));
  EXPECT_EQ(Read("EXP.FDQ", p)[0], std::vector<float>(6, 0));
}

// Every boundary of a stack of electromagnetic layers, from the read-back
// raster, against numpy's complex arithmetic over permittivities,
// permeabilities and conductivities; a conductivity above 5 counts as 100.
TEST_F(RasterizeModelTest, ElectromagneticStrengthsAgreeWithComplexArithmetic) {
  const float layers[][3] = {{4, 1, 0},     {9, 1, 0},      {4, 1, 0.01f}, {16, 1, 0.1f}, {25, 2, 0.5f}, {5, 1, 0.001f},
                             {1, 1, 0},     {81, 1, 4.5f},  {10, 1, 5},    {3, 3, 0.02f}, {6, 1, 0.002f}, {6, 1, 0.2f}};
  int n = 0;
  for (const auto& l : layers) {
    // Every layer is three rows thick, layer n starting at row 3 * (n - 1), so no two boundaries
    // share a pair of neighbouring rows.
    const float z = 3.0f * float(n);
    ++n;
    SetLayer(n, {{0, z, l[0], l[1], l[2]}, {10, z, l[0], l[1], l[2]}});
  }
  const float frequency = 250;
  TModelParameters p = Params(1, 3 * n, 1, 0, 2);
  Options o;
  o.frequency = frequency;
  ASSERT_TRUE(Raster(p, "EM", o));
  const Columns p1 = Read("EM.FDP", p), p2 = Read("EM.FDS", p), p3 = Read("EM.FDD", p);
  const Columns q = Read("EM.FDQ", p), phase = Read("EM.FDI", p);
  std::string cells;
  int boundaries = 0;
  // Each row is paired with the one below it, as the strengths are, so the loop stops one row
  // before the last. Pairs inside a layer go to the script too, with their strength of 0.
  for (int k = 0; k < p.NZ; ++k) {
    if (q[0][size_t(k)] != 0) ++boundaries;
    cells += std::string(cells.empty() ? "" : ",") + "[";
    // A cell is eight numbers: three parameters of the upper row, three of the lower, then
    // strength and phase. The script relies on this order.
    for (const Columns* c : {&p1, &p2, &p3}) cells += std::to_string((*c)[0][size_t(k)]) + ",";
    for (const Columns* c : {&p1, &p2, &p3}) cells += std::to_string((*c)[0][size_t(k + 1)]) + ",";
    cells += std::to_string(q[0][size_t(k)]) + "," + std::to_string(phase[0][size_t(k)]) + "]";
  }
  // Each of the boundaries between neighbouring layers must give a strength other than 0, and no
  // row inside a layer may.
  EXPECT_EQ(boundaries, n - 1);
  const std::string path = ModelPath("strengths.json").string();
  {
    std::ofstream out(path);
    out << "{\"frequency\": " << frequency << ", \"cells\": [" << cells << "]}";
  }
  const ScriptResult r = RunTestScript("modelling_oracle.py", {"strengths", path});
  EXPECT_EQ(r.exitCode, 0) << r.output;

  ResetModel(LayerModels.CurrentModel, true);
  std::vector<float> strengths;
  // Both conductivities are above 5 and so count as 100; the strengths must be equal, and not 0,
  // as two zeros would also agree.
  for (float conductivity : {6.0f, 100.0f}) {
    SetLayer(1, {{0, 0, 4, 1, conductivity}, {10, 0, 4, 1, conductivity}});
    SetLayer(2, {{0, 3, 9, 1, 0}, {10, 3, 9, 1, 0}});
    p = Params(1, 5, 1, 0, 2);
    ASSERT_TRUE(Raster(p, "CAP", o));
    strengths.push_back(Read("CAP.FDQ", p)[0][2]);
  }
  EXPECT_NE(strengths[0], 0);
  EXPECT_EQ(strengths[0], strengths[1]);
}

// Each failure is provoked in turn on a raster that already exists, and the old file must survive
// it byte for byte. Every obstacle is removed before the next one, so that each failure has a
// single cause.
TEST_F(RasterizeModelTest, FailuresLeaveTheEarlierRasterFiles) {
  TwoFlatLayers();
  const TModelParameters p = Params(20, 9, 1, 0, 0);
  ASSERT_TRUE(Raster(p, "KEEP"));
  const std::string before = ReadText(ModelPath("KEEP.FDP"));
  // Changes the model after the first raster, so that any new file would differ from the old.
  // Without this an overwritten file would look the same and the comparisons would prove nothing.
  Model().Layers[1].Points[1].Parameter[1] = Model().Layers[1].Points[2].Parameter[1] = 5;

  // Cancel during the columns.
  progress_->progressPoints = 0;
  progress_->cancelAfterPoints = 2;
  EXPECT_FALSE(Raster(p, "KEEP"));
  // A cancelled run must take back the cancel flag and hide the progress window, or the next run
  // would start out cancelled.
  EXPECT_FALSE(Flags.CancelFlag);
  EXPECT_FALSE(progress_->visible);
  progress_->cancelAfterPoints = 0;
  EXPECT_EQ(ReadText(ModelPath("KEEP.FDP")), before);

  // Too little space for the raster.
  {
    ScopedFakeSystemInfo machine;
    // One file needs 21 columns of 122 bytes, 2562 in all, more than is free here. The check
    // depends on the setting below, which is turned off again for the cases that follow.
    machine->free = 1000;
    GlobalSettings.CheckDiskSpaceSetting = 1;
    EXPECT_FALSE(Raster(p, "KEEP"));
    EXPECT_TRUE(prompter_->sawText("not enough space on disk for raster file "));
    GlobalSettings.CheckDiskSpaceSetting = 0;
  }
  EXPECT_EQ(ReadText(ModelPath("KEEP.FDP")), before);

  // "FDEM.DAT" cannot be written: the raster stops.
  const fs::path exchange = FDCommunicationFileName();
  fs::remove(exchange);
  // A folder with something in it stands where the file should go: it can neither be opened for
  // writing nor be cleared away by a plain remove.
  fs::create_directories(exchange / "x");
  prompter_->clear();
  EXPECT_FALSE(Raster(p, "KEEP"));
  EXPECT_TRUE(prompter_->sawText("error during saving fd-communication file " + exchange.string()));
  fs::remove_all(exchange);
  EXPECT_EQ(ReadText(ModelPath("KEEP.FDP")), before);

  // A raster file that cannot be created.
  const fs::path blocker = ModelPath("KEEP.FDS.tmp~" + std::to_string(::getpid()));
  fs::create_directories(blocker / "x");
  prompter_->clear();
  EXPECT_FALSE(Raster(p, "KEEP"));
  EXPECT_TRUE(prompter_->sawText("error during opening rasterfile " + ModelPath("KEEP.FDS").string()));
  fs::remove_all(blocker);
  // The blocked file is the second raster, yet the first must not be replaced either: the files of
  // one run are published together or not at all.
  EXPECT_EQ(ReadText(ModelPath("KEEP.FDP")), before);

  // And the raster goes through once nothing is in the way.
  EXPECT_TRUE(Raster(p, "KEEP"));
  EXPECT_NE(ReadText(ModelPath("KEEP.FDP")), before);
}

// One call is made per plane. The first opens the files, the ones after it append, and only the
// last gives them their final names, so a reader never meets a raster with planes missing. The
// progress window stays open between the calls.
TEST_F(RasterizeModelTest, PlanesOfAThreeDimensionalRasterArePublishedTogether) {
  TwoFlatLayers();
  ModellingWindow.FD3DCheckBox = true;
  TModelParameters p = Params(4, 9, 1, 0, 0);
  p.NY = 2;
  for (int plane = 0; plane <= 2; ++plane) {
    Options o;
    o.first = plane == 0;
    o.last = plane == 2;
    o.plane = plane;
    ASSERT_TRUE(Raster(p, "CUBE", o));
    EXPECT_EQ(fs::exists(ModelPath("CUBE.FDP")), plane == 2) << plane;
    EXPECT_EQ(progress_->visible, plane < 2) << plane;
  }
  // Three planes of five columns, each column a single line of ten values.
  EXPECT_EQ(fs::file_size(ModelPath("CUBE.FDP")), uint64_t(RasterFileBytes(5 * 3, 10, 12)));
  // A later plane without a first one has nothing to append to.
  Options o;
  // The last plane above closed the set, so there is no open raster that this call could continue.
  o.first = false;
  EXPECT_FALSE(Raster(p, "CUBE", o));
}

// Layer n takes colour n + 2 of the table. The pixels tested lie in rows 2 and 7, on either side
// of the boundary at depth 5, and one lies beyond the 10 by 10 raster, where the canvas must stay
// white.
TEST_F(RasterizeModelTest, CellsArePaintedInTheirLayersColour) {
  SetLayer(1, {{0, 0, 4}, {10, 0, 4}});
  SetLayer(2, {{0, 5, 9}, {10, 5, 9}});
  QImage image(20, 20, QImage::Format_RGB32);
  image.fill(Qt::white);
  Options o;
  o.draw = true;
  o.canvas = &image;
  ASSERT_TRUE(Raster(Params(10, 10, 1, 0, 0), "PAINT", o));
  EXPECT_EQ(image.pixel(3, 2), ColorValueToQColor(LayerCodes.LayerColors[3]).rgb());
  EXPECT_EQ(image.pixel(3, 7), ColorValueToQColor(LayerCodes.LayerColors[4]).rgb());
  EXPECT_EQ(image.pixel(15, 15), qRgb(255, 255, 255));
}

}  // namespace
