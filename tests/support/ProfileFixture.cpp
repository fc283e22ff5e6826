/*
 * Writes trace files with the program's own record writer and then patches the bytes that writer
 * would not produce: samples that are not finite, and header reals in full double precision. The
 * data passes through the global Profile, TraceData and CurrentTraceHeader, so traces come first
 * and the header after them, from the counts they left in Profile. ProfileFixture supplies the
 * temporary folder and removes it at the end.
 */
#include "support/ProfileFixture.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "core/TraceFile.h"
#include "core/TraceHeaderReset.h"
#include "state/DisplaySettings.h"
#include "state/ProfileState.h"

namespace vtest {

// Builds the value from its highest byte down, so the result does not depend on the machine's byte
// order. The zeroed buffer makes a missing file read as 0 too.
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

void PutHeaderReal(const std::filesystem::path& header, std::streamoff offset, double value) {
  uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  unsigned char bytes[8];
  for (int b = 0; b < 8; ++b) bytes[b] = static_cast<unsigned char>(bits >> (8 * b));
  // Opening for both reading and writing keeps the rest of the header; output alone would truncate
  // it. A missing file is not created and fails the assertion.
  std::fstream out(header, std::ios::binary | std::ios::in | std::ios::out);
  out.seekp(offset);
  out.write(reinterpret_cast<const char*>(bytes), 8);
  ASSERT_TRUE(out.good()) << header;
}

void WriteEverydayLine(const std::filesystem::path& Data, HeaderFiller Header) {
  const ProfileState profileBefore = Profile;
  const std::string plotModeBefore = Plot.PlotMode;
  TraceFileOptions o;
  o.formatCode = 3;
  o.traceCount = 22;
  o.sampleCount = 64;
  o.distanceIncrement = 0.05;
  // Gives whole numbers from -11 to 11, which a float holds exactly: trace 1, sample 1 is 10 - 11
  // = -1.
  o.sample = [](int t, int s) { return float((t * 7 + s * 3) % 23) - 11; };
  o.header = std::move(Header);
  ASSERT_TRUE(WriteProfileTraces(Data, o)) << Data;
  Profile.TraceIncrement = 0.05f;
  Profile.TimeIncrement = 0.2f;
  Profile.TimeRange = 12.6f;
  // The end follows from the counts: 21 steps of 0.05 between 22 traces give 1.05, as 63 steps of
  // 0.2 give the time range 12.6. A change to either count or increment needs these values and the
  // typed ones below changed too.
  Profile.StartX = 0, Profile.EndX = 1.05;
  Profile.ProfileStart = 0, Profile.ProfileEnd = 1.05;
  Profile.ProfileDirectionAxis = "X", Profile.ProfileConstantAxis = "Y";
  Profile.DistanceDimension = "METER", Profile.TimeDimension = "NS";
  Profile.NominalFrequency = 400;
  Profile.LineNumber = 5;
  Profile.InputValueScaling = 1, Profile.MultiChannelNumber = 1, Profile.FileNameFactor = 1;
  Plot.PlotMode.clear();
  Files.OutputHeaderFileName = HeaderFileNameFromDataName(Data.string());
  const bool written = WriteParameterFile(false);
  // Restored ahead of the assertion, which leaves the function when the header could not be
  // written.
  Profile = profileBefore;
  Plot.PlotMode = plotModeBefore;
  ASSERT_TRUE(written) << Data;
  const std::filesystem::path header = HeaderFileNameFromDataName(Data.string());
  // Trace and time increment, time range and the end of the line.
  const std::pair<std::streamoff, double> typed[] = {{492, 0.05}, {500, 0.2}, {508, 12.6}, {572, 1.05}};
  // Has to follow WriteParameterFile, whose singles these doubles replace.
  for (const auto& [offset, value] : typed) PutHeaderReal(header, offset, value);
}

bool WriteProfileTraces(const std::filesystem::path& file, const TraceFileOptions& options) {
  Profile.DataFormatCode = options.formatCode;
  // The count is kept in 16 bits, so sampleCount must not exceed 65535.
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
    // Runs after the defaults so that it can override them. The writer still gets the sample count
    // from the options, whatever the filler puts in SampleCount.
    if (options.header) options.header(t, CurrentTraceHeader);
    for (int s = 1; s <= options.sampleCount; ++s) {
      data[size_t(s)] = options.sample ? options.sample(t, s) : 0.0f;
      // Notes the byte position for the patch below. Traces and samples count from 1, so sample 3
      // of trace 2 lies at recordSize + firstSample + 8.
      if (single && !std::isfinite(data[size_t(s)]))
        stored.emplace_back(int64_t(t - 1) * recordSize + firstSample + 4 * int64_t(s - 1), data[size_t(s)]);
    }
    WriteTraceRecord(f, data, CurrentTraceHeader, options.sampleCount, file.string(), recordSize, failed);
  }
  // The record file is closed before a second stream opens the same file, so the patches land on
  // finished records and are not overwritten.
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
  // mkdtemp replaces the X's in the string itself, so pattern then holds the real path. On failure
  // root_ stays empty, which the destructor checks before it removes anything.
  if (!mkdtemp(pattern.data())) {
    ADD_FAILURE() << "cannot create a temporary project folder";
    return;
  }
  root_ = pattern;
  std::filesystem::create_directories(rawData());
  std::filesystem::create_directories(procData());
}

ProfileFixture::~ProfileFixture() {
  // The error code keeps remove_all from throwing out of a destructor.
  std::error_code ec;
  if (!root_.empty()) std::filesystem::remove_all(root_, ec);
}

// The directories stay set after the fixture is gone; nothing here puts the earlier ones back.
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
