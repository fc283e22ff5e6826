// Writing 1,000 comment-marker rows into a 10,000 x 1,024 profile (a complete
// new file renamed over the old one), beside the plain copy of the same file.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "BenchSupport.h"
#include "core/CommentMarkerTable.h"
#include "import/GeometryInputAdapter.h"
#include "state/CommentMarkerState.h"
#include "state/ProfileState.h"

namespace {

using bench::Folder;

// The rows are global and this runs for each benchmark argument, so they are cleared first;
// otherwise the second run would write 2,000 rows.
void MarkerRowsSetUp(bool byDistance) {
  InstallGeometryInputAdapters();
  Dirs.ProjectDirectory = Folder().Root().string();
  CommentMarkers.Rows.clear();
  CommentMarkers.DistanceBased = byDistance;
  for (int k = 0; k < 1000; ++k) {
    // Every tenth trace from 1 to 9991, which stays within the 10,000 traces. The distance follows
    // from the trace at 0.05 each, so trace 11 lies at 0.5.
    const int trace = 1 + k * 10;
    CommentMarkers.Rows.push_back({trace, 1, 0.05f * float(trace - 1), "marker " + std::to_string(k % 50)});
  }
}

// Argument 1 selects markers by distance, 0 by trace. Each pass rewrites the file that the
// previous pass left behind.
void WriteMarkerRows(benchmark::State& state) {
  const std::string& line = bench::LineProfile();
  MarkerRowsSetUp(state.range(0) == 1);
  for (auto _ : state) {
    if (!WriteMarkersIntoDataFile(line)) {
      state.SkipWithError("marker write failed");
      break;
    }
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(std::filesystem::file_size(line)));
}
BENCHMARK(WriteMarkerRows)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void MarkerRowsPlainCopy(benchmark::State& state) { bench::PlainCopyWholeFile(state, bench::LineProfile()); }
BENCHMARK(MarkerRowsPlainCopy)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
