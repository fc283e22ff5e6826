#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

#include "core/ScratchFile.h"
#include "platform/FileLinks.h"
#include "platform/Paths.h"

namespace fs = std::filesystem;

fs::path DiskPathForWriting(const std::string& storedName) {
  const fs::path stored = FromStoredName(storedName);
  const fs::path resolved = ResolveCaseInsensitive(stored);
  std::error_code ec;
  if (fs::exists(resolved, ec) || !stored.has_parent_path()) return resolved;
  return ResolveCaseInsensitive(stored.parent_path()) / stored.filename();
}

ScratchFile::ScratchFile(const std::string& targetName) : ScratchFile(DiskPath{DiskPathForWriting(targetName)}) {}

ScratchFile::ScratchFile(DiskPath target) : target_(std::move(target.path)) {
  scratch_ = target_;
  scratch_ += ".tmp~" + std::to_string(::getpid());
}

ScratchFile::~ScratchFile() { Discard(); }

namespace {

// The blocks of a replaced file are freed when its last reference goes; on a
// disk that discards freed blocks that takes about as long as writing them.
// Holding a reference across the rename and dropping it on another thread
// keeps that off the caller's path; the kernel drops it at exit in any case.
int HoldReplacedFile(const fs::path& target) {
  return ::open(target.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
}

// One thread, started at the first replacement, drops the references it is
// handed: starting a thread per file cost more than a short step's writing.
// Never destroyed, as the thread may still wait on it at exit.
struct Releaser {
  std::mutex lock;
  std::condition_variable wake;
  std::vector<int> held;
};

Releaser* StartReleaser() {
  auto* r = new Releaser;
  try {
    std::thread([r] {
      std::unique_lock<std::mutex> guard(r->lock);
      for (;;) {
        r->wake.wait(guard, [r] { return !r->held.empty(); });
        std::vector<int> batch;
        batch.swap(r->held);
        guard.unlock();
        for (int fd : batch) ::close(fd);
        guard.lock();
      }
    }).detach();
  } catch (const std::system_error&) {
    delete r;
    return nullptr;
  }
  return r;
}

void ReleaseReplacedFile(int held) {
  if (held < 0) return;
  static Releaser* const releaser = StartReleaser();
  if (!releaser) {
    ::close(held);
    return;
  }
  {
    std::lock_guard<std::mutex> guard(releaser->lock);
    releaser->held.push_back(held);
  }
  releaser->wake.notify_one();
}

}  // namespace

void RemoveBeforeRewrite(const fs::path& diskPath) {
  struct stat st {};
  // A file the open could not truncate keeps failing that open.
  if (::lstat(diskPath.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size == 0 ||
      ::access(diskPath.c_str(), W_OK) != 0)
    return;
  const int held = HoldReplacedFile(diskPath);
  if (held < 0) return;
  if (::unlink(diskPath.c_str()) != 0) {
    ::close(held);
    return;
  }
  ReleaseReplacedFile(held);
}

bool ScratchFile::Commit() {
  if (done_) return false;
  const int held = HoldReplacedFile(target_);
  std::error_code ec;
  ReplaceFileByRename(scratch_, target_, ec);
  ReleaseReplacedFile(held);
  if (ec) {
    Discard();
    return false;
  }
  done_ = true;
  return true;
}

void ScratchFile::Discard() {
  if (done_) return;
  std::error_code ec;
  fs::remove(scratch_, ec);
  done_ = true;
}

ScratchRecordFile::ScratchRecordFile() = default;

ScratchRecordFile::~ScratchRecordFile() { Discard(); }

bool ScratchRecordFile::Create(const std::string& targetName, int64_t recordSize) {
  Discard();
  targetName_ = targetName;
  // A folder of the target's name would only show at the rename, after the
  // whole file was written.
  fs::path target = DiskPathForWriting(targetName);
  std::error_code ec;
  if (fs::is_directory(target, ec)) {
    IoResult = EISDIR;
    return false;
  }
  scratch_ = std::make_unique<ScratchFile>(ScratchFile::DiskPath{std::move(target)});
  // The scratch name is a disk name already: no other letter case to look for.
  if (OpenDiskPath(scratch_->Name(), recordSize, RecordFileMode::Create)) {
    TakePermissionsOf(scratch_->Target(), scratch_->Name());
    return true;
  }
  scratch_.reset();
  return false;
}

bool ScratchRecordFile::Commit() {
  if (!scratch_) return false;
  const bool closed = Close();
  const int error = WriteFailed() ? WriteError() : IoResult;
  const bool written = closed && !WriteFailed();
  const bool ok = written && scratch_->Commit();
  IoResult = written ? 0 : error;
  scratch_.reset();
  return ok;
}

bool ScratchRecordFile::Publish() {
  if (Commit()) return true;
  ShowWriteFailure(IoResult);
  return false;
}

void ScratchRecordFile::Discard() {
  if (!scratch_) return;
  Close();
  scratch_.reset();
}

namespace {

bool PublishAll(const std::vector<ScratchRecordFile*>& files) {
  bool failed = false;
  int error = 0;
  for (ScratchRecordFile* f : files) {
    if (failed || !f->IsOpen() || (!f->WriteFailed() && f->Flush())) continue;
    failed = true;
    error = f->WriteError();
  }
  for (ScratchRecordFile* f : files) {
    if (failed || !f->IsOpen()) {
      f->Discard();
    } else if (!f->Commit()) {
      failed = true;
      error = f->IoResult;
    }
  }
  if (failed) ShowWriteFailure(error);
  return !failed;
}

}  // namespace

bool PublishTogether(std::initializer_list<ScratchRecordFile*> Files) {
  return PublishAll(std::vector<ScratchRecordFile*>(Files));
}

bool PublishTogether(std::span<ScratchRecordFile> Files) {
  std::vector<ScratchRecordFile*> files;
  for (ScratchRecordFile& f : Files) files.push_back(&f);
  return PublishAll(files);
}

FileRollback::~FileRollback() { Keep(); }

void FileRollback::Guard(const std::string& storedName) {
  Entry e;
  std::error_code ec;
  // Through a link the work writes the file it leads to; that one comes back.
  e.target = FileBehindLinks(DiskPathForWriting(storedName), ec);
  if (ec) e.target = DiskPathForWriting(storedName);
  for (const Entry& g : entries_)
    if (g.target == e.target) return;
  e.existed = fs::exists(e.target, ec);
  if (e.existed) {
    // One name per guard, so that guards of one name may nest.
    static std::atomic<uint64_t> guards{0};
    e.kept = e.target;
    e.kept += ".old~" + std::to_string(::getpid()) + "-" + std::to_string(++guards);
    fs::remove(e.kept, ec);
    // Without a link (a file system that has none) the earlier file cannot
    // come back: Undo then leaves that name alone.
    if (::link(e.target.c_str(), e.kept.c_str()) != 0) e.kept.clear();
  }
  entries_.push_back(std::move(e));
}

void FileRollback::Keep() {
  for (const Entry& e : entries_) {
    if (e.kept.empty()) continue;
    RemoveBeforeRewrite(e.kept);
    std::error_code ec;
    fs::remove(e.kept, ec);
  }
  entries_.clear();
}

SetAsideFiles::~SetAsideFiles() { Restore(); }

bool SetAsideFiles::SetAside(const std::string& storedName) {
  // Every file the name denotes without regard to case goes aside: the work
  // writes whichever of them it finds.
  for (int round = 0; round < 64; ++round) {
    std::error_code ec;
    // A link stays: the file it leads to goes aside.
    const fs::path target = FileBehindLinks(DiskPathForWriting(storedName), ec);
    if (ec) return false;
    const fs::file_status status = fs::symlink_status(target, ec);
    if (fs::is_directory(status)) return false;
    const bool known = std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.target == target; });
    // A name set aside before holds the work's own file by now.
    if (known) return true;
    Entry e;
    e.stored = storedName;
    e.target = target;
    if (fs::exists(status)) {
      e.kept = target;
      e.kept += ".aside~" + std::to_string(::getpid());
      fs::remove(e.kept, ec);
      fs::rename(target, e.kept, ec);
      if (ec) return false;
    }
    entries_.push_back(std::move(e));
    if (entries_.back().kept.empty()) return true;
  }
  return false;
}

void SetAsideFiles::Restore() {
  std::error_code ec;
  const auto removeLeft = [&ec](const fs::path& left) {
    const fs::path file = FileBehindLinks(left, ec);
    if (!ec && !fs::is_directory(fs::symlink_status(file, ec))) fs::remove(file, ec);
  };
  // The work may have written a name in a letter case of its own.
  for (const Entry& e : entries_) {
    removeLeft(DiskPathForWriting(e.stored));
    removeLeft(e.target);
  }
  for (const Entry& e : entries_)
    if (!e.kept.empty()) fs::rename(e.kept, e.target, ec);
  entries_.clear();
}

void FileRollback::Undo() {
  for (const Entry& e : entries_) {
    std::error_code ec;
    if (!e.existed) {
      fs::remove(e.target, ec);
    } else if (!e.kept.empty()) {
      fs::rename(e.kept, e.target, ec);
      // Two links of one file: the rename leaves both.
      fs::remove(e.kept, ec);
    }
  }
  entries_.clear();
}
