#pragma once
// TModelTableForm, "input of model parameters": the points of one layer of
// the current model as a table the user types into. Owned by the modelling
// window; the model routines reach it through ModellingWindowServices.
#include <QWidget>
#include <functional>

#include "modelling/window/ModelPointTable.h"

class QCheckBox;
class QGroupBox;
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
  // Set by the modelling window: shows the bounds an import grew and resets the plot.
  std::function<void()> OnLayerImported;

  // Model to table (TableLayer := CurrentLayer).
  void ActualizeStringGrid1(bool resetTakeOver);
  // Table to model; a cell that is not a number is reported and changes
  // nothing. False then.
  bool GetParametersFromStringGrid1(bool showModel);
  void UpdateButtonClick();
  void LoadFromAsciiClick();

 private:
  TPointTable ReadGrid() const;
  bool filling_ = false;
};
