#pragma once
// "Edit se&veral FileHeaders": the project file-header table
// (TProjectFileHeadersForm), made, shown modally and freed by the 2D window.
#include <QDialog>

#include "geometry/ProjectFileHeaders.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTableWidget;
class RadioGroup;
class TableCornerCaption;
class TraceHeaderUpdateRoutines;

class TProjectFileHeadersForm : public QDialog {
 public:
  explicit TProjectFileHeadersForm(QWidget* parent = nullptr);

  ProjectHeaderTableModel Model;

  QTableWidget* StringGrid1;
  QLineEdit *FileFilterEdit, *MarkerRelocateEdit, *MarkerRelocateNumber, *UpdateCorrectOffsetEdit,
      *UpdateCorrectLatOffsetEdit;
  QComboBox *Filepath, *DistDimBox, *TimeDimBox, *DataTypeBox, *UpdateTraceHeaders, *UtmToDegreeZoneCombo;
  QPushButton *LoadData, *LoadASCIIButton, *SaveASCIITable, *SaveButton, *CloseButton, *UpdateButton, *PrintButton,
      *Options1SpeedButton, *Interpolate, *MarkerRelocate, *StartChangeProcLabel, *ExitListBox1;
  QCheckBox *ParameterFileOldFormat, *UpdatePlotSettings, *UpdateAxisNames, *FixTraceIncrement, *FixEndCoordinate,
      *UpdateDistanceDimension, *UpdateTimeDimension, *UpdateDataType, *CommentMarker, *CalculateDistancies,
      *UtmConversion, *UtmToDegreeConversion, *CorrectForOffset, *UpdateCorrectReadFromAsciiFile,
      *UpdateCorrectReadFromFileHeader, *OffsetOnXPostition, *AsciiInterpolUseDistancies, *NoDegreeConversion,
      *ConsiderBlankGPSLines, *GPSReadFromoneSingleFile;
  QComboBox *UTMLatitudeCoordinate, *GPSLatitudeCoordinate;
  QSpinBox *ProcessingLabelSpinEdit, *UpdateCorrectOffsetSmooth;
  RadioGroup* UpdateCorrectOffsetSmoothDirection;
  QLabel *UpdateCorrectOffsetLabel, *UpdateCorrectLatOffsetLabel, *UpdateCorrectOffsetSmoothLabel;
  QListWidget* ListBox1;

  void LoadDataClick();
  void UpdateButtonClick();
  void InterpolateClick();
  void StringGrid1SelectCell(int Row, int Column);
  void SaveASCIITableClick();
  void LoadASCIIButtonClick();
  void PrintButtonClick();
  // Routines: what the trace-header updates call (tests may record them).
  void SaveButtonClick(TraceHeaderUpdateRoutines* Routines = nullptr);
  void MarkerRelocateClick();
  void StartChangeProcLabelClick();
  void UpdateTraceHeadersChange();
  void ExitListBox1Click();

 protected:
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  // The grid and list from the model, and the controls into the model.
  void ShowModel();
  void TakeControls();
  bool filling_ = false;
  // The caption of the file-name column, in the grid's corner.
  TableCornerCaption* cornerCaption_ = nullptr;
};
