#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

#include "import/Seg2Descriptors.h"
#include "core/NumericByteOrder.h"
#include "core/TextRoutines.h"
#include "core/UnitFactors.h"
#include "import/HeaderText.h"
#include "import/ImportText.h"
#include "platform/Numbers.h"
#include "platform/Prompter.h"
#include "platform/Text1252.h"
#include "state/DisplaySettings.h"
#include "state/ImportState.h"
#include "state/ProfileState.h"

namespace {

constexpr const char* kCheckMessage = kSeg2CheckMessage;
constexpr char kSwapMessage[] =
    "error during checking fileheader values - please check format or set change option swap bytes";
constexpr char kReadMessage[] = "error during reading traceheader";
constexpr int32_t kFixedBlockBytes = 32;
constexpr int32_t kIgnoredLengthLimit = 1000;

// The value of a string that begins with Key: the rest from the key's
// trailing blank on. Views, as every trace descriptor asks for a dozen keys.
bool ValueOf(std::string_view text, std::string_view key, std::string_view& value) {
  if (!text.starts_with(key)) return false;
  value = text.substr(key.size() - 1);
  return true;
}

bool Number(std::string_view value, double& result) { return TryParsePlainReal(value, result); }

void SetYAxisCaption(bool time) {
  const bool english = Plot.EnglishAxisLabels;
  const char* word = time ? (english ? "TIME [" : "ZEIT [") : (english ? "DEPTH [" : "TIEFE [");
  Plot.YAxisCaption = word + Profile.TimeDimension + "]";
}

void InterpretFileString(const std::string& text, bool& IncrementMissing) {
  std::string_view value;
  double v = 0;
  if (ValueOf(text, "SPR_SAMPLES_PER_SCAN ", value)) {
    if (Number(value, v)) Profile.NumberOfSamples = uint16_t(std::clamp(RoundToInt64(v), int64_t(0), int64_t(kMaxSamples)));
  } else if (ValueOf(text, "SPR_SAMPLING_INTERVAL ", value)) {
    if (Number(value, v)) {
      Profile.TimeIncrement = float(v);
      const bool time = Profile.TimeDimension != Profile.DistanceDimension;
      if (time) {
        Profile.TimeIncrement = float(v * 0.001);
        Profile.TimeDimension = "ns";
      }
      SetYAxisCaption(time);
      Import.Seg2SampleIntervalRead = true;
    }
  } else if (ValueOf(text, "Y_AXIS ", value)) {
    if (value == " DEPTH") {
      Profile.TimeDimension = Profile.DistanceDimension;
      SetYAxisCaption(false);
    }
  } else if (ValueOf(text, "SPR_SHAFT_INTERVAL ", value)) {
    if (Import.ImportReadTraceIncrement && Number(value, v)) {
      float unitsPerMeter = 1;
      DistanceUnitsPerMeter(unitsPerMeter);
      Profile.TraceIncrement = float(v * double(unitsPerMeter));
      IncrementMissing = false;
    }
  } else if (ValueOf(text, "SPR_TRIGGER_MODE ", value)) {
    if (value == " TIMER") IncrementMissing = true;
  } else if (ValueOf(text, "UNITS ", value)) {
    // The unit of every location and distance of the file.
    const size_t from = value.find_first_not_of(' ');
    const std::string unit =
        from == std::string::npos ? "" : UpperCaseAscii(std::string(value.substr(from, value.find(' ', from) - from)));
    const char* const units[][2] = {
        {"METERS", "METER"}, {"FEET", "FOOT"}, {"CENTIMETERS", "CM"}, {"MILLIMETERS", "MM"}, {"INCHES", "INCH"}};
    for (const auto& [stated, kept] : units)
      if (unit == stated) SetRecordingDistanceUnit(kept);
  }
}

// Up to three numbers separated by blanks. A whole number (the export writes
// "1.00000000000E+03") is taken as it stands; only a token with other text,
// such as a unit, is cut down to the characters of its number.
void ReadLocation(std::string_view value, double& x, double& y, double& z) {
  double* targets[3] = {&x, &y, &z};
  size_t pos = 0;
  for (double* target : targets) {
    while (pos < value.size() && value[pos] == ' ') ++pos;
    if (pos >= value.size()) return;
    const size_t end = std::min(value.find(' ', pos), value.size());
    const std::string_view token = value.substr(pos, end - pos);
    double v = 0;
    if (Number(token, v) || NumberOfDecimalChars(token, v)) *target = v;
    pos = end;
  }
}

// Sample interval of the trace, in seconds, in the profile's time unit.
float SampleIntervalInTimeUnit(double seconds) {
  double v = seconds;
  if (Profile.TimeDimension != Profile.DistanceDimension) {
    v *= 1000;
    const std::string& unit = Profile.TimeDimension;
    if (unit == "ns") v *= 1e6;
    if (unit == "ps") v *= 1e9;
    if (unit == "\xC2\xB5s") v *= 1000;  // "µs"
  }
  // Binary sample rates written with three digits.
  if (std::fabs(v - 0.031) < 1e-8) v = 0.03125;
  if (std::fabs(v - 0.016) < 1e-8) v = 0.015625;
  return float(v);
}

// False when the rest of the block is to be skipped unread.
bool InterpretTraceString(std::string_view text, Seg2TraceDescriptor& d) {
  std::string_view value;
  double v = 0;
  if (ValueOf(text, "DELAY ", value)) {
    if (Number(value, v)) d.Delay = float(v * 1000);
  } else if (ValueOf(text, "SOURCE_LOCATION ", value) || ValueOf(text, "SHOT_LOCATION ", value)) {
    ReadLocation(value, d.SourceX, d.SourceY, d.SourceZ);
  } else if (ValueOf(text, "RECEIVER_LOCATION ", value)) {
    ReadLocation(value, d.ReceiverX, d.ReceiverY, d.ReceiverZ);
  } else if (ValueOf(text, "DESCALING_FACTOR ", value)) {
    d.UnusableDescalingFactor.clear();
    if (Number(value, v)) {
      d.DescalingFactor = float(v);
      // 0 is no descaling; a factor the single cannot hold would be dropped
      // or make the samples infinite.
      if (v != 0 && !std::isnormal(d.DescalingFactor)) d.UnusableDescalingFactor = FormatGeneral(v, 7);
    } else {
      d.UnusableDescalingFactor = WithoutOuterBlanks(value);
    }
  } else if (ValueOf(text, "STACK ", value)) {
    if (Number(value, v)) d.Stack = RoundToInt(v);
  } else if (ValueOf(text, "SAMPLE_INTERVAL ", value)) {
    if (Number(value, v)) d.SampleInterval = SampleIntervalInTimeUnit(v);
  } else if (ValueOf(text, "SPR_MARKER ", value)) {
    if (Number(value, v)) {
      const int32_t code = RoundToInt(v);
      d.MarkerCode = code >= 3 && code <= 5 ? code : 0;
    }
  } else if (ValueOf(text, "LINE_ID ", value)) {
    d.LineId = std::string(value.substr(1));
  } else if (ValueOf(text, "CHANNEL_NUMBER ", value)) {
    if (Number(value, v)) d.ChannelNumber = RoundToInt(v);
  } else if (ValueOf(text, "COLOUR ", value)) {
    if (Number(value, v)) d.ColourCode = RoundToInt(v);
  } else if (ValueOf(text, "STACK_COUNT ", value)) {
    return false;
  }
  return true;
}

// The first trace pointer (ReadSeg2TracePointers), -1 without one.
int64_t FirstTracePointer(RecordFile& File, int32_t Count, bool SwapOn) {
  const std::vector<int64_t> pointers = ReadSeg2TracePointers(File, Count, SwapOn);
  return pointers.empty() ? -1 : pointers.front();
}

// Where the strings begin behind Count pointers: the first word of the
// block's zero fill that is not 0 (the block holds whole words), at most
// FirstTrace.
int64_t StringsBehindPointers(RecordFile& File, int32_t Count, int64_t FirstTrace) {
  const int64_t from = kFixedBlockBytes + 4 * int64_t(Count);
  const int64_t span = std::min<int64_t>(FirstTrace - from, kSeg2IdentifierSearchLimit);
  std::vector<uint8_t> bytes(size_t(std::max<int64_t>(span, 0)));
  if (span <= 0 || !File.SeekBytes(from) || !File.ReadBlock(bytes.data(), span)) return FirstTrace;
  for (int64_t at = 0; at + 4 <= span; at += 4)
    if (bytes[size_t(at)] | bytes[size_t(at + 1)] | bytes[size_t(at + 2)] | bytes[size_t(at + 3)]) return from + at;
  return FirstTrace;
}

std::string TextOf(const std::vector<uint8_t>& bytes, size_t count) {
  return Cp1252ToUtf8(std::string(reinterpret_cast<const char*>(bytes.data()), count));
}

}  // namespace

