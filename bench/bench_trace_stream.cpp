// Streaming a whole profile record by record through the trace reader and
// writer, beside the limit: the same bytes in one large read into memory, or
// one large write from memory. Plain pread/pwrite with the streaming access
// pattern (one system call per record) is reported as well, to separate the
// cost of the calls from the cost of the program's own work.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "core/TraceFile.h"
#include "state/GlobalSettings.h"
#include "state/ProfileState.h"

namespace {

// Times sequential passes over a profile of 10,000 traces with 1,024 samples each, in layouts 2
// and 3. The benchmarks that need a record size get it from UseLayout, which also sets the global
// profile that the trace routines work with. The reading benchmarks share one input file per
// layout, made on first use by InputFile, while the writing ones create their output again in each
// iteration. TraceData, CurrentTraceHeader and the settings are shared globals, so what one
// function leaves there is what the next one sees.
constexpr int kTraces = 10000;
constexpr int kSamples = 1024;

using bench::Folder;

// TraceRecordSize is given nothing but its result variable, so the layout has to stand in Profile
// before the call. The disk space check is switched off here too, so a caller that wants it must
// turn it on afterwards.
int32_t UseLayout(int code) {
  Profile.DataFormatCode = code;
  Profile.NumberOfSamples = kSamples;
  Profile.NumberOfTraces = kTraces;
  GlobalSettings.CheckDiskSpaceSetting = 0;
  int32_t size = 0;
  TraceRecordSize(size);
  return size;
}

void FillTrace(int t) {
  CurrentTraceHeader.TraceNumber = t;
  CurrentTraceHeader.Distance = 0.05 * (t - 1);
  // Samples are counted from 1, and element 0 is left alone. The remainder lies in 0 to 20000, so
  // the values stay within -7500 and 7500: t = 1, s = 1 gives (48 - 10000) * 0.75 = -7464.
  for (int s = 1; s <= kSamples; ++s) TraceData[size_t(s)] = float((t * 31 + s * 17) % 20001 - 10000) * 0.75f;
}

// Writes the profile with the program's writer; false on any failure.
bool WriteProfile(const std::string& name, int32_t size) {
  RecordFile f;
  if (!f.Open(name, size, RecordFileMode::Create)) return false;
  bool failed = false;
  for (int t = 1; t <= kTraces && !failed; ++t) {
    // Only the number changes from record to record. Samples and distance stay as the last
    // FillTrace call left them, so callers fill the trace once beforehand.
    CurrentTraceHeader.TraceNumber = t;
    WriteTraceRecord(f, TraceData, CurrentTraceHeader, kSamples, name, size, failed);
  }
  f.Close();
  // IoResult is looked at after Close, so an error still recorded in the file object at that point
  // also makes the run fail.
  return !failed && f.IoResult == 0;
}

// The names outlive the call, so each layout's file is written once per process. The array has
// room for codes 0 to 3. A later call returns without touching the global layout, which is why
// callers run UseLayout themselves.
const std::string& InputFile(int code) {
  static std::string names[4];
  if (names[code].empty()) {
    int32_t size = UseLayout(code);
    names[code] = Folder().File("IN" + std::to_string(code) + ".DAT");
    FillTrace(1);
    WriteProfile(names[code], size);
  }
  return names[code];
}

void ReadTraceRecords(benchmark::State& state) {
  const int code = int(state.range(0));
  const std::string& name = InputFile(code);
  const int32_t size = UseLayout(code);
  for (auto _ : state) {
    RecordFile f;
    if (!f.Open(name, size, RecordFileMode::Read)) {
      state.SkipWithError("cannot open the input");
      break;
    }
    // The call names no record, so the traces come in file order from the position kept in f.
    // Opening the file again in each iteration starts over at the first trace.
    for (int t = 0; t < kTraces; ++t) {
      if (!ReadTraceRecord(f, TraceData, kSamples)) {
        state.SkipWithError("short read");
        break;
      }
    }
    benchmark::DoNotOptimize(TraceData[kSamples]);
  }
  // The iteration count is widened first, so the whole product is formed in 64 bits.
  state.SetBytesProcessed(int64_t(state.iterations()) * kTraces * size);
}

void PlainReadWholeFile(benchmark::State& state) { bench::PlainReadWholeFile(state, InputFile(int(state.range(0)))); }

void PlainPreadPerRecord(benchmark::State& state) {
  const int code = int(state.range(0));
  const std::string& name = InputFile(code);
  const int32_t size = UseLayout(code);
  std::vector<uint8_t> buffer(static_cast<size_t>(size));
  for (auto _ : state) {
    int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
      state.SkipWithError("cannot open the input");
      break;
    }
    for (int t = 0; t < kTraces; ++t) {
      // The offset is computed in 64 bits before the conversion to off_t. Anything but a full
      // record, an error's -1 included, counts as a short read.
      if (::pread(fd, buffer.data(), size_t(size), off_t(int64_t(t) * size)) != size) {
        state.SkipWithError("short read");
        break;
      }
    }
    benchmark::DoNotOptimize(buffer.data());
    ::close(fd);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * kTraces * size);
}

