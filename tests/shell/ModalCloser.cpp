#include "ModalCloser.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

void CloseNextModalWindow(QString& caption) {
  QTimer::singleShot(0, [&caption] {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      caption = modal->windowTitle();
      modal->close();
    }
  });
}
