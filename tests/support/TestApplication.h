#pragma once
// The one QApplication of a test executable, created on first use.
class QApplication;

QApplication& TestApplication();
