#pragma once
// The row of a 1D model at a depth (or time), for the per-sample routines.
#include <algorithm>
#include <cstdint>

#include "state/VelocityModelState.h"

// Row lookup of one model over rows 1..Count + 1. Sample depths mostly grow,
// so the last row found is tried first.
class VelocityModelRows {
 public:
  VelocityModelRows(const TVelocityModelArray& velocities, const TVelocityModelArray& depths, int32_t count)
      : v_(velocities), d_(depths), last_(std::clamp(count + 1, 1, kVelocityModelRows)) {
    for (int32_t k = 2; k <= last_ && sorted_; ++k) sorted_ = d_[size_t(k)] >= d_[size_t(k - 1)];
  }

  // The last row whose depth is <= z; 0 when z lies above the first row.
  int32_t RowAt(float z) {
    if (!sorted_) {
      int32_t row = 0;
      for (int32_t k = 1; k <= last_; ++k)
        if (d_[size_t(k)] <= z) row = k;
      return row;
    }
    if (hint_ >= 1 && d_[size_t(hint_)] <= z && (hint_ == last_ || d_[size_t(hint_ + 1)] > z)) return hint_;
    if (hint_ >= 1 && hint_ < last_ && d_[size_t(hint_ + 1)] <= z &&
        (hint_ + 1 == last_ || d_[size_t(hint_ + 2)] > z))
      return ++hint_;
    const float* first = d_.data() + 1;
    hint_ = int32_t(std::upper_bound(first, first + last_, z) - first);
    return hint_;
  }

  float StepVelocity(float z) {
    const int32_t row = RowAt(z);
    return row >= 1 ? v_[size_t(row)] : 0.0f;
  }

  float LinearVelocity(float z) {
    const int32_t row = RowAt(z);
    if (row < 1) return 0;
    const float d0 = d_[size_t(row)];
    if (z > d0 && row < last_ && d_[size_t(row + 1)] > d0) {
      const float v0 = v_[size_t(row)], v1 = v_[size_t(row + 1)];
      return v0 + (v1 - v0) * (z - d0) / (d_[size_t(row + 1)] - d0);
    }
    return v_[size_t(row)];
  }

  float First() const { return v_[1]; }

 private:
  const TVelocityModelArray& v_;
  const TVelocityModelArray& d_;
  int32_t last_;
  int32_t hint_ = 0;
  bool sorted_ = true;
};
