#pragma once
// The first trace shown at a CMP sort number, for the CMP-sorted display:
// one pass over CMPSortNumbers1 instead of a search per pick.
#include <cstdint>
#include <unordered_map>

class CmpTraceLookup {
 public:
  // Reads PickUi.CMPSortNumbers1 (at most NumberOfTraces entries).
  CmpTraceLookup();
  // The first trace (1-based) whose sort number is SortNumber; 0 when none.
  int32_t FirstTrace(int32_t SortNumber) const;

 private:
  std::unordered_map<int32_t, int32_t> first_;
};
