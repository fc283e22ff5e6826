/*
 * Takes stored file names apart, steps through the data files of a folder and does small disk and
 * text-line jobs. The functions that split names work on text alone and accept both separators;
 * those that reach the disk turn the name into a path through DiskPath first. Testing and
 * stripping extensions both rest on ExtensionAfterLastPoint, so they agree on what counts as an
 * extension. The masks in Files are read when looking for a neighbouring file.
 */
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "core/FileNameRoutines.h"
#include "core/FileNaming.h"
#include "core/TextRoutines.h"
#include "platform/FileChooser.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "platform/SystemInfo.h"
#include "platform/Text1252.h"
#include "state/ProfileState.h"

namespace fs = std::filesystem;

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

fs::path DiskPath(const std::string& storedName) { return ResolveCaseInsensitive(FromStoredName(storedName)); }

// Empty stands for no point, nothing after it, or too many characters; the strip functions then
// leave the name alone. With a limit of 3, "LINE.DATA" gives an empty text.
std::string ExtensionAfterLastPoint(const std::string& name, size_t maxLength) {
  const size_t point = name.rfind('.');
  if (point == std::string::npos) return {};
  std::string ext = name.substr(point + 1);
  if (ext.size() > maxLength) return {};
  return UpperCaseAscii(ext);
}

char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }

// Reads one line ending in LF, CR LF or CR; false at the end of the file.
bool ReadListingLine(std::istream& in, std::string& line) {
  line.clear();
  int c = in.get();
  // End of file is tested before the first byte, so a last line without a line end is still
  // returned.
  if (c == std::char_traits<char>::eof()) return false;
  while (c != std::char_traits<char>::eof() && c != '\n' && c != '\r') {
    line += char(c);
    c = in.get();
  }
  // Peeking joins CR LF into one line end, while CR CR still yields an empty line in between.
  if (c == '\r' && in.peek() == '\n') in.get();
  return true;
}

}  // namespace

void FileExtUpper(const std::string& Name, std::string& Ext) { Ext = ExtensionAfterLastPoint(Name, 3); }

void FileExtUpperAny(const std::string& Name, std::string& Ext) {
  Ext = ExtensionAfterLastPoint(Name, std::string::npos);
}

void StripFileExt(std::string& Name) {
  std::string ext;
  FileExtUpper(Name, ext);
  if (!ext.empty()) Name.erase(Name.rfind('.'));
}

void StripFileExtAny(std::string& Name) {
  std::string ext;
  FileExtUpperAny(Name, ext);
  if (!ext.empty()) Name.erase(Name.rfind('.'));
}

bool IsProcessedDataExt(const std::string& Name) {
  std::string ext;
  FileExtUpper(Name, ext);
  // The extension is already in capitals, so "LINE.05t" passes as well.
  return ext.size() == 3 && ext[0] >= '0' && ext[0] <= '9' && ext[1] >= '0' && ext[1] <= '9' && ext[2] == 'T';
}

bool IsProfileDataFile(const std::string& Name, const std::string& FolderWord) {
  if (FolderWord == "\\rohdata\\") {
    std::string ext;
    FileExtUpper(Name, ext);
    return ext == "DAT";
  }
  return IsProcessedDataExt(Name);
}

void ExtractFileNameUpper(const std::string& Name, std::string& Result) {
  // base() of the reverse iterator points just behind the separator; with no separator it is the
  // start, and the whole name is taken.
  const auto it = std::find_if(Name.rbegin(), Name.rend(), IsSeparator);
  Result = UpperCaseAscii(std::string(it.base(), Name.end()));
}

void ExtractFilePathPart(const std::string& Name, bool WithBackslash, std::string& Result) {
  Result.clear();
  if (Name.empty()) return;
  // Position (from 1) of the last separator; the first character stands in when there is none.
  size_t i = Name.size();
  while (i > 1 && !IsSeparator(Name[i - 1])) --i;
  // i counts the characters up to and including the separator: "C:\P\A.DAT" gives i = 5, so
  // "C:\P\" with it and "C:\P" without.
  Result = Name.substr(0, WithBackslash ? i : i - 1);
}

// For "P\ROHDATA\A.DAT" the separators are at positions 10 and 2, which gives Folder "ROHDATA" and
// Parent "P". An empty Path clears Folder but leaves Parent as it was.
void SplitLastFolder(const std::string& Path, std::string& Parent, std::string& Folder) {
  Folder.clear();
  if (Path.empty()) return;
  // Positions from 1; the first character is never part of the folder.
  size_t last = Path.size();
  while (last > 1 && !IsSeparator(Path[last - 1])) --last;
  size_t before = last - 1;
  while (before > 1 && !IsSeparator(Path[before - 1])) --before;
  if (last > before + 1) Folder = UpperCaseAscii(Path.substr(before, last - before - 1));
  Parent = before > 1 ? Path.substr(0, before - 1) : std::string();
}

bool MatchesFileMask(const std::string& Name, const std::string& Mask) { return MatchesFilterPattern(Name, Mask); }

