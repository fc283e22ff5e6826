#pragma once
// The interactive line choice window: the project's lines on a plan-view map
// beside the lists of listed and chosen lines. The opening control selects
// its mode; the logic lives in LineMap.h and the state in LineChoice.
#include <QImage>
#include <QWidget>
#include <string>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QScrollArea;
class QSpinBox;
class QToolButton;
class RadioGroup;

// The control that opened the window.
enum class TLineChoiceSender {
  Form,                  // the show event after a direct call
  DataAnalysis,          // 2D window: "&interactive choice" (mode 1)
  Vor3DAnalysis,         // 3D window: "&interactive choice" (mode 2)
  profileline1,          // 2D window: "profile line (trace header coord.)" (mode 3)
  Vor3DXYProjection,     // 3D window: "show xy-proj." (mode 4)
  ViewCompleteGeometry,  // 2D window: "view geomety" (mode 5)
  TravelTimeXYProjection,  // travel-time window: "showxyprojection" (mode 6)
  TraceHeaderTabella1    // trace-header table: "view rec. geometry" (mode 7)
};

class TIntChoiceForm : public QWidget {
 public:
  explicit TIntChoiceForm(QWidget* parent = nullptr);
  ~TIntChoiceForm() override;

  RadioGroup *SetRemoveGroup, *DirectionGroup, *PlaneGroup;
  QPushButton *PlotProfiles, *CloseButton, *ShowAllLines, *ResetChoice;
  QLineEdit* FileFilter;
  QComboBox* Filepath;
  QCheckBox *ShowOnlyProfile, *DistortionFree, *PickInterpolation, *UseTraceHeaderCoordinates, *ShowCurrentPicks;
  QCheckBox *ShowMarkersCheck, *ShowAllCoordinates, *UseLineparts, *ShowShotPositions, *ZCoordAsSecondary;
  // Display modes: their "free of distortion"; mode 3: lines in the layer colours.
  QCheckBox *ProfileLineDistortionFree, *UseLayerShowColors;
  QToolButton *ShowPicks, *ShowXYData;
  QListWidget *InputListBox, *OutputListBox, *ShowCoordinates, *DoubleNameBox;
  QWidget *Panel1, *ProfileLinePanel, *ProfileLinePanel1, *ProfileLinePanel2;
  QPushButton *profileLineShowOtherLines, *profileLineResetOtherLines;
  QScrollArea* ScrollBox1;
  QLabel* Image1;
  // Tools.
  QToolButton *SpeedButton6, *SpeedButton5, *CopyToClipboardButton, *LoadBackgroundBitmap, *ShowCoordinateScalings,
      *SpeedButton3, *ExportToKml;
  // The display modes' zoom, zoom reset and clipboard buttons.
  QToolButton *SpeedButton2, *SpeedButton4, *SpeedButton7;
  QGroupBox *LoadBackgroundBitmapGroupBox, *CoordScalingGroupBox, *KMLExportGroupBox;
  QLineEdit *XMinEdit, *YMinEdit, *XMaxEdit, *YMaxEdit;
  QCheckBox* FlipYAxis;
  QLineEdit *XCoordMinEdit, *YCoordMinEdit, *XCoordMaxEdit, *YCoordMaxEdit, *XCoordDXEdit, *YCoordDYEdit;
  QCheckBox* CoordManualScaling;
  QSpinBox* KMLNThTraceEdit;
  RadioGroup* KMLLatitudeCoordinate;
  QCheckBox* KMLUtmToDegreeConversion;
  QComboBox* KMLUtmToDegreeZoneCombo;
  QPushButton *KMLColor, *KMLExport;

  void FormShow(TLineChoiceSender Sender);
  void FormActivate();
  void ShowAllLinesClick();
  void ResetChoiceClick();
  void PlaneGroupClick();
  void InputListBoxClickCheck(int Index);
  void DoubleNameBoxClickCheck(int Index);
  void OutputListBoxKeyDown(int Key);
  void Image1MouseDown(int X, int Y);
  void Image1MouseMove(int X, int Y);
  void Image1MouseUp(int X, int Y);
  void CloseButtonClick();
  void PlotProfilesClick();
  void profileLineShowOtherLinesClick();
  void profileLineResetOtherLinesClick();
  void ShowPicksClick();
  void ShowCurrentPicksClick();
  void ShowXYDataClick();
  void DistortionFreeClick();
  void ProfileLineDistortionFreeClick();
  // "show profile": the last chosen line in the image window.
  void ShowChosenProfile();
  void SpeedButton5Click();  // zoom reset: redraw from scratch
  void SpeedButton6Click();  // arm the rectangle zoom
  void CopyToClipboardButtonClick();
  void LoadBackgroundBitmapClick();
  void ShowCoordinateScalingsClick();
  // Ctrl+V: the clipboard's picture under the map, covering its range.
  void PasteBackgroundBitmap();
  void ShowBackgroundPlacement();
  void SpeedButton3Click();  // print
  void ExportToKmlClick();
  void KMLColorClick();
  void KMLExportClick();

  // Called by other windows.
  void UpdateInteractiveChoice(bool ResetProfileNumber, bool OnlyPlaneNormal, const std::string& Direction1,
                               const std::string& Direction2, float PlaneNormal);
  void ActualizeActPosition(double ActXCoord, double ActYCoord, bool ResetImage, uint32_t ActColor, int32_t iSize);
  void ActualizeCurrentPicks(bool ResetImage, uint32_t ActColor, int32_t isize);
  void RedrawLineMap();

  const QImage& MapImage() const { return image_; }
  const QImage& MapWorkImage() const { return work_; }
  bool ManualZoomArmed() const { return zoomArmed_; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildControls();
  void readControls();   // controls into LineChoice
  void showLists();      // LineChoice's lists into the list boxes
  void showPicture();
  void listWithReset();
  void blankPicture(int Width, int Height);
  QImage image_, work_;
  bool zoomArmed_ = false, zoomDragging_ = false;
  bool filling_ = false;
  bool imageWindowShown_ = false;
  int dragStartX_ = 0, dragStartY_ = 0, dragEndX_ = 0, dragEndY_ = 0;
};

// The window of the running program (null until first used).
extern TIntChoiceForm* IntChoiceForm;
TIntChoiceForm* EnsureIntChoiceForm(QWidget* Owner);
