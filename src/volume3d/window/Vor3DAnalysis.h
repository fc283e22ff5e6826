#pragma once
// The 3D interpretation window: one 3D file (or a set of 2D files) shown as
// x-cuts, y-cuts or time slices in scroll, windows or xyz-cuts mode. The
// cubes live in Volume3DState; the window only shows them. It deletes itself
// when closed: every caller reaches it through Vor3DAnalysis(), which is empty
// while no window exists.
#include <QImage>
#include <QMainWindow>
#include <QPoint>
#include <QPointer>
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "display/DIBSurface.h"
#include "display/LanguageMenu.h"
#include "display/PlotOptionsService.h"
#include "state/DisplaySettings.h"
#include "state/ProfileState.h"
#include "state/SharedValuesHolder.h"
#include "volume3d/data/CubeLoader.h"
#include "volume3d/window/CutPicking.h"
#include "volume3d/window/MouseMapping.h"

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QRadioButton;
class QScrollArea;
class QSlider;
class QTimer;
class QToolButton;
class QButtonGroup;
class QSpinBox;
class RadioGroup;
class QColor;
class QFont;
class TDataZoomForm;
class ZoomWindowHost;
class TVor3DProcessingForm;
class TGenerate3DPanel;
class TAdjust3DFilesPanel;
class TGenerateTimeslices;
class TUse3DInterpolationForm;
class TVor3DKarnForm;
class TCube3DOptions;
class TIndCutGroupBox;

// What the print settings dialog answered for a print of the window.
struct TPrint3DChoice {
  bool Confirmed = false;
  bool SeveralFiles = false;
  bool ControlFontsize = false;
  std::string GeneralComment;
};

// What the window asks of the program around it; the program's composition
// installs the shell's. Without it (the window tested alone) the defaults
// below serve, and the import dialog and model contours throw.
class Interpretation3DServices {
 public:
  virtual ~Interpretation3DServices() = default;
  // The main window's launcher button is let up when the window closes.
  virtual void ReleaseLauncherButton() {}
  // The import dialog, shown non-modally for a 3D target.
  virtual void ShowImportDialog();
  // The load options dialog, modal.
  virtual void RunProcessingOptions(TVor3DProcessingForm& form);
  // The project directory dialog, modal.
  virtual void ShowProjectDirectory();
  // A font dialog preset with the font; true when the user chose one.
  virtual bool ChooseFont(QFont& font, QColor& color);
  // The file-header dialog on the current header, the header of DataFile,
  // modal; true when it saved the header.
  virtual bool EditFileHeader(const std::string& DataFile);
  // Reads a core file into the core store, the cores placed by the traces of
  // the data file; false when nothing was read.
  virtual bool LoadCoreData(const std::string& coreFile, const std::string& dataFile);
  // The time-slice window and the launcher of the file operations, modal.
  virtual void RunTimeSlicesWindow(TGenerateTimeslices& form);
  virtual void RunUse3DInterpolation(TUse3DInterpolationForm& form);
  // The 3D radar scan window, modal.
  virtual void RunScan3DWindow(TVor3DKarnForm& form);
  // The pick save dialog for the window's picks, modal.
  virtual void ShowPickSaveDialog();
  // Brings the automatic-picking dialog to the front when it exists.
  virtual void BringAutoPickToFront();
  // Reads a model file into the current (Second false) or the second model;
  // false when nothing was read.
  virtual bool LoadModelFile(const std::string& fileName, bool Second);
  // The print settings dialog adapted to the picture print, modal.
  virtual TPrint3DChoice RunPrintDialog(bool windowsMode, bool fileLoaded);
};
Interpretation3DServices& CurrentInterpretation3DServices();
Interpretation3DServices* SetInterpretation3DServices(Interpretation3DServices* services);

// Who called a handler that several controls and other windows share.
enum class T3DSender {
  None,
  rohdata1, procdata1, procdatafilter1, duroRev3O1, N3Dfile1,  // "&Open 3D-file"
  rohdata2, procdata2, procdatafilter2, DuroRev3O2,            // "Open second 3D-file"
  rohdata3, procdata3, procdatafilter3,                        // "Open &several 2D-files"
  ShowTimeSliceInAddition,  // load the envelope time-slice cube
  Import3DFile,             // after an import of 3D data
  IntChoiceForm,            // the line-choice window
  plot1,                    // the "&Plot" menu group (plot options after a change)
  ManualZoom,               // the "&ManualZoom" menu item
  PredefinedPalettes,
  XYZCutsButton,
  ColorBarsMenu,
  EnterScan3D,
  PlotOptions,              // the plot options dialog
  overlaid3Dfile1,          // "overlaid second 3D-file": reload without the overlay
};

