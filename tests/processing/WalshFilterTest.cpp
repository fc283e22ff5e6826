// 2D Walsh spectrum and filter through the edit executor: the coefficients
// against scipy's Hadamard matrices in sequency order, a constant window,
// a zone keeping the first two sequencies of each axis (quadrant means), an
// all-pass zone returning the window, the refusal without a spectrum, and the
// slice mode that writes to the caller's names only.
#include "processing/WalshFilter.h"

#include <cmath>
#include <random>

#include "WholeFileTestSupport.h"
#include "state/DisplaySettings.h"
#include "state/TransformBuffers.h"

namespace {

using namespace wtest;

using Samples = std::vector<std::vector<float>>;

class WalshTest : public EditStepTest {
 protected:
  void MakeValues(int traces, int samples, unsigned seed, float constant = 0) {
    std::mt19937 random(seed);
    values.assign(size_t(traces), std::vector<float>(size_t(samples)));
    for (auto& row : values)
      for (float& x : row) x = constant != 0 ? constant : float(int(random() % 2001) - 1000) / 16.0f;
    MakeProfile(traces, samples, [this](int t, int s) { return values[size_t(t - 1)][size_t(s - 1)]; });
    input = Files.DataFileNames[1];
  }
  std::string Spectrum() const { return Dirs.ProjectDirectory + "\\DUMMYFK.DAT"; }
  // "generate fk-spectrum" of the dialog with the Walsh filter chosen.
  bool RunSpectrum(float t1, float t2, float s1, float s2) {
    Files.SavedInputDataFileName = Files.DataFileNames[1];
    Files.OutputDataFileName = Spectrum();
    Files.OutputHeaderFileName = Dirs.ProjectDirectory + "\\DUMMYFK.PAR";
    Step("2D-Walsh spectrum", t1, t2, s1, s2);
    bool error = false, cancel = false, handled = true;
    const bool ok = ExecuteEditStep(error, cancel, handled, TStepImages{}, false, true);
    if (ok) {
      // The spectrum becomes the current profile the zone is drawn on.
      Files.DataFileNames[1] = Spectrum();
      Files.HeaderFileName = HeaderFileNameFromDataName(Spectrum());
      ReadParameterFile(1, 1, 0);
    }
    return ok;
  }
  // Start of "2D-Walsh filter" with the zone of `rows` (trace, time).
  bool RunFilter(const std::vector<std::pair<int32_t, float>>& rows, int32_t range = 0) {
    SetEditRows(rows);
    Step("2D-Walsh filter", 1, 1, 0, 0);
    CurrentStep.CurStepParam3 = range;
    CurrentStep.CurStepParam4 = 0;
    return Run();
  }
  Samples values;
  std::string input;
};

std::string Line(const Samples& block) {
  std::ostringstream s;
  s.precision(9);
  s << block.size() << ' ' << block[0].size();
  for (const auto& row : block)
    for (float x : row) s << ' ' << x;
  return s.str();
}

TEST_F(WalshTest, SpectrumEqualsSequencyOrderedHadamard) {
  MakeValues(10, 20, 3);
  // Traces 2..7 and samples 9..20 pad to 8 x 16 with zeros.
  ASSERT_TRUE(RunSpectrum(2, 7, 9, 20));
  const WrittenProfile spectrum = ReadWrittenProfile(Spectrum());
  ASSERT_EQ(spectrum.data.size(), 8u);
  ASSERT_EQ(spectrum.header.NumberOfSamples, 16);
  EXPECT_EQ(Plot.XAxisCaption, "X_Coeff.");
  EXPECT_EQ(Plot.YAxisCaption, "Y_Coeff.");
  EXPECT_EQ(spectrum.header.TimeIncrement, 1.0f);
  EXPECT_EQ(spectrum.header.StartTime, 0.0);
  const TProcessingFlowEntry& entry = CurrentStep.NewFlowEntry;
  EXPECT_EQ(entry.IntPar[0], 2);
  EXPECT_EQ(entry.IntPar[1], 7);
  EXPECT_EQ(entry.IntPar[2], 9);
  EXPECT_EQ(entry.IntPar[3], 20);
  Samples block(8, std::vector<float>(16, 0.0f));
  for (size_t x = 0; x < 6; ++x)
    for (size_t t = 0; t < 12; ++t) block[x][t] = values[x + 1][t + 8];
  std::vector<std::string> results;
  ASSERT_TRUE(ptest::RunOracle("spectra_oracle.py", "walsh2d", {Line(block)}, results));
  const std::vector<double> want = Numbers(results[0]);
  for (size_t x = 0; x < 8; ++x)
    for (size_t t = 0; t < 16; ++t)
      EXPECT_NEAR(spectrum.data[x][t], want[x * 16 + t], 1e-4 * (1 + std::fabs(want[x * 16 + t]))) << x << "/" << t;
}

TEST_F(WalshTest, ConstantWindowHasOneCoefficient) {
  MakeValues(8, 16, 1, 5.5f);
  ASSERT_TRUE(RunSpectrum(1, 8, 1, 16));
  const WrittenProfile spectrum = ReadWrittenProfile(Spectrum());
  ASSERT_EQ(spectrum.data.size(), 8u);
  for (size_t x = 0; x < 8; ++x)
    for (size_t t = 0; t < 16; ++t) EXPECT_EQ(spectrum.data[x][t], x == 0 && t == 0 ? 5.5f : 0.0f) << x << "/" << t;
}

// The zone of the first two sequencies of each axis keeps the means of the
// four quadrants of the window.
TEST_F(WalshTest, LowestSequenciesGiveQuadrantMeans) {
  MakeValues(8, 16, 5);
  ASSERT_TRUE(RunSpectrum(1, 8, 1, 16));
  // Samples 1 and 2 of the spectrum lie at the times 0 and 1.
  ASSERT_TRUE(RunFilter({{1, 0.0f}, {2, 0.0f}, {2, 1.0f}, {1, 1.0f}}));
  const WrittenProfile out = Output();
  ASSERT_EQ(out.data.size(), 8u);
  ASSERT_EQ(out.header.NumberOfSamples, 16);
  for (size_t qx = 0; qx < 2; ++qx)
    for (size_t qt = 0; qt < 2; ++qt) {
      double mean = 0;
      for (size_t x = 0; x < 4; ++x)
        for (size_t t = 0; t < 8; ++t) mean += values[qx * 4 + x][qt * 8 + t];
      mean /= 32;
      for (size_t x = 0; x < 4; ++x)
        for (size_t t = 0; t < 8; ++t) EXPECT_NEAR(out.data[qx * 4 + x][qt * 8 + t], mean, 1e-3) << x << "/" << t;
    }
  // The input is current again, the zone used up and the buffer released.
  EXPECT_EQ(Files.DataFileNames[1], input);
  EXPECT_EQ(EditValueTable.EditValueCount, 0);
  EXPECT_LE(Transform.TransformArray.Values.size(), 2u);
  // The spectrum profile holds the masked coefficients.
  const WrittenProfile masked = ReadWrittenProfile(Spectrum());
  ASSERT_EQ(masked.data.size(), 8u);
  for (size_t x = 0; x < 8; ++x)
    for (size_t t = 0; t < 16; ++t)
      if (x > 1 || t > 1) EXPECT_EQ(masked.data[x][t], 0.0f) << x << "/" << t;
}

TEST_F(WalshTest, AllPassZoneReturnsTheWindow) {
  MakeValues(105, 70, 9);
  ASSERT_TRUE(RunSpectrum(3, 102, 5, 64));
  ASSERT_EQ(Profile.NumberOfTraces, 128);
  ASSERT_EQ(Profile.NumberOfSamples, 64);
  ASSERT_TRUE(RunFilter({{1, 0.0f}, {128, 0.0f}, {128, 63.0f}, {1, 63.0f}}));
  const WrittenProfile out = Output();
  ASSERT_EQ(out.data.size(), 100u);
  ASSERT_EQ(out.header.NumberOfSamples, 60);
  EXPECT_NEAR(out.header.StartTime, 4 * 0.5, 1e-6);
  EXPECT_NEAR(out.header.StartX, 2 * 0.1, 1e-6);
  for (size_t x = 0; x < 100; ++x) {
    EXPECT_EQ(out.traces[x].TraceNumber, int32_t(x + 1));
    for (size_t t = 0; t < 60; ++t) EXPECT_NEAR(out.data[x][t], values[x + 2][t + 4], 1e-3) << x << "/" << t;
  }
}

TEST_F(WalshTest, FilterWithoutANewSpectrumIsRefused) {
  MakeValues(8, 16, 5);
  ASSERT_TRUE(RunSpectrum(1, 8, 1, 16));
  ASSERT_TRUE(RunFilter({{1, 0.0f}, {2, 0.0f}, {2, 1.0f}, {1, 1.0f}}));
  std::filesystem::remove(ResolveCaseInsensitive(FromStoredName(Files.OutputDataFileName)));
  // The spectrum profile is current again, as the dialog leaves it.
  Files.DataFileNames[1] = Spectrum();
  Files.HeaderFileName = HeaderFileNameFromDataName(Spectrum());
  ReadParameterFile(1, 1, 0);
  EXPECT_FALSE(RunFilter({{1, 0.0f}, {2, 0.0f}, {2, 1.0f}, {1, 1.0f}}));
  EXPECT_TRUE(prompter->sawText("no 2D-Walsh spectrum available - please generate the spectrum first"));
  EXPECT_TRUE(cancelFlag);
  EXPECT_FALSE(OutputExists());
}

TEST_F(WalshTest, SliceModeFiltersIntoTheCallersNames) {
  MakeValues(8, 16, 7);
  const std::string out = Dirs.ProjectDirectory + "\\PROCDATA\\SLICE.01T";
  Files.OutputDataFileName = out;
  Files.OutputHeaderFileName = Dirs.ProjectDirectory + "\\PROCDATA\\SLICE.01R";
  SetEditRows({{1, 0.0f}, {2, 0.0f}, {2, 1.0f}, {1, 1.0f}});
  Step("2D-Walsh filter", 1, 1, 0, 0);
  WalshSpectrumGrid grid{0, 0, 0, 1};
  Walsh2DFilter(Flags.CancelFlag, "2D-Walsh filter", CurrentStepParameters(), true, {}, grid);
  RestoreCurrentHeaderGlobals();
  EXPECT_FALSE(Flags.CancelFlag);
  EXPECT_EQ(Files.DataFileNames[1], input);
  EXPECT_EQ(Files.OutputDataFileName, out);
  EXPECT_EQ(EditValueTable.EditValueCount, 4);  // kept for the next slice
  EXPECT_FALSE(std::filesystem::exists(project.root() / "DUMMYFK.DAT"));
  const WrittenProfile filtered = ReadWrittenProfile(out);
  ASSERT_EQ(filtered.data.size(), 8u);
  double mean = 0;
  for (size_t x = 0; x < 4; ++x)
    for (size_t t = 0; t < 8; ++t) mean += values[x][t];
  EXPECT_NEAR(filtered.data[0][0], mean / 32, 1e-3);
  EXPECT_NEAR(filtered.data[3][7], mean / 32, 1e-3);
}

}  // namespace
