#pragma once
// "layer show": the parameter window of the three layer-show tasks the 2D
// window starts from its layer-show panel (create from picks, report,
// layer velocities). Activation shows the active task's groups; "start" runs
// it; "batch create" draws and reports several layer shows in turn.
#include <QDialog>

#include "traveltime/LayerShowHost.h"
#include "traveltime/LayerVelocities.h"

class QEventLoop;

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QVBoxLayout;
class RadioGroup;

class TLayerShowForm : public QDialog, public ConstructionChangeWait {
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
  // Start, end, increment and average into the run parameters. Changed: the
  // edit being typed into, whose text alone is refused; none: all four are
  // taken for a run, and a text that is no number refuses it.
  void TakeOverParameters(const QLineEdit* Changed = nullptr);
  void LayerShowColorEditChange();
  void LayerVelocityClick();
  void LayerVelocityEditChange();
  void LayerVelocitySetAllClick();
  void LayerVelocityTakeOverAllClick();
  void ReportLayerEditClick();
  void InterpolateLayerClick();
  void SummaryConstructionDataClick();
  void ReportConstructionDataClick();
  void ReportCommentsClick();
  void TotalDigitNumberEditChange();
  void DecimalPointNumberEditChange();
  void ExitListBox1Click();
  void reject() override;
  // The velocity run's stops at construction changes.
  void Prepare() override;
  void Wait(const std::string& Line) override;
  void Finish() override;

  TLayerShowTask Task = TLayerShowTask::None;
  QGroupBox *CreateGroupBox1, *VelGroupBox1, *VelGroupBox2, *LayerVelocityGroupBox, *ControlPanel, *DistanceGroupBox,
      *ReportGroupBox1, *ReportOutput, *CorrectGroupBox;
  RadioGroup *VelocityChoice, *ReferenceChoice, *LayerVelocity, *VelocityType, *SeparatorGroupBox, *AmplitudeOutput,
      *SummaryAverageBox;
  QWidget* DistanceGroupPanel;
  QCheckBox *InterpolateLayer, *InterpolateLayerBetweenComments, *CorrectGainCurve, *CorrectTransmissionLoss,
      *CorrectSpreading, *UseConstructionChanges, *AutomaticName;
  QCheckBox *ReportThickness, *ReportAmplitudes, *ReportVelocity, *CheckForAmplitudes, *ReportCoreData,
      *ReverseChainage, *ReportMarkerComments, *ReportConstructionData, *ReportComments, *DepthThicknessInMM,
      *XYZCoordinates, *ReportLayerCodes, *ReportTravelTimes, *SummaryConstructionData, *ReportStatisticSummary,
      *SummaryConstructionRezero, *SummaryConstructionCalculateThicknesses, *SummaryConstructionCheckForSingleValues;
  QPushButton *PickFileChoice, *PickfileChoice1, *VelocityFileChoice, *ReferenceFileChoice, *StartButton,
      *BatchStart, *CloseButton, *LayerVelocitySetAll, *LayerVelocityTakeOverAll, *ExitListBox1;
  QListWidget *PickFilesListBox, *PickFilesListBox1, *ListBox1;
  QLabel *VelocityFileLabel, *ReferenceFileLabel, *FileNameExistLabel;
  QLineEdit *ReferenceAmplitudeEdit, *FileNameEdit, *StartPosEdit, *EndPosEdit, *IncrementEdit, *AverageEdit,
      *ReportCodeEdit, *ReportLayerEdit, *LayerVelocityEdit, *TotalDigitNumberEdit, *DecimalPointNumberEdit;
  QSpinBox* LayerShowColorEdit;
  QPlainTextEdit* ReportComment;

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void TakeOverReportChoices();
  void ShowFileInListBox(const std::string& Name);
  void ShowReportSteps();
  void ShowReportComment();
  // The list fills the window, or only the control panel's place while the
  // velocity run waits at a construction change.
  void ShowList();
  bool ListOverControlPanel() const;
  QVBoxLayout* main_ = nullptr;
  QVBoxLayout* controlColumn_ = nullptr;
  QWidget* groups_ = nullptr;
  QWidget* listPanel_ = nullptr;
  QEventLoop* waitLoop_ = nullptr;
  bool writing_ = false;
};
