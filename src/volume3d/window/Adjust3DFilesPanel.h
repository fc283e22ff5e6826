#pragma once
// The panel "adjust two 3D-files" of the 3D window: two chosen 3D files, the
// common range and raster increment, and the start of the adjustment.
#include <QGroupBox>
#include <functional>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
struct TCube3D;

class TAdjust3DFilesPanel : public QGroupBox {
 public:
  explicit TAdjust3DFilesPanel(QWidget* parent);

  QPushButton *AdjustSelect3DFiles = nullptr, *AdjustStart = nullptr, *AdjustCancel = nullptr;
  QPlainTextEdit *AdjustPrimaryFileInfo = nullptr, *AdjustSecondaryFileInfo = nullptr, *AdjustStatusMemo = nullptr;
  QLineEdit *AdjustXStartEdit = nullptr, *AdjustXEndEdit = nullptr, *AdjustYStartEdit = nullptr,
            *AdjustYEndEdit = nullptr, *AdjustRasterIncrementEdit = nullptr;
  QSpinBox* AdjustProcessingSpinEdit = nullptr;
  QCheckBox* AdjustUpdateTraceheaderCoordinates = nullptr;

  // The window's reload of both adjusted files (primary and second file).
  std::function<void()> LoadBothFiles;
  // The window's "second 3D-file" switched off before the files are worked on.
  std::function<void()> SecondFileOff;

  void AdjustSelect3DFilesClick();
  void ShowAdjustSelect3DFilesInformations();
  // Runs the adjustment; false when it stopped (after its message).
  bool AdjustStartClick(TCube3D& Cube);
  void ClearInputs();
};
