#include <QProcess>
#include <QStringList>

#include "platform/ProcessRunner.h"

namespace {

QStringList ToQt(const std::vector<std::string>& arguments) {
  QStringList list;
  for (const std::string& a : arguments) list << QString::fromStdString(a);
  return list;
}

QString ToQt(const std::filesystem::path& path) { return QString::fromStdString(path.string()); }

class QtProcessRunner : public ProcessRunner {
 public:
  ProcessOutcome runAndWait(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                            const std::filesystem::path& workingDirectory) override {
    ProcessOutcome outcome;
    // A bare name would be looked up in PATH; callers pass full paths.
    if (program.empty()) return outcome;
    QProcess process;
    process.setProgram(ToQt(program));
    process.setArguments(ToQt(arguments));
    if (!workingDirectory.empty()) process.setWorkingDirectory(ToQt(workingDirectory));
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.setStandardInputFile(QProcess::nullDevice());
    process.start();
    if (!process.waitForStarted(-1)) return outcome;
    outcome.Started = true;
    process.waitForFinished(-1);
    outcome.Crashed = process.exitStatus() == QProcess::CrashExit;
    outcome.ExitCode = process.exitCode();
    return outcome;
  }

  bool startDetached(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                     const std::filesystem::path& workingDirectory) override {
    if (program.empty()) return false;
    QProcess process;
    process.setProgram(ToQt(program));
    process.setArguments(ToQt(arguments));
    if (!workingDirectory.empty()) process.setWorkingDirectory(ToQt(workingDirectory));
    process.setStandardInputFile(QProcess::nullDevice());
    return process.startDetached();
  }
};

QtProcessRunner g_real;
ProcessRunner* g_runner = nullptr;

}  // namespace

ProcessRunner& CurrentProcessRunner() { return g_runner ? *g_runner : g_real; }
ProcessRunner* SetProcessRunner(ProcessRunner* runner) {
  ProcessRunner* old = g_runner;
  g_runner = runner;
  return old;
}

ProcessOutcome ScriptedProcessRunner::runAndWait(const std::filesystem::path& program,
                                                 const std::vector<std::string>& arguments,
                                                 const std::filesystem::path& workingDirectory) {
  calls.push_back({program, arguments, workingDirectory, false});
  if (outcomes.empty()) return ProcessOutcome{true, false, 0};
  ProcessOutcome o = outcomes.front();
  outcomes.pop_front();
  return o;
}

bool ScriptedProcessRunner::startDetached(const std::filesystem::path& program,
                                          const std::vector<std::string>& arguments,
                                          const std::filesystem::path& workingDirectory) {
  calls.push_back({program, arguments, workingDirectory, true});
  if (outcomes.empty()) return true;
  ProcessOutcome o = outcomes.front();
  outcomes.pop_front();
  return o.Started;
}
