#pragma once
// Spectral images of a profile written as profiles: the f-k amplitude
// spectrum of a window (which leaves its transform in
// Transform.TransformArray for the f-k filters) and the dispersion images
// along phase velocities or slownesses. Shared with the other f-k steps:
// the display mapping of the spectrum profile, its units and its writer.
#include <cstdint>
#include <string>

#include "processing/WholeFileFrame.h"

// Column pair of the transform that trace l (1..nx) of a spectrum profile
// shows: negative wavenumbers left, zero at trace nx/2 + 1.
inline int32_t FKDisplayColumn(int32_t l, int32_t nx) { return l <= nx / 2 ? l + nx / 2 : l - nx / 2; }

// "HZ", "KHZ", "GHZ" or "MHZ" by the time unit; "1/FOOT" or "1/METER" by the
// distance unit.
std::string FKFrequencyUnit(const std::string& TimeDimension);
std::string FKWavenumberUnit(const std::string& DistanceDimension);

// The header variables of an nx x nt/2 spectrum profile (axes, units,
// captions); the units are taken from the header as it stands.
void SetFKSpectrumHeader(int32_t nx, int32_t nt, float FrequencyStep, float WavenumberStep);

// Trace i of a spectrum or dispersion profile: numbered from 1, distance
// ProfileStart + (i - 1) TraceIncrement, nothing else.
void SetSyntheticSpectrumHeader(TTraceHeaderRecord& Header, int32_t i);

// The magnitudes of Transform.TransformArray in the display mapping, nx traces
// of nt/2 samples, into the run's output (created here). False when stopped.
bool WriteFKMagnitudeTraces(WholeFileRun& Run, int32_t nx, int32_t nt);

// "fk spectrum": Value1..4 = window (first/last trace, first/last sample),
// rounded into Param1..4 (first trace at least 1, last at most NumberOfTraces).
void FKSpectrum(bool& Stop, const std::string& StepName, const WholeFileParameters& P);

// "dispersion curve" without slownesses: Value1, Value2 = vmin, vmax, Value3
// the velocity step, Value4 the highest frequency. A step <= 0 or vmin > vmax
// is refused.
void DispersionCurveFK(bool& Stop, const std::string& StepName, const WholeFileParameters& P);
// With slownesses (CurStepParam5 = 1): a frequency-domain slant stack.
void DispersionCurveSlantStack(bool& Stop, const std::string& StepName, const WholeFileParameters& P);
