#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <random>
#include <cctype>
#include <cstdint>
#include <iterator>
#include <optional>
#include <system_error>

#include "platform/Paths.h"
#include "platform/FileLinks.h"

namespace fs = std::filesystem;

namespace {

bool Exists(const fs::path& path) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(path, ec));
}

// One character of a UTF-8 name folded to upper case: ASCII letters and the
// letters of Latin-1 (U+00E0-U+00FE without U+00F7), as Windows would match
// them. Advances `pos`; a byte that does not start a two-byte sequence stands
// for itself.
uint32_t NextFolded(std::string_view s, size_t& pos) {
  const uint8_t b0 = uint8_t(s[pos]);
  if (b0 >= 0xC2 && b0 <= 0xDF && pos + 1 < s.size() && (uint8_t(s[pos + 1]) & 0xC0) == 0x80) {
    uint32_t cp = (uint32_t(b0 & 0x1F) << 6) | (uint8_t(s[pos + 1]) & 0x3F);
    pos += 2;
    if (cp >= 0xE0 && cp <= 0xFE && cp != 0xF7) cp -= 0x20;
    return cp | 0x10000;  // keep apart from single bytes
  }
  ++pos;
  return (b0 >= 'a' && b0 <= 'z') ? b0 - 0x20 : b0;
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  size_t i = 0, j = 0;
  while (i < a.size() && j < b.size())
    if (NextFolded(a, i) != NextFolded(b, j)) return false;
  return i == a.size() && j == b.size();
}

// The entry of `folder` whose name equals `name` but for letter case; the
// smallest such name when several do.
std::optional<fs::path> FindIgnoringCase(const fs::path& folder, const std::string& name) {
  std::error_code ec;
  fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, ec);
  if (ec) return std::nullopt;
  std::optional<std::string> best;
  for (const fs::directory_iterator end; it != end; it.increment(ec)) {
    if (ec) break;
    const std::string entry = it->path().filename().string();
    if (SameIgnoringCase(entry, name) && (!best || entry < *best)) best = entry;
  }
  if (!best) return std::nullopt;
  return fs::path(*best);
}

// The name the disk shows for a name to be shown: its letter case where a
// file of other case exists, or the folder's where only the folder does (a
// file not written yet, or gone).
fs::path OnDiskForShowing(const fs::path& path) {
  const fs::path resolved = ResolveCaseInsensitive(path);
  if (resolved != path || Exists(path) || !path.has_parent_path() || path.parent_path() == path) return resolved;
  const fs::path folder = ResolveCaseInsensitive(path.parent_path());
  return folder == path.parent_path() ? path : folder / path.filename();
}

}  // namespace

fs::path FromStoredName(std::string_view stored) {
  std::string name(stored);
  std::replace(name.begin(), name.end(), '\\', '/');
  return fs::path(name);
}

fs::path ResolveCaseInsensitive(const fs::path& path) {
  if (path.empty() || Exists(path)) return path;
  fs::path resolved = path.root_path();
  const fs::path relative = path.relative_path();
  const auto last = relative.empty() ? relative.end() : std::prev(relative.end());
  // A file about to be created lacks only its last part: when the folder
  // before it exists as named, so does every part up to it.
  fs::path folder = resolved;
  for (auto it = relative.begin(); it != last; ++it) folder /= *it;
  const bool folderAsNamed = last != relative.end() && !folder.empty() && Exists(folder);
  for (auto it = relative.begin(); it != relative.end(); ++it) {
    const fs::path& part = *it;
    const std::string name = part.string();
    if (folderAsNamed && it != last) {
      resolved /= part;
      continue;
    }
    if (name.empty() || name == "." || name == ".." || (!folderAsNamed && Exists(resolved / part))) {
      resolved /= part;
      continue;
    }
    const std::optional<fs::path> match = FindIgnoringCase(resolved, name);
    if (!match) return path;
    resolved /= *match;
  }
  return resolved;
}

bool IsSafeNewFileName(std::string_view name) {
  return !name.empty() && name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos &&
         name.find("..") == std::string_view::npos;
}

std::string UnsafeNewFileNameMessage(std::string_view name) {
  if (name.empty()) return "file name not specified";
  return "the file name \"" + std::string(name) + "\" may not contain \"\\\", \"/\" or \"..\"";
}

bool SameFile(const fs::path& a, const fs::path& b) {
  std::error_code ec;
  if (fs::exists(a, ec) && fs::exists(b, ec)) {
    const bool same = fs::equivalent(a, b, ec);
    if (!ec) return same;
  }
  const auto normal = [](const fs::path& p) {
    std::error_code error;
    fs::path n = fs::absolute(p, error);
    if (error) n = p;
    n = n.lexically_normal();
    // "a/b/" names the same as "a/b".
    if (!n.has_filename() && n.has_relative_path()) n = n.parent_path();
    return n;
  };
  return normal(a) == normal(b);
}

