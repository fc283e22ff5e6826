/*
 * Runs other programs through QProcess, either waiting for the end or reporting it later through a
 * callback. Both ways share the same preparation and the same reading of the result. A scripted
 * runner can be installed instead; it records the calls and answers from a queue.
 */
#include <QObject>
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

// The program's own output goes where ours goes; its error output is kept
// for the last line.
void Prepare(QProcess& process, const std::filesystem::path& program, const std::vector<std::string>& arguments,
             const std::filesystem::path& workingDirectory) {
  process.setProgram(ToQt(program));
  process.setArguments(ToQt(arguments));
  if (!workingDirectory.empty()) process.setWorkingDirectory(ToQt(workingDirectory));
  process.setProcessChannelMode(QProcess::ForwardedOutputChannel);
  // A program that reads its input meets the end of it at once instead of waiting for someone to
  // type.
  process.setStandardInputFile(QProcess::nullDevice());
}

ProcessOutcome Ended(QProcess& process) {
  ProcessOutcome outcome;
  outcome.Started = true;
  outcome.Crashed = process.exitStatus() == QProcess::CrashExit;
  outcome.ExitCode = process.exitCode();
  // Called only after the process has finished. The search runs from the end and skips blank
  // lines, so "a\nb\n\n" yields "b"; trimming also removes a carriage return.
  const QStringList lines = QString::fromLocal8Bit(process.readAllStandardError()).split('\n');
  for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
    const QString line = it->trimmed();
    if (!line.isEmpty()) {
      outcome.ErrorLine = line.toStdString();
      break;
    }
  }
  return outcome;
}

class QtProcessRunner : public ProcessRunner {
 public:
  ProcessOutcome runAndWait(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                            const std::filesystem::path& workingDirectory) override {
    ProcessOutcome outcome;
    // A bare name would be looked up in PATH; callers pass full paths.
    if (program.empty()) return outcome;
    QProcess process;
    Prepare(process, program, arguments, workingDirectory);
    process.start();
    // -1 means no time limit, here and below: the caller is blocked until the program ends.
    if (!process.waitForStarted(-1)) return outcome;
    process.waitForFinished(-1);
    return Ended(process);
  }

  bool startWatched(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                    const std::filesystem::path& workingDirectory, ProcessFinished finished) override {
    if (program.empty()) return false;
    // Lives on the heap because it outlasts this call. The callback arrives through Qt's event
    // loop, so one must be running in this thread.
    auto* process = new QProcess;
    Prepare(*process, program, arguments, workingDirectory);
    QObject::connect(process, &QProcess::finished, process, [process, finished](int, QProcess::ExitStatus) {
      const ProcessOutcome outcome = Ended(*process);
      // The process is still delivering its own signal, so it may not be deleted directly. The
      // outcome has been read before.
      process->deleteLater();
      if (finished) finished(outcome);
    });
    process->start();
    if (!process->waitForStarted(10000)) {
      delete process;
      return false;
    }
    return true;
  }
};

QtProcessRunner g_real;
// Not owned; an installed runner must outlive its use.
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
  if (outcomes.empty()) return ProcessOutcome{true, false, 0, {}};
  ProcessOutcome o = outcomes.front();
  outcomes.pop_front();
  return o;
}

bool ScriptedProcessRunner::startWatched(const std::filesystem::path& program,
                                         const std::vector<std::string>& arguments,
                                         const std::filesystem::path& workingDirectory, ProcessFinished finished) {
  calls.push_back({program, arguments, workingDirectory, true});
  ProcessOutcome o{true, false, 0, {}};
  if (!outcomes.empty()) {
    o = outcomes.front();
    outcomes.pop_front();
  }
  // A scripted start that fails keeps no callback, so finishStarted will not report it.
  if (o.Started) running_.emplace_back(o, std::move(finished));
  return o.Started;
}

void ScriptedProcessRunner::finishStarted() {
  // The list is taken out first because a callback may start another program. That one joins the
  // emptied running_ and waits for the next call, where appending to the list being walked would
  // invalidate the loop.
  auto running = std::move(running_);
  running_.clear();
  for (auto& [outcome, finished] : running)
    if (finished) finished(outcome);
}
