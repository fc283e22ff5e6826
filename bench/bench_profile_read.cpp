// Whole-profile reading and header-only scans of a 10,000 x 1,024 profile,
// beside the limit (the whole file into memory with one large read) and the
// record-by-record reading the scans replace, in the same run.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "core/TraceFile.h"
#include "core/TracePositions.h"
#include "core/WholeProfile.h"
#include "platform/Prompter.h"
#include "state/GlobalSettings.h"
#include "state/ProfileState.h"

namespace {

constexpr int kTraces = 10000;
constexpr int kSamples = 1024;

using bench::Folder;

// Sets the globals that describe a trace record. TraceRecordSize takes no layout argument, so this
// has to come before it.
void UseLayout(int code) {
  Profile.DataFormatCode = code;
  Profile.NumberOfSamples = kSamples;
  Profile.NumberOfTraces = kTraces;
  Profile.TimeIncrement = 0.1f;
  GlobalSettings.CheckDiskSpaceSetting = 0;
}

// Trace file and header of layout `code`, written once.
const std::string& InputFile(int code) {
  // Indexed directly by layout code, so only codes 0 to 3 fit. An empty name means the file has
  // not been written yet in this process.
  static std::string names[4];
  if (names[code].empty()) {
    UseLayout(code);
    names[code] = Folder().File("IN" + std::to_string(code) + ".DAT");
    int32_t size = 0;
    TraceRecordSize(size);
    RecordFile f;
    bool failed = !f.Open(names[code], size, RecordFileMode::Create);
    for (int t = 1; t <= kTraces && !failed; ++t) {
      CurrentTraceHeader.TraceNumber = t;
      CurrentTraceHeader.EnsembleNumber = t / 24;
      // Positions run from 0 to 499.95 in steps of 0.05; these are the values both position scans
      // below have to collect.
      CurrentTraceHeader.Distance = 0.05 * (t - 1);
      // Samples are counted from 1. Trace 1, sample 1 gives (48 - 10000) * 0.75 = -7464, and the
      // values stay within -7500..7500.
      for (int s = 1; s <= kSamples; ++s) TraceData[size_t(s)] = float((t * 31 + s * 17) % 20001 - 10000) * 0.75f;
      WriteTraceRecord(f, TraceData, CurrentTraceHeader, kSamples, names[code], size, failed);
    }
    f.Close();
    Files.OutputHeaderFileName = HeaderFileNameFromDataName(names[code]);
    WriteParameterFile(false);
  }
  // Repeated even when the file exists, since another benchmark may have left the globals on the
  // other layout. Callers rely on it when they ask for the record size right after this call.
  UseLayout(code);
  return names[code];
}

void ReadProfileIntoRamBench(benchmark::State& state) {
  const int code = int(state.range(0));
  const std::string& name = InputFile(code);
  // Layout 3 is read into floats, layout 2 into ints; the other memory goes unused in that run.
  RawTraceMemory ints, floats;
  for (auto _ : state) {
    bool ok = false;
    int32_t size = 0;
    ReadProfileIntoRam(name, ok, ints, floats, size, 0, false);
    if (!ok) {
      state.SkipWithError("read failed");
      break;
    }
    benchmark::DoNotOptimize((code == 3 ? floats : ints).Trace(kTraces));
    // Released inside the loop so that each pass has to obtain its memory again, as a first read
    // would, instead of reusing the last one's.
    ints.Release();
    floats.Release();
  }
  // Counts the whole file, trace headers included, so the rate can be set beside that of the plain
  // read.
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(std::filesystem::file_size(name)));
}

void ReadProfileIntoRam2Bench(benchmark::State& state) {
  const int code = int(state.range(0));
  const std::string& name = InputFile(code);
  // Unlike ReadProfileIntoRam, this variant has a single float destination for both layouts, so no
  // choice by code is needed below.
  RawTraceMemory floats;
  for (auto _ : state) {
    bool ok = false;
    int32_t size = 0;
    ReadProfileIntoRam2(name, ok, floats, size, 0, false);
    if (!ok) {
      state.SkipWithError("read failed");
      break;
    }
    benchmark::DoNotOptimize(floats.Trace(kTraces));
    floats.Release();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(std::filesystem::file_size(name)));
}

void PlainReadWholeFile(benchmark::State& state) { bench::PlainReadWholeFile(state, InputFile(int(state.range(0)))); }

void ScanTracePositions(benchmark::State& state) {
  const int code = int(state.range(0));
  const std::string& name = InputFile(code);
  int32_t size = 0;
  TraceRecordSize(size);
  // Declared outside the loop, so later passes can reuse its storage; opening the file, by
  // contrast, is part of each timed pass.
  std::vector<float> positions;
  for (auto _ : state) {
    RecordFile f;
    if (!f.Open(name, size, RecordFileMode::Read)) {
      state.SkipWithError("cannot open the input");
      break;
    }
    ReadTracePositions(f, positions, kTraces, kSamples);
    benchmark::DoNotOptimize(positions.data());
  }
}

// The scan as whole records read one after the other.
void RecordByRecordPositions(benchmark::State& state) {
  const int code = int(state.range(0));
  const std::string& name = InputFile(code);
  int32_t size = 0;
  TraceRecordSize(size);
  std::vector<float> positions(kTraces);
  for (auto _ : state) {
    RecordFile f;
    if (!f.Open(name, size, RecordFileMode::Read)) {
      state.SkipWithError("cannot open the input");
      break;
    }
    for (int t = 0; t < kTraces; ++t) {
      // Reading a record leaves its header in CurrentTraceHeader, from which the next line takes
      // the position. All 1,024 samples are read along with it for the sake of that one number,
      // which is the cost the header scan is measured against.
      ReadTraceRecord(f, TraceData, kSamples);
      positions[size_t(t)] = float(CurrentTraceHeader.Distance);
    }
    benchmark::DoNotOptimize(positions.data());
  }
}

}  // namespace

// The explicit names drop the Bench suffix, which the functions carry so as not to clash with the
// routines they measure.
BENCHMARK(ReadProfileIntoRamBench)->Name("ReadProfileIntoRam")->ArgName("layout")->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadProfileIntoRam2Bench)->Name("ReadProfileIntoRam2")->ArgName("layout")->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainReadWholeFile)->ArgName("layout")->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);
BENCHMARK(ScanTracePositions)->ArgName("layout")->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);
BENCHMARK(RecordByRecordPositions)->ArgName("layout")->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);
