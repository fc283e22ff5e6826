/*
 * Fills, edits and shifts the shared table of marker rows and carries it to and from the marker
 * field in the trace headers. Rows come from stored headers, picks, file names or text lists;
 * WriteMarkersIntoDataFile finally puts them into a copy of the data file that replaces the
 * original. Profile supplies spacing, trace count and record layout, so the header of the data
 * file must be current before rows are loaded or created. The batch functions at the end empty the
 * table, fill it and write it, in that order. Row and trace numbers are 1-based.
 */
#include <algorithm>
#include <cmath>
#include <functional>
#include <fstream>
#include <map>
#include <sstream>
#include <unordered_map>
#include <vector>

#include "core/CommentMarkerTable.h"
#include "core/FileNameRoutines.h"
#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "core/ProjectFolders.h"
#include "core/ReplacingFile.h"
#include "core/ScratchFile.h"
#include "core/TextRoutines.h"
#include "core/TraceFile.h"
#include "core/TracePositions.h"
#include "core/CommentMarkerService.h"
#include "core/CoreFiles.h"
#include "platform/BinaryIO.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "platform/ScientificText.h"
#include "platform/Text1252.h"
#include "state/DisplaySettings.h"
#include "state/GlobalSettings.h"
#include "state/PickState.h"
#include "state/ProfileState.h"
#include "state/TraceLookupState.h"

namespace {

std::vector<TCommentMarkerRow>& Rows() { return CommentMarkers.Rows; }

// Format codes 0 and 1 keep the 16-bit marker at byte 14 and the distance as a 32-bit float at
// byte 28; other codes keep them at byte 28 and as a 64-bit float at byte 46. Reading and writing
// markers must both go through this choice.
bool IsOldMarkerLayout(int32_t code) { return code == 0 || code == 1; }
int MarkerFieldOffset(int32_t code) { return IsOldMarkerLayout(code) ? 14 : 28; }

double HeaderDistanceOfRecord(const uint8_t* record, int32_t code) {
  return IsOldMarkerLayout(code) ? le::getF32(record, 28) : le::getF64(record, 46);
}

// Splits `count` leading numbers off a line; the rest is the comment. The one
// blank that "save table" writes in front of a comment separates it and is
// not part of it, so a table read back gives the texts it was saved with.
bool LeadingNumbers(const std::string& line, int count, std::vector<double>& values, std::string& rest) {
  // With count 2 the line "12 3.5  rock" gives 12 and 3.5 and the rest " rock": of the two blanks
  // only the first is the separator.
  size_t p = 0;
  values.clear();
  for (int k = 0; k < count; ++k) {
    while (p < line.size() && (line[p] == ' ' || line[p] == '\t')) ++p;
    size_t e = p;
    while (e < line.size() && line[e] != ' ' && line[e] != '\t') ++e;
    double v = 0;
    // A line with too few fields fails here like one with a word in a number's place; rest is then
    // left as it was, and values may already hold the earlier numbers.
    if (e == p || !ParseFileNumber(std::string_view(line).substr(p, e - p), v)) return false;
    values.push_back(v);
    p = e;
  }
  if (p < line.size() && (line[p] == ' ' || line[p] == '\t')) ++p;
  rest = line.substr(p);
  return true;
}

std::string CommentOrConstructionChange(std::string comment) {
  // The blank test gets a copy, so a comment that is kept comes back exactly as it was read.
  std::string copy = comment;
  if (IsBlankText(copy)) return GlobalSettings.ConstructionChangeMarker;
  return comment;
}

// Splits v at its ten-thousands, counts that part sixtyfold and adds the remainder divided by 100:
// 523015.5 gives 52 and 3015.5, so 3120 + 30.155 = 3150.155, returned as 31501550. Truncation
// towards zero keeps both parts of a negative value negative.
double HypackMinutes(double v) {
  const double d = std::trunc(v / 10000);
  return (d * 60 + (v - d * 10000) / 100) * 10000;
}

}  // namespace

// Traces outside the position table fall back to even spacing, so a distance comes back for them
// as well: with start 10 and increment 0.5, trace 5 lies at 12.
double MarkerDistanceOfTrace(int32_t Trace) {
  const auto& table = TraceLookup.TracePositionTable;
  if (Plot.UseTraceHeaderDistances && Trace >= 1 && size_t(Trace) <= table.size()) return table[size_t(Trace - 1)];
  return Profile.ProfileStart + double(Trace - 1) * Profile.TraceIncrement;
}

