/*
 * Numbers the traces by shot, receiver, CMP and offset position, keeps the numbers in CmpGeometry
 * and an index file, and lists the traces of one ensemble. Loading takes the numbers from the file
 * or, when that is unusable, reads the trace headers and numbers anew. Collecting then copies
 * matching traces into the parallel columns of CMPGeometryArrays, and sorting reorders the first
 * Count rows of that shared list, so each collection overwrites the one before. Trace and ensemble
 * numbers start at 1, array positions at 0, and number 0 marks an unnumbered trace.
 */
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <numeric>
#include <vector>

#include "velocity/CmpSorting.h"
#include "core/FileNameRoutines.h"
#include "core/LongOperation.h"
#include "core/ReplacingFile.h"
#include "core/ScratchFile.h"
#include "core/TraceFile.h"
#include "platform/BinaryIO.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "platform/SystemInfo.h"
#include "state/CmpGeometryState.h"
#include "state/PickUiState.h"
#include "state/ProfileState.h"
#include "velocity/CmpGeometry.h"

namespace {

// Five int32 values per trace, behind a 4-byte count: three traces give 4 + 3 * 20 = 64 bytes.
constexpr int64_t kIndexRecordBytes = 20;

// Compares the extents of both axes; equal extents choose x. Only x is tested for emptiness, so y
// must hold values whenever x does.
bool SpreadsAlongY(const std::vector<double>& x, const std::vector<double>& y) {
  if (x.empty()) return false;
  const auto [x0, x1] = std::minmax_element(x.begin(), x.end());
  const auto [y0, y1] = std::minmax_element(y.begin(), y.end());
  return std::abs(*x1 - *x0) < std::abs(*y1 - *y0);
}

// The numbers of one kind. Each number's key is the smallest position along
// the line among the traces not numbered yet (the later trace on ties), and
// every such trace within Bin of the key (exactly equal with Exact) gets
// it; a negative Bin numbers nothing, as no trace lies within it. Sorting by position, later traces first on ties, makes the key the
// first unnumbered entry, and the traces within Bin follow it.
int32_t NumberPositions(const std::vector<double>& along, const std::vector<double>* x,
                        const std::vector<double>* y, bool Exact, double Bin, std::vector<int32_t>& numbers) {
  const size_t n = numbers.size();
  std::vector<uint32_t> order(n);
  std::iota(order.begin(), order.end(), 0u);
  std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
    return along[a] < along[b] || (along[a] == along[b] && a > b);
  });
  std::fill(numbers.begin(), numbers.end(), 0);
  // Written as a negated comparison so that a NaN bin also returns here, with every number at 0.
  if (!Exact && !(Bin >= 0)) return 0;
  // Widens the scan limit a little so that rounding does not end it before a trace exactly one bin
  // away; the distance test below still uses Bin itself.
  const double reach = Bin > 0 ? Bin * (1 + 1e-9) : 0;
  int32_t number = 0;
  size_t first = 0;
  while (true) {
    while (first < n && numbers[order[first]] != 0) ++first;
    if (first == n) break;
    const uint32_t key = order[first];
    // The positions are sorted, so once a key exceeds 1e20 the remaining entries do too, and they
    // keep number 0.
    if (!(along[key] <= 1e20)) break;  // no position below the keys' start value
    ++number;
    const double kx = x ? (*x)[key] : along[key], ky = y ? (*y)[key] : 0;
    // The bin reaches upward from its key: offsets 0, 4, 9, 13 with Bin 5 get 1, 1, 2, 2, as key 0
    // takes 4 and key 9 takes 13.
    for (size_t q = first; q < n && along[order[q]] <= along[key] + reach; ++q) {
      const uint32_t t = order[q];
      // Numbered traces can lie among unnumbered ones. With Bin 5, midpoints (0,0), (1,8), (2,0)
      // along x give the first and third number 1, while the second, about 8.06 away, later gets
      // 2.
      if (numbers[t] != 0) continue;
      const double tx = x ? (*x)[t] : along[t], ty = y ? (*y)[t] : 0;
      const bool within = Exact ? (tx == kx && ty == ky) : std::sqrt((tx - kx) * (tx - kx) + (ty - ky) * (ty - ky)) <= Bin;
      if (within) numbers[t] = number;
    }
  }
  return number;
}

}  // namespace

