// Converting generated recordings of 10,000 traces x 1,024 samples of the
// text and packed formats into raw profiles: SEG-2 of 32-bit integers and of
// packed 20-bit groups, a pulseEKKO DT1 and an ASCII-MATRIX file. Each binary
// conversion stands beside a plain copy of the same bytes (one read of the
// whole file, one write of it), the text file beside numpy.loadtxt of it.
// Goals: binary formats at least half as fast as the plain copy; ASCII at
// least as fast as numpy.loadtxt.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "ConversionBenchSupport.h"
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


int32_t Value(int t, int s) { return (t * 31 + s * 17) % 4001 - 2000; }

void AppendString(std::vector<uint8_t>& b, const std::string& text) {
  const size_t at = b.size();
  b.resize(at + 2 + text.size() + 1, 0);
  le::putU16(b.data(), at, uint16_t(2 + text.size() + 1));
  std::copy(text.begin(), text.end(), b.begin() + std::ptrdiff_t(at + 2));
}

// A little-endian SEG-2 file of one data format code: the file descriptor,
// its pointer table and strings, then per trace its descriptor and data.
std::string Seg2Input(const char* name, int code) {
  const std::string file = InputFolder() + "/" + name;
  const size_t dataBytes = code == 2 ? size_t(kSamples) * 4 : size_t(kSamples) / 4 * 10;
  std::vector<uint8_t> strings;
  AppendString(strings, "NOTE bench");
  strings.push_back(0);
  strings.push_back(0);
  std::vector<uint8_t> traceStrings;
  AppendString(traceStrings, "SAMPLE_INTERVAL 0.000125");
  AppendString(traceStrings, "DESCALING_FACTOR 1");
  traceStrings.push_back(0);
  traceStrings.push_back(0);
  const size_t descriptor = 32 + traceStrings.size();
  const size_t pointers = 32;
  const size_t first = pointers + 4 * size_t(kTraces) + strings.size();
  std::vector<uint8_t> b(first + size_t(kTraces) * (descriptor + dataBytes), 0);
  le::putU16(b.data(), 0, 0x3A55);
  le::putU16(b.data(), 2, 1);
  le::putU16(b.data(), 4, uint16_t(4 * kTraces));
  le::putU16(b.data(), 6, uint16_t(kTraces));
  b[8] = 1;
  std::copy(strings.begin(), strings.end(), b.begin() + std::ptrdiff_t(pointers + 4 * size_t(kTraces)));
  for (int t = 0; t < kTraces; ++t) {
    const size_t at = first + size_t(t) * (descriptor + dataBytes);
    le::putU32(b.data(), pointers + 4 * size_t(t), uint32_t(at));
    uint8_t* d = b.data() + at;
    le::putU16(d, 0, 0x4422);
    le::putU16(d, 2, uint16_t(descriptor));
    le::putU32(d, 4, uint32_t(dataBytes));
    le::putU32(d, 8, uint32_t(kSamples));
    d[12] = uint8_t(code);
    std::copy(traceStrings.begin(), traceStrings.end(), d + 32);
    uint8_t* data = d + descriptor;
    if (code == 2) {
      for (int s = 0; s < kSamples; ++s) le::putI32(data, size_t(s) * 4, Value(t, s) * 100);
    } else {
      // Groups of four: two bytes of exponent nibbles, four 16-bit mantissas.
      for (int g = 0; g < kSamples / 4; ++g) {
        uint8_t* group = data + size_t(g) * 10;
        group[0] = uint8_t(1 | 2 << 4);
        group[1] = uint8_t(3 | 0 << 4);
        for (int k = 0; k < 4; ++k) le::putI16(group, 2 + size_t(k) * 2, int16_t(Value(t, g * 4 + k)));
      }
    }
  }
  bench::WriteWholeBlock(file, b.data(), b.size());
  return file;
}

const std::string& Seg2Int32Input() {
  static const std::string name = Seg2Input("INT32.SG2", 2);
  return name;
}
const std::string& Seg2PackedInput() {
  static const std::string name = Seg2Input("PACKED.SG2", 3);
  return name;
}

