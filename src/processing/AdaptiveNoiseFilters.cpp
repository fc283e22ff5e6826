#include <algorithm>
#include <array>
#include <cmath>
#include <new>

#include "processing/AdaptiveNoiseFilters.h"
#include "core/LongOperation.h"
#include "core/WindowSums.h"
#include "platform/Prompter.h"
#include "state/ProfileState.h"

namespace {

constexpr int32_t kSpeckleProgressInterval = 10;

// The estimate of one sample from its window's mean and spread.
float SpeckleRule(int32_t kind, float a, float mean, float sigma, float strength) {
  if (kind == kSpeckleBox) return mean;
  const float L = mean != 0 ? std::fabs(25.0f * sigma / (mean * strength * strength)) : 0.0f;
  if (L == 0) return a;
  const auto weighted = [&](float w) { return w * a + (1 - w) * mean; };
  const float lee = std::clamp(1 - 1 / (L * L), 0.0f, 1.0f);
  switch (kind) {
    case kSpeckleLee:
      return weighted(lee);
    case kSpeckleEnhancedLee:
      if (L <= 1) return mean;
      return L < 1.732f ? weighted(lee) : a;
    case kSpeckleKuan:
      return weighted(std::clamp(0.5f * (1 - 1 / (L * L)), 0.0f, 1.0f));
    case kSpeckleGammaMap: {
      if (L <= 1) return mean;
      if (L > 1.414f) return a;
      const float alpha = 2 / (L * L - 1);
      const float Q = (alpha - 2) * (alpha - 2) * mean * mean + 4 * alpha * mean;
      return Q >= 0 ? (std::sqrt(Q) + (alpha - 2) * mean) / (2 * alpha) : a;
    }
    case kSpeckleCos:
      if (L <= 1) return mean;
      return L < 2 ? weighted((std::cos(3.14159f * L) + 1) * 0.5f) : a;
    default:
      return a;
  }
}

// Sector 1..8 of the offset (i traces, j samples) from the centre, counted
// anticlockwise in 45 degree steps from the trace axis. An offset on a
// sector border belongs to the lower sector; decided on the integers, so
// that the diagonals do not change sides with the rounding of an arcsine.
int32_t EposSector(int32_t i, int32_t j) {
  if (i > 0 && j > 0) return j <= i ? 1 : 2;
  if (i == 0 && j > 0) return 2;
  if (i < 0 && j > 0) return j >= -i ? 3 : 4;
  if (i < 0 && j == 0) return 4;
  if (i < 0 && j < 0) return -j <= -i ? 5 : 6;
  if (i == 0 && j < 0) return 6;
  if (i > 0 && j < 0) return -j >= i ? 7 : 8;
  return 8;  // i > 0, j = 0: the full turn
}

class EposSectors {
 public:
  explicit EposSectors(int32_t half) : half_(half), table_(size_t(2 * half + 1) * size_t(2 * half + 1)) {
    for (int32_t i = -half; i <= half; ++i)
      for (int32_t j = -half; j <= half; ++j) table_[Index(i, j)] = uint8_t(i == 0 && j == 0 ? 0 : EposSector(i, j));
  }
  int32_t operator()(int32_t i, int32_t j) const { return table_[Index(i, j)]; }

