#pragma once
// The trace header window ("trace header"): one trace's header of the file
// named by AuxDataFileName, stepping through the traces, editing the CMP
// geometry of single traces, the whole-file tools and the "Update" group.
#include <QDialog>
#include <functional>
#include <map>

#include "geometry/TraceHeaderUpdates.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QWidget;
class RadioGroup;

// Who opened the window.
enum class TraceHeaderOpener { Other, FileHeaderEditor, EditSingleTraces };

class TTraceHeaderForm : public QDialog {
 public:
  explicit TTraceHeaderForm(QWidget* parent = nullptr);

  QLineEdit *DistanceEdit, *ShotXEdit, *ShotYEdit, *RecXEdit, *RecYEdit, *CMPXEdit, *CMPYEdit, *RecZEdit, *ShotZEdit,
      *EnsembleNoEdit, *RecordNoEdit, *TimeCollectEdit, *TimeDelayEdit, *ScanDirectionEdit, *TraceNumberSpinEdit;
  QLabel* TimeCollectHours;
  QLineEdit *RadiusEdit, *XMidEdit, *YMidEdit, *StartDistanceEdit;
  QLabel *XMidLabel, *YMidLabel;
  QGroupBox *ControlPanel, *UpdateGroup, *CirclePanel, *Interpolation0DataPanel, *CalculateDistanciesPanel,
      *CorrectOffsetPanel, *TopographyPanel, *GPSTraceDelayBox, *UTMPanel, *GPSTimesPanel;
  QComboBox* TypeEdit;
  QCheckBox *AsciiInterpolUseDistancies, *IgnoreTimeCollect, *CalculateDistanciesUseZCoordinate;
  QLineEdit *CorrectOffsetEdit, *CorrectLatOffsetEdit;
  QLabel *CorrectOffsetLabel, *CorrectLatOffsetLabel;
  QSpinBox* CorrectOffsetSmoothTraces;
  RadioGroup* CorrectOffsetSmoothDirection;
  QCheckBox* CorrectOffsetReadFromFile;
  QCheckBox *TopographyShot, *TopographyReceiver, *TopographyUseXReceiverCoordinates, *ApplyXZTopography;
  QSpinBox* GPSTraceDelay;
  QLabel* UTMActZone;
  RadioGroup *UTMConversionZone, *UTMConversionDegree, *UTMLatitudeCoordinate, *GPSTimesFormat;
  QComboBox *UTMComboBox, *NationalConversionBox;
  QCheckBox *NoDegreeConversion, *ConsiderBlankGPSLines;
  QCheckBox *GPSTimesLinearInterpolation, *GPSTimesCheckAccelerations, *GPSTimesCheckUseLineParts, *CheckDeviation;
  QPushButton *ActualizeButton, *ApplyButton, *CloseButton, *SaveOnAscii, *ProjectYToXZ, *ProjectZToXY,
      *Create3DButton, *Button1;
  RadioGroup* Create3DEnsemblesRadioGroup;
  QSpinBox* Create3DTraces;

  // What each option control shows for the chosen type (for tests).
  std::map<uint32_t, QWidget*> OptionControls;

  void FormShow(TraceHeaderOpener Opener);
  void RefreshTraceHeaderWindow();
  // False when an edit held no number (its message shown).
  bool ReadTraceHeaderEdits();
  void TraceNumberSpinEditChange();
  void DistanceEditKeyUp();
  void ApplyButtonClick();
  void CloseButtonClick();
  void ActualizeButtonClick();
  void ProjectClick(int Kind);
  // The 2D window's three-component button passes ThreeComponents.
  void Create3DButtonClick(bool ThreeComponents);
  void SaveOnAsciiClick();
  // Ensemble numbers from the shot positions ("EnsembleNo").
  void Button1Click();

  int32_t CurrentTrace() const { return trace_; }
  bool EditMode() const { return editMode_; }
  bool Modified() const { return modified_; }

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void showEvent(QShowEvent* e) override;

 private:
  void LoadTrace();
  TraceHeaderUpdateInputs UpdateInputs() const;

  int32_t trace_ = 1;
  bool editMode_ = false;
  bool modified_ = false;
  TraceHeaderOpener opener_ = TraceHeaderOpener::Other;
};

// The window of the running program, created on first use with Owner.
TTraceHeaderForm& TraceHeaderForm(QWidget* Owner = nullptr);
bool TraceHeaderFormExists();
void DestroyTraceHeaderForm();
// Called when the trace header window closes (the file header editor takes
// its edits back); set by the editor while it is open.
extern std::function<void()> TraceHeaderFormClosed;
