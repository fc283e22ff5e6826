/*
 * Runs a caller-supplied chooser on a program font, and turns the global text and number fonts
 * into axis label space. Nothing here links the two, so the space must be asked for again after a
 * font changes.
 */
#include <QColor>
#include <QFont>
#include <QFontMetrics>

#include "display/ProgramFontChoice.h"
#include "core/ScreenGeometry.h"
#include "display/ColorValue.h"
#include "state/ProgramFontState.h"

void TakeChosenProgramFont(TProgramFont& Font, const QFont& Chosen, const QColor& Color) {
  Font.Font.setFamily(Chosen.family());
  Font.Font.setPointSize(Chosen.pointSize());
  Font.Font.setBold(Chosen.bold());
  Font.Font.setItalic(Chosen.italic());
  Font.Font.setUnderline(Chosen.underline());
  Font.Font.setStrikeOut(Chosen.strikeOut());
  Font.Color = QColorToColorValue(Color);
}

bool ChooseProgramFont(TProgramFont& Font, const std::function<bool(QFont&, QColor&)>& Choose) {
  // The chooser edits copies, so a cancelled choice leaves Font as it was.
  QFont chosen = Font.Font;
  QColor color = ColorValueToQColor(Font.Color);
  // Calling an empty std::function would throw; it counts as nothing chosen.
  if (!Choose || !Choose(chosen, color)) return false;
  TakeChosenProgramFont(Font, chosen, color);
  return true;
}

void AxisLabelSpaceOfProgramFonts(int32_t& LeftSpace, int32_t& BottomSpace) {
  AxisLabelFontMetrics metrics;
  const QFontMetrics text(ProgramFonts.TextFont.Font), number(ProgramFonts.NumberFont.Font);
  metrics.TextHeight = text.boundingRect("X").height();
  metrics.NumberHeight = number.boundingRect("0").height();
  // The advance includes the spacing to the next digit.
  metrics.NumberWidth = number.horizontalAdvance("0");
  LeftSpace = 0;
  BottomSpace = 0;
  GetAxisLabelSpace(metrics, LeftSpace, BottomSpace);
}
