/*
 * Reset drops the run's values, leaving 5001 empty file-name entries and count 0.
 */
#include "state/ImportState.h"

ImportState Import;

void ResetImportState() { Import = ImportState{}; }
