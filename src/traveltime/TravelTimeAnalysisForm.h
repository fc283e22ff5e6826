#pragma once
// The travel-time analysis window: first arrivals of many shots as
// time-distance curves, assigned to layers, edited with the mouse and
// combined into one forward and one reverse curve per layer. Created on
// first use and freed when closed; the sets live in TravelTime.
#include <functional>
#include <QImage>
#include <QMainWindow>
#include <QWidget>
#include <string>
#include <vector>

#include "display/PlotOptionsService.h"
#include "traveltime/TravelTimePlot.h"

class QAction;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QScrollBar;
class QSpinBox;
class QTableWidget;
class PrintDevice;
class RadioGroup;
class TWindowGlobalMenu;

// The plot surface: shows the window's picture and passes the mouse on.
class TTravelTimeImage : public QWidget {
  Q_OBJECT
 public:
  explicit TTravelTimeImage(QWidget* parent);
  QImage Picture;

 signals:
  void MouseDown(int x, int y);
  void MouseMove(int x, int y);
  void MouseUp(int x, int y);
  void DoubleClick();

 protected:
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
};

class TTravelTimeAnalysisForm : public QMainWindow, public PlotOptionsService {
  Q_OBJECT
 public:
  explicit TTravelTimeAnalysisForm(QWidget* parent = nullptr);
  ~TTravelTimeAnalysisForm() override;

  // Controls (names as the handlers use them).
  QWidget* Panel1;
  QPushButton *ProjectDirSpeedButton, *LoadButton, *AddButton, *SaveButton, *ResetButton, *ResetPlotButton, *ManualZoomButton;
  QPushButton *SpeedAssign, *SpeedChange, *Line2PointsAdaptation, *SpeedCombine;
  QSpinBox* LayerNumberEdit;
  QLineEdit *ForwardShotNoEdit, *ReverseShotNoEdit, *FileNameEdit, *ShiftShotTopographyEdit;
  RadioGroup *SetRemoveGroup, *AutoManualCombine;
  QCheckBox *ForwardTimes, *ReverseTimes, *KeepLastShotBox, *KeepAssignedPickBox, *AutoInterpolation,
      *RemoveCompleteShot, *ShiftShotTopography, *MedianFitCheck, *ShowOriginalData;
  QGroupBox *AssignPanel, *MovePanel, *CombinePanel, *CombinePanelLayer1;
  QPushButton *AssignAllTheRest, *AssignChangeLayerNumber, *AssignInterpolate;
  QPushButton *GenerateCombinePicks, *GetAllCombinePicks, *BalanceCombinePicks, *SaveCombineButton,
      *LoadCombineButton;
  QListWidget* ShowCoordinates;
  TTravelTimeImage* Image1;
  QImage Image1Work;
  // The picture as it was when a zoom band or a velocity line was started:
  // the band is erased back to it, so lines kept from earlier drags stay.
  QImage DragBase;
  QScrollBar *HorScrollBar1, *VerScrollBar1;
  QListWidget* ListBox1;
  QPushButton* ExitListBox1;
  // A text result: its lines in ListBox1, shown with its close button.
  void ShowListing(const std::vector<std::string>& Lines);
  // The text file Name listed as every listing of the program lists a file.
  void ListTextFile(const std::string& Name);

  QAction *loadtraveltimes1, *addtraveltimes1, *loadsecondtraveltimes1, *savetraveltimes1, *resetmodel1;
  QAction *Undo1, *InsertZero1, *CMPsort1, *generatesingleshottraveltimes1;
  QAction *showtraveltimepoints1, *showtraveltimelines1, *shotnumber1, *secondtraveltimes1;
  QAction *Options1, *GlobalSettings1, *Assign1, *Change1, *Velocityadaptation1, *combine1;
  QAction *Textfont1, *Numberfont1, *SymbolFont1, *printer1, *english1, *german1, *About, *content1, *ProjectDir1;
  // Printer set-up, fonts, language, global settings, about and plot options.
  TWindowGlobalMenu* GlobalMenu;
  QAction *calculatetraveltimedifferences1, *ManualZoom1, *Reset1, *exit1, *exit3;

