#pragma once
// The five folders of a project and the comment texts of its "COMMENT.FIL".
#include <array>
#include <cstdint>
#include <string>

// In the order they are always handled, spelled as they are created.
inline constexpr std::array<const char*, 5> kProjectFolders = {"ROHDATA", "PROCDATA", "ASCII", "LINEDATA",
                                                               "MODEL"};

// Creates the missing folders below Directory (one level: a missing Directory
// gets none, failures are silent), sets RawDataFolderPrefix := Directory +
// "/ROHDATA/" and makes ProgramDirectory the current directory. Does nothing in
// the crosshole face unless it was started from the module menu.
void CreateProjectFolders(const std::string& Directory);
// Missing := True when at least one project folder below Directory cannot be
// entered. Makes ProgramDirectory the current directory.
void CheckProjectFolders(const std::string& Directory, bool& Missing);
// Text := the comment text of marker Code (line Code - 100 of the comment file,
// trailing blanks removed), or empty for codes up to 100 and missing lines.
void ReadCommentText(std::string& Text, int32_t Code);
