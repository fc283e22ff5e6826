// Window sums against plain sums of each window, on values that hold a strong
// event, a quiet part of tiny values and a run of zeros: every window within
// the rounding of its own values, windows of zeros exactly 0.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "core/WindowSums.h"

namespace {

// Loud (1e6) at positions 20..45, zeros at 90..120, tiny (1e-6) elsewhere.
double Value(int64_t i, int64_t salt = 0) {
  if (i >= 90 && i <= 120) return 0;
  const double wave = std::sin(0.37 * double(i) + 1.3 * double(salt)) + 0.25 * std::cos(2.9 * double(i * salt));
  return (i >= 20 && i <= 45 ? 1e6 : 1e-6) * wave;
}

struct Plain {
  double sum = 0, size = 0;  // the sum and the sum of magnitudes
};

// What two sums of at most Length terms may differ by.
double Bound(const Plain& p, int64_t length) { return 4.0 * double(length + 2) * 0x1p-53 * p.size; }

TEST(WindowSums, EveryWindowIsTheSumOfItsOwnValues) {
  struct Case {
    int64_t first, last, length;
  };
  // Blocks that do and do not divide the range, a range that starts below 1,
  // and windows longer than the values.
  const Case cases[] = {{1, 200, 7}, {-3, 150, 16}, {0, 181, 1}, {1, 40, 64}, {5, 130, 31}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.first) + ".." + std::to_string(c.last) + " / " + std::to_string(c.length));
    std::vector<double> storage(size_t(c.last - c.first + 1));
    double* values = storage.data() - c.first;
    for (int64_t i = c.first; i <= c.last; ++i) values[i] = Value(i);
    TWindowSums sums;
    sums.Build(values, c.first, c.last, c.length);
    const auto plain = [&](int64_t a, int64_t b) {
      Plain p;
      for (int64_t i = std::max(a, c.first); i <= std::min(b, c.last); ++i) {
        p.sum += values[i];
        p.size += std::fabs(values[i]);
      }
      return p;
    };
    int zeros = 0;
    for (int64_t a = c.first - 3; a <= c.last + 3; ++a) {
      // Whole windows, windows cut at either end, short ones inside a block
      // and ones longer than a block.
      const int64_t whole = a + c.length - 1;
      const std::pair<int64_t, int64_t> windows[] = {{a, whole},
                                                     {c.first - 5, a},
                                                     {a, c.last + 5},
                                                     {a, a + c.length / 2},
                                                     {a, a + 5 * c.length / 2}};
      for (const auto& [from, to] : windows) {
        const Plain p = plain(from, to);
        const double got = sums.Sum(from, to);
        if (p.size == 0) {
          ++zeros;
          ASSERT_EQ(got, 0.0) << from << ".." << to;
        }
        ASSERT_NEAR(got, p.sum, Bound(p, std::max<int64_t>(c.length, to - from + 1))) << from << ".." << to;
      }
      if (a >= c.first && whole <= c.last) ASSERT_EQ(sums.Whole(a), sums.Sum(a, whole)) << a;
    }
    EXPECT_GT(zeros, 0);
  }
}

// Rows of Width values, each window of Length rows summed column by column,
// with the rows asked for held to the window being formed.
TEST(WindowSums, SlidingRowsAreTheSumsOfTheirOwnRows) {
  struct Case {
    int64_t firstRow, length;
    size_t width;
    int64_t steps;
    size_t checked;  // columns held to plain sums
  };
  // One row, a few, and so many of such width that the rows go in shorter
  // blocks than the window.
  const Case cases[] = {{-2, 1, 9, 170, 9}, {1, 5, 7, 180, 7}, {-4, 9, 3, 200, 3}, {-1020, 1025, 8193, 140, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.length) + " rows of " + std::to_string(c.width));
    TSlidingRowSums sums;
    ASSERT_TRUE(sums.Start(c.firstRow, c.length, c.width));
    const auto value = [&](int64_t r, size_t e) { return Value(r, int64_t(e % 7)); };
    int64_t a = c.firstRow, outside = 0;
    const auto add = [&](int64_t r, const double* from, double* s) {
      if (r < a || r > a + c.length - 1) ++outside;
      for (size_t e = 0; e < c.width; ++e) s[e] = from[e] + value(r, e);
    };
    int zeros = 0;
    for (int64_t step = 0; step < c.steps; ++step, ++a) {
      const double* got = sums.Next(add);
      for (size_t e = 0; e < c.checked; ++e) {
        // Spread over the columns, the last one among them.
        const size_t column = c.checked == c.width ? e : (e * (c.width - 1)) / (c.checked - 1);
        Plain p;
        for (int64_t r = a; r < a + c.length; ++r) p.sum += value(r, column), p.size += std::fabs(value(r, column));
        if (p.size == 0) {
          ++zeros;
          ASSERT_EQ(got[column], 0.0) << "window " << a << " column " << column;
        }
        ASSERT_NEAR(got[column], p.sum, Bound(p, c.length)) << "window " << a << " column " << column;
      }
    }
    EXPECT_EQ(outside, 0);
    if (c.length < 30) EXPECT_GT(zeros, 0);
  }
}

}  // namespace
