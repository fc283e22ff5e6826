/*
 * Decides whether this process is the first copy, the second or refused, by holding a lock file
 * while its SingleInstance object lives.
 */
#include <QDir>
#include <QStandardPaths>
#include <cstdlib>

#include "shell/SingleInstance.h"

SingleInstance::SingleInstance(const std::string& runtimeFolder) {
  QDir().mkpath(QString::fromStdString(runtimeFolder));
  const QString folder = QString::fromStdString(runtimeFolder) + "/";
  for (const auto& [name, role] : {std::pair{"Tervala", InstanceRole::First}, std::pair{"Tervala_", InstanceRole::Second}}) {
    auto lock = std::make_unique<QLockFile>(folder + name + ".lock");
    // Never stale by age: the token is held for the whole run.
    lock->setStaleLockTime(0);
    // A wait of 0 makes this return at once: with Tervala held elsewhere the second pass tries
    // Tervala_, and if both fail the role becomes Refused.
    if (lock->tryLock(0)) {
      InstanceMutex = std::move(lock);
      role_ = role;
      return;
    }
  }
  role_ = InstanceRole::Refused;
}

std::string InstanceRuntimeFolder() {
  const char* env = std::getenv("VORLEN_RUNTIME_DIR");
  if (env && *env) return env;
  QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (folder.isEmpty()) folder = QDir::tempPath();
  return (folder + "/vorlen").toStdString();
}
