/*
 * Fills, orders, thins and stores the table of edit points that processing steps share. The rows
 * live in parallel arrays of the global EditValueTable and count from 1, and the step name decides
 * whether a point is given by a position or by a trace number. Reading a file replaces the rows
 * and derives trace numbers from positions with the Profile header, so that header has to be
 * loaded first. The routines for duplicates compare neighbouring rows only, so rows with equal
 * trace numbers must be brought together by SortEditValues before them.
 */
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <utility>

#include "processing/EditValueTable.h"
#include "core/FileNaming.h"
#include "core/ReplacingFile.h"
#include "core/TextRoutines.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "platform/ScientificText.h"
#include "platform/Text1252.h"
#include "processing/WholeFileFrame.h"
#include "state/CurrentStep.h"
#include "state/EditValueTable.h"
#include "state/ProfileState.h"

namespace {

enum class RowKind { None, Position, Trace };

bool IsOneOf(const std::string& name, std::initializer_list<const char*> names) {
  for (const char* n : names)
    if (name == n) return true;
  return false;
}

// The result says which column the first number of a file line belongs to. Reading and writing
// both ask here, so a step moved to the other group can no longer make sense of files it wrote
// earlier. With None a read leaves the table alone.
RowKind RowKindOf(const std::string& step) {
  if (IsOneOf(step, {"manual gain (y)", "manual gain (x)", "static correction", "correct for 2 layers", "muting",
                     "fk filter", "fk filter-lineparts", "2D-Walsh filter"}))
    return RowKind::Position;
  if (IsOneOf(step, {"markerinterpol", "reverse polarity", "set to zero", "remove", "move", "interpolate",
                     "insert zero traces", "split file", "extract", "swap 2 timeblocks"}))
    return RowKind::Trace;
  return RowKind::None;
}

// Records the gain file by its bare name: the part behind the last separator of either kind,
// upper-cased and cut to 20, so "C:\data\ygain.abc" gives "YGAIN.ABC".
void ApplyManualGainFile(const std::string& FileName) {
  const size_t slash = FileName.find_last_of("\\/");
  const std::string name = slash == std::string::npos ? FileName : FileName.substr(slash + 1);
  Profile.ManualGainFileName = Utf8Left(UpperCaseAscii(name), 20);
  CurrentStep.CurStepParam1 = 1;
}

// Clears the three main columns; the extra columns of the row stay as they are.
void ZeroRow(EditValueTableState& t, int32_t i) {
  t.EditValueTraceNumbers[size_t(i)] = 0;
  t.EditValues[size_t(i)] = 0;
  t.EditValuePositions[size_t(i)] = 0;
}

void SwapRows(EditValueTableState& t, int32_t a, int32_t b) {
  std::swap(t.EditValueTraceNumbers[size_t(a)], t.EditValueTraceNumbers[size_t(b)]);
  std::swap(t.EditValues[size_t(a)], t.EditValues[size_t(b)]);
  std::swap(t.EditValuePositions[size_t(a)], t.EditValuePositions[size_t(b)]);
}

// The stored count is limited to 0..kMaxEditValues, so loops over rows 1..RowCount() keep to that
// range whatever value the shared state holds.
int32_t RowCount() { return std::clamp(EditValueTable.EditValueCount, 0, kMaxEditValues); }

}  // namespace

void ClearEditValues() {
  EditValueTableState& t = EditValueTable;
  t.EditValueCount = 0;
  std::fill(t.EditValueTraceNumbers.begin(), t.EditValueTraceNumbers.end(), 0);
  std::fill(t.EditValues.begin(), t.EditValues.end(), 0.0f);
  std::fill(t.EditValuePositions.begin(), t.EditValuePositions.end(), 0.0f);
  // Starts at 1 because extra column 0 has to survive the clearing.
  for (size_t k = 1; k < t.EditValueExtraColumns.size(); ++k)
    std::fill(t.EditValueExtraColumns[k].begin(), t.EditValueExtraColumns[k].end(), 0);
}

