/*
 * Keeps an indexed surface as large as the widget and copies it to the screen on each paint event.
 * Moving the widget leaves the surface alone, because it is resized, and so emptied, only when
 * width or height differs.
 */
#include <QPainter>
#include <QResizeEvent>

#include "display/DIBPaintBox.h"

TDIBPaintBox::TDIBPaintBox(QWidget* AOwner) : QWidget(AOwner), FDIBsurface(std::make_unique<TDIBSurface>(4, 4)) {
  FDIBsurface->Clear();
  SetBounds(x(), y(), 105, 105);
}

void TDIBPaintBox::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  const int oldWidth = FDIBsurface->Width(), oldHeight = FDIBsurface->Height();
  setGeometry(ALeft, ATop, AWidth, AHeight);
  if (AWidth != oldWidth || AHeight != oldHeight) FDIBsurface->Resize(AWidth, AHeight);
}

void TDIBPaintBox::resizeEvent(QResizeEvent* event) {
  // Layouts resize the control without SetBounds; the surface follows.
  const QSize s = event->size();
  // Qt holds back this event for a hidden widget until it is shown. SetBounds has sized the
  // surface by then, and the test keeps what was drawn.
  if (s.width() != FDIBsurface->Width() || s.height() != FDIBsurface->Height())
    FDIBsurface->Resize(s.width(), s.height());
  QWidget::resizeEvent(event);
}

void TDIBPaintBox::Paint(QPainter& canvas) {
  canvas.setFont(font());
  if (OnPaint) OnPaint(*this);
  FDIBsurface->SurfaceToScreen(canvas);
}

void TDIBPaintBox::paintEvent(QPaintEvent*) {
  if (!isVisible()) return;
  QPainter canvas(this);
  Paint(canvas);
}
