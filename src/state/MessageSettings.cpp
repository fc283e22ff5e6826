/*
 * Holds the message switch, which a reset turns back on.
 */
#include "state/MessageSettings.h"

MessageSettingsState MessageSettings;

void ResetMessageSettings() { MessageSettings = MessageSettingsState{}; }
