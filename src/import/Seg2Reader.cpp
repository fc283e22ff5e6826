#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "import/Seg2Reader.h"
#include "core/FileNameRoutines.h"
#include "core/NumericByteOrder.h"
#include "core/TextRoutines.h"
#include "import/ImportTraceInput.h"
#include "platform/BinaryIO.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "state/ImportState.h"
#include "state/ProfileState.h"
#include "state/TraceBuffers.h"

namespace {

constexpr int32_t kGroupBytes = 10;
// 2^0..2^15: a packed sample is exact, as ldexp gives it, without a library
// call per sample.
constexpr double kPowersOfTwo[16] = {1,    2,    4,    8,    16,   32,    64,    128,
                                     256,  512,  1024, 2048, 4096, 8192, 16384, 32768};
constexpr int64_t kSearchChunk = 4096;

// The factors of an exponent byte's two samples, low nibble first: a group's
// four factors are the pairs of its two exponent bytes.
struct Seg2PowerPair {
  float low, high;
};
constexpr std::array<Seg2PowerPair, 256> MakeSeg2PowerPairs() {
  std::array<Seg2PowerPair, 256> pairs{};
  for (uint32_t b = 0; b < 256; ++b) pairs[b] = {float(1u << (b & 15)), float(1u << (b >> 4))};
  return pairs;
}
constexpr std::array<Seg2PowerPair, 256> kSeg2PowerPairs = MakeSeg2PowerPairs();

typedef float Seg2F8 __attribute__((vector_size(32)));
typedef int32_t Seg2I8 __attribute__((vector_size(32)));
typedef int16_t Seg2S8 __attribute__((vector_size(16)));
typedef uint64_t Seg2Q2 __attribute__((vector_size(16)));
typedef uint64_t Seg2Q4 __attribute__((vector_size(32)));
typedef uint32_t Seg2U8 __attribute__((vector_size(32)));
typedef uint8_t Seg2B16 __attribute__((vector_size(16)));
typedef uint8_t Seg2B32 __attribute__((vector_size(32)));

inline uint64_t Seg2Word(const void* p) {
  uint64_t w;
  std::memcpy(&w, p, sizeof w);
  return w;
}

// One packed group into Out[0..3] as the vector loop takes it.
inline void DecodeSeg2PackedGroup(const uint8_t* p, float Scale, float* Out) {
  const Seg2PowerPair& a = kSeg2PowerPairs[p[0]];
  const Seg2PowerPair& b = kSeg2PowerPairs[p[1]];
  const float factors[4] = {a.low, a.high, b.low, b.high};
  for (int j = 0; j < 4; ++j) {
    int32_t m = le::getI16(p, size_t(2 + 2 * j));
    m -= m >> 31;  // one's complement: a negative mantissa is one more
    Out[j] = float(m) * factors[j] * Scale;
  }
}

// |m| <= 32767 times 2^e (e <= 15) fits a single's mantissa, so float(m) * 2^e
// is the exact value the double path rounds to a single: scaling it once
// gives the same bits. Two groups per step in eight vector lanes.
void DecodeSeg2PackedWords(const uint8_t* Bytes, int32_t Groups, float Scale, float* Out) {
  int32_t g = 0;
  if constexpr (std::endian::native == std::endian::little) {
    // Not 0 + Scale: that would turn a scale of -0 into +0.
    const Seg2F8 scale = {Scale, Scale, Scale, Scale, Scale, Scale, Scale, Scale};
    for (; g + 2 <= Groups; g += 2) {
      const uint8_t* p = Bytes + size_t(g) * kGroupBytes;
      // Built from 8-byte words in registers: parts stored into a vector on
      // the stack would stall its load.
      const Seg2Q2 mantissas = {Seg2Word(p + 2), Seg2Word(p + 2 + kGroupBytes)};
      Seg2I8 m = __builtin_convertvector(Seg2S8(mantissas), Seg2I8);
      m -= m >> 31;
      const Seg2Q4 pairs = {Seg2Word(&kSeg2PowerPairs[p[0]]), Seg2Word(&kSeg2PowerPairs[p[1]]),
                            Seg2Word(&kSeg2PowerPairs[p[kGroupBytes]]),
                            Seg2Word(&kSeg2PowerPairs[p[kGroupBytes + 1]])};
      const Seg2F8 factors = Seg2F8(pairs);
      const Seg2F8 v = __builtin_convertvector(m, Seg2F8) * factors * scale;
      std::memcpy(Out + 4 * size_t(g), &v, sizeof v);
    }
  }
  for (; g < Groups; ++g) DecodeSeg2PackedGroup(Bytes + size_t(g) * kGroupBytes, Scale, Out + 4 * size_t(g));
}

// With AVX2 one byte shuffle takes two groups' mantissas and exponents apart.
#if defined(__x86_64__) && defined(__GNUC__)
#define VORLEN_SEG2_SHUFFLE 1
__attribute__((target("avx2"))) void DecodeSeg2PackedShuffled(const uint8_t* Bytes, int32_t Groups, float Scale,
                                                               float* Out) {
  const Seg2F8 scale = {Scale, Scale, Scale, Scale, Scale, Scale, Scale, Scale};
  // Each 16-byte half starts with a group; its int32 lane j takes the
  // exponent byte of sample j at the bottom and the mantissa on top.
  const Seg2B32 lanes = {0,  0,  2,  3,  0,  0,  4,  5,  1,  1,  6,  7,  1,  1,  8,  9,
                         16, 16, 18, 19, 16, 16, 20, 21, 17, 17, 22, 23, 17, 17, 24, 25};
  const Seg2U8 nibble = {0, 4, 0, 4, 0, 4, 0, 4};
  int32_t g = 0;
  // The second half reads 6 bytes past its group: a third group must follow.
  for (; g + 3 <= Groups; g += 2) {
    const uint8_t* p = Bytes + size_t(g) * kGroupBytes;
    Seg2B16 first, second;
    std::memcpy(&first, p, sizeof first);
    std::memcpy(&second, p + kGroupBytes, sizeof second);
    const Seg2B32 both = __builtin_shufflevector(first, second, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15,
                                                 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31);
    const Seg2I8 w = Seg2I8(__builtin_shuffle(both, lanes));
    Seg2I8 m = w >> 16;
    m -= m >> 31;
    const Seg2F8 factors = Seg2F8(((Seg2U8(w) >> nibble & 15u) + 127u) << 23);
    const Seg2F8 v = __builtin_convertvector(m, Seg2F8) * factors * scale;
    std::memcpy(Out + 4 * size_t(g), &v, sizeof v);
  }
  for (; g < Groups; ++g) DecodeSeg2PackedGroup(Bytes + size_t(g) * kGroupBytes, Scale, Out + 4 * size_t(g));
}
#endif

// Reads on from the end of the data block (Counted bytes of the block read
// so far) until the identifier of the next trace descriptor has been passed,
// until the block size plus the identifier is reached (unless "ignore
// blocksize"), or to the end of the file. Through the file's read buffer, in
// chunks that start small: the identifier mostly follows the block at once.
bool PassToNextDescriptor(TImportConversion& C, int64_t Counted, int64_t BlockSize) {
  const bool swap = Import.SavedImportSwapBytes;
  const uint8_t first = swap ? 0x44 : 0x22, second = swap ? 0x22 : 0x44;
  const bool bounded = !Import.ReadTraceHeader;
  int64_t pos = C.Input.PositionBytes();
  int previous = -1;
  uint8_t chunk[kSearchChunk];
  int64_t size = 16;
  while (pos < C.InputSize) {
    if (bounded && Counted >= BlockSize + 2) break;
    int64_t take = std::min<int64_t>(size, C.InputSize - pos);
    if (bounded) take = std::min<int64_t>(take, BlockSize + 2 - Counted);
    if (!C.Input.ReadBlock(chunk, take)) break;
    for (int64_t k = 0; k < take; ++k) {
      ++Counted;
      if (previous == first && chunk[k] == second) {
        C.Input.SeekBytes(pos + k + 1);
        return true;
      }
      previous = chunk[k];
    }
    pos += take;
    size = std::min(size * 4, kSearchChunk);
  }
  C.Input.SeekBytes(pos);
  return false;
}

// Whether a trace descriptor's identifier begins at At, or the file ends there.
bool NextTraceOrEnd(RecordFile& File, int64_t Size, int64_t At) {
  if (At == Size) return true;
  const bool swap = Import.SavedImportSwapBytes;
  uint8_t id[2] = {};
  const int64_t back = File.PositionBytes();
  const bool found = At >= 0 && At + 2 <= Size && File.SeekBytes(At) && File.ReadBlock(id, 2) &&
                     id[0] == (swap ? 0x44 : 0x22) && id[1] == (swap ? 0x22 : 0x44);
  File.SeekBytes(back);
  return found;
}

// Where trace K's pointer (from 1) places trace K + 1, when the traces stand
// where their pointers say (trace K's descriptor at Start, its data from
// DataStart) and a trace descriptor begins there; -1 otherwise.
int64_t NextTracePointer(RecordFile& File, const std::vector<int64_t>& Pointers, int32_t K, int64_t Start,
                         int64_t DataStart) {
  if (K < 1 || size_t(K) >= Pointers.size() || Pointers[size_t(K - 1)] != Start) return -1;
  const int64_t next = Pointers[size_t(K)];
  return next >= DataStart && next < File.SizeBytes() && NextTraceOrEnd(File, File.SizeBytes(), next) ? next : -1;
}

// Samples of Format that Bytes hold whole.
int32_t Seg2SamplesIn(int64_t Bytes, int32_t Format) {
  const int64_t n = Format == 1 ? Bytes / 2 : Format == 3 ? Bytes / 10 * 4 : Format == 5 ? Bytes / 8 : Bytes / 4;
  return int32_t(std::min<int64_t>(n, INT32_MAX));
}

// What a trace descriptor's sizes, read otherwise than stated, are told as.
struct Seg2TraceFit {
  bool BlockSizeReplaced = false, SampleCountReplaced = false;
  // Samples and block both ran past the next trace: those up to it are read.
  bool RunPast = false;
  // The same at the end of the file (no next trace): those up to it are read.
  bool RunPastEnd = false;
  // Bytes between the end of the trace and the next trace, not imported.
  int64_t LeftBytes = 0;
  int64_t StatedBlockSize = 0;
  int32_t StatedSamples = 0;
};

// The descriptor D, read up to its data block at DataStart, against the
// file: the next trace's descriptor (or the end of the file) follows the
// data block; Next, where the trace pointers give it (else -1), is where
// the next trace begins. Where the next trace does not follow the stated
// block size but follows the samples, the block size is taken from the
// samples (unless "ignore blocksize" leaves it unused anyway); where the
// samples run past the stated block and the next trace follows it, the
// samples are those the block holds; where block and samples both run past
// Next, those up to Next, and without a Next past the end of the file,
// those up to it; where the trace ends before Next, the bytes between are
// left.
Seg2TraceFit FitTraceToFile(RecordFile& File, int64_t Size, Seg2TraceDescriptor& D, int64_t DataStart,
                            int64_t Next) {
  Seg2TraceFit fit;
  const bool blockUnused = Import.ReadTraceHeader;
  const int64_t stated = uint32_t(D.DataBlockSize);
  const int64_t needed = Seg2DataBlockBytes(D.SampleCount, D.DataFormat);
  auto follows = [&](int64_t At) { return Next >= 0 ? At == Next : NextTraceOrEnd(File, Size, At); };
  fit.StatedBlockSize = stated;
  fit.StatedSamples = D.SampleCount;
  if (!blockUnused && needed <= stated && follows(DataStart + stated)) return fit;
  if (needed != stated && follows(DataStart + needed)) {
    if (blockUnused) return fit;
    fit.BlockSizeReplaced = true;
    D.DataBlockSize = int32_t(needed);
  } else if (needed > stated && follows(DataStart + stated)) {
    fit.SampleCountReplaced = true;
    D.SampleCount = Seg2SamplesIn(stated, D.DataFormat);
  } else if (Next >= 0 && DataStart + needed > Next) {
    fit.RunPast = true;
    D.SampleCount = Seg2SamplesIn(Next - DataStart, D.DataFormat);
    D.DataBlockSize = int32_t(Next - DataStart);
  } else if (Next < 0 && DataStart + needed > Size && Seg2SamplesIn(Size - DataStart, D.DataFormat) > 0) {
    // The last trace ends where the file does, as the others end at the next
    // trace: its stated count is none the profile can take.
    fit.RunPastEnd = true;
    D.SampleCount = Seg2SamplesIn(Size - DataStart, D.DataFormat);
    D.DataBlockSize = int32_t(std::min<int64_t>(Size - DataStart, INT32_MAX));
  } else if (Next >= 0) {
    // A block stated larger than its samples holds them and its padding.
    const int64_t block = stated >= needed && DataStart + stated <= Next ? stated : needed;
    fit.LeftBytes = Next - DataStart - block;
  }
  return fit;
}

// Put(i, value) for the samples i = 1..Count of a data block in Format; for
// format 3 only the groups that Count fills.
template <class PutSample>
void ForEachSeg2Sample(const uint8_t* Bytes, int32_t Count, int32_t Format, bool Swap, PutSample Put) {
  switch (Format) {
    case 1:
      for (int32_t i = 1; i <= Count; ++i) Put(i, double(le::getI16(Bytes, size_t(2 * (i - 1)))));
      break;
    case 2:
      for (int32_t i = 1; i <= Count; ++i) Put(i, double(le::getI32(Bytes, size_t(4 * (i - 1)))));
      break;
    case 3:
      for (int32_t g = 0; g < Count / 4; ++g) {
        const uint8_t* p = Bytes + size_t(g) * kGroupBytes;
        const int exponents[4] = {p[0] & 15, p[0] >> 4, p[1] & 15, p[1] >> 4};
        for (int j = 0; j < 4; ++j) {
          int32_t m = le::getI16(p, size_t(2 + 2 * j));
          if (m < 0) ++m;  // one's complement
          Put(4 * g + j + 1, double(m) * kPowersOfTwo[exponents[j]]);
        }
      }
      break;
    case 4:
      for (int32_t i = 1; i <= Count; ++i) {
        const uint8_t* p = Bytes + size_t(4 * (i - 1));
        float v = 0;
        if (Swap)
          ReversedBytesToSingleHalf(v, p);
        else
          v = le::getF32(p, 0);
        Put(i, double(v));
      }
      break;
    case 5:
      for (int32_t i = 1; i <= Count; ++i) Put(i, le::getF64(Bytes, size_t(8 * (i - 1))));
      break;
    default: break;
  }
}

// The integer a text begins with (after blanks, with its sign), 0 when there
// is none or it is out of range; without the exception that most traces'
// empty line id would throw.
int32_t LeadingInteger(const std::string& Text) {
  size_t at = Text.find_first_not_of(" \t\n\r\f\v");
  if (at == std::string::npos) return 0;
  if (Text[at] == '+' && at + 1 < Text.size() && Text[at + 1] != '-') ++at;
  int32_t value = 0;
  const auto [end, ec] = std::from_chars(Text.data() + at, Text.data() + Text.size(), value);
  return ec == std::errc() ? value : 0;
}

// Samples of a data format code the decoder does not know would keep the
// previous trace's values: refused.
bool RefuseUnknownFormat(const Seg2TraceDescriptor& D) {
  if (D.DataFormat >= 1 && D.DataFormat <= 5) return false;
  ShowErrorAbort(kSeg2CheckMessage);
  return true;
}

class Seg2Reader : public ImportFormatReader {
 public:
  TInputOpening OpenInput(TImportConversion& C) override {
    const TInputOpening opened = OpenImportDataFile(C, Import.ImportInputFileName);
    if (opened != TInputOpening::Opened) return opened;
    fileNumber_ = Seg2FileNumber(Import.ImportInputFileName);
    uint8_t id[2] = {0, 0};
    C.Input.ReadBlock(id, 2);
    C.Input.SeekBytes(0);
    // The block identifier 0x3A55 tells the byte order of every number.
    Import.SavedImportSwapBytes = id[0] == 0x3A && id[1] == 0x55;
    bool error = false;
    std::string lastText;
    traceCount_ = 0;
    Seg2PointerBlockFit pointers;
    ReadSeg2FileDescriptor(traceCount_, lastText, C.Input, Import.SavedImportSwapBytes, error, &pointers);
    if (error) return TInputOpening::Failed;
    {
      const int64_t at = C.Input.PositionBytes();
      pointers_ = ReadSeg2TracePointers(C.Input, traceCount_, Import.SavedImportSwapBytes);
      C.Input.SeekBytes(at);
    }
    Seg2TraceDescriptor first;
    first.SampleInterval = Profile.TimeIncrement;
    if (!SurveyTraces(C, first)) return TInputOpening::Failed;
    descriptor_ = traces_.front().Descriptor;
    Profile.TimeIncrement = descriptor_.SampleInterval;
    if (Import.SavedImportReadStartTime) {
      if (Import.ImportCombineMode == "combine lines/shots" && C.FileIndex >= 2)
        Profile.StartTime = firstStartTime_;
      else
        Profile.StartTime = firstStartTime_ = descriptor_.Delay;
    }
    // Traces of other lengths in one file: the shorter end in zeros.
    C.FileSamples = 0;
    for (const SurveyedTrace& t : traces_) C.FileSamples = std::max(C.FileSamples, t.Descriptor.SampleCount);
    const int32_t factor = std::max(Import.TimeResamplingEdit, 1);
    Profile.NumberOfSamples = uint16_t(std::min(C.FileSamples / factor, kMaxSamples));
    // Shorter traces of a joined line end in zeros.
    if (C.LargestFileSamples > C.FileSamples)
      Profile.NumberOfSamples = uint16_t(std::min(C.LargestFileSamples / factor, kMaxSamples));
    Profile.TimeIncrement *= float(factor);
    TellSurvey(C, pointers);
    C.Input.SeekBytes(traces_.front().Start);
    return TInputOpening::Opened;
  }

