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
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// Window sums of Values[First..Last] (the caller keeps the values while it
// asks), for windows of up to Length positions; blocks start at First.
class TWindowSums {
 public:
  void Build(const double* Values, int64_t First, int64_t Last, int64_t Length) {
    BuildAll<1>({this}, {Values}, First, Last, Length);
  }
  // Build of Count sums over the same positions at once: their additions go
  // side by side.
  template <size_t Count>
  static void BuildAll(const std::array<TWindowSums*, Count>& Sums, const std::array<const double*, Count>& Values,
                       int64_t First, int64_t Last, int64_t Length);
  // The window a .. a + Length - 1, which lies within First..Last.
  double Whole(int64_t a) const { return tail_[size_t(a - first_)] + head_[size_t(a - first_ + length_ - 1)]; }
  // The window a..b cut to First..Last; 0 when nothing is left. A window
  // that starts at First, ends at Last or is Length long takes one or two
  // terms, a longer one the whole blocks between as well; a shorter one
  // inside a block is summed over its values.
  double Sum(int64_t a, int64_t b) const {
    a = std::max(a, first_);
    b = std::min(b, last_);
    if (a > b) return 0;
    // The usual windows: whole ones, and those cut at either end within the
    // first or the last block.
    if (b - a + 1 == length_) return Whole(a);
    if (a == first_ && b - first_ < length_) return head_[size_t(b - first_)];
    if (b == last_ && a >= lastStart_) return a == lastStart_ ? head_[size_t(b - first_)] : tail_[size_t(a - first_)];
    return Across(a, b);
  }

 private:
  double Across(int64_t a, int64_t b) const;
  // Takes the positions and length and sizes the sums; returns the number of positions.
  int64_t Prepare(const double* Values, int64_t First, int64_t Last, int64_t Length);
  const double* values_ = nullptr;
  int64_t first_ = 1, last_ = 0, length_ = 1, lastStart_ = 1;  // lastStart_: of the last block
  // head_: a block from its start to the position; tail_: from the position
  // to the block's end, but 0 where the position starts its block (a whole
  // window there is the block's head).
  std::vector<double> head_, tail_;
};

template <size_t Count>
void TWindowSums::BuildAll(const std::array<TWindowSums*, Count>& Sums, const std::array<const double*, Count>& Values,
                           int64_t First, int64_t Last, int64_t Length) {
  int64_t n = 0;
  const double* v[Count];
  double *head[Count], *tail[Count];
  for (size_t c = 0; c < Count; ++c) {
    n = Sums[c]->Prepare(Values[c], First, Last, Length);
    v[c] = Values[c] + First;
    head[c] = Sums[c]->head_.data();
    tail[c] = Sums[c]->tail_.data();
  }
  const int64_t L = Sums[0]->length_;
  // A block's head and tail in one loop: chains of additions that do not
  // wait on each other.
  for (int64_t from = 0; from < n; from += L) {
    const int64_t to = std::min(from + L, n) - 1;
    double h[Count] = {}, t[Count] = {};
    for (int64_t q = 0; q <= to - from; ++q)
      for (size_t c = 0; c < Count; ++c) {
        head[c][from + q] = h[c] += v[c][from + q];
        tail[c][to - q] = t[c] += v[c][to - q];
      }
    for (size_t c = 0; c < Count; ++c) tail[c][from] = 0;
  }
}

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
