// The ".ras" exchange file of a 1,000 x 1,000 raster set: export (five raster
// files read, one table written) and import (the table read, five raster
// files written), each beside the plain read and write of the same bytes.
// The goal is at most twice the reference.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "modelling/model/ModelExchange.h"
#include "modelling/model/ModelParameterFiles.h"
#include "modelling/raster/RasterText.h"
#include "state/ModelParameters.h"
#include "state/ProfileState.h"
#include "state/ProgramState.h"

namespace {

// Times the exchange file's export and import against plain block reads and writes of equally
// large files. The first benchmark to run builds the raster set B and its exchange file through a
// shared preparation step, and the others find them ready. The references take their buffer sizes
// from those files on disk, so preparation has to succeed before a size is asked for. Both sides
// count input plus output bytes, which makes their rates comparable.
constexpr int kPoints = 1000;
using bench::Folder;

std::string Model(const char* ext) { return Folder().File(std::string("MODEL/B") + ext); }
std::string Ras() { return Folder().File("B.ras"); }

// The raster set, its parameter file and the exchange file; false when the folder is missing.
bool Prepare() {
  // Set only after the last step has succeeded, so a failed attempt is repeated in full by the
  // next caller.
  static bool prepared = false;
  if (prepared) return true;
  if (Folder().Root().empty()) return false;
  ResetProgramState();
  Dirs.ProjectDirectory = Folder().Root().string();
  std::filesystem::create_directories(Folder().Root() / "MODEL");
  TModelParameters& p = ModelRecords.ModelParameters;
  // NX and NZ count intervals, one fewer than the points: 999 intervals of 0.5 end at 499.5.
  p.NX = p.NZ = kPoints - 1;
  p.NY = 0;
  p.DeltaX = p.DeltaZ = 0.5f;
  p.XEnd = p.ZEnd = (kPoints - 1) * 0.5f;
  if (!WriteFDParameterFile(p, "B")) return false;
  const int decimals[] = {4, 4, 8, 5, 5};
  const char* const ext[] = {".FDP", ".FDS", ".FDD", ".FDQ", ".FDI"};
  std::vector<float> column(kPoints);
  for (int f = 0; f < 5; ++f) {
    std::string text;
    for (int i = 0; i < kPoints; ++i) {
      // File f holds values from f + 1 to f + 1.96. For f = 0, i = 2, k = 5 the remainder is 29
      // and the value 1.29. Even with 8 decimals that makes 10 characters, which fits the width of
      // 12.
      for (int k = 0; k < kPoints; ++k) column[size_t(k)] = float(f + 1) + float((i * 7 + k * 3) % 97) * 0.01f;
      AppendRasterBlock(text, column.data(), kPoints, 12, decimals[f]);
    }
    if (!bench::WriteWholeBlock(Model(ext[f]), reinterpret_cast<const uint8_t*>(text.data()), text.size()))
      return false;
  }
  // Comes last because the export reads the rasters written above. It also leaves the exchange
  // file in place for the import, which can therefore run without an export benchmark before it.
  prepared = WriteRasterExchangeFile(Model(".FDP"), Ras());
  return prepared;
}

int64_t RasterBytes() {
  int64_t total = 0;
  for (const char* ext : {".FDP", ".FDS", ".FDD", ".FDQ", ".FDI"}) total += int64_t(std::filesystem::file_size(Model(ext)));
  return total;
}

void BM_RasExport(benchmark::State& state) {
  if (!Prepare()) return state.SkipWithError("cannot prepare");
  for (auto _ : state)
    if (!WriteRasterExchangeFile(Model(".FDP"), Ras())) return state.SkipWithError("export failed");
  state.SetBytesProcessed(int64_t(state.iterations()) * (RasterBytes() + int64_t(std::filesystem::file_size(Ras()))));
}

void BM_RasImport(benchmark::State& state) {
  if (!Prepare()) return state.SkipWithError("cannot prepare");
  // The import writes under another name, so set B stays as prepared for the export and for the
  // size counts.
  const std::string target = Folder().File("MODEL/C.FDP");
  for (auto _ : state)
    if (!ReadRasterExchangeFile(Ras(), target)) return state.SkipWithError("import failed");
  // The output is counted by the sizes of set B, not of the C files just written.
  state.SetBytesProcessed(int64_t(state.iterations()) * (RasterBytes() + int64_t(std::filesystem::file_size(Ras()))));
}

// The limits: the bytes one export or import reads, read whole, and the
// bytes it writes, written whole.
void PlainReadWrite(benchmark::State& state, const std::vector<std::string>& inputs,
                    const std::vector<std::string>& outputs) {
  if (!Prepare()) return state.SkipWithError("cannot prepare");
  std::vector<std::vector<uint8_t>> in, out;
  int64_t bytes = 0;
  for (const std::string& name : inputs) in.emplace_back(std::filesystem::file_size(name));
  // Output sizes come from files that already exist, and the buffers are filled before timing, so
  // the loop does nothing but read and write.
  for (const std::string& name : outputs) out.emplace_back(std::filesystem::file_size(name), uint8_t(' '));
  for (const auto& b : in) bytes += int64_t(b.size());
  for (const auto& b : out) bytes += int64_t(b.size());
  for (auto _ : state) {
    for (size_t k = 0; k < in.size(); ++k)
      if (!bench::ReadWholeFile(inputs[k], in[k].data(), in[k].size())) return state.SkipWithError("short read");
    // Blocks go to COPY0, COPY1 and so on, overwritten in each iteration, so the names in outputs
    // supply sizes only.
    for (size_t k = 0; k < out.size(); ++k)
      if (!bench::WriteWholeBlock(Folder().File("COPY" + std::to_string(k)), out[k].data(), out[k].size()))
        return state.SkipWithError("short write");
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * bytes);
}

std::vector<std::string> RasterFiles() {
  std::vector<std::string> files;
  for (const char* ext : {".FDP", ".FDS", ".FDD", ".FDQ", ".FDI"}) files.push_back(Model(ext));
  return files;
}

void BM_RasPlainExport(benchmark::State& state) {
  if (!Prepare()) return state.SkipWithError("cannot prepare");
  PlainReadWrite(state, RasterFiles(), {Ras()});
}

void BM_RasPlainImport(benchmark::State& state) {
  if (!Prepare()) return state.SkipWithError("cannot prepare");
  // The export's lists swapped: one large read, then five writes.
  PlainReadWrite(state, {Ras()}, RasterFiles());
}

// Benchmarks run in the order of registration by default, so each reference is reported just above
// the operation it bounds.
BENCHMARK(BM_RasPlainExport)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RasExport)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RasPlainImport)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RasImport)->Unit(benchmark::kMillisecond);

}  // namespace
