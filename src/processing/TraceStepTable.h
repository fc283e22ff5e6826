#pragma once
// The steps of the 2D processing step dialog (the trace dialog) in one
// table: the group of each step, the parameter edits it uses with their
// labels, hints and defaults, what its edit-value grid offers and which
// panels it shows. The dialog's step buttons and its step handler read what
// they need here; what is particular to a few steps lives in their option
// handlers.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "state/TraceProcessingState.h"

// What the edit-value grid offers with a step.
enum class TTraceGrid {
  None,          // the edit panel with the grid is hidden
  Traces,        // single traces or trace ranges
  SingleTraces,  // single traces only ("EditTraces" forced)
};

// A value a step proposes for one of its edits when the user chooses it.
enum class TTraceDefault {
  Zero,
  Constant,
  NumberOfTraces,
  NumberOfSamples,
  StartTime,
  TimeRange,
  ProfileLength,           // ProfileEnd - ProfileStart
  MediumVelocity,
  SourceReceiverDistance,
  NominalFrequency,
  CorridorWidth,           // (NumberOfSamples - 1) * TimeIncrement
};
struct TTraceDefaultValue {
  TTraceDefault Kind = TTraceDefault::Zero;
  float Constant = 0;
};

// Panels a step shows beside its edits.
enum class TTracePanel {
  None, Marker, Resampling, Sorting, EquidistantTraces, Ensembles, CorridorStack, SecondLine, SecondLineMix,
  SecondLineMerge, SecondLineMergeTime, SecondLineCMP, SecondLineInsert, AGC, WindowGain, TimeDeconvolution,
  Divergence, Stripes, Normalize, StaticCorrection, Muting, MoveStartTime, MaxPhase, PickedPhase, Topography3D,
  SuppressMultiples, SurgicalMuting, FKFilter, FKSpectrum, AntennaCharacteristic, Projection3D, Walsh, Speckle,
  Dispersion
};

struct TTraceStep {
  std::string Name;     // the button's caption, the step name
  std::string Control;  // the button's control name
  TDialogStepGroup Group = TDialogStepGroup::TraceInterpolation;
  std::string ButtonHint;
  std::array<bool, 5> Used{};                     // [1..4]
  std::array<std::string, 5> Labels{}, Hints{};   // [1..4]; placeholders as ExpandTraceStepText
  std::array<TTraceDefaultValue, 5> Defaults{};   // [1..4]
  TTraceGrid Grid = TTraceGrid::None;
  bool LoadSave = false;       // the grid's "load" and "save" are enabled
  bool Preview = false;        // the preview group instead of the edit group
  bool DistanceRange = false;  // the distance-range box
  bool ClearsTaperEdges = false;
  bool ResetsValues = true;    // a user's choice empties the values first
  TTracePanel Panel = TTracePanel::None;
};

// All steps, group by group in the order of their buttons.
const std::vector<TTraceStep>& TraceSteps();
// nullptr for a name the dialog does not offer.
const TTraceStep* FindTraceStep(const std::string& Name);
std::vector<const TTraceStep*> TraceGroupSteps(TDialogStepGroup Group);

// Box name, box caption and help context of a group.
struct TTraceGroupFace {
  std::string BoxName, BoxCaption;
  int32_t HelpContext = 0;
};
TTraceGroupFace TraceGroupFace(TDialogStepGroup Group);

// Placeholders replaced by the current units: {T} TimeDimension, {D}
// DistanceDimension, {V} VelocityUnit, {F} FrequencyUnit, {U}
// DistanceUnitCaption.
std::string ExpandTraceStepText(const std::string& Text);
// The value a default proposes from the current profile.
float TraceDefaultValue(const TTraceDefaultValue& Default);

// The steps whose grid Start reads into the edit-value table.
bool StartReadsGrid(const std::string& StepName);
// The steps that take points from clicks in the profile (with the options
// that decide it for "create 3D-ensembles" and "insert profile").
bool StepTakesProfilePoints(const std::string& StepName, bool ManualEnsembles, bool InsertAtTrace);
// The three filters designed on a spectrum.
bool IsZoneFilterStep(const std::string& StepName);
