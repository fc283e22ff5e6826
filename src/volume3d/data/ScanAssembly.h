#pragma once
// A grid survey of GPR scans into one 3D file: the imported profile split
// into an x-scan and a y-scan file with a fixed number of traces per scan,
// then the two combined trace by trace into the 3D file and, on request, an
// envelope file beside it.
#include <cstdint>
#include <string>
#include <vector>

// Acquisition types: 0 only x-scans, 1 only y-scans, 2 x- and y-scans,
// 3 x-scans with two polarisations (the y part has the x counts).
struct TScanGrid {
  int32_t Type = 0;
  int32_t TracesX = 35, NumberX = 88, TracesY = 88, NumberY = 35;
};

// 1-based first traces and trace counts of the two parts of the import.
struct TScanTraceRanges {
  int32_t XFirst = 1, XScans = 0;
  int64_t NX = 0;
  int64_t YFirst = 1, NY = 0;
};
TScanTraceRanges ComputeScanTraceRanges(const TScanGrid& Grid);

// The 0-based record of a part (within the part) that its m-th written trace
// (0-based) comes from: m itself, or with flipped sorting the part stored
// position by position, Number x w + s for scan s and position w.
int64_t ScanPartSourceRecord(int32_t TracesPerScan, int32_t NumberOfScans, int64_t m, bool FlipSorting);

// The 0-based y record that meets the j-th (1-based) x trace of type 2.
int64_t PairedYScanRecord(const TScanGrid& Grid, int64_t j);

// Type 2 pairs grid points only when TracesX = NumberY and TracesY = NumberX;
// false after the message otherwise.
bool CheckScanPairing(const TScanGrid& Grid);

// The question when the grid's trace count differs from the import's.
std::string ScanCountQuestion(int32_t DataFormat, int64_t Expected, int64_t Imported);

// A 3D sample from an x and a y sample: the larger magnitude (y on ties) or
// the mean.
float CombineScanSamples(float x, float y, bool ByMaxAbs);

struct TScanSplitRequest {
  TScanGrid Grid;
  std::string ImportFile;    // absolute; the current header describes it
  std::string XFile, YFile;  // absolute: <project>/Scan3DFileX.dat / Y
  bool FlipX = false, FlipY = false;
  std::string DistanceDimension = "METER";
  // Type 2 without resampling to the scan increment: the scans lie one trace
  // increment apart.
  bool SquareGrid = true;
  // Start along the scan of every imported file (positioned imports, one
  // entry per file, any number); a scan starting later gets leading zero
  // traces. Empty: no positioning.
  std::vector<double> ScanStarts;
  double ProfileStart = 0;   // the smallest start
  // The traces each scan has in the import, in its order (positioned
  // imports): each scan is then read from its own first trace and filled
  // to the traces per scan with zero traces. Empty: scans follow each other
  // at the grid's count.
  std::vector<int32_t> ScanTraces;
  int32_t DataFormat = 0;    // item of "data format" (the count question's text)
  // What the equalising of scans needs.
  int32_t ChosenFiles = 0;   // files chosen in the file dialog
  bool FlipEverySecond = false, ReadBaseline = false, DoTraceInterpolation = true;
  int32_t FlipMode = 1;
};
// Writes both scan files and their headers, each trace's ensemble number its
// scan number. Asks when the grid's trace count differs from the import's;
// false after a refusal, cancel or error (files written before stay as they
// were). MaxAbs: the largest absolute sample written. The request's grid
// holds the counts an analysis took over.
bool SplitScanFile(TScanSplitRequest& Request, float& MaxAbs);

// The header of a scan file of Traces traces (3D data, the given axes).
void WriteScanFileHeader(const std::string& File, int64_t Traces, const char* Direction, const char* Constant);

struct TScanVolumeRequest {
  TScanGrid Grid;
  std::string XFile, YFile;        // the (processed) scan files, absolute
  std::string OutputFile;          // <project>/ROHDATA/<name>.dat
  bool WriteEnvelope = false;      // also <name>Sec.dat (types 2 and 3)
  bool AddByMaxAbs = false;
  // Type 3: the second array starts this many traces later (IDS fixed array).
  int32_t PolarisationShift = 0;
};
// The 3D file: one line per x-scan (per y-scan for type 1), each output
// written beside its target and renamed over it only when complete. False
// after the message. MaxAbs as above.
bool BuildScanVolume(const TScanVolumeRequest& Request, float& MaxAbs);

// <name>Sec.dat beside a 3D file named <name>.dat.
std::string ScanEnvelopeFileName(const std::string& VolumeFile);
// The 3D file's base name from the file name edit: its first 20 characters or
// "Scan3DFile" when empty, filled with "_" to 8 characters.
std::string ScanVolumeBaseName(const std::string& EditText);
