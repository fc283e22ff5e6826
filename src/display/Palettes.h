#pragma once
// The named colour palettes of 129 entries, their file "PALETTE.FIL", the
// display colour table of the palette in use and the application palette
// built from it for the palettised surfaces.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "display/DIBSurface.h"
#include "state/PaletteState.h"

// "PALETTE.FIL" in the settings directory.
std::string PaletteFilePath();

// Reads a palette file into the list. On failure Error is set and the six
// predefined palettes are in the list; they are written as "PALETTE.FIL" only
// when that file does not exist yet.
void LoadPaletteFile(bool& Error, const std::string& FileName);
// Writes palettes 1..PaletteCount; false after the message when the file
// could not be written (an existing file is then left as it was).
bool WritePaletteFile(const std::string& FileName);
// Palettes 1..6 are the predefined ones, palette 3 becomes current; with
// WriteFile they are also written to "PALETTE.FIL".
void CreateDefaultPalettes(bool WriteFile);
// Entries 0..128 of the display colour table from a palette.
void SetDisplayColorTable(const TPaletteChannel& Red, const TPaletteChannel& Green, const TPaletteChannel& Blue);
// Colour-table entry `entry` (0..256) as RGB.
void DisplayColorTableColor(int entry, uint8_t& red, uint8_t& green, uint8_t& blue);

// The application palette of the main window: system colours, entries 10..245
// from display colour-table entries 0..235, entry 0 white, flags 1.
TLogPalette256 AppPaletteEntries();
// Replaces App_Palette with a new one from the display colour table and gives
// it to `surface` when there is one. icode is not used.
void CreateAppPalette(std::unique_ptr<TPalette>& App_Palette, TDIBSurface* surface, int icode = 0);
