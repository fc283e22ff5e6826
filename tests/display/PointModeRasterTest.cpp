/*
 * Checks the path from trace amplitudes to screen pixels in point mode: thinning steps, mapping
 * amplitudes to palette indices, writing columns to a raster, enlarging it by interpolation,
 * placing its cells on the pixels and combining it with a bitmap. Amplitudes and plot settings
 * come from globals, which the fixture resets before each test; samples count from 1, and surface
 * rows run bottom-up. Faster block or run paths are compared with a plain calculation done one
 * item at a time, while small cases pin exact numbers.
 */
#include "display/PointModeRaster.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <vector>

#include "display/ColorIndex.h"
#include "display/DisplayTrace.h"
#include "state/DisplaySettings.h"
#include "state/ProfileState.h"
#include "state/ProgramState.h"
#include "support/TestApplication.h"

namespace {

// Maps a run of one sample. This serves as the reference for longer runs, which may take another
// path through Map.
uint8_t IndexOf(const TRasterColorMapper& mapper, float v) {
  uint8_t out = 0;
  mapper.Map(&v, 1, &out);
  return out;
}

// One column through its own writer, flushed at once.
void WriteOneColumn(TDIBSurface& Surface, int j, int n, int C, bool Rotated, bool UseColorRange, float ColorMax,
                    float ColorMin) {
  // Reads the samples from the global DisplayTrace, so the trace must be loaded before the call.
  // The writer's destruction at the end of the function puts the column on the surface.
  TRasterColumnWriter writer(Surface, n, C, Rotated, UseColorRange, ColorMax, ColorMin);
  writer.Write(j);
}

class PointModeRasterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestApplication();
    ResetProgramState();
  }
};

// Upright, the trace step is the whole quotient plus one: 1500 / 500 + 1 = 4. Rotated, the traces
// lie on rows and the one is not added, which gives 3. Samples differ by layout as well: 1000 on
// 301 pixels give 3 upright and 2 rotated. Showing all data points resets just the wiggle step to
// 1, and fixed pixels per trace resets the trace step.
TEST_F(PointModeRasterTest, StepsThinTracesAndSamplesToThePixels) {
  struct Case {
    const char* name;
    bool rotated, fixed, showAll;
    int nt, ns, w, h;
    TPlotSteps want;
  } cases[] = {
      {"enough pixels", false, false, false, 100, 200, 500, 400, {1, 1, 1}},
      {"1500 traces on 500 columns", false, false, false, 1500, 10, 500, 400, {4, 1, 1}},
      {"1000 samples on 501 rows", false, false, false, 10, 1000, 500, 501, {1, 1, 1}},
      {"1000 samples on 301 rows", false, false, false, 10, 1000, 500, 301, {1, 3, 3}},
      {"all data points keep the wiggle samples", false, false, true, 10, 1000, 500, 301, {1, 3, 1}},
      {"fixed pixels per trace keep every trace", false, true, false, 1500, 10, 500, 400, {1, 1, 1}},
      {"rotated: traces on rows, no + 1", true, false, false, 1500, 10, 400, 500, {3, 1, 1}},
      {"rotated: samples on columns", true, false, false, 10, 1000, 301, 500, {1, 2, 2}},
  };
  for (const Case& c : cases) {
    // All three settings are assigned for every case, so nothing carries over from the case
    // before.
    Plot.PlotRotated90 = c.rotated;
    Plot.FixedPixelsPerTrace = c.fixed;
    Plot.ShowAllDataPoints = c.showAll;
    const TPlotSteps s = ComputePlotSteps(c.nt, c.ns, c.w, c.h);
    EXPECT_EQ(s.TraceStep, c.want.TraceStep) << c.name;
    EXPECT_EQ(s.SampleStep, c.want.SampleStep) << c.name;
    EXPECT_EQ(s.WiggleSampleStep, c.want.WiggleSampleStep) << c.name;
  }
}

