#pragma once
// The computations of the CMP velocity analysis window on one gather held in
// memory: semblance, unnormalised cross-correlation and constant-velocity
// panels, the NMO-corrected gather with its stack trace, and the layered model
// built from velocity picks or edited with the mouse. Every moveout keeps the
// time rule of MoveoutTime.h: sample i lies at t(i) = StartTime + (i - 1) dt.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "state/VelocityModelState.h"

// One gather: Values[(k - 1) * Samples + (i - 1)] is sample i of trace k.
struct TNmoGather {
  int32_t Samples = 0, Traces = 0;
  double StartTime = 0, TimeIncrement = 0;
  double ProfileStart = 0, TraceIncrement = 0, SourceReceiverDistance = 0;
  std::vector<float> Values;
  // Source-receiver distance of every trace from its header (VSP).
  std::vector<double> HeaderOffsets;
  // The distance field of every trace header (the offset of a gather).
  std::vector<double> HeaderDistances;
  const float* Trace(int32_t k) const { return Values.data() + size_t(k - 1) * size_t(Samples); }
  double ProfileEnd() const { return ProfileStart + double(Traces - 1) * TraceIncrement; }
};

// Reads the data file of the current profile header (NumberOfSamples,
// NumberOfTraces, DataFormatCode as set) into Gather with the current
// StartTime, TimeIncrement, ProfileStart, TraceIncrement and
// SourceReceiverDistance. False, with its message, when the file is short or
// cannot be opened.
bool ReadNmoGather(const std::string& DataFileName, TNmoGather& Gather);

// The analyses place trace k at ProfileStart + (k - 1) * TraceIncrement. True
// when the gather's positions were taken from its trace-header distances (the
// first and the last trace sit where their distances say) but a trace lies
// more than half an increment away from its distance: its offsets are not
// equidistant, and an analysis by trace number would be wrong.
bool HeaderOffsetsIrregular(const TNmoGather& Gather);
inline constexpr const char* kIrregularOffsetsText =
    "offsets of the traceheaders are not equidistant - no velocity analysis by trace number";

// Velocities in the profile's unit are divided by VelocityFactor (the time
// factor of DimensionFactors), offsets and depths by DistanceFactor
// (DistanceUnitsPerBaseUnit) before they meet times.
struct TNmoUnits {
  double VelocityFactor = 1, DistanceFactor = 1;
};
TNmoUnits CurrentNmoUnits();

enum NmoAnalysisMode : int32_t {
  kSemblance = 1,
  kCorrelation = 2,
  kConstantVelocityPanels = 3,
  kConstantVelocityStack = 4
};

struct TAnalysisSettings {
  float MinVelocity = 0, MaxVelocity = 0, VelocityStep = 0;
  int32_t FirstTrace = 1, LastTrace = 0, TraceStep = 1;
  float TimeWindow = 0;
  double CmpPosition = 0;
  TNmoUnits Units;
};

// The raster of an analysis: trace r (1..Traces) holds Samples values.
struct TAnalysisRaster {
  int32_t Mode = 0, Traces = 0, Samples = 0, TracesPerPanel = 0, Velocities = 0;
  std::vector<float> Values;
  float MinValue = 1e20f, MaxValue = -1e20f;
};

// Number of trial velocities; 0 when the step is not positive.
int32_t TrialVelocityCount(const TAnalysisSettings& Settings);
// Traces k with k mod step = 0 inside first..last, after the limits are taken
// in (first < 2 -> 1, last > traces -> traces, step < 1 -> 1). Empty for a step
// above the number of traces.
std::vector<int32_t> SelectedAnalysisTraces(const TAnalysisSettings& Settings, int32_t Traces);

