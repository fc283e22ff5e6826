#pragma once
// Shared by the processing tests: the Python oracles and a small profile in a
// temporary project made the current profile.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>
#include <memory>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "core/NumericOracle.h"
#include "core/TraceFile.h"
#include "state/GlobalSettings.h"
#include "state/ProfileState.h"
#include "support/ProfileFixture.h"
#include "support/PythonScript.h"

namespace ptest {

// Result lines of tests/scripts/<script> in `mode`, one per case line.
inline testing::AssertionResult RunOracle(const std::string& script, const std::string& mode,
                                          const std::vector<std::string>& cases, std::vector<std::string>& results) {
  QTemporaryDir dir;
  if (!dir.isValid()) return testing::AssertionFailure() << "no temporary folder";
  const std::filesystem::path base = dir.path().toStdString();
  const std::string in = (base / "cases.txt").string(), out = (base / "results.txt").string();
  {
    std::ofstream f(in);
    for (const auto& c : cases) f << c << '\n';
  }
  const ScriptResult r = RunTestScript(script, {mode, in, out});
  if (r.exitCode != 0) return testing::AssertionFailure() << script << " " << mode << " failed:\n" << r.output;
  results.clear();
  std::ifstream f(out);
  for (std::string line; std::getline(f, line);) results.push_back(line);
  if (results.size() != cases.size())
    return testing::AssertionFailure() << script << " gave " << results.size() << " results for " << cases.size();
  return testing::AssertionSuccess();
}

// A trace buffer holding x (x[0] unused, samples from 1), zeros behind.
inline std::unique_ptr<FilterArray> Buffer(const std::vector<float>& x) {
  auto b = std::make_unique<FilterArray>();
  b->fill(0);
  std::copy(x.begin(), x.begin() + std::min(x.size(), b->size()), b->begin());
  return b;
}

// Samples first..last of a trace buffer.
inline std::vector<double> Range(const FilterArray& a, int first, int last) {
  return std::vector<double>(a.begin() + first, a.begin() + last + 1);
}

// Largest |a[i] - b[i]| relative to the largest |b[i]|.
inline double RelativeError(const std::vector<double>& a, const std::vector<double>& b) {
  double e = 0, m = 0;
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
    e = std::max(e, std::fabs(a[i] - b[i]));
    m = std::max(m, std::fabs(b[i]));
  }
  return m > 0 ? e / m : e;
}

// A raw profile ROHDATA/<base>.DAT with its header, made the current input
// (DataFileNames[1], the header variables, ProjectDirectory).
inline std::filesystem::path MakeCurrentProfile(const vtest::ProfileFixture& project, const std::string& base,
                                                const vtest::TraceFileOptions& options, float timeIncrement = 0.5f,
                                                const std::string& timeUnit = "ns") {
  project.MakeCurrentProject();
  GlobalSettings.CheckDiskSpaceSetting = 0;
  const std::filesystem::path data = project.WriteRawTraces(base, options);
  Profile.TimeIncrement = timeIncrement;
  Profile.TraceIncrement = 0.1f;
  Profile.StartTime = 0;
  Profile.TimeDimension = timeUnit;
  Profile.DistanceDimension = "METER";
  Profile.ProfileStart = 0;
  Files.DataFileNames[1] = data.string();
  Files.OutputHeaderFileName = HeaderFileNameFromDataName(data.string());
  WriteParameterFile(false);
  return data;
}

struct Output {
  int32_t traces = 0, samples = 0, format = -1;
  float timeIncrement = 0, traceIncrement = 0;
  double startTime = 0;
  std::string timeUnit;
  TProcessingFlow history{};
  std::vector<std::vector<float>> data;   // [trace][sample 1..n at 0..n-1]
  std::vector<int32_t> traceNumbers;
  std::vector<TTraceHeaderRecord> headers;
};

// Reads a processed profile back; the current profile state is saved around it.
inline Output ReadOutput(const std::string& dataName) {
  const ProfileState savedProfile = Profile;
  const ProfileFileNames savedFiles = Files;
  Output out;
  Files.HeaderFileName = HeaderFileNameFromDataName(dataName);
  ReadParameterFile(1, 1, 0);
  out.traces = Profile.NumberOfTraces;
  out.samples = Profile.NumberOfSamples;
  out.format = Profile.DataFormatCode;
  out.timeIncrement = Profile.TimeIncrement;
  out.traceIncrement = Profile.TraceIncrement;
  out.startTime = Profile.StartTime;
  out.timeUnit = Profile.TimeDimension;
  out.history = Profile.HeaderProcessingFlow;
  int32_t size = 0;
  TraceRecordSize(size);
  RecordFile f;
  if (f.Open(dataName, size, RecordFileMode::Read)) {
    auto buffer = std::make_unique<FilterArray>();
    while (ReadTraceRecord(f, *buffer, out.samples)) {
      out.data.emplace_back(buffer->begin() + 1, buffer->begin() + 1 + out.samples);
      out.traceNumbers.push_back(CurrentTraceHeader.TraceNumber);
      out.headers.push_back(CurrentTraceHeader);
    }
  }
  Profile = savedProfile;
  Files = savedFiles;
  return out;
}

}  // namespace ptest
