#include "modelling/RayRunServices.h"

#include <algorithm>

namespace {
RayRunServices defaultRayServices;
RayRunServices* currentRayServices = &defaultRayServices;
}  // namespace

RayRunServices& CurrentRayRunServices() { return *currentRayServices; }

RayRunServices* SetRayRunServices(RayRunServices* services) {
  RayRunServices* previous = currentRayServices;
  currentRayServices = services ? services : &defaultRayServices;
  return previous;
}

void RayRunServices::SortPicksByShotPosition(TPickList& picks, int32_t& count, bool renumberShots, bool useZ,
                                             bool useCodes) {
  SortRayPicksByShotPosition(picks, count, renumberShots, useZ, useCodes);
}

void SortRayPicksByShotPosition(TPickList& picks, int32_t& count, bool renumberShots, bool useZ, bool useCodes) {
  if (count <= 0) return;
  count = std::min<int32_t>(count, int32_t(picks.Picks.size()));
  auto second = [useZ](const TPickRecord& p) { return useZ ? p.ShotZ : p.ShotY; };
  // Stable: the picks of one shot keep their receiver order.
  std::stable_sort(picks.Picks.begin(), picks.Picks.begin() + count,
                   [&](const TPickRecord& a, const TPickRecord& b) {
                     if (a.ShotX != b.ShotX) return a.ShotX < b.ShotX;
                     if (second(a) != second(b)) return second(a) < second(b);
                     return useCodes && a.Code < b.Code;
                   });
  int32_t kept = 0, shot = 0;
  for (int32_t i = 0; i < count; ++i) {
    const TPickRecord& p = picks.Picks[size_t(i)];
    if (kept > 0) {
      const TPickRecord& q = picks.Picks[size_t(kept - 1)];
      if (p.ReceiverX == q.ReceiverX && p.ReceiverY == q.ReceiverY && p.ReceiverZ == q.ReceiverZ && p.Time == q.Time)
        continue;
    }
    const bool newPosition = kept == 0 || p.ShotX != picks.Picks[size_t(kept - 1)].ShotX ||
                             second(p) != second(picks.Picks[size_t(kept - 1)]);
    if (newPosition) ++shot;
    picks.Picks[size_t(kept)] = p;
    if (renumberShots) picks.Picks[size_t(kept)].Tag = shot;
    ++kept;
  }
  count = kept;
  picks.Picks.resize(size_t(kept));
}