  // Mouse state.
  bool ZoomArmed = false, PlotButtonDown = false;
  int ZoomStartX = 0, ZoomStartY = 0, LastPlotMouseX = 0, LastPlotMouseY = 0;
  float LineStartDistance = 0, LineStartTime = 0, MouseDistance = 0, MouseTime = 0;
  int32_t PlotMoveCount = 0, AssignClickCount = 0;
  int32_t LastMarkedPick = 0, PreviousMarkedPick = 0, LastMarkedShot = 0;
  bool MoveStartMarked = false;
  int32_t MoveFirstPick = 0, MoveLastPick = 0;
  float MoveReferenceTime = 0;
  bool CombineMoveActive = false;
  int32_t CombineMoveFirst = 0, CombineMoveLast = 0;
  float DistanceScrollStep = 0, TimeScrollStep = 0;
  float AdaptationVelocity = 0;
  int HelpContext = 50000;

  void ReadAnalysisEdits();
  void WriteAnalysisEdits();
  void ResetAnalysisModes();
  void TakeUndoCopy();

  void loadtraveltimes1Click();
  void addtraveltimes1Click();
  void loadsecondtraveltimes1Click();
  void savetraveltimes1Click();
  void ResetButtonClick();
  void Undo1Click();
  void InsertZero1Click();
  void CMPsort1Click();
  void generatesingleshottraveltimes1Click();
  void LayerNumberEditChange();
  void TopographyBoxClick();

  void PlotPickSet(TPickList& Set, int32_t& Count, bool Reset);
  void ReplotTravelTimes();
  void ResetPlotButtonClick();

  // Mode switches: FromMenu when the menu item (not the speed button) called.
  void Assign1Click(bool FromMenu);
  void Change1Click(bool FromMenu);
  void Velocityadaptation1Click(bool FromMenu);
  void combine1Click(bool FromMenu);
  void AssignAllTheRestClick();
  void AssignChangeLayerNumberClick();
  void GenerateCombinePicksClick();
  void GetAllCombinePicksClick();
  void AutoManualCombineClick();
  void BalanceCombinePicksClick();
  void SaveCombineButtonClick();
  void LoadCombineButtonClick();
  void calculatetraveltimedifferences1Click();

  int32_t FindNearestTravelTime(float Distance, float Time, int32_t Count, const TPickList& Set, bool KeepEqual,
                                bool Unfiltered, bool Mark);
  void ShowPlotReadout(int X, int Y, float& Time, float& Distance);
  void Image1MouseDown(int X, int Y);
  void Image1MouseMove(int X, int Y);
  void Image1MouseUp(int X, int Y);
  void ManualZoomButtonClick();
  QImage DragStartPicture() const;
  void AssignInterpolateClick();
  void HorScrollBar1Scroll();
  void VerScrollBar1Scroll();

  void FormActivate();
  void FormShow();

  // --- wavefront inversion, time terms, coordinate edits, shot records,
  // printing, export and 3D extraction (TravelTimeAnalysisTools.cpp) ---
  QPushButton* SpeedWavefrontInversion;
  QAction* wavefrontinversion1;
  QCheckBox *TopographyBox, *AltitudeBox, *MeanTopographyBox, *SmoothInversion, *OneVelocityPerShot;
  QLineEdit *AltitudeReferenceEdit, *MeanTopographyValue;
  void SpeedWavefrontInversionClick();

  QAction* N3Dtimeterminterpretation1;
  QGroupBox* TimeTermBox;
  QLineEdit *TimeTermMinTravelTime = nullptr, *TimeTermFirstLayerVelocity, *TimeTermMaxTimeForFirstVel;
  RadioGroup* TimeTermRecsShots;
  QWidget* TimeTermConvertPanel;
  QCheckBox *TimeTermConvertToDepths, *TimeTermAutoVelocityAnalyse;
  QPushButton *TimeTermStart, *TimeTermCancel;
  void N3Dtimeterminterpretation1Click();
  void TimeTermAutoVelocityAnalyseClick();
  void TimeTermStartClick();
  void TimeTermCancelClick();
  void EnableTimeTermMinTravelTime(bool On);

