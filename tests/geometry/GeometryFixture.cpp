/*
 * Builds a temporary project for each test, writes small profiles into it and reads back what a
 * run left there. The tests and the program share global state, so it is reset before and after
 * each test. Writing a profile also makes it the current one, and reading headers relies on that
 * state for the record size.
 */
#include "GeometryFixture.h"

#include <fstream>
#include <iterator>

#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "core/TraceFile.h"
#include "geometry/HeaderRewrite.h"
#include "state/ProfileState.h"
#include "state/ProgramState.h"

namespace gtest_geometry {

// Gives each trace and sample its own value, partly with a fraction: trace 2, sample 4 is 204 -
// 0.25 * (4 % 3) = 203.75.
float DefaultSample(int trace, int sample) { return float(trace * 100 + sample) - 0.25f * float(sample % 3); }

void GeometryTest::SetUp() {
  ResetProgramState();
  project.MakeCurrentProject();
  Dirs.SettingsDirectory = (project.root() / "settings folder").string();
  std::filesystem::create_directories(Dirs.SettingsDirectory);
}

void GeometryTest::TearDown() { ResetProgramState(); }

std::string GeometryTest::WriteProfile(const std::string& name, int traces, vtest::HeaderFiller header, int formatCode,
                                       int samples, vtest::SampleGenerator sample) {
  vtest::TraceFileOptions o;
  o.formatCode = formatCode;
  o.traceCount = traces;
  o.sampleCount = samples;
  o.header = std::move(header);
  o.sample = sample ? std::move(sample) : vtest::SampleGenerator(DefaultSample);
  const std::string data = project.WriteRawTraces(name, o).string();
  Files.DataFileNames[1] = data;
  // The names must be set before WriteParameterFile, which takes the target and the values from
  // the global state.
  Files.HeaderFileName = Files.InputHeaderFileName = Files.OutputHeaderFileName = HeaderFileNameFromDataName(data);
  WriteParameterFile(false);
  return data;
}

std::vector<TTraceHeaderRecord> GeometryTest::Headers(const std::string& dataFile) const {
  RecordFile f;
  int32_t size = 0;
  TraceRecordSize(size);
  std::vector<TTraceHeaderRecord> headers;
  if (!f.Open(dataFile, size, RecordFileMode::Read)) {
    ADD_FAILURE() << "cannot open " << dataFile;
    return headers;
  }
  EXPECT_TRUE(ReadAllTraceHeaders(f, LargeFileSize(f), headers));
  return headers;
}

std::string GeometryTest::Bytes(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace gtest_geometry
