#pragma once
// The plot options: a non-modal dialog in which the display settings are
// edited for the window that opened it, with the palette editor. Controls
// go into the settings when the dialog loses the focus; closing or "update"
// replots the served window through its PlotOptionsService.
#include <QDialog>
#include <QImage>
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "display/PlotOptionsService.h"
#include "state/DisplaySettings.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QWidget;
class RadioGroup;

class TPlotOptions : public QDialog {
  Q_OBJECT
 public:
  explicit TPlotOptions(QWidget* parent = nullptr);
  ~TPlotOptions() override;

  // Shows the dialog and adapts it to its caller, as every caller does.
  void OpenFor(PlotOptionsCaller Caller);

  // Palette strip
  QLabel* ColorsImage;
  QImage ColorsPicture;
  // Plotsuboptions
  QGroupBox* Plotsuboptions;
  QPushButton* GridColorPanel;
  QCheckBox *ShowHeadermarker, *Grid, *Showaxis, *TraceHeaderDist, *AutoInterpolation, *ShowSecondLine,
      *Rotate90Degree, *XAxisName, *YAxisName, *AxisWithExponent, *FlipYAxis, *UseReductionVelocity,
      *ShowCommentMarker, *FlipXAxis, *IgnoreMinColorForAutointerpolation, *ZAxisName, *OnlyTimeSlices;
  QLineEdit *XAxisEdit, *YAxisEdit, *ZAxisEdit;
  RadioGroup* DisplaySplitBox;
  // DepthAxisPanel
  QGroupBox* DepthAxisPanel;
  QLabel *VelocityLabel, *ReferenceLevelLabel;
  QCheckBox *UseDepthAxis3D, *Depthaxis, *NonLinearDepthAxis, *ElevationAxis, *DepthAxisNameBox,
      *DepthAxisShowVelocity, *UseTraceHeaderElevations;
  QLineEdit *DepthAxisEdit, *VelocityEdit, *ElevationReferenceEdit;
  // Plotsettings
  QGroupBox* Plotsettings;
  QComboBox* PlotmodeBox;
  QLabel* BackgroundLabel;
  QComboBox* BackgroundColorBox;
  QCheckBox *Tracenormalize, *ProfileNormalize;
  RadioGroup* LoadFromFileHeader;
  QGroupBox* ScaleGroupBox;
  QLabel *XScaleLabel, *YScaleLabel;
  QLineEdit *XScaleEdit, *YScaleEdit;
  RadioGroup* PointmodeScale;
  // Wiggleattributes
  QGroupBox* WiggleGroupBox;
  QPushButton *WiggleColorPanel, *SecWiggleColorPanel, *WiggleFillPanel;
  QLineEdit *WiggleClipEdit, *NthTraceEdit, *FirstTraceEdit, *WiggleScaleEdit;
  QComboBox* FillBox;
  QCheckBox *ShowWiggle, *ShowAllDataPoints, *ShowSinglePoints, *UseLayerShowColors, *UseSecColorForIkomp2;
  QPushButton *BackgroundColorPanel, *SetToBackgroundColor;
  // Gain
  QGroupBox* Gain;
  QLabel *AGCWindowLabel, *DataScaleLabel, *DewowLabel;
  QLineEdit *AGCWindowEdit, *DataScaleEdit, *DewowEdit;
  QCheckBox *AGCGain, *EnergyDecay, *Dewow, *TraceGain;
  // isolines
  QGroupBox* Isolines;
  QCheckBox *ShowIsolines, *ShowIsolineValues;
  QLineEdit *IsolinesIncrementEdit, *IsolinesStartEdit, *IsolinesEndEdit, *IsolineValuesIncrementEdit;
  // AxisScalingGroupBox
  QGroupBox* AxisScalingGroupBox;
  QCheckBox* ManualAxisIncrements;
  QLineEdit *DxEdit, *dyEdit, *DzEdit, *TickNumberEdit;
  RadioGroup* SecondaryZoomBox;
  QCheckBox* ManualScaling;
  QGroupBox* GroupBox2;
  QWidget* ManXYMinMaxPanel;
  QLineEdit *XminEdit, *YMinEdit, *XmaxEdit, *YMaxEdit;
  // Pointmode attributes
  QGroupBox* ChooseColors;
  QLabel *AmplitudeScaleLabel, *ZeroLevelLabel, *MinValueLabel, *MaxValueLabel, *OverlayPaletteLabel;
  QComboBox *PredefinedPalettes, *OverlayPredefinedPalettes;
  QPushButton *NewPaletteButton, *ResetAllPalettes, *SavePalette, *LoadAllPalettesFromFile, *SaveAllPalettesOnFile;
  QRadioButton *RemoveColor, *ChangeColor, *InterpolateColors, *DragColors;
  QSlider* DragColorsTrackBar;
  QLineEdit *PlotscaleEdit, *AmplitudeZeroLevelEdit, *PointMinValueEdit, *PointMaxValueEdit;
  QCheckBox *AutoScale, *AutoScaleSymmetry, *ManualColorBarSign;
  QLineEdit* ManualColorBarSignEdit;
  // ControlPanel
  QGroupBox* ControlPanel;
  QPushButton *ClosePlotOptions, *HelpButton, *SaveWithinFileheader, *Update, *PlotButton;
  // drag colors
  QGroupBox* DragColorsGroupBox;
  QLabel* DragColorImage;
  QImage DragColorPicture;

