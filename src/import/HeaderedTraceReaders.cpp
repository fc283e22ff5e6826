/*
 * Reads three trace formats whose traces each start with a 240-byte binary header: KGS (code 27),
 * JSF (28) and PS3-Sonne (any other code). OpenInput runs the format's read function as a header
 * pass to learn sample count, increment and start time, checks them and rewinds; ReadTrace then
 * calls the same function for whole traces. Samples go to TraceData and header values to
 * CurrentTraceHeader, while C.FileSamples, Profile and the reader's state carry values from one
 * trace to the next. OpenInput must therefore have succeeded before the first ReadTrace.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "import/HeaderedTraceReaders.h"
#include "core/NumericByteOrder.h"
#include "core/TimeOfDay.h"
#include "import/CommentMarkers.h"
#include "import/HeaderText.h"
#include "import/ImportTraceInput.h"
#include "import/SegyHeaders.h"
#include "platform/BinaryIO.h"
#include "platform/Numbers.h"
#include "state/ImportState.h"
#include "state/ProfileState.h"
#include "state/TraceBuffers.h"

namespace {

constexpr int32_t kTraceHeaderBytes = 240;
// Slot 0 stays unused so that indexes equal item numbers; items beyond a format's table stay 0.
constexpr int kMaxItems = 120;

using Items = std::array<int64_t, kMaxItems + 1>;

// Items 1.. of a header from their widths in bytes.
void ParseWidths(const uint8_t* b, const std::vector<uint8_t>& widths, bool swap, Items& v) {
  // Each item starts where the widths before it end, so one wrong width shifts all later items.
  // Seven items of four bytes put item 8 at byte 28. One-byte items are unsigned, two-byte items
  // signed.
  size_t offset = 0;
  for (size_t i = 1; i < widths.size(); ++i) {
    const uint8_t* p = b + offset;
    switch (widths[i]) {
      case 1: v[i] = p[0]; break;
      case 2: v[i] = int16_t(WordFromBytes(p, swap)); break;
      default: v[i] = LongFromBytes(p, swap); break;
    }
    offset += widths[i];
  }
}

std::vector<uint8_t> Widths(std::initializer_list<std::pair<int, int>> fourByteRanges, std::initializer_list<int> oneByte,
                            int count) {
  // Two bytes is the default; the ranges and then the single-byte items overwrite it.
  std::vector<uint8_t> w(size_t(count) + 1, 2);
  w[0] = 0;
  for (const auto& [from, to] : fourByteRanges)
    for (int i = from; i <= to; ++i) w[size_t(i)] = 4;
  for (int i : oneByte) w[size_t(i)] = 1;
  return w;
}

// 21 items of four bytes, 2 of one and 77 of two make 84 + 2 + 154 = 240 bytes. An edit must keep
// this sum, because ParseWidths does not check the end of the buffer.
const std::vector<uint8_t>& JsfWidths() {
  static const std::vector<uint8_t> w = Widths({{1, 7}, {12, 19}, {22, 25}, {40, 40}, {84, 84}}, {83, 85}, 100);
  return w;
}
// Here 23 items of four bytes, 2 of one and 73 of two give 92 + 2 + 146 = 240 bytes, again the
// whole header.
const std::vector<uint8_t>& Ps3Widths() {
  static const std::vector<uint8_t> w =
      Widths({{1, 7}, {12, 19}, {22, 25}, {72, 74}, {84, 84}}, {83, 85}, 98);
  return w;
}

// A positive scalar multiplies, a negative one divides and 0 means none: 10 gives 10, -100 gives
// 0.01.
double ScaleOf(int64_t scalar) { return scalar == 0 ? 1.0 : scalar > 0 ? double(scalar) : 1.0 / double(-scalar); }

int32_t ClockValue(int64_t x) { return x >= 0 && x <= 254 ? int32_t(x) : 0; }

// TraceTime gets the day and hundredths, TimeCollect only the time of day with the full fraction:
// 250,000 microseconds are 25 hundredths there and 0.25 s here. A day of 32,000 or more in size,
// or a clock field outside 0 to 254, counts as 0.
void SetClock(int64_t day, int64_t hour, int64_t minute, int64_t second, int64_t micro, TTraceHeaderRecord& h) {
  const int32_t d = std::llabs(day) < 32000 ? int32_t(day) : 0;
  const int32_t hh = ClockValue(hour), mm = ClockValue(minute), ss = ClockValue(second);
  JoinHundredthsTime(h.TraceTime, d, hh, mm, ss, int32_t(micro / 10000));
  h.TimeCollect = double(hh) * 3600 + double(mm) * 60 + ss + double(micro) / 1e6;
}

void CommentMarker(int64_t number, THeaderedTraceState& S, bool onlyNew) {
  if (number == 0) return;
  // With onlyNew a run of equal event numbers marks just its first trace. A 0 in between does not
  // reset the memory, so 5, 0, 5 gives one marker.
  if (onlyNew && (number == S.LastMarkerEvent || !Import.ReadMarkerEvent)) return;
  std::string text = FormatInt(number);
  int32_t code = 0;
  AppendCommentMarkers(text, code, "");
  CurrentTraceHeader.Marker = int16_t(code);
  S.LastMarkerEvent = int32_t(number);
}

void StartHeader(int32_t n) {
  // The marker is carried across the reset. KGS traces rely on this; the JSF and PS3-Sonne readers
  // set it to 0 afterwards.
  const int16_t marker = CurrentTraceHeader.Marker;
  SetBareTraceHeader(n);
  CurrentTraceHeader.Marker = marker;
  CurrentTraceHeader.EnsembleNumber = 0;
}

// Samples per trace of the file, from the trace's own count.
void TakeSampleCount(TImportConversion& C, int64_t count) {
  // The first positive count stays in force for the file; later traces replace it only when
  // ReadTraceHeader is on, and then even with 0.
  if (C.FileSamples < 1 && count > 0)
    C.FileSamples = int32_t(std::min<int64_t>(count, INT32_MAX));
  else if (Import.ReadTraceHeader && count >= 0)
    C.FileSamples = int32_t(std::min<int64_t>(count, INT32_MAX));
}

class HeaderedTraceReader : public ImportFormatReader {
 public:
  TInputOpening OpenInput(TImportConversion& C) override {
    const TInputOpening opened = OpenImportDataFile(C, Import.ImportInputFileName);
    if (opened != TInputOpening::Opened) return opened;
    state_ = {};
    C.FileSamples = 0;
    switch (C.FormatCode) {
      case 27:
        ReadKgsTrace(C, state_, true);
        break;
      case 28: {
        // Every message is read for the largest sample count.
        int32_t most = 0;
        while (!ImportFormatReader::InputExhausted(C) && ReadJsfTrace(C, state_, true)) {
          most = std::max(most, C.FileSamples);
          // The header pass leaves the samples unread, so this jump is what reaches the next
          // message.
          C.Input.SeekBytes(state_.MessageEnd);
        }
        C.FileSamples = most;
        break;
      }
      default:
        state_.SampleFormat = 3;
        ReadPs3SonneTrace(C, state_, true);
        break;
    }
    C.Input.SeekBytes(0);
    // JSF messages were read whole above; KGS traces hold 4-byte samples,
    // PS3-Sonne traces 16-bit words.
    const int64_t n = C.FileSamples;
    // 500 samples ask for 2240 bytes in KGS and 1240 in PS3-Sonne.
    const int64_t traceBytes = C.FormatCode == 28 ? 1 : kTraceHeaderBytes + n * (C.FormatCode == 27 ? 4 : 2);
    if (!FirstTraceFits(C, n, 0, traceBytes) || !AllFinite({Profile.TimeIncrement, Profile.StartTime})) {
      RefuseHeaderValues();
      return TInputOpening::Failed;
    }
    Profile.NumberOfSamples = uint16_t(std::clamp(C.FileSamples, 0, kMaxSamples));
    // The header pass worked out TimeRange before this sample count was stored, so it is computed
    // again.
    Profile.TimeRange = float(Profile.NumberOfSamples) * Profile.TimeIncrement;
    startTime_ = Profile.StartTime;
    return TInputOpening::Opened;
  }

  bool ReadTrace(TImportConversion& C) override {
    switch (C.FormatCode) {
      case 27: return ReadKgsTrace(C, state_, false);
      case 28:
        // ReadJsfTrace writes only the samples its message holds; without this a short message
        // would keep the tail of the trace before it.
        std::fill(TraceData.begin() + 1, TraceData.begin() + 1 + Profile.NumberOfSamples, 0.0f);
        return ReadJsfTrace(C, state_, false);
      default: {
        bool ok = ReadPs3SonneTrace(C, state_, false);
        // "ignore 0-delay traces": the next trace takes the place of one
        // without a delay.
        while (ok && Import.ReadMarkerEvent && CurrentTraceHeader.TimeDelay == 0 && !InputExhausted(C)) {
          // ReadPs3SonneTrace lowers StartTime to a smaller delay, so a trace skipped for its
          // delay of 0 would otherwise drag it to 0.
          Profile.StartTime = startTime_;
          ok = ReadPs3SonneTrace(C, state_, false);
        }
        startTime_ = Profile.StartTime;
        return ok;
      }
    }
  }

 private:
  THeaderedTraceState state_;
  // StartTime as it stood after the last trace that was accepted, or after opening.
  double startTime_ = 0;
};

}  // namespace

double DecodePs3SonneWord(uint8_t Low, uint8_t High) {
  static const double kDivisors[4] = {256, 32, 4, 1};
  const int mantissa = (Low & 0x0F) * 256 + High;
  const bool negative = (Low & 0x10) != 0;
  const int gain = ((Low >> 6) & 1) * 2 + ((Low >> 5) & 1);
  return (negative ? -1.0 : 1.0) * 2.5 * mantissa / kDivisors[gain];
}

// Consumes one message header and, unless it is a sonar message, the body too; for a sonar message
// the file is left at the body. A negative body size counts as 0, so the position cannot move
// backwards. False when less than a whole message header is left.
bool SkipJsfMessages(TImportConversion& C, int32_t& MessageType, int64_t& BodyBytes) {
  uint8_t h[kJsfMessageHeaderBytes];
  if (C.InputSize - C.Input.PositionBytes() < kJsfMessageHeaderBytes || !C.Input.ReadBlock(h, kJsfMessageHeaderBytes))
    return false;
  MessageType = le::getU16(h, 4);
  BodyBytes = le::getI32(h, 12);
  if (MessageType != kJsfSonarMessage)
    C.Input.SeekBytes(std::min(C.InputSize, C.Input.PositionBytes() + std::max<int64_t>(BodyBytes, 0)));
  return true;
}

bool ReadJsfTrace(TImportConversion& C, THeaderedTraceState& S, bool HeaderPass) {
  int32_t type = 0;
  int64_t body = 0;
  do {
    if (!SkipJsfMessages(C, type, body)) {
      C.Input.SeekBytes(C.InputSize);
      return false;
    }
  } while (type != kJsfSonarMessage);
  const int64_t start = C.Input.PositionBytes();
  // Capped at the file size, so a cut-off last message ends with the file.
  S.MessageEnd = std::min(C.InputSize, start + std::max<int64_t>(body, 0));
  std::vector<uint8_t> head;
  if (!ReadImportTraceBytes(C, head, kTraceHeaderBytes)) return false;
  Items v{};
  ParseWidths(head.data(), JsfWidths(), Import.SavedImportSwapBytes, v);
  ProfileState& p = Profile;
  const double unit = SegyTimeUnitFactor();
  TakeSampleCount(C, v[39]);
  if (C.TraceCounter <= 1 || HeaderPass) {
    // An increment that is already set wins over the header's. A value of 50,000 gives 0.05 before
    // the time unit is applied.
    if (p.TimeIncrement <= 0 && v[40] > 0) {
      p.TimeIncrement = float(double(v[40]) * 0.000001 * unit);
      p.TimeRange = float(p.NumberOfSamples) * p.TimeIncrement;
    }
    if (Import.ReadStartTimeBoolean) {
      double start = double(v[36]);
      // A start beyond half the time range is taken as a thousand times finer: 600 in a range of
      // 100 becomes 0.6.
      if (std::fabs(start) > p.TimeRange / 2) start *= 0.001;
      p.StartTime = start * unit;
    }
  }
  if (HeaderPass) return true;

  S.SampleFormat = int32_t(v[11]);
  const int32_t n = std::max(C.FileSamples, 0);
  const bool pairs = S.SampleFormat == 1 && n <= kMaxSamples && !Import.SavedImportSwapBytes;
  // Pairs take 4 bytes a sample, of which only the first 16-bit word is used below.
  const int64_t width = pairs ? 4 : 2;
  // The message frames the trace: no sample is read from the next one.
  const int64_t available = std::max<int64_t>(S.MessageEnd - C.Input.PositionBytes(), 0);
  // Whole samples only: 1001 bytes left at width 4 give 250.
  const int64_t count = std::min<int64_t>(n, available / width);
  std::vector<uint8_t> bytes;
  if (!ReadImportTraceBytes(C, bytes, count * width)) return false;
  // Any bytes left in the message must be passed over, or the next call would take them for a
  // message header.
  C.Input.SeekBytes(S.MessageEnd);
  // Item 65 is a binary exponent common to the trace: 3 divides every sample by 8.
  const double scale = std::ldexp(1.0, -int(v[65])) * Profile.InputValueScaling;
  const int64_t kept = std::min<int64_t>({count, p.NumberOfSamples, kMaxSamples});
  for (int64_t i = 1; i <= kept; ++i)
    TraceData[size_t(i)] = float(double(le::getI16(bytes.data(), size_t((i - 1) * width))) * scale);

  TTraceRecordWithSamples& h = CurrentTraceHeader;
  StartHeader(C.TraceCounter);
  h.Marker = 0;
  CommentMarker(v[73], S, false);
  if (std::llabs(v[3]) < 32000) h.FieldRecordNumber = int32_t(v[3]);
  h.ExtraValue = int32_t(v[4]);
  // The delay is counted in samples: 100 at an increment of 0.05 gives 5.
  h.TimeDelay = float(double(v[2]) * p.TimeIncrement);
  SetClock(v[60], v[61], v[62], v[63], 0, h);
  double x = 0, y = 0;
  if (v[26] == 1) {
    x = double(v[24]) * 0.001;
    y = double(v[25]) * 0.001;
  } else if (v[26] == 2) {
    // Ten-thousandths of a minute become seconds of arc: 600,000 gives 3600, or 1 degree after the
    // division below. Each coordinate falls back to its other item by itself when it is 0.
    x = double(v[24] != 0 ? v[24] : v[22]) / 10000 * 60;
    y = double(v[25] != 0 ? v[25] : v[23]) / 10000 * 60;
    if (Import.CoordSecInDegree) {
      x /= 3600;
      y /= 3600;
    }
  } else {
    x = double(v[24]) * 0.1;
    y = double(v[25]) * 0.1;
  }
  // The message supplies one position, which serves as shot, receiver and midpoint.
  h.ShotX = h.ReceiverX = h.CMPX = x;
  h.ShotY = h.ReceiverY = h.CMPY = y;
  return true;
}

bool ReadKgsTrace(TImportConversion& C, THeaderedTraceState& S, bool HeaderPass) {
  std::vector<uint8_t> head;
  if (!ReadImportTraceBytes(C, head, kTraceHeaderBytes)) return false;
  const bool swap = Import.SavedImportSwapBytes;
  // Words count from 1, so word 58 starts at byte 114.
  auto word = [&](int k) { return int32_t(int16_t(WordFromBytes(head.data() + 2 * (k - 1), swap))); };
  ProfileState& p = Profile;
  const double unit = SegyTimeUnitFactor();
  // A trace without a count of its own keeps the one in force.
  if (word(58) > 0) C.FileSamples = word(58);
  if (C.TraceCounter <= 1 || HeaderPass) {
    p.TimeIncrement = float(double(word(59)) * 0.001 * unit);
    p.TimeRange = float(p.NumberOfSamples) * p.TimeIncrement;
    if (Import.ReadStartTimeBoolean) p.StartTime = double(word(55)) * 0.001 * unit;
  }
  S.SampleFormat = word(60) == 21930 ? 1 : 2;
  if (HeaderPass) return true;

  const int32_t n = std::max(C.FileSamples, 0);
  std::vector<uint8_t> bytes;
  // Reads all n samples even when fewer are kept, so that the file stands at the next trace
  // header.
  if (!ReadImportTraceBytes(C, bytes, int64_t(n) * 4)) return false;
  const float scaling = p.InputValueScaling;
  const int32_t kept = std::min(n, kMaxSamples);
  const uint8_t* b = bytes.data();
  if (S.SampleFormat == 1 && n <= kMaxSamples && !swap) {
    for (int32_t i = 1; i <= kept; ++i) TraceData[size_t(i)] = le::getF32(b, size_t(4 * (i - 1))) * scaling;
  } else {
    for (int32_t i = 1; i <= kept; ++i) {
      const uint8_t* q = b + 4 * (i - 1);
      double v = 0;
      if (S.SampleFormat == 2) {
        v = LongFromBytes(q, swap);
      } else if (!swap) {
        v = le::getF32(q, 0);
      } else if (Import.IEEEBoolean) {
        // With swapped bytes, IEEEBoolean selects the IBM float conversion; otherwise the reversed
        // bytes are read as a single.
        IbmFloatToDouble(v, q, C.Ln16);
      } else {
        float f = 0;
        ReversedBytesToSingleHalf(f, q);
        v = f;
      }
      const double a = std::fabs(v);
      // Magnitudes below 1e-20 or from 1e20 up become 0, and so does NaN, for which both
      // comparisons are false.
      TraceData[size_t(i)] = a < 1e20 && a >= 1e-20 ? float(v) * scaling : 0.0f;
    }
  }
  // Clears what a longer trace before this one left in the buffer.
  for (int32_t i = kept + 1; i <= p.NumberOfSamples; ++i) TraceData[size_t(i)] = 0;

  TTraceRecordWithSamples& h = CurrentTraceHeader;
  StartHeader(C.TraceCounter);
  h.Distance = word(19);
  h.ShotX = word(36);
  h.ShotY = word(37);
  h.ShotZ = word(38);
  h.ReceiverX = word(39);
  h.ReceiverY = word(40);
  h.ReceiverZ = word(41);
  h.CMPX = (h.ShotX + h.ReceiverX) / 2;
  h.CMPY = (h.ShotY + h.ReceiverY) / 2;
  CommentMarker(word(75), S, true);
  return true;
}

bool ReadPs3SonneTrace(TImportConversion& C, THeaderedTraceState& S, bool HeaderPass) {
  std::vector<uint8_t> head;
  if (!ReadImportTraceBytes(C, head, kTraceHeaderBytes)) return false;
  Items v{};
  // The swap option is not consulted: this header is read in one fixed byte order.
  ParseWidths(head.data(), Ps3Widths(), false, v);
  ProfileState& p = Profile;
  const double unit = SegyTimeUnitFactor();
  double scale = ScaleOf(v[21]), elevation = ScaleOf(v[20]);
  // Rounded to a whole number before the unit is applied, so 10 gives 13 and 75 gives 100.
  const double delay = std::nearbyint(double(v[75]) / 0.75) * unit;
  TakeSampleCount(C, v[39]);
  if (C.TraceCounter <= 1 || HeaderPass) {
    if (p.TimeIncrement <= 0 && v[40] > 0) {
      p.TimeIncrement = float(double(v[40]) * 0.001 * unit);
      p.TimeRange = float(p.NumberOfSamples) * p.TimeIncrement;
    }
    if (Import.ReadStartTimeBoolean) p.StartTime = delay;
  }
  if (HeaderPass) return true;

  const int32_t n = std::max(C.FileSamples, 0);
  std::vector<uint8_t> bytes;
  if (!ReadImportTraceBytes(C, bytes, int64_t(n) * 2)) return false;
  const int32_t kept = std::min(n, kMaxSamples);
  for (int32_t i = 1; i <= kept; ++i)
    TraceData[size_t(i)] = float(DecodePs3SonneWord(bytes[size_t(2 * (i - 1))], bytes[size_t(2 * (i - 1) + 1)]));
  // As for KGS, a short trace must not show the end of the one before.
  for (int32_t i = kept + 1; i <= p.NumberOfSamples; ++i) TraceData[size_t(i)] = 0;

  TTraceRecordWithSamples& h = CurrentTraceHeader;
  StartHeader(C.TraceCounter);
  h.Marker = 0;
  if (std::llabs(v[3]) < 32000) h.FieldRecordNumber = int32_t(v[3]);
  if (std::llabs(v[73]) < 32000) h.EnsembleNumber = int32_t(v[73]);
  h.ExtraValue = int32_t(v[4]);
  // An invalid fraction counts as 0, which keeps TimeCollect within the second the clock fields
  // name.
  const int64_t micro = v[84] >= 0 && v[84] <= 999999 ? v[84] : 0;
  SetClock(v[61], v[62], v[63], v[64], micro, h);
  h.TimeDelay = float(delay);
  // StartTime follows the smallest delay met so far; ReadTrace undoes this for the traces it
  // skips.
  if (Import.ReadStartTimeBoolean && h.TimeDelay < p.StartTime) p.StartTime = h.TimeDelay;
  if (Import.CoordSecInDegree) scale /= 3600;
  // Comes after the division by 3600 and overrides it, so the stored values are then used as they
  // are.
  if (Import.IgnoreCoordinateScaler) scale = elevation = 1.0;
  h.Distance = double(v[12]) * scale;
  h.ShotX = double(v[22]) * scale;
  h.ShotY = double(v[23]) * scale;
  h.ShotZ = double(v[17]) * elevation;
  h.ReceiverZ = double(v[16]) * elevation;
  if (h.ReceiverZ == 0 && h.ShotZ != 0) h.ReceiverZ = h.ShotZ;
  // The shot position stands in only when both receiver coordinates are 0 and both shot
  // coordinates are not; a receiver with a single 0 keeps its own pair.
  const bool fromShot = v[24] == 0 && v[25] == 0 && v[22] != 0 && v[23] != 0;
  h.ReceiverX = double(fromShot ? v[22] : v[24]) * scale;
  h.ReceiverY = double(fromShot ? v[23] : v[25]) * scale;
  h.CMPX = (h.ShotX + h.ReceiverX) / 2;
  h.CMPY = (h.ShotY + h.ReceiverY) / 2;
  CommentMarker(v[75], S, true);
  return true;
}

// Each reader owns its state, so a new one starts with its own marker memory and start time.
std::unique_ptr<ImportFormatReader> MakeHeaderedTraceReader() { return std::make_unique<HeaderedTraceReader>(); }
