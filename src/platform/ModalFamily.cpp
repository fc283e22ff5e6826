#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include "platform/ModalFamily.h"

namespace {

// The window system decides what a modal window blocks from the windows'
// transient parents, which a native window keeps from when it was made.
void SetTransientParent(QWidget* Window, QWidget* Parent) {
  if (QWindow* handle = Window->windowHandle())
    handle->setTransientParent(Parent ? Parent->window()->windowHandle() : nullptr);
}

bool InFamilyOf(const QWidget* Window, const QWidget* Head) {
  for (const QWidget* w = Window; w; w = w->parentWidget())
    if (w == Head) return true;
  return false;
}

// Gives the lent window back when the modal one hides (closes), before the
// modal one may be destroyed with its children.
class ModalReturn : public QObject {
 public:
  ModalReturn(QWidget* Window, QWidget* Modal, QWidget* Owner)
      : QObject(Window), window_(Window), modal_(Modal), owner_(Owner), flags_(Window->windowFlags()) {
    Modal->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    if (Watched == modal_ && Event->type() == QEvent::Hide) giveBack();
    return false;
  }

 private:
  void giveBack() {
    if (modal_) modal_->removeEventFilter(this);
    QWidget* window = window_;
    if (window) {
      const bool shown = window->isVisible();
      const QPoint at = window->pos();
      window->setParent(owner_, flags_);
      SetTransientParent(window, owner_);
      window->move(at);
      if (shown) window->show();
    }
    deleteLater();
  }
  QPointer<QWidget> window_, modal_, owner_;
  Qt::WindowFlags flags_;
};

}  // namespace

void JoinModalFamily(QWidget* Window) {
  QWidget* modal = QApplication::activeModalWidget();
  if (!Window || !modal || InFamilyOf(modal, Window) || InFamilyOf(Window, modal)) return;
  const Qt::WindowFlags flags = Window->windowFlags();
  const bool shown = Window->isVisible();
  const QPoint at = Window->pos();
  QWidget* owner = Window->parentWidget();
  Window->setParent(modal, flags);
  SetTransientParent(Window, modal);
  Window->move(at);
  new ModalReturn(Window, modal, owner);
  if (shown) Window->show();
}
