#pragma once
// The plain operations on a pick list: they neither draw nor touch files.
// Every operation takes the list with its count; positions are 1-based.
#include <cstdint>

#include "state/PickState.h"

// The number of picks a list really holds of Count (0 for a negative count,
// never more than its block): what reading operations walk.
int32_t PicksHeld(int32_t Count, const TPickList& List);
// Appends Pick as pick Count + 1 (the block grows as needed); false, with
// nothing changed, when Count is at the capacity.
bool AppendPick(int32_t& Count, TPickList& List, const TPickRecord& Pick);
// Removes pick n (1 <= n <= Count); the picks behind it move up.
void RemovePickAt(int32_t& Count, TPickList& List, int32_t n);
// Removes picks First..Last (cut to 1..Count).
void RemovePickRange(int32_t& Count, TPickList& List, int32_t First, int32_t Last);
// The block holds exactly Count picks afterwards.
void ShrinkPickBlock(int32_t Count, TPickList& List);

// Trace of a distance on the equidistant grid: round((d - ProfileStart) /
// TraceIncrement) + 1, halves to even; 0 when TraceIncrement <= 0.
int32_t ExpectedTraceOfDistance(double Distance);
// Distance of trace k on the equidistant grid.
double EquidistantTraceDistance(int32_t Trace);
// Layer colour of a code: LayerColors[code mod 100], entry 100 for a
// remainder of 0 or below.
TColorValue LayerColorOfCode(int32_t Code);

void CopyPicksOfComponent(const TPickList& SourceList, TPickList& DestList, int32_t SourceCount, int32_t& DestCount,
                          int32_t First, int32_t Last, int32_t ComponentCount, int32_t Component);
void SetAllPickCodes(int32_t Count, TPickList& List, int32_t Code);
// Only while PickUseCode is set.
void ChangePickCode(int32_t Count, TPickList& List, int32_t OldCode, int32_t NewCode);
bool PickTraceNumbersAgree(int32_t Count, const TPickList& List);
void UpdatePickTraceNumbers(int32_t Count, TPickList& List);
void UpdatePickDistances(int32_t Count, TPickList& List);
// By trace number; without Always a list of the difference-pick mode stays as it is.
void SortPicks(bool Always, int32_t Count, TPickList& List);
void SortPicksByDistance(int32_t Count, TPickList& List);
// By code, and by trace number within a code (see SortPicks for Always).
void SortPicksByCode(bool Always, int32_t Count, TPickList& List);
void ExchangePickSourceReceiver(int32_t Count, TPickList& List);
