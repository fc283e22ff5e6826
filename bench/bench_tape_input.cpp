// "save file" from a tape image of 100,000 scans of 512 16-bit samples (one
// scan per 1,024-byte block), beside one plain read of the whole image and
// the DZT import of the same bytes as a file. Goal: saving from the tape at
// most 1.2 times the time of the DZT import.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "ConversionBenchSupport.h"
#include "import/TapeInput.h"
#include "platform/BinaryIO.h"
#include "TapeImageDevice.h"
#include "platform/TapeDevice.h"
#include "state/GlobalSettings.h"
#include "state/ImportState.h"
#include "state/ProfileState.h"

namespace {

// Compares saving a recording from a simulated tape with converting the same bytes from a DZT file
// and with a bare read of the tape image. One recording is built in memory and written out in both
// forms, each made on first use and then kept for the process. The tape benchmark swaps in a
// device that reads the image, and puts the earlier device maker back when it ends.
constexpr int kScans = 100000;
constexpr int kSamples = 512;
// Must stay equal to kSamples * 2, since the layout of one scan per block rests on it.
constexpr size_t kBlock = 1024;

// The recording: one 1,024-byte header block, then the scans.
const std::vector<uint8_t>& Recording() {
  static std::vector<uint8_t> b;
  if (!b.empty()) return b;
  b.assign(kBlock + size_t(kScans) * kSamples * 2, 0);
  convbench::PutDzt16Header(b, kSamples);
  const char name[] = "TAPELINE";
  std::copy(name, name + 8, b.begin() + 114);
  // Samples lie between 30768 and 34768, so they fit 16 bits without wrapping. Scan 1 starts at
  // byte 1024 + 1024 = 2048, behind the header block and scan 0.
  for (int t = 0; t < kScans; ++t)
    for (int s = 0; s < kSamples; ++s)
      le::putU16(b.data(), kBlock + (size_t(t) * kSamples + size_t(s)) * 2,
                 uint16_t(32768 + (t * 31 + s * 17) % 4001 - 2000));
  return b;
}

const std::string& DztInput() {
  static std::string name;
  if (!name.empty()) return name;
  name = convbench::InputFolder() + "/TAPELINE.DZT";
  const std::vector<uint8_t>& b = Recording();
  bench::WriteWholeBlock(name, b.data(), b.size());
  return name;
}

// The same bytes as a tape: a file mark, then one record per block.
const std::string& TapeImage() {
  static std::string name;
  if (!name.empty()) return name;
  name = bench::Folder().File("tape.img");
  const std::vector<uint8_t>& b = Recording();
  std::vector<uint8_t> image;
  // Each record adds 8 bytes for its two length words; the 4 extra units leave room for the marks.
  image.reserve(b.size() + (b.size() / kBlock + 4) * 8);
  // Writes the low byte first: 1024 becomes 00 04 00 00.
  auto u32 = [&](uint32_t v) {
    for (int k = 0; k < 4; ++k) image.push_back(uint8_t(v >> (8 * k)));
  };
  u32(0);
  // The recording is a whole number of blocks, 100,001 with the header, so the last copy cannot
  // run past its end.
  for (size_t at = 0; at < b.size(); at += kBlock) {
    u32(uint32_t(kBlock));
    image.insert(image.end(), b.begin() + std::ptrdiff_t(at), b.begin() + std::ptrdiff_t(at + kBlock));
    u32(uint32_t(kBlock));
  }
  u32(0);
  u32(0xFFFFFFFFu);
  bench::WriteWholeBlock(name, image.data(), image.size());
  return name;
}

void TapeSaveFile(benchmark::State& state) {
  const std::string image = TapeImage();
  const TapeDeviceMaker previous =
      SetTapeDeviceMaker([image] { return std::unique_ptr<TapeDevice>(std::make_unique<TapeImageDevice>(image)); });
  TapeInputView view;
  for (auto _ : state) {
    // Setting up, opening and positioning stay outside the timing, which leaves the save itself
    // and the closing of the session at the end of the loop body.
    state.PauseTiming();
    convbench::SetUpConversion("RADAN_TAPE", DztInput(), 2, nullptr);
    GlobalSettings.SCSIWaitTime = GlobalSettings.SCSIWaitTimeSaved = 0;
    TapeInputSession tape(view);
    const bool opened = tape.Open();
    // The recording lies behind the opening file mark, hence the move before reading.
    if (opened) tape.GoToFileClick(1);
    state.ResumeTiming();
    if (opened) tape.ReadClick(TapeReadKind::SaveFile);
    // The header block is not a trace: 100,001 records must give a count of 100,000.
    if (!opened || tape.TapeTraceCounter != kScans) {
      state.SkipWithError("the tape file was not saved");
      // Leaves the loop rather than the function, so the earlier device maker is restored after a
      // failure too.
      break;
    }
  }
  SetTapeDeviceMaker(previous);
  // Counts the length words and marks as well as the recording: 103,201,044 bytes per iteration.
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(std::filesystem::file_size(image)));
}

void ConvertDztOfTheTape(benchmark::State& state) {
  convbench::ConvertRuns(state, 1, DztInput(), kScans, kSamples, [] {
    convbench::SetUpConversion("RADAN", DztInput(), 2, [] {
      Import.ImportSwapHeader = Import.SavedImportSwapBytes = true;
      Import.ReadTraceHeader = false;
    });
  });
}

void PlainReadTapeImage(benchmark::State& state) {
  const std::string image = TapeImage();
  // Allocated once for the whole image, so the loop times reading and not memory allocation.
  std::vector<uint8_t> block(std::filesystem::file_size(image));
  for (auto _ : state) {
    if (!bench::ReadWholeFile(image, block.data(), block.size())) {
      state.SkipWithError("the image could not be read");
      break;
    }
    benchmark::DoNotOptimize(block.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(block.size()));
}

BENCHMARK(TapeSaveFile)->Unit(benchmark::kMillisecond);
BENCHMARK(ConvertDztOfTheTape)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainReadTapeImage)->Unit(benchmark::kMillisecond);

}  // namespace
