/*
 * Reads the traces of five input formats, told apart by their format code, behind the common
 * reader interface. OpenInput reads the file's header, refuses values that cannot describe a first
 * trace, and leaves the input where the first trace starts. ReadTrace then delivers one trace per
 * call in TraceData and CurrentTraceHeader. Where one record holds two channels, the second is
 * kept aside and returned by the next call without reading the file.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "import/RecordReaders.h"
#include "core/FileNameRoutines.h"
#include "import/GeoscanRecords.h"
#include "import/HeaderText.h"
#include "import/ImportText.h"
#include "import/ImportTraceInput.h"
#include "import/InfrasenseRecords.h"
#include "import/SesRecords.h"
#include "import/UwbTrace.h"
#include "import/YokogawaHeader.h"
#include "platform/BinaryIO.h"
#include "platform/Numbers.h"
#include "platform/Prompter.h"
#include "state/ImportState.h"
#include "state/ProfileState.h"
#include "state/TraceBuffers.h"

namespace {

constexpr int32_t kYokogawaGainText = 16;

class RecordReader : public ImportFormatReader {
 public:
  TInputOpening OpenInput(TImportConversion& C) override {
    code_ = C.FormatCode;
    // A second channel still waiting from an earlier file must not come out as the first trace of
    // this one.
    pending_ = false;
    std::string data = Import.ImportInputFileName;
    // This format is a pair of files, a text header ".HDR" and the samples in ".WVF". Both names
    // are built from the base, so either file may have been chosen.
    if (code_ == 22) {
      std::string base = data;
      StripFileExt(base);
      data = base + ".WVF";
      std::ifstream header = OpenImportTextFile(base + ".HDR");
      if (!header.is_open()) {
        ShowErrorAbort("error during assigning import file " + base + ".HDR");
        return TInputOpening::CannotOpen;
      }
      YokogawaOptions options{Import.SwapBytesBoolean};
      ReadYokogawaHeader(header, C.FileSamples, dataOffset_, traceTotal_, tables_, options);
      // The header reader gets the byte order through the options and may change it;
      // ReadYokogawaTrace uses the value stored here.
      Import.SwapBytesBoolean = options.SwapBytes;
      // Only the profile's count is limited. C.FileSamples keeps the file's own count, which the
      // byte positions depend on.
      Profile.NumberOfSamples = uint16_t(std::clamp(C.FileSamples, 0, kMaxSamples));
    }
    const TInputOpening opened = OpenImportDataFile(C, data);
    if (opened != TInputOpening::Opened) return opened;
    RecordFile& f = C.Input;
    switch (code_) {
      case 10:
        if (!ReadGeoscanHeader(f, geoscanMode_, GeoscanOptions{Import.SwapBytesBoolean})) return TInputOpening::Failed;
        SeekGeoscanTraces(f);
        break;
      case 16: {
        ReadInfrasenseHeader(f, infrasense_, InfrasenseOptions{Import.SwapBytesBoolean});
        C.Channels = infrasense_.ChannelCount;
        // Entries 1 and 2 are the windows ReadChannelHeader later takes for channels 0 and 1, so
        // both have to be finite.
        const float* windows = infrasense_.ChannelTimeRange;
        if (!FirstTraceFits(C, kInfrasenseSamples, kInfrasenseRecordBytes, kInfrasenseRecordBytes) ||
            !AllFinite({windows[1], windows[2], Profile.TimeIncrement}))
          return Refused();
        break;
      }
      case 22:
        if (traceTotal_ < 1 || !FirstTraceFits(C, C.FileSamples, dataOffset_, 2 * int64_t(C.FileSamples)) ||
            !AllFinite({Profile.TimeIncrement, Profile.StartTime}))
          return Refused();
        OpenYokogawaData(C);
        break;
      case 36: {
        ReadSesPreamble(f);
        int32_t count = 1;
        const bool read = ReadSesHeader(f, count);
        // A count outside 1 to 8 is replaced by 1, which keeps the trace size computed below
        // within bounds.
        ses_.ChannelCount = count >= 1 && count <= 8 ? count : 1;
        if (!read || !FirstTraceFits(C, kSesSamples, kSesPreambleBytes, SesTraceBytes(ses_.ChannelCount)))
          return Refused();
        // At most two channels are imported, while ses_ keeps the file's full count for reading
        // the whole record.
        C.Channels = std::min(ses_.ChannelCount, 2);
        // The header read above was a trial. ReadTrace reads a header with each trace, so the
        // input goes back to just behind the preamble.
        f.SeekBytes(0);
        ReadSesPreamble(f);
        break;
      }
      case 38: {
        uint8_t head[kUwbHeaderBytes] = {};
        // A header that cannot be read counts as zero samples. Otherwise a trace takes the header
        // and four bytes per sample, so 512 samples add 2048 bytes.
        const int64_t samples = f.ReadBlock(head, kUwbHeaderBytes) ? le::getU16(head, 8) : 0;
        if (!FirstTraceFits(C, samples, 0, kUwbHeaderBytes + 4 * samples)) return Refused();
        f.SeekBytes(0);
        uint8_t marker = 0;
        if (!ReadUwbTrace(f, marker)) return TInputOpening::Failed;
        f.SeekBytes(0);
        C.Channels = 2;
        break;
      }
      default: break;
    }
    for (int32_t ch = 0; ch < kMaxImportChannels; ++ch) C.ChannelSamples[size_t(ch)] = Profile.NumberOfSamples;
    return TInputOpening::Opened;
  }

  void ReadChannelHeader(TImportConversion&, int32_t Channel) override {
    if (code_ != 16) return;
    // The two channels have time windows of their own.
    Profile.TimeRange = infrasense_.ChannelTimeRange[Channel + 1];
    // Without samples the increment becomes 0 instead of a division by zero; a window of 50 over
    // 500 samples gives 0.1.
    Profile.TimeIncrement = Profile.NumberOfSamples == 0 ? 0.0f : Profile.TimeRange / float(Profile.NumberOfSamples);
  }

  bool InputExhausted(TImportConversion& C) override {
    // A waiting second channel still counts as input, even when the file is at its end; otherwise
    // the last record would lose it.
    if (pending_) return false;
    if (code_ == 22 && C.FileTraceCounter >= traceTotal_) return true;
    return ImportFormatReader::InputExhausted(C);
  }

  bool ReadTrace(TImportConversion& C) override {
    const int32_t n = C.TraceCounter;
    if (pending_) {
      pending_ = false;
      std::copy(second_.begin(), second_.end(), TraceData.begin() + 1);
      // Copies the header part only; the samples of the larger record are not touched.
      static_cast<TTraceHeaderRecord&>(CurrentTraceHeader) = secondHeader_;
      // Both channels of a record share one number: calls 1 and 2 give trace 1, calls 3 and 4 give
      // trace 2.
      CurrentTraceHeader.TraceNumber = (n - 1) / 2 + 1;
      return true;
    }
    RecordFile& f = C.Input;
    // A record the file holds only in part is not a trace; the driver tells
    // the bytes it leaves.
    const int64_t at = f.PositionBytes();
    // Taken before reading moves the position. It separates a plain end of file from a record that
    // was begun but is not complete.
    const bool bytesLeft = at < C.InputSize;
    switch (code_) {
      case 10: {
        if (!ReadGeoscanTrace(f, geoscanMode_)) {
          C.IncompleteTrace = bytesLeft;
          return false;
        }
        CurrentTraceHeader.TraceNumber = n;
        CurrentTraceHeader.SampleCount = Profile.NumberOfSamples;
        // At the announced number of traces the input jumps to its end, so bytes behind the last
        // trace are not read as another one.
        if (C.FileTraceCounter == Profile.NumberOfTraces) f.SeekBytes(C.InputSize);
        return true;
      }
      case 16: return ReadInfrasense(C);
      case 22: return ReadYokogawaTrace(C);
      case 36: {
        int32_t count = 1;
        // The count of this record goes into a local variable; the layout stays the one OpenInput
        // settled.
        if (!ReadSesHeader(f, count) || !ReadSesTrace(f, ses_)) {
          C.IncompleteTrace = bytesLeft;
          return false;
        }
        CurrentTraceHeader.TraceNumber = (n - 1) / C.Channels + 1;
        CurrentTraceHeader.SampleCount = Profile.NumberOfSamples;
        KeepSecondChannel(C);
        return true;
      }
      case 38: {
        // A scan is read whole or not at all: the first channel's trace is
        // kept only when the second one follows it in full.
        uint8_t marker = 0;
        // With two channels an odd call number is the first channel, and only then is the
        // following trace looked for.
        if (!ReadUwbTrace(f, marker) || ((n - 1) % C.Channels == 0 && !UwbTraceFollows(C))) {
          // A count of no trace has been refused with its own message.
          C.IncompleteTrace = bytesLeft && !UwbCountRefused(C, at);
          f.SeekBytes(C.InputSize);
          return false;
        }
        SetBareTraceHeader(n);
        return true;
      }
      default: return false;
    }
  }

 private:
  // Whether a whole UWB trace stands at the input's position.
  static bool UwbTraceFollows(TImportConversion& C) {
    // This only looks ahead: the position is restored, so the next ReadTrace starts at the same
    // trace.
    const int64_t at = C.Input.PositionBytes();
    uint8_t head[kUwbHeaderBytes] = {};
    const bool read = C.Input.ReadBlock(head, kUwbHeaderBytes);
    C.Input.SeekBytes(at);
    const int64_t samples = le::getU16(head, 8);
    return read && FirstTraceFits(C, samples, at, kUwbHeaderBytes + 4 * samples);
  }

  // Whether the UWB trace header at At holds a sample count that sizes no
  // trace (which the trace reader refuses).
  static bool UwbCountRefused(TImportConversion& C, int64_t At) {
    uint8_t head[kUwbHeaderBytes] = {};
    const int64_t now = C.Input.PositionBytes();
    const bool read = C.Input.SeekBytes(At) && C.Input.ReadBlock(head, kUwbHeaderBytes);
    C.Input.SeekBytes(now);
    const uint16_t count = le::getU16(head, 8);
    return read && (count < 1 || count > kMaxSamples);
  }

  static TInputOpening Refused() {
    RefuseHeaderValues();
    return TInputOpening::Failed;
  }

  // Called after TraceNumber and SampleCount are set, because the header is copied as it stands.
  // With one channel nothing is kept and pending_ stays false.
  void KeepSecondChannel(TImportConversion& C) {
    if (C.Channels < 2) return;
    second_.assign(TraceData2.begin() + 1, TraceData2.begin() + 1 + Profile.NumberOfSamples);
    secondHeader_ = CurrentTraceHeader;
    pending_ = true;
  }

  bool ReadInfrasense(TImportConversion& C) {
    // Skipped records (before the line start, empty ones with coordinates)
    // are passed over here: the driver writes every trace it gets.
    for (;;) {
      if (ImportFormatReader::InputExhausted(C)) return false;
      bool skip = false;
      if (!ReadInfrasenseTrace(C.Input, skip, infrasense_)) {
        // The jump to the end of the input keeps the rest of a broken record from being read as
        // further traces.
        C.IncompleteTrace = true;
        C.Input.SeekBytes(C.InputSize);
        return false;
      }
      if (skip) continue;
      CurrentTraceHeader.TraceNumber = (C.TraceCounter - 1) / C.Channels + 1;
      CurrentTraceHeader.SampleCount = Profile.NumberOfSamples;
      KeepSecondChannel(C);
      return true;
    }
  }

  void OpenYokogawaData(TImportConversion& C) {
    gain_ = 1.0;
    if (Import.ReadFileHeader) {
      // The gain text is searched for behind the samples: 10 traces of 1000 two-byte samples put
      // the start at byte 20000.
      C.Input.SeekBytes(int64_t(traceTotal_) * C.FileSamples * 2);
      int64_t at = 0;
      FindTextInFile(C.Input, "EXTGAIN:", at);
      if (at > 0) {
        C.Input.SeekBytes(at);
        std::string text(kYokogawaGainText, ' ');
        if (C.Input.ReadBlock(text.data(), kYokogawaGainText)) {
          double v = 0;
          // Blanks, line ends and zero bytes around the number are removed, since the block has a
          // fixed length and may reach beyond it.
          std::erase_if(text, [](char c) { return c == ' ' || c == '\t' || c == '\0' || c == '\r' || c == '\n'; });
          // A gain that is unreadable, zero or negative leaves 1 in place, so the division in
          // ReadYokogawaTrace stays defined.
          if (TryParsePlainReal(text, v) && v > 0) gain_ = v;
        }
      }
    }
    // Needed with or without the search, so that reading starts at the first sample.
    C.Input.SeekBytes(dataOffset_);
  }

  bool ReadYokogawaTrace(TImportConversion& C) {
    const int32_t inFile = std::max(C.FileSamples, 0);
    const int32_t kept = std::min(inFile, kMaxSamples);
    Profile.NumberOfSamples = uint16_t(kept);
    // The file's full trace is read even when fewer samples are kept; otherwise the next trace
    // would start in the middle of this one.
    if (!ReadImportTraceBytes(C, bytes_, int64_t(inFile) * 2)) return false;
    const bool swap = Import.SwapBytesBoolean;
    const int32_t t = C.FileTraceCounter;
    // The tables cover a limited number of traces; one outside them is divided by the gain and
    // gets no scale or offset.
    const bool channel = t >= 1 && t <= kYokogawaVerticalEntries;
    for (int32_t j = 1; j <= kept; ++j) {
      const uint8_t* p = bytes_.data() + 2 * (j - 1);
      // Swapped means high byte first: the bytes 1 and 0 give 256, and without swapping 1.
      const int16_t w = int16_t(swap ? (p[0] << 8) | p[1] : (p[1] << 8) | p[0]);
      double v = double(w) / gain_;
      // The gain is taken out before scale and offset: a word of 200 with gain 2, scale 0.5 and
      // offset 1 gives 51.
      if (channel) v = v * tables_.VerticalScales[size_t(t)] + tables_.VerticalOffsets[size_t(t)];
      TraceData[size_t(j)] = float(v);
    }
    SetBareTraceHeader(C.TraceCounter);
    return true;
  }

  int32_t code_ = 0;
  int32_t geoscanMode_ = 0;
  InfrasenseRecord infrasense_;
  SesRecord ses_;
  YokogawaVerticalTables tables_;
  int32_t dataOffset_ = 0, traceTotal_ = 0;
  double gain_ = 1;
  // While this is true, second_ and secondHeader_ hold a channel that has not been delivered yet.
  bool pending_ = false;
  std::vector<float> second_;
  TTraceHeaderRecord secondHeader_;
  std::vector<uint8_t> bytes_;
};

}  // namespace

std::unique_ptr<ImportFormatReader> MakeRecordReader() { return std::make_unique<RecordReader>(); }
