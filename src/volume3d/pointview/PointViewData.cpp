/*
 * Turns cube samples, picks and the contents of data files into marks and lines of a
 * TPointPlot3DModel. Cube points and picks lie on a grid whose shorter axes are stretched, and
 * SetupPointViewGrid must fit the plot to it before they are marked. The borehole, ray and source
 * plots instead collect their coordinates first, find the bounds and scale each point into the box
 * themselves. Hodogram windows are read in one step and drawn in another. Except for hodograms,
 * the plot's Z axis takes x, Y takes y and X takes z or time.
 */
#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>

#include "volume3d/pointview/PointViewData.h"
#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "core/RasterSteps.h"
#include "core/TextRoutines.h"
#include "core/TraceFile.h"
#include "core/TraceScan.h"
#include "display/ColorIndex.h"
#include "platform/Paths.h"
#include "state/LayerCodes.h"
#include "state/ProfileState.h"
#include "state/TraceBuffers.h"

namespace {

int32_t Nearest(double v) { return int32_t(std::nearbyint(v)); }

uint32_t ColorValueOf(const QColor& c) { return uint32_t(c.red() | (c.green() << 8) | (c.blue() << 16)); }

// For every cube index of an axis, the stretched grid positions that read it:
// position p reads p div f (+1 when f > 1), limited to n.
struct AxisRuns {
  std::vector<int32_t> first, count;  // [1..n]
};
// The index never falls as p grows, so the positions of one index are adjacent and first and count
// describe them fully. With n = 3 and f = 2, positions 1 to 6 read 1, 2, 2, 3, 3, 3: the counts
// are 1, 2, 3 and the firsts 1, 2, 4.
AxisRuns RunsOf(int32_t n, int32_t f) {
  AxisRuns r;
  r.first.assign(size_t(n) + 1, 0);
  r.count.assign(size_t(n) + 1, 0);
  const int32_t N = n * f;
  for (int32_t p = 1; p <= N; ++p) {
    const int32_t i = std::min(n, p / f + (f > 1 ? 1 : 0));
    if (r.count[size_t(i)]++ == 0) r.first[size_t(i)] = p;
  }
  return r;
}


}  // namespace

// Stretches the shorter axes by whole factors until the sides are about equally long: counts of
// 100, 50 and 30 give factors 1, 2 and 3 and sides of 100, 100 and 90. An axis without points
// returns false before g is touched.
bool PointViewGridOf(const TPointViewAxis& A, const TPointViewAxis& B, const TPointViewAxis& C, TPointViewGrid& g) {
  if (A.Count <= 0 || B.Count <= 0 || C.Count <= 0) return false;
  g.nA = A.Count, g.startA = A.Start, g.incA = A.Increment;
  g.nB = B.Count, g.startB = B.Start, g.incB = B.Increment;
  g.nC = C.Count, g.startC = C.Start, g.incC = C.Increment;
  const int32_t m = std::max({g.nA, g.nB, g.nC});
  g.fA = std::max(1, Nearest(double(m) / g.nA));
  g.fB = std::max(1, Nearest(double(m) / g.nB));
  g.fC = std::max(1, Nearest(double(m) / g.nC));
  g.NA = g.nA * g.fA;
  g.NB = g.nB * g.fB;
  g.NC = g.nC * g.fC;
  return true;
}

bool PointViewGrid(TPointViewGrid& g) {
  // The cube's own geometry: other windows read other profiles into the
  // program's header while the cube stays. A and B follow the cube's index
  // order, whichever axis the lines run along.
  const Volume3DState& v = Volume3D;
  if (!v.Data3DLoaded) return false;
  return PointViewGridOf({v.CubeNX, v.CubeXStart, v.CubeXIncrement}, {v.CubeNY, v.CubeYStart, v.CubeYIncrement},
                         {v.CubeNZ, v.CubeZStart, v.CubeZIncrement}, g);
}

