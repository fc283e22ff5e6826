#pragma once
// Whether an axis number or an axis caption stands whole in a picture: drawn
// as the axes draw it, its ink and the paper a pixel around it found
// together. Blurred: the picture went through lossy compression (a printed
// page's image), so only pixels plainly of the other kind count against it.
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QString>
#include <string>
#include <vector>

#include "display/RotatedFont.h"
#include "state/ProgramFontState.h"

// Where Drawn (black on white) is found in Picture: the rectangles of its
// ink and the paper a pixel around it; the first only unless All.
inline std::vector<QRect> WhereDrawn(const QImage& Picture, const QImage& Drawn, bool Blurred = false,
                                     bool All = false) {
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
  std::vector<QRect> found;
  QRect box;
  for (int y = 0; y < Drawn.height(); ++y)
    for (int x = 0; x < Drawn.width(); ++x)
      if (ink(Drawn, x, y)) box |= QRect(x, y, 1, 1);
  if (box.isEmpty()) return found;
  box.adjust(-1, -1, 1, 1);
  for (int y0 = 0; y0 + box.height() <= Picture.height(); ++y0)
    for (int x0 = 0; x0 + box.width() <= Picture.width(); ++x0) {
      bool same = true;
      for (int y = 0; y < box.height() && same; ++y)
        for (int x = 0; x < box.width() && same; ++x)
          same = agrees(x0 + x, y0 + y, qGray(Drawn.pixel(box.left() + x, box.top() + y)));
      if (!same) continue;
      found.emplace_back(x0, y0, box.width(), box.height());
      if (!All) return found;
    }
  return found;
}

inline bool ShowsDrawing(const QImage& Picture, const QImage& Drawn, bool Blurred = false) {
  return !WhereDrawn(Picture, Drawn, Blurred).empty();
}

// Text in the number font as the program draws it on its pictures, black
// on white with room around it.
inline QImage NumberDrawing(const std::string& Text) {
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
  return drawn;
}

inline bool ShowsWhole(const QImage& Picture, const std::string& Text, bool Blurred = false) {
  return ShowsDrawing(Picture, NumberDrawing(Text), Blurred);
}

// The caption of a vertical axis on its left: the text font turned to read upwards.
inline bool ShowsVerticalCaption(const QImage& Picture, const std::string& Text) {
  TRotatedFont rotated;
  CreateRotatedFont(ProgramFonts.TextFont.Font, 900, rotated);
  if (!rotated.Valid()) rotated.Font = ProgramFonts.TextFont.Font;
  const QImage screenPicture(1, 1, QImage::Format_RGB32);
  const QFontMetrics metrics(rotated.Font, &screenPicture);
  const int width = metrics.horizontalAdvance(QString::fromStdString(Text));
  QImage drawn(metrics.height() + 8, width + 8, QImage::Format_RGB32);
  drawn.fill(Qt::white);
  {
    QPainter p(&drawn);
    p.setPen(Qt::black);
    TextOutRotated(p, 4, 4 + width, Text, rotated);
  }
  return ShowsDrawing(Picture, drawn);
}
