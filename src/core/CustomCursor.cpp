/*
 * Draws a cross-hair cursor, keeps it in g_cursor and hands out a reference to it, or to a
 * standard cross while none has been made.
 */
#include <QBitmap>
#include <QCursor>
#include <QPainter>
#include <memory>

#include "core/CustomCursor.h"

namespace {
std::unique_ptr<QCursor> g_cursor;
}

void LoadCustomCursor() {
  // Bitmap cursors: bitmap 1 = black, mask 1 = drawn; white rim for dark images.
  QBitmap shape(32, 32), mask(32, 32);
  shape.fill(Qt::color0);
  mask.fill(Qt::color0);
  QPainter ps(&shape), pm(&mask);
  ps.setPen(Qt::color1);
  // The wider mask pen reaches one pixel beyond the shape's lines on each side; mask 1 over shape
  // 0 shows white, which makes the rim.
  pm.setPen(QPen(Qt::color1, 3));
  const auto arms = [](QPainter& p) {
    p.drawLine(16, 1, 16, 12);
    p.drawLine(16, 20, 16, 30);
    p.drawLine(1, 16, 12, 16);
    p.drawLine(20, 16, 30, 16);
  };
  arms(pm);
  arms(ps);
  ps.end();
  pm.end();
  g_cursor = std::make_unique<QCursor>(shape, mask, 16, 16);
}

const QCursor& CustomCursor1() {
  static const QCursor cross(Qt::CrossCursor);
  return g_cursor ? *g_cursor : cross;
}
