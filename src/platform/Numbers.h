#pragma once
// The shared number texts of the program: one set of formatters and parsers,
// with the configured decimal separator and no dependence on the C locale.
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

char DecimalSeparator();
void SetDecimalSeparator(char separator);

// General format with `precision` significant digits: the value rounded to that
// many digits, trailing zeros and a bare separator removed; fixed notation while
// the decimal exponent e of the rounded value (d.ddd x 10^e) satisfies
// -4 <= e < precision ("0.0001", but "1E-5"), otherwise scientific as
// mantissa + "E" + exponent, the exponent with a minus sign only when negative
// and no leading zeros ("1E20", "1,5E-7"). 0 gives "0"; infinities "INF"/"-INF",
// NaN "NAN".
std::string FormatGeneral(double value, int precision = 7);
// Fixed notation with `decimals` digits behind the separator, right-aligned in a
// field of at least `width` characters (a value wider than the field is not cut).
std::string FormatFixed(double value, int width, int decimals);
// Decimal text of an integer.
std::string FormatInt(int64_t value);

// Text to number with the decimal separator in force. Accepts leading and
// trailing blanks, an optional sign, digits with at most one separator and an
// optional exponent ("E"/"e", optional sign, digits). False for anything else.
bool TryParseReal(std::string_view text, double& value);
// True when typing on could still make a text TryParseReal takes: a number
// already, or its beginning ("", "-", "1e", "1e-", "2" followed by the
// separator). An edit that checks at every key leaves these alone.
bool IsNumberPrefix(std::string_view text);
// Optional sign followed by decimal digits (blanks around allowed); false on
// anything else or overflow of 32 bits.
bool TryParseInt(std::string_view text, int32_t& value);

// Round to nearest, halves to the even neighbour (the rounding of the system).
inline double RoundHalfEven(double v) { return std::nearbyint(v); }
inline int32_t RoundToInt(double v) { return int32_t(std::lrint(v)); }
inline int64_t RoundToInt64(double v) { return int64_t(std::llrint(v)); }
// Truncation toward zero.
inline int32_t TruncToInt(double v) { return int32_t(v); }
// Truncation of a position formed from single-precision values (a header's
// time or depth increment, a typed velocity): one within Slack of a whole
// number is that number, so that their rounding does not cut a position that
// lands on a sample down to the sample before it.
inline int32_t TruncNearWhole(double v, double Slack) {
  const double whole = std::nearbyint(v);
  return int32_t(std::fabs(v - whole) <= Slack ? whole : std::trunc(v));
}
