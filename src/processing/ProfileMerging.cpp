/*
 * Joins several profiles into one output: as shots or receivers of a multi-offset data set, along
 * the profile or line by line, or one below the other in time. Each routine first collects a
 * MergeInput per file and lets MergeFiles_ check the trace files, and only then creates the output
 * through WholeFileRun. Traces pass one at a time from MergeFiles_::Read through the shared
 * CurrentTraceHeader and a sample buffer to run.Write, so the header must be copied before the
 * next read. Changes to the output's increments and range are made in Profile before run.Finish.
 */
#include <sys/resource.h>
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include "processing/ProfileMerging.h"
#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "core/ProfileConsistency.h"
#include "core/PositionInterpolationService.h"
#include "core/ProfileCoordinates.h"
#include "core/TextRoutines.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "state/CurrentStep.h"
#include "state/ProfileState.h"
#include "state/TraceProcessingState.h"

// Takes half of the process's soft limit on open files, which leaves the other half for everything
// else: a limit of 1024 gives 512. The clamp keeps the result positive and within int32_t; an
// unknown or unlimited value gives 512.
int32_t MergeOpenFileLimit() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return 512;
  return int32_t(std::clamp<rlim_t>(limit.rlim_cur / 2, 1, 100000));
}

namespace {

// One input of a merge as its header describes it.
struct MergeInput {
  std::string name;
  int32_t format = 0, samples = 0, traces = 0;
  // sourceReceiver is the offset that CombineFilesForCmp adds to the shot position when the file
  // stands for one receiver.
  float traceIncrement = 0, timeIncrement = 0, sourceReceiver = 0;
  // Position of the file's first trace along the profile.
  double start = 0;
};

// Describes the primary from the live Profile instead of reading its header again, so it must run
// while Profile still holds the input's values. A sample count above kMaxSamples is cut, a
// negative trace count becomes 0.
MergeInput PrimaryInput() {
  const ProfileState& p = Profile;
  return {Files.DataFileNames[1], p.DataFormatCode, std::min<int32_t>(p.NumberOfSamples, kMaxSamples),
          std::max(p.NumberOfTraces, 0), p.TraceIncrement, p.TimeIncrement, p.SourceReceiverDistance,
          p.ProfileStart};
}

std::string OpenErrorText(const std::string& name) { return "error during opening second datafile " + name; }

// The header of another profile, read through the shared header variables,
// which are as before afterwards. The refusal to tell when the header is
// unreadable, describes no trace layout or is contradicted by its traces;
// else an empty text.
std::string ReadMergeInputHeader(const std::string& name, MergeInput& in) {
  const ProfileState saved = Profile;
  const ProfileFileNames names = Files;
  const bool readError = Flags.ParameterFileReadError;
  // Cleared so that an error left by an earlier read is not blamed on this header; the old value
  // returns below.
  Flags.ParameterFileReadError = false;
  Files.HeaderFileName = HeaderFileNameFromDataName(name);
  ReadParameterFile(1, 1, 0);
  const ProfileState& p = Profile;
  const bool ok = !Flags.ParameterFileReadError && p.DataFormatCode >= 0 && p.DataFormatCode <= 3 &&
                  p.NumberOfSamples >= 1 && p.NumberOfSamples <= kMaxSamples && p.NumberOfTraces >= 0;
  // The trace file is compared with the header only if the header itself is usable.
  std::string refusal = ok ? ProfileFaultText(FindProfileFault(name, TProfileCheck{})) : OpenErrorText(name);
  in = {name, p.DataFormatCode, int32_t(p.NumberOfSamples), std::max(p.NumberOfTraces, 0), p.TraceIncrement,
        p.TimeIncrement, p.SourceReceiverDistance, p.ProfileStart};
  // The description must be complete before this line: p refers to Profile itself and shows the
  // primary's values again afterwards.
  Profile = saved;
  Files = names;
  Flags.ParameterFileReadError = readError;
  return refusal;
}

// The inputs' trace files, read by record index, each in its own layout. At
// most MergeOpenFileLimit() stay open; the one used longest ago is closed
// when another must open.
class MergeFiles_ {
 public:
  explicit MergeFiles_(std::vector<MergeInput> inputs)
      : in_(std::move(inputs)), files_(in_.size()), used_(in_.size(), 0), limit_(size_t(MergeOpenFileLimit())) {}

