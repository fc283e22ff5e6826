// Tomography passes (and the traversal alone): a straight 2D pass of 100,000 rays over 500 x 500 cells
// (trace, time, back-project residual and coverage, as the run's pass does)
// beside two CSR mat-vecs (G s and G^T r, the loop of scipy's csr_matvec)
// with the ray matrix of the same rays (goal: at most 3x); a 3D pass of 1 M
// rays over 200^3 cells beside a plain scatter-add of as many segments (goal:
// at most 2x).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

#include "modelling/engines/Tomography.h"

namespace {

struct Ray {
  float s[3], r[3];
};

std::vector<Ray> Rays(int count, int n, int planes, unsigned seed) {
  std::mt19937 random{seed};
  std::uniform_real_distribution<float> u(0.6f, float(n) + 0.4f), w(0.6f, float(planes) + 0.4f);
  std::vector<Ray> rays(static_cast<size_t>(count));
  // Crosshole-like: sources left, receivers right.
  for (Ray& r : rays) {
    r.s[0] = 1;
    r.s[1] = u(random);
    r.s[2] = planes > 1 ? w(random) : 1;
    r.r[0] = float(n);
    r.r[1] = u(random);
    r.r[2] = planes > 1 ? w(random) : 1;
  }
  return rays;
}

struct Pass {
  int n = 0, planes = 1;
  std::vector<float> slowness, residual, coverage;
  std::vector<TRaySegment> segments;
  size_t Index(const TRaySegment& g) const {
    return (size_t(g.Plane - 1) * size_t(n) + size_t(g.Column - 1)) * size_t(n) + size_t(g.Row - 1);
  }
  // One ray as the runs' passes take it.
  size_t Step(const Ray& ray, float time, float variance) {
    const int32_t cells[3] = {n, n, planes};
    if (planes == 1) TraceStraightRay(ray.s[0], ray.s[1], ray.r[0], ray.r[1], 1.0f, n, n, segments);
    else TraceStraightRay3D(ray.s, ray.r, 1.0f, cells, segments);
    double t = 0, length = 0;
    for (const TRaySegment& g : segments) {
      const float s = slowness[Index(g)];
      if (s <= 0) return 0;
      t += double(g.Length) * s;
      length += g.Length;
    }
    const double res = time - t;
    if (length > 0) {
      const float a = float(res / (length * variance)), b = 1.0f / variance;
      for (const TRaySegment& g : segments) {
        const size_t c = Index(g);
        residual[c] += g.Length * a;
        coverage[c] += g.Length * b;
      }
    }
    return segments.size();
  }
};

void BM_StraightPass2D(benchmark::State& state) {
  const int n = 500;
  const auto rays = Rays(100000, n, 1, 1);
  Pass p;
  p.n = n;
  p.slowness.assign(size_t(n) * n, 1.0f);
  size_t segments = 0;
  for (auto _ : state) {
    p.residual.assign(p.slowness.size(), 0.0f);
    p.coverage.assign(p.slowness.size(), 0.0f);
    segments = 0;
    for (const Ray& r : rays) segments += p.Step(r, 400, 0.01f);
    benchmark::DoNotOptimize(p.residual.data());
  }
  state.counters["segments"] = double(segments);
}
BENCHMARK(BM_StraightPass2D)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_CsrTwoMatVecs2D(benchmark::State& state) {
  const int n = 500;
  const auto rays = Rays(100000, n, 1, 1);
  std::vector<int64_t> start{0};
  std::vector<int32_t> columns;
  std::vector<float> values;
  std::vector<TRaySegment> segments;
  for (const Ray& r : rays) {
    TraceStraightRay(r.s[0], r.s[1], r.r[0], r.r[1], 1.0f, n, n, segments);
    for (const TRaySegment& g : segments) {
      columns.push_back((g.Column - 1) * n + g.Row - 1);
      values.push_back(g.Length);
    }
    start.push_back(int64_t(columns.size()));
  }
  std::vector<float> s(size_t(n) * n, 1.0f), back(s.size());
  std::vector<double> t(rays.size());
  for (auto _ : state) {
    for (size_t i = 0; i + 1 < start.size(); ++i) {
      double sum = 0;
      for (int64_t k = start[i]; k < start[i + 1]; ++k) sum += double(values[size_t(k)]) * s[size_t(columns[size_t(k)])];
      t[i] = sum;
    }
    std::fill(back.begin(), back.end(), 0.0f);
    for (size_t i = 0; i + 1 < start.size(); ++i) {
      const float r = float(400 - t[i]);
      for (int64_t k = start[i]; k < start[i + 1]; ++k) back[size_t(columns[size_t(k)])] += values[size_t(k)] * r;
    }
    benchmark::DoNotOptimize(back.data());
  }
  state.counters["segments"] = double(values.size());
}
BENCHMARK(BM_CsrTwoMatVecs2D)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_StraightPass3D(benchmark::State& state) {
  const int n = 200;
  const auto rays = Rays(1000000, n, n, 2);
  Pass p;
  p.n = n;
  p.planes = n;
  p.slowness.assign(size_t(n) * n * n, 1.0f);
  size_t segments = 0;
  for (auto _ : state) {
    p.residual.assign(p.slowness.size(), 0.0f);
    p.coverage.assign(p.slowness.size(), 0.0f);
    segments = 0;
    for (const Ray& r : rays) segments += p.Step(r, 300, 0.01f);
    benchmark::DoNotOptimize(p.residual.data());
  }
  state.counters["segments"] = double(segments);
}
BENCHMARK(BM_StraightPass3D)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ScatterAdd3D(benchmark::State& state) {
  const int n = 200;
  const auto rays = Rays(1000000, n, n, 2);
  // As many segments per ray as the pass makes; the cells follow the ray's
  // line with the index computed by plain interpolation, no traversal.
  std::vector<int32_t> counts;
  std::vector<TRaySegment> segments;
  const int32_t size[3] = {n, n, n};
  size_t total = 0;
  for (const Ray& r : rays) {
    TraceStraightRay3D(r.s, r.r, 1.0f, size, segments);
    counts.push_back(int32_t(segments.size()));
    total += segments.size();
  }
  std::vector<float> target(size_t(n) * n * n);
  for (auto _ : state) {
    std::fill(target.begin(), target.end(), 0.0f);
    for (size_t k = 0; k < rays.size(); ++k) {
      const Ray& r = rays[k];
      const int32_t m = counts[k];
      const float dz = (r.r[1] - r.s[1]) / float(m), dy = (r.r[2] - r.s[2]) / float(m);
      for (int32_t q = 0; q < m; ++q) {
        const int32_t x = q * n / m, z = int32_t(r.s[1] + q * dz) - 1 + 1, y = int32_t(r.s[2] + q * dy);
        target[(size_t(std::clamp(y, 1, n) - 1) * n + size_t(x)) * n + size_t(std::clamp(z, 1, n) - 1)] += 0.9f;
      }
    }
    benchmark::DoNotOptimize(target.data());
  }
  state.counters["segments"] = double(total);
}
BENCHMARK(BM_ScatterAdd3D)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

namespace {

// The traversal alone, to tell its share of the pass.
void BM_TraceOnly2D(benchmark::State& state) {
  const int n = 500;
  const auto rays = Rays(100000, n, 1, 1);
  std::vector<TRaySegment> segments;
  size_t total = 0;
  for (auto _ : state) {
    total = 0;
    for (const Ray& r : rays) {
      TraceStraightRay(r.s[0], r.s[1], r.r[0], r.r[1], 1.0f, n, n, segments);
      total += segments.size();
    }
    benchmark::DoNotOptimize(total);
  }
  state.counters["segments"] = double(total);
}
BENCHMARK(BM_TraceOnly2D)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
