#pragma once
// Rewriting a profile with its traces in another order (reversed, reversed
// inside the lines of a 3D file, sorted by a trace-header value, regrouped,
// or transposed), and cutting it into parts at given traces.
#include <string>

#include "processing/WholeFileFrame.h"
#include "state/TraceBuffers.h"

// Steps "XFlipProfile", "XFlip-3DFile" (Value1: flip mode), "resort-traceheader"
// (Param1 1: by time collected, else by distance), "resort-group" (Value1
// traces per group, Value2 trace difference; Param1, Param2 := them rounded),
// "XY-Exchange". Input DataFileNames[1] with the header variables of its
// header; output OutputDataFileName and its header OutputHeaderFileName.
// ShowFileNames (the step executor): the names go to the status window and
// an output naming the input is refused. Without it the caller may name the
// input as output: the file is then rewritten in place, and replaced only by
// a finished run (a failure or Cancel leaves it as it was, Stop set and the
// header variables as on entry). Stop: cleared at the start, set on failure
// and by Cancel.
void ReorderTraces(bool& Stop, const std::string& StepName, const WholeFileParameters& P, bool ShowFileNames);

// Step "split file": asks the base name ("file name", "enter the filename for
// the file splitting"), adds trace 1 and/or the last trace to the split points
// of the edit-value table by Value3 (1 last, 2 first, 3 both), sorts them and
// drops repeats, and writes part k (traces P[k] .. P[k+1] - 1, the last part up
// to the last trace when that is a split point) as
// <project>/procdata/<base><k, 4 digits>.00t / .00r, each with the input's
// history and the step. A base name holding a folder separator or ".." is
// refused (Stop set), and so is a run that splits nothing (query cancelled,
// an empty name, fewer than two points). After a failure or Cancel the
// finished parts stay and the part in work is not written.
void SplitDataFile(bool& Stop, const std::string& StepName, const WholeFileParameters& P, bool ShowFileNames);
