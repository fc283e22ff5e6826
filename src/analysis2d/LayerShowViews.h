#pragma once
// The layer-show panel's two views of several shows: "view 1.-4." (up to
// four layer shows, one per image) and "2. line/lay" (a second profile with
// its own layer show in image 4).
class QBoxLayout;
class QToolButton;
class QWidget;
class TDataAnalysis;

// Adds the two toggle buttons to the panel row and connects them.
void AddLayerShowViewButtons(TDataAnalysis& Window, QWidget* Panel, QBoxLayout* Row);
// "view 1.-4."; Clicked: from the button (files are asked), else the replot
// (the shows chosen last are drawn again).
void Load1To4LayerShowsClick(TDataAnalysis& Window, bool Clicked);
void LoadSecLineAndLayerShowClick(TDataAnalysis& Window);
// The replot while "view 1.-4." is down: the four shows instead; true when it did so.
bool ReplotLayerShowViews(TDataAnalysis& Window);
// After a slot was plotted: the second layer show into image 4 while "2. line/lay" is down.
void DrawSecondLayerShowAfterPlot(TDataAnalysis& Window, int Slot);
// Both buttons up (the panel was switched).
void ReleaseLayerShowViewButtons(TDataAnalysis& Window);
