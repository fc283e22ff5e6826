#pragma once
// A new version of a file is written beside it under a name unique to the
// running copy and replaces it only when complete, so a failed or cancelled
// write never leaves a half-written file under the target's name.
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "core/TraceFile.h"

class ScratchFile {
 public:
  // `targetName` may be a stored name (backslashes, other letter case than on disk).
  explicit ScratchFile(const std::string& targetName);
  // A target already mapped onto the disk (by DiskPathForWriting).
  struct DiskPath {
    std::filesystem::path path;
  };
  explicit ScratchFile(DiskPath target);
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

// A file of records (a trace file, most often) that replaces its target whole:
// it is written under a ScratchFile name beside the target, and Commit puts
// it in place only when every write and the final flush succeeded. Closing or
// destroying it without Commit removes what was written; the target stays as
// it was in every case but a successful Commit.
class ScratchRecordFile : public RecordFile {
 public:
  ScratchRecordFile();
  ~ScratchRecordFile();
  // Creates the scratch file for `targetName` (a stored name); false, with
  // IoResult telling why, when it cannot be created.
  bool Create(const std::string& targetName, int64_t recordSize);
  // Closes the file and renames it over the target; false when a write, the
  // final flush or the rename failed (IoResult tells which error, 0 for the
  // rename), and then nothing of it is left.
  bool Commit();
  // Commit, telling the user when it fails: "disk full" or "error during
  // writing data" (error, OK).
  bool Publish();
  void Discard();
  // The stored name given to Create.
  const std::string& TargetName() const { return targetName_; }

 private:
  std::unique_ptr<ScratchFile> scratch_;
  std::string targetName_;
};

// Publishes the open files of Files as one: each is flushed before any is
// put in place, so a full disk leaves none of them published. False after
// one message (as Publish gives it); the unpublished ones are removed.
bool PublishTogether(std::initializer_list<ScratchRecordFile*> Files);
bool PublishTogether(std::span<ScratchRecordFile> Files);

// Work that replaces several files one after the other (a profile's trace
// file, then its header) and may fail part-way: each guarded name keeps what
// it held before under a second name (a link, no copy) until Keep, and Undo
// puts every guarded name back as it was, removing what was new. Destroying
// it without either keeps the new files.
class FileRollback {
 public:
  FileRollback() = default;
  ~FileRollback();
  FileRollback(const FileRollback&) = delete;
  FileRollback& operator=(const FileRollback&) = delete;
  // `storedName` may be a stored name; guarding a name twice keeps the first.
  void Guard(const std::string& storedName);
  void Keep();
  void Undo();

 private:
  struct Entry {
    std::filesystem::path target, kept;
    bool existed = false;
  };
  std::vector<Entry> entries_;
};

// Names that work writes only in passing (a flow's result that is copied
// elsewhere and then removed): what stood under them is moved aside under a
// name unique to the running copy, and Restore (or destruction) removes what
// the work left under them and puts the earlier files back, however the work
// ended.
class SetAsideFiles {
 public:
  SetAsideFiles() = default;
  ~SetAsideFiles();
  SetAsideFiles(const SetAsideFiles&) = delete;
  SetAsideFiles& operator=(const SetAsideFiles&) = delete;
  // `storedName` may be a stored name; a name set aside twice keeps the first.
  // False when a file stands there that could not be moved (or a folder):
  // the work must then not write under that name.
  bool SetAside(const std::string& storedName);
  void Restore();

 private:
  struct Entry {
    std::string stored;
    std::filesystem::path target, kept;
  };
  std::vector<Entry> entries_;
};

// Removes the plain file at diskPath that is about to be created anew, its
// blocks freed on a background thread: truncating it in the open waits for
// its writeback and, on a discarding disk, for the discard. A file the caller
// may not write, or no plain file, is left for the open to refuse.
void RemoveBeforeRewrite(const std::filesystem::path& diskPath);

// The disk path a stored name denotes for writing: an existing file of another
// letter case, else the name in its (case-resolved) folder.
std::filesystem::path DiskPathForWriting(const std::string& storedName);
