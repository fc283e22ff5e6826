#pragma once
// The pick save dialog ("save picks"): the user stores the current picks in
// one of ten formats. Its boxes keep their state from one save to the next;
// a save collects them into TPickSaveSettings and runs RunPickSave.
#include <QDialog>
#include <array>

#include "picking/FreeAsciiLayout.h"
#include "picking/PickSaveDispatch.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QScrollArea;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTableWidget;
class RadioGroup;

class TPickSave : public QDialog {
  Q_OBJECT
 public:
  explicit TPickSave(QWidget* parent = nullptr);

  // The format list and the crosshole face's list.
  RadioGroup *FormatGroup, *Crosshole_FormatGroup;

  QGroupBox* VorlenGroupBox;
  QLineEdit *GlobalCodeEdit, *LayerNumberEdit, *MeanVelocityEdit;
  QCheckBox *CheckForShotReceiversPositions, *SaveOnlyPicksWithActualCode, *OldFormat;

  QGroupBox* AsciiPanel;
  QLabel *NthPick, *VelocityLabel;
  QSpinBox* NThPickEdit;
  QLineEdit* VelocityEdit;
  QCheckBox* ExportSeveralPickFiles;
  RadioGroup* SeparatorGroupBox;

  // The free ASCII layout: a box and a column display per quantity.
  QGroupBox* Ascii_FreeFormat_GroupBox;
  std::array<QCheckBox*, kFreeAsciiQuantities + 1> FreeAsciiBoxes{};    // [quantity]
  std::array<QLabel*, kFreeAsciiQuantities + 1> FreeAsciiPlaces{};      // [quantity]
  QCheckBox *UsePickVelocities, *UseTraceHeaderElevations;
  QLabel* ElevationReferenceLabel;
  QLineEdit* ElevationReferenceEdit;
  QPushButton *ResetFreeAsciiFormat, *GetAsciiFreeParameters, *SaveAsciiFreeParameters;

  QGroupBox* ColumsGroupBox;
  QCheckBox *CheckDepths, *CheckAmplitudes, *CheckXYZReccoordinates, *CheckXYZShotReccoordinates, *CheckTimes,
      *CheckPickCodes, *CheckDataFileName, *ExchangeDirAndConst, *CheckAngles, *CheckTraceNumber,
      *UsePickVelocitiesAsciiColums, *AddMeridianStripes;
  QSpinBox* AddMeridianStripesValue;

  QGroupBox* TomographyGroupBox;
  RadioGroup* TomographyGroup;
  QCheckBox *ExportSeveralPickFiles1, *TomoUseYAsZCoord;

  QGroupBox* KMLGroupBox;
  RadioGroup *KMLLatitudeCoordinate, *KMLCoordinateWaypoints, *KMLCoordinateWaypointsStyle, *KMLDepths;
  QCheckBox *KMLUtmToDegreeConversion, *KMLMinMaxMedValue, *KMLViewPicksWithCoordinates, *UsePickVelocitiesAsciiKml,
      *KMLUseTraceHeaderElevations;
  QComboBox* KMLUtmToDegreeZoneCombo;
  QSpinBox *KLMIconSize, *KMLNthKMLPickEdit, *KMLWaypointsDecimalPlaces;
  QLineEdit *KMLNthPick, *KMLVelocity, *KMLElevationReferenceEdit;
  QLabel *KMLNthKMLPickLabel, *KLMVelocityLabel, *KMLElevationReferenceLabel;

  QGroupBox* GNGroupBox;
  QLineEdit *GN1ONREdit, *GN1VelocityEdit, *GN1RichtungEdit, *AmplitudeClassEdit, *ReferenceAmpEdit;
  QCheckBox* LuftTriggerung;

  QGroupBox* GNMigGroupBox;
  QLineEdit* GN2VelocityEdit;
  QTableWidget* GN2AngleStringGrid;  // row 0 the captions, row i class i
  QPushButton *GN2LoadAngles, *GN2SaveAngles, *GN2ResetAngles, *GN2ActualizeAngleColors;
  QSpinBox *SpinEdit1, *SpinEdit2, *SpinEdit3, *SpinEdit4, *SpinEdit5, *SpinEdit6, *SpinEdit8;
  QCheckBox *CheckBox1, *GNAllcode, *GNSwitchAngles, *GNUseRotationAroundZ, *GNProjection, *GN3DView;

  QGroupBox* ControlPanel;
  QLabel* FileNameLabel;
  QLineEdit* FileNameEdit;
  QCheckBox *AutomaticName, *BackupFile, *AutoSaveCheck, *CloseAfterSaving, *ViewGraph;
  QFrame* AutoSavePanel;
  QCheckBox *AutoSaveVorlenWin, *AutoSaveAsciiColumns;
  QLabel* GNMigOutputPath;
  QPushButton *SetOutputPath, *SaveButton, *CancelButton;

  QListWidget* ListBox1;
  QPushButton* ExitListBox1;

  // Handlers
  void FormShow();
  void FormActivate();
  void FormatGroupClick();
  void Crosshole_FormatGroupClick();
  void FileNameEditChange();
  void AutomaticNameClick();
  void SetOutputPathClick();
  void CancelButtonClick() { close(); }
  void ExitListBox1Click();
  void AutoSaveCheckClick();
  void CloseAfterSavingClick();
  void ExportSeveralPickFilesClick();
  void CheckXYZShotReccoordinatesClick();
  void CheckXYZReccoordinatesClick();
  void CheckTimesClick();
  void KMLCoordinateWaypointsClick();
  void KMLDepthsClick();
  void GN2SaveAnglesClick();
  void GN2LoadAnglesClick();
  void GN2ResetAnglesClick();
  void GN2ActualizeAngleColorsClick();
  void TraceNumberClick();
  void ResetFreeAsciiFormatClick();
  void GetAsciiFreeParametersClick();
  void SaveAsciiFreeParametersClick();
  // The save dispatcher; Automatic for the 2D window's automatic save.
  void SaveButtonClick(bool Automatic = false);

  // What the dialog's boxes hold, as the save reads them.
  TPickSaveSettings Settings() const;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void KeepButtonsInPlace(QScrollArea* OptionsArea);
  void HideOptionPanels();
  void ShowPanelsOfIndex(int Index);
  void ShowPanelsOfCrossholeIndex(int Index);
  void EnableColumnOptions();
  void FillAngleGrid();
  void ShowFreeAsciiLayout();
  void TakeStateIntoBoxes();
  void ShowListing(const TExportListing& Listing);
  FreeAsciiTicks FreeAsciiTicked() const;
};

// The form variable: the dialog once it is made.
extern TPickSave* PickSave;
