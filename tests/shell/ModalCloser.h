#pragma once
// Closes the modal window that opens next and reports its caption (kept apart:
// the QApplication header clashes with the display settings' name).
#include <QString>

void CloseNextModalWindow(QString& caption);
