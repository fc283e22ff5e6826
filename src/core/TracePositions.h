#pragma once
// Per-trace header values of a profile file and nearest-trace searches.
#include <string>

// Smallest and largest trace-header distance of the InputNumberOfTraces traces
// of `FileName` (read with InputNumberOfSamples samples). All distances zero
// switch UseTraceHeaderDistances off, inform the user and report Failed.
void GetTraceHeaderDistanceRange(std::string& FileName, float& MinDistance, float& MaxDistance, bool& Failed);
