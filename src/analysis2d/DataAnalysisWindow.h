#pragma once
// The 2D data analysis window: one to four profiles in line slots, their
// images in the split layouts, the load road, the replot commands, the view
// toggles and the line exchange. The logic it calls lives in BoxSizes,
// ImageCoordinates, LineSlotLoading and ViewCommands. The class is defined
// over the DataAnalysis*.cpp files, one concern a file, as grouped below.
#include <QColor>
#include <QFont>
#include <QImage>
#include <QWidget>
#include <array>
#include <functional>
#include <initializer_list>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "analysis2d/AnalysisPicking.h"
#include "analysis2d/BoxSizes.h"
#include "analysis2d/MenuCommandLogic.h"
#include "analysis2d/MouseTools.h"
#include "analysis2d/PickPanelLogic.h"
#include "analysis2d/ViewCommands.h"
#include "core/TracePositions.h"
#include "display/DIBSurface.h"
#include "display/PlotGeometry.h"
#include "display/SecondaryWindows.h"
#include "traveltime/LayerShowHost.h"

class QAction;
class RadioGroup;
enum class TMarkerCreationKind;
class TLayerShowForm;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QMenuBar;
class QRadioButton;
class QScrollBar;
class QSlider;
class QSpinBox;
class QToolButton;
class QTableWidget;
class TDIBPaintBox;
class TDataAnalysis;
class TDataZoomForm;
class TGpsSynchronizationPanel;
struct TAdaptationRequest;

// The plot options dialog is another window; until it is part of the build
// its button stays disabled. Set before the window is shown.
extern std::function<void(TDataAnalysis&)> ShowPlotOptionsFor2DWindow;

// Who called a handler whose work depends on its caller.
enum class TAnalysisSender {
  None,
  rohdata1, procdata1, procdatafilter1,
  rohdata2, procdata2, procdatafilter2,
  rohdata14, procdata14, procdatafilter14,
  LineChoice, Reset1, print1, import1, Plot1, RecentFile,
  SpeedButton4, SpeedButton6, SpeedButton8, SpeedButton10, SpeedButton15, SpeedButton18, SpeedButton19,
  SpeedButton24, SpeedButton25, SecondToPrimary,
  PlotOptions, ImportDialog, PredefinedPalettes, AutoScale, ShowColorBars, SpeedCMPProcessing,
  SpeedButton20, SpeedButton17, getzoomvalues1, N1DFilter1, StaticCorrectionmuting1, Pick1, SpeedPick,
  CheckUndoPicks, ManualPick, ContinuousPick, DifferencePick, PhaseFollower, add2columdata1, SpeedVelAdaptation,
  ToolPanel,
};

// The scroll code of a scroll-bar event: the thumb is being dragged, or it
// was released, a step or a page was clicked, or the position was set.
enum class TScrollCode { Track, EndScroll, Step, Page, Position };

// One picture of the window: shows its image and reports the mouse.
class TImageBox : public QWidget {
  Q_OBJECT
 public:
  explicit TImageBox(QWidget* parent = nullptr);
  QImage Picture;
  void SetPicture(const QImage& picture);
  // Buttons held after the event; for a press and a release also the button.
  std::function<void(int X, int Y, bool LeftHeld, bool RightHeld)> OnMouseMove;
  std::function<void(TMouseButton Button, int X, int Y)> OnMouseDown;
  std::function<void(TMouseButton Button, int X, int Y, bool LeftHeld, bool RightHeld)> OnMouseUp;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
};

class TDataAnalysis : public QWidget {
  Q_OBJECT
 public:
  explicit TDataAnalysis(QWidget* parent = nullptr);
  ~TDataAnalysis() override;
  // The active pick colour from the program's pick colour, at creation and
  // when the global settings change it.
  void ShowPicksColor();