// Inverse of MarkerDistanceOfTrace, which must use the same distance source. With even spacing,
// start 10 and increment 0.5, distance 12.2 gives 4.4, rounded to 4, hence trace 5. The result is
// not limited to the traces of the profile, and a spacing of zero or less gives 0, the value of a
// row without a trace.
int32_t MarkerTraceOfDistance(double Distance, const std::string& DataFileName) {
  if (Plot.UseTraceHeaderDistances) {
    int32_t trace = 1;
    float found = 0;
    const bool table = !TraceLookup.TracePositionTable.empty();
    FindTraceNearestPosition(trace, TraceLookup.TracePositionTable, table, float(Distance), found, DataFileName);
    return trace;
  }
  if (Profile.TraceIncrement <= 0) return 0;
  return RoundToInt((Distance - Profile.ProfileStart) / Profile.TraceIncrement) + 1;
}

// Row must lie within the table, as it is not checked here; the " x" tells comment markers from
// distance markers in the grid.
std::string MarkerTraceCell(int32_t Row) {
  const TCommentMarkerRow& r = Rows()[size_t(Row - 1)];
  return FormatInt(r.Trace) + (r.Kind > 0 ? " x" : "");
}

std::string MarkerDistanceCell(int32_t Row) { return FormatGeneral(Rows()[size_t(Row - 1)].Distance, 7); }

// The difference is taken to the row above in table order, so it turns negative where the table is
// not sorted by distance.
std::string MarkerIncrementCell(int32_t Row) {
  if (Row <= 1) return "0";
  return FormatGeneral(double(Rows()[size_t(Row - 1)].Distance) - Rows()[size_t(Row - 2)].Distance, 7);
}

// Keeps the table within kMaxMarkerRows; filling loops use the false result to stop.
bool AppendMarkerRow(int32_t Trace, int32_t Kind, float Distance, const std::string& Comment) {
  if (int32_t(Rows().size()) >= kMaxMarkerRows) return false;
  Rows().push_back(TCommentMarkerRow{Trace, Kind, Distance, Comment});
  return true;
}

void RemoveMarkerRow(int32_t Row) {
  if (Row >= 1 && Row <= int32_t(Rows().size())) Rows().erase(Rows().begin() + (Row - 1));
}

bool ToggleMarkerRowKind(int32_t Row) {
  if (Row < 1 || Row > kMaxToggledMarkerRow || Row > int32_t(Rows().size())) return false;
  TCommentMarkerRow& r = Rows()[size_t(Row - 1)];
  // Kind 0 turns into a comment marker just like -1. The text is dropped on the way to a distance
  // marker, so toggling twice does not bring it back.
  r.Kind = r.Kind > 0 ? -1 : 1;
  if (r.Kind < 0) r.Comment.clear();
  CommentMarkers.MarkersChanged = true;
  return true;
}

void FindNearestMarkerRow(int32_t& Row, float Position) {
  Row = 0;
  double best = 0;
  for (size_t k = 0; k < Rows().size(); ++k) {
    const double d = std::fabs(double(Rows()[k].Distance) - Position);
    // Row 0 means nothing found yet, which lets the first row in whatever its distance; the strict
    // comparison then keeps the earlier of two equally near rows.
    if (Row == 0 || d < best) {
      best = d;
      Row = int32_t(k + 1);
    }
  }
}

void SortMarkerRows() {
  // The exchange sort as the table always did it: rows without a trace stay
  // put, and equal traces keep the order this sort gives them.
  auto& r = Rows();
  // Traces 5, 0, 3 become 3, 0, 5. Equal traces can change places: 5a, 5b, 3 becomes 3, 5b, 5a, so
  // a stable sort would give another order.
  for (size_t i = 0; i + 1 < r.size(); ++i)
    for (size_t j = i + 1; j < r.size(); ++j)
      if (r[j].Trace < r[i].Trace && r[j].Trace > 0 && r[i].Trace > 0) std::swap(r[i], r[j]);
}

void ShiftMarkerTable(float Increment) {
  // Rows move by whole traces while their distance moves by the exact amount: 1.0 at a spacing of
  // 0.5 is 2 traces. Without a spacing the trace numbers stay.
  const int32_t k = Profile.TraceIncrement != 0 ? RoundToInt(Increment / Profile.TraceIncrement) : 0;
  for (TCommentMarkerRow& r : Rows()) {
    r.Trace += k;
    // Distance markers must become kind 1 as well, because writing by trace looks up rows of that
    // kind only.
    r.Kind = 1;
    r.Distance += Increment;
  }
  CommentMarkers.MarkersChanged = true;
}

