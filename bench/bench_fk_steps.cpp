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
#include "FftwRealPair.h"
#endif

namespace {

// Times f-k work through shared global state. The filter case fills Transform.TransformArray once
// and sends it through forward transform, mask and inverse on each iteration, with the zone passed
// through the global EditValueTable. The migration case goes through files instead and sets
// Profile, Files and CurrentStep again before each StoltMigration call.
constexpr int kFilterTraces = 4096, kFilterSamples = 1024;
constexpr int kStoltTraces = 2048, kStoltSamples = 512;

// "neg. kx": the half plane left of k = 0 over all frequencies.
void NegativeKZone(int nx, int nf) {
  // The table is emptied first because this runs on every iteration; otherwise the four corners
  // would pile up behind the earlier ones.
  ClearEditValues();
  // Corners in drawing order. With nx = 4096 and nf = 512 they are trace 2049 at 0 and 511, then
  // trace 1 at 511 and 0.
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
  // Two columns per trace: the sample goes into odd column 2k - 1, and even column 2k stays zero
  // as the imaginary part.
  a.Columns = 2 * kFilterTraces;
  a.Values.assign(1 + size_t(kFilterSamples) * 2 * kFilterTraces, 0.0f);
  for (int t = 1; t <= kFilterSamples; ++t)
    for (int k = 1; k <= kFilterTraces; ++k) a.At(t, 2 * k - 1) = float((k * 31 + t * 17) % 4001 - 2000);
  // The window is not refilled, so from the second iteration on the input is whatever the previous
  // pass left in it.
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
    // Starting from the saved copy drops any change the previous iteration made to Profile.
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
    // The time of the last sample: (512 - 1) * 0.5 = 255.5. Change it together with kStoltSamples
    // or TimeIncrement.
    CurrentStep.CurStepValue4 = 255.5f;
    CurrentStep.CurStepParam1 = 0;
    bool stop = false;
    // CurrentStepParameters() takes no arguments, so the CurrentStep fields have to be set before
    // this call.
    StoltMigration(stop, CurrentStep.CurStepName, CurrentStepParameters());
    if (stop) state.SkipWithError("migration failed");
  }
  Profile = kept;
}
BENCHMARK(BM_StoltMigrationStep)->Unit(benchmark::kMillisecond)->UseRealTime();

#ifdef VORLEN_HAVE_FFTW
// The returned size, which bench_fk_transforms.cpp reports as buffer memory, is not used here.
void BM_FFTW2DRealPair_FilterSize(benchmark::State& state) { bench::FftwRealPairRuns(state, kFilterTraces, kFilterSamples); }
void BM_FFTW2DRealPair_StoltSize(benchmark::State& state) { bench::FftwRealPairRuns(state, kStoltTraces, kStoltSamples); }
BENCHMARK(BM_FFTW2DRealPair_FilterSize)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FFTW2DRealPair_StoltSize)->Unit(benchmark::kMillisecond)->UseRealTime();
#endif

}  // namespace
