#pragma once
// Closes the modal window that opens next and reports its caption (kept apart:
// the QApplication header clashes with the display settings' name).
#include <QString>
#include <functional>

class QWidget;

void CloseNextModalWindow(QString& caption);

// Hands the modal window that is open to Answer, again and again while the
// events run, until Answer returns true (it did its part) or half a minute
// has passed.
void AnswerNextModalWindow(std::function<bool(QWidget*)> Answer);

// Closes the modal window open now when it is of class ClassName; true then.
bool CloseModalWindowOf(const char* ClassName);