// Who asked for a copy of the picture.
enum class T3DCopySender { None, SpeedButton0, CopyToClipboard1, CopyToFile1, Image1ToClipboard1, createMPEGfile1 };

// An image of the window: shows its picture and reports the mouse.
class T3DImageView : public QWidget {
 public:
  explicit T3DImageView(QWidget* parent);
  QImage Picture;
  std::function<void(int x, int y)> OnMouseMove, OnMouseDown, OnMouseUp;
  // The buttons of the last mouse event, and the one pressed last.
  Qt::MouseButtons Buttons = Qt::NoButton;
  Qt::MouseButton PressedButton = Qt::NoButton;
  void SetPicture(const QImage& image);
  // The large cross drawn over the picture; (-1, -1) when none.
  QPoint LargeCross{-1, -1};

 protected:
  void paintEvent(QPaintEvent*) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
};

// The shared values the 3D window draws from (the profile of its cube, the
// axis captions, the amplitude scales, the medium velocity, zoom, axis room
// and display gains), as its own work
// last left them. Other windows change the same variables (an import in the
// 2D window sets the profile, captions and amplitude of its recording); the
// window's work begins with its own values again.
struct T3DOwnValues {
  ProfileState Profile;
  // Of these the window's own are those CopyWindowDisplayValues copies.
  DisplaySettings Plot;
};

class TVor3DAnalysis : public QMainWindow, public PlotOptionsService, public LanguageMenuView {
 public:
  explicit TVor3DAnalysis(QWidget* parent = nullptr);
  ~TVor3DAnalysis() override;

  // Handlers other windows call.
  void LoadDataClick(T3DSender Sender);
  void PlotButtonClick(T3DSender Sender);
  void CreateAppPalette(T3DSender Sender);
  // ArrangeBoxes false keeps the boxes' sizes, so the picture takes them.
  void Reset1Click(bool ArrangeBoxes = true);
  void FormActivate(T3DSender Sender);

  // Modes and directions.
  void DirectionClick(int direction);  // 0 "X-Cuts", 1 "Y-Cuts", 2 "Slices"
  void WindowsButtonClick();
  void ScrollButtonClick();
  void ChooseAxisDirectionAfterIndividualCut();
  void XYZCutsButtonClick(bool down);
  void OptionsButtonClick();
  // The plot options for this window; the xyz-cuts mode is left first.
  void Options1Click();
  void TrackBar2Change();
  void StepEditChange();
  void SmoothingEditChange();
  void ScrollEndEditChange();
  void ScrollStartEditChange();
  void WindowCombinationsChange();
  void PredefinedPalettesChange();
  void AmplScaleEditChange();
  void AmplScaleSpin(float step);
  void ZoomButtonClick(float factor);
  void AutoscrollClick(bool forward);
  void StopAutoscrollClick();
  void SortGroup1Click(int item);
  void SortGroup2Click(int item);
  void SpeedButton18Click();
  void EffectsClick(bool fromMenu);
  void SpeedButton22Click(bool next);
  void Second3DFileClick();
  // "second 3D-file" unticked and its picture box hidden, without a replot.
  void SecondViewOff();
  void XYZTrackChange(int axis, int value, bool fromBar);  // 0 x, 1 y, 2 z
  void XYZCutsGroupingChange(int item, bool byUser);
  void FileHeader1Click();
  void ProjectDir1Click();
  void FontItemClick(int which);  // 0 text, 1 number, 2 symbol font
  void Apply3DProcessingClick(T3DSender Sender);
  void overlaid3Dfile1Click();
  // 3D files from 2D lines, time slices and the whole-file operations.
  void Load2Click();
  void StartGenerateClick();
  void CancelGenerateClick();
  void GenerateTimeslicesfrom2Dlines1Click();
  // "enter Scan3D": the scan window, then its 3D file (and envelope file) loaded.
  void EnterScan3DClick();
  // The 3D file the scan assembly left, with its time slices, as a new cube.
  void LoadScanAssemblyResult();
  // Mode: "interpolate 3D-data", "flipXY sorting 3D-data", "shift_3D-cuts", "normalize_3D-cuts".
  void Run3DFileOperation(const std::string& Mode);
  // The shifted or normalised primary file read again with its table switched off.
  void LoadProcessedPrimary(bool Shifted);
  TGenerate3DPanel* GenerateGroupBox = nullptr;
  void adjust23Dfiles1Click();
  TAdjust3DFilesPanel* Adjust3DFilesGroupBox = nullptr;
  // Zoom and the magnifying glasses.
  void ManualZoom1Click();
  void StatGlassButtonClick(bool fromMenu);
  void StatGlassWinButtonClick(bool fromMenu);
  // Overlays of the View menu.
  void Coredata1Click();
  void Picks1Click();
  // "pick surfaces for 3D-cube": fills the pick-surface cube from pick files.
  void Picksfor3Dfile1Click();
  void symbols1Click();
  void modelsurfaces1Click();

