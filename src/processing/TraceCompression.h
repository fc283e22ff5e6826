#pragma once
// Resampling a profile along its traces, its samples or the lines of a 3D
// file: keeping every F-th trace and G-th sample, interpolating F traces and
// G samples per input one, stacking or differencing groups of traces.
#include <string>

#include "processing/WholeFileFrame.h"

// Steps "compress", "compress 3D-file", "expand", "stack traces" and
// "subtract traces". Param1..Param4 := F, G, S, L, the rounded Value1..Value4
// as each step corrects them (they are what the history records). A marker
// of a trace that is dropped or stacked moves to the next output trace.
void CompressFile(bool& Stop, const std::string& StepName, const WholeFileParameters& P);

// The input trace (0-based) that read number k (0-based) of "stack traces"
// with ensembles takes: blocks of F x G traces, each group of F reads the
// traces G apart at one position of the ensembles; a short last block has
// as many positions as it holds whole groups, and its rest is read in order.
int64_t StackReadSource(int64_t k, int64_t F, int64_t G, int64_t N);
