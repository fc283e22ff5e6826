/*
 * Starts a program with its settings folder, runtime folder, quit delay and picture path handed
 * over in environment variables, then waits for its end and collects the exit code and stderr
 * text.
 */
#include "support/ProgramSnapshot.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

namespace fs = std::filesystem;

ProgramSnapshotRun RunProgramWithSnapshot(const std::string& Executable, const std::vector<std::string>& Arguments,
                                          const fs::path& Root, const fs::path& Snapshot, int QuitAfterMs,
                                          const fs::path& WorkingDirectory) {
  ProgramSnapshotRun run;
  fs::create_directories(Root / "run");
  // The XDG rules want the runtime folder open to its owner alone; replace also drops wider rights
  // that an existing folder may have.
  fs::permissions(Root / "run", fs::perms::owner_all, fs::perm_options::replace);
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen");
  env.insert("XDG_CONFIG_HOME", QString::fromStdString((Root / "config").string()));
  env.insert("XDG_RUNTIME_DIR", QString::fromStdString((Root / "run").string()));
  env.insert("VORLEN_RUNTIME_DIR", QString::fromStdString((Root / "run" / "vorlen").string()));
  env.insert("VORLEN_QUIT_AFTER_MS", QString::number(QuitAfterMs));
  env.insert("VORLEN_2D_SNAPSHOT", QString::fromStdString(Snapshot.string()));
  p.setProcessEnvironment(env);
  if (!WorkingDirectory.empty()) p.setWorkingDirectory(QString::fromStdString(WorkingDirectory.string()));
  QStringList arguments;
  for (const std::string& a : Arguments) arguments << QString::fromStdString(a);
  p.start(QString::fromStdString(Executable), arguments);
  run.started = p.waitForStarted(10000);
  // A program that did not start is not waited for; the limits are 10 s for the start and 60 s for
  // the end.
  run.finished = run.started && p.waitForFinished(60000);
  run.exitCode = p.exitCode();
  run.errors = p.readAllStandardError().toStdString();
  return run;
}
