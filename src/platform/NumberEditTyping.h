#pragma once
// Number edits take their text at every key. A text on its way to a number
// ("n" of "nan", "1." of "1.5x") is no number yet: the conversion message a
// change handler shows for it while a key is being typed is held back, and
// shown once, naming the edit, when the user leaves the edit or presses
// Return with that text still in it. A later key that makes a number drops
// it. Installed on the application; the handlers need not know of it.
#include <string>

class QWidget;

// On installs it once, off removes it.
void InstallNumberEditTyping(bool On);

// The caption by which a message names an edit: its accessible name, the
// label it is the buddy of, or the label beside or above it; its group's
// title or its object name when it has none.
std::string EditCaption(const QWidget* Edit);