  // Only 16-bit integers without a descaling are 16-bit samples as they are.
  TSampleKind SampleKind(const TImportConversion&) override {
    const bool descaled = Import.ReadFileHeader && descriptor_.Stack > 0 && descriptor_.DescalingFactor != 0 &&
                          descriptor_.DescalingFactor != float(descriptor_.Stack);
    const bool int16 = descriptor_.DataFormat == 1 && !descaled && Profile.InputValueScaling == 1;
    return int16 ? TSampleKind::Int16 : TSampleKind::Other;
  }

  // The traces as the opening found them: the input stands at the next
  // one's descriptor.
  bool ReadTrace(TImportConversion& C) override {
    const size_t k = size_t(std::max(C.FileTraceCounter, 1)) - 1;
    if (k >= traces_.size()) {
      C.Input.SeekBytes(C.InputSize);
      return false;
    }
    descriptor_ = traces_[k].Descriptor;
    C.Input.SeekBytes(traces_[k].DataStart);
    if (Import.SavedImportReadStartTime && descriptor_.Delay < Profile.StartTime) Profile.StartTime = descriptor_.Delay;
    bool next = false;
    if (!ReadSeg2TraceData(C, descriptor_, bytes_, next)) return false;
    // What lies behind the last trace was told at the opening.
    C.Input.SeekBytes(k + 1 < traces_.size() ? traces_[k + 1].Start : C.InputSize);
    return true;
  }

