#pragma once
// The CMP panel's computations apart from its controls: the ensemble range
// and its stepping, the ensemble axis label step, the ensemble list file, the
// shot geometry (".DST") export, the standard-geometry sketch range, the
// field-record search and the CMP coverage counts.
#include <cstdint>
#include <string>
#include <vector>

class TEnsembleTraceIndex;

// An increment of 0 or less steps by 1.
int32_t EffectiveEnsembleIncrement(int32_t Increment);

// First below KindMin becomes KindMin, Last above KindMax becomes KindMax;
// true when either changed.
bool ClampEnsembleRange(int32_t& First, int32_t& Last, int32_t KindMin, int32_t KindMax);

// "next" (Forward) adds the increment to both ends, "prev." subtracts it;
// each end is then clamped first against KindMin and then against KindMax,
// so that repeated steps at an end narrow the range down to that end.
void StepEnsembleRange(int32_t& First, int32_t& Last, int32_t Increment, bool Forward, int32_t KindMin,
                       int32_t KindMax);

// The ensembles an extraction takes: First, First + Increment, ... <= Last,
// or with FromList those whose entry (ensemble - 1) is ticked.
std::vector<int32_t> ChosenEnsembles(int32_t First, int32_t Last, int32_t Increment, bool FromList,
                                     const std::vector<bool>& Ticked);

// The smallest j >= 1 with TextHeight - 1 <= j x TraceIncrement /
// XUnitsPerPixel: every j-th trace gets a label of the second axis. 1 when
// the trace spacing is not positive.
int32_t EnsembleAxisLabelStep(int32_t TextHeight, double TraceIncrement, double XUnitsPerPixel);

// ---- Ensemble list ----
// Prefix of the ensemble list file of a sort kind: "CMP_", "SHOT_",
// "RECEIVER_", "OFFSET_", or "" when no kind is chosen.
enum class TCmpSortKind { None, CMP, Shot, Receiver, Offset };
std::string EnsembleListFilePrefix(TCmpSortKind Kind);
// The file prefix + "Ensemble.list" in the project folder.
std::string EnsembleListFileName(const std::string& ProjectDirectory, TCmpSortKind Kind);
// Caption of list entry i (sort number i + 1): "CMP 3", "shot 3", ...
std::string EnsembleListCaption(TCmpSortKind Kind, int32_t Number);
// "take over": entry n - 1 ticked for every n of First..Last with (n - First)
// divisible by the increment (0 or less counts as 1).
std::vector<bool> TakeOverEnsembleList(int32_t Count, int32_t First, int32_t Last, int32_t Increment);
// One byte per entry, 1 ticked, 0 not; the file is replaced whole. False when
// it could not be written (the earlier file then stays).
bool SaveEnsembleListFile(const std::string& FileName, const std::vector<bool>& Ticked);
// Entry i takes byte i; entries beyond the end of the file repeat the last
// byte. False (Ticked unchanged) when the file cannot be read or is empty.
bool LoadEnsembleListFile(const std::string& FileName, std::vector<bool>& Ticked);

// ---- Shot geometry file ----
// One line per trace: the trace number, then position, shot x, shot y,
// receiver x and receiver y, each behind one blank in the 23-character
// scientific form.
std::string ShotGeometryLine(int32_t Trace, double Position, double ShotX, double ShotY, double ReceiverX,
                             double ReceiverY);

// ---- Standard geometry sketch ----
struct TSketchBounds {
  double XMin = 0, XMax = 0, YMin = 0, YMax = 0;
};
// x over the first and last receiver and the shot start, y over the receiver
// and shot offsets; GPS mode (the receivers already moved by the shot start)
// also holds (0, 0). A range of zero width is widened by 1 on both sides.
TSketchBounds ComputeStandardGeometrySketchBounds(double FirstReceiver, double LastReceiver, double ShotStart,
                                                  double ReceiverOffset, double ShotOffset, bool GpsMode);

// ---- Field records ----
// The first trace (1-based, searching upward; or the last, searching downward
// with FromEnd) whose field record number is Record; 0 when none has it.
int32_t TraceOfFieldRecord(const std::vector<int32_t>& FieldRecords, int32_t Record, bool FromEnd);

// ---- CMP coverage ----
// Traces per CMP number, element c - MinCmp for CMP c of MinCmp..MaxCmp;
// numbers outside the range are not counted.
std::vector<int32_t> CmpCoverageCounts(const std::vector<int32_t>& CmpNumbers, int32_t TraceCount, int32_t MinCmp,
                                       int32_t MaxCmp);

// ---- Shots of the CMP geometry ----
// The traces (from 1) of one shot, collected through Index (made for shot
// ensembles) and sorted by receiver number as the shot ensembles are; the
// work lists of CmpGeometry hold them afterwards.
std::vector<int32_t> CmpShotTraces(const TEnsembleTraceIndex& Index, int32_t Shot);
// Every shot 1..LastShot of CmpGeometry that way.
std::vector<std::vector<int32_t>> CmpAllShotTraces();
