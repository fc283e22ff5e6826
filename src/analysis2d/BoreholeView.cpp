/*
 * Draws a borehole track, and in the pick-save mode migrated reflectors too, into one image that
 * Image1 shows. The file names, the mode and the X0 to X1 range have to be set before FormShow,
 * because Draw reads them from the fields. FormShow takes over the stored window size and draws;
 * later resizes call Draw again, which reads the files anew. Closing stores the size for the next
 * view.
 */
#include <QCloseEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <vector>

#include "analysis2d/BoreholeView.h"
#include "analysis2d/DataAnalysisWindow.h"
#include "display/Axes.h"
#include "picking/BoreholeReaders.h"
#include "state/GlobalSettings.h"
#include "state/ProgramFontState.h"

namespace {
// Pixel margins of the plot. The scales, the axis call and the point mapping in Draw share them
// and must agree.
constexpr int kSide = 5, kBottom = 5, kTop = 20;
}

TBoreholeForm::TBoreholeForm(QWidget* Owner) : QWidget(Owner, Qt::Window) {
  setObjectName("BoreholeForm");
  setWindowTitle("borehole");
  setAttribute(Qt::WA_DeleteOnClose);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  Image1 = new TImageBox(this);
  Image1->setObjectName("Image1");
  column->addWidget(Image1);
  resize(400, 300);
}

void TBoreholeForm::FormShow() {
  int w = WindowSettings.BoreholeWindowWidth, h = WindowSettings.BoreholeWindowHeight;
  // A stored size of zero or less leaves the constructor's 400 by 300 in force.
  if (w > 0 && h > 0) {
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
      w = std::min(w, screen->size().width());
      h = std::min(h, screen->size().height());
    }
    resize(w, h);
  }
  // Called directly as well, since a resize to the present size sends no resize event.
  Draw();
}

void TBoreholeForm::Draw() {
  // The image fills the window; before the first layout it has no size of its own yet.
  QSize area = Image1->size();
  if (area.width() < 10 || area.height() < 10) area = size();
  QImage image(area.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
  image.fill(Qt::cyan);
  std::vector<float> lengths, z;
  float zmin = 0, zmax = 0, lmin = 0, lmax = 0;
  int32_t count = 0;
  bool failed = true;
  ReadBoreholeTrackFile(lengths, z, zmin, zmax, lmin, lmax, count, failed, BoreholeFileName, true);
  std::vector<float> positions, rz;
  std::vector<int16_t> codes;
  int32_t reflectors = 0;
  // The second read gets the same zmin and zmax, so the vertical scale below follows what they
  // hold after it. If either read fails, only the cyan background is shown.
  if (!failed && BoreholeFromPickSave == 1) {
    ReadMigratedReflectorFile(positions, rz, codes, zmin, zmax, lmin, lmax, reflectors, failed, MigrationResultFileName,
                              false);
  }
  if (failed) {
    Image1->SetPicture(image);
    return;
  }
  const int width = image.width(), height = image.height();
  const double zspan = double(zmax) - zmin, xspan = X1 - X0;
  // A range without extent gets scale 0 instead of a division by zero. With height 300 and an
  // elevation span of 55, vs is 275 / 55 = 5 pixels per unit.
  const double vs = zspan > 0 ? (height - kBottom - kTop) / zspan : 0;
  const double hs = xspan > 0 ? (width - 2 * kSide) / xspan : 0;
  QPainter p(&image);
  p.setFont(ProgramFonts.NumberFont.Font);
  if (hs > 0) {
    float increment = 0;
    DrawTimeDistanceAxes(kSide, kTop, width - 2 * kSide, height - kTop - kBottom, float(X0), float(X1),
                         float(1 / hs), increment, -1, kAxisHorizontal, 1, true, false, "", p, kSide, kTop, false);
  }
  // Elevation grows upward: at height 300 and vs 5, zmin lands on row 295 and a point 55 higher on
  // row 20, which is kTop.
  const auto point = [&](float along, float elevation) {
    return QPoint(int(std::lrint((along - X0) * hs)) + kSide, height - kBottom - int(std::lrint((elevation - zmin) * vs)));
  };
  const auto polyline = [&](const std::vector<QPoint>& pts) {
    if (pts.size() == 1) p.drawPoint(pts.front());
    else if (pts.size() > 1) p.drawPolyline(pts.data(), int(pts.size()));
  };
  std::vector<QPoint> track;
  // The file arrays are filled from index 1, so element 0 is skipped.
  for (int32_t i = 1; i <= std::min(count, kMaxBoreholePoints); ++i) track.push_back(point(lengths[size_t(i)], z[size_t(i)]));
  p.setPen(QPen(BoreholeFromPickSave == 1 ? Qt::red : Qt::black, 1));
  polyline(track);
  p.setPen(QPen(Qt::black, 1));
  if (BoreholeFromPickSave == 1) {
    // One polyline per run of equal codes, each starting at its own first point.
    std::vector<QPoint> run;
    for (int32_t i = 1; i <= std::min(reflectors, kMaxBoreholePoints); ++i) {
      if (i > 1 && codes[size_t(i)] != codes[size_t(i - 1)]) {
        polyline(run);
        run.clear();
      }
      run.push_back(point(positions[size_t(i)], rz[size_t(i)]));
    }
    polyline(run);
  }
  p.end();
  Image1->SetPicture(image);
}

void TBoreholeForm::closeEvent(QCloseEvent* event) {
  WindowSettings.BoreholeWindowWidth = width();
  WindowSettings.BoreholeWindowHeight = height();
  // Runs before the base class handles the event, while the form still exists.
  if (OnClosed) OnClosed();
  QWidget::closeEvent(event);
}

void TBoreholeForm::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Draw();
}
