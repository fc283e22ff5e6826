#pragma once
// Program-wide settings of the global settings dialog and the start-up face.
#include <cstdint>

struct GlobalSettingsState {
  // 1 when the "check disk space" box is checked: whole-profile writes then
  // compare their size with the free space of the target file system.
  int32_t CheckDiskSpaceSetting = 0;
  // Face flags set at start.
  bool Lumox2DMode = false;
  bool CrossholeMode = false;
  bool CrossholeFromModuleMenu = false;
};

extern GlobalSettingsState GlobalSettings;

inline bool CheckDiskSpaceOn() { return GlobalSettings.CheckDiskSpaceSetting == 1; }

void ResetGlobalSettingsState();