std::string EditValueFilePrefix(const std::string& StepName) {
  // Steps with the same prefix share their files: "static correction" and "correct for 2 layers"
  // with the same extension name one file, so saving one overwrites the other.
  static const std::pair<const char*, const char*> kPrefixes[] = {
      {"manual gain (y)", "/ygain."},         {"manual gain (x)", "/xgain."},
      {"static correction", "/correct."},     {"correct for 2 layers", "/correct."},
      {"muting", "/muting."},                 {"fk filter", "/fkfilt."},
      {"fk filter-lineparts", "/fkfilt."},    {"2D-Walsh filter", "/Walsh2D."},
      {"reverse polarity", "/reverse."},      {"swap 2 timeblocks", "/swap2blocks."},
      {"set to zero", "/setzero."},           {"remove", "/remove."},
      {"extract", "/extract."},               {"interpolate", "/interpol."},
      {"move", "/move."},                     {"insert zero traces", "/insert0."},
      {"split file", "/split."},              {"markerinterpol", "/"},
  };
  for (const auto& [step, prefix] : kPrefixes)
    if (StepName == step) return prefix;
  return {};
}

// "muting" with extension "abc" gives the project directory followed by "/muting.abc";
// "markerinterpol" with "P1" gives "/P1.MAR", the extension there serving as the file name.
std::string EditValueFileName(const std::string& StepName, const std::string& Extension) {
  const std::string prefix = EditValueFilePrefix(StepName);
  if (prefix.empty()) return {};
  if (StepName == "markerinterpol") return Dirs.ProjectDirectory + prefix + Extension + ".MAR";
  return Dirs.ProjectDirectory + prefix + Extension;
}

bool WriteEditValueFile(const std::string& StepName, const std::string& Extension,
                        const std::vector<std::string>& MarkerComments) {
  const std::string name = EditValueFileName(StepName, Extension);
  if (name.empty()) return false;
  if (!Extension.empty() && !AcceptNewName(Extension)) return false;
  const EditValueTableState& t = EditValueTable;
  const bool positions = RowKindOf(StepName) == RowKind::Position;
  const bool marker = StepName == "markerinterpol";
  std::string text;
  const int32_t count = RowCount();
  for (int32_t i = 1; i <= count; ++i) {
    const size_t r = size_t(i);
    text += positions ? ScientificText(t.EditValuePositions[r], 15, 4) : FormatInt(t.EditValueTraceNumbers[r]);
    text += " " + ScientificText(t.EditValues[r], 15, 4);
    // Rows count from 1 and comments from 0, hence r - 1. The list may be shorter than the table;
    // rows beyond its end get no comment.
    if (marker && size_t(i) <= MarkerComments.size() && !MarkerComments[r - 1].empty())
      text += "  " + Utf8ToCp1252(MarkerComments[r - 1]);
    text += "\r\n";
  }
  if (!ReplaceFileWith(name, text, "error during opening file ")) return false;
  // Comes after the successful replacement, so a failed write leaves the gain file name and the
  // step parameter alone.
  if (StepName == "manual gain (y)") ApplyManualGainFile(name);
  return true;
}

