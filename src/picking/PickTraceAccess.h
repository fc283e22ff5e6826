#pragma once
// Reading single traces of the current profile's data file for the pick
// routines, and the sample and distance rules they share.
#include <cstdint>
#include <string>

#include "core/TraceFile.h"
#include "state/PickState.h"

class PickTraceFile {
 public:
  // Opens the data file of the current profile; false after the core's
  // message when it cannot be opened or is shorter than its header promises.
  bool Open(const std::string& FileName);
  // Trace (1-based) into CurrentTraceHeader and TraceData; false, with the
  // buffers as they were, for a trace outside the profile or a failed read.
  bool Read(int32_t Trace);
  void Close() { file_.Close(); }
  RecordFile& File() { return file_; }

 private:
  RecordFile file_;
};

// round((t - StartTime) / TimeIncrement) + 1 within 1..NumberOfSamples; 1
// while the time increment is 0.
int32_t SampleOfTime(double Time);
// (k - 1) * TimeIncrement + StartTime.
double TimeOfSample(int32_t Sample);
// Distance of trace k whose header CurrentTraceHeader holds: the header's
// distance with UseTraceHeaderDistances, else the equidistant position.
double DistanceOfReadTrace(int32_t Trace);
// The coordinates of CurrentTraceHeader into a pick.
void TakeTraceCoordinates(TPickRecord& Pick);
