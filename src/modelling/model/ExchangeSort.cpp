#include <algorithm>
#include <bit>
#include <cstdint>
#include <cmath>
#include <memory>
#include <utility>

#include "modelling/model/ExchangeSort.h"

// Why the fast order is the same: pass a puts the first occurrence of the
// smallest remaining key at a, and every strict running minimum met on the way
// moves to the place of the next one. An item of key v therefore moves only
// through items of keys <= v, so the order of the v items depends on the keys
// below v alone and on where they stand: the items of key v, seen among the
// s smaller items, keep their places unless a pass starts on one of them;
// then the run of v items that begins there turns by one (its first item goes
// behind the others) and the run moves one place on, taking in a v item that
// it meets. Passes stop mattering for v after the s smaller items are placed.

namespace {

template <class Key>
void LiteralOrder(const Key* keys, int n, int* order) {
  std::vector<Key> k(keys, keys + n);
  for (int i = 0; i < n; ++i) order[i] = i;
  for (int a = 0; a + 1 < n; ++a)
    for (int b = a + 1; b < n; ++b)
      if (k[b] < k[a]) {
        std::swap(k[a], k[b]);
        std::swap(order[a], order[b]);
      }
}

template <class Key>
bool HoldsNan(const Key* keys, int n) {
  for (int i = 0; i < n; ++i)
    if (std::isnan(keys[i])) return true;
  return false;
}

// Walks the groups of equal keys in ascending order. The run of a group comes
// to onGroup as steps: Take(j) adds group item j to the run's end, Turn(t)
// moves the run's first t items behind the others; then End(start, group,
// size, untouched), where `group` lists the items in input order and items
// untouched .. size-1, never taken into the run, follow it in input order.
template <class Key, class OnGroup>
void WalkEqualKeys(const Key* keys, int n, std::vector<int>& byKey, std::vector<int>& counts,
                   std::vector<int>& tree, OnGroup&& onGroup) {
  // Key and index side by side: ties in input order without reaching into
  // the keys at random, which is what large inputs pay for.
  struct KeyIndex {
    Key key;
    int index;
  };
  // Filled at once below: no zeroing of a large block first.
  const std::unique_ptr<KeyIndex[]> sorted(new KeyIndex[size_t(n)]);
  for (int i = 0; i < n; ++i) sorted[size_t(i)] = {keys[i], i};
  std::sort(sorted.get(), sorted.get() + n, [](const KeyIndex& a, const KeyIndex& b) {
    return a.key < b.key || (!(b.key < a.key) && a.index < b.index);
  });
  byKey.resize(size_t(n));
  for (int i = 0; i < n; ++i) byKey[size_t(i)] = sorted[size_t(i)].index;

  // counts[j]: items of a smaller key standing before group item j, for the
  // group at hand only.
  // Placed positions as bits, with a Fenwick tree over blocks of 1,024: a
  // count touches one short tree walk and at most 16 words, all in cache.
  const int blocks = (n >> 10) + 1;
  tree.assign(size_t(blocks) + 1, 0);
  std::vector<uint64_t> bits(size_t(n >> 6) + 1, 0);
  auto countBefore = [&tree, &bits](int pos) {
    int sum = 0;
    for (int i = pos >> 10; i > 0; i -= i & -i) sum += tree[size_t(i)];
    for (int w = (pos >> 10) << 4; w < (pos >> 6); ++w) sum += std::popcount(bits[size_t(w)]);
    return sum + std::popcount(bits[size_t(pos >> 6)] & ((uint64_t(1) << (pos & 63)) - 1));
  };
  auto insert = [&tree, &bits, blocks](int pos) {
    bits[size_t(pos >> 6)] |= uint64_t(1) << (pos & 63);
    for (int i = (pos >> 10) + 1; i <= blocks; i += i & -i) ++tree[size_t(i)];
  };

  int start = 0;
  while (start < n) {
    int end = start + 1;
    while (end < n && !(sorted[size_t(start)].key < sorted[size_t(end)].key)) ++end;
    const int size = end - start;
    const int* group = byKey.data() + start;  // in input order
    int untouched = 0;
    auto take = [&onGroup](int j, int& length) {
      onGroup.Take(j);
      ++length;
    };
    if (size > 1) {
      if (counts.size() < size_t(size)) counts.resize(size_t(size));
      for (int j = 0; j < size; ++j) counts[size_t(j)] = countBefore(group[j]);
      // Item j of the group stands at counts[j] + j among the items of keys
      // up to this one; `start` smaller items are placed by passes 0 .. start-1.
      auto place = [&counts](int j) { return counts[size_t(j)] + j; };
      const int smaller = start;
      int length = 0;
      if (place(0) < smaller) {
        int a = place(0);
        while (untouched < size && place(untouched) == a + length) take(untouched++, length);
        while (a < smaller) {
          const int absorbAfter = untouched < size ? place(untouched) - length - 1 : smaller;
          const int last = std::min(absorbAfter, smaller - 1);
          onGroup.Turn((last - a + 1) % length);
          a = last + 1;
          if (last == absorbAfter)
            while (untouched < size && place(untouched) == a + length) take(untouched++, length);
        }
      }
    }
    onGroup.End(start, group, size, untouched);
    for (int j = 0; j < size; ++j) insert(group[j]);
    start = end;
  }
}

}  // namespace

