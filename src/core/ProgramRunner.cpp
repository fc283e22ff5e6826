#include <cctype>
#include <filesystem>

#include "core/ProgramRunner.h"
#include "platform/Paths.h"
#include "platform/ProcessRunner.h"
#include "platform/Prompter.h"
#include "state/ProfileState.h"

void ExecuteCompanionAndWait(const std::string& Program, const std::string& WorkingFolder) {
  const ProcessOutcome outcome =
      CurrentProcessRunner().runAndWait(FromStoredName(Program), {}, FromStoredName(WorkingFolder));
  if (!outcome.Started) {
    ShowInformation("ERROR exceuting " + Program);
    return;
  }
  if (outcome.Crashed || outcome.ExitCode != 0) Flags.CancelFlag = true;
}

std::string CompanionProgramPath(const std::string& Name) {
  std::string name = Name;
  while (!name.empty() && (name.front() == '\\' || name.front() == '/')) name.erase(0, 1);
  const std::filesystem::path folder = FromStoredName(Dirs.ProgramDirectory);
  const std::filesystem::path stored = ResolveCaseInsensitive(folder / name);
  std::error_code ec;
  if (std::filesystem::exists(stored, ec) || name.size() < 4) return stored.string();
  std::string ending = name.substr(name.size() - 4);
  for (char& c : ending) c = char(std::tolower(static_cast<unsigned char>(c)));
  if (ending != ".exe") return stored.string();
  return ResolveCaseInsensitive(folder / name.substr(0, name.size() - 4)).string();
}
