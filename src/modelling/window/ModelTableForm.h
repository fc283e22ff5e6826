#pragma once
// TModelTableForm, "input of model parameters": the points of one layer of
// the current model as a table the user types into. Owned by the modelling
// window; the model routines reach it through ModellingWindowServices.
#include <QWidget>
#include <array>
#include <functional>

#include "modelling/window/ModelLayerControls.h"
#include "modelling/window/ModelObjectTable.h"
#include "modelling/window/ModelPointTable.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

class TModelTableForm : public QWidget {
 public:
  explicit TModelTableForm(QWidget* owner);

  QGroupBox* ControlBox;
  QTableWidget* StringGrid1;
  QCheckBox* EditGradients;
  QPushButton* UpdateButton;
  QPushButton* LoadFromAscii;
  // The object table and the object controls.
  QTableWidget* StringGrid2;
  QPushButton *TakeOverButton, *PlaceObject;
  QCheckBox* TakeOverAll;
  QLineEdit *LengthEdit, *WidthEdit, *SlopeEdit, *CenterXEdit, *CenterZEdit;
  QLabel* LengthLabel;
  // The layer head: random layer and transition zone.
  QCheckBox *RandomLayer, *RandomStart, *TransitionZoneBoolean;
  QGroupBox* RandomGroupBox;
  QComboBox *RandomType, *RandomSpatial, *RandomVelocity;
  QLineEdit *RandomCorrX, *RandomCorrZ, *RandomCorrY, *RandomPar1, *RandomPar2, *RandomPar3, *RandomDensity,
      *RandomAverage, *TransitionZoneEdit;
  QPushButton* StoreToAscii;
  // Rows of the point table marked for "take over" ([1..250]).
  std::array<bool, kMaxLayerPoints + 1> TakeOverMarks{};
  // Set by the modelling window: shows the bounds an import grew and resets the plot.
  std::function<void()> OnLayerImported;

  // Model to table (TableLayer := CurrentLayer).
  void ActualizeStringGrid1(bool resetTakeOver);
  // Table to model; a cell that is not a number is reported and changes
  // nothing. False then.
  bool GetParametersFromStringGrid1(bool showModel);
  void UpdateButtonClick();
  void LoadFromAsciiClick();
  // The object table for the modelling window's layer type.
  void ActualizeStringGrid2();
  // Row 1 or 2 of the object table into `point`; false (after the message)
  // when a cell is not a number.
  bool ReadObjectRow(int row, TLayerPoint& point);
  // A click into the row-number column toggles that row's take-over mark.
  void StringGrid1MouseDown(int row);
  // A click on the head of object column 1..3 chooses the labelled parameter.
  void StringGrid2MouseDown(int column);
  void TakeOverButtonClick();
  void PlaceObjectClick();
  void StoreToAsciiClick();
  // "RandomCorrY" only for three-dimensional runs.
  void FormActivate(bool threeD);

 protected:
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  TPointTable ReadGrid() const;
  TObjectTable ReadObjectGrid() const;
  void BuildObjectControls();
  void BuildLayerHeadControls();
  TLayerHeadControls ReadLayerHead() const;
  void ShowLayerHead();
  // The layer head controls into `slot`; throws ConversionError first.
  void TakeLayerHead(TLayerSlot& slot) const;
  bool filling_ = false;
};
