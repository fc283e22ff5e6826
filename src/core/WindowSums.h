#pragma once
// Sums over windows that slide along a trace, or along a run of traces, each
// formed from the values of its own window only. A difference of running sums
// over the whole trace, or a sum kept by adding what enters and taking off
// what leaves, keeps the rounding of every value it has passed: after a
// strong event a quiet window comes out as noise, and a window of zeros not
// as 0. Here the positions are cut into blocks of the window length and a
// window is the tail of one block plus the head of the next: sums of at most
// that many terms each, still a fixed number of operations per window.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

// Window sums of Values[First..Last] (the caller keeps the values while it
// asks), for windows of up to Length positions; blocks start at First.
class TWindowSums {
 public:
  void Build(const double* Values, int64_t First, int64_t Last, int64_t Length);
  // The window a .. a + Length - 1, which lies within First..Last.
  double Whole(int64_t a) const { return tail_[size_t(a - first_)] + head_[size_t(a - first_ + length_ - 1)]; }
  // The window a..b cut to First..Last; 0 when nothing is left. A window
  // that starts at First, ends at Last or is Length long takes one or two
  // terms, a longer one the whole blocks between as well; a shorter one
  // inside a block is summed over its values.
  double Sum(int64_t a, int64_t b) const;

 private:
  const double* values_ = nullptr;
  int64_t first_ = 1, last_ = 0, length_ = 1;
  // head_: a block from its start to the position; tail_: from the position
  // to the block's end, but 0 where the position starts its block (a whole
  // window there is the block's head).
  std::vector<double> head_, tail_;
};

// Sums over a window of Length rows that moves on by one row at a time, each
// row a vector of Width values. Add(r, from, sums) sets sums[e] := from[e] +
// row r's value e for e = 0 .. Width - 1 (from may be sums itself); it is
// asked only for rows of the window being formed, so the rows may come from
// a ring that holds the window's traces. A row the caller has no values for
// (beyond a profile's end) adds 0.
class TSlidingRowSums {
 public:
  // The first window is FirstRow .. FirstRow + Length - 1. False when the
  // memory for the sums cannot be had.
  bool Start(int64_t FirstRow, int64_t Length, size_t Width);
  // The sums of the next window (of the first one on the first call).
  template <class AddRow>
  const double* Next(AddRow&& Add);

 private:
  double* Row(std::vector<double>& v, int64_t k) { return v.data() + size_t(k) * width_; }
  template <class AddRow>
  void Tails(int64_t Start, AddRow& Add);
  template <class AddRow>
  void Take(int64_t r, AddRow& Add);
  const double* Combine();

  int64_t first_ = 0, length_ = 1, block_ = 1, ring_ = 1, a_ = 0, b_ = 0;
  int64_t blockA_ = 0, blockB_ = 0;  // blocks of the window's first and last rows
  size_t width_ = 0;
  bool started_ = false;
  // tails_[j]: row start + j to the end of the first row's block; totals_:
  // whole blocks, a ring; head_: the last row's block up to that row.
  std::vector<double> tails_, totals_, head_, spare_, zeros_, out_;
};

template <class AddRow>
void TSlidingRowSums::Tails(int64_t Start, AddRow& Add) {
  // From the block's last row back, each the one behind it plus its row.
  for (int64_t j = block_ - 1; j >= 0; --j)
    Add(Start + j, j == block_ - 1 ? zeros_.data() : Row(tails_, j + 1), Row(tails_, j));
}

template <class AddRow>
void TSlidingRowSums::Take(int64_t r, AddRow& Add) {
  const int64_t k = (r - first_) / block_;
  if (k != blockB_) {
    // The last row's block is complete: it joins the whole blocks, and the
    // next one starts.
    std::swap(head_, spare_);
    if (block_ < length_) std::copy(spare_.begin(), spare_.end(), Row(totals_, blockB_ % ring_));
    blockB_ = k;
    Add(r, zeros_.data(), head_.data());
  } else {
    Add(r, head_.data(), head_.data());
  }
}

template <class AddRow>
const double* TSlidingRowSums::Next(AddRow&& Add) {
  if (!started_) {
    started_ = true;
    a_ = first_;
    b_ = first_ + length_ - 1;
    blockA_ = blockB_ = 0;
    Tails(first_, Add);
    for (int64_t r = first_ + block_; r <= b_; ++r) Take(r, Add);
  } else {
    ++a_;
    ++b_;
    if ((a_ - first_) % block_ == 0) {
      ++blockA_;
      Tails(a_, Add);
    }
    Take(b_, Add);
  }
  return Combine();
}