// Needs a grid that PointViewGridOf has filled, as its sides are divisors here. Each side has its
// own scale, so sides of 100 and 90 both fill the box.
void SetupPointViewGrid(const TPointViewGrid& g, TPointPlot3DModel& plot) {
  plot.ScaleFactZ = plot.BoundBoxSize / g.NA;
  plot.ScaleFactY = plot.BoundBoxSize / g.NB;
  plot.ScaleFactX = plot.BoundBoxSize / g.NC;
  plot.OriginZ = g.NA / 2;
  plot.OriginY = g.NB / 2;
  plot.OriginX = g.NC / 2;
  plot.Clear();
}

// Works in two passes: the first counts the passing values and finds the largest, the second
// numbers them in grid order and marks those whose number is a multiple of the stride. Both must
// test and repeat samples alike, or the weights per column no longer fit the second pass.
int32_t PlotCubePoints(const TCube3D& cube, const TPointViewGrid& g, const TCubePointOptions& o,
                       TPointPlot3DModel& plot) {
  if (cube.Empty() || g.nA <= 0 || g.nB <= 0 || g.nC <= 0) return 0;
  // Indices beyond the cube held in memory read its last level.
  const int32_t nA = std::min(g.nA, cube.Size1 - 1), nB = std::min(g.nB, cube.Size2 - 1),
                nC = std::min(g.nC, cube.Size3 - 1);
  if (nA < 1 || nB < 1 || nC < 1) return 0;
  const AxisRuns ra = RunsOf(g.nA, g.fA), rb = RunsOf(g.nB, g.fB), rc = RunsOf(g.nC, g.fC);
  // The column's samples as the stretched grid reads them, and the repeats
  // of each; a failing sample counts 0 times. Kept free of branches: half
  // the samples pass at random, which a branch would guess wrong.
  // Whole samples pass |v| > |threshold| exactly when they lie beyond the
  // threshold's whole part; the polarity moves the other bound out of reach.
  const float limit = std::fabs(o.Threshold);
  // A threshold of 100.5 gives 100: 101 and -101 pass, 100 does not. From 32768 up no 16-bit
  // sample passes.
  const int32_t whole = limit >= 32768.0f ? 32768 : int32_t(std::floor(limit));
  const int32_t above = o.Polarity != TPointPolarity::Negative ? whole : 32768;
  const int32_t below = o.Polarity != TPointPolarity::Positive ? -whole : -32769;
  std::vector<int16_t> samples(size_t(g.nC) + 1, 0);
  const int32_t* repeats = rc.count.data();
  auto weightOf = [&](int16_t v, int32_t k) {
    const int32_t pass = int32_t(v > above) | int32_t(v < below);
    return pass * repeats[k];
  };
  // The pointer may lead to the shared samples buffer, so it holds only until the next call.
  auto columnOf = [&](int32_t i, int32_t j) -> const int16_t* {
    const int16_t* col = cube.Column(std::min(i, nA), std::min(j, nB));
    if (g.nC <= nC) return col;
    // Samples beyond the cube held read its last level.
    for (int32_t k = 1; k <= g.nC; ++k) samples[size_t(k)] = col[std::min(k, nC)];
    return samples.data();
  };
  // First pass over the cells: per column the passing values of the
  // stretched grid, in all their count and largest magnitude.
  std::vector<int64_t> columnWeight(size_t(g.nA + 1) * size_t(g.nB + 1), 0);
  int64_t count = 0;
  float largest = 0;
  for (int32_t i = 1; i <= g.nA; ++i)
    for (int32_t j = 1; j <= g.nB; ++j) {
      const int16_t* col = columnOf(i, j);
      int64_t reps = 0;
      int32_t top = 0;
      for (int32_t k = 1; k <= g.nC; ++k) {
        const int32_t v = col[k];
        const int32_t pass = int32_t(v > above) | int32_t(v < below);
        reps += pass * repeats[k];
        top = std::max(top, std::abs(v) & -pass);
      }
      largest = std::max(largest, float(top));
      columnWeight[size_t(i) * size_t(g.nB + 1) + size_t(j)] = reps;
      count += reps * ra.count[size_t(i)] * rb.count[size_t(j)];
    }
  // Whole division lets the marks exceed a positive MaxPoints, but they stay below twice that:
  // 25000 values with 10000 allowed give a stride of 2 and 12500 marks.
  const int64_t stride = std::max<int64_t>(1, count / std::max(1, o.MaxPoints));
  const float step = 16.0f / (largest - o.Threshold);
  uint32_t colors[129] = {};
  if (o.ActualPalette)
    for (int e = 1; e <= 128; ++e) colors[e] = ColorValueOf(ColorOfIndex(e - 1));
  int32_t marks = 0;
  int64_t n = 0;
  for (int32_t a = 1; a <= g.NA; ++a) {
    const int32_t i = std::min(g.nA, a / g.fA + (g.fA > 1 ? 1 : 0));
    for (int32_t b = 1; b <= g.NB; ++b) {
      const int32_t j = std::min(g.nB, b / g.fB + (g.fB > 1 ? 1 : 0));
      const int64_t end = n + columnWeight[size_t(i) * size_t(g.nB + 1) + size_t(j)];
      // The first multiple of the stride above n. With stride 4 and n = 10 it is 12, so a column
      // of weight 1 is skipped and one of weight 3 is read again.
      int64_t next = (n / stride + 1) * stride;
      // A column without a marked value only advances the count.
      if (next > end) {
        n = end;
        continue;
      }
      // Read again up to its last marked value.
      const int16_t* col = columnOf(i, j);
      for (int32_t k = 1; k <= g.nC && next <= end; ++k) {
        const int16_t v = col[k];
        const int32_t reps = weightOf(v, k);
        if (next > n + reps) {
          n += reps;
          continue;
        }
        if (o.ActualPalette) {
          // Colours come in steps of 8. With threshold 1000 and largest value 5000, a sample of
          // 3000 gives 64 and one of 5000 gives 128, while 1100 rounds to 0 and is lifted to 1.
          const int32_t e = std::clamp(8 * Nearest((std::fabs(float(v)) - o.Threshold) * step), 1, 128);
          plot.SetColorData(colors[e]);
        } else {
          plot.SetColorData(kPointViewBlue);
        }
        const int32_t c1 = rc.first[size_t(k)];
        for (; next <= n + reps; next += stride) {
          // n is the count before this sample. With n = 10, next = 12 and c1 = 7 the mark falls on
          // 8, the sample's second repeat.
          const int32_t c = c1 + int32_t(next - n - 1);
          plot.MarkAt(c - 1, b - 1, a - 1, o.Mark);
          ++marks;
        }
        n += reps;
      }
      // The loop stops once no marked value is left in the column; passing samples after that
      // point enter the count here.
      n = end;
    }
  }
  return marks;
}

