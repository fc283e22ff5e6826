#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

#include "core/WindowKeys.h"
#include "core/HelpTopics.h"

namespace {

constexpr char kHelpContextProperty[] = "vorlenHelpContext";

class WindowKeyRules : public QObject {
 public:
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    if (Event->type() == QEvent::Polish) {
      // Qt makes every push button of a dialog an auto-default one, so Enter
      // in any edit would press the first of them.
      auto* button = qobject_cast<QPushButton*>(Watched);
      if (button && !button->isDefault() && qobject_cast<QDialog*>(button->window())) button->setAutoDefault(false);
      return false;
    }
    if (Event->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(Event);
    if (key->key() != Qt::Key_F1 || key->modifiers() != Qt::NoModifier) return false;
    auto* widget = qobject_cast<QWidget*>(Watched);
    if (!widget) return false;
    const int context = HelpContextAround(widget);
    // Windows that choose their page themselves keep their own F1.
    if (context <= 0) return false;
    // A menu that asked for its page closes before the page or the message comes.
    for (int open = 0; open < 8 && QApplication::activePopupWidget(); ++open) QApplication::activePopupWidget()->close();
    ShowHelpTopic(context);
    return true;
  }
};

QPointer<WindowKeyRules> g_rules;

}  // namespace

void SetHelpContext(QObject* Widget, int Context) {
  if (Widget) Widget->setProperty(kHelpContextProperty, Context > 0 ? QVariant(Context) : QVariant());
}

int HelpContextAround(const QWidget* Widget) {
  for (const QWidget* w = Widget; w; w = w->parentWidget()) {
    const QVariant context = w->property(kHelpContextProperty);
    if (context.isValid()) return context.toInt();
  }
  return 0;
}

void InstallWindowKeyRules(bool On) {
  if (On && !g_rules && qApp) {
    g_rules = new WindowKeyRules;
    qApp->installEventFilter(g_rules);
  } else if (!On && g_rules) {
    delete g_rules;  // leaves the application's filters with it
  }
}
