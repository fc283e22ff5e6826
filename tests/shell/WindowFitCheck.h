#pragma once
// What a user sees wrong in an open window: a caption, column title or value
// cut by its control, text too faint against its background, controls drawn
// over each other or outside their parent, a window (title bar included)
// larger than the screen it opens on, an OK, Start, Print or Close button
// that is only reached by scrolling, a menu title twice on one bar. Each
// finding is one line that names the control.
#include <string>
#include <vector>

class QWidget;

// A window may open at most 1366 x 768 large, or as large as the available
// screen when that is smaller.
std::vector<std::string> WindowFitFindings(QWidget* Window);
