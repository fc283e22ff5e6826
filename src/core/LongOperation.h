#pragma once
// The processing-status protocol every long operation follows: status lines,
// one progress line replaced in place, the progress bar, and pending window
// messages dispatched at each progress point, which is where a click on
// Cancel sets Flags.CancelFlag.
#include <cstdint>
#include <string>

#include "platform/Progress.h"

// --- Starter of an operation -------------------------------------------------
// Clears Flags.CancelFlag and shows the status window.
void BeginLongOperation();
// Hides the status window; true when the operation was not cancelled, so its
// result may be shown.
bool EndLongOperation();

// Lets pending window messages run; a Cancel click arriving there sets
// Flags.CancelFlag. True while the operation is not cancelled.
bool ProcessProgressEvents();

// --- Worker ------------------------------------------------------------------
// The lines below show stored names with this system's separator.
// Clears the memo and points StatusMemoLine at its first line.
void StartStatusReport();
// A fixed line before the progress line; moves StatusMemoLine past it.
void AddStatusLine(const std::string& text);
// Bar for a loop of `maximum` items updated every `step` items; position 0.
void SetProgressBar(int32_t maximum, int32_t step);
// The bar at item k of its loop, where a memo line counts the items itself.
void SetProgressPosition(int32_t k);
// True when item k (counted from 1) is a progress point.
bool ProgressDue(int32_t k, int32_t interval, bool failed);
// At a progress point: replaces the progress line (index StatusMemoLine) with
// `text`, steps the bar, dispatches pending messages and returns the value of
// `failed` read afterwards; outside a progress point returns `failed` as it
// stands. True means: leave the loop with k items done.
bool ReportProgress(int32_t k, int32_t interval, const std::string& text,
                    const bool& failed);
void ReplaceProgressLine(const std::string& text);
void ReplaceLastStatusLine(const std::string& text);

// Progress texts of the trace loops.
std::string ProcessTraceText(int32_t k, int32_t n);     // step executor
std::string ProcessingTraceText(int32_t k, int32_t n);  // whole-profile routines

// A routine that reads and writes whole profiles refuses an output that is its
// input: message, Failed := true, result false.
bool OutputDiffersFromInput(const std::string& InputName, const std::string& OutputName,
                            bool& Failed);

constexpr int32_t kTraceProgressInterval = 50;
