/*
 * Runs a Python script from the test scripts folder with a list of arguments, waits for it and
 * returns its merged output and exit code.
 */
#include "support/PythonScript.h"

#include <QProcess>
#include <QStringList>
#include <cstdlib>

ScriptResult RunTestScript(const std::string& script, const std::vector<std::string>& args) {
  const char* env = std::getenv("VORLEN_PYTHON");
  // An empty VORLEN_PYTHON counts as unset.
  const QString python = QString::fromStdString(env && *env ? env : "/usr/bin/python3");
  QStringList list;
  list << QString::fromStdString(std::string(VORLEN_TEST_SCRIPTS_DIR) + "/" + script);
  for (const auto& a : args) list << QString::fromStdString(a);
  QProcess process;
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.start(python, list);
  ScriptResult result;
  if (!process.waitForStarted(10000)) {
    result.output = "cannot start " + python.toStdString();
    return result;
  }
  process.waitForFinished(120000);
  result.output = process.readAll().toStdString();
  // A crashed interpreter has no exit code of its own, so it gives -1 too.
  result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  return result;
}