  // Menus
  QMenuBar* MainMenu1;
  QMenu* file1;
  QMenu* OpenMenu;
  QAction *rohdata1, *procdata1, *procdatafilter1;
  QMenu* SecondLineMenu;
  QAction *rohdata2, *procdata2, *procdatafilter2;
  QMenu* Open14Line1;
  QAction *rohdata14, *procdata14, *procdatafilter14;
  QAction *interactivechoice1, *import1, *export1, *printer1;
  QMenu* EditTraceHeader;
  QAction *TraceHeaderMenu1, *TraceHeaderTabella1, *ProjectFileHeaders1;
  QAction *exit1, *N2;
  QMenu* view1;
  QAction *ImageInfo1, *ShowAmplitudes, *ShowColorBars;
  QMenu* traceheaderaxis1Menu;
  QAction* traceheaderaxis1;
  QMenu* traceheaderaxisatthetopMenu;
  QAction *traceheaderaxisatthetop, *traceheaderaxiscoordinates, *traceheaderaxistimecollect;
  QAction *traceheaderaxisatthebottom, *traceheaderaxisatmindistance;
  QAction *traceinformations, *showxyztraceheadercoordinates1, *TraceHeaderDistancies1, *ProfileInformation;
  QAction *interactivechoice2, *Plot2, *Reset1, *SecondToPrimary;
  QAction *ManualZoom1, *SmoothZoom1, *MagnifyingGlass1, *savezoomvalues1, *getzoomvalues1;
  QAction *AutoscrollRight1, *AutoscrollLeft1, *AutoscrollStop1, *ShowCursorInSecondWindow;
  QAction *ProjectDir1, *print1, *EditFileHeader1;
  QMenu* global1;
  QAction* globalsettings1;
  QMenu* language1;
  QAction *english1, *german1, *info1;
  QMenu *fonts1, *cursor1;
  QAction *Textfont1, *Numberfont1, *Symbolfont1, *ReportFont1;
  QAction *Arrow1, *Blackarrow1, *Cross1, *LargeCross1;
  QMenu* Processing1;
  QAction *N1DFilter1, *Gain1, *StaticCorrectionmuting1, *DeclippingArithmetic, *HilbertSpectralAnalysis,
      *traceinterpolation1, *EditTraces, *N2DFilter1, *Migration1, *FKfilter1, *SequenceProcessing1, *RunNet;
  QMenu* Analysis1;
  QAction *Pick1, *LayerShow1, *adjusttracegain1;
  QMenu* Help1;
  QAction *About1, *content1;
  QAction* exit3;

  // Tool bar
  QWidget* Panel1;
  QToolButton *SpeedButton8, *SpeedButton24, *SpeedButton25, *SpeedButton19, *SpeedButton18, *SpeedButton22,
      *SpeedButton23, *SpeedButton4, *SpeedButton15, *SpeedButton6, *SpeedButton10, *SpeedButton20, *SpeedButton21;
  QToolButton *VerticalSplit, *HorizontalSplit, *OverlaySplit, *FourSplit1, *FourSplit2, *NoSplit;
  QComboBox* PredefinedPalettes;
  QLineEdit* PlotscaleEdit;
  QToolButton *SpinButton1Up, *SpinButton1Down;
  QLineEdit* VelocityEdit;
  QToolButton* Options1SpeedButton;
  // Zoom, autoscroll, print, header, clipboard.
  QToolButton *SpeedButton12, *SpeedButton11, *SpeedButton9, *StatGlassButton, *SpeedButton16, *SpeedButton17;
  QToolButton *SpeedButton1, *SpeedButton2, *SpeedButton3, *AutoScrollNextFile;
  QSpinBox* AutoScrollDelay;
  QToolButton *SpeedButton13, *SpeedButton14, *SpeedButton5;
  // "edit single traces": the trace header window on the CMP geometry; released when it closes.
  QToolButton* ShowSingleTrace = nullptr;
  // The edit action of a press on an image.
  QRadioButton *SetButton, *ChangeButton, *RemoveButton;
  QToolButton* SpeedPick;
  // Velocity adaptation, CMP processing, three components, layer show, GPS.
  QToolButton *SpeedVelAdaptation, *SpeedCMPProcessing, *Speed3Comp, *SpeedLayerShow, *SpeedGPSCom;

  // Layer-show panel (a tool window of its own while "layer" is down)
  QWidget* LayerShowPanel = nullptr;
  QToolButton *CreateButton, *CreateLayerReport, *CreateLayerVelocity;
  QCheckBox *LayerShowDistAxis, *ShowPicks, *LayerShowGrid, *LayerShowUseColors, *LayerShowFill,
      *LayerShowFillWithVelocities;
  RadioGroup* LegendRadioGroup;
  QLineEdit* LegendNameEdit;
  QLineEdit* LegendSizeEdit;
  QLineEdit* LegendScaleNumberEdit;
  TLayerShowForm* LayerShowForm = nullptr;
  void SpeedLayerShowClick();
  void LayerShowModeClick(QToolButton* Sender);

  // Pick panel
  QWidget* PickPanel;
  QRadioButton *PhaseFollower, *ContinuousPick, *ManualPick, *DifferencePick;
  QToolButton *PhaseFollowerActive, *PickOptions, *PickColorPanel, *UndoPicksButton, *PickMultiOffset;
  QCheckBox *AutoPick, *CheckUndoPicks, *PickUseCodeBox, *PickUseLayerShowColorsBox, *PickAutoLoad, *AllUpDown;
  QSpinBox* PickCodeEdit;
  QToolButton *PickCodeEditGNUp, *PickCodeEditGNDown;
  QToolButton *LoadPick, *SavePick, *ResetPick, *SortPicksButton, *LoadSecPicks, *XFlipPicks;
  QLineEdit *PickAutoLoadPostPosition, *PickVelEdit, *NthPickEdit, *PickDiffEdit;
  QToolButton *SpeedPickUp, *SpeedPickDown, *SpeedPickLeft, *SpeedPickRight;
  QSpinBox *SpeedPickChangeValue, *PhaseFollowerDelay;
  QToolButton *PickInterpolate, *PickCorrectButton, *RemoveDoublePicksButton;
  QComboBox* CorrectPicks;
  QCheckBox* PickAutoCorrect;
  QCheckBox *AutoStop, *AutoStart, *LastPickStop;
  QGroupBox* PickGroupBox;
  QToolButton *PickCreateMarker, *LoadPerpendicularPicks, *PickRemoveNonDoublePicks, *SecPicksColor,
      *NotActivePickColorPanel, *ChangePickCode, *CorrectForSecPicks, *PickCodeApplyOnAll;
  QCheckBox *SecPicksUseLayerShowColors, *SecPicksPlotOnlyOnSecondaryLines, *ShowPickCode, *PickCodeTransparent,
      *IncreasePickCode, *ChangePickPosition;

