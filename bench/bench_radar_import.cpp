// The 3D-Radar imports at realistic sizes, each beside its reference in the
// same run: a ".vol" of 16 channels x 4,000 scans x 512 samples beside one
// read and one write of its bytes, and a frequency-domain ".3dr" of 16
// channels x 2,000 scans x 1,001 bins beside the HDF5 read of the same slab
// and FFTW's inverse real transform of 4,096 points per trace.
#include <benchmark/benchmark.h>
#include <hdf5.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <vector>

#include "BenchSupport.h"
#include "import/RadarHdf5Import.h"
#include "import/RadarVolumeImport.h"
#include "state/AnalysisState.h"
#include "state/GlobalSettings.h"
#include "state/ImportState.h"
#include "state/ProfileState.h"
#include "state/ProgramState.h"

#ifdef VORLEN_HAVE_FFTW
#include <fftw3.h>

#include "FftwPlanning.h"
#endif

namespace {

// Builds one input file per radar format, then times the program's import of it against a bare
// reference. Each file is written on first use and its path kept in a static string, so later
// callers in the same process reuse it. An import iteration resets and refills the shared program
// state with the clock stopped, then passes the importer only a failure flag; the input's name and
// folder travel through that state. The constants size both the written data and the HDF5
// reference's buffers, so the two must change together.
constexpr int kChannels = 16;
constexpr int kVolumeScans = 4000, kVolumeSamples = 512, kVolumeHeader = 200;
constexpr int kHdfScans = 2000, kHdfBins = 1001;

std::filesystem::path Project() { return bench::Folder().Root() / "project"; }
std::filesystem::path Input() { return Project() / "input"; }

// Stores v highest byte first, whatever the machine's own order; 4,000 is 0x0FA0 and becomes 00 00
// 0F A0. The cast to unsigned keeps sign bits out of the shift.
void PutBig(std::vector<uint8_t>& b, size_t at, int32_t v) {
  for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(uint32_t(v) >> (24 - 8 * i));
}

// LINE01.vol, written once.
const std::string& VolumeFile() {
  static const std::string name = [] {
    std::filesystem::create_directories(Input());
    const std::string file = (Input() / "LINE01.vol").string();
    // The 200 bytes are 68 zeroed bytes that take the big-endian integers, then the text, then
    // spaces to the end. The first trace follows directly, at the byte count stored at offset 4.
    std::vector<uint8_t> head(kVolumeHeader, ' ');
    std::memset(head.data(), 0, 68);
    PutBig(head, 4, kVolumeHeader);
    PutBig(head, 8, kVolumeSamples);
    PutBig(head, 12, kChannels);
    PutBig(head, 16, kVolumeScans);
    PutBig(head, 20, 32);
    const char text[] = "<Sampling DeltaZ=\"1E-10\"/>\n";
    // sizeof counts the closing null, so one is taken off to keep it out of the header.
    std::memcpy(head.data() + 68, text, sizeof text - 1);
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(head.data()), std::streamsize(head.size()));
    std::vector<float> trace(kVolumeSamples);
    for (int t = 0; t < kChannels * kVolumeScans; ++t) {
      // Values depend on t and i alone and stay between -1,000 and 999; trace 2 starts at 14 -
      // 1,000 = -986. Unlike the header, they are written in the machine's own byte order.
      for (int i = 0; i < kVolumeSamples; ++i) trace[size_t(i)] = float((t * 7 + i * 13) % 2000 - 1000);
      out.write(reinterpret_cast<const char*>(trace.data()), std::streamsize(trace.size() * sizeof(float)));
    }
    return file;
  }();
  return name;
}

