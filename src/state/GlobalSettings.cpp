/*
 * Reset rebuilds both settings objects from their member initialisers, the one source of defaults.
 */
#include "state/GlobalSettings.h"

GlobalSettingsState GlobalSettings;
WindowSettingsState WindowSettings;

void ResetGlobalSettingsState() {
  GlobalSettings = GlobalSettingsState{};
  WindowSettings = WindowSettingsState{};
}
