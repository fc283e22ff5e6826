#pragma once
// Numbers that size or scale data (time and trace increments, ranges,
// scalings) are checked where they enter, before anything is written: NaN
// fails every comparison, so a test for "<= 0" alone lets it through.
#include <cmath>
#include <string>

inline bool IsPositiveFinite(double Value) { return std::isfinite(Value) && Value > 0; }

// What + " " + the value as the program writes numbers ("timeincrement 0",
// "timeincrement NAN"): the refused value named in its message.
std::string NamedValue(const std::string& What, double Value);

// The refusal of the current profile when its header holds a trace or time
// increment not above 0, naming that header as the disk names it, as the
// header reader's refusals do: "traceincrement <= 0 in parameterfile <name>"
// (the trace increment first). Empty when both increments are above 0.
std::string IncrementRefusal(const std::string& HeaderFileName);
