#include <QAbstractItemModel>
#include <QAbstractItemView>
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
#include <QSignalBlocker>
#include <QWidget>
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

bool IsReturn(const QEvent* Event) {
  if (Event->type() != QEvent::KeyPress) return false;
  const int key = static_cast<const QKeyEvent*>(Event)->key();
  return key == Qt::Key_Return || key == Qt::Key_Enter;
}

bool IsWindowFocus(const QLineEdit* Edit) { return Edit->window()->focusWidget() == Edit; }

// The texts that keep the value before them while a number is typed.
bool IsHalfTyped(const QString& Text) {
  const QString t = Text.trimmed();
  return t.isEmpty() || t == "-" || t == "." || t == ",";
}

std::string Trimmed(const QLineEdit* Edit) { return Edit->text().trimmed().toStdString(); }

class NumberEditTypingFilter : public QObject {
 public:
  bool eventFilter(QObject* Object, QEvent* Event) override {
    const QEvent::Type type = Event->type();
    if (type == QEvent::KeyPress || type == QEvent::InputMethod) {
      if (!typing_)
        if (QLineEdit* edit = TypedEdit(Object)) return DeliverTyped(edit, Event);
    } else if (type == QEvent::FocusIn) {
      if (QLineEdit* edit = TypedEdit(Object)) Entered(edit);
    } else if (type == QEvent::FocusOut && Object != leaving_) {
      if (QLineEdit* edit = TypedEdit(Object)) return DeliverLeave(edit, static_cast<QFocusEvent*>(Event));
    }
    return false;
  }

  bool Hold(PromptKind Kind, std::string& Text, PromptButton Button) {
    if (telling_ || Kind != PromptKind::Error || !IsConversionMessage(Text)) return false;
    const std::string quoted = RefusedText(Text).value_or("");
    if (leaving_ && quoted == leavingText_) {
      // The check of the edit being left: told once, naming the edit, which
      // then shows the value in force.
      if (told_ == quoted) return true;
      told_ = quoted;
      Text = NamingEdit(Text, leaving_);
      Restore(leaving_, quoted, true);
      return false;
    }
    if (typing_ && !leaving_) {
      if (!held_) held_ = HeldMessage{Button, Text};
      return true;
    }
    // A command taking its window's edits (a button, a menu item, the check
    // of an edit left that reads the others): the edit that holds the text
    // is named and told once. A text its own keys were refused for waits no
    // longer, and gives way to the value they left in force; the value an
    // edit read only by commands stands for is the window's to show.
    if (QLineEdit* edit = EditHolding(quoted)) {
      Text = NamingEdit(Text, edit);
      if (pending_.remove(edit) > 0) Restore(edit, quoted, false);
    }
    return false;
  }

 private:
  struct Pending {
    HeldMessage Message;
    QString Text;       // the edit's text the message is about
    // Raised as the text was taken as a whole (Return, a key that left the
    // edit), not by a key of the text.
    bool Taking = false;
  };
  // The texts of the value in force.
  struct Values {
    QString Taken;  // when the edit's value was last taken as a whole (entered, left, Return)
    QString Typed;  // after the last key whose text was taken
  };

  void Watch(QLineEdit* Edit) {
    if (watched_.contains(Edit)) return;
    watched_.insert(Edit);
    connect(Edit, &QObject::destroyed, this, [this, Edit] {
      pending_.remove(Edit);
      values_.remove(Edit);
      watched_.remove(Edit);
    });
  }

  void Entered(QLineEdit* Edit) {
    // A text still waiting to be told is not in force.
    if (pending_.contains(Edit)) return;
    Watch(Edit);
    values_[Edit] = {Edit->text(), Edit->text()};
  }

  // The key goes to the edit with its messages held; what is held waits for
  // the edit to be left.
  bool DeliverTyped(QLineEdit* Edit, QEvent* Event) {
    const QString before = Edit->text();
    const bool focused = IsWindowFocus(Edit);
    QPointer<QLineEdit> edit(Edit);
    typing_ = Edit;
    held_.reset();
    QCoreApplication::sendEvent(Edit, Event);
    typing_ = nullptr;
    // Delivered once, with its propagation to the parents done.
    Event->setAccepted(true);
    if (!edit) return true;
    Watch(Edit);
    // Return takes the text as it stands; a key that left the edit (Tab out
    // of a table cell's editor, which takes its text before it closes) too.
    const bool left = focused && !IsWindowFocus(Edit);
    const bool taking = IsReturn(Event) || left;
    if (held_ && RefusedText(held_->Text).value_or("") == Trimmed(Edit)) {
      // A text already waiting keeps the message it got first.
      const auto it = pending_.constFind(Edit);
      if (it == pending_.constEnd() || it->Text != Edit->text()) pending_.insert(Edit, {*held_, Edit->text(), taking});
    } else if (Edit->text() != before) {
      pending_.remove(Edit);
      if (!held_ && !IsHalfTyped(Edit->text())) values_[Edit].Typed = Edit->text();
    } else if (taking && !held_ && !pending_.contains(Edit)) {
      values_[Edit] = {Edit->text(), Edit->text()};
    }
    held_.reset();
    if (taking) ShowPending(Edit);
    return true;
  }

