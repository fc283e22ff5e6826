/*
 * Keeps one picture and repaints at once when it is replaced.
 */
#include <QPainter>

#include "display/ImageControl.h"

TImageControl::TImageControl(QWidget* parent) : QWidget(parent) {}

void TImageControl::RepaintPicture() {
  // Resizing comes first so that the repaint covers the new area; a null picture leaves the size
  // alone.
  if (AutoSize && !picture_.isNull() && size() != picture_.size()) resize(picture_.size());
  repaint();
}

void TImageControl::SetPicture(const QImage& picture) {
  picture_ = picture;
  RepaintPicture();
}

void TImageControl::paintEvent(QPaintEvent*) {
  QPainter p(this);
  if (!picture_.isNull()) p.drawImage(QPoint(0, 0), picture_);
}
