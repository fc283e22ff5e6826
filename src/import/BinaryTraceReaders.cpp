/*
 * Turns six recording formats into TraceData, with the layout chosen by FormatCode. OpenInput
 * reads the header once, which fills Profile and the decoding members, and refuses sizes or times
 * that cannot hold; ReadTrace relies on that and takes the next trace from where the input stands.
 * Two sample counts run side by side: C.FileSamples is what a trace holds in the file and
 * Profile.NumberOfSamples is what is kept of it. UTSI traces are read by the kept count alone.
 */
#include <algorithm>
#include <cmath>
#include <string>

#include "import/BinaryTraceReaders.h"
#include "core/FileNameRoutines.h"
#include "import/AbemHeader.h"
#include "import/BisonHeader.h"
#include "import/CommentMarkers.h"
#include "import/CspHeader.h"
#include "import/HeaderText.h"
#include "import/ImportTraceInput.h"
#include "import/NwfHeader.h"
#include "import/OsuHeader.h"
#include "import/UtsiHeader.h"
#include "platform/BinaryIO.h"
#include "platform/Prompter.h"
#include "state/ImportState.h"
#include "state/ProfileState.h"
#include "state/TraceBuffers.h"

namespace {

constexpr int32_t kAbemDataStart = 2048;
// These bytes follow the samples of each ABEM trace; they are read along with them to reach the
// next trace and are not decoded.
constexpr int32_t kAbemTraceTail = 48;
constexpr int32_t kOsuTraceHeader = 24;
constexpr int64_t kNwfDataStart = 16;

class BinaryTraceReader : public ImportFormatReader {
 public:
  TInputOpening OpenInput(TImportConversion& C) override {
    const int32_t code = C.FormatCode;
    std::string data = Import.ImportInputFileName;
    // This may change data to the .DAT file, so it has to run before the data file is opened.
    if (code == 14 && !OpenUtsiHeader(data)) return TInputOpening::Failed;
    // The ABEM header is read as text from the same file that is opened again below for its binary
    // samples.
    if (code == 9) {
      std::ifstream text = OpenImportTextFile(data);
      if (!text.is_open()) {
        ShowErrorAbort("error during assigning import file " + data);
        return TInputOpening::CannotOpen;
      }
      int32_t channels = 0;
      ReadAbemHeader(text, shot_, firstReceiver_, channels, lastReceiver_);
      channels_ = channels;
    }
    const TInputOpening opened = OpenImportDataFile(C, data);
    if (opened != TInputOpening::Opened) return opened;
    switch (code) {
      case 3:
        if (!ReadCspHeader(C.Input)) return TInputOpening::Failed;
        break;
      case 11: {
        if (!ReadNwfHeader(C.Input)) return TInputOpening::Failed;
        // Its traces follow the header up to the file's end.
        const int64_t traces = Profile.NumberOfTraces, stated = Profile.NumberOfSamples;
        // A result other than 0 replaces the header's count, after the user has been told.
        const int64_t samples = SamplesThatFillTheData(C.InputSize - kNwfDataStart, traces, 2, stated);
        if (samples != 0) {
          TellReadAsTheFileHoldsIt(C, SamplesOfTheDataText("fileheader", stated, traces, samples));
          Profile.NumberOfSamples = uint16_t(samples);
        }
        break;
      }
      case 4: {
        int32_t read = 0;
        // C.FileSamples takes the header's count as written, while Profile.NumberOfSamples is
        // limited to kMaxSamples. ReadTrace needs the full count to step over whole traces.
        ReadBisonHeader(bisonMode_, read, C.FileSamples, C.Input);
        bisonTraces_ = Profile.NumberOfTraces;
        break;
      }
      case 9: C.Input.SeekBytes(kAbemDataStart); break;
      case 26:
        if (const std::string refused = ReadOsuHeader(C.Input, osuFactor_); !refused.empty()) {
          RefuseHeaderValue(C, refused);
          return TInputOpening::Failed;
        }
        break;
      default: break;
    }
    // The loops in ReadTrace decode the kept count from a buffer sized by the file count, so the
    // file count must not be the smaller one or they would run past the bytes read.
    if (C.FileSamples < Profile.NumberOfSamples) C.FileSamples = Profile.NumberOfSamples;
    const ProfileState& p = Profile;
    // The input must already stand at the first trace, since the check measures from the current
    // position.
    if (!FirstTraceFits(C) || !AllFinite({p.TimeIncrement, p.TimeRange, p.StartTime, p.TraceIncrement})) {
      RefuseHeaderValues();
      return TInputOpening::Failed;
    }
    return TInputOpening::Opened;
  }

