#pragma once
// The current processing step that the step dialogs fill and the executors
// run, the flow edited in the sequence dialog, and the scale records of the
// step dialog's preview images.
#include <array>
#include <cstdint>
#include <string>

#include "state/ProfileState.h"

struct CurrentStepState {
  Str20 CurStepName;  // empty = no step chosen
  int32_t CurStepParam1 = 0, CurStepParam2 = 0, CurStepParam3 = 0, CurStepParam4 = 0;
  int32_t CurStepParam5 = 0, CurStepParam6 = 0, CurStepParam7 = 0, CurStepParam8 = 0;
  int32_t CurStepDialog = 0;  // 0 the 1D step dialog, 10 the 2D step dialog
  float CurStepValue1 = 0, CurStepValue2 = 0, CurStepValue3 = 0, CurStepValue4 = 0;
  std::array<bool, 5> CurStepValueUsed{};  // [1..4]
  // Edge taper of the f-k windows; the step handlers clear it and flows do not keep it.
  bool CurStepTaperEdges = false;
  TProcessingFlowEntry NewFlowEntry;

  TProcessingFlow ProcessingFlow{};
  int32_t ProcessingFlowCount = 0;
  std::array<std::string, kFlowSteps + 1> FlowStepFileNames;  // [1..40]
  int32_t ProcessingLabelNumber = 0;                         // 0..99
  bool FlowRunning = false;
  // Check boxes of the sequence dialog, read by every run of a flow.
  bool SingleProcessing = false, PlotProcData = false;
  // 0 equidistant, 1 one marker file, 2 a marker file per profile.
  int32_t MarkerIncrements = 0;
};

extern CurrentStepState CurrentStep;

// How the pixels of preview image w (1..6) of the 1D step dialog map to data
// values; the trace drawing writes all but AxisZoom and FirstIndex.
struct ExampleImageScalesState {
  std::array<float, 7> XUnitsPerPixel{}, YUnitsPerPixel{}, XAtOrigin{}, YAtOrigin{}, OriginX{}, OriginY{};
  std::array<float, 7> AxisZoom{1, 1, 1, 1, 1, 1, 1};
  std::array<int32_t, 7> FirstIndex{1, 1, 1, 1, 1, 1, 1};
};

extern ExampleImageScalesState ExampleImageScales;

// The section coefficients of the Butterworth band-pass: designed on the
// first trace of a run and used by every later trace, also of a later run
// that does not design again. [1..5] = sections.
struct ButterworthSectionState {
  std::array<double, 6> A0{}, B1{}, B2{}, B3{}, B4{};
};

extern ButterworthSectionState ButterworthSections;

void ResetCurrentStepState();
