#pragma once
// Small profiles in a temporary project folder for tests.
#include <filesystem>
#include <functional>
#include <ios>
#include <string>

#include "core/TraceRecord.h"

namespace vtest {

// Sample value of trace t (1-based) at sample s (1-based).
using SampleGenerator = std::function<float(int trace, int sample)>;
// Adjusts the header of trace t after the defaults are set.
using HeaderFiller = std::function<void(int trace, TTraceRecordWithSamples& header)>;

struct TraceFileOptions {
  int formatCode = 2;
  int traceCount = 3;
  int sampleCount = 8;
  SampleGenerator sample;        // empty: every sample 0
  HeaderFiller header;           // empty: defaults only
  double distanceIncrement = 1;  // Distance = (trace - 1) * increment
};

// Writes a trace file through WriteTraceRecord; samples that are no finite
// number, which it writes as 0, are stored as given in the float layouts.
// Sets Profile.DataFormatCode,
// NumberOfSamples and NumberOfTraces to the options first, so a header writer
// can be called afterwards for the same profile. Each trace starts from a
// cleared header with TraceNumber = trace, SampleCount = sampleCount and the
// distance above. Returns false when a record could not be written.
bool WriteProfileTraces(const std::filesystem::path& file, const TraceFileOptions& options);

// The little-endian float64 of a written header file at Offset (0 when the
// file is shorter).
double HeaderReal(const std::filesystem::path& header, std::streamoff offset);
// Stores Value there, as a header another writer made holds it (0.05 in
// double precision, not the single the program keeps).
void PutHeaderReal(const std::filesystem::path& header, std::streamoff offset, double value);

// A line as a user's header holds it: 22 traces of 64 samples along x from
// 0, 0.05 m and 0.2 ns apart, a time range of 12.6, the time unit "NS", no
// plot mode, the reals in double precision as typed (0.05, not the single
// 0.05000000074505806). Writes Data and its header; the profile and the
// plot mode are as before afterwards. Header, where given, fills each
// trace's header.
void WriteEverydayLine(const std::filesystem::path& Data, HeaderFiller Header = {});

// A project folder with ROHDATA and PROCDATA, removed with everything in it
// when the fixture goes.
class ProfileFixture {
 public:
  ProfileFixture();
  ~ProfileFixture();
  ProfileFixture(const ProfileFixture&) = delete;
  ProfileFixture& operator=(const ProfileFixture&) = delete;

  const std::filesystem::path& root() const { return root_; }
  std::filesystem::path rawData() const { return root_ / "ROHDATA"; }
  std::filesystem::path procData() const { return root_ / "PROCDATA"; }

  // Sets ProjectDirectory, RawDataDirectory and ProcDataDirectory to this folder.
  void MakeCurrentProject() const;
  // Writes ROHDATA/<baseName>.DAT and returns its path; on a write failure
  // the test fails and the path is still returned.
  std::filesystem::path WriteRawTraces(const std::string& baseName, const TraceFileOptions& options) const;

 private:
  std::filesystem::path root_;
};

}  // namespace vtest
