/*
 * Runs companion programs, either waiting for them or watching them in the background, and finds
 * their path in the program folder. The waiting form reports failure through its return value and
 * Flags.CancelFlag, the watched form through a message and a callback.
 */
#include <cctype>
#include <filesystem>
#include <utility>

#include "core/ProgramRunner.h"
#include "platform/Paths.h"
#include "platform/ProcessRunner.h"
#include "platform/Prompter.h"
#include "state/ProfileState.h"

std::string ExecuteCompanionAndWait(const std::string& Program, const std::string& WorkingFolder) {
  const ProcessOutcome outcome =
      CurrentProcessRunner().runAndWait(FromStoredName(Program), {}, FromStoredName(WorkingFolder));
  if (!outcome.Started) {
    ShowInformation("ERROR exceuting " + Program);
    return {};
  }
  // An empty result means success, a program that did not start, or a failure without an error
  // line. Only the failure sets CancelFlag, and the flag is not cleared here.
  if (!outcome.Failed()) return {};
  Flags.CancelFlag = true;
  return outcome.ErrorLine;
}

std::string CompanionFailureText(const std::string& Text, const std::string& CompanionLine) {
  return CompanionLine.empty() ? Text : Text + "\n" + CompanionLine;
}

bool StartCompanion(const std::string& Program, const std::string& WorkingFolder, const std::string& Failure,
                    std::function<void(bool Succeeded)> Ended) {
  // The handler holds its own copies of Failure and Ended, as it may run after this function has
  // returned. The message comes before the callback, which may be empty.
  return CurrentProcessRunner().startWatched(
      FromStoredName(Program), {}, FromStoredName(WorkingFolder),
      [Failure, Ended = std::move(Ended)](const ProcessOutcome& outcome) {
        if (outcome.Failed()) ShowErrorAbort(CompanionFailureText(Failure, outcome.ErrorLine));
        if (Ended) Ended(!outcome.Failed());
      });
}

std::string CompanionProgramPath(const std::string& Name) {
  // Leading separators are removed because joining a rooted name to the folder would discard the
  // folder's path.
  std::string name = Name;
  while (!name.empty() && (name.front() == '\\' || name.front() == '/')) name.erase(0, 1);
  const std::filesystem::path folder = FromStoredName(Dirs.ProgramDirectory);
  const std::filesystem::path stored = ResolveCaseInsensitive(folder / name);
  std::error_code ec;
  // The error-code form does not throw; an error counts as not found. "Tool.EXE" is then looked up
  // as "Tool".
  if (std::filesystem::exists(stored, ec) || name.size() < 4) return stored.string();
  std::string ending = name.substr(name.size() - 4);
  for (char& c : ending) c = char(std::tolower(static_cast<unsigned char>(c)));
  if (ending != ".exe") return stored.string();
  return ResolveCaseInsensitive(folder / name.substr(0, name.size() - 4)).string();
}
