/*
 * Turns one NMEA sentence into numbers in steps: ClassifyNmeaSentence decides whether and how it
 * counts, NmeaFields cuts it by commas, and ReadNmeaPosition picks the fields that its kind puts
 * in different places. The Error flags of the parsing functions are only ever set, not cleared, so
 * a caller starts with false, runs several and tests once. The remaining functions convert clock
 * times and packed degrees that are already numbers.
 */
#include <cmath>

#include "core/GpsNmea.h"
#include "core/GeometryText.h"
#include "platform/Numbers.h"

namespace {

bool IsBlankOrTab(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view t) {
  while (!t.empty() && (IsBlankOrTab(t.front()) || t.front() == '\r' || t.front() == '\n')) t.remove_prefix(1);
  while (!t.empty() && (IsBlankOrTab(t.back()) || t.back() == '\r' || t.back() == '\n')) t.remove_suffix(1);
  return t;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

bool NmeaChecksumMatches(std::string_view Line) {
  const std::string_view line = Trim(Line);
  const size_t star = line.rfind('*');
  if (star == std::string_view::npos) return true;
  // Exactly two characters must follow the star. For "$AB*03" the sum is 0x41 XOR 0x42 = 0x03,
  // which matches.
  if (line.size() != star + 3) return false;
  const int high = HexDigit(line[star + 1]), low = HexDigit(line[star + 2]);
  if (high < 0 || low < 0) return false;
  const size_t first = !line.empty() && line.front() == '$' ? 1 : 0;
  unsigned sum = 0;
  for (size_t i = first; i < star; ++i) sum ^= static_cast<unsigned char>(line[i]);
  return sum == unsigned(high * 16 + low);
}

void ClassifyNmeaSentence(std::string_view Line, int32_t& Kind, bool& GgaSeen) {
  Kind = kNmeaOther;
  const std::string_view name = Line.substr(0, 6);
  const bool gga = name == "$GPGGA" || name == "$GNGGA";
  const bool known = gga || name == "$GPGLL" || name == "$GPRMC" || name == "$GPVTG" || name == "$GPGSA";
  // The checksum is tested before GgaSeen is touched, so a damaged GGA sentence does not shut out
  // the GLL and RMC sentences after it.
  if (!known || !NmeaChecksumMatches(Line)) return;
  if (gga) {
    GgaSeen = true;
    Kind = kNmeaGga;
    return;
  }
  if (GgaSeen) return;
  if (name == "$GPGLL")
    Kind = kNmeaGll;
  else if (name == "$GPRMC")
    Kind = kNmeaRmc;
  else
    Kind = kNmeaNoPosition;
}

void NmeaFields(std::string_view Line, std::vector<std::string_view>& Fields) {
  Fields.clear();
  std::string_view line = Trim(Line);
  if (const size_t star = line.rfind('*'); star != std::string_view::npos) line = line.substr(0, star);
  // The commas stand right after the six-character name, so fields 2 to 4 are empty. All fields
  // are then blanked but keep their count, and reading a coordinate from them sets Error.
  const bool noFix = line.size() >= 10 && line.substr(6, 4) == ",,,,";
  size_t start = 0;
  while (true) {
    const size_t comma = line.find(',', start);
    const std::string_view field = line.substr(start, comma == std::string_view::npos ? line.size() - start
                                                                                    : comma - start);
    Fields.push_back(noFix ? std::string_view() : Trim(field));
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
}

void ParseNmeaCoordinate(std::string_view FieldText, double& Value, bool& Error, bool NoDegreeConversion) {
  if (FieldText.empty()) {
    Error = true;
    return;
  }
  Value = 0;
  double v = 0;
  if (!ParsePointNumber(FieldText, v)) {
    Error = true;
    return;
  }
  if (NoDegreeConversion) {
    Value = v;
    return;
  }
  // 4807.038 gives 48 degrees and 7.038 / 60, together 48.1173. Cutting towards zero makes a
  // negative number come out as the exact mirror image.
  const double degrees = std::trunc(v / 100);
  Value = degrees + (v - degrees * 100) / 60;
}

void ApplyNmeaHemisphere(std::string_view FieldText, char Positive, char Negative, bool Strict, double& Value,
                         bool& Error) {
  // Flips the sign of what is already in Value, so the coordinate has to be parsed first.
  if (FieldText.size() == 1 && FieldText[0] == Negative) {
    Value = -Value;
    return;
  }
  if (Strict && !(FieldText.size() == 1 && FieldText[0] == Positive)) Error = true;
}

double ClockTextSeconds(std::string_view Text, size_t MinutesAt, size_t SecondsAt, bool& Error) {
  // Hours or minutes taken as 0 would move the fix by hours without a word.
  int32_t hours = 0, minutes = 0;
  double seconds = 0;
  // The length test comes first because substr throws when it starts beyond the end of the text.
  // "123519" with minutes at 2 and seconds at 4 gives 43200 + 2100 + 19 = 45319.
  if (Text.size() <= SecondsAt || !ParseWholeNumber(Text.substr(0, 2), hours) ||
      !ParseWholeNumber(Text.substr(MinutesAt, 2), minutes) || !ParsePointNumber(Text.substr(SecondsAt), seconds)) {
    Error = true;
    return 0;
  }
  return hours * 3600.0 + minutes * 60.0 + double(float(seconds));
}

void ParseNmeaTime(std::string_view FieldText, double& Seconds, bool& Error) {
  // A flag of its own tells a bad time from an Error the caller already carries; Seconds keeps its
  // old value when the time is bad.
  bool error = false;
  const double seconds = ClockTextSeconds(FieldText, 2, 4, error);
  if (error)
    Error = true;
  else
    Seconds = seconds;
}

double HhmmssToSeconds(double Value) {
  // 123519.5 splits into 12 hours, 35 minutes and 19.5 seconds, which makes 45319.5.
  const double whole = std::trunc(Value);
  const double hours = std::trunc(whole / 10000);
  const double minutes = std::trunc(std::trunc(Value - hours * 10000) / 100);
  return hours * 3600 + minutes * 60 + (Value - hours * 10000 - minutes * 100);
}

double SecondsWithinTheDay(double Seconds) {
  constexpr double kDay = 86400;
  const double r = Seconds - std::floor(Seconds / kDay) * kDay;
  // -10 becomes 86390 and 86410 becomes 10. A tiny negative time can round up to exactly 86400 in
  // the line above, and this brings it back to 0.
  return r >= kDay ? r - kDay : r;
}

void ReadNmeaPosition(const std::vector<std::string_view>& Fields, int32_t Kind, bool NoDegreeConversion,
                      bool StrictHemispheres, NmeaPosition& Position, bool& Error) {
  // Field numbers of latitude and longitude, each followed by its hemisphere.
  size_t latitude = 3, longitude = 5;
  if (Kind == kNmeaGll) latitude = 2, longitude = 4;
  if (Kind == kNmeaRmc) latitude = 4, longitude = 6;
  ParseNmeaCoordinate(NmeaField(Fields, latitude), Position.Latitude, Error, NoDegreeConversion);
  ApplyNmeaHemisphere(NmeaField(Fields, latitude + 1), 'N', 'S', StrictHemispheres, Position.Latitude, Error);
  ParseNmeaCoordinate(NmeaField(Fields, longitude), Position.Longitude, Error, NoDegreeConversion);
  ApplyNmeaHemisphere(NmeaField(Fields, longitude + 1), 'E', 'W', StrictHemispheres, Position.Longitude, Error);
  Position.HasElevation = false;
  Position.Elevation = 0;
  if (Kind != kNmeaGga) return;
  const std::string_view altitude = NmeaField(Fields, 10);
  // An empty altitude is no error: the position still counts, only without an elevation.
  if (altitude.empty()) return;
  if (!ParsePointNumber(altitude, Position.Elevation)) {
    Error = true;
    Position.Elevation = 0;
    return;
  }
  Position.HasElevation = true;
}

double NmeaDegreesToDecimal(double Value) {
  const double rounded = RoundHalfEven(Value);
  // Also true for NaN; such values are returned unchanged because converting them to int64_t would
  // be undefined.
  if (!(std::fabs(rounded) < 9e18)) return Value;
  // 4807.038 rounds to 4807, and the integer division leaves 48 degrees; the remaining 7.038
  // minutes make it 48.1173.
  const int64_t degrees = int64_t(rounded) / 100;
  return double(degrees) + (Value - double(degrees) * 100) / 60;
}