  // Cores, velocity adaptation, comment markers and the two-column data strip
  // (DataAnalysisVelocityTools.cpp).
  QAction *Coredata1 = nullptr, *Velocityadaptation1 = nullptr, *editcommentmarker1 = nullptr,
          *add2columdata1 = nullptr;
  QWidget* HyperbelPanel = nullptr;
  QLineEdit *HypEdit1 = nullptr, *HypEdit2 = nullptr, *HypEdit3 = nullptr, *HypEdit4 = nullptr, *HypEdit6 = nullptr,
            *HypEdit7 = nullptr;
  QLabel* HypLabel1 = nullptr;  // "v [" + velocity unit + "]"
  QToolButton *DiffractionAdaptation = nullptr, *ReflectionAdaptation = nullptr, *LineAdaptation = nullptr,
              *CoreAdaptation = nullptr, *InterceptAdaptation = nullptr, *Line2PointsAdaptation = nullptr,
              *VSPAdaptation = nullptr;
  QToolButton *ResetAdaptation = nullptr, *LoadAdaptation = nullptr, *SaveAdaptation = nullptr,
              *SpeedButton7 = nullptr;
  QCheckBox *CoreAdaptationChangeAll = nullptr, *UseSRDistance = nullptr, *ShowAdaptationOnSecondLine = nullptr;
  QWidget* CommentMarkerPanel = nullptr;
  QToolButton *CloseMarkers = nullptr, *SaveMarkers = nullptr, *ResetMarkers = nullptr, *UpdateMarkers = nullptr,
              *SortMarkers = nullptr, *SaveMarkerTable = nullptr;
  QCheckBox* UpdateAllMarkers = nullptr;
  QTableWidget* EditStringGrid1 = nullptr;
  QToolButton *SaveMarkersOn2Profile = nullptr, *LoadCommentMarkers = nullptr, *LoadDistanceMarkers = nullptr,
              *SetCCComment = nullptr, *CreateCommentMarkers = nullptr, *MoveCommentMarkers = nullptr;
  QCheckBox *SaveMarkersOn2ProfilebasedOnDistancies = nullptr, *BatchCreateCommentMarkers = nullptr,
            *CreateCommentMarkersKeepExisting = nullptr;
  RadioGroup* CreateCommentMarkersRadioBox = nullptr;
  QLineEdit *CreateCommentMarkersEdit = nullptr, *ResetMarkersString = nullptr;
  QLabel* CreateCommentMarkersLabel = nullptr;
  TImageBox* Add2ColumData = nullptr;
  void BuildVelocityToolControls();
  void Coredata1Click();
  void SpeedVelAdaptationClick();
  void HypConvertTextToInput();
  void HypEnableOrDisablePlotOptions();
  void ChangeActualAdaptationParameter(float Step);
  void DiffractionAdaptationClick(QToolButton* Sender);
  void ResetAdaptationClick();
  void LoadAdaptationClick();
  void SaveAdaptationClick();
  void SpeedButton7Click();
  // The comment-marker editing (DataAnalysisCommentMarkers.cpp).
  void BuildCommentMarkerControls();
  void editcommentmarker1Click();
  void SetOrRemoveCommentMarker(int Trace, float Distance);
  void UpdateMarkersClick();
  // Senders: "save", "save 2.lines", the menu item, the batch box.
  void SaveMarkersClick(QObject* Sender);
  // Senders: "load comm.marker", "load dist. marker".
  void LoadCommentMarkersClick(QObject* Sender);
  // Senders: "reset" (asks), the batch box (does not ask).
  void ResetMarkersClick(QObject* Sender);
  void SetCCCommentClick();
  void CreateCommentMarkersRadioBoxClick();
  void CreateCommentMarkersClick();
  void MoveCommentMarkersClick();
  void DrawCommentMarkerMarks();
  // FromMultiOffsetTool: the multi-offset tool has set the file; no file dialog.
  void add2columdata1Click(bool FromMultiOffsetTool = false);
  // The tools' marks after a slot was plotted.
  void DrawVelocityToolOverlays(int Slot);
  TAdaptationKind CurrentAdaptationKind() const;
  // The adaptation panel's track bar, typed velocity, intercept-time table and
  // rubber lines (DataAnalysisAdaptationPanel.cpp).
  QSlider* VelocityAdaptationTrackBar = nullptr;
  QToolButton* VelocityAdaptationTrackBarActive = nullptr;
  void BuildAdaptationPanelControls();
  void AdaptationPanelOpened();
  void HypEdit1Enter(int Edit);
  void HypEdit1Change();
  void VelocityAdaptationTrackBarChange();
  // With "wheel" down the track bar takes the focus, so the wheel steps the active parameter.
  void AdaptationTrackBarTakesWheel();
  // The panel's kind and parameters at the adaptation cursor.
  TAdaptationRequest PanelAdaptationRequest() const;
  void ResizeEditString1ForInterceptTime();
  void ResetEditString1ForInterceptTime(QToolButton* Sender);
  void UpdateInterceptTimeAndEditString1ForInterceptTime(bool UpdateEditStringGrid1);
  void AdaptationLineStart(int Slot, int X, int Y);
  void AdaptationRubberLine(int Slot, int X, int Y);
  void AdaptationLineEnd(int Slot, int X, int Y);
  void ShowLineToolValue(double Distance, double Time);
  // The cores over the layer show's depth image (image 2) while both are shown.
  void DrawCoresOnLayerShowImage();
  void RedrawCoresOfLinesOneAndTwo();
  // The adaptation and the layer show share image 2: opening the panel ends the layer show.
  // The 2D edition also leaves its split, except for the comment markers.
  void EndLayerShowForAdaptation(bool LeaveEditionSplit = true);

