/*
 * Decodes one channel header of a RADAN file into the current profile and import settings, reads
 * the marks of the companion file, and stamps a visible pattern on marked scans. ReadRadanHeader
 * takes the fixed fields from a 128-byte buffer, corrects the data offset, then lets BlockScanner
 * walk to that offset, picking up gains and text on the way. A header read without failure leaves
 * the file right behind its block, where the next header or the scans follow, so the order of
 * reads matters.
 */
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>

#include "import/RadanHeader.h"
#include "core/FileNameRoutines.h"
#include "core/TextRoutines.h"
#include "core/UnitFactors.h"
#include "import/GeometryFile.h"
#include "import/HeaderText.h"
#include "import/ImportText.h"
#include "platform/BinaryIO.h"
#include "platform/Paths.h"
#include "platform/Text1252.h"
#include "state/ImportState.h"
#include "state/ProfileState.h"

namespace {

constexpr int32_t kFixedFields = 68;
constexpr int32_t kMaxGainPoints = 8;
constexpr int32_t kMaxProcessingGains = 19;

// Reads the blocks between the fixed fields and the data offset. Values are
// taken only where they lie wholly inside the header block, so a bad block
// size never moves the start of the scans.
class BlockScanner {
 public:
  BlockScanner(RecordFile& in, int32_t end) : in_(in), end_(end) {}
  // Distance from the start of this header, not of the file. It starts at 128 because the fixed
  // fields are already consumed, and each successful read moves it and the file together.
  int32_t counter = kRadanFixedHeaderBytes;

  bool Fits(int32_t bytes) const { return counter + bytes <= end_; }
  bool Byte(uint8_t& b) {
    if (!Fits(1) || !in_.ReadBlock(&b, 1)) return Fail();
    counter += 1;
    return true;
  }
  bool Int16(int16_t& v) {
    uint8_t b[2];
    if (!Fits(2) || !in_.ReadBlock(b, 2)) return Fail();
    v = le::getI16(b, 0);
    counter += 2;
    return true;
  }
  bool Float(float& v) {
    uint8_t b[4];
    if (!Fits(4) || !in_.ReadBlock(b, 4)) return Fail();
    v = le::getF32(b, 0);
    counter += 4;
    return true;
  }
  bool failed() const { return failed_; }

 private:
  bool Fail() {
    failed_ = true;
    return false;
  }
  RecordFile& in_;
  int32_t end_;
  bool failed_ = false;
};

// k goes on counting past the eight stored points, because the spacing of the gain times depends
// on the full number.
void StoreGain(int32_t& k, float value) {
  ++k;
  if (k <= kMaxGainPoints) Profile.GainValueDecibels[size_t(k)] = value;
}

// Carries a range chosen for one sample width over to the other: with 16 bits a low of 90 becomes
// 20000..30000 and 220 becomes 57471..61184, with 8 bits the reverse. A low outside the tested
// spans, such as 5000, is kept.
void ApplyMarkerRange(int32_t bits) {
  uint16_t& low = Import.ImportMinMarkerValue;
  uint16_t& high = Import.ImportMaxMarkerValue;
  if (bits > 8) {
    if (low < 128) {
      low = 20000;
      high = 30000;
    } else if (low <= 256) {
      low = 57471;
      high = 61184;
    }
  } else {
    if (low >= 10001 && low <= 32767) {
      low = 90;
      high = 127;
    } else if (low >= 32768) {
      low = 220;
      high = 239;
    }
  }
}

}  // namespace

