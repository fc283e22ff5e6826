#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <string>
#include <unordered_set>
#include <vector>

#include "import/IdsReader.h"
#include "core/FileNameRoutines.h"
#include "import/CommentMarkers.h"
#include "import/HeaderText.h"
#include "import/ImportText.h"
#include "import/ImportTraceInput.h"
#include "platform/BinaryIO.h"
#include "platform/Numbers.h"
#include "platform/Prompter.h"
#include "state/ImportState.h"
#include "state/ProfileState.h"
#include "state/TraceBuffers.h"
#include "platform/Text1252.h"

namespace {

constexpr int64_t kSearchLimit = 999999;
constexpr int32_t kAntennas = 8;
constexpr int32_t kDataHeaderWords = 11;
constexpr int32_t kDataHeaderText = 160;
constexpr char kNoDataHeader[] = "IDS code AA00 not found - data could not be imported";
constexpr int32_t kMarkerCapacity = 65000;
constexpr int64_t kTagBytes = 4;

struct Antenna {
  double Cross = 0, Along = 0;
};

class IdsReader : public ImportFormatReader {
 public:
  TInputOpening OpenInput(TImportConversion& C) override {
    const TInputOpening opened = OpenImportDataFile(C, Import.ImportInputFileName);
    if (opened != TInputOpening::Opened) return opened;
    bool told = false;
    if (!ReadHeader(C, told)) {
      // A header that cannot be read says so too: nothing would be made of the file.
      if (!told) RefuseHeaderValues();
      return TInputOpening::Failed;
    }
    const int64_t traces = C.Input.PositionBytes();
    const bool counted = TakeSampleCountOfTheTraces(C);
    C.Input.SeekBytes(traces);
    if (!counted) return TInputOpening::Failed;
    if (!FirstTraceFits(C, Profile.NumberOfSamples, C.Input.PositionBytes(),
                        kTagBytes + int64_t(Profile.NumberOfSamples) * SampleBytes()) ||
        !AllFinite({Profile.TimeRange, Profile.TimeIncrement, Profile.TraceIncrement})) {
      RefuseHeaderValues();
      return TInputOpening::Failed;
    }
    C.FileSamples = Profile.NumberOfSamples;
    fileMarkers_.clear();
    if (Import.ReadMarkerEvent) ReadMarkerFile(IdsMarkerFileName(Import.ImportInputFileName));
    // The first channel of a line lists its GPS traces anew; the others walk
    // that list from its start.
    if (Profile.MultiChannelNumber == 1) gpsCount_ = 0;
    gpsNext_ = 1;
    return TInputOpening::Opened;
  }

  bool ReadTrace(TImportConversion& C) override {
    RecordFile& f = C.Input;
    int kind = -1;
    uint8_t w[4];
    while (kind < 0) {
      if (C.InputSize - f.PositionBytes() < 4 || !f.ReadBlock(w, 4)) {
        f.SeekBytes(C.InputSize);
        return false;
      }
      kind = TagKind(NormalisedIdsTag(le::getU32(w, 0)));
    }
    const int32_t count = Profile.NumberOfSamples;
    const bool words = Import.ReadTraceHeader;
    if (!ReadImportTraceBytes(C, bytes_, int64_t(count) * SampleBytes())) return false;
    for (int32_t i = 1; i <= count; ++i)
      TraceData[size_t(i)] = words ? float(le::getI16(bytes_.data(), size_t(2 * (i - 1))))
                                   : float(le::getI32(bytes_.data(), size_t(4 * (i - 1))));
    const int32_t n = C.TraceCounter;
    if (kind == 0 && Import.ReadMarkerEvent && fileMarkers_.count(n)) kind = 1;
    if (kind == 0 && Profile.MultiChannelNumber != 1 && Import.ImportCombineMode == "multichannel" &&
        gpsNext_ <= gpsCount_ && RoundToInt(TraceData4[size_t(gpsNext_)]) == n) {
      kind = 3;
      ++gpsNext_;
    }
    if (kind == 3 && Profile.MultiChannelNumber == 1 && gpsCount_ < kMarkerCapacity)
      TraceData4[size_t(++gpsCount_)] = float(n);
    int32_t marker = kind == 1 ? 1 : 0;
    if (kind == 2 || kind == 3) {
      std::string text = kind == 2 ? "c" : "gps";
      AppendCommentMarkers(text, marker, "");
    }
    CurrentTraceHeader.Marker = int16_t(marker);
    SetBareTraceHeader(n);
    if (Import.ImportCombineMode == "combine lines/shots" && Import.ImportFlipIdsFile)
      CurrentTraceHeader.FieldRecordNumber = 32000;
    return true;
  }