  // Images and their companions, index 1..4
  std::array<TImageBox*, 5> Image{};
  std::array<QImage, 5> ImageWork{};
  std::array<QLabel*, 5> ImageInfo{};
  std::array<QScrollBar*, 5> HorScrollBar{}, VerScrollBar{};
  std::array<QImage, 5> PlotBitmap{};
  std::array<TScrollBarState, 5> HorScroll{}, VerScroll{};
  QLabel* Image0;
  TImageBox* ColorBarsImage;
  TImageBox* ImageShowSize;
  QWidget* WorkingInfoPanel;
  QLabel* WorkingInfo;
  QListWidget *ShowCoordinates, *ShowDepthAmplitude, *ShowTraceHeaderXYZCoordinates, *TraceInformationsListBox;
  TDIBPaintBox* Dpb1;
  QSlider* TrackBar1;
  std::unique_ptr<TPalette> AppPalette;
  // The magnifying glass; made on first use when the program has not made it.
  TDataZoomForm* DataZoomForm = nullptr;

  // ---- Lifecycle (DataAnalysisWindow.cpp; the Qt events call these) ----
  void FormCreate();
  void FormShow();
  void FormActivate(TAnalysisSender Sender);
  void FormClose();
  void FormPaint();
  void FormResize(TAnalysisSender Sender);
  void SetInitialValues();
  void SetNamedControlsVisible(std::initializer_list<const char*> Names, bool Visible);
  void ComputePanelsHeight(int& Height);
  void EndSmoothZoom();
  void UpdateFileInfoLabel(int Slot);
  // The information line above image Slot, as wide as its text but not wider than the image.
  void SetFileInfoText(int Slot, const std::string& Text);
  // Runs at the end of FormClose (the main window releases its launcher).
  std::function<void()> OnFormClosed;
  // The data file named at start; empty: the first command-line argument.
  std::string StartFileArgument;

  // ---- Load road (DataAnalysisLoading.cpp) ----
  void LoadDataClick(TAnalysisSender Sender, const std::string& RecentFileName = std::string());
  void OldFilesClick(const std::string& FileName);
  void OldFileAct(const std::string& FileName);
  void SpeedButton8Click(TAnalysisSender Sender);
  // The File menu's "&Import": the import dialog, modal for a file to
  // convert directly (DataAnalysisImport.cpp).
  void import1Click(TAnalysisSender Sender);
  void SpeedButton18Click(TAnalysisSender Sender);
  void interactivechoice1Click();
  void interactivechoice2Click();
  void OpenStartFile();

  // ---- Plotting (DataAnalysisPlotting.cpp) ----
  void TakeWiggleScaleFromData(const std::string& FileName);
  void KeepColorScaleInHeader(int Slot, const std::string& DataFileName);
  void PlotLine(int Slot, const std::string& FileName, bool NewPrimary, bool KeepScrollPosition,
                bool RecomputeGeometry, bool TakeHeaderPlotSettings);
  void SpeedButton6Click(TAnalysisSender Sender);
  void Reset1Click(TAnalysisSender Sender);
  void ChangeDisplayAmplitudeScale(float x);
  void SpinButton1UpClick();
  void SpinButton1DownClick();
  void PlotscaleEditChange();
  void ActualizePredefinedPalettesAndPlotScale(TAnalysisSender Sender);
  void PredefinedPalettesChange();
  void SpeedButton21Click();
  // The example trace at the dragged time shift over image 1.
  void GenerateMoveTraceAndPlotIt(bool FirstPlot);
  void CreateAppPalette();

