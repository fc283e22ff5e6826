#include <algorithm>
#include <cmath>
#include <new>

#include "core/WindowSums.h"

namespace {

// Above this the tails of a block of rows would take more memory than they
// save time: the blocks then shrink to the root of the window's length.
constexpr double kRowTailBytes = 64.0 * 1024 * 1024;

}  // namespace

int64_t TWindowSums::Prepare(const double* Values, int64_t First, int64_t Last, int64_t Length) {
  const int64_t n = std::max<int64_t>(Last - First + 1, 0);
  values_ = Values;
  first_ = First;
  last_ = Last;
  length_ = std::max<int64_t>(Length, 1);
  lastStart_ = First + (n > 0 ? (n - 1) / length_ * length_ : 0);
  head_.resize(size_t(n));
  tail_.resize(size_t(n));
  return n;
}

double TWindowSums::Across(int64_t a, int64_t b) const {
  const int64_t blockA = (a - first_) / length_, blockB = (b - first_) / length_;
  const int64_t startA = first_ + blockA * length_;
  const auto head = [&](int64_t i) { return head_[size_t(i - first_)]; };
  if (blockA == blockB) {
    if (a == startA) return head(b);
    if (b == std::min(startA + length_ - 1, last_)) return tail_[size_t(a - first_)];
    double s = 0;
    for (int64_t i = a; i <= b; ++i) s += values_[i];
    return s;
  }
  double s = a == startA ? head(startA + length_ - 1) : tail_[size_t(a - first_)];
  for (int64_t k = blockA + 1; k < blockB; ++k) s += head(first_ + k * length_ + length_ - 1);
  return s + head(b);
}

bool TSlidingRowSums::Start(int64_t FirstRow, int64_t Length, size_t Width) {
  first_ = FirstRow;
  length_ = std::max<int64_t>(Length, 1);
  width_ = Width;
  block_ = length_;
  if (double(length_) * double(Width) * sizeof(double) > kRowTailBytes)
    block_ = std::max<int64_t>(1, int64_t(std::ceil(std::sqrt(double(length_)))));
  // Whole blocks between the first and the last row's, and room for both.
  ring_ = (length_ + block_ - 1) / block_ + 2;
  started_ = false;
  // Each is written before it is read; a restart keeps the memory it has.
  try {
    tails_.resize(size_t(block_) * Width);
    totals_.resize(block_ < length_ ? size_t(ring_) * Width : 0);
    head_.resize(Width);
    spare_.resize(Width);
    zeros_.assign(Width, 0.0);
    out_.resize(Width);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

const double* TSlidingRowSums::Combine() {
  const double* tail = tails_.data() + size_t(a_ - first_ - blockA_ * block_) * width_;
  // The window is its first row's block from that row on.
  if (blockB_ == blockA_) return tail;
  double* out = out_.data();
  const double* head = head_.data();
  if (blockB_ == blockA_ + 1) {
    for (size_t e = 0; e < width_; ++e) out[e] = tail[e] + head[e];
    return out;
  }
  std::copy(tail, tail + width_, out);
  for (int64_t k = blockA_ + 1; k < blockB_; ++k) {
    const double* total = totals_.data() + size_t(k % ring_) * width_;
    for (size_t e = 0; e < width_; ++e) out[e] += total[e];
  }
  for (size_t e = 0; e < width_; ++e) out[e] += head[e];
  return out;
}
