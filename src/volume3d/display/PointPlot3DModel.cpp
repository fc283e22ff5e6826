/*
 * Keeps coloured marks and lines in component coordinates and draws them with a wire box and three
 * axes. MarkAt and Line convert data values by the origin, scale and colour set at that moment;
 * later changes to these do not touch stored items. Render sends every corner, axis end, line and
 * mark through Project, which uses the current view angles, so turning the plot needs no new data.
 * Depth is not kept: what is drawn later covers what was drawn before, with marks on top of lines.
 */
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "volume3d/display/PointPlot3DModel.h"

namespace {

// The lowest byte is red: 0xFF0000 gives pure blue.
QColor FromColorValue(uint32_t c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

struct Rotation {
  double m[3][3];
};

// About z, then y, then x, by the view angles in degrees.
Rotation ViewRotation(double ax, double ay, double az) {
  const double d = M_PI / 180;
  const double cx = std::cos(ax * d), sx = std::sin(ax * d), cy = std::cos(ay * d), sy = std::sin(ay * d),
               cz = std::cos(az * d), sz = std::sin(az * d);
  const double rz[3][3] = {{cz, -sz, 0}, {sz, cz, 0}, {0, 0, 1}};
  const double ry[3][3] = {{cy, 0, sy}, {0, 1, 0}, {-sy, 0, cy}};
  const double rx[3][3] = {{1, 0, 0}, {0, cx, -sx}, {0, sx, cx}};
  double t[3][3] = {}, r[3][3] = {};
  // The product is rx * (ry * rz), so the z rotation acts on a point first; another order would
  // give another view for the same angles.
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 3; ++k) t[i][j] += ry[i][k] * rz[k][j];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 3; ++k) r[i][j] += rx[i][k] * t[k][j];
  Rotation out{};
  std::copy(&r[0][0], &r[0][0] + 9, &out.m[0][0]);
  return out;
}

}  // namespace

void TPointPlot3DModel::Clear() {
  // Only the items go; colour, origin, scale and view angles stay for the next plot.
  marks_.clear();
  lines_.clear();
}

void TPointPlot3DModel::MarkAt(double x, double y, double z, int32_t mark) {
  marks_.push_back({(x - OriginX) * ScaleFactX, (y - OriginY) * ScaleFactY, (z - OriginZ) * ScaleFactZ, color_, mark});
}

void TPointPlot3DModel::Line(double x1, double y1, double z1, double x2, double y2, double z2) {
  lines_.push_back({(x1 - OriginX) * ScaleFactX, (y1 - OriginY) * ScaleFactY, (z1 - OriginZ) * ScaleFactZ,
                    (x2 - OriginX) * ScaleFactX, (y2 - OriginY) * ScaleFactY, (z2 - OriginZ) * ScaleFactZ, color_});
}

QPointF TPointPlot3DModel::Project(double x, double y, double z, const QSize& size) const {
  const Rotation r = ViewRotation(ViewAngleX, ViewAngleY, ViewAngleZ);
  const double px = r.m[0][0] * x + r.m[0][1] * y + r.m[0][2] * z;
  const double py = r.m[1][0] * x + r.m[1][1] * y + r.m[1][2] * z;
  // The rotated box must fit: its diagonal is sqrt(3) box sizes.
  const double box = std::max(1.0, BoundBoxSize);
  // 1.8 is a little above sqrt(3) = 1.73. With magnification 0.8, a 400 x 400 image and box 1000,
  // one unit is 0.178 pixels and the diagonal 308 pixels.
  const double pixels = Magnification * std::min(size.width(), size.height()) / (box * 1.8);
  // The third rotated coordinate is dropped, and y is subtracted because image rows count
  // downwards.
  return {CentX + px * pixels, CentY - py * pixels};
}

void TPointPlot3DModel::Render(QImage& image, bool includeFrame) const {
  image.fill(Qt::white);
  if (!Visible) return;
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing, false);
  const QSize size = image.size();
  const double h = BoundBoxSize / 2;
  auto at = [&](double x, double y, double z) { return Project(x, y, z, size); };
  // The three back faces of the box in light grey, the frame lines darker.
  const double corners[8][3] = {{-h, -h, -h}, {h, -h, -h}, {h, h, -h}, {-h, h, -h},
                                {-h, -h, h},  {h, -h, h},  {h, h, h},  {-h, h, h}};
  // Four edges at z = -h, four at z = +h, then the four joining them; the pairs index the corner
  // table above.
  static constexpr int kEdges[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                                        {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
  p.setPen(QPen(QColor(0x40, 0x40, 0x40), 1));
  for (const auto& e : kEdges)
    p.drawLine(at(corners[e[0]][0], corners[e[0]][1], corners[e[0]][2]),
               at(corners[e[1]][0], corners[e[1]][1], corners[e[1]][2]));
  // Axes from the box centre with their names.
  const QString names[3] = {AxNameX, AxNameY, AxNameZ};
  // The axes never leave the box: AxSize 900 in a box of 1000 gives 450 of the 500 units to the
  // face.
  const double a = std::min(AxSize, BoundBoxSize) / 2;
  for (int i = 0; i < 3; ++i) {
    const double v[3] = {i == 0 ? a : 0, i == 1 ? a : 0, i == 2 ? a : 0};
    const QPointF from = at(0, 0, 0), to = at(v[0], v[1], v[2]);
    p.setPen(QPen(Qt::darkGray, 1, Qt::DashLine));
    p.drawLine(from, to);
    p.setPen(Qt::black);
    p.drawText(to + QPointF(3, -3), names[i]);
  }
  for (const TPointPlotLine& l : lines_) {
    p.setPen(QPen(FromColorValue(l.Color), 1));
    p.drawLine(at(l.X1, l.Y1, l.Z1), at(l.X2, l.Y2, l.Z2));
  }
  for (const TPointPlotMark& m : marks_) {
    const QPointF s = at(m.X, m.Y, m.Z);
    const QColor c = FromColorValue(m.Color);
    if (m.Mark <= 1) {
      const int x = int(std::lround(s.x())), y = int(std::lround(s.y()));
      // Checked first, since a magnified or off-centre plot can place dots outside the image,
      // where setPixel is not valid.
      if (image.rect().contains(x, y)) image.setPixel(x, y, c.rgb());
    } else {
      // Code 7 gives r = 1 and a 3 x 3 square, code 9 a 7 x 7 one, centred on the point.
      const int r = m.Mark - 6;
      p.fillRect(QRectF(s.x() - r, s.y() - r, 2 * r + 1, 2 * r + 1), c);
    }
  }
  if (includeFrame) {
    p.setPen(QPen(Qt::gray, 1));
    p.drawRect(0, 0, image.width() - 1, image.height() - 1);
  }
}