void ReadRadanHeader(RecordFile& Input, TRadanHeaderInfo& Info, bool FirstHeader) {
  ProfileState& p = Profile;
  Info.Refused = Info.Truncated = Info.DataOffsetReplaced = false;
  const bool singleHeader = Import.SwapBytesBoolean;
  if (FirstHeader || !singleHeader) {
    p.StartTime = 0;
    p.ShotPosition = 0;
    p.SourceReceiverDistance = 0;
    Import.MetersPerMark = 0;
    p.GainValueCount = 0;
  }
  const int64_t remembered = Input.PositionBytes();
  uint8_t h[kRadanFixedHeaderBytes] = {};
  const bool whole = Input.ReadBlock(h, kRadanFixedHeaderBytes);
  // With a single header the bytes just read are already scan data, so they are given back.
  if (!FirstHeader && singleHeader) {
    Input.SeekBytes(remembered);
    return;
  }
  const int32_t samples = le::getU16(h, 4);
  if (!whole || samples == 0 || samples > kMaxSamples) {
    Info.Truncated = !whole;
    Info.Refused = true;
    Info.Samples = samples;
    Input.Close();
    return;
  }
  int32_t dataOffset = le::getI16(h, 2);
  const int32_t bits = le::getU16(h, 6);
  p.NumberOfSamples = uint16_t(samples);
  Import.ImportBitsPerSample = bits;
  p.ScansPerSecond = le::getF32(h, 10);
  const float scansPerMeter = le::getF32(h, 14);
  Import.MetersPerMark = le::getF32(h, 18);
  const float position = le::getF32(h, 22);
  const float range = le::getF32(h, 26);
  const int16_t rangeGainOffset = le::getI16(h, 40), rangeGainSize = le::getI16(h, 42);
  const int16_t textOffset = le::getI16(h, 44), textSize = le::getI16(h, 46);
  const int16_t processingOffset = le::getI16(h, 48), processingSize = le::getI16(h, 50);

  if (!(FirstHeader == false && Import.ReadFileHeader)) {
    if (scansPerMeter > 0 && Import.ImportReadTraceIncrement) {
      // Scans per metre give the increment in metres where no length is set.
      if (!IsLengthUnit(p.DistanceDimension)) SetRecordingDistanceUnit("METER");
      float unitsPerMeter = 1;
      DistanceUnitsPerMeter(unitsPerMeter);
      // 50 scans per metre give 0.02 in metres, which is then converted to the profile's unit.
      p.TraceIncrement = float(1.0 / double(scansPerMeter)) * unitsPerMeter;
      Import.ImportTraceIncrementMissing = false;
    } else {
      p.TraceIncrement = 1.0f;
      Import.ImportTraceIncrementMissing = true;
    }
  }
  if (Import.SavedImportReadStartTime) p.StartTime = position;
  p.TimeRange = range;
  p.TimeIncrement = range / float(samples);
  DecodeRadanDate(h + 32);
  if (FirstHeader) Info.ChannelCount = le::getI16(h, 52);

  p.HeaderComments[1].clear();
  p.HeaderComments[2].clear();
  // A 32-bit header stating 512 gets 1024 here and so does not count as replaced; a 16-bit one
  // stating 64 does, and keeps 64 for the message.
  Info.Block1024 = bits == 32 && dataOffset < kRadanMinimumBlock32;
  if (Info.Block1024) dataOffset = kRadanMinimumBlock32;
  Info.DataOffsetReplaced = dataOffset < kRadanFixedHeaderBytes;
  if (Info.DataOffsetReplaced) {
    Info.StatedDataOffset = dataOffset;
    dataOffset = kRadanHeaderBlock;
  }
  Info.DataOffset = dataOffset;

  BlockScanner scan(Input, dataOffset);
  RadanCommentWriter comments;
  int32_t k = p.GainValueCount;
  // A block is recognised only when the counter stands exactly on its offset. The checks run as
  // range gain, processing, text, so blocks adjoining in that order are taken in one pass; the
  // byte skipped at the end guarantees progress.
  while (scan.counter < dataOffset && !scan.failed()) {
    if (scan.counter == rangeGainOffset) {
      int16_t ignored = 0;
      scan.Int16(ignored);
      float v = 0;
      while (scan.counter < dataOffset && scan.counter < rangeGainOffset + rangeGainSize && scan.Float(v))
        StoreGain(k, v);
    }
    if (scan.counter == processingOffset) {
      uint8_t c = 0;
      // Processing gains are used only if no range gain was found. Each ';' is followed by a count
      // whose sign is dropped; with a count above 19 no gain is read and the search goes on.
      while (k == 0 && scan.counter < dataOffset && scan.counter < processingOffset + processingSize && scan.Byte(c)) {
        if (c != ';') continue;
        int16_t n = 0;
        if (!scan.Int16(n)) break;
        const int32_t count = std::abs(int32_t(n));
        float v = 0;
        while (k < count && count <= kMaxProcessingGains && scan.Float(v)) StoreGain(k, v);
      }
    }
    if (scan.counter == textOffset) {
      uint8_t c = 0;
      for (int32_t i = 0; i < textSize && scan.Byte(c); ++i) comments.Put(c);
    }
    uint8_t skipped = 0;
    if (scan.counter < dataOffset) scan.Byte(skipped);
  }
  p.GainValueCount = std::min(k, kMaxGainPoints);
  // The points spread evenly over the time range: five gains over 100 lie at 0, 25, 50, 75 and 100
  // plus StartTime. A single gain would divide by zero.
  if (k > 1)
    for (int32_t i = 1; i <= p.GainValueCount; ++i)
      p.GainValueTimes[size_t(i)] = float(double(i - 1) * double(p.TimeRange) / double(k - 1) + p.StartTime);
  ApplyMarkerRange(bits);
}

