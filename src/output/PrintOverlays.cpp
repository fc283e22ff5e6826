/*
 * Keeps one installed drawer for each kind of overlay and calls those present, the cores first and
 * the layer show over them.
 */
#include "output/PrintOverlays.h"

namespace {
PrintOverlayDrawer* CoreOverlay = nullptr;
PrintOverlayDrawer* LayerShowOverlay = nullptr;

// The caller gets the previous drawer back and can reinstall it; nothing is deleted here, and null
// empties the slot.
PrintOverlayDrawer* Exchange(PrintOverlayDrawer*& Slot, PrintOverlayDrawer* Drawer) {
  PrintOverlayDrawer* previous = Slot;
  Slot = Drawer;
  return previous;
}
}  // namespace

PrintOverlayDrawer* CurrentPrintCoreOverlay() { return CoreOverlay; }
PrintOverlayDrawer* SetPrintCoreOverlay(PrintOverlayDrawer* Drawer) { return Exchange(CoreOverlay, Drawer); }
PrintOverlayDrawer* CurrentPrintLayerShowOverlay() { return LayerShowOverlay; }
PrintOverlayDrawer* SetPrintLayerShowOverlay(PrintOverlayDrawer* Drawer) { return Exchange(LayerShowOverlay, Drawer); }

void DrawPrintOverlays(QPainter& Canvas, const TPrintOverlayFrame& Frame) {
  if (CoreOverlay) CoreOverlay->Draw(Canvas, Frame);
  if (LayerShowOverlay) LayerShowOverlay->Draw(Canvas, Frame);
}
