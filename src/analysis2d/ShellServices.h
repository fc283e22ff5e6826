#pragma once
// What the 2D window asks of the program around it: the global settings
// dialog and the settings file belong to the shell, which installs its
// services at start-up. Without them the window does without.
class DataAnalysisShellServices {
 public:
  virtual ~DataAnalysisShellServices() = default;
  virtual void ShowGlobalSettings() {}
  // Writes the settings file, as the faces that end with the 2D window need.
  virtual void SaveSettings() {}
  // The reduced faces keep their main window under the 2D window: it moves
  // to the given top-left corner of the 2D window's frame.
  virtual void FollowWorkingWindow(int Left, int Top) {}
};

DataAnalysisShellServices& CurrentDataAnalysisShellServices();
// nullptr restores the default; returns the services installed before.
DataAnalysisShellServices* SetDataAnalysisShellServices(DataAnalysisShellServices* services);
