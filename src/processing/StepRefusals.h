#pragma once
// Parameters of the current step that cannot give a meaningful result are
// refused before the step runs: each routine returns the message to show,
// or an empty text when the step may run.
#include <cstdint>
#include <string>

// A step limited to the traces CurStepParam3 .. CurStepParam4 whose range
// holds none of the profile's Traces traces would write a copy.
std::string TraceRangeProblem(int32_t Traces);
// The steps of the trace kernel: a band whose lower corner lies above its
// upper one passes nothing, a time window that ends before it starts holds
// nothing; and the trace range above when the step takes one.
std::string TraceStepProblem(const std::string& Name, int32_t Traces);