// RADAR.3dr: d = 1 x 1 x 2,000 x 16 x 1,001 complex, written once.
const std::string& Hdf5File() {
  static const std::string name = [] {
    std::filesystem::create_directories(Input());
    const std::string file = (Input() / "RADAR.3dr").string();
    hid_t f = H5Fcreate(file.c_str(), H5F_ACC_TRUNC, H5P_DEFAULT, H5P_DEFAULT);
    // Two 4-byte floats with no padding, so the plain float vector below, real and imaginary parts
    // in turn, has exactly this layout.
    hid_t type = H5Tcreate(H5T_COMPOUND, 8);
    H5Tinsert(type, "r", 0, H5T_NATIVE_FLOAT);
    H5Tinsert(type, "i", 4, H5T_NATIVE_FLOAT);
    const hsize_t dims[5] = {1, 1, kHdfScans, kChannels, kHdfBins};
    hid_t space = H5Screate_simple(5, dims, nullptr);
    hid_t lcpl = H5Pcreate(H5P_LINK_CREATE);
    // The group radarData does not exist in the new file; without this property H5Dcreate2 would
    // fail.
    H5Pset_create_intermediate_group(lcpl, 1);
    hid_t ds = H5Dcreate2(f, "/radarData/data", type, space, lcpl, H5P_DEFAULT, H5P_DEFAULT);
    std::vector<float> values(size_t(kHdfScans) * kChannels * kHdfBins * 2);
    // A fixed seed repeats the same numbers in each run with the same standard library.
    std::mt19937 gen(3);
    std::uniform_real_distribution<float> dist(-1, 1);
    for (float& v : values) v = dist(gen);
    H5Dwrite(ds, type, H5S_ALL, H5S_ALL, H5P_DEFAULT, values.data());
    auto attribute = [&](const char* n, double v) {
      hid_t s = H5Screate(H5S_SCALAR);
      hid_t a = H5Acreate2(ds, n, H5T_NATIVE_DOUBLE, s, H5P_DEFAULT, H5P_DEFAULT);
      H5Awrite(a, H5T_NATIVE_DOUBLE, &v);
      H5Aclose(a);
      H5Sclose(s);
    };
    // These place bin 0 at 100e6 / 2e6 = 50 steps above zero frequency, the offset at which the
    // reference fills its spectrum. They hang on the dataset, so they are written before ds is
    // closed.
    attribute("minFrequency", 100e6);
    attribute("frequencyStep", 2e6);
    H5Dclose(ds);
    H5Pclose(lcpl);
    H5Sclose(space);
    H5Tclose(type);
    H5Fclose(f);
    return file;
  }();
  return name;
}

// The reset comes first: it keeps one iteration's leftovers out of the next, and placed later it
// would undo the fields set here. fileName is a bare name; its folder goes separately into
// ImportDirectory.
void PrepareImport(const std::string& fileName) {
  ResetProgramState();
  GlobalSettings.CheckDiskSpaceSetting = 0;
  std::filesystem::create_directories(Project() / "ROHDATA");
  std::filesystem::create_directories(Project() / "ASCII");
  Dirs.ProjectDirectory = Project().string();
  Dirs.RawDataDirectory = (Project() / "ROHDATA").string();
  Dirs.ImportDirectory = Input().string();
  Import.FileNameList[1] = fileName;
  Import.FileNameListCount = 1;
  Import.ImportCombineMode = "no";
  Profile.FileNameSpecification = "manual input";
  Files.TimeSliceBaseName = "BENCH";
  Profile.ProfileDirectionAxis = "X";
  Profile.ProfileConstantAxis = "Y";
  Profile.InputValueScaling = 1;
  Profile.FileNameFactor = 1;
  Profile.DistanceDimension = "METER";
  Profile.TimeDimension = "ns";
  Analysis.ImportCallerCode = 2;
}

void BM_VolumeImport(benchmark::State& state) {
  VolumeFile();
  for (auto _ : state) {
    state.PauseTiming();
    PrepareImport("LINE01.vol");
    state.ResumeTiming();
    // Starts as true, so an import that returned without touching the flag would count as failed.
    bool failed = true;
    Import3DRadarVolume(failed);
    if (failed) {
      state.SkipWithError("import failed");
      break;
    }
  }
  // Counts the input only, 200 + 64,000 x 2,048 = 131,072,200 bytes per iteration. The reference
  // likewise counts its block once although it is read and written, so the two rates compare
  // directly.
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(std::filesystem::file_size(VolumeFile())));
}
BENCHMARK(BM_VolumeImport)->Unit(benchmark::kMillisecond)->Iterations(3);

