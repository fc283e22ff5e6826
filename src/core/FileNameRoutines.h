#pragma once
// File names, extensions and folders as the program stores them, and the small
// file and disk routines used from every window.
//
// Stored names use backslashes; a forward slash (a native Linux path) counts as
// a folder separator as well. Files are reached through FromStoredName and
// ResolveCaseInsensitive, so a stored name that differs from the disk only in
// letter case still finds its file.
#include <cstdint>
#include <istream>
#include <string>
#include <vector>

#include "state/GlobalSettings.h"

// Characters after the last point, upper-cased; empty when there is no point or
// (FileExtUpper only) more than 3 characters follow it. A point in a folder counts.
void FileExtUpper(const std::string& Name, std::string& Ext);
void FileExtUpperAny(const std::string& Name, std::string& Ext);
void StripFileExt(std::string& Name);
void StripFileExtAny(std::string& Name);
// Extension "NNT" of processed data files.
bool IsProcessedDataExt(const std::string& Name);
// FolderWord "\rohdata\": extension "DAT"; any other word: IsProcessedDataExt.
bool IsProfileDataFile(const std::string& Name, const std::string& FolderWord);
void ExtractFileNameUpper(const std::string& Name, std::string& Result);
// Text up to the last separator (with it when WithBackslash). A name without a
// separator gives its first character (with) or an empty text (without).
void ExtractFilePathPart(const std::string& Name, bool WithBackslash, std::string& Result);
// "<project>\ROHDATA\<name>.DAT" gives Parent "<project>" and Folder "ROHDATA".
void SplitLastFolder(const std::string& Path, std::string& Parent, std::string& Folder);
// Replaces Name by the next (Forward) or previous processed file of its folder;
// unchanged at either end of the list or when Name is not in it. FilterWord
// selects the mask: "secondprocf" SecondDataFileMask, "procf"/"int." DataFileMask,
// "*.pck" itself, anything else "*.??T".
void GetNeighbourDataFile(std::string& Name, const std::string& FilterWord, bool Forward);
// Windows wildcard match ('*', '?') ignoring the case of letters.
bool MatchesFileMask(const std::string& Name, const std::string& Mask);

bool CanOpenFile(const std::string& Name);
// When Check is on and the free space of the file system holding Name is below
// Size (or unknown): "not enough space on disk for file <Name>" (error, Abort), False.
bool EnoughDiskSpace(const std::string& Name, int64_t Size, bool Check);
// The "check disk space" setting of the global settings is on.
inline bool CheckDiskSpaceOn() { return GlobalSettings.CheckDiskSpaceSetting == 1; }
// Deletes the data file and then its header file; missing files are skipped.
void DeleteProfileFiles(const std::string& DataName);

// Raw reading of text lines that may end in CR LF or in LF alone.
void SkipTextLine(std::istream& F);
// Line is UTF-8 (the file's bytes are Windows-1252); NUL, 254 and 255 are dropped.
void ReadRawTextLine(std::istream& F, std::string& Line, bool& EndedByLF);

constexpr int kListBoxLineLimit = 32759;
// The lines a list box shows for a text file: "output on file <Name>" and then
// at most kListBoxLineLimit lines of the file. False when the file cannot be
// opened. When lines remain, says so (information message). The window shows
// the list box and its close button and sets the report font.
bool ShowTextFileInListBox(const std::string& Name, std::vector<std::string>& ListBoxLines);
