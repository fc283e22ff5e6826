#pragma once
// The panel "Generate 3D-file from 2D-lines" of the 3D window: the chosen
// lines, the construction type and the raster settings shared with the
// time-slice generator.
#include <QGroupBox>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;

// The multi-file choice of 2D lines shared by the 3D-file and time-slice
// windows: from "rawdata" or processed data under ProcessedMask; the chosen
// names fill List (sorted) and their folder goes to Folder. False when
// nothing was chosen.
bool ChooseLineFilesIntoList(const QString& Source, const std::string& ProcessedMask, QListWidget* List,
                             std::string& Folder);

class TGenerate3DPanel : public QGroupBox {
 public:
  explicit TGenerate3DPanel(QWidget* parent);

  QComboBox* Construction3DType = nullptr;
  QLineEdit* FileName3DEdit = nullptr;
  QGroupBox *EquidistantGroupBox = nullptr, *Generate3DCoordinates = nullptr, *Generate3DTimeRange = nullptr;
  QLineEdit* LineIncrementEdit = nullptr;
  QRadioButton *CreateSortByFilenames = nullptr, *CreateSortByCoordinates = nullptr;
  QLineEdit *GenerateXStartEdit = nullptr, *GenerateXEndEdit = nullptr, *GenerateYStartEdit = nullptr,
            *GenerateYEndEdit = nullptr;
  QLineEdit *XRasterEdit = nullptr, *YRasterEdit = nullptr, *XInterpolEdit = nullptr, *YInterpolEdit = nullptr;
  QComboBox* InterpolationBox = nullptr;
  QLineEdit* InputScalingEdit = nullptr;
  QComboBox* Filepath = nullptr;
  QLineEdit* FileFilterEdit = nullptr;
  QListWidget* ListBox1 = nullptr;
  QPushButton *LoadDataButton = nullptr, *CreateXYCoordinates = nullptr;
  QLineEdit* TimeEndEdit = nullptr;
  QComboBox* SortingBox = nullptr;
  QSpinBox* TimeIncrementSpinEdit = nullptr;
  QPushButton *StartGenerate = nullptr, *CancelGenerate = nullptr;
  QCheckBox *UpdateTraceheaderCoordinates = nullptr, *AddXYScansByXOR = nullptr, *AddXYScansApplyMeanFilter = nullptr;
  QSpinBox* AddXYScansApplyMeanFilterSize = nullptr;

  // The folder of the chosen lines, without trailing separator.
  std::string GenerateLinesDir;

  void Construction3DTypeChange();
  void LoadDataButtonClick();
  void CreateSortByFilenamesClick();
  void CreateXYCoordinatesClick();
  // Edits into the shared settings; false on a text that is not a number
  // (the edits read before it keep their values).
  bool ReadGenerateParameters();
  void ShowGenerateParameters();
  void SortGenerateFileList();
  // The full names of the listed lines, in list order.
  std::vector<std::string> LineFileNames() const;
  int SelectedType() const;
};
