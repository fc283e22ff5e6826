#pragma once
// The variables of the 2D processing step dialog (the trace dialog): the step
// group it shows, the point clicked in the 2D window, the edit mode of its
// grid, and the f-k zone it is designing. The example trace number is the one
// the 1D dialog uses too (OneDDialog.ExampleTraceNumber).
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The five step groups, in the order of the Processing menu's commands.
enum class TDialogStepGroup { TraceInterpolation = 1, EditTraces, Gain, StaticCorrection, FKFilter };

struct TraceProcessingState {
  TDialogStepGroup DialogStepGroup = TDialogStepGroup::TraceInterpolation;
  // The point a left click in the 2D window's profile chose.
  int32_t ExampleTraceSecondNumber = 1;
  float ExamplePickPosition = 0, ExamplePickValue = 0;
  // The grid's edit mode: "Remove", "Insert", "Change".
  bool RemoveMarker = false, InsertMarker = false, ChangeMarker = false;
  // f-k zone design: the spectrum is the primary line; a zone was made since
  // the dialog opened (its velocities kept for the next spectrum).
  bool FKSpectrumShown = false, FKZoneDefined = false;
  std::array<float, 5> FKZoneVelocities{};  // [1..4]
  int32_t FKTaperWidthF = 0, FKTaperWidthK = 0;
  // The lines "combine files f.CMP", "merge files" and "merge in timedir."
  // combine with the current one, in the order the user confirmed.
  std::vector<std::string> ChosenLineFiles;
  // Edge taper of the f-k and Walsh readers for the current step.
  bool CurStepTaperEdges = false;
  // "use 3D-data": the speckle and 2D-Walsh filters work on the time slices
  // of the 3D file.
  bool TimeSliceFilter3D = false;
  // "energy decay": the profile's gain per sample (from index 1), made when
  // the step is chosen or its scaling value changes; the preview gains the
  // example trace with it and shows it as the reference trace.
  std::vector<float> EnergyDecayGains;
  // "VSP corridor stack" started from the dialog: the 1D velocity file its
  // Start chose (empty when the choice was cancelled); nothing outside a run.
  std::optional<std::string> CorridorStackVelocityFile;
};

extern TraceProcessingState TraceDialog;

void ResetTraceProcessingState();