  bool ReadTrace(TImportConversion& C) override {
    const int32_t kept = Profile.NumberOfSamples, inFile = C.FileSamples;
    const float scaling = Profile.InputValueScaling;
    switch (C.FormatCode) {
      case 3:
        if (!ReadImportTraceBytes(C, bytes_, int64_t(inFile) * 4)) return false;
        for (int32_t i = 1; i <= kept; ++i) TraceData[size_t(i)] = float(le::getI32(bytes_.data(), size_t(4 * (i - 1))));
        break;
      case 4: {
        // The count starts at 1, so a recording of 24 traces ends when the counter reaches 25.
        if (C.FileTraceCounter > bisonTraces_) {
          // The header's count of traces ends the recording; what the file
          // holds behind them is told, not converted.
          C.IncompleteTrace = C.Input.PositionBytes() < C.InputSize;
          C.Input.SeekBytes(C.InputSize);
          return false;
        }
        if (!ReadImportTraceBytes(C, bytes_, BisonTraceBytes(inFile, bisonMode_))) return false;
        std::vector<double> values;
        DecodeBisonSamples(bytes_.data(), inFile, bisonMode_, scaling, values);
        for (int32_t i = 1; i <= kept; ++i) TraceData[size_t(i)] = i <= inFile ? float(values[size_t(i)]) : 0.0f;
        break;
      }
      case 9:
        if (!ReadImportTraceBytes(C, bytes_, int64_t(inFile) * 2 + kAbemTraceTail)) return false;
        Words(kept);
        break;
      case 11:
        if (!ReadImportTraceBytes(C, bytes_, int64_t(inFile) * 2)) return false;
        Words(kept);
        break;
      case 14: return ReadUtsiTrace(C);
      case 26:
        if (!SkipImportTraceBytes(C, kOsuTraceHeader) || !ReadImportTraceBytes(C, bytes_, int64_t(inFile) * 2))
          return false;
        // Only the low byte of each word carries the sample, centred on 128: a byte of 200 gives
        // 72, and with a factor of 16 the amplitude 1152.
        for (int32_t i = 1; i <= kept; ++i)
          TraceData[size_t(i)] = float((le::getU16(bytes_.data(), size_t(2 * (i - 1))) & 255) - 128) * osuFactor_;
        break;
      default: return false;
    }
    SetBareTraceHeader(C.TraceCounter);
    if (C.FormatCode == 9 && Import.ReadCoordinates) AbemCoordinates(C.FileTraceCounter);
    return true;
  }

 private:
  // Whether the header sizes a first trace that the data file holds.
  bool FirstTraceFits(const TImportConversion& C) const {
    const int64_t n = C.FileSamples, at = C.Input.PositionBytes();
    switch (C.FormatCode) {
      case 4: return bisonTraces_ >= 1 && ::FirstTraceFits(C, n, at, BisonTraceBytes(C.FileSamples, bisonMode_));
      case 9: return ::FirstTraceFits(C, n, at, 2 * n + kAbemTraceTail);
      case 14: return ::FirstTraceFits(C, n, at, n * (Import.ImportBitsPerSample == 32 ? 4 : 2) + 1);
      case 26: return ::FirstTraceFits(C, n, at, kOsuTraceHeader + 2 * n);
      default: return true;  // CSP and NWF have checked their counts
    }
  }

  // Decodes signed 16-bit samples from bytes_, which must hold at least 2 x kept bytes; the ABEM
  // tail behind them is left alone.
  void Words(int32_t kept) {
    for (int32_t i = 1; i <= kept; ++i) TraceData[size_t(i)] = float(le::getI16(bytes_.data(), size_t(2 * (i - 1))));
  }

  // Either file of the pair may be chosen: "line.hdr" leads to "line.DAT" as data, while any other
  // name is kept as data and its header is sought as the same name with ".HDR".
  bool OpenUtsiHeader(std::string& data) {
    std::string header = Import.ImportInputFileName, ext;
    FileExtUpper(header, ext);
    if (ext == "HDR") {
      data = header.substr(0, header.size() - 3) + "DAT";
    } else {
      StripFileExt(header);
      header += ".HDR";
    }
    RecordFile file;
    // Without its header the run ends without a message.
    if (!file.Open(header, 1, RecordFileMode::Read)) return false;
    Import.ImportTraceIncrementMissing = true;
    return ReadUtsiHeader(file);
  }

