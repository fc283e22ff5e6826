/*
 * Holds the decoding that the header variants share. ReadBgrFields cuts the 1024 bytes into
 * numbered strings, and the Take functions turn these into numbers in Profile, CurrentTraceHeader
 * or the gain windows. BgrHeaderValuesFit comes last, since it reads the times from Profile and
 * needs File to stand just behind the header. ReadBgrNewLayout runs this whole sequence for one
 * layout, while ReadBgrTimeBlock handles a separate block with its own fixed positions.
 */
#include "import/BgrHeaderFields.h"

#include "core/TimeOfDay.h"
#include "import/HeaderText.h"
#include "platform/Numbers.h"
#include "state/ProfileState.h"
#include "state/TraceBuffers.h"

std::vector<std::string> ReadBgrFields(RecordFile& File, RecordFile& CopyFile, bool CopyOn,
                                       const std::vector<int>& Widths) {
  // Zeroed so that bytes the read does not fill turn into blanks, and so into zero numbers.
  uint8_t record[kBgrHeaderBytes] = {};
  File.ReadBlock(record, kBgrHeaderBytes);
  if (CopyOn) CopyFile.WriteBlock(record, kBgrHeaderBytes);
  // The empty entry at 0 makes the indexes match field numbers counted from 1.
  std::vector<std::string> fields(1);
  size_t at = 0;
  for (int width : Widths) {
    // No bounds check here: the widths plus one separator per field must not exceed 1024. The
    // BGREMRNEW layout uses 709 bytes for its 45 shared fields and 315 for its tail.
    std::string field(reinterpret_cast<const char*>(record + at), size_t(width));
    for (char& c : field)
      if (c == '\0') c = ' ';
    fields.push_back(field);
    at += size_t(width) + 1;
  }
  return fields;
}

bool BgrNumber(const std::string& Field, double& Value) {
  const size_t first = Field.find_first_not_of(' ');
  if (first == std::string::npos) return false;
  return LeadingNumber(std::string_view(Field).substr(first), Value);
}

double BgrNumberOrZero(const std::string& Field) {
  double v = 0;
  return BgrNumber(Field, v) ? v : 0;
}

void TakeBgrPositions(const std::vector<std::string>& f) {
  TTraceRecordWithSamples& h = CurrentTraceHeader;
  h.Distance = BgrNumberOrZero(f[10]);
  Profile.SourceReceiverDistance = float(BgrNumberOrZero(f[12]));
  const double half = double(Profile.SourceReceiverDistance) / 2;
  double v = 0;
  // Only a field without a number falls back to the midpoint; a written 0 is kept. With distance
  // 10 and source-receiver distance 4, the receiver falls back to 12 and the shot to 8.
  h.ReceiverX = BgrNumber(f[13], v) ? v : h.Distance + half;
  h.ReceiverY = BgrNumberOrZero(f[14]);
  h.ShotZ = h.ReceiverZ = BgrNumberOrZero(f[15]);
  h.ShotX = BgrNumber(f[16], v) ? v : h.Distance - half;
  h.ShotY = BgrNumberOrZero(f[17]);
}

void TakeBgrGainWindows(const std::string& Field, int32_t Count, BgrGainWindows& Windows) {
  static const int kWidths[6] = {5, 5, 2, 2, 2, 3};
  for (int32_t w = 1; w <= Count && w <= kBgrGainWindows; ++w) {
    // The six widths add up to 19 with no separators between windows, so window 3 starts at 38.
    size_t at = size_t(w - 1) * 19;
    for (int k = 0; k < 6; ++k) {
      // substr throws for a start beyond the end, so parts missing from a short field are read as
      // empty and give 0.
      const std::string part = at < Field.size() ? Field.substr(at, size_t(kWidths[k])) : std::string();
      Windows[size_t(w)][size_t(k)] = RoundToInt(BgrNumberOrZero(part));
      at += size_t(kWidths[k]);
    }
  }
}

bool BgrHeaderValuesFit(RecordFile& File, int64_t Count, bool FloatSamples) {
  // 500 samples need 1000 bytes, or 2000 as floats.
  const int64_t bytes = Count * (FloatSamples ? 4 : 2);
  const ProfileState& p = Profile;
  if (Count < 1 || Count > kMaxSamples || File.PositionBytes() + bytes > File.SizeBytes() ||
      !AllFinite({p.TimeRange, p.TimeIncrement, p.StartTime}))
    return RefuseHeaderValues();
  return true;
}

