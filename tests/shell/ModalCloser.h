#pragma once
// Closes the modal window that opens next and reports its caption (kept apart:
// the QApplication header clashes with the display settings' name).
#include <QString>
#include <functional>

#include "support/ModalAnswers.h"

class QWidget;

void CloseNextModalWindow(QString& caption);

// The ways a window is closed from outside the program's own buttons: the
// close box of its frame (a close event from the window system), the Escape
// key, or its native window destroyed by another program (the X server's
// DestroyNotify, as the window system hands it to the application).
enum class CloseWay { FrameCloseBox, EscapeKey, NativeWindowGone };
const char* CloseWayName(CloseWay Way);
void CloseWindowAs(CloseWay Way, QWidget* Window);

// Runs Command and tells whether every wait in it ended. A wait still open
// after a minute (a hang, not a slow machine) is ended by Rescue and by
// hiding the modal windows that are up, so that a failing test does not hang.
bool WaitsEnd(const std::function<void()>& Command, const std::function<void()>& Rescue = {});
