#pragma once
// Velocity, zero-offset time and reflector depth from the picks of one
// reflection at several source-receiver offsets (layer-show computations).
#include <array>
#include <string>

constexpr int kMaxOffsetPicks = 100;

// Offsets and Times are [1..Count]; Count is limited to kMaxOffsetPicks.
// VelocityFactor is the factor DimensionFactors gives with Direct clear:
// Offset * VelocityFactor / Velocity is a time in the data's time unit.
// Time units other than ns, ps, ms and µs give no search (results 0).
void FitVelocityFromOffsetPicks(std::array<float, kMaxOffsetPicks + 1> Offsets,
                                std::array<float, kMaxOffsetPicks + 1> Times, int Count, const std::string& TimeUnit,
                                float VelocityFactor, float& Velocity, float& ZeroOffsetTime, float& Depth);
