// Opening a 10,000 x 1,024 profile into the 2D window and its first plot
// (header, layout, trace positions, colour raster of the whole line), beside
// one plain pass that reads the same file into memory, in the same run.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <QApplication>
#include <filesystem>
#include <memory>
#include <string>

#include "BenchSupport.h"
#include "analysis2d/DataAnalysisWindow.h"
#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "core/ProfileState.h"
#include "core/TraceFile.h"
#include "display/Palettes.h"
#include "import/ImportState.h"
#include "platform/Prompter.h"
#include "shell/GlobalSettings.h"

namespace {

constexpr int kTraces = 10000;
constexpr int kSamples = 1024;

QApplication& App() {
  static int argc = 1;
  static char name[] = "bench_open_profile";
  static char* argv[] = {name, nullptr};
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static QApplication app(argc, argv);
  return app;
}

class BenchProject {
 public:
  BenchProject() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vorlen-bench-XXXXXX").string();
    if (mkdtemp(pattern.data())) root_ = pattern;
    std::filesystem::create_directories(root_ / "ROHDATA");
  }
  ~BenchProject() {
    std::error_code ec;
    if (!root_.empty()) std::filesystem::remove_all(root_, ec);
  }
  std::string File(const std::string& name) const { return (root_ / "ROHDATA" / name).string(); }

 private:
  std::filesystem::path root_;
};

const std::string& ProfileFile() {
  static BenchProject project;
  static std::string name;
  if (!name.empty()) return name;
  ResetProgramState();
  Profile.DataFormatCode = 2;
  Profile.NumberOfSamples = kSamples;
  Profile.NumberOfTraces = kTraces;
  Profile.TraceIncrement = 0.05f;
  Profile.TimeIncrement = 0.1f;
  Profile.ProfileEnd = 0.05 * (kTraces - 1);
  Profile.TimeRange = 0.1f * kSamples;
  Profile.TimeDimension = "ns";
  Profile.DistanceDimension = "METER";
  name = project.File("LINE.DAT");
  int32_t size = 0;
  TraceRecordSize(size);
  RecordFile f;
  bool failed = !f.Open(name, size, RecordFileMode::Create);
  for (int t = 1; t <= kTraces && !failed; ++t) {
    CurrentTraceHeader.TraceNumber = t;
    CurrentTraceHeader.Distance = 0.05 * (t - 1);
    for (int s = 1; s <= kSamples; ++s) TraceData[size_t(s)] = float((t * 31 + s * 17) % 4001 - 2000);
    WriteTraceRecord(f, TraceData, CurrentTraceHeader, kSamples, name, size, failed);
  }
  f.Close();
  Files.OutputHeaderFileName = HeaderFileNameFromDataName(name);
  WriteParameterFile(false);
  return name;
}

void PlainReadIntoMemory(benchmark::State& state) { bench::PlainReadIntoMemory(state, ProfileFile()); }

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

BENCHMARK(PlainReadIntoMemory)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenAndFirstPlot)->Unit(benchmark::kMillisecond);
