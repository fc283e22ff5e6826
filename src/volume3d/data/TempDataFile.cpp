/*
 * Writes one plane of a 3D array to disk as an ordinary profile, so that code for 2D profiles can
 * work on it. The header writer takes its values from the global current profile, so the function
 * saves that state, fills it with the plane's values, writes the traces and then the header, and
 * puts everything back. Only the two output names and the write error flag keep their new values.
 */
#include "volume3d/data/TempDataFile.h"

#include "core/HeaderRecord.h"
#include "core/ProfileConsistency.h"
#include "core/ScratchFile.h"
#include "core/TraceFile.h"
#include "state/TraceBuffers.h"

// Unusable requests are turned away before any global is touched. Past the saving there must be no
// early return: errors only set failed, so that the restoring at the end is reached.
bool WriteArrayToTempDataFile(const TTempDataFileRequest& Request) {
  const int32_t kind = Request.Kind;
  if (!Request.Array || kind < 1 || kind > 3 || Request.NX < 0 || Request.NY < 0) return false;
  int32_t traces = 0, samples = 0;
  float traceIncrement = 0, timeIncrement = 0, start = 0, startTime = 0;
  switch (kind) {
    case 1:
      traces = Request.NX, samples = Request.NZ, traceIncrement = Request.XIncrement;
      timeIncrement = Request.TimeIncrement, start = Request.ProfileStart, startTime = Request.StartTime;
      break;
    case 2:
      traces = Request.NY, samples = Request.NZ, traceIncrement = Request.YIncrement;
      timeIncrement = Request.TimeIncrement, start = Request.LinePosition, startTime = Request.StartTime;
      break;
    // A slice has no time axis, so y takes its place: NX 100, NY 40 and a y increment of 0.1 give
    // 100 traces of 40 samples, 0.1 apart.
    default:
      traces = Request.NX, samples = Request.NY, traceIncrement = Request.XIncrement;
      timeIncrement = Request.YIncrement, start = Request.ProfileStart, startTime = Request.LinePosition;
      break;
  }
  // Must come before the count is narrowed to 16 bits and used as an index into TraceData.
  if (samples < 1 || samples > kMaxSamples || traces < 1) return false;

  // The whole profile state comes back afterwards, whatever the header writer touches.
  const ProfileState saved = Profile;
  const TTraceRecordWithSamples savedHeader = CurrentTraceHeader;
  SaveCurrentHeaderGlobals();
  Profile.NumberOfTraces = traces;
  Profile.NumberOfSamples = uint16_t(samples);
  Profile.TraceIncrement = traceIncrement;
  Profile.TimeIncrement = timeIncrement;
  Profile.StartX = start;
  Profile.ProfileStart = start;
  Profile.StartTime = startTime;
  Profile.ProfileDirectionAxis = "X";
  Profile.ProfileConstantAxis = "Y";
  Files.OutputDataFileName = Dirs.ProjectDirectory + "/DUMMYDAT.DAT";
  Files.OutputHeaderFileName = Dirs.ProjectDirectory + "/DUMMYDAT.PAR";

  bool failed = false;
  int32_t recordSize = 0;
  TraceRecordSize(recordSize);
  ScratchRecordFile file;
  if (!file.Create(Files.OutputDataFileName, recordSize)) failed = true;
  const T3DSingleArray& a = *Request.Array;
  const size_t plane = size_t(Request.Plane - 1);
  for (int32_t t = 1; t <= traces && !failed; ++t) {
    TTraceRecordWithSamples& h = CurrentTraceHeader;
    // Clears only the header part of the record, so no field of the trace before carries over.
    static_cast<TTraceHeaderRecord&>(h) = TTraceHeaderRecord{};
    h.TraceNumber = t;
    h.SampleCount = samples;
    h.EnsembleNumber = t;
    // Distances start at 0 whatever the profile start is: at an increment of 0.05 trace 3 lies at
    // 0.1.
    const double x = double(t - 1) * traceIncrement;
    h.Distance = h.ShotX = h.ReceiverX = h.CMPX = x;
    // Every kind takes trace t from the plane; cells the array lacks are 0.
    const std::vector<float>* row = nullptr;
    // For plane 0 the unsigned index wraps to a huge value; the test of Request.Plane comes first
    // and leaves the row empty, which writes zeros.
    if (Request.Plane >= 1 && plane < a.size() && size_t(t - 1) < a[plane].size()) row = &a[plane][size_t(t - 1)];
    for (int32_t i = 1; i <= samples; ++i)
      TraceData[size_t(i)] = row && size_t(i - 1) < row->size() ? (*row)[size_t(i - 1)] : 0.0f;
    WriteTraceRecord(file, TraceData, h, samples, Files.OutputDataFileName, recordSize, failed);
  }
  ProfilePublication publication(Files.OutputDataFileName);
  // The data file is published first, and the header follows only if that worked.
  if (!failed && !file.Publish()) failed = true;
  // The picture's profile names no line: its ends are not set.
  if (!failed && !publication.WriteHeader(PublishedCheck(false))) failed = true;
  Flags.TraceWriteError = failed;

  // Copied because the restoring below can bring back the former names, while the caller needs the
  // new ones.
  const std::string dataName = Files.OutputDataFileName, headerName = Files.OutputHeaderFileName;
  RestoreCurrentHeaderGlobals();
  Profile = saved;
  CurrentTraceHeader = savedHeader;
  Files.OutputDataFileName = dataName;
  Files.OutputHeaderFileName = headerName;
  return !failed;
}
