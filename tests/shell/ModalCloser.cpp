/*
 * Helpers that close modal windows for tests, by hand-over to a callback or by imitating an
 * outside close, and a watchdog timer that breaks waits left open.
 */
#include "ModalCloser.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <cstdint>
#include <cstring>
#include <memory>

void CloseNextModalWindow(QString& caption) {
  // The callback holds caption by reference, so the string must outlive the wait for the window.
  AnswerNextModalWindow([&caption](QWidget* modal) {
    caption = modal->windowTitle();
    modal->close();
    return true;
  });
}

const char* CloseWayName(CloseWay Way) {
  switch (Way) {
    case CloseWay::FrameCloseBox: return "close box of the frame";
    case CloseWay::EscapeKey: return "Escape";
    case CloseWay::NativeWindowGone: return "native window destroyed";
  }
  return "";
}

void CloseWindowAs(CloseWay Way, QWidget* Window) {
  switch (Way) {
    case CloseWay::FrameCloseBox:
      // Through the platform window, as the window manager's close request comes.
      Window->windowHandle()->close();
      break;
    case CloseWay::EscapeKey:
      QTest::keyClick(Window, Qt::Key_Escape);
      break;
    case CloseWay::NativeWindowGone: {
      // X events are 32 bytes; DestroyNotify carries the event window at byte 4 and the destroyed
      // window at byte 8. Only installed native event filters get this one, and the real window
      // still exists.
      uint8_t event[32] = {};
      event[0] = 17;  // DestroyNotify
      const auto id = uint32_t(Window->winId());
      std::memcpy(event + 4, &id, sizeof id);
      std::memcpy(event + 8, &id, sizeof id);
      qintptr result = 0;
      QAbstractEventDispatcher::instance()->filterNativeEvent("xcb_generic_event_t", event, &result);
      break;
    }
  }
}

bool WaitsEnd(const std::function<void()>& Command, const std::function<void()>& Rescue) {
  bool stuck = false;
  // Again at every round: the wait that follows a rescued one may be stuck too.
  QTimer watchdog;
  QObject::connect(&watchdog, &QTimer::timeout, [&] {
    stuck = true;
    if (Rescue) Rescue();
    // Hiding one modal window may uncover another; the limit of 8 stops a window that stays active
    // from looping here forever.
    for (int k = 0; k < 8 && QApplication::activeModalWidget(); ++k) QApplication::activeModalWidget()->hide();
  });
  watchdog.start(60000);
  // The timer fires only while Command runs an event loop, so a busy loop without one is not
  // rescued.
  Command();
  return !stuck;
}
