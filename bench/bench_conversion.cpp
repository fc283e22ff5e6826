// Converting foreign recordings of 10,000 traces x 1,024 samples (a 16-bit
// GSSI DZT and a big-endian IBM-float SEG-Y) into raw profiles, beside a
// plain copy of the same bytes (one read of the whole file, one write of it)
// and beside segyio reading the same SEG-Y file (the median of its reads in
// one Python process). Goals: the conversion at least half as fast as the
// plain copy, and the SEG-Y conversion at least as fast as segyio's read.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "ConversionBenchSupport.h"
#include "core/NumericByteOrder.h"
#include "import/ConversionDriver.h"
#include "import/DirectConversion.h"
#include "platform/BinaryIO.h"
#include "state/GlobalSettings.h"
#include "state/ImportState.h"
#include "state/ProfileState.h"
#include "state/ProgramState.h"

namespace {

constexpr int kTraces = 10000;
constexpr int kSamples = 1024;

using bench::Folder;
using convbench::InputFolder;


// A single-channel 16-bit DZT with a 1,024-byte header.
const std::string& DztInput() {
  static std::string name;
  if (!name.empty()) return name;
  name = InputFolder() + "/LINE.DZT";
  std::vector<uint8_t> b(1024 + size_t(kTraces) * kSamples * 2, 0);
  convbench::PutDzt16Header(b, kSamples);
  for (int t = 0; t < kTraces; ++t)
    for (int s = 0; s < kSamples; ++s)
      le::putU16(b.data(), 1024 + (size_t(t) * kSamples + size_t(s)) * 2, uint16_t(32768 + (t * 31 + s * 17) % 4001 - 2000));
  bench::WriteWholeBlock(name, b.data(), b.size());
  return name;
}

// A big-endian SEG-Y of IBM floats with its file headers.
const std::string& SegyInput() {
  static std::string name;
  if (!name.empty()) return name;
  name = InputFolder() + "/LINE.SGY";
  const size_t traceBytes = 240 + size_t(kSamples) * 4;
  std::vector<uint8_t> b(3600 + size_t(kTraces) * traceBytes, 0);
  auto word = [&](size_t at, uint16_t v) {
    b[at] = uint8_t(v >> 8);
    b[at + 1] = uint8_t(v);
  };
  word(3216, 4000);
  word(3220, kSamples);
  word(3224, 1);
  for (int t = 0; t < kTraces; ++t) {
    uint8_t* trace = b.data() + 3600 + size_t(t) * traceBytes;
    trace[114] = uint8_t(kSamples >> 8);
    trace[115] = uint8_t(kSamples & 0xFF);
    for (int s = 0; s < kSamples; ++s)
      IbmFloatBytes(double((t * 31 + s * 17) % 4001 - 2000) * 0.37, trace + 240 + size_t(s) * 4);
  }
  bench::WriteWholeBlock(name, b.data(), b.size());
  return name;
}


void Convert(benchmark::State& state, const char* format, int32_t code, const std::string& file, int32_t output) {
  convbench::ConvertRuns(state, code, file, kTraces, 0, [&] {
    convbench::SetUpConversion(format, file, output, [] {
      Import.ImportSwapHeader = Import.SavedImportSwapBytes = true;
      Import.ReadTraceHeader = false;
    });
  });
}

void ConvertDzt(benchmark::State& state) { Convert(state, "RADAN", 1, DztInput(), 2); }
void ConvertSegy(benchmark::State& state) { Convert(state, "SEGY", 20, SegyInput(), 3); }


void PlainCopyDzt(benchmark::State& state) { bench::PlainCopyWholeFile(state, DztInput()); }
void PlainCopySegy(benchmark::State& state) { bench::PlainCopyWholeFile(state, SegyInput()); }

// segyio reading every trace of the same file, timed inside Python.
void SegyioRead(benchmark::State& state) { bench::PythonTimedReference(state, "segyio_read.py", SegyInput(), "3"); }

BENCHMARK(ConvertDzt)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainCopyDzt)->Unit(benchmark::kMillisecond);
BENCHMARK(ConvertSegy)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainCopySegy)->Unit(benchmark::kMillisecond);
BENCHMARK(SegyioRead)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

}  // namespace
