/*
 * Owns the three modelling records, which reset together, along with the raster value width of 12.
 */
#include "state/ModelParameters.h"

ModelRecordState ModelRecords;

void ResetModelRecordState() { ModelRecords = ModelRecordState{}; }
