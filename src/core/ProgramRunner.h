#pragma once
// Starting the companion programs and waiting for them. A companion has no
// window of its own: what it says about a failure (its last error line)
// reaches the user in the box that reports the failure.
#include <functional>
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
// Returns the companion's own line about a failure (empty when it ended well
// or said nothing).
std::string ExecuteCompanionAndWait(const std::string& Program, const std::string& WorkingFolder);
// The text of a box about a companion that failed: Text, and below it the
// companion's own line when it left one.
std::string CompanionFailureText(const std::string& Text, const std::string& CompanionLine);
// Starts Program in WorkingFolder and returns at once. When it ends with an
// error: the error box Failure with its line. Ended (if given) then learns
// whether it ended well. False when it could not start.
bool StartCompanion(const std::string& Program, const std::string& WorkingFolder, const std::string& Failure,
                    std::function<void(bool Succeeded)> Ended = {});
