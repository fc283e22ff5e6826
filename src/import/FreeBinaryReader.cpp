/*
 * Reads raw samples whose layout comes from typed settings instead of a header in the file.
 * OpenInput checks the typed header sizes, skips the file header and makes sure that a first trace
 * fits. ReadTrace then skips a trace header, reads one trace and lets Decode turn it into floats
 * by format code and byte order settings.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "import/FreeBinaryReader.h"
#include "core/NumericByteOrder.h"
#include "import/FreeHeader.h"
#include "import/HeaderText.h"
#include "import/ImportTraceInput.h"
#include "platform/BinaryIO.h"
#include "state/ImportState.h"
#include "state/ProfileState.h"
#include "state/TraceBuffers.h"

namespace {

// Codes 25 and 42 take the default of 4 bytes. Decode steps through the buffer with the same
// widths, so the two must change together.
int32_t SampleBytes(int32_t code) {
  switch (code) {
    case 2: return 1;
    case 23: return 2;
    case 41: return 8;
    default: return 4;
  }
}

class FreeBinaryReader : public ImportFormatReader {
 public:
  TInputOpening OpenInput(TImportConversion& C) override {
    const TInputOpening opened = OpenImportDataFile(C, Import.ImportInputFileName);
    if (opened != TInputOpening::Opened) return opened;
    const int64_t samples = SamplesInFile(C);
    // A header size the file cannot have would read its traces misaligned.
    const std::string refused =
        FreeHeaderSizeProblem(Import.FreeFileHeaderSize, Import.FreeTraceHeaderSize,
                              samples * SampleBytes(C.FormatCode), C.InputSize, kMaxFreeHeaderBytes, "bytes",
                              Import.ImportInputFileName);
    if (!refused.empty()) {
      RefuseTypedValue(C, refused);
      return TInputOpening::Failed;
    }
    // Has to follow the size check, since a size out of range would skip nothing, and to precede
    // the fit check, which takes the file position as the start of the first trace.
    SkipFreeHeader(C.Input, Import.FreeFileHeaderSize);
    // The counts typed in the dialog must make a trace the file holds.
    const int64_t traceBytes = TraceHeaderBytes() + samples * SampleBytes(C.FormatCode);
    if (!FirstTraceFits(C, samples, C.Input.PositionBytes(), traceBytes)) {
      RefuseHeaderValues();
      return TInputOpening::Failed;
    }
    return TInputOpening::Opened;
  }

  bool ReadTrace(TImportConversion& C) override {
    const int32_t header = TraceHeaderBytes();
    if (header > 0 && !SkipImportTraceBytes(C, header)) return false;
    const int32_t kept = Profile.NumberOfSamples;
    const int32_t inFile = SamplesInFile(C);
    const int32_t width = SampleBytes(C.FormatCode);
    // Reads all samples of the stored trace although Decode uses only the kept ones: 1000 typed
    // and 800 kept at 16 bits still reads 2000 bytes, so the next trace starts in the right place.
    if (!ReadImportTraceBytes(C, bytes_, int64_t(inFile) * width)) return false;
    Decode(C, kept);
    SetBareTraceHeader(C.TraceCounter);
    return true;
  }

 private:
  static int32_t TraceHeaderBytes() {
    const int32_t header = Import.FreeTraceHeaderSize;
    return header > 0 && header <= kMaxFreeHeaderBytes ? header : 0;
  }
  // The file's traces hold the count typed in the dialog, which may be more
  // than the samples kept.
  static int32_t SamplesInFile(const TImportConversion& C) {
    return std::max<int32_t>(C.FileSamples, Profile.NumberOfSamples);
  }

  void Decode(const TImportConversion& C, int32_t count) {
    const uint8_t* b = bytes_.data();
    const bool swap = Import.SavedImportSwapBytes;
    for (int32_t i = 1; i <= count; ++i) {
      float& out = TraceData[size_t(i)];
      const size_t k = size_t(i - 1);
      switch (C.FormatCode) {
        // Unsigned bytes centred on 128: 128 gives 0, 200 gives 1152, and the ends are -2048 and
        // 2032.
        case 2: out = float((int32_t(b[k]) - 128) * 16); break;
        // The cast brings back the sign: 0xFFFE becomes -2, not 65534.
        case 23: out = float(int16_t(WordFromBytes(b + 2 * k, Import.SwapBytesBoolean))); break;
        case 25: out = float(LongFromBytes(b + 4 * k, swap)); break;
        case 41: out = float(le::getF64(b, 8 * k)); break;
        default: {
          const uint8_t* p = b + 4 * k;
          if (!swap) {
            // IEEEBoolean plays no part without swapping; it only chooses between the two
            // conversions below.
            out = le::getF32(p, 0);
          } else if (Import.IEEEBoolean) {
            double v = 0;
            IbmFloatToDouble(v, p, C.Ln16);
            out = float(v);
          } else {
            ReversedBytesToSingleHalf(out, p);
          }
        }
      }
    }
  }

  std::vector<uint8_t> bytes_;
};

}  // namespace

std::unique_ptr<ImportFormatReader> MakeFreeBinaryReader() { return std::make_unique<FreeBinaryReader>(); }