void RemoveMarkerRowsWithText(const std::string& Text) {
  auto& r = Rows();
  r.erase(std::remove_if(r.begin(), r.end(), [&](const TCommentMarkerRow& row) { return row.Comment == Text; }),
          r.end());
}

void SetConstructionChangeComments() {
  for (TCommentMarkerRow& r : Rows())
    if (r.Kind > 0 && r.Comment.empty()) r.Comment = GlobalSettings.ConstructionChangeMarker;
}

namespace {
// Runs of about 1 MB: few system calls, and a run stays in the cache between
// its read and its write. The buffer is kept, so a batch of files does not
// clear and fault in fresh pages for every file.
std::vector<uint8_t>& MarkerRunBuffer(int32_t RecordSize) {
  // One buffer serves both reading and writing of markers, so a reference to it must not be used
  // across another call that may resize or refill it.
  static std::vector<uint8_t> buffer;
  // Records of 2000 bytes give 524 to a run, 1048000 bytes in all. A record larger than 1 MB still
  // gets a run of one, so the run length never drops to 0.
  const size_t records = std::max<size_t>(1, size_t(1 << 20) / size_t(std::max(RecordSize, 1)));
  const size_t bytes = records * size_t(std::max(RecordSize, 1));
  if (buffer.size() != bytes) {
    // Releasing the old storage first avoids holding two buffers at once and copying bytes that
    // the next read overwrites.
    buffer.clear();
    buffer.shrink_to_fit();
    buffer.resize(bytes);
  }
  return buffer;
}

// Visits the stored header bytes of every trace of the data file (current header).
bool ForEachStoredTrace(const std::string& DataFileName, const std::function<void(int32_t, const uint8_t*)>& visit) {
  // Record size and trace count come from Profile, not from the file itself. A failed read ends
  // the walk with false, but the visits made up to then stand.
  int32_t size = 0;
  TraceRecordSize(size);
  RecordFile f;
  if (!f.Open(DataFileName, size, RecordFileMode::Read)) return false;
  const int32_t n = Profile.NumberOfTraces;
  std::vector<uint8_t>& block = MarkerRunBuffer(size);
  const int32_t kBlock = int32_t(block.size() / size_t(size));
  for (int32_t first = 0; first < n; first += kBlock) {
    // The last run is cut to what is left: 1200 traces in runs of 524 are read as 524, 524 and
    // 152.
    const int32_t count = std::min(kBlock, n - first);
    if (!f.ReadAt(int64_t(first) * size, block.data(), int64_t(count) * size)) return false;
    for (int32_t k = 0; k < count; ++k) visit(first + k + 1, block.data() + size_t(k) * size_t(size));
  }
  return true;
}
}  // namespace

// Appends to the table without emptying it, so two calls, one for each marker type, collect all
// markers of a file. Zero in the marker field means no marker and gives no row.
void LoadMarkersFromDataFile(const std::string& DataFileName, bool DistanceMarkers) {
  const int32_t code = Profile.DataFormatCode;
  ForEachStoredTrace(DataFileName, [&](int32_t t, const uint8_t* record) {
    const int16_t m = le::getI16(record, size_t(MarkerFieldOffset(code)));
    if (DistanceMarkers && m != 0 && m <= 100) {
      AppendMarkerRow(t, -1, float(MarkerDistanceOfTrace(t)), "");
    } else if (!DistanceMarkers && m > 100) {
      std::string text;
      // The header holds only the code; the text belonging to it has to be looked up.
      ReadCommentText(text, m);
      AppendMarkerRow(t, 1, float(MarkerDistanceOfTrace(t)), text);
    }
  });
}

