// The automatic export: while "automatic" is ticked every cut of a cube that
// the replot draws into window 1 leaves the window in the chosen format.
#include <QCheckBox>

#include "platform/RadioGroup.h"
#include "state/Volume3DState.h"
#include "volume3d/window/Vor3DAnalysis.h"

void TVor3DAnalysis::ExportCutAfterPlot(int ImageIndex) {
  // Window 2's cut would be written under the primary file's name and cut
  // label, over window 1's export.
  if (ImageIndex != 1 || !ExportAuto || !ExportAuto->isChecked() || !Volume3D.Data3DLoaded) return;
  switch (ExportItems->ItemIndex()) {
    case 0: ExportToASCIIClick(false); break;
    case 1: ExportToVorlenClick(); break;
    case 2: ExportCutImageToPNG(); break;
    case 3: ExportToKMLStartClick(true); break;
    default: break;
  }
}
