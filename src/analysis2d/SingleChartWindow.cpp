/*
 * Draws one curve with its frame and scales into an image, and lets the user read off coordinates,
 * copy the picture and, in trace-header mode, edit the values. The three ShowSingleChart methods
 * turn their input into x and y lists with scale ranges and end in Draw, which keeps them as the
 * state that redraws and the pixel conversions use. Smoothing and interpolation change
 * ViewedColumnValues first, then pass the values to WriteBack, then replot. FormShow sets the mode
 * that decides between editing and copying, so it has to run before the user can press on the
 * chart.
 */
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QFontMetrics>
#include <QPainter>
#include <QString>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "analysis2d/SingleChartWindow.h"
#include "analysis2d/DataAnalysisWindow.h"
#include "analysis2d/SingleChartLogic.h"
#include "platform/Numbers.h"
#include "platform/RadioGroup.h"

namespace {

constexpr int kChartMargin = 30;
// Room left of the plot area for the y caption and the y scale's numbers, at
// least; numbers such as survey coordinates take more.
constexpr int kChartLeft = 72;
// Gap between the y scale's numbers and the plot area.
constexpr int kNumberGap = 4;

QString ScaleNumber(double v) { return QString::number(v, 'g', 7); }

QToolButton* ChartButton(QWidget* parent, QBoxLayout* row, const char* name, const char* caption, bool checkable) {
  auto* b = new QToolButton(parent);
  b->setObjectName(name);
  b->setText(caption);
  b->setCheckable(checkable);
  row->addWidget(b);
  return b;
}

}  // namespace

TSingleChartForm::TSingleChartForm(QWidget* Owner) : QWidget(Owner, Qt::Window) {
  // SingleChartFormOf finds the window by this name; with another name here it would make a new
  // window on each call.
  setObjectName("SingleChartForm");
  resize(500, 360);
  auto* column = new QVBoxLayout(this);
  ActualChart = new TImageBox(this);
  ActualChart->setObjectName("ActualChart");
  column->addWidget(ActualChart, 1);
  ControlPanel = new QWidget(this);
  ControlPanel->setObjectName("ControlPanel");
  column->addWidget(ControlPanel);
  auto* row = new QHBoxLayout(ControlPanel);
  Replot = ChartButton(ControlPanel, row, "Replot", "replot", true);
  SpeedButton7 = ChartButton(ControlPanel, row, "SpeedButton7", "copy b/w", true);
  MouseCoordinates = new QLineEdit(ControlPanel);
  MouseCoordinates->setObjectName("MouseCoordinates");
  MouseCoordinates->setReadOnly(true);
  row->addWidget(MouseCoordinates);
  Grid = new QCheckBox("grid", ControlPanel);
  Grid->setObjectName("Grid");
  row->addWidget(Grid);
  CoordinatePanel = new QWidget(ControlPanel);
  CoordinatePanel->setObjectName("CoordinatePanel");
  row->addWidget(CoordinatePanel);
  auto* coords = new QHBoxLayout(CoordinatePanel);
  Interpolate = ChartButton(CoordinatePanel, coords, "Interpolate", "interpolate", true);
  InterpolateGroupBox = new RadioGroup("interpolate choice", {"first value", "sec. value"}, CoordinatePanel);
  InterpolateGroupBox->setObjectName("InterpolateGroupBox");
  // Item 0 means that the next press sets the first point, item 1 the second; ActualChartMouseDown
  // moves it on.
  InterpolateGroupBox->SetItemIndex(0);
  coords->addWidget(InterpolateGroupBox);
  Smooth = ChartButton(CoordinatePanel, coords, "Smooth", "smooth", false);
  coords->addWidget(new QLabel("factor f.smooth:", CoordinatePanel));
  SmoothFactorValue = new QSpinBox(CoordinatePanel);
  SmoothFactorValue->setObjectName("SmoothFactorValue");
  SmoothFactorValue->setRange(0, 1000);
  // A factor of 4 gives h = 2, a running mean over 5 traces.
  SmoothFactorValue->setValue(4);
  coords->addWidget(SmoothFactorValue);

  connect(Replot, &QToolButton::clicked, this, [this] { ReplotClick(); });
  connect(Smooth, &QToolButton::clicked, this, [this] { SmoothClick(); });
  connect(Grid, &QCheckBox::clicked, this, [this] { ReplotClick(); });
  connect(SpeedButton7, &QToolButton::clicked, this, [this] {
    // A click toggles a checkable button, so it is set down for the time of the copy and then
    // released, whatever state the click left it in.
    SpeedButton7->setChecked(true);
    QApplication::clipboard()->setImage(Picture().convertToFormat(QImage::Format_Mono));
    SpeedButton7->setChecked(false);
  });
  ActualChart->OnMouseDown = [this](TMouseButton, int X, int Y) { ActualChartMouseDown(X, Y); };
  ActualChart->OnMouseMove = [this](int X, int Y, bool, bool) { ActualChartMouseMoveInChart(X, Y); };
}

