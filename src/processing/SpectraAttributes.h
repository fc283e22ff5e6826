#pragma once
// Amplitude and phase spectra of a trace, and the complex-trace attributes
// (envelope, instantaneous phase and frequency) from its quadrature trace.
#include <cstdint>
#include <string>
#include <vector>

#include "state/ProfileState.h"

// OutTrace[k], k = 1..N/2: amplitude (2/N scaled) or phase (0..2 pi) of pair
// k of InTrace[1..N]; pair 1 is cleared first. FrequencyIncrement :=
// 1000 / (N dt), 0 when N dt <= 0. N a power of two, 2..65536.
void AmplitudeSpectrum(FilterArray& InTrace, FilterArray& OutTrace, int32_t N, float& FrequencyIncrement, float dt);
// The frequency unit of spectra of data in TimeUnit.
std::string FrequencyUnitOfTime(const std::string& TimeUnit);

void PhaseSpectrum(FilterArray& InTrace, FilterArray& OutTrace, int32_t N, float& FrequencyIncrement, float dt);

// OutTrace[1..N] := "envelope", "instant.frequency" (absolute, in the
// frequency unit for dtk = dt * 1000), "instant.phase/cont." or, for any
// other name, the instantaneous phase in -pi/2..pi/2. ErrorFlag when dtk <= 0
// (nothing computed).
void ComplexTraceAttributes(FilterArray& InTrace, FilterArray& OutTrace, int32_t N, bool& ErrorFlag,
                            const std::string& AttributeName, float dtk);

// Mean[1..n] := the mean envelope of traces FirstTrace..LastTrace of
// FileName (only those of ensemble Ensemble when OnlyEnsemble). The current
// profile's header describes the file.
void ComputeMeanEnvelope(const std::string& FileName, std::vector<double>& Mean, FilterArray& Work, int32_t LastTrace,
                         int32_t FirstTrace, bool OnlyEnsemble, int32_t Ensemble);
