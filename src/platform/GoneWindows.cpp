#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QByteArray>
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <cstring>

#include "platform/GoneWindows.h"

namespace {

// The X server's word that a window is gone (an xcb DestroyNotify event): its
// code in the first byte, the window in the 32 bits from byte 8.
constexpr uint8_t kDestroyNotify = 17;
constexpr size_t kGoneWindowAt = 8;
constexpr size_t kDestroyNotifyBytes = 12;

class GoneWindowClosing : public QAbstractNativeEventFilter {
 public:
  bool nativeEventFilter(const QByteArray& Type, void* Message, qintptr*) override {
    if (Type != "xcb_generic_event_t" || !Message) return false;
    uint8_t event[kDestroyNotifyBytes];
    std::memcpy(event, Message, sizeof event);
    // The high bit marks an event another client sent.
    if ((event[0] & 0x7F) != kDestroyNotify) return false;
    uint32_t gone = 0;
    std::memcpy(&gone, event + kGoneWindowAt, sizeof gone);
    for (QWidget* window : QApplication::topLevelWidgets()) {
      // A native window Qt itself replaced has left the widget already.
      if (!window->isVisible() || window->internalWinId() != WId(gone)) continue;
      // Closed from the event loop, once the window system's event is done with.
      QTimer::singleShot(0, window, [window] { window->close(); });
    }
    return false;
  }
};

GoneWindowClosing* g_closing = nullptr;

}  // namespace

void InstallGoneWindowClosing(bool On) {
  if (On && !g_closing && qApp) {
    g_closing = new GoneWindowClosing;
    qApp->installNativeEventFilter(g_closing);
  } else if (!On && g_closing) {
    if (qApp) qApp->removeNativeEventFilter(g_closing);
    delete g_closing;
    g_closing = nullptr;
  }
}