// Only the last three characters change, so "line.DAT" becomes "line.IN1"; a shorter name such as
// "AB" becomes "ABIN1".
std::string CMPIndexFileNameOf(const std::string& DataFileName) {
  if (DataFileName.size() < 3) return DataFileName + "IN1";
  return DataFileName.substr(0, DataFileName.size() - 3) + "IN1";
}

void CreateCMPSortingNumbers(bool& Error, bool WriteIndex, const std::string& IndexFileName) {
  CmpGeometryState& g = CmpGeometry;
  Error = false;
  g.FirstShot = g.FirstReceiver = g.FirstCMP = g.FirstOffset = 1;
  // First 1 with Last 0 describes an empty range, which stays in place for a kind that gets no
  // numbers.
  g.LastShot = g.LastReceiver = g.LastCMP = g.LastOffset = 0;
  Flags.CancelFlag = false;
  const size_t n = std::min(size_t(std::max(Profile.NumberOfTraces, 0)), g.CMPShotX.size());
  for (auto* a : {&g.CMPSortNumbers2, &g.CMPSortNumbers3, &g.CMPSortNumbers4, &g.CMPSortNumbers5}) a->assign(n, 0);
  // Copies just the first n entries, so leftovers behind them cannot sway the choice of axis; each
  // geometry array must hold at least n values.
  auto head = [n](const std::vector<double>& v) { return std::vector<double>(v.begin(), v.begin() + long(n)); };
  const std::vector<double> sx = head(g.CMPShotX), sy = head(g.CMPShotY), rx = head(g.CMPReceiverX),
                            ry = head(g.CMPReceiverY), mx = head(g.CMPMidpointX), my = head(g.CMPMidpointY),
                            off = head(g.CMPOffsets);
  const bool shotsAlongY = SpreadsAlongY(sx, sy), receiversAlongY = SpreadsAlongY(rx, ry);
  g.LastShot = NumberPositions(shotsAlongY ? sy : sx, &sx, &sy, true, 0, g.CMPSortNumbers2);
  g.LastReceiver = NumberPositions(receiversAlongY ? ry : rx, &rx, &ry, true, 0, g.CMPSortNumbers3);
  // CMPs follow the axis chosen for the shots, not their own spread, so both kinds count along the
  // same axis.
  g.LastCMP = NumberPositions(shotsAlongY ? my : mx, &mx, &my, false, Profile.CMPBinSize, g.CMPSortNumbers4);
  g.LastOffset = NumberPositions(off, nullptr, nullptr, false, Profile.OffsetBinSize, g.CMPSortNumbers5);

  // One pass gives one number of each kind; the progress and Cancel follow
  // the passes, and a cancelled run keeps the numbers of the passes done.
  const int32_t traces = int32_t(n);
  // Up to 1000 traces report every 500, up to 10000 every 200, and more every 50; below 500 traces
  // the loop body does not run.
  const int32_t step = traces <= 1000 ? 500 : traces > 10000 ? 50 : 200;
  BeginLongOperation();
  StartStatusReport();
  AddStatusLine("CMP-sorting numbers are created");
  AddStatusLine("from nr. 1 to " + std::to_string(traces) + " - please wait");
  AddStatusLine("");
  AddStatusLine("");
  SetProgressBar(traces, step);
  int32_t passes = traces;
  for (int32_t j = step; j <= traces; j += step) {
    if (ReportProgress(j, step,
                       "processing trace no: " + std::to_string(j) + " of " + std::to_string(traces) + " ensembles",
                       Flags.CancelFlag)) {
      passes = j;
      break;
    }
  }
  // A cancel may also show up only here. Then passes still equals the trace count, no number
  // exceeds it and all are kept, but the index file is not written.
  const bool cancelled = !EndLongOperation();
  if (cancelled) {
    // Cancelling at 400 of 4000 traces clears the numbers above 400 and limits each Last value to
    // 400.
    for (auto* a : {&g.CMPSortNumbers2, &g.CMPSortNumbers3, &g.CMPSortNumbers4, &g.CMPSortNumbers5})
      for (int32_t& v : *a)
        if (v > passes) v = 0;
    for (int32_t* last : {&g.LastShot, &g.LastReceiver, &g.LastCMP, &g.LastOffset}) *last = std::min(*last, passes);
  } else if (WriteIndex) {
    WriteCMPIndexFile(IndexFileName);
  }
  Flags.CancelFlag = false;
}

