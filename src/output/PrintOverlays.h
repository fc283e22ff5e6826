#pragma once
// Overlays drawn on a printed page by subsystems that own their data
// (cores and adaptation objects, layer shows). Each owner installs its own
// drawer; the print calls them for line 1 of every page, clipped to the
// data area.
#include <QRect>

class QPainter;

struct TPrintOverlayFrame {
  QRect DataArea;               // the page's data rectangle in printer pixels
  float XStart = 0, XEnd = 0;   // profile distances at the left and right edges
  float YMin = 0, YMax = 0;     // time or depth at the top and bottom edges
  float DistancePerPixel = 0, TimePerPixel = 0;
  int Slot = 1;                 // the printed profile's display slot
  int Dpi = 300;                // printer resolution (for line widths and fonts)
  int Page = 1;
  // Of a layer show: its boundaries' time lines over the profile, and its
  // depth section (YMin, YMax and TimePerPixel are times, the depth
  // following from them).
  bool LayerShowTimes = true, LayerShowDepths = true;
  // The layer show's depth section: depth per time unit, by which its
  // times become the depths of its axis (0 elsewhere).
  float DepthScale = 0;
};

class PrintOverlayDrawer {
 public:
  virtual ~PrintOverlayDrawer() = default;
  virtual void Draw(QPainter& Canvas, const TPrintOverlayFrame& Frame) = 0;
};

// Drill cores and adaptation objects (hyperbolas, lines, segments).
PrintOverlayDrawer* CurrentPrintCoreOverlay();
PrintOverlayDrawer* SetPrintCoreOverlay(PrintOverlayDrawer* Drawer);  // returns the previous one
// The layer show over the profile.
PrintOverlayDrawer* CurrentPrintLayerShowOverlay();
PrintOverlayDrawer* SetPrintLayerShowOverlay(PrintOverlayDrawer* Drawer);

// Calls every installed drawer.
void DrawPrintOverlays(QPainter& Canvas, const TPrintOverlayFrame& Frame);
