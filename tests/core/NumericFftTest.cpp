/*
 * Checks the complex, real and Walsh transforms against an external oracle, against small results
 * worked out by hand, and against themselves by round trips and bit comparisons. The oracle tests
 * build all their inputs first, send them as text in one run, then transform each input and
 * compare it with the result line of the same index. The Fourier routines count from element 1, so
 * their arrays carry a marker in element 0 that must survive, while the Walsh routine counts from
 * 0. Seeds are fixed, so a failing case fails again with the same data.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

#include "NumericOracle.h"
#include "core/NumericFft.h"
#include "state/ProfileState.h"

namespace {

// Lies outside the range of the random samples and is exact in a float, so a stray write to
// element 0 shows up in a plain equality check.
constexpr float kSentinel = -777.0f;

// Gives elements + 1 floats: for 8 elements the vector has 9 entries, the marker in v[0] and
// samples in v[1] to v[8]. A complex input of n points therefore asks for 2 * n elements, a real
// one for n.
std::vector<float> RandomArray(size_t elements, uint32_t seed) {
  std::mt19937 gen(seed);
  std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
  std::vector<float> v(elements + 1);
  v[0] = kSentinel;
  for (size_t i = 1; i <= elements; ++i) v[i] = dist(gen);
  return v;
}

// Relative L2 error of got[1..] against the reference, and the largest
// element error relative to the largest reference magnitude.
void ExpectClose(const std::vector<float>& got, const std::vector<double>& ref, double tolerance,
                 const std::string& what) {
  // The loop reads got[i + 1] for each reference value, so the sizes must agree first. A failed
  // ASSERT leaves only this helper; the calling test goes on with its next case.
  ASSERT_EQ(got.size(), ref.size() + 1) << what;
  double err2 = 0, ref2 = 0, maxErr = 0, maxRef = 0;
  for (size_t i = 0; i < ref.size(); ++i) {
    double e = double(got[i + 1]) - ref[i];
    err2 += e * e;
    ref2 += ref[i] * ref[i];
    maxErr = std::max(maxErr, std::fabs(e));
    maxRef = std::max(maxRef, std::fabs(ref[i]));
  }
  // The floor of 1e-300 keeps the division defined when the reference is all zeros; any real error
  // then gives a huge quotient and still fails.
  EXPECT_LE(std::sqrt(err2 / std::max(ref2, 1e-300)), tolerance) << what;
  // One element may be ten times worse than the overall error allows, which still catches a single
  // bad output that the sum over a long array would hide.
  EXPECT_LE(maxErr / std::max(maxRef, 1e-300), 10 * tolerance) << what;
  EXPECT_EQ(got[0], kSentinel) << what << ": element 0 must stay untouched";
}

}  // namespace

TEST(NumericFft, ComplexMatchesNumpyForEverySizeAndBothSigns) {
  std::vector<std::string> cases;
  std::vector<std::vector<float>> inputs;
  std::vector<std::pair<int, int>> params;
  for (int log2n = 0; log2n <= 16; ++log2n) {
    for (int sign : {1, -1}) {
      int n = 1 << log2n;
      // Real and imaginary parts alternate, so n points take 2 * n floats. The seed differs for
      // each size and sign: n = 8 has log2n = 3 and uses 32 for sign 1 and 30 for sign -1.
      inputs.push_back(RandomArray(2 * size_t(n), uint32_t(log2n * 10 + (sign + 1))));
      params.push_back({n, sign});
      cases.push_back(std::to_string(n) + " " + std::to_string(sign) + " " +
                      oracle::Join(std::vector<float>(inputs.back().begin() + 1, inputs.back().end())));
    }
  }
  std::vector<std::string> results;
  // One run serves all 34 cases (17 sizes, two signs), so the interpreter starts once and
  // results[c] belongs to cases[c].
  ASSERT_TRUE(oracle::Run("fft", cases, results));
  for (size_t c = 0; c < cases.size(); ++c) {
    auto [n, sign] = params[c];
    std::vector<float> data = inputs[c];
    ASSERT_TRUE(Fft(data, n, sign));
    // Rounding error builds up with the number of passes, so the limit grows with log2(n): 2e-7
    // for n = 1 and 3.4e-6 for n = 65536.
    ExpectClose(data, oracle::Numbers(results[c]), 2e-7 * (std::log2(n) + 1),
                "n=" + std::to_string(n) + " sign=" + std::to_string(sign));
  }
}

TEST(NumericFft, RealForwardAndInverseMatchNumpyPacking) {
  std::vector<std::string> forwardCases, inverseCases;
  std::vector<std::vector<float>> inputs, spectra;
  // Starts at 4 points because RealFft refuses n = 2. Here n counts real samples, and the packed
  // spectrum fills the same n floats.
  for (int log2n = 2; log2n <= 16; ++log2n) {
    int n = 1 << log2n;
    inputs.push_back(RandomArray(size_t(n), uint32_t(100 + log2n)));
    // The inverse gets its own random spectrum rather than the output of the forward transform, so
    // two errors that cancel in a round trip are still seen.
    spectra.push_back(RandomArray(size_t(n), uint32_t(200 + log2n)));
    forwardCases.push_back(std::to_string(n) + " " +
                           oracle::Join(std::vector<float>(inputs.back().begin() + 1, inputs.back().end())));
    inverseCases.push_back(std::to_string(n) + " " +
                           oracle::Join(std::vector<float>(spectra.back().begin() + 1, spectra.back().end())));
  }
  std::vector<std::string> forward, inverse;
  ASSERT_TRUE(oracle::Run("realfft", forwardCases, forward));
  ASSERT_TRUE(oracle::Run("irealfft", inverseCases, inverse));
  for (size_t c = 0; c < inputs.size(); ++c) {
    int n = int(inputs[c].size()) - 1;
    double tol = 2e-7 * (std::log2(n) + 1);
    std::vector<float> data = inputs[c];
    ASSERT_TRUE(RealFft(data, n, 1));
    ExpectClose(data, oracle::Numbers(forward[c]), tol, "forward n=" + std::to_string(n));
    data = spectra[c];
    ASSERT_TRUE(RealFft(data, n, -1));
    ExpectClose(data, oracle::Numbers(inverse[c]), tol, "inverse n=" + std::to_string(n));
  }
}

TEST(NumericFft, SmallKnownTransforms) {
  FilterArray d{};
  d[1] = 1;  // impulse at point 1
  ASSERT_TRUE(Fft(d, 4, 1));
  // An impulse at the first point has the same value, 1 + 0i, at every frequency. Frequency k has
  // its real part in d[2k + 1] and its imaginary part in d[2k + 2].
  for (int k = 0; k < 4; ++k) {
    EXPECT_FLOAT_EQ(d[2 * k + 1], 1.0f);
    EXPECT_FLOAT_EQ(d[2 * k + 2], 0.0f);
  }
  d.fill(0);
  d[3] = 1;  // impulse at point 2: 1, i, -1, -i with sign +1
  ASSERT_TRUE(Fft(d, 4, 1));
  // Pairs of real and imaginary part for exp(+2 pi i k / 4). The opposite sign would exchange the
  // pairs at k = 1 and k = 3, so this pins down the sign convention.
  const float expect[8] = {1, 0, 0, 1, -1, 0, 0, -1};
  for (int i = 0; i < 8; ++i) EXPECT_NEAR(d[i + 1], expect[i], 1e-7) << i;

  d.fill(0);
  for (int i = 1; i <= 8; ++i) d[i] = 1;
  ASSERT_TRUE(RealFft(d, 8, 1));
  // Eight samples of 1 add up to 8 at frequency zero, and a constant has nothing at the other
  // frequencies.
  EXPECT_FLOAT_EQ(d[1], 8.0f);
  for (int i = 2; i <= 8; ++i) EXPECT_NEAR(d[i], 0.0f, 1e-6) << i;
  ASSERT_TRUE(RealFft(d, 8, -1));  // n/2 times the samples
  for (int i = 1; i <= 8; ++i) EXPECT_NEAR(d[i], 4.0f, 1e-6) << i;
}

TEST(NumericFft, RoundTripsScaleByTheDocumentedFactors) {
  const int n = 4096;
  // The same 8192 floats serve as 4096 complex points first and as 8192 real samples afterwards.
  std::vector<float> x = RandomArray(2 * n, 7), d = x;
  ASSERT_TRUE(Fft(d, n, 1));
  ASSERT_TRUE(Fft(d, n, -1));
  // Neither direction divides, so the complex round trip multiplies by n = 4096; the limit is
  // absolute and applies to values of up to about 4096.
  for (int i = 1; i <= 2 * n; ++i) ASSERT_NEAR(d[i], n * x[i], 2e-3) << i;
  d = x;
  ASSERT_TRUE(RealFft(d, 2 * n, 1));
  ASSERT_TRUE(RealFft(d, 2 * n, 0));  // any direction other than 1 is the inverse
  // The real round trip multiplies by half its length, 8192 / 2 = 4096, which the factor 2 / 8192
  // undoes.
  for (int i = 1; i <= 2 * n; ++i) ASSERT_NEAR(d[i] * (2.0f / (2 * n)), x[i], 1e-5) << i;
}

// The transforms keep their work arrays between calls: a transform must give
// the same bits on a fresh thread as after a larger one has grown them.
TEST(NumericFft, ResultsDoNotDependOnEarlierCallsOrTheThread) {
  struct Case {
    bool real;
    int n;
    int sign;
  } cases[] = {{false, 64, 1}, {false, 4096, -1}, {false, 65536, 1}, {true, 128, 1}, {true, 8192, -1}};
  auto run = [](const Case& c, std::vector<float>& d) {
    return c.real ? RealFft(d, c.n, c.sign) : Fft(d, c.n, c.sign);
  };
  for (const Case& c : cases) {
    const std::vector<float> x = RandomArray(c.real ? size_t(c.n) : 2 * size_t(c.n), uint32_t(c.n));
    std::vector<float> fresh = x, reused = x, big = RandomArray(1 << 18, 5);
    bool freshOk = false;
    // The new thread starts without work arrays of its own. The join comes before fresh and
    // freshOk are read, and the outcome is asserted on the test's own thread.
    std::thread([&] { freshOk = run(c, fresh); }).join();
    // 131072 points are more than in any of the cases, so the work arrays of this thread are
    // larger than needed when the case runs on them next.
    ASSERT_TRUE(Fft(big, 1 << 17, 1));
    ASSERT_TRUE(freshOk);
    ASSERT_TRUE(run(c, reused));
    EXPECT_EQ(fresh, reused) << (c.real ? "real" : "complex") << " n=" << c.n << " sign=" << c.sign;
  }
}

// Where the processor has 512-bit vectors the later passes run on them; the
// bits must be those of the narrower passes for every size and both signs.
TEST(NumericFft, WideVectorPassesGiveTheSameBits) {
  for (int log2n = 0; log2n <= 17; ++log2n) {
    const int n = 1 << log2n;
    for (int sign : {1, -1}) {
      const std::vector<float> x = RandomArray(2 * size_t(n), uint32_t(n + sign));
      std::vector<float> wide = x, narrow = x;
      ASSERT_TRUE(Fft(wide, n, sign));
      ASSERT_TRUE(FftWithoutWideVectors(narrow, n, sign));
      // Compares bytes rather than values, because == would accept -0 for +0 and would reject two
      // identical NaNs. Element 0 is included.
      EXPECT_EQ(std::memcmp(wide.data(), narrow.data(), wide.size() * sizeof(float)), 0)
          << "n=" << n << " sign=" << sign;
    }
  }
}

TEST(NumericFft, RefusesLengthsItCannotTransformAndLeavesDataAlone) {
  // 65 floats with index 0 unused have room for 32 complex points or 64 real samples, so the cases
  // fail either by their length, by their sign or by lack of room.
  std::vector<float> d = RandomArray(64, 3);
  const std::vector<float> before = d;
  struct Case {
    int kind;  // 0 Fft, 1 RealFft, 2 Walsh
    int n;
    int sign;
    size_t size;
  } cases[] = {
      {0, 3, 1, 65},   {0, 6, -1, 65},  {0, 0, 1, 65},   {0, -4, 1, 65}, {0, 4, 0, 65},
      {0, 4, 2, 65},   {0, 64, 1, 65},  // 64 points need 129 elements
      {1, 2, 1, 65},   {1, 12, 1, 65},  {1, 128, 1, 65}, {1, 0, -1, 65},
      {2, 3, 0, 65},   {2, 0, 0, 65},   {2, 128, 0, 65},
  };
  for (const auto& c : cases) {
    std::span<float> s(d.data(), c.size);
    // For the Walsh transform the third number is the inverse flag, not a sign.
    bool ok = c.kind == 0 ? Fft(s, c.n, c.sign) : c.kind == 1 ? RealFft(s, c.n, c.sign) : FastWalshTransform(s, c.n, c.sign);
    EXPECT_FALSE(ok) << "kind " << c.kind << " n " << c.n << " sign " << c.sign;
    // Checked after each refusal, since all cases share d and a partial transform would spoil the
    // later ones.
    EXPECT_EQ(d, before);
  }
  // The array has room for this length, so the refusal must come from the limit on the length
  // itself.
  std::vector<float> big(2 * kMaxWalshLength);
  EXPECT_FALSE(FastWalshTransform(big, 2 * kMaxWalshLength, 0));
  FilterArray f{};
  EXPECT_FALSE(Fft(f, 65536, 1));  // one FilterArray holds at most 32,768 points
  EXPECT_TRUE(Fft(f, 32768, 1));
  // 65536 real samples take as many floats as 32768 complex points, so they just fit the same
  // array.
  EXPECT_TRUE(RealFft(f, 65536, 1));
}

TEST(NumericWalsh, MatchesSequencyOrderedHadamardMatrix) {
  std::vector<std::string> cases;
  std::vector<std::vector<float>> inputs;
  std::vector<std::pair<int, int>> params;
  for (int log2n : {0, 1, 2, 3, 5, 8, 10, 12}) {
    for (int inverse : {0, 1}) {
      int n = 1 << log2n;
      std::vector<float> v = RandomArray(size_t(n), uint32_t(300 + log2n + inverse));
      v.erase(v.begin());  // indexed from 0
      inputs.push_back(v);
      params.push_back({n, inverse});
      cases.push_back(std::to_string(n) + " " + std::to_string(inverse) + " " + oracle::Join(v));
    }
  }
  std::vector<std::string> results;
  ASSERT_TRUE(oracle::Run("walsh", cases, results));
  for (size_t c = 0; c < cases.size(); ++c) {
    auto [n, inverse] = params[c];
    std::vector<float> data = inputs[c];
    ASSERT_TRUE(FastWalshTransform(data, n, inverse));
    std::vector<double> ref = oracle::Numbers(results[c]);
    ASSERT_EQ(ref.size(), size_t(n));
    // The forward transform divides by n and the inverse does not, so inverse results and their
    // rounding errors are larger by about n. For n = 4 the limit is 3e-6 forward and 1.2e-5
    // inverse.
    double scale = inverse == 0 ? 1.0 : n;
    for (int i = 0; i < n; ++i)
      ASSERT_NEAR(data[i], ref[i], 1e-6 * scale * (std::log2(n) + 1)) << "n=" << n << " inverse=" << inverse << " i=" << i;
  }
}

TEST(NumericWalsh, KnownValuesAndFullLength) {
  std::vector<float> d = {1, 0, 0, 0};
  ASSERT_TRUE(FastWalshTransform(d, 4, 0));
  // The impulse spreads evenly as 1/4, which shows the division by n. Quarters are exact in a
  // float, so equality can be asked for.
  EXPECT_EQ(d, (std::vector<float>{0.25f, 0.25f, 0.25f, 0.25f}));
  // This pattern changes sign once, so sequency order puts it at index 1, with (1 + 1 + 1 + 1) / 4
  // = 1. In natural Hadamard order it would appear at index 2.
  d = {1, 1, -1, -1};
  ASSERT_TRUE(FastWalshTransform(d, 4, 0));
  EXPECT_EQ(d, (std::vector<float>{0, 1, 0, 0}));

  // forward then unscaled inverse restores the data at the largest length
  std::vector<float> x = RandomArray(kMaxWalshLength, 11);
  x.erase(x.begin());
  std::vector<float> y = x;
  ASSERT_TRUE(FastWalshTransform(y, kMaxWalshLength, 0));
  ASSERT_TRUE(FastWalshTransform(y, kMaxWalshLength, 1));
  for (int i = 0; i < kMaxWalshLength; ++i) ASSERT_NEAR(y[i], x[i], 1e-5) << i;
}