// Marks each stride-th pick on a plot already set up for the same grid. The count is held to the
// picks the list has, and an increment that is not above zero draws nothing, as positions are
// measured in increments.
int32_t PlotPickPoints(const TPickList& list, int32_t count, const TPointViewGrid& g, int32_t maxPoints, int32_t mark,
                       bool elevationCube, float zTop, bool layerColors, TPointPlot3DModel& plot) {
  if (!(g.incC > 0) || !(g.incA > 0) || !(g.incB > 0)) return 0;
  plot.SetColorData(kPointViewBlue);
  count = std::min<int32_t>(count, int32_t(list.Picks.size()));
  const int32_t stride = std::max(1, count / std::max(1, maxPoints));
  int32_t marks = 0;
  for (int32_t n = 1; n <= count; ++n) {
    if (n % stride != 0) continue;
    const TPickRecord& p = list.Pick(n);
    // A pick on a line or sample of the grid is marked there.
    const double posA = WholeRasterSteps((p.ShotX - g.startA) * g.fA, g.incA) + g.fA;
    const double posB = WholeRasterSteps((p.ShotY - g.startB) * g.fB, g.incB) + g.fB;
    const double t = elevationCube ? zTop - p.Time : p.Time;
    const double posC = WholeRasterSteps((t - g.startC) * g.fC, g.incC) + g.fC;
    if (layerColors) {
      // Brings each code into 1 to 100: 205 gives 6, and -3 gives 98, as the added 100 lifts the
      // negative remainder.
      const TColorValue c = LayerCodes.LayerColors[size_t(((p.Code % 100) + 100) % 100 + 1)];
      plot.SetColorData(uint32_t(c));
    }
    plot.MarkAt(posC, posB, posA, mark);
    ++marks;
  }
  return marks;
}

