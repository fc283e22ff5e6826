/*
 * Converts between numbers and text by letting std::to_chars and std::from_chars do the rounding
 * and reading, and rearranging their point-based text around a separator held in one shared
 * variable. Formatting splits or patches what the library wrote. Parsing goes the other way: it
 * checks the typed text character by character, then hands the library a cleaned copy. The parsers
 * report failure by returning false and leave the caller's value untouched.
 */
#include <algorithm>
#include <atomic>
#include <charconv>
#include <limits>
#include <system_error>

#include "platform/Numbers.h"

namespace {

// Relaxed access is enough because no other data depends on this character. The functions below
// load it once per call, so a change midway cannot mix two separators in one text.
std::atomic<char> g_separator{'.'};

// Callers pass only non-finite values. NaN is tested first because it compares false with 0 and
// would otherwise read "INF".
std::string SpecialText(double value) {
  if (std::isnan(value)) return "NAN";
  return value < 0 ? "-INF" : "INF";
}

// Only the space counts; a tab around a number makes the parsers refuse it.
bool IsBlank(char c) { return c == ' '; }

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

char DecimalSeparator() { return g_separator.load(std::memory_order_relaxed); }
void SetDecimalSeparator(char separator) { g_separator.store(separator, std::memory_order_relaxed); }

std::string FormatGeneral(double value, int precision) {
  if (!std::isfinite(value)) return SpecialText(value);
  // Negative zero compares equal to 0 as well, so it loses its sign here.
  if (value == 0) return "0";
  // A double has at most 767 significant decimal digits.
  precision = std::clamp(precision, 1, 767);

  // Correctly rounded significant digits: "-d.dddde+xx".
  char buffer[800];
  // One digit stands before the point, hence precision - 1: 1234.5 at precision 3 becomes
  // "1.23e+03", giving digits "123" and exponent 3.
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, precision - 1);
  const std::string_view text(buffer, size_t(result.ptr - buffer));
  const size_t ePos = text.find('e');
  const bool negative = text.front() == '-';
  std::string digits;
  for (char c : text.substr(0, ePos))
    if (IsDigit(c)) digits += c;
  int exponent = 0;
  // std::from_chars accepts a minus but no plus, so a plus is stepped over.
  std::from_chars(text.data() + ePos + (text[ePos + 1] == '+' ? 2 : 1), text.data() + text.size(), exponent);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

  const char separator = DecimalSeparator();
  std::string out = negative ? "-" : "";
  // The exponent is that of the rounded value: 9999999.6 at precision 7 rounds up to exponent 7
  // and so gives "1E7".
  if (exponent >= -4 && exponent < precision) {
    if (exponent < 0) {
      out += '0';
      out += separator;
      out.append(size_t(-exponent - 1), '0');
      out += digits;
    } else {
      const size_t intDigits = size_t(exponent) + 1;
      // Stripped zeros that belong to the integer part are put back: 1200 has digits "12" and four
      // integer places, so two zeros follow.
      if (digits.size() <= intDigits) {
        out += digits;
        out.append(intDigits - digits.size(), '0');
      } else {
        out.append(digits, 0, intDigits);
        out += separator;
        out.append(digits, intDigits);
      }
    }
  } else {
    out += digits[0];
    if (digits.size() > 1) {
      out += separator;
      out.append(digits, 1);
    }
    out += 'E';
    out += std::to_string(exponent);
  }
  return out;
}

std::string FormatFixed(double value, int width, int decimals) {
  std::string out;
  if (!std::isfinite(value)) {
    out = SpecialText(value);
  } else {
    decimals = std::clamp(decimals, 0, 1100);
    out.resize(size_t(decimals) + 400);  // 309 integer digits at most
    const auto result =
        std::to_chars(out.data(), out.data() + out.size(), value, std::chars_format::fixed, decimals);
    out.resize(size_t(result.ptr - out.data()));
    // A value that rounds to zero is written without a sign.
    if (out.front() == '-' && out.find_first_not_of("-0.") == std::string::npos) out.erase(0, 1);
    // Swapped only now, since the zero test above looks for a point.
    const char separator = DecimalSeparator();
    if (separator != '.') std::replace(out.begin(), out.end(), '.', separator);
  }
  if (width > 0 && out.size() < size_t(width)) out.insert(0, size_t(width) - out.size(), ' ');
  return out;
}

