#pragma once
// The palette editor of the plot options: edits of the display colour table
// (remove, change, interpolate and drag colours), the strip of 64 colour
// cells that shows it, and storing, creating and loading named palettes.
// Cell s (1..64) stands for table entries 2s-1 and 2s.
#include <QImage>
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "display/Palettes.h"
#include "state/DisplaySettings.h"
#include "state/PaletteEditState.h"

constexpr int kPaletteCells = 64;

// ---- The strip ----

// Height of one cell in an image of ImageHeight pixels.
float PaletteCellHeight(int ImageHeight);
// The cell under a press at Y, 1..64.
int PaletteCellAt(int Y, int ImageHeight);
// Label of cell r beside the strip: r - 32 for even r from 34, r - 33 for odd
// r up to 31, none for the others.
std::string PaletteCellLabel(int Cell);
// The strip into Image (whose size it keeps): cells in the colours of the
// table, chosen cells outlined white.
void DrawPaletteStrip(QImage& Image);
// The cell whose colour is being chosen, across the whole strip with a white outline.
void DrawChosenPaletteCell(QImage& Image, int Cell);
// The drag pad: blue with a white outline, arrows and the four hints.
void DrawDragColorsImage(QImage& Image);

// ---- Edits ----

// Chooses the edit mode: the table is saved and the first-cell choice cleared.
void ChoosePaletteEditMode(TPaletteEditMode Mode);

struct PalettePressResult {
  bool Changed = false;
  bool ShowTrackBar = false;  // drag mode: the second cell was chosen
};
// Asked in change mode with the cell's colour; false when cancelled.
using ChooseCellColor = std::function<bool(uint8_t& Red, uint8_t& Green, uint8_t& Blue)>;
// A press on cell Cell in the current edit mode. Sets PaletteEdited when the
// table changed; an edit not yet stored stays marked.
PalettePressResult PressPaletteCell(int Cell, const ChooseCellColor& ChooseColor);

// A move on the drag pad of Width x Height with the left button held at
// (X, Y): shift and contrast of the saved table. False when nothing changed.
bool DragPaletteColors(int X, int Y, int Width, int Height);
// The track bar at Position (0..10, middle 5) widens or narrows the range
// between the two chosen cells. False when the strip need not be redrawn.
bool DragPaletteRange(int Position);

// ---- Named palettes ----

// True (with the message) when the list already holds 50 palettes.
bool PaletteListFull();
// A palette from 16 custom colours (0x00BBGGRR, two rows of eight) named
// Name: appended, written to "PALETTE.FIL" and made active.
void CreatePaletteFromCustomColors(const std::array<TColorValue, 16>& Custom, const std::string& Name);
// Stores the display colour table under a name asked of the user ("SaveAct.Palette").
// False when cancelled or the list is full.
bool StoreActivePalette();
// After the confirmation: the six built-in palettes replace the list and the file.
bool ResetToBuiltInPalettes();
// Reads a palette file into the list. A file that cannot be read leaves the
// list, the active palette and the colours as they were.
bool LoadPalettesFromFile(const std::string& FileName);
// Activates palette Number (1..PaletteCount); false for an empty entry.
bool ActivatePalette(int Number);
