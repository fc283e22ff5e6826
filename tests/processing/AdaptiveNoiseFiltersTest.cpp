// Speckle filters: the fast window sums against a plain two-pass reference,
// closed cases (constant, step edge), the margin, the Lee filter against
// numpy, the box low-pass against scipy's uniform filter with the energy
// balance, the edge-keeping sector filter and the step's frame.
#include "processing/AdaptiveNoiseFilters.h"

#include <cmath>
#include <random>

#include "WholeFileTestSupport.h"

namespace {

using namespace wtest;

using Samples = std::vector<std::vector<float>>;  // [trace][sample]

// Turns a profile into an image with a filled margin. The vectors count from 0 and the image from
// 1, hence the + 1 on both indices. FillMargin has to come last, because the margin repeats
// samples that must already be in place. The profile needs at least one trace, since v[0] gives
// the number of samples.
SpeckleImage ImageOf(const Samples& v) {
  SpeckleImage a;
  a.Resize(int32_t(v.size()), int32_t(v[0].size()));
  for (size_t t = 0; t < v.size(); ++t)
    for (size_t s = 0; s < v[0].size(); ++s) a.At(int32_t(t + 1), int32_t(s + 1)) = v[t][s];
  a.FillMargin();
  return a;
}

// Runs the filter over all traces, 1 to Traces(), and copies the result back to vectors that count
// from 0. Source and target are separate images, and the target gets its size before the call.
Samples Filtered(const Samples& v, int32_t kind, float cell, float strength) {
  const SpeckleImage a = ImageOf(v);
  SpeckleImage b;
  b.Resize(a.Traces(), a.Samples());
  FilterSpeckleImage(a, b, kind, cell, strength, 1, a.Traces());
  Samples out(v.size(), std::vector<float>(v[0].size()));
  for (size_t t = 0; t < v.size(); ++t)
    for (size_t s = 0; s < v[0].size(); ++s) out[t][s] = b.At(int32_t(t + 1), int32_t(s + 1));
  return out;
}

// Values lie within spread of level. The fixed seed gives the same values on each run with one
// standard library; another library may draw others, since the standard fixes the generator's
// sequence but not the distribution's.
Samples Noisy(int traces, int samples, float level, float spread, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> u(-spread, spread);
  Samples v(static_cast<size_t>(traces), std::vector<float>(static_cast<size_t>(samples)));
  for (auto& row : v)
    for (float& x : row) x = level + u(random);
  return v;
}

// The sample rule written out plainly: window sums of every cell, in double.
float ReferenceSample(const SpeckleImage& A, int32_t kind, int32_t half, float s, int32_t t, int32_t e) {
  const int32_t ntr = A.Traces(), ns = A.Samples();
  // Near an edge the window shrinks to the distance from that edge plus 2, as the margin is two
  // cells wide. At trace 1 with half = 4 this gives h = 2 and a window over traces -1 to 3, just
  // inside the margin; a wider one would read beyond it.
  const int32_t h = std::min(half, std::min(std::min(t - 1, ntr - t), std::min(e - 1, ns - e)) + 2);
  const float a = A.At(t, e);
  if (h <= 0) return a;
  const int32_t n = (2 * h + 1) * (2 * h + 1);
  double sum = 0, var = 0;
  for (int32_t i = t - h; i <= t + h; ++i)
    for (int32_t j = e - h; j <= e + h; ++j) sum += A.At(i, j);
  const double mu = sum / n;
  for (int32_t i = t - h; i <= t + h; ++i)
    for (int32_t j = e - h; j <= e + h; ++j) var += (A.At(i, j) - mu) * (A.At(i, j) - mu);
  // The spread is the sample deviation with n - 1. From h = 1 on, n is at least 9, so the divisor
  // cannot be zero.
  const float mean = float(mu), sigma = float(std::sqrt(var / (n - 1)));
  if (kind == kSpeckleBox) return mean;
  // L grows with the relative spread of the window and falls with the square of the strength: mean
  // 100, sigma 12 and s = 3 give 25 * 12 / 900 = 0.33. A mean of zero would divide by zero, so L
  // is set to 0 there, and the next line returns the sample unchanged, as it does for a window of
  // equal values.
  const float L = mean != 0 ? std::fabs(25 * sigma / (mean * s * s)) : 0.0f;
  if (L == 0) return a;
  // Weight 1 keeps the sample, weight 0 replaces it by the window mean.
  const auto w = [&](float weight) { return weight * a + (1 - weight) * mean; };
  switch (kind) {
    case kSpeckleLee:
      // Below L = 1 the raw weight is negative and the clamp makes it 0, which leaves the mean. At
      // L = 2 it is 1 - 1/4 = 0.75, and for large L it nears 1.
      return w(std::clamp(1 - 1 / (L * L), 0.0f, 1.0f));
    case kSpeckleEnhancedLee:
      // The weight climbs from 0 at L = 1 to about 0.67 just below 1.732; from there on the sample
      // is kept, so the result jumps at that limit.
      return L <= 1 ? mean : L < 1.732f ? w(std::clamp(1 - 1 / (L * L), 0.0f, 1.0f)) : a;
    case kSpeckleKuan:
      // Half the Lee weight: however large L gets, the sample never counts for more than the mean.
      return w(std::clamp(0.5f * (1 - 1 / (L * L)), 0.0f, 1.0f));
    case kSpeckleGammaMap: {
      if (L <= 1) return mean;
      if (L > 1.414f) return a;
      // L is above 1 here, so the divisor and alpha are positive, and the division by 2 * alpha
      // below is defined.
      const float alpha = 2 / (L * L - 1);
      const float Q = (alpha - 2) * (alpha - 2) * mean * mean + 4 * alpha * mean;
      return Q >= 0 ? (std::sqrt(Q) + (alpha - 2) * mean) / (2 * alpha) : a;
    }
    default:
      // The cosine joins both limits without a jump: the weight is 0 at L = 1, 0.5 at L = 1.5 and
      // 1 at L = 2. This branch also takes any kind without a case of its own, so the reference
      // must not be asked for kSpeckleEpos.
      return L <= 1 ? mean : L < 2 ? w((std::cos(3.14159f * L) + 1) * 0.5f) : a;
  }
}

TEST(SpeckleImage, MarginRepeatsTheNearestEdgeSample) {
  const Samples v = Noisy(3, 4, 10, 5, 7);
  const SpeckleImage a = ImageOf(v);
  for (int32_t t = -1; t <= 5; ++t)
    for (int32_t s = -1; s <= 6; ++s) {
      // The profile has 3 traces and 4 samples, and the loops go two cells beyond it on all sides.
      // Clamping both indices gives the nearest edge sample: trace -1 reads trace 1, and a corner
      // cell reads the corner sample.
      const size_t ct = size_t(std::clamp(t, 1, 3) - 1), cs = size_t(std::clamp(s, 1, 4) - 1);
      EXPECT_EQ(a.At(t, s), v[ct][cs]) << t << "/" << s;
    }
}

TEST(SpeckleImage, WindowSumsEqualThePlainWindowsForEveryKindAndEdge) {
  // Strengths chosen so that the ratio L falls into every branch somewhere.
  const Samples v = Noisy(17, 23, 40, 35, 3);
  const SpeckleImage a = ImageOf(v);
  for (int32_t kind : {kSpeckleLee, kSpeckleEnhancedLee, kSpeckleKuan, kSpeckleGammaMap, kSpeckleBox, kSpeckleCos})
    for (float strength : {1.5f, 3.0f, 4.5f})
      for (float cell : {5.0f, 9.0f}) {
        SCOPED_TRACE(testing::Message() << "kind " << kind << " strength " << strength << " cell " << cell);
        const Samples out = Filtered(v, kind, cell, strength);
        // Cells 5 and 9 give half-widths 2 and 4. The profile of 17 by 23 is large enough for full
        // windows in the middle and shrunken ones at the edges.
        const int32_t half = (int32_t(cell) - 1) / 2;
        for (int32_t t = 1; t <= 17; ++t)
          for (int32_t s = 1; s <= 23; ++s) {
            const float want = ReferenceSample(a, kind, half, strength, t, s);
            // The tolerance is relative, but does not fall below 2e-3 where the expected value is
            // smaller than 1.
            EXPECT_NEAR(out[size_t(t - 1)][size_t(s - 1)], want, 2e-3f * std::max(1.0f, std::fabs(want)))
                << t << "/" << s;
          }
      }
}

// Loud first traces (about 1e5) set the shift of the window sums; behind
// them the samples are tiny (about 1e-3) with a block of zeros: each window
// keeps the mean and spread of its own cells.
TEST(SpeckleImage, QuietWindowsAfterStrongTracesKeepTheirStatistics) {
  Samples v = Noisy(30, 40, 1e-3f, 4e-4f, 61);
  const Samples loud = Noisy(6, 40, 1e5f, 3e4f, 62);
  for (size_t t = 0; t < 6; ++t) v[t] = loud[t];
  for (size_t t = 14; t < 24; ++t)
    for (size_t s = 8; s < 28; ++s) v[t][s] = 0;
  const SpeckleImage a = ImageOf(v);
  for (int32_t kind : {kSpeckleLee, kSpeckleEnhancedLee, kSpeckleKuan, kSpeckleGammaMap, kSpeckleBox, kSpeckleCos})
    for (float strength : {1.5f, 2.0f, 3.0f})
      for (float cell : {5.0f, 9.0f}) {
        SCOPED_TRACE(testing::Message() << "kind " << kind << " strength " << strength << " cell " << cell);
        const Samples out = Filtered(v, kind, cell, strength);
        const int32_t half = (int32_t(cell) - 1) / 2;
        for (int32_t t = 1; t <= 30; ++t)
          for (int32_t s = 1; s <= 40; ++s) {
            const float want = ReferenceSample(a, kind, half, strength, t, s);
            const float got = out[size_t(t - 1)][size_t(s - 1)];
            // The block of zeros covers traces 15 to 24 and samples 9 to 28, counted from 1.
            // Pulled in by half on each side, it leaves the cells whose whole window is zero; with
            // half = 4 those are traces 19 and 20. They must give exactly 0, so any remainder of
            // the loud traces in the sums shows up.
            const bool zeros = t >= 15 + half && t <= 24 - half && s >= 9 + half && s <= 28 - half;
            if (zeros) ASSERT_EQ(got, 0.0f) << t << "/" << s;
            // Purely relative, with no lower limit: values near 1e-3 would pass almost any
            // absolute tolerance. Where the reference is 0, the result has to be 0 as well.
            ASSERT_NEAR(got, want, 1e-4f * std::fabs(want)) << t << "/" << s;
          }
      }
}

TEST(SpeckleImage, ConstantProfileComesBackUnchangedByEveryKind) {
  // 37.25 and its sums over the window have exact float values, which allows a comparison without
  // tolerance.
  const Samples v(12, std::vector<float>(10, 37.25f));
  for (int32_t kind = 1; kind <= 7; ++kind) {
    SCOPED_TRACE(kind);
    const Samples out = Filtered(v, kind, 9, 3);
    for (const auto& row : out)
      for (float x : row) EXPECT_EQ(x, 37.25f);
  }
}

TEST(SpeckleImage, StepEdgeClosedCases) {
  // Traces 1..10 hold a, traces 11..20 hold b. Trace 10's 9 x 9 window holds
  // 45 cells of a and 36 of b; trace 5's window only a.
  const float a = 100, b = 130;
  Samples v(20, std::vector<float>(20, a));
  for (size_t t = 10; t < 20; ++t) std::fill(v[t].begin(), v[t].end(), b);
  // With a = 100 and b = 130 the mean is 9180 / 81 = 113.33 and sigma is exactly 15, from (8000 +
  // 10000) / 80 = 225. So L is 3.309 / s²: about 0.37 for strength 3, 1.14 for 1.7 and 2.30 for
  // 1.2.
  const double mu = (45.0 * a + 36.0 * b) / 81;
  const double sigma = std::sqrt((45 * (a - mu) * (a - mu) + 36 * (b - mu) * (b - mu)) / 80);
  struct Case {
    int32_t kind;
    float strength;
    double edge;  // at trace 10, sample 10
  };
  const auto L = [&](float s) { return 25 * sigma / (mu * s * s); };
  const auto lee = [&](float s, double scale) {
    const double w = std::clamp(scale * (1 - 1 / (L(s) * L(s))), 0.0, 1.0);
    return w * a + (1 - w) * mu;
  };
  // These checks hold the three strengths in their branches: below 1, between 1 and 1.414, and
  // above 2. If a or b is changed and L leaves its range, the test stops here instead of comparing
  // with the formula of another branch.
  ASSERT_LT(L(3.0f), 1.0);
  ASSERT_GT(L(1.7f), 1.0);
  ASSERT_LT(L(1.7f), 1.414);
  ASSERT_GT(L(1.2f), 2.0);
  const double alpha = 2 / (L(1.7f) * L(1.7f) - 1);
  const double gamma = (std::sqrt((alpha - 2) * (alpha - 2) * mu * mu + 4 * alpha * mu) + (alpha - 2) * mu) / (2 * alpha);
  const Case cases[] = {
      {kSpeckleBox, 3.0f, mu},
      {kSpeckleLee, 3.0f, mu},  // L < 1: the weight clamps to 0
      {kSpeckleLee, 1.7f, lee(1.7f, 1)},
      {kSpeckleKuan, 1.7f, lee(1.7f, 0.5)},
      {kSpeckleEnhancedLee, 3.0f, mu},
      {kSpeckleEnhancedLee, 1.7f, lee(1.7f, 1)},
      {kSpeckleEnhancedLee, 1.2f, a},
      {kSpeckleGammaMap, 3.0f, mu},
      {kSpeckleGammaMap, 1.7f, gamma},
      {kSpeckleGammaMap, 1.2f, a},
      {kSpeckleCos, 3.0f, mu},
      {kSpeckleCos, 1.7f, (std::cos(3.14159 * L(1.7f)) + 1) * 0.5 * a + (1 - (std::cos(3.14159 * L(1.7f)) + 1) * 0.5) * mu},
      {kSpeckleCos, 1.2f, a},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " strength " << c.strength);
    const Samples out = Filtered(v, c.kind, 9, c.strength);
    // Indices count from 0, so [9][9] is trace 10, sample 10. Row 4 is trace 5 with a window over
    // traces 1 to 9, and row 15 is trace 16 with 12 to 20; neither touches the step.
    EXPECT_NEAR(out[9][9], c.edge, 1e-3 * c.edge);
    EXPECT_EQ(out[4][9], a);   // a window of equal values
    EXPECT_EQ(out[15][9], b);
  }
}