std::vector<int64_t> ReadSeg2TracePointers(RecordFile& File, int32_t Count, bool SwapOn) {
  const int64_t size = File.SizeBytes(), back = File.PositionBytes();
  std::vector<uint8_t> bytes(size_t(4) * size_t(std::max(Count, 0)));
  const int64_t behind = kFixedBlockBytes + int64_t(bytes.size());
  std::vector<int64_t> pointers;
  uint8_t id[2] = {};
  if (Count >= 1 && behind <= size && File.SeekBytes(kFixedBlockBytes) &&
      File.ReadBlock(bytes.data(), int64_t(bytes.size()))) {
    for (int32_t k = 0; k < Count; ++k) {
      const int64_t at = uint32_t(LongFromBytes(bytes.data() + 4 * k, SwapOn));
      if (at < behind || at + 2 > size) break;
      pointers.push_back(at);
    }
    const bool identifier = pointers.size() == size_t(Count) && File.SeekBytes(pointers.front()) &&
                            File.ReadBlock(id, 2) && id[0] == (SwapOn ? 0x44 : 0x22) &&
                            id[1] == (SwapOn ? 0x22 : 0x44);
    if (!identifier) pointers.clear();
  }
  File.SeekBytes(back);
  return pointers;
}

void ReadSeg2String(int32_t TerminatorSize, uint8_t Terminator1, uint8_t Terminator2, bool& IncrementMissing,
                    bool SwapOn, bool& EndedProperly, std::string& Text, RecordFile& File) {
  EndedProperly = false;
  const int64_t start = File.PositionBytes();
  uint8_t lengthBytes[2];
  int64_t length = 0;
  if (File.ReadBlock(lengthBytes, 2)) length = int16_t(WordFromBytes(lengthBytes, SwapOn));
  const int64_t characters = length - TerminatorSize - 2;
  // No read beyond the end of the file.
  if (length <= 0 || characters < 0 || start + length > File.SizeBytes()) {
    File.SeekBytes(start);
    return;
  }
  std::vector<uint8_t> bytes(size_t(length - 2));
  if (!File.ReadBlock(bytes.data(), length - 2)) {
    File.SeekBytes(start);
    return;
  }
  bool ended = TerminatorSize == 0;
  if (TerminatorSize == 1) ended = bytes.back() == Terminator1;
  if (TerminatorSize == 2) ended = bytes.back() == Terminator2;
  if (!ended) {
    File.SeekBytes(start);
    return;
  }
  EndedProperly = true;
  Text = TextOf(bytes, size_t(characters));
  InterpretFileString(Text, IncrementMissing);
}

