#pragma once
// The small launcher dialog of the whole-file 3D operations; its caption is
// the operation it starts when closed with "start".
#include <QDialog>
#include <string>

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QSpinBox;

class TUse3DInterpolationForm : public QDialog {
 public:
  explicit TUse3DInterpolationForm(QWidget* parent, const std::string& Mode);

  QComboBox *XInterGroup = nullptr, *YInterGroup = nullptr, *ZInterGroup = nullptr;
  QLabel* Label1 = nullptr;
  QSpinBox* SpinEdit1 = nullptr;
  QListWidget* ProcLabelsMemo = nullptr;
  QCheckBox* CheckZeroTracesAndGeometry = nullptr;
  QPushButton *CloseButton = nullptr, *CancelButton = nullptr;

  void FormActivate();
  void CloseButtonClick();
  void CancelButtonClick();
  // Runs the operation of the caption unless CancelFlag is set.
  void FormClose();

 private:
  std::string mode_;
};
