#pragma once
// The zoom window: the magnifying glass of the 2D data analysis window and
// the 3D interpretation window. The owners draw into Image1; this window keeps
// the magnification in the program-wide zoom factors.
#include <QWidget>

#include "display/ImageControl.h"
#include "display/SecondaryWindows.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QScrollArea;

class TDataZoomForm : public QWidget {
  Q_OBJECT

 public:
  explicit TDataZoomForm(QWidget* parent = nullptr);

  // The 2D window, and the 3D interpretation window while it exists (nullptr otherwise).
  void SetAnalysisHost(ZoomWindowHost* host) { analysisHost_ = host; }
  void SetInterpretation3DHost(ZoomWindowHost* host) { interpretation3DHost_ = host; }

  void ComboBox1Change();
  void AutoSizeClick();

  QWidget* Panel1;
  QLabel* Xlabel;
  QLabel* YLabel;
  QComboBox* ComboBox1;
  QComboBox* ComboBox2;
  QCheckBox* AutoSize;
  QScrollArea* ScrollBox1;
  TImageControl* Image1;

 protected:
  void showEvent(QShowEvent* event) override;    // FormShow
  void resizeEvent(QResizeEvent* event) override;  // FormResize
  void closeEvent(QCloseEvent* event) override;  // FormClose

 private:
  ZoomWindowHost* analysisHost_ = nullptr;
  ZoomWindowHost* interpretation3DHost_ = nullptr;
};
