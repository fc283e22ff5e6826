#include "ModalCloser.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <memory>

void CloseNextModalWindow(QString& caption) {
  QTimer::singleShot(0, [&caption] {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      caption = modal->windowTitle();
      modal->close();
    }
  });
}

void AnswerNextModalWindow(std::function<bool(QWidget*)> Answer) {
  auto* timer = new QTimer(qApp);
  auto tries = std::make_shared<int>(0);
  QObject::connect(timer, &QTimer::timeout, [timer, tries, Answer = std::move(Answer)] {
    QWidget* modal = QApplication::activeModalWidget();
    if ((modal && Answer(modal)) || ++*tries > 3000) {
      timer->stop();
      timer->deleteLater();
    }
  });
  timer->start(10);
}

bool CloseModalWindowOf(const char* ClassName) {
  QWidget* modal = QApplication::activeModalWidget();
  if (!modal || !modal->inherits(ClassName)) return false;
  modal->close();
  return true;
}
