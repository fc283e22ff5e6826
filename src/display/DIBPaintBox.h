#pragma once
// The control that shows a palettised surface; the surface always has the
// size of the control.
#include <QWidget>
#include <functional>
#include <memory>

#include "display/DIBSurface.h"

class TDIBPaintBox : public QWidget {
  Q_OBJECT

 public:
  explicit TDIBPaintBox(QWidget* AOwner = nullptr);

  TDIBSurface& DIBSurface() { return *FDIBsurface; }
  // A change of width or height resizes the surface and discards its picture.
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);

  // Runs before the surface is copied, so that it can update the surface.
  std::function<void(TDIBPaintBox&)> OnPaint;

  virtual void Paint(QPainter& canvas);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  std::unique_ptr<TDIBSurface> FDIBsurface;
};
