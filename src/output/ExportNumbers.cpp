/*
 * Switches the decimal separator for the length of a scope and gives doubles fixed scientific
 * forms.
 */
#include <algorithm>
#include <charconv>
#include <cmath>

#include "output/ExportNumbers.h"
#include "platform/Numbers.h"

// The old separator is read before the body overwrites it, so nested scopes unwind to the first
// setting.
PointDecimalScope::PointDecimalScope() : saved_(DecimalSeparator()) { SetDecimalSeparator('.'); }
PointDecimalScope::~PointDecimalScope() { SetDecimalSeparator(saved_); }

std::string DefaultRealText(double Value) { return ScientificText(Value, 15, 4); }
void AppendDefaultRealText(std::string& Out, double Value) { AppendScientificText(Out, Value, 15, 4); }

std::string ShortRealText(double Value) { return ScientificText(Value, 2, 4); }
