#pragma once
// The CMP velocity analysis window: the current 1D model beside a gather with
// the model's travel-time curves, the semblance, correlation or
// constant-velocity raster on which velocities are picked, the NMO-corrected
// gather and its stack trace. Created on first use and freed when closed; the
// model, its file and the recent gathers live in VelocityModels.
#include <QColor>
#include <QFont>
#include <QImage>
#include <QMainWindow>
#include <QWidget>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "display/PlotInForm.h"
#include "display/PlotOptionsService.h"
#include "velocity/CmpVelocityServices.h"
#include "velocity/ModelCurves.h"
#include "velocity/NmoViewKernels.h"
#include "velocity/VelocityAnalysis.h"
#include "velocity/VspCurves.h"
#include "state/DisplaySettings.h"
#include "state/ProfileState.h"

// The header globals of the gather are put back after work on another file.
class NmoKeepProfile {
 public:
  NmoKeepProfile()
      : profile_(Profile),
        plot_(Plot),
        header_(Files.HeaderFileName),
        input_(Files.InputHeaderFileName),
        output_(Files.OutputHeaderFileName) {}
  ~NmoKeepProfile() {
    Profile = profile_;
    Plot = plot_;
    Files.HeaderFileName = header_;
    Files.InputHeaderFileName = input_;
    Files.OutputHeaderFileName = output_;
  }

 private:
  ProfileState profile_;
  DisplaySettings plot_;
  std::string header_, input_, output_;
};


// The plot options of the window's gather, kept apart from the program-wide
// ones that other windows and the raster plots change.
struct TNmoPlotOptions {
  std::string PlotMode, WiggleLineStyle;
  int32_t PlotNthTrace = 1, PlotFirstTrace = 1, WiggleClip = 100, WiggleFillMode = 50, WiggleScaleNorm = 4;
  float WiggleScale = 0, InputValueScaling = 1, PlotScale = 1, AmplitudeZeroLevel = 0;
  int32_t SpareInt1 = 0, SpareInt2 = 0;
};

class QAction;
class QCheckBox;
class QComboBox;
class QScrollBar;
class QTableWidget;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QSpinBox;
class QTabBar;
class RadioGroup;

// An image of the window: shows its picture and passes the mouse on.
class TNmoImage : public QWidget, public TPlotPictureTarget {
  Q_OBJECT
 public:
  explicit TNmoImage(QWidget* parent);
  QImage& Picture() override { return picture_; }
  void RepaintPicture() override { update(); }

 signals:
  void MouseDown(int x, int y);
  void MouseMove(int x, int y);
  void MouseUp(int x, int y);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QImage picture_;
};

// Pixel mapping of a plotted line slot. Rotated: the distance runs down the
// picture and the time across (XUnitsPerPixel stays the distance's).
struct TNmoPlotMap {
  bool Valid = false;
  bool Rotated = false;
  double OriginX = 0, OriginY = 0, XUnitsPerPixel = 0, YUnitsPerPixel = 0, EndX = 0, EndY = 0;
  int Left = 0, Top = 0;
  QPointF ToPixel(double x, double t) const;
  void FromPixel(int px, int py, double& x, double& t) const;
};
// The mapping of line slot Slot as its last plot left it (turned as the
// display settings are now).
TNmoPlotMap PlotMapOfSlot(int Slot);

class TVorNmoForm : public QMainWindow, public PlotOptionsService {
  Q_OBJECT
 public:
  explicit TVorNmoForm(QWidget* parent = nullptr);
  ~TVorNmoForm() override;