  const MergeInput& operator[](size_t k) const { return in_[k]; }
  size_t size() const { return in_.size(); }

  // The file opens and holds every record its header promises.
  bool Check(size_t k) {
    RecordFile* f = Get(k);
    return f && MissingTraceRecords(*f, in_[k].traces) == 0;
  }
  // Record `index` (from 0) of input k into CurrentTraceHeader and Data[1..];
  // Data is cleared over all samples first. False when it cannot be read.
  bool Read(size_t k, int64_t index, FilterArray& Data) {
    // Inputs may differ in length: after a trace of 512 samples, one of 256 could otherwise keep
    // the old samples 257 to 512.
    std::fill(Data.begin(), Data.end(), 0.0f);
    RecordFile* f = Get(k);
    const MergeInput& in = in_[k];
    const int64_t size = TraceRecordSizeFor(in.format, in.samples);
    // The record size depends on the format and sample count of input k, so the buffer is fitted
    // again at each read.
    record_.resize(size_t(size));
    if (!f || !f->ReadAt(index * size, record_.data(), size)) return false;
    const ProfileState saved = Profile;
    // The shared layout takes this input's format and length just for the unpacking and then
    // returns to the caller's values, which by then may describe the output.
    Profile.DataFormatCode = in.format;
    Profile.NumberOfSamples = in.samples;
    UnpackTraceRecord(record_.data(), Data, in.samples);
    Profile.DataFormatCode = saved.DataFormatCode;
    Profile.NumberOfSamples = saved.NumberOfSamples;
    return true;
  }
  // The ensemble number of record `index` of input k; false when unreadable.
  bool Ensemble(size_t k, int64_t index, int32_t& ensemble) {
    RecordFile* f = Get(k);
    const MergeInput& in = in_[k];
    const int64_t size = TraceRecordSizeFor(in.format, in.samples);
    uint8_t head[kTraceHeaderBytesCode3 + 2] = {};
    // Only the start of the record is needed for the line number; the minimum keeps the read from
    // running into the next record when records are shorter than the buffer.
    const int64_t bytes = std::min<int64_t>(size, int64_t(sizeof(head)));
    if (!f || !f->ReadAt(index * size, head, bytes)) return false;
    TTraceHeaderRecord h;
    UnpackStoredTraceHeader(head, in.format, h);
    ensemble = h.EnsembleNumber;
    return true;
  }

 private:
  // Returns the open file of input k, opening it if necessary, or nullptr when that fails. The
  // pointer holds only until the next call, which may close this file to make room. Every call
  // advances the clock, so the smallest value in used_ marks the file unused for longest.
  RecordFile* Get(size_t k) {
    ++clock_;
    if (files_[k]) {
      used_[k] = clock_;
      return files_[k].get();
    }
    if (open_ >= limit_) {
      // The value in_.size() means that no open file has been found yet.
      size_t oldest = in_.size();
      for (size_t j = 0; j < in_.size(); ++j)
        if (files_[j] && (oldest == in_.size() || used_[j] < used_[oldest])) oldest = j;
      if (oldest < in_.size()) {
        files_[oldest].reset();
        --open_;
      }
    }
    auto f = std::make_unique<RecordFile>();
    // Nothing is stored on failure, so a later call tries again. An input closed just above is
    // reopened when it is next needed.
    if (!f->Open(in_[k].name, TraceRecordSizeFor(in_[k].format, in_[k].samples), RecordFileMode::Read))
      return nullptr;
    files_[k] = std::move(f);
    used_[k] = clock_;
    ++open_;
    return files_[k].get();
  }