void CreateEquidistantMarkers(const std::string& DataFileName, float Increment) {
  const int32_t code = Profile.DataFormatCode;
  double previous = 0;
  const std::string cc = GlobalSettings.ConstructionChangeMarker;
  ForEachStoredTrace(DataFileName, [&](int32_t t, const uint8_t* record) {
    const int16_t m = le::getI16(record, size_t(MarkerFieldOffset(code)));
    if (m == 0 || m > 100 || int32_t(Rows().size()) >= kMaxMarkerRows) return;
    const double d = MarkerDistanceOfTrace(t);
    // The marker's own row goes in before the ones that fill the gap: markers at 0 and 10 with
    // Increment 4 give rows at 0, 10, 4 and 8. The table is therefore not in trace order
    // afterwards.
    AppendMarkerRow(MarkerTraceOfDistance(d, DataFileName), 1, float(d), cc);
    // In a table that started empty, the first marker has no predecessor and only sets previous.
    if (Rows().size() > 1) {
      for (int k = 1;; ++k) {
        // Each position is computed from the last marker rather than from the position before it,
        // so rounding does not add up. Increment must be positive, otherwise x never reaches d and
        // only a full table ends the loop.
        const double x = previous + k * double(Increment);
        if (!(x < d) || !AppendMarkerRow(MarkerTraceOfDistance(x, DataFileName), 1, float(x), cc)) break;
      }
    }
    previous = d;
  });
}

void CreateStartEndMarkers() {
  // Both texts are empty, which WriteMarkersIntoDataFile stores as code 1, a marker without a
  // comment.
  AppendMarkerRow(1, 1, float(Profile.ProfileStart), "");
  AppendMarkerRow(Profile.NumberOfTraces, 1,
                  float(Profile.ProfileStart + double(Profile.NumberOfTraces - 1) * Profile.TraceIncrement), "");
}

void CreateMarkersFromPicks(int32_t StartNumber) {
  // Taking the smaller of the two counts keeps the loop inside the stored list. With StartNumber 5
  // the first three picks get the comments "5", "6" and "7".
  const int32_t n = std::min<int32_t>(Picks.PickCount, int32_t(Picks.PickList.Picks.size()));
  for (int32_t i = 1; i <= n; ++i) {
    const TPickRecord& p = Picks.PickList.Pick(i);
    if (!AppendMarkerRow(p.TraceNumber, 1, float(p.Distance), FormatInt(i + StartNumber - 1))) break;
  }
}

bool CreateMarkersFromFileNames(const std::vector<std::string>& FileNames) {
  for (const std::string& name : FileNames) {
    int32_t trace = 0;
    // The eight characters before a four-character ending such as ".bmp" are the trace number:
    // "A00000120.bmp" gives 120. A name shorter than 12 characters leaves digits empty.
    const std::string digits = name.size() >= 12 ? name.substr(name.size() - 12, 8) : std::string();
    if (!TryParseInt(digits, trace)) {
      ShowErrorAbort("'" + digits + "' is not a valid integer value");
      // Rows made from the names before this one stay in the table.
      return false;
    }
    std::string comment = FromStoredName(name).filename().string();
    comment = UpperCaseAscii(comment);
    AppendMarkerRow(trace, 1, float(Profile.ProfileStart + double(trace - 1) * Profile.TraceIncrement), comment);
  }
  return true;
}

