/*
 * Draws a cube in oblique projection with the points of a cut plane inside it.
 * IndCutSketchPosition maps cube coordinates to pixels, and DrawIndCutSketch uses it for the red
 * plane points and the green squares at the three defining points, then draws the cube's edges
 * over both. The two functions compute the edge length by the same formula and must stay in step.
 */
#include <QPainter>
#include <cmath>

#include "volume3d/display/IndCutSketch.h"

namespace {

int32_t RoundNearest(double v) { return int32_t(std::nearbyint(v)); }

}  // namespace

QPoint IndCutSketchPosition(const QImage& image, const TIndCutSketchInput& in, double x, double y, double z) {
  // The width holds one edge plus the depth offset of 0.707 edge: 200 pixels give an edge of 116
  // and an offset of 82, 198 together.
  const int32_t e = int32_t(std::trunc(image.width() / 1.707)) - 1;
  const double zz = in.FlipZ ? in.ZMaxEdit - z : z;
  // Growing y shifts a point right and up by the same amount, so m is added to x and subtracted
  // from y.
  const int32_t m = RoundNearest(y / std::max(1, in.YMaxEdit) * e * 0.707);
  return {RoundNearest(x / std::max(1, in.XMaxEdit) * e) + m,
          RoundNearest(e * 0.707) + RoundNearest(zz / std::max(1, in.ZMaxEdit) * e) - m};
}

int32_t DrawIndCutSketch(QImage& image, const TIndCutSketchInput& in) {
  image.fill(Qt::white);
  const int32_t e = int32_t(std::trunc(image.width() / 1.707)) - 1;
  const int32_t g = e, f = e, L = RoundNearest(e * 0.707), S = L;
  int32_t lit = 0;
  if (in.DrawPlanePoints && in.Plane.Valid) {
    // A start value that no projected point equals, so the first one is drawn.
    QPoint last(-1 << 30, -1 << 30);
    const QRgb red = qRgb(255, 0, 0);
    for (int32_t x = in.XMin; x <= in.XMax; ++x)
      for (int32_t y = in.YMin; y <= in.YMax; ++y)
        for (int32_t z = in.ZMin; z <= in.ZMax; ++z) {
          if (!OnIndividualCut(in.Plane, x, y, z)) continue;
          const QPoint p = IndCutSketchPosition(image, in, x, y, z);
          if (p == last) continue;
          last = p;
          if (image.rect().contains(p.x() - 1, p.y())) {
            image.setPixel(p.x() - 1, p.y(), red);
            ++lit;
          }
        }
  }
  QPainter painter(&image);
  painter.setPen(Qt::NoPen);
  painter.setBrush(Qt::green);
  for (int i = 1; i <= 3; ++i) {
    const QPoint p =
        IndCutSketchPosition(image, in, in.Points.X[size_t(i)], in.Points.Y[size_t(i)], in.Points.Z[size_t(i)]);
    painter.drawRect(p.x() - 3, p.y() - 3, 6, 6);
  }
  painter.setPen(QPen(Qt::black, 1));
  painter.setBrush(Qt::NoBrush);
  painter.drawPolyline(QPolygon({{0, L}, {0, L + f}, {g, L + f}, {g, L}, {0, L}}));
  painter.drawPolyline(QPolygon({{0, L}, {S, 0}, {S + g, 0}, {g, L}}));
  painter.drawPolyline(QPolygon({{g, L + f}, {g + S, f}, {g + S, 0}}));
  return lit;
}