void ReadSeg2FileDescriptor(int32_t& TraceCount, std::string& LastText, RecordFile& File, bool SwapOn,
                            bool& Error, Seg2PointerBlockFit* Fit) {
  Error = false;
  TraceCount = 12;
  Import.Seg2SampleIntervalRead = false;
  uint8_t head[kFixedBlockBytes];
  if (!File.ReadBlock(head, kFixedBlockBytes)) {
    ShowErrorAbort(kCheckMessage);
    Error = true;
    return;
  }
  const int32_t pointerBytes = WordFromBytes(head + 4, SwapOn);
  TraceCount = WordFromBytes(head + 6, SwapOn);
  const int32_t terminatorSize = head[8];
  Import.Seg2TerminatorSize = terminatorSize;
  int64_t stringsAt = pointerBytes + kFixedBlockBytes;
  // A block too small for the pointers would have its pointers read as
  // strings, and one too large its strings looked for in the traces; both
  // could pass over the first trace.
  const int64_t firstTrace = FirstTracePointer(File, TraceCount, SwapOn);
  if (firstTrace >= 0 && (pointerBytes < 4 * TraceCount || stringsAt > firstTrace)) {
    stringsAt = StringsBehindPointers(File, TraceCount, firstTrace);
    if (Fit) *Fit = {true, pointerBytes, stringsAt};
  }
  File.SeekBytes(stringsAt);

  const int64_t limit = Import.ImportControlFormat ? int64_t(pointerBytes) + 34 : 100000;
  int64_t counter = 0;
  auto overLimit = [&] {
    if (++counter <= limit) return false;
    ShowErrorAbort(kCheckMessage);
    Error = true;
    return true;
  };
  for (;;) {
    bool ended = false;
    std::string text;
    ReadSeg2String(terminatorSize, head[9], head[10], Import.ImportTraceIncrementMissing, SwapOn, ended, text, File);
    if (!ended) break;
    LastText = text;
    if (overLimit()) return;
  }
  // The strings end where the first trace descriptor's identifier follows.
  const uint8_t first = SwapOn ? 0x44 : 0x22, second = SwapOn ? 0x22 : 0x44;
  if (firstTrace >= 0 && File.PositionBytes() >= firstTrace) {
    File.SeekBytes(firstTrace + 2);
    return;
  }
  int previous = -1;
  for (int32_t searched = 0;; ++searched) {
    uint8_t byte = 0;
    if (searched >= kSeg2IdentifierSearchLimit || !File.ReadBlock(&byte, 1)) {
      ShowErrorAbort(kSwapMessage);
      Error = true;
      return;
    }
    if (overLimit()) return;
    if (previous == first && byte == second) return;
    previous = byte;
  }
}

