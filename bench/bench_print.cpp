// The fast print of a 70,000 x 500 colour raster (reading, display
// preparation, colour indices and the nine strips pasted onto the page)
// beside the limit: the same file read into memory with one large read, in
// the same run. Goal: at most three times the read.
#include <benchmark/benchmark.h>

#include <string>

#include "BenchSupport.h"
#include "core/FileNaming.h"
#include "display/Palettes.h"
#include "output/ProfilePrinting.h"
#include "platform/PrintDevice.h"
#include "platform/Prompter.h"
#include "state/DisplaySettings.h"
#include "state/LineSlots.h"
#include "state/PrintSettings.h"
#include "state/ProfileState.h"

namespace {

const std::string& PrintProfileFile() {
  static const std::string name = [] {
    const std::string file = bench::Folder().File("PRINT.DAT");
    bench::WriteBenchProfile(file, 70000, 500);
    return file;
  }();
  return name;
}

void PlainReadWholeFile(benchmark::State& state) { bench::PlainReadWholeFile(state, PrintProfileFile()); }

// A4 at 300 dpi with the usual quarter-centimetre margins.
TPrinterCaps A4At300() {
  TPrinterCaps c;
  c.DotsPerInchX = c.DotsPerInchY = 300;
  c.PhysicalWidth = 2480;
  c.PhysicalHeight = 3508;
  c.OffsetX = c.OffsetY = 30;
  c.HorzRes = 2420;
  c.VertRes = 3448;
  return c;
}

void FastPrintRaster(benchmark::State& state) {
  bench::OffscreenApplication();
  ScopedScriptedPrompter quiet;
  const std::string& file = PrintProfileFile();
  ResetProgramState();
  GlobalSettings.CheckDiskSpaceSetting = 0;
  CreateDefaultPalettes(false);
  Plot.PlotShowAxis = false;
  bool failed = true;
  OpenProfileHeader(failed, file, 1);
  Files.DataFileNames[1] = file;
  PrintSettings.PrintXAxisLength = 18;
  PrintSettings.PrintYAxisLength = 25;
  RecordingPrintDevice device(A4At300());
  TPrintProfileRequest r;
  r.FastPrint = true;
  for (auto _ : state) {
    if (failed || !PrintProfile(r, device)) {
      state.SkipWithError(quiet->shown.empty() ? "print failed" : quiet->shown[0].text.c_str());
      break;
    }
    benchmark::DoNotOptimize(device.Pages().front().constBits());
  }
  state.counters["strips"] = FastPrintStripCount(70000, 500, PrintSettings.MaxScansPerPartition);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(std::filesystem::file_size(file)));
}

}  // namespace

BENCHMARK(PlainReadWholeFile)->Unit(benchmark::kMillisecond);
BENCHMARK(FastPrintRaster)->Unit(benchmark::kMillisecond);
