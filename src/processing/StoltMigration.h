#pragma once
// Constant-velocity Stolt migration of f-k spectra in place: every value moves
// from the temporal frequency w to the vertical wavenumber kz with
// w = (v/2) sqrt(kh^2 + kz^2) and is weighted by kz / sqrt(kh^2 + kz^2).
// The velocity is the current step's CurStepValue2 in distance per time unit of
// the profile's velocity unit (divided by DimensionFactors' time factor).
#include <cstdint>

#include "state/TransformBuffers.h"

// The migration velocity of the current step; the 2D step doubles it when
// CurStepParam4 is 1.
float StoltVelocity(bool MayDouble);

// Transform.TransformArray as left by ReadProfileForFK in migration mode.
// Velocity <= 0, NT < 1 or TimeStep <= 0 leave the spectrum unchanged.
void MigrateFKSpectrum2D(int32_t NX, int32_t NT, float TimeStep, float WavenumberStep, float FrequencyStep);

// MigrateFKSpectrum2D, then FKInverseTransform2DRealPart: the same samples,
// in one pass over the columns that reads only wavenumbers 0 .. NX/2, so it
// may follow ReadProfileForFK without the whole spectrum.
void MigrateAndInvertFKSpectrum2D(int32_t NX, int32_t NT, float TimeStep, float WavenumberStep, float FrequencyStep,
                                  bool& Stop);

// Transform.TransformCube as left by FKMigration3DEngine in migration mode;
// polls Flags.CancelFlag every ten ky indices.
void MigrateFKSpectrum3D(int32_t NT, int32_t NX, int32_t NY, float TimeStep, float KxStep, float KyStep,
                         float FrequencyStep);