int64_t FileSizeOrMinusOne(const fs::path& path) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return -1;
  const uintmax_t size = fs::file_size(path, ec);
  return ec ? -1 : int64_t(size);
}

std::string ShownName(std::string_view stored) {
  // A name the user typed or the system upper-cased finds the file on disk
  // here, but the user must read the name the disk shows.
  std::string shown = stored.empty() ? std::string() : OnDiskForShowing(FromStoredName(stored)).string();
  constexpr char kSeparator = char(fs::path::preferred_separator);
  std::replace(shown.begin(), shown.end(), '\\', kSeparator);
  std::replace(shown.begin(), shown.end(), '/', kSeparator);
  return shown;
}

std::string WithSystemSeparators(const std::string& text) {
  constexpr char kSeparator = char(std::filesystem::path::preferred_separator);
  if (kSeparator == '\\') return text;
  std::string shown = text;
  // A backslash right behind a name is a separator of a stored name, and so
  // is the doubled one that opens a network name (\\host\share); one that
  // stands alone or in quotes (may not contain "\") is text.
  const auto partOfName = [](char c) {
    return !std::isspace(static_cast<unsigned char>(c)) && c != '"' && c != '\'' && c != '\\';
  };
  for (size_t i = 0; i < text.size();) {
    if (text[i] != '\\') {
      ++i;
      continue;
    }
    size_t end = i;
    while (end < text.size() && text[end] == '\\') ++end;
    const bool afterName = i > 0 && partOfName(text[i - 1]);
    const bool opensNetworkName = end - i == 2 && end < text.size() && partOfName(text[end]);
    if (afterName || opensNetworkName) std::fill(shown.begin() + i, shown.begin() + end, kSeparator);
    i = end;
  }
  // A full name in the text reads as the disk spells it (a stored name in
  // capitals, a folder written in other case than the disk's).
  std::string text2;
  for (size_t i = 0; i < shown.size();) {
    const bool starts = shown[i] == kSeparator && (i == 0 || std::isspace(static_cast<unsigned char>(shown[i - 1])));
    if (!starts) {
      text2 += shown[i++];
      continue;
    }
    size_t end = i;
    while (end < shown.size() && !std::isspace(static_cast<unsigned char>(shown[end]))) ++end;
    text2 += OnDiskForShowing(fs::path(shown.substr(i, end - i))).string();
    i = end;
  }
  return text2;
}

std::filesystem::path CreateScratchFileIn(const std::filesystem::path& Folder, const std::string& Prefix,
                                          const std::string& Suffix) {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::random_device seed;
  std::mt19937 pick(seed());
  std::uniform_int_distribution<size_t> letter(0, sizeof kLetters - 2);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = Prefix;
    for (int i = 0; i < 6; ++i) name += kLetters[letter(pick)];
    const std::filesystem::path file = Folder / (name + Suffix);
    // 0666: the umask takes from it what it takes from every new file.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      ::close(fd);
      return file;
    }
    if (errno != EEXIST) break;
  }
  return {};
}

void TakePermissionsOf(const std::filesystem::path& Target, const std::filesystem::path& File) {
  struct stat st {};
  // Only the permission bits: a rewrite in place would clear set-id bits.
  if (::stat(Target.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::chmod(File.c_str(), st.st_mode & 0777);
}

bool ReplaceFileByRename(const std::filesystem::path& Scratch, const std::filesystem::path& Target,
                         std::error_code& ec) {
  ec.clear();
  // A link stays a link: the file it leads to is the one replaced.
  const fs::path file = FileBehindLinks(Target, ec);
  if (ec) return false;
  // A device or a pipe is no file to rename over.
  struct stat st {};
  if (::stat(file.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) {
    ec = std::make_error_code(std::errc::operation_not_supported);
    return false;
  }
  // Again at the rename: the mode the file has now counts.
  TakePermissionsOf(file, Scratch);
  fs::rename(Scratch, file, ec);
  if (ec != std::errc::cross_device_link) return !ec;
  // The link leads onto another file system: the complete file is copied
  // beside its target first, so that the target still changes in one step.
  ec.clear();
  const fs::path near = CreateScratchFileIn(file.parent_path(), "." + file.filename().string() + "-", "");
  if (near.empty()) {
    ec = std::make_error_code(std::errc::permission_denied);
    return false;
  }
  fs::copy_file(Scratch, near, fs::copy_options::overwrite_existing, ec);
  if (!ec) {
    TakePermissionsOf(file, near);
    fs::rename(near, file, ec);
  }
  std::error_code ignored;
  if (ec) {
    fs::remove(near, ignored);
    return false;
  }
  fs::remove(Scratch, ignored);
  return true;
}
