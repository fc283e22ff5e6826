#pragma once
// A new version of a file is written beside it under a name unique to the
// running copy and replaces it only when complete, so a failed or cancelled
// write never leaves a half-written file under the target's name.
#include <filesystem>
#include <string>

class ScratchFile {
 public:
  // `targetName` may be a stored name (backslashes, other letter case than on disk).
  explicit ScratchFile(const std::string& targetName);
  // Removes the scratch file unless it was committed.
  ~ScratchFile();
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;

  // The name to open for writing.
  std::string Name() const { return scratch_.string(); }
  const std::filesystem::path& Target() const { return target_; }
  // Renames the (closed) scratch file over the target; false when that fails,
  // the scratch file is then removed and the target is as it was.
  bool Commit();
  void Discard();

 private:
  std::filesystem::path target_, scratch_;
  bool done_ = false;
};

// The disk path a stored name denotes for writing: an existing file of another
// letter case, else the name in its (case-resolved) folder.
std::filesystem::path DiskPathForWriting(const std::string& storedName);
