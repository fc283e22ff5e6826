#pragma once
// NMEA 0183 sentences as GPS receivers write them: the kind of a sentence,
// its fields, coordinates in degrees and minutes, and times of day.
#include <cstdint>
#include <string_view>
#include <vector>

// Sentence kinds.
constexpr int32_t kNmeaOther = 0;       // not a usable sentence
constexpr int32_t kNmeaGga = 1;         // "$GPGGA", "$GNGGA"
constexpr int32_t kNmeaGll = 2;         // "$GPGLL"
constexpr int32_t kNmeaRmc = 3;         // "$GPRMC"
constexpr int32_t kNmeaNoPosition = 4;  // "$GPVTG", "$GPGSA"

// Kind of Line by its first six characters. Once GgaSeen (which belongs to
// the caller, False at the start of each file) is set by a GGA sentence, only
// GGA sentences count. A sentence whose "*hh" checksum does not match is
// kind 0.
void ClassifyNmeaSentence(std::string_view Line, int32_t& Kind, bool& GgaSeen);

// True when Line carries no "*hh" checksum or a matching one: the XOR of the
// characters between "$" and "*" in two hexadecimal digits.
bool NmeaChecksumMatches(std::string_view Line);

// The fields of a sentence by comma position, field 1 the sentence name at
// [0]; blanks around a field and the checksum are removed, so an empty field
// between two commas keeps its place. A sentence without a fix (",,,," in
// characters 7 to 10) has only empty fields.
void NmeaFields(std::string_view Line, std::vector<std::string_view>& Fields);
inline std::string_view NmeaField(const std::vector<std::string_view>& Fields, size_t Number) {
  return Number >= 1 && Number <= Fields.size() ? Fields[Number - 1] : std::string_view();
}

// Value := the field as degrees and minutes (ddmm.mmmm, dddmm.mmmm) in
// degrees, or the number itself with NoDegreeConversion. Value is set to 0
// first when the text is not empty; an empty or non-numeric text sets Error.
void ParseNmeaCoordinate(std::string_view FieldText, double& Value, bool& Error, bool NoDegreeConversion);

// Value is negated for the Negative hemisphere letter ("S", "W"). With
// Strict any letter but Positive and Negative sets Error (case counts);
// otherwise any other text keeps Value positive.
void ApplyNmeaHemisphere(std::string_view FieldText, char Positive, char Negative, bool Strict, double& Value,
                         bool& Error);

// Seconds of the day of hhmmss.ss by character positions: hours 1-2, minutes
// 3-4, seconds from 5 on (single precision). Hours, minutes or seconds that
// do not convert set Error.
void ParseNmeaTime(std::string_view FieldText, double& Seconds, bool& Error);

// Seconds of the day of a clock text: hours in its first two characters,
// minutes in the two from MinutesAt, seconds from SecondsAt on (single
// precision). A part that does not convert sets Error (the result is then 0).
double ClockTextSeconds(std::string_view Text, size_t MinutesAt, size_t SecondsAt, bool& Error);

// Seconds of the day of the number hhmmss.ss.
double HhmmssToSeconds(double Value);

// A time of day interpolated or extrapolated past either end of the day, as
// the time of that day: 0 <= result < 86,400 s.
double SecondsWithinTheDay(double Seconds);

// The position fields of a GGA, GLL or RMC sentence (Kind 1 to 3).
struct NmeaPosition {
  double Latitude = 0, Longitude = 0;
  double Elevation = 0;        // GGA only
  bool HasElevation = false;   // a GGA with an altitude
};
// Error: a coordinate or hemisphere field that is empty or does not convert,
// or an altitude that does not convert.
void ReadNmeaPosition(const std::vector<std::string_view>& Fields, int32_t Kind, bool NoDegreeConversion,
                      bool StrictHemispheres, NmeaPosition& Position, bool& Error);

// ddmm.mmmm as degrees: the whole degrees are Round(v) div 100.
double NmeaDegreesToDecimal(double Value);
