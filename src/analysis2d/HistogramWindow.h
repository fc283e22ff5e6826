#pragma once
// The window "sum spectrum / trace / histogram": the normalised sum of the
// amplitude spectra of line 1's traces within a range, and below it the
// amplitude histogram or the mean trace; the sum spectrum exports as CSV.
// Both charts are drawn into pictures of their own.
#include <QImage>
#include <QPointF>
#include <QRect>
#include <QWidget>
#include <string>

#include "analysis2d/ProfileSpectrumHistogram.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QSlider;
class QSpinBox;
class QTableWidget;
class QToolButton;

// A chart's value range and the picture rectangle it is drawn into.
struct THistogramChartFrame {
  QRect area;
  double x0 = 0, x1 = 1, y0 = 0, y1 = 1;
  bool logY = false;
  QPointF At(double x, double y) const;
  // The chart values at a pixel of its picture.
  QPointF ValueAt(QPointF pixel) const;
};

class THistogramForm : public QWidget {
 public:
  explicit THistogramForm(QWidget* parent = nullptr);

  QLabel *SpectrumChart, *HistogramChart, *MouseCoordinates;
  QImage SpectrumPicture, LowerPicture;
  QPushButton* Replot;
  QToolButton *SelectRange, *SpeedButton8, *SpeedButton7, *SpeedButton1;
  QCheckBox *UseActualZoom, *ShowGrid, *ShowSingleSpectra, *DBScaleFrequency, *ShowSumTrace, *ShowHistogram,
      *LogScaleHistogram;
  QSlider* TrackBar1;
  QSpinBox *MinDBScaleFrequency, *HistogramNumber;
  QTableWidget* StringGrid1;
  TSpectrumHistogramResult Last;

  void FormShow();
  void ShowSpectrumandHistogram(int InputCode);
  void ShowHistogramClick(QCheckBox* Sender);
  void UseActualZoomClick();
  void SelectRangeClick();
  void StepRange(bool Traces, int Step);
  void StringGrid1SetEditText();
  // To the clipboard, in colour or in black and white.
  void CopyChart(const QImage& Chart, bool Colour);

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  // FormActivate: each activation computes anew from the file.
  bool event(QEvent* event) override;

 private:
  void DrawCharts();
  void ExportSumSpectrum();
  THistogramChartFrame spectrumFrame_, lowerFrame_;
  float frequencyIncrement_ = 0;
  bool filling_ = false;
  // A computation runs (it lets window messages run).
  bool computing_ = false;
  // The file the last computation could not open, and has said so.
  std::string failedFile_;
};
