#pragma once
// The settings file "Vorlenw.Ini" in the settings directory: read once while
// the main window is created, written whole at the end of the run.
#include <string>

constexpr char kSettingsFileName[] = "Vorlenw.Ini";

std::string SettingsFilePath();

// Reads every key into the program-wide variables. An entry that is not a
// number where one is required is reported, and the remaining keys are still
// read, so that the settings written back at the end keep them.
void ReadIniSettings();
// Writes every key, keeping the sections and keys the program does not use.
// When the file cannot be written: the information "Vorlenw ini-file could not
// be updated", nothing is written, and the result is false (the caller ends
// the program).
bool SaveIniSettings();