// Builds a sorted list of the matching names in the folder, finds the current one and moves one
// place. With A.00T, A.01T and B.00T, going forward from A.01T gives B.00T. The folder part is
// kept as given, the new name is in capitals.
void GetNeighbourDataFile(std::string& Name, const std::string& FilterWord, bool Forward) {
  const auto sep = std::find_if(Name.rbegin(), Name.rend(), IsSeparator);
  const std::string folder(Name.begin(), sep.base());
  std::string current;
  ExtractFileNameUpper(Name, current);

  std::string mask = "*.??T";
  if (FilterWord == "secondprocf") mask = Files.SecondDataFileMask;
  else if (FilterWord == "procf" || FilterWord == "int.") mask = Files.DataFileMask;
  else if (FilterWord == "*.pck") mask = "*.pck";
  if (mask.empty()) mask = "*.??T";

  // The mask is matched against names only, so a mask naming other folders finds nothing.
  std::vector<std::string> names;
  // With an error code the listing does not throw for a missing folder; the list stays empty and
  // Name unchanged.
  std::error_code ec;
  const fs::path dir = folder.empty() ? fs::path(".") : DiskPath(folder);
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string entry = it->path().filename().string();
    // The required last letter T keeps header files such as A.00R out, even under a wide mask.
    if (entry.empty() || UpperAscii(entry.back()) != 'T' || !MatchesFileMask(entry, mask)) continue;
    names.push_back(UpperCaseAscii(entry));
  }
  // The names are in capitals like current, so the search below ignores case, and names differing
  // only in case merge into one entry.
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());

  const auto found = std::find(names.begin(), names.end(), current);
  if (found == names.end()) return;
  if (Forward && found + 1 != names.end()) Name = folder + *(found + 1);
  else if (!Forward && found != names.begin()) Name = folder + *(found - 1);
}

bool CanOpenFile(const std::string& Name) {
  if (Name.empty()) return false;
  const fs::path path = DiskPath(Name);
  std::error_code ec;
  // On Linux a folder can be opened like a file, so it is ruled out beforehand.
  if (fs::is_directory(path, ec)) return false;
  std::ifstream in(path, std::ios::binary);
  return in.is_open();
}

bool EnoughDiskSpace(const std::string& Name, int64_t Size, bool Check) {
  if (!Check) return true;
  const std::optional<uint64_t> free = CurrentSystemInfo().freeSpace(DiskPath(Name));
  // Size > 0 is tested before the cast, since a negative size would turn into a huge unsigned
  // number.
  if (!free || (Size > 0 && *free < uint64_t(Size))) {
    ShowErrorAbort("not enough space on disk for file " + Name);
    return false;
  }
  return true;
}

// "A.00T" is removed together with "A.00R". Errors of the removal go into ec and are not reported.
void DeleteProfileFiles(const std::string& DataName) {
  if (DataName.empty()) return;
  for (const std::string& name : {DataName, HeaderFileNameFromDataName(DataName)}) {
    const fs::path path = DiskPath(name);
    std::error_code ec;
    // Never a folder, whatever the name says.
    if (fs::is_directory(fs::symlink_status(path, ec))) continue;
    fs::remove(path, ec);
  }
}

void SkipTextLine(std::istream& F) {
  int c;
  do {
    c = F.get();
  } while (c != std::char_traits<char>::eof() && c != '\n' && c != '\r');
  // Only the LF of a CR LF pair: a line ending in CR alone keeps the next line whole.
  if (c == '\r' && F.peek() == '\n') F.get();
}

// Stops before a CR, a byte 26 or the end and leaves it in the stream, but consumes an LF. For
// "AB\r\nCD" Line is "AB", EndedByLF is false and the CR comes next, so SkipTextLine is needed to
// reach "CD". After an LF the stream already stands on the next line, and another skip would lose
// it.
void ReadRawTextLine(std::istream& F, std::string& Line, bool& EndedByLF) {
  Line.clear();
  EndedByLF = false;
  std::string bytes;
  while (true) {
    const int next = F.peek();
    if (next == std::char_traits<char>::eof() || next == '\r' || next == 26) break;
    const int c = F.get();
    if (c == 0 || c == 254 || c == 255) continue;
    if (c == '\n') {
      EndedByLF = true;
      break;
    }
    bytes += char(c);
  }
  Line = Cp1252ToUtf8(bytes);
}

// ListBoxLines is cleared after the file has opened, so a failed call leaves the former lines in
// place.
bool ShowTextFileInListBox(const std::string& Name, std::vector<std::string>& ListBoxLines) {
  std::ifstream in(DiskPath(Name), std::ios::binary);
  std::error_code ec;
  if (!in.is_open() || fs::is_directory(DiskPath(Name), ec)) return false;
  ListBoxLines.clear();
  ListBoxLines.push_back("output on file " + Name);
  std::string line;
  int shown = 0;
  while (ReadListingLine(in, line)) {
    // The limit is tested once a further line has been read, so a file of exactly
    // kListBoxLineLimit lines brings no message.
    if (shown == kListBoxLineLimit) {
      ShowInformation("data (completely stored) could not be shown completely - use any editor to edit the ASCII-data");
      break;
    }
    ListBoxLines.push_back(Cp1252ToUtf8(line));
    ++shown;
  }
  return true;
}