TEST(SpeckleImage, SmallCellsLeaveEverySample) {
  const Samples v = Noisy(6, 7, 20, 10, 5);
  // The cell is cut to a whole number before it is halved: 2.4 becomes 2 and (2 - 1) / 2 is 0, so
  // the window is the sample alone and the output equals the input exactly.
  for (float cell : {1.0f, 2.0f, 2.4f})
    for (int32_t kind = 1; kind <= 7; ++kind) EXPECT_EQ(Filtered(v, kind, cell, 3), v) << cell << " " << kind;
}

TEST(SpeckleImage, NonPositiveStrengthActsAsOneHundredth) {
  const Samples v = Noisy(9, 9, 20, 10, 11);
  // The strength is squared in the divisor of L, so zero has no usable ratio, and a negative value
  // would otherwise act like its positive counterpart.
  for (float s : {0.0f, -2.0f}) EXPECT_EQ(Filtered(v, kSpeckleLee, 5, s), Filtered(v, kSpeckleLee, 5, 0.01f)) << s;
}

TEST(SpeckleImage, EposKeepsANoisyEdgeWhereTheBoxBlursIt) {
  // A noisy step across traces: at the last trace of the low side the sector
  // filter averages only sectors on that side.
  Samples v = Noisy(20, 20, 100, 1, 13);
  const Samples high = Noisy(10, 20, 200, 1, 17);
  for (size_t t = 10; t < 20; ++t) v[t] = high[t - 10];
  const Samples epos = Filtered(v, kSpeckleEpos, 9, 1);
  const Samples box = Filtered(v, kSpeckleBox, 9, 1);
  // Samples 5 to 16 keep the 9 x 9 window clear of the sample edges. The box at trace 10 then
  // averages 45 low and 36 high cells, about 144, which is why it must exceed 140.
  for (size_t s = 4; s < 16; ++s) {
    EXPECT_NEAR(epos[9][s], 100, 1.5) << s;
    EXPECT_NEAR(epos[10][s], 200, 1.5) << s;
    EXPECT_GT(box[9][s], 140) << s;
  }
}

