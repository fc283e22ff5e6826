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
class QToolButton;
class QVBoxLayout;
class QWidget;
class RadioGroup;

class TVorlenw2DLumoxGeometry_Processing : public QDialog {
 public:
  explicit TVorlenw2DLumoxGeometry_Processing(QWidget* parent = nullptr);

  GeometryPanelModel Model;
  // The row check boxes and edits by their names ("SubtractMean", "SubtractMeanEdit1", ...).
  std::map<std::string, QCheckBox*> Boxes;
  std::map<std::string, QLineEdit*> Edits;
  QCheckBox* ShowWarningMessage;
  QComboBox* TimeDimBox;
  RadioGroup *StaticCorrectionGroup, *StaticCorrectionPolarity, *WorkingDirectory;
  QGroupBox *GeometryGroup, *FileInformation, *FilterSpecification, *ControlPanel;
  // The row of the static correction, its max-phase part and the dewow row.
  QWidget *StaticCorrectionRow, *MaxPhasePanel, *SubtractMeanRow;
  QLabel *FileName, *TraceNumber, *SampleNumber, *ProjectProcessingLabel;
  QPushButton *CloseButton, *ApplyButton, *ResetProc, *ResetGeom, *SpeedPickDown, *SpeedPickUp, *SaveProc,
      *ShowTraceHeaderTabella, *Options1SpeedButton;
  // The plot scale's up/down button (SpinButton1).
  QToolButton *SpinButtonUp, *SpinButtonDown;

  // "apply/close" (Close) and "apply".
  void CloseButtonClick(bool Close);
  void FormActivate();

  void setVisible(bool Visible) override;

 private:
  void ShowModel();
  void TakeControls();
  // The static-correction row above (false) or below (true) the dewow row.
  void PlaceStaticCorrectionRow(bool BelowDewow);
  QVBoxLayout* rows_ = nullptr;
  bool filling_ = false;
};