void WriteCMPIndexFile(const std::string& IndexFileName) {
  const CmpGeometryState& g = CmpGeometry;
  const int32_t n = std::min<int32_t>(Profile.NumberOfTraces, int32_t(g.CMPSortNumbers2.size()));
  const std::filesystem::path path = DiskPathForWriting(IndexFileName);
  const std::optional<uint64_t> free = CurrentSystemInfo().freeSpace(path.parent_path());
  // An unknown amount of free space counts as too little. For 1000 traces the check asks for 21000
  // bytes, the records plus a reserve.
  if (CheckDiskSpaceOn() && (!free || *free < uint64_t(20) * uint64_t(std::max(n, 0)) + 1000)) {
    ShowErrorAbort("not enough space on disk for saving index file ");
    return;
  }
  std::vector<uint8_t> bytes(size_t(4 + kIndexRecordBytes * std::max(n, 0)));
  le::putI32(bytes.data(), 0, n);
  for (int32_t i = 1; i <= n; ++i) {
    uint8_t* r = bytes.data() + 4 + kIndexRecordBytes * (i - 1);
    const size_t k = size_t(i - 1);
    le::putI32(r, 0, i);
    le::putI32(r, 4, g.CMPSortNumbers2[k]);
    le::putI32(r, 8, g.CMPSortNumbers3[k]);
    le::putI32(r, 12, g.CMPSortNumbers4[k]);
    le::putI32(r, 16, g.CMPSortNumbers5[k]);
  }
  // The count is updated only after the replacement succeeds, so a failed write leaves
  // CMPIndexCount as it was.
  if (!ReplaceFileWith(IndexFileName, bytes.data(), bytes.size())) return;
  CmpGeometry.CMPIndexCount = n;
}