// XY lists find their trace line by line. Distance lists are read in two passes, first the
// distances and then the traces, because only the complete list shows whether its distances are
// usable.
bool ImportMarkersFromAscii(const std::string& FileName, int32_t FileType, const std::string& DataFileName) {
  std::vector<std::string> lines;
  if (!ReadCoreTextLines(FileName, lines)) {
    ShowErrorAbort("error during opening Ascii-file " + FileName);
    return false;
  }
  // The rows shown before stay when the file turns out to hold no marker.
  const std::vector<TCommentMarkerRow> before = Rows();
  if (!CommentMarkers.KeepExisting) Rows().clear();
  std::string ext;
  FileExtUpper(FileName, ext);
  const bool tab = FileType == 0 && ext == "TAB", mar = FileType == 0 && ext == "MAR";
  // Rows from this index on are the imported ones. If the table was already full here, no line
  // could be added, and that is not taken for an unreadable file.
  const size_t first = Rows().size();
  std::vector<int32_t> tracesRead;
  // A ".MAR" line holds a trace and the step to the next line. From start 0, steps of 2.5 and 3 on
  // the first two lines put the rows at 0, 2.5 and 5.5.
  double marDistance = Profile.ProfileStart, marIncrement = 0;
  bool content = false;
  // The first line of a ".TAB" file is the heading that SaveMarkerTable writes.
  for (size_t n = tab ? 1 : 0; n < lines.size(); ++n) {
    std::vector<double> v;
    std::string rest;
    content = content || lines[n].find_first_not_of(" \t\r\x1a") != std::string::npos;
    if (FileType == 1 || FileType == 2) {
      if (!LeadingNumbers(lines[n], 2, v, rest)) continue;
      // Type 2 lists y before x, so the two numbers change places as well as being converted.
      const double x = FileType == 2 ? HypackMinutes(v[1]) : v[0];
      const double y = FileType == 2 ? HypackMinutes(v[0]) : v[1];
      int32_t trace = 1;
      double distance = 0, fx = 0, fy = 0;
      FindTraceNearestXY(trace, distance, x, y, fx, fy, DataFileName);
      // The distance is derived from the trace found, so that the row agrees with the distance
      // source in use.
      if (!AppendMarkerRow(trace, 1, float(MarkerDistanceOfTrace(trace)), CommentOrConstructionChange(rest))) break;
      continue;
    }
    // The third number of a ".TAB" line, the increment, is read only to separate it from the
    // comment; its value is not used.
    const int count = tab ? 3 : (mar ? 2 : 1);
    if (!LeadingNumbers(lines[n], count, v, rest)) continue;
    double distance = 0;
    int32_t traceRead = 0;
    if (tab) {
      traceRead = RoundToInt(v[0]);
      distance = v[1];
    } else if (mar) {
      traceRead = RoundToInt(v[0]);
      if (n > 0) marDistance += marIncrement;
      distance = marDistance;
      marIncrement = v[1];
    } else {
      distance = v[0];
    }
    if (!AppendMarkerRow(0, 1, float(distance), CommentOrConstructionChange(rest))) break;
    // Reached only after a successful append, which keeps tracesRead[k - first] matched to row k.
    tracesRead.push_back(traceRead);
  }
  // Lines of which not one could be read, or none at all: the file is not a
  // marker list.
  if (Rows().size() == first && first < size_t(kMaxMarkerRows)) {
    Rows() = before;
    ShowErrorAbort("error during opening Ascii-file " + FileName);
    return false;
  }
  if (FileType == 0) {
    // When all distances are zero, a ".TAB" or ".MAR" list is placed by its trace numbers and the
    // distances follow from them. Otherwise the distances count and the trace numbers in the file
    // are ignored.
    bool allZero = true;
    for (size_t k = first; k < Rows().size(); ++k) allZero = allZero && std::fabs(Rows()[k].Distance) <= 1e-20;
    for (size_t k = first; k < Rows().size(); ++k) {
      TCommentMarkerRow& r = Rows()[k];
      if (allZero && (tab || mar)) {
        r.Trace = tracesRead[k - first];
        r.Distance = float(MarkerDistanceOfTrace(r.Trace));
      } else {
        r.Trace = MarkerTraceOfDistance(r.Distance, DataFileName);
      }
    }
  }
  return true;
}

void CheckDoubleMarkers() {
  // Stops at the first trace counted twice, so one warning appears however many duplicates there
  // are.
  std::unordered_map<int32_t, int> seen;
  for (const TCommentMarkerRow& r : Rows())
    if (++seen[r.Trace] == 2) {
      ShowWarning("double markers at the same position found - please check within the table");
      return;
    }
}

bool SaveMarkerTable(const std::string& FileName) {
  // Right-aligns to 15 characters; longer text is kept whole.
  auto pad = [](const std::string& s) { return std::string(s.size() < 15 ? 15 - s.size() : 0, ' ') + s; };
  std::string text = pad("trace no") + " " + pad("distance") + " " + pad("increment") + " comment\r\n";
  for (int32_t row = 1; row <= int32_t(Rows().size()); ++row) {
    const TCommentMarkerRow& r = Rows()[size_t(row - 1)];
    if (r.Kind > 0) {
      // Comment markers are written in scientific notation, distance markers as their grid cells.
      // Both use the same four columns, so ImportMarkersFromAscii can read either.
      const double inc = row == 1 ? 0.0 : double(r.Distance) - Rows()[size_t(row - 2)].Distance;
      text += pad(FormatInt(r.Trace)) + " " + ScientificText(r.Distance, 7, 4) + " " + ScientificText(inc, 7, 4) + " " +
              r.Comment + "\r\n";
    } else {
      text += pad(MarkerTraceCell(row)) + " " + pad(MarkerDistanceCell(row)) + " " + pad(MarkerIncrementCell(row)) +
              " " + r.Comment + "\r\n";
    }
  }
  // A table that could not be written is reported, not passed over.
  return ReplaceFileWith(FileName, Utf8ToCp1252(text), "error during opening outputfile ");
}

