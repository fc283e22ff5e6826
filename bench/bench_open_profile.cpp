// Opening a 10,000 x 1,024 profile into the 2D window and its first plot
// (header, layout, trace positions, colour raster of the whole line), beside
// the limit: the same file read into memory with one large read, in the same
// run.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <QApplication>
#include <filesystem>
#include <memory>
#include <string>

#include "BenchSupport.h"
#include "analysis2d/DataAnalysisWindow.h"
#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "core/TraceFile.h"
#include "display/Palettes.h"
#include "platform/Prompter.h"
#include "state/GlobalSettings.h"
#include "state/ImportState.h"
#include "state/ProfileState.h"
#include "state/ProgramState.h"

namespace {

constexpr int kTraces = 10000;
constexpr int kSamples = 1024;

QApplication& App() { return bench::OffscreenApplication(); }

const std::string& ProfileFile() {
  static const std::string name = [] {
    const std::filesystem::path folder = bench::Folder().Root() / "ROHDATA";
    std::filesystem::create_directories(folder);
    const std::string file = (folder / "LINE.DAT").string();
    bench::WriteBenchProfile(file, kTraces, kSamples);
    return file;
  }();
  return name;
}

void PlainReadWholeFile(benchmark::State& state) { bench::PlainReadWholeFile(state, ProfileFile()); }

// The start-file road: header, project, layout, plot, trace positions.
void OpenAndFirstPlot(benchmark::State& state) {
  App();
  const std::string& name = ProfileFile();
  ScopedScriptedPrompter quiet;
  ResetProgramState();
  CreateDefaultPalettes(false);
  TDataAnalysis window;
  window.resize(1600, 1100);
  window.show();
  window.StartFileArgument = name;
  for (auto _ : state) {
    Import.StartFileMode = 1;
    window.OpenStartFile();
    benchmark::DoNotOptimize(window.Image[1]->Picture.constBits());
  }
  if (!quiet->shown.empty()) state.SkipWithError(quiet->shown[0].text.c_str());
  state.counters["image_width"] = window.Image[1]->width();
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(std::filesystem::file_size(name)));
}

}  // namespace

BENCHMARK(PlainReadWholeFile)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenAndFirstPlot)->Unit(benchmark::kMillisecond);