 private:
  // The marker list: trace numbers in the second item of each line after the
  // first, kept in TraceData3 and, for the trace loop, as a set.
  void ReadMarkerFile(const std::string& name) {
    std::ifstream in = OpenImportTextFile(name);
    if (!in.is_open()) return;
    Profile.MarkerMode = 1;
    std::string line;
    ReadTextFileLine(in, line);
    for (int32_t k = 1; k <= kMarkerCapacity && ReadTextFileLine(in, line); ++k) {
      double v = 0;
      const std::string item = SecondItem(line);
      if (!TryParsePlainReal(item, v)) v = 0;
      TraceData3[size_t(k)] = float(v);
      fileMarkers_.insert(RoundToInt(TraceData3[size_t(k)]));
    }
  }

  static std::string SecondItem(const std::string& line) {
    auto separator = [](char c) { return c == '\t' || c == ' ' || c == ',' || c == ';' || c == '\r'; };
    size_t at = 0;
    for (int item = 1; item <= 2; ++item) {
      while (at < line.size() && separator(line[at])) ++at;
      const size_t from = at;
      while (at < line.size() && !separator(line[at])) ++at;
      if (item == 2) return line.substr(from, at - from);
    }
    return {};
  }

  // 0 no marker, 1 distance marker, 2 comment "c", 3 comment "gps"; -1 no tag.
  static int TagKind(uint32_t tag) {
    if ((tag & 0xFF) != 'R') return -1;
    switch (tag >> 8) {
      case 0x000000: return 0;
      case 0x000601: return 0;
      case 0x000006:
      case 0x000008: return 1;
      case 0x000009: return 2;
      case 0x000007: return 3;
      default: return -1;
    }
  }

  // Whether a trace's tag word stands at At.
  static bool TagAt(TImportConversion& C, int64_t At) {
    uint8_t w[4];
    return At >= 0 && At + kTagBytes <= C.InputSize && C.Input.ReadAt(At, w, kTagBytes) &&
           TagKind(NormalisedIdsTag(le::getU32(w, 0))) >= 0;
  }

  // Where the trace loop meets the first tag, from the file position on
  // (word by word); -1 without one.
  static int64_t FirstTag(TImportConversion& C) {
    for (int64_t at = C.Input.PositionBytes(); at + kTagBytes <= C.InputSize; at += kTagBytes)
      if (TagAt(C, at)) return at;
    return -1;
  }

  // Whether traces of Samples samples from the tag at First on each begin
  // with a tag, as far as whole traces go; Traces counts them. A run of
  // traces may end before the file does where no tag follows, as the trace
  // loop then ends too.
  static bool TracesWalk(TImportConversion& C, int64_t First, int64_t Samples, int64_t& Traces) {
    const int64_t bytes = kTagBytes + Samples * SampleBytes();
    Traces = 0;
    int64_t at = First;
    for (; at + bytes <= C.InputSize; at += bytes) {
      if (!TagAt(C, at)) break;
      ++Traces;
    }
    if (at + bytes > C.InputSize) return true;
    for (int64_t word = at; word + kTagBytes <= C.InputSize; word += kTagBytes)
      if (TagAt(C, word)) return false;
    return true;
  }

  // The data header's samples per trace against the traces' tags: where
  // the traces of its count do not each begin with a tag (or the file holds
  // not one of them), but those of the count from the first tag to the next
  // one do, that count is read and told once, the time range spread over
  // it; else the file is refused naming the header's count. False when
  // refused. Moves the file position.
  bool TakeSampleCountOfTheTraces(TImportConversion& C) {
    ProfileState& p = Profile;
    const int64_t stated = p.NumberOfSamples, first = FirstTag(C);
    int64_t traces = 0;
    if (first < 0 || (stated >= 1 && TracesWalk(C, first, stated, traces) && traces >= 1)) return true;
    const int64_t width = SampleBytes();
    int64_t next = first + kTagBytes + width;
    while (next + kTagBytes <= C.InputSize && (next - first - kTagBytes) / width <= kMaxSamples && !TagAt(C, next))
      next += width;
    const int64_t samples = (next - first - kTagBytes) / width;
    if (samples != stated && samples <= kMaxSamples && TagAt(C, next) && TracesWalk(C, first, samples, traces) &&
        traces >= 2) {
      p.NumberOfSamples = uint16_t(samples);
      p.TimeIncrement = p.TimeRange / float(p.NumberOfSamples);
      TellReadAsTheFileHoldsIt(C, SamplesOfTheDataText("fileheader", stated, traces, samples));
      return true;
    }
    RefuseHeaderValue(C, "samples per trace " + FormatInt(stated) + " of the fileheader");
    return false;
  }

