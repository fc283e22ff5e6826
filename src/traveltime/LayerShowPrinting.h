#pragma once
// The current layer show on the printed page: time lines over line 1 and
// the depth section, filled in the layer colours when asked, with a legend.
// Installed as the print's layer-show overlay.
#include <string>

#include "output/PrintOverlays.h"

// The frame says which parts it takes: the time lines over the profile
// ("print profile") and the depth section ("print interpretation").
class LayerShowPrintOverlay : public PrintOverlayDrawer {
 public:
  // True when the file could be printed (set by every Draw).
  bool LastError = false;
  void Draw(QPainter& Canvas, const TPrintOverlayFrame& Frame) override;
};

// Installs the overlay (once) with the print; returns it for its options.
LayerShowPrintOverlay& InstallLayerShowPrintOverlay();
