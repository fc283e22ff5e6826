#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "core/ProjectFolders.h"
#include "platform/Paths.h"
#include "platform/Text1252.h"
#include "state/GlobalSettings.h"
#include "state/ProfileState.h"

namespace fs = std::filesystem;

namespace {

fs::path FolderPath(const std::string& directory, const char* folder) {
  return ResolveCaseInsensitive(FromStoredName(directory + "/" + folder));
}

bool CanEnter(const fs::path& path) {
  std::error_code ec;
  return fs::is_directory(path, ec) && ::access(path.c_str(), X_OK) == 0;
}

void EnterProgramDirectory() {
  if (Dirs.ProgramDirectory.empty()) return;
  std::error_code ec;
  fs::current_path(FromStoredName(Dirs.ProgramDirectory), ec);
}

}  // namespace

void CreateProjectFolders(const std::string& Directory) {
  if (GlobalSettings.CrossholeMode && !GlobalSettings.CrossholeFromModuleMenu) return;
  // An empty name would put the folders at the root of the file system.
  if (!Directory.empty()) {
    for (const char* folder : kProjectFolders) {
      const fs::path path = FolderPath(Directory, folder);
      std::error_code ec;
      if (!CanEnter(path)) fs::create_directory(path, ec);
    }
  }
  EnterProgramDirectory();
  Dirs.RawDataFolderPrefix = Directory + "/ROHDATA/";
}

void CheckProjectFolders(const std::string& Directory, bool& Missing) {
  Missing = false;
  for (const char* folder : kProjectFolders)
    if (Directory.empty() || !CanEnter(FolderPath(Directory, folder))) Missing = true;
  EnterProgramDirectory();
}

void ReadCommentText(std::string& Text, int32_t Code) {
  Text.clear();
  if (Code <= 100) return;
  // The drive of a project on Linux is the file system of its path; 0 stands
  // for a project directory that does not start with a drive letter.
  char first = Dirs.ProjectDirectory.empty() ? '\0' : Dirs.ProjectDirectory.front();
  if (first >= 'a' && first <= 'z') first = char(first - 'a' + 'A');
  Flags.DiskDriveNumber = (first >= 'A' && first <= 'Z') ? uint8_t(first - 64) : 0;
  // Without a project the name would point at the root of the file system.
  if (Dirs.ProjectDirectory.empty()) return;

  std::ifstream in(ResolveCaseInsensitive(FromStoredName(Dirs.ProjectDirectory + "/COMMENT.FIL")),
                   std::ios::binary);
  if (!in.is_open()) return;
  std::string line;
  for (int64_t number = 101; std::getline(in, line); ++number) {
    if (number != Code) continue;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    Text = Cp1252ToUtf8(line);
    break;
  }
  while (Text.size() > 1 && Text.back() == ' ') Text.pop_back();
}