// The factors are whole quotients of the available pixels and the raster size: 99 / 10 = 9 and 99
// / 20 = 4.
TEST_F(PointModeRasterTest, InterpolationFactors) {
  int32_t t = 0, s = 0;
  ComputeInterpolationFactors(10, 20, 99, 99, t, s);
  EXPECT_EQ(t, 9);
  EXPECT_EQ(s, 4);
  ComputeInterpolationFactors(60, 0, 99, 99, t, s);  // 99 div 60 = 1 and an empty height: no enlargement
  EXPECT_EQ(t, 1);
  EXPECT_EQ(s, 1);
  // With header distances the factor does not fall below 2 here: 99 / 60 and 99 / 99 are both 1
  // and come out as 2.
  Plot.UseTraceHeaderDistances = true;
  ComputeInterpolationFactors(60, 99, 99, 99, t, s);
  EXPECT_EQ(t, 2);
  EXPECT_EQ(s, 2);
}

// The mapper must give what GetSampleColorIndex gives, ties and clipping included.
TEST_F(PointModeRasterTest, ColorMapperEqualsGetSampleColorIndex) {
  std::vector<float> values = {0,      0.5f,   1.5f,   2.5f,   -0.5f,  -1.5f, 15.5f,  16,      31.5f,  32,
                               2047,   2048,   -2048,  -2049,  1e6f,   -1e6f, 1e30f,  -1e30f,  63.5f,  -64.5f,
                               0.25f,  0.75f,  49.5f,  50.5f,  100,    99.6f, -33.3f, 1234.5f, 10000, 10000.5f,
                               std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()};
  // The fixed seed gives the same generator sequence on each run, so a failure can be repeated.
  std::mt19937 random(7);
  std::uniform_real_distribution<float> any(-5000, 5000);
  for (int i = 0; i < 2000; ++i) values.push_back(any(random));
  for (int i = -300; i <= 300; ++i) values.push_back(i * 0.5f);  // every half: ties of all three forms

  // Each mode is one set of globals plus the colour range passed as arguments. The last one has
  // equal limits, a span of zero by which nothing can be divided.
  struct Mode {
    const char* name;
    bool normalise;
    float scale, scaleNormalized, zero, normalization;
    bool useRange;
    float max, min;
  } modes[] = {
      {"plain", false, 1, 1, 0, 0, false, 0, 0},
      {"plain with scale and zero level", false, 3.7f, 1, 12.5f, 0, false, 0, 0},
      {"plain, half scale", false, 0.5f, 1, 0, 0, false, 0, 0},
      {"normalised", true, 1, 0.015625f, 0, 0, false, 0, 0},
      {"normalised with divisor", true, 1, 0.02f, 40, 8, false, 0, 0},
      {"colour range", false, 1, 1, 0, 0, true, 100, 0},
      {"colour range, odd span", false, 1, 1, 0, 0, true, 37.3f, -12.1f},
      {"empty colour range falls back", false, 1, 1, 0, 0, true, 5, 5},
  };
  for (const Mode& m : modes) {
    Plot.PlotTraceNormalize = m.normalise;
    Plot.PlotScale = m.scale;
    Plot.PlotScaleNormalized = m.scaleNormalized;
    Plot.AmplitudeZeroLevel = m.zero;
    DisplayTrace.DisplayNormalizationValue = m.normalization;
    // Built after the globals of the mode are in place, and rebuilt for each mode, so it cannot
    // carry settings from the previous one.
    const TRasterColorMapper mapper(m.useRange, m.max, m.min);
    for (float v : values) {
      DisplayTrace.DisplayTraceData[1] = v;
      int index = -1;
      GetSampleColorIndex(1, index, 1, m.useRange, m.max, m.min);
      // The mapper delivers the finished raster index, whereas GetSampleColorIndex counts from its
      // own start; kRasterIndexBase bridges the two. An assertion is used so that the first
      // mismatch ends the test instead of thousands being printed.
      ASSERT_EQ(int(IndexOf(mapper, v)), index + kRasterIndexBase) << m.name << " v=" << v;
    }
    // Long runs go through the vector paths; each sample must come out as on its own.
    for (int offset : {0, 1, 7, 40}) {
      std::vector<uint8_t> run(values.size() - size_t(offset));
      mapper.Map(values.data() + offset, int(run.size()), run.data());
      for (size_t i = 0; i < run.size(); ++i)
        ASSERT_EQ(run[i], IndexOf(mapper, values[i + size_t(offset)])) << m.name << " at " << i << " of " << offset;
    }
  }
}

