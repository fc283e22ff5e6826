/*
 * Defines the shared transform buffers; a reset empties arrays and zeroes windows.
 */
#include "state/TransformBuffers.h"

TransformBufferState Transform;

void ResetTransformBufferState() { Transform = TransformBufferState{}; }
