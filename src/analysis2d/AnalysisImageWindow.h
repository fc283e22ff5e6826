#pragma once
// The image window's calls on the 2D window: its scale buttons step the 2D
// window's amplitude scale, and every plot gives line 1 back as the current
// profile. Installed at start-up.
void InstallAnalysisImageWindow(bool On);
