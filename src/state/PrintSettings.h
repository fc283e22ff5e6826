#pragma once
// The settings of the print settings dialog that the printing reads.
#include <cstdint>
#include <string>

struct PrintSettingsState {
  bool PrintWithComment = false;
  bool PrintWithFrame = false;
  bool PrintWithFileName = true;
  bool PrintLandscapeMode = false;
  bool PrintPageBlockingMode = false;
  bool PrintXScaleMode = false;
  bool PrintYScaleMode = false;
  bool PrintAutoCenter = true;
  float PrintXScaleRelation = 1000, PrintYScaleRelation = 1000;  // scale 1 : value
  float PrintXAxisLength = 10, PrintYAxisLength = 8;              // cm
  float PrintUpperBorder = 1, PrintLeftBorder = 1.5f;             // cm
  float PrintPageBlockingValue = 200;
  std::string PrinterTitle = "vorlenw output";  // job title of the printer
  // Printer quirks the axes work around.
  bool PrinterWithoutCurveCaps = false, PrintingWithoutPrinterOffsets = false;
};

// Remembered choices of the export.
struct ExportSettingsState {
  std::string ExportFormat;
  int32_t ExportBitmapWidth = 0, ExportBitmapHeight = 0;
};

extern PrintSettingsState PrintSettings;
extern ExportSettingsState ExportSettings;

void ResetPrintSettingsState();
