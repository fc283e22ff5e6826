#pragma once
// Starting the companion programs and waiting for them.
#include <string>
#include <vector>

// A companion program ("kestrova.exe", "\\pallit.exe", ...) in ProgramDirectory;
// on this system it is installed without ".exe", which is dropped when only
// that name exists.
std::string CompanionProgramPath(const std::string& Name);
// Runs Program (a path) in WorkingFolder (the running copy's exchange folder,
// where the companion finds its task) and waits until it ends. A non-zero exit
// code or a crash sets Flags.CancelFlag; a program that cannot be started is
// reported with "ERROR exceuting " + Program and leaves the flag as it was. The
// whole text is the program's path: blanks or quotes in it never split it.
void ExecuteCompanionAndWait(const std::string& Program, const std::string& WorkingFolder);
