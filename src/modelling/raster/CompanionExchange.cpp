/*
 * Builds the paths of the files shared with the companion programs and of files in the project
 * folders. The exchange folder is made on first request, remembered per settings directory and
 * used by both exchange file names.
 */
#include <QDir>
#include <QTemporaryDir>
#include <filesystem>
#include <map>
#include <memory>

#include "modelling/raster/CompanionExchange.h"
#include "core/ScratchFile.h"
#include "state/ProfileState.h"

namespace {

// Owns the temporary folders. QTemporaryDir deletes its folder when destroyed, so the static map
// keeps them until the program exits normally.
std::map<std::string, std::unique_ptr<QTemporaryDir>>& Folders() {
  static std::map<std::string, std::unique_ptr<QTemporaryDir>> folders;
  return folders;
}

std::string FileInExchange(const std::string& name) {
  const std::string folder = CompanionExchangeDirectory();
  return folder.empty() ? std::string() : (std::filesystem::path(folder) / name).string();
}

}  // namespace

std::string CompanionExchangeDirectory() {
  auto& folders = Folders();
  // Keyed by the settings directory: if that changes during a run, a new folder is made there and
  // the earlier one stays.
  auto it = folders.find(Dirs.SettingsDirectory);
  if (it == folders.end()) {
    const QString base =
        Dirs.SettingsDirectory.empty() ? QDir::tempPath() : QString::fromStdString(Dirs.SettingsDirectory);
    QDir().mkpath(base);
    auto dir = std::make_unique<QTemporaryDir>(base + QStringLiteral("/vorlen-exchange-XXXXXX"));
    // A failure is not remembered, so the next call tries again.
    if (!dir->isValid()) return {};
    it = folders.emplace(Dirs.SettingsDirectory, std::move(dir)).first;
  }
  return it->second->path().toStdString();
}

std::string FDCommunicationFileName() { return FileInExchange("FDEM.DAT"); }

std::string RandomMediumFileName(int n) { return FileInExchange("DUMMY" + std::to_string(n) + ".STA"); }

std::string ProjectFolderFile(const std::string& folder, const std::string& name) {
  return DiskPathForWriting((std::filesystem::path(Dirs.ProjectDirectory) / folder / name).string()).string();
}
