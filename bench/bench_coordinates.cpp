// Converting the receiver and shot positions of a 1,000,000-trace profile
// (16 samples a trace) to UTM in a chosen zone and back to degrees, beside a
// plain copy of the same file (one large read, one large write) and beside
// cs2cs converting the same 2,000,000 points, all in the same run. The
// conversion of the points alone, in memory on one thread, stands beside
// PROJ's own C API doing the same: proj_trans_generic over the same points.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <proj.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "core/TraceFile.h"
#include "geometry/CoordinateOperations.h"
#include "geometry/PositionConversion.h"
#include "platform/Prompter.h"
#include "state/GeometryState.h"
#include "state/GlobalSettings.h"
#include "state/ProfileState.h"
#include "state/ProgramState.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
constexpr int kTraces = 1000000;
constexpr int kSamples = 16;

double Latitude(int t) { return 47.5 + 1e-6 * t; }
double Longitude(int t) { return 9.0 + 0.001 * (t % 2000); }

// The settings every conversion run starts from.
void Settle() {
  GlobalSettings.CheckDiskSpaceSetting = 0;
  Dirs.SettingsDirectory = bench::Folder().Root().string();
  TraceHeaderOptions.UTMConversionDegree = 0;
  TraceHeaderOptions.UTMLatitudeCoordinate = 0;
  TraceHeaderOptions.UTMComboBox = "utm32n";
}

struct BenchFiles {
  std::string geographic, grid, work, copy, points, gridPoints, output;
};

// The profile in degrees, the same profile in UTM (written by the program),
// and the 2,000,000 points of each as text for cs2cs.
const BenchFiles& Inputs() {
  static const BenchFiles files = [] {
    BenchFiles f;
    const fs::path folder = bench::Folder().Root();
    f.geographic = (folder / "GEO.DAT").string();
    f.grid = (folder / "GRID.DAT").string();
    f.work = (folder / "WORK.DAT").string();
    f.copy = (folder / "COPY.DAT").string();
    f.points = (folder / "points.txt").string();
    f.gridPoints = (folder / "grid.txt").string();
    f.output = (folder / "out.txt").string();
    bench::WriteBenchProfile(f.geographic, 1, kSamples);  // header values and settings
    Profile.NumberOfTraces = kTraces;
    int32_t size = 0;
    TraceRecordSize(size);
    RecordFile out;
    bool failed = !out.Open(f.geographic, size, RecordFileMode::Create);
    std::ofstream text(f.points);
    char line[64];
    for (int t = 1; t <= kTraces && !failed; ++t) {
      CurrentTraceHeader.TraceNumber = t;
      CurrentTraceHeader.ReceiverX = Latitude(t), CurrentTraceHeader.ReceiverY = Longitude(t);
      CurrentTraceHeader.ShotX = Latitude(t) + 1e-5, CurrentTraceHeader.ShotY = Longitude(t);
      for (int s = 1; s <= kSamples; ++s) TraceData[size_t(s)] = float((t * 31 + s * 17) % 4001 - 2000);
      WriteTraceRecord(out, TraceData, CurrentTraceHeader, kSamples, f.geographic, size, failed);
      std::snprintf(line, sizeof line, "%.9f %.9f\n%.9f %.9f\n", Longitude(t), Latitude(t), Longitude(t),
                    Latitude(t) + 1e-5);
      text << line;
    }
    out.Close();
    text.close();
    ::Files.OutputHeaderFileName = HeaderFileNameFromDataName(f.geographic);
    WriteParameterFile(false);
    fs::copy_file(f.geographic, f.grid, fs::copy_options::overwrite_existing);
    fs::copy_file(HeaderFileNameFromDataName(f.geographic), HeaderFileNameFromDataName(f.grid),
                  fs::copy_options::overwrite_existing);
    fs::copy_file(HeaderFileNameFromDataName(f.geographic), HeaderFileNameFromDataName(f.work),
                  fs::copy_options::overwrite_existing);
    Settle();
    TraceHeaderOptions.UTMConversionZone = 1;
    bool error = false;
    ApplyTraceHeaderCoordinateOperation(f.grid, kOpUtmConversion, error);
    // The grid points as text, from the converted profile.
    RecordFile grid;
    grid.Open(f.grid, size, RecordFileMode::Read);
    std::ofstream gridText(f.gridPoints);
    for (int t = 1; t <= kTraces && ReadTraceRecord(grid, TraceData, kSamples); ++t) {
      std::snprintf(line, sizeof line, "%.4f %.4f\n%.4f %.4f\n", CurrentTraceHeader.ReceiverY,
                    CurrentTraceHeader.ReceiverX, CurrentTraceHeader.ShotY, CurrentTraceHeader.ShotX);
      gridText << line;
    }
    return f;
  }();
  return files;
}

void Convert(benchmark::State& state, const std::string& input, const char* operation, int zoneMode) {
  const BenchFiles& f = Inputs();
  ScopedScriptedPrompter quiet;
  Settle();
  TraceHeaderOptions.UTMConversionZone = zoneMode;
  for (auto _ : state) {
    state.PauseTiming();
    fs::copy_file(input, f.work, fs::copy_options::overwrite_existing);
    state.ResumeTiming();
    bool error = false;
    ApplyTraceHeaderCoordinateOperation(f.work, operation, error);
    if (error) {
      state.SkipWithError(quiet->shown.empty() ? "conversion failed" : quiet->shown[0].text.c_str());
      break;
    }
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(fs::file_size(input)));
  state.counters["points"] = 2.0 * kTraces;
}

