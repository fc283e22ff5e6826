// Pick exports at their sizes: the column export of 1,048,576 picks with shot
// and receiver coordinates from the trace headers of a 100,000-trace profile,
// beside a plain read of those headers (one pread per trace) and snprintf of
// the same numbers; and the GN migration of one class of 10,000 picks over
// 65,000 borehole axis points, beside the vectorised numpy search of the
// independent check script (run once, its own timing reported as a counter).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>

#include "BenchSupport.h"
#include "picking/GNMigration.h"
#include "picking/PickAsciiExport.h"
#include "state/PickExportState.h"
#include "state/PickState.h"
#include "state/ProfileState.h"
#include "state/TraceBuffers.h"

namespace {

constexpr int kTraces = 100000;
constexpr int kSamples = 128;
constexpr int kPicksPerTrace = kMaxPicks / kTraces + 1;

// A format-3 profile whose trace headers carry shot and receiver coordinates.
const std::string& CoordinateProfile() {
  static const std::string name = [] {
    const std::string file = bench::Folder().File("COORD.DAT");
    ResetProgramState();
    Profile.DataFormatCode = 3;
    Profile.NumberOfSamples = kSamples;
    Profile.NumberOfTraces = kTraces;
    Profile.TraceIncrement = 0.05f;
    Profile.TimeIncrement = 0.1f;
    Profile.DistanceDimension = "METER";
    Profile.TimeDimension = "ns";
    int32_t size = 0;
    TraceRecordSize(size);
    RecordFile f;
    bool failed = !f.Open(file, size, RecordFileMode::Create);
    for (int t = 1; t <= kTraces && !failed; ++t) {
      CurrentTraceHeader.TraceNumber = t;
      CurrentTraceHeader.Distance = 0.05 * (t - 1);
      CurrentTraceHeader.ShotX = 512000.25 + 0.05 * t;
      CurrentTraceHeader.ShotY = 5801000.5 + 0.01 * t;
      CurrentTraceHeader.ShotZ = 35.125;
      CurrentTraceHeader.ReceiverX = 512001.25 + 0.05 * t;
      CurrentTraceHeader.ReceiverY = 5801000.75 + 0.01 * t;
      CurrentTraceHeader.ReceiverZ = 34.5;
      WriteTraceRecord(f, TraceData, CurrentTraceHeader, kSamples, file, size, failed);
    }
    f.Close();
    return file;
  }();
  return name;
}

// 1,048,576 picks in trace order, about ten per trace.
const TPickList& ManyPicks() {
  static const TPickList list = [] {
    TPickList l;
    l.Picks.resize(size_t(kMaxPicks));
    for (int32_t j = 0; j < kMaxPicks; ++j) {
      TPickRecord& p = l.Picks[size_t(j)];
      p.TraceNumber = j / kPicksPerTrace + 1;
      p.Distance = 0.05 * (p.TraceNumber - 1);
      p.Time = 10 + (j % kPicksPerTrace) * 3.5;
      p.Amplitude = float(j % 2000) - 1000;
      p.Code = j % 7;
    }
    return l;
  }();
  return list;
}

void BM_ColumnExportWithCoordinates(benchmark::State& state) {
  const std::string data = CoordinateProfile();
  Dirs.ProjectDirectory = bench::Folder().Root().string();
  std::filesystem::create_directories(bench::Folder().Root() / "ASCII");
  TAsciiExportOptions o;
  o.Format = kExportColumns;
  o.ShotReceiverXYZ = true;
  o.Amplitudes = true;
  o.PickCodes = true;
  o.Sort = true;
  TPickList list = ManyPicks();
  for (auto _ : state) {
    bool failed = true;
    TExportListing listing;
    ExportPicksToAscii(kMaxPicks, list, failed, "COLUMNS", data, o, listing);
    if (failed) state.SkipWithError("export failed");
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kMaxPicks);
}

// The reference: the same headers read with one pread each and the same
// numbers printed with snprintf into one block written at once.
void BM_PlainHeaderReadAndSnprintf(benchmark::State& state) {
  const std::string data = CoordinateProfile();
  const TPickList& list = ManyPicks();
  const size_t recordSize = 158 + 4 * kSamples;
  const std::string out = bench::Folder().File("PLAIN.PCK");
  std::vector<char> text;
  for (auto _ : state) {
    const int fd = ::open(data.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
      state.SkipWithError("cannot open the profile");
      break;
    }
    text.clear();
    uint8_t header[158];
    double c[6] = {};
    int32_t last = 0;
    char line[256];
    for (const TPickRecord& p : list.Picks) {
      if (p.TraceNumber != last) {
        last = p.TraceNumber;
        if (::pread(fd, header, sizeof header, off_t(p.TraceNumber - 1) * off_t(recordSize)) != off_t(sizeof header))
          break;
        std::memcpy(&c[2], header + 38, 8);  // shot z
        std::memcpy(&c[0], header + 54, 8);  // shot x, y
        std::memcpy(&c[1], header + 62, 8);
        std::memcpy(&c[3], header + 70, 8);  // receiver x, y
        std::memcpy(&c[4], header + 78, 8);
        std::memcpy(&c[5], header + 102, 8);  // receiver z
      }
      const int n = std::snprintf(line, sizeof line,
                                  "%10.3f %10.3f %.6f %.6f %14.6f %.6f %.6f %14.6f %12.6f %10.4f %12.5f%8d\r\n",
                                  p.Distance, 0.0, c[0], c[1], c[2], c[3], c[4], c[5], p.Time, 0.0,
                                  double(p.Amplitude), p.Code);
      text.insert(text.end(), line, line + n);
    }
    ::close(fd);
    bench::WriteWholeBlock(out, reinterpret_cast<const uint8_t*>(text.data()), text.size());
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kMaxPicks);
}

// A borehole of 65,000 axis points, inclined and turning slowly, and a
// reflector beside it picked on every 6.5th axis point.
struct MigrationCase {
  TGNAxis axis;
  std::vector<TGNClassPick> picks;
  TGNClassSettings settings;
};

const MigrationCase& Migration() {
  static const MigrationCase c = [] {
    MigrationCase m;
    std::mt19937 random(3);
    std::uniform_real_distribution<double> jitter(-1, 1);
    for (int i = 0; i < kMaxGNAxisPoints; ++i) {
      const double p = i * 0.1;
      m.axis.Position.push_back(p);
      m.axis.X.push_back(100 + 0.6 * p + 5 * std::sin(p / 500));
      m.axis.Y.push_back(200 + 0.8 * p);
      m.axis.Z.push_back(-0.02 * p);
    }
    for (int k = 0; k < 10000; ++k) {
      TGNClassPick pick;
      pick.AxisIndex = int32_t(k * 6.5);
      pick.Offset = 0.5;
      pick.Time = 60 + 20 * std::sin(k / 300.0) + jitter(random);
      pick.Code = k;
      m.picks.push_back(pick);
    }
    m.settings.Angle = 30;
    m.settings.Velocity = 0.1;
    m.settings.StopCriterion = 500;
    return m;
  }();
  return c;
}

void BM_GNMigrationClass(benchmark::State& state) {
  const MigrationCase& m = Migration();
  size_t kept = 0;
  for (auto _ : state) {
    const std::vector<TGNPoint> points = MigrateGNClass(m.axis, m.picks, m.settings);
    kept = points.size();
    benchmark::DoNotOptimize(points.data());
  }
  state.counters["kept"] = double(kept);
}

// The numpy version times its own search once; its seconds are reported.
void BM_GNMigrationNumpyReference(benchmark::State& state) {
  const MigrationCase& m = Migration();
  const std::string input = bench::Folder().File("gnmig.bin");
  {
    std::vector<double> v = {double(m.axis.Size()), double(m.picks.size()), m.settings.Velocity,
                             double(m.settings.Angle)};
    for (size_t i = 0; i < m.axis.Size(); ++i) v.insert(v.end(), {m.axis.X[i], m.axis.Y[i], m.axis.Z[i]});
    for (const TGNClassPick& p : m.picks) v.insert(v.end(), {double(p.AxisIndex), p.Offset, p.Time});
    std::ofstream(input, std::ios::binary).write(reinterpret_cast<const char*>(v.data()), std::streamsize(v.size() * 8));
  }
  const std::string script =
      (std::filesystem::path(VORLEN_BENCH_DIR).parent_path() / "tests/scripts/pick_export_check.py").string();
  double seconds = 0, kept = 0;
  for (auto _ : state) {
    QProcess python;
    python.start("/usr/bin/python3", {QString::fromStdString(script), "gnmig-time", QString::fromStdString(input)});
    if (!python.waitForFinished(-1) || python.exitCode() != 0) {
      state.SkipWithError("the numpy search did not run");
      break;
    }
    const QJsonObject answer = QJsonDocument::fromJson(python.readAllStandardOutput()).object();
    seconds = answer["seconds"].toDouble();
    kept = answer["kept"].toDouble();
    state.SetIterationTime(seconds);
  }
  state.counters["numpy_seconds"] = seconds;
  state.counters["kept"] = kept;
}

}  // namespace

BENCHMARK(BM_ColumnExportWithCoordinates)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_PlainHeaderReadAndSnprintf)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_GNMigrationClass)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_GNMigrationNumpyReference)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
