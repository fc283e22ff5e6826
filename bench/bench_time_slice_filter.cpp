// The speckle box filter (5 x 5) on every time slice of a 3D file of 256
// lines x 256 traces x 512 samples, each slice written and read back as a
// scratch profile, beside one read and one write of the whole file and beside
// scipy reading, filtering every slice with uniform_filter and writing it.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>

#include "BenchSupport.h"
#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "core/LongOperation.h"
#include "core/TraceFile.h"
#include "processing/CubeSteps.h"
#include "processing/AdaptiveNoiseFilters.h"
#include "processing/StepFrame.h"
#include "state/CurrentStep.h"
#include "state/ProgramState.h"
#include "volume3d/data/TimeSliceProfiles.h"

namespace {

// Times the 5 x 5 box filter over the time slices of a 3D file and relates it to a plain read and
// write of that file and to a scipy script doing the same work. The cube is written once and
// shared by the three benchmarks. The two references leave their seconds in a shared map, so they
// are registered ahead of the filter benchmark, which reports a ratio for each one it finds. The
// filter takes its input from global program state, which is rebuilt before each run.
constexpr int kLines = 256, kPlaces = 256, kSamples = 512;

std::map<std::string, double>& References() {
  static std::map<std::string, double> r;
  return r;
}

std::string Project() { return bench::Folder().File("slices"); }
std::string CubeName() { return Project() + "/ROHDATA/CUBE.DAT"; }
size_t CubeBytes() { return size_t(kLines) * kPlaces * size_t(TraceRecordSizeFor(3, kSamples)); }

bool EnsureCube() {
  // -1 means not tried yet, 0 failed and 1 written. A failure is remembered, so later benchmarks
  // skip at once instead of trying again.
  static int made = -1;
  if (made >= 0) return made == 1;
  std::filesystem::create_directories(Project() + "/ROHDATA");
  std::filesystem::create_directories(Project() + "/PROCDATA");
  ResetProgramState();
  GlobalSettings.CheckDiskSpaceSetting = 0;
  Profile.DataFormatCode = 3;
  Profile.NumberOfSamples = kSamples;
  Profile.NumberOfTraces = kLines * kPlaces;
  Profile.TraceIncrement = 0.05f;
  Profile.LineIncrement = 0.05f;
  Profile.TimeIncrement = 0.1f;
  Profile.ProfileDataType = 3;
  Profile.TimeDimension = "ns";
  Profile.DistanceDimension = "METER";
  int32_t size = 0;
  // The call is given neither format nor sample count, so both are set in Profile beforehand.
  TraceRecordSize(size);
  RecordFile f;
  bool failed = !f.Open(CubeName(), size, RecordFileMode::Create);
  for (int t = 1; t <= kLines * kPlaces && !failed; ++t) {
    CurrentTraceHeader.TraceNumber = t;
    CurrentTraceHeader.EnsembleNumber = (t - 1) / kPlaces + 1;
    // Values run from 100 to 140, and samples fill the array from index 1.
    for (int s = 1; s <= kSamples; ++s) TraceData[size_t(s)] = float(100 + (t * 31 + s * 17) % 41);
    WriteTraceRecord(f, TraceData, CurrentTraceHeader, kSamples, CubeName(), size, failed);
  }
  // A failed close counts as a failed cube, even if each trace was written without error.
  if (!f.Close()) failed = true;
  // The header name has to be in place first, as WriteParameterFile is not told which file to
  // write.
  Files.OutputHeaderFileName = HeaderFileNameFromDataName(CubeName());
  WriteParameterFile(false);
  made = failed ? 0 : 1;
  return made == 1;
}

void BM_SlicesPlainReadWrite(benchmark::State& state) {
  if (!EnsureCube()) return state.SkipWithError("cannot write the cube");
  References()["plain_rw"] = bench::PlainReadWriteRuns(state, CubeName(), CubeBytes(), bench::Folder().File("cube.out"));
}

void BM_SlicesScipy(benchmark::State& state) {
  if (!EnsureCube()) return state.SkipWithError("cannot write the cube");
  if (!References().count("read_filter_write") &&
      !bench::RunReferenceScript("slices_reference.py",
                                 {CubeName(), std::to_string(kLines), std::to_string(kPlaces), std::to_string(kSamples),
                                  std::to_string(kTraceHeaderBytesCode3)},
                                 bench::Folder().File("slices.txt"), References()))
    return state.SkipWithError("scipy reference script failed");
  // Replays the seconds reported by the script as manual time; the script itself is not run again.
  for (auto _ : state) state.SetIterationTime(References()["read_filter_write"]);
}

void BM_SlicesSpeckleBox(benchmark::State& state) {
  if (!EnsureCube()) return state.SkipWithError("cannot write the cube");
  InstallTimeSliceProfiles();
  double total = 0;
  for (auto _ : state) {
    // Clears what the previous iteration left in the globals. Settings, names and step values are
    // filled in after this, or the reset would undo them.
    ResetProgramState();
    GlobalSettings.CheckDiskSpaceSetting = 0;
    Dirs.ProjectDirectory = Project();
    Files.DataFileNames[1] = CubeName();
    Files.HeaderFileName = HeaderFileNameFromDataName(CubeName());
    // Brings back the cube's geometry from the header written by EnsureCube, so the header name
    // must be set before it.
    ReadParameterFile(1, 1, 0);
    CurrentStep.ProcessingLabelNumber = 1;
    MakeProcessedFileNames();
    CurrentStep.CurStepName = "speckle filter";
    // The parameter counts from zero, one below the filter constant.
    CurrentStep.CurStepParam1 = kSpeckleBox - 1;
    CurrentStep.CurStepValue1 = 5;
    CurrentStep.CurStepValue2 = 1;
    SaveCurrentHeaderGlobals();
    StartStatusReport();
    // Allocated before the clock starts, so the measured span holds the filter call alone.
    auto buffer = std::make_unique<FilterArray>();
    bool stop = false;
    const auto t0 = std::chrono::steady_clock::now();
    FilterTimeSlices3D(stop, "speckle filter", CurrentStepParameters(), *buffer);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    // A stopped run leaves before its time is recorded, so a partial run does not enter the mean.
    if (stop) {
      state.SkipWithError("the run stopped");
      break;
    }
    state.SetIterationTime(seconds);
    total += seconds;
  }
  const double ours = total / double(std::max<int64_t>(state.iterations(), 1));
  // The count check comes first because indexing the map with a missing key would add a zero to
  // divide by. With 6 s here and 2 s for the plain copy the counter shows 3.
  if (References().count("plain_rw")) state.counters["over_plain_rw"] = ours / References()["plain_rw"];
  if (References().count("read_filter_write"))
    state.counters["over_scipy"] = ours / References()["read_filter_write"];
}

}  // namespace

BENCHMARK(BM_SlicesPlainReadWrite)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SlicesScipy)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SlicesSpeckleBox)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