  // The edit's own exit runs inside; the edit being left is told what waits for it first.
  bool DeliverLeave(QLineEdit* Edit, QFocusEvent* Event) {
    const Qt::FocusReason reason = Event->reason();
    const bool windowChange = reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
    QLineEdit* const outer = leaving_;
    const std::string outerTold = told_, outerText = leavingText_;
    leaving_ = Edit;
    told_.clear();
    leavingText_ = Trimmed(Edit);
    QPointer<QLineEdit> edit(Edit);
    if (windowChange && PromptOnScreen()) {
      // A box of the program has taken the focus: the user has not left the
      // edit, and a check run as it is left (its editingFinished, a table
      // delegate's commit) must not run again for that box. The edit alone
      // hears of it, to stop its cursor.
      const QSignalBlocker quiet(Edit);
      static_cast<QObject*>(Edit)->event(Event);
    } else {
      // Another window or a menu taking the keys does not leave the edit.
      if (!windowChange) ShowPending(Edit);
      QCoreApplication::sendEvent(Edit, Event);
      if (edit && told_.empty() && !pending_.contains(Edit)) values_[Edit] = {Edit->text(), Edit->text()};
    }
    leaving_ = outer;
    told_ = outerTold;
    leavingText_ = outerText;
    return true;
  }

  void ShowPending(QLineEdit* Edit) {
    const auto it = pending_.find(Edit);
    if (it == pending_.end()) return;
    const Pending pending = it.value();
    pending_.erase(it);
    // A text the window has put in since is not the one typed.
    if (Edit->text() != pending.Text) return;
    const std::string quoted = RefusedText(pending.Message.Text).value_or("");
    if (leaving_ == Edit) told_ = quoted;
    Restore(Edit, quoted, pending.Taking);
    const std::string text = NamingEdit(pending.Message.Text, Edit);
    telling_ = true;
    switch (pending.Message.Button) {
      case PromptButton::Abort: ShowErrorAbort(text); break;
      case PromptButton::Cancel: ShowErrorCancel(text); break;
      default: ShowErrorOk(text); break;
    }
    telling_ = false;
  }

  // The line edit of the window at work whose text is Quoted (the focus
  // widget's first), of any open window when none is at work.
  static QLineEdit* EditHolding(const std::string& Quoted) {
    if (Quoted.empty()) return nullptr;
    const auto holds = [&Quoted](QLineEdit* e) {
      return TypedEdit(e) && e->isVisible() && Trimmed(e) == Quoted;
    };
    if (auto* focus = qobject_cast<QLineEdit*>(QApplication::focusWidget()); focus && holds(focus)) return focus;
    QWidgetList windows;
    if (QWidget* at = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : QApplication::activeWindow())
      windows << at;
    else
      windows = QApplication::topLevelWidgets();
    for (QWidget* w : windows) {
      if (!w->isVisible()) continue;
      for (QLineEdit* e : w->findChildren<QLineEdit*>())
        if (holds(e)) return e;
    }
    return nullptr;
  }

  // A refused text gives way to the text of the value in force: the one
  // taken as a whole for a refusal of the whole text (Taken), else the one
  // of the last key taken.
  void Restore(QLineEdit* Edit, const std::string& Refused, bool Taken) {
    const auto it = values_.constFind(Edit);
    if (it == values_.constEnd() || Trimmed(Edit) != Refused) return;
    const QString inForce = Taken ? it->Taken : it->Typed;
    if (Edit->text() != inForce) Edit->setText(inForce);
  }

  QLineEdit* typing_ = nullptr;
  QLineEdit* leaving_ = nullptr;
  bool telling_ = false;
  std::string leavingText_;  // what leaving_ held as it was left
  std::string told_;         // the refused text told while leaving_ is left
  std::optional<HeldMessage> held_;
  QHash<QLineEdit*, Pending> pending_;
  QHash<QLineEdit*, Values> values_;
  QSet<QLineEdit*> watched_;  // edits whose end is watched for
};

NumberEditTypingFilter* g_filter = nullptr;

bool HoldWhileTyping(PromptKind Kind, std::string& Text, PromptButton Button) {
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

std::optional<std::string> RefusedText(const std::string& Message) {
  const size_t end = Message.find("' is not a valid");
  if (Message.empty() || Message[0] != '\'' || end == std::string::npos) return std::nullopt;
  return QString::fromStdString(Message.substr(1, end - 1)).trimmed().toStdString();
}

std::string NamingEdit(const std::string& Text, const QWidget* Edit) {
  if (Text.empty() || Text.back() == ')') return Text;
  return Text + " (" + EditCaption(Edit) + ")";
}

std::string EditCaption(const QWidget* Edit) {
  if (!Edit) return {};
  if (!Edit->accessibleName().isEmpty()) return CleanCaption(Edit->accessibleName());
  // The editor of a table cell: the title of its column.
  if (const QWidget* viewport = Edit->parentWidget())
    if (const auto* view = qobject_cast<const QAbstractItemView*>(viewport->parentWidget()); view && view->model()) {
      const QModelIndex cell = view->indexAt(Edit->geometry().center());
      const std::string title =
          cell.isValid() ? CleanCaption(view->model()->headerData(cell.column(), Qt::Horizontal).toString()) : "";
      if (!title.empty()) return title;
    }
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