class SpeckleStepTest : public EditStepTest {
 protected:
  // The values go into the member first because the callback reads them from there, not from the
  // argument. Its indices count from 1.
  void MakeValues(const Samples& values) {
    input = values;
    MakeProfile(int(values.size()), int(values[0].size()),
                [this](int t, int s) { return input[size_t(t - 1)][size_t(s - 1)]; });
  }
  Samples input;
};

std::string ProfileLine(const Samples& v) {
  std::ostringstream s;
  // Nine significant digits bring a float through text and back without loss.
  s.precision(9);
  s << v.size() << ' ' << v[0].size();
  for (const auto& row : v)
    for (float x : row) s << ' ' << x;
  return s.str();
}

TEST_F(SpeckleStepTest, BoxLowpassIsTheUniformFilterScaledToTheInputEnergy) {
  MakeValues(Noisy(24, 30, 50, 40, 21));
  // The step parameter counts the filter kinds from 0, while FilterSpeckleImage counts them from
  // 1, hence the - 1.
  Step("speckle filter", 7, 3, 0, 0, kSpeckleBox - 1);
  const WrittenProfile out = RunToOutput();
  ASSERT_EQ(out.data.size(), 24u);
  std::vector<std::string> results;
  ASSERT_TRUE(ptest::RunOracle("wholefile_oracle.py", "uniform2d", {"7 7 " + ProfileLine(input)}, results));
  const std::vector<double> uniform = Numbers(results[0]);
  double ea = 0, eb = 0;
  for (size_t t = 0; t < 24; ++t)
    for (size_t s = 0; s < 30; ++s) {
      ea += double(input[t][s]) * input[t][s];
      eb += double(out.data[t][s]) * out.data[t][s];
    }
  EXPECT_NEAR(eb / ea, 1.0, 1e-5);
  // The scale factor is taken from one sample in the middle, and the loops below then demand the
  // same factor everywhere in the interior. Leaving out 3 traces and samples at each edge, the
  // half-width of the 7 x 7 window, keeps to windows that lie wholly inside the profile.
  const double factor = out.data[12][15] / uniform[12 * 30 + 15];
  EXPECT_GT(factor, 1.0);  // the low-pass lost energy
  for (size_t t = 3; t < 21; ++t)
    for (size_t s = 3; s < 27; ++s)
      EXPECT_NEAR(out.data[t][s], factor * uniform[t * 30 + s], 1e-4 * std::fabs(out.data[t][s])) << t << "/" << s;
  EXPECT_EQ(out.header.NumberOfTraces, 24);
  EXPECT_EQ(out.traces[5].TraceNumber, 6);
}

