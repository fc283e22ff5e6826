/*
 * Tests how modelling settings become finite-difference, tomography and ray raster records, and
 * how the first two kinds go to disk and back. The update routines read the plotted range and the
 * choices from the global ModellingWindow and fill the records in the global ModelRecords, so a
 * test sets the window first, calls the update and then looks at the record. The file tests
 * compare exact text, packed bytes or fields read back. Kernel, file chooser and modelling window
 * are reached through replaceable services, which the tests swap for scripted or recording ones.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "ModellingFixture.h"
#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "modelling/ModellingServices.h"
#include "modelling/ProcessingKernelServices.h"
#include "modelling/RandomMediumKernel.h"
#include "modelling/model/ModelParameterFiles.h"
#include "modelling/model/ModelRecords.h"
#include "platform/FileChooser.h"
#include "state/GlobalSettings.h"
#include "state/LayerModel.h"
#include "state/TraceBuffers.h"
#include "support/PythonScript.h"

namespace fs = std::filesystem;
using namespace mtest;

namespace {

class ModelParameterFilesTest : public ModellingTest {
 protected:
  // WriteFDParameterFile takes a bare name and adds the extension itself, so tests name a file the
  // same way here. ReadFDParameterFile takes the full path instead.
  std::string Fdr(const std::string& name) { return ReadText(ModelPath(name + ".FDR")); }
};

// The reals of the ".FDR" in their widths, the integers in 10, CR LF after each.
TEST_F(ModelParameterFilesTest, ParameterFileLinesHaveTheirFixedFields) {
  TModelParameters p;
  p.XStart = 1;
  p.XEnd = 12.5f;
  p.ZStart = -3.25f;
  p.ZEnd = 100;
  p.DeltaX = 0.1f;
  p.NX = 115;
  p.NZ = 1033;
  p.SourceX = 5.5f;
  p.Reserved60 = 2;
  p.TMax = 60;
  p.DeltaT = 0.05f;
  p.NominalPeriod = 10;
  p.SourceType = 1;
  p.WaveType = 10;
  // Reserved60 and Reserved124 do travel through the file, one as a real and one as an integer,
  // unlike Reserved180 and Reserved228 below, which the write sets to zero.
  p.Reserved124 = -7;
  p.MinFrequency = 20;
  // With six decimals this needs 13 characters where the field is 12 wide, so the last expected
  // line grows by one character instead of being cut.
  p.MaxFrequency = 123456.25f;
  p.Reserved180.fill(9);
  p.Reserved228.fill(9);
  // The write takes the dimension from this check box: the test never sets p.ModelDimension, yet
  // it comes out as 11 both in the file and in p.
  ModellingWindow.FD3DCheckBox = true;
  ASSERT_TRUE(WriteFDParameterFile(p, "FDR1"));
  const std::string expected =
      "    1.0000\r\n   12.5000\r\n   -3.2500\r\n  100.0000\r\n    0.0000\r\n    0.0000\r\n"
      "    0.100000\r\n"
      "       115\r\n      1033\r\n         0\r\n"
      "    5.5000\r\n    0.0000\r\n    0.0000\r\n    0.0000\r\n    0.0000\r\n    2.0000\r\n    0.0000\r\n"
      "    0.0000\r\n    0.0000\r\n"
      "    0.000000\r\n   60.000000\r\n    0.050000\r\n   10.000000\r\n"
      "         0\r\n         0\r\n         1\r\n         0\r\n         1\r\n         0\r\n        10\r\n"
      "        11\r\n        -7\r\n         2\r\n"
      "         0\r\n         1\r\n         0\r\n         0\r\n         0\r\n         0\r\n"
      "         0\r\n         1\r\n         0\r\n         0\r\n         0\r\n         0\r\n"
      "    0.000000\r\n    0.000000\r\n   20.000000\r\n123456.250000\r\n";
  EXPECT_EQ(Fdr("FDR1"), expected);
  EXPECT_EQ(p.ModelDimension, 11);
  // The write changes the record it is given. The nines filled in above are gone after the call,
  // so a caller cannot keep data in these words.
  EXPECT_EQ(p.Reserved180[3], 0u);
  EXPECT_EQ(p.Reserved228[3], 0u);

  // Read back: the same record, the reserved words cleared, the seismic
  // boundary code below 10 taken as 0.
  TModelParameters back;
  // Wave type 10 is still set in p, so this 3 has to come back as 0, which tells the conversion
  // from a plain copy.
  p.BoundaryCondition = 3;
  ASSERT_TRUE(WriteFDParameterFile(p, "FDR2"));
  ReadFDParameterFile(back, ModelPath("FDR2.FDR").string());
  EXPECT_EQ(back.ZStart, -3.25f);
  // 0.05 has no exact binary form, so it is compared with a tolerance. Values such as -3.25
  // survive the text exactly.
  EXPECT_FLOAT_EQ(back.DeltaT, 0.05f);
  EXPECT_EQ(back.NZ, 1033);
  EXPECT_EQ(back.Reserved124, -7);
  EXPECT_EQ(back.MaxFrequency, 123456.25f);
  EXPECT_EQ(back.BoundaryCondition, 0);
  EXPECT_EQ(back.Reserved228[0], 0u);
}

TEST_F(ModelParameterFilesTest, ShortOrBrokenParameterFilesKeepDefaultsForTheRest) {
  struct Case {
    const char* what;
    std::string text;
    int32_t nx, boundary, outputType;
    float tmax;
  };
  std::string twenty;
  // Each line holds its own number, so a field shows which line it was read from: NX is 8 because
  // it stands on the eighth line, after six coordinates and the increment.
  for (int line = 1; line <= 20; ++line) twenty += std::to_string(line) + "\r\n";
  const Case cases[] = {
      {"20 lines: 20 values", twenty, 8, 1, 2, 0},
      {"LF line ends", "1\n2\n3\n4\n5\n6\n7\n8\n", 8, 1, 2, 0},
      {"a line that is no number ends the reading", "1\n2\n3\n4\n5\n6\n7\nabc\n9\n", 0, 1, 2, 0},
      {"empty file", "", 0, 1, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    {
      // The inner block closes the stream, and so flushes it, before the file is read. Binary mode
      // keeps the line ends as given, which the LF case depends on.
      std::ofstream out(ModelPath("SHORT.FDR"), std::ios::binary | std::ios::trunc);
      out << c.text;
    }
    TModelParameters p;
    // A start value that no case expects. The 0 in the last two cases therefore shows that the
    // read resets the field and does not just leave it alone.
    p.NX = 99;
    ReadFDParameterFile(p, ModelPath("SHORT.FDR").string());
    EXPECT_EQ(p.NX, c.nx);
    EXPECT_EQ(p.BoundaryCondition, c.boundary);
    EXPECT_EQ(p.OutputType, c.outputType);
    EXPECT_EQ(p.TMax, c.tmax);
    EXPECT_EQ(p.Registration[2], 1);
  }
  // The twenty lines reach reserved 76 (line 20); TMax on line 21 stays 0.
  TModelParameters p;
  // A path without a file must be tolerated: the record ends with the same boundary condition as
  // for an empty file.
  ReadFDParameterFile(p, ModelPath("MISSING.FDR").string());
  EXPECT_EQ(p.BoundaryCondition, 1);
  EXPECT_EQ(p.ModelDimension, 1);
}

// Records what it was asked for and doubles the samples without interpolating, so its output
// differs from that of the real kernel. Doubling also shows the order of work: the writer has to
// look for the largest magnitude after resampling, or the peak would be written as 2 instead of 1.
class FakeKernel : public ProcessingKernelServices {
 public:
  int resampled = 0;
  int32_t newCount = 0;
  float inputIncrement = 0, newIncrement = 0;
  bool ResampleTrace(const FilterArray& source, FilterArray& target, int32_t count, float in, float out) override {
    ++resampled;
    newCount = count;
    inputIncrement = in;
    newIncrement = out;
    // Samples count from 1 and element 0 is left untouched. The loop runs to the new count, so
    // when 8 samples become 16 it also copies elements behind the wavelet's end.
    for (int i = 1; i <= count; ++i) target[size_t(i)] = source[size_t(i)] * 2;
    return true;
  }
};

TEST_F(ModelParameterFilesTest, DigitizedSignalTakesTheWaveletOrStopsTheCaller) {
  vtest::TraceFileOptions o;
  o.formatCode = 3;
  o.traceCount = 2;
  o.sampleCount = 8;
  // The sample number s counts from 1, so the eight samples are -3 to 4 and the last one has the
  // largest magnitude.
  o.sample = [](int, int s) { return float(s - 4); };
  const std::string data = project_.WriteRawTraces("WAVE", o).string();
  // This increment belongs to the wavelet, not to the model. It has to reach the kernel as the
  // input increment, while p.DeltaT below sets the spacing to resample to.
  Profile.TimeIncrement = 0.5f;
  Files.OutputHeaderFileName = HeaderFileNameFromDataName(data);
  WriteParameterFile(false);

  TModelParameters p;
  // Signal type 3 makes the write ask for a wavelet file, so each call that should get past the
  // dialog needs its own answer queued first.
  p.SignalType = 3;
  p.DeltaT = 0.25f;
  ScopedScriptedFileChooser chooser;

  // Cancelled choice: no file, the caller stops.
  EXPECT_FALSE(WriteFDParameterFile(p, "WAVELET"));
  EXPECT_FALSE(fs::exists(ModelPath("WAVELET.FDR")));
  ASSERT_EQ(chooser->asked.size(), 1u);
  EXPECT_EQ(chooser->asked[0].request.Filter, "Vorlenw files(*.??t)|*.??T");
  EXPECT_EQ(chooser->asked[0].request.InitialFolder, Dirs.ProjectDirectory);

  // The processing kernel's linear resampling: every second sample lies
  // halfway between two of the wavelet's.
  InstallRandomMediumKernel();
  chooser->answers.push_back({data});
  EXPECT_TRUE(WriteFDParameterFile(p, "WAVELET"));
  // Takes the real kernel out again, so that it is not the one put back after the fake has been
  // used.
  SetProcessingKernelServices(nullptr);
  {
    const std::string text = Fdr("WAVELET");
    // The sample count is written without padding, so this pattern cannot match one of the
    // record's integers, which are 10 wide. Searching from here on keeps the record's own reals
    // out of the sample comparison.
    const size_t countLine = text.find("\r\n16\r\n");
    ASSERT_NE(countLine, std::string::npos);
    // Samples -3, -2.5, -2, ... of the largest magnitude 4.
    EXPECT_NE(text.find("\r\n   -0.750000\r\n   -0.625000\r\n   -0.500000\r\n", countLine), std::string::npos);
  }

  // With one: 8 samples of 0.5 at 0.25 make 16, normalised by the largest.
  FakeKernel kernel;
  ProcessingKernelServices* before = SetProcessingKernelServices(&kernel);
  chooser->answers.push_back({data});
  EXPECT_TRUE(WriteFDParameterFile(p, "WAVELET"));
  SetProcessingKernelServices(before);
  EXPECT_EQ(kernel.newCount, 16);
  EXPECT_EQ(kernel.inputIncrement, 0.5f);
  // Reading the wavelet also changes the global Profile: its sample count is the wavelet's own 8,
  // not the resampled 16.
  EXPECT_EQ(Profile.InputNumberOfSamples, 8);
  const std::string text = Fdr("WAVELET");
  const size_t countLine = text.find("\r\n16\r\n");
  ASSERT_NE(countLine, std::string::npos);
  // Samples -3 .. 4 doubled; the largest magnitude is 8 (sample 8: 4 x 2).
  EXPECT_NE(text.find("\r\n   -0.750000\r\n   -0.500000\r\n", countLine), std::string::npos);
  EXPECT_NE(text.find("\r\n    1.000000\r\n", countLine), std::string::npos);

  // An exploding reflector halves the wavelet's increment first: 8 samples of 0.25 at 0.25.
  p.SourceType = 2;
  chooser->answers.push_back({data});
  SetProcessingKernelServices(&kernel);
  EXPECT_TRUE(WriteFDParameterFile(p, "WAVELET"));
  SetProcessingKernelServices(before);
  EXPECT_EQ(kernel.newCount, 8);
  EXPECT_EQ(kernel.inputIncrement, 0.25f);

  // No time step: refused before anything is written.
  p.DeltaT = 0;
  chooser->answers.push_back({data});
  // Both leftovers would spoil the checks: an older message could satisfy sawText, and the file
  // from the previous write would still exist.
  prompter_->clear();
  fs::remove(ModelPath("WAVELET.FDR"));
  EXPECT_FALSE(WriteFDParameterFile(p, "WAVELET"));
  EXPECT_TRUE(prompter_->sawText("time increment <= 0"));
  EXPECT_FALSE(fs::exists(ModelPath("WAVELET.FDR")));
}

// Gives the record recognisable values, so that a field stored in the wrong place shows up. The
// Python script must use the same values, since files written on either side are compared with
// them.
void SetKnownTomography(TTomographyParameters& t) {
  t.XMin = 1, t.XMax = 2, t.ZMin = 3, t.ZMax = 4, t.YMin = 5, t.YMax = 6, t.SpaceIncrement = 0.5f;
  t.NX = 11, t.NZ = 12, t.NY = 13, t.MaxIterations = 14, t.ConvergenceSearch = 15, t.WaveType = 11;
  t.StartCurvedRay = 2, t.AverageX = 3, t.AverageZ = 4;
  t.Reserved64 = {9, 8, 7, 6};
  t.MaxDefaultChange = 40, t.ModelChangeA = 2, t.ModelChangeB = 0.5f, t.MaxTime = 900, t.Threshold = 0.25f;
  t.DefaultDataVariance = 0.125f;
  t.StatisticalCriterion = false, t.CheckNoRayArea = true, t.Reserved94 = true, t.Tomography3D = true;
  t.Beam = true, t.WeightedBeam = false, t.CurvedRay = false, t.ForceFirstIteration = true;
  t.StartModelName = "startmodel", t.FinalModelName = "final";
  t.RayMinVelocity = 0.1f, t.RayMaxVelocity = 0.2f;
  t.Reserved150 = {1, 2, 3, 4};
  t.ShowNthRay = 5, t.MaxBeamWidth = 6, t.MaxVelocity = 7, t.MinVelocity = 8;
  // The longer byte runs start at 30, 60 and 100 and do not overlap, so a wrong byte tells which
  // run it came from. The last run ends at 204, so the remainder by 256 never wraps.
  for (int i = 0; i < 24; ++i) t.Reserved170[size_t(i)] = uint8_t(30 + i);
  t.DataRange = {1, 2, 3, 4, 5, 6};
  for (int i = 0; i < 8; ++i) t.Reserved218[size_t(i)] = uint8_t(60 + i);
  t.FixFirstLayer = true, t.BasedOnIterationModel = true, t.Reserved228 = false;
  for (int i = 0; i < 105; ++i) t.Reserved229[size_t(i)] = uint8_t((100 + i) % 256);
}

TEST_F(ModelParameterFilesTest, TomographyRecordsAgreeWithNumpy) {
  TTomographyParameters t;
  SetKnownTomography(t);
  ASSERT_TRUE(SaveTomographyParameterFile(t, "TOMO"));
  // The layout is checked in both directions: the script first checks a file written here, then
  // writes one that is loaded here. An error made alike by save and load would pass a plain round
  // trip but not this.
  ScriptResult r = RunTestScript("model_layout.py", {"check-tor", ModelPath("TOMO.TOR").string()});
  EXPECT_EQ(r.exitCode, 0) << r.output;

  r = RunTestScript("model_layout.py", {"write-tor", ModelPath("NUMPY.TOR").string()});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  TTomographyParameters loaded;
  LoadTomographyParameterFile(loaded, "NUMPY");
  t.Reserved94 = false;  // never written otherwise
  // Comparing the packed bytes covers the whole stored record without listing its fields.
  std::vector<uint8_t> a(kTomographyParametersBytes), b(kTomographyParametersBytes);
  PackTomographyParameters(t, a.data());
  PackTomographyParameters(loaded, b.data());
  EXPECT_EQ(a, b);
  EXPECT_EQ(loaded.FinalModelName, "final");

  // Missing and short files leave the record alone.
  TTomographyParameters kept;
  kept.MaxIterations = 77;
  LoadTomographyParameterFile(kept, "NONE");
  // These 100 bytes come from a record with 14 iterations and an XMax of 2, so the 77 and the 0
  // below show that a truncated file is not taken over in part.
  WriteBytes(ModelPath("SHORT.TOR"), a.data(), 100);
  LoadTomographyParameterFile(kept, "SHORT");
  EXPECT_EQ(kept.MaxIterations, 77);
  EXPECT_EQ(kept.XMax, 0);
}

TEST_F(ModelParameterFilesTest, RasterGridFollowsThePlottedRangeWithHalvesToEven) {
  struct Case {
    float xEnd, zEnd, deltaX;
    bool threeD;
    int32_t nx, nz, ny;
  };
  // Ends and increments are exact binary fractions, so the quotients are true halves and the test
  // sees the rounding rule, not float noise: 10.125 / 0.25 is exactly 40.5.
  const Case cases[] = {
      {10.125f, 5, 0.25f, false, 40, 20, 0},   // 40.5 goes to 40
      {10.375f, 5, 0.25f, false, 42, 20, 0},   // 41.5 goes to 42
      {10, 5.125f, 0.25f, true, 40, 20, 8},    // 20.5 goes to 20; y 0..2
      {10, 5, 0, false, 7, 8, 0},              // no increment: counts stay, NY 0
  };
  for (const Case& c : cases) {
    TModelParameters& p = ModelRecords.ModelParameters;
    // Start counts that differ from the computed ones. NX and NZ keep them when there is no
    // increment, while NY drops to 0 whenever the 3D box is off.
    p.NX = 7, p.NZ = 8, p.NY = 9;
    p.DeltaX = c.deltaX;
    p.YStart = 0, p.YEnd = 2;
    Model().WaveType = 11;
    ModellingWindow.ModelPlotXMax = c.xEnd;
    ModellingWindow.ModelPlotZMax = c.zEnd;
    ModellingWindow.FD3DCheckBox = c.threeD;
    UpdateRasterParameters(0);
    EXPECT_EQ(p.NX, c.nx) << c.xEnd;
    EXPECT_EQ(p.NZ, c.nz) << c.xEnd;
    EXPECT_EQ(p.NY, c.ny) << c.xEnd;
    EXPECT_EQ(p.XEnd, c.xEnd);
    EXPECT_EQ(p.WaveType, 11);
    // The vertical spacing is taken over from DeltaX, which makes the cells square.
    if (c.deltaX > 0) {
      EXPECT_EQ(p.DeltaZ, c.deltaX);
    }
  }
}

TEST_F(ModelParameterFilesTest, TomographyAndRayGridChecksSayWhatIsWrong) {
  ModellingWindow.ModelPlotXMax = 10;
  ModellingWindow.ModelPlotZMax = 5;
  TTomographyParameters& t = ModelRecords.TomographyParameters;
  TRayRasterParameters& r = ModelRecords.RayRasterParameters;
  struct Case {
    const char* what;
    std::string model, final;
    float increment, xMax;
    std::vector<std::string> messages;
  };
  // The long names are each one character over their limit, 21 against 20 and 17 against 16. Both
  // messages must come from a single call, so the check may not stop at the first error.
  const Case cases[] = {
      {"fine", "start", "final", 0.5f, 10, {}},
      {"long names", std::string(21, 'a'), std::string(17, 'b'), 0.5f, 10,
       {"length of filename of the start model must not exceed 20 characters",
        "length of filename of the final model must not exceed 16 characters"}},
      {"no increment", "start", "final", 0, 10, {"space increment <= 0"}},
      {"empty range", "start", "final", 0.5f, 0, {"error for xz-coordinates"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ModellingWindow.FileNameEdit = c.model;
    ModellingWindow.FinalModelEdit = c.final;
    ModellingWindow.ModelPlotXMax = c.xMax;
    t.SpaceIncrement = c.increment;
    r.DeltaX = c.increment;
    prompter_->clear();
    bool error = false;
    UpdateTomographyRasterParameters(error);
    EXPECT_EQ(error, !c.messages.empty());
    for (const std::string& m : c.messages) EXPECT_TRUE(prompter_->sawText(m)) << m;
    bool rayError = false;
    UpdateRayRasterParameters(rayError);
    // The ray check does not look at name lengths, so the long names pass it. The std::string is
    // needed because comparing two const char pointers would compare addresses.
    EXPECT_EQ(rayError, c.what == std::string("no increment") || c.what == std::string("empty range"));
  }
  // The fine case set the grids.
  ModellingWindow.FileNameEdit = "start";
  ModellingWindow.FinalModelEdit = "final";
  ModellingWindow.ModelPlotXMax = 10;
  t.SpaceIncrement = r.DeltaX = 0.5f;
  t.Tomography3D = true;
  t.YMax = 1.25f;  // 2.5 goes to 2
  ModellingWindow.RayTracingType = "wavefront-inversion";
  ModellingWindow.RayDiscretization = 1;
  ModellingWindow.RayReceiverDepthChoice = 2;
  ModellingWindow.RayOutputType = "exploding reflector";
  ModellingWindow.ModelPlotXMin = -4;
  bool error = false;
  UpdateTomographyRasterParameters(error);
  // The count spans from the plotted minimum, not from zero: (10 + 4) / 0.5 = 28 columns, and 5 /
  // 0.5 = 10 rows.
  EXPECT_EQ(t.NX, 28);
  EXPECT_EQ(t.NZ, 10);
  EXPECT_EQ(t.NY, 2);
  EXPECT_EQ(t.StartModelName, "start");
  UpdateRayRasterParameters(error);
  EXPECT_EQ(r.NX, 28);
  EXPECT_EQ(r.NY, 0);
  // The window's choices arrive as numbers: the wavefront text as method 2, and discretization
  // choice 1 as a step of 2.
  EXPECT_EQ(r.RayMethod, 2);
  EXPECT_EQ(r.DiscretizationStep, 2);
  EXPECT_TRUE(r.Interfaces);
  EXPECT_EQ(r.SourceX, -4);
  EXPECT_EQ(r.ModelName, "start");

  TModelParameters fd;
  // A marker to tell the two conversions apart: the ray conversion sets YStart to 0, while the
  // tomography conversion further down leaves the 3 in place.
  fd.YStart = 3;
  RayRasterToFDParameters(r, fd, 12);
  EXPECT_EQ(fd.XStart, -4);
  EXPECT_EQ(fd.NX, 28);
  EXPECT_EQ(fd.SourceType, -1);
  EXPECT_EQ(fd.WaveType, 12);
  EXPECT_EQ(fd.YStart, 0);
  fd.YStart = 3;
  TomographyToFDParameters(t, fd, 0);
  EXPECT_EQ(fd.DeltaX, 0.5f);
  EXPECT_EQ(fd.NZ, 10);
  EXPECT_EQ(fd.YStart, 3);
}

class CriticalValuesTest : public ModelParameterFilesTest {
 protected:
  // Keeps the values last handed to the window, so the test can compare what is shown with what is
  // returned.
  class Recorder : public ModellingWindowServices {
   public:
    TFDCriticalValues shown;
    void ShowFDCriticalValues(const TFDCriticalValues& v) override { shown = v; }
  };
};

TEST_F(CriticalValuesTest, FromTheSlowestAndFastestPointOfTheModel) {
  struct Case {
    const char* what;
    int32_t wave, source, signal, dimension;
    float frequency, maxFrequency;
    bool topography;
    std::vector<PointRecipe> points;  // layer 2, every point counted
    float dx, dt;
  };
  std::vector<PointRecipe> many;
  for (int j = 0; j < 25; ++j) many.push_back({float(j), 1, 1, 1});
  // Index 22 lands in Points[23]. If that point were skipped, the slowest velocity would be 0.3
  // and the spacing 0.375 instead of 0.1875.
  many[22].p1 = 4;  // velocity 0.15: the slowest, beyond the 20th point
  // The slowest velocity over the frequency gives the shortest wavelength, an eighth of it is the
  // critical spacing, and that over twice the fastest velocity is the critical time step.
  // Electromagnetic: permittivity 4 means 0.15 m/ns, so at 100 MHz 1.5 / 8 = 0.1875 m and 0.1875 /
  // (2 x 0.3) = 0.3125 ns. Seismic: 500 / 50 / 8 = 1.25 m and 1.25 / (2 x 2000) s = 0.3125 ms.
  const Case cases[] = {
      {"EM 0.15..0.3 at 100 MHz", 0, 0, 0, 1, 100, 0, false, {{0, 1, 4, 1}, {1, 1, 1, 1}}, 0.1875f, 0.3125f},
      {"point 23 of 25 counts", 0, 0, 0, 1, 100, 0, false, many, 0.1875f, 0.3125f},
      {"exploding reflector halves the wavelength", 0, 2, 0, 1, 100, 0, false, {{0, 1, 4, 1}, {1, 1, 1, 1}},
       0.09375f, 0.15625f},
      {"3D divides by 12", 0, 0, 0, 11, 100, 0, false, {{0, 1, 4, 1}, {1, 1, 1, 1}}, 0.125f, 0.2083333f},
      {"topography: air's speed is the fastest", 0, 0, 0, 1, 100, 0, true, {{0, 1, 4, 1}}, 0.1875f, 0.3125f},
      {"seismic vp 2000, vs 500 at 50 Hz", 10, 0, 0, 1, 50, 0, false, {{0, 1, 2000, 500, 2}}, 1.25f, 0.3125f},
      {"Klauder takes the sweep's top", 10, 0, 7, 1, 50, 100, false, {{0, 1, 2000, 500, 2}}, 0.625f, 0.15625f},
      {"Klauder without a top frequency", 10, 0, 7, 1, 50, 0, false, {{0, 1, 2000, 500, 2}}, 0, 0},
  };
  Recorder recorder;
  ModellingWindowServices* before = SetModellingWindowServices(&recorder);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears the points of the previous case, so that each case is judged by its own points alone.
    ResetModel(LayerModels.CurrentModel, true);
    TLayerSlot& s = Model().Layers[2];
    s.PointCount = int16_t(c.points.size());
    for (size_t j = 0; j < c.points.size(); ++j) s.Points[j + 1] = MakePoint(c.points[j]);
    Model().Topography = c.topography;
    Model().WaveType = c.wave;
    TModelParameters& p = ModelRecords.ModelParameters;
    // The points are the model's: records left at the other wave type do not count.
    p.WaveType = c.wave < kWaveSeismic ? kWaveSeismic : kWaveElectromagnetic;
    p.SourceType = c.source;
    p.SignalType = c.signal;
    p.ModelDimension = c.dimension;
    p.MaxFrequency = c.maxFrequency;
    p.DeltaX = 0.5f;
    ModellingWindow.ModelNominalFrequency = c.frequency;
    const TFDCriticalValues v = ComputeFDCriticalValues();
    EXPECT_FLOAT_EQ(v.DeltaXCritical, c.dx);
    EXPECT_FLOAT_EQ(v.DeltaTCritical, c.dt);
    EXPECT_EQ(recorder.shown.DeltaXCaption, v.DeltaXCaption);
  }
  // The service pointer is global and recorder is local, so it must be put back before the test
  // ends.
  SetModellingWindowServices(before);
  // Captions in general format: 7 digits for the critical values, 4 for dt.
  const TFDCriticalValues v = recorder.shown;
  EXPECT_EQ(v.DeltaXCaption, "deltaX crit.: 0");
  EXPECT_EQ(v.DeltaTCaption, "deltaT crit.: 0");
  EXPECT_EQ(v.DeltaTForDeltaXCaption, "dt: 0.125 for dx 0.5");
}

}  // namespace
