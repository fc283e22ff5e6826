#pragma once
// The image control of the secondary windows: shows its picture from the top
// left corner, unscaled, and offers it to PlotProfileInForm.
#include <QImage>
#include <QWidget>

#include "display/PlotInForm.h"

class TImageControl : public QWidget, public TPlotPictureTarget {
  Q_OBJECT

 public:
  explicit TImageControl(QWidget* parent = nullptr);

  QImage& Picture() override { return picture_; }
  // Shows the picture now; with AutoSize the control takes its size first.
  void RepaintPicture() override;
  void SetPicture(const QImage& picture);
  void SetPictureDataFile(const std::string& DataFileName) override { pictureDataFile_ = DataFileName; }
  // The data file last plotted into the picture; empty before the first plot.
  const std::string& PictureDataFile() const { return pictureDataFile_; }

  bool AutoSize = false;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage picture_;
  std::string pictureDataFile_;
};
