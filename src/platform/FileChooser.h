#pragma once
// Every file dialog of the program goes through the current FileChooser, so
// logic and windows never open a dialog themselves and tests script the
// choice. Filters are written as the system writes them
// ("rohdata(*.dat)|*.dat|all|*.*"), and their patterns match names without
// regard to case ("*.??t" matches "A.01T").
#include <deque>
#include <string>
#include <vector>

struct FileDialogRequest {
  std::string Title;
  std::string InitialFolder;  // stored form; backslashes are separators
  std::string Filter;
  int FilterIndex = 1;        // 1-based
  std::string FileName;       // preset name
  std::string DefaultExt;     // without the point
};

struct FileDialogResult {
  bool Accepted = false;
  std::vector<std::string> Files;  // full names
  int FilterIndex = 1;             // the filter in force when the dialog closed
};

enum class FileDialogKind { OpenSingle, OpenMulti, Save };

class FileChooser {
 public:
  virtual ~FileChooser() = default;
  virtual FileDialogResult choose(FileDialogKind kind, const FileDialogRequest& request) = 0;
};

FileChooser& CurrentFileChooser();
// nullptr restores the built-in scripted one (which cancels); returns the one
// installed before.
FileChooser* SetFileChooser(FileChooser* chooser);

// Convenience calls on the current chooser.
FileDialogResult ChooseFileToOpen(const FileDialogRequest& request);
FileDialogResult ChooseFilesToOpen(const FileDialogRequest& request);
FileDialogResult ChooseFileToSave(const FileDialogRequest& request);

// One "description|patterns" pair of a filter; patterns are split at ";".
struct FileFilterEntry {
  std::string Description;
  std::vector<std::string> Patterns;
};
std::vector<FileFilterEntry> ParseFileFilter(const std::string& filter);
// Windows wildcards ('*', '?'), letters compared without regard to case.
bool MatchesFilterPattern(const std::string& fileName, const std::string& pattern);

// Records each request and answers from a queue; an empty queue or an empty
// answer is a cancelled dialog.
class ScriptedFileChooser : public FileChooser {
 public:
  struct Asked {
    FileDialogKind kind;
    FileDialogRequest request;
  };
  std::vector<Asked> asked;
  std::deque<std::vector<std::string>> answers;
  std::deque<int> filterIndexAnswers;  // filter chosen with each answer; the request's when empty
  // A dialog of one file hands back the first name of an answer; set, it
  // hands back every name, as one typed into the name field as "a" "b" does.
  bool typedNames = false;

  FileDialogResult choose(FileDialogKind kind, const FileDialogRequest& request) override;
};

class ScopedScriptedFileChooser {
 public:
  ScopedScriptedFileChooser();
  ~ScopedScriptedFileChooser();
  ScriptedFileChooser* operator->() { return &chooser_; }
  ScriptedFileChooser& get() { return chooser_; }

 private:
  ScriptedFileChooser chooser_;
  FileChooser* previous_;
};
