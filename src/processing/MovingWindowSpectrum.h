#pragma once
// Time-frequency sections: the amplitude spectrum of a tapered window slid
// down each trace, written as a profile whose traces are frequencies and
// whose samples are window positions, averaged over a trace range or one
// profile per trace.
#include <cstdint>
#include <string>
#include <vector>

#include "processing/WholeFileFrame.h"

// The window positions of a run: window width W (samples), its half h, the
// FFT length L, F = L / 2 frequencies, the centre samples First, First +
// Step, ... (Count of them) and the trace range.
struct MovingWindowLayout {
  int32_t W = 2, h = 1, L = 2, F = 1, Step = 1, First = 1, Last = 1, Count = 1;
  int32_t FirstTrace = 1, LastTrace = 1;
};
// From the step (Value1 width in time units, Value2 the step in samples,
// Value3 and Value4 the first and last centre time, Param3..Param4 and
// Param8 the trace range) and the input's dt, StartTime, samples and traces.
MovingWindowLayout MovingWindowLayoutOf(const WholeFileParameters& P, int32_t Param8, float dt, double StartTime,
                                        int32_t Samples, int32_t Traces);

// The sin^2 weights of offsets -h..h from the centre (index k + h).
std::vector<float> MovingWindowTaper(const MovingWindowLayout& Layout);

// Spectra of one trace x[1..Samples]: Spectra[f * Count + m] (f = 0..F-1,
// m = 0..Count-1) gets the amplitude of frequency f at window position m.
// Window and Spectrum are work buffers.
void MovingWindowTraceSpectra(const MovingWindowLayout& Layout, const std::vector<float>& Taper, const float* x,
                              int32_t Samples, FilterArray& Window, FilterArray& Spectrum, float* Spectra);

// Step "mov.window spectrum": Param1 = 1 writes one profile per trace of the
// range (procdata/<name><trace>.00t), else one profile of the mean spectra.
void MovingWindowSpectrum(bool& Stop, const std::string& StepName, const WholeFileParameters& P);