bool ReadEditValueFile(const std::string& FileName) {
  // An empty name counts as success with nothing read, unlike a file that yields no row.
  if (FileName.empty()) return true;
  const std::string step = CurrentStep.CurStepName;
  const RowKind kind = RowKindOf(step);
  std::ifstream f(ResolveCaseInsensitive(FromStoredName(FileName)), std::ios::binary);
  // Execution may go on behind the message: the loop then reads nothing, the old rows are zeroed,
  // the count becomes 0 and the result is false.
  if (!f.is_open()) ShowErrorAbort("error during reading file " + FileName);
  if (kind == RowKind::None) return f.is_open();

  EditValueTableState& t = EditValueTable;
  // Remembered so that rows of a longer earlier table can be zeroed after the read.
  const int32_t before = RowCount();
  int32_t count = 0;
  const bool gainY = step == "manual gain (y)";
  std::string line;
  while (f.is_open() && count < kMaxEditValues && std::getline(f, line)) {
    const std::vector<std::string_view> fields = LineFields(line);
    if (fields.empty()) continue;
    double position = 0;
    int32_t trace = 0;
    // A first field that is no number, as in a heading, drops the line before the count is raised,
    // so rows stay without gaps.
    if (kind == RowKind::Position ? !ParseFileNumber(fields[0], position) : !TryParseInt(fields[0], trace)) continue;
    double value = 0;
    if (fields.size() < 2 || !ParseFileNumber(fields[1], value)) value = 0;
    const size_t r = size_t(++count);
    t.EditValues[r] = float(value);
    if (kind == RowKind::Position) {
      t.EditValuePositions[r] = float(position);
      // Points of "manual gain (y)" lie on the time axis and are indexed from StartTime; those of
      // the other position steps lie along the profile and are indexed from ProfileStart.
      t.EditValueTraceNumbers[r] =
          gainY ? IndexOfValue(t.EditValuePositions[r], Profile.StartTime, Profile.TimeIncrement)
                : IndexOfValue(t.EditValuePositions[r], Profile.ProfileStart, Profile.TraceIncrement);
    } else {
      t.EditValueTraceNumbers[r] = trace;
      t.EditValuePositions[r] = 0;
    }
  }
  // With 10 rows before and 4 read, rows 5 to 10 are zeroed.
  for (int32_t i = count + 1; i <= before; ++i) ZeroRow(t, i);
  t.EditValueCount = count;
  if (!f.is_open()) return false;
  if (count == kMaxEditValues)
    ShowWarning("max. number " + std::to_string(kMaxEditValues) + " of edit values reached");
  if (gainY) ApplyManualGainFile(FileName);
  return count > 0;
}

// With ProfileStart 0 and increment 0.5, First 10, Last 20, Period 5 and Width 2 give first trace
// 21, last trace 41, step 10 and w 5, hence the rows (21, 26), (31, 36) and (41, 46).
void FillPeriodicEditValues(bool Reset, float First, float Last, float Period, float Width) {
  EditValueTableState& t = EditValueTable;
  // Happens before the increment is checked, so Reset empties the table even when no row can be
  // added.
  if (Reset) t.EditValueCount = 0;
  const double dx = Profile.TraceIncrement;
  // Without an increment no position names a trace.
  if (dx == 0 || !std::isfinite(dx)) return;
  // The clamp keeps very large quotients within the range of int64_t. In the default rounding mode
  // halves go to the even number, 2.5 to 2.
  const auto rounded = [](double v) { return int64_t(std::nearbyint(std::clamp(v, -4e9, 4e9))); };
  const int64_t f = rounded((double(First) - Profile.ProfileStart) / dx) + 1;
  const int64_t l = rounded((double(Last) - Profile.ProfileStart) / dx) + 1;
  // A period that rounds to zero or less becomes one trace; otherwise the loop below would not
  // advance.
  int64_t step = rounded(double(Period) / dx);
  if (step <= 0) step = 1;
  int64_t w = rounded(double(Width) / dx) + 1;
  if (w <= 0) w = 1;
  for (int64_t n = f; n <= l && t.EditValueCount < kMaxEditValues; n += step) {
    const size_t r = size_t(++t.EditValueCount);
    t.EditValueTraceNumbers[r] = int32_t(std::clamp<int64_t>(n, INT32_MIN, INT32_MAX));
    t.EditValues[r] = float(n + w);
  }
}

