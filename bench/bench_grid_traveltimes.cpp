// The grid travel-time engine: one shot on 2,000 x 2,000 nodes with each
// solver and exact rays to 10,000 receivers (peak memory as a counter); the
// solver pass alone at 1,000 x 1,000 beside scipy's Dijkstra on the
// 8-neighbour graph of the same grid (goal: at least 10x faster); and reading
// 100 M raster values beside std::from_chars over the same bytes (goal: at
// most 1.5x).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "modelling/raster/RasterText.h"
#include "modelling/engines/GridSolvers.h"
#include "modelling/engines/GridTraveltimes.h"
#include "platform/ProcessRunner.h"
#include "state/ModelParameters.h"
#include "state/PickState.h"
#include "state/ProfileState.h"
#include "state/ProgramState.h"

namespace {

using bench::Folder;

// Velocity in m/s: a gradient with depth and a block 20 % faster.
double Velocity(int i, int j, int n) {
  double v = 1500.0 + 1.5 * (j - 1) * (2000.0 / n);
  if (i - 1 >= 0.4 * n && i - 1 < 0.6 * n && j - 1 >= 0.5 * n && j - 1 < 0.7 * n) v *= 1.2;
  return v;
}

void WriteRasterFile(const std::string& name, int columns, int rows, const std::function<float(int, int)>& value) {
  std::FILE* f = std::fopen(name.c_str(), "wb");
  std::string text;
  std::vector<float> column(static_cast<size_t>(rows));
  for (int i = 1; i <= columns; ++i) {
    for (int j = 1; j <= rows; ++j) column[size_t(j - 1)] = value(i, j);
    text.clear();
    AppendRasterBlock(text, column.data(), rows, 12, 4);
    std::fwrite(text.data(), 1, text.size(), f);
  }
  std::fclose(f);
}

bool PrepareProject() {
  static int done = -1;
  if (done >= 0) return done == 1;
  done = 0;
  if (Folder().Root().empty()) return false;
  ResetProgramState();
  Dirs.ProjectDirectory = Folder().Root().string();
  Dirs.SettingsDirectory = Folder().File("settings");
  for (const char* sub : {"MODEL", "LINEDATA", "ASCII"}) std::filesystem::create_directories(Folder().Root() / sub);
  WriteRasterFile(Folder().File("MODEL/GRID2000.FDP"), 2000, 2000,
                  [](int i, int j) { return float(Velocity(i, j, 2000)); });
  done = 1;
  return true;
}

double PeakMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_maxrss) / 1024.0;
}

void BM_OneShot2000(benchmark::State& state, bool podvin) {
  if (!PrepareProject()) return state.SkipWithError("no bench folder");
  TPickList picks;
  for (int a = 0; a < 100; ++a)
    for (int b = 0; b < 100; ++b) {
      TPickRecord p;
      p.ReceiverX = 400 + 12 * a;
      p.ReceiverY = 700 + 12 * b;
      picks.Picks.push_back(p);
    }
  TTravelTimeGrid times;
  std::vector<float> lengths;
  TRayNodeTable rc, rr;
  TRaySegmentTable segments;
  const std::vector<int32_t> none;
  const float offset = 0;
  for (auto _ : state) {
    TRayRasterParameters p;
    p.NX = p.NZ = 1999;
    p.DeltaX = 1;
    p.XMax = p.ZMax = 1999;
    p.SourceX = 1000;
    p.SourceZ = 0;
    p.WaveType = 10;
    p.ModelName = "GRID2000";
    p.OutputName = podvin ? "SHOTP" : "SHOTV";
    p.Podvin = podvin;
    p.CalculateRays = true;
    p.ExactRays = true;
    p.DiscretizationStep = 4;
    if (!ComputeGridTraveltimes(p, 1, none, none, none, offset, true, 0, times, none, none, lengths, rc, rr,
                                segments, 0, kRunRaytracing, 0, 0, 1, 1, 10000, 0, picks))
      return state.SkipWithError("engine refused the shot");
  }
  state.counters["peak_MB"] = PeakMegabytes();
}
BENCHMARK_CAPTURE(BM_OneShot2000, vidale, false)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_OneShot2000, podvin, true)->Unit(benchmark::kMillisecond)->Iterations(1);

// The slowness field on n x n nodes.
TTravelTimeGrid SlownessGrid(int n) {
  TTravelTimeGrid S;
  S.NodesX = S.NodesZ = n;
  S.Values.assign(size_t(n + 2) * size_t(n + 2), 0.0f);
  for (int i = 0; i <= n + 1; ++i)
    for (int j = 0; j <= n + 1; ++j)
      S.At(i, j) = float(1.0 / (Velocity(std::clamp(i, 1, n), std::clamp(j, 1, n), n) * 0.001));
  return S;
}

