#pragma once
// Facts about the machine measured at start-up: the speed of the busy loop for
// short waits and the display's capabilities.
#include <cstdint>

struct MachineCapsState {
  int32_t DelayStepsPer10ms = 0;
  int32_t ScreenPlanes = 0;
  int32_t ScreenBitsPerPixel = 0;
  int32_t ScreenWidth = 0;
  int32_t ScreenHeight = 0;
  int32_t ScreenColorCount = 0;  // -1: more colours than a palette holds
};

extern MachineCapsState MachineCaps;

void ResetMachineCapsState();