  // Controls (names as the handlers use them).
  QWidget* Panel1;
  QTabBar* TabControl2;
  QLineEdit *ShotPositionEdit, *ModelPositionEdit;
  QLineEdit *MinVelocityEdit, *MaxVelocityEdit, *DVVelocityEdit, *MinDepthEdit, *MaxDepthEdit, *DeltaDepthEdit;
  QLineEdit *MinVelocity1, *MaxVelocity1, *VelocityIncrement, *FirstTraceEdit, *LastTraceEdit,
      *TraceIncrementEdit, *TimeWindowEdit, *SemblanceRasterFileName, *CVSRasterFileName;
  QSpinBox* CVSEnsembles;
  RadioGroup *ChangeGroupBox, *UpperLowerGroupBox, *BoundaryVelocity, *VelocityGroupBox, *ReflectionTypeGroupBox;
  QCheckBox *SemblanceButton, *CorrelationButton, *CVMoveoutButton, *CVStackButton;
  QCheckBox *CalculateMultiples, *DipCorrectButton, *GenerateCoreFile;
  QPushButton *StartAnalysis, *SaveModel, *UndoModel, *ResetModel, *NextCMP, *LastCMP;
  QGroupBox *SemblancePanel, *TwoDModelPanel, *SaveModelGroupBox, *DipAngles;
  QPushButton *TwoDModelSave, *TwoDModelLoad, *TwoDModelShow, *SaveModelStart, *SaveModelStop;
  QLineEdit *TwoDMinDistEdit, *TwoDMaxDistEdit, *TwoDMinDepthEdit, *TwoDMaxDepthEdit, *TwoDRasterFileEdit;
  QLabel *TwoDModelName, *ModelImageInfo, *DataImage1Info, *AnalysisImageInfo, *WorkingInfo;
  RadioGroup* SaveModelFormat;
  QListWidget* ShowCoordinates;
  TNmoImage *ModelImage, *DataImage1, *AnalysisImage, *NMOCorrectImage1, *StackTraceImage;
  QImage DataImage1Work, AnalysisImageWork;

  QAction *rohdata1, *procdata1, *loadtraveltimes1, *loadmodel1, *savemodel1, *savemodelastimevrms1, *print1,
      *printer1, *FileHeader1, *exit3, *GlobalSettings1, *StackTrace, *NMOcorrectedfile1, *raybasedreflections1,
      *showsecondmodel1, *Options1, *Reset1, *copytoclipboard1, *stacktracesAdjacentCMPS, *LoadSemblanceRasterFile;
  QSpinBox* DipAngleLayer;
  QLineEdit* DipAngleText;
  QPushButton *DipCorrectReset, *SpeedButton21;
  TNmoImage* StackTracesAdjacentCMPSImage;
  QLineEdit* StackTracesAdjacentCMPSCaption;
  QMenu* File1;
  std::vector<QAction*> RecentItems;

  std::function<void()> OnClosed;

  // Window state.
  int32_t EnsembleIndex = 0;
  std::vector<std::string> EnsembleNames;
  TNmoGather Gather;
  TNmoPlotMap DataMap, AnalysisMap;
  int ModelLeft = 46, ModelTop = 24;
  int32_t SelectedModelRow = 0;
  bool Dragging = false, AnalysisDragging = false;
  TNmoModel ModelUndoCopy;
  std::vector<TVelocityPick> VelocityPicks;
  float MinValue = 0, MaxValue = 0;
  int32_t CurrentTab = -1;
  bool FirstInitialisation = true;
  std::string SecondModelFile;
  int32_t MoveCount = 0;
  std::vector<float> DipAngleValues = std::vector<float>(kVelocityModelRows, 0.0f);
  std::vector<std::string> TwoDModelList;
  std::vector<float> StackTraceValues;
  // The comparison model's stack trace beside it (empty when not shown).
  std::vector<float> SecondStackTraceValues;
  TNmoView NmoView;  // of Gather, kept from step to step of a drag
  std::vector<TNmoTravelTime> TravelTimePicks;
  QLineEdit *CorridorWidthEdit, *CorridorTaperEdit;

