#pragma once
// The printer of the print tests.
#include "platform/PrintDevice.h"

namespace vtest {

// A4 at 254 dpi: 100 pixels per cm, 0.5 cm unprintable all round.
inline TPrinterCaps A4At254() {
  TPrinterCaps c;
  c.DotsPerInchX = c.DotsPerInchY = 254;
  c.PhysicalWidth = 2100;
  c.PhysicalHeight = 2970;
  c.OffsetX = c.OffsetY = 50;
  c.HorzRes = 2000;
  c.VertRes = 2870;
  return c;
}

}  // namespace vtest
