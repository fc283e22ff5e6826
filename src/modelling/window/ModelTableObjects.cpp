// The object table of the model table window, the take-over marks and the
// placing of objects at a typed centre.
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include "core/TextRoutines.h"
#include "modelling/ModellingServices.h"
#include "modelling/model/LayerOperations.h"
#include "modelling/window/ModelTableForm.h"
#include "modelling/window/ModellingForm.h"
#include "platform/Prompter.h"
#include "state/LayerModel.h"
#include "state/ModellingWindowState.h"

namespace {

// Shows the object table, marks point rows for take-over, copies object parameters into points and
// places whole objects at a typed centre. The table and the enabled state of its fields are
// rebuilt from the layer type and gradient switch in ModellingWindow, while the typed length,
// width and slope are mirrored there as text. Commands that change points first read the point
// table into the model, then change the model, then refill the table. StringGrid1 and the form's
// layout must exist before BuildObjectControls runs, since it connects to the one and adds to the
// other.
QLineEdit* ObjectEdit(const char* name, QWidget* parent) {
  auto* e = new QLineEdit("0", parent);
  e->setObjectName(name);
  return e;
}

}  // namespace

void TModelTableForm::BuildObjectControls() {
  auto* box = new QGroupBox(this);
  box->setObjectName("ObjectBox");
  auto* grid = new QGridLayout(box);
  // The size is only a start value; ActualizeStringGrid2 sets rows and columns to suit the layer
  // type.
  StringGrid2 = new QTableWidget(1, 3, box);
  StringGrid2->setObjectName("StringGrid2");
  StringGrid2->setMaximumHeight(110);
  TakeOverButton = new QPushButton("take over", box);
  TakeOverButton->setObjectName("TakeOverButton");
  TakeOverAll = new QCheckBox("take over all", box);
  TakeOverAll->setObjectName("TakeOverAll");
  PlaceObject = new QPushButton("place object", box);
  PlaceObject->setObjectName("PlaceObject");
  LengthEdit = ObjectEdit("LengthEdit", box);
  WidthEdit = ObjectEdit("WidthEdit", box);
  SlopeEdit = ObjectEdit("SlopeEdit", box);
  CenterXEdit = ObjectEdit("CenterXEdit", box);
  CenterZEdit = ObjectEdit("CenterZEdit", box);
  LengthLabel = new QLabel("length[m]", box);
  LengthLabel->setObjectName("LengthLabel");
  grid->addWidget(StringGrid2, 0, 0, 1, 6);
  const std::pair<QWidget*, QLineEdit*> edits[] = {{LengthLabel, LengthEdit},
                                                   {new QLabel("width[m]", box), WidthEdit},
                                                   {new QLabel("slope[°]", box), SlopeEdit},
                                                   {new QLabel("center x-pos.", box), CenterXEdit},
                                                   {new QLabel("center z-pos.", box), CenterZEdit}};
  int col = 0;
  // Labels go into row 1 and their edits into row 2 below. After the five pairs col is 5, which
  // puts the place button in the sixth and last column spanned by the table.
  for (const auto& [label, edit] : edits) {
    grid->addWidget(label, 1, col);
    grid->addWidget(edit, 2, col++);
  }
  grid->addWidget(PlaceObject, 2, col);
  grid->addWidget(TakeOverButton, 3, 0);
  grid->addWidget(TakeOverAll, 3, 1);
  layout()->addWidget(box);

  // The object routines read the sizes as typed.
  connect(LengthEdit, &QLineEdit::textChanged, this, [](const QString& t) { ModellingWindow.LengthEdit = t.toStdString(); });
  connect(WidthEdit, &QLineEdit::textChanged, this, [](const QString& t) { ModellingWindow.WidthEdit = t.toStdString(); });
  connect(SlopeEdit, &QLineEdit::textChanged, this, [](const QString& t) { ModellingWindow.SlopeEdit = t.toStdString(); });
  // Qt counts header sections from 0, the handlers from 1: a click on the first row head arrives
  // as index 0 and toggles mark 1.
  connect(StringGrid1->verticalHeader(), &QHeaderView::sectionClicked, this,
          [this](int index) { StringGrid1MouseDown(index + 1); });
  connect(StringGrid2->horizontalHeader(), &QHeaderView::sectionClicked, this,
          [this](int index) { StringGrid2MouseDown(index + 1); });
  connect(TakeOverButton, &QPushButton::clicked, this, [this] { TakeOverButtonClick(); });
  connect(PlaceObject, &QPushButton::clicked, this, [this] { PlaceObjectClick(); });
}

