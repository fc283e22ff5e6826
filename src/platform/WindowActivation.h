#pragma once
// The window system may hand a window its activation while a modal window
// above it, or a message of the program, is still being answered (a box
// leaves the screen before its command has heard the answer). A window whose
// activation reads or resets what it shows takes it up through here, so that
// it does not work under the command that blocks it.
#include <functional>

class QWidget;

// Runs Take now when no other modal window is up, no message is open and
// Waits (may be empty) says no; else once all that is so, if Window is still
// the active window then. An activation taken up at once ends one that waits.
void TakeUpActivation(QWidget& Window, std::function<bool()> Waits, std::function<void()> Take);
