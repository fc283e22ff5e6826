#pragma once
// Settings of the zoom and image windows that their owners change.

struct SecondaryWindowState {
  // Cleared by code that resizes the image window itself.
  bool ShowImageResizeEnabled = true;
};
extern SecondaryWindowState SecondaryWindows;
void ResetSecondaryWindowState();
