#pragma once
// The image window showing a 2D velocity data file.
#include <string>

// FileName becomes DataFileNames[6], its header the current profile (failure
// in OneDDialog.FilterStepError), and the file is plotted under "2D-velocity
// file". ShowMode 0: modal unless the window is already up; 2: modal; any
// other: without blocking. The display mode, scale, data format and zero
// level are kept; the velocity file's other header variables stay current.
void ShowVelocityFile(int ShowMode, const std::string& FileName);

// After FileName was put back as it stood before a run: the image window,
// where it shows FileName as a velocity file, shows what the file holds
// again, and goes when the file is gone.
void ShowVelocityFileAsItStands(const std::string& FileName);
