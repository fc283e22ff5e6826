#include "processing/EditValueTable.h"

EditValueTableState EditValueTable;

void ResetEditValueTable() { EditValueTable = EditValueTableState{}; }
