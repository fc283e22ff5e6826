#pragma once
// A flat radar model and the FD panel set for one line of receivers, for the
// tests that run the real FD solver from the modelling window.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <initializer_list>
#include <utility>

#include "modelling/window/ModellingForm.h"
#include "state/LayerModel.h"

namespace vtest {

// Layer N of the current model: flat from x 0 to Width at depth Z.
inline void FlatRadarLayer(int N, float Width, float Z, float Permittivity) {
  TLayerSlot& s = LayerModels.CurrentModel->Layers[size_t(N)];
  s.PointCount = 2;
  for (int j = 1; j <= 2; ++j) {
    s.Points[size_t(j)].X = j == 1 ? 0.0f : Width;
    s.Points[size_t(j)].Z = Z;
    s.Points[size_t(j)].Parameter[1] = Permittivity;
    s.Points[size_t(j)].Parameter[2] = 1;
  }
}

// Model Name of XMax x ZMax m with an EY source and one line of EY
// receivers: Ricker signal, exponential absorbing range, the raster made
// first; Edits are the panel's grid, time and position edits by name.
inline void SetSingleLineEyRun(TModellingForm& Form, const char* Name, const char* XMax, const char* ZMax,
                               std::initializer_list<std::pair<const char*, const char*>> Edits) {
  Form.FileNameEdit->setText(Name);
  Form.XMaxEdit->setText(XMax);
  Form.ZMaxEdit->setText(ZMax);
  Form.ResetPlotButtonClick(TModellingCaller::Window);
  Form.FDButton->click();
  for (const auto& [name, text] : Edits) Form.findChild<QLineEdit*>(name)->setText(text);
  Form.SignalType->setCurrentText("Ricker");
  Form.BoundaryConditions->setCurrentText("exp.absorbing-range");
  Form.OutputType->setCurrentText("single line");
  Form.findChild<QCheckBox*>("EYExcitation")->setChecked(true);
  Form.findChild<QCheckBox*>("EYOutput")->setChecked(true);
  Form.findChild<QCheckBox*>("CheckDoRaster")->setChecked(true);
}

}  // namespace vtest