  // The rotatable cube view.
  void SBAngXChange();
  void DrawCubeView(bool outline);
  void Cube3DShadingClick();
  void CubeCutSizeXChange(int which);  // 0 x, 1 y, 2 z
  void Cube3DCutSetToZeroClick();
  void Cube3DCutSetToMaxClick();
  void SpeedButton19Click();
  // "&fast data cube display"; the pick button opens it on the picks.
  void N3Dcube1Click(bool fromPickButton);
  // Draws the cube of one window; outline only without data.
  void Plot3DCubeView(int window, bool outlineOnly);
  // The individual cut and the cube parameter file.
  void SpeedButton24Click();
  void Save3DCubeParametersClick();
  void Get3DCubeParametersClick();
  TCube3DOptions* Cube3DOptions = nullptr;
  // The cube options below the tool bar, down to the read-outs.
  void PlaceCube3DOptions();
  QScrollArea* Cube3DOptionsArea = nullptr;
  TIndCutGroupBox* IndCutGroupBox = nullptr;

  // Cut shifting and normalisation (Vor3DCutProcessing.cpp): two check boxes
  // of the options group and the "processing" box that edits their tables.
  QCheckBox *Shift3DCutActive = nullptr, *Normalize3DCutActive = nullptr;
  QGroupBox *ScrollProcessingBox = nullptr, *Shift3DCutBox1 = nullptr, *Normalize3DCutBox1 = nullptr;
  QSpinBox* Shift3DCutNumber = nullptr;
  QLabel *Shift3DCutStartLabel = nullptr, *Shift3DCutEndLabel = nullptr;
  QLineEdit *Shift3DCutStartCut = nullptr, *Shift3DCutEndCut = nullptr, *Shift3DCutShiftRange = nullptr;
  RadioGroup* Shift3DCutShiftMode = nullptr;
  QToolButton *SpinButton1Up = nullptr, *SpinButton1Down = nullptr;
  QToolButton *SaveShift3DCuts = nullptr, *LoadShift3DCuts = nullptr;
  QSpinBox* Normalize3DCutNumber = nullptr;
  QSpinBox *Normalize3DXCutStartEdit = nullptr, *Normalize3DXCutEndEdit = nullptr;
  QSpinBox *Normalize3DYCutStartEdit = nullptr, *Normalize3DYCutEndEdit = nullptr;
  QSpinBox *Normalize3DZCutStartEdit = nullptr, *Normalize3DZCutEndEdit = nullptr;
  QLabel *Normalize3DZLabel = nullptr, *Normalize3DFactorLabel = nullptr, *Normalize3DSmoothRangeLabel = nullptr;
  QLineEdit *Normalize3DCutNormalizeFactorEdit = nullptr, *Normalize3DCutSmoothRangeEdit = nullptr;
  RadioGroup* Normalize3DCutNormalizeMode = nullptr;
  QToolButton *SpinButton2Up = nullptr, *SpinButton2Down = nullptr;
  QToolButton *Normalize3DCutGenerate = nullptr, *Normalize3DCutReset = nullptr, *Normalize3DSetMax = nullptr;
  QToolButton *SaveNormalize3DCuts = nullptr, *LoadNormalize3DCuts = nullptr;
  void Shift3DCutActiveClick();
  void Shift3DCutNumberChange();
  void ShowShift3DCutEntry(int32_t n);
  void Shift3DCutSpin(double factor);
  void SaveShift3DCutsClick();
  void LoadShift3DCutsClick();
  void Normalize3DCutActiveClick();
  void Normalize3DCutNumberChange();
  void Normalize3DCutNormalizeModeClick();
  void Normalize3DCutSpin(float factor);
  void Normalize3DCutGenerateClick();
  void Normalize3DCutResetClick();
  void Normalize3DSetMaxClick();
  void SaveNormalize3DCutsClick();
  void LoadNormalize3DCutsClick();
  // Unticks the chosen boxes without a replot (the caller replots).
  void SwitchOffCutProcessing(bool shift, bool normalize);
  // The range edits of the areas follow the loaded cube.
  void Normalize3DCutCubeChanged();
  QToolButton *SpeedButton19 = nullptr, *SpeedButton24 = nullptr, *SpeedPick = nullptr;
  QAction* N3Dcube1 = nullptr;
  bool CubeScaleEditsFrozen = false;
  // The help page F1 opens: the contents, or the page of the display mode.
  int32_t HelpContext = 100;
  bool CubeCutEditsActive = true;