// The exchange sort puts into row i the first of the smallest trace numbers
// at or behind it, each smaller one met on the way swapping places with the
// row in hand. Already ordered rows, and rows of distinct trace numbers, come
// out of it as out of any sort; only equal numbers out of order need its
// swaps, done here with a block-wise search for the next smaller number.
void SortEditValues() {
  EditValueTableState& t = EditValueTable;
  const int32_t count = RowCount();
  // Rows left out here act as fixed places: trace numbers 5, 0, 3 give the rows 1 and 3, and the
  // result is 3, 0, 5.
  std::vector<int32_t> rows;  // the rows that take part, in order
  rows.reserve(size_t(count));
  for (int32_t i = 1; i <= count; ++i)
    if (t.EditValueTraceNumbers[size_t(i)] > 0) rows.push_back(i);
  const size_t n = rows.size();
  std::vector<int32_t> keys(n);
  std::vector<int32_t> order(n);  // order[k]: the row whose content is at place k
  for (size_t k = 0; k < n; ++k) {
    keys[k] = t.EditValueTraceNumbers[size_t(rows[k])];
    order[k] = rows[k];
  }
  if (std::is_sorted(keys.begin(), keys.end())) return;
  std::vector<int32_t> sortedKeys = keys;
  std::sort(sortedKeys.begin(), sortedKeys.end());
  // Without equal numbers there is just one ordered result, so the fast library sort can stand in
  // for the exchange sort.
  const bool distinct = std::adjacent_find(sortedKeys.begin(), sortedKeys.end()) == sortedKeys.end();
  if (distinct) {
    std::sort(order.begin(), order.end(), [&](int32_t a, int32_t b) {
      return t.EditValueTraceNumbers[size_t(a)] < t.EditValueTraceNumbers[size_t(b)];
    });
  } else {
    // Equal numbers may change their order here: 2a, 2b, 1 swaps 2a with 1 and ends as 1, 2b, 2a,
    // where a stable sort would give 1, 2a, 2b.
    constexpr size_t kBlock = 16;
    for (size_t i = 0; i + 1 < n; ++i) {
      size_t j = i + 1;
      while (j < n) {
        // Fetched again after each swap, because the number in place i has become smaller.
        const int32_t current = keys[i];
        // Skip whole blocks without a smaller number.
        while (j + kBlock <= n) {
          bool any = false;
          for (size_t q = 0; q < kBlock; ++q) any |= keys[j + q] < current;
          if (any) break;
          j += kBlock;
        }
        while (j < n && !(keys[j] < current)) ++j;
        if (j >= n) break;
        std::swap(keys[i], keys[j]);
        std::swap(order[i], order[j]);
        // The search goes on behind the swapped place; starting again from i + 1 is needless,
        // since the numbers passed were not smaller than the previous, larger one, but they are
        // not compared again either.
        ++j;
      }
    }
  }
  // The new contents are gathered in full first, because source and target rows are the same set
  // and direct copying would overwrite rows still to be read.
  std::vector<int32_t> traces(n);
  std::vector<float> values(n), positions(n);
  for (size_t k = 0; k < n; ++k) {
    traces[k] = t.EditValueTraceNumbers[size_t(order[k])];
    values[k] = t.EditValues[size_t(order[k])];
    positions[k] = t.EditValuePositions[size_t(order[k])];
  }
  for (size_t k = 0; k < n; ++k) {
    t.EditValueTraceNumbers[size_t(rows[k])] = traces[k];
    t.EditValues[size_t(rows[k])] = values[k];
    t.EditValuePositions[size_t(rows[k])] = positions[k];
  }
}

// A NaN value fails both comparisons and moves neither bound. Min above Max tells the caller that
// nothing was found.
void EditValueRange(float& Min, float& Max) {
  Max = -1e20f;
  Min = 1e20f;
  const EditValueTableState& t = EditValueTable;
  for (int32_t i = 1; i <= RowCount(); ++i) {
    const float v = t.EditValues[size_t(i)];
    if (v > Max) Max = v;
    if (v < Min) Min = v;
  }
}

// Each row is compared with the last one kept, so 3, 3, 5, 3 becomes 3, 5, 3. Rows with number 0
// are kept even when they repeat.
void RemoveDuplicateEditValues() {
  EditValueTableState& t = EditValueTable;
  const int32_t count = RowCount();
  int32_t kept = std::min(count, 1);
  for (int32_t i = 2; i <= count; ++i) {
    const int32_t n = t.EditValueTraceNumbers[size_t(i)];
    if (n != 0 && n == t.EditValueTraceNumbers[size_t(kept)]) continue;
    ++kept;
    // Swapping carries the dropped row backwards, where the loop below zeroes it.
    if (kept != i) SwapRows(t, kept, i);
  }
  for (int32_t i = kept + 1; i <= count; ++i) ZeroRow(t, i);
  t.EditValueCount = kept;
}

// One forward pass in which a raised number can push the next row on: 7, 7, 8 becomes 7, 8, 9.
void SeparateDuplicateEditValues() {
  EditValueTableState& t = EditValueTable;
  const int32_t count = RowCount();
  for (int32_t i = 2; i <= count; ++i) {
    int32_t& n = t.EditValueTraceNumbers[size_t(i)];
    if (n != 0 && n == t.EditValueTraceNumbers[size_t(i - 1)]) ++n;
  }
}
