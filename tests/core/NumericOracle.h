#pragma once
// Runs tests/scripts/numeric_oracle.py (numpy, scipy, segyio) over cases
// written one per line and returns its result lines as numbers or words. A
// missing interpreter, script or module fails the calling test.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/PythonScript.h"

namespace oracle {

// The shortest text that reads back as exactly this double (singles widen exactly).
inline std::string Num(double v) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

template <class Range>
std::string Join(const Range& values) {
  std::string s;
  for (const auto& v : values) {
    if (!s.empty()) s += ' ';
    s += Num(double(v));
  }
  return s;
}

inline std::vector<std::string> Words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> w;
  for (std::string t; in >> t;) w.push_back(t);
  return w;
}

inline std::vector<double> Numbers(const std::string& line) {
  std::vector<double> v;
  for (const auto& w : Words(line)) {
    double d = 0;
    auto r = std::from_chars(w.data(), w.data() + w.size(), d);
    if (r.ec != std::errc()) ADD_FAILURE() << "oracle gave a non-number: " << w;
    v.push_back(d);
  }
  return v;
}

// Result lines of the oracle in `mode`, one per input line.
inline testing::AssertionResult Run(const std::string& mode, const std::vector<std::string>& cases,
                                    std::vector<std::string>& results) {
  QTemporaryDir dir;
  if (!dir.isValid()) return testing::AssertionFailure() << "no temporary folder";
  std::filesystem::path base = dir.path().toStdString();
  std::string in = (base / "cases.txt").string(), out = (base / "results.txt").string();
  {
    std::ofstream f(in);
    for (const auto& c : cases) f << c << '\n';
  }
  const ScriptResult r = RunTestScript("numeric_oracle.py", {mode, in, out});
  if (r.exitCode != 0) return testing::AssertionFailure() << "oracle " << mode << " failed:\n" << r.output;
  results.clear();
  std::ifstream f(out);
  for (std::string line; std::getline(f, line);) results.push_back(line);
  if (results.size() != cases.size())
    return testing::AssertionFailure() << "oracle gave " << results.size() << " results for " << cases.size()
                                       << " cases";
  return testing::AssertionSuccess();
}

}  // namespace oracle
