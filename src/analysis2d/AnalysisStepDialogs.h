#pragma once
// The 1D processing step dialog as the 2D window's menus reach it, and the
// 2D window as that dialog reaches it: the menus' step groups mapped onto
// the dialog's, and a run's lock and result shown as line 2. The windows of
// other subsystems keep being answered by what was installed before.
class TOneDProcessing;
class TSequenceProcessing;

// Installs both directions for Dialog (and the sequence window its
// "SequenceProc." box and the 2D window's menu show); call before the 2D
// window is made. Passing nullptr takes them back.
void InstallAnalysisStepDialogs(TOneDProcessing* Dialog, TSequenceProcessing* Sequence = nullptr);