void CorrectPointDistortion(TPointDistortion mode, double mins[3], double maxs[3], double ranges[3]) {
  // Widens evenly to both sides, so the points stay centred: 0 to 100 with f = 4 becomes -150 to
  // 250, a range of 400.
  auto widen = [&](int i, double f) {
    mins[i] -= ranges[i] * (f - 1) / 2;
    maxs[i] += ranges[i] * (f - 1) / 2;
    ranges[i] *= f;
  };
  if (mode == TPointDistortion::XYZ) {
    const double largest = std::max({ranges[0], ranges[1], ranges[2]});
    int shared = 0;
    for (int i = 0; i < 3; ++i) shared += ranges[i] == largest;
    if (shared == 1)
      for (int i = 0; i < 3; ++i)
        if (ranges[i] != largest) widen(i, largest / ranges[i]);
  } else if (mode == TPointDistortion::XY) {
    // Bounds::Finish gives an axis without extent the range 1, and such an axis is not stretched
    // against the other.
    if (ranges[0] == 1 || ranges[1] == 1 || ranges[0] == ranges[1]) return;
    const int small = ranges[0] < ranges[1] ? 0 : 1;
    widen(small, double(float(ranges[1 - small]) / float(ranges[small])));
  }
}

namespace {

// The numbers of the non-empty lines of a text file.
bool ReadNumberRows(const std::string& file, size_t minimum, std::vector<std::vector<double>>& rows) {
  // The writers name their files in the stored form, with backslashes.
  std::ifstream in(ResolveCaseInsensitive(FromStoredName(file)), std::ios::binary);
  if (!in) return false;
  std::string line;
  while (std::getline(in, line)) {
    std::vector<double> row;
    for (std::string_view f : LineFields(line)) {
      double v = 0;
      // The numbers before the first unreadable field are kept, so a heading that starts with a
      // word yields an empty row, which the minimum below drops.
      if (!ParseFileNumber(f, v)) break;
      row.push_back(v);
    }
    if (row.size() >= minimum) rows.push_back(std::move(row));
  }
  return true;
}

// Finish must run after the last Add and before range is used as a divisor. The limits start
// reversed so that the first point sets them, and a flat axis, or no point at all, gets the range
// 1.
struct Bounds {
  double min[3] = {1e20, 1e20, 1e20}, max[3] = {-1e20, -1e20, -1e20}, range[3] = {};
  void Add(double x, double y, double z) {
    const double v[3] = {x, y, z};
    for (int i = 0; i < 3; ++i) {
      min[i] = std::min(min[i], v[i]);
      max[i] = std::max(max[i], v[i]);
    }
  }
  void Finish(TPointDistortion mode) {
    for (int i = 0; i < 3; ++i) {
      range[i] = max[i] - min[i];
      if (!(range[i] > 0)) range[i] = 1;
    }
    CorrectPointDistortion(mode, min, max, range);
  }
};

void UnitPlot(TPointPlot3DModel& plot) {
  plot.ScaleFactX = plot.ScaleFactY = plot.ScaleFactZ = 1;
  plot.OriginX = plot.OriginY = plot.OriginZ = plot.BoundBoxSize / 2;
}

}  // namespace