  QAction *applytopography1, *projectonx1, *PickShowXYProjection, *correctlateraloffset1, *exchangesourcereceiver1;
  QGroupBox* ApplyXZTopographyGroupBox;
  QCheckBox* ApplyXZ_ConvertAltitudesToDepths;
  QLineEdit* ApplyXZ_Reflevel_Edit;
  QPushButton *ApplyXZ_Start, *ApplyXZ_Cancel;
  QGroupBox* ProjectOnXGroupBox;
  RadioGroup* ProjectOnXOriginal;
  QLineEdit *ProjectOnXStartDistanceEdit, *ProjectOnXCreateDSTFileName;
  QCheckBox *ProjectOnXCreateDSTFile, *ProjectOnXReloadPicksWithoutSorting;
  QPushButton *projectonx_start, *projectonx_cancel;
  QLineEdit *MoveEdit, *MoveStartShot, *MoveEndShot;
  QPushButton* MoveShots;
  void applytopography1Click();
  void ApplyXZ_StartClick();
  void ApplyXZ_ConvertAltitudesToDepthsClick();
  void projectonx1Click();
  void projectonx_startClick();
  void ReloadPickFilesUnsorted();
  void PickShowXYProjectionClick();
  void MoveShotsClick();
  void correctlateraloffset1Click();
  void exchangesourcereceiver1Click();

  QAction* calculatereciprocaltimes1;
  QGroupBox* ShowReciprocalTimesBox;
  RadioGroup *ReciprocalTypes, *ReciprocalOutput;
  QLineEdit *ReciprocalShot, *ReciprocalLayer;
  QPushButton *StartReciprocalTimes, *ReciprocalCancel;
  void calculatereciprocaltimes1Click();
  void ReciprocalTypesClick();
  void StartReciprocalTimesClick();

  QCheckBox* ShowSeismicData;
  RadioGroup* SeisFilepath;
  QLineEdit* SeisFileFilter;
  QPushButton *CopyToClipboardButton, *PrintButton;
  QAction *print1, *exporttoASCII1, *copytoclipboard1;
  void Image1DblClick();
  void CopyToClipboardButtonClick();
  // Device: where the pages go (the current print device when null).
  void print1Click(PrintDevice* Device = nullptr);
  void exporttoASCII1Click();

  QAction* extractfrom3Ddata1;
  QGroupBox* ExtractFrom3DDataBox;
  QTableWidget* StringGrid1;
  QPushButton *ExtractFrom3DDataLoad, *ExtractFrom3DDataGenerate, *ExtractFrom3DDataClose;
  QLineEdit *ExtractFrom3DDataLatPos, *ExtractFrom3DDataLatDev, *ExtractFrom3DDataFileName;
  RadioGroup* ExtractFrom3DDataProfileOrientation;
  void extractfrom3Ddata1Click();
  void ExtractFrom3DDataLoadClick();
  void ExtractFrom3DDataGenerateClick();
  void InitExtractGrid();

  // The files of the last load through the open dialog and their kind.
  std::vector<std::string> LastLoadedFiles;
  int LastLoadedFormat = 1;

  // Plot options service.
  void Replot() override { ResetPlotButtonClick(); }

 protected:
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void BuildControls();
  void BuildToolControls(QWidget* Panels, QMenu* File, QMenu* Edit);
  void ModeSwitch(QPushButton* Button, QAction* Item, bool FromMenu, int Help);
  void LoadFiles(int Kind);
  TTravelTimePlotControls PlotControls() const;
  void LayoutPlotArea();
  void SettlePanelRow();
  void FitPlotToPanelRow();
  void ShowPanelBox(QWidget* box, bool shown);
  PlotOptionsService* previousPlotOptions_ = nullptr;
};

// The window, created on first use (nullptr while closed).
TTravelTimeAnalysisForm* TravelTimeAnalysisForm();
TTravelTimeAnalysisForm* ShowTravelTimeAnalysisForm(QWidget* parent);