 private:
  struct SurveyedTrace {
    Seg2TraceDescriptor Descriptor;  // with its sizes as the file holds them
    int64_t Start = 0;               // of its descriptor's identifier
    int64_t DataStart = 0;
  };

  // The traces as the conversion reads them, each descriptor read once,
  // before any is written: a descriptor that cannot be read, of a format no
  // decoder knows or with a descaling factor no single holds refuses the
  // file. The trace pointers, where they lead to traces, say where each
  // trace ends. A file of several blocks goes on with the next while its
  // traces have the same length. D carries the sample interval from descriptor to
  // descriptor; the input stands behind the first identifier.
  bool SurveyTraces(TImportConversion& C, Seg2TraceDescriptor D) {
    traces_.clear();
    blockTold_ = samplesTold_ = runPastTold_ = leftTold_ = {};
    undescaled_.clear();
    left_ = 0;
    bool error = false;
    for (;;) {
      const int64_t start = C.Input.PositionBytes() - 2;
      ReadSeg2TraceDescriptor(D, false, Import.SavedImportSwapBytes, error, C.Input);
      if (error || RefuseUnknownFormat(D)) return false;
      const int32_t k = int32_t(traces_.size()) + 1;
      if (Import.ReadFileHeader && D.Stack > 0 && !D.UnusableDescalingFactor.empty()) {
        RefuseHeaderValue(C, "descaling factor " + D.UnusableDescalingFactor + " of trace " + FormatInt(k));
        return false;
      }
      // "0 is no descaling": such a trace stays in the counts its neighbours are corrected from.
      if (Import.ReadFileHeader && D.Stack > 0 && D.DescalingFactor == 0) undescaled_.push_back(k);
      const int64_t dataStart = C.Input.PositionBytes();
      const int64_t next = NextTracePointer(C.Input, pointers_, k, start, dataStart);
      const Seg2TraceFit fit = FitTraceToFile(C.Input, C.InputSize, D, dataStart, next);
      if (fit.BlockSizeReplaced && blockTold_.empty())
        blockTold_ = "data block size (" + FormatInt(fit.StatedBlockSize) + ") of trace " + FormatInt(k) + " of " +
                     ShownName(Import.ImportInputFileName) + " does not fit its " + FormatInt(D.SampleCount) +
                     " samples - " + FormatInt(Seg2DataBlockBytes(D.SampleCount, D.DataFormat)) + " bytes are read";
      if (fit.SampleCountReplaced && samplesTold_.empty())
        samplesTold_ = "samples (" + FormatInt(fit.StatedSamples) + ") of trace " + FormatInt(k) + " of " +
                       ShownName(Import.ImportInputFileName) + " do not fit its data block of " +
                       FormatInt(fit.StatedBlockSize) + " bytes - " + FormatInt(D.SampleCount) + " are read";
      if ((fit.RunPast || fit.RunPastEnd) && runPastTold_.empty())
        runPastTold_ = "samples (" + FormatInt(fit.StatedSamples) + ") and data block size (" +
                       FormatInt(fit.StatedBlockSize) + ") of trace " + FormatInt(k) + " of " +
                       ShownName(Import.ImportInputFileName) +
                       (fit.RunPast ? " run past the next trace at byte " + FormatInt(next)
                                    : " run past the end of the file at byte " + FormatInt(C.InputSize)) +
                       " - " + FormatInt(D.SampleCount) + " samples are read";
      if (fit.LeftBytes > 0 && leftTold_.empty())
        leftTold_ = FormatInt(fit.LeftBytes) + " bytes between trace " + FormatInt(k) + " of " +
                    ShownName(Import.ImportInputFileName) + " (" + FormatInt(D.SampleCount) +
                    " samples) and the next trace at byte " + FormatInt(next) + " are not imported";
      const int64_t dataEnd = dataStart + Seg2DataBlockBytes(D.SampleCount, D.DataFormat);
      // A last trace without one whole sample is bytes behind the others,
      // not a trace whose stated count sizes theirs.
      if (next < 0 && dataEnd > C.InputSize && !traces_.empty()) {
        undescaled_.erase(std::remove(undescaled_.begin(), undescaled_.end(), k), undescaled_.end());
        left_ = C.InputSize - start;
        return true;
      }
      traces_.push_back({D, start, dataStart});
      // The trace pointers say where the next trace begins.
      if (next >= 0) {
        C.Input.SeekBytes(next + 2);
        continue;
      }
      // A first trace cut short is the driver's to tell when it reads it.
      if (dataEnd > C.InputSize) return true;
      C.Input.SeekBytes(dataEnd);
      if (!PassToNextDescriptor(C, dataEnd - dataStart, D.DataBlockSize)) {
        left_ = C.InputSize - dataEnd;
        return true;
      }
      if (k == traceCount_) {
        const int64_t at = C.Input.PositionBytes();
        Seg2TraceDescriptor following;
        ReadSeg2TraceDescriptor(following, true, Import.SavedImportSwapBytes, error, C.Input);
        if (error || following.SampleCount != D.SampleCount) return true;
        C.Input.SeekBytes(at);
      }
    }
  }

