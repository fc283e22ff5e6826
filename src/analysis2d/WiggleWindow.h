#pragma once
// The wiggle window "act trace": the trace under the 2D window's cursor as a
// wiggle with a red line at the cursor time, its amplitude or phase
// spectrum, all traces of a second file, or the other channels at the
// cursor. It draws into its own picture; the mouse over it reads values back.
#include <QImage>
#include <QWidget>
#include <string>

#include "state/ProfileState.h"

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;
class QSpinBox;
class QToolButton;
class RadioGroup;

class TWiggleWindowForm : public QWidget {
 public:
  explicit TWiggleWindowForm(QWidget* parent = nullptr);

  RadioGroup* RadioGroup1;
  QPushButton* OpenSecondLine;
  QCheckBox *TraceNormalize, *AutoSize, *AutoDock, *ViewSecTrace;
  QToolButton *SpinUp, *SpinDown;
  QSpinBox* SpectrumScaleEdit;
  QListWidget* ListBox1;
  QLabel* Image1;
  QImage Picture;
  std::string SecondFileName;  // the file of "2. line" (the open dialog's file)

  // The drawing state of the last drawing.
  float WiggleShownStart = 0, WiggleShownEnd = 0, WiggleFirstSampleTime = 0, WiggleSampleInterval = 0;
  int32_t WiggleSampleCount = 0;
  float WiggleAmplitudeScale = 0, WiggleTimeScale = 0;
  int32_t WiggleTraceCount = 1, WiggleTraceWidth = 0;
  float WiggleManualScale = 0;
  // The index of the value drawn first (at the first step below the top margin).
  int32_t WiggleFirstShownValue = 1;
  // How many values are drawn from it on.
  int32_t WiggleShownValues = 1;

  void FormShow();
  // With "AutoSize" the image starts at the height of the 2D window's first
  // image; with "dock" the window stands at the 2D window's right edge.
  void DoAutoSize();
  int32_t WiggleFrameHeight = 0;
  // TraceData holds the trace under the cursor of image ActWindow.
  void ActualizeImage(float YStart, float YEnd, float CursorTime, int ActWindow);
  void Image1MouseMove(int X, int Y);
  void RadioGroup1Click();
  void OpenSecondLineClick();
  void TraceNormalizeClick();
  void SpinButtonClick(bool Up);
  int Mode() const;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  // FormActivate: the size follows the 2D window again.
  bool event(QEvent* event) override;

 private:
  struct Draw {
    const FilterArray* values = nullptr;
    bool erase = true, spectrum = false, secondFile = false;
    float cursorTime = 0;
    int slot = 1;  // whose energy-decay curve applies
    std::string title;
    float valueTime = 0, interval = 0;
    int32_t count = 0;
  };
  void DrawWiggleWindowTraces(const Draw& D);
  void Redraw();
  void NewPicture();
  float lastYStart_ = 0, lastYEnd_ = 0;
  QWidget* panel_ = nullptr;
};

// Text of a read-out number: 1 decimal above 1000, 3 above 10, else 5.
std::string WiggleReadoutNumber(double Value);
