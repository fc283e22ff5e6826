#pragma once
// TModellingForm, "model generation/modelling": the window in which the layer
// model is built with the mouse, zoomed, loaded, saved and reset. The logic
// lives in ModelPlotGeometry, ModelDrawing and the model core; the handlers
// here take the controls, call it and redraw.
#include <QImage>
#include <QMainWindow>
#include <QPoint>

#include "modelling/ModellingServices.h"
#include "modelling/window/ModelPlotGeometry.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QScrollBar;
class QSpinBox;
class QToolButton;
class TModelTableForm;

// Who asks for a handler that other windows call too.
enum class TModellingCaller { Window, OtherWindow };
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
  TModelTableForm* ModelTableForm = nullptr;  // created on first use
  QAction *Undo1, *flipmodel1, *showmodelpoints1, *showmodellayers1, *showmodelparameters1;

  // --- records and controls ---
  void GetParametersFromControls();
  void ActualizeControls();
  void PlotModelWindow(bool warnOutOfBounds, bool updateTable, bool drawTomographyData, bool newBitmap);
  const QImage& ModelImage() const { return image_; }

  // Creates the table window when needed and shows it.
  void ShowModelTable();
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

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void SetScrollBars();
  void MeasureAxisLabelSpace();

  class Services;
  Services* services_ = nullptr;
  ModellingWindowServices* previousServices_ = nullptr;
  QImage image_;
  TModelScrollBar horizontal_, vertical_;
  QPoint dragStart_, dragLast_;
  bool filling_ = false;  // controls are being filled: their change handlers stay quiet
};

// The one modelling window while it is open (nullptr otherwise).
TModellingForm* ModellingFormInstance();
// Creates the window on first use and shows it.
TModellingForm* ShowModellingForm(QWidget* parent);
