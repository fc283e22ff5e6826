/*
 * Holds the shared marker table; a reset drops the rows and turns editing off.
 */
#include "state/CommentMarkerState.h"

CommentMarkerState CommentMarkers;

void ResetCommentMarkerState() { CommentMarkers = CommentMarkerState{}; }
