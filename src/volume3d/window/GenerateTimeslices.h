#pragma once
// The window "GenerateTimeslices": time slices of a set of 2D lines written
// as profiles, the tracks of the lines, the report of a run, the raster
// settings saved and loaded as parameter files and run in batches.
#include <QDialog>
#include <QImage>
#include <set>
#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QScrollArea;
class QToolButton;

class TGenerateTimeslices : public QDialog {
 public:
  explicit TGenerateTimeslices(QWidget* parent);

  QLineEdit* FileNumberEdit = nullptr;
  QLabel *FileNumberLabel = nullptr, *FileNameLabel = nullptr;
  QComboBox* FileNameSpecBox = nullptr;
  QLineEdit* FileNameEdit = nullptr;
  QLineEdit *XStartEdit = nullptr, *XEndEdit = nullptr, *YStartEdit = nullptr, *YEndEdit = nullptr;
  QLineEdit *XRasterEdit = nullptr, *YRasterEdit = nullptr, *XInterpolEdit = nullptr, *YInterpolEdit = nullptr;
  QComboBox* InterpolationBox = nullptr;
  QComboBox* Filepath = nullptr;
  QListWidget* ListBox1 = nullptr;
  QLineEdit *TimeBeginEdit = nullptr, *TimeEndEdit = nullptr, *SliceNumberEdit = nullptr;
  QComboBox *SortingBox = nullptr, *SummingBox = nullptr;
  // ScrollBox1 with Image1 (the line tracks), ScrollBox2 with Image2 (the last slice).
  QScrollArea* ScrollBox[2] = {nullptr, nullptr};
  QLabel *Image1 = nullptr, *Image2 = nullptr;
  QListWidget* ListBox2 = nullptr;
  QPushButton* ExitListBox2 = nullptr;
  QPushButton *CreateTimeSlices = nullptr, *ShowLines = nullptr, *CloseButton = nullptr, *HelpButton = nullptr;
  QToolButton* Options1SpeedButton = nullptr;

  // The folder of the lines, without trailing separator.
  std::string TimeSliceLinesDir;
  // The track picture of the last run, and its last slice as plotted.
  QImage TrackPicture, SlicePicture;

  void FormShow();
  void FormClose();
  // "create" (ShowLinesOnly false) and "show lines"; Batch: the edits are not read.
  void CreateTimeSlicesClick(bool ShowLinesOnly, bool Batch = false);
  void BatchCreateTimeSlicesClick();
  void LoadDataButtonClick(bool FromAscii);
  void CreateXYCoordinatesClick();
  void SaveTimeSliceParametersClick();
  void LoadTimeSliceParametersClick();
  void FileNameSpecBoxChange();
  void ExitListBox2Click();
  // Reads the edits, then the plot options for the data import window.
  void Options1SpeedButtonClick();
  bool ReadTimeSliceSettings(bool ReportErrors = true);
  void ShowTimeSliceSettings();
  // A parameter file read into the settings and shown in the edits.
  void ReadParameterFileAndShow(const std::string& FileName, bool ProjectFile);
  void ShowTimeSliceReport();
  // The slice becomes the current profile and is plotted into Image2.
  void ShowSlice(const std::string& DataFileName);
  std::vector<std::string> LineFileNames() const;

 protected:
  void closeEvent(QCloseEvent* e) override;
  void showEvent(QShowEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  // The report over the window: 1/16 of its size from its top left corner,
  // 7/8 of its width wide and half its height high; "Exit" at its centre.
  void PlaceReport();
  void DrawTracks(const std::vector<std::vector<std::pair<int32_t, int32_t>>>& tracks);
  bool shown_ = false;
  // While a batch runs: the slice names its earlier parameter files wrote.
  std::set<std::string>* batchNames_ = nullptr;
};
