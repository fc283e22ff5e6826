/*
 * Rewrites a profile in another trace order, or cuts it into several files. For a reordering,
 * SourceOrder first builds a table naming the input trace of each output trace, and ReorderTraces
 * then fetches and writes the traces by that table. The axis exchange has no table: ExchangeAxes
 * transposes the samples in memory. SplitDataFile takes its cut points from the shared edit-value
 * table and makes a separate run for each part. Both entry points work on the global Profile,
 * Files and CurrentTraceHeader, so the order of changes to these matters.
 */
#include <algorithm>
#include <cctype>
#include <cmath>
#include <memory>
#include <numeric>
#include <optional>
#include <utility>
#include <vector>

#include "processing/TraceReordering.h"
#include "core/FileNameRoutines.h"
#include "core/FileNaming.h"
#include "core/LongOperation.h"
#include "core/ProfileCoordinates.h"
#include "core/WholeProfile.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "platform/SystemInfo.h"
#include "platform/Text1252.h"
#include "processing/EditValueTable.h"
#include "state/EditValueTable.h"
#include "state/ProfileState.h"

namespace {

char AxisLetter(const std::string& axis) {
  // An empty axis name gives a blank, which matches no axis in SwapAxisCoordinates. The cast is
  // needed because toupper is undefined for negative char values.
  return axis.empty() ? ' ' : char(std::toupper(static_cast<unsigned char>(axis[0])));
}

void SwapAxisCoordinates(char axis) {
  ProfileState& p = Profile;
  if (axis == 'X') std::swap(p.StartX, p.EndX);
  if (axis == 'Y') std::swap(p.StartY, p.EndY);
  if (axis == 'Z') std::swap(p.StartZ, p.EndZ);
}

// Flip mode 1 reverses the lines of even ensemble number, 2 those of odd
// (a negative remainder is not odd), 3 those whose first trace has field
// record 32000, any other mode every line.
bool ReversesLine(int32_t mode, int32_t ensemble, int32_t fieldRecord) {
  switch (mode) {
    case 1:
      return ensemble % 2 == 0;
    case 2:
      return ensemble % 2 == 1;
    case 3:
      return fieldRecord == 32000;
    default:
      return true;
  }
}

// Sort keys in single precision; a key that is no number comes last.
bool KeyBefore(float a, float b) {
  // Plain a < b would make a NaN equivalent to every number, which breaks the ordering that
  // stable_sort requires.
  if (std::isnan(a)) return false;
  if (std::isnan(b)) return true;
  return a < b;
}

// The input trace of every output trace k (order[k - 1]), or nothing when
// the headers could not be read.
std::optional<std::vector<int32_t>> SourceOrder(WholeFileRun& run, const std::string& step, const WholeFileParameters& P) {
  const int32_t N = run.InputTraces();
  std::vector<int32_t> order(static_cast<size_t>(N));
  TTraceHeaderRecord h;
  if (step == "XFlipProfile") {
    // With N = 5, output trace 1 takes input trace 5 and output trace 5 takes input trace 1.
    for (int32_t k = 1; k <= N; ++k) order[size_t(k - 1)] = N - k + 1;
  } else if (step == "XFlip-3DFile") {
    // A line is a run of neighbouring traces with the same ensemble number; the same number met
    // again further on starts a new line. Lines keep their places in the file and are reversed
    // within themselves: for traces 5 to 8, output trace 5 takes 5 + 8 - 5 = 8 and output trace 6
    // takes 7.
    int32_t first = 1;
    while (first <= N) {
      if (!run.ReadHeader(first, h)) return std::nullopt;
      // Both values are kept from the first trace because the look-ahead below overwrites h.
      const int32_t ensemble = h.EnsembleNumber, fieldRecord = h.FieldRecordNumber;
      int32_t last = first;
      while (last < N) {
        if (!run.ReadHeader(last + 1, h)) return std::nullopt;
        if (h.EnsembleNumber != ensemble) break;
        ++last;
      }
      const bool reverse = ReversesLine(P.Param1, ensemble, fieldRecord);
      for (int32_t k = first; k <= last; ++k) order[size_t(k - 1)] = reverse ? first + last - k : k;
      first = last + 1;
    }
  } else if (step == "resort-traceheader") {
    std::vector<float> keys(static_cast<size_t>(N));
    for (int32_t j = 1; j <= N; ++j) {
      if (!run.ReadHeader(j, h)) return std::nullopt;
      keys[size_t(j - 1)] = float(P.Param1 == 1 ? h.TimeCollect : h.Distance);
    }
    std::iota(order.begin(), order.end(), 1);
    // The sort moves trace numbers, not keys. Being stable, it leaves traces with equal keys in
    // input order, including those whose keys become equal through the rounding to float.
    std::stable_sort(order.begin(), order.end(),
                     [&](int32_t a, int32_t b) { return KeyBefore(keys[size_t(a - 1)], keys[size_t(b - 1)]); });
  } else {  // "resort-group"
    // Output is built in groups of G traces, the members of a group lying D traces apart in the
    // input. With G = 2, D = 100 and N = 200 the input order becomes 1, 101, 2, 102 and so on. The
    // 64-bit types keep r * D from overflowing.
    const int64_t G = P.Param1, D = P.Param2;
    for (int64_t k = 1; k <= N; ++k) {
      const int64_t r = (k - 1) % G, g = (k - 1) / G + 1;
      const int64_t s = g + r * D;
      // A partner outside 1..N is replaced by the group's first trace g, so the output keeps N
      // traces and an input trace may occur more than once.
      order[size_t(k - 1)] = int32_t(r != 0 && s >= 1 && s <= N ? s : g);
    }
  }
  return order;
}

bool IsReorderStep(const std::string& step) {
  return step == "XFlipProfile" || step == "XFlip-3DFile" || step == "resort-traceheader" ||
         step == "resort-group" || step == "XY-Exchange";
}

// The profile transposed: sample k of every input trace becomes output trace
// k. False when the run is to end without output.
bool ExchangeAxes(WholeFileRun& run, bool& Stop) {
  const int32_t traces = run.InputTraces(), samples = run.InputSamples();
  ProfileSampleArray values;
  // The whole profile has to be held at once, since each output trace needs one sample from every
  // input trace.
  if (!values.Allocate(traces, samples)) {
    ShowErrorOk("not enough disk space available");
    Stop = true;
    Files.OutputDataFileName.clear();
    Files.OutputHeaderFileName.clear();
    return false;
  }
  auto buffer = std::make_unique<FilterArray>();
  for (int32_t i = 1; i <= traces; ++i) {
    if (!run.Read(i, *buffer)) return false;
    // FilterArray is used from index 1, while values counts traces and samples from 0.
    std::copy(buffer->begin() + 1, buffer->begin() + 1 + samples, values.Trace(i - 1));
  }
  // Every output trace has the header of the last input trace read.
  TTraceHeaderRecord header = CurrentTraceHeader;
  header.Marker = 0;

  ProfileState& p = Profile;
  // The two axes trade their increments, counts and origins. A profile of 300 traces with 1000
  // samples becomes 1000 traces with 300 samples, starting in time at the former ProfileStart.
  std::swap(p.TraceIncrement, p.TimeIncrement);
  p.NumberOfTraces = samples;
  // The narrowing relies on ReorderTraces having refused more than kMaxSamples traces.
  p.NumberOfSamples = uint16_t(traces);
  const double start = p.StartTime;
  p.StartTime = p.ProfileStart;
  p.ProfileStart = start;
  // Computed with the signed increment, so a negative former time increment gives a descending
  // range; only afterwards is the increment made positive.
  p.ProfileEnd = p.ProfileStart + double(p.NumberOfTraces - 1) * double(p.TraceIncrement);
  SetProfileDirectionRange(p.ProfileStart, p.ProfileEnd);
  p.TraceIncrement = std::fabs(p.TraceIncrement);
  // The output is created after the swap so that it is set up with the exchanged dimensions.
  if (!run.CreateOutput()) return false;
  for (int32_t k = 1; k <= samples; ++k) {
    for (int32_t i = 1; i <= traces; ++i) (*buffer)[size_t(i)] = values(i - 1, k - 1);
    if (!run.Write(*buffer, header)) return false;
    if (run.Progress(k, samples)) break;
  }
  return true;
}

}  // namespace