bool WriteMarkersIntoDataFile(const std::string& FileName) {
  if (FileName.empty()) return false;
  // The header must be read before anything else: record size, trace count and marker offset below
  // all come from Profile.
  Files.HeaderFileName = HeaderFileNameFromDataName(FileName);
  ReadParameterFile(1, 1, 0);
  int32_t size = 0;
  TraceRecordSize(size);
  const int32_t n = Profile.NumberOfTraces;
  const int32_t code = Profile.DataFormatCode;
  const int markerAt = MarkerFieldOffset(code);
  RecordFile in;
  if (!in.Open(FileName, size, RecordFileMode::Read)) {
    ShowErrorAbort("error " + FormatInt(in.IoResult) + " during opening inputdatafile " + FileName);
    return false;
  }
  const int64_t bytes = in.SizeBytes();
  if (!EnoughDiskSpace(FileName, bytes, CheckDiskSpaceOn())) {
    return false;
  }
  // The changed traces go to the scratch file, and Commit alone replaces the data file, so every
  // return before it leaves the original as it was.
  ScratchFile scratch(FileName);
  RecordFile out;
  if (!out.Open(scratch.Name(), size, RecordFileMode::Create)) {
    ShowErrorAbort("error during opening outputdatafile " + ShownName(scratch.Target().string()));
    return false;
  }
  // Rows are found through an index with what the row-by-row search gives:
  // by trace the first comment-marker row of the trace, by distance the
  // first row not yet taken within half a trace increment.
  const auto& rows = Rows();
  std::unordered_map<int32_t, int32_t> firstRowOfTrace;
  std::vector<int32_t> byDistance;
  std::vector<bool> taken(rows.size(), false);
  if (CommentMarkers.DistanceBased) {
    for (int32_t k = 0; k < int32_t(rows.size()); ++k) byDistance.push_back(k);
    // Stable, so that rows at equal distance stay in table order.
    std::stable_sort(byDistance.begin(), byDistance.end(),
                     [&](int32_t a, int32_t b) { return rows[size_t(a)].Distance < rows[size_t(b)].Distance; });
  } else {
    // Runs backwards so that an earlier row overwrites a later one: of rows 2 and 5 on the same
    // trace, row 2 remains.
    for (int32_t k = int32_t(rows.size()) - 1; k >= 0; --k)
      if (rows[size_t(k)].Kind == 1) firstRowOfTrace[rows[size_t(k)].Trace] = k;
  }
  const float half = Profile.TraceIncrement / 2;
  // Each distinct text is sent to the marker service once per call, however many rows carry it.
  std::map<std::string, int32_t> codeOfText;
  auto codeOfRow = [&](const TCommentMarkerRow& r) {
    auto it = codeOfText.find(r.Comment);
    if (it != codeOfText.end()) return it->second;
    // The service trims the text in place; the copy keeps the row and the map key as they are.
    std::string text = r.Comment;
    int32_t c = 0;
    // An empty text marks without a comment; only texts need the marker file.
    if (text.empty()) c = 1;
    else CurrentCommentMarkerService().AppendCommentMarkers(text, c, "");
    codeOfText.emplace(r.Comment, c);
    return c;
  };
  std::vector<uint8_t>& block = MarkerRunBuffer(size);
  const int32_t kBlock = int32_t(block.size() / size_t(size));
  for (int32_t first = 0; first < n; first += kBlock) {
    const int32_t count = std::min(kBlock, n - first);
    if (!in.ReadAt(int64_t(first) * size, block.data(), int64_t(count) * size)) {
      ShowErrorAbort("error during reading inputdatafile " + FileName);
      return false;
    }
    for (int32_t k = 0; k < count; ++k) {
      uint8_t* record = block.data() + size_t(k) * size_t(size);
      const int32_t t = first + k + 1;
      int32_t found = -1;
      if (CommentMarkers.DistanceBased) {
        const double d = Plot.UseTraceHeaderDistances ? HeaderDistanceOfRecord(record, code)
                                                      : Profile.ProfileStart + double(t - 1) * Profile.TraceIncrement;
        // The search window is slightly wider than half a spacing because row distances are floats
        // and d is a double; the exact test in the loop decides. For d = 10 and half = 0.25 it
        // starts near 9.74975.
        auto lo = std::lower_bound(byDistance.begin(), byDistance.end(), d - half - 1e-3 * std::fabs(half) - 1e-6,
                                   [&](int32_t a, double v) { return rows[size_t(a)].Distance < v; });
        for (auto it = lo; it != byDistance.end(); ++it) {
          const TCommentMarkerRow& r = rows[size_t(*it)];
          if (r.Distance > d + half + 1e-3 * std::fabs(half) + 1e-6) break;
          // Among several rows in reach, the one earliest in the table wins, not the nearest.
          if (!taken[size_t(*it)] && std::fabs(double(r.Distance) - d) <= half && (found < 0 || *it < found))
            found = *it;
        }
        // With a spacing of 0.5, a row at 10.25 is in reach of the traces at 10 and 10.5; once
        // taken by the first it cannot mark the second too.
        if (found >= 0) taken[size_t(found)] = true;
      } else if (auto it = firstRowOfTrace.find(t); it != firstRowOfTrace.end()) {
        found = it->second;
      }
      const int16_t old = le::getI16(record, size_t(markerAt));
      // A trace without a row loses a comment marker (code above 100), which is how deleting a row
      // removes it from the file. Codes up to 100 stay unless UpdateAllMarkers is set.
      int32_t marker = old;
      if (found >= 0) marker = codeOfRow(rows[size_t(found)]);
      else if (old > 100 || CommentMarkers.UpdateAllMarkers) marker = 0;
      le::putI16(record, size_t(markerAt), int16_t(marker));
    }
    if (!out.WriteBlock(block.data(), int64_t(count) * size)) {
      ShowErrorAbort("error during writing outputdatafile " + ShownName(scratch.Target().string()));
      return false;
    }
  }
  // Bytes beyond the last whole trace stay as they were.
  const int64_t tail = bytes - int64_t(n) * size;
  if (tail > 0) {
    std::vector<uint8_t> rest(static_cast<size_t>(tail));
    if (!in.ReadAt(int64_t(n) * size, rest.data(), tail) || !out.WriteBlock(rest.data(), tail)) {
      ShowErrorAbort("error during writing outputdatafile " + ShownName(scratch.Target().string()));
      return false;
    }
  }
  // The input is closed before Commit replaces that very file, and the result of closing the
  // output is checked so that an incomplete copy is not committed.
  in.Close();
  if (!out.Close() || !scratch.Commit()) {
    ShowErrorAbort("error during opening inputdatafile " + FileName + " for rewriting");
    return false;
  }
  // Cleared only once the new file is in place; after a failure the table still counts as changed.
  CommentMarkers.MarkersChanged = false;
  return true;
}