  // What the survey read otherwise than the file states, in one box with the
  // trace pointer block's.
  void TellSurvey(TImportConversion& C, const Seg2PointerBlockFit& Pointers) const {
    std::vector<std::string> told;
    if (Pointers.Replaced)
      told.push_back("trace pointer block size (" + FormatInt(Pointers.StatedBytes) + ") does not fit the " +
                     FormatInt(traceCount_) + " traces of " + ShownName(Import.ImportInputFileName) +
                     " - the file descriptor strings are read from byte " + FormatInt(Pointers.StringsAt));
    if (!blockTold_.empty()) told.push_back(blockTold_);
    if (!samplesTold_.empty()) told.push_back(samplesTold_);
    if (!runPastTold_.empty()) told.push_back(runPastTold_);
    if (!leftTold_.empty()) told.push_back(leftTold_);
    if (!undescaled_.empty()) {
      const size_t more = undescaled_.size() - 1;
      told.push_back("descaling factor 0 of trace " + FormatInt(undescaled_.front()) +
                     (more > 0 ? " and " + FormatInt(int64_t(more)) + " further traces" : std::string()) + " of " +
                     ShownName(Import.ImportInputFileName) + " - " + (more > 0 ? "their" : "its") +
                     " amplitudes are not corrected");
    }
    if (left_ > 0) told.push_back(BytesNotImportedText(left_, int64_t(traces_.size())));
    std::string text;
    for (const std::string& t : told) text += (text.empty() ? "" : "\n") + t;
    if (!text.empty()) TellReadAsTheFileHoldsIt(C, text);
  }

