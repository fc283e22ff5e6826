// The 3D cube: loading a 256 x 256 x 512 float 3D file (first into a fresh
// state, then again into the window holding it) beside one plain read of the
// whole file, and building all 512 time slices (smoothing 1 and
// 5) beside one plain pass over the cube's cells.
#include <benchmark/benchmark.h>

#include <numeric>
#include <string>

#include "BenchSupport.h"
#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "core/TraceFile.h"
#include "state/GlobalSettings.h"
#include "state/ProfileState.h"
#include "state/ProgramState.h"
#include "state/Volume3DState.h"
#include "volume3d/data/CubeLoader.h"
#include "volume3d/display/CutGeometry.h"
#include "volume3d/display/CutGrid.h"

namespace {

constexpr int kTracesPerLine = 256;
constexpr int kLines = 256;
constexpr int kSamples = 512;

// The 3D file, written once per run with the program's writers.
const std::string& CubeFile() {
  static const std::string name = [] {
    const std::string file = bench::Folder().File("CUBE.DAT");
    ResetProgramState();
    GlobalSettings.CheckDiskSpaceSetting = 0;
    Profile.DataFormatCode = 1;
    Profile.NumberOfSamples = kSamples;
    Profile.NumberOfTraces = kTracesPerLine * kLines;
    Profile.TraceIncrement = 0.05f;
    Profile.LineIncrement = 0.1f;
    Profile.TimeIncrement = 0.1f;
    Profile.ProfileDirectionAxis = "X";
    Profile.ProfileConstantAxis = "Y";
    Profile.TimeDimension = "ns";
    Profile.DistanceDimension = "METER";
    int32_t size = 0;
    TraceRecordSize(size);
    RecordFile f;
    bool failed = !f.Open(file, size, RecordFileMode::Create);
    for (int line = 1; line <= kLines && !failed; ++line) {
      for (int t = 1; t <= kTracesPerLine && !failed; ++t) {
        CurrentTraceHeader.TraceNumber = t;
        CurrentTraceHeader.EnsembleNumber = line;
        for (int s = 1; s <= kSamples; ++s)
          TraceData[size_t(s)] = float((t * 31 + line * 7 + s * 17) % 4001 - 2000) * 1.5f;
        WriteTraceRecord(f, TraceData, CurrentTraceHeader, kSamples, file, size, failed);
      }
    }
    f.Close();
    Files.OutputHeaderFileName = HeaderFileNameFromDataName(file);
    WriteParameterFile(false);
    return file;
  }();
  return name;
}

// Loads the 3D file into slot 1 of the current program state.
bool LoadCubeInto() {
  TCube3DLoadRequest r;
  r.FileName = CubeFile();
  Load3DLineMemo memo;
  bool aborted = false;
  Read3DDataIntoRam(r, Volume3D.Cube3DData, memo, aborted);
  return !aborted && Volume3D.CubeNZ == kSamples;
}

bool LoadCube() {
  ResetProgramState();
  return LoadCubeInto();
}

// The first load in a fresh program state, whose cube memory is new; the
// reset of every program-wide variable before it is no part of the load.
void LoadCube3DFile(benchmark::State& state) {
  CubeFile();
  for (auto _ : state) {
    state.PauseTiming();
    ResetProgramState();
    state.ResumeTiming();
    if (!LoadCubeInto()) {
      state.SkipWithError("load failed");
      break;
    }
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kLines) * kTracesPerLine * (64 + 4 * kSamples));
}

// A 3D file loaded into the 3D window that holds one of its size, as when
// the user loads one file after another.
void ReloadCube3DFile(benchmark::State& state) {
  if (!LoadCube()) return state.SkipWithError("load failed");
  for (auto _ : state) {
    if (!LoadCubeInto()) {
      state.SkipWithError("load failed");
      break;
    }
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kLines) * kTracesPerLine * (64 + 4 * kSamples));
}

void PlainReadOfCubeFile(benchmark::State& state) { bench::PlainReadWholeFile(state, CubeFile()); }

void AllTimeSlices(benchmark::State& state) {
  if (!LoadCube()) {
    state.SkipWithError("load failed");
    return;
  }
  Volume3D.Show3DXCuts = Volume3D.Show3DYCuts = false;
  Volume3D.Show3DSlices = true;
  SetupCutGeometry(1);
  Cut3D.CutSmoothing = int32_t(state.range(0));
  EnsureCutGrids();
  for (auto _ : state) {
    for (int n = 1; n <= kSamples; ++n) BuildCutGrid(Volume3D.Cube3DData, n);
    benchmark::DoNotOptimize(Cut3D.CutGrid.data());
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kSamples);
}

void PlainPassOverCube(benchmark::State& state) {
  if (!LoadCube()) {
    state.SkipWithError("load failed");
    return;
  }
  const CubeCells& cells = Volume3D.Cube3DData.Cells;
  for (auto _ : state) {
    int64_t sum = std::accumulate(cells.begin(), cells.end(), int64_t(0));
    benchmark::DoNotOptimize(sum);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(cells.size() * 2));
}

BENCHMARK(LoadCube3DFile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ReloadCube3DFile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(PlainReadOfCubeFile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(AllTimeSlices)->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(PlainPassOverCube)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
