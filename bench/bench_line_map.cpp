// The line map of the interactive line choice drawn from the trace headers of
// 100 lines of 10,000 traces x 1,024 samples, beside a plain read of those
// headers (one pread of the header bytes of each record), once with the
// trace-header tables read afresh and once from the tables kept by file time.
#include <QImage>
#include <filesystem>

#include "BenchSupport.h"
#include "geometry/LineMap.h"
#include "platform/BinaryIO.h"
#include "state/LineChoiceState.h"

namespace {

constexpr int kLines = 100, kTraces = 10000, kSamples = 1024;

// 100 names of one file: every name is a line of its own to the map.
const std::vector<std::string>& LineFiles() {
  static const std::vector<std::string> names = [] {
    std::filesystem::create_directories(bench::Folder().Root() / "rohdata");
    const std::string first = bench::Folder().File("rohdata/L000.DAT");
    bench::WriteBenchProfile(first, kTraces, kSamples, 2, nullptr, [](int t, TTraceRecordWithSamples& h) {
      h.ReceiverX = 1000 + 0.05 * t;
      h.ReceiverY = 2000 + 0.01 * t;
    });
    // The map takes lines that run in its plane.
    Profile.ProfileDirectionAxis = "X";
    Profile.ProfileConstantAxis = "Y";
    Profile.EndX = 500;
    WriteParameterFile(false);
    std::vector<std::string> all{first};
    for (int i = 1; i < kLines; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "rohdata/L%03d", i);
      const std::string data = bench::Folder().File(std::string(name) + ".DAT");
      std::filesystem::create_hard_link(first, data);
      std::filesystem::create_hard_link(HeaderFileNameFromDataName(first), HeaderFileNameFromDataName(data));
      all.push_back(data);
    }
    return all;
  }();
  return names;
}

void Redraw(benchmark::State& state, bool cached) {
  bench::OffscreenApplication();
  LineFiles();
  ResetProgramState();
  Dirs.ProjectDirectory = bench::Folder().Root().string();
  QImage image(800, 600, QImage::Format_RGB32);
  LineChoiceState& s = LineChoice;
  s.ListRawData = true;
  s.UseTraceHeaderCoordinates = true;
  s.MapMarginLeft = 40;
  s.MapMarginBottom = 50;
  s.MapImageWidth = 800;
  s.MapImageHeight = 600;
  ListLines(s, true);
  if (s.ListedLineCount != kLines) state.SkipWithError("lines not listed");
  for (auto _ : state) {
    if (!cached) ClearLineTraceTables();
    UpdateLineMapGeometry(s, false, "X", "Y");
    RedrawLineMap(s, image);
    benchmark::DoNotOptimize(image.bits());
  }
}

void BM_LineMapRedrawReadingTraceHeaders(benchmark::State& state) { Redraw(state, false); }
BENCHMARK(BM_LineMapRedrawReadingTraceHeaders)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LineMapRedrawKeptTables(benchmark::State& state) { Redraw(state, true); }
BENCHMARK(BM_LineMapRedrawKeptTables)->Unit(benchmark::kMillisecond)->UseRealTime();

// The reference: the receiver coordinates of every record of every line by
// one pread of its header bytes.
void BM_PlainReadOfTheHeaders(benchmark::State& state) {
  const std::vector<std::string>& files = LineFiles();
  const int64_t record = TraceRecordSizeFor(2, kSamples);
  uint8_t header[156];
  for (auto _ : state) {
    double sum = 0;
    for (const std::string& f : files) {
      const int fd = ::open(f.c_str(), O_RDONLY | O_CLOEXEC);
      for (int64_t k = 0; k < kTraces; ++k) {
        if (::pread(fd, header, sizeof header, off_t(k * record)) != ssize_t(sizeof header)) break;
        sum += le::getF64(header, 70) + le::getF64(header, 78);
      }
      ::close(fd);
    }
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_PlainReadOfTheHeaders)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
