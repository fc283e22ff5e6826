#pragma once
// A 3D profile file (lines of traces told apart by the ensemble number) read
// into Transform.TransformCube and taken to and from frequency, kx and ky.
// Stop flags and scaling as in FKTransforms.h.
#include <cstdint>

#include "state/TransformBuffers.h"

// Memory need of a cube in kilobytes: ((NT + 1)(NX + 1) div 128)(NY + 1).
int64_t TransformCubeKilobytes(int32_t NT, int32_t NX, int32_t NY);

// Reads samples FirstSample..LastSample of traces FirstX..LastX of lines
// FirstY..LastY of Files.DataFileNames[1] into the cube after the memory
// question, then FKTransform3D. Mode as ReadProfileForFK (kFKReadMigration: steps
// in metres, start time 0). Failure: Stop set, after the message where there is one.
void FKMigration3DEngine(int32_t FirstSample, int32_t LastSample, int32_t FirstX, int32_t LastX, int32_t FirstY,
                         int32_t LastY, float& MaxAmplitude, float& FrequencyStep, float& KxStep, float& KyStep,
                         float& TimeStep, int32_t& NT, int32_t& NX, int32_t& NY, bool& Stop, int32_t Mode);

// Forward: along the third index (ky, Nyquist cleared), the second (kx,
// Nyquist cleared), the first (frequency, zero cleared). ClearMemo empties the
// status memo before each progress text instead of replacing the progress line.
void FKTransform3D(float& MaxAmplitude, int32_t N1, int32_t N2, int32_t N3, TTransformCube& Cube, bool& Stop,
                   bool ClearMemo);
// Inverse: first, second, third index; nothing cleared. Zero is set to 0.
void FKInverseTransform3D(float& Zero, int32_t N1, int32_t N2, int32_t N3, TTransformCube& Cube, bool& Stop,
                          bool ClearMemo);