std::string BatchMarkerInputFileName(const std::string& DataFileName) {
  // For "line01.dat" the name ends in "/ASCII/LINE01.txt". With that ending a distance list is
  // read as plain distances, one leading number per line.
  std::string name = FromStoredName(DataFileName).filename().string();
  StripFileExtAny(name);
  return Dirs.ProjectDirectory + "/ASCII/" + UpperCaseAscii(name) + ".txt";
}

bool CreateMarkersOfBatchFile(TMarkerCreationKind Kind, const std::string& DataFileName, float Increment,
                              int32_t XYFileType) {
  // Rows left from the previous file of the batch would otherwise be written into this one.
  Rows().clear();
  switch (Kind) {
    case TMarkerCreationKind::AsciiDistance:
    case TMarkerCreationKind::AsciiXY:
      // Without its marker list the file keeps its markers: an empty table
      // would remove them all.
      if (!ImportMarkersFromAscii(BatchMarkerInputFileName(DataFileName),
                                  Kind == TMarkerCreationKind::AsciiXY ? XYFileType : 0, DataFileName))
        return false;
      break;
    case TMarkerCreationKind::StartEnd:
      CreateStartEndMarkers();
      break;
    default:
      CreateEquidistantMarkers(DataFileName, Increment);
      break;
  }
  return WriteMarkersIntoDataFile(DataFileName);
}

bool ShiftMarkersOfBatchFile(const std::string& DataFileName, float Increment) {
  // Both marker types are collected before the shift, so that all of them move by the same amount.
  Rows().clear();
  LoadMarkersFromDataFile(DataFileName, false);
  LoadMarkersFromDataFile(DataFileName, true);
  ShiftMarkerTable(Increment);
  return WriteMarkersIntoDataFile(DataFileName);
}
