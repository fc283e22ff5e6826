#pragma once
// The rotatable point plot as a widget: the plot model drawn on every paint,
// turned by dragging with the mouse.
#include <QWidget>
#include <functional>

#include "volume3d/display/PointPlot3DModel.h"

// The name the plot's PDF is written under when no file was chosen for it.
inline constexpr const char* kPointViewPrintName = "3D-cube display";

class TPointPlot3D : public QWidget {
 public:
  explicit TPointPlot3D(QWidget* parent);
  TPointPlot3DModel Plot;

  void Clear() { Plot.Clear(); }
  void MarkAt(double x, double y, double z, int32_t mark) { Plot.MarkAt(x, y, z, mark); }
  void Line(double x1, double y1, double z1, double x2, double y2, double z2) { Plot.Line(x1, y1, z1, x2, y2, z2); }
  void SetColorData(uint32_t color) { Plot.SetColorData(color); }
  void MakeVisible();
  double GetBoundBoxSize() const { return Plot.BoundBoxSize; }
  // The picture as shown, without or with the frame.
  QImage Picture(bool includeFrame, double scale = 1) const;
  void CopyToClipboard(bool includeFrame) const;
  // On the current print device; false when it could not start.
  bool PrintIt(double scale, bool blackWhite, bool includeFrame) const;

  std::function<void()> OnMouseRotate;

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;

 private:
  QPoint last_;
};
