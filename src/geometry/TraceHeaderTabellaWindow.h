#pragma once
// The trace-header table window ("edit trace header coordinates"): the grid
// of every trace's header values, its file-header group, the crosshole
// group and the geometry tools. It works on DataFileNames[1].
#include <QDialog>
#include <array>

#include "geometry/TableFileHeader.h"
#include "geometry/TraceHeaderTable.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTableView;
class QTableWidget;
class RadioGroup;
class TraceHeaderTableModel;

class TTraceHeaderTabellaForm : public QDialog {
 public:
  explicit TTraceHeaderTabellaForm(QWidget* parent = nullptr);
  ~TTraceHeaderTabellaForm() override;

  QTableView* StringGrid1;
  QGroupBox *ControlPanel, *FileHeaderCoordinates, *CrossholeGroup, *EditGroup, *CheckGroup, *TopographyGroup,
      *TransformationGroup, *EditSingleColumn;
  QPushButton *SaveChanges, *ReloadFromFile, *CloseButton, *SaveOnAsciiFile, *LoadFromAsciiFile, *Interpolate;
  QCheckBox* InterpolateAllCoordinates;
  QLineEdit *ShotPosEdit, *ShotOffsEdit, *RecStartEdit, *RecEndEdit, *RecOffsetEdit;
  QLabel* DataType;
  QCheckBox *NonEquidistantSpread, *UpdateOnlyShotCoordinates;
  QPushButton *ActualizeFromFileheader, *ActualizeFileHeader;
  QLineEdit *StartTimeEdit, *NominalFrequencyEdit, *TimeIncrementEdit, *TraceIncEdit;
  QComboBox* TimeDimBox;
  QPushButton* GetNominalFrequency;
  QLabel *TraceNumberLabel, *SampleNumberLabel;
  QPushButton *ExchangeSourceReceiverButton, *ExchangeXandYCoordinates, *ExchangeYandZCoordinates,
      *CopyReceiverToSourceButton, *ProjectOnXCoord, *CorrectForLateralOffset, *SmoothReceiverCoordinates,
      *ApplyBoreholeDeviations, *Borehole_3DView;
  QSpinBox *SmoothReceiverCoordinatesEdit, *CheckRecCoordinatesFactor;
  QCheckBox* SmoothShotCoordinates;
  QPushButton *CheckRecCoordinates, *ViewGeometry, *TopographyXZValues, *UpdateDistancies, *CoordinateTransformation;
  QCheckBox *TopographyShot, *TopographyReceiver, *TopographyUseXReceiverCoordinates, *ApplyXZTopography,
      *GetDistanceAlongTopography;
  RadioGroup *TransformationRadioGroup1, *UTMConversionZone, *UTMConversionDegree, *UTMLatitudeCoordinate;
  QComboBox* UTMComboBox;
  QLabel* UTMActZone;
  QTableWidget* ProjectiveTransformationStringGrid;
  QPushButton *ProjectiveTransformationLoadPoints, *StartCoordinateTransformation;
  QPushButton *AddConstValue, *MultiplyByValue, *TakeOverForAll, *ReadFromFile, *ViewGraph, *CloseSingleColumn;
  QListWidget* CheckListBox;
  QPushButton* CheckListClose;

  // Shows the table for its caller (TraceHeaderTableCaller set before).
  // FileHeaderButtons: "update from fileheader" and "update fileheader".
  void ShowFor(bool FileHeaderButtons);
  void FormShow();
  void FormActivate();
  // Trace-gain mode: the trace's row on top, its gain written.
  void ShowTraceGain(int32_t Trace, float Gain);

  void SaveChangesClick();
  void ReloadFromFileClick();
  void SaveOnAsciiFileClick();
  void LoadFromAsciiFileClick();
  void InterpolateClick();
  void CellSelected(int32_t Row, int32_t Column);
  void ActualizeFromFileheaderClick();
  void ActualizeFileHeaderClick();
  void NonEquidistantSpreadClick();
  void UpdateOnlyShotCoordinatesClick();
  void CrossholeEditChange(QLineEdit* Edit);
  void GetNominalFrequencyClick();
  void GridTool(void (*Tool)(TraceHeaderGrid&));
  void ProjectOnXCoordClick();
  void CheckRecCoordinatesClick();
  void SmoothReceiverCoordinatesClick();
  // FromSmoothing: the unedited geometry is shown beside the edited one.
  void ViewGeometryClick(bool FromSmoothing = false);
  // A click on the line map of "view rec. geometry" at map point (X, Y): the
  // row of the nearest receiver goes to the top; with "interpolate" down and
  // "interpolate all" ticked, two such clicks interpolate the rows between.
  void LineMapClick(double X, double Y);
  void TopographyXZValuesClick();
  void ApplyBoreholeDeviationsClick();
  void Borehole3DViewClick();
  void UpdateDistanciesClick();
  void TransformationChoice();
  void LoadPointPairsClick();
  void StartCoordinateTransformationClick();
  void GridRightClick(const QPoint& Position);
  void ColumnConstantClick(bool Multiply);
  void TakeOverForAllClick();
  void ReadFromFileClick();
  void ViewGraphClick();

  TraceHeaderGrid& Grid() { return grid_; }
  TraceHeaderTableModel& Model() { return *model_; }
  const std::string& DataFile() const;
  // Whether the table runs beside the 2D window (caller 1).
  bool Modeless() const { return !isModal(); }

 protected:
  void showEvent(QShowEvent* e) override;
  void reject() override;
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  // The table's columns as wide as their values and titles, and the table
  // as wide as its columns where the screen allows.
  void FitColumns();
  // Row's shot and receiver on the line map, when it is open.
  void MarkRowOnLineMap(int32_t Row);
  // The first of the two interpolation points: row Row of Column.
  void StartInterpolation(int32_t Row, int32_t Column);
  void Reload(bool AsImport);
  void SaveGrid(bool& Error);
  FileHeaderCoordinateTexts CoordinateTexts() const;
  UpdateFromFileHeaderOptions FileHeaderOptions(const FileHeaderCoordinateTexts& Texts) const;
  void FormCloseQuery();

  TraceHeaderGrid grid_;
  TraceHeaderTableModel* model_;
  bool fillingEdits_ = false;
  // The table's header file as read when shown: its writes change what the
  // table changed.
  FileHeaderEdit headerEdit_;
  bool closing_ = false;
};

// The table of the running program (one at a time), or nullptr.
TTraceHeaderTabellaForm* TraceHeaderTabellaForm();
// Opens the table for Caller: 0 import, 1 trace-gain mode (not modal), 2 the
// header editors, 3 the geometry panel. Modal callers return when it closed.
void ShowTraceHeaderTable(int32_t Caller, QWidget* Owner);
void CloseTraceHeaderTable();
