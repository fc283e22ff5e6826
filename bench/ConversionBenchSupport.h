#pragma once
// Shared by the import conversion benchmarks: the folder of their generated
// recordings, the settings every conversion run starts from, and the timed
// runs of the conversion driver.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "import/ConversionDriver.h"
#include "import/DirectConversion.h"
#include "platform/BinaryIO.h"
#include "state/GlobalSettings.h"
#include "state/ImportState.h"
#include "state/ProfileState.h"
#include "state/ProgramState.h"

namespace convbench {

inline std::string InputFolder() {
  const std::filesystem::path folder = bench::Folder().Root() / "input";
  std::filesystem::create_directories(folder);
  return folder.string();
}

// The fixed fields of a one-channel 16-bit DZT header block of 1,024 bytes
// at the start of b.
inline void PutDzt16Header(std::vector<uint8_t>& b, int samples) {
  le::putU16(b.data(), 0, 0x00FF);
  le::putU16(b.data(), 2, 1024);
  le::putU16(b.data(), 4, uint16_t(samples));
  le::putU16(b.data(), 6, 16);
  le::putF32(b.data(), 10, 64);
  le::putF32(b.data(), 14, 50);
  le::putF32(b.data(), 26, 100);
  le::putU16(b.data(), 52, 1);
}

// One file of InputFolder() converted alone under its original name into a
// fresh project; `Extra` sets what a format needs beyond that before its
// defaults are taken.
inline void SetUpConversion(const char* format, const std::string& file, int32_t outputFormat,
                            const std::function<void()>& Extra) {
  ResetProgramState();
  GlobalSettings.CheckDiskSpaceSetting = 0;
  const std::filesystem::path project = bench::Folder().Root() / "project";
  std::filesystem::create_directories(project / "ROHDATA");
  Dirs.ProjectDirectory = project.string();
  Dirs.RawDataDirectory = (project / "ROHDATA").string();
  Dirs.ImportDirectory = InputFolder();
  Import.ImportFormat = format;
  Import.ImportCombineMode = "no";
  Import.ImportDisplayTarget = 2;
  Import.ImportCheckExistingFiles = false;
  Import.FileNameListCount = 1;
  Import.FileNameList[1] = std::filesystem::path(file).filename().string();
  Profile.FileNameSpecification = "original name";
  Profile.FileNameFactor = 1;
  Profile.InputValueScaling = 1;
  Profile.DataFormatCode = outputFormat;
  Profile.ProfileDirectionAxis = std::string(1, 'X');
  Profile.ProfileConstantAxis = std::string(1, 'Y');
  Profile.DistanceDimension = "METER";
  if (Extra) Extra();
  SetFormatDefaults();
}

// Timed conversions of `file` by format `code`; a run that fails or does not
// give `traces` traces (and `samples` samples, when not 0) ends the benchmark.
inline void ConvertRuns(benchmark::State& state, int32_t code, const std::string& file, int traces, int samples,
                        const std::function<void()>& SetUp) {
  for (auto _ : state) {
    // Resetting every program-wide variable is no part of the conversion.
    state.PauseTiming();
    SetUp();
    state.ResumeTiming();
    bool error = false;
    ConvertImportFiles(true, kMaxTracesPerConversion, error, code);
    if (error || Profile.NumberOfTraces != traces || (samples != 0 && Profile.NumberOfSamples != samples)) {
      state.SkipWithError("the conversion failed");
      break;
    }
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(std::filesystem::file_size(file)));
}

}  // namespace convbench
