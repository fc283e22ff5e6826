#pragma once
// Commands of the modelling window that act on every layer of the current
// model at once. No widgets; the window's handlers call them and redraw.

// Adds `amount` to z ("tot. ver.move") or x ("tot. hor.move") of every point.
void MoveAllLayers(float amount, bool vertical);

// Mirrors every point about the middle of the plotted x range.
void FlipModelInDistance();
