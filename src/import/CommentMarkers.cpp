#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <filesystem>
#include <unordered_map>

#include "import/CommentMarkers.h"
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
// line is ended. The file stays open for the appends while it is unchanged.
struct CommentIndex {
  fs::path path;
  bool valid = false;
  FileStamp stamp;
  std::unordered_map<std::string, int32_t> firstLine;
  int64_t lines = 0;
  bool lastLineEnded = true;
  int fd = -1;  // opened for appending, or for reading only when that is all it allows
  bool appendable = false;

  void Forget() {
    valid = false;
    if (fd >= 0) ::close(fd);
    fd = -1;
    appendable = false;
  }
};
CommentIndex g_index;
// The disk path of the stored name last asked for.
std::string g_storedName;
fs::path g_diskPath;

// A failure is told once per file, not once per trace, until a call succeeds.
fs::path g_failureTold;

void TellFailure(const fs::path& path, const std::string& message) {
  if (g_failureTold == path) return;
  g_failureTold = path;
  ShowErrorOk(message);
}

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
  if (g_index.valid && g_index.path == path && g_index.stamp == StampOf(now)) return true;
  g_index.Forget();
  int fd = ::open(path.c_str(), O_RDWR | O_APPEND | O_CLOEXEC);
  const bool appendable = fd >= 0;
  if (fd < 0) fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  g_index.fd = fd;
  g_index.appendable = appendable;
  std::string bytes;
  char buffer[1 << 16];
  for (;;) {
    const ssize_t n = ::pread(fd, buffer, sizeof buffer, off_t(bytes.size()));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      g_index.Forget();
      return false;
    }
    if (n == 0) break;
    bytes.append(buffer, size_t(n));
  }
  struct stat after {};
  if (::fstat(fd, &after) != 0) {
    g_index.Forget();
    return false;
  }
  IndexLines(bytes, g_index);
  g_index.path = path;
  g_index.stamp = StampOf(after);
  g_index.valid = true;
  return true;
}

// The file does not exist yet: it is made with the text as its first line.
bool CreateWithText(const fs::path& path, const std::string& text) {
  g_index.Forget();
  const int fd = ::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  g_index.fd = fd;
  g_index.appendable = true;
  struct stat after {};
  if (!WriteAll(fd, text + "\r\n") || ::fstat(fd, &after) != 0) {
    g_index.Forget();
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
bool AppendLine(const std::string& text) {
  if (!g_index.appendable) return false;
  // A last line without its end would take the text into it.
  const std::string bytes = (g_index.lastLineEnded ? "" : "\r\n") + text + "\r\n";
  struct stat after {};
  if (!WriteAll(g_index.fd, bytes) || ::fstat(g_index.fd, &after) != 0) {
    // Should this fail too, the index is rebuilt from the file next time.
    [[maybe_unused]] const int ignored = ::ftruncate(g_index.fd, g_index.stamp.size);
    g_index.Forget();
    return false;
  }
  ++g_index.lines;
  g_index.firstLine.emplace(text, int32_t(g_index.lines));
  g_index.lastLineEnded = true;
  g_index.stamp = StampOf(after);
  return true;
}

// The file's state on disk; the stored name is resolved again when its
// last disk path is gone (another letter case may have come).
int StatCommentFile(const std::string& storedName, fs::path& path, struct stat& now) {
  if (storedName != g_storedName || g_diskPath.empty()) {
    g_storedName = storedName;
    g_diskPath = DiskPathForWriting(storedName);
  }
  if (::stat(g_diskPath.c_str(), &now) == 0) {
    path = g_diskPath;
    return 0;
  }
  g_diskPath = DiskPathForWriting(storedName);
  path = g_diskPath;
  return ::stat(path.c_str(), &now) == 0 ? 0 : errno;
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

  const std::string storedName = Dirs.ProjectDirectory + "/COMMENT.FIL";
  const std::string text = Utf8ToCp1252(MarkerText);
  fs::path path;
  struct stat now {};
  if (const int missing = StatCommentFile(storedName, path, now); missing != 0) {
    if (missing != ENOENT || !CreateWithText(path, text)) {
      TellFailure(path, "error during opening outputfile " + storedName);
      return;
    }
    g_failureTold.clear();
    MarkerCode = 101;
    return;
  }
  // Only a plain file: a device or a folder under the name holds no lines.
  if (!S_ISREG(now.st_mode) || !RefreshIndex(path, now)) {
    TellFailure(path, "error during opening file " + storedName);
    return;
  }
  const auto found = g_index.firstLine.find(text);
  if (found != g_index.firstLine.end()) {
    g_failureTold.clear();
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
  if (!AppendLine(text)) {
    TellFailure(path, "error during writing file " + storedName);
    return;
  }
  g_failureTold.clear();
  MarkerCode = int32_t(101 + n);
}
