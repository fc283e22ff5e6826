// The f-k steps through the edit and filter executors: spectra and filters
// against numpy, the zone mask's taper axes and conjugate half, line parts,
// dispersion refusals, Stolt migration of a profile and the antenna image.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

#include "WholeFileTestSupport.h"
#include "processing/FKFilterSteps.h"
#include "processing/FKMigrationSteps.h"
#include "processing/FKSpectrumSteps.h"
#include "processing/FKTransforms.h"
#include "processing/FilterStepExecutor.h"
#include "processing/FilterZoneMask.h"
#include "processing/TraceDialogLogic.h"
#include "processing/WholeFileAlgorithms.h"

namespace fs = std::filesystem;

namespace {

using wtest::WrittenProfile;

std::vector<float> RandomWindow(int traces, int samples, uint32_t seed) {
  std::mt19937 gen(seed);
  std::uniform_real_distribution<float> u(-100, 100);
  std::vector<float> v(size_t(traces) * size_t(samples));
  for (float& x : v) x = u(gen);
  return v;
}

// The window the transform sees (NT rows of NX traces): samples FirstSample
// on, taken from the trace beyond the last requested sample, zero traces
// beyond the last requested trace.
std::vector<double> PaddedWindow(const std::vector<float>& data, int traces, int samples, int firstTrace,
                                 int lastTrace, int firstSample, int NX, int NT) {
  std::vector<double> w(size_t(NT) * size_t(NX), 0.0);
  for (int r = 0; r < NT; ++r)
    for (int k = 0; k < NX; ++k) {
      const int trace = firstTrace + k, sample = firstSample + r;
      if (trace <= lastTrace && trace <= traces && sample <= samples)
        w[size_t(r) * NX + size_t(k)] = data[size_t(trace - 1) * samples + size_t(sample - 1)];
    }
  return w;
}

std::vector<double> Oracle(const std::string& mode, const std::string& arguments, const std::vector<double>& values) {
  std::vector<std::string> results;
  EXPECT_TRUE(ptest::RunOracle("fk_oracle.py", mode, {arguments + wtest::Join(values)}, results));
  return results.empty() ? std::vector<double>{} : wtest::Numbers(results[0]);
}

class FKSteps : public wtest::EditStepTest {
 protected:
  fs::path MakeRandomProfile(int traces, int samples) {
    data_ = RandomWindow(traces, samples, 7);
    traces_ = traces;
    samples_ = samples;
    return MakeProfile(traces, samples, [this](int t, int s) {
      return data_[size_t(t - 1) * samples_ + size_t(s - 1)];
    });
  }
  // "generate fk-spectrum" as the dialog does it: DUMMYFK.DAT becomes the
  // current profile, the input is kept as the saved input.
  void GenerateSpectrum(int firstTrace, int lastTrace, int firstSample, int lastSample) {
    Files.SavedInputDataFileName = Files.DataFileNames[1];
    Files.OutputDataFileName = Dirs.ProjectDirectory + "\\DUMMYFK.DAT";
    Files.OutputHeaderFileName = Dirs.ProjectDirectory + "\\DUMMYFK.PAR";
    Step("fk spectrum", float(firstTrace), float(lastTrace), float(firstSample), float(lastSample));
    bool error = false, cancel = false, handled = true;
    ASSERT_TRUE(ExecuteEditStep(error, cancel, handled, TStepImages{}, false, true));
    Files.DataFileNames[1] = Files.OutputDataFileName;
    Files.HeaderFileName = HeaderFileNameFromDataName(Files.DataFileNames[1]);
    ReadParameterFile(1, 1, 0);
  }
  void FilterStep(int32_t zoneInput, int32_t range = 0, int32_t taper = 0) {
    CurrentStep.CurStepName = "fk filter";
    CurrentStep.CurStepParam3 = range;
    CurrentStep.CurStepParam4 = taper;
    CurrentStep.CurStepParam5 = zoneInput;
    CurrentStep.CurStepValue1 = CurrentStep.CurStepValue2 = 0;
  }

