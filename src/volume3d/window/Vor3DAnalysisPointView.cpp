// The 3D window and the rotatable point view: "3D-pick-cube" and the picks
// the view shows after every change.
#include <QAction>
#include <QCheckBox>

#include "volume3d/pointview/Cube3DForm.h"
#include "volume3d/window/Vor3DAnalysis.h"

void TVor3DAnalysis::PickShow3DCubeClick() {
  // The menu item is set against the box and toggled by its handler, so it
  // ends as the box is: the view opens on the picks or closes.
  N3Dcube1->setChecked(!PickShow3DCube->isChecked());
  N3Dcube1Click(true);
}

void TVor3DAnalysis::RefreshPointViewPicks() {
  if (TCube3DForm* form = Cube3DForm()) form->LoadDataClick();
}