// The selected traces of an analysis as floats with zeros around each (16
// before, 32 and more behind), so that a position outside a trace needs no
// test in the innermost loop, and the buffers every trial velocity uses
// again. Made once per analysis. Each trace starts on 64 bytes while Values
// stays where PadAnalysisTraces left it.
struct TMoveoutWindowData {
  int32_t Stride = 0, T0First = 0;
  size_t Front = 0;
  std::vector<float> Values;
  std::vector<double> T0Squared, S, Q, SumA, SumB, TailA, TailB, TraceQ;
  std::vector<float> T0SquaredSingle, TraceQSingle, TraceBound, TraceLimits;
  std::vector<uint16_t> TraceQSure;
  std::vector<int32_t> Index;
  std::vector<const float*> TracePointers;
  const float* Trace(size_t p) const { return Values.data() + Front + p * size_t(Stride); }
};
void PadAnalysisTraces(const TNmoGather& Gather, const std::vector<int32_t>& Traces, TMoveoutWindowData& Window);

// One trial velocity V (profile unit) of modes 1 and 2 for every output
// sample 1..Samples: Numerator[i - 1], Denominator[i - 1] (mode 1) or
// Output[i - 1] (mode 2) := the window sums. Mode 1 sums the W window
// elements centred on the sample, mode 2 those from the sample on. Each
// moveout is computed once per element, not once per window position.
// Data holds Traces as PadAnalysisTraces made them. WideVectors false keeps
// off the 512-bit kernel (same bits).
void SumMoveoutWindow(int32_t Mode, const TNmoGather& Gather, const TAnalysisSettings& Settings,
                      const std::vector<int32_t>& Traces, TMoveoutWindowData& Data, double Velocity, int32_t Window,
                      std::vector<double>& Numerator, std::vector<double>& Denominator, std::vector<double>& Output,
                      bool WideVectors = true);

// Modes 1 to 3 over all trial velocities. Progress(k, NV) is asked after each
// velocity; false from it stops and returns false. False also when the
// settings select nothing (no message).
bool ComputeAnalysisRaster(int32_t Mode, const TNmoGather& Gather, const TAnalysisSettings& Settings,
                           TAnalysisRaster& Raster, const std::function<bool(int32_t, int32_t)>& Progress = {});
// The same without the 512-bit vector kernel of modes 1 and 2, for the test
// that holds both to the same bits.
bool ComputeAnalysisRasterWithoutWideVectors(int32_t Mode, const TNmoGather& Gather, const TAnalysisSettings& Settings,
                                             TAnalysisRaster& Raster);

// The constant-velocity stack (mode 4) of the ensembles in their order along
// the line: for each trial velocity one trace per ensemble, the traces
// FirstTrace..LastTrace of it corrected and stacked (twice the mean). Offsets
// use each ensemble's ProfileStart and the primary gather's TraceIncrement.
bool ComputeConstantVelocityStack(const std::vector<TNmoGather>& Ensembles, double TraceIncrement,
                                  const TAnalysisSettings& Settings, TAnalysisRaster& Raster,
                                  const std::function<bool(int32_t, int32_t)>& Progress = {});

// The current 1D model as the window edits it: rows 1..Count, the closing row
// at Count + 1 mirrors row Count.
struct TNmoModel {
  TVelocityModelArray Depths{}, Velocities{};
  int32_t Count = 0;
};
TNmoModel CurrentNmoModel();
void StoreNmoModel(const TNmoModel& Model);

// Interval velocity (per time unit) and thickness (base distance unit) of
// layers 1..L, L = (Count - 1) div 2 (layer k: rows 2k - 1, 2k).
struct TModelLayers {
  std::vector<double> Velocity, Thickness;
};
TModelLayers ModelLayers(const TNmoModel& Model, const TNmoUnits& Units, int32_t Layers);
inline int32_t CompleteLayers(const TNmoModel& Model) { return Model.Count >= 1 ? (Model.Count - 1) / 2 : 0; }

struct TNmoCorrectionSettings {
  int32_t FirstTrace = 1, LastTrace = 0;
  double CmpPosition = 0;
  TNmoUnits Units;
  // VSP: every trace is muted outside a corridor of CorridorWidth behind the
  // model's direct arrival (a cosine taper of CorridorTaper), shifted by
  // that arrival and stacked; offsets come from the trace headers.
  bool Vsp = false;
  double CorridorWidth = 0, CorridorTaper = 0;
};