  std::vector<float> data_;
  int traces_ = 0, samples_ = 0;
};

TEST_F(FKSteps, SpectrumMatchesNumpyInTheDisplayMapping) {
  MakeRandomProfile(100, 300);
  // First trace 0 starts at 1, a last trace beyond the profile ends at its end.
  Step("fk spectrum", 0.4f, 180, 1, 300);
  const WrittenProfile out = RunToOutput();
  EXPECT_EQ(CurrentStep.CurStepParam1, 1);
  EXPECT_EQ(CurrentStep.CurStepParam2, 100);
  ASSERT_EQ(out.data.size(), 128u);
  ASSERT_EQ(out.header.NumberOfSamples, 256);
  EXPECT_EQ(out.header.DistanceDimension, "1/METER");
  EXPECT_EQ(out.header.TimeDimension, "MHZ");
  EXPECT_NEAR(out.header.TimeIncrement, 1000.0 / (512 * 0.5), 1e-3);
  EXPECT_NEAR(out.traces[64].Distance, 0.0, 1e-6);  // trace 65 holds k = 0
  EXPECT_EQ(out.traces[9].EnsembleNumber, 10);
  const std::vector<double> expected =
      Oracle("spectrum", "512 128", PaddedWindow(data_, 100, 300, 1, 100, 1, 128, 512));
  ASSERT_EQ(expected.size(), size_t(128 * 256));
  double largest = 0;
  for (double v : expected) largest = std::max(largest, v);
  for (int l = 0; l < 128; ++l)
    for (int j = 0; j < 256; ++j)
      ASSERT_NEAR(out.data[size_t(l)][size_t(j)], expected[size_t(l) * 256 + size_t(j)], 1e-4 * largest) << l << " " << j;
  for (float v : out.data[0]) EXPECT_EQ(v, 0.0f);  // the Nyquist-wavenumber column
}

// An all-pass zone keeps everything but the cleared row and column; "neg. kx"
// removes the positive wavenumbers. The output is exactly the window.
TEST_F(FKSteps, FilteredWindowMatchesNumpy) {
  struct Case {
    const char* zone;
    int firstTrace, lastTrace, firstSample, lastSample;
  };
  for (const Case& c : {Case{"all", 3, 50, 5, 100}, Case{"negk", 1, 64, 1, 128}}) {
    SCOPED_TRACE(c.zone);
    const fs::path input = MakeRandomProfile(64, 128);
    GenerateSpectrum(c.firstTrace, c.lastTrace, c.firstSample, c.lastSample);
    const int NX = Profile.NumberOfTraces, NT = 2 * Profile.NumberOfSamples;
    ASSERT_EQ(NX, 64);
    ASSERT_EQ(NT, 128);
    if (std::string(c.zone) == "all") {
      const float fmax = Profile.StartTime + float(Profile.NumberOfSamples - 1) * Profile.TimeIncrement;
      wtest::SetEditRows({{1, 0}, {NX, 0}, {NX, fmax}, {1, fmax}});
      FilterStep(kFKZoneManual);
    } else {
      BuildFKHalfPlanePolygon(-1);
      FilterStep(kFKZoneNegativeK);
    }
    ASSERT_TRUE(Run()) << (prompter->shown.empty() ? "" : prompter->shown.front().text);
    EXPECT_TRUE(SameDataFile(Files.DataFileNames[1], input.string()));
    EXPECT_EQ(EditValueTable.EditValueCount, 0);
    const WrittenProfile out = Output();
    const int traces = c.lastTrace - c.firstTrace + 1, samples = c.lastSample - c.firstSample + 1;
    ASSERT_EQ(out.data.size(), size_t(traces));
    ASSERT_EQ(out.header.NumberOfSamples, samples);
    EXPECT_NEAR(out.header.StartTime, (c.firstSample - 1) * 0.5, 1e-6);
    const std::vector<double> expected =
        Oracle("filter", "128 64 " + std::string(c.zone),
               PaddedWindow(data_, 64, 128, c.firstTrace, c.lastTrace, c.firstSample, NX, NT));
    ASSERT_EQ(expected.size(), size_t(NT * NX));
    for (int k = 0; k < traces; ++k)
      for (int r = 0; r < samples; ++r)
        ASSERT_NEAR(out.data[size_t(k)][size_t(r)], expected[size_t(r) * NX + size_t(k)], 2e-3) << k << " " << r;
    std::string last;
    for (const TProcessingFlowEntry& e : out.header.HeaderProcessingFlow)
      if (e.NameLength != 0) last = e.Name();
    EXPECT_EQ(last, "fk filter");

    // The transform is used up: a second filter needs a new spectrum.
    Files.DataFileNames[1] = Dirs.ProjectDirectory + "\\DUMMYFK.DAT";
    Files.HeaderFileName = HeaderFileNameFromDataName(Files.DataFileNames[1]);
    ReadParameterFile(1, 1, 0);
    prompter->clear();
    CurrentStep.ProcessingLabelNumber = 2;
    FilterStep(kFKZoneNegativeK);
    EXPECT_FALSE(Run());
    EXPECT_TRUE(prompter->sawText("no fk-spectrum available - please generate the fk-spectrum first"));
    EXPECT_FALSE(OutputExists());
  }
}

// Taper widths in k and f differ, so a swap of the axes shows; the half of
// the transform the spectrum does not show takes the weight of its conjugate.
TEST_F(FKSteps, ZoneTaperFollowsEachAxisAndTheHiddenHalfMirrorsTheShownOne) {
  const int nx = 32, nt = 64, nf = nt / 2;
  TTransformArray& a = Transform.TransformArray;
  a.Rows = nt;
  a.Columns = 2 * nx;
  a.Values.assign(1 + size_t(nt) * 2 * nx, 1.0f);
  // Traces 9..24, samples 9..24 of the spectrum (frequency step 1, start 0).
  wtest::SetEditRows({{9, 8}, {24, 8}, {24, 23}, {9, 23}});
  ApplyFKZoneMask(nt, nx, true, 2, 4, kZoneTaperLinear, 0, 1.0f, 0.0f);
  const auto shown = [&](int l, int j) { return a.At(nt - j + 1, 2 * FKDisplayColumn(l, nx) - 1); };
  const float k[] = {1, 0.5f, 0};              // half-width 2 traces
  const float f[] = {1, 0.75f, 0.5f, 0.25f, 0};  // half-width 4 samples
  for (int d = 0; d < 3; ++d) EXPECT_NEAR(shown(24 + d, 16), k[d], 1.0 / 255) << "k " << d;
  for (int d = 0; d < 5; ++d) EXPECT_NEAR(shown(16, 24 + d), f[d], 1.0 / 255) << "f " << d;
  EXPECT_EQ(shown(16, 16), 1.0f);
  EXPECT_EQ(shown(2, 2), 0.0f);
  for (int r = 2; r <= nf; ++r)
    for (int c = 1; c <= nx; ++c) {
      const int mirrorRow = nt - r + 2, mirrorColumn = (nx - (c - 1)) % nx + 1;
      ASSERT_EQ(a.At(r, 2 * c - 1), a.At(mirrorRow, 2 * mirrorColumn - 1)) << r << " " << c;
      ASSERT_EQ(a.At(r, 2 * c), a.At(mirrorRow, 2 * mirrorColumn)) << r << " " << c;
    }
}

// Random-noise suppression raises each coefficient's magnitude to the power
// and keeps its phase; magnitudes of at most 1e-20 become 0.
TEST_F(FKSteps, RandomNoiseSuppressionRaisesMagnitudesAndKeepsPhases) {
  TTransformArray& a = Transform.TransformArray;
  a.Rows = 1;
  a.Columns = 10;
  a.Values = {0, 3, 4, -2, 0, 0, -0.5f, 1e-21f, 0, 0, 0};
  SuppressRandomNoiseFK(1, 5, 2);
  const float want[] = {15, 20, -4, 0, 0, -0.25f, 0, 0, 0, 0};  // |3 + 4i| = 5 becomes 25 along (0.6, 0.8)
  for (int c = 1; c <= 10; ++c) EXPECT_NEAR(a.At(1, c), want[c - 1], 2e-5) << c;
}

// Parts of L traces, the last one padded with zero traces for the transform
// only; one part of the whole profile is the "neg. kx" filter of numpy.
TEST_F(FKSteps, LinePartsWriteTheInputsTracesAndSplitAtZeroWavenumber) {
  struct Case {
    int32_t traces;
  };
  for (const Case& c : {Case{16}, Case{64}}) {
    SCOPED_TRACE(c.traces);
    MakeRandomProfile(40, 64);
    Files.SavedInputDataFileName = Files.DataFileNames[1];
    Step("fk filter-lineparts", 0, 0, 0, 0, 1, c.traces);
    CurrentStep.CurStepParam5 = kFKZoneNegativeK;
    const WrittenProfile out = RunToOutput();
    ASSERT_EQ(out.data.size(), 40u);
    EXPECT_EQ(out.traces[39].TraceNumber, 40);
    if (c.traces < 40) continue;
    const std::vector<double> expected = Oracle("filter", "64 64 negk", PaddedWindow(data_, 40, 64, 1, 40, 1, 64, 64));
    for (int k = 0; k < 40; ++k)
      for (int r = 0; r < 64; ++r)
        ASSERT_NEAR(out.data[size_t(k)][size_t(r)], expected[size_t(r) * 64 + size_t(k)], 2e-3) << k << " " << r;
  }
}

TEST_F(FKSteps, DispersionVelocityAxisWithoutSamplesIsRefused) {
  struct Case {
    float vmin, vmax, dv;
    bool refused;
  };
  for (const Case& c : {Case{0.02f, 0.3f, 0, true}, Case{0.02f, 0.3f, -0.001f, true}, Case{0.3f, 0.02f, 0.001f, true},
                        Case{0.02f, 0.3f, 0.001f, false}}) {
    SCOPED_TRACE(c.dv);
    MakeRandomProfile(16, 64);
    prompter->clear();
    Step("dispersion curve", c.vmin, c.vmax, c.dv, 100);
    EXPECT_EQ(Run(), !c.refused);
    EXPECT_EQ(OutputExists(), !c.refused);
    if (c.refused) {
      EXPECT_TRUE(cancelFlag);
      EXPECT_TRUE(prompter->sawText(
          "velocity increment must be above 0 and min. phase velocity not above max. phase velocity"));
    } else {
      const WrittenProfile out = Output();
      EXPECT_EQ(out.header.NumberOfSamples, 281);
      // fmax 100 MHz over df = 1000 / (64 0.5) = 31.25 MHz.
      EXPECT_EQ(out.data.size(), 4u);
    }
  }
}

float Ricker(double tau, double f) {
  const double a = std::pow(std::numbers::pi * f * tau, 2);
  return float(1000.0 * (1 - 2 * a) * std::exp(-a));
}

class FKMigrationSteps : public wtest::WholeFileTest {
 protected:
  void SetUp() override {
    WholeFileTest::SetUp();
    previous_ = SetWholeFileServices(&algorithms_);
  }
  void TearDown() override { SetWholeFileServices(previous_); }
  bool RunFilterStep() {
    bool error = false, cancel = false, handled = true, ownScale = false;
    const TStepImages images{};
    return ExecuteFilterStep(error, cancel, handled, images, ownScale, true, true);
  }
  WholeFileAlgorithms algorithms_;
  WholeFileServices* previous_ = nullptr;
};

// A diffraction hyperbola of the step's velocity collapses to its apex.
TEST_F(FKMigrationSteps, StoltCollapsesAHyperbolaToItsApex) {
  const double dt = 0.5, dx = 0.1, t0 = 30.0, v = 0.1;  // apex at trace 33, sample 61
  MakeProfile(64, 256, [&](int t, int s) {
    const double d = (t - 33) * dx;
    return Ricker((s - 1) * dt - std::sqrt(t0 * t0 + std::pow(2 * d / v, 2)), 0.15);
  });
  Step("fk migration (Stolt)", 1, float(v), 0, 127.5f);
  ASSERT_TRUE(RunFilterStep()) << (prompter->shown.empty() ? "" : prompter->shown.front().text);
  const WrittenProfile out = Output();
  ASSERT_EQ(out.data.size(), 64u);
  int bestTrace = 0, bestSample = 0;
  float best = 0;
  for (int k = 0; k < 64; ++k)
    for (int s = 0; s < 256; ++s)
      if (std::fabs(out.data[size_t(k)][size_t(s)]) > best) {
        best = std::fabs(out.data[size_t(k)][size_t(s)]);
        bestTrace = k + 1;
        bestSample = s + 1;
      }
  EXPECT_NEAR(bestTrace, 33, 1);
  EXPECT_NEAR(bestSample, 61, 2);
  // The flank away from the apex is gone.
  const double flank = (61 - 1) * dt;
  const int s45 = int(std::lround(std::sqrt(flank * flank + std::pow(2 * 12 * dx / v, 2)) / dt)) + 1;
  EXPECT_GT(best, 5 * std::fabs(out.data[44][size_t(s45 - 1)]));
}

// Ensembles migrate on their own; a one-trace ensemble passes unchanged.
TEST_F(FKMigrationSteps, StoltLinePartsPassOneTraceEnsemblesUnchanged) {
  const auto sample = [](int t, int s) { return float(std::sin(0.3 * s + t) * 100 + s); };
  const int ensembles[] = {1, 1, 1, 1, 2, 3, 3, 3, 3};
  MakeProfile(9, 64, sample, [&](int t, TTraceRecordWithSamples& h) { h.EnsembleNumber = ensembles[t - 1]; });
  Step("fk migration (Stolt)", 1, 0.1f, 0, 31.5f, 1);
  ASSERT_TRUE(RunFilterStep());
  const WrittenProfile out = Output();
  ASSERT_EQ(out.data.size(), 9u);
  for (int s = 1; s <= 64; ++s) EXPECT_EQ(out.data[4][size_t(s - 1)], sample(5, s)) << s;
  double change = 0;
  for (int s = 1; s <= 64; ++s) change += std::fabs(out.data[0][size_t(s - 1)] - sample(1, s));
  EXPECT_GT(change, 1.0);
}

TEST_F(FKMigrationSteps, StoltRefusesAStartTimeAndWritesNothing) {
  MakeProfile(8, 32, [](int t, int s) { return float(t + s); });
  Profile.StartTime = 2;
  Step("fk migration (Stolt)", 1, 0.1f, 0, 10);
  EXPECT_FALSE(RunFilterStep());
  EXPECT_TRUE(prompter->sawText("start time within fileheader must be 0"));
  EXPECT_FALSE(OutputExists());
}

// "show spect.": the sensitivity of each coefficient's angle times 1000, the
// wavenumber-Nyquist traces untouched.
TEST_F(FKSteps, AntennaImageShowsTheSensitivityOfEachAngle) {
  MakeRandomProfile(32, 64);
  Step("fk-antenna char.", 0.1f);
  CurrentStep.CurStepParam1 = 0;
  const WrittenProfile out = RunToOutput();
  ASSERT_EQ(out.data.size(), 32u);
  ASSERT_EQ(out.header.NumberOfSamples, 32);
  for (int j = 0; j < 32; ++j) {
    EXPECT_NEAR(out.data[0][size_t(j)], 1000, 1e-2) << j;
    EXPECT_NEAR(out.data[31][size_t(j)], 1000, 1e-2) << j;
  }
  // Low frequency, large wavenumber: apparent velocity below v / 2, at 90 degrees.
  EXPECT_NEAR(out.data[30][0], 10, 1e-3);
  EXPECT_NEAR(AntennaSensitivity(float(50 * std::numbers::pi / 180)), 1.0f, 1e-6);
  EXPECT_NEAR(AntennaSensitivity(float(-52.5 * std::numbers::pi / 180)), (1.0f + 0.971f) / 2, 1e-5);
}

}  // namespace
