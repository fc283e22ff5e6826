#pragma once
// TModellingForm, "model generation/modelling": the window in which the layer
// model is built with the mouse, zoomed, loaded, saved and reset. The logic
// lives in ModelPlotGeometry, ModelDrawing and the model core; the handlers
// here take the controls, call it and redraw.
#include <QImage>
#include <QMainWindow>
#include <QPoint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "modelling/ModellingServices.h"
#include "modelling/runs/FDRuns.h"
#include "modelling/window/ModelDrawing.h"
#include "modelling/window/ModelPlotGeometry.h"
#include "modelling/window/ModellingRunControls.h"

class QAction;
struct TTraveltimePanelGeometry;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QScrollBar;
class QSpinBox;
class QToolButton;
class TModelTableForm;
class TWindowGlobalMenu;
class PrintDevice;

// Who asks for a handler that other windows call too.
enum class TModellingCaller { Window, OtherWindow };
// Who asks for the fill and the ASCII model load: the window, its print, or
// the 2D window's layer export.
enum class TModelExchangeCaller { Window, Print, DataAnalysis };
// The three extrapolate buttons; other callers get the plain one.
enum class TExtrapolateKind { Plain, Horizontal, Linear };

class TModellingForm : public QMainWindow {
 public:
  explicit TModellingForm(QWidget* parent = nullptr);
  ~TModellingForm() override;

  // --- controls (component names of the window) ---
  QLineEdit *XMinEdit, *XMaxEdit, *ZMinEdit, *ZMaxEdit, *FileNameEdit;
  QLineEdit *AltitudeReferenceEdit, *YCoordEdit;
  QComboBox *WaveTypeBox, *SetChangeBox, *LayerTypeBox;
  QSpinBox* LayerNumberEdit;
  QPushButton *NewLayer, *LoadButton, *SaveButton, *ResetButton, *ResetPlotButton;
  QLineEdit* AmountEdit;
  QPushButton *TotalVerMove, *TotalHorMove, *ExtrapolateButton, *HorExtrapolateButton, *LinExtrapolateButton;
  QPushButton *AddTopographyButton, *RemoveTopographyButton;
  QToolButton* ManualZoomButton;
  QCheckBox *TopographyBox, *AltitudeBox, *ModelOldFormat;
  QWidget* Image1;  // the model image
  QScrollBar *HorScrollBar1, *VerScrollBar1;
  QScrollBar *HorScrollBar2 = nullptr, *VerScrollBar2 = nullptr;  // of the travel-time panel
  TModelTableForm* ModelTableForm = nullptr;  // created on first use
  // The menu of the bar with that title (made at the end when missing).
  QMenu* Menu(const QString& Title) const;
  QAction *Undo1, *flipmodel1, *showmodelpoints1, *showmodellayers1, *showmodelparameters1;
  QComboBox* EditGroupBox;  // "edit current layer"
  QToolButton *FDButton, *TomographyButton, *RayButton, *DistortionFree;
  QAction *FDParameter1, *TomographyParameter1, *rayParameter1;
  QComboBox* SecCoordBox;
  // The run panels. Their edits and check boxes carry the component names
  // (findChild); the boxes and commands used by handlers are kept here.
  QGroupBox *FDGroupBox, *TomographyGroupBox, *RayGroupBox;
  QComboBox *SourceType, *SignalType, *BoundaryConditions, *OutputType;
  QComboBox *RayTracingType, *RayOutputType, *RaySourceZType, *RayRecZType;
  QPushButton *StartFD, *DoRaster, *BatchStartFD;
  QPushButton *StartTomoButton, *BatchStartTomoButton, *TomoRaster, *LoadTomographyData, *MinMaxValues;
  QPushButton* StartRayButton;
  QCheckBox *RestrictToMaxAngle, *CreateTopographyFromInputData, *RayPodvin, *Reflections_check;
  QSpinBox* RestrictToMaxAngleEdit;

  // --- records and controls ---
  void GetParametersFromControls();
  void ActualizeControls();
  void PlotModelWindow(bool warnOutOfBounds, bool updateTable, bool drawTomographyData, bool newBitmap);
  const QImage& ModelImage() const { return image_; }
  // The size of the model image: the picture's whole place in the window,
  // unless "1:1" had to make the picture smaller than the window could get.
  QSize ModelPictureSize() const;
  // The picture's place changed size: unless "1:1" is sizing the window, the
  // picture fills its place again.
  void Image1Resized();

  // Creates the table window when needed and shows it.
  void ShowModelTable();
  // Taken each time the window is shown: the model table, and the request
  // the travel-time analysis left in ModellingStartRequest.
  void FormShow();
  // Each activation: tells the 2D window, clears the drag states.
  void FormActivate();
  void ActualizeStringGrid1(bool resetTakeOver);
  bool GetParametersFromStringGrid1(bool showModel);

