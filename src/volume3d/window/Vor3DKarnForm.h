#pragma once
// The 3D radar scan window: the counts and options of a grid survey, then
// "Start3DKarn" imports the chosen scans and assembles the 3D file, which the
// 3D window loads when this window has closed.
#include <QDialog>
#include <string>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
struct TScanRunSettings;

class TVor3DKarnForm : public QDialog {
 public:
  explicit TVor3DKarnForm(QWidget* parent);

  QButtonGroup *DataAcquisitionType = nullptr, *DataFormatRadioGroup = nullptr, *DistanceDimensionGroupBox = nullptr;
  QSpinBox *TracesXScanEdit = nullptr, *NumberXScanEdit = nullptr, *TracesYScanEdit = nullptr,
           *NumberYScanEdit = nullptr;
  QCheckBox *FlipXScans = nullptr, *FlipYScans = nullptr, *AddXYScansByMaxAbs = nullptr, *BuildCScansEnvelope = nullptr;
  QLineEdit* FileNameEdit = nullptr;
  QLabel* FileNameExistLabel = nullptr;
  QPushButton *Start3DKarn = nullptr, *Exit3DKarn = nullptr;

  void FileNameEditChange();
  void Start3DKarnClick();
  // The window's values as the run takes them.
  TScanRunSettings TakeScanDialogValues() const;
};
