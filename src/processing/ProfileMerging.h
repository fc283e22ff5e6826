#pragma once
// One profile built from the current input (the primary) and the files of the
// step dialog's multi-file choice (TraceDialog.ChosenLineFiles): shot gathers
// or zero-offset lines combined for CMP work, profiles attached or merged
// along the line, 3D files merged line by line, channels multiplexed in time.
// Every secondary header and file is checked before the output exists.
#include <cstdint>
#include <string>

#include "processing/WholeFileFrame.h"

constexpr int32_t kMaxMergedFiles = 5000;

// "combine files f.CMP": Param1..Param4 := rounded Value1..Value4; Param1 0
// ("single shots") puts the files one behind the other, 1 ("zero offset
// lines") interleaves them trace by trace with their offsets in the headers.
void CombineFilesForCmp(bool& Stop, const std::string& StepName, const WholeFileParameters& P);

// "merge files": Param1 0 attach profiles, 1 merge inline, 2 3D-files,
// 3 3D-files meandering.
void MergeFiles(bool& Stop, const std::string& StepName, const WholeFileParameters& P);

// "merge in timedir.": Param1 1 takes the primary and the chosen files,
// otherwise the primary's siblings <base>0.<ext> .. <base>9.<ext>.
void MergeFilesInTimeDirection(bool& Stop, const std::string& StepName, const WholeFileParameters& P);

// The most record files the merging keeps open at once: half the process's
// descriptor limit, so that the writer and the rest of the program keep theirs.
int32_t MergeOpenFileLimit();
