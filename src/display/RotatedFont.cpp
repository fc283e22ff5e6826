#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "display/RotatedFont.h"
#include "platform/Text1252.h"

void CreateRotatedFont(const QFont& Font, int Angle, TRotatedFont& FontHandle) {
  TLogFontDescription d;
  d.Escapement = Angle;
  d.Orientation = Angle;
  if (Font.pixelSize() > 0) d.Height = -Font.pixelSize();
  else d.Height = -int(std::lround(Font.pointSizeF() * 96.0 / 72.0));
  d.Underline = Font.underline() ? 255 : 0;
  d.StrikeOut = Font.strikeOut() ? 255 : 0;
  d.Italic = Font.italic() ? 255 : 0;
  d.Weight = Font.bold() ? 700 : 400;
  const std::string name = Font.family().toStdString();
  if (Cp1252ToUtf8(Utf8ToCp1252(name)) != name) return;
  // The description holds at most 31 characters of the name.
  d.FaceName = Utf8Left(name, 31);

  QFont f(QString::fromStdString(d.FaceName));
  // A font in points keeps them, so that on a printer it has its size on
  // paper rather than that of a screen's pixels.
  if (Font.pixelSize() > 0) f.setPixelSize(std::max(1, std::abs(d.Height)));
  else f.setPointSizeF(Font.pointSizeF());
  f.setUnderline(d.Underline != 0);
  f.setStrikeOut(d.StrikeOut != 0);
  f.setItalic(d.Italic != 0);
  f.setWeight(d.Weight >= 700 ? QFont::Bold : QFont::Normal);
  FontHandle.Description = d;
  FontHandle.Font = f;
}

void TextOutRotated(QPainter& Canvas, int X, int Y, const std::string& Text, const TRotatedFont& FontHandle) {
  Canvas.save();
  Canvas.setFont(FontHandle.Font);
  Canvas.translate(X, Y);
  Canvas.rotate(-FontHandle.Angle() / 10.0);  // counter-clockwise on screen
  Canvas.drawText(QPoint(0, QFontMetrics(FontHandle.Font, Canvas.device()).ascent()), QString::fromStdString(Text));
  Canvas.restore();
}
