#pragma once
// The printout of the modelling window: the whole model at the print
// dialog's axis lengths (or scales) on the page device, with the axes, the
// colour bar of a raster shown behind the model, the general comment, the
// frame and the header boxes. The window's plot geometry is the printer's
// while it prints; the window resets its plot afterwards.
#include <QRect>

#include "platform/PrintDevice.h"

struct TModelPrintResult {
  QRect Plot;      // the model's plot area on the page, device pixels
  QRect ColorBar;  // empty without a colour bar
};

// False (after the message) when the device or the layout failed; the
// window's geometry is then as before, apart from the scale-mode lengths.
bool PrintModel(PrintDevice& device, TModelPrintResult* result = nullptr);