  Seg2TraceDescriptor descriptor_;
  std::vector<SurveyedTrace> traces_;
  std::string blockTold_, samplesTold_, runPastTold_, leftTold_;
  std::vector<int64_t> pointers_;  // of the file descriptor, empty when they lead nowhere
  std::vector<int32_t> undescaled_;  // traces that "correct ampl." leaves as stored
  int64_t left_ = 0;  // bytes behind the last trace that lead to no further trace
  int32_t traceCount_ = 0;
  // Of the name ("1001.SG2"); no step of the conversion reads it yet.
  int32_t fileNumber_ = 0;
  double firstStartTime_ = 0;
  std::vector<uint8_t> bytes_;
};

}  // namespace

int32_t Seg2FileNumber(const std::string& FileName) {
  std::string name, digits;
  ExtractFileNameUpper(FileName, name);
  StripFileExt(name);
  KeepDigits(name, digits);
  if (digits.empty() || digits.size() > 4) return 0;
  return std::stoi(digits);
}

int64_t Seg2DataBlockBytes(int32_t Count, int32_t Format) {
  const int64_t n = std::max(Count, 0);
  switch (Format) {
    case 1: return 2 * n;
    case 3: return kGroupBytes * (n / 4);
    case 5: return 8 * n;
    default: return 4 * n;
  }
}

