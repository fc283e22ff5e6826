#pragma once
// Parameters of the current step that cannot give a meaningful result are
// refused before the step runs: each routine returns the message to show,
// or an empty text when the step may run.
#include <cstdint>
#include <string>

// Rows of the step Name that cannot be right whatever the profile: a
// frequency below 0 or no number, a band whose lower corner lies above its
// upper one, a time window that ends before it starts.
std::string StepValueProblem(const std::string& Name);
// A step limited to the traces CurStepParam3 .. CurStepParam4 whose range
// holds none of the profile's Traces traces would write a copy.
std::string TraceRangeProblem(int32_t Traces);
// The steps of the trace kernel: StepValueProblem, and the trace range above
// when the step takes one.
std::string TraceStepProblem(const std::string& Name, int32_t Traces);
// A parameter row of a step dialog at Start, named by its Label: a Text
// that is no number ("'x' is not a valid floating point value (lower
// cutoff)"), or a number beyond the single precision the step keeps it in
// ("'1e308' is out of range (window length)"). Empty when the row may run.
std::string ParameterRowProblem(const std::string& Text, const std::string& Label);
// A whole number (an optional sign and digits) that no 32-bit field holds.
bool IsOversizedInteger(const std::string& Text);
// "'" + Text + "' is out of range (" + Label + ")".
std::string OutOfRangeProblem(const std::string& Text, const std::string& Label);
