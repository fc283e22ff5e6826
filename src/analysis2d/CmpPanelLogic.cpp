/*
 * Works out the numbers, lists and text lines behind the CMP panel without touching a widget. The
 * range functions change the caller's First and Last in place, and the results feed ensemble
 * extraction and the tick lists. Tick lists are vectors in which entry i stands for ensemble i +
 * 1, and they go to disk as one byte per entry. Most functions depend on their arguments alone;
 * the two shot functions at the end work through the shared lists of CmpGeometry, so they need the
 * geometry arrays to be allocated first.
 */
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "analysis2d/CmpPanelLogic.h"
#include "core/ReplacingFile.h"
#include "platform/ScientificText.h"
#include "state/CmpGeometryState.h"
#include "state/ProfileState.h"
#include "velocity/CmpSorting.h"

int32_t EffectiveEnsembleIncrement(int32_t Increment) { return Increment < 1 ? 1 : Increment; }

bool ClampEnsembleRange(int32_t& First, int32_t& Last, int32_t KindMin, int32_t KindMax) {
  bool changed = false;
  if (First < KindMin) {
    First = KindMin;
    changed = true;
  }
  if (Last > KindMax) {
    Last = KindMax;
    changed = true;
  }
  return changed;
}

void StepEnsembleRange(int32_t& First, int32_t& Last, int32_t Increment, bool Forward, int32_t KindMin,
                       int32_t KindMax) {
  // Both ends move by the same amount, so the width of the range is kept until an end meets a
  // limit. With 1..10, increment 10 and limits 1..15, a forward step gives 11..20 and the clamp
  // then makes it 11..15.
  const int32_t step = Forward ? Increment : -Increment;
  First += step;
  Last += step;
  for (int32_t* v : {&First, &Last}) {
    if (*v < KindMin) *v = KindMin;
    if (*v > KindMax) *v = KindMax;
  }
}

std::vector<int32_t> ChosenEnsembles(int32_t First, int32_t Last, int32_t Increment, bool FromList,
                                     const std::vector<bool>& Ticked) {
  std::vector<int32_t> out;
  if (FromList) {
    for (size_t i = 0; i < Ticked.size(); ++i)
      if (Ticked[i]) out.push_back(int32_t(i) + 1);
    return out;
  }
  // The counter is 64 bits wide so that adding the step near the top of the int32 range passes
  // Last and ends the loop instead of overflowing.
  const int64_t step = EffectiveEnsembleIncrement(Increment);
  for (int64_t e = First; e <= Last; e += step) out.push_back(int32_t(e));
  return out;
}

int32_t EnsembleAxisLabelStep(int32_t TextHeight, double TraceIncrement, double XUnitsPerPixel) {
  // The comparisons are written negated so that a NaN is also caught here and does not reach the
  // division.
  if (!(TraceIncrement > 0) || !(XUnitsPerPixel > 0)) return 1;
  const double perTrace = TraceIncrement / XUnitsPerPixel;
  const double need = double(TextHeight - 1);
  // Example: text height 13, trace increment 1 and 0.25 units per pixel give 4 pixels per trace
  // and a need of 12 pixels, so j = ceil(12 / 4) = 3.
  int64_t j = std::max<int64_t>(1, int64_t(std::ceil(need / perTrace)));
  // The closed form may miss by one through rounding; the comparison decides.
  while (j > 1 && need <= double(j - 1) * perTrace) --j;
  while (need > double(j) * perTrace) ++j;
  return int32_t(std::min<int64_t>(j, INT32_MAX));
}

std::string EnsembleListFilePrefix(TCmpSortKind Kind) {
  switch (Kind) {
    case TCmpSortKind::CMP: return "CMP_";
    case TCmpSortKind::Shot: return "SHOT_";
    case TCmpSortKind::Receiver: return "RECEIVER_";
    case TCmpSortKind::Offset: return "OFFSET_";
    case TCmpSortKind::None: break;
  }
  return "";
}

std::string EnsembleListFileName(const std::string& ProjectDirectory, TCmpSortKind Kind) {
  return (std::filesystem::path(ProjectDirectory) / (EnsembleListFilePrefix(Kind) + "Ensemble.list")).string();
}

std::string EnsembleListCaption(TCmpSortKind Kind, int32_t Number) {
  const char* word = Kind == TCmpSortKind::CMP        ? "CMP "
                     : Kind == TCmpSortKind::Shot     ? "shot "
                     : Kind == TCmpSortKind::Receiver ? "receiver "
                                                      : "offset ";
  return word + std::to_string(Number);
}

std::vector<bool> TakeOverEnsembleList(int32_t Count, int32_t First, int32_t Last, int32_t Increment) {
  std::vector<bool> ticked(size_t(std::max(Count, 0)), false);
  const int32_t step = EffectiveEnsembleIncrement(Increment);
  for (int64_t n = First; n <= Last; ++n) {
    // Distances are counted from First, not from 1: First 2, Last 9 and increment 3 tick ensembles
    // 2, 5 and 8, that is entries 1, 4 and 7. Numbers outside 1..Count are passed over.
    if ((n - First) % step != 0) continue;
    if (n >= 1 && n <= Count) ticked[size_t(n - 1)] = true;
  }
  return ticked;
}