// LINE.DT1 with its LINE.HD: 25 float items and a 28-byte comment, then
// 16-bit samples, per trace.
const std::string& Dt1Input() {
  static const std::string name = [] {
    const std::string file = InputFolder() + "/LINE.DT1";
    const std::string hd = "1234\r\nbench\r\n2024-01-01\r\nNUMBER OF TRACES   = " + std::to_string(kTraces) +
                           "\r\nNUMBER OF PTS/TRC  = " + std::to_string(kSamples) +
                           "\r\nTIMEZERO AT POINT  = 2\r\nTOTAL TIME WINDOW  = 512\r\nSTARTING POSITION  = 0\r\n"
                           "FINAL POSITION     = 4999.5\r\nSTEP SIZE USED     = 0.5\r\n";
    bench::WriteWholeBlock(InputFolder() + "/LINE.HD", reinterpret_cast<const uint8_t*>(hd.data()), hd.size());
    const size_t traceBytes = 128 + size_t(kSamples) * 2;
    std::vector<uint8_t> b(size_t(kTraces) * traceBytes, 0);
    for (int t = 0; t < kTraces; ++t) {
      uint8_t* trace = b.data() + size_t(t) * traceBytes;
      le::putF32(trace, 0, float(t + 1));
      le::putF32(trace, 4, 0.5f * float(t));
      le::putF32(trace, 8, float(kSamples));
      le::putF32(trace, 24, 512);
      le::putF32(trace, 92, 36000.5f + float(t));
      for (int s = 0; s < kSamples; ++s) le::putI16(trace, 128 + size_t(s) * 2, int16_t(Value(t, s)));
    }
    bench::WriteWholeBlock(file, b.data(), b.size());
    return file;
  }();
  return name;
}

// One trace a line, values apart by semicolons, as numpy.savetxt writes them.
const std::string& AsciiInput() {
  static const std::string name = [] {
    const std::string file = InputFolder() + "/MATRIX.TXT";
    std::string text;
    text.reserve(size_t(kTraces) * kSamples * 14);
    char number[32];
    for (int t = 0; t < kTraces; ++t) {
      for (int s = 0; s < kSamples; ++s) {
        const int n = std::snprintf(number, sizeof number, "%.6e", double(Value(t, s)) * 0.37);
        if (s > 0) text += ';';
        text.append(number, size_t(n));
      }
      text += '\n';
    }
    bench::WriteWholeBlock(file, reinterpret_cast<const uint8_t*>(text.data()), text.size());
    return file;
  }();
  return name;
}


void Convert(benchmark::State& state, const char* format, int32_t code, const std::string& file, int32_t output) {
  convbench::ConvertRuns(state, code, file, kTraces, kSamples, [&] {
    convbench::SetUpConversion(format, file, output, [] {
      Import.FreeFileHeaderSize = 0;
      Import.FreeTraceHeaderSize = 0;
      Profile.TimeDimension = "ms";
    });
    Profile.TimeIncrement = 0.5f;
  });
}

void ConvertSeg2Int32(benchmark::State& state) { Convert(state, "SEG2", 21, Seg2Int32Input(), 3); }
void ConvertSeg2Packed(benchmark::State& state) { Convert(state, "SEG2", 21, Seg2PackedInput(), 3); }
void ConvertPulseEkko(benchmark::State& state) { Convert(state, "PULSEEKKO", 5, Dt1Input(), 2); }
void ConvertAsciiMatrix(benchmark::State& state) { Convert(state, "ASCII-MATRIX", 30, AsciiInput(), 3); }


void PlainCopySeg2Int32(benchmark::State& state) { bench::PlainCopyWholeFile(state, Seg2Int32Input()); }
void PlainCopySeg2Packed(benchmark::State& state) { bench::PlainCopyWholeFile(state, Seg2PackedInput()); }
void PlainCopyPulseEkko(benchmark::State& state) { bench::PlainCopyWholeFile(state, Dt1Input()); }

// numpy.loadtxt of the same text file, timed inside Python.
void NumpyLoadtxt(benchmark::State& state) { bench::PythonTimedReference(state, "ascii_loadtxt.py", AsciiInput(), "1"); }

BENCHMARK(ConvertSeg2Int32)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainCopySeg2Int32)->Unit(benchmark::kMillisecond);
BENCHMARK(ConvertSeg2Packed)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainCopySeg2Packed)->Unit(benchmark::kMillisecond);
BENCHMARK(ConvertPulseEkko)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainCopyPulseEkko)->Unit(benchmark::kMillisecond);
BENCHMARK(ConvertAsciiMatrix)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(NumpyLoadtxt)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

}  // namespace