void ExchangeSortOrderLiteral(const float* keys, int n, int* order) { LiteralOrder(keys, n, order); }
void ExchangeSortOrderLiteral(const double* keys, int n, int* order) { LiteralOrder(keys, n, order); }

void ExchangeSorter::Order(const float* keys, int n, int* order) {
  if (HoldsNan(keys, n)) {
    LiteralOrder(keys, n, order);
    return;
  }
  // The run is kept as it stands; fine for the short groups of boundary lists.
  struct {
    std::vector<int>& run;
    int* order;
    void Take(int j) { run.push_back(j); }
    void Turn(int t) { std::rotate(run.begin(), run.begin() + t, run.end()); }
    void End(int start, const int* g, int size, int untouched) {
      int out = start;
      for (int j : run) order[out++] = g[j];
      for (int j = untouched; j < size; ++j) order[out++] = g[j];
      run.clear();
    }
  } builder{run_, order};
  WalkEqualKeys(keys, n, byKey_, counts_, tree_, builder);
}

void ExchangeSorter::FirstOfEachKey(const double* keys, int n, std::vector<int>& firsts) {
  firsts.clear();
  if (HoldsNan(keys, n)) {
    std::vector<int> order(static_cast<size_t>(n));
    LiteralOrder(keys, n, order.data());
    for (int i = 0; i < n; ++i)
      if (i == 0 || keys[order[size_t(i - 1)]] < keys[order[size_t(i)]]) firsts.push_back(order[size_t(i)]);
    return;
  }
  // Only the front of the run is wanted: the steps are recorded and walked
  // back from position 0 at the end, O(steps) instead of turning the run.
  struct {
    std::vector<int>& steps;
    std::vector<int>& firsts;
    void Take(int) { steps.push_back(-1); }
    void Turn(int t) { steps.push_back(t); }
    void End(int, const int* g, int, int) {
      if (steps.empty()) {
        firsts.push_back(g[0]);
        return;
      }
      int length = 0;
      for (int s : steps) length += s < 0;
      int p = 0;  // position in the run, walking back through the steps
      for (size_t k = steps.size(); k-- > 0;) {
        const int s = steps[k];
        if (s < 0) {
          --length;
          if (p == length) break;  // item `length` of the run, taken in here
        } else {
          p = (p + s) % length;
        }
      }
      // Items are taken in group order, so the run's item number is its group index.
      firsts.push_back(g[p]);
      steps.clear();
    }
  } front{turns_, firsts};
  WalkEqualKeys(keys, n, byKey_, counts_, tree_, front);
}
