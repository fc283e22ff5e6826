#pragma once
// The frame shared by the routines that take trace positions from outside
// files (geometry tables, GPS files, borehole and topography files): the
// profile's header, per-trace value tables, one rewrite pass over the trace
// file, the "gps" comment markers and the gap interpolation afterwards.
//
// A rewrite writes every record into a scratch file beside the trace file and
// renames it over the trace file only when every record was written, so a
// failed run leaves the profile as it was. Samples and the header bytes a
// routine has no business with pass bit for bit.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "state/TraceBuffers.h"

// A table entry not given by the file.
constexpr double kUnsetPosition = 1e-10;
inline bool IsSetPosition(double v) { return std::fabs(v - kUnsetPosition) > 1e-15; }

// One value per trace for each header field a routine may set (trace i at
// [i], i = 1..Count), preset unset, and a "gps" marker request per trace.
struct TracePositionTables {
  std::vector<double> Distance, ShotX, ShotY, ReceiverX, ReceiverY, ShotZ, ReceiverZ, TimeCollect;
  std::vector<uint8_t> MarkerRequest;
  int32_t Count = 0;
  // Set by the GPS readers: a fix given without a height (an RMC sentence, a
  // table without its height column) has none, so the gap interpolation
  // takes no elevation from it. Off, a position without a height leaves the
  // trace's own elevation, which counts like any other (a geometry table's
  // short line).
  bool FixesWithoutHeight = false;

  // False, after "not enough memory", when the tables cannot be had.
  bool Allocate(int32_t Traces);
  bool Holds(int32_t Trace) const { return Trace >= 1 && Trace <= Count; }
  bool AnyMarkerRequest() const;
  // Whether some trace got a distance or a shot position.
  bool AnyPosition() const;
};

// A GPS file that gives no trace a position: "no gps position found within
// GPS ASCII-file " + the name (error box, Abort); false.
bool RefuseGpsFileWithoutPosition(const std::string& GpsFileName);

// The lines of a position file left out because a number they need is
// missing or does not convert. A value read as 0 (or as the line before's)
// instead would place a trace, and every trace interpolated from it,
// anywhere; so the line is not used and one warning after the file names it:
// Caption + " " + name + ": line 15 not used - a number is missing or cannot
// be read" (several lines listed, beyond ten counted).
class UnusedLines {
 public:
  // "GPS ASCII-file", "topography file", "borehole file".
  explicit UnusedLines(std::string Caption) : caption_(std::move(Caption)) {}
  // LineNumber counts the lines of the file from 1.
  void Add(int64_t LineNumber) { lines_.push_back(LineNumber); }
  bool Any() const { return !lines_.empty(); }
  void Report(const std::string& FileName) const;

 private:
  std::string caption_;
  std::vector<int64_t> lines_;
};

// The header of DataFileName (HeaderFileName, InputHeaderFileName) into the
// current profile without its plot settings. False when it could not be read
// (the header reader has said why).
bool ReadProfileHeaderOf(const std::string& DataFileName);

// True when "update from GPS ASCII-file" of the global settings is on.
bool GpsMarkerUpdateOn();

// The marker code of the text "gps" from the comment file.
int16_t GpsCommentMarkerCode();

// Rewrites the trace headers of DataFileName, whose header is the current
// profile. Begin runs when both files are open and before the first record
// (false ends the run); Change gets each header (trace 1..NumberOfTraces,
// fields the record layout lacks at 0). No program-wide file name is changed,
// so a caller's output name survives the rewrite. False, with the message shown,
// when a file could not be opened, read or written; the trace file is then
// unchanged and TraceWriteError tells a failed write.
bool RewriteProfileTraceHeaders(const std::string& DataFileName,
                                const std::function<void(int32_t Trace, TTraceHeaderRecord& Header)>& Change,
                                const std::function<bool()>& Begin = {});

// Writes every set table entry into its trace (a set receiver y also sets the
// CMP point), the "gps" marker where requested while GpsMarkerUpdateOn, and
// with GapInterpolation flags the traces given a distance for the gap
// interpolation that follows, which fills the others. Failed when a record
// was not written or the interpolation failed.
void WritePositionTables(bool& Failed, const std::string& DataFileName, const TracePositionTables& Tables,
                         bool GapInterpolation);

// Visits the header of every trace (1..NumberOfTraces) of DataFileName,
// fields the record layout lacks at 0. False, with the message shown, when
// the file cannot be opened or read whole.
bool ScanProfileTraceHeaders(const std::string& DataFileName,
                             const std::function<void(int32_t Trace, const TTraceHeaderRecord& Header)>& Visit);

// The traces (in order, at most Limit) whose marker is not 0, or with
// GpsMarksOnly whose marker's comment text, upper-cased, is "GPS". False when
// the profile could not be read (message shown).
bool ListMarkedTraces(const std::string& DataFileName, bool GpsMarksOnly, size_t Limit,
                      std::vector<int32_t>& Traces);

// Neighbours of V in Values sorted ascending (equal values allowed), as a
// scan over all values that keeps the earlier of equally near ones finds
// them; -1 when there is none.
// The first index of the largest value <= V, or of a smaller one whose
// difference V - value rounds to the same.
inline int64_t LastIndexAtOrBelow(std::span<const double> Values, double V) {
  if (std::isnan(V)) return -1;
  const auto up = std::upper_bound(Values.begin(), Values.end(), V);
  if (up == Values.begin()) return -1;
  int64_t k = std::lower_bound(Values.begin(), up, *(up - 1)) - Values.begin();
  while (k > 0 && V - Values[size_t(k - 1)] == V - Values[size_t(k)]) --k;
  return k;
}
// The first index of the smallest value > V.
inline int64_t FirstIndexAbove(std::span<const double> Values, double V) {
  if (std::isnan(V)) return -1;
  const auto up = std::upper_bound(Values.begin(), Values.end(), V);
  return up == Values.end() ? -1 : up - Values.begin();
}
// The first index of the smallest value >= V.
inline int64_t FirstIndexAtOrAbove(std::span<const double> Values, double V) {
  if (std::isnan(V)) return -1;
  const auto low = std::lower_bound(Values.begin(), Values.end(), V);
  return low == Values.end() ? -1 : low - Values.begin();
}
