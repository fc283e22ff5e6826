#pragma once
// The least-squares (Wiener) shaping filter that turns an input wavelet into
// a desired output wavelet, at the delay of smallest error, and the "shaping"
// step of the trace kernel that applies it. Vectors are 1-based (element 0
// unused) and grow as they need.
#include <cstdint>
#include <vector>

#include "state/ProfileState.h"

using ShapingVector = std::vector<double>;

// z[1..la + lb - 1] := the full convolution of a[1..la] with b[1..lb].
void Convolve(const ShapingVector& a, int32_t la, const ShapingVector& b, int32_t lb, ShapingVector& z);
// c[k + 1] := sum of a[k + j] * b[j] over j = 1..min(la - k, lb), k = 0..L-1.
void CrossCorrelate(const ShapingVector& a, int32_t la, const ShapingVector& b, int32_t lb, int32_t L,
                    ShapingVector& c);
// Solves sum_j r[|i - j| + 1] f[j] = g[i], i = 1..n, by Levinson's recursion,
// leaving the prediction-error vector in a (a[1] = 1). r[1] = 0 leaves f as it is.
void SolveToeplitzLevinson(int32_t n, const ShapingVector& r, const ShapingVector& g, ShapingVector& f,
                           ShapingVector& a);
// The filter of the previous delay f becomes the filter of the next one,
// whose right-hand side begins with g1, from r and the vector a of the first
// solution.
void ShiftShapingFilter(ShapingVector& f, double g1, const ShapingVector& r, const ShapingVector& a, int32_t NF);

// The filter f[1..NF] that shapes x[1..NB] into d[1..NA] with the smallest
// error over the NS = NF + NB + NA - 2 delays tried (the first of equal
// errors), the delay, the errors E[1..NS] ((Q - f.g) / Q, 0 for a zero
// desired output) and the actual output y[1..NY], NY = NF + NB - 1. w is work.
// False (nothing computed) when a length is below 1.
bool DesignShapingFilter(const ShapingVector& x, const ShapingVector& d, ShapingVector& f, int32_t& NS,
                         int32_t& Delay, int32_t& NY, int32_t NF, int32_t NA, int32_t NB, ShapingVector& w,
                         ShapingVector& E, ShapingVector& y);

// The step's filter: ShapingFilterLength := trunc(V1 / dt) + 1, and the
// shaping filter of the dialog's loaded wavelets (ExternalTrace 2 into
// ExternalTrace 1) of that length into ExternalTrace 3; false when a wavelet
// is missing or the length is below 1.
bool DesignStepShapingFilter();

// The kernel's step "shaping": x convolved with the designed filter, times
// V3, moved earlier by round(V2 / dt) samples (P1 := that delay). A filter
// that with the trace would pass 65,000 samples leaves y at 0.
void ShapingStep(const FilterArray& x, FilterArray& y);
