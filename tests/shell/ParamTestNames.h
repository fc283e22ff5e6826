#pragma once
// The name a row of a table of cases gives its test: its own words with
// every character a test name cannot hold made an underscore.
#include <cctype>
#include <string>

inline std::string ParamTestName(std::string Words) {
  for (char& c : Words)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return Words;
}
