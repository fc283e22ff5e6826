// Whole-profile resampling at the 2D size (10,000 traces x 1,024 samples,
// int16 layout): the factor interpolation (2 x 2) and a window cut at half the
// trace increment, beside the limit: the whole input read into memory with one
// large read and the same number of output bytes written with one large write.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "core/ProfileResampling.h"
#include "core/TraceFile.h"
#include "state/GlobalSettings.h"
#include "state/ProfileState.h"
#include "state/ProgramState.h"

namespace {

constexpr int kTraces = 10000;
constexpr int kSamples = 1024;
constexpr int kFormat = 2;

using bench::Folder;

// The input profile with its header; empty when it could not be written.
const std::string& Input() {
  static std::string name;
  if (!name.empty()) return name;
  ResetProgramState();
  Profile.DataFormatCode = kFormat;
  Profile.NumberOfSamples = kSamples;
  Profile.NumberOfTraces = kTraces;
  Profile.ProfileDirectionAxis = "X";
  Profile.ProfileConstantAxis = "Y";
  Profile.EndX = 0.05 * (kTraces - 1);
  Profile.TraceIncrement = 0.05f;
  Profile.TimeIncrement = 0.1f;
  const std::string data = Folder().File("IN.DAT");
  int32_t size = 0;
  TraceRecordSize(size);
  RecordFile f;
  if (!f.Open(data, size, RecordFileMode::Create)) return name;
  bool failed = false;
  for (int t = 1; t <= kTraces && !failed; ++t) {
    CurrentTraceHeader.TraceNumber = t;
    for (int s = 1; s <= kSamples; ++s) TraceData[size_t(s)] = float((t * 31 + s * 17) % 20001 - 10000);
    WriteTraceRecord(f, TraceData, CurrentTraceHeader, kSamples, data, size, failed);
  }
  if (!f.Close() || failed) return name;
  Files.OutputHeaderFileName = HeaderFileNameFromDataName(data);
  WriteParameterFile(false);
  name = data;
  return name;
}

void InterpolateByFactors(benchmark::State& state) {
  const std::string& in = Input();
  if (in.empty()) {
    state.SkipWithError("cannot write the input");
    return;
  }
  const std::string out = Folder().File("OUT.01T");
  for (auto _ : state) {
    Files.OutputHeaderFileName = HeaderFileNameFromDataName(out);
    int32_t tf = 2, sf = 2;
    if (!InterpolateProfileByFactors(in, out, tf, sf, 1)) {
      state.SkipWithError("interpolation failed");
      break;
    }
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * (2 * kTraces - 1) *
                          TraceRecordSizeFor(kFormat, 2 * kSamples));
}

void CutAtHalfIncrement(benchmark::State& state) {
  const std::string& in = Input();
  if (in.empty()) {
    state.SkipWithError("cannot write the input");
    return;
  }
  const std::string out = Folder().File("CUT.01T");
  for (auto _ : state) {
    if (!CutProfileWindow(in, out, 2 * kTraces, 0.0f, 0.0f, 0.025f, 0.1f, kSamples)) {
      state.SkipWithError("cut failed");
      break;
    }
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * 2 * kTraces * TraceRecordSizeFor(kFormat, kSamples));
}

// The limit of both operations: the whole input into memory with one large
// read, then `records` output records of `samples` samples from memory with
// one large write.
void PlainReadWriteWholeFiles(benchmark::State& state) {
  const std::string& in = Input();
  if (in.empty()) {
    state.SkipWithError("cannot write the input");
    return;
  }
  const size_t inBytes = size_t(std::filesystem::file_size(in));
  const int64_t outSize = TraceRecordSizeFor(kFormat, int32_t(state.range(1)));
  const int64_t outRecords = state.range(0);
  std::vector<uint8_t> input(inBytes);
  const std::vector<uint8_t> output(size_t(outRecords * outSize), 0x5A);
  const std::string out = Folder().File("PLAIN.DAT");
  auto pass = [&] {
    return bench::ReadWholeFile(in, input.data(), inBytes) && bench::WriteWholeBlock(out, output.data(), output.size());
  };
  if (!pass()) {  // untimed, as in the read and write limits
    state.SkipWithError("cannot read the input or write the output");
    return;
  }
  for (auto _ : state) {
    if (!pass()) {
      state.SkipWithError("short read or write");
      break;
    }
    benchmark::DoNotOptimize(input.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * outRecords * outSize);
}

}  // namespace

BENCHMARK(InterpolateByFactors)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainReadWriteWholeFiles)
    ->ArgNames({"records", "samples"})
    ->Args({2 * kTraces - 1, 2 * kSamples})
    ->Args({2 * kTraces, kSamples})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(CutAtHalfIncrement)->Unit(benchmark::kMillisecond);
