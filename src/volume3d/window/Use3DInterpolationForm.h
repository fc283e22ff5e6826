#pragma once
// The small launcher dialog of the whole-file 3D operations; its caption is
// the operation it starts when closed with "start".
#include <QDialog>
#include <string>

class Load3DMemo;
class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;
class QSpinBox;
class RadioGroup;

class TUse3DInterpolationForm : public QDialog {
 public:
  explicit TUse3DInterpolationForm(QWidget* parent, const std::string& Mode);

  RadioGroup *XInterGroup = nullptr, *YInterGroup = nullptr, *ZInterGroup = nullptr;
  QLabel* Label1 = nullptr;
  QSpinBox* SpinEdit1 = nullptr;
  QListWidget* ProcLabelsMemo = nullptr;
  QCheckBox* CheckZeroTracesAndGeometry = nullptr;
  QPushButton *CloseButton = nullptr, *CancelButton = nullptr;
  // The 3D window's info memo, for the interpolation's memory and progress lines.
  Load3DMemo* Memo = nullptr;

  void FormActivate();
  void CloseButtonClick();
  void CancelButtonClick();
  // Runs the operation of the caption unless CancelFlag is set.
  void FormClose();
  // Closing by the title bar or Escape: cancel, or in the pick mode close.
  void reject() override;

 private:
  std::string mode_;
};
