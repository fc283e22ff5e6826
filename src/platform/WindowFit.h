#pragma once
// Windows open within the smallest common laptop screen: a window whose
// content is larger lets it scroll instead of reaching off the screen.
#include <QSize>

class QLineEdit;
class QListWidget;
class QRect;
class QTableView;
class QString;
class QWidget;

// Room the window manager's frame and title bar take around a window.
QSize WindowFrameRoom();

// 1366 x 768, or the available area of the primary screen (less room for a
// window frame) when that is smaller.
QSize LargestWindowSize();

// Puts the content of a laid-out window (the layout of a dialog or plain
// window, the central widget of a main window) into a scroll area, once, and
// sizes the window to its content, at most LargestWindowSize. Called again
// after the content has grown, it grows the window with it; it never makes
// a window smaller than the user made it.
void FitWindowToScreen(QWidget* Window);

// Sizes a laid-out window to what its content needs now, larger or smaller,
// at most LargestWindowSize.
void FitWindowToContent(QWidget* Window);

// The width a line edit needs to show Text whole, frame and margins included.
int LineEditWidthFor(const QLineEdit* Edit, const QString& Text);

// Moves a tool window beside its owner: right of it where the screen has
// room, else left of it, else at the screen's right edge.
void PlaceBeside(QWidget* Tool, const QWidget* Owner);

// A window placed or sized from data (positions and sizes computed from
// profiles, coordinates, scales) stays on the screen it is on: Geometry, the
// client area wanted in screen coordinates, is made smaller where its frame
// would be larger than the screen's available area and moved onto it. The
// screen is the one under Geometry's centre, else the window's own.
void PlaceOnScreen(QWidget* Window, const QRect& Geometry);
// The same for where the window lies now.
void KeepOnScreen(QWidget* Window);

// A table at least as wide as its columns beside its vertical scroll bar, so
// that it shows them all without scrolling sideways.
void FitTableToColumns(QTableView* Table);

// A list at least as wide as its longest line beside its vertical scroll bar
// (at most as wide as a window may be), so that every line shows whole.
void FitListToLines(QListWidget* List);

// Every window the program shows stays on its screen: one that opens larger
// than LargestWindowSize, or grows past it while its groups show, scrolls its
// content instead (FitWindowToScreen) and is moved onto the screen. Installed
// on the application; windows need not know of it. On installs it once, off
// removes it.
void InstallWindowScreenGuard(bool On);

// Window opens in the middle of its screen each time it is shown, also when
// its opener sizes it right after showing it.
void OpenCentredOnScreen(QWidget* Window);
