#pragma once
// The project file-header table (its data types and column interpolation)
// and the 2D face's geometry and processing panel (the geometry found after
// an import and the panel's own flags).
#include <cstdint>
#include <string>

struct ProjectHeaderTableState {
  // All listed profiles share one data type; the type of the header read last.
  bool SameDataType = true;
  int32_t CommonDataType = 0;
  bool InterpolationStartPending = false;
  double InterpolationStartValue = 0, InterpolationEndValue = 0;
  int32_t InterpolationColumn = 0, InterpolationRow = 0;
};

struct GeometryPanelState {
  // Set by the 2D face's import and by "project processing"; cleared at the
  // end of every activation.
  bool DataJustImported = false;
  // False while the panel fills its edits, so their handlers ignore it.
  bool PanelEditsReady = false;
  std::string ProjectProcessingFileName;
  float ProfileMaxAbsAmplitude = 0;
  // The geometry found after the import.
  float SavedProfileStart = 0, SavedProfileEnd = 0, SavedTraceIncrement = 0, SavedShotPosition = 0,
        SavedTimeIncrement = 0, SavedNominalFrequency = 0, SavedLinePosition = 0, SavedLinePositionEnd = 0;
  std::string SavedTimeDimension;
};

extern ProjectHeaderTableState ProjectHeaderTable;
extern GeometryPanelState GeometryPanel;

void ResetProjectHeaderState();
