#pragma once
#include <cstdint>

// The runtime's program-wide uniform generator: z := z * 134775813 + 1 mod 2^32.
// Callers seed it from the clock (Randomize) or set it to 0 for a repeatable run.
struct RuntimeRandomState {
  uint32_t RandSeed = 0;
};
extern RuntimeRandomState RuntimeRandom;

void ResetRandomState();
