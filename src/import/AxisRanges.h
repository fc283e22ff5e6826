#pragma once
// The start and end coordinate of the profile axis a letter names.
#include <string>

#include "state/ProfileState.h"

struct AxisRange {
  double* start = nullptr;  // both null for a letter other than X, Y, Z
  double* end = nullptr;
};

inline AxisRange RangeOfAxis(char letter) {
  switch (letter) {
    case 'X': return {&Profile.StartX, &Profile.EndX};
    case 'Y': return {&Profile.StartY, &Profile.EndY};
    case 'Z': return {&Profile.StartZ, &Profile.EndZ};
    default: return {};
  }
}

inline char FirstLetter(const std::string& text) { return text.empty() ? '\0' : text[0]; }
