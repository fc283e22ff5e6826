/*
 * Gives the 2D window plain functions around the single dialog held in PickSave. The dialog is
 * made on demand and the pointer is cleared on deletion, so it can be made again; the automatic
 * save works the dialog's own controls.
 */
#include <QCheckBox>

#include "picking/PickSaveEntry.h"
#include "picking/PickSaveDialog.h"
#include "platform/RadioGroup.h"
#include "state/PickExportState.h"
#include "state/PickState.h"

bool PickSaveDialogAvailable() { return true; }

void CreatePickSaveDialog() {
  if (!PickSave) PickSave = new TPickSave();
}

void DestroyPickSaveDialog() {
  delete PickSave;
  PickSave = nullptr;
}

void ShowPickSaveDialog(TColorValue PickColor) {
  CreatePickSaveDialog();
  PickExport.PicksFrom3DWindow = 0;
  Picks.PickColor = PickColor;
  PickSave->setModal(false);
  PickSave->show();
  PickSave->raise();
  PickSave->activateWindow();
}

bool PickSaveAutomaticSaveTicked() { return PickSave && PickSave->AutoSaveCheck->isChecked(); }

void AutoSaveCurrentPicks() {
  if (!PickSave) return;
  PickSave->AutomaticName->setChecked(true);
  const struct {
    QCheckBox* box;
    int format;
  } formats[] = {{PickSave->AutoSaveVorlenWin, kSaveVorlenWin}, {PickSave->AutoSaveAsciiColumns, kSaveColumns}};
  for (const auto& f : formats) {
    if (!f.box->isChecked()) continue;
    // The save handler takes the format from this list, so the item is set first; the last one set
    // stays selected.
    PickSave->FormatGroup->SetItemIndex(f.format);
    PickSave->SaveButtonClick(true);
  }
}