  std::vector<MergeInput> in_;
  std::vector<std::unique_ptr<RecordFile>> files_;
  // Value of clock_ at the last use of each input; it counts only while that input is open.
  std::vector<uint64_t> used_;
  size_t limit_, open_ = 0;
  uint64_t clock_ = 0;
  std::vector<uint8_t> record_;
};

// Ends a run: shows the message unless it is empty, sets Stop and, if asked, forgets the output
// name. It returns false in every case, so that checks can return its result directly.
bool Refuse(bool& Stop, const std::string& message, bool clearOutput) {
  if (!message.empty()) ShowErrorOk(message);
  Stop = true;
  if (clearOutput) Files.OutputDataFileName.clear();
  return false;
}

// True means refused, unlike the checks around it, which return false to end the run.
bool TooManyFiles(bool& Stop, size_t count) {
  if (count <= size_t(kMaxMergedFiles)) return false;
  Refuse(Stop, "number of chosen lines exceeds max. number of " + std::to_string(kMaxMergedFiles), false);
  return true;
}

// Reads and checks the header and trace file of each name after the primary.
bool CollectSecondaries(bool& Stop, const std::vector<std::string>& names, std::vector<MergeInput>& inputs,
                        bool clearOutput) {
  for (const std::string& name : names) {
    MergeInput in;
    // The first refusal ends the collection. Inputs are appended in the order of the names, so
    // with the primary already at 0, name i (from 1) becomes input i.
    if (const std::string refusal = ReadMergeInputHeader(name, in); !refusal.empty())
      return Refuse(Stop, refusal, clearOutput);
    inputs.push_back(in);
  }
  return true;
}

// Starts at input `from` because some callers check the primary separately, with a message of its
// own.
bool CheckFiles(bool& Stop, MergeFiles_& files, size_t from, bool clearOutput) {
  for (size_t k = from; k < files.size(); ++k)
    if (!files.Check(k)) return Refuse(Stop, OpenErrorText(files[k].name), clearOutput);
  return true;
}

// "processing file no: f of n files" in the progress line; true at Cancel.
bool FileProgress(bool& Stop, size_t f, size_t n) {
  return StepProgressPoint(Stop, "processing file no: " + std::to_string(f) + " of " + std::to_string(n) + " files");
}

// The frame's first refusals and the dialog's choice of files; false when
// the run is to end.
bool ChosenFilesAccepted(bool& Stop, WholeFileRun& run, std::vector<std::string>& names) {
  // The negated comparison also turns away an increment that is not a number.
  if (!(Profile.TimeIncrement > 0) || run.RefuseSameFile()) return false;
  names = TraceDialog.ChosenLineFiles;
  return !TooManyFiles(Stop, names.size());
}

}  // namespace

// Builds a multi-offset data set from the primary and the chosen files. Mode 0 treats each file as
// one shot and its traces as the receivers, written file after file. Mode 1 treats each trace
// position of the primary as one shot and each file as one receiver, so the files are read in step
// and their traces alternate in the output.
void CombineFilesForCmp(bool& Stop, const std::string& StepName, const WholeFileParameters& P) {
  (void)StepName;
  WholeFileRun run(Stop);
  std::vector<std::string> names;
  if (!ChosenFilesAccepted(Stop, run, names)) return;
  // The choices arrive as real numbers; rounded, they give the mode here, and the same P goes on
  // to run.Finish.
  P.Param1 = RoundedStepValue(P.Value1);
  P.Param2 = RoundedStepValue(P.Value2);
  P.Param3 = RoundedStepValue(P.Value3);
  P.Param4 = RoundedStepValue(P.Value4);
  const int32_t mode = P.Param1;
  std::vector<MergeInput> inputs{PrimaryInput()};
  if (!CollectSecondaries(Stop, names, inputs, false)) return;
  MergeFiles_ files(std::move(inputs));
  if (!files.Check(0)) return void(Refuse(Stop, ShortTraceFileMessage(files[0].name), false));
  if (!CheckFiles(Stop, files, 1, false)) return;
  // All inputs have been checked by now, so a refused selection creates no output.
  if (!run.CreateOutput()) return;
  auto data = std::make_unique<FilterArray>();
  const size_t N = files.size() - 1;
  const ProfileState& p = Profile;
  if (mode == 0) {
    SetProgressBar(int32_t(N + 1), 1);
    for (size_t f = 0; f <= N && !Stop; ++f) {
      if (FileProgress(Stop, f + 1, N + 1)) break;
      for (int32_t t = 1; t <= files[f].traces && !Stop; ++t) {
        // Reaching the limit only ends the copying; run.Finish still completes the output with the
        // traces written so far.
        if (run.Written() >= kMaxOutputTraces) break;
        if (!files.Read(f, t - 1, *data)) return void(Refuse(Stop, "error during reading file " + files[f].name, false));
        TTraceHeaderRecord h = CurrentTraceHeader;
        h.EnsembleNumber = int32_t(f + 1);
        // The second file becomes shot 2, and its traces become receivers 1, 2, 3 and so on.
        h.ShotNumber = int32_t(f + 1);
        h.ReceiverNumber = t;
        run.Write(*data, h);
      }
    }
  } else if (mode == 1) {
    // The primary sets the number of shots; further traces of longer secondaries are not read.
    const int32_t M = files[0].traces;
    for (int32_t t = 1; t <= M; ++t) {
      if (run.Written() >= kMaxOutputTraces) break;
      if (!files.Read(0, t - 1, *data)) return void(Refuse(Stop, "error during reading file " + files[0].name, false));
      TTraceHeaderRecord h = CurrentTraceHeader;
      h.EnsembleNumber = 1;
      h.ReceiverNumber = 1;
      h.ShotNumber = t;
      // Geometry comes from the profile, not from the stored trace headers. With a start of 10, an
      // increment of 0.5 and a source-receiver distance of 2, trace 3 has its shot at 11, its
      // receiver at 13 and its midpoint at 12.
      h.ShotX = double(t - 1) * p.TraceIncrement + p.ProfileStart;
      h.ReceiverX = h.ShotX + double(p.SourceReceiverDistance);
      h.CMPX = h.ShotX + 0.5 * (h.ReceiverX - h.ShotX);
      if (!run.Write(*data, h)) break;
      for (size_t j = 1; j <= N; ++j) {
        if (run.Written() >= kMaxOutputTraces) break;
        // A secondary with fewer traces gives zero traces there.
        if (t > files[j].traces) {
          std::fill(data->begin(), data->end(), 0.0f);
        } else if (!files.Read(j, t - 1, *data)) {
          return void(Refuse(Stop, "error during reading file " + files[j].name, false));
        }
        // The secondary's trace gets the primary's header with the same shot; only ensemble,
        // receiver number, receiver position and midpoint are its own. Its stored header is not
        // used.
        TTraceHeaderRecord g = h;
        g.EnsembleNumber = int32_t(j + 1);
        g.ReceiverNumber = int32_t(j + 1);
        g.ReceiverX = h.ShotX + double(files[j].sourceReceiver);
        g.CMPX = h.ShotX + 0.5 * (g.ReceiverX - h.ShotX);
        if (!run.Write(*data, g)) break;
      }
      if (Stop || run.Progress(t, M)) break;
    }
  }
  run.Finish(P);
}

