/*
 * Holds the generator's seed; after a reset to 0 its next value is 1.
 */
#include "state/RandomState.h"

RuntimeRandomState RuntimeRandom;

void ResetRandomState() { RuntimeRandom = RuntimeRandomState{}; }