  // Searches 4-byte codes from the file position; a byte 0..9 stands for its
  // digit. Gives up at the end of the file or beyond the byte count limit.
  bool FindBlock(TImportConversion& C, const char* code) {
    uint8_t w[4];
    while (count_ <= kSearchLimit && C.InputSize - C.Input.PositionBytes() >= 4 && C.Input.ReadBlock(w, 4)) {
      count_ += 4;
      bool same = true;
      for (int k = 0; k < 4; ++k) {
        const char c = w[k] <= 9 ? char('0' + w[k]) : char(w[k]);
        same = same && c == code[k];
      }
      if (same) return true;
    }
    return false;
  }

  void Seek(TImportConversion& C, int64_t at) {
    C.Input.SeekBytes(std::clamp<int64_t>(at, 0, C.InputSize));
    count_ = at;
  }

  double Number(TImportConversion& C, int32_t chars) {
    std::string text(size_t(chars), ' ');
    if (!C.Input.ReadBlock(text.data(), chars)) return 0;
    std::replace(text.begin(), text.end(), '\0', ' ');
    while (!text.empty() && text.back() == ' ') text.pop_back();
    const size_t from = text.find_first_not_of(' ');
    double v = 0;
    return from != std::string::npos && TryParsePlainReal(text.substr(from), v) ? v : 0.0;
  }

  void ReadAntennas(TImportConversion& C, int32_t entries, std::array<Antenna, kAntennas + 1>& table) {
    for (int32_t e = 1; e <= entries; ++e) {
      table[size_t(e)].Cross = Number(C, 16);
      table[size_t(e)].Along = Number(C, 16);
      Number(C, 16);
      Number(C, 5);
    }
  }

  // "16 bit data" or 32-bit samples.
  static int64_t SampleBytes() { return Import.ReadTraceHeader ? 2 : 4; }

