#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGroupBox>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRect>
#include <QSet>
#include <climits>
#include <optional>

#include "platform/NumberEditTyping.h"
#include "platform/Prompter.h"

namespace {

struct HeldMessage {
  PromptButton Button = PromptButton::Ok;
  std::string Text;
};

// A line edit of its own: the edits inside spin boxes and combo boxes check
// their input themselves.
QLineEdit* TypedEdit(QObject* Object) {
  auto* edit = qobject_cast<QLineEdit*>(Object);
  if (!edit || edit->isReadOnly()) return nullptr;
  for (QObject* p = edit->parent(); p; p = p->parent())
    if (qobject_cast<QAbstractSpinBox*>(p) || qobject_cast<QComboBox*>(p)) return nullptr;
  return edit;
}

class NumberEditTypingFilter : public QObject {
 public:
  bool eventFilter(QObject* Object, QEvent* Event) override {
    const QEvent::Type type = Event->type();
    if ((type == QEvent::KeyPress || type == QEvent::InputMethod) && !typing_) {
      if (QLineEdit* edit = TypedEdit(Object)) return DeliverTyped(edit, Event);
    }
    if (type == QEvent::FocusOut) {
      const Qt::FocusReason reason = static_cast<QFocusEvent*>(Event)->reason();
      // Another window or a menu taking the keys does not leave the edit.
      if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
        if (auto* edit = qobject_cast<QLineEdit*>(Object)) ShowPending(edit);
    }
    return false;
  }

  bool Hold(PromptKind Kind, const std::string& Text, PromptButton Button) {
    if (!typing_ || Kind != PromptKind::Error || !IsConversionMessage(Text)) return false;
    if (!held_) held_ = HeldMessage{Button, Text};
    return true;
  }

 private:
  struct Pending {
    HeldMessage Message;
    QString Text;  // the edit's text the message is about
  };

  // The key goes to the edit with its messages held; what is held waits for
  // the edit to be left.
  bool DeliverTyped(QLineEdit* Edit, QEvent* Event) {
    const QString before = Edit->text();
    QPointer<QLineEdit> edit(Edit);
    typing_ = Edit;
    held_.reset();
    QCoreApplication::sendEvent(Edit, Event);
    typing_ = nullptr;
    // Delivered once, with its propagation to the parents done.
    Event->setAccepted(true);
    if (!edit) return true;
    // A message about another edit's text (a handler reading several edits)
    // is that edit's to tell.
    if (held_ && QuotedText(held_->Text) == Edit->text().trimmed().toStdString()) {
      pending_.insert(Edit, {*held_, Edit->text()});
      if (!watched_.contains(Edit)) {
        watched_.insert(Edit);
        connect(Edit, &QObject::destroyed, this, [this, Edit] {
          pending_.remove(Edit);
          watched_.remove(Edit);
        });
      }
    } else if (Edit->text() != before) {
      pending_.remove(Edit);
    }
    held_.reset();
    if (type(Event) == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(Event)->key();
      if (key == Qt::Key_Return || key == Qt::Key_Enter) ShowPending(Edit);
    }
    return true;
  }

  static QEvent::Type type(const QEvent* Event) { return Event->type(); }

  // The text a conversion message quotes, without blanks around it.
  static std::string QuotedText(const std::string& Message) {
    const size_t end = Message.find("' is not a valid");
    if (end == std::string::npos || end < 1) return {};
    return QString::fromStdString(Message.substr(1, end - 1)).trimmed().toStdString();
  }

  void ShowPending(QLineEdit* Edit) {
    const auto it = pending_.find(Edit);
    if (it == pending_.end()) return;
    const Pending pending = it.value();
    pending_.erase(it);
    // A text the window has put in since is not the one typed.
    if (Edit->text() != pending.Text) return;
    std::string text = pending.Message.Text;
    if (text.back() != ')') text += " (" + EditCaption(Edit) + ")";
    switch (pending.Message.Button) {
      case PromptButton::Abort: ShowErrorAbort(text); break;
      case PromptButton::Cancel: ShowErrorCancel(text); break;
      default: ShowErrorOk(text); break;
    }
  }

  QLineEdit* typing_ = nullptr;
  std::optional<HeldMessage> held_;
  QHash<QLineEdit*, Pending> pending_;
  QSet<QLineEdit*> watched_;  // edits whose end is watched for
};

NumberEditTypingFilter* g_filter = nullptr;

bool HoldWhileTyping(PromptKind Kind, const std::string& Text, PromptButton Button) {
  return g_filter && g_filter->Hold(Kind, Text, Button);
}

std::string CleanCaption(QString Text) {
  Text.remove('&');
  Text = Text.trimmed();
  while (Text.endsWith(':')) Text.chop(1);
  return Text.trimmed().toStdString();
}

}  // namespace

void InstallNumberEditTyping(bool On) {
  if (On && !g_filter && qApp) {
    g_filter = new NumberEditTypingFilter;
    g_filter->setParent(qApp);
    qApp->installEventFilter(g_filter);
    SetMessageHold(HoldWhileTyping);
  } else if (!On && g_filter) {
    SetMessageHold(nullptr);
    delete g_filter;
    g_filter = nullptr;
  }
}

std::string EditCaption(const QWidget* Edit) {
  if (!Edit) return {};
  if (!Edit->accessibleName().isEmpty()) return CleanCaption(Edit->accessibleName());
  const QWidget* window = Edit->window();
  const QRect edit(Edit->mapTo(window, QPoint(0, 0)), Edit->size());
  const QLabel* beside = nullptr;
  const QLabel* above = nullptr;
  int besideGap = INT_MAX, aboveGap = INT_MAX;
  for (const QLabel* label : window->findChildren<QLabel*>()) {
    if (label->buddy() == Edit && !label->text().trimmed().isEmpty()) return CleanCaption(label->text());
    if (!label->isVisibleTo(window) || label->text().trimmed().isEmpty() || !label->pixmap().isNull()) continue;
    const QRect r(label->mapTo(window, QPoint(0, 0)), label->size());
    const bool sameRow = r.top() < edit.bottom() && r.bottom() > edit.top();
    if (sameRow && r.right() <= edit.left() + 2 && edit.left() - r.right() < besideGap) {
      besideGap = edit.left() - r.right();
      beside = label;
    }
    const bool sameColumn = r.left() < edit.right() && r.right() > edit.left();
    if (sameColumn && r.bottom() <= edit.top() + 2 && edit.top() - r.bottom() < aboveGap) {
      aboveGap = edit.top() - r.bottom();
      above = label;
    }
  }
  if (beside && besideGap <= 40) return CleanCaption(beside->text());
  if (above && aboveGap <= 20) return CleanCaption(above->text());
  if (beside) return CleanCaption(beside->text());
  for (const QWidget* p = Edit->parentWidget(); p; p = p->parentWidget())
    if (const auto* group = qobject_cast<const QGroupBox*>(p); group && !group->title().trimmed().isEmpty())
      return CleanCaption(group->title());
  return Edit->objectName().toStdString();
}
