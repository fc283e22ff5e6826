// "save" of the project file-header table with the trace-header update
// "fileheader" over 100 profiles of 10,000 traces x 256 samples, beside a
// plain copy of the same files (each read whole and written whole), in the
// same run.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "geometry/ProjectFileHeaders.h"
#include "geometry/ProjectHeaderSave.h"
#include "geometry/TraceHeaderUpdates.h"
#include "platform/Prompter.h"
#include "state/ImportState.h"

namespace {

constexpr int kProfiles = 100;
constexpr int kTraces = 10000;
constexpr int kSamples = 256;

// Writes the profiles on the first call only; later calls return the same list, so both benchmarks
// work on the same files.
const std::vector<std::string>& Profiles() {
  static const std::vector<std::string> files = [] {
    std::vector<std::string> names;
    const std::filesystem::path folder = bench::Folder().Root() / "ROHDATA";
    std::filesystem::create_directories(folder);
    for (int i = 1; i <= kProfiles; ++i) {
      // Starting at 1001 keeps the names equally long, LINE1001 to LINE1100, so sorting by name
      // gives the numeric order.
      const std::string file = (folder / ("LINE" + std::to_string(1000 + i) + ".DAT")).string();
      bench::WriteBenchProfile(file, kTraces, kSamples);
      Profile.ProfileDirectionAxis = "X";
      Profile.ProfileConstantAxis = "Y";
      Profile.StartX = 0;
      // The end is taken from the globals as they stand after WriteBenchProfile, so these
      // assignments must follow it, and the header is then written again to include them.
      Profile.EndX = Profile.ProfileEnd;
      WriteParameterFile(false);
      names.push_back(file);
    }
    return names;
  }();
  return files;
}

void BM_SaveTableWithFileHeaderUpdate(benchmark::State& state) {
  // Must come before the reset: creating the files changes the global profile state.
  const std::vector<std::string>& files = Profiles();
  ResetProgramState();
  GlobalSettings.CheckDiskSpaceSetting = 0;
  Dirs.ProjectDirectory = bench::Folder().Root().string();
  Dirs.ProcDataDirectory = (bench::Folder().Root() / "ROHDATA").string() + "/";
  for (int i = 1; i <= kProfiles; ++i)
    Import.FileNameList[size_t(i)] = std::filesystem::path(files[size_t(i - 1)]).filename().string();
  // The list is filled from index 1 and holds bare file names; the folder is given separately
  // above, with its trailing slash. The table is built from this, outside the timed loop.
  Import.FileNameListCount = kProfiles;
  ScopedScriptedPrompter prompter;
  ProjectHeaderTableModel model;
  BuildHeaderTable(model);
  model.Save.UpdateTraceHeaders = 1;
  TraceHeaderUpdateRoutines routines;
  for (auto _ : state) {
    if (!SaveProjectFileHeaders(model, routines)) state.SkipWithError("save stopped");
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * kProfiles *
                          int64_t(std::filesystem::file_size(files.front())));
}
// Wall-clock time is used because waiting for the disk would not show in CPU time.
BENCHMARK(BM_SaveTableWithFileHeaderUpdate)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_PlainCopyOfTheProfiles(benchmark::State& state) {
  const std::vector<std::string>& files = Profiles();
  // The first file's size serves for all, since they share the same trace and sample counts.
  const size_t bytes = size_t(std::filesystem::file_size(files.front()));
  std::vector<uint8_t> block(bytes);
  const std::string copy = bench::Folder().File("COPY.BIN");
  for (auto _ : state) {
    for (const std::string& f : files)
      if (!bench::ReadWholeFile(f, block.data(), bytes) || !bench::WriteWholeBlock(copy, block.data(), bytes)) {
        state.SkipWithError("short copy");
        break;
      }
  }
  // Each byte counts once although it is both read and written, as in the save benchmark, so the
  // two rates compare directly.
  state.SetBytesProcessed(int64_t(state.iterations()) * kProfiles * int64_t(bytes));
}
BENCHMARK(BM_PlainCopyOfTheProfiles)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