// One solver pass over S into T, source in the middle of the top row
// (scipy's source node).
void SolveFromTheTop(TTravelTimeGrid& S, TTravelTimeGrid& T, bool podvin) {
  const int n = S.NodesX;
  T.NodesX = T.NodesZ = n;
  T.Values.assign(S.Values.size(), kNoTravelTime);
  TGridSolver g;
  g.S = &S;
  g.T = &T;
  g.h = 1;
  g.x0 = n / 2;
  g.z0 = 1;
  g.Tau = 2.83 * S.At(g.x0, g.z0);
  RunExpandingSquare(g, podvin);
  benchmark::DoNotOptimize(T.Values.data());
}

// The solver pass alone over the same field at 1,000 x 1,000 nodes.
void BM_Solver1000(benchmark::State& state, bool podvin) {
  TTravelTimeGrid S = SlownessGrid(1000), T;
  for (auto _ : state) SolveFromTheTop(S, T, podvin);
}
BENCHMARK_CAPTURE(BM_Solver1000, vidale, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Solver1000, podvin, true)->Unit(benchmark::kMillisecond);

// The cell method's pass on n x n nodes of the same field, n = 250 .. 2,000:
// the fitted growth in the cells (BigO) and how well it fits (RMS).
void BM_PodvinSizes(benchmark::State& state) {
  const int n = int(state.range(0));
  TTravelTimeGrid S = SlownessGrid(n), T;
  for (auto _ : state) SolveFromTheTop(S, T, true);
  state.SetComplexityN(int64_t(n) * n);
}
BENCHMARK(BM_PodvinSizes)->Arg(250)->Arg(500)->Arg(1000)->Arg(2000)->Complexity()->Unit(benchmark::kMillisecond);

void BM_ScipyDijkstra1000(benchmark::State& state) {
  static double seconds = -1;
  if (seconds < 0 && !Folder().Root().empty()) {
    const std::filesystem::path script =
        std::filesystem::path(VORLEN_BENCH_DIR) / "grid_traveltime_reference.py";
    const std::string out = Folder().File("dijkstra.txt");
    const ProcessOutcome r = CurrentProcessRunner().runAndWait("/usr/bin/python3", {script.string(), "1000", out}, {});
    std::ifstream f(out);
    std::string name;
    if (!r.Failed() && f >> name >> seconds) {
    } else {
      seconds = 0;
    }
  }
  if (seconds <= 0) return state.SkipWithError("scipy reference script failed");
  for (auto _ : state) state.SetIterationTime(seconds);
}
BENCHMARK(BM_ScipyDijkstra1000)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// 10,000 columns of 10,000 values: 100 M values.
constexpr int kReadColumns = 10000, kReadRows = 10000;

bool PrepareBigRaster() {
  static int done = -1;
  if (done >= 0) return done == 1;
  done = 0;
  if (Folder().Root().empty()) return false;
  WriteRasterFile(Folder().File("BIG.FDP"), kReadColumns, kReadRows,
                  [](int i, int j) { return float((i * 7 + j * 13) % 5000) * 0.37f; });
  done = 1;
  return true;
}

void BM_ReadRaster100M(benchmark::State& state) {
  if (!PrepareBigRaster()) return state.SkipWithError("no bench folder");
  std::vector<float> column(kReadRows);
  double sum = 0;
  for (auto _ : state) {
    RasterBlockReader reader;
    if (!reader.Open(Folder().File("BIG.FDP"))) return state.SkipWithError("cannot open");
    for (int i = 0; i < kReadColumns; ++i) {
      if (!reader.ReadBlock(column.data(), kReadRows, 12)) return state.SkipWithError("short raster");
      sum += column[0];
    }
  }
  benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_ReadRaster100M)->Unit(benchmark::kMillisecond)->Iterations(2);

// The limit: the file read in 1 MB blocks and every 12-character field given
// to std::from_chars, lines skipped by their known length.
void BM_FromCharsSameBytes(benchmark::State& state) {
  if (!PrepareBigRaster()) return state.SkipWithError("no bench folder");
  const size_t lineBytes = 10 * 12 + 2;
  std::vector<char> block(lineBytes * 8192);
  double sum = 0;
  for (auto _ : state) {
    std::FILE* f = std::fopen(Folder().File("BIG.FDP").c_str(), "rb");
    size_t got;
    while ((got = std::fread(block.data(), 1, block.size(), f)) > 0) {
      for (size_t line = 0; line + lineBytes <= got; line += lineBytes)
        for (int k = 0; k < 10; ++k) {
          const char* first = block.data() + line + size_t(k) * 12;
          const char* last = first + 12;
          while (first < last && *first == ' ') ++first;
          double v = 0;
          std::from_chars(first, last, v);
          sum += float(v);
        }
    }
    std::fclose(f);
  }
  benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_FromCharsSameBytes)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
