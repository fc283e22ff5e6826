#include <QAbstractButton>
#include <QApplication>
#include <QColor>
#include <QPalette>
#include <algorithm>
#include <cmath>

#include "platform/ColorCaption.h"

namespace {

double Luminance(const QColor& c) {
  const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
  return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

// Text this far from its ground reads without effort.
constexpr double kReadableContrast = 3.0;

}  // namespace

double ColorContrast(const QColor& A, const QColor& B) {
  const double a = Luminance(A), b = Luminance(B);
  return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

void ShowColorAsCaption(QAbstractButton* Button, const QColor& Color) {
  // From the usual face each time, so that a dark face goes with the colour that needed it.
  QPalette p = QApplication::palette(Button);
  p.setColor(QPalette::ButtonText, Color);
  if (ColorContrast(Color, p.color(QPalette::Button)) < kReadableContrast) p.setColor(QPalette::Button, QColor(32, 32, 32));
  Button->setPalette(p);
}
