#include <QApplication>
#include <QMainWindow>

#include "platform/QtPrompter.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QMainWindow window;
  window.setWindowTitle("Vorlen");
  window.resize(1024, 700);
  QtPrompter prompter(&window);
  SetPrompter(&prompter);
  window.show();
  const int rc = app.exec();
  SetPrompter(nullptr);
  return rc;
}
