#pragma once
// The rotatable 3D point plot: marks and lines in a bounding box, drawn by an
// orthographic projection with QPainter. Component axes: x is the data's
// vertical axis (named "Z"), y the data y, z the data x (named "X").
#include <QImage>
#include <QString>
#include <cstdint>
#include <vector>

struct TPointPlotMark {
  double X = 0, Y = 0, Z = 0;
  uint32_t Color = 0;  // 0x00BBGGRR
  int32_t Mark = 1;    // 1 a dot, 7.. growing squares
};

struct TPointPlotLine {
  double X1 = 0, Y1 = 0, Z1 = 0, X2 = 0, Y2 = 0, Z2 = 0;
  uint32_t Color = 0;
};

class TPointPlot3DModel {
 public:
  void Clear();
  void SetColorData(uint32_t color) { color_ = color; }
  uint32_t ColorData() const { return color_; }
  void MarkAt(double x, double y, double z, int32_t mark);
  void Line(double x1, double y1, double z1, double x2, double y2, double z2);

  // Component coordinates = (value - origin) x scale factor.
  double ScaleFactX = 1, ScaleFactY = 1, ScaleFactZ = 1;
  double OriginX = 0, OriginY = 0, OriginZ = 0;
  double ViewAngleX = 120, ViewAngleY = 350, ViewAngleZ = 90;
  double BoundBoxSize = 1000, AxSize = 900;
  int32_t CentX = 200, CentY = 200;
  double Magnification = 0.8;
  bool MouseRot3Axes = false;
  QString AxNameX = "Z", AxNameY = "Y", AxNameZ = "X";
  bool Visible = true;

  const std::vector<TPointPlotMark>& Marks() const { return marks_; }
  const std::vector<TPointPlotLine>& Lines() const { return lines_; }

  // Screen position of component coordinates in an image of the given size.
  QPointF Project(double x, double y, double z, const QSize& size) const;
  // The whole plot: background, box faces, axes, lines, marks.
  void Render(QImage& image, bool includeFrame) const;

 private:
  std::vector<TPointPlotMark> marks_;
  std::vector<TPointPlotLine> lines_;
  uint32_t color_ = 0xFF0000;  // blue
};