bool ReadBgrNewLayout(RecordFile& File, RecordFile& CopyFile, bool CopyOn, const std::vector<int>& Tail,
                      bool RecordAndCmp, BgrGainWindows& Windows, BgrCalibration& Values,
                      std::vector<std::string>& f) {
  std::vector<int> widths = {14, 32, 20, 20, 16, 12, 1, 1, 1, 7, 5, 5, 7, 7, 7, 7, 7, 7, 1, 4, 3, 5, 4, 14, 3, 6,
                             25, 6,  1,  2,  16, 2,  16, 2, 2, 2, 267, 14, 6, 14, 6, 6, 34, 7, 20};
  widths.insert(widths.end(), Tail.begin(), Tail.end());
  f = ReadBgrFields(File, CopyFile, CopyOn, widths);
  if (RecordAndCmp) TakeBgrRecordAndCmp(f);
  TakeBgrPositions(f);
  ProfileState& p = Profile;
  TTraceRecordWithSamples& h = CurrentTraceHeader;
  Values.StackCount = RoundToInt(BgrNumberOrZero(f[21]));
  p.TimeRange = float(BgrNumberOrZero(f[22]));
  p.TimeIncrement = float(BgrNumberOrZero(f[23]) * 0.001);
  Values.FloatSamples = f[29] == "F" || f[29] == "f";
  Values.GainOffsetA = float(BgrNumberOrZero(f[32]));
  Values.GainOffsetB = float(BgrNumberOrZero(f[34]));
  // 14 windows take 266 of the field's 267 characters; windows 15 and 16 keep what the caller had
  // in them.
  TakeBgrGainWindows(f[37], 14, Windows);
  Values.CalibrationFactor = float(BgrNumberOrZero(f[38]));
  Values.CalibrationZero = float(BgrNumberOrZero(f[39]));
  Values.CalibrationOffset = float(BgrNumberOrZero(f[40]));
  p.StartTime = BgrNumberOrZero(f[41]);
  h.TimeDelay = float(p.StartTime);
  const int64_t samples = RoundToInt64(BgrNumberOrZero(f[42]));
  // The times and calibration values are already stored at this point, so a refusal leaves them
  // changed but not the sample counts.
  if (!BgrHeaderValuesFit(File, samples, Values.FloatSamples)) return false;
  p.NumberOfSamples = uint16_t(samples);
  h.SampleCount = int32_t(samples);
  return true;
}

void TakeBgrRecordAndCmp(const std::vector<std::string>& f) {
  // The field is one character wide, so digits 0 to 9 give records 1 to 10, and a blank gives 1.
  CurrentTraceHeader.FieldRecordNumber = RoundToInt(BgrNumberOrZero(f[7])) + 1;
  CurrentTraceHeader.CMPX = BgrNumberOrZero(f[20]) * 0.1;
}

bool ReadBgrTimeBlock(RecordFile& File, int32_t& SampleNumber) {
  char b[kBgrTimeBlockBytes];
  if (!File.ReadBlock(b, kBgrTimeBlockBytes)) return false;
  // Two-digit numbers start at 0, 3, 6 and 9, each followed by one skipped byte except the last,
  // which the sample number follows directly at 11.
  auto two = [&](int from) { return IntegerOrZero(std::string(b + from, 2)); };
  const int32_t hours = two(0), minutes = two(3), seconds = two(6), hundredths = two(9);
  TTraceRecordWithSamples& h = CurrentTraceHeader;
  JoinHundredthsTime(h.TraceTime, 0, hours, minutes, seconds, hundredths);
  // Seconds since midnight: 10, 20, 30 and 25 hundredths give 37230.25.
  h.TimeCollect = double(hours) * 3600 + double(minutes) * 60 + double(seconds) + double(hundredths) / 100;
  std::string digits(b + 11, 5);
  // An all-zero number is erased completely. "00042" leaves "42" and gives 42, while "00007"
  // leaves a single digit and gives -1, as does "00000".
  digits.erase(0, digits.find_first_not_of('0') == std::string::npos ? digits.size() : digits.find_first_not_of('0'));
  SampleNumber = digits.size() >= 2 ? IntegerOrZero(digits) : -1;
  return true;
}
