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
#include <fftw3.h>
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
// The reference: FFTW's real-to-complex 2D transform of the window and its
// complex-to-real inverse, out of place, plans measured beforehand, with
// the 1/N scaling our transforms do inside their passes.
void BM_FFTW2DRealPair(benchmark::State& state) {
  const size_t n = size_t(kTraces) * kSamples, half = size_t(kSamples) * (kTraces / 2 + 1);
  float* samples = fftwf_alloc_real(n);
  fftwf_complex* spectrum = fftwf_alloc_complex(half);
  fftwf_plan forward = fftwf_plan_dft_r2c_2d(kSamples, kTraces, samples, spectrum, FFTW_MEASURE);
  fftwf_plan inverse = fftwf_plan_dft_c2r_2d(kSamples, kTraces, spectrum, samples, FFTW_MEASURE);
  const float scale = 1.0f / float(n);
  for (size_t i = 0; i < n; ++i) samples[i] = float((i * 31) % 4001) - 2000;
  for (auto _ : state) {
    fftwf_execute(forward);
    fftwf_execute(inverse);
    for (size_t i = 0; i < n; ++i) samples[i] *= scale;
    benchmark::DoNotOptimize(samples);
  }
  ReportMemory(state, n * sizeof(float) + half * sizeof(fftwf_complex));
  fftwf_destroy_plan(forward);
  fftwf_destroy_plan(inverse);
  fftwf_free(samples);
  fftwf_free(spectrum);
}
BENCHMARK(BM_FFTW2DRealPair)->Unit(benchmark::kMillisecond)->UseRealTime();
#endif

}  // namespace
