#pragma once
// The 2D face's geometry and processing panel
// (TVorlenw2DLumoxGeometry_Processing), shown modally after each import and
// by "Edit File&Header".
#include <QDialog>
#include <map>
#include <string>

#include "geometry/GeometryPanel.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

class TVorlenw2DLumoxGeometry_Processing : public QDialog {
 public:
  explicit TVorlenw2DLumoxGeometry_Processing(QWidget* parent = nullptr);

  GeometryPanelModel Model;
  // The row check boxes and edits by their names ("SubtractMean", "SubtractMeanEdit1", ...).
  std::map<std::string, QCheckBox*> Boxes;
  std::map<std::string, QLineEdit*> Edits;
  QCheckBox* ShowWarningMessage;
  QComboBox *TimeDimBox, *StaticCorrectionGroup, *StaticCorrectionPolarity, *WorkingDirectory;
  QPushButton *CloseButton, *ApplyButton, *ResetProc, *ResetGeom, *SpeedPickDown, *SpeedPickUp, *SaveProc,
      *ShowTraceHeaderTabella, *SpinButtonUp, *SpinButtonDown, *Options1SpeedButton;
  QLabel *FileNameLabel, *TraceNumberLabel, *SampleNumberLabel, *ProjectProcessingLabel;
  // The group "filter specification" with one row per step.
  QGroupBox* Steps;

  // "apply/close" (Close) and "apply".
  void CloseButtonClick(bool Close);
  void FormActivate();

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void ShowModel();
  void TakeControls();
  void PlaceStaticCorrectionRow();
  QVBoxLayout* StepRows = nullptr;
  QWidget *StaticCorrectionRow = nullptr, *DewowRow = nullptr;
  bool filling_ = false;
};
