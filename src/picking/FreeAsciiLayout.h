#pragma once
// The free ASCII pick layout of the pick save dialog: the renumbering of its
// columns, its settings file "FreeAsciiFormat.txt" and the line writer. The
// layout itself (a column per quantity, their count, the separator) is
// PickSaveDialog's; the loader reads it with LoadFreeAsciiLayout.
#include <array>
#include <string>

#include "state/PickState.h"

using FreeAsciiTicks = std::array<bool, kFreeAsciiQuantities + 1>;  // [quantity]

// The order in which the panel's boxes are visited when columns are renumbered.
extern const std::array<FreeAsciiQuantity, kFreeAsciiQuantities> kFreeAsciiNumberingOrder;

// After a box was ticked or unticked: a newly ticked quantity becomes the last
// column, an unticked one leaves its column and the gap closes. Does nothing
// while FreeAsciiRenumbering is off.
void SyncFreeAsciiColumns(const FreeAsciiTicks& Ticked);
// No quantity in the layout.
void ResetFreeAsciiLayout();
// Writes the layout to "FreeAsciiFormat.txt" in the settings folder; false,
// silently, when the file cannot be written.
bool SaveFreeAsciiLayout();

// The values of one free ASCII line besides the pick itself.
struct TFreeAsciiLineOptions {
  bool UsePickVelocities = false;         // "use pick velocities"
  bool UseTraceHeaderElevations = true;   // "apply ind. pick elevations"
  float ElevationReference = 0;           // "overall ref.level"
  float Velocity = 0;                     // v of the depth when the pick's own is not used
  float ProfileConstant = 0;
};

// One line of the free layout for Pick, without its line end; FileName is
// the "original filenames" text.
std::string FreeAsciiLine(const TPickRecord& Pick, const std::string& FileName, const TFreeAsciiLineOptions& Options);
