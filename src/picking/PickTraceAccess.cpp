/*
 * Reads one trace at a time into the shared CurrentTraceHeader, from which TakeTraceCoordinates
 * and, with header distances on, DistanceOfReadTrace then take their values. A successful Open and
 * Read must therefore come before them.
 */
#include <algorithm>
#include <cmath>

#include "picking/PickTraceAccess.h"
#include "picking/PickList.h"
#include "state/DisplaySettings.h"
#include "state/PickState.h"
#include "state/ProfileState.h"
#include "state/TraceBuffers.h"

bool PickTraceFile::Open(const std::string& FileName) {
  if (FileName.empty()) return false;
  return OpenTraceFileForReading(file_, FileName);
}

bool PickTraceFile::Read(int32_t Trace) {
  if (!file_.IsOpen() || Trace < 1 || Trace > Profile.NumberOfTraces) return false;
  // Records count from 0, traces from 1.
  LargeSeek(file_, Trace - 1);
  if (file_.IoResult != 0) return false;
  return ReadTraceRecord(file_, TraceData, Profile.NumberOfSamples);
}

int32_t SampleOfTime(double Time) {
  const int32_t n = std::max<int32_t>(Profile.NumberOfSamples, 1);
  if (Profile.TimeIncrement == 0) return 1;
  // With StartTime 0 and increment 2, time 5 gives 2.5, which rounds to the even 2, so sample 3.
  const double k = std::nearbyint((Time - Profile.StartTime) / double(Profile.TimeIncrement)) + 1;
  // Negated so that NaN also ends here, before the integer cast.
  if (!(k >= 1)) return 1;
  return k > n ? n : int32_t(k);
}

double TimeOfSample(int32_t Sample) { return double(Sample - 1) * double(Profile.TimeIncrement) + Profile.StartTime; }

double DistanceOfReadTrace(int32_t Trace) {
  return Plot.UseTraceHeaderDistances ? CurrentTraceHeader.Distance : EquidistantTraceDistance(Trace);
}

void TakeTraceCoordinates(TPickRecord& Pick) {
  const TTraceHeaderRecord& h = CurrentTraceHeader;
  Pick.ShotX = h.ShotX;
  Pick.ShotY = h.ShotY;
  Pick.ShotZ = h.ShotZ;
  Pick.ReceiverX = h.ReceiverX;
  Pick.ReceiverY = h.ReceiverY;
  Pick.ReceiverZ = h.ReceiverZ;
}
