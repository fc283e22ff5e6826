#pragma once
// The table of the gain values dialog: the eight points of the header's gain
// curve (time, gain in dB) as texts, and the texts stored back.
#include <array>
#include <string>

constexpr int kGainValueRows = 8;

// Cells[row][column], rows 0..8 (0 the header row), columns 0..2.
using TGainValueCells = std::array<std::array<std::string, 3>, kGainValueRows + 1>;

// Header row "time(<unit>)" / "gain (db)"; rows 1..8: r, time, gain in the
// general format with 7 significant digits, whatever GainValueCount says.
TGainValueCells FillGainValueGrid();
// Rows 1..8 in order: a row with an empty cell is skipped; otherwise its time,
// then its gain are converted (a text that is no number ends that row, what
// was converted stays); a row whose time or gain is then not 0 makes
// GainValueCount its number.
void StoreGainValueGrid(const TGainValueCells& Cells);
