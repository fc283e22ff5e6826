#pragma once
// The 2D data analysis window: one to four profiles in line slots, their
// images in the split layouts, the load road, the replot commands, the view
// toggles and the line exchange. The logic it calls lives in BoxSizes,
// ImageCoordinates, LineSlotLoading and ViewCommands. The class is defined
// over the DataAnalysis*.cpp files, one concern a file, as grouped below.
#include <QImage>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "analysis2d/BoxSizes.h"
#include "analysis2d/ViewCommands.h"
#include "display/DIBSurface.h"
#include "display/PlotGeometry.h"

class QAction;
class QComboBox;
class QEventLoop;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QMenuBar;
class QScrollBar;
class QSlider;
class QToolButton;
class TDIBPaintBox;
class TDataAnalysis;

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
};

// One picture of the window: shows its image and reports the mouse.
class TImageBox : public QWidget {
  Q_OBJECT
 public:
  explicit TImageBox(QWidget* parent = nullptr);
  QImage Picture;
  void SetPicture(const QImage& picture);
  std::function<void(int X, int Y)> OnMouseMove;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
};

class TDataAnalysis : public QWidget {
  Q_OBJECT
 public:
  explicit TDataAnalysis(QWidget* parent = nullptr);
  ~TDataAnalysis() override;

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
  QMenu* global1;
  QAction* globalsettings1;
  QMenu* language1;
  QAction *english1, *german1, *info1;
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
  // Tools of windows and panels not part of this build yet.
  QToolButton *SpeedPick, *SpeedVelAdaptation, *SpeedCMPProcessing, *Speed3Comp, *SpeedLayerShow, *SpeedGPSCom;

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

  // ---- Lifecycle (DataAnalysisWindow.cpp; the Qt events call these) ----
  void FormCreate();
  void FormShow();
  void FormActivate(TAnalysisSender Sender);
  void FormClose();
  void FormResize(TAnalysisSender Sender);
  void SetInitialValues();
  void ComputePanelsHeight(int& Height);
  void EndSmoothZoom();
  void UpdateFileInfoLabel(int Slot);
  // Shows the window modally (the main window's start paths).
  void ShowModal();
  // Runs at the end of FormClose (the main window releases its launcher).
  std::function<void()> OnFormClosed;
  // The data file named at start; empty: the first command-line argument.
  std::string StartFileArgument;

  // ---- Load road (DataAnalysisLoading.cpp) ----
  void LoadDataClick(TAnalysisSender Sender, const std::string& RecentFileName = std::string());
  void OldFilesClick(const std::string& FileName);
  void OldFileAct(const std::string& FileName);
  void SpeedButton8Click(TAnalysisSender Sender);
  void SpeedButton18Click(TAnalysisSender Sender);
  void interactivechoice1Click();
  void interactivechoice2Click();
  void OpenStartFile();

  // ---- Plotting (DataAnalysisPlotting.cpp) ----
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
  void Image1MouseMove(int Slot, int X, int Y);

  // The picture of the image area (all shown images at their places).
  QImage ImageAreaPicture() const;

 protected:
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  class PlotOptionsHost;
  std::unique_ptr<PlotOptionsHost> plotOptionsHost_;
  // DataAnalysisWindow.cpp
  void RebuildRecentFilesMenu();
  int menuHeight() const;
  // DataAnalysisControls.cpp
  void BuildControls();
  // DataAnalysisLoading.cpp
  void OpenOneFile(TAnalysisSender Sender, int Slot);
  void OpenOneToFour(TAnalysisSender Sender);
  void ShowLineChoiceLines();
  void ShowSlotOneAlone();
  void ReopenRecentFile(const std::string& FileName);
  bool AskNameFilter(std::string& Mask);
  // DataAnalysisPlotting.cpp
  void ReplotFromScratch();
  void ReplotKeepingZoom();
  // True when the slot's trace file lacks traces its header promises.
  bool DrawSlot(int Slot, const std::string& FileName, bool KeepScrollPosition, bool RecomputeGeometry,
                bool TakeHeaderPlotSettings);
  void TellOfShortTraceFile(const std::string& FileName, int32_t Missing, int32_t Promised);
  void SyncScrollBars(int Slot);
  void LoadPalette(int Number);
  // DataAnalysisLayouts.cpp
  void SetSplitButtonDown(QToolButton* Down);

  int mouseMoveCount_ = 0;
  QEventLoop* modalLoop_ = nullptr;
  // Plot settings of the primary line kept while a secondary line is drawn
  // with its own header settings in overlay mode.
  float overlaySavedPlotScale_ = 1, overlaySavedWiggleScale_ = 0;
  int overlaySavedWiggleFillMode_ = 50;
  std::string overlaySavedPlotMode_;
  // Short trace files the user has been told of. Opening a file into a slot
  // forgets it: each opening tells once, a replot never.
  std::set<std::string> shortFilesToldOf_;
};

extern TDataAnalysis* DataAnalysis;

// The caption tool tip of controls whose window is not part of this build yet.
constexpr char kNotAvailableYet[] = "not available yet";