// Merges profiles with equal increments. Modes 0 and 1 repeatedly take the unread trace with the
// smallest position: mode 0 attaches the profiles on one regular grid, filling gaps and dropping
// overlaps, while mode 1 keeps every trace and interleaves the files. Modes 2 and 3 collect the
// traces line by line from 3D files and number the resulting lines anew.
void MergeFiles(bool& Stop, const std::string& StepName, const WholeFileParameters& P) {
  (void)StepName;
  WholeFileRun run(Stop);
  std::vector<std::string> names;
  if (!ChosenFilesAccepted(Stop, run, names)) return;
  const std::string primary = Files.DataFileNames[1];
  // Compares the names without regard to case and also the files themselves, because two different
  // spellings can lead to the same file.
  for (const std::string& name : names)
    if (UpperCaseAscii(name) == UpperCaseAscii(primary) || SameFile(FromStoredName(name), FromStoredName(primary)))
      return void(Refuse(Stop, "any secondary file = original file - not allowed", true));
  std::vector<MergeInput> inputs{PrimaryInput()};
  if (!CollectSecondaries(Stop, names, inputs, true)) return;
  MergeFiles_ files(std::move(inputs));
  if (!files.Check(0)) return void(Refuse(Stop, ShortTraceFileMessage(primary), true));
  ProfileState& p = Profile;
  const size_t N = files.size() - 1;
  double minStart = files[0].start;
  int64_t total = files[0].traces;
  for (size_t i = 1; i <= N; ++i) {
    minStart = std::min(minStart, files[i].start);
    total += files[i].traces;
    // The positions of all files are compared on a common grid below, so increments may differ
    // only by rounding.
    if (std::fabs(double(files[i].traceIncrement) - double(p.TraceIncrement)) > 0.00001)
      return void(Refuse(Stop, "traceincrements of the chosen profiles different", true));
    if (std::fabs(double(files[i].timeIncrement) - double(p.TimeIncrement)) > 0.00001)
      return void(Refuse(Stop, "timeincrements of the chosen profiles different", true));
    if (!files.Check(i)) return void(Refuse(Stop, OpenErrorText(files[i].name), true));
  }
  // Secondaries of a single trace each have no spacing of their own, so it is derived from their
  // starts. Starts of 10, 12 and 14 give d = (14 - 10) / 2 = 2. It replaces the increment only if
  // d is positive and every step agrees with it within a tenth of the old increment.
  if (N > 1) {
    bool single = true;
    for (size_t i = 1; i <= N; ++i) single = single && files[i].traces == 1;
    if (single) {
      const double d = (files[N].start - files[1].start) / double(N - 1);
      bool even = d > 0;
      for (size_t i = 2; i <= N && even; ++i)
        even = std::fabs(files[i].start - files[i - 1].start - d) <= 0.1 * double(p.TraceIncrement);
      if (even) p.TraceIncrement = float(d);
    }
  }
  const int32_t mode = P.Param1;
  if (!run.CreateOutput()) return;
  SetProgressBar(int32_t(N + 1), 1);
  const int32_t shownTotal = p.InputNumberOfTraces > 0 ? p.InputNumberOfTraces : files[0].traces;
  auto data = std::make_unique<FilterArray>();
  // Number of traces already consumed from each input, which is also the record index of its next
  // one.
  std::vector<int64_t> taken(N + 1, 0);
  bool gaps = false;
  const auto readError = [&](size_t k) { Refuse(Stop, "error during reading file " + files[k].name, false); };

  if (mode == 0 || mode == 1) {
    // Fixed before the loop, since mode 1 changes p.TraceIncrement afterwards.
    const double TI = p.TraceIncrement;
    // Position of the next unread trace of input k; it moves on as taken[k] grows.
    auto position = [&](size_t k) {
      return k == 0 ? double(taken[0]) * TI + p.ProfileStart
                    : double(taken[k]) * double(files[k].traceIncrement) + files[k].start;
    };
    // Attached profiles that overlap: the later-started one supplies the
    // positions it spans (of equal starts the one earlier in the list), so
    // that each output position is written once and trace k of the output
    // lies at MinStart + (k - 1) * TI, as its header says.
    std::vector<std::pair<double, double>> spans(N + 1);
    // Computed while all entries of taken are still 0, so that position(k) is the start of the
    // file.
    for (size_t k = 0; k <= N; ++k) {
      const double increment = k == 0 ? TI : double(files[k].traceIncrement);
      spans[k] = {position(k), position(k) + increment * double(files[k].traces - 1)};
    }
    // True when another file has precedence at x. With increment 1, a primary covering 0 to 10 and
    // a secondary covering 8 to 12, the primary's traces at 8, 9 and 10 give way to the
    // secondary's, and the output has 13 traces from 0 to 12.
    const auto suppliedByOther = [&](size_t j, double x) {
      for (size_t k = 0; k <= N; ++k) {
        if (k == j || files[k].traces < 1) continue;
        const bool precedes = spans[k].first > spans[j].first || (spans[k].first == spans[j].first && k < j);
        if (precedes && x > spans[k].first - 0.5 * TI && x < spans[k].second + 0.5 * TI) return true;
      }
      return false;
    };
    auto zero = std::make_unique<FilterArray>();
    zero->fill(0.0f);
    // Each step consumes exactly one input trace, written or dropped, so total steps are enough
    // for all files.
    for (int64_t step = 1; step <= total && !Stop; ++step) {
      // N + 1 stands for no file chosen. The strict comparison gives equal positions to the file
      // earlier in the list.
      size_t chosen = N + 1;
      for (size_t k = 0; k <= N; ++k)
        if (taken[k] < files[k].traces && (chosen > N || position(k) < position(chosen))) chosen = k;
      if (chosen > N) break;
      const double x = position(chosen);
      // A position already written (behind the next output position by half
      // an increment or more) is not written again.
      const bool drop = mode == 0 && TI > 0 &&
                        (suppliedByOther(chosen, x) || x + 0.5 * TI <= double(run.Written()) * TI + minStart);
      if (mode == 0 && TI > 0 && !drop) {
        // Gaps wider than half a trace increment get zero traces.
        while (!Stop && run.Written() < kMaxOutputTraces && x - 0.5 * TI > double(run.Written()) * TI + minStart) {
          // Inserted traces have no coordinates yet, just a gain of 1; gaps remembers that they
          // must be interpolated at the end. With increment 1, three traces written from 0 and the
          // next one at 5, two are inserted, at 3 and 4.
          TTraceHeaderRecord z{};
          z.TraceGain = 1.0f;
          if (!run.Write(*zero, z)) break;
          gaps = true;
        }
      }
      if (Stop || run.Written() >= kMaxOutputTraces) break;
      if (!files.Read(chosen, taken[chosen], *data)) return readError(chosen);
      // Advances for dropped traces too; otherwise the same trace would be chosen again in the
      // next step.
      ++taken[chosen];
      if (!drop) {
        TTraceHeaderRecord h = CurrentTraceHeader;
        h.EnsembleNumber = int32_t(chosen + 1);
        if (!run.Write(*data, h)) break;
      }
      if (run.Progress(int32_t(std::min<int64_t>(step, INT32_MAX)), shownTotal)) break;
    }
    // Interleaving n files of equal spacing divides the spacing by n: two files at 1 give 0.5.
    if (mode == 1) p.TraceIncrement = float(double(p.TraceIncrement) / double(N + 1));
  } else if (mode == 2 || mode == 3) {
    // Each input line can become up to N + 1 output lines in the same space, so their distance
    // shrinks accordingly.
    p.LineIncrement = float(double(p.LineIncrement) / double(N + 1));
    int32_t curLine = 0;
    // Lines are followed from the first line number of the primary, which is also the first number
    // in the output.
    if (files[0].traces > 0 && !files.Ensemble(0, 0, curLine)) return readError(0);
    int32_t outLine = curLine;
    int64_t written = 0;
    // Looks at the line number of the next unread trace without consuming it; false at the end of
    // the file.
    const auto next = [&](size_t k, int32_t& line) { return taken[k] < files[k].traces && files.Ensemble(k, taken[k], line); };
    while (written < total && !Stop) {
      bool wrote = false;
      for (size_t n = 0; n <= N && !Stop; ++n) {
        const size_t k = mode == 3 && curLine % 2 == 0 ? N - n : n;
        int32_t line = 0;
        bool any = false;
        // A trace of another line stays where it is: the file lacks this one.
        while (!Stop && next(k, line) && line == curLine) {
          if (run.Written() >= kMaxOutputTraces) break;
          if (!files.Read(k, taken[k], *data)) return readError(k);
          ++taken[k];
          ++written;
          TTraceHeaderRecord h = CurrentTraceHeader;
          h.EnsembleNumber = outLine;
          if (!run.Write(*data, h)) break;
          any = true;
          if (run.Progress(run.Written(), shownTotal)) break;
        }
        // Only a file that supplied traces uses up an output number, so the output lines are
        // numbered without holes.
        if (any) {
          ++outLine;
          wrote = true;
        }
      }
      if (Stop || run.Written() >= kMaxOutputTraces) break;
      if (wrote) {
        ++curLine;
        continue;
      }
      // No file holds the current line: the next line any file holds. None
      // above it means line numbers that do not ascend; their traces are
      // left out and said so.
      int64_t following = std::numeric_limits<int64_t>::max();
      for (size_t k = 0; k <= N; ++k)
        if (int32_t line = 0; next(k, line) && line > curLine) following = std::min<int64_t>(following, line);
      if (following == std::numeric_limits<int64_t>::max()) {
        ShowWarning("line numbers of the 3D-files not ascending - " + std::to_string(total - written) +
                    " traces left out");
        break;
      }
      curLine = int32_t(following);
    }
  }
  const std::string output = Files.OutputDataFileName;
  // The earliest start of all files begins the output, and the end follows from the traces
  // written, inserted ones included: 13 traces at 1 from 0 end at 12.
  if (mode == 0) {
    p.ProfileStart = minStart;
    p.ProfileEnd = double(run.Written() - 1) * p.TraceIncrement + p.ProfileStart;
    SetProfileDirectionRange(p.ProfileStart, p.ProfileEnd);
  }
  if (!run.Finish(P)) return;
  // The interpolation works on the output by name, so it has to wait until run.Finish has
  // succeeded.
  if (mode == 0 && gaps) {
    bool failed = false;
    CurrentPositionInterpolationService().InterpolateTraceHeaderCoordinates(output, false, true, false, failed, 0, {});
    Files.OutputDataFileName = output;
  }
}

