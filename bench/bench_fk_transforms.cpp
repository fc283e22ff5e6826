// The 2D f-k transforms and Stolt migration of a 4,096-trace x 1,024-sample
// window beside FFTW's single-precision real 2D pair of the same size
// (real-to-complex forward, complex-to-real inverse) in the same run. The
// pair is timed as the steps use it: the forward transform of the samples
// and the inverse that keeps the real part. Each figure reports the peak
// resident memory of the process and the size of its work buffer.
#include <sys/resource.h>

#include <cmath>
#include <vector>

#include "BenchSupport.h"
#include "processing/FKTransforms.h"
#include "processing/StoltMigration.h"
#include "state/CurrentStep.h"
#include "state/TransformBuffers.h"
#include "state/TraceBuffers.h"

#ifdef VORLEN_HAVE_FFTW
#include "FftwRealPair.h"
#endif

namespace {

constexpr int kTraces = 4096, kSamples = 1024;

void ReportMemory(benchmark::State& state, size_t bufferBytes) {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  state.counters["peak_MiB"] = double(u.ru_maxrss) / 1024.0;
  state.counters["buffer_MiB"] = double(bufferBytes) / (1024.0 * 1024.0);
}

void FillWindow(TTransformArray& a) {
  a.Rows = kSamples;
  a.Columns = 2 * kTraces;
  a.Values.assign(1 + size_t(kSamples) * 2 * kTraces, 0.0f);
  for (int t = 1; t <= kSamples; ++t)
    for (int k = 1; k <= kTraces; ++k) a.At(t, 2 * k - 1) = float((k * 31 + t * 17) % 4001 - 2000);
}

void BM_FKTransform2DForwardInverse(benchmark::State& state) {
  bench::OffscreenApplication();
  TTransformArray& a = Transform.TransformArray;
  FillWindow(a);
  for (auto _ : state) {
    float largest = 0;
    bool stop = false;
    FKTransform2D(largest, kTraces, kSamples, a, stop);
    FKInverseTransform2DRealPart(largest, kTraces, kSamples, a, stop);
    benchmark::DoNotOptimize(a.Values.data());
  }
  ReportMemory(state, a.Values.size() * sizeof(float));
  a = TTransformArray{};
}
BENCHMARK(BM_FKTransform2DForwardInverse)->Unit(benchmark::kMillisecond)->UseRealTime();

// Read, migrate, transform back and write the migrated window as a profile.
void BM_StoltMigration2DReadToWrite(benchmark::State& state) {
  bench::OffscreenApplication();
  const std::string input = bench::Folder().File("STOLT.DAT");
  const std::string output = bench::Folder().File("STOLT.01T");
  if (!bench::WriteBenchProfile(input, kTraces, kSamples, 3)) {
    state.SkipWithError("profile not written");
    return;
  }
  Files.DataFileNames[1] = input;
  CurrentStep.CurStepValue2 = 0.1f;
  size_t bytes = 0;
  for (auto _ : state) {
    float largest = 0, df = 0, dk = 0, dt = 0;
    int32_t nx = 0, nt = 0;
    bool stop = false;
    ReadProfileForFK(1, kTraces, 1, kSamples, largest, df, dk, dt, nx, nt, Transform.TransformArray, stop,
                     kFKReadMigration);
    MigrateFKSpectrum2D(nx, nt, dt, dk, df);
    FKInverseTransform2DRealPart(largest, nx, nt, Transform.TransformArray, stop);
    int32_t size = 0;
    TraceRecordSize(size);
    RecordFile f;
    bool failed = !f.Open(output, size, RecordFileMode::Create);
    const size_t stride = FKColumnBlockStride(kSamples);
    std::vector<float> block(1 + kColumnBlock * stride);
    for (int k0 = 1; k0 <= kTraces && !failed; k0 += kColumnBlock) {
      FKGatherColumnBlock(Transform.TransformArray, k0, kColumnBlock, block.data());
      for (int b = 0; b < kColumnBlock && !failed; ++b) {
        CurrentTraceHeader.TraceNumber = k0 + b;
        for (int t = 1; t <= kSamples; ++t) TraceData[size_t(t)] = block[1 + size_t(b) * stride + 2 * size_t(t - 1)];
        WriteTraceRecord(f, TraceData, CurrentTraceHeader, kSamples, output, size, failed);
      }
    }
    if (!f.Close() || failed || stop) state.SkipWithError("migration failed");
    bytes = Transform.TransformArray.Values.size() * sizeof(float);
  }
  ReportMemory(state, bytes);
  Transform.TransformArray = TTransformArray{};
}
BENCHMARK(BM_StoltMigration2DReadToWrite)->Unit(benchmark::kMillisecond)->UseRealTime();

#ifdef VORLEN_HAVE_FFTW
void BM_FFTW2DRealPair(benchmark::State& state) { ReportMemory(state, bench::FftwRealPairRuns(state, kTraces, kSamples)); }
BENCHMARK(BM_FFTW2DRealPair)->Unit(benchmark::kMillisecond)->UseRealTime();
#endif

}  // namespace