// Both files are read before the plot is cleared, so a failed read leaves the picture as it was.
bool PlotBoreholeAndMigration(const std::string& boreholeFile, const std::string& migrationFile,
                              TPointDistortion mode, int32_t mark, TPointPlot3DModel& plot, int32_t& marks) {
  marks = 0;
  if (boreholeFile.empty()) return false;
  std::vector<std::vector<double>> bore, mig;
  if (!ReadNumberRows(boreholeFile, 6, bore) || !ReadNumberRows(migrationFile, 7, mig)) return false;
  Bounds b;
  for (const auto& r : bore) b.Add(r[3], r[4], r[5]);
  for (const auto& r : mig) b.Add(r[4], r[5], r[6]);
  b.Finish(mode);
  plot.Clear();
  UnitPlot(plot);
  const double B = plot.BoundBoxSize;
  // z is measured back from its largest value: in a range of 0 to 2000, z = 500 lands at three
  // quarters of the box.
  auto mark3 = [&](double x, double y, double z) {
    plot.MarkAt(B * (b.max[2] - z) / b.range[2], B * (y - b.min[1]) / b.range[1], B * (x - b.min[0]) / b.range[0], mark);
    ++marks;
  };
  plot.SetColorData(kPointViewRed);
  for (const auto& r : bore) mark3(r[3], r[4], r[5]);
  plot.SetColorData(kPointViewBlue);
  for (const auto& r : mig) mark3(r[4], r[5], r[6]);
  return true;
}

// Columns 2 to 4 and 5 to 7 of a row are the two ends of a ray. Its velocity is the straight
// distance between them divided by column 0, or 0 when that column is not positive.
bool PlotTomographyRays(const std::string& file, bool colored, float velocityMin, float velocityMax, bool seismic,
                        TPointDistortion mode, int32_t mark, TPointPlot3DModel& plot, int32_t& marks) {
  marks = 0;
  std::vector<std::vector<double>> rays;
  if (file.empty() || !ReadNumberRows(file, 8, rays)) return false;
  Bounds b;
  for (const auto& r : rays) {
    b.Add(r[2], r[3], r[4]);
    b.Add(r[5], r[6], r[7]);
  }
  b.Finish(mode);
  if (velocityMin > velocityMax) velocityMin = velocityMax = 0;
  const double step = (double(velocityMax) - velocityMin) / 128;
  plot.Clear();
  UnitPlot(plot);
  plot.SetColorData(kPointViewBlue);
  const double B = plot.BoundBoxSize;
  static constexpr uint32_t kClassColors[8] = {0, 16711680, 16776960, 65280, 65280, 65535, 16711935, 255};
  for (const auto& r : rays) {
    const double length = std::sqrt((r[2] - r[5]) * (r[2] - r[5]) + (r[4] - r[7]) * (r[4] - r[7]) +
                                    (r[3] - r[6]) * (r[3] - r[6]));
    double v = r[0] > 0 ? length / r[0] : 0;
    if (seismic) v *= 1000;
    if (colored) {
      int32_t index = ColorIndexBase + (step > 0 ? Nearest((v - velocityMin) / step) : 0);
      index = std::clamp(index, ColorIndexBase, ColorIndexBase + 127);
      const int32_t cls = index / 16;
      if (cls <= 7) plot.SetColorData(kClassColors[cls]);
    }
    auto px = [&](double x, double y, double z, double& X, double& Y, double& Z) {
      X = B * (z - b.min[2]) / b.range[2];
      Y = B * (y - b.min[1]) / b.range[1];
      Z = B * (x - b.min[0]) / b.range[0];
    };
    double x1, y1, z1, x2, y2, z2;
    px(r[2], r[3], r[4], x1, y1, z1);
    px(r[5], r[6], r[7], x2, y2, z2);
    plot.MarkAt(x1, y1, z1, mark);
    plot.MarkAt(x2, y2, z2, mark);
    plot.Line(x2, y2, z2, x1, y1, z1);
    marks += 2;
  }
  return true;
}

