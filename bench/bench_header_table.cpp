// The trace-header table of a 1,000,000-trace profile (16 samples a trace):
// loading it and saving it back into the file, beside a plain read and a
// plain write of the same file; and its ".DST" export beside snprintf of the
// same numbers into the same file, all in the same run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "geometry/TraceHeaderTable.h"
#include "state/GeometryState.h"
#include "state/ProfileState.h"

namespace {

constexpr int kTraces = 1000000;
constexpr int kSamples = 16;

const std::string& Profile1M() {
  static const std::string name = [] {
    const std::string file = bench::Folder().File("TABLE.DAT");
    bench::WriteBenchProfile(file, kTraces, kSamples, 2, [](int t) { return 5432109.125 + 0.05 * t; });
    return file;
  }();
  return name;
}

void Settle(const std::string& file) {
  GlobalSettings.CheckDiskSpaceSetting = 0;
  Dirs.ProjectDirectory = bench::Folder().Root().string();
  Files.DataFileNames[1] = file;
  TraceHeaderTable.TraceHeaderTableCaller = 2;
}

// The table of the profile, loaded once per benchmark.
TraceHeaderGrid LoadedGrid() {
  const std::string& file = Profile1M();
  Settle(file);
  TraceHeaderGrid g;
  g.ColumnCount = 11;
  LoadTraceHeaderTable(g, file);
  return g;
}

void BM_TableLoad(benchmark::State& state) {
  const std::string& file = Profile1M();
  Settle(file);
  TraceHeaderGrid g;
  g.ColumnCount = 11;
  for (auto _ : state) {
    if (!LoadTraceHeaderTable(g, file)) state.SkipWithError("load failed");
    benchmark::DoNotOptimize(g.Rows.data());
  }
  state.counters["rows"] = g.TraceCount();
}
BENCHMARK(BM_TableLoad)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PlainReadOfTheFile(benchmark::State& state) { bench::PlainReadWholeFile(state, Profile1M()); }
BENCHMARK(BM_PlainReadOfTheFile)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TableSave(benchmark::State& state) {
  const std::string& file = Profile1M();
  TraceHeaderGrid g = LoadedGrid();
  for (auto _ : state) {
    g.At(1, kColShotX) += 1;
    bool error = false;
    SaveTraceHeaderTable(g, file, error);
    if (error) state.SkipWithError("save failed");
  }
}
BENCHMARK(BM_TableSave)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PlainWriteOfTheFile(benchmark::State& state) {
  bench::PlainWriteWholeFile(state, bench::Folder().File("PLAIN.DAT"),
                             size_t(std::filesystem::file_size(Profile1M())));
}
BENCHMARK(BM_PlainWriteOfTheFile)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TableDstExport(benchmark::State& state) {
  const TraceHeaderGrid g = LoadedGrid();
  for (auto _ : state) {
    std::string name = bench::Folder().File("TABLE.DST");
    SaveTraceHeaderGridAsDst(g, name);
  }
}
BENCHMARK(BM_TableDstExport)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same lines by snprintf: "%d" and seven "% .14E" (3-digit exponents
// padded by hand would only cost more), written in one block.
void BM_SnprintfDstReference(benchmark::State& state) {
  const TraceHeaderGrid g = LoadedGrid();
  const std::string name = bench::Folder().File("SNPRINTF.DST");
  for (auto _ : state) {
    std::string text;
    text.reserve(size_t(g.TraceCount()) * 172);
    char line[256];
    for (int32_t r = 1; r <= g.TraceCount(); ++r) {
      const int n = std::snprintf(line, sizeof line, "%d % .14E % .14E % .14E % .14E % .14E % .14E % .14E\r\n", r,
                                  g.At(r, kColDistance), g.At(r, kColShotX), g.At(r, kColShotY), g.At(r, kColRecX),
                                  g.At(r, kColRecY), g.At(r, kColShotZ), g.At(r, kColRecZ));
      text.append(line, size_t(n));
    }
    bench::WriteWholeBlock(name, reinterpret_cast<const uint8_t*>(text.data()), text.size());
  }
}
BENCHMARK(BM_SnprintfDstReference)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
