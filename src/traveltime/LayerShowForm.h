#pragma once
// "layer show": the parameter window of the three layer-show tasks the 2D
// window starts from its layer-show panel (create from picks, report,
// layer velocities). Activation shows the active task's groups; "start" runs
// it; "batch create" draws and reports several layer shows in turn.
#include <QDialog>

#include "traveltime/LayerShowHost.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class RadioGroup;

class TLayerShowForm : public QDialog {
 public:
  explicit TLayerShowForm(QWidget* parent = nullptr);

  // Reads the task from the 2D window's panel and shows its groups.
  void FormActivate();
  void StartButtonClick();
  void BatchStartClick();
  void CloseButtonClick();
  void FileNameEditChange();
  void AutomaticNameClick();
  void PickFileChoiceClick(QListWidget* Sender);
  void VelocityFileChoiceClick();
  void ReferenceFileChoiceClick();
  void ShowLayerShowParameters();
  void TakeOverParameters();
  void LayerShowColorEditChange();
  void LayerVelocityClick();
  void LayerVelocityEditChange();
  void LayerVelocitySetAllClick();
  void LayerVelocityTakeOverAllClick();
  void ReportLayerEditClick();
  void InterpolateLayerClick();

  TLayerShowTask Task = TLayerShowTask::None;
  QGroupBox *CreateGroupBox1, *VelGroupBox1, *VelGroupBox2, *LayerVelocityGroupBox, *ControlPanel, *DistanceGroupBox,
      *ReportGroupBox1, *ReportOutput, *CorrectGroupBox;
  RadioGroup *VelocityChoice, *ReferenceChoice, *LayerVelocity, *VelocityType, *SeparatorGroupBox, *AmplitudeOutput;
  QCheckBox *InterpolateLayer, *InterpolateLayerBetweenComments, *CorrectGainCurve, *CorrectTransmissionLoss,
      *CorrectSpreading, *UseConstructionChanges, *AutomaticName;
  QCheckBox *ReportThickness, *ReportAmplitudes, *ReportVelocity, *CheckForAmplitudes, *ReportCoreData,
      *ReverseChainage, *ReportMarkerComments, *ReportConstructionData, *ReportComments, *DepthThicknessInMM,
      *XYZCoordinates, *ReportLayerCodes, *ReportTravelTimes;
  QPushButton *PickFileChoice, *PickfileChoice1, *VelocityFileChoice, *ReferenceFileChoice, *StartButton,
      *BatchStart, *CloseButton, *LayerVelocitySetAll, *LayerVelocityTakeOverAll;
  QListWidget *PickFilesListBox, *PickFilesListBox1, *ListBox1;
  QLabel *VelocityFileLabel, *ReferenceFileLabel, *FileNameExistLabel;
  QLineEdit *ReferenceAmplitudeEdit, *FileNameEdit, *StartPosEdit, *EndPosEdit, *IncrementEdit, *AverageEdit,
      *ReportCodeEdit, *ReportLayerEdit, *LayerVelocityEdit, *TotalDigitNumberEdit, *DecimalPointNumberEdit;
  QSpinBox* LayerShowColorEdit;

 private:
  void TakeOverReportChoices();
  bool writing_ = false;
};
