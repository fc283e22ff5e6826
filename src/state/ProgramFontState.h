#pragma once
// The program fonts every plot draws its texts with, and their colours (the
// pens of axes and overlays take the font colour).
#include <QFont>

#include "state/DisplaySettings.h"

struct TProgramFont {
  QFont Font;
  TColorValue Color = kColorBlack;
};

struct ProgramFontState {
  TProgramFont TextFont;    // titles and captions
  TProgramFont NumberFont;  // axis numbers, legends, labels
  TProgramFont SymbolFont;  // symbols and marks
  TProgramFont ReportFont;
};

extern ProgramFontState ProgramFonts;

void ResetProgramFonts();
