/*
 * Holds one program-wide state object and resets it by assigning a fresh one.
 */
#include "core/QueryResults.h"

QueryResultsState QueryResults;

void ResetQueryResultsState() { QueryResults = QueryResultsState{}; }
