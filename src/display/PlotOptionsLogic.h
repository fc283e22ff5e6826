#pragma once
// Rules of the plot options that need no widgets: the meaning of the choice
// boxes, the plot ranges and increments taken from the dialog, the
// background colours, and applying the options to the window they serve.
#include <string>

#include "state/DisplaySettings.h"

// Items of FillBox.
enum class FillBoxItem { No = 0, Positive, Negative, Colors, PosNeg };
int WiggleFillModeOfItem(const std::string& ItemText);
FillBoxItem FillBoxItemOfMode(int WiggleFillMode);

// DisplaySplitBox: 0 vertical, 1 horizontal, 2 overlay, 3 none.
int DisplaySplitItem();
void SetDisplaySplit(int Item);

// BackgroundColorBox items 0..3: white, green, blue, grey.
TColorValue TotalBackgroundOfItem(int Item);
int TotalBackgroundItem(TColorValue Color);

// A number as the dialog shows it: general format, 7 significant digits.
std::string PlotNumberText(double Value);

// PlotmodeBox: the plot mode and what follows from it.
void ChoosePlotMode(const std::string& Text);

// On a black background black wiggles and symbols turn white; on a white
// one white ones turn black.
void AdaptColorsToBackground(TColorValue Background);

// Axis increments typed for slot 1, copied to every slot.
void SetAxisIncrements(float XIncrement, float YIncrement, float DepthIncrement);
// The manual plotted range of slot 1 for every slot; each slot's header is
// opened again.
void SetManualPlotRanges(float XMin, float XMax, float YMin, float YMax);
// Every slot holding a data file takes its profile's whole range; the
// current profile is slot 1's afterwards.
void SetPlotRangesFromProfiles();

// Dewow switched: the window from the nominal frequency when it is known.
void SwitchDewow(bool On);
// Display trace gain switched for the 2D window: false when the data format
// has no per-trace gains (the click is then ignored).
bool SwitchTraceGain(bool On);

// After the dialog's values are taken over: replots the served window as
// the change flags ask and clears the flags.
void ReplotServedWindow();
// Shows an edited display colour table in the served window.
void RedisplayPaletteInServedWindow();
