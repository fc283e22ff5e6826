// The f-k filter of a 4,096-trace x 1,024-sample window (forward transform,
// zone mask, inverse) and the Stolt migration step of a 2,048 x 512 profile
// (read to write), each beside FFTW's single-precision real 2D pair of its
// size (real-to-complex forward plus complex-to-real inverse) in the same run.
#include <cmath>
#include <vector>

#include "BenchSupport.h"
#include "core/HeaderRecord.h"
#include "core/LongOperation.h"
#include "processing/EditValueTable.h"
#include "processing/FKFilterSteps.h"
#include "processing/FKMigrationSteps.h"
#include "processing/FKTransforms.h"
#include "processing/FilterZoneMask.h"
#include "state/CurrentStep.h"
#include "state/EditValueTable.h"
#include "state/ProfileState.h"
#include "state/TransformBuffers.h"

#ifdef VORLEN_HAVE_FFTW
#include <fftw3.h>
#endif

namespace {

constexpr int kFilterTraces = 4096, kFilterSamples = 1024;
constexpr int kStoltTraces = 2048, kStoltSamples = 512;

// "neg. kx": the half plane left of k = 0 over all frequencies.
void NegativeKZone(int nx, int nf) {
  ClearEditValues();
  const std::pair<int, float> rows[] = {{nx / 2 + 1, 0}, {nx / 2 + 1, float(nf - 1)}, {1, float(nf - 1)}, {1, 0}};
  for (const auto& [trace, f] : rows) {
    const int32_t i = EditValueTable.AppendRow();
    EditValueTable.EditValueTraceNumbers[size_t(i)] = trace;
    EditValueTable.EditValues[size_t(i)] = f;
  }
}

void BM_FKFilterForwardMaskInverse(benchmark::State& state) {
  bench::OffscreenApplication();
  TTransformArray& a = Transform.TransformArray;
  a.Rows = kFilterSamples;
  a.Columns = 2 * kFilterTraces;
  a.Values.assign(1 + size_t(kFilterSamples) * 2 * kFilterTraces, 0.0f);
  for (int t = 1; t <= kFilterSamples; ++t)
    for (int k = 1; k <= kFilterTraces; ++k) a.At(t, 2 * k - 1) = float((k * 31 + t * 17) % 4001 - 2000);
  for (auto _ : state) {
    float largest = 0;
    bool stop = false;
    FKTransform2D(largest, kFilterTraces, kFilterSamples, a, stop);
    NegativeKZone(kFilterTraces, kFilterSamples / 2);
    ApplyFKZoneMask(kFilterSamples, kFilterTraces, true, 1, 1, kZoneTaperNone, 0, 1.0f, 0.0f);
    FKInverseTransform2DRealPart(largest, kFilterTraces, kFilterSamples, a, stop);
    benchmark::DoNotOptimize(a.Values.data());
  }
  a = TTransformArray{};
}
BENCHMARK(BM_FKFilterForwardMaskInverse)->Unit(benchmark::kMillisecond)->UseRealTime();

// The whole step: read the profile, migrate, write the output with its header.
void BM_StoltMigrationStep(benchmark::State& state) {
  bench::OffscreenApplication();
  const std::string input = bench::Folder().File("STOLTSTEP.DAT");
  if (!bench::WriteBenchProfile(input, kStoltTraces, kStoltSamples, 3)) {
    state.SkipWithError("profile not written");
    return;
  }
  const ProfileState kept = Profile;
  for (auto _ : state) {
    Profile = kept;
    Profile.NumberOfTraces = kStoltTraces;
    Profile.NumberOfSamples = kStoltSamples;
    Profile.DataFormatCode = 3;
    Profile.TimeIncrement = 0.5f;
    Profile.TraceIncrement = 0.1f;
    Profile.DistanceDimension = "METER";
    Profile.TimeDimension = "ns";
    Profile.StartTime = 0;
    Files.DataFileNames[1] = input;
    Files.OutputDataFileName = bench::Folder().File("STOLTSTEP.01T");
    Files.OutputHeaderFileName = bench::Folder().File("STOLTSTEP.01R");
    CurrentStep.CurStepName = "fk migration (Stolt)";
    CurrentStep.CurStepValue1 = 1;
    CurrentStep.CurStepValue2 = 0.1f;
    CurrentStep.CurStepValue3 = 0;
    CurrentStep.CurStepValue4 = 255.5f;
    CurrentStep.CurStepParam1 = 0;
    bool stop = false;
    StoltMigration(stop, CurrentStep.CurStepName, CurrentStepParameters());
    if (stop) state.SkipWithError("migration failed");
  }
  Profile = kept;
}
BENCHMARK(BM_StoltMigrationStep)->Unit(benchmark::kMillisecond)->UseRealTime();

#ifdef VORLEN_HAVE_FFTW
// The reference: FFTW's real-to-complex 2D transform and its complex-to-real
// inverse, out of place, with the 1/N scaling, plans measured beforehand.
void FFTWRealPair(benchmark::State& state, int traces, int samples) {
  const size_t n = size_t(traces) * size_t(samples), half = size_t(samples) * size_t(traces / 2 + 1);
  float* data = fftwf_alloc_real(n);
  fftwf_complex* spectrum = fftwf_alloc_complex(half);
  fftwf_plan forward = fftwf_plan_dft_r2c_2d(samples, traces, data, spectrum, FFTW_MEASURE);
  fftwf_plan inverse = fftwf_plan_dft_c2r_2d(samples, traces, spectrum, data, FFTW_MEASURE);
  const float scale = 1.0f / float(n);
  for (size_t i = 0; i < n; ++i) data[i] = float((i * 31) % 4001) - 2000;
  for (auto _ : state) {
    fftwf_execute(forward);
    fftwf_execute(inverse);
    for (size_t i = 0; i < n; ++i) data[i] *= scale;
    benchmark::DoNotOptimize(data);
  }
  fftwf_destroy_plan(forward);
  fftwf_destroy_plan(inverse);
  fftwf_free(data);
  fftwf_free(spectrum);
}
void BM_FFTW2DRealPair_FilterSize(benchmark::State& state) { FFTWRealPair(state, kFilterTraces, kFilterSamples); }
void BM_FFTW2DRealPair_StoltSize(benchmark::State& state) { FFTWRealPair(state, kStoltTraces, kStoltSamples); }
BENCHMARK(BM_FFTW2DRealPair_FilterSize)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FFTW2DRealPair_StoltSize)->Unit(benchmark::kMillisecond)->UseRealTime();
#endif

}  // namespace