// Without a range, 32 amplitude units make one index: -2048 gives 10, and 0 lies 64 entries higher
// at 74. The top is 137, and values below -2048 stay at 10. With the range 0 to 100, the middle
// value 50 lands on the same 74 and the upper limit on 137.
TEST_F(PointModeRasterTest, KnownPaletteIndices) {
  const TRasterColorMapper plain(false, 0, 0);
  EXPECT_EQ(IndexOf(plain, 0), 74);
  EXPECT_EQ(IndexOf(plain, 2047), 137);
  EXPECT_EQ(IndexOf(plain, -2048), 10);
  EXPECT_EQ(IndexOf(plain, -9000), 10);
  const TRasterColorMapper range(true, 100, 0);
  EXPECT_EQ(IndexOf(range, 50), 74);
  EXPECT_EQ(IndexOf(range, 100), 137);
}

TEST_F(PointModeRasterTest, ColumnsGoTopDownOrTraceRowsWhenRotated) {
  // Amplitudes -2047, 0 and 2047: lowest, middle and highest index, so a reversed or shifted
  // column is noticed at once.
  for (int k = 1; k <= 3; ++k) DisplayTrace.DisplayTraceData[size_t(k)] = float((k - 2) * 2047);  // 10, 74, 137
  TDIBSurface s(5, 3);
  WriteOneColumn(s, 1, 3, 5, false, false, 0, 0);
  // Sample 1 in the top row, which is surface row 2.
  EXPECT_EQ(s.SafeReadPixel(1, 2), 10);
  EXPECT_EQ(s.SafeReadPixel(1, 1), 74);
  EXPECT_EQ(s.SafeReadPixel(1, 0), 137);
  // The neighbouring column was not written and keeps 0, which lies below the indices the
  // amplitudes map to.
  EXPECT_EQ(s.SafeReadPixel(0, 2), 0);

  TDIBSurface r(3, 4);
  WriteOneColumn(r, 0, 3, 4, true, false, 0, 0);
  // The first trace is the top row (surface row C - 1), samples left to right.
  EXPECT_EQ(r.SafeReadPixel(0, 3), 10);
  EXPECT_EQ(r.SafeReadPixel(1, 3), 74);
  EXPECT_EQ(r.SafeReadPixel(2, 3), 137);
  EXPECT_EQ(r.SafeReadPixel(0, 2), 0);
}

