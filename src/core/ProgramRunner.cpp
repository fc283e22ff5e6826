#include "core/ProgramRunner.h"

#include "platform/Paths.h"
#include "platform/ProcessRunner.h"
#include "platform/Prompter.h"
#include "state/ProfileState.h"

void ExecuteProgramAndWait(const std::string& CommandLine) { ExecuteProgramAndWait(CommandLine, {}); }

void ExecuteProgramAndWait(const std::string& Program, const std::vector<std::string>& Arguments) {
  const ProcessOutcome outcome =
      CurrentProcessRunner().runAndWait(FromStoredName(Program), Arguments, FromStoredName(Dirs.ProgramDirectory));
  if (!outcome.Started) {
    ShowInformation("ERROR exceuting " + Program);
    return;
  }
  if (outcome.Crashed || outcome.ExitCode != 0) Flags.CancelFlag = true;
}