// Sets mode, title and the visibility of the editing controls; it neither draws a curve nor shows
// the window itself.
void TSingleChartForm::FormShow(TChartMode Mode) {
  ChartMode = Mode;
  const bool editable = Mode == TChartMode::TraceHeader;
  CoordinatePanel->setVisible(editable);
  setWindowTitle(editable ? "view graph traceheader coordinate" : "view graph");
}

const QImage& TSingleChartForm::Picture() const { return ActualChart->Picture; }

// Draw sizes the image with this and the pixel conversions use it too, so that a pixel and its
// chart value agree. If one side is below 100 pixels, both sides take the substitute size.
QSize TSingleChartForm::ChartSize() const {
  // Before the first layout the control has no size of its own yet.
  const QSize s = ActualChart->size();
  return s.width() < 100 || s.height() < 100 ? QSize(460, 300) : s;
}

// Inverse of PixelX. With a width of 500 and the left edge at 72 the plot is 398 pixels wide; on a
// scale of 0..199, pixel 271 gives 199 * 199 / 398 = 99.5. Pixels outside the frame are
// extrapolated, not clipped.
double TSingleChartForm::ChartX(int Px) const {
  const int w = std::max(1, ChartSize().width() - chartLeft_ - kChartMargin);
  return xLow_ + (Px - chartLeft_) * (xHigh_ - xLow_) / w;
}
// Pixel rows count downward, so the distance is taken from the bottom edge: at a height of 360,
// row 330 is the low end and row 30 the high end. The formula also holds for a reversed scale with
// yLow_ above yHigh_.
double TSingleChartForm::ChartY(int Py) const {
  const int h = std::max(1, ChartSize().height() - 2 * kChartMargin);
  return yLow_ + (ChartSize().height() - kChartMargin - Py) * (yHigh_ - yLow_) / h;
}
// A range without extent would divide by zero, so its points go to the left edge; PixelY puts them
// on the bottom edge likewise.
int TSingleChartForm::PixelX(double X) const {
  const int w = std::max(1, ChartSize().width() - chartLeft_ - kChartMargin);
  return xHigh_ == xLow_ ? chartLeft_ : chartLeft_ + int(std::lrint((X - xLow_) / (xHigh_ - xLow_) * w));
}
int TSingleChartForm::PixelY(double Y) const {
  const int h = std::max(1, ChartSize().height() - 2 * kChartMargin);
  return yHigh_ == yLow_ ? ChartSize().height() - kChartMargin
                         : ChartSize().height() - kChartMargin - int(std::lrint((Y - yLow_) / (yHigh_ - yLow_) * h));
}

