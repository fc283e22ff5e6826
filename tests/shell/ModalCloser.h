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

// The ways a window is closed from outside the program's own buttons: the
// close box of its frame (a close event from the window system), the Escape
// key, or its native window destroyed by another program (the X server's
// DestroyNotify, as the window system hands it to the application).
enum class CloseWay { FrameCloseBox, EscapeKey, NativeWindowGone };
const char* CloseWayName(CloseWay Way);
void CloseWindowAs(CloseWay Way, QWidget* Window);

// Runs Command and tells whether every wait in it ended. A wait still open
// after five seconds is ended by Rescue and by hiding the modal windows that
// are up, so that a failing test does not hang.
bool WaitsEnd(const std::function<void()>& Command, const std::function<void()>& Rescue = {});
