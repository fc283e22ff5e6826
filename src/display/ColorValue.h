#pragma once
// Colour values of the settings (0x00BBGGRR, negative for the named system
// colours) as Qt colours.
#include <QColor>

#include "state/DisplaySettings.h"

inline QColor ColorValueToQColor(TColorValue c) {
  if (c < 0) {
    // The few system colours the settings use: button face, window, window text.
    switch (c & 0xFF) {
      case 15: return QColor(240, 240, 240);
      case 5: return QColor(255, 255, 255);
      default: return QColor(0, 0, 0);
    }
  }
  return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

inline TColorValue QColorToColorValue(const QColor& c) {
  return TColorValue(c.red() | (c.green() << 8) | (c.blue() << 16));
}