  // ---- Layout (DataAnalysisLayouts.cpp) ----
  void GenerateBoxSizes(bool ResetImageBitmap, TAnalysisSender Sender);
  void VerticalSplitClick();
  void HorizontalSplitClick();
  void OverlaySplitClick();
  void FourSplit1Click();
  void FourSplit2Click();
  void NoSplitClick();

  // ---- View, information, exchange (DataAnalysisView.cpp) ----
  void traceheaderaxis1Click(TTraceHeaderAxisItem Item);
  void traceinformationsClick();
  // The sample-information list at a point of the window, below the menu bar.
  void PlaceSampleInformations(int X, int Y);
  void showxyztraceheadercoordinates1Click();
  void TraceHeaderDistancies1Click();
  void TraceHeaderMenu1Click();
  void english1Click();
  void german1Click();
  void globalsettings1Click();
  void info1Click();
  void exit3Click();
  void file1Click();
  void SecondToPrimaryClick(TAnalysisSender Sender);
  void ShowAmplitudesClick();
  void ShowColorBarsClick();
  void VelocityEditChange();
  void LegendSizeEditChange();
  void LegendScaleNumberEditChange();

  // ---- Zoom and scrolling (DataAnalysisNavigation.cpp) ----
  void GenerateNewPlotScaleAndPlotData(double rhelpx, double rhelpy, double ActX, double ActY,
                                       bool GenerateNewActValues, int WindowNumber);
  void SpeedButton12Click(int Direction);
  void ManualZoom1Click();
  void SmoothZoom1Click();
  void TrackBar1Change();
  void StatGlassButtonClick(bool FromMenu);
  void savezoomvalues1Click();
  void getzoomvalues1Click(TAnalysisSender Sender);
  void SpeedButton1Click(bool Right);
  void SpeedButton3Click();
  void HorScrollBarScroll(int Slot, TScrollCode Code, int Position);
  void VerScrollBarScroll(int Slot, TScrollCode Code, int Position);
  // Applies the rubber rectangle of a manual zoom drawn on image 1.
  void FinishManualZoom(int StartX, int StartY, int EndX, int EndY);

  // ---- Mouse and cursor read-outs (DataAnalysisMouse.cpp) ----
  void Image1MouseMove(int Slot, int X, int Y, bool LeftHeld = false, bool RightHeld = false);
  void Image1MouseDown(int Slot, TMouseButton Button, int X, int Y);
  // What follows a press that a tool took: the crosshole wiggle window and
  // the line-choice map's current picks.
  void PressFollowUps();
  void Image1MouseUp(int Slot, TMouseButton Button, int X, int Y, bool LeftHeld = false, bool RightHeld = false);
  // The 2D step dialog's rectangle of traces (and samples) handed over.
  void StepRectangleRelease(int X, int Y);
  void ShowCursorInSecondWindowClick();

  // ---- Keys (DataAnalysisKeys.cpp) ----
  // Key: the Qt key code; the key goes on to the focused control afterwards.
  void FormKeyDown(int Key, Qt::KeyboardModifiers Shift);
  // Returns the character the focused control then gets (a blank for an
  // acted-on "<" or ">").
  char FormKeyPress(char Key);
  void Options1Click();

