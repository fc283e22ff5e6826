#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "display/ColorIndex.h"

namespace {

// The amplitudes taken one sample after the other: the order whose rounding
// every way of adding them must give.
TAmplitudeRange OneByOne(const std::vector<std::vector<float>>& Runs) {
  TAmplitudeRange r;
  for (const std::vector<float>& run : Runs)
    for (const float x : run) {
      const double v = x;
      if (!std::isfinite(v)) continue;
      if (!r.Any) {
        r.Lowest = r.Highest = v;
        r.Any = true;
      }
      r.Lowest = std::min(r.Lowest, v);
      r.Highest = std::max(r.Highest, v);
      r.Sum += v;
      r.SquareSum += v * v;
      ++r.Samples;
    }
  return r;
}

void ExpectSameBits(const std::vector<std::vector<float>>& Runs, const char* Case) {
  TAmplitudeRange added;
  for (const std::vector<float>& run : Runs) added.Add(run.data(), int64_t(run.size()));
  const TAmplitudeRange expected = OneByOne(Runs);
  SCOPED_TRACE(Case);
  EXPECT_EQ(added.Any, expected.Any);
  EXPECT_EQ(added.Samples, expected.Samples);
  EXPECT_EQ(std::bit_cast<uint64_t>(added.Lowest), std::bit_cast<uint64_t>(expected.Lowest)) << added.Lowest;
  EXPECT_EQ(std::bit_cast<uint64_t>(added.Highest), std::bit_cast<uint64_t>(expected.Highest)) << added.Highest;
  EXPECT_EQ(std::bit_cast<uint64_t>(added.Sum), std::bit_cast<uint64_t>(expected.Sum)) << added.Sum;
  EXPECT_EQ(std::bit_cast<uint64_t>(added.SquareSum), std::bit_cast<uint64_t>(expected.SquareSum))
      << added.SquareSum;
}

std::vector<float> Integers(std::mt19937& random, size_t Count, int32_t Largest) {
  std::uniform_int_distribution<int32_t> value(-Largest, Largest);
  std::vector<float> run(Count);
  for (float& x : run) x = float(value(random));
  return run;
}

// Whole samples (the usual recording) take a faster way than one by one; it
// must give the same bits as one by one, also where sums round, zeros carry
// signs, or samples are not finite.
TEST(AmplitudeRange, EveryWayOfAddingGivesTheBitsOfOneByOne) {
  std::mt19937 random(94);
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();

  ExpectSameBits({Integers(random, 1024, 32767), Integers(random, 1024, 2000)}, "small whole samples, per trace");
  ExpectSameBits({Integers(random, 10007, 16000)}, "one long run, not a multiple of the vector width");
  ExpectSameBits({{3, 5, -2}, {7}, {}}, "runs shorter than a vector, and an empty one");

  // Squares past 2^53: the sum of squares rounds, in its own order.
  ExpectSameBits({Integers(random, 4096, 2000000000), Integers(random, 4096, 100000000)}, "large whole samples");
  // The running sums round only after earlier runs pushed them up.
  std::vector<std::vector<float>> growing;
  for (int t = 0; t < 40; ++t) growing.push_back(Integers(random, 1024, 1600000));
  ExpectSameBits(growing, "sums that pass 2^53 on the way");
  std::vector<float> oneSigned(3000, 4194304.0f);
  ExpectSameBits({oneSigned, oneSigned, oneSigned}, "a constant large sample");

  // A fraction in the sums makes every later whole sample round one by one.
  std::vector<float> large = Integers(random, 2048, 1 << 30);
  ExpectSameBits({{0.1f}, large, Integers(random, 1024, 30000)}, "whole samples after a fraction");
  // 2^26 + 3 * 2^-26 in the sum (its squares whole): passing 2^27 one by one
  // rounds the fraction to 4 * 2^-26, and it stays so on the way back.
  std::vector<float> fractionFirst(65, 1048576.0f), upAndBack(128, 1048576.0f);
  fractionFirst[0] = 0x3p-26f;
  std::fill(upAndBack.begin() + 64, upAndBack.end(), -1048576.0f);
  ExpectSameBits({fractionFirst, upAndBack}, "whole samples after a fraction, back to where they started");
  std::vector<float> fractions(1500);
  for (size_t k = 0; k < fractions.size(); ++k) fractions[k] = float(k % 97) * 0.37f - 17.3f;
  ExpectSameBits({fractions, Integers(random, 1024, 500)}, "fractions first");

  // Zeros: the lowest and highest keep the first of equal values.
  std::vector<float> zeros(40, 0.0f);
  zeros[3] = -0.0f;
  ExpectSameBits({zeros}, "+0 before -0");
  zeros[1] = -0.0f;
  zeros[0] = 5;
  ExpectSameBits({zeros}, "-0 is the first lowest");
  std::vector<float> negative = Integers(random, 64, 100);
  for (float& x : negative) x = -std::fabs(x) - 1;
  negative[17] = -0.0f;
  negative[30] = 0.0f;
  ExpectSameBits({negative, {0.0f, -0.0f}}, "-0 is the first highest");
  ExpectSameBits({{-0.0f, 0.0f, 0.0f}, {0.0f, -0.0f}}, "zeros only");

  // Not finite samples are left out, wherever they are.
  std::vector<float> holes = Integers(random, 300, 1000);
  holes[0] = nan;
  holes[9] = inf;
  holes[299] = -inf;
  ExpectSameBits({holes, {nan, nan}}, "NaN and infinity");
  ExpectSameBits({{nan, inf}, {-0.0f, 2, nan}}, "the first finite sample after none");
  ExpectSameBits({{3e9f, -3e9f, 1}}, "whole samples beyond 32 bits");
}

}  // namespace
