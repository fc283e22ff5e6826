#pragma once
// Runs one of the independent check scripts of tests/scripts with Debian's
// Python (VORLEN_PYTHON, default /usr/bin/python3). No shell is involved.
#include <string>
#include <vector>

struct ScriptResult {
  int exitCode = -1;  // -1: the interpreter could not be started
  std::string output;  // stdout and stderr together
};

ScriptResult RunTestScript(const std::string& script, const std::vector<std::string>& args);
