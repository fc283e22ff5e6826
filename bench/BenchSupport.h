#pragma once
// Shared by the benchmarks: a scratch folder removed at exit and the plain
// reference read every profile benchmark reports beside its own figure.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "state/ProfileState.h"
#include "core/TraceFile.h"
#include "state/GlobalSettings.h"
#include "state/ProgramState.h"

namespace bench {

class BenchFolder {
 public:
  BenchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vorlen-bench-XXXXXX").string();
    if (mkdtemp(pattern.data())) root_ = pattern;
  }
  ~BenchFolder() {
    std::error_code ec;
    if (!root_.empty()) std::filesystem::remove_all(root_, ec);
  }
  const std::filesystem::path& Root() const { return root_; }
  std::string File(const std::string& name) const { return (root_ / name).string(); }

 private:
  std::filesystem::path root_;
};

inline BenchFolder& Folder() {
  static BenchFolder folder;
  return folder;
}

// Reads the whole file into a new block per iteration with pread.
inline void PlainReadIntoMemory(benchmark::State& state, const std::string& name) {
  const size_t bytes = std::filesystem::file_size(name);
  for (auto _ : state) {
    std::unique_ptr<uint8_t[]> block(new uint8_t[bytes]);
    int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    size_t done = 0;
    while (fd >= 0 && done < bytes) {
      ssize_t n = ::pread(fd, block.get() + done, bytes - done, off_t(done));
      if (n <= 0) break;
      done += size_t(n);
    }
    if (fd >= 0) ::close(fd);
    if (done != bytes) {
      state.SkipWithError("short read");
      break;
    }
    benchmark::DoNotOptimize(block.get());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}

// Writes a raw profile of `traces` x `samples` in layout 2 (0.05 m, 0.1 ns)
// with its header, through the program's own writers.
inline bool WriteBenchProfile(const std::string& name, int traces, int samples) {
  ResetProgramState();
  GlobalSettings.CheckDiskSpaceSetting = 0;
  Profile.DataFormatCode = 2;
  Profile.NumberOfSamples = uint16_t(samples);
  Profile.NumberOfTraces = traces;
  Profile.TraceIncrement = 0.05f;
  Profile.TimeIncrement = 0.1f;
  Profile.ProfileStart = 0;
  Profile.ProfileEnd = 0.05 * (traces - 1);
  Profile.TimeRange = 0.1f * float(samples);
  Profile.TimeDimension = "ns";
  Profile.DistanceDimension = "METER";
  int32_t size = 0;
  TraceRecordSize(size);
  RecordFile f;
  bool failed = !f.Open(name, size, RecordFileMode::Create);
  for (int t = 1; t <= traces && !failed; ++t) {
    CurrentTraceHeader.TraceNumber = t;
    CurrentTraceHeader.Distance = 0.05 * (t - 1);
    for (int s = 1; s <= samples; ++s) TraceData[size_t(s)] = float((t * 31 + s * 17) % 4001 - 2000);
    WriteTraceRecord(f, TraceData, CurrentTraceHeader, samples, name, size, failed);
  }
  if (!f.Close()) failed = true;
  Files.OutputHeaderFileName = HeaderFileNameFromDataName(name);
  WriteParameterFile(false);
  return !failed;
}

}  // namespace bench