  // --- handlers ---
  void Image1MouseDown(Qt::MouseButton button, int x, int y);
  void Image1MouseMove(int x, int y);
  void Image1MouseUp(int x, int y);
  void ManualZoomButtonClick();
  void HorScrollBar1Scroll(bool tracking);
  void VerScrollBar1Scroll(bool tracking);
  void ResetPlotButtonClick(TModellingCaller caller);
  void ResetButtonClick();
  void loadmodel1Click();
  void savemodel1Click();
  void LayerNumberEditChange();
  void NewLayerClick();
  void Undo1Click();
  void WaveTypeBoxChange();
  void TotalVerMoveClick(bool vertical);
  void ExtrapolateButtonClick(TExtrapolateKind kind);
  void AddTopographyButtonClick(bool add);
  void TopographyBoxClick();
  void flipmodelClick();

  // --- run panels and their boxes ---
  void FDButtonClick();
  void TomographyButtonClick();
  void RayButtonClick();
  void SourceTypeChange();
  void SignalTypeChange();
  void OutputTypeChange();
  void BoundaryConditionsChange();
  void RaySourceZTypeChange();  // also "curved ray"
  void RayPodvinClick();
  void DeltaXEditChange();
  void NomFrequencyEditChange();
  void FDMaxFrequencyEditChange();
  // The FD panel's "calc. critical values".
  void ShowFDCriticalValues(const TFDCriticalValues& values);
  void AltitudeBoxClick();
  void SetChangeBoxClick();
  void LayerTypeBoxClick();
  void SecCoordBoxClick();
  void DistortionFreeClick();
  void MinMaxValuesClick();
  void RestrictToMaxAngleEditChange();
  void RestrictToMaxAngleClick();
  void TopographyFromTomographyData();
  // Tomography runs (ModellingTomography.cpp).
  QPlainTextEdit* Memo1 = nullptr;  // the run report
  QPushButton* ExitMemo1 = nullptr;
  // lastFiles: the files of the last "load data" again, without the dialog
  // (the angle restriction switched).
  void LoadTomographyDataClick(bool lastFiles = false);
  void StartTomoButtonClick();
  void BatchStartTomoButtonClick();
  void TomoRasterClick();
  void Tomo3DCheckClick();
  void ExitMemo1Click();
  // The run-start checks on the controls as they stand.

  // --- raytracing runs and the travel-time panel (ModellingRayRuns.cpp) ---
  class RayRunPanel;
  RayRunPanel* RayPanel() const { return rayPanel_; }
  void StartRayButtonClick(bool fromAdaptation = false);
  void loadtraveltimes1Click(bool calculated);
  // The readout of the model image (mode 1) and the travel-time panel (mode 2).
  void ShowCursorCoordinates(int mode, int x, int y);
  // The calculated or the data travel times as a tomography data file.
  void exportcalctraveltimestoASCII1Click(bool calculated);
  QAction *exportcalctraveltimestoASCII1 = nullptr, *exportdatatraveltimestoASCII1 = nullptr;

  // --- FD runs (ModellingFdRuns.cpp) ---
  QGroupBox* BatchGroupBox = nullptr;
  QListWidget* FD3DListBox = nullptr;
  void DoRasterClick();
  void StartFDClick(bool fromBatch);
  void BatchStartFDClick();
  void BatchGenerateClick();
  // Fills "FD3DListBox", or "Ray3DListBox" for the ray panel's button, with
  // the current model and the chosen files of its folder.
  void FD3DLoadModelsClick(bool rayList = false);
  void CheckDoRasterClick();
  void GenerateBachFileClick();
  void BackgroundProcessClick();
  // The FD raster of the chosen parameter as a profile, when "vorlen rasterfile" is ticked.
  void ConvertFDRasterToProfile();

  // --- model exchange and derived models (ModellingModelExchange.cpp) ---
  QToolButton* FillButton = nullptr;
  QLineEdit* TwoDRasterFileEdit = nullptr;
  QAction *showadditionalmodel1 = nullptr, *show1Dmodels1 = nullptr, *showadditionalrasterfile1 = nullptr;
  void loadadditionalmodel1Click();
  // Toggles the raster view; ticked, a profile chosen goes behind the model.
  void showadditionalrasterfile1Click();
  QAction* mixrasterfilewithwithlayerbgoundary1 = nullptr;
  // The additional raster mixed with the model below its lowest layer boundary.
  void mixrasterfilewithwithlayerbgoundary1Click();
  void exporttoASCII1Click();
  void loadfromASCII1Click(TModelExchangeCaller caller);
  void ExportModelTotabellaClick();
  void ExportRasterClick();
  // The data export window, modal, owned by this window.
  void exportVorlenwrasterfiles1Click();
  // The additional raster's file dialog: slot 7 set (a raster converted); false when cancelled.
  bool ChooseAdditionalRaster(const char* folder, int filterIndex);
  void ImportRasterClick();
  void load1Dmodels1Click();
  void create2Dmodelfrom1Dmodels1Click();
  void createseveral1Dmodels1Click();
  void FillButtonClick(TModelExchangeCaller caller);
  void generatepickfile1Click();
  void CombineLayersClick();

