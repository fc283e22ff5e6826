// Taking trace positions from outside files: the 10,000 x 1,024 profile
// rewritten from a 10,000-line GPS table beside a plain copy of the same file
// (one large read, one large write), and a 1,000,000-line NMEA log read into
// its point list beside gpsbabel reading the same log, all in the same run.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "core/GpsTableFiles.h"
#include "core/GpsTimeTracks.h"
#include "core/PositionInterpolationService.h"
#include "geometry/CorePositionInterpolation.h"
#include "state/GlobalSettings.h"

// Generates a GPS table and an NMEA log on first use and times the readers that take them. Both
// generators keep their file name in a function-local static, so each file is written once per
// process and shared by the cases that need it. The two rewrite cases differ just in the global
// interpolation service, which is installed before the timing loop and cleared after it. Each case
// reports bytes per second from the size of its input file, so the rates within a group can be
// compared. A failure skips the case instead of giving a time.
extern char** environ;

namespace {

namespace fs = std::filesystem;
constexpr int kTableLines = 10000;
constexpr int kLogLines = 1000000;

// The member's own rewrite, without the gap interpolation that follows it.
class NoInterpolation : public PositionInterpolationService {
 public:
  void InterpolateTraceHeaderCoordinates(const std::string&, bool, bool, bool, bool& Error, int32_t,
                                         const std::vector<uint8_t>&) override {
    // Error is the result handed back to the caller, so it is cleared to report success although
    // nothing was interpolated.
    Error = false;
  }
};

const std::string& GpsTable() {
  static const std::string name = [] {
    const std::string file = bench::Folder().File("LINE.UTM");
    std::ofstream out(file, std::ios::binary);
    char line[96];
    for (int t = 1; t <= kTableLines; ++t) {
      // The third column is a sawtooth that restarts every 500 lines: t = 499 gives 600004.990, t
      // = 500 gives 600000.000.
      std::snprintf(line, sizeof line, "%d %.3f %.3f %.2f\r\n", t, 5300000 + 0.05 * t, 600000 + 0.01 * (t % 500),
                    400 + 0.001 * t);
      out << line;
    }
    // The stream is local to the lambda, so it is flushed and closed before a caller gets the
    // name.
    return file;
  }();
  return name;
}

// GGA sentences with checksums, one fix every 0.1 s.
const std::string& NmeaLog() {
  static const std::string name = [] {
    const std::string file = bench::Folder().File("TRACK.NMEA");
    std::ofstream out(file, std::ios::binary);
    char body[128], line[140];
    for (int k = 0; k < kLogLines; ++k) {
      // A day has 864,000 tenths of a second, so the clock returns to 00:00:00.0 at k = 864000 and
      // the log crosses midnight once.
      const int tenths = k % 864000;
      // For k = 36615 the time is 010101.5, the latitude 4703.6615, the longitude 00805.6305 and
      // the height 461.5.
      std::snprintf(body, sizeof body, "$GPGGA,%02d%02d%02d.%d0,47%02d.%04d,N,008%02d.%04d,E,1,08,0.9,%.1f,M,46.9,M,,",
                    tenths / 36000, tenths / 600 % 60, tenths / 10 % 60, tenths % 10, k / 10000 % 60, k % 10000,
                    k / 7000 % 60, (k * 7) % 10000, 400 + 0.1 * (k % 1000));
      unsigned sum = 0;
      // The NMEA checksum is the XOR of the characters between '$' and '*', hence the start at
      // body + 1.
      for (const char* c = body + 1; *c; ++c) sum ^= static_cast<unsigned char>(*c);
      std::snprintf(line, sizeof line, "%s*%02X\r\n", body, sum);
      out << line;
    }
    return file;
  }();
  return name;
}

void PlainCopy(benchmark::State& state) {
  const std::string& input = bench::LineProfile();
  const std::string copy = bench::Folder().File("COPY.DAT");
  const size_t bytes = size_t(fs::file_size(input));
  std::vector<uint8_t> block(bytes);
  // An untimed read first, so that the first timed iteration does not stand out by loading the
  // file from disk.
  bench::ReadWholeFile(input, block.data(), bytes);
  for (auto _ : state) {
    if (!bench::ReadWholeFile(input, block.data(), bytes) || !bench::WriteWholeBlock(copy, block.data(), bytes)) {
      state.SkipWithError("copy failed");
      break;
    }
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}

void Rewrite(benchmark::State& state, bool interpolate) {
  const std::string& profile = bench::LineProfile();
  const std::string& table = GpsTable();
  GlobalSettings.CheckDiskSpaceSetting = 0;
  GlobalSettings.CommentMarkerUpdateGPSSetting = 0;
  NoInterpolation none;
  if (interpolate)
    InstallCorePositionInterpolation();
  else
    SetPositionInterpolationService(&none);
  for (auto _ : state) {
    // Starts as true, so an iteration counts as good only if the import clears it.
    bool failed = true;
    ImportGpsTableFile(failed, profile, table, 0, false, kGpsTableWsktrans, false);
    if (failed) {
      state.SkipWithError("rewrite failed");
      break;
    }
  }
  // The service may point to the local object none, so it has to be unset before this function
  // returns; the break above also comes through here.
  SetPositionInterpolationService(nullptr);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(fs::file_size(profile)));
}

void GpsTableRewrite(benchmark::State& state) { Rewrite(state, false); }
void GpsTableRewriteAndInterpolation(benchmark::State& state) { Rewrite(state, true); }

void NmeaLogPoints(benchmark::State& state) {
  const std::string& log = NmeaLog();
  std::vector<GpsTimePoint> points;
  for (auto _ : state) {
    // The exact count fails a reader that drops lines, and also one that appends to the list: a
    // second iteration would then hold 2,000,000 points.
    if (ReadGpsTimeLog(log, kGpsTimesNmea, false, false, points) != GpsLogResult::Read || points.size() != kLogLines) {
      state.SkipWithError("log not read");
      break;
    }
    benchmark::DoNotOptimize(points.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(fs::file_size(log)));
  state.counters["lines"] = kLogLines;
}

// gpsbabel reads the same log and writes its points nowhere.
void GpsbabelReadsNmeaLog(benchmark::State& state) {
  const std::string& log = NmeaLog();
  // GGA sentences carry a time but no day, so the date is given as an option.
  std::vector<std::string> args = {"gpsbabel", "-t", "-i", "nmea,date=20200101", "-f", log,
                                   "-o", "unicsv", "-F", "/dev/null"};
  std::vector<char*> argv;
  // The pointers refer to the strings in args, which must stay unchanged while argv is in use.
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (auto _ : state) {
    pid_t pid = 0;
    int status = 0;
    // posix_spawnp returns an error number, not -1, and waitpid runs only after a successful
    // start. The time includes starting the process.
    if (posix_spawnp(&pid, "gpsbabel", nullptr, nullptr, argv.data(), environ) != 0 || waitpid(pid, &status, 0) < 0 ||
        !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("gpsbabel failed");
      break;
    }
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(fs::file_size(log)));
  state.counters["lines"] = kLogLines;
}

}  // namespace

BENCHMARK(PlainCopy)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(GpsTableRewrite)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(GpsTableRewriteAndInterpolation)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(NmeaLogPoints)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
// Real time matters here: the work is done in a child process, whose CPU time is not part of this
// process's own.
BENCHMARK(GpsbabelReadsNmeaLog)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