// Adds a sixteenth of the span at either end: 1000 to 5000 becomes 750 to 5250. Reversed limits
// become 0 and 0, as in PlotTomographyRays.
TRayColorScale RayColorScaleRange(float velocityMin, float velocityMax) {
  if (velocityMin > velocityMax) velocityMin = velocityMax = 0;
  const double margin = (double(velocityMax) - velocityMin) / 16;
  return {velocityMin - margin, velocityMax + margin};
}

// Ten stops bound nine equal sections, and each colour channel is blended on its own so that none
// spills into the next. Fraction 0.5 lies halfway between stops 4 and 5. At 1, k is held at 8 and
// w becomes 1, which reaches the last stop without reading past the table.
uint32_t RayColorScaleColor(double fraction) {
  static constexpr uint32_t kStops[10] = {16777215, 0,     16711680, 16776960, 65280,
                                          65280,    65535, 16711935, 255,      16777215};
  const double at = std::clamp(fraction, 0.0, 1.0) * 9;
  const int k = std::min(8, int(at));
  const double w = at - k;
  uint32_t color = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const double a = (kStops[k] >> shift) & 0xFF, b = (kStops[k + 1] >> shift) & 0xFF;
    color |= uint32_t(std::lround(a + (b - a) * w)) << shift;
  }
  return color;
}

bool PlotSourcesAndReceivers(const std::string& dataFile, TPointDistortion mode, int32_t mark,
                             TPointPlot3DModel& plot, int32_t& marks) {
  marks = 0;
  if (dataFile.empty()) return false;
  SaveCurrentHeaderGlobals();
  // Runs on each way out, so the saved header globals come back after a failed read too; the save
  // must therefore come first.
  struct Restore {
    ~Restore() { RestoreCurrentHeaderGlobals(); }
  } restore;
  Files.HeaderFileName = HeaderFileNameFromDataName(dataFile);
  ReadParameterFile(1, 2, 0);
  if (Flags.ParameterFileReadError) return false;
  RecordFile f;
  if (!OpenTraceFileForReading(f, dataFile)) return false;
  struct Ends {
    double sx, sy, sz, rx, ry, rz;
  };
  std::vector<Ends> traces;
  // The coordinates are collected first because the bounds must be known before a point can be
  // placed.
  ScanTraceHeaders(f, std::max(Profile.NumberOfTraces, 0), Profile.NumberOfSamples, [&](int64_t) {
    const TTraceHeaderRecord& h = CurrentTraceHeader;
    traces.push_back({h.ShotX, h.ShotY, h.ShotZ, h.ReceiverX, h.ReceiverY, h.ReceiverZ});
  });
  f.Close();
  Bounds b;
  for (const Ends& t : traces) {
    b.Add(t.sx, t.sy, t.sz);
    b.Add(t.rx, t.ry, t.rz);
  }
  b.Finish(mode);
  plot.Clear();
  UnitPlot(plot);
  const double B = plot.BoundBoxSize;
  auto at = [&](double x, double y, double z) {
    plot.MarkAt(B * (z - b.min[2]) / b.range[2], B * (y - b.min[1]) / b.range[1], B * (x - b.min[0]) / b.range[0], mark);
    ++marks;
  };
  for (const Ends& t : traces) {
    plot.SetColorData(kPointViewBlue);
    at(t.sx, t.sy, t.sz);
    plot.SetColorData(kPointViewRed);
    at(t.rx, t.ry, t.rz);
  }
  return true;
}

