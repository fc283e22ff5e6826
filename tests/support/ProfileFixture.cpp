#include "support/ProfileFixture.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <utility>
#include <vector>

#include "core/TraceFile.h"
#include "core/TraceHeaderReset.h"
#include "state/ProfileState.h"

namespace vtest {

double HeaderReal(const std::filesystem::path& header, std::streamoff offset) {
  std::ifstream in(header, std::ios::binary);
  in.seekg(offset);
  unsigned char bytes[8] = {};
  in.read(reinterpret_cast<char*>(bytes), 8);
  uint64_t bits = 0;
  for (int b = 7; b >= 0; --b) bits = bits << 8 | bytes[b];
  double value = 0;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

bool WriteProfileTraces(const std::filesystem::path& file, const TraceFileOptions& options) {
  Profile.DataFormatCode = options.formatCode;
  Profile.NumberOfSamples = uint16_t(options.sampleCount);
  Profile.NumberOfTraces = options.traceCount;
  int32_t recordSize = 0;
  TraceRecordSize(recordSize);
  RecordFile f;
  if (!f.Open(file.string(), recordSize, RecordFileMode::Create)) return false;
  FilterArray& data = TraceData;
  bool failed = false;
  // Samples that are no number, which WriteTraceRecord writes as 0, go in
  // as given where the layout holds them: as a file made elsewhere has them.
  const bool single = options.formatCode == 1 || options.formatCode == 3;
  const int64_t firstSample = TraceHeaderBytesFor(options.formatCode);
  std::vector<std::pair<int64_t, float>> stored;
  for (int t = 1; t <= options.traceCount && !failed; ++t) {
    ClearCurrentTraceHeader();
    CurrentTraceHeader.TraceNumber = t;
    CurrentTraceHeader.SampleCount = options.sampleCount;
    CurrentTraceHeader.Distance = (t - 1) * options.distanceIncrement;
    if (options.header) options.header(t, CurrentTraceHeader);
    for (int s = 1; s <= options.sampleCount; ++s) {
      data[size_t(s)] = options.sample ? options.sample(t, s) : 0.0f;
      if (single && !std::isfinite(data[size_t(s)]))
        stored.emplace_back(int64_t(t - 1) * recordSize + firstSample + 4 * int64_t(s - 1), data[size_t(s)]);
    }
    WriteTraceRecord(f, data, CurrentTraceHeader, options.sampleCount, file.string(), recordSize, failed);
  }
  f.Close();
  if (failed || f.IoResult != 0) return false;
  std::fstream patch(file, std::ios::binary | std::ios::in | std::ios::out);
  for (const auto& [at, v] : stored) {
    uint32_t bits = 0;
    std::memcpy(&bits, &v, 4);
    const char bytes[4] = {char(bits), char(bits >> 8), char(bits >> 16), char(bits >> 24)};
    patch.seekp(at);
    patch.write(bytes, 4);
  }
  return bool(patch);
}

ProfileFixture::ProfileFixture() {
  std::string pattern = (std::filesystem::temp_directory_path() / "vorlen-test-XXXXXX").string();
  if (!mkdtemp(pattern.data())) {
    ADD_FAILURE() << "cannot create a temporary project folder";
    return;
  }
  root_ = pattern;
  std::filesystem::create_directories(rawData());
  std::filesystem::create_directories(procData());
}

ProfileFixture::~ProfileFixture() {
  std::error_code ec;
  if (!root_.empty()) std::filesystem::remove_all(root_, ec);
}

void ProfileFixture::MakeCurrentProject() const {
  Dirs.ProjectDirectory = root_.string();
  Dirs.RawDataDirectory = rawData().string();
  Dirs.ProcDataDirectory = procData().string();
}

std::filesystem::path ProfileFixture::WriteRawTraces(const std::string& baseName, const TraceFileOptions& options) const {
  std::filesystem::path file = rawData() / (baseName + ".DAT");
  EXPECT_TRUE(WriteProfileTraces(file, options)) << file;
  return file;
}

}  // namespace vtest
