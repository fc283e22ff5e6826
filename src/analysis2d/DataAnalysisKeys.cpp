// The keys of the 2D data analysis window: F1 to F8, Alt+C, Esc, "<" and ">",
// seen before the focused control.
#include <QApplication>
#include <QKeyEvent>
#include <QSpinBox>
#include <QToolButton>

#include "analysis2d/AnalysisModuleWindows.h"
#include "analysis2d/DataAnalysisWindow.h"
#include "state/AdaptationState.h"
#include "analysis2d/LineSlotLoading.h"
#include "core/HelpTopics.h"
#include "state/AnalysisState.h"
#include "state/DisplaySettings.h"
#include "state/ProfileState.h"

namespace {

bool IsAltC(const QKeyEvent* key) {
  const Qt::KeyboardModifiers mods = key->modifiers() & (Qt::AltModifier | Qt::ShiftModifier | Qt::ControlModifier);
  return mods == Qt::AltModifier && key->key() == Qt::Key_C;
}

}  // namespace

bool TDataAnalysis::eventFilter(QObject* watched, QEvent* event) {
  const bool press = event->type() == QEvent::KeyPress, override = event->type() == QEvent::ShortcutOverride;
  if (!press && !override) return QWidget::eventFilter(watched, event);
  auto* target = qobject_cast<QWidget*>(watched);
  if (!target || (target != this && !isAncestorOf(target))) return QWidget::eventFilter(watched, event);
  auto* key = static_cast<QKeyEvent*>(event);
  if (override) {
    // While picking, Alt+C is the way to the pick code, not the mnemonic of a control.
    if (SpeedPick->isChecked() && IsAltC(key)) {
      event->accept();
      return true;
    }
    return false;
  }
  if (forwardingKey_) return false;
  FormKeyDown(key->key(), key->modifiers());
  QString text = key->text();
  if (text.size() == 1 && text[0].unicode() <= 0x7F) {
    const char typed = char(text[0].unicode());
    text = QString(QChar(FormKeyPress(typed)));
  }
  // The key goes on as a copy, so that the handlers above see it once even
  // when the controls pass it up to their parents.
  QKeyEvent forwarded(QEvent::KeyPress, text == key->text() ? key->key() : int(Qt::Key_Space), key->modifiers(),
                      text, key->isAutoRepeat(), key->count());
  forwardingKey_ = true;
  QCoreApplication::sendEvent(target, &forwarded);
  forwardingKey_ = false;
  return true;
}

void TDataAnalysis::FormKeyDown(int Key, Qt::KeyboardModifiers Shift) {
  const QKeyEvent key(QEvent::KeyPress, Key, Shift);
  if (IsAltC(&key) && QApplication::mouseButtons() == Qt::NoButton && SpeedPick->isChecked()) PickCodeEdit->setFocus();
  switch (Key) {
    case Qt::Key_F1:
      // The page of the tool or panel in use.
      if (Analysis.HelpContext > 0) ShowHelpTopic(Analysis.HelpContext);
      break;
    case Qt::Key_F2:
      Options1Click();
      break;
    case Qt::Key_F3:
      Plot.PlotShowSecondLine = Plot.SplitVertical = Plot.SplitHorizontal = false;
      Reset1Click(TAnalysisSender::None);
      break;
    case Qt::Key_F4:
      PickCodeEdit->setValue(PickCodeEdit->value() + 1);
      break;
    case Qt::Key_F5:
      PickCodeEdit->setValue(PickCodeEdit->value() - 1);
      break;
    case Qt::Key_F6:
      SpeedButton5Click(TCaptureSender::SpeedButton5);
      break;
    case Qt::Key_F7:
      savezoomvalues1Click();
      break;
    case Qt::Key_F8:
      getzoomvalues1Click(TAnalysisSender::getzoomvalues1);
      break;
    default:
      break;
  }
}

char TDataAnalysis::FormKeyPress(char Key) {
  if (Key == 27) {
    Flags.CancelFlag = true;
    if (PhaseFollowerActive->isEnabled()) {
      PhaseFollowerActive->setEnabled(false);
      PhaseFollowerActive->setChecked(false);
      Analysis.AutoScrollRight = false;
    }
  }
  // The adaptation owns "<" and ">" and leaves every other key, Esc for an
  // autoscroll included, to the focused control.
  if (SpeedVelAdaptation->isChecked()) {
    if (Key != '<' && Key != '>') return Key;
    const float step = 0.01f * Adaptation.AdaptationChangePercent;
    ChangeActualAdaptationParameter(Key == '<' ? -step : step);
    return ' ';
  }
  if (SpeedButton1->isChecked() || SpeedButton2->isChecked()) {
    if (Key == 27) SpeedButton3Click();
    return Key;
  }
  if (Key != '<' && Key != '>') return Key;
  ChangeDisplayAmplitudeScale(Key == '<' ? -0.2f : 0.2f);
  ActualizePredefinedPalettesAndPlotScale(TAnalysisSender::None);
  SpeedButton6Click(TAnalysisSender::None);
  return ' ';
}

void TDataAnalysis::Options1Click() {
  MakeLineCurrent(1);
  EndSmoothZoom();
  if (ShowPlotOptionsFor2DWindow) ShowPlotOptionsFor2DWindow(*this);
}
