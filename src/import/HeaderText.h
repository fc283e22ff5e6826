#pragma once
// What the header readers of the foreign recording formats share: text lines
// ended by CR, LF or CR LF, the numbers in them (a point as decimal
// separator), the colon values of line-numbered key files, the comment
// pieces of the profile header, placing a range on the profile axis, and the
// refusal of header values that cannot be right.
#include <cstdint>
#include <initializer_list>
#include <istream>
#include <string>
#include <string_view>
#include <vector>

#include "core/TraceFile.h"

constexpr char kHeaderCheckMessage[] = "error during checking fileheader values - please check format";

// The next line as stored (no conversion), without its end; CR, LF and CR LF
// each end one line. False at the end of the input with nothing read.
bool ReadHeaderLine(std::istream& in, std::string& line);
// Every line of the input.
std::vector<std::string> ReadHeaderLines(std::istream& in);

// The number the whole text gives (blanks around allowed); 0 when it is none.
double NumberOrZero(std::string_view text);
// The integer the whole text gives; 0 when it is none.
int32_t IntegerOrZero(std::string_view text);
// The number of the longest start of the text that is one; false (value
// unchanged) when no start is.
bool LeadingNumber(std::string_view text, double& value);
// The number that the characters of a decimal number in the text make once
// all others are dropped ("50 mm" 50, "5e-9 s" 5E-9): digits, points, commas
// (read as points) and signs, and an "e" or "E" right behind a digit or
// point and before the exponent's digits, with or without a sign. False
// (value unchanged) when they make no number, as when an "e" outside a word
// lacks its mantissa or its digits ("5e", "e5").
bool NumberOfDecimalChars(std::string_view text, double& value);
// The text without the blanks before and after it, as a message quotes it.
std::string WithoutOuterBlanks(std::string_view text);

// The value of a line of a line-numbered key file: the characters after the
// first colon without blanks, ended by the first blank after a non-empty
// value; a later colon collects again. KeepBlanks keeps blanks in the value.
std::string KeyLineValue(std::string_view line, bool KeepBlanks);
// A frequency text in MHz (GHz values below 5 are scaled up); Line is the
// whole line, tried last.
float FrequencyFromText(const std::string& Value, const std::string& Line);

// Start and end onto the profile axis: X for direction X or data types 1 and
// 2, else Y for direction Y or types 5 and 6, else Z for direction Z.
void PlaceRangeOnProfileAxis(double Start, double End);
// The start and end coordinates of that axis; null for no axis.
double* ProfileAxisStart();
double* ProfileAxisEnd();

// The distance unit a recording states for its positions (a unit of the
// dialog's list, "METER", "FOOT", ...), with its caption and the distance
// axis's.
void SetRecordingDistanceUnit(const std::string& Unit);

// Text cut into pieces of 20 characters for HeaderComments[Next..12]; a last
// shorter piece gets one blank appended with PadShort.
void AddHeaderCommentPieces(const std::string& Text, int32_t& Next, bool PadShort);

// The values the Mala and CrossOver readers start from: start time, shot
// position and offset, antenna distance, frequency and trace increment 0.
void ClearKeyFileHeaderValues();

// The message of implausible header values (error box, Abort); returns false.
bool RefuseHeaderValues();
// True when every value is a finite number.
bool AllFinite(std::initializer_list<double> Values);
// A sample count that can size a trace: 1..65,000, and HeaderBytes plus one
// trace of Count x BytesPerSample fits the file.
bool SampleCountFitsFile(int64_t Count, int64_t HeaderBytes, int64_t BytesPerSample, int64_t FileBytes);
