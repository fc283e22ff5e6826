#pragma once
// Start-up values of the program-wide settings that the settings file may
// override afterwards.

// Display settings to their defaults, axis room 50 x 40 pixels.
void ResetPlotDefaults();
void ResetPrintDefaults();
// Shared display flags and palette number into the windows' own copies.
void CopyPlotSettingsToLines();
// Default colours of the 100 codes (ten colours repeated), no thick or dashed
// lines, layer velocity modes and velocities 0.
void InitPickCodeColors();
// The program's distance unit: FOOT or METER as it stands, anything else
// (none stored) METER; its short caption with it.
void SetStartupDistanceDimension();