  // Layout.
  void FormResize(T3DSender Sender);
  void ArrangeImageBoxes();
  // The colour-bar image right of the image area, or hidden without "&ColorBars".
  void PlaceColorBars();
  void ArrangeXYZCutWindows();
  void SetupCutDisplay(T3DSender Sender, bool Reinitialise, int WindowIndex, bool ArrangeWindows, bool ArrangeBoxes);
  void Replot3DWindow(int Position, bool ResetRange, int ImageIndex, const TCube3D& Cube, int WindowIndex);
  // While a layout of several windows plots them: the room left of each
  // window's data for its vertical axis that it laid them out with, which
  // their plots keep to; -1 otherwise.
  int32_t LaidOutMarginLeft = -1;
  // The room for the vertical axis of window 1's cut.
  int32_t CutWindowMarginLeft() const;
  void UpdatePaletteAndScaleControls(T3DSender Sender);
  // Captions of the range edits for the current direction; the slice
  // captions stay while window 2 shows the cross cut.
  void ShowRangeCaptions(bool SliceLabelsKept);
  // CutStep and CutSmoothing in units of the scroll direction.
  void ShowStepAndSmoothingUnits();

  // Mouse read-out over image 1..3, the zoom rectangle and the glasses.
  void ImageMouseMove(int image, int x, int y);
  void ImageMouseDown(int image, int x, int y);
  void ImageMouseUp(int image, int x, int y);

  // PlotOptionsService.
  void RebuildPalette() override;
  void Replot() override;
  bool ShowsColorBars() const override;
  bool Display3DCube() const override;
  bool Data3DLoaded() const override;
  // LanguageMenuView.
  void SetLanguageChecks(bool englishChecked, bool germanChecked) override;

