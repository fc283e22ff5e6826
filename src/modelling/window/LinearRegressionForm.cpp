/*
 * Fits straight lines to forward and reverse times and lets the user shift the section boundaries.
 * Points and lines are painted into the off-screen image_, which the image widget copies to the
 * screen. FormResize rebuilds the whole picture: the points first, because that pass sets the
 * pixel scales, then the section lines from the shared EditValueTable, where section k owns
 * entries 2k-1 and 2k. Dragging an inner boundary rewrites its point numbers, refits and redraws.
 * Taking over writes the mean velocities into the current layer.
 */
#include <QHBoxLayout>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>
#include <span>

#include "modelling/window/LinearRegressionForm.h"
#include "core/TextRoutines.h"
#include "display/Axes.h"
#include "display/ColorValue.h"
#include "modelling/runs/WavefrontInversion.h"
#include "processing/LineFits.h"
#include "state/DisplaySettings.h"
#include "state/EditValueTable.h"
#include "state/LayerCodes.h"
#include "state/LayerModel.h"
#include "state/ModelParameters.h"
#include "state/ProgramFontState.h"
#include "state/ProfileState.h"
#include "state/RayRunState.h"
#include "state/TraceBuffers.h"

namespace {

constexpr int kMargin = 40;

// Passes Qt events on to the form and keeps nothing but the pointer to it. Painting copies the
// finished picture, so anything new in the plot has to be drawn by the form's Show methods.
class TRegressionImage : public QWidget {
 public:
  TRegressionImage(TLinearRegressionForm* form, QWidget* parent) : QWidget(parent), form_(form) {
    setObjectName("Image1");
    // Without tracking, Qt sends move events just while a button is held, and the coordinate list
    // would stand still during plain hovering.
    setMouseTracking(true);
    setMinimumSize(400, 300);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.drawImage(0, 0, form_->Picture());
  }
  void resizeEvent(QResizeEvent*) override { form_->FormResize(); }
  void mousePressEvent(QMouseEvent* e) override {
    form_->Image1MouseDown(e->position().toPoint().x(), e->position().toPoint().y());
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    form_->Image1MouseMove(e->position().toPoint().x(), e->position().toPoint().y());
  }
  void mouseReleaseEvent(QMouseEvent*) override { form_->Image1MouseUp(); }

 private:
  TLinearRegressionForm* form_;
};

// The trace arrays are used from index 1, so the largest usable count is one less than their
// length; a negative count becomes 0.
int32_t PointCount() { return std::clamp<int32_t>(RayRuns.RegressionPointCount, 0, kFilterArrayLength - 1); }

}  // namespace

TLinearRegressionForm::TLinearRegressionForm(QWidget* parent) : QDialog(parent) {
  setObjectName("LinearRegressionForm");
  Image1 = new TRegressionImage(this, this);
  ShowCoordinates1 = new QListWidget;
  ShowCoordinates1->setObjectName("ShowCoordinates1");
  ShowCoordinates1->addItems({"x:", "y:", "m:"});
  Reset = new QPushButton("Reset");
  // The form has always carried this button without an action; it shows as
  // one that cannot be pressed.
  Reset->setEnabled(false);
  CloseButton = new QPushButton("close");
  CloseButton->setObjectName("CloseButton");
  TakeOverButton = new QPushButton("take over");
  TakeOverButton->setObjectName("TakeOverButton");
  auto* panel = new QVBoxLayout;
  panel->addWidget(Reset);
  panel->addWidget(ShowCoordinates1);
  panel->addWidget(TakeOverButton);
  panel->addWidget(CloseButton);
  auto* layout = new QHBoxLayout(this);
  layout->addWidget(Image1, 1);
  layout->addLayout(panel);
  // A refused take-over (no model, or a single section) leaves the dialog open.
  connect(TakeOverButton, &QPushButton::clicked, this, [this] {
    if (TakeOverButtonClick()) accept();
  });
  connect(CloseButton, &QPushButton::clicked, this, [this] { CloseButtonClick(); });
  resize(700, 450);
}

// A fitted slope of 1.5 becomes 1500 for WaveType 10 and above; it stays 1.5 for lower types or
// without a model.
float TLinearRegressionForm::VelocityFactor() const {
  return LayerModels.CurrentModel && LayerModels.CurrentModel->WaveType >= 10 ? 1000.0f : 1.0f;
}

