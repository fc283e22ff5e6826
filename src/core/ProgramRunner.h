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

// A companion program ("kestrova.exe", "\\pallit.exe", ...) in ProgramDirectory;
// on this system it is installed without ".exe", which is dropped when only
// that name exists.
std::string CompanionProgramPath(const std::string& Name);
// As ExecuteProgramAndWait, with WorkingFolder (the running copy's exchange
// folder, where the companion finds its task) as the working folder.
void ExecuteCompanionAndWait(const std::string& Program, const std::string& WorkingFolder);
