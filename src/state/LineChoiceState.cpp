/*
 * Holds the one shared line choice; resetting empties its lists and inverts the map range to
 * unset.
 */
#include "state/LineChoiceState.h"

LineChoiceState LineChoice;

void ResetLineChoiceState() { LineChoice = LineChoiceState{}; }
