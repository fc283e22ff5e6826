#include <QApplication>
#include <functional>
