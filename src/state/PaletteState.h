#pragma once
// The named colour palettes of 129 entries and the display colour table of
// the palette in use.
#include <array>
#include <cstdint>
#include <string>

constexpr int kMaxPalettes = 50;
constexpr int kPaletteEntries = 129;  // entries 0..128
constexpr int kFirstFreePaletteIndex = 10;  // surface index of colour-table entry 0
constexpr char kPaletteFileName[] = "PALETTE.FIL";

using TPaletteChannel = std::array<int16_t, kPaletteEntries>;

struct TColorPaletteRecord {
  std::string Name;  // at most 20 characters
  int32_t Number = 0;
  TPaletteChannel Red{}, Green{}, Blue{};
};

// Three rows of 257 bytes (entries 0..256) in the order blue, green, red.
// Entries 0..128 hold the palette in use, entry 0 repeating entry 1.
struct TDisplayColorTable {
  static constexpr int Blue = 0, Green = 1, Red = 2;
  std::array<std::array<uint8_t, 257>, 3> Rows{};
};

struct PaletteState {
  std::array<TColorPaletteRecord, kMaxPalettes + 1> PaletteList{};  // [1..50]
  int32_t PaletteCount = 0;
  TDisplayColorTable DisplayColorTable{};
};

extern PaletteState Palettes;
void ResetPaletteState();
