#pragma once
// What the import steps need of subsystems built elsewhere: processing flows,
// the whole-file trace reordering, the coordinate engine with its trace-header
// window, the GPS and geometry readers, and the import dialog's report list.
// The program's composition installs the real ones.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/ScratchFile.h"
#include "import/ImportDisplay.h"
#include "state/ProfileState.h"

// Flows and whole-file algorithms.
class ImportProcessingServices {
 public:
  virtual ~ImportProcessingServices() = default;
  // Runs entries 1..StepCount of Flow on DataFileNames[1] with
  // InputHeaderFileName, each step's output the next one's input, step i with
  // its auxiliary file StepFileNames[i]; leaves the last result in
  // OutputDataFileName / OutputHeaderFileName. What stood under those two
  // names before is set aside in Earlier, for the caller to bring back once it
  // has taken the result. False when a step failed or the run was cancelled
  // (the step has told the user).
  virtual bool RunProcessingFlow(const TProcessingFlow& Flow, int32_t StepCount,
                                 const std::array<std::string, kFlowSteps + 1>& StepFileNames,
                                 SetAsideFiles& Earlier) = 0;
  // Rewrites DataFileNames[1] into OutputDataFileName with the traces
  // reordered by StepName ("XFlipProfile", or "XFlip-3DFile" with Value 1 or 2).
  virtual void ReorderTraces(const std::string& StepName, float Value, bool& Error) = 0;
};

// Coordinate operations, the trace-header window's controls and the readers of
// GPS, coordinate and shot geometry files; each rewrites the data file.
class ImportGeometryServices {
 public:
  virtual ~ImportGeometryServices() = default;
  // One named operation ("fileheader", "UTM-conversion", "correct for offset in
  // profile direction", ...) on all trace headers of FileName; the offset
  // correction takes the two offsets, the others ignore them.
  virtual void ApplyTraceHeaderCoordinateOperation(const std::string& FileName, const std::string& Operation,
                                                   bool& Failed, float Offset1, float Offset2);
  virtual void InterpolateTraceHeaderCoordinates(const std::string& FileName, bool& Failed);
  // Check boxes and radio groups of the trace-header window.
  virtual bool IgnoreTimeCollect() { return false; }
  virtual void SetIgnoreTimeCollect(bool /*Ticked*/) {}
  virtual void SetUTMChoice(int32_t /*LatitudeCoordinate*/, int32_t /*ConversionZone*/) {}
  virtual void SetCalculateDistanciesUseZCoordinate(bool /*Ticked*/) {}

  virtual void ImportShotGeometryFile(bool& Failed, const std::string& DataFile, const std::string& GeometryFile,
                                      bool Interpolate);
  // The IDS "INFO" time and position file of channel Channel.
  virtual void ImportCoordinateFile(bool& Failed, const std::string& DataFile, const std::string& CoordinateFile,
                                    int32_t Channel);
  virtual void ImportGpsMarkerFile(bool& Failed, const std::string& DataFile, const std::string& GpsFile,
                                   int32_t TraceOffset, int32_t LatitudeColumn, int32_t Kind, bool ConsiderBlankLines,
                                   bool NoDegreeConversion);
  virtual void ImportGpsTableFile(bool& Failed, const std::string& DataFile, const std::string& TableFile,
                                  int32_t LatitudeColumn, int32_t Kind, bool NoDegreeConversion);
  virtual void ImportGpxFile(bool& Failed, const std::string& DataFile, const std::string& File,
                             int32_t LatitudeColumn, bool ConsiderBlankLines, int32_t Kind, bool NoDegreeConversion);
};

// The import dialog's list box that shows the report.
class ImportDialogServices {
 public:
  virtual ~ImportDialogServices() = default;
  // True when Text is wider than the list box in its font.
  virtual bool ReportLineTooWide(const std::string& /*Text*/) { return false; }
  // Fills the list box with Entries and shows it with its "close" and
  // "save as" buttons.
  virtual void ShowReportList(const std::vector<std::string>& /*Entries*/) {}
};

ImportProcessingServices& CurrentImportProcessingServices();
ImportGeometryServices& CurrentImportGeometryServices();
ImportDialogServices& CurrentImportDialogServices();
// Each returns the services installed before (nullptr: none). Without them a
// conversion shows nothing, fills no report list, updates no coordinates it
// is not asked for, and throws for work it needs them for.
ImportProcessingServices* SetImportProcessingServices(ImportProcessingServices* services);
ImportGeometryServices* SetImportGeometryServices(ImportGeometryServices* services);
ImportDialogServices* SetImportDialogServices(ImportDialogServices* services);
