// Projection and reconstruction of compact objects in a 3D data set.
#include <gtest/gtest.h>

#include <cmath>

#include "WholeFileTestSupport.h"
#include "processing/ProjectionFilter3D.h"

namespace {

using wtest::EditStepTest;

// The settings carry no sampling intervals, so the cell size also depends on the three increments
// placed in the global Profile. For the first case, two wavelengths are 2 m, which is 40 traces at
// 0.05 m and 20 lines at 0.1 m, and two periods are 20 ns, or 200 samples at 0.1 ns.
TEST(ProjectionCellSizeTest, CellsAreTenAtLeastAndFitTheCube) {
  ResetProgramState();
  Profile.TimeDimension = "ns";
  Profile.DistanceDimension = "METER";
  Profile.TraceIncrement = 0.05f;
  Profile.LineIncrement = 0.1f;
  Profile.TimeIncrement = 0.1f;
  struct Case {
    const char* what;
    ProjectReconstructSettings s;
    // The first three are the cube's dimensions, the last three the expected cell. In the second
    // case one wavelength is 0.1 m, only 2 traces and 1 line, so both are raised to 10. The third
    // cube has just 12 lines and 50 samples, so its size wins over the computed 20 and 200.
    int64_t nx, ny, nz, cx, cy, ct;
  };
  // 100 MHz at 0.1 m/ns: a wavelength of 1 m and a period of 10 ns.
  const std::vector<Case> cases = {
      {"two wavelengths", {2, 0, 100, 0.1f, 1, 1}, 100, 100, 400, 40, 20, 200},
      {"small cells are raised to 10", {1, 0, 1000, 0.1f, 1, 1}, 100, 100, 400, 10, 10, 10},
      {"the cube limits them", {2, 0, 100, 0.1f, 1, 1}, 30, 12, 50, 30, 12, 50},
      {"x,y: one sample thick", {2, 1, 100, 0.1f, 1, 1}, 100, 100, 400, 40, 20, 1},
      {"x,time: one line", {2, 2, 100, 0.1f, 1, 1}, 100, 100, 400, 40, 1, 200},
      {"y,time: one position", {2, 3, 100, 0.1f, 1, 1}, 100, 100, 400, 1, 20, 200},
  };
  for (const Case& c : cases) {
    // Starting from zero makes an output that is left unset fail, since the smallest expected size
    // is 1.
    int64_t cx = 0, cy = 0, ct = 0;
    ProjectionCellSize(c.s, c.nx, c.ny, c.nz, cx, cy, ct);
    EXPECT_EQ(cx, c.cx) << c.what;
    EXPECT_EQ(cy, c.cy) << c.what;
    EXPECT_EQ(ct, c.ct) << c.what;
  }
}

class ProjectionTest : public EditStepTest {
 protected:
  // With cells of 10, neither 25 places nor 25 lines divide evenly, which brings the overlapping
  // last cell into the test.
  static constexpr int kPlaces = 25, kLines = 25, kSamples = 40;
  // An object of 3 x 3 traces with a wavelet around sample 22 in a cube of
  // weak noise; lines by ensemble number. Whole numbers, so that the 16-bit
  // cube holds the same data.
  static float Sample(int place, int line, int s) {
    const bool object = place >= 12 && place <= 14 && line >= 12 && line <= 14;
    // The noise is a fixed sine pattern of at most 3 in size, so runs are repeatable and the
    // object's peak near 100 stands far above it.
    const double noise = 3 * std::sin(0.7 * place + 1.3 * line + 0.9 * s);
    // The wavelet peaks at 100 for sample 22, is about 39 one sample away and about -37 two
    // samples away.
    const double x = (s - 22) / 2.0;
    return float(std::nearbyint(noise + (object ? 100 * (1 - 2 * x * x) * std::exp(-x * x) : 0)));
  }
  void Cube() {
    MakeProfile(kPlaces * kLines, kSamples,
                [](int t, int s) { return Sample((t - 1) % kPlaces + 1, (t - 1) / kPlaces + 1, s); },
                [](int t, TTraceRecordWithSamples& h) { h.EnsembleNumber = (t - 1) / kPlaces + 1; }, 3, 0.1f);
    // The increments are changed after the profile has been made, so the input header has to be
    // rewritten afterwards to carry them.
    Profile.TraceIncrement = 0.05f;
    Profile.LineIncrement = 0.05f;
    RewriteInputHeader();
  }
};

TEST_F(ProjectionTest, MarksTheObjectOnlyWithinItsCells) {
  Cube();
  // 1000 MHz at 0.1 m/ns: every cell 10 x 10 x 10.
  Step("3D-project/reconstr.", 1000, 0.1f, 1.5f, 2, 1, 0);
  const wtest::WrittenProfile out = RunToOutput();
  ASSERT_EQ(out.data.size(), size_t(kPlaces * kLines));
  // The expected mark is derived from the same formula as the input, noise included, instead of a
  // fixed 100.
  double amax = 0;
  for (int t = 1; t <= kPlaces * kLines; ++t)
    for (int s = 1; s <= kSamples; ++s)
      amax = std::max(amax, std::fabs(double(Sample((t - 1) % kPlaces + 1, (t - 1) / kPlaces + 1, s))));
  const float mark = float(0.8 * amax);
  // The object's cells: positions and lines 11..20 (cell 2), samples 21..30
  // (cell 3); the last, overlapping cells reach 16..25 and 31..40.
  int marked = 0, objectMarked = 0;
  for (int t = 1; t <= kPlaces * kLines; ++t) {
    const int place = (t - 1) % kPlaces + 1, line = (t - 1) / kPlaces + 1;
    for (int s = 1; s <= kSamples; ++s) {
      const float v = out.data[size_t(t - 1)][size_t(s - 1)];
      // Zero means unmarked; whatever is left must have the one mark value exactly.
      if (v == 0) continue;
      ++marked;
      EXPECT_FLOAT_EQ(v, mark);
      // Samples 11 to 20 are allowed too, because the wavelet's flank reaches into that cell: at
      // samples 19 and 20 it is still about -37.
      EXPECT_TRUE(place >= 11 && place <= 20 && line >= 11 && line <= 20 && s >= 11 && s <= 30)
          << "marked outside the object's cells at " << place << ", " << line << ", " << s;
      if (place >= 12 && place <= 14 && line >= 12 && line <= 14 && s == 22) ++objectMarked;
    }
  }
  // Without this check an output of nothing but zeros would pass the loop above.
  EXPECT_GT(marked, 0);
  // The peak sample of the 3 x 3 object traces has to be marked in full.
  EXPECT_EQ(objectMarked, 9);
  EXPECT_EQ(wtest::LastFlowEntry(out.header.HeaderProcessingFlow).Name(), "3D-project/reconstr.");
}

TEST_F(ProjectionTest, ZerosGiveZerosAndNoFrequencyIsRefused) {
  // Four traces to an ensemble give three lines of four places, fewer than the minimum cell of 10
  // in both directions.
  MakeProfile(12, 16, [](int, int) { return 0.0f; },
              [](int t, TTraceRecordWithSamples& h) { h.EnsembleNumber = (t - 1) / 4; });
  Step("3D-project/reconstr.", 100, 0.1f, 1.5f, 2, 1, 0);
  const wtest::WrittenProfile out = RunToOutput();
  // The largest amplitude is 0 here, so a division by it would show up as NaN, which does not
  // compare equal to 0.
  for (const auto& trace : out.data)
    for (float v : trace) EXPECT_EQ(v, 0.0f);

  // The first run's output must go, or the last check would find that file and not tell whether
  // the refused run wrote one.
  std::filesystem::remove(ResolveCaseInsensitive(FromStoredName(Files.OutputDataFileName)));
  Step("3D-project/reconstr.", 0, 0.1f, 1.5f, 2, 1, 0);
  EXPECT_FALSE(Run());
  EXPECT_TRUE(prompter->sawText("nominal frequency <= 0"));
  EXPECT_FALSE(OutputExists());
}

TEST_F(ProjectionTest, CubeModeInEitherIndexOrderEqualsFileMode) {
  Cube();
  Step("3D-project/reconstr.", 1000, 0.1f, 1.5f, 2, 1, 0);
  const wtest::WrittenProfile file = RunToOutput();
  // The same values as in the step above, in another order: the struct begins with the wavelength
  // count and the mode, which the step passes last.
  const ProjectReconstructSettings s{1, 0, 1000, 0.1f, 1.5f, 2};
  for (const bool linesFirst : {false, true}) {
    SCOPED_TRACE(linesFirst ? "lines first" : "positions first");
    // One extra element per dimension, because places, lines and samples count from 1 and index 0
    // stays unused.
    const int32_t size1 = (linesFirst ? kLines : kPlaces) + 1, size2 = (linesFirst ? kPlaces : kLines) + 1;
    const int32_t size3 = kSamples + 1;
    std::vector<int16_t> cells(size_t(size1 * size2 * size3), 0);
    const auto index = [&](int p, int l, int k) {
      const int i = linesFirst ? l : p, j = linesFirst ? p : l;
      return size_t((i * size2 + j) * size3 + k);
    };
    for (int l = 1; l <= kLines; ++l)
      for (int p = 1; p <= kPlaces; ++p)
        for (int k = 1; k <= kSamples; ++k) cells[index(p, l, k)] = int16_t(std::nearbyint(Sample(p, l, k)));
    bool stop = false;
    // The cube is changed in place. Only marked against unmarked is compared below, since 16-bit
    // cells cannot hold a fractional mark.
    ASSERT_TRUE(ProjectReconstructCube16(cells, size1, size2, size3, linesFirst, s, stop));
    // Marks where the file run marks (0.8 of the rounded data's largest value).
    for (int l = 1; l <= kLines; ++l)
      for (int p = 1; p <= kPlaces; ++p)
        for (int k = 1; k <= kSamples; ++k)
          EXPECT_EQ(cells[index(p, l, k)] != 0, file.data[size_t((l - 1) * kPlaces + p - 1)][size_t(k - 1)] != 0)
              << p << ", " << l << ", " << k;
  }
}

}  // namespace
