// The 3D window's "Effects" button, the image effects over a drawn cut, and
// the code of the pick under the mouse.
#include <QAction>
#include <algorithm>
#include <QBoxLayout>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>

#include "state/Interpretation3DState.h"
#include "picking/PickList.h"
#include "platform/FlowLayout.h"
#include "state/PickState.h"
#include "volume3d/display/ImageEffects.h"
#include "volume3d/window/CutPicking.h"
#include "volume3d/window/Vor3DAnalysis.h"

void TVor3DAnalysis::BuildEffectsControls() {
  Effects = new QToolButton(Panel1);
  Effects->setObjectName("Effects");
  Effects->setText("Effects");
  Effects->setCheckable(true);
  Effects->setToolTip("if activated the time-slices from the 3D cube are plotted");
  // Among the tool buttons, after the data-kind button.
  if (auto* row = dynamic_cast<FlowLayout*>(Panel1->layout()))
    row->insertWidget(std::max(0, row->indexOf(SpeedButton18) + 1), Effects);
  connect(Effects, &QToolButton::clicked, this, [this] { EffectsClick(false); });
  if (QAction* item = findChild<QAction*>("Effects1"))
    connect(item, &QAction::triggered, this, [this] { EffectsClick(true); });
}

// The button toggles itself; the menu item toggles the button. The effects
// act at the next drawing.
void TVor3DAnalysis::EffectsClick(bool fromMenu) {
  if (fromMenu) Effects->setChecked(!Effects->isChecked());
}

void TVor3DAnalysis::ApplyImageEffects(QImage& picture, const QRect& dataRect) {
  ApplyImageEffectsToCut(picture, dataRect, Window3D.ImageEffects, Effects && Effects->isChecked());
}

void TVor3DAnalysis::ShowPickCodeUnderMouse(const TMousePoint& point) {
  if (!SpeedPick->isChecked()) return;
  // Any code, whole distance, nothing removed.
  const TNearestPick3D nearest =
      FindNearestPick3D(point.X, point.Y, point.Window, Window3D.MouseTraceNumber, false, false, TCutPickOptions{});
  if (nearest.Index < 1 || nearest.Index > PicksHeld(Picks.PickCount, Picks.PickList)) return;
  const int32_t code = Picks.PickList.Pick(nearest.Index).Code;
  ActPickCode->setText("act " + QString::number(code));
  if (UsePickCode->isChecked() && !ResetTakeOverOnlyActCode->isChecked() &&
      (ChangeButton->isChecked() || RemoveButton->isChecked()))
    PickCodeEdit->setText(QString::number(code));
}