void LoadCMPIndexFile(std::string& IndexFileName, bool Rebuild) {
  IndexFileName = CMPIndexFileNameOf(Files.DataFileNames[1]);
  CmpGeometryState& g = CmpGeometry;
  bool rebuild = Rebuild;
  std::vector<uint8_t> bytes;
  int32_t n = 0;
  if (!rebuild) {
    RecordFile file;
    const int64_t size = file.Open(IndexFileName, 1, RecordFileMode::Read) ? file.SizeBytes() : -1;
    // The size is bounded before the buffer is allocated; a failed open gives -1 and so leads to a
    // rebuild.
    if (size >= 4 && size <= 4 + kIndexRecordBytes * int64_t(kMaxTracesPerConversion)) {
      bytes.resize(size_t(size));
      if (!file.ReadBlock(bytes.data(), size)) bytes.clear();
    }
    file.Close();
    if (bytes.size() >= 4) n = le::getI32(bytes.data(), 0);
    // A count that disagrees with the size or exceeds the data file is stale.
    rebuild = bytes.size() < 4 || n < 0 || int64_t(bytes.size()) != 4 + kIndexRecordBytes * int64_t(n) ||
              n > Profile.NumberOfTraces || size_t(n) > g.CMPSortNumbers2.size();
  }
  // The numbering needs current geometry, so the headers are read first. It fills the arrays and
  // writes the file itself, hence the return without parsing any bytes.
  if (rebuild) {
    bool error = false;
    ReadGeometryFromTraceHeaders(error);
    if (!error) {
      CreateCMPSortingNumbers(error, true, IndexFileName);
      ShowInformation("index file has been automatically defined");
    }
    return;
  }
  g.FirstShot = g.FirstReceiver = g.FirstCMP = g.FirstOffset = 1;
  g.LastShot = g.LastReceiver = g.LastCMP = g.LastOffset = 0;
  // Records are placed by their position, not by the trace number stored in them. The file holds
  // no Last values, so they are regained as maxima.
  for (int32_t i = 1; i <= n; ++i) {
    const uint8_t* r = bytes.data() + 4 + kIndexRecordBytes * (i - 1);
    const size_t k = size_t(i - 1);
    g.CMPSortNumbers2[k] = le::getI32(r, 4);
    g.CMPSortNumbers3[k] = le::getI32(r, 8);
    g.CMPSortNumbers4[k] = le::getI32(r, 12);
    g.CMPSortNumbers5[k] = le::getI32(r, 16);
    g.LastShot = std::max(g.LastShot, g.CMPSortNumbers2[k]);
    g.LastReceiver = std::max(g.LastReceiver, g.CMPSortNumbers3[k]);
    g.LastCMP = std::max(g.LastCMP, g.CMPSortNumbers4[k]);
    g.LastOffset = std::max(g.LastOffset, g.CMPSortNumbers5[k]);
  }
  g.CMPIndexCount = n;
}

void CollectEnsembleTraces(int32_t EnsembleNumber, int32_t& Count, int32_t TraceCount, const TEnsembleKind& Kind) {
  CmpGeometryState& g = CmpGeometry;
  Count = 0;
  const std::vector<int32_t>* key = Kind.CMP        ? &g.CMPSortNumbers4
                                    : Kind.Receiver ? &g.CMPSortNumbers3
                                    : Kind.Shot     ? &g.CMPSortNumbers2
                                    : Kind.Offset   ? &g.CMPSortNumbers5
                                                    : nullptr;
  if (!key) return;
  const int32_t n = std::min<int32_t>(TraceCount, int32_t(key->size()));
  auto& list = g.CMPGeometryArrays;
  // Columns grow but do not shrink, so rows from Count onward may hold older data and only Count
  // tells the length of the list.
  for (auto& column : list)
    if (column.size() < size_t(std::max(n, 0))) column.resize(size_t(std::max(n, 0)));
  for (int32_t i = 1; i <= n; ++i) {
    const size_t k = size_t(i - 1);
    if ((*key)[k] != EnsembleNumber) continue;
    const size_t row = size_t(Count++);
    list[0][row] = i;
    list[1][row] = g.CMPSortNumbers2[k];
    list[2][row] = g.CMPSortNumbers3[k];
    list[3][row] = g.CMPSortNumbers4[k];
    list[4][row] = g.CMPSortNumbers5[k];
  }
}

namespace {

// Uses the same precedence as CollectEnsembleTraces, CMP before receiver, shot and offset; the two
// must stay in step.
const std::vector<int32_t>* EnsembleKeyOf(const TEnsembleKind& Kind) {
  CmpGeometryState& g = CmpGeometry;
  return Kind.CMP ? &g.CMPSortNumbers4 : Kind.Receiver ? &g.CMPSortNumbers3 : Kind.Shot ? &g.CMPSortNumbers2
                                   : Kind.Offset     ? &g.CMPSortNumbers5
                                                     : nullptr;
}

// Trace counts from 1 and Row from 0; the columns must already be long enough, which the index
// constructor sees to.
void AppendWorkRow(int32_t Trace, int32_t Row) {
  CmpGeometryState& g = CmpGeometry;
  auto& list = g.CMPGeometryArrays;
  const size_t k = size_t(Trace - 1), r = size_t(Row);
  list[0][r] = Trace;
  list[1][r] = g.CMPSortNumbers2[k];
  list[2][r] = g.CMPSortNumbers3[k];
  list[3][r] = g.CMPSortNumbers4[k];
  list[4][r] = g.CMPSortNumbers5[k];
}

}  // namespace

