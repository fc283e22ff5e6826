/*
 * Declares the dialog in which the user edits the program-wide settings, with its controls as
 * public pointers in groups by topic and handlers for their changes. The handlers are ordinary
 * member functions rather than Qt slots, so each needs an explicit connection to the signal of its
 * control. Other windows reach the dialog through the global pointer at the end and show it
 * without waiting for it to close.
 */
#pragma once
// The non-modal dialog of the program-wide working settings. Most controls
// write their variable as soon as they change; the check boxes and choices
// that other windows read are mirrored into the variables the settings file
// carries from run to run.
#include <QDialog>
#include <cstdint>
#include <functional>

// Forward declarations are enough for pointers; code that calls into a control has to include the
// header of its class.
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class RadioGroup;

// Because of Q_OBJECT this header has to pass through Qt's meta-object compiler, or the class does
// not link.
class TGlobalSettingsForm : public QDialog {
  Q_OBJECT
 public:
  explicit TGlobalSettingsForm(QWidget* parent = nullptr);

  // Core parameters
  QGroupBox* CoreGroupBox;
  // The control pointers have no initial value here, so no handler may run before construction has
  // assigned them.
  QLineEdit* BarSizeEdit;
  QCheckBox* SaveCoreFile;
  QCheckBox* SaveVLAFile;
  QCheckBox* ShowCoreBorder;
  QCheckBox* ShowCoreLabel;
  QCheckBox* CoreAutoLoad;
  RadioGroup* CoreQuality;
  QCheckBox* CoreUseXYTraceHeaderCoordinates;
  QCheckBox* SaveVel2DMFiles;
  // SCSI tape parameters (hidden)
  QGroupBox* ScsiTapeGroup;
  QLineEdit* SCSIIDEdit;
  QLineEdit* SCSIWaitEdit;
  // Pick parameters
  QGroupBox* PickGroupBox;
  // A line edit delivers free text, which can be empty or half typed at any change; a spin box
  // delivers an integer within its range.
  QLineEdit* PickDisplayEdit;
  QLineEdit* PickCorrectTracesEdit;
  QPushButton* PlotPicksOnSecondLine;
  QSpinBox* DecimalPointNumberEdit;
  QSpinBox* PointNumberEdit;
  QSpinBox* PickCorrXYCoordEdit;
  QPushButton* PickColorPanel;
  RadioGroup* PickSymbols;
  QCheckBox* ShowPickDifferences;
  QCheckBox* UsePickDiffDistance;
  // CMP velocity parameters
  QGroupBox* CMPVelocityGroupBox;
  QSpinBox* CMPVelModelDividorEdit;
  QLineEdit* CMPVelCurvesSizeEdit;
  QPushButton* CMPVelCurvesColor;
  QLineEdit* CMPVelCurvesPenSizeEdit;
  QSpinBox* CMPNMOEnsemblesFactor;
  QSpinBox* CMPAnalysisFactor;
  QCheckBox* CMPRepaint;
  QCheckBox* CMPUpdate;
  // General
  QGroupBox* GroupBox1;
  QComboBox* ScrollSizeCombo;
  QLineEdit* HypEdit5;
  QLineEdit* DecimalSeparatorEdit;
  QCheckBox* SynchronizeScroll;
  QCheckBox* CompletePlotScroll;
  QCheckBox* CheckDiskSpace;
  QCheckBox* KeepExistingParFiles;
  QSpinBox* BitmapSizeEdit;
  // LayerShow parameters
  QGroupBox* LayerShowColors;
  QSpinBox* LayerShowColorEdit;
  QPushButton* LayerShowColorA;
  QCheckBox* LayerShowThickA;
  QCheckBox* LayerShowDashA;
  QSpinBox* ThickLineEdit;
  // Modelling and travel-time analysis
  QGroupBox* Modelling_TravelTimeGroupBox;
  RadioGroup* ModDefDistDim;
  QLineEdit* ModMaxDistanceForLineCombination;
  QCheckBox* ModUseCodeForTravelTimeDiscrimation;
  QCheckBox* ModUseShotForTravelTimeDiscrimation;
  // Markers
  QGroupBox* MarkerGroupBox;
  QLabel* CommentMarkerLabel;
  QLineEdit* CommentMarkerEdit;
  QCheckBox* CommentMarkerTransparent;
  RadioGroup* MarkerType;
  QCheckBox* CommentMarkerUpdateGPSFile;

  QPushButton* CloseButton;
  // The colour dialog: true with the chosen colour (0x00BBGGRR) on OK.
  std::function<bool(int32_t& color)> ColorDialog1;

  void FormCreate();
  void FormActivate();
  void ShowLayerShowEntry();

  void HypEdit5Change();
  void PickDisplayEditChange();
  void PickCorrectTracesEditChange();
  void BarSizeEditChange();
  void ScrollSizeComboChange();
  void DecimalSeparatorEditChange();
  // Takes the check box as an argument so that several boxes can share it; the connection has to
  // pass the box that was clicked.
  void CheckBoxSettingClick(QCheckBox* box);
  void PlotPicksOnSecondLineClick();
  void DecimalPointNumberEditChange();
  void PointNumberEditChange();
  void PickCorrXYCoordEditChange();
  void BitmapSizeEditChange();
  void CMPVelModelDividorEditChange();
  void CMPVelCurvesSizeEditChange();
  void CMPVelCurvesPenSizeEditChange();
  void SCSIIDEditChange();
  void SCSIWaitEditChange();
  void PickColorPanelClick();
  void CMPVelCurvesColorClick();
  void LayerShowColorAClick();
  void LayerShowColorEditChange();
  void LayerShowThickAClick();
  void LayerShowDashAClick();
  void ModDefDistDimClick();
  void ModMaxDistanceForLineCombinationChange();
  void CoreUseXYTraceHeaderCoordinatesClick();
  void CommentMarkerEditChange();
  void PickSymbolsClick();
  void MarkerTypeClick();
  void CloseButtonClick();

 protected:
  // Qt calls this at each showing, also when a hidden dialog comes back, whereas the constructor
  // runs once.
  void showEvent(QShowEvent* event) override;
  // QDialog itself handles Escape and Enter here, so keys that are not passed on to it lose that
  // behaviour.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void BuildControls();
};

// Callers test this for null before use; the main window's menu item does nothing without a
// dialog.
extern TGlobalSettingsForm* GlobalSettingsForm;
