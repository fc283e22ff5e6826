#pragma once
// File names as the system stores them (Windows style, any letter case) mapped
// onto the Linux file system.
#include <filesystem>
#include <string>
#include <string_view>

// A stored name with backslashes as separators becomes a path.
std::filesystem::path FromStoredName(std::string_view stored);
// A stored name as it is shown to the user or written into a report: the
// name on disk where one differs from it only in letter case, and every
// separator the platform's own.
std::string ShownName(std::string_view stored);
// A text to show (a message, a status line) with the stored names in it
// written with the platform's separator; other backslashes stay.
std::string WithSystemSeparators(const std::string& text);
// When `path` does not exist but a file or folder differing only in letter case
// does (component by component), that one; otherwise `path` unchanged.
std::filesystem::path ResolveCaseInsensitive(const std::filesystem::path& path);
// A name typed by the user for a new file: not empty, no path separator
// ('/' or '\\'), no ".." and no NUL.
bool IsSafeNewFileName(std::string_view name);
// Why a typed name is refused: none given, or one that leads out of its folder.
std::string UnsafeNewFileNameMessage(std::string_view name);
// True when both names denote the same existing file, or are equal as names.
bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b);
// Size of an existing file, or -1.
int64_t FileSizeOrMinusOne(const std::filesystem::path& path);
// A new, empty file in Folder named Prefix, six letters or digits and
// Suffix, under a name no file has yet: the scratch file of a document that
// is renamed onto its target when complete (ReplaceFileByRename). It is
// created as every file the program writes is, its mode 0666 less the umask.
// Empty when it cannot be created.
std::filesystem::path CreateScratchFileIn(const std::filesystem::path& Folder, const std::string& Prefix,
                                          const std::string& Suffix);
// Gives File the permission bits of the file standing under Target, when
// one does: a new version is as private as the file it is to replace, from
// the moment it is created.
void TakePermissionsOf(const std::filesystem::path& Target, const std::filesystem::path& File);
// Puts the complete file Scratch in place of Target by rename. A file that
// stood under Target hands its permissions on to the new one, as a rewrite
// in place would keep them; a new Target keeps the mode Scratch was created
// with. False (ec set) when the rename fails or Target is a device or a
// pipe; Scratch is then left.
bool ReplaceFileByRename(const std::filesystem::path& Scratch, const std::filesystem::path& Target,
                         std::error_code& ec);
