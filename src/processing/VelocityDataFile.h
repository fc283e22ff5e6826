#pragma once
// 2D velocity data files: profiles whose samples are velocities (or relative
// permittivities), written from a velocity model over the current profile
// and read by the migrations and the time-depth conversion as one velocity
// function per trace position.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/TraceFile.h"
#include "state/ProfileState.h"

// The header values of a velocity data file a run keeps.
struct VelocityDataFileHeader {
  int32_t Traces = 0, Samples = 0;
  double Start = 0, StartTime = 0, TraceIncrement = 0, TimeIncrement = 0;
  int32_t Format = 0, RecordSize = 0;
  std::string TimeUnit;
  // Samples on a depth axis: StartTime and TimeIncrement are a start depth
  // and a depth increment.
  bool DepthSampled() const { return TimeUnit == "METER"; }
};

// The header of profile DataName (header name from the data name) into
// Header, leaving the current-profile state as it was. False when it cannot
// be read.
bool ReadOtherProfileHeader(const std::string& DataName, ProfileState& Header);

// A velocity data file read trace by trace during a run.
class VelocityDataFile {
 public:
  // Reads the header and opens the file; false (nothing shown) when either
  // fails or the file holds fewer traces than its header says.
  bool Open(const std::string& DataName);
  const VelocityDataFileHeader& Header() const { return header_; }

  // V[1..Samples] := trace k (from 1) as stored; false when it cannot be read.
  bool ReadTrace(int32_t k, std::vector<float>& V);
  // V[1..Samples] := the trace nearest to Position (trace rnd((Position -
  // Start) / TraceIncrement) + 1 within the file) as average velocities in
  // the file's velocity unit: relative permittivities (first value >= 1 on an
  // "ns" or "ps" profile) become 0.3 / sqrt(value), interval velocities
  // (Source 3) running averages from the top, and a depth-sampled file is
  // moved onto the input's time axis (InputStartTime, InputTimeIncrement), f
  // the velocity factor of the profile. CurrentTraceHeader is kept. False
  // when the trace cannot be read. DepthToTime false (a depth migration)
  // keeps a depth-sampled file on its depths, its layers averaged by
  // sample as for a time-sampled one.
  bool TraceAt(double Position, int32_t Source, double f, std::vector<float>& V, bool DepthToTime = true);
  // The value of V for time t: V[rnd((t - start) / increment) + 1] within
  // 1..Samples, on the input's time axis for a depth-sampled file.
  float AtTime(const std::vector<float>& V, double t) const;

 private:
  std::string name_;
  VelocityDataFileHeader header_;
  std::vector<uint8_t> record_;
  RecordFile file_;
  std::unique_ptr<FilterArray> buffer_;
};

// The velocity data file of a step as its Start leaves it: a file the run
// cannot read ends the step with "error during reading velocity file " +
// name (error, OK) and Stop set, before any output exists.
bool OpenStepVelocityFile(VelocityDataFile& File, const std::string& DataName, bool& Stop);

// Writes the velocity data file FileName over the traces and samples of the
// current profile (data format 1), from the 2D velocity model list (Source
// 0, average or interval velocities) or the adaptation objects (Source 1);
// any other source writes zeros. UseInputFile: DataFileNames[1] gives the
// trace headers (and, with UseTraceHeaderDistances, the positions).
// DepthFlag: the model rows are matched through depths. The stop flag is
// Flags.CancelFlag. The current profile's display settings are kept.
void GenerateVelocityFile(const std::string& FileName, int32_t Source, bool UseInputFile, bool DepthFlag,
                          bool AverageVelocity);
