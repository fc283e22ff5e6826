#pragma once
// Whether an axis number stands whole in a picture: drawn in the axis
// numbers' font, its ink and the paper a pixel around it found together.
// Blurred: the picture went through lossy compression (a printed page's
// image), so only pixels plainly of the other kind count against it.
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QString>
#include <string>

#include "state/ProgramFontState.h"

inline bool ShowsWhole(const QImage& Picture, const std::string& Text, bool Blurred = false) {
  const QFont& font = ProgramFonts.NumberFont.Font;
  // Drawn as the program draws on its pictures, whatever resolution a
  // picture read back from a file states.
  const QImage screenPicture(1, 1, QImage::Format_RGB32);
  const QFontMetrics metrics(font, &screenPicture);
  const QString text = QString::fromStdString(Text);
  QImage drawn(metrics.horizontalAdvance(text) + 8, metrics.height() + 8, QImage::Format_RGB32);
  drawn.fill(Qt::white);
  {
    QPainter p(&drawn);
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(QPoint(4, 4 + metrics.ascent()), text);
  }
  const auto ink = [](const QImage& i, int x, int y) { return qGray(i.pixel(x, y)) < 128; };
  // Blurred, only the reference's plain ink and plain paper count, each
  // against a picture pixel plainly of the other kind or between the two.
  const auto agrees = [&](int px, int py, int reference) {
    const int g = qGray(Picture.pixel(px, py));
    if (!Blurred) return (g < 128) == (reference < 128);
    if (reference < 64) return g < 140;
    if (reference > 224) return g > 170;
    return true;
  };
  QRect box;
  for (int y = 0; y < drawn.height(); ++y)
    for (int x = 0; x < drawn.width(); ++x)
      if (ink(drawn, x, y)) box |= QRect(x, y, 1, 1);
  box.adjust(-1, -1, 1, 1);
  for (int y0 = 0; y0 + box.height() <= Picture.height(); ++y0)
    for (int x0 = 0; x0 + box.width() <= Picture.width(); ++x0) {
      bool same = true;
      for (int y = 0; y < box.height() && same; ++y)
        for (int x = 0; x < box.width() && same; ++x)
          same = agrees(x0 + x, y0 + y, qGray(drawn.pixel(box.left() + x, box.top() + y)));
      if (same) return true;
    }
  return false;
}