void ReadSeg2TraceDescriptor(Seg2TraceDescriptor& Descriptor, bool HeaderOnly, bool SwapOn, bool& Error,
                             RecordFile& File) {
  Error = false;
  Seg2TraceDescriptor& d = Descriptor;
  const float interval = d.SampleInterval;
  d = Seg2TraceDescriptor{};
  d.SampleInterval = interval;
  auto fail = [&](const char* message) {
    ShowErrorAbort(message);
    Error = true;
  };
  // Offsets count from the block's start, the identifier the caller has read.
  uint8_t sizes[10];
  if (!File.ReadBlock(sizes, 10)) return fail(kReadMessage);
  const int32_t blockBytes = WordFromBytes(sizes, SwapOn);
  d.DataBlockSize = LongFromBytes(sizes + 2, SwapOn);
  d.SampleCount = LongFromBytes(sizes + 6, SwapOn);
  if (HeaderOnly) return;
  if (blockBytes < kFixedBlockBytes || blockBytes > kSeg2MaxDescriptorBytes) return fail(kCheckMessage);
  // A block cut short by the end of the file fails its read; the size is
  // bounded above, so it never sizes the buffer beyond that.
  static thread_local std::vector<uint8_t> block;
  block.assign(static_cast<size_t>(blockBytes), 0);
  if (!File.ReadBlock(block.data() + 12, blockBytes - 12)) return fail(kReadMessage);
  d.DataFormat = block[12];

  const int32_t terminatorSize = Import.Seg2TerminatorSize;
  // ASCII text is its own UTF-8: only other text is converted, into `converted`.
  std::string converted;
  auto textAt = [&](int32_t from, int32_t characters) {
    const std::string_view bytes(reinterpret_cast<const char*>(block.data() + from), size_t(characters));
    if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return uint8_t(c) < 0x80; })) return bytes;
    converted = Cp1252ToUtf8(bytes);
    return std::string_view(converted);
  };
  int32_t pos = kFixedBlockBytes;
  while (pos < blockBytes - 2) {
    const int32_t length = WordFromBytes(block.data() + pos, SwapOn);
    pos += 2;
    std::string_view text;
    if (length == 0 && Import.ReadMarkerEvent) {
      while (pos < blockBytes && block[size_t(pos)] == 0) ++pos;
      const int32_t from = pos;
      while (pos < blockBytes && block[size_t(pos)] != 0 && pos - from < kIgnoredLengthLimit) ++pos;
      text = textAt(from, pos - from);
      if (pos < blockBytes && block[size_t(pos)] == 0) ++pos;
    } else if (length > 0) {
      const int32_t characters = length - 2 - terminatorSize;
      // A string running past its block is refused, not read from the data.
      if (characters < 0 || pos - 2 + length > blockBytes) return fail(kCheckMessage);
      text = textAt(pos, characters);
      pos += length - 2;
    } else {
      continue;
    }
    if (!InterpretTraceString(text, d)) break;
  }
  d.MidPoint = (d.SourceX + d.ReceiverX) / 2;
}