void DecodeSeg2Samples(const uint8_t* Bytes, int32_t Count, int32_t Format, bool Swap, std::vector<double>& Out) {
  Out.assign(size_t(std::max(Count, 0)) + 1, 0.0);
  ForEachSeg2Sample(Bytes, Count, Format, Swap, [&](int32_t i, double v) { Out[size_t(i)] = v; });
}

void DecodeSeg2PackedSamples(const uint8_t* Bytes, int32_t Groups, float Scale, float* Out) {
#ifdef VORLEN_SEG2_SHUFFLE
  static const bool avx2 = __builtin_cpu_supports("avx2");
  if (avx2) return DecodeSeg2PackedShuffled(Bytes, std::max(Groups, 0), Scale, Out);
#endif
  DecodeSeg2PackedWords(Bytes, std::max(Groups, 0), Scale, Out);
}

void DecodeSeg2PackedSamplesWithoutShuffle(const uint8_t* Bytes, int32_t Groups, float Scale, float* Out) {
  DecodeSeg2PackedWords(Bytes, std::max(Groups, 0), Scale, Out);
}

bool ReadSeg2TraceData(TImportConversion& C, const Seg2TraceDescriptor& D, std::vector<uint8_t>& Buffer,
                       bool& NextFound) {
  NextFound = false;
  ProfileState& p = Profile;
  const int32_t count = std::max(D.SampleCount, 0);
  const int64_t bytes = Seg2DataBlockBytes(count, D.DataFormat);
  const uint8_t* data = nullptr;
  if (!ViewImportTraceBytes(C, Buffer, bytes, data)) return false;
  const int32_t decoded = D.DataFormat == 3 ? count / 4 * 4 : count;
  const bool swap = Import.SavedImportSwapBytes;

  TTraceRecordWithSamples& h = CurrentTraceHeader;
  const int16_t marker = h.Marker;
  static_cast<TTraceHeaderRecord&>(h) = TTraceHeaderRecord{};
  h.TraceGain = 1;
  h.Marker = marker;
  h.TraceNumber = C.TraceCounter;
  h.SampleCount = std::min(count, kMaxSamples);
  h.FieldRecordNumber = D.ColourCode;
  h.EnsembleNumber = LeadingInteger(D.LineId);
  h.ExtraValue = D.ChannelNumber;
  h.TimeDelay = D.Delay;
  h.ShotX = D.SourceX;
  h.ShotY = D.SourceY;
  h.ShotZ = D.SourceZ;
  h.ReceiverX = D.ReceiverX;
  h.ReceiverY = D.ReceiverY;
  h.ReceiverZ = D.ReceiverZ;
  h.Distance = D.ReceiverX;
  h.CMPX = (D.SourceX + D.ReceiverX) / 2;

  const float scaling = p.InputValueScaling;
  const int32_t factor = Import.TimeResamplingEdit;
  // "correct ampl." scales samples 1..NumberOfSamples, here as they are stored.
  const bool correct = Import.ReadFileHeader && D.Stack > 0 && D.DescalingFactor != 0;
  const float f = correct ? D.DescalingFactor / float(D.Stack) : 1.0f;
  const int32_t corrected = correct ? int32_t(p.NumberOfSamples) : 0;
  int32_t filled = 0;
  if (factor < 2) {
    filled = std::min(decoded, (D.DataFormat == 1 || D.DataFormat == 2) ? int32_t(p.NumberOfSamples) : kMaxSamples);
    // Only as far as kept; the common cases (all or none corrected) without
    // a test per sample.
    float* out = TraceData.data();
    if (D.DataFormat == 3) {
      // filled is whole groups: decoded and kMaxSamples are multiples of 4.
      static_assert(kMaxSamples % 4 == 0);
      DecodeSeg2PackedSamples(data, filled / 4, scaling, out + 1);
      // x * 1 is x, in every bit.
      if (f != 1.0f)
        for (int32_t i = 1, last = std::min(corrected, filled); i <= last; ++i) out[i] *= f;
    } else if (corrected == 0) {
      ForEachSeg2Sample(data, filled, D.DataFormat, swap, [&](int32_t i, double v) { out[i] = float(v) * scaling; });
    } else if (corrected >= filled) {
      ForEachSeg2Sample(data, filled, D.DataFormat, swap,
                        [&](int32_t i, double v) { out[i] = float(v) * scaling * f; });
    } else {
      ForEachSeg2Sample(data, filled, D.DataFormat, swap, [&](int32_t i, double v) {
        float sample = float(v) * scaling;
        if (i <= corrected) sample *= f;
        out[i] = sample;
      });
    }
  } else {
    static thread_local std::vector<double> values;
    DecodeSeg2Samples(data, decoded, D.DataFormat, swap, values);
    for (int32_t j = factor; j <= decoded && j / factor <= kMaxSamples; j += factor) {
      filled = j / factor;
      float sample = float(values[size_t(j)]) * scaling;
      if (filled <= corrected) sample *= f;
      TraceData[size_t(filled)] = sample;
    }
  }
  // Zeros behind the trace up to the record length the conversion writes;
  // clearing all 65,000 samples per trace cost more than the whole read.
  const int32_t record = std::min<int32_t>(std::max<int32_t>(p.NumberOfSamples, filled), kMaxSamples);
  for (int32_t i = filled + 1; i <= record; ++i) TraceData[size_t(i)] = i <= corrected ? 0.0f * f : 0.0f;
  NextFound = PassToNextDescriptor(C, bytes, D.DataBlockSize);
  return true;
}

std::unique_ptr<ImportFormatReader> MakeSeg2Reader() { return std::make_unique<Seg2Reader>(); }
