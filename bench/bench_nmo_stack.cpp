// NMO stack of 100,000 shot-sorted traces into CMP stack traces beside one
// large read of the same file, the limit of streaming it.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>

#include "BenchSupport.h"
#include "core/TraceFile.h"
#include "platform/Prompter.h"
#include "state/CmpGeometryState.h"
#include "state/CmpPanelState.h"
#include "state/ProfileState.h"
#include "state/ProgramState.h"
#include "state/TraceBuffers.h"
#include "velocity/CmpGeometry.h"
#include "velocity/NmoStack.h"

namespace {

// Times the NMO stack of a synthetic shot-sorted line against reading the same file in one go.
// MakeLine writes the velocity trace and the line once, then on each call rebuilds the program
// state and the CMP sort numbers that the stack works from. The read benchmark leaves its seconds
// in a static that the stack benchmark divides by, so it is registered first. Shots, channels and
// CMPs all follow from the trace index, and the headers and the sort numbers have to agree on that
// numbering.
constexpr int kTraces = 100000, kSamples = 512, kChannels = 48;
constexpr double kSpacing = 0.01;  // shots and receivers, metres: a radar CMP line

std::string Project() { return bench::Folder().File("nmo"); }
std::string LineFile() { return Project() + "/ROHDATA/LINE.DAT"; }
std::string VelocityFile() { return Project() + "/ROHDATA/VEL.DAT"; }

// Shots every kSpacing with a moving spread of 48 receivers; sort numbers as
// the numbering gives them (CMPs every kSpacing / 2).
void MakeLine() {
  // Guards only the files; the state below is set up again on each call, because a stack run
  // changes it.
  static bool written = false;
  std::filesystem::create_directories(Project() + "/ROHDATA");
  std::filesystem::create_directories(Project() + "/PROCDATA");
  if (!written) {
    // One trace of mean velocities, 0.1 m/ns.
    bench::WriteBenchProfile(VelocityFile(), 1, kSamples, 3);
    {
      int32_t size = 0;
      TraceRecordSize(size);
      RecordFile f;
      f.Open(VelocityFile(), size, RecordFileMode::ReadWrite);
      auto velocity = std::make_unique<FilterArray>();
      velocity->fill(0.1f);
      bool failed = false;
      WriteTraceRecord(f, *velocity, CurrentTraceHeader, kSamples, VelocityFile(), size, failed);
      f.Close();
    }
    // Integer division gives the shot: traces 1 to 48 lie at 0, trace 49 at 0.01.
    bench::WriteBenchProfile(LineFile(), kTraces, kSamples, 2, [](int t) { return (t - 1) / kChannels * kSpacing; });
    // Positions into the headers: shot s, receiver s + channel.
    int32_t size = 0;
    // Asked anew, since the size has to fit the line just written and no longer the velocity file.
    TraceRecordSize(size);
    RecordFile f;
    f.Open(LineFile(), size, RecordFileMode::ReadWrite);
    auto data = std::make_unique<FilterArray>();
    auto record = std::make_unique<TTraceRecordWithSamples>();
    for (int t = 1; t <= kTraces; ++t) {
      LargeSeek(f, t - 1);
      ReadTraceRecord(f, *data, kSamples);
      // Copies only the header part that the read left in CurrentTraceHeader; the coordinates then
      // go on top of it.
      static_cast<TTraceHeaderRecord&>(*record) = CurrentTraceHeader;
      const int shot = (t - 1) / kChannels, channel = (t - 1) % kChannels;
      record->ShotX = shot * kSpacing;
      record->ReceiverX = record->ShotX + (channel + 1) * kSpacing;
      record->CMPX = (record->ShotX + record->ReceiverX) / 2;
      // The read has moved the file past this record; without a second seek the header would land
      // on the next trace.
      LargeSeek(f, t - 1);
      bool failed = false;
      WriteTraceRecord(f, *data, *record, kSamples, LineFile(), size, failed);
    }
    f.Close();
    written = true;
  }
  // WriteBenchProfile leaves the header variables of the line.
  Files.OutputHeaderFileName = Project() + "/ROHDATA/LINE.PAR";
  ResetProgramState();
  // The names are set after the reset and before ReadParameterFile, which is given no file name
  // and relies on them.
  Dirs.ProjectDirectory = Project();
  Files.HeaderFileName = Files.OutputHeaderFileName = Project() + "/ROHDATA/LINE.PAR";
  ReadParameterFile(1, 1, 0);
  Files.DataFileNames[1] = LineFile();
  GlobalSettings.CheckDiskSpaceSetting = 0;
  bool error = false;
  AllocateCMPGeometryArrays(error);
  CmpGeometryState& g = CmpGeometry;
  for (int i = 0; i < kTraces; ++i) {
    const int shot = i / kChannels, channel = i % kChannels;
    g.CMPSortNumbers2[size_t(i)] = shot + 1;
    g.CMPSortNumbers3[size_t(i)] = shot + channel + 1;
    // CMPs lie 0.005 apart, so the number is CMPX / 0.005. Trace 50 has shot 1 and channel 1: CMPX
    // is (0.01 + 0.03) / 2 = 0.02, number 4.
    g.CMPSortNumbers4[size_t(i)] = 2 * shot + channel + 1;
    g.CMPSortNumbers5[size_t(i)] = channel + 1;
  }
  g.CMPIndexCount = kTraces;
  // The number at channel 47 of the last shot: 2 * 2083 + 48 = 4214. No trace has a higher one.
  g.LastCMP = 2 * ((kTraces - 1) / kChannels) + kChannels;
  CmpPanel.NmoVelocityModelFile = VelocityFile();
  CmpPanel.NmoVelocityModelKind = 3;
}

double& ReadSeconds() {
  static double s = 0;
  return s;
}

void OneLargeRead(benchmark::State& state) {
  MakeLine();
  const size_t bytes = size_t(std::filesystem::file_size(LineFile()));
  std::vector<uint8_t> block(bytes);
  bench::ReadWholeFile(LineFile(), block.data(), bytes);  // into the page cache, as the stack finds it
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    if (!bench::ReadWholeFile(LineFile(), block.data(), bytes)) {
      state.SkipWithError("short read");
      break;
    }
    ReadSeconds() = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    state.SetIterationTime(ReadSeconds());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}

void NmoStackOfShotSortedTraces(benchmark::State& state) {
  double seconds = 0;
  int32_t traces = 0;
  for (auto _ : state) {
    // Called in the loop but before the clock starts, so each stack begins from the unstacked
    // line's state at no cost to the time.
    MakeLine();
    ScopedScriptedPrompter prompter;
    prompter->inputs.push_back("STACK");
    TEnsembleKind kind;
    kind.CMP = true;
    // Starts as true, so a stack that returns without clearing it counts as stopped.
    bool error = true;
    const auto t0 = std::chrono::steady_clock::now();
    NMOCorrectionAndStack(kNmoStack, 0, 0, 0, 1, CmpGeometry.LastCMP, 1, kind, 0, error, 1, kChannels, 0);
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    // Has to be read before the next MakeLine puts the line's own trace count back.
    traces = Profile.NumberOfTraces;
    if (error) state.SkipWithError("the stack stopped");
    state.SetIterationTime(seconds);
  }
  state.counters["stack_traces"] = traces;
  if (ReadSeconds() > 0) state.counters["x_one_read"] = seconds / ReadSeconds();
}

}  // namespace

BENCHMARK(OneLargeRead)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(NmoStackOfShotSortedTraces)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
