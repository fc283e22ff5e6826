/*
 * Holds the shared CMP geometry; a reset empties the arrays and clears CMPGeometryAllocated
 * together.
 */
#include "state/CmpGeometryState.h"

CmpGeometryState CmpGeometry;

void ResetCmpGeometryState() { CmpGeometry = CmpGeometryState{}; }
