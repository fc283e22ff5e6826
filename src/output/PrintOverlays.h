#pragma once
// Overlays drawn on a printed page by subsystems that own their data
// (cores and adaptation objects, layer shows). They install an
// implementation; the print calls it for line 1 of every page.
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
};

class PrintOverlayServices {
 public:
  virtual ~PrintOverlayServices() = default;
  // Drill cores and adaptation objects (hyperbolas, lines, segments).
  virtual void DrawCoresAndAdaptation(QPainter& /*Canvas*/, const TPrintOverlayFrame& /*Frame*/) {}
  // The layer show over the profile, if the print asks for it.
  virtual void DrawLayerShow(QPainter& /*Canvas*/, const TPrintOverlayFrame& /*Frame*/) {}
};

PrintOverlayServices& CurrentPrintOverlayServices();
// Installs Services (nullptr restores the default); returns the previous one.
PrintOverlayServices* SetPrintOverlayServices(PrintOverlayServices* Services);
