#pragma once
// The windows' font items all change one of the three program fonts and let
// the axis bands follow the text and number fonts.
#include <cstdint>
#include <functional>

class QColor;
class QFont;
struct TProgramFont;

// Takes the chosen face, size and style into Font (its other settings stay)
// and the chosen colour.
void TakeChosenProgramFont(TProgramFont& Font, const QFont& Chosen, const QColor& Color);

// Offers Font to Choose and takes what was chosen; false when nothing was.
bool ChooseProgramFont(TProgramFont& Font, const std::function<bool(QFont&, QColor&)>& Choose);

// The room the axes need for the current text and number fonts.
void AxisLabelSpaceOfProgramFonts(int32_t& LeftSpace, int32_t& BottomSpace);
