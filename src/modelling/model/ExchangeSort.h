#pragma once
// The exchange sort the model routines order by: for a = 0 .. n-2 and
// b = a+1 .. n-1, items a and b change places when key[b] < key[a]. Ties end
// in an order of their own (neither kept nor reversed), and callers depend on
// it: coincident layer boundaries are passed in that order.
//
// ExchangeSorter gives the identical order in O(n log n): the keys end sorted,
// and the final order of each run of equal keys follows from where the smaller
// keys stand in the input (see the .cpp). Keys holding NaN fall back to the
// double loop, since NaN never compares less.
#include <cstdint>
#include <vector>

class ExchangeSorter {
 public:
  // order[i] := the input index of the item that ends at position i (n items).
  void Order(const float* keys, int n, int* order);
  // For each distinct key, ascending: the input index of the item of that key
  // that the exchange sort puts first. This is the survivor when equal keys
  // are dropped after the sort; it costs O(n log n) even when the keys repeat
  // in long regular runs, where the full order would not.
  void FirstOfEachKey(const double* keys, int n, std::vector<int>& firsts);

 private:
  std::vector<int> byKey_, counts_, tree_, run_;
  std::vector<int> turns_;  // per run step: the turn (>= 0) or -1 for a taken-in item
};

// The double loop itself, for the fallback and as the reference of the tests.
void ExchangeSortOrderLiteral(const float* keys, int n, int* order);
void ExchangeSortOrderLiteral(const double* keys, int n, int* order);