// Joins the samples of equally numbered traces from several files into longer traces, in the order
// of the files. With Param1 = 1 the primary is followed by the chosen files; otherwise the files
// are those whose names differ from the primary's only in the last digit before the extension.
void MergeFilesInTimeDirection(bool& Stop, const std::string& StepName, const WholeFileParameters& P) {
  (void)StepName;
  if (!(Profile.TimeIncrement > 0)) return;
  WholeFileRun run(Stop);
  if (run.RefuseSameFile()) return;
  const bool manual = P.Param1 == 1;
  const std::string primary = Files.DataFileNames[1];
  std::vector<std::string> candidates{primary};
  if (manual) {
    const std::vector<std::string>& chosen = TraceDialog.ChosenLineFiles;
    if (TooManyFiles(Stop, chosen.size())) return;
    candidates.insert(candidates.end(), chosen.begin(), chosen.end());
  } else {
    candidates.clear();
    const size_t dot = primary.find_last_of('.');
    const std::string extension = dot == std::string::npos ? "" : UpperCaseAscii(primary.substr(dot + 1));
    // Removes five characters, a digit, the dot and an extension of three letters: LINE3.DAT
    // leaves LINE, and the candidates are LINE0.DAT to LINE9.DAT, the primary among them in its
    // numerical place.
    const std::string base = primary.size() >= 5 ? primary.substr(0, primary.size() - 5) : "";
    for (int i = 0; i <= 9; ++i) candidates.push_back(base + std::to_string(i) + "." + extension);
  }
  std::vector<MergeInput> inputs;
  bool different = false;
  int64_t samples = 0;
  for (const std::string& name : candidates) {
    const std::filesystem::path path = ResolveCaseInsensitive(FromStoredName(name));
    std::error_code ec;
    // Numbers without a file are passed over, so the series may have holes.
    if (!std::filesystem::is_regular_file(path, ec)) continue;
    MergeInput in;
    if (const std::string refusal = ReadMergeInputHeader(name, in); !refusal.empty())
      return void(Refuse(Stop, refusal, true));
    if (!inputs.empty()) {
      const MergeInput& before = inputs.back();
      // Comparing each file with the one before it is enough to notice any difference. It leads
      // only to a warning, because each file is read in its own layout.
      different = different || in.traceIncrement != before.traceIncrement || in.traces != before.traces ||
                  in.format != before.format;
    }
    samples += in.samples;
    inputs.push_back(in);
  }
  if (inputs.empty()) return void(Refuse(Stop, OpenErrorText(primary), true));
  // The primary sets the number of output traces: shorter files are refused below, further traces
  // of longer ones are left out.
  const int32_t traces = std::max(Profile.NumberOfTraces, 0);
  for (const MergeInput& in : inputs)
    if (in.traces < traces)
      return void(Refuse(Stop, "datafile " + in.name + " holds fewer traces than the original file", true));
  if (samples > kMaxSamples)
    return void(Refuse(Stop, "max. number of samples " + std::to_string(kMaxSamples) + " exceeded", true));
  MergeFiles_ files(std::move(inputs));
  if (!CheckFiles(Stop, files, 0, true)) return;
  if (different) ShowWarning("number of traces or data format of the single datafiles are different");
  // Set only after all headers are read, because ReadMergeInputHeader puts the earlier Profile
  // back each time. MergeFiles_::Read likewise returns to this sum after each trace.
  Profile.NumberOfSamples = int32_t(samples);
  if (!run.CreateOutput()) return;
  auto out = std::make_unique<FilterArray>();
  auto data = std::make_unique<FilterArray>();
  for (int32_t t = 1; t <= traces; ++t) {
    if (run.Written() >= kMaxOutputTraces) break;
    out->fill(0.0f);
    // Next free sample of the output trace, counted from 1 like the samples in Data. Two files of
    // 512 samples fill 1 to 512 and 513 to 1024.
    size_t at = 1;
    for (size_t k = 0; k < files.size(); ++k) {
      if (!files.Read(k, t - 1, *data)) return void(Refuse(Stop, "error during reading file " + files[k].name, false));
      std::copy(data->begin() + 1, data->begin() + 1 + files[k].samples, out->begin() + long(at));
      at += size_t(files[k].samples);
    }
    // CurrentTraceHeader still belongs to the last file read, so the joined trace carries that
    // file's header.
    TTraceHeaderRecord h = CurrentTraceHeader;
    h.EnsembleNumber = 1;
    if (!run.Write(*out, h)) break;
    if (run.Progress(t, traces)) break;
  }
  run.Finish(P);
}
