/*
 * Shows the program's prompts as modal Qt boxes and turns the button pressed into the program's
 * own answers. Messages and questions build a box over the window that owner picks, block in exec
 * until the user replies, and map the result where there is one to return. Text input goes the
 * same way through QInputDialog.
 */
#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>

#include "platform/QtPrompter.h"

namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }

QString titleOf(PromptKind kind) {
  switch (kind) {
    case PromptKind::Error: return QStringLiteral("Error");
    case PromptKind::Warning: return QStringLiteral("Warning");
    case PromptKind::Information: return QStringLiteral("Information");
    case PromptKind::Question: return QStringLiteral("Confirm");
  }
  // Reached only for a value outside the enumeration; without a default case the compiler can
  // point out a kind added later.
  return {};
}

QMessageBox::Icon iconOf(PromptKind kind) {
  switch (kind) {
    case PromptKind::Error: return QMessageBox::Critical;
    case PromptKind::Warning: return QMessageBox::Warning;
    case PromptKind::Information: return QMessageBox::Information;
    case PromptKind::Question: return QMessageBox::Question;
  }
  return QMessageBox::NoIcon;
}

}  // namespace

QWidget* QtPrompter::owner() const {
  // Over the window the user is working in, which raised the question, rather
  // than over the main window behind it.
  if (QWidget* modal = QApplication::activeModalWidget()) return modal;
  if (QWidget* active = QApplication::activeWindow()) return active;
  // Null when no window is active and no parent was given; the box then opens without a parent.
  return parent_;
}

void QtPrompter::message(PromptKind kind, const std::string& text, PromptButton button) {
  const QMessageBox::StandardButton only = button == PromptButton::Abort    ? QMessageBox::Abort
                                           : button == PromptButton::Cancel ? QMessageBox::Cancel
                                                                            : QMessageBox::Ok;
  QMessageBox box(iconOf(kind), titleOf(kind), qs(text), only, owner());
  // Takes one cursor off Qt's override stack and does nothing when the stack is empty; it is not
  // put back after the box closes.
  QApplication::restoreOverrideCursor();  // a long operation may have set the hourglass
  box.exec();
}

bool QtPrompter::askYesNo(const std::string& text) {
  QMessageBox box(QMessageBox::Question, titleOf(PromptKind::Question), qs(text),
                  QMessageBox::Yes | QMessageBox::No, owner());
  // Anything but Yes counts as No, including closing the box with Escape.
  return box.exec() == QMessageBox::Yes;
}

PromptAnswer QtPrompter::askYesNoCancel(const std::string& text) {
  QMessageBox box(QMessageBox::Question, titleOf(PromptKind::Question), qs(text),
                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, owner());
  switch (box.exec()) {
    case QMessageBox::Yes: return PromptAnswer::Yes;
    case QMessageBox::No: return PromptAnswer::No;
    // Escape and the window's close button land here too, since Qt treats Cancel as the escape
    // button.
    default: return PromptAnswer::Cancel;
  }
}

PromptAnswer QtPrompter::askOkCancelRetry(const std::string& text) {
  QMessageBox box(QMessageBox::Question, titleOf(PromptKind::Question), qs(text),
                  QMessageBox::Ok | QMessageBox::Cancel | QMessageBox::Retry, owner());
  switch (box.exec()) {
    case QMessageBox::Ok: return PromptAnswer::Ok;
    case QMessageBox::Retry: return PromptAnswer::Retry;
    default: return PromptAnswer::Cancel;
  }
}

bool QtPrompter::inputText(const std::string& caption, const std::string& prompt, std::string& value) {
  bool ok = false;
  QString result = QInputDialog::getText(owner(), qs(caption), qs(prompt), QLineEdit::Normal, qs(value), &ok);
  // On cancel value keeps its start text; an empty text that was confirmed does replace it.
  if (ok) value = result.toStdString();
  return ok;
}
