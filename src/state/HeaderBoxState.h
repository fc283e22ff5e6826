#pragma once
// The header boxes of printed pages: the live set being edited and printed,
// one set per page of the current print, and the fonts the preview draws the
// box lines with.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "state/DisplaySettings.h"
#include "state/ProgramFontState.h"

constexpr int kMaxHeaderBoxes = 30;
constexpr int kHeaderBoxLines = 6;
constexpr int kMaxHeaderPages = 100;

struct THeaderBoxLine {
  std::string Text;  // UTF-8; line 6 of a picture box names the picture file
  float X = 0, Y = 0;  // cm, relative to the box
  std::string FontName;
  int32_t FontSize = 0;
  uint8_t FontStyle = 0;  // bit 0 bold, 1 italic, 2 underline, 3 strike-out
  TColorValue FontColor = 0;
};

struct THeaderBox {
  float X = 0, Y = 0, Width = 0, Height = 0;  // cm on the sheet
  int32_t PenWidth = 1;
  TColorValue FrameColor = 0, FillColor = 0xFFFFFF;
  int32_t Angle = 0;  // degrees, counter-clockwise
  bool Transparent = false, Picture = false;
  std::array<THeaderBoxLine, kHeaderBoxLines> Lines;  // line i at [i - 1]
};

struct THeaderBoxSet {
  int32_t Count = 0;
  std::array<THeaderBox, kMaxHeaderBoxes> Boxes;  // box b at [b - 1]
};

struct HeaderBoxState {
  THeaderBoxSet ActualHeaderBoxes;
  // Page p's set at [p]; none until a preview or a print header file made it.
  std::array<std::unique_ptr<THeaderBoxSet>, kMaxHeaderPages + 1> PageHeaderBoxSets;
  int32_t ActualHeaderPage = 1;
  std::array<std::array<TProgramFont, kHeaderBoxLines>, kMaxHeaderBoxes> HeaderBoxFonts;
  float HeaderBoxStep = 0.1f;
};

extern HeaderBoxState HeaderBoxes;

void ResetHeaderBoxState();
