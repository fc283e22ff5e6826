#include "import/CommentMarkers.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <unordered_map>

#include "core/FileNameRoutines.h"
#include "core/ScratchFile.h"
#include "platform/Prompter.h"
#include "platform/SystemInfo.h"
#include "platform/Text1252.h"
#include "state/ImportState.h"
#include "state/ProfileState.h"

namespace fs = std::filesystem;

namespace {

constexpr char kLimitMessage[] =
    "max.number of marker codes of 32000 within comment.fil reached - please create a new project directory or "
    "edit comment.fil file";

// What identifies one state of the file: another program that edits it
// between two calls changes its size or its times.
struct FileStamp {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  timespec modified{}, changed{};
  bool operator==(const FileStamp& o) const {
    return device == o.device && inode == o.inode && size == o.size && modified.tv_sec == o.modified.tv_sec &&
           modified.tv_nsec == o.modified.tv_nsec && changed.tv_sec == o.changed.tv_sec &&
           changed.tv_nsec == o.changed.tv_nsec;
  }
};
FileStamp StampOf(const struct stat& s) {
  return {s.st_dev, s.st_ino, s.st_size, s.st_mtim, s.st_ctim};
}

// The file's lines in memory, so that a call costs a lookup instead of a
// re-read: the first line of each text, the line count, and whether the last
// line is ended.
struct CommentIndex {
  fs::path path;
  bool valid = false;
  FileStamp stamp;
  std::unordered_map<std::string, int32_t> firstLine;
  int64_t lines = 0;
  bool lastLineEnded = true;
};
CommentIndex g_index;
// A failure is told once, not once per trace, until a call succeeds again.
bool g_failureTold = false;

void TellFailure(const std::string& message) {
  if (g_failureTold) return;
  g_failureTold = true;
  ShowErrorOk(message);
}

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  bool Close() {
    const int fd = fd_;
    fd_ = -1;
    return fd < 0 || ::close(fd) == 0;
  }

 private:
  int fd_;
};

bool WriteAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += size_t(n);
  }
  return true;
}

// Lines split as every reader of the file splits them: at LF, one CR before
// it dropped; a last line without LF counts.
void IndexLines(const std::string& bytes, CommentIndex& index) {
  index.firstLine.clear();
  index.lines = 0;
  size_t start = 0;
  while (start < bytes.size()) {
    size_t end = bytes.find('\n', start);
    const bool ended = end != std::string::npos;
    if (!ended) end = bytes.size();
    size_t stop = end;
    if (ended && stop > start && bytes[stop - 1] == '\r') --stop;
    ++index.lines;
    index.firstLine.emplace(bytes.substr(start, stop - start), int32_t(std::min<int64_t>(index.lines, INT32_MAX)));
    start = ended ? end + 1 : end;
  }
  index.lastLineEnded = bytes.empty() || bytes.back() == '\n';
}

// Brings the index up to the file as it is on disk; false when it cannot be read.
bool RefreshIndex(const fs::path& path, const struct stat& now) {
  const FileStamp stamp = StampOf(now);
  if (g_index.valid && g_index.path == path && g_index.stamp == stamp) return true;
  g_index.valid = false;
  Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) return false;
  std::string bytes;
  char buffer[1 << 16];
  for (;;) {
    const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) break;
    bytes.append(buffer, size_t(n));
  }
  struct stat after {};
  if (::fstat(fd.get(), &after) != 0) return false;
  IndexLines(bytes, g_index);
  g_index.path = path;
  g_index.stamp = StampOf(after);
  g_index.valid = true;
  return true;
}

// The file does not exist yet: it is made with the text as its first line.
bool CreateWithText(const fs::path& path, const std::string& text) {
  g_index.valid = false;
  Fd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
  if (fd.get() < 0) return false;
  struct stat after {};
  if (!WriteAll(fd.get(), text + "\r\n") || ::fstat(fd.get(), &after) != 0 || !fd.Close()) {
    std::error_code ec;
    fs::remove(path, ec);
    return false;
  }
  g_index.path = path;
  g_index.firstLine.clear();
  g_index.firstLine.emplace(text, 1);
  g_index.lines = 1;
  g_index.lastLineEnded = true;
  g_index.stamp = StampOf(after);
  g_index.valid = true;
  return true;
}

