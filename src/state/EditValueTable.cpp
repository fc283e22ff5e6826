/*
 * Reset move-assigns a fresh table, so pointers into the old columns become invalid.
 */
#include "state/EditValueTable.h"

EditValueTableState EditValueTable;

void ResetEditValueTable() { EditValueTable = EditValueTableState{}; }