  // Controls (named as the window names them).
  QToolButton *SpeedButton1 = nullptr, *SpeedButton2 = nullptr, *SpeedButton3 = nullptr;
  // Axis pictures of snapshot (Image5) and xyz data (Image6) beside the cut buttons.
  QLabel *Image5 = nullptr, *Image6 = nullptr;
  QToolButton *SpeedButton4 = nullptr, *SpeedButton5 = nullptr, *SpeedButton25 = nullptr;
  QToolButton *SpeedButton6 = nullptr, *PlotButton = nullptr, *SpeedButton17 = nullptr;
  QToolButton *SpeedButton8 = nullptr, *SpeedButton9 = nullptr, *SpeedButton10 = nullptr;
  QToolButton *SpeedButton12 = nullptr, *SpeedButton15 = nullptr, *SpeedButton18 = nullptr;
  QToolButton *SpeedButton22 = nullptr, *SpeedButton23 = nullptr;
  QToolButton* Effects = nullptr;
  QToolButton *Options1SpeedButton = nullptr, *ProjectDirButton = nullptr, *FileHeaderButton = nullptr;
  QLabel *yscansLabel = nullptr, *XScansLabel = nullptr;
  QToolButton *AmplScaleUp = nullptr, *AmplScaleDown = nullptr;
  QSlider* TrackBar2 = nullptr;
  QLineEdit *SmoothingEdit = nullptr, *StepEdit = nullptr, *ScrollStartEdit = nullptr, *ScrollEndEdit = nullptr;
  QLineEdit *XStartEdit = nullptr, *XEndEdit = nullptr, *YStartEdit = nullptr, *YEndEdit = nullptr;
  QLabel *XStartLabel = nullptr, *XEndLabel = nullptr, *YStartLabel = nullptr, *YEndLabel = nullptr;
  QLabel *ScrollStartLabel = nullptr, *ScrollEndLabel = nullptr, *WindowCombinationLabel = nullptr;
  QLabel *SmoothingText = nullptr, *StepEditText = nullptr;
  // The cube sketch with the shown cuts marked: options group and xyz-cuts group.
  static constexpr int kCubeSketchSize = 171;
  QLabel *CubeImage = nullptr, *CubeImageXYZ = nullptr;
  QImage CubeSketch, CubeSketchXYZ;
  // Marks cut n in the sketch of the options group or of the xyz-cuts group,
  // on a fresh sketch when Redraw.
  void MarkCutInSketch(bool xyz, int32_t n, bool Redraw);
  QLineEdit* AmplScaleEdit = nullptr;
  QComboBox *WindowCombinations = nullptr, *PredefinedPalettes = nullptr, *XYZCutsGrouping = nullptr;
  QCheckBox *DistortionFree = nullptr, *ShowWindowNames = nullptr, *DistortionFreeXYZ = nullptr;
  QCheckBox *DepthAxisSizeXYZ = nullptr, *ShowTimeSliceInAddition = nullptr, *XYZCutsMouseWheel = nullptr;
  QButtonGroup *SortGroup1 = nullptr, *SortGroup2 = nullptr;
  QGroupBox *SortGroup1Box = nullptr, *SortGroup2Box = nullptr;
  QToolButton* Apply3DProcessing = nullptr;
  QListWidget *ShowCoordinates = nullptr, *ShowCuts = nullptr;
  QPlainTextEdit* ScrollMemo = nullptr;
  QLabel* Image1Info = nullptr;
  QWidget *Panel1 = nullptr, *Panel5 = nullptr;
  QGroupBox *ScrollGroupBox = nullptr, *XYZCutsGroupBox = nullptr;
  QSlider *XTrackBar = nullptr, *YTrackBar = nullptr, *ZTrackBar = nullptr;
  QLineEdit *XTrackEdit = nullptr, *YTrackEdit = nullptr, *ZTrackEdit = nullptr;
  QLineEdit *XYZStepRangeEdit = nullptr, *XYZSmoothingEdit = nullptr, *VelocityEdit = nullptr;
  std::array<QScrollArea*, 4> ScrollBox{};   // [1..3]
  std::array<T3DImageView*, 4> Image{};      // [1..3]
  QLabel* ColorBarsImage = nullptr;
  QAction *ShowColorBars = nullptr, *ShowAmplitudes = nullptr, *Second3DFile = nullptr, *overlaid3Dfile1 = nullptr;
  QAction *Picks1 = nullptr, *N3Dfile1 = nullptr, *Picksfor3Dfile1 = nullptr;
  QAction *ManualZoom1 = nullptr, *MagnifyingGlass1 = nullptr, *WindowMagnifyingGlass1 = nullptr;
  QAction *Coredata1 = nullptr, *modelsurfaces1 = nullptr, *modelcontourssecondaryfile1 = nullptr;
  QAction* symbols1 = nullptr;
  QToolButton *SpeedButton11 = nullptr, *StatGlassButton = nullptr, *StatGlassWinButton = nullptr;
  QLineEdit *PickCodeEdit = nullptr, *HypEdit1 = nullptr;
  QLabel* PickCodeLabel = nullptr;
  QGroupBox* CoreAdaptations = nullptr;
  // Picking on cuts (Vor3DAnalysisPicking.cpp).
  QGroupBox* PickPanel = nullptr;
  QRadioButton *ContinuousPick = nullptr, *ManualPick = nullptr;
  QRadioButton *SetButton = nullptr, *ChangeButton = nullptr, *RemoveButton = nullptr;
  QLineEdit* NthTraceEdit = nullptr;
  QCheckBox *AutoPick = nullptr, *PickShow3DCube = nullptr, *PickShowXYProjection = nullptr;
  QCheckBox *UsePickCode = nullptr, *ResetTakeOverOnlyActCode = nullptr, *PickAutoCorrect = nullptr;
  QToolButton *PickCodeColor = nullptr, *PickCodesShow = nullptr, *TakeOverPick = nullptr;
  QToolButton *LoadPick = nullptr, *SavePick = nullptr, *ResetPick = nullptr, *ResetActCutPick = nullptr;
  QToolButton *SpeedPickUp = nullptr, *SpeedPickDown = nullptr;
  QToolButton *PickCorrectAllButton = nullptr, *PickCorrectActButton = nullptr, *PickCorrectApplyToAllCodes = nullptr;
  QToolButton *RemoveAllDoublePicksButton = nullptr, *RemoveActDoublePicksButton = nullptr;
  QToolButton *SpeedButton20 = nullptr, *SpeedButton21 = nullptr;
  QComboBox* CorrectPicks = nullptr;
  QLabel* ActPickCode = nullptr;
  QPlainTextEdit* PickCodeRichEdit = nullptr;
  QColor PickCodeButtonColor() const;
  // The button "color" painted in the colour of the code in the edit, and
  // that code's correction type shown.
  void ShowPickCodeOfEdit();
  TCutPickOptions PickOptions() const;
  int32_t ReadPickCodeEdit();
  void SpeedPickClick();
  void ManualPickClick(bool continuous);
  void ResetPickClick();
  void ResetActCutPickClick(bool fromResetButton);
  void SavePickClick();
  void LoadPickClick();
  // 0 "correct all", 1 "corr.act cut", 10 up, 11 down.
  void PickCorrectAllButtonClick(int which);
  void TakeOverPickClick();
  void TakeOverPicksToCut(int Window);
  void SpeedButton20Click(bool forward);
  void RemoveAllDoublePicksButtonClick(bool all);
  void UsePickCodeClick();
  // "show xy-proj.": the picks projected on the line choice map (Vor3DLineChoice.cpp).
  void PickShowXYProjectionClick();
  // "&interactive choice": 2D lines chosen on the line choice map (Vor3DInteractiveChoice.cpp).
  void interactivechoice1Click();
  // Window 2 as the cross cut through the mouse point of window 1 (Vor3DCrossCut.cpp).
  void ShowCrossCutInWindow2(bool FromTrackBar, double Horizontal, double Vertical);
  void DrawCrossCutPair(double X, double Y, double Time);
  void ShowTimeSliceInAdditionClick();
  void CrossCutTrackBarChange();
  void CrossCutTrackStep(Qt::MouseButton Button);
  // Leaving the scroll mode: the box unticked and its handler run.
  void LeaveTimeSliceInAddition();
  // The cross cut is shown: the mouse and TrackBar2 drive window 2 (mouse step 8).
  bool CrossCutShown() const;
  bool CrossCutTwoWindows = false;
  // The large-cross cursor and "&Autoscroll" (Vor3DMouseExtras.cpp).
  void ShowLargeCross(int x, int y);
  void Autoscroll1Click();
  // The scroll boxes (Vor3DScrollBoxes.cpp): a click beside the image of box
  // 1..3 and a drag over it shift the window's contents 10 pixels right.
  void InstallScrollBoxHandlers();
  void ScrollBox1Click(int box);
  void ScrollBox1DragOver(int box);
  void UpdatePickXYProjection();
  void PickCodeEditChange();
  void CorrectPicksChange();
  void PickCorrectApplyToAllCodesClick();
  void PickCodesShowClick();
  // "color": the colour of the current code, or of all picks without codes.
  void PickCodeColorClick();
  void ShowPickCodeButtonColor(const QColor& color);
  // "show": the code list below the panel's controls.
  void ShowPickCodeList(bool shown);
  // "3D-pick-cube": the point view shows the picks while ticked.
  void PickShow3DCubeClick();
  // The point view, when it exists, shows the picks as they are now.
  void RefreshPointViewPicks();
  // A click (Continuous false) or a continuous-picking step at (x, y).
  void PickWithMouse(int image, int x, int y, float amplitude, int32_t column, bool continuousStep);
  // Exports (Vor3DAnalysisExport.cpp).
  RadioGroup* ExportItems = nullptr;
  QCheckBox* ExportAuto = nullptr;
  QGroupBox* ExportGroupBox = nullptr;
  QCheckBox *HistogramEqualization = nullptr, *ContrastStretching = nullptr;
  void HistogramEqualizationClick();
  void ContrastStretchingClick();
  // Filters of the cut raster before it is drawn; read by every replot.
  QCheckBox *SharpenEdges = nullptr, *MedianFilter = nullptr, *DilationErosionFilter = nullptr;
  QCheckBox *SquareAmplitudes = nullptr, *SquareAmplitudesUseMean = nullptr;
  RadioGroup *SharpenEdgesStrength = nullptr, *FilterSize = nullptr;
  void SharpenEdgesClick();
  QToolButton* ExportManual = nullptr;
  QGroupBox *KMLGroupBox = nullptr, *KMLCreateIcons = nullptr;
  RadioGroup *KMLLatitudeCoordinate = nullptr, *KMLCreateBox = nullptr;
  QSpinBox* KLMIconSize = nullptr;
  QCheckBox *KMLIgnoreZeroValues = nullptr, *KMLUtmToDegreeConversion = nullptr;
  // Kept hidden: the cut's own trace-header coordinates instead of its file header.
  QCheckBox* KMLUseTraceHeaderCoordinates = nullptr;
  QComboBox* KMLUtmToDegreeZoneCombo = nullptr;
  QToolButton *ExportToKMLStart = nullptr, *ExportToKMLClose = nullptr;
  void ExportManualClick();
  void ExportAutoClick();
  void ExportToASCIIClick(bool kml);
  void ExportToVorlenClick();
  void ExportToGeotiffClick();
  void ExportToKMLStartClick(bool fromAuto);
  void ExportToVorlenIndCutClick();
  void ExportCutImageToPNG();
  // "automatic" ticked: the cut just drawn in image 1 of a cube is exported
  // in the chosen format (Vor3DAutoExport.cpp).
  void ExportCutAfterPlot(int ImageIndex);
  // <primary file>_<cut label>, made safe, within maxLength (0: any length).
  std::string ExportName(size_t maxLength = 0) const;
  std::string MemoFirstLine() const;
  // Window 1 redrawn without axes, y upward, and copied.
  QImage NorthUpPicture();
  // Core adaptation.
  QCheckBox* CoreAdaptationChangeAll = nullptr;
  QToolButton* SaveCoreAdaptation = nullptr;
  void HypEdit1Change();
  // "&Core data/1D models" ticked: the core layer under the click is selected.
  void SelectCoreUnderMouse(int x, int y);
  void SaveCoreAdaptationClick();
  QAction *modelcontoursprimaryfile1 = nullptr;
  void modelcontoursprimaryfile1Click();
  void modelcontourssecondaryfile1Click();
  // The zoom window of the magnifying glasses while it is open.
  QPointer<TDataZoomForm> DataZoomForm;
  std::array<QAction*, 3> CursorItems{};
  QAction *english = nullptr, *german = nullptr;
  QTimer* AutoscrollTimer = nullptr;

