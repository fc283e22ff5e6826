/*
 * Builds the window in which a layer's points are edited as a grid, and carries its contents to
 * and from the current model. ActualizeStringGrid1 fills the grid from CurrentLayer and records
 * that layer as TableLayer; the ways back write to TableLayer, so edits go to the layer they were
 * shown for. Conversion errors end in a message and leave the typed texts in the grid. An import
 * changes the model directly, after which the grid must be refilled before it is read again.
 */
#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "modelling/window/ModelTableForm.h"
#include "core/TextRoutines.h"
#include "modelling/ModellingServices.h"
#include "platform/FileChooser.h"
#include "state/ProfileState.h"
#include "platform/Prompter.h"
#include "state/LayerModel.h"
#include "state/GlobalSettings.h"
#include "state/ModellingWindowState.h"

TModelTableForm::TModelTableForm(QWidget* owner) : QWidget(owner, Qt::Window) {
  setObjectName("ModelTableForm");
  setWindowTitle("input of model parameters");
  ControlBox = new QGroupBox("act.layer no.: ", this);
  ControlBox->setObjectName("ControlBox");
  // The grid has no column for the row number, so table cell (r, c) is grid item (r - 1, c - 1)
  // throughout.
  StringGrid1 = new QTableWidget(kMaxLayerPoints, TPointTable::kColumns - 1, this);
  StringGrid1->setObjectName("StringGrid1");
  EditGradients = new QCheckBox("EditGradients", ControlBox);
  EditGradients->setObjectName("EditGradients");
  UpdateButton = new QPushButton("update model", ControlBox);
  UpdateButton->setObjectName("UpdateButton");
  LoadFromAscii = new QPushButton("import (x,z)", ControlBox);
  LoadFromAscii->setObjectName("LoadFromAscii");
  auto* box = new QVBoxLayout(ControlBox);
  box->addWidget(LoadFromAscii);
  StoreToAscii = new QPushButton("export (x,z)", ControlBox);
  StoreToAscii->setObjectName("StoreToAscii");
  box->addWidget(StoreToAscii);
  box->addWidget(EditGradients);
  box->addWidget(UpdateButton);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(ControlBox);
  layout->addWidget(StringGrid1, 1);
  connect(LoadFromAscii, &QPushButton::clicked, this, [this] { LoadFromAsciiClick(); });
  connect(UpdateButton, &QPushButton::clicked, this, [this] { UpdateButtonClick(); });
  // The flag is set first because the refill takes its column count from it. The refill reads the
  // model, so edits not yet taken over are dropped.
  connect(EditGradients, &QCheckBox::toggled, this, [this](bool on) {
    ModellingWindow.EditGradients = on;
    ActualizeStringGrid1(false);
    ActualizeStringGrid2();
  });
  BuildObjectControls();
  BuildLayerHeadControls();
  ActualizeStringGrid2();
  resize(620, 600);
}

// Trimming makes a cell of blanks count as empty, and a cell without an item stays empty too. The
// flag must match the one the grid was filled with, or gradient columns would be missed.
TPointTable TModelTableForm::ReadGrid() const {
  TPointTable table;
  table.EditGradients = ModellingWindow.EditGradients;
  for (int r = 1; r <= kMaxLayerPoints; ++r)
    for (int c = 1; c <= table.LastColumn(); ++c)
      if (const QTableWidgetItem* item = StringGrid1->item(r - 1, c - 1))
        table.Cells[size_t(r)][size_t(c)] = item->text().trimmed().toStdString();
  return table;
}

void TModelTableForm::ActualizeStringGrid1(bool resetTakeOver) {
  TPointTable table;
  table.EditGradients = ModellingWindow.EditGradients;
  FillPointTable(LayerModels.CurrentLayer, table);
  const QString unit = QString::fromStdString(GlobalSettings.ModelDistanceUnit);
  // Set before the items, since setItem does nothing for a column the grid does not have.
  StringGrid1->setColumnCount(table.LastColumn());
  QStringList captions{"x [" + unit + "]", "z [" + unit + "]"};
  for (int c = 3; c <= table.LastColumn(); ++c) captions << QString::fromStdString(ParameterCaption(c));
  StringGrid1->setHorizontalHeaderLabels(captions);
  // Has to precede the row labels, which show each mark as " x" after the number.
  if (resetTakeOver) TakeOverMarks.fill(false);
  QStringList rows;
  for (int r = 1; r <= kMaxLayerPoints; ++r) rows << QString::number(r) + (TakeOverMarks[size_t(r)] ? " x" : "");
  StringGrid1->setVerticalHeaderLabels(rows);
  for (int r = 1; r <= kMaxLayerPoints; ++r)
    for (int c = 1; c <= table.LastColumn(); ++c)
      StringGrid1->setItem(r - 1, c - 1, new QTableWidgetItem(QString::fromStdString(table.Cells[size_t(r)][size_t(c)])));
  // Remembers whose points the grid holds, so a later change of CurrentLayer does not send these
  // texts to another layer.
  if (LayerModels.CurrentLayer >= 1 && LayerModels.CurrentLayer <= kMaxModelLayers)
    LayerModels.TableLayer = LayerModels.CurrentLayer;
  ShowLayerHead();
  ControlBox->setTitle("act.layer no.: " + QString::number(LayerModels.CurrentLayer));
}