  bool ReadUtsiTrace(TImportConversion& C) {
    const int32_t kept = Profile.NumberOfSamples;
    const int32_t width = Import.ImportBitsPerSample == 32 ? 4 : 2;
    if (!ReadImportTraceBytes(C, bytes_, int64_t(kept) * width + 1)) return false;
    const uint8_t* b = bytes_.data();
    // The recorder's first word is no sample.
    TraceData[1] = 0;
    // Sample 1 is set to zero above, yet its word still takes up space, so sample 2 starts one
    // word into the buffer.
    for (int32_t i = 2; i <= kept; ++i)
      TraceData[size_t(i)] = width == 4 ? float(le::getI32(b, size_t(4 * (i - 1)))) : float(le::getI16(b, size_t(2 * (i - 1))));
    // The marker byte follows the samples: with 500 samples of 16 bits, 1001 bytes are read and
    // the marker is b[1000].
    const uint8_t markerByte = b[size_t(kept) * width];
    int32_t code = 0;
    // A zero byte means no marker and leaves code 0. Any other byte becomes a one-character
    // comment text, whose code is 100 plus its line in the comment file, or 1 when it gets no
    // line.
    if (markerByte != 0) {
      std::string text(1, char(markerByte));
      AppendCommentMarkers(text, code, Import.MinMarkerEdit);
    }
    CurrentTraceHeader.Marker = int16_t(code);
    SetBareTraceHeader(C.TraceCounter);
    return true;
  }

  // Spreads the receivers evenly between the first and the last by the trace's number in the file.
  // With 5 channels from 10 to 50, trace 3 lies at 40 x 2 / 4 + 10 = 30; with the shot at 0 its
  // midpoint is 15. A single channel takes the first position, which also avoids dividing by zero.
  void AbemCoordinates(int32_t fileTrace) {
    TTraceRecordWithSamples& h = CurrentTraceHeader;
    h.ShotX = shot_;
    h.ReceiverX = channels_ > 1 ? double(lastReceiver_ - firstReceiver_) * double(fileTrace - 1) / double(channels_ - 1) +
                                      firstReceiver_
                                : firstReceiver_;
    h.CMPX = (h.ReceiverX - h.ShotX) * 0.5 + h.ShotX;
    h.Distance = h.ReceiverX;
  }

  // Holds the raw bytes of the current trace and is reused from trace to trace.
  std::vector<uint8_t> bytes_;
  int32_t bisonMode_ = 0, bisonTraces_ = 0, channels_ = 1;
  float shot_ = 0, firstReceiver_ = 0, lastReceiver_ = 0, osuFactor_ = 16;
};

}  // namespace

// Must agree with DecodeBisonSamples on the layout. Modes other than 0 and 1 count whole groups of
// four only, so 10 samples take 20 bytes; a negative count gives 0.
int64_t BisonTraceBytes(int32_t Count, int32_t Mode) {
  const int64_t n = std::max(Count, 0);
  return Mode == 0 ? 2 * n : Mode == 1 ? 4 * n : 10 * (n / 4);
}

void DecodeBisonSamples(const uint8_t* Bytes, int32_t Count, int32_t Mode, float Scaling, std::vector<double>& Out) {
  // Element 0 is a filler that keeps the samples 1-based. The zeros also stand for samples behind
  // the last whole group of four in the grouped mode.
  Out.assign(size_t(std::max(Count, 0)) + 1, 0.0);
  if (Mode == 0) {
    for (int32_t i = 1; i <= Count; ++i) Out[size_t(i)] = le::getU16(Bytes, size_t(2 * (i - 1)));
  } else if (Mode == 1) {
    for (int32_t i = 1; i <= Count; ++i) Out[size_t(i)] = double(le::getI32(Bytes, size_t(4 * (i - 1)))) * Scaling;
  } else {
    for (int32_t g = 0; g < Count / 4; ++g) {
      const uint8_t* p = Bytes + size_t(g) * 10;
      const uint8_t e1 = p[8], e2 = p[9];
      // A larger nibble means a smaller exponent. With e2 = 0x4C, samples 1 and 2 get the
      // exponents 12 and 4, so a mantissa of 3 becomes 3 x 4096 = 12288 in sample 1 and 48 in
      // sample 2, before Scaling.
      const int exponents[4] = {16 - (e2 >> 4), 16 - (e2 & 15), 16 - (e1 >> 4), 16 - (e1 & 15)};
      for (int j = 0; j < 4; ++j)
        Out[size_t(4 * g + j + 1)] = std::ldexp(double(le::getI16(p, size_t(2 * j))), exponents[j]) * Scaling;
    }
  }
}

std::unique_ptr<ImportFormatReader> MakeBinaryTraceReader() { return std::make_unique<BinaryTraceReader>(); }
