// Exports of a 10,000 x 1,024 profile. SEG-Y (IBM singles from a float
// profile, and 16-bit samples) beside a plain copy of the same file in the
// same run: one read of the whole file and one write of it. The Surfer grid
// sorted along x (rows of one sample of every trace, the file read once)
// beside the grid sorted along y (a line per trace).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "output/AsciiExport.h"
#include "output/BinaryExport.h"
#include "output/ExportFormats.h"
#include "state/PrintSettings.h"
#include "state/ProfileState.h"

namespace {

using bench::Folder;

constexpr int kTraces = 10000;
constexpr int kSamples = 1024;

// The 16-bit profile of the 2D benchmarks, and the same values as singles.
const std::string& Profile16() { return bench::LineProfile(); }
const std::string& ProfileFloat() {
  static const std::string name = [] {
    const std::string file = Folder().File("FLOAT.DAT");
    bench::WriteBenchProfile(file, kTraces, kSamples, 3);
    return file;
  }();
  return name;
}

void UseProfile(const std::string& data) {
  Files.HeaderFileName = HeaderFileNameFromDataName(data);
  Files.InputHeaderFileName = Files.HeaderFileName;
  ReadParameterFile(1, 1, 0);
}

void SegyExport(benchmark::State& state, const std::string& data) {
  UseProfile(data);
  ExportSettings.ExportFormat = "SEGY";
  ExportSettings.SegyBigEndian = true;
  ExportSettings.Options.SEGY_Ibm_format = true;
  Files.OutputDataFileName = Folder().File("OUT.SGY");
  for (auto _ : state)
    if (!ExportProfileToBinary(data, kBinaryKindSegy)) state.SkipWithError("export failed");
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(std::filesystem::file_size(data)));
}

// The limit the export is measured against: the input read whole and written
// whole, once per iteration.
void PlainCopy(benchmark::State& state, const std::string& data) {
  const size_t bytes = size_t(std::filesystem::file_size(data));
  std::vector<uint8_t> block(bytes);
  const std::string out = Folder().File("COPY.DAT");
  if (!bench::ReadWholeFile(data, block.data(), bytes) || !bench::WriteWholeBlock(out, block.data(), bytes)) {
    state.SkipWithError("cannot copy");
    return;
  }
  for (auto _ : state) {
    if (!bench::ReadWholeFile(data, block.data(), bytes) || !bench::WriteWholeBlock(out, block.data(), bytes))
      state.SkipWithError("cannot copy");
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}

void BM_SegyIbmExport(benchmark::State& state) { SegyExport(state, ProfileFloat()); }
void BM_PlainCopyOfFloatProfile(benchmark::State& state) { PlainCopy(state, ProfileFloat()); }
void BM_Segy16BitExport(benchmark::State& state) { SegyExport(state, Profile16()); }
void BM_PlainCopyOf16BitProfile(benchmark::State& state) { PlainCopy(state, Profile16()); }

void SurferGrid(benchmark::State& state, int sorting) {
  const std::string& data = ProfileFloat();
  UseProfile(data);
  ExportSettings.Options.ASCIIGrdSorting = sorting;
  Files.OutputDataFileName = Folder().File("OUT.GRD");
  for (auto _ : state)
    if (!ExportProfileToAscii(data, kAsciiKindSurferGrid)) state.SkipWithError("export failed");
}
void BM_SurferGridXSorted(benchmark::State& state) { SurferGrid(state, 1); }
void BM_SurferGridYSorted(benchmark::State& state) { SurferGrid(state, 0); }

BENCHMARK(BM_SegyIbmExport)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainCopyOfFloatProfile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Segy16BitExport)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainCopyOf16BitProfile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SurferGridXSorted)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SurferGridYSorted)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
