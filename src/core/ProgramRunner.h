#pragma once
// Starting the companion programs and waiting for them.
#include <string>
#include <vector>

// Runs the program at CommandLine (a path; callers build it from
// ProgramDirectory and the program's file name) with ProgramDirectory as its
// working folder and waits until it ends. A non-zero exit code or a crash sets
// Flags.CancelFlag; a program that cannot be started is reported with
// "ERROR exceuting " + CommandLine and leaves the flag as it was. The whole text
// is the program's path: blanks or quotes in it never split it into a program
// and arguments.
void ExecuteProgramAndWait(const std::string& CommandLine);
void ExecuteProgramAndWait(const std::string& Program, const std::vector<std::string>& Arguments);
