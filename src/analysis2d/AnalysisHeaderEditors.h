#pragma once
// The header editors (file header editor, trace header window, trace-header
// table) as the 2D window's menus reach them, and what those editors need of
// the 2D window, the trace reordering and the import. Installed before the
// 2D window is made, so its menus find them.
void InstallAnalysisHeaderEditors(bool On);

#include <functional>
#include <string>

// "3D-view of boreholes" of the 2D window and the trace-header table: the
// profile's sources and receivers in the point view; closing the view
// releases the buttons of both.
void ShowBoreholesInPointView(const std::string& DataFile);

// "program directory" of the 2D panel: the folder the 2D face starts its
// projects in (the shell sets the rule; empty: the program's folder).
extern std::function<std::string()> Lumox2DProgramDirectoryRule;