// Rows are stored from 0 but columns keep their number from 1, so the grid item at (0, 0) goes to
// Cells[0][1]. Positions without an item keep the empty default text.
TObjectTable TModelTableForm::ReadObjectGrid() const {
  TObjectTable table;
  table.EditGradients = ModellingWindow.EditGradients;
  table.Cells.assign(size_t(StringGrid2->rowCount()), {});
  for (int r = 1; r <= table.Rows(); ++r)
    for (int c = 1; c <= table.LastColumn() && c <= StringGrid2->columnCount(); ++c)
      if (const QTableWidgetItem* item = StringGrid2->item(r - 1, c - 1))
        table.Cells[size_t(r - 1)][size_t(c)] = item->text().trimmed().toStdString();
  return table;
}

void TModelTableForm::ActualizeStringGrid2() {
  TObjectTable table;
  BuildObjectTable(ModellingWindow.LayerTypeBox, ModellingWindow.EditGradients, table);
  StringGrid2->setRowCount(table.Rows());
  StringGrid2->setColumnCount(table.LastColumn());
  QStringList heads;
  for (int c = 1; c <= table.LastColumn(); ++c) heads << QString::fromStdString(table.ColumnCaptions[size_t(c)]);
  StringGrid2->setHorizontalHeaderLabels(heads);
  QStringList rows;
  for (const std::string& caption : table.RowCaptions) rows << QString::fromStdString(caption);
  StringGrid2->setVerticalHeaderLabels(rows);
  // setItem hands the new item to the grid, which deletes the one it replaces; edits not yet read
  // from the old cells are lost here.
  for (int r = 1; r <= table.Rows(); ++r)
    for (int c = 1; c <= table.LastColumn(); ++c)
      StringGrid2->setItem(r - 1, c - 1, new QTableWidgetItem(QString::fromStdString(table.Cells[size_t(r - 1)][size_t(c)])));
  LengthLabel->setText(QString::fromStdString(table.LengthLabel));
  LengthEdit->setEnabled(table.LengthEnabled);
  WidthEdit->setEnabled(table.WidthEnabled);
  SlopeEdit->setEnabled(table.SlopeEnabled);
  CenterXEdit->setEnabled(table.CenterEnabled);
  CenterZEdit->setEnabled(table.CenterEnabled);
  PlaceObject->setEnabled(table.PlaceObjectEnabled);
}

bool TModelTableForm::ReadObjectRow(int row, TLayerPoint& point) {
  try {
    ReadObjectTableRow(ReadObjectGrid(), row, point);
    return true;
  } catch (const ConversionError& e) {
    ShowErrorAbort(e.what());
    return false;
  }
}

void TModelTableForm::StringGrid1MouseDown(int row) {
  if (row < 1 || row > kMaxLayerPoints) return;
  // The refill below comes from the model, so typed values must be stored first. If that fails,
  // the mark stays as it was and the typed text remains for correction.
  if (!GetParametersFromStringGrid1(true)) return;
  TakeOverMarks[size_t(row)] = !TakeOverMarks[size_t(row)];
  // False keeps the marks; true would reset the one just toggled.
  ActualizeStringGrid1(false);
}

void TModelTableForm::StringGrid2MouseDown(int column) {
  if (column < 1 || column > 3) return;
  // Column 2, for example, sets SHWaveMode to 1. The table is then rebuilt, because its labelled
  // parameter depends on this choice.
  ModellingWindow.SHWaveMode = column - 1;
  ActualizeStringGrid2();
}

void TModelTableForm::TakeOverButtonClick() {
  if (!GetParametersFromStringGrid1(true)) return;
  // Row 1 is read into a copy, so a cell that is not a number leaves NewPointTemplate unchanged.
  TLayerPoint templ = LayerModels.NewPointTemplate;
  if (!ReadObjectRow(1, templ)) return;
  LayerModels.NewPointTemplate = templ;
  const auto* owner = dynamic_cast<const TModellingForm*>(parentWidget());
  // With a parent that is not the modelling window the cast gives null, and the ray panel counts
  // as not selected.
  const bool rayPanel = owner && owner->rayParameter1->isChecked();
  TakeOverPointParameters(LayerModels.CurrentLayer, templ, TakeOverMarks, TakeOverAll->isChecked(),
                          ModellingWindow.NetworkRayTracingSelected && rayPanel);
  // The table must show the changed points before UpdateButtonClick takes it in, otherwise the old
  // cell values would overwrite them. True also resets the marks now used.
  ActualizeStringGrid1(true);
  UpdateButtonClick();
}

void TModelTableForm::PlaceObjectClick() {
  FindLastUsedLayer();
  float x = 0, z = 0;
  // Both centre coordinates are converted before any layer is created, so a bad z does not leave
  // an object placed by x alone. A ConversionError from CreateObjectLayers is reported the same
  // way.
  try {
    TextToSingle(CenterXEdit->text().toStdString(), x);
    TextToSingle(CenterZEdit->text().toStdString(), z);
    CreateObjectLayers(ModellingWindow.LayerTypeBox, LayerModels.CurrentLayer, x, z);
  } catch (const ConversionError& e) {
    ShowErrorAbort(e.what());
    return;
  }
  UpdateButtonClick();
}
