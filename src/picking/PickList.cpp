/*
 * Edits, sorts and renumbers pick lists held as a block of records plus a separate count. The two
 * may disagree, so the operations first cut the count with PicksHeld or, when appending, grow the
 * block to fit. Traces and distances are converted into each other either on the equidistant grid
 * of the profile or, with trace header distances, through the table of trace positions. The sorts
 * share one stable routine and differ just in their key.
 */
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "picking/PickList.h"
#include "picking/TraceNearestPosition.h"
#include "platform/Numbers.h"
#include "state/DisplaySettings.h"
#include "state/GlobalSettings.h"
#include "state/LayerCodes.h"
#include "state/PickUiState.h"
#include "state/ProfileState.h"
#include "state/TraceLookupState.h"

namespace {

// Rounds halves to even; values no int32 holds (NaN included) give 0.
int32_t RoundToTrace(double v) {
  // Under the default rounding mode 2.5 gives 2 and 3.5 gives 4.
  const double r = std::nearbyint(v);
  // Written as a negated range test because comparisons with NaN are false; converting such a
  // value to int32 would be undefined.
  if (!(r >= -2147483648.0 && r <= 2147483647.0)) return 0;
  return int32_t(r);
}

// NaN sorts behind every number, so a damaged value cannot upset the sort.
bool KeyLess(double a, double b) {
  // This test must come first: two NaN keys then count as equal, which the strict ordering of the
  // sort requires.
  if (std::isnan(a)) return false;
  if (std::isnan(b)) return true;
  return a < b;
}
// Integer keys take this overload, chosen by the return type of the key function, and are compared
// exactly without passing through double.
bool KeyLess(long long a, long long b) { return a < b; }

// Sorts picks 1..Count by Key. Equal keys keep their list order, which the
// shell sort of old did not promise but no caller minds.
template <typename KeyOf>
void SortByKey(int32_t Count, TPickList& List, KeyOf keyOf) {
  const int32_t n = PicksHeld(Count, List);
  if (n < 2) return;
  // Sorts the first n records; any spare ones behind the count stay where they are.
  std::stable_sort(List.Picks.begin(), List.Picks.begin() + n,
                   [&keyOf](const TPickRecord& a, const TPickRecord& b) { return KeyLess(keyOf(a), keyOf(b)); });
}

}  // namespace

int32_t PicksHeld(int32_t Count, const TPickList& List) {
  // Negative counts must go before the cast below, which would turn them into huge sizes.
  if (Count <= 0) return 0;
  return int32_t(std::min<size_t>(size_t(Count), List.Picks.size()));
}

bool AppendPick(int32_t& Count, TPickList& List, const TPickRecord& Pick) {
  if (Count < 0) Count = 0;
  if (Count >= kMaxPicks) return false;
  // Grows the block only when it is too short. With Count 3 and a block of 5, the spare fourth
  // record is overwritten and the block keeps its size.
  if (List.Picks.size() <= size_t(Count)) List.Picks.resize(size_t(Count) + 1);
  List.Picks[size_t(Count)] = Pick;
  ++Count;
  return true;
}

void RemovePickRange(int32_t& Count, TPickList& List, int32_t First, int32_t Last) {
  // Cutting Count to the block first keeps the erase below inside the vector.
  Count = PicksHeld(Count, List);
  First = std::max(First, 1);
  Last = std::min(Last, Count);
  if (Last < First) return;
  // Positions are 1-based and the end iterator is exclusive: First 3 and Last 5 erase indices 2 to
  // 4, and a Count of 10 becomes 7.
  List.Picks.erase(List.Picks.begin() + (First - 1), List.Picks.begin() + Last);
  Count -= Last - First + 1;
}

// A position outside 1..Count leaves an empty range after the cuts, so nothing is removed.
void RemovePickAt(int32_t& Count, TPickList& List, int32_t n) { RemovePickRange(Count, List, n, n); }

void ShrinkPickBlock(int32_t Count, TPickList& List) {
  List.Picks.resize(size_t(PicksHeld(Count, List)));
  List.Picks.shrink_to_fit();
}

int32_t ExpectedTraceOfDistance(double Distance) {
  if (Profile.TraceIncrement <= 0) return 0;
  // With ProfileStart 10 and TraceIncrement 0.5, distance 12 gives 4 + 1 = trace 5; 11.25 lies
  // halfway at 2.5 and goes to trace 3.
  return RoundToTrace((Distance - Profile.ProfileStart) / double(Profile.TraceIncrement)) + 1;
}

double EquidistantTraceDistance(int32_t Trace) {
  // Inverse of ExpectedTraceOfDistance for grid positions: trace 5 gives 4 * 0.5 + 10 = 12.
  return double(Trace - 1) * double(Profile.TraceIncrement) + Profile.ProfileStart;
}

TColorValue LayerColorOfCode(int32_t Code) {
  int32_t index = Code % 100;
  // Code 205 takes entry 5, while 300 and the negative code -7 both take entry 100, so the index
  // stays within 1..100.
  if (index <= 0) index = 100;
  return LayerCodes.LayerColors[size_t(index)];
}

