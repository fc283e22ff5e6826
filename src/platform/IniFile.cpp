/*
 * Holds a settings file as a list of sections whose lines are kept both raw and taken apart.
 * Lookups use the parsed name and value while Text joins the raw lines, so a change must set both.
 * The first section is nameless and holds what stands before the first header. Load brings the
 * bytes through the code page conversion into SetText; Save sends Text back through it into a
 * scratch file, which then replaces the old one.
 */
#include <fstream>
#include <iterator>
#include <system_error>
#include <unistd.h>

#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "platform/Text1252.h"

namespace fs = std::filesystem;

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

std::string Trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && IsBlank(s[b])) ++b;
  while (e > b && IsBlank(s[e - 1])) --e;
  return s.substr(b, e - b);
}

// Folds A to Z only and leaves the bytes of other UTF-8 letters alone, so accented letters match
// only in the same case.
char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

bool SameName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  return true;
}

std::string Unquote(const std::string& v) {
  // The size test keeps a lone quote from counting as both ends of a pair.
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
    return v.substr(1, v.size() - 2);
  return v;
}

}  // namespace

void IniFile::SetText(const std::string& utf8) {
  sections_.clear();
  sections_.push_back(Section{});
  size_t pos = 0;
  while (pos < utf8.size()) {
    size_t end = utf8.find('\n', pos);
    // The last line may lack a line end.
    if (end == std::string::npos) end = utf8.size();
    std::string raw = utf8.substr(pos, end - pos);
    pos = end + 1;
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    const std::string t = Trim(raw);
    if (!t.empty() && t.front() == '[') {
      const size_t close = t.find(']');
      Section s;
      // "[Main]" has its closing bracket at 5, so 4 characters are taken from place 1. Without a
      // bracket the rest of the line is the name.
      s.name = Trim(t.substr(1, close == std::string::npos ? std::string::npos : close - 1));
      s.header = raw;
      sections_.push_back(std::move(s));
      continue;
    }
    Line line;
    line.raw = raw;
    const size_t eq = t.find('=');
    // A line that begins with "=" has no name and is kept as plain text, like a comment. Only the
    // first "=" parts name and value, so "a=b=c" gives "b=c".
    if (!t.empty() && t.front() != ';' && eq != std::string::npos && eq > 0) {
      line.key = Trim(t.substr(0, eq));
      line.value = Unquote(Trim(t.substr(eq + 1)));
    }
    sections_.back().lines.push_back(std::move(line));
  }
}

std::string IniFile::Text() const {
  std::string out;
  for (size_t i = 0; i < sections_.size(); ++i) {
    const Section& s = sections_[i];
    if (i > 0) out += s.header + "\r\n";
    for (const Line& l : s.lines) out += l.raw + "\r\n";
  }
  return out;
}

bool IniFile::Load(const fs::path& file) {
  // Emptied first, so that an early return leaves no settings of an earlier file behind.
  SetText(std::string());
  std::ifstream in(file, std::ios::binary);
  std::error_code ec;
  // A folder can open as a stream too, hence the second test.
  if (!in || !fs::is_regular_file(file, ec)) return false;
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) return false;
  SetText(Cp1252ToUtf8(bytes));
  return true;
}

bool IniFile::Save(const fs::path& file) const {
  // The process id keeps the scratch names of two running copies apart.
  const fs::path temp = file.parent_path() / (file.filename().string() + ".new" + std::to_string(::getpid()));
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    const std::string bytes = Utf8ToCp1252(Text());
    out.write(bytes.data(), std::streamsize(bytes.size()));
    // Brings out a write error, such as a full disk, while the old file is still in place.
    out.flush();
    if (!out) {
      out.close();
      std::error_code ignored;
      fs::remove(temp, ignored);
      return false;
    }
  }
  std::error_code ec;
  // The stream's block has ended by now, so a closed and complete file is renamed.
  ReplaceFileByRename(temp, file, ec);
  if (ec) {
    std::error_code ignored;
    fs::remove(temp, ignored);
    return false;
  }
  return true;
}

IniFile::Section* IniFile::Find(const std::string& section) {
  // Starts at 1 so that an empty name does not find the lines before the first header. The pointer
  // returned holds only until sections_ changes.
  for (size_t i = 1; i < sections_.size(); ++i)
    if (SameName(sections_[i].name, section)) return &sections_[i];
  return nullptr;
}

const IniFile::Section* IniFile::Find(const std::string& section) const {
  // The other Find changes nothing, so the cast only saves a second copy of the loop.
  return const_cast<IniFile*>(this)->Find(section);
}

// A key that is there with an empty value gives the empty text, not the fallback.
std::string IniFile::ReadString(const std::string& section, const std::string& key,
                                const std::string& fallback) const {
  const Section* s = Find(Trim(section));
  if (!s) return fallback;
  const std::string k = Trim(key);
  for (const Line& l : s->lines)
    if (!l.key.empty() && SameName(l.key, k)) return l.value;
  return fallback;
}

void IniFile::WriteString(const std::string& section, const std::string& key, const std::string& value) {
  // An object never loaded has no nameless first section, and Find would skip the section added
  // below in its place.
  if (sections_.empty()) sections_.push_back(Section{});
  const std::string name = Trim(section), k = Trim(key);
  Section* s = Find(name);
  if (!s) {
    Section added;
    added.name = name;
    added.header = "[" + name + "]";
    sections_.push_back(std::move(added));
    s = &sections_.back();
  }
  Line line;
  line.raw = k + "=" + value;
  line.key = k;
  // The raw line keeps the value as given, but this field holds what reading the line back would
  // give: " x " is stored here as "x".
  line.value = Unquote(Trim(value));
  for (Line& l : s->lines) {
    if (!l.key.empty() && SameName(l.key, k)) {
      // The spelling of the name in the file stays.
      line.raw = l.key + "=" + value;
      line.key = l.key;
      l = std::move(line);
      return;
    }
  }
  // After the last entry, so blank lines that part sections stay behind it.
  size_t at = s->lines.size();
  while (at > 0 && Trim(s->lines[at - 1].raw).empty()) --at;
  // With the lines "x=1", "" and "" the place falls from 3 to 1, right behind the entry.
  s->lines.insert(s->lines.begin() + std::ptrdiff_t(at), std::move(line));
}

bool IniFile::SectionExists(const std::string& section) const { return Find(Trim(section)) != nullptr; }

std::vector<std::string> IniFile::Sections() const {
  std::vector<std::string> names;
  // Repeated names are all listed, though reading and writing reach only the first of them.
  for (size_t i = 1; i < sections_.size(); ++i) names.push_back(sections_[i].name);
  return names;
}

