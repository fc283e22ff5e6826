#pragma once
// A 3D file from a set of 2D lines: joined as equidistant parallel lines
// (type 0), or gridded on the x/y raster of the shared settings (type 1), or
// gridded in two passes for lines along x and along y (type 2).
#include <cstdint>
#include <string>
#include <vector>

#include "state/ProfileState.h"
#include "state/TraceBuffers.h"
#include "state/Volume3DState.h"

// The traces of one 2D line in memory, in its own sample count.
struct TLineTraces {
  int32_t SampleCount = 0;
  std::vector<TTraceHeaderRecord> Headers;
  std::vector<float> Samples;  // trace k (from 0) at k * SampleCount
  int32_t Count() const { return int32_t(Headers.size()); }
  const float* Trace(int32_t k) const { return Samples.data() + size_t(k) * size_t(SampleCount); }
};
// Reads every whole record of the line whose header is the current one.
// False after "error during reading file " + name (error, Abort) when the
// trace file cannot be opened.
bool ReadLineTraces(const std::string& DataFileName, TLineTraces& Line);
// The same line's records as stored, in one read into Block (TraceRecordSize
// bytes each); false after the same message.
bool ReadLineRecords(const std::string& DataFileName, std::vector<uint8_t>& Block, int64_t& Records);

// Asks before an existing file is replaced; true to go on.
bool ConfirmOverwrite3DFile(const std::string& DataFileName);

struct TGenerate3DRequest {
  int32_t Type = 1;                 // 0, 1 or 2
  std::vector<std::string> Lines;   // full names, in processing order
  std::string OutputDataFileName;   // <project>/ROHDATA/<name>.DAT
  float InputScaling = 1;           // "data scaling:"
  int32_t TimeIncrementScale = 1;   // "timeincrement scale:"
  bool AddByMaxAbs = false;         // "add x-y-scans by choosing the max. abs. value"
  bool MeanFilter = false;          // type 2: "apply mean filter in time direction"
  int32_t MeanFilterSize = 1;
  float LineIncrement = 0;          // type 0
};

// Types 1 and 2: the raster generation into Result (the window's cube) with
// Raw as the work cube; writes OutputDataFileName and its header. Error is
// set after the message when the run did not produce the file; an existing
// file is then as it was.
void Generate3DFileFromLines(const TGenerate3DRequest& Request, TCube3D& Result, TCube3D& Raw, bool& Error);

// Type 0: the lines one after another, each padded with zero traces to the
// common start and end. Error as above.
void JoinParallelLinesTo3DFile(const TGenerate3DRequest& Request, bool& Error);

// The list of type 0 ordered by LinePosition (selection sort, as the list
// shows it); names without folder, Folder their folder.
void SortLinesByPosition(const std::string& Folder, std::vector<std::string>& Names);

// The whole "Start" of the panel without its window: the chosen type, then
// the trace-header coordinates when asked. Cube3DFileNames[1] names the new
// file afterwards, or is empty after an error. Type 0 fills Joined with the
// list of lines the file consists of.
void RunGenerate3DFile(const TGenerate3DRequest& Request, bool UpdateTraceHeaderCoordinates, bool& Error,
                       std::vector<std::string>* Joined = nullptr);
