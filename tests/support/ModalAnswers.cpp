#include "support/ModalAnswers.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <utility>
#include <vector>

// A user's answer, tried when the event it waits for has been delivered:
// a window's activation, or the program's event loop going to wait for input.
class ActivationAnswerer : public QObject {
 public:
  enum class Trigger { Activation, Waiting };
  // Attempt is tried after each trigger; true when it did its part. With
  // Trigger::Waiting it is tried only once Ready holds.
  ActivationAnswerer(Trigger When, std::function<bool()> Attempt, std::function<bool()> Ready = {})
      : QObject(qApp), attempt_(std::move(Attempt)), ready_(std::move(Ready)) {
    if (When == Trigger::Activation) {
      qApp->installEventFilter(this);
      // A window may be up and active already (opened under an answer).
      Consider();
    } else {
      connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this, [this] {
        if (!stopped_ && !queued_ && !answering_ && ready_()) Consider();
      });
    }
  }
  void Stop() {
    if (stopped_) return;
    stopped_ = true;
    qApp->removeEventFilter(this);
    deleteLater();
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::WindowActivate && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->isWindow())
      Consider();
    return false;
  }

 private:
  // Once the event has been delivered whole: the window's own activation
  // handlers run first, as they do before a user's click.
  void Consider() {
    if (queued_ || stopped_) return;
    queued_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
          queued_ = false;
          Answer();
        },
        Qt::QueuedConnection);
  }
  void Answer() {
    if (stopped_ || answering_) return;
    answering_ = true;
    const bool done = attempt_();
    answering_ = false;
    if (done) Stop();
  }

  std::function<bool()> attempt_, ready_;
  bool queued_ = false, answering_ = false, stopped_ = false;
};

namespace {

// The answers a test left open end with it: they must not answer the next
// test's windows.
std::vector<QPointer<ActivationAnswerer>>& Open() {
  static std::vector<QPointer<ActivationAnswerer>> open;
  return open;
}

ActivationAnswerer* StartAnswerer(ActivationAnswerer::Trigger When, std::function<bool()> Attempt,
                                  std::function<bool()> Ready = {}) {
  auto* a = new ActivationAnswerer(When, std::move(Attempt), std::move(Ready));
  Open().emplace_back(a);
  return a;
}

// The modal window on top, once it is the active window.
QWidget* ActiveModalWindow() {
  QWidget* modal = QApplication::activeModalWidget();
  return modal && modal->isVisible() && modal->isActiveWindow() ? modal : nullptr;
}

}  // namespace

void AnswerNextModalWindow(std::function<bool(QWidget*)> Answer) {
  StartAnswerer(ActivationAnswerer::Trigger::Activation, [Answer = std::move(Answer)] {
    QWidget* modal = ActiveModalWindow();
    return modal && Answer(modal);
  });
}

void WhenWindowActive(QWidget& Window, std::function<void()> Act) {
  StartAnswerer(ActivationAnswerer::Trigger::Activation,
                [window = QPointer<QWidget>(&Window), Act = std::move(Act)] {
                  if (!window || !window->isActiveWindow()) return false;
                  Act();
                  return true;
                });
}

void WhenWaitingForUser(std::function<bool()> Ready, std::function<void()> Act) {
  StartAnswerer(
      ActivationAnswerer::Trigger::Waiting,
      [Act = std::move(Act)] {
        Act();
        return true;
      },
      std::move(Ready));
}

void ClearUserLeftovers() {
  for (const QPointer<ActivationAnswerer>& a : Open())
    if (a) a->Stop();
  Open().clear();
  // Where no window opens: a window shown next is not entered by a pointer
  // the test before left over its place.
  if (qApp) QCursor::setPos(QPoint(-100, -100));
}

bool RunEventsUntil(const std::function<bool()>& Done) {
  QTimer guard;
  guard.setSingleShot(true);
  guard.start(120000);
  QCoreApplication::processEvents();
  while (!Done()) {
    if (!guard.isActive()) return false;
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  return true;
}

ModalAnswers::ModalAnswers(std::function<void(QWidget*)> Answer)
    : answerer_(StartAnswerer(ActivationAnswerer::Trigger::Activation, [Answer = std::move(Answer)] {
        if (QWidget* modal = ActiveModalWindow()) Answer(modal);
        return false;
      })) {}

ModalAnswers::~ModalAnswers() {
  if (answerer_) answerer_->Stop();
}
