#pragma once
// The three-component panel of the 2D window: plane, sorting, analysis
// window, hodogram, colouring by polarisation angle and the "save" of the
// azimuth and linearity profiles. Shown while "3comp" is down.
#include <QGroupBox>

class QCheckBox;
class QLineEdit;
class QToolButton;
class RadioGroup;
class TDataAnalysis;

class TThreeCompPanel : public QGroupBox {
 public:
  TThreeCompPanel(TDataAnalysis& Window, QWidget* parent);

  RadioGroup *ThreeCompSortBox, *ThreeCompPlanes, *ThreeCompAnalysisStart, *ThreeCompView;
  QLineEdit* ThreeCompAnalysisLength;
  QToolButton *ThreeCompHodogram, *ThreeCompSave;
  QCheckBox *ThreeCompColorAssignment, *ThreeCompColorTransfer, *ThreeCompGPR, *ThreeCompYCoord;

  // FromMenu: the menu item toggles the speed button first.
  void Speed3CompClick(bool FromMenu);
  void ThreeCompConvertTextToInput();
  void ThreeCompEnableOrDisableOptions();
  void ThreeCompSortBoxClick();
  void ThreeCompViewClick();
  void ThreeCompPlanesClick();
  void ThreeCompHodogramClick();
  void ThreeCompColorAssignmentClick();
  void ThreeCompGPRClick();
  void ThreeCompSaveClick();
  // The mouse over image Slot at Time while the mode is on.
  void HodogramMove(int Slot, double Time);

 private:
  void TakeSettings();
  void ReplotWithSlots();
  TDataAnalysis& window_;
};
