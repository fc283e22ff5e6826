#pragma once
// Which of the program's optional messages are shown: the 2D geometry and
// processing panel's "show warning messages" box.
struct MessageSettingsState {
  bool ShowWarningMessages = true;
};

extern MessageSettingsState MessageSettings;

void ResetMessageSettings();