  // Views (VorNmoViews.cpp): raster background of the model image, second
  // line, zoom and scroll, read-outs, palettes, backshift, VSP views, fonts.
  QCheckBox *ViewSemblance, *StackConvertToDepth, *SemblanceBackShift, *VSPDirectInversion,
      *ReadSecondShotPosition, *CorridorStackUpgoingFilter;
  QLineEdit *SemblanceBackShiftTime, *VSPLocalVelWindowEdit;
  QPushButton *VSPLocalVelColor, *InterceptTimeButton;
  QLabel *VSPShotStart, *VSPShotRecOffset;
  QComboBox* SemblancePredefinedPalettes;
  QScrollBar *HorScrollBar2, *VerScrollBar2;
  QTableWidget* StringGrid1;
  TNmoImage* DataImage2;
  QImage DataImage2Work;
  QLabel* DataImage2Info;
  QAction *procdatafilter1, *rohdata3, *procdata3, *procdatafilter3, *procdatafilter2;
  QPushButton *SpinButton1Up, *SpinButton1Down;
  QAction *rohdata2, *procdata2, *ShowAmplitudes, *ManualZoom1, *VSPtraveltimedifferences1, *Textfont1,
      *Numberfont1, *SymbolFont1, *english1, *german1, *content1, *info1, *About, *ProjectDir1, *exit1;
  QPushButton *SpeedButton5, *Options1SpeedButton, *SpeedButton9, *SpeedButton10;
  // The last raster of mode 1 or 2 and its traces as read for the background.
  std::string SemblanceRasterFile;
  TNmoGather SemblanceRasterData;
  std::string SemblanceRasterDataFile;
  bool SecondLineShown = false;
  TNmoPlotMap DataMap2;
  double SecondShotPosition = 0, SecondSourceReceiverDistance = 0;
  // Zoom: armed by ManualZoom1, a rubber rectangle while the mouse is down.
  bool ZoomMode = false, Zooming = false;
  // The same on the second line, whose zoomed range holds until Reset.
  bool SecondLineZooming = false, SecondLineZoomed = false;
  // Its view and plot ranges (x view, x plot, time) before the zoom.
  std::array<float, 6> SecondLineFullRange{};
  double ZoomStartX = 0, ZoomStartT = 0;
  QPoint ZoomStartPixel, ZoomLastPixel;
  // The gather's full plot range, kept at each load.
  float FullX0 = 0, FullX1 = 0, FullT0 = 0, FullT1 = 0;
  TNmoScroll HorScroll, VerScroll;
  QColor LocalVelocityColor = Qt::blue;
  // Intercept-time lines drawn on the gather.
  bool InterceptDragging = false;
  double InterceptStartX = 0, InterceptStartT = 0;
  // Replaced in tests; the default shows the font dialog.
  std::function<bool(QFont&, QColor&)> ChooseFont;
  // Settings read from the edits.
  double CmpPosition = 0;
  TAnalysisSettings Analysis;

  // Opening: with ensemble names the first one is loaded and "next"/"back" work.
  void FormShow(const std::vector<std::string>& Ensembles);
  void LayoutNmoWindow();
  // The height left for the images below the controls (negative when none).
  int ImageAreaHeight() const;
  void ReadNmoSettings();
  void WriteNmoSettings();

  // Loading (the sender is the menu item); Reset replots.
  void LoadDataClick(QAction* Sender);
  void Reset();
  // AskLateralOffset: a lateral S/R distance may be set to zero (a load item
  // while no ensembles are stepped). KeepPlotOptions: the options it is shown
  // with become the window's (the load items). EnsembleModelFile: the model
  // file of a stepped-to ensemble, set once its header opens.
  void LoadGather(const std::string& DataFileName, bool AskLateralOffset, bool KeepPlotOptions = false,
                  const std::string& EnsembleModelFile = {});
  void ResetAnalysisForEnsemble(bool FromResetButton);
  void UpdateRecentFiles(const std::string& Name);
  // The File menu's entries behind "&Exit" for the non-empty recent gathers.
  void ListRecentFiles();
  void NextCMPClick(bool Forward);
  void TabControl2Change();

  // The model.
  void LoadVelocityModel(bool Load);
  void DrawVelocityModelImage(QPainter& Canvas, const QRect& Area, bool Screen);
  void RedrawVelocityModel();
  void RedrawAnalysis(bool WithSideImages);
  void ModelImageMouseDown(int X, int Y);
  void ModelImageMouseMove(int X, int Y);
  void ModelImageMouseUp(int X, int Y);
  void PixelToModelValues(int X, int Y, double& Velocity, double& Depth) const;
  void UndoModelClick();
  void ResetModelClick();
  void loadmodel1Click();
  void savemodel1Click();
  void showsecondmodel1Click();