void ReorderTraces(bool& Stop, const std::string& StepNameIn, const WholeFileParameters& P, bool ShowFileNames) {
  const std::string step = Utf8Left(StepNameIn, 20);
  // Copied before the run can alter the profile, for restoring it when an in-place rewrite is
  // given up.
  const ProfileState entry = Profile;
  WholeFileRun run(Stop);
  AddStatusLine("file will be processed by " + step + " - please wait");
  AddStatusLine(ShowFileNames ? "input file: " + run.InputName() : "");
  AddStatusLine(ShowFileNames ? "output file: " + ShownName(Files.OutputDataFileName) : "");
  if (ShowFileNames && run.RefuseSameFile()) return;
  Stop = false;
  if (!IsReorderStep(step)) return;
  const int32_t N = run.InputTraces();
  const bool exchange = step == "XY-Exchange";
  int32_t recordSize = 0;
  TraceRecordSize(recordSize);
  // A profile too large to hold in memory needs a second copy on disk.
  bool enoughSpace = true;
  if (!exchange && N > kMaxTracesInRam && CheckDiskSpaceOn()) {
    const std::optional<uint64_t> free = CurrentSystemInfo().freeSpace(FromStoredName(Files.OutputDataFileName));
    // Unknown free space counts as too little. The product is formed in 64 bits because large
    // profiles exceed the 32-bit range.
    enoughSpace = free && uint64_t(N) * uint64_t(recordSize) < *free;
  }
  if ((exchange && N > kMaxTracesInRam) || !enoughSpace) {
    ShowErrorOk("not enough disk space available");
    Stop = true;
    Files.OutputDataFileName.clear();
    Files.OutputHeaderFileName.clear();
    return;
  }
  if (exchange && N > kMaxSamples) {
    ShowErrorOk("max. number of samples " + std::to_string(kMaxSamples) + " reached");
    Stop = true;
    return;
  }
  if (step == "resort-group") {
    // SourceOrder and the ensemble numbering both divide by Param1, so it is held at 1 or more.
    // These parameters must be set before SourceOrder is called.
    P.Param1 = std::max(RoundedStepValue(P.Value1), 1);
    P.Param2 = RoundedStepValue(P.Value2);
  } else if (step == "XFlip-3DFile") {
    P.Param1 = RoundedStepValue(P.Value1);
  }

  bool ran = false;
  if (exchange) {
    // The exchange opens just the input here, since ExchangeAxes creates the output itself once
    // the geometry is swapped.
    ran = run.OpenInput() && ExchangeAxes(run, Stop);
  } else if (run.Open()) {
    // The traces are taken in any order: from their copy in memory, or from
    // the file (held whole where it fits) for a profile too large for it.
    RawTraceMemory ints, floats;
    bool inMemory = false;
    int32_t blockSize = 0;
    // Cleared first, so that a set flag after loading means this load was cancelled.
    Flags.CancelFlag = false;
    ReadProfileIntoRam(run.InputName(), inMemory, ints, floats, blockSize, Flags.StatusMemoLine, true);
    if (Flags.CancelFlag) Stop = true;
    if (!inMemory && !Stop) run.LoadInput();
    const std::optional<std::vector<int32_t>> order = Stop ? std::nullopt : SourceOrder(run, step, P);
    auto buffer = std::make_unique<FilterArray>();
    // Tells that an order was found, not that all traces were written. A break in the loop leaves
    // it true, and the result of Finish then decides whether the run is abandoned.
    ran = order.has_value();
    for (int32_t k = 1; ran && k <= N; ++k) {
      const int32_t source = (*order)[size_t(k - 1)];
      // A record that cannot be converted from memory is read from the file instead; the loop ends
      // when that fails too.
      if (!(inMemory && ConvertTraceRecord(ints, floats, source, CurrentTraceHeader, *buffer)) &&
          !run.Read(source, *buffer))
        break;
      // Each output group gets its own ensemble number: with Param1 = 2, traces 1 and 2 get 1,
      // traces 3 and 4 get 2.
      if (step == "resort-group") CurrentTraceHeader.EnsembleNumber = (k - 1) / P.Param1 + 1;
      if (!run.Write(*buffer, CurrentTraceHeader)) break;
      if (run.Progress(k, N)) break;
    }
  }
  // For a descending profile range, the start and end coordinates of both the direction axis and
  // the constant axis are exchanged before Finish is called.
  if (ran && step == "XFlipProfile" && Profile.ProfileStart > Profile.ProfileEnd) {
    SwapAxisCoordinates(AxisLetter(Profile.ProfileDirectionAxis));
    SwapAxisCoordinates(AxisLetter(Profile.ProfileConstantAxis));
  }
  Files.HeaderFileName = Dirs.ProjectDirectory + "/PROCDATA/PROCESS.PAR";
  const bool inPlace = SameDataFile(run.InputName(), Files.OutputDataFileName);
  if (ran && run.Finish(P)) return;
  run.Abandon();
  if (inPlace) {
    // The file rewritten in place is as it was, and so is its description.
    Profile = entry;
    Stop = true;
  }
}