void CopyPicksOfComponent(const TPickList& SourceList, TPickList& DestList, int32_t SourceCount, int32_t& DestCount,
                          int32_t First, int32_t Last, int32_t ComponentCount, int32_t Component) {
  // The destination is emptied before the source is read, so the two must be different lists.
  DestCount = 0;
  DestList.Picks.clear();
  if (ComponentCount < 1) return;
  First = std::max(First, 1);
  Last = std::min(Last, PicksHeld(SourceCount, SourceList));
  // Component counts from 0: with 3 components, component 1 takes traces 2, 5, 8 and so on. The
  // 64-bit subtraction cannot overflow for the smallest trace number.
  for (int32_t j = First; j <= Last; ++j) {
    const TPickRecord& p = SourceList.Pick(j);
    // The remainder keeps the sign of the dividend, so trace 0 never matches.
    if ((int64_t(p.TraceNumber) - 1) % ComponentCount == Component) AppendPick(DestCount, DestList, p);
  }
}

void SetAllPickCodes(int32_t Count, TPickList& List, int32_t Code) {
  const int32_t n = PicksHeld(Count, List);
  for (int32_t j = 1; j <= n; ++j) List.Pick(j).Code = Code;
}

void ChangePickCode(int32_t Count, TPickList& List, int32_t OldCode, int32_t NewCode) {
  if (!GlobalSettings.PickUseCode) return;
  const int32_t n = PicksHeld(Count, List);
  for (int32_t j = 1; j <= n; ++j)
    if (List.Pick(j).Code == OldCode) List.Pick(j).Code = NewCode;
}

bool PickTraceNumbersAgree(int32_t Count, const TPickList& List) {
  // Trace header distances need not follow the equidistant grid, so there is nothing to compare
  // with and the list counts as agreeing.
  if (Plot.UseTraceHeaderDistances) return true;
  const int32_t n = PicksHeld(Count, List);
  for (int32_t j = 1; j <= n; ++j)
    if (List.Pick(j).TraceNumber != ExpectedTraceOfDistance(List.Pick(j).Distance)) return false;
  return true;
}

void UpdatePickTraceNumbers(int32_t Count, TPickList& List) {
  const int32_t n = PicksHeld(Count, List);
  if (n == 0) return;
  if (Plot.UseTraceHeaderDistances) {
    // Built once from the position table and used for all picks of the loop.
    const TraceNearestPosition nearest(TraceLookup.TracePositionTable);
    for (int32_t j = 1; j <= n; ++j) List.Pick(j).TraceNumber = nearest.Trace(float(List.Pick(j).Distance));
    return;
  }
  // Without this return ExpectedTraceOfDistance would give 0 and wipe every trace number in the
  // list.
  if (Profile.TraceIncrement <= 0) return;
  for (int32_t j = 1; j <= n; ++j) List.Pick(j).TraceNumber = ExpectedTraceOfDistance(List.Pick(j).Distance);
}

void UpdatePickDistances(int32_t Count, TPickList& List) {
  const int32_t n = PicksHeld(Count, List);
  const std::vector<float>& table = TraceLookup.TracePositionTable;
  for (int32_t j = 1; j <= n; ++j) {
    TPickRecord& p = List.Pick(j);
    if (Plot.UseTraceHeaderDistances) {
      // A trace outside the profile or the table keeps its old distance; the size test guards the
      // read when the table is shorter than the profile.
      if (p.TraceNumber >= 1 && p.TraceNumber <= Profile.NumberOfTraces && size_t(p.TraceNumber) <= table.size())
        p.Distance = table[size_t(p.TraceNumber - 1)];
    } else {
      p.Distance = EquidistantTraceDistance(p.TraceNumber);
    }
  }
}

void SortPicks(bool Always, int32_t Count, TPickList& List) {
  // Returning here keeps the list order of difference picks unless the caller insists.
  if (!Always && PickUi.DifferencePick) return;
  SortByKey(Count, List, [](const TPickRecord& p) { return (long long)(p.TraceNumber); });
}

void SortPicksByDistance(int32_t Count, TPickList& List) {
  SortByKey(Count, List, [](const TPickRecord& p) { return p.Distance; });
}

void SortPicksByCode(bool Always, int32_t Count, TPickList& List) {
  // Difference picks are grouped by code alone; the stable sort keeps their order within each
  // code.
  if (!Always && PickUi.DifferencePick) {
    SortByKey(Count, List, [](const TPickRecord& p) { return (long long)(p.Code); });
    return;
  }
  SortByKey(Count, List, [](const TPickRecord& p) {
    // Packs both keys into one number. Adding 2^31 moves the trace number into 0..2^32-1, so it
    // never spills into the code part: code 1 with the largest trace gives 8589934591, just below
    // 8589934592 for code 2 with the smallest.
    return (long long)(p.Code) * 4294967296LL + (int64_t(p.TraceNumber) + 2147483648LL);
  });
}

// Exchanges coordinates only; trace, distance and code stay, and a second call restores the list.
void ExchangePickSourceReceiver(int32_t Count, TPickList& List) {
  const int32_t n = PicksHeld(Count, List);
  for (int32_t j = 1; j <= n; ++j) {
    TPickRecord& p = List.Pick(j);
    std::swap(p.ShotX, p.ReceiverX);
    std::swap(p.ShotY, p.ReceiverY);
    std::swap(p.ShotZ, p.ReceiverZ);
  }
}
