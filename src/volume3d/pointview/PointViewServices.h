#pragma once
// The point view serves the pick save dialog: the borehole axis and a
// migration result shown as points. The rest of the dialog's services stay
// with whatever was installed before.
void InstallPointViewForPickSave();