bool SaveEnsembleListFile(const std::string& FileName, const std::vector<bool>& Ticked) {
  std::string bytes(Ticked.size(), '\0');
  for (size_t i = 0; i < Ticked.size(); ++i) bytes[i] = Ticked[i] ? 1 : 0;
  return ReplaceFileQuietly(FileName, bytes);
}

bool LoadEnsembleListFile(const std::string& FileName, std::vector<bool>& Ticked) {
  std::ifstream in(FileName, std::ios::binary);
  if (!in) return false;
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // An empty file would leave the entries without a byte to repeat.
  if (bytes.empty()) return false;
  for (size_t i = 0; i < Ticked.size(); ++i) {
    // A file saved for a shorter list still fills a longer one: with 3 bytes, entries 3, 4 and so
    // on take byte 2. A byte other than 1 counts as not ticked.
    const char b = bytes[std::min(i, bytes.size() - 1)];
    Ticked[i] = b == 1;
  }
  return true;
}

std::string ShotGeometryLine(int32_t Trace, double Position, double ShotX, double ShotY, double ReceiverX,
                             double ReceiverY) {
  std::string line = std::to_string(Trace);
  for (double v : {Position, ShotX, ShotY, ReceiverX, ReceiverY}) {
    line += ' ';
    AppendScientificText(line, v, 15, 4);
  }
  return line;
}

TSketchBounds ComputeStandardGeometrySketchBounds(double FirstReceiver, double LastReceiver, double ShotStart,
                                                  double ReceiverOffset, double ShotOffset, bool GpsMode) {
  TSketchBounds b;
  b.XMin = std::min({FirstReceiver, LastReceiver, ShotStart});
  b.XMax = std::max({FirstReceiver, LastReceiver, ShotStart});
  b.YMin = std::min(ReceiverOffset, ShotOffset);
  b.YMax = std::max(ReceiverOffset, ShotOffset);
  if (GpsMode) {
    b.XMin = std::min(b.XMin, 0.0);
    b.XMax = std::max(b.XMax, 0.0);
    b.YMin = std::min(b.YMin, 0.0);
    b.YMax = std::max(b.YMax, 0.0);
  }
  // This comes after the GPS step, because adding the origin may already have given the range a
  // width. A single position 5 outside GPS mode becomes 4..6.
  if (b.XMax == b.XMin) {
    b.XMin -= 1;
    b.XMax += 1;
  }
  if (b.YMax == b.YMin) {
    b.YMin -= 1;
    b.YMax += 1;
  }
  return b;
}

int32_t TraceOfFieldRecord(const std::vector<int32_t>& FieldRecords, int32_t Record, bool FromEnd) {
  const int32_t n = int32_t(FieldRecords.size());
  if (FromEnd) {
    for (int32_t i = n; i >= 1; --i)
      if (FieldRecords[size_t(i - 1)] == Record) return i;
  } else {
    for (int32_t i = 1; i <= n; ++i)
      if (FieldRecords[size_t(i - 1)] == Record) return i;
  }
  return 0;
}

std::vector<int32_t> CmpCoverageCounts(const std::vector<int32_t>& CmpNumbers, int32_t TraceCount, int32_t MinCmp,
                                       int32_t MaxCmp) {
  // Sized by the CMP range, whatever the number of traces.
  std::vector<int32_t> counts(size_t(std::max<int64_t>(int64_t(MaxCmp) - MinCmp + 1, 0)), 0);
  // The shorter of the two lengths counts, so a TraceCount larger than the list does not read past
  // its end.
  const int32_t n = std::min<int32_t>(TraceCount, int32_t(CmpNumbers.size()));
  for (int32_t i = 0; i < n; ++i) {
    const int32_t c = CmpNumbers[size_t(i)];
    if (c >= MinCmp && c <= MaxCmp) ++counts[size_t(c - MinCmp)];
  }
  return counts;
}

std::vector<int32_t> CmpShotTraces(const TEnsembleTraceIndex& Index, int32_t Shot) {
  TEnsembleKind shot;
  shot.Shot = true;
  int32_t count = 0;
  Index.Collect(Shot, count);
  // Sorting works on the lists in CmpGeometry that Collect filled, so the result must be copied
  // out before the next shot is collected into them.
  SortEnsembleTraces(count, shot);
  const std::vector<int32_t>& traces = CmpGeometry.CMPGeometryArrays[0];
  return std::vector<int32_t>(traces.begin(), traces.begin() + std::min<ptrdiff_t>(count, ptrdiff_t(traces.size())));
}

std::vector<std::vector<int32_t>> CmpAllShotTraces() {
  const CmpGeometryState& g = CmpGeometry;
  if (!g.CMPGeometryAllocated) return {};
  TEnsembleKind shot;
  shot.Shot = true;
  // The index is built once and then serves the whole loop over the shots. Without an index count
  // the number of traces of the current profile is used.
  const TEnsembleTraceIndex index(g.CMPIndexCount > 0 ? g.CMPIndexCount : Profile.NumberOfTraces, shot);
  std::vector<std::vector<int32_t>> shots;
  for (int32_t s = 1; s <= g.LastShot; ++s) shots.push_back(CmpShotTraces(index, s));
  return shots;
}