void PlainCopy(benchmark::State& state) {
  const BenchFiles& f = Inputs();
  const size_t bytes = size_t(fs::file_size(f.geographic));
  std::vector<uint8_t> block(bytes);
  // Pages faulted in and the file read once before the timing, as for every plain reference.
  bench::ReadWholeFile(f.geographic, block.data(), bytes);
  for (auto _ : state) {
    if (!bench::ReadWholeFile(f.geographic, block.data(), bytes) || !bench::WriteWholeBlock(f.copy, block.data(), bytes)) {
      state.SkipWithError("copy failed");
      break;
    }
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}

void UtmConversionChosenZone(benchmark::State& state) { Convert(state, Inputs().geographic, kOpUtmConversion, 1); }
void UtmConversionAutomaticZone(benchmark::State& state) { Convert(state, Inputs().geographic, kOpUtmConversion, 0); }
void UtmDegreeConversion(benchmark::State& state) { Convert(state, Inputs().grid, kOpUtmDegreeConversion, 1); }

// cs2cs reads the points from a file and writes its results to another.
void RunCs2cs(benchmark::State& state, const std::string& input, std::vector<std::string> args) {
  const BenchFiles& f = Inputs();
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (auto _ : state) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, f.output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, "cs2cs", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    if (rc != 0 || waitpid(pid, &status, 0) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("cs2cs failed");
      break;
    }
  }
  state.counters["points"] = 2.0 * kTraces;
}

void Cs2csToUtm(benchmark::State& state) {
  RunCs2cs(state, Inputs().points,
           {"cs2cs", "-f", "%.4f", "+proj=longlat", "+ellps=WGS84", "+to", "+proj=utm", "+zone=32", "+ellps=WGS84"});
}

void Cs2csToDegrees(benchmark::State& state) {
  RunCs2cs(state, Inputs().gridPoints,
           {"cs2cs", "-f", "%.9f", "+proj=utm", "+zone=32", "+ellps=WGS84", "+to", "+proj=longlat", "+ellps=WGS84"});
}

// The trace headers of the geographic profile, in memory.
const std::vector<TTraceHeaderRecord>& GeographicHeaders() {
  static const std::vector<TTraceHeaderRecord> headers = [] {
    std::vector<TTraceHeaderRecord> h(static_cast<size_t>(kTraces));
    for (int t = 1; t <= kTraces; ++t) {
      TTraceHeaderRecord& r = h[size_t(t - 1)];
      r.TraceNumber = t;
      r.ReceiverX = Latitude(t), r.ReceiverY = Longitude(t);
      r.ShotX = Latitude(t) + 1e-5, r.ShotY = Longitude(t);
    }
    return h;
  }();
  return headers;
}

// Our conversion of the same 2,000,000 points in memory: runs of 1,024 traces,
// too few for a second thread, so the whole conversion runs on this one.
void UtmPointsInMemoryOneThread(benchmark::State& state) {
  Inputs();
  ScopedScriptedPrompter quiet;
  Settle();
  TraceHeaderOptions.UTMConversionZone = 1;
  std::vector<TTraceHeaderRecord> headers;
  for (auto _ : state) {
    state.PauseTiming();
    headers = GeographicHeaders();
    state.ResumeTiming();
    PositionConversionChange change(CoordinateOperation::UtmConversion);
    bool ok = change.Begin() == ChangeOutcome::Write;
    for (size_t first = 0; ok && first < headers.size(); first += 1024) {
      const size_t count = std::min<size_t>(1024, headers.size() - first);
      ok = change.ChangeRun(int64_t(first) + 1, std::span(headers.data() + first, count)) == ChangeOutcome::Write;
    }
    if (!ok) {
      state.SkipWithError("conversion failed");
      break;
    }
    benchmark::DoNotOptimize(headers.data());
  }
  state.counters["points"] = 2.0 * kTraces;
}

// PROJ's C API on the same points in memory, receiver and shot of each trace
// in turn, one thread: proj_trans_generic on arrays of radians.
void ProjTransGenericOneThread(benchmark::State& state) {
  PJ_CONTEXT* ctx = proj_context_create();
  PJ* utm = proj_create(ctx, "+proj=utm +zone=32 +ellps=WGS84");
  if (!utm) {
    proj_context_destroy(ctx);
    return state.SkipWithError("PROJ refused the projection");
  }
  std::vector<double> lon0(2 * size_t(kTraces)), lat0(lon0.size()), x, y;
  for (int t = 1; t <= kTraces; ++t) {
    const double degree = 0.017453292519943295;
    lon0[2 * size_t(t - 1)] = lon0[2 * size_t(t - 1) + 1] = Longitude(t) * degree;
    lat0[2 * size_t(t - 1)] = Latitude(t) * degree;
    lat0[2 * size_t(t - 1) + 1] = (Latitude(t) + 1e-5) * degree;
  }
  for (auto _ : state) {
    state.PauseTiming();
    x = lon0;
    y = lat0;
    state.ResumeTiming();
    const size_t done = proj_trans_generic(utm, PJ_FWD, x.data(), sizeof(double), x.size(), y.data(), sizeof(double),
                                           y.size(), nullptr, 0, 0, nullptr, 0, 0);
    if (done != x.size() || !std::isfinite(x[0])) {
      state.SkipWithError("proj_trans_generic failed");
      break;
    }
    benchmark::DoNotOptimize(x.data());
  }
  state.counters["points"] = 2.0 * kTraces;
  proj_destroy(utm);
  proj_context_destroy(ctx);
}

}  // namespace

BENCHMARK(UtmPointsInMemoryOneThread)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(4);
BENCHMARK(ProjTransGenericOneThread)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(4);
BENCHMARK(PlainCopy)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(8);
BENCHMARK(UtmConversionChosenZone)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(8);
BENCHMARK(UtmDegreeConversion)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(8);
BENCHMARK(UtmConversionAutomaticZone)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(8);
BENCHMARK(Cs2csToUtm)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(Cs2csToDegrees)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