  // --- object table edits, view switches, project folder and the "&Global"
  // menu (ModellingWindowCommands.cpp) ---
  QToolButton* ProjectDirSpeedButton = nullptr;
  QToolButton *PrintButton = nullptr, *CopyToClipboardButton = nullptr;
  QAction *ProjectDir1 = nullptr, *ShowVelocities = nullptr, *exchangexycoordinatesfromdatatraveltimes1 = nullptr;
  class GlobalMenu;
  TWindowGlobalMenu* Global = nullptr;  // "&Global" items and "&Options" of "&Plot"
  // "comb.f.add.mod.": the layer nearest (x, z) takes points of the same layer of the additional models.
  void CombineFromAdditionalModels(float x, float z);
  void ProjectDirSpeedButtonClick();
  void ShowVelocitiesClick();
  void exchangexycoordinatesfromdatatraveltimes1Click();

  // --- drawing extras: colour bars, palette, ray display (ModellingDrawingCommands.cpp) ---
  QAction* ShowColorBars = nullptr;     // "ColorBars"
  QWidget* ColorBarsImage = nullptr;    // the legend of the raster view
  QCheckBox* ShowOnlyShotRec = nullptr;  // "only shot/rec."
  void ShowColorBarsClick();
  // The window's palette, rebuilt from the display colour table.
  void CreateAppPalette();
  const QImage& ColorBarsPicture() const { return colorBars_; }

  // --- printing (ModellingPrintCommands.cpp) ---
  // nullptr prints on the current print device.
  void print1Click(PrintDevice* device = nullptr);
  // The printout's travel-time panel, drawn like the screen's onto the page
  // picture; false when neither travel-time view is on.
  bool PrintTraveltimePanel(QImage* page, const TTraveltimePanelGeometry& geometry);
  void CopyToClipboardButtonClick();
  // The model area of the window as the clipboard and the print preview take it.
  QImage ModelAreaPicture();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void SetScrollBars();
  void EditLayerNearPoint(float x, float z);
  // The edit-amount box as a number; false (after its message) when it is none.
  bool ReadAmount(float& Amount);
  void MeasureAxisLabelSpace();
  void BuildRunPanels(QWidget* column);
  void BuildFdRunControls();
  void BuildModelExchangeControls();
  void BuildWindowCommands();
  TFDRunOptions ReadFdRunOptions(bool fromBatch) const;
  TRunPanelControls ReadRunPanels() const;
  void WriteRunPanels(const TRunPanelControls& controls);
  void ShowRunPanels();
  void UncheckParameterMenus();
  void RasterParameterEditChange(QLineEdit* edit);
  void ConnectTomographyPanel();
  void DeriveStartModelFromData();
  bool MakeTomographyRaster();
  // Commands that let events run keep the run and edit commands disabled
  // meanwhile; the guard enables them again on every way out.
  void SetCommandsEnabled(bool enabled);
  class BusyCommands {
   public:
    explicit BusyCommands(TModellingForm* form) : form_(form) {
      if (form_->busyDepth_++ == 0) form_->SetCommandsEnabled(false);
    }
    ~BusyCommands() {
      if (--form_->busyDepth_ == 0) form_->SetCommandsEnabled(true);
    }
    BusyCommands(const BusyCommands&) = delete;
    BusyCommands& operator=(const BusyCommands&) = delete;

   private:
    TModellingForm* form_;
  };
  int busyDepth_ = 0;

  void BuildDrawingControls(QGridLayout* imageGrid, QMenu* view);
  // The model picture with its scroll bars and, below them, the travel-time panel.
  QGridLayout* imageGrid_ = nullptr;
  TModelPictureTargets DrawingTargets(bool drawTomographyData);
  std::unique_ptr<TPalette> appPalette_;
  QImage colorBars_;
  void CreateRayRunPanel();
  void DrawRayRunPanel();
  RayRunPanel* rayPanel_ = nullptr;
  class Services;
  Services* services_ = nullptr;
  ModellingWindowServices* previousServices_ = nullptr;
  QImage image_;
  // Where "1:1" could not make the window small enough: the model image's size.
  QSize pictureExtent_;
  bool sizingPicture_ = false;
  // The window's height below which its controls would overlap at that width.
  int LeastHeightForWidth(int windowWidth) const;
  TModelScrollBar horizontal_, vertical_;
  QPoint dragStart_, dragLast_;
  std::vector<std::pair<std::string TRunPanelControls::*, QLineEdit*>> runEdits_;
  std::vector<std::pair<bool TRunPanelControls::*, QCheckBox*>> runChecks_;
  std::vector<QWidget*> editCommands_;  // disabled while a command lets events run
  bool filling_ = false;  // controls are being filled: their change handlers stay quiet
};

// The one modelling window while it is open (nullptr otherwise).
TModellingForm* ModellingFormInstance();
// Creates the window on first use, without showing it.
TModellingForm* EnsureModellingForm(QWidget* parent);
// Creates the window on first use and shows it.
TModellingForm* ShowModellingForm(QWidget* parent);
// Run when the window closes: the main window releases its launcher button.
// Returns the handler installed before.
std::function<void()> SetModellingFormClosedHandler(std::function<void()> handler);
