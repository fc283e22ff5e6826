/*
 * Formats a number in scientific notation with a leading minus or blank, a chosen count of digits
 * and a zero-padded exponent: -1234.5 with 3 digits and 3 exponent digits gives "-1.23E+003".
 */
#include <algorithm>
#include <charconv>
#include <cmath>

#include "platform/ScientificText.h"

void AppendScientificText(std::string& Out, double Value, int Digits, int ExponentDigits) {
  if (!std::isfinite(Value)) {
    Out += std::isnan(Value) ? " NAN" : (Value < 0 ? "-INF" : " INF");
    return;
  }
  if (Digits < 1) Digits = 1;
  char buffer[64];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, std::fabs(Value), std::chars_format::scientific, Digits - 1);
  const char* e = std::find(buffer, result.ptr, 'e');
  // Negative zero gets a blank, not a minus.
  Out += std::signbit(Value) && Value != 0 ? '-' : ' ';
  Out.append(buffer, size_t(e - buffer));
  Out += 'E';
  Out += e[1];  // the exponent's sign
  const char* digits = e + 2;
  const int written = int(result.ptr - digits);
  // to_chars writes at least two exponent digits; an exponent longer than ExponentDigits is kept
  // whole.
  for (int k = written; k < ExponentDigits; ++k) Out += '0';
  Out.append(digits, size_t(result.ptr - digits));
}

std::string ScientificText(double Value, int Digits, int ExponentDigits) {
  std::string out;
  AppendScientificText(out, Value, Digits, ExponentDigits);
  return out;
}
