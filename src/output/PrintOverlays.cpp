#include "output/PrintOverlays.h"

namespace {
PrintOverlayServices DefaultPrintOverlays;
PrintOverlayServices* InstalledPrintOverlays = nullptr;
}  // namespace

PrintOverlayServices& CurrentPrintOverlayServices() {
  return InstalledPrintOverlays ? *InstalledPrintOverlays : DefaultPrintOverlays;
}

PrintOverlayServices* SetPrintOverlayServices(PrintOverlayServices* Services) {
  PrintOverlayServices* previous = InstalledPrintOverlays;
  InstalledPrintOverlays = Services;
  return previous;
}
