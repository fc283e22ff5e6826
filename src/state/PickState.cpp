#include "state/PickState.h"

PickSetState Picks;
PickSaveDialogState PickSaveDialog;

// Lists and their separate counts are replaced together, so no count outlives its picks.
void ResetPickState() {
  Picks = PickSetState{};
  PickSaveDialog = PickSaveDialogState{};
}