// The smallest value lands on pixel kMargin and the largest on the far edge. With a 400 pixel wide
// image and x from 0 to 90 the scale is 360 / 90 = 4, so x = 45 falls on column 220. Later times
// lie lower in the picture.
int TLinearRegressionForm::PixelX(float x) const { return int(std::lrint((x - xMin_) * xScale_)) + kMargin; }
int TLinearRegressionForm::PixelY(float t) const { return int(std::lrint((t - yMin_) * yScale_)) + kMargin; }

void TLinearRegressionForm::ShowLinRegressionPoints(bool showAxis) {
  const QSize size = Image1->size().isValid() && Image1->width() > kMargin ? Image1->size() : QSize(400, 300);
  image_ = QImage(size, QImage::Format_RGB32);
  image_.fill(Qt::white);
  const int n = PointCount();
  if (n < 1) return;
  xMin_ = xMax_ = TraceData2[1];
  yMin_ = yMax_ = TraceData3[1];
  for (int i = 1; i <= n; ++i) {
    xMin_ = std::min(xMin_, TraceData2[size_t(i)]);
    xMax_ = std::max(xMax_, TraceData2[size_t(i)]);
    // Both directions enter one time range, so their curves share a scale and can be compared.
    for (float t : {TraceData3[size_t(i)], TraceData4[size_t(i)]}) {
      yMin_ = std::min(yMin_, t);
      yMax_ = std::max(yMax_, t);
    }
  }
  const int width = size.width() - kMargin, height = size.height() - kMargin;
  // Leaves before the divisions when a range is empty; the negated tests also catch NaN. Until a
  // first usable range the scales are 0, which the line drawing and the mouse handlers test for.
  if (!(xMax_ - xMin_ > 0) || !(yMax_ - yMin_ > 0)) return;
  xScale_ = width / (xMax_ - xMin_);
  yScale_ = height / (yMax_ - yMin_);
  QPainter p(&image_);
  p.setPen(Qt::black);
  if (showAxis) {
    // Ten ticks over each range, numbered and gridded like every profile axis.
    float xIncrement = (xMax_ - xMin_) / 10, yIncrement = (yMax_ - yMin_) / 10;
    // Plot is shared state, so the flag is saved here and put back after both axes are drawn.
    const bool manual = Plot.ManualAxisIncrements;
    Plot.ManualAxisIncrements = true;
    DrawTimeDistanceAxes(kMargin, kMargin - 5, width, height, xMin_, xMax_, 1 / xScale_, xIncrement, -1,
                         kAxisHorizontal, 1, true, true, "distance", p, kMargin, kMargin, false);
    DrawTimeDistanceAxes(kMargin - 5, kMargin, width, height, yMin_, yMax_, 1 / yScale_, yIncrement, 1,
                         kAxisVertical, 1, true, true, "time [" + Profile.TimeDimension + "]", p, kMargin, kMargin,
                         false);
    Plot.ManualAxisIncrements = manual;
    p.setPen(Qt::black);
  }
  p.setFont(ProgramFonts.NumberFont.Font);
  const QFontMetrics m = p.fontMetrics();
  for (int i = 1; i <= n; ++i) {
    const int x = PixelX(TraceData2[size_t(i)]);
    p.drawText(x - m.horizontalAdvance("*") / 2, PixelY(TraceData3[size_t(i)]) + m.height() / 2 - m.descent(), "*");
    p.drawText(x - m.horizontalAdvance("o") / 2, PixelY(TraceData4[size_t(i)]) + m.height() / 2 - m.descent(), "o");
  }
  Image1->update();
}