void SplitDataFile(bool& Stop, const std::string& /*StepName*/, const WholeFileParameters& P, bool ShowFileNames) {
  std::string base;
  // Nothing split stops the run, so that no part is taken for its output.
  if (!InputText("file name", "enter the filename for the file splitting", base)) {
    Stop = true;
    return;
  }
  if (Utf8Length(base) > 72) {
    base = Utf8Left(base, 72);
    ShowInformation("entered filename too long - filename has been shortened to " + base);
  }
  if (!base.empty() && !AcceptNewName(base)) {
    Stop = true;
    return;
  }
  const int32_t N = Profile.NumberOfTraces;
  EditValueTableState& t = EditValueTable;
  // Appends a cut point to the shared table, so added points remain there after the split. Row 0
  // means that no row was obtained, and the point is dropped.
  const auto addPoint = [&t](int32_t trace) {
    const size_t row = size_t(t.AppendRow());
    if (row == 0) return;
    t.EditValueTraceNumbers[row] = trace;
    t.EditValues[row] = 0;
    t.EditValuePositions[row] = 0;
  };
  // Value3 adds the profile's ends to the cut points: 1 the last trace, 2 the first, 3 both, other
  // values neither.
  const int32_t ends = RoundedStepValue(P.Value3);
  if (ends == 1 || ends == 3) addPoint(N);
  if (ends == 2 || ends == 3) addPoint(1);
  SortEditValues();
  RemoveDuplicateEditValues();
  // A point beyond the profile stands for its last trace.
  std::vector<int32_t> points;
  for (int32_t i = 1; i <= t.EditValueCount; ++i) {
    const int32_t n = std::min(t.EditValueTraceNumbers[size_t(i)], N);
    // Keeps the points strictly rising and within 1..N, which the part bounds below depend on.
    // With N = 100, entries 0, 1, 40, 150 and 170 give 1, 40, 100.
    if (n >= 1 && (points.empty() || n > points.back())) points.push_back(n);
  }
  // One part needs two points, its start and the start of what follows.
  if (points.size() < 2 || base.empty()) {
    Stop = true;
    return;
  }

  AddStatusLine("file will be splitted - please wait");
  AddStatusLine(ShowFileNames ? "input file: " + ShownName(Files.DataFileNames[1]) : "");
  AddStatusLine(ShowFileNames ? "output file: " + base : "");
  // Pads the part number to four digits: base "line", k = 7 and 't' give "line0007.00t". Larger
  // numbers keep all their digits.
  const auto partName = [&](size_t k, char last) {
    std::string number = std::to_string(k);
    if (number.size() < 4) number = std::string(4 - number.size(), '0') + number;
    return Dirs.ProjectDirectory + "/procdata/" + base + number + ".00" + last;
  };
  if (ShowFileNames && SameDataFile(partName(1, 't'), Files.DataFileNames[1])) {
    ShowErrorOk("inputfile name = output file name - please change filename for filesplitting");
    Stop = true;
    return;
  }
  Stop = false;
  // Both ranges are read before the loop, because each part sets its own and the positions of
  // later parts are counted from the input's.
  double directionStart = 0, directionEnd = 0, constantStart = 0, constantEnd = 0;
  GetProfileDirectionRange(directionStart, directionEnd);
  GetProfileConstantRange(constantStart, constantEnd);
  const ProfileState input = Profile;
  auto buffer = std::make_unique<FilterArray>();
  for (size_t k = 1; k < points.size(); ++k) {
    const int32_t first = points[k - 1];
    // A part ends just before the next point, except that a final point at N belongs to the last
    // part. Points 1, 40, 100 with N = 100 give traces 1 to 39 and 40 to 100. Traces before the
    // first point, or from a final point below N onwards, go into no part.
    const int32_t last = k + 1 == points.size() && points[k] == N ? N : points[k] - 1;
    // Each part starts from the input's description, not from the one left by the part before.
    Profile = input;
    Files.OutputDataFileName = partName(k, 't');
    Files.OutputHeaderFileName = partName(k, 'r');
    WholeFileRun run(Stop);
    if (!run.Open()) return;
    double minReceiverX = 0, maxReceiverX = 0, shotX = 0, shotY = 0, receiverY = 0;
    for (int32_t j = first; j <= last; ++j) {
      if (!run.Read(j, *buffer) || !run.Write(*buffer, CurrentTraceHeader)) return;
      const TTraceHeaderRecord& h = CurrentTraceHeader;
      if (j == first) {
        minReceiverX = maxReceiverX = h.ReceiverX;
        shotX = h.ShotX;
        shotY = h.ShotY;
        receiverY = h.ReceiverY;
      }
      minReceiverX = std::min(minReceiverX, h.ReceiverX);
      maxReceiverX = std::max(maxReceiverX, h.ReceiverX);
      if (run.Progress(j, N)) return;
    }
    ProfileState& p = Profile;
    // The traces written span one increment fewer than their count: 39 traces at 0.5 give a length
    // of 19.
    const double length = double(run.Written() - 1) * double(p.TraceIncrement);
    // Each part of type 2 becomes a type 1 profile: its X range is the span of its receivers, and
    // the shot position comes from its first trace.
    if (p.ProfileDataType == 2) {
      p.StartX = minReceiverX;
      p.EndX = maxReceiverX;
      p.StartY = receiverY;
      p.StartZ = shotX;
      p.EndZ = shotY;
      p.ShotPosition = float(shotX);
      p.ShotOffset = float(shotY);
      p.ProfileDataType = 1;
    } else if (p.ProfileDataType == 3) {
      // Each part of type 3 becomes a line of its own, starting at the common direction start. Its
      // constant coordinate advances by LineIncrement: with a start of 10 and an increment of 2,
      // part 3 lies at 14.
      p.ProfileStart = directionStart;
      p.ProfileEnd = p.ProfileStart + length;
      SetProfileDirectionRange(p.ProfileStart, p.ProfileEnd);
      p.LinePosition = double(k - 1) * double(p.LineIncrement) + constantStart;
      SetProfileConstantRange(p.LinePosition, p.LinePosition);
      p.ProfileDataType = 0;
    } else {
      // Other parts keep their place along the profile: a part from trace 40 at increment 0.5
      // starts 19.5 after the input's start.
      p.ProfileStart = double(first - 1) * double(p.TraceIncrement) + directionStart;
      p.ProfileEnd = p.ProfileStart + length;
      SetProfileDirectionRange(p.ProfileStart, p.ProfileEnd);
    }
    if (!run.Finish(P)) return;
    // The part's own type was needed up to Finish. After the last part, Profile keeps that part's
    // geometry but has the input's type again.
    p.ProfileDataType = input.ProfileDataType;
  }
}
