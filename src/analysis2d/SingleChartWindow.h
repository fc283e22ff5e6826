#pragma once
// The single chart window: one curve, shared by the trace-header table (mode
// 0, editable by two-point interpolation and smoothing), the CMP coverage of
// the geometry tab (mode 1) and the velocity-depth chart of the pick save
// (mode 2). Made on first use and kept; closing only hides it.
#include <QImage>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

class QCheckBox;
class QLineEdit;
class QSpinBox;
class QToolButton;
class RadioGroup;
class TImageBox;

enum class TChartMode { TraceHeader = 0, CmpCoverage = 1, SavePick = 2 };

class TSingleChartForm : public QWidget {
  Q_OBJECT
 public:
  explicit TSingleChartForm(QWidget* Owner);

  TImageBox* ActualChart;
  QWidget *ControlPanel, *CoordinatePanel;
  QToolButton *Replot, *SpeedButton7, *Interpolate, *Smooth;
  QLineEdit* MouseCoordinates;
  QCheckBox* Grid;
  RadioGroup* InterpolateGroupBox;
  QSpinBox* SmoothFactorValue;

  TChartMode ChartMode = TChartMode::TraceHeader;
  // Mode 0: the values of the charted column, trace i at [i - 1], edited in
  // place; every change goes to WriteBack (trace, value) at once.
  std::vector<double> ViewedColumnValues;
  std::function<void(int32_t Trace, double Value)> WriteBack;
  std::function<void()> OnClosed;

  void FormShow(TChartMode Mode);
  void ShowSingleChart(const std::vector<double>& Values, double TraceIncrement, const std::string& Caption);
  void ShowSingleChart01(int32_t MinX, int32_t MaxX, double DeltaX, const std::vector<double>& Values,
                         const std::string& Caption);
  // XValues and YValues: elements MinX..MaxX at [MinX - 1 ..]; y grows downward.
  void ShowSingleChart02(int32_t MinX, int32_t MaxX, const std::vector<double>& XValues,
                         const std::vector<double>& YValues, const std::string& Caption);
  void ReplotClick();
  void SmoothClick();
  // A press at pixel (X, Y) of the chart.
  void ActualChartMouseDown(int X, int Y);
  void ActualChartMouseMoveInChart(int X, int Y);
  // Chart coordinates of a pixel, and back.
  double ChartX(int Px) const;
  double ChartY(int Py) const;
  int PixelX(double X) const;
  int PixelY(double Y) const;
  const QImage& Picture() const;
  std::string ChartCaption() const { return caption_; }
  // The captions of the x and y scales (velocity over depth only).
  std::string XScaleCaption() const { return xCaption_; }
  std::string YScaleCaption() const { return yCaption_; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QSize ChartSize() const;
  void Draw(const std::vector<double>& X, const std::vector<double>& Y, double XLow, double XHigh, double YLow,
            double YHigh);
  std::string caption_, xCaption_, yCaption_;
  double traceIncrement_ = 1;
  double xLow_ = 0, xHigh_ = 1, yLow_ = 0, yHigh_ = 1;
  // The plot area's left edge: right of the y caption and the y scale's numbers.
  int chartLeft_ = 72;
  std::vector<double> xs_, ys_;
  double x1_ = 0, y1_ = 0;
};

// The window of Owner, made on first use.
TSingleChartForm& SingleChartFormOf(QWidget& Owner);
