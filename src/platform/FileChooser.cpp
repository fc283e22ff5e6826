/*
 * Sends each open or save call to the installed chooser, or to a scripted one built in here when
 * none is installed. An installed chooser is held by plain pointer and not owned, so it must be
 * taken out before it is destroyed. The filter parser and the wildcard matcher stand apart from
 * that and keep no state.
 */
#include <cctype>

#include "platform/FileChooser.h"

namespace {

// Made on the first call and kept to the end of the program, so its record and its queues are
// shared by all callers that find no other chooser installed.
ScriptedFileChooser& BuiltIn() {
  static ScriptedFileChooser chooser;
  return chooser;
}

FileChooser* g_chooser = nullptr;

// Without the cast a byte above 127 could reach toupper as a negative number, for which it is not
// defined.
char UpperAscii(char c) { return char(std::toupper(static_cast<unsigned char>(c))); }

// Empty pieces are kept: "a||b" gives three parts and an empty text gives one. ParseFileFilter
// counts on this to find descriptions at even places.
std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (true) {
    const size_t end = text.find(separator, start);
    parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return parts;
}

std::string Trimmed(const std::string& s) {
  size_t a = 0, b = s.size();
  while (a < b && s[a] == ' ') ++a;
  while (b > a && s[b - 1] == ' ') --b;
  return s.substr(a, b - a);
}

}  // namespace

FileChooser& CurrentFileChooser() { return g_chooser ? *g_chooser : BuiltIn(); }

FileChooser* SetFileChooser(FileChooser* chooser) {
  FileChooser* old = g_chooser;
  g_chooser = chooser;
  return old;
}

FileDialogResult ChooseFileToOpen(const FileDialogRequest& r) {
  return CurrentFileChooser().choose(FileDialogKind::OpenSingle, r);
}
FileDialogResult ChooseFilesToOpen(const FileDialogRequest& r) {
  return CurrentFileChooser().choose(FileDialogKind::OpenMulti, r);
}
FileDialogResult ChooseFileToSave(const FileDialogRequest& r) {
  return CurrentFileChooser().choose(FileDialogKind::Save, r);
}

std::vector<FileFilterEntry> ParseFileFilter(const std::string& filter) {
  std::vector<FileFilterEntry> entries;
  if (filter.empty()) return entries;
  const std::vector<std::string> parts = Split(filter, '|');
  // An odd last part still makes an entry: "dat|*.dat|all" ends with "all" and no patterns.
  for (size_t i = 0; i < parts.size(); i += 2) {
    FileFilterEntry e;
    e.Description = parts[i];
    if (i + 1 < parts.size())
      for (const std::string& p : Split(parts[i + 1], ';'))
        if (!Trimmed(p).empty()) e.Patterns.push_back(Trimmed(p));
    entries.push_back(std::move(e));
  }
  return entries;
}

bool MatchesFilterPattern(const std::string& name, const std::string& mask) {
  size_t n = 0, m = 0, starMask = std::string::npos, starName = 0;
  while (n < name.size()) {
    if (m < mask.size() && (mask[m] == '?' || UpperAscii(mask[m]) == UpperAscii(name[n]))) {
      ++n;
      ++m;
    } else if (m < mask.size() && mask[m] == '*') {
      starMask = m++;
      starName = n;
    } else if (starMask != std::string::npos) {
      m = starMask + 1;
      n = ++starName;
    } else {
      return false;
    }
  }
  while (m < mask.size() && mask[m] == '*') ++m;
  // A mask with more than stars left over wants characters the name does not have.
  return m == mask.size();
}

FileDialogResult ScriptedFileChooser::choose(FileDialogKind kind, const FileDialogRequest& request) {
  asked.push_back({kind, request});
  FileDialogResult result;
  result.FilterIndex = request.FilterIndex;
  // A filter answer is used up even if the dialog then counts as cancelled, so the two queues have
  // to be filled in step.
  if (!filterIndexAnswers.empty()) {
    result.FilterIndex = filterIndexAnswers.front();
    filterIndexAnswers.pop_front();
  }
  if (answers.empty()) return result;
  result.Files = std::move(answers.front());
  answers.pop_front();
  if (kind != FileDialogKind::OpenMulti && !typedNames && result.Files.size() > 1) result.Files.resize(1);
  result.Accepted = !result.Files.empty();
  return result;
}

// Nested scopes must end in the reverse order of their making, or the wrong chooser comes back.
ScopedScriptedFileChooser::ScopedScriptedFileChooser() : previous_(SetFileChooser(&chooser_)) {}
ScopedScriptedFileChooser::~ScopedScriptedFileChooser() { SetFileChooser(previous_); }