  // The analyses and picks.
  void StartAnalysisClick();
  bool ComputeSemblancePanel(int32_t Mode);
  // The gather's neighbours of the same extension and number of samples,
  // CVSEnsembles div 2 on each side, from the leftmost to the rightmost.
  std::vector<std::string> CollectNeighbourEnsembles();
  void AnalysisImageMouseDown(int X, int Y);
  void AnalysisImageMouseMove(int X, int Y);
  void AnalysisImageMouseUp(int X, int Y);
  void DrawSemblancePicks();
  bool AnalysisShown() const;

  // Curves and side images.
  // Slot 8 or 9 (the second line: its own shot position and point count).
  void DrawModelCurves(QPainter& Canvas, const TNmoPlotMap& Map, int Slot = 8);
  void ShowSideImages();
  bool NmoCorrectEnsemble(bool WriteOutput);
  // Update false: the picture only, for painting.
  void DrawStackTrace(bool Update = true);
  // Traces, CMP position and units of the gather's NMO correction; in VSP
  // mode the corridor of the corridor stack.
  TNmoCorrectionSettings GatherCorrectionSettings() const;
  // With "depth" checked: Count corrected traces of Input's samples turned to
  // depth in place with Model's mean velocity; returns dz (0: not converted).
  double ConvertEnsembleToDepth(const TNmoModel& Model, const TNmoGather& Input, float* Values, int32_t Count) const;
  // The comparison model when it is switched on and can be read.
  bool ReadSecondModel(TNmoModel& Second) const;

  // 2D models and exports.
  void TwoDModelSaveClick();
  void TwoDModelLoadClick();
  void TwoDModelShowClick();
  void ShowTwoDModelExtent();
  void ShowTwoDModelAgain();
  void SaveModelStartClick();

  void print1Click();
  // Line slot Slot (the gather, or with Analysis the analysis raster) printed
  // into Area of the page with its axes in the margins; the page's mapping
  // of the slot (invalid when nothing was printed).
  // The loaded picks over the printed gather (Map from PrintNmoImage); without
  // a gather the frame and axes of the picks' own ranges come first.
  TNmoPlotMap PrintPicksFrame(QPainter& Canvas, const QRect& Area, int LeftMargin, int TopMargin);
  void PrintNmoPicks(QPainter& Canvas, const TNmoPlotMap& Map, const QRect& Area);
  TNmoPlotMap PrintNmoImage(QPainter& Canvas, int Slot, const QRect& Area, bool Analysis, int LeftMargin,
                            int RightMargin, int TopMargin);
  // The window's image area as a bitmap on the clipboard.
  void SpeedButton5Click();
  void LoadSemblanceRasterFileClick();
  // One stack trace per neighbouring ensemble into <project>/DUMMYDA1.DAT.
  void BuildAdjacentCmpStack();
  // While the gather is zoomed or scrolled its slots hold the shown range,
  // which the header read inside a plot would put back to the whole profile.
  void KeepZoomedRange() const;
  // A view beside the gather, in the gather's time window unless in depth.
  void PlotSideView(int WindowKind, TNmoImage& Image, const std::string& Name, int Slot);
  // File plotted into Image for line slot Slot at the image's own size.
  static void PlotNmoPicture(int WindowKind, TNmoImage& Image, const std::string& File, int Slot,
                             bool TakeStoredPlotSettings);
  void FileHeader1Click();

