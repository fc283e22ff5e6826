#pragma once
// Keys every window answers alike, as one rule for the whole program:
// - F1 opens the help page of the nearest help context around the focus (a
//   control's, its panel's, its window's, or the open menu's);
// - Enter in an edit of a dialog presses only a button made the default,
//   never whichever push button comes first in the focus chain.
class QObject;
class QWidget;

// The help context F1 opens over Widget and everything inside it; 0 takes
// it back. A window whose context changes with its mode sets it again.
void SetHelpContext(QObject* Widget, int Context);
// The context of Widget or of the nearest widget around it that has one; 0
// when none has.
int HelpContextAround(const QWidget* Widget);

// The program's composition installs the rules for its lifetime.
void InstallWindowKeyRules(bool On);
