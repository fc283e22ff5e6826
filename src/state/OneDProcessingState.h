#pragma once
// The variables of the 1D processing step dialog: which step group it shows,
// its example trace, and the traces and wavelets loaded from files for the
// reference-trace and shaping steps.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

// Samples an external trace may hold (indices 0..65000).
constexpr int kExternalTraceLength = 65001;

struct OneDProcessingState {
  // At most one set: the group the dialog shows when it becomes active.
  bool StepGroupFilter1D = false, StepGroupDeclipping = false, StepGroupComplexTrace = false,
       StepGroupFilter2D = false, StepGroupMigration = false;
  // Choosing a step clears its values; cleared only while a step is shown
  // again after a change of one of its own options.
  bool ResetStepValuesOnSelect = true;
  std::array<bool, 5> FilterEditFocus{};  // [1..4]: the parameter edit entered last

  int32_t ExampleTraceNumber = 1;
  bool FilteredTraceOwnScale = false;
  bool FilterStepError = false;

  // [1..6], each allocated on first use: 1 the external trace or the desired
  // wavelet, 2 the input wavelet, 3..6 the shaping filter and its work.
  std::array<std::vector<double>, 7> ExternalTrace;
  std::array<int32_t, 3> ExternalTraceLength{};   // [1..2]
  std::array<float, 3> ExternalTraceInterval{};   // [1..2]
  int32_t ShapingFilterLength = 0;

  // The topography file of the migrations that take one from a file.
  std::string TopographyFileName;
};

extern OneDProcessingState OneDDialog;

void ResetOneDProcessingState();
