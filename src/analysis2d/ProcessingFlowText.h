#pragma once
// The processing history of a profile header as the flow view shows it, as
// the text sections of a ".PFL.txt" export and as a ".PFL" flow file.
#include <string>
#include <vector>

#include "state/ProfileState.h"

// 42 lines: "file: " + name, an empty line, one line per entry (name, four
// values, an empty field, eight integers, separated by " / "; a "manual gain
// (y)" step with IntPar 1 = 1 followed by its gain file name).
std::vector<std::string> FlowViewLines(const std::string& DataFileName, const TProcessingFlow& Flow,
                                       const std::string& ManualGainFileName);
// 41 lines: "file: " + name and one line per entry with four integers only.
std::vector<std::string> FlowTextSection(const std::string& DataFileName, const TProcessingFlow& Flow);
// Appends the lines with CR LF, in Windows-1252, to an open stream.
void WriteFlowTextLines(std::ostream& Out, const std::vector<std::string>& Lines);
// The 2,440 flow bytes of the header as one record; false after its message
// when the file cannot be created or written (an earlier file then stays).
bool WriteFlowFile(const std::string& FileName, const TProcessingFlow& Flow);
