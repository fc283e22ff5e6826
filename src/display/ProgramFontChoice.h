#pragma once
// The windows' font items all change one of the three program fonts and let
// the axis bands follow the text and number fonts.
#include <cstdint>

class QColor;
class QFont;
struct TProgramFont;

// Takes the chosen face, size and style into Font (its other settings stay)
// and the chosen colour.
void TakeChosenProgramFont(TProgramFont& Font, const QFont& Chosen, const QColor& Color);

// The room the axes need for the current text and number fonts.
void AxisLabelSpaceOfProgramFonts(int32_t& LeftSpace, int32_t& BottomSpace);
