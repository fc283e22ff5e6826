#pragma once
// Grid surveys whose scans carry their own positions (IDS fixed-array files,
// or Mala scans placed along a baseline): every scan is first imported alone
// to learn where it lies, the scans are ordered by direction and line
// position, and the grid counts, scan increment and leading zero traces
// follow from those positions.
#include <cstdint>
#include <string>
#include <vector>

#include "volume3d/data/ScanAssembly.h"

struct TScanRunSettings;

// One scan as its own import found it.
struct TPositionedScan {
  std::string Name;           // the file name in upper case, without folder
  double Start = 0, End = 0;  // range along the scan
  double LinePosition = 0;    // position of the scan's line
  double ConstantStart = 0;   // start of the constant axis (orders the second array)
  int32_t Traces = 0;
  char Direction = 'X';       // first letter of the scan's direction axis
  bool SecondArray = false;   // type 3: the second half of the chosen files
};

// The scans of a positioned import arranged for the combined import.
struct TScanPositions {
  std::vector<TPositionedScan> Scans;  // in the order of the combined import
  int32_t TracesX = 0, NumberX = 0, TracesY = 0, NumberY = 0;
  double ProfileStart = 0;             // types 0 and 1: the smallest start
  bool LineIncrementFound = false;
  double LineIncrement = 0;
  double PolarisationOffset = 0;       // type 3: second array start - first array start
  // The line positions of the direction in use (the last scan's letter).
  double LineMin = 0, LineMax = 0;
  char LastDirection = 'X';
  // Type 3: the direction range of the first array.
  double FirstArrayStart = 0, FirstArrayEnd = 0;
  // The scans were placed by a baseline file (false when it could not be read).
  bool BaselineRead = false;
};

// Counts, order and increments of Scans given in the order they were
// imported. Without ReadBaseline the scan increment is the spread of the
// line positions over the scans.
TScanPositions ArrangePositionedScans(const std::vector<TPositionedScan>& Scans, int32_t Type, double TraceIncrement,
                                      bool ReadBaseline);

// For each trace of a part of TracesPerScan x Traces.size() output traces:
// the 0-based input record (within the part) it comes from, or -1 for a
// zero trace. Each scan is read from its own first record: with Starts, a
// scan starting later than ProfileStart begins with zero traces; a scan
// longer than TracesPerScan loses its last traces, a shorter one is filled
// with zero traces behind, so every scan keeps its grid position.
std::vector<int64_t> PositionedScanRecords(const std::vector<int32_t>& Traces, const std::vector<double>& Starts,
                                           double ProfileStart, double TraceIncrement, int32_t TracesPerScan);

// The 0-based y record paired with x trace j (1-based) of a two-polarisation
// survey whose second array starts Shift traces later.
int64_t PolarisedYScanRecord(const TScanGrid& Grid, int64_t j, int32_t Shift);

// Every chosen scan imported alone (into a scratch folder, removed
// afterwards), then Import.FileNameList set to the arranged order. False
// after a message, a cancel or a failed import.
bool ImportPositionedScans(const TScanRunSettings& Settings, const std::vector<std::string>& ScanFiles,
                           TScanPositions& Positions);

// After the combined import: its header gets the start of the scans and the
// range of their line positions.
void WritePositionedImportRanges(const TScanPositions& Positions, int32_t Type, const std::string& Imported);