 private:
  size_t Index(int32_t i, int32_t j) const { return size_t(i + half_) * size_t(2 * half_ + 1) + size_t(j + half_); }
  int32_t half_;
  std::vector<uint8_t> table_;
};

// The mean of the homogeneous sectors of the largest window (w = h down to 2)
// that has one; the sample itself when none has.
float EposSample(const SpeckleImage& A, const EposSectors& sector, int32_t t, int32_t s, int32_t h, float strength) {
  const float centre = A.At(t, s);
  const float limit = 0.04f * strength * strength;
  for (int32_t w = h; w > 1; --w) {
    // Each sector holds the same number of cells, and the centre joins each.
    const int32_t n = ((2 * w + 1) * (2 * w + 1) - 1) / 8 + 1;
    std::array<double, 9> sum{}, var{};
    std::array<float, 9> mean{};
    for (int32_t i = -w; i <= w; ++i) {
      const float* row = A.Row(t + i);
      for (int32_t j = -w; j <= w; ++j)
        if (i != 0 || j != 0) sum[size_t(sector(i, j))] += row[s + j];
    }
    for (size_t k = 1; k <= 8; ++k) mean[k] = float((sum[k] + centre) / n);
    for (int32_t i = -w; i <= w; ++i) {
      const float* row = A.Row(t + i);
      for (int32_t j = -w; j <= w; ++j) {
        if (i == 0 && j == 0) continue;
        const size_t k = size_t(sector(i, j));
        const double d = double(row[s + j]) - mean[k];
        var[k] += d * d;
      }
    }
    double homogeneous = 0;
    int32_t count = 0;
    for (size_t k = 1; k <= 8; ++k) {
      const double d = double(centre) - mean[k];
      const double v = (var[k] + d * d) / (n - 1);
      const float cv = mean[k] != 0 ? float(std::fabs(std::sqrt(v) / mean[k])) : 0.0f;
      if (cv > 0 && cv < limit) {
        homogeneous += mean[k];
        ++count;
      }
    }
    if (count > 0) return float(homogeneous / count);
  }
  return centre;
}

// Mean and spread of the window (2h + 1)^2 around (t, s), both in two passes.
void WindowStatistics(const SpeckleImage& A, int32_t t, int32_t s, int32_t h, float& mean, float& sigma) {
  const int32_t n = (2 * h + 1) * (2 * h + 1);
  double sum = 0;
  for (int32_t i = t - h; i <= t + h; ++i) {
    const float* row = A.Row(i);
    for (int32_t e = s - h; e <= s + h; ++e) sum += row[e];
  }
  const double mu = sum / n;
  double v = 0;
  for (int32_t i = t - h; i <= t + h; ++i) {
    const float* row = A.Row(i);
    for (int32_t e = s - h; e <= s + h; ++e) v += (row[e] - mu) * (row[e] - mu);
  }
  if (n > 1) v /= n - 1;
  mean = float(mu);
  sigma = float(std::sqrt(v));
}

}  // namespace

void SpeckleImage::Resize(int32_t Traces, int32_t Samples) {
  ntr_ = Traces;
  ns_ = Samples;
  v_.assign(size_t(Traces + 4) * size_t(Samples + 4), 0.0f);
}

void SpeckleImage::FillMargin() {
  const int32_t n = ntr_, m = ns_;
  if (n < 1 || m < 1) return;
  for (int32_t t = 1; t <= n; ++t) {
    At(t, -1) = At(t, 0) = At(t, 1);
    At(t, m + 1) = At(t, m + 2) = At(t, m);
  }
  for (int32_t s = 1; s <= m; ++s) {
    At(-1, s) = At(0, s) = At(1, s);
    At(n + 1, s) = At(n + 2, s) = At(n, s);
  }
  const auto mid = [this](int32_t t1, int32_t s1, int32_t t2, int32_t s2) {
    return 0.5f * (At(t1, s1) + At(t2, s2));
  };
  At(0, 0) = mid(0, 1, 1, 0);
  At(-1, 0) = mid(-1, 1, 0, 0);
  At(0, -1) = mid(1, -1, 0, 0);
  At(-1, -1) = mid(0, -1, -1, 0);
  At(n + 1, 0) = mid(n + 1, 1, n, 0);
  At(n + 1, -1) = mid(n + 1, 0, n, -1);
  At(n + 2, 0) = mid(n + 2, 1, n + 1, 0);
  At(n + 2, -1) = mid(n + 2, 0, n + 1, -1);
  At(0, m + 1) = mid(0, m, 1, m + 1);
  At(-1, m + 1) = mid(-1, m, 0, m + 1);
  At(0, m + 2) = mid(0, m + 1, 1, m + 2);
  At(-1, m + 2) = mid(0, m + 2, -1, m + 1);
  At(n + 1, m + 1) = mid(n, m + 1, n + 1, m);
  At(n + 1, m + 2) = mid(n, m + 2, n + 1, m + 1);
  At(n + 2, m + 1) = mid(n + 1, m + 1, n + 2, m);
  At(n + 2, m + 2) = mid(n + 1, m + 2, n + 2, m + 1);
}

