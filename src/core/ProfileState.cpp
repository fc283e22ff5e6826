/*
 * Defines the global state that describes the current profile, and the routines that save, restore
 * and clear it. Saving copies the counts, increments, start time, format and axis codes into the
 * Input fields of the same Profile object, and restoring copies them back. There is one such set,
 * so a save overwrites the one before it, and a restore needs an earlier save. The reset routines
 * return the globals to their initial values, first the core ones and then those of the other
 * modules.
 */
#include "core/ProfileState.h"

#include "analysis2d/AnalysisState.h"
#include "core/LayerCodes.h"
#include "core/MachineCaps.h"
#include "core/QueryResults.h"
#include "core/TracePositions.h"
#include "core/TraceRecord.h"
#include "display/DisplaySettings.h"
#include "display/LineSlots.h"
#include "display/PlotInForm.h"
#include "display/SecondaryWindows.h"
#include "import/ImportState.h"
#include "output/PrintSettings.h"
#include "processing/CurrentStep.h"
#include "processing/EditValueTable.h"
#include "shell/GlobalSettings.h"
#include "shell/StartupState.h"
#include "volume3d/Volume3DState.h"

ProfileState Profile;
ProfileFileNames Files;
DirectoryState Dirs;
CoreFlags Flags;

void SaveCurrentHeaderGlobals() {
  Profile.InputTraceIncrement = Profile.TraceIncrement;
  Profile.InputTimeIncrement = Profile.TimeIncrement;
  Profile.InputNumberOfSamples = Profile.NumberOfSamples;
  Profile.InputNumberOfTraces = Profile.NumberOfTraces;
  Profile.InputStartTime = Profile.StartTime;
  Profile.InputDataFormatCode = Profile.DataFormatCode;
  Profile.InputProfileDirectionAxis = Profile.ProfileDirectionAxis;
  Profile.InputProfileConstantAxis = Profile.ProfileConstantAxis;
}

// The profile's start and end positions are not among the saved fields, so a caller that changes
// them must put them back itself.
void RestoreCurrentHeaderGlobals() {
  Profile.TraceIncrement = Profile.InputTraceIncrement;
  Profile.TimeIncrement = Profile.InputTimeIncrement;
  // The saved count is wider than the field it returns to; the mask keeps its low 16 bits.
  Profile.NumberOfSamples = uint16_t(Profile.InputNumberOfSamples & 0xFFFF);
  Profile.NumberOfTraces = Profile.InputNumberOfTraces;
  Profile.StartTime = Profile.InputStartTime;
  Profile.DataFormatCode = Profile.InputDataFormatCode;
  Profile.ProfileDirectionAxis = Profile.InputProfileDirectionAxis;
  Profile.ProfileConstantAxis = Profile.InputProfileConstantAxis;
}

void ResetCoreState() {
  Profile = ProfileState{};
  Files = ProfileFileNames{};
  Dirs = DirectoryState{};
  Flags = CoreFlags{};
  // Assigning through the base reference replaces only the header fields, so the samples are
  // cleared separately below.
  static_cast<TTraceHeaderRecord&>(CurrentTraceHeader) = TTraceHeaderRecord{};
  std::fill(CurrentTraceHeader.Samples.begin(), CurrentTraceHeader.Samples.end(), int16_t(0));
  TraceData.fill(0);
  TraceData2.fill(0);
  TraceData3.fill(0);
  ResetTraceLookupState();
}

void ResetProgramState() {
  ResetCoreState();
  ResetDisplayState();
  ResetLineSlotState();
  ResetPlotInFormState();
  ResetSecondaryWindowState();
  ResetGlobalSettingsState();
  ResetStartupState();
  ResetImportState();
  ResetCurrentStepState();
  ResetEditValueTable();
  ResetLayerCodeState();
  ResetMachineCapsState();
  ResetQueryResultsState();
  ResetPrintSettingsState();
  ResetVolume3DState();
  ResetDataAnalysisState();
}
