// The 3D window's links to the dialogs of the picking and line-choice folders:
// the automatic-picking dialog kept in front, and the picks projected on the
// line choice map ("show xy-proj.").
#include <QCheckBox>

#include "geometry/IntChoiceForm.h"
#include "picking/AutoPickEntry.h"
#include "state/LineChoiceState.h"
#include "volume3d/window/Vor3DAnalysis.h"

void Interpretation3DServices::BringAutoPickToFront() { RaiseAutoPickDialog(); }

void TVor3DAnalysis::PickShowXYProjectionClick() {
  if (!PickShowXYProjection->isChecked()) {
    if (IntChoiceForm && IntChoiceForm->isVisible()) IntChoiceForm->close();
    return;
  }
  LineChoice.Vor3DPickUseCode = UsePickCode->isChecked();
  TIntChoiceForm* form = EnsureIntChoiceForm(this);
  // Shown first so that the map is sized to the laid-out window.
  form->show();
  form->FormShow(TLineChoiceSender::Vor3DXYProjection);
  form->raise();
}

void TVor3DAnalysis::UpdatePickXYProjection() {
  if (!PickShowXYProjection || !PickShowXYProjection->isChecked() || !IntChoiceForm) return;
  LineChoice.Vor3DPickUseCode = UsePickCode->isChecked();
  IntChoiceForm->UpdateInteractiveChoice(true, false, "", "", 0.0f);
}