// Appends the text as a new line; a failed write takes back what it wrote,
// so no half line shifts the codes of later texts.
bool AppendLine(const fs::path& path, const std::string& text) {
  Fd fd(::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC));
  if (fd.get() < 0) return false;
  // A last line without its end would take the text into it.
  const std::string bytes = (g_index.lastLineEnded ? "" : "\r\n") + text + "\r\n";
  const off_t before = g_index.stamp.size;
  struct stat after {};
  if (!WriteAll(fd.get(), bytes) || ::fstat(fd.get(), &after) != 0) {
    if (::ftruncate(fd.get(), before) != 0) {
      // Nothing more can be done; the index is rebuilt from the file next time.
    }
    g_index.valid = false;
    return false;
  }
  if (!fd.Close()) {
    g_index.valid = false;
    return false;
  }
  ++g_index.lines;
  g_index.firstLine.emplace(text, int32_t(g_index.lines));
  g_index.lastLineEnded = true;
  g_index.stamp = StampOf(after);
  return true;
}

bool IsNoComment(const std::string& text, const std::string& noCommentText) {
  if (text.empty()) return true;
  if (text.size() >= 2 && text[0] == 'f' && text[1] >= '0' && text[1] <= '9') return true;
  return !noCommentText.empty() && text == noCommentText;
}

void SetDiskDriveNumber() {
  char first = Dirs.ProjectDirectory.empty() ? '\0' : Dirs.ProjectDirectory.front();
  if (first >= 'a' && first <= 'z') first = char(first - 'a' + 'A');
  Flags.DiskDriveNumber = (first >= 'A' && first <= 'Z') ? uint8_t(first - 64) : 0;
}

}  // namespace

void AppendCommentMarkers(std::string& MarkerText, int32_t& MarkerCode, const std::string& NoCommentText) {
  // One text is one line: line ends inside it would split it and shift every
  // later code.
  for (char& c : MarkerText)
    if (c == '\r' || c == '\n') c = ' ';
  while (MarkerText.size() > 1 && MarkerText.back() == ' ') MarkerText.pop_back();
  MarkerCode = 1;
  if (IsNoComment(MarkerText, NoCommentText)) return;
  SetDiskDriveNumber();
  // Without a project the name would point at the root of the file system.
  if (Dirs.ProjectDirectory.empty()) return;

  const std::string storedName = Dirs.ProjectDirectory + "\\COMMENT.FIL";
  const fs::path path = DiskPathForWriting(storedName);
  const std::string text = Utf8ToCp1252(MarkerText);

  struct stat now {};
  if (::stat(path.c_str(), &now) != 0) {
    if (errno != ENOENT || !CreateWithText(path, text)) {
      TellFailure("error during opening outputfile " + storedName);
      return;
    }
    g_failureTold = false;
    MarkerCode = 101;
    return;
  }
  if (!RefreshIndex(path, now)) {
    TellFailure("error during opening file " + storedName);
    return;
  }
  const auto found = g_index.firstLine.find(text);
  if (found != g_index.firstLine.end()) {
    g_failureTold = false;
    // A line beyond the last code (a file edited by hand) has no code a trace
    // could keep.
    if (found->second <= kMaxCommentTexts) MarkerCode = 100 + found->second;
    return;
  }
  if (g_index.lines >= kMaxCommentTexts) {
    if (Import.WarnMarkerCodeLimit) {
      ShowErrorOk(kLimitMessage);
      Import.WarnMarkerCodeLimit = false;
    }
    return;
  }
  if (CheckDiskSpaceOn()) {
    const auto free = CurrentSystemInfo().freeSpace(path);
    if (!free || *free <= 100) return;
  }
  const int64_t n = g_index.lines;
  if (!AppendLine(path, text)) {
    TellFailure("error during writing file " + storedName);
    return;
  }
  g_failureTold = false;
  MarkerCode = int32_t(101 + n);
}
