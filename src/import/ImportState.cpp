/*
 * Defines the shared import state and restores its member defaults.
 */
#include "import/ImportState.h"

ImportState Import;

void ResetImportState() { Import = ImportState{}; }
