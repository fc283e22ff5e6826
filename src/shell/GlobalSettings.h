#pragma once
// Program-wide settings of the global settings dialog and the start-up face.
#include <cstdint>
#include <string>

struct GlobalSettingsState {
  // 1 when the "check disk space" box is checked: whole-profile writes then
  // compare their size with the free space of the target file system.
  int32_t CheckDiskSpaceSetting = 0;
  // Largest bitmap in pixels: the "bitmap size" setting divided by the bytes
  // per screen pixel (start value: 16,709,980 bytes on a 32-bit screen).
  int32_t BitmapPixelLimit = 16709980 / 4;
  // A comment marker whose text begins with this (case counts) marks a
  // construction change.
  std::string ConstructionChangeMarker = "construction change";
  // Face flags set at start.
  bool Lumox2DMode = false;
  bool CrossholeMode = false;
  bool CrossholeFromModuleMenu = false;
};

extern GlobalSettingsState GlobalSettings;

inline bool CheckDiskSpaceOn() { return GlobalSettings.CheckDiskSpaceSetting == 1; }

void ResetGlobalSettingsState();
