#pragma once
// Shared by the benchmarks: a scratch folder removed at exit and the plain
// references every profile benchmark reports beside its own figures. The
// reference is the limit: the whole file in one read into one block, or the
// whole block in one write, so as few system calls as the kernel allows.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <QApplication>
#include <QProcess>
#include <QString>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <system_error>
#include <vector>

#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "core/TraceFile.h"
#include "platform/ProcessRunner.h"
#include "state/GlobalSettings.h"
#include "state/ProfileState.h"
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

// The whole file into `block` (`bytes` long) with one pread; the loop only
// finishes a short read.
inline bool ReadWholeFile(const std::string& name, uint8_t* block, size_t bytes) {
  int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  size_t done = 0;
  while (done < bytes) {
    ssize_t n = ::pread(fd, block + done, bytes - done, off_t(done));
    if (n <= 0) break;
    done += size_t(n);
  }
  ::close(fd);
  return done == bytes;
}

// `bytes` from `block` into a new (or truncated) file with one pwrite; the
// loop only finishes a short write.
inline bool WriteWholeBlock(const std::string& name, const uint8_t* block, size_t bytes) {
  int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  size_t done = 0;
  while (done < bytes) {
    ssize_t n = ::pwrite(fd, block + done, bytes - done, off_t(done));
    if (n <= 0) break;
    done += size_t(n);
  }
  return ::close(fd) == 0 && done == bytes;
}

