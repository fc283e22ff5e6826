/*
 * Hands out the existing QApplication, or creates one on static arguments, since Qt keeps
 * references to them.
 */
#include "support/TestApplication.h"

#include <QApplication>

QApplication& TestApplication() {
  static int argc = 1;
  static char name[] = "vorlen-test";
  static char* argv[] = {name, nullptr};
  static QApplication* app = qApp ? static_cast<QApplication*>(qApp) : new QApplication(argc, argv);
  return *app;
}
