#pragma once
// Pictures of every window and dialog of the program, for people to look at.
#include <string>

// Opens each window of the registry in turn, as the program opens it, and
// writes its picture as "<NNN>-<name>.png" into Folder (made when missing).
// The program runs as at its first start, from a scratch program and settings
// folder, so the user's settings are neither read nor written. Returns the
// number of pictures written; names the windows it could not open on
// standard error.
int WriteWindowGallery(const std::string& Folder);
