#pragma once
// The header editors (file header editor, trace header window, trace-header
// table) as the 2D window's menus reach them, and what those editors need of
// the 2D window, the trace reordering and the import. Installed before the
// 2D window is made, so its menus find them.
void InstallAnalysisHeaderEditors(bool On);