  // ---- Picking (DataAnalysisPicking.cpp) ----
  void SpeedPickClick(TAnalysisSender Sender);
  void ManualPickClick(TAnalysisSender Sender);
  // False when an edit holds no number (the user has been told).
  bool PickConvertTextToInput();
  void PickEnableOrDisablePlotOptions();
  void SetInitialPickValues();
  void LoadPickClick();
  // A press on the profile while the trace dialog is shown.
  void TraceDialogPress(int Slot, TMouseButton Button, int X, int Y);
  void MoveTracePress(int Slot, int X, int Y);
  void MoveTraceRelease();
  void FilterDialogPress(int Slot, TMouseButton Button, int X, int Y);
  void BackgroundWindowRelease(int X, int Y);
  void LoadSecPicksClick();
  void SavePickClick();
  void ResetPickClick();
  void UndoPicksButtonClick();
  void SortPicksButtonClick();
  void RemoveDoublePicksButtonClick();
  void PickRemoveNonDoublePicksClick();
  void XFlipPicksClick();
  void PickCodeApplyOnAllClick();
  void ChangePickCodeClick();
  void SpeedPickUpClick(TPickArrow Arrow);
  void PickInterpolateClick();
  void PickCorrectButtonClick();
  void PickCreateMarkerClick();
  void LoadPerpendicularPicksClick();
  void CorrectForSecPicksClick();
  void PickCodeEditChange();
  void PickCodeEditGNUpClick();
  void PickCodeEditGNDownClick();
  void PickUseCodeBoxClick();
  void PickUseLayerShowColorsBoxClick();
  void PickColorPanelClick();
  void SecPicksColorClick();
  void NotActivePickColorPanelClick();
  void PhaseFollowerActiveClick();
  void AutoStopClick();
  void LastPickStopClick();
  void AutoPickClick();
  void PickOptionsClick();
  void CheckUndoPicksClick();
  void NthPickEditChange();
  void PickVelEditChange();
  void SetButtonClick();
  void FreeUndoPicks();
  // The pick panel's values as the picking operations take them.
  TPickToolSettings PickSettings() const;
  // Image 1 from its working copy with the secondary and the current picks.
  void RedrawPicks();
  // Asks before picks changed since their last load or save are dropped;
  // false when the user keeps them.
  bool MayDiscardChangedPicks();
  // A tool of the primary line switched on without one: "no file loaded".
  bool PrimaryLineMissing();
  // The tool panels take their place below the button bar, one above the
  // other, and the images move down by their height. A panel is docked
  // once when it is made; showing or hiding it lays the window out anew.
  void DockToolPanel(QWidget* Panel);
  // A panel whose content scrolls may be given less than it asks, down to its
  // least height, where it would leave the images no room of their own.
  static void LetToolPanelScroll(QWidget* Panel, bool Scrolls);
  void PlaceToolPanels();
  int ToolPanelsHeight() const;
  // The height the tool panels may take together before the images lose theirs.
  int ToolPanelRoom() const;
  // Also when a docked panel has changed its height.
  void ToolPanelShownOrHidden();

  // ---- Menu commands (DataAnalysisMenuCommands.cpp) ----
  void ProcessingMenuClick(TProcessingMenuItem Item);
  void SequenceProcessing1Click();
  void RunNetClick();
  void EditFileHeader1Click();
  void TraceHeaderTabella1Click();
  void ShowSingleTraceClick();
  void print1Click();
  void ProjectFileHeaders1Click();
  void export1Click();
  void printer1Click();
  void ProjectDir1Click();
  void AboutClick();
  void content1Click();
  void FontItemClick(QAction* Item);
  void Arrow1Click(TCursorItem Item);
  void adjusttracegain1Click();
  void SetAdjustTraceGainMode(bool On);
  // Dialogs the menu commands show; tests replace them.
  std::function<bool(QFont& Font, QColor& Color)> ChooseFont;
  std::function<bool(QColor& Color)> ChooseColor;

  // The picture of the image area (all shown images at their places).
  QImage ImageAreaPicture() const;

  // ---- Movie recording (DataAnalysisMovie.cpp) ----
  QAction* creatempegfile1 = nullptr;  // "create mpeg file"
  void BuildMovieItem();
  void creatempegfile1Click();
  // The picture grab with "create mpeg file" as sender: the window's picture,
  // or the desktop with "total screen", goes to the recorder's slide step.
  void GrabMovieSlide();
  // After each plot while the movie item is checked and the recorder plays.
  void AddMovieSlideAfterPlot();
  void StopMovieOnClose();

  // ---- Picture copy and image files (DataAnalysisCapture.cpp) ----
  enum class TCaptureSender { SpeedButton5, ClipBoard, File, creatempegfile1 };
  QMenu* CopyToClipboardFileMenu = nullptr;  // "&CopyToClipboard/File"
  QAction *CopyToClipBoard1 = nullptr, *CopyToFile1 = nullptr;
  QAction *Image1ToClipBoard1 = nullptr, *Image2ToClipboard = nullptr;
  void BuildCaptureItems();
  // The window's picture to the clipboard, an image file or the movie.
  void SpeedButton5Click(TCaptureSender Sender);
  void Image1ToClipBoard1Click();
  void Image2ToClipboardClick();
  // The window's data area as a copy (tool bar, scroll bars and status line
  // hidden) or as a movie frame takes it; the hidden controls come back.
  QImage CaptureWindowPicture();
  void RedrawColorBarOn(bool White);

  // ---- GPS synchronisation (GpsSynchronizationPanel.cpp) ----
  QAction* GpsComSynchronization = nullptr;  // "GPS_Com_synchronization"
  TGpsSynchronizationPanel* GPSSynchronizationPanel = nullptr;
  void SpeedGPSComClick(bool FromMenu);
  // One scroll step to Trace of the primary line: image 1 (and line 2) at
  // the offset that puts the trace at its place, the marks, the status text
  // and a movie frame.
  void GpsScrollStep(int32_t Trace, const std::string& BurstText);