// The read limit: the whole file into one block per iteration. The block is
// allocated and touched, and the file read once, before the timing: faulting
// in fresh pages costs several times the read itself, and so does the first
// pass in a process; neither is the I/O the limit stands for.
inline void PlainReadWholeFile(benchmark::State& state, const std::string& name) {
  std::error_code ec;
  const size_t bytes = size_t(std::filesystem::file_size(name, ec));
  std::vector<uint8_t> block(ec ? 0 : bytes);
  if (ec || !ReadWholeFile(name, block.data(), bytes)) {
    state.SkipWithError("cannot read the input");
    return;
  }
  for (auto _ : state) {
    if (!ReadWholeFile(name, block.data(), bytes)) {
      state.SkipWithError("short read");
      break;
    }
    benchmark::DoNotOptimize(block.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}

// The write limit: `bytes` already in memory into a fresh file per iteration,
// after one untimed write for the same reason.
inline void PlainWriteWholeFile(benchmark::State& state, const std::string& name, size_t bytes) {
  const std::vector<uint8_t> block(bytes, 0x5A);
  if (!WriteWholeBlock(name, block.data(), bytes)) {
    state.SkipWithError("cannot write the output");
    return;
  }
  for (auto _ : state) {
    if (!WriteWholeBlock(name, block.data(), bytes)) {
      state.SkipWithError("short write");
      break;
    }
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}

// The copy limit: the file's bytes read whole and written whole into a new
// file per iteration, after one untimed copy.
inline void PlainCopyWholeFile(benchmark::State& state, const std::string& name) {
  const size_t bytes = size_t(std::filesystem::file_size(name));
  std::vector<uint8_t> block(bytes);
  const std::string copy = Folder().File("COPY.BIN");
  if (!ReadWholeFile(name, block.data(), bytes) || !WriteWholeBlock(copy, block.data(), bytes)) {
    state.SkipWithError("cannot copy");
    return;
  }
  for (auto _ : state) {
    if (!ReadWholeFile(name, block.data(), bytes) || !WriteWholeBlock(copy, block.data(), bytes)) {
      state.SkipWithError("short copy");
      break;
    }
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}

// The reference of a processing run: per iteration the whole input read into
// one block and the block written to a new file `out` (the one of the run
// before removed untimed). Returns the mean seconds of an iteration.
inline double PlainReadWriteRuns(benchmark::State& state, const std::string& input, size_t bytes,
                                 const std::string& out) {
  std::vector<uint8_t> block(bytes);
  ReadWholeFile(input, block.data(), bytes);
  WriteWholeBlock(out, block.data(), bytes);
  double total = 0;
  for (auto _ : state) {
    std::filesystem::remove(out);
    const auto t0 = std::chrono::steady_clock::now();
    if (!ReadWholeFile(input, block.data(), bytes) || !WriteWholeBlock(out, block.data(), bytes)) {
      state.SkipWithError("short read or write");
      break;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    state.SetIterationTime(seconds);
    total += seconds;
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes) * 2);
  return total / double(std::max<int64_t>(state.iterations(), 1));
}

// Runs a reference script of bench/ with Debian's Python; it writes lines of
// "name seconds" to `out`, which land in `times`. False when it failed.
inline bool RunReferenceScript(const std::string& script, const std::vector<std::string>& args,
                               const std::string& out, std::map<std::string, double>& times) {
  std::vector<std::string> all = {(std::filesystem::path(VORLEN_BENCH_DIR) / script).string()};
  all.insert(all.end(), args.begin(), args.end());
  all.push_back(out);
  if (CurrentProcessRunner().runAndWait("/usr/bin/python3", all, {}).Failed()) return false;
  std::ifstream f(out);
  std::string name;
  double seconds = 0;
  while (f >> name >> seconds) times[name] = seconds;
  return true;
}

// The seconds a reference script of bench/ prints (python3 SCRIPT ARGS: the
// median of its runs in one warm process, bench/reference_timing.py). The
// script runs once per benchmark process; every later ask, a repetition's
// say, gets the same figure. 0 when it could not be run.
inline double PrintedReferenceSeconds(const std::string& script, const std::vector<std::string>& args) {
  static std::map<std::vector<std::string>, double> seconds;
  std::vector<std::string> key{script};
  key.insert(key.end(), args.begin(), args.end());
  if (const auto known = seconds.find(key); known != seconds.end()) return known->second;
  QStringList arguments{QString::fromStdString((std::filesystem::path(VORLEN_BENCH_DIR) / script).string())};
  for (const std::string& a : args) arguments << QString::fromStdString(a);
  QProcess python;
  python.start("/usr/bin/python3", arguments);
  double value = 0;
  if (python.waitForFinished(1800000) && python.exitStatus() == QProcess::NormalExit && python.exitCode() == 0)
    value = python.readAllStandardOutput().trimmed().toDouble();
  return seconds[key] = value > 0 ? value : 0;
}

// A reference timed elsewhere: `seconds` as the time of every iteration.
inline void ReportReferenceSeconds(benchmark::State& state, double seconds, const std::string& what) {
  if (seconds <= 0) return state.SkipWithError((what + " could not be run").c_str());
  for (auto _ : state) state.SetIterationTime(seconds);
}

// A reference timed inside Python: bench/`script` FILE REPEATS prints the
// median seconds of REPEATS runs in its process.
inline void PythonTimedReference(benchmark::State& state, const std::string& script, const std::string& file,
                                 const std::string& repeats) {
  ReportReferenceSeconds(state, PrintedReferenceSeconds(script, {file, repeats}), script);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(std::filesystem::file_size(file)));
}

// Writes a raw profile of `traces` x `samples` in layout `formatCode` (2 by
// default; 0.05 m, 0.1 ns) with its header, through the program's own writers.
// Trace t lies at Distance(t) when given, else at 0.05 (t - 1).
// Header, when given, fills further fields of trace t's header.
inline bool WriteBenchProfile(const std::string& name, int traces, int samples, int formatCode = 2,
                              const std::function<double(int)>& Distance = nullptr,
                              const std::function<void(int, TTraceRecordWithSamples&)>& Header = nullptr) {
  ResetProgramState();
  GlobalSettings.CheckDiskSpaceSetting = 0;
  Profile.DataFormatCode = formatCode;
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
    CurrentTraceHeader.Distance = Distance ? Distance(t) : 0.05 * (t - 1);
    if (Header) Header(t, CurrentTraceHeader);
    for (int s = 1; s <= samples; ++s) TraceData[size_t(s)] = float((t * 31 + s * 17) % 4001 - 2000);
    WriteTraceRecord(f, TraceData, CurrentTraceHeader, samples, name, size, failed);
  }
  if (!f.Close()) failed = true;
  Files.OutputHeaderFileName = HeaderFileNameFromDataName(name);
  WriteParameterFile(false);
  return !failed;
}

// The 10,000 x 1,024 profile of the 2D benchmarks, written once per run.
inline const std::string& LineProfile() {
  static const std::string name = [] {
    const std::string file = Folder().File("LINE.DAT");
    WriteBenchProfile(file, 10000, 1024);
    return file;
  }();
  return name;
}

// The application of the benchmarks that make windows, without a screen.
inline QApplication& OffscreenApplication() {
  static int argc = 1;
  static char name[] = "bench";
  static char* argv[] = {name, nullptr};
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static QApplication app(argc, argv);
  return app;
}

}  // namespace bench
