#pragma once
// The file header editor ("fileheader"): the header values of the current
// profile for every data type. It works on the current-profile variables;
// "SAVE" writes them, "CANCEL" reads the header file again.
#include <QDialog>
#include <string>

#include "core/TextRoutines.h"
#include "geometry/FileHeaderEditing.h"
#include "platform/Prompter.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

enum class PlotOptionsCaller;

// Runs a header window's action; a conversion error of a typed value ends it
// with its message.
template <typename F>
void RunHeaderWindowAction(F&& Action) {
  try {
    Action();
  } catch (const ConversionError& e) {
    ShowErrorAbort(e.what());
  }
}

// The plot-options button of the header windows: the dialog opens for Caller
// unless it is open already (said so) or not made (windows tested alone);
// false then.
bool OpenPlotOptionsFromHeaderWindow(PlotOptionsCaller Caller);

class TFileHeader : public QDialog {
 public:
  // DataFile: the data file whose header is edited; without it the current
  // line (DataFileNames[1]).
  explicit TFileHeader(QWidget* parent = nullptr, std::string DataFile = {});
  ~TFileHeader() override;

  QGroupBox *ControlPanel, *HeaderInput1, *MarkerRelocate;
  QLabel *XStart, *XEnd, *YStart, *YEnd, *ZStart, *ZEnd, *TimeIncrementLabel, *StartTimeLabel, *ShotPositionLabel,
      *ShotOffsetLabel;
  QLineEdit *XStartEdit, *XEndEdit, *YStartEdit, *YEndEdit, *ZStartEdit, *ZEndEdit, *NumberEdit,
      *TraceIncrementEdit, *TraceNumberEdit, *LineIncrementEdit, *TimeIncrementEdit, *SampleNumberEdit,
      *StartTimeEdit, *SRDistanceEdit, *ShotPositionEdit, *ShotOffsetEdit, *NominalFrequencyEdit,
      *FileNameFactorEdit, *FileNameEdit, *MarkerRelocateEdit, *MarkerRelocateNumber;
  QComboBox *ProfDirBox, *ProfConstBox, *DistDimBox, *TimeDimBox, *FileNameSpecBox, *DataTypeBox, *OutputFormatBox;
  QPlainTextEdit* CommentMemo;
  QLabel *ScansPerSecondLabel, *MultiChannelNumberLabel, *AcquisitionDate, *ActFileNameLabel, *ActDataFormat;
  QCheckBox *FixTraceIncrement, *FixEndCoordinate, *CommentMarker;
  QPushButton *SaveButton, *CancelButton, *ShowTraceHeader, *MarkerRelocateButton, *GetNominalFrequency,
      *UpdateFileHeaderFromTraceheader, *GainValues, *Options1SpeedButton, *HelpButton, *SaveDataWithNewFormat,
      *BatchSaveDataWithNewFormat;

  // The texts of the value controls.
  FileHeaderTexts Texts() const;
  // Takes every value back; false after the conversion message.
  bool ConvertTextToInput();
  void ShowFileHeaderValues();

  void FormActivate();
  void DataTypeBoxChange();
  // False when the text was refused.
  bool XStartEditExit();
  bool TraceIncrementEditExit();
  void ShowTraceHeaderClick();
  void MarkerRelocateClick();
  void GetNominalFrequencyClick();
  void UpdateFileHeaderFromTraceheaderClick();
  void SaveFileHeaderClick();
  void CancelClick();

  bool TimeUnitChanged() const { return timeUnitChanged_; }
  bool DistanceUnitChanged() const { return distanceUnitChanged_; }
  // The size check, the save and the data operations of the editor act on it.
  const std::string& EditedDataFile() const;

 protected:
  void showEvent(QShowEvent* e) override;
  void reject() override;

 private:
  // A coordinate or increment edit left with a text the user changed since
  // it was filled: its exit handler, once. False when that refused the text.
  bool LeaveEdit(QLineEdit* Edit);
  bool timeUnitChanged_ = false, distanceUnitChanged_ = false;
  bool filling_ = false;
  // Set once SAVE has written or CANCEL has read the file again: what runs
  // while the window goes (an edit losing the focus) changes nothing then.
  bool closing_ = false;
  std::string dataFile_;
  FileHeaderEdit edit_;
};
