/*
 * Holds the query dialog's answers; a reset sets every flag to false.
 */
#include "state/QueryResults.h"

QueryResultsState QueryResults;

void ResetQueryResultsState() { QueryResults = QueryResultsState{}; }
