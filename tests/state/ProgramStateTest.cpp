/*
 * Checks the program-wide reset against a table of global state owners. Each row pairs a change to
 * some global with a test of its start-up value, and the one test body runs a reset, then the
 * changes row by row, then a second reset, after which the start-up values must hold again. The
 * rows work straight on the shared globals, so the order of reset, change and check carries the
 * meaning: a row's change may run only after its own start-up check, and the second reset only
 * after the last row has been changed.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "state/AnalysisState.h"
#include "state/CurrentStep.h"
#include "state/DisplaySettings.h"
#include "state/DisplayTraceState.h"
#include "state/EditValueTable.h"
#include "state/GeometryState.h"
#include "state/GlobalSettings.h"
#include "state/ImportState.h"
#include "state/LayerCodes.h"
#include "state/LineChoiceState.h"
#include "state/LayerShowState.h"
#include "state/LayerModel.h"
#include "state/LineSlots.h"
#include "state/MachineCapsState.h"
#include "state/MessageSettings.h"
#include "state/ProjectHeaderState.h"
#include "state/ModelParameters.h"
#include "state/ModellingWindowState.h"
#include "state/RayRunState.h"
#include "state/OneDProcessingState.h"
#include "state/TraceProcessingState.h"
#include "state/PaletteEditState.h"
#include "state/PaletteState.h"
#include "state/PickExportState.h"
#include "state/PickState.h"
#include "state/PickUiState.h"
#include "state/PlotInFormState.h"
#include "state/HeaderBoxState.h"
#include "state/PrintSettings.h"
#include "state/ProfilePlotState.h"
#include "state/ProfileState.h"
#include "state/ProgramFontState.h"
#include "state/ProgramState.h"
#include "state/AdaptationState.h"
#include "state/TomographyState.h"
#include "state/CommentMarkerState.h"
#include "state/VelocityModelState.h"
#include "state/CmpGeometryState.h"
#include "state/CmpPanelState.h"
#include "state/CoreState.h"
#include "state/TwoColumnDataState.h"
#include "state/TravelTimeGrids.h"
#include "state/QueryResults.h"
#include "state/RandomState.h"
#include "state/SecondaryWindowState.h"
#include "state/AnalysisToolsState.h"
#include "state/StartupState.h"
#include "state/TraceBuffers.h"
#include "state/TraceEditControls.h"
#include "state/TraceLookupState.h"
#include "state/TransformBuffers.h"
#include "state/TravelTimeState.h"
#include "state/Interpretation3DState.h"
#include "state/Volume3DState.h"
#include "state/ScanSettingsState.h"
#include "state/CubeViewState.h"

// Every program-wide variable goes back to its start-up value, so that a test
// (or a second start in one process) never sees what an earlier one left.
TEST(ProgramState, ResetReturnsEveryOwnersVariablesToTheirStartUpValues) {
  // One row of the table. The change and atStart members take no arguments and capture nothing;
  // they meet only through the global that both name. A row is sound when atStart holds right
  // after a reset and fails right after change, so change has to write a value other than the
  // start-up one to something atStart reads. Where atStart joins several conditions with &&, one
  // altered field is enough to make it false, while after the reset all of them must hold
  // together.
  struct Case {
    const char* owner;
    std::function<void()> change;
    std::function<bool()> atStart;
  };
  // Building the table runs none of the lambdas; it only stores them. Many start-up values are not
  // zero or empty, such as PlotMode "Pointmode", PlotDelay 2, ColorBarWidth 100 or ScanGainMax
  // 10000, so a reset that merely cleared memory would fail here. Some rows also test what their
  // change leaves alone, as Tomography does with the length 32001 of TopRow. In the Cores and
  // Tomography rows the size condition stands before the indexed one, so && stops at a wrong
  // length before the element is read. Owner is only a label: three rows cover separate fields of
  // CurrentStep.
  const std::vector<Case> cases = {
      {"Profile", [] { Profile.NumberOfTraces = 9; }, [] { return Profile.NumberOfTraces == 0; }},
      {"Files", [] { Files.DataFileNames[1] = "A.DAT"; }, [] { return Files.DataFileNames[1].empty(); }},
      {"Dirs", [] { Dirs.ProjectDirectory = "/p"; }, [] { return Dirs.ProjectDirectory.empty(); }},
      {"Flags", [] { Flags.CancelFlag = true; }, [] { return !Flags.CancelFlag; }},
      {"ProjectHeaderTable", [] { ProjectHeaderTable.SameDataType = false; },
       [] { return ProjectHeaderTable.SameDataType; }},
      {"GeometryPanel", [] { GeometryPanel.DataJustImported = true; }, [] { return !GeometryPanel.DataJustImported; }},
      {"MessageSettings", [] { MessageSettings.ShowWarningMessages = false; },
       [] { return MessageSettings.ShowWarningMessages; }},
      {"TraceEditControls", [] { TraceEditControls.LastMarkerInterpolIncrement = 2; },
       [] { return TraceEditControls.LastMarkerInterpolIncrement == 0; }},
      {"CurrentTraceHeader", [] { CurrentTraceHeader.Samples[5] = 3; }, [] { return CurrentTraceHeader.Samples[5] == 0; }},
      {"TraceData", [] { TraceData2[7] = 1; }, [] { return TraceData2[7] == 0; }},
      {"TraceLookup", [] { TraceLookup.TracePositionTable = {1}; }, [] { return TraceLookup.TracePositionTable.empty(); }},
      {"Transform", [] { Transform.TransformArray.Rows = 4; Transform.TransformFirstTrace = 3; },
       [] { return Transform.TransformArray.Rows == 0 && Transform.TransformFirstTrace == 0; }},
      {"RuntimeRandom", [] { RuntimeRandom.RandSeed = 5; }, [] { return RuntimeRandom.RandSeed == 0; }},
      {"Plot", [] { Plot.PlotMode = "Wiggle"; }, [] { return Plot.PlotMode == "Pointmode"; }},
      {"Slots", [] { Slots.ShownLineCount = 4; }, [] { return Slots.ShownLineCount == 1; }},
      {"DisplayTrace", [] { DisplayTrace.TraceGainFactors = {2}; }, [] { return DisplayTrace.TraceGainFactors.empty(); }},
      {"ProfilePlot", [] { ProfilePlot.Frames[2].Valid = true; }, [] { return !ProfilePlot.Frames[2].Valid; }},
      {"PlotInForm", [] { PlotInForm.MarkTraceJumps = true; }, [] { return !PlotInForm.MarkTraceJumps; }},
      {"AnalysisTools", [] { AnalysisTools.ThreeCompWindowTime = 4; AnalysisTools.CameraMarkerTraces.push_back(3); },
       [] { return AnalysisTools.ThreeCompWindowTime == 0 && AnalysisTools.CameraMarkerTraces.empty(); }},
      {"SecondaryWindows", [] { SecondaryWindows.ShowImageResizeEnabled = false; },
       [] { return SecondaryWindows.ShowImageResizeEnabled; }},
      {"Palettes", [] { Palettes.PaletteCount = 3; }, [] { return Palettes.PaletteCount == 0; }},
      {"PaletteEdit", [] { PaletteEdit.PaletteFirstCell = 2; }, [] { return PaletteEdit.PaletteFirstCell == 0; }},
      {"HeaderBoxes", [] { HeaderBoxes.ActualHeaderBoxes.Count = 2; HeaderBoxes.PageHeaderBoxSets[3] = std::make_unique<THeaderBoxSet>(); },
       [] { return HeaderBoxes.ActualHeaderBoxes.Count == 0 && !HeaderBoxes.PageHeaderBoxSets[3]; }},
      {"ProgramFonts", [] { ProgramFonts.TextFont.Font.setPointSize(30); },
       [] { return ProgramFonts.TextFont.Font.pointSize() == 7; }},
      {"LineChoice", [] { LineChoice.ChosenList = {"A"}; LineChoice.MapXMin = 0; },
       [] { return LineChoice.ChosenList.empty() && LineChoice.MapXMin == kMapRangeUnset; }},
      {"LayerCodes", [] { LayerCodes.LayerColors[11] = 0; },
       [] { return LayerCodes.LayerColors[11] == kDefaultLayerCodeColors[0] && LayerCodes.LayerColors[10] == 0x800000; }},
      {"LayerShow", [] { LayerShow.LayerShowFileName = "A.LAY"; LayerShow.LayerShowLayerNames[2][3].Low = 0; },
       [] { return LayerShow.LayerShowFileName.empty() && LayerShow.LayerShowLayerNames[2][3].Low == 1.0e10f; }},
      {"MachineCaps", [] { MachineCaps.ScreenWidth = 800; }, [] { return MachineCaps.ScreenWidth == 0; }},
      {"QueryResults", [] { QueryResults.Max3DRescaleChosen = true; }, [] { return !QueryResults.Max3DRescaleChosen; }},
      {"EditValueTable", [] { EditValueTable.AppendRow(); }, [] { return EditValueTable.EditValueCount == 0; }},
      {"CurrentStep", [] { CurrentStep.CurStepDialog = 10; }, [] { return CurrentStep.CurStepDialog == 0; }},
      {"CurrentStep flow", [] { CurrentStep.ProcessingFlow[3].NameLength = 5; },
       [] { return CurrentStep.ProcessingFlow[3].NameLength == 0; }},
      {"CurrentStep sequence boxes", [] { CurrentStep.SingleProcessing = true; },
       [] { return !CurrentStep.SingleProcessing; }},
      {"ExampleImageScales", [] { ExampleImageScales.AxisZoom[2] = 4; },
       [] { return ExampleImageScales.AxisZoom[2] == 1; }},
      {"Cores", [] { Cores.SelectedCore = 3; Cores.CoreStore.at(7).LayerCount = 2; },
       [] { return Cores.SelectedCore == 0 && Cores.CoreStore.size() == size_t(kMaxCores) + 1 &&
                   Cores.CoreStore[7].LayerCount == 0; }},
      {"CommentMarkers", [] { CommentMarkers.Rows.resize(3); CommentMarkers.MarkersChanged = true; },
       [] { return CommentMarkers.Rows.empty() && !CommentMarkers.MarkersChanged; }},
      {"TwoColumnData", [] { TwoColumnData.Add2ColumFlip = false; TwoColumnData.TwoColumnDataFileName = "x"; },
       [] { return TwoColumnData.Add2ColumFlip && TwoColumnData.TwoColumnDataFileName.empty(); }},
      {"Tomography", [] { Tomography.TomographyXOffset = 3e6; Tomography.TopRow[5] = 7; },
       [] { return Tomography.TomographyXOffset == 0 && Tomography.TopRow.size() == 32001 && Tomography.TopRow[5] == 0; }},
      {"Adaptation", [] { Adaptation.AdaptationObjectCount = 4; Adaptation.AdaptationAngle = 30; },
       [] { return Adaptation.AdaptationObjectCount == 0 && Adaptation.AdaptationAngle == 90.0f &&
                   Adaptation.AdaptationObjects.Objects[500].Width == 50; }},
      {"VelocityModels", [] { VelocityModels.VelocityModelFileCount = 2; VelocityModels.Vel1DTimes[3] = 1; },
       [] { return VelocityModels.VelocityModelFileCount == 0 && VelocityModels.Vel1DTimes[3] == 0 &&
                   VelocityModels.VelocityModelFileList.size() == size_t(kMaxVelocityModelFiles) + 1; }},
      {"CmpGeometry", [] { CmpGeometry.CMPGeometryAllocated = true; CmpGeometry.CMPShotX.assign(3, 1); CmpGeometry.LastCMP = 4; },
       [] { return !CmpGeometry.CMPGeometryAllocated && CmpGeometry.CMPShotX.empty() && CmpGeometry.LastCMP == 0; }},
      {"CmpPanel", [] { CmpPanel.NmoVelocityModelKind = 2; CmpPanel.MaxOffsetLinearIncreaseValue = 4;
                        // The second half of a change that moves four fields at once, to 2, 4, 9
                        // and "x". The matching check wants 0, 1, 0 and an empty string, so
                        // MaxOffsetLinearIncreaseValue is the one among them that must come back
                        // to 1 rather than to nothing. Giving a field its start-up value here
                        // would take it out of the test, because its condition would then hold
                        // whether or not the reset touched it.
                        CmpPanel.EnsembleLast = 9; CmpPanel.CMPOriginalDataFile = "x"; },
       [] { return CmpPanel.NmoVelocityModelKind == 0 && CmpPanel.MaxOffsetLinearIncreaseValue == 1 &&
                   CmpPanel.EnsembleLast == 0 && CmpPanel.CMPOriginalDataFile.empty(); }},
      {"OneDDialog", [] { OneDDialog.ExampleTraceNumber = 7; OneDDialog.ResetStepValuesOnSelect = false; },
       [] { return OneDDialog.ExampleTraceNumber == 1 && OneDDialog.ResetStepValuesOnSelect; }},
      {"TraceDialog", [] { TraceDialog.DialogStepGroup = TDialogStepGroup::Gain; TraceDialog.FKZoneDefined = true; },
       [] { return TraceDialog.DialogStepGroup == TDialogStepGroup::TraceInterpolation && !TraceDialog.FKZoneDefined; }},
      {"ButterworthSections", [] { ButterworthSections.A0[1] = 0.5; }, [] { return ButterworthSections.A0[1] == 0; }},
      {"GlobalSettings", [] { GlobalSettings.PlotDelay = 7; }, [] { return GlobalSettings.PlotDelay == 2; }},
      {"WindowSettings", [] { WindowSettings.ZoomFactor = 3; }, [] { return WindowSettings.ZoomFactor == 0; }},
      {"Startup", [] { Startup.FirstActivationPending = false; }, [] { return Startup.FirstActivationPending; }},
      {"Import", [] { Import.ImportFormat = "SEGY"; }, [] { return Import.ImportFormat.empty(); }},
      {"PrintSettings", [] { PrintSettings.PrintWithFileName = false; }, [] { return PrintSettings.PrintWithFileName; }},
      {"ExportSettings", [] { ExportSettings.ExportFormat = "KML"; }, [] { return ExportSettings.ExportFormat.empty(); }},
      {"Volume3D", [] { Volume3D.Max3DPointsX = 10; }, [] { return Volume3D.Max3DPointsX == 0; }},
      {"ScanSettings", [] { ScanSettings.ScanGainMax = 5; }, [] { return ScanSettings.ScanGainMax == 10000; }},
      {"Cut3D", [] { Cut3D.CutSmoothing = 5; }, [] { return Cut3D.CutSmoothing == 1; }},
      {"Window3D", [] { Window3D.WindowColumns = 4; }, [] { return Window3D.WindowColumns == 1; }},
      {"CubeView", [] { CubeView.CubeCutCorner = 3; }, [] { return CubeView.CubeCutCorner == 0; }},
      {"Analysis", [] { Analysis.ColorBarWidth = 1; }, [] { return Analysis.ColorBarWidth == 100; }},
      {"TraceHeaderOptions", [] { TraceHeaderOptions.UTMComboBox = "utm32n"; },
       [] { return TraceHeaderOptions.UTMComboBox == "zone"; }},
      {"CoordinateRun", [] { CoordinateRun.EndDistance = 4; }, [] { return CoordinateRun.EndDistance == 0; }},
      {"TraceHeaderTable", [] { TraceHeaderTable.ReceiverIntervals[3] = 2; },
       [] { return TraceHeaderTable.ReceiverIntervals[3] == 0; }},
      {"HeaderWindows", [] { HeaderWindows.Create3DTraces = 4; }, [] { return HeaderWindows.Create3DTraces == 0; }},
      {"TraceHeaderAscii", [] { TraceHeaderAscii.FileName = "x"; },
       [] { return TraceHeaderAscii.FileName == "FileName"; }},
      {"Picks", [] { Picks.PickList.Picks.resize(2); Picks.PickCount = 2; },
       [] { return Picks.PickCount == 0 && Picks.PickList.Picks.empty(); }},
      {"PickSaveDialog", [] { PickSaveDialog.OldFormat = true; }, [] { return !PickSaveDialog.OldFormat; }},
      {"PickExport", [] { PickExport.GNAmplitudeClassCount = 3; PickExport.GNDirectionAngles[7] = 90; },
       [] { return PickExport.GNAmplitudeClassCount == 9 && PickExport.GNDirectionAngles[7] == 0; }},
      {"PickUi", [] { PickUi.PickEveryNth = 4; }, [] { return PickUi.PickEveryNth == 1; }},
      {"LayerModels", [] { LayerModels.CurrentModel = std::make_unique<TLayerModel>(); },
       [] { return !LayerModels.CurrentModel && LayerModels.CurrentLayer == 0; }},
      {"ModelRecords", [] { ModelRecords.ModelParameters.BoundaryCondition = 4; },
       [] { return ModelRecords.ModelParameters.BoundaryCondition == 1 && ModelRecords.RasterValueWidth == 12; }},
      {"ModellingWindow", [] { ModellingWindow.RayTracingType = "FD-Vidale"; },
       [] { return ModellingWindow.RayTracingType == "network"; }},
      {"TravelTime", [] { TravelTime.Counts[kTravelTimes] = 3; TravelTime.Sets[kSecondTravelTimes].Picks.resize(2); },
       [] { return TravelTime.Counts[kTravelTimes] == 0 && TravelTime.Sets[kSecondTravelTimes].Picks.empty() &&
                   TravelTime.LayerNumber == 1; }},
      {"RayRuns", [] { RayRuns.RayShotNumber = 3; RayRuns.FileNameList[1] = "A"; },
       [] { return RayRuns.RayShotNumber == 0 && RayRuns.FileNameList[1].empty() && RayRuns.FileNameList.size() == 5001; }},
      {"WavefrontGrids", [] { WavefrontGrids.WavefrontTimeGridA.NodesX = 3; },
       [] { return WavefrontGrids.WavefrontTimeGridA.NodesX == 0 && WavefrontGrids.WavefrontTimeGridB.Values.empty(); }},
  };
  // Other tests in the same process may already have changed these globals, so the run begins from
  // a reset of its own. The checks in the loop below therefore read the values as
  // ResetProgramState leaves them, not as static initialisation made them, and the result does not
  // depend on which tests ran before.
  ResetProgramState();
  // There is no reset between rows, so the changes pile up and every owner in the table is altered
  // by the time the loop ends. For this reason rows must not overlap: a row whose field an earlier
  // row has already changed would fail its start-up check. The three CurrentStep rows keep to this
  // by using CurStepDialog, ProcessingFlow[3] and SingleProcessing.
  for (const Case& c : cases) {
    // The expectations below read the same for each row, so without the owner's name a failure
    // would not tell which row it came from. The trace lasts until the end of this pass of the
    // loop.
    SCOPED_TRACE(c.owner);
    // Has to come before the change. It tells a wrong start-up value in the table or in the reset
    // apart from a failure to restore it later: PlotDelay, for instance, must be 2 here, becomes 7
    // with the change, and must be 2 again at the end.
    EXPECT_TRUE(c.atStart()) << "start-up value";
    // Runs once per row. Some changes add to what is there instead of setting it, such as
    // AppendRow and the push_back on CameraMarkerTraces, so they count on the empty start just
    // checked.
    c.change();
    // Proves that the change reached what atStart reads. If it did not, the last loop would pass
    // for this row even with a reset that did nothing.
    EXPECT_FALSE(c.atStart());
  }
  // The call under test: a single reset has to bring back all the owners changed above, together.
  // It also leaves the tabled variables at their start-up values for whichever test runs next in
  // this process.
  ResetProgramState();
  // A loop of its own, since the checks mean something only once all rows were changed and then
  // reset. EXPECT rather than ASSERT lets it run on after a failure, so one run names each owner
  // that kept its changed value. Slots, for example, went from 1 to 4 shown lines and must read 1
  // again.
  for (const Case& c : cases) EXPECT_TRUE(c.atStart()) << c.owner << " was not reset";
}
