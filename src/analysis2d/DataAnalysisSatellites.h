#pragma once
// The satellite windows of the 2D window that follow its cursor or analyse
// line 1: the wiggle window, the sum spectrum / histogram window, the
// processing-flow view, the amplitude sums, camera images, the hodogram and
// three-component panel, and the crosshole panel. One object per 2D window,
// a child of it, made when the window is built; it adds the menu items and
// connects the buttons these windows answer to.
#include <QObject>
#include <QPointer>
#include <cstdint>
#include <string>
#include <vector>

class QAction;
class QCheckBox;
class QToolButton;
class QMenu;
class TDataAnalysis;
class TWiggleWindowForm;
class THistogramForm;
class TViewImageForm;
class THodogramForm;
class TThreeCompPanel;
class TCrossholePanel;

class TAnalysisSatellites : public QObject {
 public:
  explicit TAnalysisSatellites(TDataAnalysis& Window);

  TDataAnalysis& Window;
  QAction *WiggleWindow1 = nullptr, *ProcessingFlow1 = nullptr, *sum1 = nullptr, *N3componentanalysis1 = nullptr;
  QMenu* analysis1 = nullptr;
  QMenu* viewcameraimages1Menu = nullptr;
  QAction *viewcameraimages1 = nullptr, *viewcameramarker1 = nullptr, *viewcameratracenumber1 = nullptr;
  QPointer<TWiggleWindowForm> WiggleWindowForm;
  QPointer<THistogramForm> HistogramForm;
  QPointer<TViewImageForm> ViewImageForm;
  QPointer<THodogramForm> HodogramForm;
  TThreeCompPanel* ThreeCompPanel = nullptr;
  TCrossholePanel* CrossholePanel = nullptr;

  void WiggleWindow1Click();
  // In the crosshole face a press on the data brings the ticked wiggle window
  // back: shown, out of the task bar, in front.
  void ShowWiggleWindowAfterPress();
  void ProcessingFlow1Click();
  void sum1Click();
  void ProfileInformationClick();
  // Sender: viewcameramarker1 or viewcameratracenumber1.
  void viewcameraimages1Click(QAction* Sender);
  // The camera lookup of the cursor trace; the trace of the picture shown.
  void ShowCameraPictureOfTrace(int32_t Trace);
  void CloseCameraView();
  // A rectangle drawn on image 1 while the histogram waits for a range:
  // its traces and samples become line 1's shown range, the window recomputes.
  void HistogramRangeDrawn(int Slot, int StartX, int StartY, int EndX, int EndY);
  // The crosshole face's panel on the left; the images move right of it.
  void ShowCrossholePanel();
  // The x-distance button empties the adaptation objects and releases the adaptation tools.
  void SpeedDistanceClick();
  void profileline1Click();
  QToolButton* SpeedDistance = nullptr;
  QAction* profileline1 = nullptr;
  // "profile line within second window": the other line's track drawn into
  // images 1 and 2 after each replot from scratch, the cursor trace marked
  // on it in image 2.
  QAction* profilelinewithinsecondwindow1 = nullptr;
  void profilelinewithinsecondwindow1Click();
  // After slot Slot (1 or 2) was plotted anew.
  void DrawProfileLineInSecondWindow(int Slot);
  // The mouse over image Slot at Distance and Time (CurrentTraceHeader: the cursor trace).
  void MarkCursorOnProfileLine(int Slot, double Distance, double Time);
  void Crosshole_smallSizeClick();
  QCheckBox* Crosshole_smallSize = nullptr;

  // The readout reads the cursor trace while one of these follows the cursor.
  bool FollowsCursor() const;
  // Called by the 2D window's cursor read-out on every counted move over
  // image Slot at Time, the cursor trace in Analysis.CursorTraceNumber.
  // Vertical: the value along the image's vertical axis, as the read-out shows it.
  void CursorMoved(int Slot, double Distance, double Time, double Vertical);
  // The trace of the camera picture shown last (0: none).
  int32_t CameraPictureTrace = 0;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::vector<std::string> cameraFiles_;  // the files chosen in the view's dialog
};

// The satellites of a 2D window (made on first use).
TAnalysisSatellites& SatellitesOf(TDataAnalysis& Window);