std::string FormatInt(int64_t value) {
  char buffer[24];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

// Builds in `normal` the spelling std::from_chars reads, with a point and no leading plus: with a
// comma as separator, "+1,5E3" becomes "1.5e3".
bool TryParseReal(std::string_view text, double& value) {
  text = TrimBlanks(text);
  const char separator = DecimalSeparator();
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';

  // Mantissa: digits with at most one separator, at least one digit. Note
  // where the first significant digit stands, to tell overflow from underflow.
  std::string normal = negative ? "-" : "";
  int mantissaDigits = 0, intDigits = 0, fracDigits = 0;
  int firstIntIndex = -1, firstFracIndex = -1;
  bool seenSeparator = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (IsDigit(c)) {
      ++mantissaDigits;
      if (seenSeparator) {
        ++fracDigits;
        // Counted from 1, so "0.001" gives 3 and the power -3; the integer index counts from 0, so
        // "0120" gives 1 and the power 4 - 1 - 1 = 2.
        if (c != '0' && firstIntIndex < 0 && firstFracIndex < 0) firstFracIndex = fracDigits;
      } else {
        if (c != '0' && firstIntIndex < 0) firstIntIndex = intDigits;
        ++intDigits;
      }
      normal += c;
    } else if (c == separator && !seenSeparator) {
      seenSeparator = true;
      normal += '.';
    } else {
      break;
    }
  }
  // Refuses "", "-" and a lone separator.
  if (mantissaDigits == 0) return false;

  // Exponent: "E"/"e", optional sign, at least one digit.
  long long exponent = 0;
  if (i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
    normal += 'e';
    ++i;
    bool negativeExponent = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
      negativeExponent = text[i] == '-';
      normal += text[i++];
    }
    const size_t start = i;
    for (; i < text.size() && IsDigit(text[i]); ++i) {
      normal += text[i];
      // The cap keeps a long exponent from overflowing; this number only serves the range decision
      // below, while `normal` keeps the full digits.
      exponent = std::min(exponent * 10 + (text[i] - '0'), 1'000'000'000LL);
    }
    if (i == start) return false;
    if (negativeExponent) exponent = -exponent;
  }
  if (i != text.size()) return false;

  double parsed = 0;
  const auto result = std::from_chars(normal.data(), normal.data() + normal.size(), parsed);
  if (result.ptr != normal.data() + normal.size()) return false;
  if (result.ec == std::errc::result_out_of_range) {
    // Overflow (an error) or underflow (zero), told apart by the power of ten
    // of the first significant digit.
    const long long power = firstIntIndex >= 0 ? intDigits - 1 - firstIntIndex : -firstFracIndex;
    // "1e400" gives 0 + 400 and is refused; "0.001e-400" gives -3 - 400 and becomes zero.
    if (power + exponent > 0) return false;
    value = negative ? -0.0 : 0.0;
    return true;
  }
  if (result.ec != std::errc()) return false;
  value = parsed;
  return true;
}

// Walks the text by the same grammar as TryParseReal, but lets it end at any point.
bool IsNumberPrefix(std::string_view text) {
  text = TrimBlanks(text);
  const char separator = DecimalSeparator();
  size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  bool digits = false, seenSeparator = false;
  for (; i < text.size(); ++i) {
    if (IsDigit(text[i]))
      digits = true;
    else if (text[i] == separator && !seenSeparator)
      seenSeparator = true;
    else
      break;
  }
  if (i == text.size()) return true;
  // An exponent needs a digit before it, so "e5" is no beginning of a number.
  if (!digits || (text[i] != 'E' && text[i] != 'e')) return false;
  ++i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  while (i < text.size() && IsDigit(text[i])) ++i;
  return i == text.size();
}

bool TryParseInt(std::string_view text, int32_t& value) {
  text = TrimBlanks(text);
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  if (i == text.size()) return false;
  // The negative side reaches one further: "-2147483648" is taken, "2147483648" is not.
  const int64_t limit = negative ? int64_t(1) << 31 : (int64_t(1) << 31) - 1;
  int64_t magnitude = 0;
  for (; i < text.size(); ++i) {
    if (!IsDigit(text[i])) return false;
    magnitude = magnitude * 10 + (text[i] - '0');
    // Tested after each digit, so the 64-bit magnitude cannot overflow however long the text is.
    if (magnitude > limit) return false;
  }
  value = int32_t(negative ? -magnitude : magnitude);
  return true;
}
