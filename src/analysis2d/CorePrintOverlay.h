#pragma once
// Cores and adaptation objects of the printed line, drawn on the page by the
// routines that draw them over the window's pictures.
#include "output/PrintOverlays.h"

class CoreAdaptationPrintOverlay : public PrintOverlayDrawer {
 public:
  void Draw(QPainter& Canvas, const TPrintOverlayFrame& Frame) override;
  // What the window shows when it prints: "&Core data/1D models" ticked, the
  // velocity adaptation on. A print leaves out what the window hides.
  bool ShowCores = false, ShowAdaptation = false;
};

// Installs the drawer once (the 2D window calls it when it is created) and returns it.
CoreAdaptationPrintOverlay& InstallCoreAdaptationPrintOverlay();