// Draws time = regb + (x - x0) / regM, so regM is a velocity and not a time slope. With x0 = 0,
// regb = 10 and regM = 2, x = 40 gives time 30. x0 must be the one used in the fit, or the line
// shifts away from its points.
void TLinearRegressionForm::ShowSingleLinRegression(int32_t icolor, float scale, float regM, float regb, int32_t iend,
                                                    int32_t istart) {
  if (regM == 0 || image_.isNull() || xScale_ <= 0) return;
  const float x0 = float(ModelRecords.RayRasterParameters.XMin);
  const float xa = TraceData2[size_t(std::clamp(istart, 1, kFilterArrayLength - 1))];
  const float xb = TraceData2[size_t(std::clamp(iend, 1, kFilterArrayLength - 1))];
  const QPoint a(PixelX(xa), PixelY(regb + (xa - x0) / regM)), b(PixelX(xb), PixelY(regb + (xb - x0) / regM));
  QPainter p(&image_);
  // Colours repeat after ten sections: section 1 takes colour 2, section 9 colour 10, section 10
  // colour 1.
  p.setPen(ColorValueToQColor(LayerCodes.LayerColors[size_t((icolor % 10) + 1)]));
  p.setFont(ProgramFonts.NumberFont.Font);
  p.drawLine(a, b);
  std::string text;
  FloatToTextByMagnitude(text, regM * scale);
  const QFontMetrics m = p.fontMetrics();
  p.drawText(a.x() + (b.x() - a.x()) / 2, a.y() + (b.y() - a.y()) / 2 + m.ascent(), QString::fromStdString(text));
  Image1->update();
}

void TLinearRegressionForm::FormResize() {
  ShowLinRegressionPoints(true);
  const EditValueTableState& e = EditValueTable;
  for (int32_t k = 1; k <= e.EditValueCount / 2; ++k) {
    // The odd entry of a pair holds the first point and the intercept, the even one the last point
    // and the velocity. EditValues carries the forward fit and EditValuePositions the reverse fit.
    const int32_t first = e.EditValueTraceNumbers[size_t(2 * k - 1)], last = e.EditValueTraceNumbers[size_t(2 * k)];
    ShowSingleLinRegression(k, VelocityFactor(), e.EditValues[size_t(2 * k)], e.EditValues[size_t(2 * k - 1)], last,
                            first);
    ShowSingleLinRegression(k, VelocityFactor(), e.EditValuePositions[size_t(2 * k)],
                            e.EditValuePositions[size_t(2 * k - 1)], last, first);
  }
}

int32_t TLinearRegressionForm::FindNearestSegmentBoundary(int x, bool startDragging) {
  const EditValueTableState& e = EditValueTable;
  int best = 100000;
  int32_t found = 0;
  for (int32_t i = 1; i <= e.EditValueCount; ++i) {
    const int32_t point = std::clamp(e.EditValueTraceNumbers[size_t(i)], 1, kFilterArrayLength - 1);
    const int column = PixelX(TraceData2[size_t(point)]);
    const int d = std::abs(x - column);
    // On a tie the side of the mouse decides. If entries 2 and 3 share column 200, x = 190 yields
    // 2, the end of section 1, and x = 210 yields 3, the start of section 2. The hover display
    // relies on this to show the section under the mouse.
    const bool take = d < best || (d == best && ((x < column && i % 2 == 0) || (x >= column && i % 2 == 1)));
    if (!take) continue;
    best = d;
    found = i;
    if (startDragging) dragging_ = true;
  }
  return found;
}

void TLinearRegressionForm::Image1MouseDown(int x, int) {
  dragging_ = false;
  // Two entries make one section, which has no inner boundary to drag.
  if (xScale_ > 0 && yScale_ > 0 && EditValueTable.EditValueCount >= 3) selected_ = FindNearestSegmentBoundary(x, true);
}