void FilterSpeckleImage(const SpeckleImage& A, SpeckleImage& B, int32_t Kind, float CellSize, float Strength,
                        int32_t FirstTrace, int32_t LastTrace) {
  const int32_t ntr = A.Traces(), ns = A.Samples();
  const int32_t half = (RoundedStepValue(CellSize) - 1) / 2;
  const float strength = Strength > 0 ? Strength : 0.01f;
  FirstTrace = std::max(FirstTrace, 1);
  LastTrace = std::min(LastTrace, ntr);
  for (int32_t t = FirstTrace; t <= LastTrace; ++t) std::copy(A.Row(t) + 1, A.Row(t) + 1 + ns, B.Row(t) + 1);
  if (half < 1 || ns < 1) return;

  if (Kind == kSpeckleEpos) {
    const EposSectors sector(half);
    for (int32_t t = FirstTrace; t <= LastTrace; ++t)
      for (int32_t s = 1; s <= ns; ++s) {
        const int32_t h = std::min(half, std::min(std::min(t - 1, ntr - t), std::min(s - 1, ns - s)) + 2);
        if (h > 0) B.At(t, s) = EposSample(A, sector, t, s, h, strength);
      }
    return;
  }

  // Window sums of the samples less the mean of the first trace, so that an
  // offset common to the profile costs no precision: sums over the window's
  // traces for each sample (the first half of a row of sums, their squares
  // the second), then those summed along the samples, each from the window's
  // own values.
  double shift = 0;
  for (int32_t s = 1; s <= ns; ++s) shift += A.At(1, s);
  shift /= double(ns);
  // Column e holds sample e - 1, from -1 to ns + 2.
  const size_t width = size_t(ns + 4);
  const auto addRow = [&](int64_t i, const double* from, double* sums) {
    const float* row = A.Row(int32_t(i)) - 1;
    for (size_t e = 0; e < width; ++e) {
      const double d = double(row[e]) - shift;
      sums[e] = from[e] + d;
      sums[width + e] = from[width + e] + d * d;
    }
  };
  TSlidingRowSums columns;
  TWindowSums along1, along2;
  std::vector<float> means(size_t(ns) + 1), sigmas(size_t(ns) + 1);
  std::vector<int32_t> sure(size_t(ns) + 1);
  int32_t columnsFor = -1, columnsHalf = -1;
  for (int32_t t = FirstTrace; t <= LastTrace; ++t) {
    const int32_t ht = std::min(half, std::min(t - 1, ntr - t) + 2);
    if ((ht != columnsHalf || columnsFor != t - 1) && !columns.Start(t - ht, 2 * ht + 1, 2 * width))
      throw std::bad_alloc();
    const double* col = columns.Next(addRow);
    columnsFor = t;
    columnsHalf = ht;
    along1.Build(col, 0, int64_t(width) - 1, 2 * ht + 1);
    along2.Build(col + width, 0, int64_t(width) - 1, 2 * ht + 1);
    const int32_t n = (2 * ht + 1) * (2 * ht + 1);
    const double inv = 1.0 / n, invDegrees = n > 1 ? 1.0 / (n - 1) : 1.0;
    // A window's sums carry at most 2 (2 ht + 1) roundings of 2^-53 of their
    // size: a mean or spread 2^24 times that (and some) is sure to single
    // precision.
    const double sureRatio = std::ldexp(double(2 * ht + 1), -26), squareFloor = 4 * sureRatio * sureRatio * inv;
    // The samples whose window is whole (h = ht) from the sums, a loop of
    // their own that goes several samples at a time. A mean or spread that is
    // a tiny part of what the shifted sums hold (a quiet window far from the
    // shift, equal values, zeros) would be rounding noise, and a mean of
    // zeros no 0: such a window is summed again around its own mean below.
    // (The mean is held to the root mean square about the shift, which is at
    // least the shift where the two cancel.)
    const int32_t inside = std::max(ht - 1, 1), insideLast = std::min(ns, ns - ht + 2);
    for (int32_t s = inside; s <= insideLast; ++s) {
      // Samples s - ht .. s + ht are columns s - ht + 1 .. s + ht + 1.
      const double s1 = along1.Whole(s - ht + 1), s2 = along2.Whole(s - ht + 1);
      const double mu = s1 * inv, spread = s2 - s1 * mu, m = mu + shift;
      means[size_t(s)] = float(m);
      sigmas[size_t(s)] = float(std::sqrt(std::max(spread, 0.0) * invDegrees));
      sure[size_t(s)] = spread > sureRatio * s2 && m * m > squareFloor * s2;
    }
    const float* a = A.Row(t);
    float* b = B.Row(t);
    for (int32_t s = 1; s <= ns; ++s) {
      const int32_t h = std::min(ht, std::min(s - 1, ns - s) + 2);
      if (h <= 0) continue;
      float mean = means[size_t(s)], sigma = sigmas[size_t(s)];
      if (h < ht || !sure[size_t(s)]) WindowStatistics(A, t, s, h, mean, sigma);
      b[s] = SpeckleRule(Kind, a[s], mean, sigma, strength);
    }
  }
}