// The writer gathers columns in blocks; the raster must be the one writing
// each column on its own gives, sample by sample through the mapper,
// whatever the sizes and the order.
TEST_F(PointModeRasterTest, ColumnWriterEqualsWritingEachColumn) {
  struct Case {
    const char* name;
    int C, n;
    bool rotated;
    // The out-of-order case leaves out columns 4 to 19, 36 and 37; these must still be 0 at the
    // end.
    std::vector<int> order;  // columns in the order written; empty: 0 .. C - 1
    // Row -1 and row 45 lie just outside the 45 rows of that case and must be ignored, and the
    // list is deliberately not in ascending order.
    std::vector<int32_t> kept;  // surface rows wanted; empty: all
  } cases[] = {
      {"whole blocks", 48, 64, false, {}, {}},
      {"a part block and rows beyond whole tiles", 37, 45, false, {}, {}},
      {"fewer columns than a block", 5, 20, false, {}, {}},
      {"columns out of order and skipped", 40, 33, false,
       {3, 1, 2, 0, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 39, 38}, {}},
      {"rotated", 37, 45, true, {}, {}},
      {"some rows wanted, in tiles and beyond", 37, 45, false, {}, {44, 40, 31, 30, 29, 17, 3, 1, 0, -1, 45}},
  };
  std::mt19937 random(7);
  std::uniform_real_distribution<float> amplitude(-2500, 2500);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<int> order = c.order;
    if (order.empty())
      for (int j = 0; j < c.C; ++j) order.push_back(j);
    std::vector<std::vector<float>> traces;
    for (size_t k = 0; k < order.size(); ++k) {
      // One slot more than there are samples, because sample 1 sits at index 1 as in
      // DisplayTraceData.
      traces.emplace_back(size_t(c.n) + 1);
      for (int i = 1; i <= c.n; ++i) traces.back()[size_t(i)] = amplitude(random);
    }
    // Write takes its samples from this global, and the next load overwrites them. A writer that
    // gathers columns must therefore have picked up the samples before Write returns.
    auto load = [&](size_t k) {
      std::copy(traces[k].begin() + 1, traces[k].end(), DisplayTrace.DisplayTraceData.begin() + 1);
    };
    const int w = c.rotated ? c.n : c.C, h = c.rotated ? c.C : c.n;
    TDIBSurface single(w, h), gathered(w, h);
    // Pixel (j, n - i) or, rotated, (i - 1, C - j - 1) holds sample i of column j.
    std::vector<int> want(size_t(w) * size_t(h), 0);
    const TRasterColorMapper mapper(false, 0, 0);
    for (size_t k = 0; k < order.size(); ++k) {
      load(k);
      WriteOneColumn(single, order[k], c.n, c.C, c.rotated, false, 0, 0);
      for (int i = 1; i <= c.n; ++i) {
        // For 37 columns of 45 samples, sample 1 of column 0 belongs at (0, 44) upright and at (0,
        // 36) rotated.
        const int x = c.rotated ? i - 1 : order[k], y = c.rotated ? c.C - order[k] - 1 : c.n - i;
        want[size_t(y) * size_t(w) + size_t(x)] = IndexOf(mapper, traces[k][size_t(i)]);
      }
    }
    {
      // The block around the writer matters: a part block still held is put on the surface when
      // the writer is destroyed, which has to happen before the comparison.
      TRasterColumnWriter writer(gathered, c.n, c.C, c.rotated, false, 0, 0);
      // Called before the first Write, so that the choice of rows holds for every column.
      if (!c.kept.empty()) writer.KeepRows(c.kept);
      for (size_t k = 0; k < order.size(); ++k) {
        load(k);
        writer.Write(order[k]);
      }
    }
    // Two independent checks: differing compares with the writer used one column at a time, and
    // wrong compares with the mapper directly, which also catches a mistake both writers share.
    // Rows that are not wanted must have stayed 0.
    int differing = 0, wrong = 0;
    for (int y = 0; y < h; ++y) {
      const bool kept = c.kept.empty() || std::find(c.kept.begin(), c.kept.end(), y) != c.kept.end();
      for (int x = 0; x < w; ++x) {
        const int gotten = gathered.SafeReadPixel(x, y);
        differing += kept ? single.SafeReadPixel(x, y) != gotten : gotten != 0;
        wrong += kept && gotten != want[size_t(y) * size_t(w) + size_t(x)];
      }
    }
    EXPECT_EQ(differing, 0);
    EXPECT_EQ(wrong, 0);
  }
}

TEST_F(PointModeRasterTest, InterpolationBlendsIndicesBetweenColumns) {
  // Two columns, three rows: the pair of row 1 is blended over T = 4 columns.
  TDIBSurface work(2, 3);
  for (int y = 0; y < 3; ++y) {
    work.SafeSetPixel(0, y, 10);
    work.SafeSetPixel(1, y, 50);
  }
  for (bool ignoreMin : {false, true}) {
    TDIBSurface result(8, 3);
    // The blend from 10 to 50 over four columns rises by 40 / 4 = 10 and starts half a cell in: x
    // = 2 to 5 get 10, 20, 30 and 40. The left half cell repeats the first column and the right
    // one stays 0. With ignoreMin the lowest colour is not blended, and the value jumps from 10 to
    // 50 at x = 4.
    InterpolatePaletteIndices(work, result, 4, 1, ignoreMin);
    std::vector<int> row;
    for (int x = 0; x < 8; ++x) row.push_back(result.SafeReadPixel(x, 1));
    if (!ignoreMin) EXPECT_EQ(row, (std::vector<int>{10, 10, 10, 20, 30, 40, 0, 0}));
    // Next to the lowest colour the edge stays hard.
    else EXPECT_EQ(row, (std::vector<int>{10, 10, 10, 10, 50, 50, 0, 0}));
    for (int x = 0; x < 8; ++x) EXPECT_EQ(result.SafeReadPixel(x, 0), 0) << "row 0 is never written";
  }

  // With a single column there is no pair to blend, so nothing is written, not even the value 99
  // that is present.
  TDIBSurface single(1, 5), out(4, 10);
  single.SafeSetPixel(0, 2, 99);
  InterpolatePaletteIndices(single, out, 4, 2, false);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(out.SafeReadPixel(x, y), 0);
}