void RadanCommentWriter::Put(uint8_t c) {
  // The move to the next slot waits for a character that needs it, so the 21st opens slot 2. The
  // count is of source bytes, not of the UTF-8 bytes they become.
  if (count_ == kStr20Capacity) {
    count_ = 0;
    if (slot_ < kRadanCommentSlots) ++slot_;
    Profile.HeaderComments[size_t(slot_)].clear();
  }
  Profile.HeaderComments[size_t(slot_)] += Cp1252ToUtf8(std::string(1, char(c < 34 ? ' ' : c)));
  ++count_;
}

bool NumberAfterTag(const std::string& Line, const std::string& Tag, double& Value) {
  int32_t last = 0;
  if (!FindCharSequence(Line, Tag, last) || last < 1) return false;
  std::string digits;
  // last counts from 1, so used as an index it is the character behind the tag: 6 for a
  // six-character tag at the start of the line.
  for (size_t i = size_t(last); i < Line.size(); ++i) {
    const char c = Line[i];
    const bool number = (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == 'E' || c == 'e';
    if (!number) break;
    digits += c;
  }
  if (digits.empty()) return false;
  CommaToPoint(digits);
  return TryParsePlainReal(digits, Value);
}

void ReadRadanDzxMarkers(const std::string& InputFileName, TDzxMarks& Marks) {
  Marks.Traces.clear();
  Marks.Kinds.clear();
  std::string name = InputFileName;
  StripFileExt(name);
  name += ".DZX";
  std::ifstream in(ResolveCaseInsensitive(FromStoredName(name)), std::ios::binary);
  if (!in.is_open()) return;
  Profile.MarkerMode = 1;
  auto readLine = [&](std::string& line) {
    bool endedByLF = false;
    ReadRawTextLine(in, line, endedByLF);
    if (!endedByLF) SkipTextLine(in);
  };
  std::string line;
  while (in.good() && in.peek() != std::char_traits<char>::eof()) {
    readLine(line);
    double scan = 0;
    if (!NumberAfterTag(line, "<scan>", scan)) continue;
    // The mark must stand on the line right after its scan number; otherwise the scan is dropped.
    readLine(line);
    if (line.find("<mark>") == std::string::npos) continue;
    if (int32_t(Marks.Traces.size()) >= kDzxMarkCapacity) break;
    Marks.Kinds.push_back(line.find("User") != std::string::npos ? 101 : 1);
    // Scans count from 0 and traces from 1.
    Marks.Traces.push_back(int32_t(std::lrint(scan + 1)));
  }
}

void WriteMarkerPattern8(int32_t Sign, uint8_t* Samples, int32_t Count) {
  if (Profile.MarkerMode == 1) return;
  // Of 512 samples the first 51 change: 1 to 9 by Sign, 10 to 19 against it, and so on. The sum is
  // formed in 32 bits so that 200 + 128 clips to 255 instead of wrapping.
  for (int32_t k = 1; k <= Count / 10; ++k) {
    if (k % 10 == 0) Sign = -Sign;
    Samples[k - 1] = uint8_t(std::clamp(int32_t(Samples[k - 1]) + Sign * 128, 0, 255));
  }
}

void WriteMarkerPattern16(int32_t Sign, uint16_t* Samples, int32_t Count) {
  if (Profile.MarkerMode == 1) return;
  for (int32_t k = 1; k <= Count / 10; ++k) {
    if (k % 10 == 0) Sign = -Sign;
    Samples[k - 1] = uint16_t(std::clamp(int32_t(Samples[k - 1]) + Sign * 32768, 0, 65535));
  }
}
