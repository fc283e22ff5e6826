/*
 * Pins down the number formatting, parsing and rounding helpers with tables of values and exact
 * results. Formatting and parsing share one decimal separator, which the fixture sets back around
 * each test. The tables hold the edge cases, such as ties, carries, limits and malformed text, and
 * a run over random values checks that formatted text parses back to the rounded number.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <random>
#include <string>

#include "platform/Numbers.h"

namespace {

// Every test starts and ends with the point as the separator.
class Numbers : public testing::Test {
 protected:
  // The separator is shared by the whole process, so without this a test that switches to the
  // comma would change the results of those after it.
  void SetUp() override { SetDecimalSeparator('.'); }
  void TearDown() override { SetDecimalSeparator('.'); }
};

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

}  // namespace

TEST_F(Numbers, SeparatorDefaultsToPointAndCanBeSet) {
  EXPECT_EQ(DecimalSeparator(), '.');
  SetDecimalSeparator(',');
  EXPECT_EQ(DecimalSeparator(), ',');
}

TEST_F(Numbers, FormatGeneralWithSevenDigits) {
  // The choice of notation follows the exponent after rounding to seven digits. 9999999.6 becomes
  // 10000000 with exponent 7 and is written 1E7, while 999999.96 becomes 1000000 with exponent 6
  // and stays plain. In the same way 0.000099999996 rounds up to 0.0001 and needs no exponent.
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {double(0.1f), "0.1"},          // 0.100000001490116 rounded first
      {1234567.8, "1234568"},
      {12345678, "1.234568E7"},
      {9999999.6, "1E7"},             // rounding carries into the exponent
      {999999.96, "1000000"},
      {0.00001, "1E-5"},
      {0.000012345, "1.2345E-5"},
      {0.0001, "0.0001"},
      {0.000099999996, "0.0001"},
      {0.00012345678, "0.0001234568"},
      {-2.5, "-2.5"},
      {1e20, "1E20"},
      {1.5e-7, "1.5E-7"},
      {-1.5e-7, "-1.5E-7"},
      {1e-300, "1E-300"},
      {5e-324, "4.940656E-324"},
      {100, "100"},
      {1, "1"},
      {10.5, "10.5"},
      {123456.7, "123456.7"},
      {0.5, "0.5"},
      {-1234567, "-1234567"},
      {std::numeric_limits<double>::max(), "1.797693E308"},
      {0.0, "0"},
      {-0.0, "0"},
      {kInf, "INF"},
      {-kInf, "-INF"},
      {kNaN, "NAN"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(FormatGeneral(c.value, 7), c.text);
  }
}

TEST_F(Numbers, FormatGeneralOtherPrecisions) {
  // The precision also sets where scientific notation begins. With two digits, 250 has exponent 2
  // and turns into 2.5E2, but 25 has exponent 1 and stays. Ties go to the even digit, so 2.5 gives
  // 2 and 3.5 gives 4. A precision of 0 still yields one digit.
  const struct {
    double value;
    int precision;
    const char* text;
  } cases[] = {
      {3.14159, 1, "3"},   {3.14159, 3, "3.14"}, {250, 2, "2.5E2"},   {25, 2, "25"},
      {2.5, 1, "2"},       {3.5, 1, "4"},        {0.1, 17, "0.10000000000000001"},
      {0.1, 20, "0.10000000000000000555"}, {1e18, 20, "1000000000000000000"}, {5, 0, "5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(FormatGeneral(c.value, c.precision), c.text);
  }
}

TEST_F(Numbers, FormatGeneralUsesTheSeparator) {
  SetDecimalSeparator(',');
  EXPECT_EQ(FormatGeneral(2.5), "2,5");
  EXPECT_EQ(FormatGeneral(1.5e-7), "1,5E-7");
  EXPECT_EQ(FormatGeneral(0.0001), "0,0001");
  // A whole number gets no separator, and no grouping of thousands either.
  EXPECT_EQ(FormatGeneral(1234567), "1234567");
}

// Random values of every magnitude: the text parses back to the value rounded
// to 7 significant digits, has no trailing zeros, and is scientific exactly
// when the exponent lies outside -4..6.
TEST_F(Numbers, FormatGeneralRoundTripsRandomValues) {
  // The fixed seed gives the same values on each run, so a failure can be repeated.
  std::mt19937_64 random(20240611);
  std::uniform_real_distribution<double> mantissa(1.0, 10.0);
  std::uniform_int_distribution<int> exponents(-30, 30);
  for (const char separator : {'.', ','}) {
    SetDecimalSeparator(separator);
    for (int n = 0; n < 20000; ++n) {
      // Signs alternate and the magnitudes run from 1e-30 to just under 1e31, well past both
      // limits for plain notation.
      const double value = (n % 2 ? -1 : 1) * mantissa(random) * std::pow(10.0, exponents(random));
      const std::string text = FormatGeneral(value, 7);
      SCOPED_TRACE(text);

      char buffer[64];
      // Builds the expected value without the code under test: six decimals in scientific form are
      // seven significant digits. 1234567.8 becomes 1.234568e+06, which reads back as 1234568.
      // to_chars and from_chars use the point whatever separator is set.
      const auto end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 6).ptr;
      double rounded = 0;
      std::from_chars(buffer, end, rounded);
      // Taken from the rounded text, so a carry into the next power of ten is already counted.
      const int exponent = std::atoi(std::string(buffer, end).substr(std::string(buffer, end).find('e') + 1).c_str());

      double parsed = 0;
      ASSERT_TRUE(TryParseReal(text, parsed));
      EXPECT_EQ(parsed, rounded);
      const bool scientific = text.find('E') != std::string::npos;
      EXPECT_EQ(scientific, exponent < -4 || exponent >= 7);
      // The exponent is cut off first, since it may itself end in 0, as in 1E20. Without an E the
      // whole text remains.
      const std::string mantissaText = text.substr(0, text.find('E'));
      // Zeros at the end are wrong only after a separator; a whole number such as 100 needs them.
      if (mantissaText.find(separator) != std::string::npos) {
        EXPECT_NE(mantissaText.back(), '0');
        EXPECT_NE(mantissaText.back(), separator);
      }
      EXPECT_EQ(text.find(separator == '.' ? ',' : '.'), std::string::npos);
    }
  }
}

TEST_F(Numbers, FormatFixedPadsAndRounds) {
  // The width is a minimum: shorter text is filled with blanks on the left, longer text is kept
  // whole. A width of 0 means no padding. INF is padded like a number.
  const struct {
    double value;
    int width, decimals;
    const char* text;
  } cases[] = {
      {3.14159, 0, 2, "3.14"},
      {3.14159, 8, 2, "    3.14"},
      {-2.5, 6, 1, "  -2.5"},
      {12345.678, 3, 1, "12345.7"},  // wider than the field: not cut
      {2.5, 0, 0, "2"},              // halves to the even neighbour
      {3.5, 0, 0, "4"},
      {7, 4, 0, "   7"},
      {0.000012, 0, 5, "0.00001"},
      {-0.001, 0, 2, "0.00"},        // no sign on a value that rounds to zero
      {-0.0, 5, 1, "  0.0"},
      {1e20, 0, 1, "100000000000000000000.0"},
      {kInf, 5, 2, "  INF"},
      {-kInf, 0, 2, "-INF"},
      {kNaN, 0, 2, "NAN"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(FormatFixed(c.value, c.width, c.decimals), c.text);
  }
  SetDecimalSeparator(',');
  EXPECT_EQ(FormatFixed(1.5, 7, 3), "  1,500");
  // 12.25 is exact in binary, so this is a true tie, and the even digit 2 wins over 3.
  EXPECT_EQ(FormatFixed(-12.25, 0, 1), "-12,2");
}

TEST_F(Numbers, FormatInt) {
  EXPECT_EQ(FormatInt(0), "0");
  EXPECT_EQ(FormatInt(-1), "-1");
  EXPECT_EQ(FormatInt(70000), "70000");
  EXPECT_EQ(FormatInt(std::numeric_limits<int64_t>::max()), "9223372036854775807");
  // The smallest value has no positive counterpart in 64 bits, so code that drops the sign first
  // would overflow here.
  EXPECT_EQ(FormatInt(std::numeric_limits<int64_t>::min()), "-9223372036854775808");
}

TEST_F(Numbers, TryParseRealAcceptsNumbersWithThePoint) {
  // Blanks at either end are allowed, and digits may be missing on one side of the point. A number
  // too small for a double is accepted as 0, unlike one too large, which the next test expects to
  // be refused.
  const struct {
    const char* text;
    double value;
  } cases[] = {
      {"1", 1},         {" 2.5 ", 2.5},    {"+3", 3},         {"-4.25", -4.25},   {".5", 0.5},
      {"5.", 5},        {"-.5", -0.5},     {"007", 7},        {"1e3", 1000},      {"1E-3", 0.001},
      {"1.5e+2", 150},  {"2.5E02", 250},   {"  -1E5  ", -1e5}, {"0", 0},          {"1e-400", 0},
      {"0.1", 0.1},     {"4.9406564584124654e-324", std::numeric_limits<double>::denorm_min()},
      {"1.7976931348623157e308", std::numeric_limits<double>::max()},
      {"0.000000000000000000000000000000000000000000000000001e-300", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // A start value found in none of the cases shows that the call really stored its result.
    double value = -99;
    EXPECT_TRUE(TryParseReal(c.text, value));
    EXPECT_EQ(value, c.value);
  }
}

TEST_F(Numbers, TryParseRealRejectsOtherTextsAndKeepsTheValue) {
  // Only blanks are trimmed, so a leading tab is refused, as is a full-width digit. The words for
  // infinity and NaN are refused too, although the formatting functions write them.
  const char* cases[] = {"",     " ",    "-",     "+",       ".",     "-.",     "e3",   "1e",  "1e+",
                         "1.2.3", "1,5", "abc",   "1 2",     "1..",   "0x10",   "inf",  "nan", "INF",
                         "1e400", "-1e400", "1e5x", "--1",    "+-1",   "1e2.5",  "\t1",  "1.5f", "１"};
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    double value = -99;
    EXPECT_FALSE(TryParseReal(text, value));
    EXPECT_EQ(value, -99);
  }
  double value = -99;
  // The explicit length keeps the null character in the text. Without it the view would end after
  // the 1 and the parse would succeed.
  EXPECT_FALSE(TryParseReal(std::string_view("1\0", 2), value));
}

TEST_F(Numbers, TryParseRealFollowsTheSeparator) {
  SetDecimalSeparator(',');
  double value = 0;
  EXPECT_TRUE(TryParseReal("3,5", value));
  EXPECT_EQ(value, 3.5);
  EXPECT_TRUE(TryParseReal("-1,25E-1", value));
  EXPECT_EQ(value, -0.125);
  // One check after both refused texts is enough, since a change by either would show in the
  // value.
  value = 7;
  EXPECT_FALSE(TryParseReal("3.5", value));
  EXPECT_FALSE(TryParseReal("1,2,3", value));
  EXPECT_EQ(value, 7);
  SetDecimalSeparator('.');
  EXPECT_FALSE(TryParseReal("3,5", value));
}

// An edit that checks at every key lets these pass: each can still become a
// number by typing on.
TEST_F(Numbers, NumberPrefixes) {
  // A sign, a point or an open exponent may still grow into a number. An "e" with no digits before
  // it cannot, nor can a point inside the exponent, as in "1e3.5".
  const struct {
    const char* text;
    bool prefix;
  } cases[] = {{"", true},     {"-", true},    {"+", true},     {".", true},   {"-.", true},  {"1e", true},
               {"1e-", true},  {"2.5E+", true}, {"1e-30", true}, {" 12 ", true}, {"e", false},  {"-e3", false},
               {"1e3.5", false}, {"1-", false},  {"--1", false},  {"1,5", false}, {"x", false}, {"1e3e", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(IsNumberPrefix(c.text), c.prefix);
  }
  SetDecimalSeparator(',');
  EXPECT_TRUE(IsNumberPrefix("1,"));
  EXPECT_FALSE(IsNumberPrefix("1."));
}

TEST_F(Numbers, TryParseInt) {
  // The limits of 32 bits are tried from both sides: 2147483647 passes and 2147483648 is refused,
  // not wrapped round.
  const struct {
    const char* text;
    bool ok;
    int32_t value;
  } cases[] = {
      {"0", true, 0},
      {" 42 ", true, 42},
      {"+7", true, 7},
      {"-15", true, -15},
      {"0012", true, 12},
      {"2147483647", true, 2147483647},
      {"-2147483648", true, std::numeric_limits<int32_t>::min()},
      {"2147483648", false, 0},
      {"-2147483649", false, 0},
      {"99999999999999999999", false, 0},
      {"", false, 0},
      {"  ", false, 0},
      {"-", false, 0},
      {"+", false, 0},
      {"1.0", false, 0},
      {"1e3", false, 0},
      {"12a", false, 0},
      {"1 2", false, 0},
      {"- 1", false, 0},
      {"0x1F", false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    int32_t value = -99;
    EXPECT_EQ(TryParseInt(c.text, value), c.ok);
    // On failure the old value must survive, so the 0 in the rows marked false is never compared.
    EXPECT_EQ(value, c.ok ? c.value : -99);
  }
}

TEST_F(Numbers, RoundingHelpers) {
  // Halves go to the even neighbour while truncation goes towards zero: -2.7 rounds to -3 but
  // truncates to -2. The last row is a tie at a large value, where 1000000000 is the even
  // neighbour.
  const struct {
    double v;
    double halfEven;
    int32_t trunc;
  } cases[] = {{2.5, 2, 2}, {3.5, 4, 3}, {-2.5, -2, -2}, {-2.7, -3, -2}, {0.49, 0, 0}, {1e9 + 0.5, 1e9, 1000000000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.v);
    EXPECT_EQ(RoundHalfEven(c.v), c.halfEven);
    EXPECT_EQ(RoundToInt(c.v), int32_t(c.halfEven));
    EXPECT_EQ(RoundToInt64(c.v), int64_t(c.halfEven));
    EXPECT_EQ(TruncToInt(c.v), c.trunc);
  }
}
