/*
 * Keeps the program-wide directories in Dirs in step when a project is picked or created. A caller
 * saves them with CurrentProjectDirectories, lets TakeProjectDirectory overwrite two of them, then
 * hands the saved copy to ConfirmProjectDirectory, which sets the third or puts all three back.
 * CreateNewProjectDirectory makes its folder first and changes Dirs only once that has worked.
 */
#include <filesystem>

#include "core/ProjectDirectory.h"
#include "core/ProjectFolders.h"
#include "core/TextRoutines.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "platform/SystemInfo.h"
#include "state/GlobalSettings.h"
#include "state/ProfileState.h"

namespace fs = std::filesystem;

namespace {

// "/data/site1/" -> "/data/site1"; the root stays "/".
std::string WithoutTrailingSeparator(std::string folder) {
  while (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\')) folder.pop_back();
  return folder;
}

}  // namespace

void TakeProjectDirectory(const std::string& Chosen) {
  Dirs.ProjectDirectory = WithoutTrailingSeparator(Chosen);
  // Choosing the root folder itself leaves the root where it is instead of moving it up a level.
  // Otherwise /data/site1 gives the root /data.
  if (Dirs.ProjectDirectory != Dirs.ProjectRootDirectory)
    Dirs.ProjectRootDirectory = fs::path(Dirs.ProjectDirectory).parent_path().string();
  // An empty choice has emptied both directories by now; only the file system query is skipped.
  if (Dirs.ProjectDirectory.empty()) return;
  // 64-bit sizes cannot come out negative, so the other warning of this check
  // (size not determinable, disk-space check switched off) has no cause here.
  if (!CurrentSystemInfo().freeSpace(FromStoredName(Dirs.ProjectDirectory))) ShowWarning("disk wrong - please check");
}

std::string ImportDirectoryFor(const std::string& ProjectFolder) {
  return WithoutTrailingSeparator(ProjectFolder) + "/ASCII/";
}

ProjectDirectories CurrentProjectDirectories() {
  return {Dirs.ProjectDirectory, Dirs.ProjectRootDirectory, Dirs.ImportDirectory};
}

bool ConfirmProjectDirectory(const ProjectDirectories& Previous) {
  Dirs.ImportDirectory = ImportDirectoryFor(Dirs.ProjectDirectory);
  bool missing = false;
  CheckProjectFolders(Dirs.ProjectDirectory, missing);
  if (missing && !AskYesNo("Vorlenw subdirectories not present - do you want to install them?")) {
    Dirs.ProjectDirectory = Previous.ProjectDirectory;
    Dirs.ProjectRootDirectory = Previous.ProjectRootDirectory;
    Dirs.ImportDirectory = Previous.ImportDirectory;
    return false;
  }
  // Called even when no folder is missing, because it is also what sets RawDataFolderPrefix for
  // the project.
  CreateProjectFolders(Dirs.ProjectDirectory);
  return true;
}

bool CreateNewProjectDirectory(const std::string& ParentFolder) {
  const std::string parent = WithoutTrailingSeparator(ParentFolder);
  std::string name;
  if (!InputQueryText("new project", "enter name of the new project", name) || name.empty()) return false;
  const fs::path folder = fs::path(parent) / name;
  // create_directory returns false without an error for a folder that exists, so an existing
  // project is refused here, not taken over.
  std::error_code ec;
  // A typed name makes one folder below the current one, never a path elsewhere.
  if (!IsSafeNewFileName(name) || !fs::create_directory(folder, ec) || ec) {
    ShowErrorOk("error during creating new project directory - please check");
    return false;
  }
  Dirs.ProjectDirectory = folder.string();
  Dirs.ImportDirectory = ImportDirectoryFor(Dirs.ProjectDirectory);
  CreateProjectFolders(Dirs.ProjectDirectory);
  return true;
}
