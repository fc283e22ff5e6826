#pragma once
// The program's own message boxes as a user gets them: each takes the focus
// when it opens, is answered once it has it, and gives the focus back to the
// window it opened over when it closes, as the window system does. Their
// texts are kept in order.
#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <deque>
#include <string>
#include <vector>

#include "platform/Prompter.h"
#include "platform/QtPrompter.h"
#include "support/ModalAnswers.h"

class RealMessageBoxes {
 public:
  RealMessageBoxes() : previous_(SetPrompter(&prompter_)) {}
  ~RealMessageBoxes() { SetPrompter(previous_); }
  RealMessageBoxes(const RealMessageBoxes&) = delete;
  RealMessageBoxes& operator=(const RealMessageBoxes&) = delete;

  std::vector<std::string> texts;
  // The title of the window each box opened over.
  std::vector<std::string> over;
  // The buttons that answer the next questions; Yes when empty. A message
  // is answered with its only button.
  std::deque<QMessageBox::StandardButton> answers;

 private:
  void AnswerOpenBox(QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    if (!box) return;
    texts.push_back(box->text().toStdString());
    QAbstractButton* button = box->buttons().front();
    if (box->buttons().size() > 1) {
      const QMessageBox::StandardButton wanted = answers.empty() ? QMessageBox::Yes : answers.front();
      if (!answers.empty()) answers.pop_front();
      if (QAbstractButton* b = box->button(wanted)) button = b;
    }
    QPointer<QWidget> owner = box->parentWidget() ? box->parentWidget()->window() : nullptr;
    over.push_back(owner ? owner->windowTitle().toStdString() : std::string());
    button->click();
    if (owner) {
      owner->activateWindow();
      QApplication::setActiveWindow(owner);
    }
  }

  QtPrompter prompter_;
  Prompter* previous_;
  ModalAnswers boxes_{[this](QWidget* modal) { AnswerOpenBox(modal); }};
};