TEST_F(PointModeRasterTest, VerticalInterpolationRampsBetweenRows) {
  // One value per work row (bottom-up 50, 40, 30, 20, 10), constant across.
  TDIBSurface work(3, 5);
  for (int x = 0; x < 3; ++x)
    for (int y = 0; y < 5; ++y) work.SafeSetPixel(x, y, uint8_t(50 - 10 * y));
  TDIBSurface result(3, 10);
  // With two result rows per work row, 35 is the halfway value between 40 and 30, and 25 the one
  // between 30 and 20. Result row 0 stays unwritten.
  InterpolatePaletteIndices(work, result, 1, 2, false);
  std::vector<int> column;
  for (int y = 0; y < 10; ++y) column.push_back(result.SafeReadPixel(1, y));
  // Row pairs ramp in half steps; the rows at both ends repeat their neighbour
  // and the bottom work row takes no part.
  EXPECT_EQ(column, (std::vector<int>{0, 40, 40, 40, 35, 30, 25, 20, 20, 20}));
}

TEST_F(PointModeRasterTest, TraceCellsFollowTracePositions) {
  // Unit trace spacing, 10 pixels per trace, the window starting half a trace early.
  TTraceAxisMap map{-0.5, 0.1, 0, 1, 1};
  const std::vector<int32_t> columns = {1, 2, 3};
  // The last two arguments are the first and last pixel, both included, so 0 to 29 gives 30
  // entries. A strip's result is indexed from its own first pixel.
  std::vector<int32_t> cells = TraceAxisPlacement(map, columns, 1, 0, 29);
  for (int p = 0; p < 30; ++p) EXPECT_EQ(cells[size_t(p)], p / 10) << p;
  // A strip of the same picture shows the same cells.
  EXPECT_EQ(TraceAxisPlacement(map, columns, 1, 12, 17), std::vector<int32_t>(cells.begin() + 12, cells.begin() + 18));
  // Outside the kept columns: no cell.
  EXPECT_EQ(TraceAxisPlacement(map, columns, 1, 30, 31), (std::vector<int32_t>{-1, -1}));

  // Thinned by 4: a kept trace covers the traces after the previous one up to itself.
  TTraceAxisMap thin{-0.5, 0.5, 0, 1, 4};
  const std::vector<int32_t> kept = {4, 8};
  cells = TraceAxisPlacement(thin, kept, 1, 0, 15);
  for (int p = 0; p < 16; ++p) EXPECT_EQ(cells[size_t(p)], p < 8 ? 0 : 1) << p;
  // With an enlargement each cell splits into Factor sub-columns, centre at Factor x j + Factor / 2.
  cells = TraceAxisPlacement(map, columns, 4, 0, 29);
  EXPECT_EQ(cells[0], 0);
  EXPECT_EQ(cells[5], 2);
  EXPECT_EQ(cells[9], 3);
  EXPECT_EQ(cells[15], 6);
}