  // Dialogs, replaceable by tests. Colours are 0x00BBGGRR; false = cancelled.
  std::function<bool(TColorValue& Color)> ColorDialog1;
  // The colour dialog fully open on black; its 16 custom colours in the
  // order of its two rows of eight.
  std::function<bool(std::array<TColorValue, 16>& Custom)> CustomColorDialog;
  std::function<bool(const std::string& Folder, const std::string& Filter, std::string& FileName)> OpenDialog1;
  std::function<bool(const std::string& Filter, const std::string& DefaultExt, std::string& FileName)> SaveDialog1;

  // Operations used by other code
  void ReadSettingsFromForm();
  void ShowSettingsInForm();
  void ApplyAndReplot();
  void FormShow(PlotOptionsCaller Sender);
  void FillPaletteBox();
  void FillOverlayPaletteBox();
  void EditAndDrawPalette(bool DrawOnly, bool Redisplay, int X, int Y);
  void DrawDragColorsImage();

  void FormCreate();
  void FormActivate();
  void FormDeactivate();
  void FormClose();

  // Handlers
  void ClosePlotOptionsClick();
  void UpdateClick();
  void HelpButtonClick();
  void SaveWithinFileheaderClick();
  void PlotmodeBoxChange();
  void ScaleEditChange();        // PlotscaleEdit, WiggleScaleEdit
  void ScaleEditExit();          // PlotscaleEdit, WiggleScaleEdit
  void AmplitudeZeroLevelEditChange();
  void AmplitudeZeroLevelEditExit();
  void PointMinValueEditExit();  // also the isoline edits
  void PointMaxValueEditExit();
  void AutoScaleClick();
  void OptionChangedClick();     // AutoScaleSymmetry, ElevationAxis, UseTraceHeaderElevations, ElevationReferenceEdit, isolines
  void ManualScalingClick();     // also ManualAxisIncrements
  void RangeEditChange();        // scale, range and increment edits
  void TickNumberEditChange();
  void PointmodeScaleClick();
  void TracenormalizeClick();
  void ShowWiggleClick();
  void FillBoxChange();
  void MarkerClick();            // ShowHeadermarker, ShowCommentMarker
  void GridClick();
  void ShowaxisClick();
  void DepthaxisClick();         // also UseDepthAxis3D
  void NonLinearDepthAxisClick();
  void AutoInterpolationClick();
  void Rotate90DegreeClick();
  void FlipYAxisClick();
  void FlipXAxisClick();
  void UseReductionVelocityClick();
  void VelocityEditChange();
  void TraceHeaderDistClick();
  void ShowSecondLineClick();
  void DisplaySplitBoxClick();
  void AGCGainClick();
  void EnergyDecayClick();
  void DewowClick();
  void TraceGainClick();
  void AxisNameClick(QCheckBox* Box);  // XAxisName, YAxisName, ZAxisName, DepthAxisNameBox
  void ManualColorBarSignClick();
  void LoadFromFileHeaderClick();
  void ShowIsolinesClick();
  void ColorPanelClick(QPushButton* Panel);  // WiggleColorPanel, SecWiggleColorPanel, WiggleFillPanel, GridColorPanel
  void BackgroundColorPanelClick();
  void SetToBackgroundColorClick();
  void BackgroundColorBoxChange();
  void OverlayPredefinedPalettesChange();
  // Palette editor
  void PredefinedPalettesChange();
  void NewPaletteButtonClick();
  void ResetAllPalettesClick();
  void SavePaletteClick();
  void LoadAllPalettesFromFileClick();
  void SaveAllPalettesOnFileClick();
  void PaletteEditModeClick(QRadioButton* Button);
  void ColorsImageMouseDown(int X, int Y);
  void DragColorsTrackBarChange();
  void DragColorImageMouseMove(int X, int Y, bool LeftButtonDown);

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void reject() override;

 private:
  void BuildControls();
  void ConnectHandlers();
  void MirrorControlSettings();
  void SetElevationAxisEnabled(bool Enabled);
  void UpdateElevationAxisEnabled();
  void HideDragControls();
  void ShowStrip();
  void ShowColorOf(QPushButton* Button, TColorValue Color);
  TColorValue ColorOf(const QPushButton* Button) const;
  void SetEditText(QLineEdit* Edit, const std::string& Text);
  void SetChecked(QCheckBox* Box, bool Checked);
  void ShowPaletteCheck();
  void ShowVelocityCaption();
  // Programmatic updates of the controls set no change flags.
  bool updating_ = false;
};

// The one instance, made at start-up.
extern TPlotOptions* PlotOptions;