// Takes a snapshot of one kind's numbers, so an index must be built again after the traces are
// renumbered.
TEnsembleTraceIndex::TEnsembleTraceIndex(int32_t TraceCount, const TEnsembleKind& Kind) {
  const std::vector<int32_t>* key = EnsembleKeyOf(Kind);
  if (!key) return;
  const int32_t n = std::max(std::min<int32_t>(TraceCount, int32_t(key->size())), 0);
  int32_t last = 0;
  for (int32_t i = 0; i < n; ++i) last = std::max(last, (*key)[size_t(i)]);
  // Counting sort by ensemble number; stable, so each ensemble keeps trace order.
  start_.assign(size_t(last) + 2, 0);
  // Counts go one slot beyond their ensemble so that the running sum turns them into start rows.
  // Numbers 2, 1, 2 give counts 0, 0, 1, 2, then starts 0, 0, 1, 3 and traces 2, 1, 3.
  for (int32_t i = 0; i < n; ++i)
    if ((*key)[size_t(i)] > 0) ++start_[size_t((*key)[size_t(i)]) + 1];
  for (size_t e = 1; e < start_.size(); ++e) start_[e] += start_[e - 1];
  traces_.resize(size_t(start_.back()));
  // A separate copy serves as write positions, leaving start_ intact for Collect.
  std::vector<int32_t> next(start_.begin(), start_.end() - 1);
  for (int32_t i = 0; i < n; ++i) {
    const int32_t e = (*key)[size_t(i)];
    if (e > 0) traces_[size_t(next[size_t(e)]++)] = i + 1;
  }
  auto& list = CmpGeometry.CMPGeometryArrays;
  for (auto& column : list)
    if (column.size() < size_t(n)) column.resize(size_t(n));
}

void TEnsembleTraceIndex::Collect(int32_t EnsembleNumber, int32_t& Count) const {
  Count = 0;
  // The table has two slots more than the highest number, so this rejects numbers above it, and
  // any number when no kind was set.
  if (EnsembleNumber < 1 || size_t(EnsembleNumber) + 1 >= start_.size()) return;
  for (int32_t r = start_[size_t(EnsembleNumber)]; r < start_[size_t(EnsembleNumber) + 1]; ++r)
    AppendWorkRow(traces_[size_t(r)], Count++);
}

void SortEnsembleTraces(int32_t Count, const TEnsembleKind& Kind) {
  const int column = Kind.Shot || Kind.CMP ? 2 : Kind.Receiver ? 1 : Kind.Offset ? 3 : -1;
  if (column < 0 || Count < 2) return;
  auto& list = CmpGeometry.CMPGeometryArrays;
  // The key is a reference into the list being sorted, so it moves with the swaps and later
  // comparisons see the new order.
  const std::vector<int32_t>& key = list[size_t(column)];
  // The small addend keeps rounding from losing a pass at powers of two, which would leave out gap
  // 1: Count 8 needs three passes, with gaps 4, 2, 1.
  const int32_t passes = int32_t(std::floor(std::log2(double(Count)) + 0.00001));
  int32_t gap = Count;
  for (int32_t p = 1; p <= passes; ++p) {
    gap /= 2;
    for (int32_t j = 0; j < Count - gap; ++j) {
      // Equal keys are not swapped with each other, but wide gaps can still reverse them: keys 2,
      // 2, 1, 3 end as 1, 2, 2, 3 with the two 2s exchanged. A stable sort would change that
      // order.
      for (int32_t i = j; i >= 0 && key[size_t(i + gap)] < key[size_t(i)]; i -= gap)
        for (auto& c : list) std::swap(c[size_t(i)], c[size_t(i + gap)]);
    }
  }
}