void WriteTraceRecords(benchmark::State& state) {
  const int code = int(state.range(0));
  const bool checkDisk = state.range(1) != 0;
  const int32_t size = UseLayout(code);
  const std::string name = Folder().File("OUT" + std::to_string(code) + ".DAT");
  // WriteProfile replaces the trace number 7, but the distance 0.05 * 6 = 0.3 and the samples go
  // into every record.
  FillTrace(7);
  // Has to follow UseLayout, which sets this to 0.
  GlobalSettings.CheckDiskSpaceSetting = checkDisk ? 1 : 0;
  for (auto _ : state) {
    if (!WriteProfile(name, size)) {
      state.SkipWithError("write failed");
      break;
    }
  }
  // The setting is global, so it is cleared again for whatever runs next, also after a failed
  // write.
  GlobalSettings.CheckDiskSpaceSetting = 0;
  state.SetBytesProcessed(int64_t(state.iterations()) * kTraces * size);
}

void PlainWriteWholeFile(benchmark::State& state) {
  const int code = int(state.range(0));
  const int32_t size = UseLayout(code);
  bench::PlainWriteWholeFile(state, Folder().File("PLAIN" + std::to_string(code) + ".DAT"), size_t(kTraces) * size_t(size));
}

void PlainPwritePerRecord(benchmark::State& state) {
  const int code = int(state.range(0));
  const int32_t size = UseLayout(code);
  const std::string name = Folder().File("PLAIN" + std::to_string(code) + ".DAT");
  // The round brackets matter: they ask for `size` bytes of value 0x5A, where braces would make a
  // list of two elements.
  std::vector<uint8_t> buffer(size_t(size), 0x5A);
  for (auto _ : state) {
    // PlainWriteWholeFile uses the same file name. O_TRUNC empties the file, so each iteration has
    // to extend it from zero length.
    int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
      state.SkipWithError("cannot create the output");
      break;
    }
    for (int t = 0; t < kTraces; ++t) {
      if (::pwrite(fd, buffer.data(), size_t(size), off_t(int64_t(t) * size)) != size) {
        state.SkipWithError("short write");
        break;
      }
    }
    ::close(fd);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * kTraces * size);
}

}  // namespace

BENCHMARK(ReadTraceRecords)->ArgName("layout")->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainReadWholeFile)->ArgName("layout")->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainPreadPerRecord)->ArgName("layout")->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);
BENCHMARK(WriteTraceRecords)
    ->ArgNames({"layout", "diskcheck"})
    ->Args({2, 0})
    ->Args({3, 0})
    ->Args({2, 1})
    ->Args({3, 1})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(PlainWriteWholeFile)->ArgName("layout")->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainPwritePerRecord)->ArgName("layout")->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);
