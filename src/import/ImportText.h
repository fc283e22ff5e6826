#pragma once
// Text files written by instruments and by hand (Windows-1252, lines ended by
// CR LF or LF), and their numbers: a point as decimal separator whatever the
// separator of the user interface.
#include <istream>
#include <string>
#include <string_view>

// Optional sign, digits with at most one point, optional exponent; blanks
// around are allowed. False for anything else.
bool TryParsePlainReal(std::string_view text, double& value);
// The next line as UTF-8 without its line end; false at the end of the file.
bool ReadTextFileLine(std::istream& in, std::string& line);