 protected:
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  // The window sees every key before its focused control.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  class PlotOptionsHost;
  // Activated while a run waits at a progress point or a modal window blocks
  // it, the window takes up its line only once the run has ended or the modal
  // window has gone: until then the header variables are the command's.
  void ActivateUnlessRunWaits();
  std::unique_ptr<PlotOptionsHost> plotOptionsHost_;
  // The profile and display values the window draws from, as its own work
  // left them when another window (the 3D window) took the shared ones over.
  // DataAnalysisOwnValues.cpp
  struct OwnValues;
  std::shared_ptr<OwnValues> own_;
  void RegisterOwnValues();
  void ReleaseOwnValues();
  // The window's activation, drawing and read-out start from its own values.
  void ClaimOwnValues();
  class MovieSource;
  std::shared_ptr<MovieSource> movieSource_;
  // DataAnalysisWindow.cpp
  void RebuildRecentFilesMenu();
  int menuHeight() const;
  // The tool bar's height at the window's width: one row, or more when its
  // controls wrap.
  int Panel1Height() const;
  // DataAnalysisLayouts.cpp
  std::vector<QWidget*> DockedToolPanels() const;
  bool toolPanelLayoutQueued_ = false;
  // DataAnalysisControls.cpp
  void BuildControls();
  // DataAnalysisNavigation.cpp
  void BuildNavigationControls(QMenu* View, QWidget* Bar);
  void ScrollSlotFromBar(int Slot, bool Horizontal);
  // Takes a bar's new position into the offset it moves; true when the offset changed.
  bool TakeBarPosition(int Slot, bool Horizontal, int Position);
  // The lines whose bars follow line Slot's.
  std::vector<int> SynchronisedLines(int Slot) const;
  void PartialReplot(const std::vector<int>& Lines);
  void ReplotRoad();
  void UpdateMagnifyingGlass(int Slot, int X, int Y);
  class GlassHost;
  std::unique_ptr<ZoomWindowHost> glassHost_;
  QImage smoothZoomImage_;
  bool autoScrollRunning_ = false;
  // DataAnalysisMouse.cpp
  TMouseToolState MouseToolState(int Slot) const;
  void DrawRubberRectangle(int Slot, int X0, int Y0, int X1, int Y1);
  void ShowReadouts(int Slot, int X, int Y);
  void DrawCrossHair(int Slot, int X, int Y);
  void ShowCursorInOtherImages(int X, int Y);
  void ChangeTraceGain(int X, int Y, double Factor);
  float LayerVelocityAt(double Distance, double Time);
  int crossX_ = -1, crossY_ = -1, crossSlot_ = 0;
  // DataAnalysisPickPanel.cpp
  void BuildPickPanel();
  // DataAnalysisLayerShow.cpp
  void BuildLayerShowPanel();
  // The current layer show over line 1 and in the second image.
  void DrawLayerShowAfterPlot();
  void ReleaseLayerShowPanel();
  class LayerShowPanelHost;
  std::unique_ptr<LayerShowHost> layerShowHost_;
  // DataAnalysisPicking.cpp
  void PickAtPress(int Slot, TMouseButton Button, int X, int Y);
  void PickAtMove(int Slot, int X, int Y);
  void StartPhaseFollower(double Distance, double Time);
  TFollowPhaseResult FollowFrom(double Distance, double Time, int32_t Trace, int32_t Sample, bool FromClick);
  void ContinuePhaseFollower();
  void LoadPicksInto(TPickListKind List);
  // The picks a plot of the slot draws after the data.
  void DrawPicksAfterPlot(int Slot);
  void DrawIsolinesAfterPlot(int Slot, const std::string& FileName);
  // The secondary and the current picks as a slot shows them.
  void DrawPicksOn(int Slot);
  // The picking with the panel's values handed over, for its calls that take none.
  AnalysisPicking& PickingInStep();
  // The pick file of the primary line in LINEDATA, when "autom.load" is ticked.
  void AutoLoadPicksOfLine();
  void AutoLoadCoresOfLine();
  TPickImages LineOneImages();
  TPickEditAction EditAction() const;
  int lastPickFilterIndex_ = 1;
  bool phaseFollowerRunning_ = false;
  TPickToolSettings pick_;
  TColorValue pickColor_ = 0;
  // What the pick routines ask of this window, installed while it exists.
  class PickingHost;
  std::unique_ptr<PickingHost> pickingHost_;
  class ProfilePlotHost;
  std::unique_ptr<ProfilePlotHost> profilePlotHost_;
  // DataAnalysisAutoPick.cpp: the auto-pick dialog's area and its services.
  void AutoPickAreaMove(int X, int Y, bool RightHeld);
  void AutoPickSlopeTo(double Time);
  void AutoPickAreaReleased();
  void DrawAutoPickArea();
  void InstallAutoPickHost();
  void ReleaseAutoPickHost();
  class AutoPickHost;
  AutoPickHost* autoPickHost_ = nullptr;
  bool moveRightHeld_ = false;
  // DataAnalysisMenuCommands.cpp
  void BuildMenuCommandItems();
  bool batchPrinting_ = false;
  TCursorChecks cursorChecks_;
  // DataAnalysisImport.cpp
  class ImportLink;
  std::unique_ptr<ImportLink> importLink_;
  // The file the 2D face's quick open chose; a direct conversion reads it.
  std::string quickOpenFile_;
  // The 2D face's quick open: a foreign file chosen here, converted directly.
  void QuickOpenForeignFile();
  bool CopyOwnFileIntoProject(const std::string& File);
  void ImportQuickOpenFile(const std::string& File, int32_t Code, const char* Format, const std::string& Name);
  // DataAnalysisLoading.cpp
  static bool OpensFiles(TAnalysisSender Sender);
  bool ChooseFilesToLoad(TAnalysisSender Sender, std::vector<std::string>& Chosen);
  void LoadChosenData(TAnalysisSender Sender, const std::string& RecentFileName,
                      const std::vector<std::string>& Chosen);
  void OpenOneFile(TAnalysisSender Sender, int Slot, const std::string& File);
  void SetRotate90DegreeAllowed(bool Allowed);
  void LeaveThreeComponentView();
  void LeaveGpsSynchronization();
  bool GpsPortActive() const;
  void RefreshProfileLineView();
  void OfferReceiverCoordinatesFromFileHeader(const char* Question);
  void OpenOneToFour(TAnalysisSender Sender, const std::vector<std::string>& Chosen);
  void ShowLineChoiceLines();
  void ShowSlotOneAlone();
  void ReopenRecentFile(const std::string& FileName);
  bool AskNameFilter(std::string& Mask);
  // DataAnalysisPlotting.cpp
  void ReplotFromScratch();
  void ReplotKeepingZoom();
  // The plot geometry of line 1 without drawing it.
  void ComputeLineOneGeometry();
  // True when the slot's trace file lacks traces its header promises.
  bool DrawSlot(int Slot, const std::string& FileName, bool KeepScrollPosition, bool RecomputeGeometry,
                bool TakeHeaderPlotSettings);
  void TellOfShortTraceFile(const std::string& FileName, int32_t Missing, int32_t Promised);
  // Each opening of FileName tells once again what its replots do not.
  void ForgetToldOf(const std::string& FileName);
  void SyncScrollBars(int Slot);
  void LoadPalette(int Number);
  // DataAnalysisLayouts.cpp
  void SetSplitButtonDown(QToolButton* Down);

