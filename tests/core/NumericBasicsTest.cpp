/*
 * Pins down the numeric helpers at the places where they depart from the plain library functions:
 * outside a domain, at zero, for negative input and at exact multiples. Several helpers return
 * their result through a reference argument, so the tests preset that variable and read it back
 * after the call. The random number test also depends on the shared seed in RuntimeRandom, which
 * it sets itself.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "core/NumericBasics.h"

namespace {
constexpr double kPi = std::numbers::pi;
}

TEST(NumericBasics, InverseTrigonometryFollowsTheStandardLibraryOnTheWholeDomain) {
  // Steps of 0.001 include both ends, -1 and 1. The arc cosine gets twice the tolerance because
  // singles near pi lie twice as far apart as those near pi / 2.
  for (int i = -1000; i <= 1000; ++i) {
    float x = float(i) / 1000.0f;
    EXPECT_NEAR(ArcSinSafe(x), std::asin(double(x)), 2e-7) << x;
    EXPECT_NEAR(ArcCosSafe(x), std::acos(double(x)), 4e-7) << x;
  }
  EXPECT_EQ(ArcSinSafe(1), 1.5707964f);
  EXPECT_EQ(ArcSinSafe(-1), -1.5707964f);
  EXPECT_EQ(ArcCosSafe(-1), float(kPi));
  EXPECT_EQ(ArcCosSafe(0), 1.5707964f);
  // a rounding step beyond the domain must not flip the quadrant
  EXPECT_EQ(ArcSinSafe(1.0000001f), 1.5707964f);
  EXPECT_EQ(ArcSinSafe(-3.0f), -1.5707964f);
  EXPECT_EQ(ArcCosSafe(1.0000001f), 0.0f);
  EXPECT_EQ(ArcCosSafe(-1.0000001f), float(kPi));
}

TEST(NumericBasics, ArcTan2FullAndSafeFunctions) {
  // Angles run from 0 up to 2 pi rather than from -pi to pi, so (-1, 0) gives 3 pi / 2. The
  // undefined point (0, 0) gives 0.
  struct {
    double y, x, angle;
  } cases[] = {{0, -1, kPi}, {-1, 0, 3 * kPi / 2}, {0, 0, 0}, {1, 1, kPi / 4},
               {1, 0, kPi / 2}, {1, -1, 3 * kPi / 4}, {-1, -1, 5 * kPi / 4}, {-1, 1, 7 * kPi / 4}};
  for (const auto& c : cases) EXPECT_NEAR(ArcTan2Full(c.y, c.x), c.angle, 1e-15) << c.y << "," << c.x;

  // Arguments without a logarithm give 0 instead of an infinity or NaN.
  EXPECT_EQ(Log10Safe(0), 0.0f);
  EXPECT_EQ(Log10Safe(-5), 0.0f);
  EXPECT_FLOAT_EQ(Log10Safe(1000), 3.0f);
  EXPECT_EQ(LnSafe(-1), 0.0f);
  EXPECT_FLOAT_EQ(DecibelToFactor(20), 10.0f);
  EXPECT_FLOAT_EQ(DecibelToFactor(-6), 0.50118721f);
  EXPECT_FLOAT_EQ(TanSafe(float(kPi / 4)), 1.0f);
  // Negative zero counts as positive, so the sign comes from a comparison and not from the sign
  // bit.
  EXPECT_EQ(SignOfSingle(-0.0f), 1.0f);
  EXPECT_EQ(SignOfSingle(-1e-30f), -1.0f);
}

TEST(NumericBasics, RealPowerKeepsTheSignOfOddPowersAndRoots) {
  // A negative base keeps its sign only if the exponent is recognised as an odd power or odd root:
  // 1.0 / 3 turns -8 into -2, but 0.333 is not close enough and gives +1.9986. A base as small as
  // 1e-21 is taken as 0, since its square would still be a nonzero single.
  struct {
    double base, exponent;
    float expected;
  } cases[] = {{-2, 3, -8},         {-8, 2, 64},           {-8, 1.0 / 3, -2}, {-2, -1, -0.5f},
               {-8, 0.333, 1.9986142f}, {0, 2, 0},          {1e-21, 2, 0},     {-8, 0, 1},
               {2, 10, 1024},       {-2, 32001, INFINITY}, {-32, 0.2, -2}};
  for (const auto& c : cases) EXPECT_FLOAT_EQ(RealPower(c.base, c.exponent), c.expected) << c.base << "^" << c.exponent;
}

TEST(NumericBasics, RoundingAndSteps) {
  // 1.02 is 0.02 away from 2 * 0.5 and passes; 1.3 is 0.2 away from 1.5 and fails. A step of 0 has
  // no multiples, whatever the tolerance.
  EXPECT_TRUE(IsNearMultiple(1.02f, 0.5f, 0.05f));
  EXPECT_FALSE(IsNearMultiple(1.3f, 0.5f, 0.05f));
  EXPECT_FALSE(IsNearMultiple(0, 0, 1));
  EXPECT_TRUE(IsNearMultiple(-0.98f, -0.5f, 0.05f));

  // 19 and 25 share a decade but get steps 1 and 10, so the switch lies between them and not at a
  // power of ten. A reversed range falls back to 0.1.
  struct {
    float low, high, step;
  } decades[] = {{0, 25, 10}, {0, 19, 1}, {0, 0.05f, 0.1f}, {10, 0, 0.1f}, {0, 2500, 1000}};
  for (const auto& c : decades) {
    float step = -1;
    GetDecadeStep(c.low, c.high, step);
    EXPECT_FLOAT_EQ(step, c.step) << c.low << ".." << c.high;
  }

  // Up and down mean towards plus and minus infinity, so -250 rounds down to -300. An exact
  // multiple still moves on, 300 to 400, except for 1. For 0.025 the step comes back as 100, the
  // reciprocal of the spacing: 2.5 becomes 3 or 2, then 0.03 or 0.02.
  struct {
    float value;
    bool roundUp;
    float step, result;
  } rounds[] = {{250, true, 100, 300},    {250, false, 100, 200},   {-250, false, 100, -300},
                {-250, true, 100, -200},  {0.025f, true, 100, 0.03f}, {0.025f, false, 100, 0.02f},
                {300, true, 100, 400},    {10, true, 1, 11},        {1, true, 1, 1}};
  for (const auto& c : rounds) {
    float step = 0;
    EXPECT_FLOAT_EQ(RoundToDecade(step, true, c.roundUp, c.value), c.result) << c.value << " up " << c.roundUp;
    EXPECT_FLOAT_EQ(step, c.step) << c.value;
  }
  float fixedStep = 50;
  // With the second argument false the given step is used: 120 goes up to 3 * 50.
  EXPECT_FLOAT_EQ(RoundToDecade(fixedStep, false, true, 120), 150);
  EXPECT_EQ(RoundToDecade(fixedStep, true, true, 0), 0.0f);

  // A power of two maps to itself, but the result is never below 2, even for 1 or a negative
  // count.
  struct {
    int32_t n, next;
  } powers[] = {{1, 2}, {2, 2}, {3, 4}, {512, 512}, {513, 1024}, {1024, 1024}, {-5, 2}};
  for (const auto& c : powers) {
    int32_t p = 0;
    NextPowerOfTwo(c.n, p);
    EXPECT_EQ(p, c.next) << c.n;
  }
}

TEST(NumericBasics, BitsBytesAndTexts) {
  EXPECT_EQ(GetWordBit(0x8000, 15), 1);
  EXPECT_EQ(GetWordBit(0x8000, 16), 0);
  EXPECT_TRUE(IsBlankString(""));
  EXPECT_TRUE(IsBlankString("   "));
  EXPECT_FALSE(IsBlankString(" x "));

  double r = 0;
  // The digits are degrees followed by two places of minutes: 48 degrees and 7.5 / 60 = 0.125. The
  // sign applies to both parts.
  DegMinToDegrees(r, 4807.5);
  EXPECT_DOUBLE_EQ(r, 48.125);
  DegMinToDegrees(r, -4807.5);
  EXPECT_DOUBLE_EQ(r, -48.125);
  HhmmssToSeconds(r, 123045.5);
  EXPECT_DOUBLE_EQ(r, 12 * 3600 + 30 * 60 + 45.5);
}

TEST(NumericBasics, GaussRandomReturnsPairsAndIsStandardNormal) {
  RuntimeRandom.RandSeed = 0;
  float spare = 0;
  int32_t have = 0;
  float first = GaussRandom(spare, have);
  // Values are made in pairs: a nonzero flag says that spare holds the second one, which the next
  // call hands out while clearing the flag.
  EXPECT_NE(have, 0);
  float kept = spare;
  float second = GaussRandom(spare, have);
  EXPECT_EQ(have, 0);
  EXPECT_EQ(second, kept);

  RuntimeRandom.RandSeed = 0;  // a repeatable sequence from seed 0
  // Clearing the flag forces a new pair; a leftover spare would be returned regardless of the
  // seed.
  have = 0;
  EXPECT_EQ(GaussRandom(spare, have), first);

  double sum = 0, sum2 = 0;
  const int count = 200000;
  for (int i = 0; i < count; ++i) {
    double g = GaussRandom(spare, have);
    sum += g;
    sum2 += g * g;
  }
  // The mean of 200000 draws has a standard error of about 0.0022 and the mean square one of about
  // 0.0032, so both bounds leave more than four of them.
  EXPECT_NEAR(sum / count, 0.0, 0.01);
  EXPECT_NEAR(sum2 / count, 1.0, 0.015);
  for (int i = 0; i < 1000; ++i) {
    double u = RandomUniform();
    ASSERT_TRUE(u >= 0 && u < 1);
  }
}
