// The fast print of a 70,000 x 500 colour raster (reading, display
// preparation, colour indices and the nine strips pasted onto the page)
// beside the limit: the same file read into memory with one large read, in
// the same run. Goal: at most three times the read.
// And a 10,000 x 1,024 profile printed as a PDF (a 10 x 8 cm plot with its
// axes at the PDF's 600 dpi, fast print) beside the plain raster plot of it
// into a picture of the plot's size, in the same run.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "BenchSupport.h"
#include "core/FileNaming.h"
#include "display/Palettes.h"
#include "display/PlotInForm.h"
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

// The line profile with its header and plot settings, as the 2D window
// shows it before a print.
bool OpenLineProfile() {
  const std::string& file = bench::LineProfile();
  ResetProgramState();
  GlobalSettings.CheckDiskSpaceSetting = 0;
  CreateDefaultPalettes(false);
  bool failed = true;
  OpenProfileHeader(failed, file, 1);
  Files.DataFileNames[1] = file;
  PrintSettings.PrintXAxisLength = 10;
  PrintSettings.PrintYAxisLength = 8;
  return !failed;
}

// The plot's size on the PDF page, in pixels of the PDF's resolution.
QSize PrintedPlotSize() {
  const double ppcm = QtPrintDevice::kPdfResolution / 2.54;
  return {int(std::lrint(10 * ppcm)), int(std::lrint(8 * ppcm))};
}

void PrintProfileToPdf(benchmark::State& state) {
  bench::OffscreenApplication();
  ScopedScriptedPrompter quiet;
  const bool opened = OpenLineProfile();
  QtPrintDevice device(bench::Folder().Root().string());
  TPrintProfileRequest r;
  r.FastPrint = true;
  for (auto _ : state) {
    if (!opened || !PrintProfile(r, device)) {
      state.SkipWithError(quiet->shown.empty() ? "print failed" : quiet->shown[0].text.c_str());
      break;
    }
  }
  state.counters["pdf_bytes"] = double(std::filesystem::file_size(device.OutputFileName()));
}

// A picture of the printed plot's size to plot into.
class PlotPicture : public TPlotPictureTarget {
 public:
  QImage& Picture() override { return picture_; }

 private:
  QImage picture_;
};

void PlainRasterPlot(benchmark::State& state) {
  bench::OffscreenApplication();
  ScopedScriptedPrompter quiet;
  const bool opened = OpenLineProfile();
  Plot.PlotShowAxis = false;
  PlotPicture picture;
  for (auto _ : state) {
    PlotProfileInForm(kPlotKindSequenceWindow, picture, PrintedPlotSize() + QSize(4, 4), bench::LineProfile(), 1,
                      false);
    if (!opened || picture.Picture().isNull()) {
      state.SkipWithError(quiet->shown.empty() ? "plot failed" : quiet->shown[0].text.c_str());
      break;
    }
    benchmark::DoNotOptimize(picture.Picture().constBits());
  }
}

}  // namespace

BENCHMARK(PlainReadWholeFile)->Unit(benchmark::kMillisecond);
BENCHMARK(FastPrintRaster)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainRasterPlot)->Unit(benchmark::kMillisecond);
BENCHMARK(PrintProfileToPdf)->Unit(benchmark::kMillisecond);
