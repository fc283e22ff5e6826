#include "modelling/model/ExchangeSort.h"

#include <algorithm>
#include <cmath>

// Why the fast order is the same: pass a puts the first occurrence of the
// smallest remaining key at a, and every strict running minimum met on the way
// moves to the place of the next one. An item of key v therefore moves only
// through items of keys <= v, so the order of the v items depends on the keys
// below v alone and on where they stand: the items of key v, seen among the
// s smaller items, keep their places unless a pass starts on one of them;
// then the run of v items that begins there turns by one (its first item goes
// behind the others) and the run moves one place on, taking in a v item that
// it meets. Passes stop mattering for v after the s smaller items are placed.

void ExchangeSortOrderLiteral(const float* keys, int n, int* order) {
  std::vector<float> k(keys, keys + n);
  for (int i = 0; i < n; ++i) order[i] = i;
  for (int a = 0; a + 1 < n; ++a)
    for (int b = a + 1; b < n; ++b)
      if (k[b] < k[a]) {
        std::swap(k[a], k[b]);
        std::swap(order[a], order[b]);
      }
}

void ExchangeSorter::Order(const float* keys, int n, int* order) {
  for (int i = 0; i < n; ++i)
    if (std::isnan(keys[i])) {
      ExchangeSortOrderLiteral(keys, n, order);
      return;
    }
  byKey_.resize(size_t(n));
  for (int i = 0; i < n; ++i) byKey_[size_t(i)] = i;
  std::stable_sort(byKey_.begin(), byKey_.end(), [keys](int x, int y) { return keys[x] < keys[y]; });

  // counts_[i]: items of a smaller key standing before item i.
  counts_.assign(size_t(n), 0);
  tree_.assign(size_t(n) + 1, 0);
  auto countBefore = [this](int pos) {
    int sum = 0;
    for (int i = pos; i > 0; i -= i & -i) sum += tree_[size_t(i)];
    return sum;
  };
  auto insert = [this, n](int pos) {
    for (int i = pos + 1; i <= n; i += i & -i) ++tree_[size_t(i)];
  };

  int start = 0;
  while (start < n) {
    int end = start + 1;
    while (end < n && !(keys[byKey_[size_t(start)]] < keys[byKey_[size_t(end)]])) ++end;
    const int size = end - start;
    const int* group = byKey_.data() + start;  // in input order
    if (size == 1) {
      order[start] = group[0];
    } else {
      for (int j = 0; j < size; ++j) counts_[size_t(j)] = countBefore(group[j]);
      // Item j of the group stands at counts_[j] + j among the items of keys
      // up to this one; `start` smaller items are placed by passes 0 .. start-1.
      auto place = [this](int j) { return counts_[size_t(j)] + j; };
      const int smaller = start;
      run_.clear();
      int untouched = 0;
      if (place(0) < smaller) {
        int a = place(0);
        while (untouched < size && place(untouched) == a + int(run_.size())) run_.push_back(group[untouched++]);
        while (a < smaller) {
          const int length = int(run_.size());
          const int absorbAfter = untouched < size ? place(untouched) - length - 1 : smaller;
          const int last = std::min(absorbAfter, smaller - 1);
          const int turns = (last - a + 1) % length;
          std::rotate(run_.begin(), run_.begin() + turns, run_.end());
          a = last + 1;
          if (last == absorbAfter)
            while (untouched < size && place(untouched) == a + int(run_.size())) run_.push_back(group[untouched++]);
        }
      }
      int out = start;
      for (int id : run_) order[out++] = id;
      for (int j = untouched; j < size; ++j) order[out++] = group[j];
    }
    for (int j = 0; j < size; ++j) insert(group[j]);
    start = end;
  }
}
