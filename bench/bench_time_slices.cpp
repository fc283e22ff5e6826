// Time slices of a 256 x 256 x 512 cube held as 256 line files (20 slices,
// "sum abs. amplitude") beside one plain read of the same bytes (and, for
// where the time goes, plain writes of the slices' bytes); the
// spectral interpolation of a 128 x 128 x 256 cube by 2, 2, 2 beside FFTW
// on the padded size.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "core/TraceFile.h"
#include "platform/Paths.h"
#include "state/GlobalSettings.h"
#include "state/ProfileState.h"
#include "state/ProgramState.h"
#include "state/Volume3DState.h"
#include "volume3d/data/Cube3DFileOperations.h"
#include "volume3d/data/TimeSliceGenerator.h"

#ifdef VORLEN_HAVE_FFTW
#include <fftw3.h>

#include "FftwPlanning.h"
#endif

namespace {

constexpr int kTraces = 256;
constexpr int kLines = 256;
constexpr int kSamples = 512;

// The 256 lines along x, 1 m apart, written once per run.
const std::vector<std::string>& LineFiles() {
  static const std::vector<std::string> files = [] {
    std::vector<std::string> names;
    for (int l = 0; l < kLines; ++l) {
      const std::string file = bench::Folder().File("L" + std::to_string(1000 + l) + ".DAT");
      bench::WriteBenchProfile(file, kTraces, kSamples, 1);
      // The header placed on the raster: 1 m traces, lines at y = l.
      Profile.TraceIncrement = 1;
      Profile.TimeIncrement = 1;
      Profile.StartX = 0, Profile.EndX = kTraces - 1, Profile.StartY = Profile.EndY = l;
      Profile.ProfileDirectionAxis = "X";
      Profile.ProfileConstantAxis = "Y";
      WriteParameterFile(false);
      names.push_back(file);
    }
    Dirs.ProjectDirectory = bench::Folder().Root().string();
    std::filesystem::create_directories(bench::Folder().Root() / "PROCDATA");
    return names;
  }();
  return files;
}

void SetSliceSettings() {
  Volume3DState& v = Volume3D;
  v.TimeSliceXStart = 0, v.TimeSliceXEnd = kTraces - 1, v.TimeSliceYStart = 0, v.TimeSliceYEnd = kLines - 1;
  v.TimeSliceXRaster = v.TimeSliceYRaster = 1;
  v.TimeSliceXInterpolation = 1, v.TimeSliceYInterpolation = 1;
  v.TimeSliceTimeBegin = 0, v.TimeSliceTimeEnd = 500, v.TimeSliceCount = 20;
  v.TimeSliceSumming = 0, v.TimeSliceSorting = 0, v.TimeSliceFileNumber = 1;
  Profile.FileNameSpecification = "automatic name";
}

void BM_TimeSlices20(benchmark::State& state) {
  const auto& lines = LineFiles();
  for (auto _ : state) {
    SetSliceSettings();
    TTimeSliceRun run;
    run.Lines = lines;
    bool error = false;
    RunTimeSliceGenerator(run, error);
    if (error || run.Written.size() != 20) {
      state.SkipWithError("time slices failed");
      break;
    }
  }
}
BENCHMARK(BM_TimeSlices20)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TimeSlices_PlainReadOfTheLines(benchmark::State& state) {
  const auto& lines = LineFiles();
  const size_t bytes = size_t(std::filesystem::file_size(lines[0]));
  std::vector<uint8_t> block(bytes);
  for (auto _ : state) {
    for (const std::string& l : lines)
      if (!bench::ReadWholeFile(l, block.data(), bytes)) state.SkipWithError("short read");
    benchmark::DoNotOptimize(block.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes) * int64_t(lines.size()));
}
BENCHMARK(BM_TimeSlices_PlainReadOfTheLines)->Unit(benchmark::kMillisecond)->UseRealTime();

// Not the goal's reference but where the rest of a run goes: the bytes of
// the 20 slice files of one run written as 20 plain whole-file writes.
void BM_TimeSlices_PlainWriteOfTheSlices(benchmark::State& state) {
  const auto& lines = LineFiles();
  SetSliceSettings();
  TTimeSliceRun run;
  run.Lines = lines;
  bool error = false;
  RunTimeSliceGenerator(run, error);
  if (error || run.Written.empty()) {
    state.SkipWithError("time slices failed");
    return;
  }
  std::vector<size_t> sizes;
  for (const std::string& name : run.Written) sizes.push_back(size_t(std::filesystem::file_size(FromStoredName(name))));
  const std::vector<uint8_t> block(*std::max_element(sizes.begin(), sizes.end()), 0x5A);
  size_t bytes = 0;
  for (auto _ : state) {
    for (size_t i = 0; i < sizes.size(); ++i)
      if (!bench::WriteWholeBlock(bench::Folder().File("W" + std::to_string(i) + ".BIN"), block.data(), sizes[i]))
        state.SkipWithError("short write");
    bytes += std::accumulate(sizes.begin(), sizes.end(), size_t(0));
  }
  state.SetBytesProcessed(int64_t(bytes));
}
BENCHMARK(BM_TimeSlices_PlainWriteOfTheSlices)->Unit(benchmark::kMillisecond)->UseRealTime();

constexpr int kNX = 128, kNY = 128, kNT = 256;

void BM_SpectralInterpolation222(benchmark::State& state) {
  std::vector<float> v(size_t(kNX) * kNY * kNT);
  for (size_t k = 0; k < v.size(); ++k) v[k] = float(int((k * 7919) % 4001) - 2000);
  std::vector<float> out;
  for (auto _ : state) {
    SpectralInterpolate(v, kNX, kNY, kNT, 2, 2, 2, out);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_SpectralInterpolation222)->Unit(benchmark::kMillisecond)->UseRealTime();

#ifdef VORLEN_HAVE_FFTW
// The reference: one forward transform of the small cube and one inverse of
// the padded one, complex single precision.
void BM_SpectralInterpolation_FFTWPadded(benchmark::State& state) {
  const size_t small = size_t(kNX) * kNY * kNT, large = small * 8;
  fftwf_complex* a = fftwf_alloc_complex(small);
  fftwf_complex* b = fftwf_alloc_complex(large);
  fftwf_plan forward = bench::FftwPlanned(fftwf_plan_dft_3d(kNX, kNY, kNT, a, a, FFTW_FORWARD, bench::FftwPlanning()));
  fftwf_plan inverse =
      bench::FftwPlanned(fftwf_plan_dft_3d(2 * kNX, 2 * kNY, 2 * kNT, b, b, FFTW_BACKWARD, bench::FftwPlanning()));
  for (auto _ : state) {
    for (size_t k = 0; k < small; ++k) a[k][0] = float(int((k * 7919) % 4001) - 2000), a[k][1] = 0;
    std::fill_n(&b[0][0], large * 2, 0.0f);
    fftwf_execute(forward);
    fftwf_execute(inverse);
    benchmark::DoNotOptimize(b);
  }
  fftwf_destroy_plan(forward);
  fftwf_destroy_plan(inverse);
  fftwf_free(a);
  fftwf_free(b);
}
BENCHMARK(BM_SpectralInterpolation_FFTWPadded)->Unit(benchmark::kMillisecond)->UseRealTime();
#endif

}  // namespace