void TLinearRegressionForm::Image1MouseMove(int x, int y) {
  if (!(xScale_ > 0 && yScale_ > 0)) return;
  EditValueTableState& e = EditValueTable;
  // Inverse of PixelX and PixelY; a changed margin or scale rule must be changed here too.
  const float px = (x - kMargin) / xScale_ + xMin_, t = (y - kMargin) / yScale_ + yMin_;
  ShowCoordinates1->item(0)->setText(QString::number(px, 'f', std::fabs(px) > 1000 ? 1 : std::fabs(px) > 100 ? 2
                                                                                    : std::fabs(px) > 10 ? 3 : 5) +
                                     "[m]");
  ShowCoordinates1->item(1)->setText(
      QString::number(t, 'f', std::fabs(t) > 1000 ? 1 : std::fabs(t) > 10 ? 3 : 5) +
      QString::fromStdString("[" + Profile.TimeDimension + "]"));
  const int32_t near = FindNearestSegmentBoundary(x, false);
  if (near > 0 && near <= e.EditValueCount && LayerModels.CurrentModel) {
    const int32_t k = (near + 1) / 2;
    std::string text;
    // The two directions may slope opposite ways, so the signs are dropped before averaging: 1.6
    // and -2.0 give 1.8, shown as 1800 with factor 1000.
    FloatToTextByMagnitude(text, (std::fabs(e.EditValues[size_t(2 * k)]) + std::fabs(e.EditValuePositions[size_t(2 * k)])) *
                                     VelocityFactor() * 0.5f);
    ShowCoordinates1->item(2)->setText(QString::fromStdString(text));
  }
  const int32_t i = selected_;
  if (!dragging_ || i <= 0 || i > e.EditValueCount) return;
  int best = 100000;
  int32_t h = 0;
  for (int32_t j = 1; j <= PointCount(); ++j) {
    const int d = std::abs(x - PixelX(TraceData2[size_t(j)]));
    if (d < best) {
      best = d;
      h = j;
    }
  }
  // The outermost entries stay fixed, so the sections keep covering the same overall stretch of
  // points.
  if (h <= 0 || i <= 1 || i >= e.EditValueCount) return;
  e.EditValueTraceNumbers[size_t(i)] = h;
  // The end of one section and the start of the next move together. Dragging entry 2 to point 14
  // sets entry 3 to 14 as well, and the point then counts in both fits.
  if (i % 2 == 0) e.EditValueTraceNumbers[size_t(i + 1)] = h;
  else if (i > 2) e.EditValueTraceNumbers[size_t(i - 1)] = h;
  const std::span<const float> X(TraceData2.data(), TraceData2.size());
  const std::span<const float> F(TraceData3.data(), TraceData3.size());
  const std::span<const float> R(TraceData4.data(), TraceData4.size());
  const float x0 = float(ModelRecords.RayRasterParameters.XMin);
  for (int32_t k = 1; k <= e.EditValueCount / 2; ++k) {
    const int32_t first = e.EditValueTraceNumbers[size_t(2 * k - 1)], last = e.EditValueTraceNumbers[size_t(2 * k)];
    float r2 = 0;
    // The argument order is intercept, then velocity, matching the odd and even entries FormResize
    // reads. The fit quality r2 is not used.
    FitLine(X, F, first, x0, last, e.EditValues[size_t(2 * k - 1)], e.EditValues[size_t(2 * k)], r2);
    FitLine(X, R, first, x0, last, e.EditValuePositions[size_t(2 * k - 1)], e.EditValuePositions[size_t(2 * k)], r2);
  }
  FormResize();
}

void TLinearRegressionForm::Image1MouseUp() { dragging_ = false; }

bool TLinearRegressionForm::TakeOverButtonClick() {
  const EditValueTableState& e = EditValueTable;
  TLayerModel* m = LayerModels.CurrentModel.get();
  if (!m || e.EditValueCount <= 2) return false;
  const bool radar = m->WaveType < 5;
  TLayerSlot& slot = m->Layers[size_t(std::clamp(LayerModels.CurrentLayer, 1, kMaxModelLayers))];
  for (int32_t k = 1; k <= e.EditValueCount / 2; ++k) {
    // Same mean as in the hover display. A radar velocity of 0.1, with light at about 0.3, turns
    // into a permittivity of about 9.
    float v = (std::fabs(e.EditValues[size_t(2 * k)]) + std::fabs(e.EditValuePositions[size_t(2 * k)])) * 0.5f *
              VelocityFactor();
    // Radar layers carry permittivities, as the inversion stores them.
    if (radar && v <= 0.3f) VelocityToPermittivity(v);
    // Both ends are included, so a shared boundary point is written twice and keeps the value of
    // the later section. Point numbers beyond the layer are skipped.
    for (int32_t j = e.EditValueTraceNumbers[size_t(2 * k - 1)]; j <= e.EditValueTraceNumbers[size_t(2 * k)]; ++j)
      if (j >= 1 && j <= slot.PointCount) slot.Points[size_t(j)].Parameter[1] = v;
  }
  return true;
}

// Closing by this button also takes the velocities over, and the dialog closes even if that is
// refused. Dismissing the window through the dialog's reject leaves the layer unchanged.
void TLinearRegressionForm::CloseButtonClick() {
  TakeOverButtonClick();
  accept();
}
