#pragma once
// The geometry of a freshly converted profile: the header coordinates its data
// type needs, the receiver range of split single-shot lines, and trace
// coordinates from the GPS, geometry or coordinate file beside the recording.
#include <cstdint>
#include <string>
#include <vector>

void ApplyImportProfileGeometry(bool ShotFromZ);
void ResetImportProfileGeometry(bool TakeIncrement);
// TraceNumber counts the traces of the output file from 1; reads the shot and
// receiver coordinates of CurrentTraceHeader.
void ExtendReceiverCoordinateRange(int32_t TraceNumber);
void UpdateTraceHeadersFromGps();

// A file tried for the trace-header update: its name and the kind argument of
// the reader.
struct GpsFileCandidate {
  std::string FileName;
  int32_t Kind = 0;
};
// The files tried for item `Item` of "update traceheaders", in order, for the
// recording BaseName (upper-cased, extension removed) in Folder; the first
// one that exists is used, else the last.
std::vector<GpsFileCandidate> GpsFileCandidates(int32_t Item, const std::string& Folder,
                                                const std::string& BaseName);
