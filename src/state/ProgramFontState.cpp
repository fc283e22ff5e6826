/*
 * Builds the program fonts in one function, so that start and reset give equal values.
 */
#include "state/ProgramFontState.h"

namespace {

// SymbolFont and ReportFont keep the default QFont; NumberFont sets a family but no size.
ProgramFontState DefaultFonts() {
  ProgramFontState f;
  f.TextFont.Font = QFont(QStringLiteral("Arial"), 7);
  f.NumberFont.Font = QFont(QStringLiteral("Small"));
  return f;
}

}  // namespace

ProgramFontState ProgramFonts = DefaultFonts();

void ResetProgramFonts() { ProgramFonts = DefaultFonts(); }
