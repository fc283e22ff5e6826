// Rasterising a layer model of 20 layers onto 2,000 x 2,000 cells (".FDP",
// ".FDS" and ".FDD" of a point-source simulation), beside the limit: the same
// values, formatted with std::to_chars into the same blocks and written to
// three files. The goal is at most twice the reference.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "modelling/model/ModelFiles.h"
#include "modelling/raster/RasterText.h"
#include "modelling/raster/RasterizeModel.h"
#include "state/LayerModel.h"
#include "state/ModelParameters.h"
#include "state/ModellingWindowState.h"
#include "state/ProfileState.h"
#include "state/ProgramState.h"

namespace {

// Times the rasterising of a synthetic layer model, then the bare formatting and writing of the
// same numbers. The second benchmark reads its values back from the files the first one leaves in
// the bench folder, so the rasteriser has to run first. Both report 2,000 x 2,000 x 3 = 12,000,000
// values per iteration, so their item rates compare directly.
constexpr int kCells = 2000;
constexpr int kLayers = 20;

using bench::Folder;

TModelParameters Parameters() {
  TModelParameters p;
  // NX and NZ are the last index, not the count: 0 to 1,999 gives 2,000 nodes, and with a step of
  // 1 the end coordinate is the same number.
  p.NX = kCells - 1;
  p.NZ = kCells - 1;
  p.DeltaX = 1;
  p.XEnd = kCells - 1;
  p.ZEnd = kCells - 1;
  p.WaveType = 0;
  p.SourceType = 0;
  return p;
}

// The project folder and the model; false when the folder is missing.
bool Prepare() {
  static bool prepared = false;
  if (prepared) return true;
  if (Folder().Root().empty()) return false;
  ResetProgramState();
  Dirs.ProjectDirectory = Folder().Root().string();
  Dirs.SettingsDirectory = Folder().File("settings");
  std::filesystem::create_directories(Folder().Root() / "MODEL");
  ResetModel(LayerModels.CurrentModel, true);
  TLayerModel& m = *LayerModels.CurrentModel;
  for (int layer = 1; layer <= kLayers; ++layer) {
    TLayerSlot& s = m.Layers[layer];
    s.PointCount = 6;
    for (int j = 1; j <= 6; ++j) {
      TLayerPoint& p = s.Points[j];
      // Integer division puts the six points at 0, 399, 799, 1,199, 1,599 and 1,999, so each layer
      // spans the full width.
      p.X = float((j - 1) * (kCells - 1) / 5);
      // The remainder adds 0 to 39 to a spacing of 95, so neighbouring layers stay at least 56
      // apart and never cross. Layer 2, point 3 gives 95 + 53 % 40 = 108; the deepest layer stays
      // below 1,845, inside the model.
      p.Z = float((layer - 1) * 95 + ((layer * 7 + j * 13) % 40));
      p.Parameter[1] = float(2 + layer % 7 + j * 0.25);
      p.Parameter[2] = 1;
      p.Parameter[3] = float(0.001 * layer);
      p.Gradient[1] = 0.001f * float(j);
    }
  }
  prepared = true;
  return true;
}

void Rasterize(benchmark::State& state) {
  if (!Prepare()) {
    state.SkipWithError("no bench folder");
    return;
  }
  const TModelParameters p = Parameters();
  for (auto _ : state) {
    bool error = false;
    float px = 0, pz = 0;
    // The name BENCH fixes the output files that RasterValues opens later; change both together.
    RasterizeModel(nullptr, px, pz, 0, 0, 0, 0, "BENCH", p, 100, false, false, false, true, true, false, false, 0,
                   error);
    if (error) {
      state.SkipWithError("raster failed");
      return;
    }
  }
  state.SetItemsProcessed(state.iterations() * int64_t(kCells) * kCells * 3);
}
// Registered ahead of FormatWithToChars, which needs the files written here.
BENCHMARK(Rasterize)->Unit(benchmark::kMillisecond)->Iterations(3);

// The values of the raster written above, as they stand in its files.
const std::vector<std::vector<float>>& RasterValues() {
  // Loaded once and kept. A file that cannot be read ends the loading early, and the caller
  // recognises this by a count other than three.
  static std::vector<std::vector<float>> values;
  if (!values.empty()) return values;
  for (const char* ext : {".FDP", ".FDS", ".FDD"}) {
    std::vector<float> all(size_t(kCells) * kCells);
    RasterBlockReader reader;
    if (!reader.Open(Folder().File(std::string("MODEL/BENCH") + ext))) return values;
    // Blocks are stored one column after another, so node k of column c sits at c x 2,000 + k, the
    // index used when formatting.
    for (int c = 0; c < kCells; ++c)
      if (!reader.ReadBlock(all.data() + size_t(c) * kCells, kCells, 12)) return values;
    values.push_back(std::move(all));
  }
  return values;
}

void FormatWithToChars(benchmark::State& state) {
  const auto& values = RasterValues();
  if (values.size() != 3) {
    state.SkipWithError("run Rasterize first");
    return;
  }
  const int decimals[3] = {4, 4, 8};
  for (auto _ : state) {
    for (int f = 0; f < 3; ++f) {
      std::FILE* out = std::fopen(Folder().File("REF" + std::to_string(f)).c_str(), "wb");
      // The stream uses this memory until fclose, so the buffer must outlive it, and setvbuf has
      // to come before the first write.
      std::vector<char> buffer(1 << 20);
      std::setvbuf(out, buffer.data(), _IOFBF, buffer.size());
      std::string block;
      for (int c = 0; c < kCells; ++c) {
        block.clear();
        for (int k = 0; k < kCells; ++k) {
          char text[64];
          // to_chars writes no closing null, so the length comes from the returned pointer. The
          // value 3.25 with 4 decimals is 3.2500, 6 characters, and gets 6 leading spaces; a text
          // longer than 12 would be kept whole.
          const auto r = std::to_chars(text, text + sizeof text, double(values[size_t(f)][size_t(c) * kCells + size_t(k)]),
                                       std::chars_format::fixed, decimals[f]);
          const size_t length = size_t(r.ptr - text);
          if (length < 12) block.append(12 - length, ' ');
          block.append(text, length);
          // Ten values to a line. With 2,000 values the last one also ends a full line; the second
          // test matters only for a count that is not a multiple of ten.
          if (k % 10 == 9 || k == kCells - 1) block.append("\r\n");
        }
        std::fwrite(block.data(), 1, block.size(), out);
      }
      std::fclose(out);
    }
  }
  state.SetItemsProcessed(state.iterations() * int64_t(kCells) * kCells * 3);
}
BENCHMARK(FormatWithToChars)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