  bool ReadHeader(TImportConversion& C, bool& Told) {
    ProfileState& p = Profile;
    Import.ImportFlipIdsFile = false;
    count_ = 0;
    const bool antennaCoordinates = Import.SwapBytesBoolean, coordinates = Import.ReadCoordinates;
    double start = 0, constant = 0, increment = 0;
    int32_t tx = 0, rx = 0;
    std::array<Antenna, kAntennas + 1> transmitters{}, receivers{};
    if (!antennaCoordinates && !coordinates) {
      if (Import.ImportControlFormat && !FindBlock(C, "AA00")) {
        ShowErrorAbort(kNoDataHeader);
        Told = true;
        return false;
      }
    } else {
      uint8_t head[6] = {};
      if (!C.Input.ReadBlock(head, 6)) return false;
      const int64_t a = le::getU16(head, 4);
      Seek(C, a);
      if (FindBlock(C, "FI00")) Import.ImportFlipIdsFile = std::lrint(Number(C, 16)) == 1;
      Seek(C, a);
      if (!FindBlock(C, "C000")) return false;
      Seek(C, 2 * a);
      if (!FindBlock(C, "FX00")) return false;
      start = Number(C, 16);
      Seek(C, 3 * a);
      if (!FindBlock(C, "FQ00") || !FindBlock(C, "FM00")) return false;
      const int64_t afterFm = C.Input.PositionBytes();
      if (!FindBlock(C, "AC10")) {
        C.Input.SeekBytes(afterFm);
        if (!FindBlock(C, "AC20")) return false;
      }
      uint8_t numbers[16];
      if (!C.Input.ReadBlock(numbers, 16)) return false;
      tx = le::getI32(numbers, 4);
      rx = le::getI32(numbers, 12);
      if (!FindBlock(C, "AM00")) return false;
      char axis = 0;
      C.Input.ReadBlock(&axis, 1);
      const bool along = std::toupper(uint8_t(axis)) == 'L';
      if (p.ProfileDirectionAxis.empty()) {
        p.ProfileDirectionAxis = along ? "X" : "Y";
        p.ProfileConstantAxis = along ? "Y" : "X";
      }
      const double first = Number(C, 16), second = Number(C, 16);
      constant = along ? first : second;
      Seek(C, 0);
      if (FindBlock(C, "ATX0")) {
        ReadAntennas(C, kAntennas, transmitters);
        Seek(C, 0);
        if (!FindBlock(C, "ARX0")) return false;
        ReadAntennas(C, kAntennas, receivers);
      } else {
        Seek(C, 0);
        if (!FindBlock(C, "ATR0")) return false;
        ReadAntennas(C, 1, transmitters);
        receivers = transmitters;
        tx = rx = 1;
      }
      Seek(C, 0);
      if (!FindBlock(C, "AA00")) return false;
    }
    // The data header: words up to the 'H' word, 11 words, one text line.
    uint8_t w[4];
    for (;;) {
      if (C.InputSize - C.Input.PositionBytes() < 4 || !C.Input.ReadBlock(w, 4)) return false;
      if (w[0] != 'H') continue;
      if ((w[1] == 21 && w[2] == 4 && w[3] == 0) || (w[1] == ' ' && w[2] == ' ' && w[3] == ' ') ||
          (w[1] == '0' && w[2] == '0' && w[3] == 0) || (w[1] == 0 && w[2] == 0 && w[3] == 0))
        break;
    }
    uint8_t words[4 * kDataHeaderWords];
    char line[kDataHeaderText];
    if (!C.Input.ReadBlock(words, sizeof words) || !C.Input.ReadBlock(line, kDataHeaderText)) return false;
    const int32_t traces = le::getI32(words, 4);
    p.NumberOfSamples = uint16_t(std::min<int32_t>(le::getI32(words, 8) & 0xFFFF, kMaxSamples));
    const int32_t mode = le::getI32(words, 32), steps = le::getI32(words, 36);
    std::vector<std::string> items;
    {
      std::string text(line, kDataHeaderText), item;
      for (char c : text) {
        if (c == ' ' || c == '\t' || c == '\0' || c == '\r' || c == '\n') {
          if (!item.empty()) items.push_back(item);
          item.clear();
        } else {
          item += c;
        }
      }
      if (!item.empty()) items.push_back(item);
    }
    auto item = [&](size_t k, double& v) { return k <= items.size() && TryParsePlainReal(items[k - 1], v); };
    double range = 0, perTrace = 0, perCount = 0;
    if (item(3, range)) p.TimeRange = float(range * 1e9);
    item(7, perTrace);
    item(8, perCount);
    increment = mode == 1 && steps > 0 ? double(steps) * perCount : perTrace;
    if (p.NumberOfSamples != 0) p.TimeIncrement = p.TimeRange / float(p.NumberOfSamples);
    p.TraceIncrement = 0;

    if (antennaCoordinates || coordinates) {
      const bool offsets = antennaCoordinates && tx >= 1 && tx <= kAntennas && rx >= 1 && rx <= kAntennas;
      p.TraceIncrement = float(increment);
      const double along =
          offsets ? start + (transmitters[size_t(tx)].Along + receivers[size_t(rx)].Along) / 2 : start;
      const double end = along + double(traces - 1) * p.TraceIncrement;
      PlaceRangeOnProfileAxis(along, end);
      if (p.ProfileDataType != 1 && p.ProfileDataType != 2) {
        const double across =
            offsets ? constant + (transmitters[size_t(tx)].Cross + receivers[size_t(rx)].Cross) / 2 : constant;
        const char letter = p.ProfileConstantAxis.empty() ? ' ' : char(std::toupper(uint8_t(p.ProfileConstantAxis[0])));
        if (letter == 'X') p.StartX = p.EndX = across;
        if (letter == 'Y') p.StartY = p.EndY = across;
        if (letter == 'Z') p.StartZ = p.EndZ = across;
      }
    } else if (Import.ImportReadTraceIncrement) {
      p.TraceIncrement = float(increment);
    }
    Import.ImportTraceIncrementMissing = p.TraceIncrement == 0;
    return true;
  }

  int64_t count_ = 0;
  std::vector<uint8_t> bytes_;
  std::unordered_set<int32_t> fileMarkers_;
  // GPS traces of the first channel in TraceData4[1..gpsCount_]; gpsNext_ is
  // the entry the next channel waits for.
  int32_t gpsCount_ = 0, gpsNext_ = 1;
};

}  // namespace

uint32_t NormalisedIdsTag(uint32_t Word) {
  if (Word > 0x300000) Word -= 0x300000;
  if (Word > 0x3000) Word -= 0x3000;
  return Word;
}

std::string IdsMarkerFileName(const std::string& DataFileName) {
  // Only the name changes: a short name never reaches into its folder's.
  const size_t slash = DataFileName.find_last_of("\\/");
  const size_t from = slash == std::string::npos ? 0 : slash + 1;
  std::string stem = DataFileName.substr(from);
  StripFileExt(stem);
  const size_t size = Utf8Length(stem);
  const size_t cut = size >= 8 ? size - 8 : 0, rest = size >= 4 ? size - 4 : 0;
  return DataFileName.substr(0, from) + Utf8Left(stem, cut) + "mark" + Utf8Mid(stem, rest, 4) + ".txt";
}

std::unique_ptr<ImportFormatReader> MakeIdsReader() { return std::make_unique<IdsReader>(); }