void SpeckleFilter(bool& Stop, const std::string& StepName, const WholeFileParameters& P, FilterArray& Buffer,
                   bool Quiet) {
  (void)StepName;
  if (!(Profile.TimeIncrement > 0)) return;
  WholeFileRun run(Stop);
  if (run.RefuseSameFile()) return;
  const int32_t ntr = run.InputTraces(), ns = run.InputSamples();
  SpeckleImage A, B;
  try {
    A.Resize(ntr, ns);
    B.Resize(ntr, ns);
  } catch (const std::bad_alloc&) {
    ShowErrorOk("not enough memory");
    Stop = true;
    return;
  }
  if (!run.Open()) return;
  for (int32_t t = 1; t <= ntr; ++t) {
    if (!run.Read(t, Buffer)) return run.Abandon();
    std::copy(Buffer.begin() + 1, Buffer.begin() + 1 + ns, A.Row(t) + 1);
  }
  A.FillMargin();
  const int32_t kind = P.Param1 + 1;
  int32_t done = 0;
  for (int32_t first = 1; first <= ntr; first += kSpeckleProgressInterval) {
    const int32_t t = std::min(first + kSpeckleProgressInterval - 1, ntr);
    FilterSpeckleImage(A, B, kind, P.Value1, P.Value2, first, t);
    done = t;
    if (t % kSpeckleProgressInterval == 0 || Stop) {
      if (!Quiet) {
        ReplaceProgressLine(ProcessingTraceText(t, ntr));
        CurrentProgress().stepIt();
      }
      if (CurrentProgress().processEvents()) {
        Flags.CancelFlag = true;
        Stop = true;
      }
      if (Stop) break;
    }
  }
  // The filtered traces keep the energy of the input traces they replace.
  double ea = 0, eb = 0;
  for (int32_t t = 1; t <= done; ++t)
    for (int32_t s = 1; s <= ns; ++s) {
      ea += double(A.At(t, s)) * A.At(t, s);
      eb += double(B.At(t, s)) * B.At(t, s);
    }
  const float scale = eb > 0 ? float(std::sqrt(ea / eb)) : 1.0f;
  for (int32_t t = 1; t <= done; ++t) {
    TTraceHeaderRecord header;
    if (!run.ReadHeader(t, header)) return run.Abandon();
    std::fill(Buffer.begin(), Buffer.end(), 0.0f);
    const float* b = B.Row(t);
    for (int32_t s = 1; s <= ns; ++s) Buffer[size_t(s)] = b[s] * scale;
    if (!run.Write(Buffer, header)) break;
  }
  run.Finish(P);
}
