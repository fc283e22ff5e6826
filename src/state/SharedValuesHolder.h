#pragma once
// Which window's values the shared profile and display variables hold. The 2D
// and 3D windows each draw from values of their own; a window about to put its
// own values into the shared variables claims them, and the window whose values
// they were keeps them first, so it can bring them back when it claims them in
// turn. Work done for a window while it holds them (its dialogs, its import)
// stays its own.
#include <functional>

enum class TValuesHolder { None, DataAnalysis, Interpretation3D };

// Keep: the shared values taken as the holder's own; BringBack: its own put
// into the shared ones. Either may be empty; both empty unregisters.
void RegisterValuesHolder(TValuesHolder Holder, std::function<void()> Keep, std::function<void()> BringBack);
// The shared values made Holder's: the previous holder keeps them, Holder
// brings its own back. Nothing happens while Holder holds them already.
void ClaimSharedValues(TValuesHolder Holder);
TValuesHolder SharedValuesHolder();
// The holder named again without keeping or bringing back, after a window put
// back the values it found (they are that holder's again).
void HandBackSharedValues(TValuesHolder Holder);

void ResetSharedValuesHolder();
