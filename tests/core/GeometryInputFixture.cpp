/*
 * Sets up and tears down the state that geometry-input tests run in, and supplies the test doubles
 * and file helpers they use. SetUp resets the program state, makes a temporary project current and
 * installs the two doubles as services. A test then writes a profile and its tables, runs a
 * routine, and reads the result back as headers or raw bytes. Much passes through globals:
 * WriteProfile sets the header names in Files, and Headers depends on Profile still describing the
 * file it reads.
 */
#include "GeometryInputFixture.h"

#include <cstdio>
#include <fstream>
#include <iterator>

#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "core/TraceFile.h"
#include "state/GeometryState.h"
#include "state/ProfileState.h"
#include "state/ProgramState.h"
#include "support/PythonScript.h"

namespace gtest_core {

// Within a trace the values rise in steps of three samples: trace 2 gives 200, 200, 200, 203, and
// sample 5 is 205 - 2 = 203. All are whole numbers that a float holds exactly.
float DefaultSample(int trace, int sample) { return float(trace * 100 + sample) - float(sample % 3); }

std::string WithNmeaChecksum(const std::string& sentence) {
  unsigned sum = 0;
  // The checksum is the XOR of the characters behind the "$", hence the start at 1. It stays
  // within one byte, so two hex digits are enough.
  for (size_t i = 1; i < sentence.size(); ++i) sum ^= static_cast<unsigned char>(sentence[i]);
  char tail[8];
  std::snprintf(tail, sizeof tail, "*%02X", sum);
  return sentence + tail;
}

// An ordinary profile numbers its first trace 1, so trace 1 also shows up here when no flags were
// written.
std::vector<int> FlaggedTraces(const std::vector<TTraceHeaderRecord>& headers) {
  std::vector<int> traces;
  for (size_t k = 0; k < headers.size(); ++k)
    if (headers[k].TraceNumber == 1) traces.push_back(int(k + 1));
  return traces;
}

void InterpolationDouble::InterpolateTraceHeaderCoordinates(const std::string& FileName, bool PresetFlags,
                                                            bool DataTest, bool PositionTest, bool& Error,
                                                            int32_t Mode,
                                                            const std::vector<uint8_t>& WithoutElevation) {
  // The option is a global that may change after the call, so its value is kept now. The call is
  // recorded before the failure is reported and counts either way.
  calls.push_back(
      {FileName, PresetFlags, DataTest, PositionTest, Mode, TraceHeaderOptions.IgnoreTimeCollect, WithoutElevation});
  Error = fail;
}

bool CommentMarkerDouble::AppendCommentMarkers(std::string& Text, int32_t& Code, const std::string&) {
  ++calls;
  size_t k = 0;
  while (k < texts.size() && texts[k] != Text) ++k;
  if (k == texts.size()) texts.push_back(Text);
  // The first text gets 101 and the second 102; a repeated text gets its old code again, though
  // calls still goes up.
  Code = int32_t(101 + k);
  return true;
}

void GeometryInputTest::SetUp() {
  ResetProgramState();
  project.MakeCurrentProject();
  std::filesystem::create_directories(project.root() / "ASCII");
  SetPositionInterpolationService(&interpolation);
  SetCommentMarkerService(&markers);
}

// The services point at members of this fixture, so they are withdrawn before those members are
// destroyed.
void GeometryInputTest::TearDown() {
  SetPositionInterpolationService(nullptr);
  SetCommentMarkerService(nullptr);
  ResetProgramState();
}

std::string GeometryInputTest::WriteProfile(const std::string& name, int traces, vtest::HeaderFiller header,
                                            int formatCode, int samples) {
  vtest::TraceFileOptions o;
  o.formatCode = formatCode;
  o.traceCount = traces;
  o.sampleCount = samples;
  o.header = std::move(header);
  o.sample = DefaultSample;
  const std::string data = project.WriteRawTraces(name, o).string();
  Files.HeaderFileName = Files.InputHeaderFileName = Files.OutputHeaderFileName = HeaderFileNameFromDataName(data);
  WriteParameterFile(false);
  return data;
}

std::string GeometryInputTest::WriteText(const std::string& name, const std::string& content) const {
  const std::filesystem::path path = project.root() / "ASCII" / name;
  std::ofstream(path, std::ios::binary) << content;
  return path.string();
}

std::vector<TTraceHeaderRecord> GeometryInputTest::Headers(const std::string& dataFile) const {
  // The record length follows from the current Profile, so a file of another format or sample
  // count would be read at the wrong boundaries.
  int32_t size = 0;
  TraceRecordSize(size);
  RecordFile f;
  std::vector<TTraceHeaderRecord> headers;
  if (!f.Open(dataFile, size, RecordFileMode::Read)) {
    ADD_FAILURE() << "cannot open " << dataFile;
    return headers;
  }
  const int64_t n = LargeFileSize(f);
  for (int64_t k = 0; k < n; ++k) {
    // Layouts without a collect time do not fill this field, and the shared header would otherwise
    // carry over the value of an earlier read.
    CurrentTraceHeader.TimeCollect = 0;
    // A failed read ends the list early without a test failure; callers notice by the size.
    if (!ReadTraceRecord(f, TraceData, Profile.NumberOfSamples)) break;
    headers.push_back(CurrentTraceHeader);
  }
  return headers;
}

std::string GeometryInputTest::Bytes(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  // Stream buffer iterators keep whitespace and line ends. A file that cannot be opened gives an
  // empty string, so two missing files compare equal.
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string GeometryInputTest::WriteJson(const std::string& name, const QJsonDocument& document) const {
  const std::string path = (project.root() / name).string();
  // The temporary stream closes at the end of this statement, so the file is complete before a
  // script opens it.
  std::ofstream(path, std::ios::binary) << document.toJson().toStdString();
  return path;
}

::testing::AssertionResult GeometryInputTest::PositionOracle(const std::vector<std::string>& Args) {
  const ScriptResult r = RunTestScript("gps_position_oracle.py", Args);
  if (r.exitCode == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "oracle exit " << r.exitCode << ":\n" << r.output;
}

}  // namespace gtest_core