  // Views (VorNmoViews.cpp).
  void BuildViewControls();
  // VSP mode turns the gathers: distance down, time across.
  bool DisplayRotated() const;
  // The scroll bars over the gather's distance and time, each under the
  // axis it scrolls.
  void ShowScrollPositions();
  // WithGather: the picks go beside the loaded gather (Load data/traveltimes);
  // otherwise they replace it and get their own frame.
  void LoadTravelTimesFile(const std::string& FileName, int32_t FilterIndex, bool WithGather = false);
  // The pick dialog in <project>/LINEDATA; false when cancelled.
  bool ChoosePickFile(std::string& FileName, int32_t& FilterIndex);
  // Display amplitude by a relative step (SpinButton1).
  void ChangeNmoAmplitudeScale(float RelativeStep);
  void PlotPicksOnly();
  void ShowSemblanceInModelImage(QPainter& Canvas, const QRect& Plot);
  void DrawLocalVelocities(QPainter& Canvas, const QRect& Plot);
  void FillSemblancePalettes();
  void SemblancePredefinedPalettesChange(int Index);
  void DataImage1MouseDown(int X, int Y);
  void DataImage1MouseMove(int X, int Y);
  void DataImage1MouseUp(int X, int Y);
  void DataImage2MouseDown(int X, int Y);
  void DataImage2MouseMove(int X, int Y);
  void DataImage2MouseUp(int X, int Y);
  void DrawZoomRectangle(TNmoImage& Image, const QImage& Work, QPoint At);
  // "x: ", "y: " and, with the depth axis, "d: " of a time image's point.
  void ShowTimeReadouts(double X, double T);
  void StackTraceImageMouseMove(int X, int Y);
  void ManualZoom1Click();
  void Reset1Click();
  // Each bar scrolls the axis along it: distance across, time down, the
  // other way round in the turned display.
  void HorScrollBar2Scroll(int Position);
  void VerScrollBar2Scroll(int Position);
  void ScrollDistance(int Position);
  void ScrollTime(int Position);
  void LoadSecondLine(const std::string& DataFileName);
  void PlotSecondLine();
  // Curve points over the plotted distance range of Map, from the CMP position.
  TCurveGeometry CurveGeometryOf(const TNmoPlotMap& Map) const;
  // The (t, V) picked at the cursor: backshifted while the backshift is on.
  TVelocityPick AnalysisPickAt(double Velocity, double Time) const;
  void UpdateBackShiftControls();
  void ShowVspTimeDifferences(const TVspCurve& Curve);
  void FontItemClick(QAction* Item);
  void LanguageClick(int32_t Language);
  void InterceptTimeButtonClick();
  // The intercept-time lines (adaptation objects of kind 5) over the gather.
  void DrawInterceptLines(QPainter& Canvas, const TNmoPlotMap& Map);
  void CorridorStackUpgoingFilterClick();
  std::string UpgoingFileName() const;
  // The gather NmoCorrectEnsemble corrects: in VSP mode with "up-going"
  // checked its up-going wave field read into Upgoing, else Gather; nullptr
  // when that field cannot be read.
  const TNmoGather* CorrectionInput(TNmoGather& Upgoing) const;

  // Plot options service.
  void Replot() override { Reset(); }

  // Window events (VorNmoWindowEvents.cpp): the kept plot options, activation,
  // painting, F1 help by tab and the draggable VSP grid.
  TNmoPlotOptions SavedPlotOptions;
  int32_t HelpContext = 20000;
  void SaveNmoPlotOptions();
  void RestoreNmoPlotOptions();
  void FormActivate(bool FromPaletteBox = false);
  void FormPaint();
  void StringGrid1MouseDown(Qt::MouseButtons Buttons, QPoint At);
  void StringGrid1MouseMove(Qt::MouseButtons Buttons, QPoint At);
  void BuildWindowEvents();
  void Options1SpeedButtonClick();
  void ShotPositionEditChange();
  void ReflectionTypeGroupBoxClick();
  void ShowModePanels();
  void ModelPositionEditChange();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildControls();
  void PlotGather();
  // The file line above an image, written while the 2D window's file info is on.
  void ShowImageInfo(QLabel* Label, const std::string& File, int32_t Traces, int32_t Samples);
  void PlotAnalysisRaster(bool TwoDSection = false, float MinVelocity = 0, float MaxVelocity = 0);
  std::string ProjectPath(const std::string& Folder, const std::string& Name) const;
  PlotOptionsService* previousPlotOptions_ = nullptr;
  QPoint gridGrab_;
};

// The window, created on first use, shown and raised. With Ensembles (base
// names of <project>/ROHDATA/<name>.DAT, as the 2D window writes them) the
// first ensemble is loaded and "next" and "back" step through them; without,
// they are disabled. OnClosed runs when the window closes (the opener raises
// its button), beside the installed services' ReleaseLaunchers.
TVorNmoForm* ShowVorNmoForm(QWidget* Parent, const std::vector<std::string>& Ensembles = {},
                            std::function<void()> OnClosed = {});
// nullptr while no window exists.
TVorNmoForm* VorNmoForm();
// The window's help context while Tab is shown.
int32_t NmoTabHelpContext(int Tab);