// NMO correction of the used traces with the RMS velocity of the model at
// each zero-offset time; Corrected holds the used traces one after the other,
// Stack the stack trace (twice the mean of more than one trace, the trace
// itself for one). False after "velocity <= 0" (Error, Abort) for a layer
// velocity not above 0. A VSP trace whose receiver the direct arrival does not
// reach within the trace is left out.
bool NmoCorrectGather(const TNmoGather& Gather, const TNmoModel& Model, const TNmoCorrectionSettings& Settings,
                      std::vector<float>& Corrected, int32_t& UsedTraces, std::vector<float>& Stack);

// The NMO-corrected gather kept from step to step of a model drag: Update
// gives what NmoCorrectGather gives (same messages and result) but, for the
// same gather (the same Values storage, geometry and settings), recomputes
// only the samples whose RMS velocity changed. A caller that changes the
// gather's values in place calls Invalidate.
class TNmoView {
 public:
  bool Update(const TNmoGather& Gather, const TNmoModel& Model, const TNmoCorrectionSettings& Settings);
  void Invalidate() { Valid = false; }
  std::vector<float> Corrected, Stack;
  int32_t UsedTraces = 0;
  // Samples ChangedFrom..ChangedTo (1-based) changed in the last Update; none when From > To.
  int32_t ChangedFrom = 1, ChangedTo = 0;

 private:
  bool Valid = false;
  const float* Source = nullptr;
  int32_t Samples = 0, Traces = 0, FirstTrace = 0, LastTrace = 0;
  double StartTime = 0, TimeIncrement = 0, ProfileStart = 0, TraceIncrement = 0, SourceReceiverDistance = 0;
  double CmpPosition = 0, DistanceFactor = 0;
  std::vector<int32_t> TraceNumbers;
  std::vector<double> Offsets, T0, Slowness, NewSlowness, Sum;
  std::vector<int32_t> Index;
};

// RMS velocity (per time unit) at zero-offset time T0 of the model's layers
// (the deepest one continued below its bottom); 0 for T0 <= 0.
double ModelRmsVelocityAt(const TModelLayers& Layers, double T0);

// A velocity pick on the analysis raster: zero-offset time and average velocity.
struct TVelocityPick {
  double Time = 0, Velocity = 0;
};
constexpr int32_t kMaxVelocityPicks = (kVelocityModelRows - 2) / 2;

// The picks of the model: the zero-offset time and RMS (Mean false) or mean
// velocity at the bottom of each complete layer.
std::vector<TVelocityPick> PicksFromModel(const TNmoModel& Model, const TNmoUnits& Units, bool Mean);

// The layered model of the picks by Dix's equation (vrms) or from mean
// velocities. A pick that would give a layer of no thickness is dropped after
// "choosen velocity too small - calculated layer velocity <= 0" (Error,
// Abort); Picks keeps the ones used, sorted by time.
void ModelFromVelocityPicks(std::vector<TVelocityPick>& Picks, bool Mean, const TNmoUnits& Units, TNmoModel& Model);

// Operations of the model image.
enum class ModelEditOperation { Change = 0, Insert = 1, Remove = 2 };
enum class DragTarget { Boundary = 0, Velocity = 1 };
enum class VelocitySide { Upper = 0, Lower = 1, AtBoundary = 2, InLayer = 3 };

// The click at (Depth, Velocity). Returns the selected row (0 = none); an
// insert that would need a row beyond the table says "max. number of layers
// reached" and changes nothing (returns -1). Changed is set when rows moved.
int32_t EditModelAtPoint(TNmoModel& Model, double Depth, double Velocity, ModelEditOperation Operation,
                         DragTarget Target, VelocitySide Side, bool& Changed);
// A drag of selected row Row to (Velocity, Depth).
void DragModelRow(TNmoModel& Model, int32_t Row, double Velocity, double Depth, DragTarget Target, VelocitySide Side);

// Index of the pick nearest in time (the first of equally near ones); -1 for none.
int32_t NearestPickInTime(const std::vector<TVelocityPick>& Picks, double Time);