void TSingleChartForm::Draw(const std::vector<double>& X, const std::vector<double>& Y, double XLow, double XHigh,
                            double YLow, double YHigh) {
  // Redraws pass these same members in, which is harmless as assigning a vector to itself leaves
  // it unchanged. The ranges must be stored before drawing, since PixelX and PixelY read them.
  xs_ = X;
  ys_ = Y;
  xLow_ = XLow;
  xHigh_ = XHigh;
  yLow_ = YLow;
  yHigh_ = YHigh;
  QImage image(ChartSize(), QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter p(&image);
  const QFontMetrics metrics = p.fontMetrics();
  // Settle the left edge before anything is placed by it. Numbers up to 38 pixels wide fit in the
  // 72; one of 80 pixels moves the edge to 30 + 4 + 80 = 114.
  chartLeft_ = std::max(kChartLeft, kChartMargin + kNumberGap +
                                        std::max(metrics.horizontalAdvance(ScaleNumber(yLow_)),
                                                 metrics.horizontalAdvance(ScaleNumber(yHigh_))));
  p.drawText(QRect(0, 0, image.width(), kChartMargin), Qt::AlignCenter, QString::fromStdString(caption_));
  p.drawText(QRect(0, image.height() - kChartMargin, image.width(), kChartMargin), Qt::AlignCenter,
             QString::fromStdString(xCaption_));
  if (!yCaption_.empty()) {
    p.save();
    // After the turn the painter's x axis runs up the image and its y axis to the right, so this
    // rectangle covers the leftmost 30 pixels over the full height and the caption reads from
    // bottom to top.
    p.translate(0, image.height() / 2);
    p.rotate(-90);
    p.drawText(QRect(-image.height() / 2, 0, image.height(), kChartMargin), Qt::AlignCenter,
               QString::fromStdString(yCaption_));
    p.restore();
  }
  const int right = image.width() - kChartMargin, bottom = image.height() - kChartMargin;
  if (Grid->isChecked()) {
    p.setPen(QPen(Qt::gray, 1, Qt::DotLine));
    for (int k = 1; k < 4; ++k) {
      const int gx = chartLeft_ + k * (right - chartLeft_) / 4;
      const int gy = kChartMargin + k * (bottom - kChartMargin) / 4;
      p.drawLine(gx, kChartMargin, gx, bottom);
      p.drawLine(chartLeft_, gy, right, gy);
    }
  }
  // The scales: the plot area's frame with the low and high end of each range.
  p.setPen(QPen(Qt::black, 1));
  p.drawRect(chartLeft_, kChartMargin, right - chartLeft_, bottom - kChartMargin);
  const int th = metrics.height();
  const int numbers = chartLeft_ - kChartMargin - kNumberGap;
  p.drawText(QRect(kChartMargin, bottom - th / 2, numbers, th), Qt::AlignRight | Qt::AlignVCenter, ScaleNumber(yLow_));
  p.drawText(QRect(kChartMargin, kChartMargin - th / 2, numbers, th), Qt::AlignRight | Qt::AlignVCenter,
             ScaleNumber(yHigh_));
  p.drawText(QRect(chartLeft_ - 40, bottom + 2, 80, th), Qt::AlignHCenter | Qt::AlignTop, ScaleNumber(xLow_));
  p.drawText(QRect(right - 80, bottom + 2, 80 + kChartMargin - 2, th), Qt::AlignRight | Qt::AlignTop,
             ScaleNumber(xHigh_));
  // One polyline whose first segment starts at the chart origin.
  QPoint last(PixelX(0), PixelY(0));
  // The shorter list ends the curve.
  for (size_t i = 0; i < X.size() && i < Y.size(); ++i) {
    const QPoint next(PixelX(X[i]), PixelY(Y[i]));
    p.drawLine(last, next);
    last = next;
  }
  p.end();
  ActualChart->SetPicture(image);
  // The text shown belonged to the previous scale.
  MouseCoordinates->clear();
}

void TSingleChartForm::ShowSingleChart(const std::vector<double>& Values, double TraceIncrement,
                                       const std::string& Caption) {
  // A replot hands in the member itself, which needs no copy. Otherwise the window takes its own
  // copy, and later edits reach the caller through WriteBack alone.
  if (&Values != &ViewedColumnValues) ViewedColumnValues = Values;
  traceIncrement_ = TraceIncrement;
  caption_ = Caption;
  xCaption_.clear();
  yCaption_.clear();
  std::vector<double> x(ViewedColumnValues.size());
  // Trace i sits at (i - 1) * TraceIncrement; InterpolateChartValues relies on this when it turns
  // x back into a trace.
  for (size_t i = 0; i < x.size(); ++i) x[i] = double(i) * TraceIncrement;
  const TChartRange r = ChartValueRange(ViewedColumnValues);
  Draw(x, ViewedColumnValues, 0, x.empty() ? 0 : x.back(), r.Low, r.High);
}

void TSingleChartForm::ShowSingleChart01(int32_t MinX, int32_t MaxX, double DeltaX, const std::vector<double>& Values,
                                         const std::string& Caption) {
  caption_ = Caption;
  xCaption_.clear();
  yCaption_.clear();
  std::vector<double> x, y;
  for (int32_t i = MinX; i <= MaxX; ++i) {
    // Values starts at MinX, not at 1: with MinX = 10 and DeltaX = 0.5 its first element is drawn
    // at x = 5. If Values is too short the curve stops early, while the x scale still runs to
    // MaxX.
    const int64_t k = int64_t(i) - MinX;
    if (k < 0 || size_t(k) >= Values.size()) break;
    x.push_back(i * DeltaX);
    y.push_back(Values[size_t(k)]);
  }
  const TChartRange r = ChartValueRange(y);
  Draw(x, y, MinX * DeltaX, MaxX * DeltaX, r.Low, r.High);
}

void TSingleChartForm::ShowSingleChart02(int32_t MinX, int32_t MaxX, const std::vector<double>& XValues,
                                         const std::vector<double>& YValues, const std::string& Caption) {
  caption_ = Caption;
  xCaption_ = "velocity [m/s]";
  yCaption_ = "depth [m]";
  std::vector<double> x, y;
  for (int32_t i = std::max(MinX, 1); i <= MaxX && size_t(i) <= XValues.size() && size_t(i) <= YValues.size(); ++i) {
    x.push_back(XValues[size_t(i - 1)]);
    y.push_back(YValues[size_t(i - 1)]);
  }
  const TChartRange rx = ChartValueRange(x), ry = ChartValueRange(y);
  // A tenth of the range on both sides keeps the curve off the frame: 1000..2000 is shown as
  // 900..2100.
  const double widen = 0.1 * (rx.High - rx.Low);
  // Depth grows downward: the low end of the scale is the largest depth.
  Draw(x, y, rx.Low - widen, rx.High + widen, ry.High, ry.Low);
}

void TSingleChartForm::ReplotClick() {
  Replot->setChecked(true);
  // Edited values may have a new smallest or largest, so the header mode works out its scale
  // afresh; the pick mode repeats the kept curve with its kept scale.
  if (ChartMode == TChartMode::TraceHeader) ShowSingleChart(ViewedColumnValues, traceIncrement_, caption_);
  else if (ChartMode == TChartMode::SavePick) Draw(xs_, ys_, xLow_, xHigh_, yLow_, yHigh_);
  Replot->setChecked(false);
}

void TSingleChartForm::SmoothClick() {
  // A curve shorter than the window is left as it is and nothing is written back. The smoothing
  // works on the current values, so repeated clicks smooth further.
  if (!SmoothChartValues(ViewedColumnValues, SmoothFactorValue->value())) return;
  if (WriteBack)
    for (size_t i = 0; i < ViewedColumnValues.size(); ++i) WriteBack(int32_t(i + 1), ViewedColumnValues[i]);
  ReplotClick();
}

void TSingleChartForm::ActualChartMouseDown(int X, int Y) {
  // Unless an interpolation is under way, a press copies the picture in colour.
  if (ChartMode != TChartMode::TraceHeader || !Interpolate->isChecked()) {
    QApplication::clipboard()->setImage(Picture());
    return;
  }
  const double x = ChartX(X), y = ChartY(Y);
  if (InterpolateGroupBox->ItemIndex() != 1) {
    // The first point is kept in chart coordinates, so a resize before the second press does not
    // shift it, although the redraw removes its cross.
    x1_ = x;
    y1_ = y;
    // The cross is painted on a copy, since Picture() gives read access only; SetPicture then
    // shows the copy.
    QImage image = Picture();
    QPainter p(&image);
    p.setPen(Qt::black);
    p.drawLine(X - 3, Y - 3, X + 3, Y + 3);
    p.drawLine(X - 3, Y + 3, X + 3, Y - 3);
    p.end();
    ActualChart->SetPicture(image);
    InterpolateGroupBox->SetItemIndex(1);
    return;
  }
  const TChangedTraces changed = InterpolateChartValues(ViewedColumnValues, x1_, y1_, x, y, traceIncrement_);
  // When no trace was changed, First is 1 and Last is 0, and the loop writes nothing.
  if (WriteBack)
    for (int32_t i = changed.First; i <= changed.Last; ++i) WriteBack(i, ViewedColumnValues[size_t(i - 1)]);
  // Back to the first point with the button released: the next interpolation must be switched on
  // again, and until then a press copies the picture.
  InterpolateGroupBox->SetItemIndex(0);
  Interpolate->setChecked(false);
  ReplotClick();
}

void TSingleChartForm::ActualChartMouseMoveInChart(int X, int Y) {
  MouseCoordinates->setText(
      QString::fromStdString("x: " + FormatGeneral(ChartX(X), 7) + "   y: " + FormatGeneral(ChartY(Y), 7)));
}

void TSingleChartForm::closeEvent(QCloseEvent* event) {
  // Refusing the close and hiding instead keeps the window with its curve and settings for the
  // next use.
  event->ignore();
  hide();
  if (OnClosed) OnClosed();
}

void TSingleChartForm::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The picture is made for one pixel size, so a new size needs a new drawing; before the first
  // curve there is nothing to draw.
  if (!xs_.empty()) Draw(xs_, ys_, xLow_, xHigh_, yLow_, yHigh_);
}

TSingleChartForm& SingleChartFormOf(QWidget& Owner) {
  // Found below a modal window too, which may have it while it is up.
  auto* chart = Owner.findChild<TSingleChartForm*>("SingleChartForm");
  // Owner is the Qt parent and deletes the window along with itself, so callers must not delete it
  // or keep the reference longer than Owner lives.
  if (!chart) chart = new TSingleChartForm(&Owner);
  return *chart;
}
