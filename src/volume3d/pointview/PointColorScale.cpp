/*
 * Paints the bar as one horizontal line per pixel row, fraction 0 at the bottom and 1 at the top,
 * each coloured by RayColorScaleColor. SetRange changes only the numbers printed at the bottom,
 * middle and top, then asks for a repaint.
 */
#include <QPainter>

#include "volume3d/pointview/PointColorScale.h"
#include "platform/Numbers.h"

namespace {
constexpr int kLeftMargin = 4, kRightMargin = 40;
}

TPointColorScale::TPointColorScale(QWidget* parent) : QWidget(parent) {
  setObjectName("CubePointColorScale");
  setFixedHeight(200);
}

void TPointColorScale::SetRange(const TRayColorScale& range) {
  Range = range;
  update();
}

void TPointColorScale::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), palette().window());
  // Half a text line stays free above and below the bar, so that the end numbers, centred on its
  // last and first row, are not cut off.
  const int top = p.fontMetrics().height() / 2, bottom = height() - 1 - top;
  const int left = kLeftMargin, right = std::max(left + 1, width() - kRightMargin);
  for (int y = top; y <= bottom; ++y) {
    const double fraction = bottom > top ? double(bottom - y) / (bottom - top) : 0;
    const uint32_t c = RayColorScaleColor(fraction);
    p.setPen(QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)));
    p.drawLine(left, y, right - 1, y);
  }
  p.setPen(Qt::black);
  p.drawRect(left, top, right - left - 1, bottom - top);
  const double values[3] = {Range.Min, (Range.Min + Range.Max) / 2, Range.Max};
  const int rows[3] = {bottom, (top + bottom) / 2, top};
  for (int i = 0; i < 3; ++i)
    p.drawText(right + 3, rows[i] + p.fontMetrics().ascent() / 2, QString::fromStdString(FormatGeneral(values[i], 5)));
}