TEST(SpeckleImage, LeeInteriorEqualsNumpy) {
  const Samples v = Noisy(20, 26, 60, 50, 31);
  std::vector<std::string> results;
  ASSERT_TRUE(ptest::RunOracle("spectra_oracle.py", "lee", {"9 2.5 " + ProfileLine(v)}, results));
  const std::vector<double> lee = Numbers(results[0]);
  const Samples out = Filtered(v, kSpeckleLee, 9, 2.5f);
  // Four traces and samples are left out at each edge, so only full 9 x 9 windows are compared.
  for (size_t t = 4; t < 16; ++t)
    for (size_t s = 4; s < 22; ++s) EXPECT_NEAR(out[t][s], lee[t * 26 + s], 1e-3) << t << "/" << s;
}

TEST_F(SpeckleStepTest, CancelAfterTwentyTracesWritesTwentyTraces) {
  MakeValues(Noisy(100, 12, 50, 20, 41));
  progress->cancelAfterPoints = 2;  // progress points every 10 traces
  Step("speckle filter", 5, 3, 0, 0, kSpeckleLee - 1);
  // A cancelled run reports failure but still leaves an output file, whose header counts the
  // traces really written: 2 progress points of 10 traces each.
  EXPECT_FALSE(Run());
  const WrittenProfile out = Output();
  EXPECT_EQ(out.header.NumberOfTraces, 20);
  EXPECT_EQ(out.data.size(), 20u);
}

TEST_F(SpeckleStepTest, OutputNamingTheInputIsRefused) {
  MakeValues(Noisy(5, 6, 50, 20, 43));
  CurrentStep.ProcessingLabelNumber = 0;
  Step("speckle filter", 5, 3);
  // cancel starts as false, so the last check shows that the refusal itself set it.
  bool error = false, cancel = false, handled = true;
  Files.OutputDataFileName = Files.DataFileNames[1];
  EXPECT_FALSE(ExecuteEditStep(error, cancel, handled, TStepImages{}, false, true));
  EXPECT_TRUE(prompter->sawText("inputfile name = output file name - please change processing label"));
  EXPECT_TRUE(cancel);
}

}  // namespace
