#pragma once
// What the 2D processing step dialog needs of other windows and units: the
// 2D data analysis window (line slots, its lock during a run, the result or
// the f-k spectrum shown, the marks of the edit-value table over the
// profile, its working-information line, its pick loader), the sequence
// processing dialog, and the edit executor. The 2D window installs the host
// at start-up; the defaults serve a program without it.
#include <cstdint>
#include <string>

#include "processing/FilterStepExecutor.h"

class TraceProcessingHost {
 public:
  virtual ~TraceProcessingHost() = default;
  // Line slot Slot (1..4) becomes the current profile.
  virtual void MakeLineCurrent(int Slot);
  // The 2D window, the 3D interpretation and CMP velocity windows, the 1D
  // step dialog and the single-trace window, where they exist.
  virtual void SetDataWindowsEnabled(bool /*Enabled*/) {}
  // DataFileNames[2] shown beside the input (trace slider freed, zoom reset,
  // replotted).
  virtual void ShowProcessedLine() {}
  // The primary line (now the f-k spectrum) replotted from an unzoomed view.
  virtual void ShowSpectrumLine() {}
  // SpeedButton6Click: the current line replotted with the current zoom.
  virtual void ReplotProfile() {}
  // The profile image restored from its clean copy (unless KeepPicture) and
  // the table's rows drawn over it as StepName uses them (curve, zone
  // polygon, trace marks).
  virtual void DrawEditValueMarks(const std::string& /*StepName*/, bool /*MuteAbove*/, bool /*MuteBelow*/,
                                  bool /*KeepPicture*/ = false) {}
  // Trace drawn into the profile image shifted in time by Shift, as a drag
  // of "move" shows it.
  virtual void DrawMovedTrace(int32_t /*Trace*/, float /*Shift*/) {}
  // The window's working-information line.
  virtual void SetWorkingInfo(const std::string& /*Text*/) {}
  // LoadPickClick: the user loads a pick file into the pick list; false
  // when nothing was loaded.
  virtual bool LoadPickFile() { return false; }
  // "markerinterpol" with pick update: the secondary picks (where the run
  // puts the renumbered picks) shown, and afterwards the window's pick-save
  // command for the picks that follow the new trace numbers.
  virtual void ShowSecondaryPicks() {}
  virtual void SavePicks() {}

  virtual bool SequenceWindowVisible() const { return false; }
  virtual void ShowSequenceWindow() {}
  virtual void CloseSequenceWindow() {}
};

TraceProcessingHost& CurrentTraceProcessingHost();
// nullptr restores the default; returns the one installed before.
TraceProcessingHost* SetTraceProcessingHost(TraceProcessingHost* Host);

// The executors as the dialog calls them: the current step on the current
// profile. The default runs ExecuteEditStep, then ExecuteFilterStep for a name
// the edit executor has no branch for. Result as theirs.
class TraceStepExecutor {
 public:
  virtual ~TraceStepExecutor() = default;
  virtual bool Execute(bool& ErrorFlag, bool& CancelFlag, bool MakeNames, bool ClearStatus, const TStepImages& Images);
};

TraceStepExecutor& CurrentTraceStepExecutor();

// The scans of the current profile that fill the edit-value table (each
// empties it first); false (EditStepError set) when the profile cannot be
// read.
class TraceTableScans {
 public:
  virtual ~TraceTableScans() = default;
  // Distance markers: trace number, code in EditValuePositions.
  virtual bool ReadDistanceMarkers(const std::string& DataFileName, int32_t SkipTraces, int32_t MinExtrema,
                                   float WindowStart, float WindowEnd, int32_t Scale, bool WithComments);
  virtual bool FindEnsembleStartTraces(const std::string& DataFileName);
  virtual bool FindTraceRangesInArea(const std::string& DataFileName, float XMin, float XMax, float YMin, float YMax);
  virtual bool ComputeLineScaleFactors3D(const std::string& DataFileName);
  // Zero-trace runs: built in.
  virtual bool FindZeroTraceRanges(const std::string& DataFileName);
};

TraceTableScans& CurrentTraceTableScans();
