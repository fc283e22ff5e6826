#pragma once
// Cores and adaptation objects of the printed line, drawn on the page by the
// routines that draw them over the window's pictures.
#include "output/PrintOverlays.h"

class CoreAdaptationPrintOverlay : public PrintOverlayDrawer {
 public:
  void Draw(QPainter& Canvas, const TPrintOverlayFrame& Frame) override;
};

// Installs the drawer once (the 2D window calls it when it is created).
void InstallCoreAdaptationPrintOverlay();