  // The palettised surface the cuts are drawn through, and its palette.
  TDIBSurface dpb{1, 1};
  std::unique_ptr<TPalette> AppPalette;
  QImage ColorBarPicture;

  // Copies of the picture (Vor3DAnalysisMovie.cpp): to the clipboard, to an
  // image file, or as the next movie frame.
  QToolButton* SpeedButton0 = nullptr;
  QAction *CopyToClipboard1 = nullptr, *CopyToFile1 = nullptr, *Image1ToClipboard1 = nullptr;
  void SpeedButton0Click(T3DCopySender Sender);
  // The picture a copy delivers: window 1, with window 2 beside or below it
  // while the second file is shown, and the colour bar.
  QImage CopyPicture() const;
  // The colour bar as the window shows it, drawn again on white for pictures
  // that leave the window.
  QImage ColorBarOnWhite() const;
  // Printing (Vor3DAnalysisPrint.cpp).
  QAction* print1 = nullptr;
  QToolButton* SpeedButton13 = nullptr;
  void print1Click();
  // The scroll mode's print: the cut as a 2D profile through the 2D window
  // (Vor3DProfilePrint.cpp); false when the cut could not be written.
  void PrintCutAsProfile();
  bool PrepareCutProfileForPrint();
  // Movie recording (Vor3DAnalysisMovie.cpp).
  QAction* createMPEGfile1 = nullptr;  // "&create MPEG-file"
  void createMPEGfile1Click();
  // The picture grab with createMPEGfile1 as sender: the displayed picture
  // goes to the recorder's slide step.
  void SpeedButton0MovieSlide();
  // After a cut is drawn, while the recorder plays.
  void AddMovieSlideAfterPlot(int ImageIndex);

