#pragma once
// Straight-line and velocity-gradient fits through picked travel times.
#include <cstdint>
#include <span>

// Least-squares line through (X[i] - x0, Y[i]), i = first..last (sums in
// singles). Velocity is the inverse slope (0 for slope 0); everything 0 when
// first >= last or the X or Y values are all equal.
void FitLine(std::span<const float> X, std::span<const float> Y, int32_t first, float x0, int32_t last,
             float& Intercept, float& Velocity, float& RSquared);

// Grid search (100 start velocities of 0.5 .. 1.49 vref, 100 gradients of
// 0 .. 0.007425) for the velocity vs + g u that explains T best by mean
// absolute misfit of u / (vs + g u), u = X - x0; the first best point found
// wins. The gradient is returned times 10. Nothing changes when first >= last.
void FitVelocityGradient(std::span<const float> X, std::span<const float> T, int32_t first, float x0, int32_t last,
                         float vref, float& StartVelocity, float& Gradient);