// Cuts the same time window out of three neighbouring traces, one per component. The components
// are emptied at the start and stay empty when it returns false. The window's length in samples
// uses the time increment held on entry, before the file's own header is read.
bool ReadHodogramComponents(const std::string& dataFile, double windowTime, double actTime, int32_t& actTrace,
                            int32_t actComp, int32_t analysisStart, THodogramComponents& comps) {
  for (auto& c : comps) c.clear();
  if (dataFile.empty() || !(windowTime > 0) || !(Profile.TimeIncrement > 0)) return false;
  const double samples = windowTime / double(Profile.TimeIncrement);
  // A window beyond any trace length is refused before it sizes anything.
  if (!(samples < 2.0 * kMaxSamples)) return false;
  const int32_t n = Nearest(samples);
  if (n < 1) return false;
  Files.HeaderFileName = HeaderFileNameFromDataName(dataFile);
  ReadParameterFile(1, 1, 0);
  RecordFile f;
  const bool opened = !Flags.ParameterFileReadError && Profile.TimeIncrement > 0 && OpenTraceFileForReading(f, dataFile);
  if (opened) {
    // Component 2 on trace 8 gives 7, so traces 7, 8 and 9 are read and the caller's number
    // becomes 7.
    actTrace = actTrace + 1 - actComp;
    // The window's first sample, counted from 1. Time 20 at increment 0.5 gives 41; with 100
    // samples, analysisStart 1 centres the window there, starting at -9, and 2 starts it at -59 so
    // that it ends at 40. Samples before 1 stay zero.
    int32_t h = Nearest(actTime / double(Profile.TimeIncrement)) + 1;
    if (analysisStart == 1) h -= n / 2;
    if (analysisStart == 2) h -= n;
    const int32_t ns = std::clamp(int32_t(Profile.NumberOfSamples), 0, kMaxSamples);
    auto trace = std::make_unique<FilterArray>();
    for (int c = 0; c < 3; ++c) {
      std::vector<float>& w = comps[size_t(c)];
      w.assign(size_t(n), 0.0f);
      const int64_t record = int64_t(actTrace) + c;
      // A trace before the file or past its end counts as zeros.
      if (record < 1 || record > Profile.NumberOfTraces) continue;
      LargeSeek(f, record - 1);
      if (!ReadTraceRecord(f, *trace, ns)) continue;
      for (int32_t p = 0; p < n; ++p) {
        const int64_t s = int64_t(h) + p;
        if (s >= 1 && s <= ns) w[size_t(p)] = (*trace)[size_t(s)];
      }
    }
    f.Close();
  }
  // Needed even when the file did not open, since the header file name has been replaced by then;
  // the earlier returns come before that change.
  ReadHeaderOfLineSlot(1);
  return opened;
}

// One largest value scales the three components, so their relative strengths are kept: with a
// largest of 4, a value of -2 lands a quarter of the box below zero. The origin is 0 because
// values swing about it. The plot is cleared first, so a window of zeros leaves it empty and
// returns 0.
int32_t PlotHodogramPoints(const THodogramComponents& comps, int32_t pointLimit, int32_t mark,
                           TPointPlot3DModel& plot) {
  plot.AxNameZ = "y (East)";
  plot.AxNameY = "x (North)";
  plot.Clear();
  plot.SetColorData(kPointViewBlue);
  const size_t n = std::min({comps[0].size(), comps[1].size(), comps[2].size()});
  float largest = 0;
  for (const auto& c : comps)
    for (size_t p = 0; p < n; ++p) largest = std::max(largest, std::fabs(c[p]));
  if (!(largest > 0)) return 0;
  plot.ScaleFactX = plot.ScaleFactY = plot.ScaleFactZ = 1;
  plot.OriginX = plot.OriginY = plot.OriginZ = 0;
  const int64_t stride = std::max<int64_t>(1, int64_t(n) / std::max(1, pointLimit));
  const double half = plot.BoundBoxSize * 0.5;
  int32_t marks = 0;
  for (size_t p = 1; p <= n; ++p) {
    if (int64_t(p) % stride != 0) continue;
    const double u1 = half * comps[0][p - 1] / largest, u2 = half * comps[1][p - 1] / largest,
                 u3 = half * comps[2][p - 1] / largest;
    plot.MarkAt(u3, u1, u2, mark);
    ++marks;
  }
  return marks;
}