// Each pixel's cell is the one a search of all kept columns finds, whether
// the axis rises or falls and however densely the columns lie.
TEST_F(PointModeRasterTest, TraceCellsOfEveryPixelAlongEitherDirection) {
  // The plain reference: a column owns the coordinates from half a trace after the previous kept
  // column up to half a trace after itself. With columns 7 and 14, factor 2 and coordinate 10,
  // column 14 is found, q = (10 - 7.5) / 7 = 0.36, and the result is 1 * 2 + 0 = 2.
  auto searched = [](const TTraceAxisMap& map, const std::vector<int32_t>& columns, int factor, int p) {
    const double tau = TraceCoordinateOfPixel(map, p);
    const auto it = std::upper_bound(columns.begin(), columns.end(), tau - 0.5,
                                     [](double v, int32_t c) { return v < double(c); });
    if (it == columns.end()) return -1;
    const int j = int(it - columns.begin());
    // The first column has no predecessor, so one is assumed a Period before it. That gives the
    // first cell the same width as a regular one.
    const double previous = j > 0 ? double(columns[size_t(j) - 1]) : double(columns[0]) - map.Period;
    if (tau < previous + 0.5) return -1;
    const double q = (tau - (previous + 0.5)) / (double(columns[size_t(j)]) - previous);
    // The clamp keeps a quotient rounded up to 1 from spilling into the next cell.
    return j * factor + std::clamp(int(std::floor(q * factor)), 0, factor - 1);
  };
  std::vector<int32_t> every(300), thinned, uneven;
  for (int i = 0; i < 300; ++i) every[size_t(i)] = i + 1;
  for (int i = 7; i <= 2100; i += 7) thinned.push_back(i);
  // The gaps run from 1 to 9 and start again, giving 1, 2, 4, 7, 11 and so on. Code that assumes
  // evenly spaced columns would fail here.
  for (int i = 1, gap = 1; i < 900; i += gap, gap = gap % 9 + 1) uneven.push_back(i);
  struct Case {
    const char* name;
    TTraceAxisMap map;
    const std::vector<int32_t>* columns;
    int factor;
  } cases[] = {
      {"a pixel a trace", {-0.5, 1, 0, 1, 1}, &every, 1},
      {"several pixels a trace, enlarged", {-0.5, 0.23, 0, 1, 1}, &every, 3},
      {"several traces a pixel", {3, 6.7, 0, 1, 7}, &thinned, 1},
      {"uneven columns", {0, 2.9, 0, 1, 1}, &uneven, 2},
      {"falling axis", {320, -1.1, 0, 1, 1}, &every, 1},
      {"falling trace increment", {-0.5, 0.8, 0, -1, 7}, &thinned, 2},
  };
  for (const Case& c : cases) {
    // The range starts before pixel 0, so results are indexed with p + 20 and pixels off the kept
    // columns are compared as well.
    const std::vector<int32_t> cells = TraceAxisPlacement(c.map, *c.columns, c.factor, -20, 400);
    for (int p = -20; p <= 400; ++p)
      ASSERT_EQ(cells[size_t(p + 20)], searched(c.map, *c.columns, c.factor, p)) << c.name << " pixel " << p;
  }
}

TEST_F(PointModeRasterTest, StretchMapsCentres) {
  // A target pixel takes the source cell under its centre: for 8 pixels on 2 cells, pixel 3 gives
  // 3.5 * 2 / 8 = 0.875, cell 0, and pixel 4 gives 1.125, cell 1. Shrinking 6 to 3 takes the
  // centres 1, 3 and 5.
  EXPECT_EQ(StretchMap(8, 2), (std::vector<int32_t>{0, 0, 0, 0, 1, 1, 1, 1}));
  EXPECT_EQ(StretchMap(3, 6), (std::vector<int32_t>{1, 3, 5}));
}

TEST_F(PointModeRasterTest, CombineAndsTheRasterOntoTheBitmap) {
  TDIBSurface raster(2, 1);
  TLogPalette256 pal;
  // Entry 0 is white. ANDing with white changes nothing, so raster cells left at 0 let the bitmap
  // show through.
  pal.palEntry[0] = {255, 255, 255, 0};
  pal.palEntry[20] = {200, 100, 50, 0};
  raster.SetPalette(pal);
  raster.SafeSetPixel(0, 0, 20);
  QImage bitmap(4, 2, QImage::Format_RGB32);
  bitmap.fill(Qt::white);
  bitmap.setPixel(1, 0, qRgb(0, 0, 0));  // a wiggle pixel
  // Columns first, then rows: pixels 0 and 1 share raster column 0, pixel 2 takes column 1, and -1
  // means no cell.
  TRasterPlacement placement{{0, 0, 1, -1}, {0, 0}};
  CombineRasterWithBitmap(raster, placement, bitmap, QRect(0, 0, 4, 2));
  EXPECT_EQ(bitmap.pixel(0, 0), qRgb(200, 100, 50));
  EXPECT_EQ(bitmap.pixel(1, 0), qRgb(0, 0, 0));
  EXPECT_EQ(bitmap.pixel(2, 1), qRgb(255, 255, 255));
  EXPECT_EQ(bitmap.pixel(3, 1), qRgb(255, 255, 255));
}

