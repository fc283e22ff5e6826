#pragma once
// Names of the files of a profile data set.
#include <string>

// The header name of a data file: when the second-to-last character, upper-cased,
// is "A" the last three characters become "PAR" (X.DAT -> X.PAR); otherwise the
// last character becomes "R" (X.05T -> X.05R). Names shorter than 3 characters
// are returned unchanged.
std::string HeaderFileNameFromDataName(const std::string& DataFileName);