// The reference: the volume's bytes in one read, then out in one write.
void BM_VolumePlainReadWrite(benchmark::State& state) {
  const std::string& in = VolumeFile();
  const size_t bytes = size_t(std::filesystem::file_size(in));
  std::vector<uint8_t> block(bytes);
  const std::string out = bench::Folder().File("volume-copy.bin");
  // An untimed pass, so the copy already exists when the clock starts.
  bench::ReadWholeFile(in, block.data(), bytes);
  bench::WriteWholeBlock(out, block.data(), bytes);
  for (auto _ : state) {
    if (!bench::ReadWholeFile(in, block.data(), bytes) || !bench::WriteWholeBlock(out, block.data(), bytes)) {
      state.SkipWithError("plain copy failed");
      break;
    }
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}
BENCHMARK(BM_VolumePlainReadWrite)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Hdf5FrequencyImport(benchmark::State& state) {
  Hdf5File();
  for (auto _ : state) {
    state.PauseTiming();
    PrepareImport("RADAR.3dr");
    state.ResumeTiming();
    bool failed = true;
    Import3DRadarHdf5(failed);  // "max. time" keeps 50 ns: 410 samples
    if (failed) {
      state.SkipWithError("import failed");
      break;
    }
  }
}
BENCHMARK(BM_Hdf5FrequencyImport)->Unit(benchmark::kMillisecond)->Iterations(3);

#ifdef VORLEN_HAVE_FFTW
// The reference: H5Dread of the index-0 slab, then one FFTW inverse real
// transform of 4,096 points per trace (plan made outside the timing).
void BM_Hdf5ReadPlusFftw(benchmark::State& state) {
  const std::string& file = Hdf5File();
  std::vector<float> slab(size_t(kHdfScans) * kChannels * kHdfBins * 2);
  // A real transform of 4,096 points takes 4,096 / 2 + 1 = 2,049 complex bins. With bins 2e6 Hz
  // apart a sample lasts 1 / (4,096 x 2e6) s, about 0.122 ns, which is how 50 ns comes to 410
  // samples.
  std::vector<fftwf_complex> spectrum(2049);
  std::vector<float> trace(4096);
  // The plan is bound to the addresses of spectrum and trace, so neither vector may be resized
  // before the plan is destroyed.
  fftwf_plan plan =
      bench::FftwPlanned(fftwf_plan_dft_c2r_1d(4096, spectrum.data(), trace.data(), bench::FftwPlanning()));
  for (auto _ : state) {
    hid_t f = H5Fopen(file.c_str(), H5F_ACC_RDONLY, H5P_DEFAULT);
    hid_t ds = H5Dopen2(f, "/radarData/data", H5P_DEFAULT);
    hid_t type = H5Tcreate(H5T_COMPOUND, 8);
    H5Tinsert(type, "r", 0, H5T_NATIVE_FLOAT);
    H5Tinsert(type, "i", 4, H5T_NATIVE_FLOAT);
    hid_t space = H5Dget_space(ds);
    // The counts equal the dataset's own dimensions, so this selection covers all of it; the same
    // array then shapes the memory space.
    const hsize_t start[5] = {0, 0, 0, 0, 0}, count[5] = {1, 1, kHdfScans, kChannels, kHdfBins};
    H5Sselect_hyperslab(space, H5S_SELECT_SET, start, nullptr, count, nullptr);
    hid_t memory = H5Screate_simple(5, count, nullptr);
    H5Dread(ds, type, memory, space, H5P_DEFAULT, slab.data());
    H5Sclose(memory);
    H5Sclose(space);
    H5Tclose(type);
    H5Dclose(ds);
    H5Fclose(f);
    for (int t = 0; t < kHdfScans * kChannels; ++t) {
      // Needed for each trace: the bins outside the filled band must be zero, and a
      // complex-to-real FFTW transform may overwrite its input.
      std::memset(spectrum.data(), 0, spectrum.size() * sizeof(fftwf_complex));
      const float* bins = slab.data() + size_t(t) * kHdfBins * 2;
      // Bins 0 to 1,000 land at 50 to 1,050, well below the limit of 2,048, so none is dropped at
      // these sizes.
      for (int v = 0; v < kHdfBins && 50 + v < 2048; ++v) {
        spectrum[size_t(50 + v)][0] = bins[2 * v];
        spectrum[size_t(50 + v)][1] = bins[2 * v + 1];
      }
      fftwf_execute(plan);
      benchmark::DoNotOptimize(trace.data());
    }
  }
  fftwf_destroy_plan(plan);
}
BENCHMARK(BM_Hdf5ReadPlusFftw)->Unit(benchmark::kMillisecond)->Iterations(3);
#endif

}  // namespace