 protected:
  void closeEvent(QCloseEvent* e) override;
  void showEvent(QShowEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  bool event(QEvent* e) override;

 private:
  void BuildMenus();
  void BuildMovieItem(QMenu* menu);
  void BuildControls();
  void BuildCubeControls(QWidget* client);
  void SetInitialValues();
  void FormShow();
  void FormClose();
  void ShowSettingsInControls();
  void ReadRangeEdits();
  void LoadCube(int slot, TCube3D& cube, bool keepSubdivision = false);
  void SetButtonCaption(const std::string& caption);
  void ReplotScrollWindows();
  void SetDirection(int direction);
  QLineEdit* CubeCutListEdit(int direction) const;
  void SetTrackBarRange(bool reinitialise);
  void AutoscrollTick();
  // The shown sub-cube's first and last cut in the current direction.
  void SubCubeCutRange(int32_t& first, int32_t& last) const;
  // Cube mode: the cut at the track bar, moved into the shown sub-cube, drawn in the cube view.
  void ReplotCubeView(int window);
  // The cut the cube view's "scroll" planes stand at, in the memo and, with
  // "show name", on the picture of the window.
  void LabelScrollPlaneCut(int window, QImage& picture);
  void ShowCutPositionInMemo(const std::string& label, int32_t n);
  int SideWidth() const;
  TCube3D& PrimaryCubeForShownCut();
  bool SecondShown() const;
  void SetTrackPosition(int position);
  void ShowGlassPicture(int image, int x, int y);
  void ApplyZoomRectangle(int image, int x, int y);
  void OpenZoomWindow(int width, int height);
  void MergeSecondFile();
  void RunLoadOptionsDialog(bool primaryGroup, bool secondaryGroup);
  void LoadPrimaryAsEnvelope();
  // Load option "envelope timeslices only": the primary file with its envelope slices.
  void LoadPrimaryWithEnvelopeSlices();
  void BuildPickPanelControls();
  void BuildExportControls();
  void BuildEffectsControls();
  void BuildCutProcessingControls();
  void ShowNormalize3DCutArea(int32_t n);
  void ShowNormalize3DCutMode();
  void ReplotWhenCutEditsLive();
  void ShowScrollProcessingBox();
  void SetNormalize3DCutRanges();
  void ApplyImageEffects(QImage& picture, const QRect& dataRect);
  // The code of the pick nearest to the mouse, while picking.
  void ShowPickCodeUnderMouse(const TMousePoint& point);
  void SetXYZDirectionOfImage(int image);
  void FocusXYZTrackBarOfImage(int image);
  TMousePoint MapMousePoint(int image, int x, int y, bool picking);
  void DrawZoomBand(int x0, int y0, int x1, int y1);
  void RotateCubeByDrag(int dx, int dy);
  // The other two windows of the xyz-cuts mode go through the mapped point.
  void FollowMouseInXYZCuts(int image, const TMousePoint& p);
  // Colour of all picks while codes are not used.
  TColorValue UiPickColor_ = kColorRed;

  // Work of the window on its own values: the outermost scope makes them the
  // shared ones and keeps what the work leaves. With SwapBack (work no user
  // started here, such as an autoscroll step) the shared values of the others
  // come back afterwards.
  class OwnValuesScope {
   public:
    explicit OwnValuesScope(TVor3DAnalysis& Window, bool SwapBack = false);
    ~OwnValuesScope();
    OwnValuesScope(const OwnValuesScope&) = delete;
    OwnValuesScope& operator=(const OwnValuesScope&) = delete;

   private:
    TVor3DAnalysis& window_;
    bool outer_ = false, swapBack_ = false;
    T3DOwnValues others_;
    TValuesHolder othersHolder_ = TValuesHolder::None;
  };
  // The amplitude scales and display values the plot options just set for
  // this window.
  void KeepPlotOptionsAsOwn();
  T3DOwnValues own_;
  bool ownKept_ = false;
  int ownDepth_ = 0;

  class LoadLink;
  void InstallLoadLink();
  std::unique_ptr<Cube3DLoadServices> loadLink_;
  bool autoscrollForward_ = true;
  bool inSetup_ = false;
  // A copy is drawing the window at its scale factor: those replots are no slides.
  bool copyReplot_ = false;
  int lastXYZ_[3] = {1, 1, 1};
  std::string lastLoadCaption_;
  // The zoom rectangle being dragged.
  bool zoomRectActive_ = false;
  bool zoomBandShown_ = false;
  int zoomStartPixelX_ = 0, zoomStartPixelY_ = 0, zoomEndPixelX_ = 0, zoomEndPixelY_ = 0, zoomWindow_ = 0;
  double zoomStartX_ = 0, zoomStartY_ = 0;
  float glassWinFactor_ = 0;
  std::shared_ptr<ZoomWindowHost> glassHost_;
  Load3DLineMemo memo_;
  PlotOptionsService* previousPlotOptionsWindow_ = nullptr;
};

// The window while it exists; empty before the first use and after closing.
TVor3DAnalysis* Vor3DAnalysis();
// Creates the window when it does not exist and shows it.
TVor3DAnalysis* ShowVor3DAnalysis(QWidget* parent);
// After an import of 3D data: the window (when it exists) loads the file as
// its primary cube.
void Load3DFileAfterImport(const std::string& DataFile);
