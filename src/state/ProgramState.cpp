/*
 * Returns the program's shared state to its starting values by calling the reset function of one
 * state module after another. Each module keeps its defaults beside its own variables, so this
 * code holds no values itself. A new state module has to be included and called here as well,
 * otherwise its variables carry over from one test to the next.
 */
#include "state/ProgramState.h"

#include "state/AdaptationState.h"
#include "state/AnalysisState.h"
#include "state/AnalysisToolsState.h"
#include "state/CommentMarkerState.h"
#include "state/CoreState.h"
#include "state/TwoColumnDataState.h"
#include "state/CurrentStep.h"
#include "state/DisplaySettings.h"
#include "state/DisplayTraceState.h"
#include "state/EditValueTable.h"
#include "state/GeometryState.h"
#include "state/GlobalSettings.h"
#include "state/HeaderBoxState.h"
#include "state/ImportState.h"
#include "state/LayerCodes.h"
#include "state/LineChoiceState.h"
#include "state/LayerShowState.h"
#include "state/LayerModel.h"
#include "state/LineSlots.h"
#include "state/MachineCapsState.h"
#include "state/MessageSettings.h"
#include "state/ModelParameters.h"
#include "state/ModellingWindowState.h"
#include "state/OneDProcessingState.h"
#include "state/PaletteEditState.h"
#include "state/PaletteState.h"
#include "state/PickExportState.h"
#include "state/PickState.h"
#include "state/PickUiState.h"
#include "state/RayRunState.h"
#include "state/PlotInFormState.h"
#include "state/PrintSettings.h"
#include "state/ProfilePlotState.h"
#include "state/ProfileState.h"
#include "state/ProgramFontState.h"
#include "state/ProjectHeaderState.h"
#include "state/QueryResults.h"
#include "state/RandomState.h"
#include "state/SecondaryWindowState.h"
#include "state/StartupState.h"
#include "state/TraceBuffers.h"
#include "state/TraceEditControls.h"
#include "state/TraceLookupState.h"
#include "state/TraceProcessingState.h"
#include "state/TransformBuffers.h"
#include "state/TravelTimeGrids.h"
#include "state/TomographyState.h"
#include "state/TravelTimeState.h"
#include "state/Interpretation3DState.h"
#include "state/SharedValuesHolder.h"
#include "state/Volume3DState.h"
#include "state/ScanSettingsState.h"
#include "state/CubeViewState.h"
#include "state/VelocityModelState.h"
#include "state/CmpGeometryState.h"
#include "state/CmpPanelState.h"

void ResetProgramState() {
  ResetDataAnalysisState();
  ResetAnalysisToolsState();
  ResetCurrentStepState();
  ResetCoreState();
  ResetAdaptationState();
  ResetCommentMarkerState();
  ResetTwoColumnDataState();
  ResetVelocityModelState();
  ResetCmpGeometryState();
  ResetCmpPanelState();
  ResetDisplayState();
  // This only names None as the holder and runs no Keep or BringBack, so values already reset are
  // not overwritten by a window's own. The registered hooks stay in place.
  ResetSharedValuesHolder();
  ResetDisplayTraceState();
  ResetEditValueTable();
  ResetGeometryState();
  ResetGlobalSettingsState();
  ResetHeaderBoxState();
  ResetImportState();
  ResetLayerCodeState();
  ResetLineChoiceState();
  ResetLayerShowState();
  ResetLayerModelState();
  ResetLineSlotState();
  ResetMachineCapsState();
  ResetMessageSettings();
  ResetModelRecordState();
  ResetModellingWindowState();
  ResetOneDProcessingState();
  ResetTraceProcessingState();
  ResetPaletteEditState();
  ResetPaletteState();
  ResetPickExportState();
  ResetPickState();
  ResetPickUiState();
  ResetPlotInFormState();
  ResetPrintSettingsState();
  // A default frame has Valid false, so a later scroll does not take an earlier picture as one it
  // can extend.
  ResetProfilePlotState();
  // Also empties StartupProfile, which then has no value until the start fills it again.
  ResetProfileState();
  ResetProgramFonts();
  ResetProjectHeaderState();
  ResetQueryResultsState();
  ResetRandomState();
  ResetSecondaryWindowState();
  ResetStartupState();
  // RayRuns counts regression points whose values lie in these buffers; its own reset below sets
  // that count to 0.
  ResetTraceBuffers();
  ResetTraceEditControls();
  // Loads never shrink the position table, so entries of a longer earlier file last until this
  // call.
  ResetTraceLookupState();
  ResetTransformBufferState();
  ResetVolume3DState();
  ResetInterpretation3DState();
  ResetScanSettings();
  ResetCubeViewState();
  ResetWavefrontGridState();
  ResetTomographyState();
  ResetTravelTimeState();
  // The measured travel times are cleared here, but their count belongs to ModellingWindow, so
  // both resets are needed to keep them in step.
  ResetRayRunState();
}
