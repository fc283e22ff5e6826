/*
 * Turns blocks of complex frequency values into time traces by a Fourier transform. Opening the
 * input derives the band and the sample count, keeps them in the reader and in Profile, and leaves
 * the file just behind a block mark. Each trace read depends on both and on that position: it
 * takes one block, places it in the spectrum, transforms it in TraceData and moves behind the next
 * mark.
 */
#include <algorithm>
#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "import/HpNetworkReader.h"
#include "core/NumericBasics.h"
#include "core/NumericFft.h"
#include "import/ImportText.h"
#include "import/ImportTraceInput.h"
#include "platform/Prompter.h"
#include "state/ImportState.h"
#include "state/ProfileState.h"
#include "state/TraceBuffers.h"

namespace {

constexpr int64_t kStartField = 1344, kStopField = 1408, kPointsField = 1600, kBlocksStart = 2048;

// N characters at the file position without their blanks and TABs.
std::string ReadHpFixedText(RecordFile& File, int32_t N) {
  std::string text(size_t(N), ' ');
  if (!File.ReadBlock(text.data(), N)) text.clear();
  std::erase_if(text, [](char c) { return c == ' ' || c == '\t'; });
  return text;
}

// A field that is cut short or not a number gives 0. The header check then refuses a zero stop or
// point count, while a zero start passes as a band from 0.
double FieldAt(RecordFile& File, int64_t Offset, int32_t Width) {
  File.SeekBytes(Offset);
  double v = 0;
  return TryParsePlainReal(ReadHpFixedText(File, Width), v) ? v : 0.0;
}

// Two-character pieces up to and including "#A", or to the end of the file.
void SkipToBlockMark(RecordFile& File) {
  // The pieces do not overlap, so a mark is found only at an even distance from the starting
  // position.
  char piece[2];
  while (File.ReadBlock(piece, 2))
    if (piece[0] == '#' && piece[1] == 'A') return;
}

// Number of whole steps below the band: a start of 25 with a step of 10 gives 2.
int32_t BinOffset(const THpNetworkBand& b) { return int32_t(std::trunc(b.Start / b.Step)); }

class HpNetworkReader : public ImportFormatReader {
 public:
  TInputOpening OpenInput(TImportConversion& C) override {
    const TInputOpening opened = OpenImportDataFile(C, Import.ImportInputFileName);
    if (opened != TInputOpening::Opened) return opened;
    // The first trace block begins with its 16-bit byte count.
    if (!ReadHpNetworkHeader(C.Input, band_) ||
        !FirstTraceFits(C, Profile.NumberOfSamples, C.Input.PositionBytes(), 2)) {
      ShowErrorOk("error during reading fileheader " + Import.ImportInputFileName);
      return TInputOpening::Failed;
    }
    return TInputOpening::Opened;
  }
  bool ReadTrace(TImportConversion& C) override { return ReadHpNetworkTrace(C, band_); }

 private:
  THpNetworkBand band_;
};

}  // namespace

bool ReadHpNetworkHeader(RecordFile& File, THpNetworkBand& Band) {
  ProfileState& p = Profile;
  Band = {};
  Band.Start = FieldAt(File, kStartField, 8);
  Band.Stop = FieldAt(File, kStopField, 8);
  Band.Points = int32_t(FieldAt(File, kPointsField, 4));
  File.SeekBytes(kBlocksStart);
  if (Band.Points < 2 || Band.Stop <= 0 || Band.Stop <= Band.Start) {
    p.NumberOfSamples = 0;
    return false;
  }
  // N points span N - 1 steps: 10 to 1000 with 100 points gives a step of 10.
  Band.Step = (Band.Stop - Band.Start) / double(Band.Points - 1);
  // Two values per bin, counted from the bottom of the spectrum: 100 points at offset 1 need 202
  // values, which the transform length of 256 holds. The time increment is scaled by 202/256 to
  // match.
  const int64_t before = 2 * int64_t(Band.Points) + 2 * int64_t(BinOffset(Band));
  bool ok = before >= 1 && before <= kMaxSamples;
  int32_t m = 0;
  NextPowerOfTwo(int32_t(std::clamp<int64_t>(before, 1, int64_t(1) << 30)), m);
  p.TimeIncrement = float(0.5 / Band.Stop * double(before) / double(m));
  // Above 65,000 samples the transform would not fit a trace.
  if (m > kMaxSamples) ok = false;
  p.NumberOfSamples = uint16_t(std::min(m, kMaxSamples));
  p.TimeRange = float(p.NumberOfSamples) * p.TimeIncrement;
  SkipToBlockMark(File);
  return ok;
}

bool ReadHpNetworkTrace(TImportConversion& C, const THpNetworkBand& Band) {
  const int32_t m = Profile.NumberOfSamples;
  const int32_t n = Band.Points, c = BinOffset(Band);
  std::vector<uint8_t> bytes;
  if (!ReadImportTraceBytes(C, bytes, 2)) return false;
  const int64_t count = (int64_t(bytes[0]) << 8) | bytes[1];
  // Three 16-bit words per point make 6 bytes; a larger count would overrun the word buffer. A
  // smaller one is accepted, and the missing words stay zero.
  if (count > 6 * int64_t(n)) {
    ShowErrorOk("error during reading import file " + Import.ImportInputFileName + " - block of " +
                std::to_string(count) + " bytes for " + std::to_string(n) + " points");
    C.ReaderError = true;
    return false;
  }
  if (!ReadImportTraceBytes(C, bytes, count)) return false;
  SkipToBlockMark(C.Input);
  std::vector<int16_t> words(size_t(3 * n), 0);
  for (int64_t w = 0; w < count / 2; ++w) words[size_t(w)] = int16_t((bytes[size_t(2 * w)] << 8) | bytes[size_t(2 * w + 1)]);
  // Bins outside the band must be zero, and TraceData may still hold the previous trace.
  std::fill(TraceData.begin() + 1, TraceData.begin() + 1 + m, 0.0f);
  for (int32_t r = 1; r <= n; ++r) {
    // Bin k fills elements 2k - 1 and 2k: at offset 1 the first point goes to elements 3 and 4.
    const int64_t k = int64_t(r) + c;
    if (2 * k > m) break;
    TraceData[size_t(2 * k - 1)] = words[size_t(3 * (r - 1))];
    TraceData[size_t(2 * k)] = words[size_t(3 * (r - 1) + 1)];
  }
  RealFft(std::span<float>(TraceData.data(), TraceData.size()), m, -1);
  const float factor = Profile.InputValueScaling / std::sqrt(float(m));
  for (int32_t i = 1; i <= m; ++i) TraceData[size_t(i)] *= factor;
  SetBareTraceHeader(C.TraceCounter);
  return true;
}

std::unique_ptr<ImportFormatReader> MakeHpNetworkReader() { return std::make_unique<HpNetworkReader>(); }