  bool forwardingKey_ = false;
  // Plot settings of the primary line kept while a secondary line is drawn
  // with its own header settings in overlay mode.
  float overlaySavedPlotScale_ = 1, overlaySavedWiggleScale_ = 0;
  int overlaySavedWiggleFillMode_ = 50;
  std::string overlaySavedPlotMode_;
  // Short trace files the user has been told of. Opening a file into a slot
  // forgets it: each opening tells once, a replot never.
  std::set<std::string> shortFilesToldOf_;
  // Profiles whose opening notes (a damaged full trace count, records beyond
  // it, samples that are no number) the user has been told of, alike.
  std::set<std::string> countsToldOf_;
  // A profile "next"/"prev." stepped onto and refused, and the line of the
  // slot shown instead: the next step goes on from the refused one.
  struct StepAnchor {
    std::string Refused, Line;
  };
  std::array<StepAnchor, 2> stepAnchors_;
  // The plot in work is the first picture of a recording just converted, and
  // its colours were taken from the amplitudes it showed.
  bool showAmplitudesOfNextPlot_ = false;
  bool colorsTakenFromAmplitudes_ = false;
  // Where slot 1's plots gather the trace positions of their file while an
  // opening plots it, so that the positions need no second pass over it.
  TGatheredTracePositions* gatheredPositions_ = nullptr;
  // Runs Plot, then loads the trace positions of slot 1's file as
  // LoadCurrentTracePositions does, from what the plots gathered.
  void PlotThenLoadTracePositions(const std::function<void()>& Plot);
  // The adaptation edit whose parameter "<", ">" and the track bar change (1..4).
  int hypActualEdit_ = 1;
  void RedrawAdaptation(bool RestoreImages);
  void AdaptationPress(int Slot, int X, int Y);
  void AdaptationMove(int Slot, int X, int Y);
  void CoreLayerPress(int Slot, int X, int Y);
  void ResetEditString1Forcommentmarker();
  void PlaceCommentMarkerGrid();
  void RefillMarkerGrid();
  // The picture a rubber line of the adaptation is erased to.
  QImage rubberBase_;
  void TakeMarkerCommentsFromGrid();
  void CreateCommentMarkersBatch(TMarkerCreationKind Kind);
  // Each file in turn as the primary line, replotted after EachFile; the primary line again afterwards.
  void RunMarkerBatch(const std::vector<std::string>& DataFiles,
                      const std::function<void(const std::string&)>& EachFile);
};

extern TDataAnalysis* DataAnalysis;
