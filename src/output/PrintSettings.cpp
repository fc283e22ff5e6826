/*
 * Defines the global print and export settings and resets them together.
 */
#include "output/PrintSettings.h"

PrintSettingsState PrintSettings;
ExportSettingsState ExportSettings;

void ResetPrintSettingsState() {
  PrintSettings = PrintSettingsState{};
  ExportSettings = ExportSettingsState{};
}