// Every pixel ANDs the colour of its cell, whatever the placement: cells
// near and far apart, in and out of order, outside the raster, rows outside
// it, a rectangle reaching beyond the bitmap, any colour table.
TEST_F(PointModeRasterTest, CombineAndsEachPixelsCell) {
  std::mt19937 random(11);
  TDIBSurface raster(301, 40);
  TLogPalette256 pal;
  // Entry 0 is random here too. Pixels without a cell are ANDed with that entry's colour, which a
  // white entry 0 would hide.
  for (auto& e : pal.palEntry) e = {uint8_t(random()), uint8_t(random()), uint8_t(random()), 0};
  raster.SetPalette(pal);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 301; ++x) raster.SafeSetPixel(x, y, uint8_t(random()));
  // Taken from the raster's own colour table by field name, so the expected value does not depend
  // on the byte order of the entries.
  auto colour = [&](int index) {
    const TRgbQuad& q = raster.BitmapInfo.bmiColors[size_t(index)];
    return qRgb(q.rgbRed, q.rgbGreen, q.rgbBlue);
  };
  struct Case {
    const char* name;
    std::function<int32_t(int)> column;
  } cases[] = {
      {"one cell a pixel", [](int p) { return p % 301; }},
      {"stretched", [](int p) { return p * 2 / 3; }},
      {"thinned by three", [](int p) { return (p * 3) % 301; }},
      {"backwards", [](int p) { return 300 - p % 301; }},
      {"scattered, some outside", [&](int) { return int32_t(random() % 340) - 20; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The second rectangle passes the right and lower edges of the 330 by 35 bitmap; the third
    // begins left of and above it, so its visible part starts inside the placement.
    for (const QRect rect : {QRect(0, 0, 300, 30), QRect(7, 3, 350, 40), QRect(-5, -2, 64, 9)}) {
      SCOPED_TRACE(rect.x());
      TRasterPlacement placement;
      for (int p = 0; p < rect.width(); ++p) placement.SourceColumn.push_back(c.column(p));
      // Every eleventh row has no cell, and the others run up to 44, beyond the 40 raster rows, so
      // both ways of lying outside occur.
      for (int q = 0; q < rect.height(); ++q) placement.SourceRow.push_back(q % 11 == 5 ? -1 : (q * 7) % 45);
      QImage bitmap(330, 35, QImage::Format_RGB32);
      for (int y = 0; y < bitmap.height(); ++y)
        for (int x = 0; x < bitmap.width(); ++x) bitmap.setPixel(x, y, qRgb(255, 255, 255) & uint32_t(random()));
      // The combining works in place, so the expected value needs the pixels from before.
      const QImage before = bitmap.copy();
      CombineRasterWithBitmap(raster, placement, bitmap, rect);
      int wrong = 0;
      for (int y = 0; y < bitmap.height(); ++y)
        for (int x = 0; x < bitmap.width(); ++x) {
          QRgb want = before.pixel(x, y);
          if (rect.contains(x, y)) {
            // The placement is indexed from the rectangle's corner and not from the bitmap's: with
            // the left edge at -5, bitmap column 0 uses entry 5. Pixels outside the rectangle must
            // stay as they were.
            const int32_t col = placement.SourceColumn[size_t(x - rect.left())];
            const int32_t row = placement.SourceRow[size_t(y - rect.top())];
            const bool inside = col >= 0 && col < 301 && row >= 0 && row < 40;
            want &= colour(inside ? raster.SafeReadPixel(col, row) : 0);
          }
          wrong += bitmap.pixel(x, y) != want;
        }
      EXPECT_EQ(wrong, 0);
    }
  }
}

}  // namespace
