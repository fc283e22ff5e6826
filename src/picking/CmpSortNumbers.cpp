/*
 * Maps each sort number to its first trace at construction, so the lookup must be made again when
 * the numbers change.
 */
#include <algorithm>

#include "picking/CmpSortNumbers.h"
#include "state/PickUiState.h"
#include "state/ProfileState.h"

CmpTraceLookup::CmpTraceLookup() {
  const size_t n = std::min(PickUi.CMPSortNumbers1.size(), size_t(std::max(Profile.NumberOfTraces, 0)));
  first_.reserve(n);
  // try_emplace keeps the earlier entry: numbers 7, 7, 9 give traces 1 and 3.
  for (size_t i = 0; i < n; ++i) first_.try_emplace(PickUi.CMPSortNumbers1[i], int32_t(i) + 1);
}

int32_t CmpTraceLookup::FirstTrace(int32_t SortNumber) const {
  const auto it = first_.find(SortNumber);
  return it == first_.end() ? 0 : it->second;
}
