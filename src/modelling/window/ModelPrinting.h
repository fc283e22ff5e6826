#pragma once
// The printout of the modelling window: the whole model at the print
// dialog's axis lengths (or scales) on the page device, with the axes, the
// colour bar of a raster shown behind the model, the general comment, the
// frame and the header boxes. The window's plot geometry is the printer's
// while it prints; the window resets its plot afterwards.
#include <QRect>
#include <functional>
#include <vector>

#include "modelling/runs/TraveltimePanel.h"
#include "platform/PrintDevice.h"

class QImage;

struct TModelPrintResult {
  QRect Plot;      // the model's plot area on the page, device pixels
  QRect ColorBar;  // empty without a colour bar
};

// What the print takes of the window and its print dialog.
struct TModelPrintOptions {
  bool FastPrint = false;  // the dialog's "fast print" box
  // Rasters the model again into slot 7 at the print's plot size, when the
  // raster view shows the model filled into DUMMYDAT.DAT.
  std::function<void()> RefillModelRaster;
  // Draws the travel-time panel (data, then the calculated times with their
  // rays) onto the page picture below the model; empty while neither
  // travel-time view is on. The geometry leaves the time axis to the caller,
  // which knows the projection.
  std::function<void(QImage& page, TTraveltimePanelGeometry geometry)> DrawTraveltimePanel;
};

// One piece of the raster behind the printed model: the x range it shows and
// its pixel columns from the plot's left edge.
struct TModelPrintStripe {
  float XStart = 0, XEnd = 0;
  int Left = 0, Width = 0;
};
// n stripes of plotWidth div n pixels over xMin..xMax, each keeping the plot's
// scale, and a closing one over the rest when the stripes end short of xMax.
std::vector<TModelPrintStripe> ModelPrintStripes(int plotWidth, int n, float xMin, float xMax);

// False (after the message) when the device or the layout failed; the
// window's geometry is then as before, apart from the scale-mode lengths.
// Once the page is drawn the geometry is the printer's, so a document the
// device could not complete is told but still returns true.
// The name the model's PDF is written under when no file was chosen for it.
inline constexpr const char* kModelPrintName = "model";

bool PrintModel(PrintDevice& device, TModelPrintResult* result = nullptr, const TModelPrintOptions& options = {});
