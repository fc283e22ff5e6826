/*
 * Does a window's activation work at once, or puts it off with a single-shot timer that is a child
 * of the window. The timer, found by its name, is the only state kept. Each timeout while the
 * window is active goes through TakeUpActivation again, which does the work or starts a new timer.
 */
#include "platform/WindowActivation.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <utility>

#include "platform/Prompter.h"

namespace {

constexpr char kWaiting[] = "activationWaiting";
// How often a waiting activation looks again.
constexpr int kRetryMs = 50;

bool Blocked(const QWidget& Window) {
  const QWidget* modal = QApplication::activeModalWidget();
  return PromptOnScreen() || (modal && modal != &Window);
}

}  // namespace

void TakeUpActivation(QWidget& Window, std::function<bool()> Waits, std::function<void()> Take) {
  QTimer* waiting = Window.findChild<QTimer*>(kWaiting, Qt::FindDirectChildrenOnly);
  if (!Blocked(Window) && !(Waits && Waits())) {
    delete waiting;
    Take();
    return;
  }
  if (waiting) return;
  waiting = new QTimer(&Window);
  waiting->setObjectName(kWaiting);
  waiting->setSingleShot(true);
  QObject::connect(waiting, &QTimer::timeout, &Window,
                   [&Window, waiting, Waits = std::move(Waits), Take = std::move(Take)] {
                     // Without its name the timer is no longer found, so the call below can start
                     // a new one.
                     waiting->setObjectName(QString());
                     waiting->deleteLater();
                     if (Window.isActiveWindow()) TakeUpActivation(Window, Waits, Take);
                   });
  waiting->start(kRetryMs);
}
