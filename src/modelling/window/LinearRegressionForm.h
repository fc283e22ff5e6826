#pragma once
// TLinearRegressionForm, "velocity determination using linear regression":
// forward and reverse times of the refractor points against position, the
// section lines fitted to them, section boundaries dragged with the mouse,
// and the section velocities taken over into the current layer.
#include <QDialog>
#include <QImage>
#include <cstdint>

class QListWidget;
class QPushButton;

class TLinearRegressionForm : public QDialog {
 public:
  explicit TLinearRegressionForm(QWidget* parent);

  QWidget* Image1;
  QListWidget* ShowCoordinates1;
  QPushButton *Reset, *CloseButton, *TakeOverButton;
  const QImage& Picture() const { return image_; }

  void ShowLinRegressionPoints(bool showAxis);
  void ShowSingleLinRegression(int32_t icolor, float scale, float regM, float regb, int32_t iend, int32_t istart);
  // The boundary entry (1..EditValueCount) nearest to pixel column x; 0 when none.
  int32_t FindNearestSegmentBoundary(int x, bool startDragging);
  void FormResize();
  void Image1MouseDown(int x, int y);
  void Image1MouseMove(int x, int y);
  void Image1MouseUp();
  // True when the velocities were taken over.
  bool TakeOverButtonClick();
  void CloseButtonClick();

  int PixelX(float x) const;
  int PixelY(float t) const;

 private:
  float VelocityFactor() const;
  QImage image_;
  float xMin_ = 0, xMax_ = 0, yMin_ = 0, yMax_ = 0, xScale_ = 0, yScale_ = 0;
  bool dragging_ = false;
  int32_t selected_ = 0;
};
