#pragma once
// What a user sees wrong in an open window: a caption cut by its control,
// controls drawn over each other or outside their parent, a window larger
// than the screen it opens on, a menu title twice on one bar. Each finding
// is one line that names the control.
#include <string>
#include <vector>

class QWidget;

// A window may open at most 1366 x 768 large, or as large as the available
// screen when that is smaller.
std::vector<std::string> WindowFitFindings(QWidget* Window);
