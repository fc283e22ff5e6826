#pragma once
// Plain entry points through which the 2D window reaches the pick save
// dialog (its save button, the automatic save when picking ends or other data
// are loaded). No widget type appears here.
#include "state/DisplaySettings.h"

// The dialog is part of the program.
bool PickSaveDialogAvailable();
// Makes the dialog once (the program does so at start-up; the first use does
// it otherwise) and frees it at the end of the run.
void CreatePickSaveDialog();
void DestroyPickSaveDialog();
// The 2D window's save command: the dialog serves the 2D window, stores
// PickColor with the picks and is shown without blocking the window.
void ShowPickSaveDialog(TColorValue PickColor);
// "automatic save" is ticked in the dialog (false while it does not exist).
bool PickSaveAutomaticSaveTicked();
// The automatic save after the user agreed: the dialog's "automatic name" is
// ticked and the picks are saved under it in each ticked automatic format
// ("Vorlen Win", then "ASCII-columns").
void AutoSaveCurrentPicks();
