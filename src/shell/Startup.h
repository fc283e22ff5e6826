#pragma once
// What the program sets once at start: the face chosen from the name it was
// started under, the module flags, the program folders and the program-wide
// defaults every subsystem expects to find set.
#include <cstdint>
#include <filesystem>
#include <string>

#include "state/StartupState.h"

// Titles the faces start under.
constexpr char kFullTitle[] = "Vorlen-Win";
constexpr char kLumox2DTitle[] = "Vorlen2DLumox";
constexpr char kCrossholeTitle[] = "Tervala testing";

// "vorlen2dlumox" gives the 2D face, "tervala-testing" the crosshole face,
// any other name the full face (only the file name of the path counts).
StartFace FaceFromProgramName(const std::string& programPath);
const char* TitleOfFace(StartFace face);
// The face of an application title, as the main window decides it.
StartFace FaceOfTitle(const std::string& title);

// A name given on the command line, made absolute against the folder the
// program was started in: the start later changes the working folder.
std::string StartFileFromArgument(const std::string& argument);

// Folder of the program: the folder of the path it was started under, made
// absolute; `fallback` when the path names no folder (started through PATH).
std::string ProgramDirectoryFrom(const std::string& startPath, const std::string& fallback);
// $XDG_CONFIG_HOME/vorlen (or ~/.config/vorlen), created when missing.
std::string DefaultSettingsDirectory();
// $XDG_DATA_HOME/vorlen (or ~/.local/share/vorlen).
std::string DefaultDataDirectory();
// The project folder of the 2D face: the program folder when its ROHDATA and
// PROCDATA can be made and written, otherwise `dataDirectory` (an installed
// program folder is read-only).
std::string Lumox2DProjectDirectory(const std::string& programDirectory, const std::string& dataDirectory);

// Sets the program-wide start-up state; `programDirectory` is the folder of
// the executable, `settingsDirectory` the user's settings folder.
void InitStartupState(const std::string& programDirectory, const std::string& settingsDirectory);
void SetTimeSliceDefaults();
// ProgramDirectory + the help file of the face.
std::string HelpFileFor(bool lumox2D);

// What the first activation of the full face does with the first command-line
// argument: a data file to open in the 2D window (DirectImportFormat or
// StartFileMode set, display defaults of the format applied), or nothing
// recognised, which asks for the project directory.
enum class StartAction { Open2DWindow, AskProjectDirectory };
StartAction ChooseStartAction(const std::string& firstArgument);
