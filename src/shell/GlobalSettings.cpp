/*
 * Defines the shared settings object and restores its declared defaults.
 */
#include "shell/GlobalSettings.h"

GlobalSettingsState GlobalSettings;

void ResetGlobalSettingsState() { GlobalSettings = GlobalSettingsState{}; }
