#pragma once
// The 2D face's geometry and processing panel: after an import the user
// checks the line geometry and ticks the steps of a fixed flow; "apply"
// writes the geometry into the imported profile's header, runs the flow on
// the recording and stores geometry and steps in PROCDATA/<base>.par (or in
// a chosen project processing file), from which the next import restores
// them. The window binds its controls to a GeometryPanelModel.
#include <cstdint>
#include <string>

#include "geometry/FileHeaderEditing.h"
#include "state/ProfileState.h"

struct GeometryPanelModel {
  // The processing step rows of the panel, top to bottom.
  bool SubtractDCShift = false;
  std::string SubtractDCShiftEdit1;
  bool StackTraces = false;
  std::string StackTracesEdit1 = "1";
  bool StaticCorrection = false;
  int32_t StaticCorrectionGroup = 0;  // 0 "read starttime", 1 "first arrival", 2 "max.phase"
  bool StaticCorrectionUseMean = false;
  std::string StaticCorrectionStartTimeEdit = "0", StaticCorrectionEndTimeEdit = "0";
  int32_t StaticCorrectionPolarity = 0;  // 0 "pos.", 1 "neg."
  // The down arrow has put the static-correction row below the dewow row.
  bool StaticCorrectionBelowDewow = false;
  bool SubtractMean = false;
  std::string SubtractMeanEdit1;
  bool TimeCut = false;
  std::string TimeCutEdit = "0";
  bool Compress = false;
  std::string CompressEdit1 = "1", CompressEdit2 = "1";
  bool GainFunction = false;
  std::string GainFunctionEdit1 = "0", GainFunctionEdit2 = "0", GainFunctionEdit3 = "0", GainFunctionEdit4 = "10000";
  bool Bandpassbutterworth = false;
  std::string BandpassbutterworthEdit1, BandpassbutterworthEdit2;
  bool BackgroundRemoval = false;
  bool RunAverage = false;
  std::string RunAverageEdit1 = "1";
  bool SubAverage = false;
  std::string SubAverageEdit1 = "1";
  bool FKMigration = false;
  std::string FKMigrationEdit1;
  bool CorrectTopography = false;
  std::string CorrectTopographyEdit1;
  bool XFlipProfile = false;
  bool ExtractDataPart = false;
  std::string ExtractDataPartEdit1, ExtractDataPartEdit2;
  bool ExtractDataUpdateCoordinates = false;

  // Geometry group and control panel.
  std::string StartEdit, EndEdit, TraceIncEdit, ShotPosEdit, StartTimeEdit = "0", LatOffsetEdit;
  std::string NominalFrequencyEdit, TimeDimBox = "ns", PlotscaleEdit;
  bool GeometryFileCheck = true;
  bool ProjectProcessing = false;
  int32_t WorkingDirectory = 0;  // 0 "program directory", 1 "data directory"
  std::string WorkingDirectoryCaption = "working directory";
  std::string FileNameLabel, TraceNumberLabel, SampleNumberLabel, ProjectProcessingLabel;
  // The profile's header as the panel took it: "apply" writes what the
  // panel changed over it.
  FileHeaderEdit Header;
};

// What the panel needs of the windows and routines above this folder.
class GeometryPanelServices {
 public:
  virtual ~GeometryPanelServices() = default;
  // Runs CurrentStep.ProcessingFlow on DataFileNames[1] with new processed
  // names; the result in OutputDataFileName. False when it did not run.
  virtual bool RunPanelFlow();
  // The 2D window: reset its zoom and replot; change its displayed amplitude.
  virtual void ResetZoomAndReplot() {}
  virtual void ChangeDisplayAmplitudeScale(float /*Step*/) {}
  virtual std::string PlotScaleText() { return {}; }
  virtual void SetPlotScaleText(const std::string& /*Text*/) {}
  // The project folder of "program directory": the program's folder, or the
  // user's data folder when that one cannot take the project folders.
  virtual std::string ProgramWorkingDirectory();
};

GeometryPanelServices& CurrentGeometryPanelServices();
// Returns the one installed before (nullptr: none). Without one the panel
// tells the 2D window nothing, and running its flow throws.
GeometryPanelServices* SetGeometryPanelServices(GeometryPanelServices* Services);

// "reset processing" and "reset geometry".
void ResetGeometryPanel(GeometryPanelModel& Model, bool Geometry, bool Processing);
// The geometry edits show the current profile.
void ShowPanelGeometry(GeometryPanelModel& Model);
// Each modal showing; after an import it loads the profile's parameter file
// (or the project processing file) into the edits and rows.
void ActivateGeometryPanel(GeometryPanelModel& Model);
// The geometry of SEG-Y and SEG-2 data from the trace headers of DataFileNames[1].
void TakeTraceHeaderGeometry();

// The flow of the ticked rows into CurrentStep.ProcessingFlow (and the
// edit-value table for "extract"). ConversionError on an edit that is no number.
void AppendPanelFlowSteps(const GeometryPanelModel& Model);
// The stored flow's steps tick the rows and fill their edits.
void RestorePanelRowsFromFlow(const TProcessingFlow& Flow, GeometryPanelModel& Model);
// Writes the geometry, runs the flow, records it. ConversionError as above.
void BuildAndRunPanelFlow(GeometryPanelModel& Model);
// "apply" and "apply/close": the increment check, the run and the reopened result.
void ApplyGeometryPanel(GeometryPanelModel& Model);

// Edit handlers (with PanelEditsReady); they return nothing and update the
// edits that follow.
void PanelTraceIncrementChanged(GeometryPanelModel& Model);
void PanelStartChanged(GeometryPanelModel& Model);
void PanelEndChanged(GeometryPanelModel& Model);
void PanelLateralOffsetChanged(GeometryPanelModel& Model);
// Shot position, start time and nominal frequency take a typed number at once
// (a later "reset processing" derives its defaults from the frequency).
void PanelShotPositionChanged(GeometryPanelModel& Model);
void PanelStartTimeChanged(GeometryPanelModel& Model);
void PanelNominalFrequencyChanged(GeometryPanelModel& Model);
// "trace coordinates": the edits into the profile before the trace-header
// table opens, and the profile range back into the edits afterwards.
void TakeTraceCoordinateEdits(GeometryPanelModel& Model);
void ShowTraceCoordinateResult(GeometryPanelModel& Model);
// "project processing" ticked or cleared: the file chosen (or dropped) and
// the panel activated as after an import.
void ChooseProjectProcessing(GeometryPanelModel& Model, bool Checked);
// "save act.processing": the flow built and run, the header then written to
// the chosen file too. False when no file was chosen.
bool SaveActualProcessing(GeometryPanelModel& Model);
// The amplitude buttons: the 2D window's scale up or down by 20 %.
void StepPanelAmplitude(GeometryPanelModel& Model, bool Up);
// The plot-scale edit into the scale of the plot mode and the 2D window.
void PanelPlotScaleChanged(GeometryPanelModel& Model);
// "working directory" item chosen.
void ChoosePanelWorkingDirectory(GeometryPanelModel& Model, int32_t Item);
std::string WorkingDirectoryCaptionFor(const std::string& Directory);
