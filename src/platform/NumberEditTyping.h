#pragma once
// A typed value is checked once, and the edit then shows the value in force.
// Number edits take their text at every key or when they are left; the
// program installs one guard on the application that every line edit goes
// through, so that the windows' handlers need not know of it:
// - A text on its way to a number ("n" of "nan", "1." of "1.5x") is no
//   number yet: the conversion message a change handler shows for it while a
//   key is being typed is held back, and shown once, naming the edit, when
//   the user leaves the edit (Tab, a click elsewhere) or presses Return with
//   that text still in it. A later key that makes a number drops it.
// - A check that runs as an edit is left (its editingFinished, a table
//   cell's commit) names the edit in its conversion message, and tells the
//   same refusal only once; so does a command (a button) refusing the text
//   of an edit of its window.
// - An edit losing the focus to a box of the program (its own check's box,
//   or one its neighbour's check opened) has not been left: its check does
//   not run for that.
// - After a refused text the edit shows the value in force again: the text
//   it held after the last key that was taken, or, for a check run as it is
//   left or on Return, the text it held when that value was last taken.
#include <optional>
#include <string>

class QWidget;

// On installs it once, off removes it.
void InstallNumberEditTyping(bool On);

// The caption by which a message names an edit: its accessible name, the
// title of its column for the editor of a table cell, the label it is the
// buddy of, or the label beside or above it; its group's title or its
// object name when it has none.
std::string EditCaption(const QWidget* Edit);
// The text a conversion message ("'x' is not a valid ...") refuses, without
// blanks around it; none for any other message.
std::optional<std::string> RefusedText(const std::string& Message);
// The conversion message Text ("'x' is not a valid ... value") naming Edit,
// unless it names an edit already.
std::string NamingEdit(const std::string& Text, const QWidget* Edit);
