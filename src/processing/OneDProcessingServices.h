#pragma once
// What the 1D processing step dialog needs of other windows and units: the
// 2D data analysis window (its line slots, its lock during a run and the
// processed profile shown as its second line), the sequence processing
// dialog, and the velocity information of the 2D-velocity steps. The 2D
// window installs the host through the program's composition.
#include <string>

class OneDProcessingHost {
 public:
  virtual ~OneDProcessingHost() = default;
  // Line slot Slot (1..4) becomes the current profile: its header is read
  // into the header variables.
  virtual void MakeLineCurrent(int Slot);
  // The windows a run locks: the 2D data analysis window, the 3D data
  // interpretation window, the CMP velocity analysis window, the 2D step
  // dialog and the single-trace window (those that exist).
  virtual void SetDataWindowsEnabled(bool /*Enabled*/) {}
  // The modelling window (when it exists), locked besides the above by a
  // flow run on the current profile.
  virtual void SetModellingWindowEnabled(bool /*Enabled*/) {}
  // The 2D window's smooth-zoom image released and its zoom bar hidden, so
  // that a run that plots its previews finds the window's plain image.
  virtual void ReleaseSmoothZoom() {}
  // DataFileNames[2] (the processed profile, its header opened as line 2)
  // is shown beside the input: the smooth-zoom image released, the zoom
  // reset and the lines plotted again.
  virtual void ShowProcessedLine() {}

  // The sequence processing dialog.
  virtual bool SequenceWindowVisible() const { return false; }
  virtual void ShowSequenceWindow() {}
  virtual void CloseSequenceWindow() {}
};

OneDProcessingHost& CurrentOneDProcessingHost();
// nullptr restores the default; returns the one installed before.
OneDProcessingHost* SetOneDProcessingHost(OneDProcessingHost* Host);

// The velocity information of the 2D-velocity steps: velocity model lists
// (".2DM"), hyperbola adaptations (".hyp"), velocity data files resampled
// onto the profile, and the velocity raster generated from them, read and
// made by the velocity analysis.

// Read2DModelFile into the velocity model list; false after its message.
bool ReadStepVelocityModelList(const std::string& FileName);
// LoadAdaptationFile of the 2D window; false after its message.
bool LoadStepAdaptationFile(const std::string& FileName);
// ResampleVelocityFileToProfile onto the current profile's traces and samples.
bool ResampleStepVelocityFile(const std::string& Source, const std::string& Target);
// GenerateVelocityFile from the model list (kind 0) or the adaptations (1)
// over the input's traces, matched through depths: interval velocities for
// "FD-migration", average velocities otherwise. Flag 1 shows the file
// afterwards. False when it stopped.
bool GenerateStepVelocityFile(const std::string& Target, int Kind, int Flag);
// ShowVelocityFile (kind 2 for "prestack migration", 1 otherwise).
void ShowStepVelocityFile(int Kind, const std::string& FileName);
