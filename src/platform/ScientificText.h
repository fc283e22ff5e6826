#pragma once
// Reals in scientific notation as the system's text files write them.
#include <string>

// Digits significant digits: a blank (or "-"), one digit, ".", Digits - 1
// digits, "E", the exponent's sign and ExponentDigits digits at least;
// " NAN", " INF" and "-INF" for values that are no number. Zero has no sign.
std::string ScientificText(double Value, int Digits, int ExponentDigits);
void AppendScientificText(std::string& Out, double Value, int Digits, int ExponentDigits);
