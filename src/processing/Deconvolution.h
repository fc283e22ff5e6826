#pragma once
// Wiener deconvolution and shaping: one filter per trace (or from the mean
// autocorrelation of the profile) from the Toeplitz normal equations, the
// filtered trace balanced to the energy of its input, repeated for runs.
#include <cstdint>
#include <string>
#include <vector>

#include "processing/WholeFileFrame.h"

// Solves sum_j C[n + i - j] x[j] = y[i], i = 1..n (C[1..2n-1], y and x from
// 1) by the Levinson recursion for a general Toeplitz matrix. False when a
// principal minor is singular; x then holds what was computed.
bool SolveToeplitzSystem(const std::vector<float>& C, const std::vector<float>& y, std::vector<float>& x, int32_t n);

// Step "deconvolution/shap.": Param1 the kind (1 "0 lag spike", 2
// "spiking", 3 "any signal", 4 "zero phase", 5 "min. phase", 6
// "predictive"), Param2 1 "filter spectrum", Param3 1 "mean autocorr.",
// Param4 the runs (1..99, written back); Value1..Value2 the correlation
// window, Value3 the filter length, Value4 the lag (times).
void DeconvolutionShaping(bool& Stop, const std::string& StepName, const WholeFileParameters& P,
                          FilterArray& OutputSamples);
