#pragma once
// The line slots of the 2D window apart from the window: switching the current
// profile to a slot, the recent-files list, and the names and folders the load
// road derives from a chosen file.
#include <array>
#include <string>
#include <vector>

// Reads the header of line slot Slot (1..4) into the current-profile state
// without its plot settings. An empty slot changes nothing; a header that
// cannot be read is reported by the header reader (when parameter-file errors
// are shown) and leaves HeaderReadFailed set.
void MakeLineCurrent(int Slot);

// Move-to-front with exact comparison: a name in the list moves to the top,
// the entries above its old place move down one; a new name pushes the oldest
// out. Entries [1..4].
void MoveRecentFileToFront(std::array<std::string, 5>& RecentFiles, const std::string& FileName);

// The names the load road keeps of a chosen file: the name after the last
// folder separator, and the part of it before the first "." (all but its last
// character when there is no ".").
struct TChosenFileNames {
  std::string ScratchText1, VelocityFileName;
};
TChosenFileNames ChosenFileNames(const std::string& FileName);

// Chosen names sorted by full path, letter case ignored, at most the first
// four kept.
std::vector<std::string> SortedFirstFour(std::vector<std::string> Names);

// The project of a recent file: its name without the last two path components
// (file and ROHDATA/PROCDATA folder) and without the trailing separator.
std::string ProjectOfRecentFile(const std::string& FileName);
// The project of a file named at start: the folder above ROHDATA or PROCDATA,
// else the file's own folder (IsOwnFolder true, its project folders are then
// created there).
std::string ProjectOfStartFile(const std::string& FileName, bool& IsOwnFolder);

// Folder and filter of the file dialog of a single or 1-4 open.
enum class TOpenKind { Raw, Processed, ProcessedWithNameFilter };
struct TOpenDialogChoice {
  std::string Folder;  // stored form: project + "/rohdata/" or "/procdata/"
  std::string Filter;  // "rohdata(*.dat)|*.dat" ...
};
// NameFilter: the mask typed into the "name filter" query, Confirmed when the
// query was not cancelled.
TOpenDialogChoice OpenDialogChoice(TOpenKind Kind, const std::string& ProjectDirectory, bool Confirmed,
                               const std::string& NameFilter);
