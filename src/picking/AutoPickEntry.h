#pragma once
// Plain entry points through which the 2D window (and later the 3D window)
// reaches the auto-pick dialog. No widget type appears here.

// The dialog is part of the program.
bool AutoPickDialogAvailable();
// Shows the dialog (made on first use) without blocking, or closes it.
void ShowAutoPickDialog(bool Show);
// Brings the dialog to the front when it is shown; a closed dialog stays closed.
void RaiseAutoPickDialog();
// The search area of the parameters changed (the window's dragged
// rectangle): the dialog's five area boxes show it and it comes to the front.
void AutoPickAreaChanged();
// The slope box shows AreaSlope (a new drag starts at slope 0).
void AutoPickSlopeChanged();
// Frees the dialog when its owner closes.
void DestroyAutoPickDialog();
