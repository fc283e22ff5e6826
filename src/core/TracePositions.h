#pragma once
// Per-trace header values of a profile file, the program-wide table of trace
// positions, nearest-trace searches and small readers of one trace or sample.
// The scans read only the header bytes they need; afterwards CurrentTraceHeader
// and TraceData hold the last trace read, as after reading whole records.
#include <cstdint>
#include <string>
#include <vector>

#include "core/TraceFile.h"
#include "core/TraceRecord.h"
#include "state/TraceLookupState.h"

// --- Sequential readers of an opened file (record size of TraceRecordSize) ---
// Distance of each of TraceCount traces (first 1,048,575) as Single into
// Positions[0..]; F stands at record 0 before and after. Positions grows as needed.
void ReadTracePositions(RecordFile& F, std::vector<float>& Positions, int32_t TraceCount, int32_t SampleCount);
// The same, with the Marker of each trace into Markers[0..].
void ReadTracePositionsAndMarkers(RecordFile& F, std::vector<float>& Positions, std::vector<int16_t>& Markers,
                                  int32_t TraceCount, int32_t SampleCount);

// The table entry of a trace at Distance: the single it is closest to, as
// the trace writer stores it.
float TracePositionOfDistance(double Distance);

// The table entries of a trace file, gathered by a pass that read its
// records anyway (the first plot of a profile): Positions[i] for trace i + 1
// of the first min(TraceCount, kMaxStoredTracePositions) traces. Complete
// only when the pass reached every one of them.
struct TGatheredTracePositions {
  std::string FileName;
  int32_t FormatCode = 0, SampleCount = 0, TraceCount = 0;
  std::vector<float> Positions;
  bool Complete = false;
};

// --- Loaders ---
// Reads the header of DataFileNames[1] and its positions into TracePositionTable;
// RecordSize := TraceRecordSize. A trace file shorter than its header gives the
// positions of the traces it holds (the 2D window, which loads the table, tells
// the user of the missing ones).
void LoadCurrentTracePositions(int32_t& RecordSize);
// The same, taking the entries from Gathered where they are those of the
// whole trace file as its header now describes it; else as above.
void LoadCurrentTracePositions(int32_t& RecordSize, const TGatheredTracePositions& Gathered);
// The same for FileName, whose header the caller has read.
void LoadTracePositionsOfFile(int32_t& RecordSize, const std::string& FileName);
// CMPTraceIntValues := NumberOfTraces entries, the FieldRecordNumber of each
// trace of FileName (first 1,048,575; the rest 0). False, with its message,
// when the file cannot be read.
bool ReadFieldRecordNumbers(const std::string& FileName);
// The TraceGain of every trace of DataFileNames[1] into the display trace gains
// the plot options have made (as many traces as they have entries), for the
// 2D window's display, which tells of a short trace file itself.
void LoadTraceGains();
// Reads the header of DataName and the six coordinates of every trace into
// arrays of NumberOfTraces values (first 1,048,575 traces filled). Failed when
// the header or the data file cannot be read or the data file is shorter than
// its header promises (with its message); the arrays are then untouched.
void ReadTraceCoordinateArrays(const std::string& DataName, std::vector<double>& ShotX, std::vector<double>& ShotY,
                               std::vector<double>& ShotZ, std::vector<double>& ReceiverX,
                               std::vector<double>& ReceiverY, std::vector<double>& ReceiverZ, bool& Failed);

// --- Searches: the first of equally near traces wins ---
// Trace (1-based) whose position is nearest to Position: from Positions (the
// loaded entries of the first NumberOfTraces traces) with FromTable, else from
// the Distance fields of FileName. TraceNumber := 1 and FoundPosition unchanged
// when nothing is searched.
void FindTraceNearestPosition(int32_t& TraceNumber, const std::vector<float>& Positions, bool FromTable,
                              float Position, float& FoundPosition, const std::string& FileName);
// Trace whose receiver is nearest to (X, Y), with its Distance and receiver point.
void FindTraceNearestXY(int32_t& TraceNumber, double& Distance, double X, double Y, double& FoundX, double& FoundY,
                        const std::string& FileName);

// Smallest and largest trace-header distance of the InputNumberOfTraces traces
// of `FileName` (read with InputNumberOfSamples samples). All distances zero
// switch UseTraceHeaderDistances off, inform the user and report Failed.
void GetTraceHeaderDistanceRange(std::string& FileName, float& MinDistance, float& MaxDistance, bool& Failed);

// --- Single reads ---
// Samples[1..SampleCount] := the trace nearest to Position on the regular grid
// ProfileStart + (k - 1) * TraceIncrement, k limited to 1..TraceCount, read in
// layout FormatCode (0 where nothing could be read). Time, StartTime and
// TimeIncrement are not used.
void ReadTraceAtPosition(const std::string& FileName, int32_t RecordSize, int32_t FormatCode, int32_t TraceCount,
                         int32_t SampleCount, double Position, double Time, double ProfileStart, double StartTime,
                         double TraceIncrement, double TimeIncrement, FilterArray& Samples);
// Value := sample SampleNumber of trace TraceNumber and Position := its
// Distance; Value 0 and Position unchanged for numbers outside the profile or
// a trace that cannot be read.
void ReadSampleAndPosition(const std::string& FileName, int32_t TraceNumber, int32_t SampleNumber, float& Value,
                           float& Position);
void ReadSampleAndPositionDouble(const std::string& FileName, int32_t TraceNumber, int32_t SampleNumber, float& Value,
                                 double& Position);

// StartValue and EndValue become the start and end coordinate of the profile
// direction axis; then the profile coordinates follow.
void SetProfileRangeFromSingles(float& StartValue, float& EndValue);
