#pragma once
// The 2D face's geometry and processing panel
// (TVorlenw2DLumoxGeometry_Processing), shown modally after each import and
// by "Edit File&Header".
#include <QDialog>
#include <functional>
#include <map>
#include <string>
#include <vector>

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
  // Runs a command on the controls' values and shows the result; a text it
  // refuses gives way to the one in force, so that what an edit shows is
  // what the next command takes. False after a refusal.
  bool Run(const std::function<void()>& Command);
  // The same for a key typed into Edit, whose refused text the number edit
  // guard tells and restores as the edit is left.
  bool RunKeyed(QLineEdit* Edit, const std::function<void()>& Command);
  // Returns the binding of the edit that gave way (-1: none).
  int GiveWay(const std::string& Message);
  void KeepTextsInForce(int Refused);
  // The static-correction row above (false) or below (true) the dewow row.
  void PlaceStaticCorrectionRow(bool BelowDewow);
  QVBoxLayout* rows_ = nullptr;
  bool filling_ = false;
  QLineEdit* keyed_ = nullptr;
  std::vector<std::string> inForce_;  // per edit binding: the text last taken without a refusal
};
