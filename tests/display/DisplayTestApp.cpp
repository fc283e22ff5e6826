/*
 * Creates the QApplication once; its static arguments must outlive it.
 */
#include "DisplayTestApp.h"

#include <QApplication>

void EnsureApplication() {
  static int argc = 1;
  static char name[] = "test_display";
  static char* argv[] = {name, nullptr};
  if (!qApp) new QApplication(argc, argv);
}