// True also when there is no valid table layer, as nothing needs taking; false only after a
// conversion error was shown.
bool TModelTableForm::GetParametersFromStringGrid1(bool showModel) {
  if (LayerModels.TableLayer < 1 || LayerModels.TableLayer > kMaxModelLayers) return true;
  try {
    TLayerSlot* slot = LayerModels.CurrentModel ? &LayerModels.CurrentModel->Layers[size_t(LayerModels.TableLayer)] : nullptr;
    if (slot) {
      // A trial run on a copy: a bad text in the layer head throws while the real layer is still
      // untouched. The points follow, checked by TakePointTable itself, and the head is written
      // for real last.
      TLayerSlot checked = *slot;
      TakeLayerHead(checked);
    }
    TakePointTable(ReadGrid(), LayerModels.TableLayer);
    if (slot) TakeLayerHead(*slot);
  } catch (const ConversionError& e) {
    ShowErrorAbort(e.what());
    return false;
  }
  if (showModel) CurrentModellingWindowServices().PlotModelWindow(false, true, false, true);
  return true;
}

void TModelTableForm::UpdateButtonClick() {
  if (LayerModels.TableLayer >= 1 && LayerModels.TableLayer <= kMaxModelLayers) {
    try {
      TLayerSlot* slot = LayerModels.CurrentModel ? &LayerModels.CurrentModel->Layers[size_t(LayerModels.TableLayer)] : nullptr;
      if (slot) {
        TLayerSlot checked = *slot;
        TakeLayerHead(checked);
      }
      // Same order as in GetParametersFromStringGrid1, but this call also sorts and replaces
      // invalid parameters; with network raytracing the replacement is 0.
      UpdateModelFromPointTable(ReadGrid(), LayerModels.TableLayer, ModellingWindow.NetworkRayTracingSelected);
      if (slot) TakeLayerHead(*slot);
    } catch (const ConversionError& e) {
      ShowErrorAbort(e.what());
      // Leaves before the refill, so the user can correct the text that failed.
      return;
    }
  }
  // Shows the points as sorted and corrected, and clears the take-over marks.
  ActualizeStringGrid1(true);
  CurrentModellingWindowServices().PlotModelWindow(false, true, false, true);
}

void TModelTableForm::LoadFromAsciiClick() {
  TLayerPoint templ = LayerModels.NewPointTemplate;
  CurrentModellingWindowServices().ReadObjectTableRow(1, templ);
  // Stored before the dialog opens, so the template is kept even if the user cancels.
  LayerModels.NewPointTemplate = templ;
  FileDialogRequest request;
  request.Title = "import ASCII x-z data for one layer";
  request.InitialFolder = Dirs.ProjectDirectory + "/ascii/";
  request.Filter = "ascii xz(*.*)|*.*|ascii xyz(*.*)|*.*";
  const FileDialogResult chosen = ChooseFileToOpen(request);
  if (!chosen.Accepted || chosen.Files.empty()) return;
  TLayerModel* m = LayerModels.CurrentModel.get();
  if (!m) return;
  // The undo copy must be made before the import, which replaces the layer's points and may widen
  // the model bounds. The object is created once and then reused.
  if (!LayerModels.UndoModel) LayerModels.UndoModel = std::make_unique<TLayerModel>();
  *LayerModels.UndoModel = *m;
  bool topography = false;
  // Filter indices count from 1, so 2 is the "ascii xyz" entry, which turns on path-length
  // positions.
  const int taken = ImportLayerPointsFromText(chosen.Files.front(), chosen.FilterIndex == 2, LayerModels.CurrentLayer,
                                              templ, ModellingWindow.AltitudeBox, topography);
  if (taken < 0) {
    ShowErrorAbort("error during opening ascii-file " + chosen.Files.front());
    return;
  }
  if (taken == 0) return;
  if (topography) m->Topography = 1;
  ModellingWindowState& w = ModellingWindow;
  // The import may have widened the model's bounds; the window's range follows so that the new
  // points are in view.
  w.ModelXMin = m->XMin;
  w.ModelXMax = m->XMax;
  w.ModelZMin = m->ZMin;
  w.ModelZMax = m->ZMax;
  // Must run before UpdateButtonClick, which reads the grid: otherwise the old texts would be
  // written over the imported points.
  ActualizeStringGrid1(true);
  UpdateButtonClick();
  if (OnLayerImported) OnLayerImported();
}
