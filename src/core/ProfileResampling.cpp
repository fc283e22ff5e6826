/*
 * Builds new trace files by picking, blending or re-labelling the records of existing ones, and
 * fills gaps in per-trace tables. The three file routines share one path: fix the record layout,
 * open the input, write record after record to a scratch file, close it, then commit it under the
 * target's name. A record's header travels from read to write in the global CurrentTraceHeader.
 * The window cut and the factor interpolation first load the source's parameter file and keep its
 * counts in the Input fields of Profile, from which a guard object restores them. The gap filling
 * works only on the tables it is given.
 */
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <memory>
#include <vector>

#include "core/ProfileResampling.h"
#include "core/FileNameRoutines.h"
#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "core/LongOperation.h"
#include "core/ProfileConsistency.h"
#include "core/ProfileCoordinates.h"
#include "core/ScratchFile.h"
#include "core/TraceFile.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "platform/SystemInfo.h"
#include "state/DisplaySettings.h"
#include "state/GlobalSettings.h"
#include "state/ProfileState.h"

namespace {

// Turns a drive letter of either case into its place in the alphabet: "c:" gives 67 - 64 = 3. An
// empty name gives 0. Another first character still gives a number, reduced modulo 256.
uint8_t DriveNumberOf(const std::string& name) {
  if (name.empty()) return 0;
  return uint8_t(std::toupper(static_cast<unsigned char>(name[0])) - 64);
}

// Both names go through the same resolution first, so the comparison is between the files they
// lead to and not between two spellings.
bool SameProfileFile(const std::string& a, const std::string& b) {
  return SameFile(ResolveCaseInsensitive(FromStoredName(a)), ResolveCaseInsensitive(FromStoredName(b)));
}

// Trunc(x) + 1 kept within 1..count; NaN (a zero increment) gives 1.
int32_t NearestBelowIndex(double x, int32_t count) {
  // The negated comparison also catches NaN, which x < 0 would let through to the integer
  // conversion.
  if (!(x >= 0)) return 1;
  // Must come before the conversion below, since a double beyond the int32_t range has no defined
  // result there. With count 10, x = 2.7 gives 3 and x = 10 gives 10.
  if (x >= double(count)) return count;
  return std::clamp(int32_t(x) + 1, 1, count);
}

// Flushes and closes an output; reports what WriteTraceRecord would have
// reported for the records still buffered.
bool CloseOutput(RecordFile& out) {
  if (out.Close()) return true;
  ShowWriteFailure(out.IoResult);
  return false;
}

// Expects the output to be closed already, so that its buffered records are in the file before it
// takes the target's name.
bool CommitOutput(ScratchFile& scratch, const std::string& name) {
  if (scratch.Commit()) return true;
  ShowErrorAbort("error during writing outputdatafile " + name);
  return false;
}

// The counts and increments of the current profile as they were at its
// construction are back when it goes.
class RestoreHeaderGlobalsOnExit {
 public:
  // The saved values live in the Input fields of Profile and not in this object, so a second guard
  // built while one is alive would overwrite the first one's values.
  RestoreHeaderGlobalsOnExit() { SaveCurrentHeaderGlobals(); }
  ~RestoreHeaderGlobalsOnExit() {
    if (armed_) RestoreCurrentHeaderGlobals();
  }
  // Called once the globals are meant to keep describing the new profile; the destructor then
  // leaves them alone.
  void Dismiss() { armed_ = false; }

 private:
  bool armed_ = true;
};

}  // namespace

// ---------------------------------------------------------------------------

bool CutProfileWindow(const std::string& SourceName, const std::string& TargetName, int32_t NewTraceCount,
                      float NewStartPosition, float NewStartTime, float NewTraceIncrement,
                      float NewTimeIncrement, uint16_t NewSampleCount) {
  if (SameProfileFile(SourceName, TargetName)) return false;
  // From here the current profile describes the source. The guard is built only after the
  // parameter file has been read, so the values it brings back are the source's and not those from
  // before the call.
  Files.HeaderFileName = HeaderFileNameFromDataName(SourceName);
  Files.InputHeaderFileName = Files.HeaderFileName;
  ReadParameterFile(1, 1, 0);
  if (Flags.ParameterFileReadError) return false;
  Flags.DiskDriveNumber = DriveNumberOf(TargetName);

  // Sets InputNumberOfTraces / InputNumberOfSamples to the source's.
  RestoreHeaderGlobalsOnExit restore;
  const int32_t n = Profile.InputNumberOfTraces;
  const int32_t m = Profile.InputNumberOfSamples;
  if (n < 1 || m < 1 || NewTraceCount < 1 || NewSampleCount < 1 || NewSampleCount > kMaxSamples) return false;

  RecordFile source;
  if (!OpenTraceFileForReading(source, SourceName)) return false;

  const int32_t format = Profile.DataFormatCode;
  const int32_t targetRecordSize = TraceRecordSizeFor(format, NewSampleCount);
  ScratchFile scratch(TargetName);
  RecordFile target;
  if (!target.Open(scratch.Name(), targetRecordSize, RecordFileMode::Create)) {
    ShowErrorAbort("error during opening outputdatafile " + TargetName);
    return false;
  }

  // Offsets and steps are in units of source traces and samples. With a source starting at 0 in
  // steps of 0.5, a window starting at 10 in steps of 1 has offset 20 and step 2, so new traces 1,
  // 2 and 3 take source traces 21, 23 and 25.
  const double traceOffset = (double(NewStartPosition) - Profile.ProfileStart) / double(Profile.TraceIncrement);
  const double traceStep = double(NewTraceIncrement) / double(Profile.TraceIncrement);
  const double timeOffset = (double(NewStartTime) - Profile.StartTime) / double(Profile.TimeIncrement);
  const double timeStep = double(NewTimeIncrement) / double(Profile.TimeIncrement);
  // The sample mapping is the same for every trace, so it is worked out once. Each position is
  // computed from j directly instead of by repeated adding, which would pile up rounding errors.
  // Entry 0 is unused.
  std::vector<int32_t> sourceSample(size_t(NewSampleCount) + 1, 1);
  for (int32_t j = 1; j <= NewSampleCount; ++j)
    sourceSample[size_t(j)] = NearestBelowIndex(timeOffset + double(j - 1) * timeStep, m);

  // Each new trace reads its source trace (for the samples and the header);
  // a run of new traces on one source trace reads it once.
  auto in = std::make_unique<FilterArray>();
  auto out = std::make_unique<FilterArray>();
  // No trace has number 0, so the first pass through the loop always reads.
  int32_t loaded = 0;
  bool failed = false;
  Flags.TraceWriteError = false;
  for (int32_t i = 1; i <= NewTraceCount; ++i) {
    const int32_t s = NearestBelowIndex(traceOffset + double(i - 1) * traceStep, n);
    if (s != loaded) {
      // NumberOfSamples follows the record at hand: the source's count for the read, the new count
      // for the write further down.
      Profile.NumberOfSamples = uint16_t(m);
      // Traces count from 1 and record positions from 0. The seek is needed because a step above 1
      // skips source traces and a step below 1 stays on one.
      LargeSeek(source, s - 1);
      if (!ReadTraceRecord(source, *in, m)) {
        ShowErrorAbort("error during reading inputdatafile " + SourceName);
        failed = true;
        break;
      }
      loaded = s;
    }
    for (int32_t j = 1; j <= NewSampleCount; ++j) (*out)[size_t(j)] = (*in)[size_t(sourceSample[size_t(j)])];
    Profile.NumberOfSamples = uint16_t(NewSampleCount);
    WriteTraceRecord(target, *out, CurrentTraceHeader, NewSampleCount, TargetName, targetRecordSize,
                     Flags.TraceWriteError);
    if (Flags.TraceWriteError ||
        ReportProgress(i, kTraceProgressInterval, ProcessingTraceText(i, NewTraceCount), Flags.CancelFlag)) {
      failed = true;
      break;
    }
  }
  source.Close();
  // Leaving without a commit keeps whatever stood under the target's name, and the guard puts the
  // source's values back.
  if (failed) {
    target.Close();
    return false;
  }
  // The close comes first because a write error may show only when the last buffered records go
  // out; the commit is then not attempted.
  if (!CloseOutput(target) || !CommitOutput(scratch, TargetName)) return false;

  // The data file is in place, so the globals may now move on to the target. All fields must be
  // set before WriteParameterFile at the end, which takes no profile values as arguments.
  restore.Dismiss();
  Profile.NumberOfSamples = uint16_t(NewSampleCount);
  Profile.NumberOfTraces = NewTraceCount;
  Files.HeaderFileName = HeaderFileNameFromDataName(TargetName);
  Files.OutputHeaderFileName = Files.HeaderFileName;
  Profile.TraceIncrement = NewTraceIncrement;
  Profile.TimeIncrement = NewTimeIncrement;
  Profile.StartTime = NewStartTime;
  Profile.ProfileStart = NewStartPosition;
  // The end is the position of the last trace, one increment less than count times increment: 101
  // traces from 10 in steps of 0.5 end at 60.
  Profile.ProfileEnd = double(Profile.NumberOfTraces - 1) * double(Profile.TraceIncrement) + Profile.ProfileStart;
  SetProfileDirectionRange(Profile.ProfileStart, Profile.ProfileEnd);
  WriteParameterFile(false);
  return true;
}

// ---------------------------------------------------------------------------

namespace {

// Linear interpolation of old[1..m] into new[1..m x factor]; the last sample is
// repeated. With ignoreZero a step between a zero and a non-zero sample takes
// the nearer of the two instead of a blend.
void InterpolateSamples(const float* old, int32_t m, int32_t factor, bool ignoreZero, float* out) {
  // Each pair of neighbours fills one block of factor samples that starts exactly on the left one.
  // Samples 10 and 20 with factor 4 give 10, 12.5, 15, 17.5 and then four times 20.
  for (int32_t o = 1; o < m; ++o) {
    const float a = old[o], b = old[o + 1];
    const bool nearest = ignoreZero && ((a == 0) != (b == 0));
    float* dst = out + size_t(o - 1) * size_t(factor);
    for (int32_t w = 1; w <= factor; ++w) {
      if (nearest)
        dst[w] = w <= factor / 2 ? a : b;
      else
        dst[w] = float(double(a) + (double(b) - double(a)) * double(w - 1) / double(factor));
    }
  }
  float* last = out + size_t(m - 1) * size_t(factor);
  for (int32_t w = 1; w <= factor; ++w) last[w] = old[m];
}

}  // namespace

// Holds two neighbouring input traces, A and B, already refined in the sample direction, and
// blends between them for the output traces. Memory use therefore does not grow with the number of
// traces, and the input is read strictly in order.
bool InterpolateProfileByFactors(const std::string& InputName, const std::string& OutputName,
                                 int32_t& TraceFactor, int32_t& SampleFactor, int Slot) {
  Files.HeaderFileName = HeaderFileNameFromDataName(InputName);
  Files.InputHeaderFileName = Files.HeaderFileName;
  ReadParameterFile(Slot, 1, 0);
  if (Flags.ParameterFileReadError) return false;
  // Both counts are divisors further down when the factors are lowered.
  if (Profile.NumberOfTraces <= 0 || Profile.NumberOfSamples == 0) return false;
  if (TraceFactor <= 0) TraceFactor = 1;
  if (SampleFactor <= 0) SampleFactor = 1;

  // This guard is never dismissed. The header is written while the new counts are still set, and
  // only then does the guard bring the input's values back, on success as well.
  RestoreHeaderGlobalsOnExit restore;
  const int32_t n = Profile.InputNumberOfTraces;
  const int32_t m = Profile.InputNumberOfSamples;
  // Only the n - 1 gaps are subdivided and the last trace closes the profile: 100 traces with
  // factor 3 give 3 x 99 + 1 = 298. The product is formed in 64 bits so that a large factor cannot
  // overflow before the limit is tested.
  int64_t outTraces = int64_t(TraceFactor) * (n - 1) + 1;
  if (outTraces > kMaxTracesPerConversion) {
    // The quotient times n stays within the limit, so the smaller factor x (n - 1) + 1 does too.
    // If n alone is above the limit the factor becomes 1 and the n traces are kept. The caller
    // sees the lowered factor through the reference.
    TraceFactor = std::max(kMaxTracesPerConversion / n, 1);
    outTraces = int64_t(TraceFactor) * (n - 1) + 1;
  }
  int64_t outSamples = int64_t(m) * SampleFactor;
  if (outSamples > kMaxSamples) {
    SampleFactor = kMaxSamples / m;
    outSamples = int64_t(SampleFactor) * m;
  }
  const int32_t traces = int32_t(outTraces);
  const int32_t samples = int32_t(outSamples);
  Profile.NumberOfTraces = traces;
  Profile.NumberOfSamples = uint16_t(samples);
  // Dividing the increments by the factors keeps the profile's extent: an increment of 0.3 with
  // factor 3 becomes 0.1.
  Profile.TraceIncrement = Profile.InputTraceIncrement / float(TraceFactor);
  Profile.TimeIncrement = Profile.InputTimeIncrement / float(SampleFactor);

  const int32_t format = Profile.DataFormatCode;
  RecordFile input;
  if (!input.Open(InputName, TraceRecordSizeFor(format, m), RecordFileMode::Read)) {
    ShowErrorAbort("error during opening input file " + InputName);
    return false;
  }
  if (!CheckTraceFileLength(input, n, InputName)) return false;
  const int32_t outRecordSize = TraceRecordSizeFor(format, samples);
  ScratchFile scratch(OutputName);
  RecordFile output;
  if (!output.Open(scratch.Name(), outRecordSize, RecordFileMode::Create)) {
    ShowErrorAbort("error during opening output dummy file " + OutputName);
    return false;
  }

  const bool ignoreZero = Plot.IgnoreMinColorForAutointerpolation;
  const int32_t TF = TraceFactor;
  auto raw = std::make_unique<FilterArray>();
  auto out = std::make_unique<FilterArray>();
  std::vector<float> A(size_t(samples) + 1, 0.0f), B(size_t(samples) + 1, 0.0f);
  TTraceHeaderRecord headerA, headerB;
  int32_t nextInput = 1;
  bool failed = false;

  // Loads the next input trace into B and headerB. NumberOfSamples is switched to the input's
  // count only for the read and is back at the output's count even when the read fails.
  auto readNext = [&]() -> bool {
    Profile.NumberOfSamples = uint16_t(m);
    const bool ok = ReadTraceRecord(input, *raw, m);
    Profile.NumberOfSamples = uint16_t(samples);
    if (!ok) {
      ShowErrorAbort("error during reading inputdatafile " + InputName);
      return false;
    }
    InterpolateSamples(raw->data(), m, SampleFactor, ignoreZero, B.data());
    headerB = CurrentTraceHeader;
    ++nextInput;
    return true;
  };

  Flags.TraceWriteError = false;
  // Puts input trace 1 into B; the first pass of the loop moves it to A and reads trace 2 behind
  // it.
  if (!readNext()) failed = true;
  int32_t l = 0;
  for (int32_t d = 1; d <= traces && !failed; ++d) {
    // On reaching an input trace, B becomes A and the next trace is read. With n = 3 and factor 2
    // the five outputs are 1, a blend, 2, a blend, 3. At the last one nothing is left to read, so
    // A and B are both trace 3.
    if (l % TF == 0) {
      A = B;
      headerA = headerB;
      if (nextInput <= n && !readNext()) {
        failed = true;
        break;
      }
      l = 0;
    }
    // l runs from 0 to TF - 1 between two input traces, so f stays below 1 and is 0 on an input
    // trace, which then comes out with A's values.
    const double f = double(l) / double(TF);
    const bool nearA = l <= TF / 2;
    for (int32_t i = 1; i <= samples; ++i) {
      const float a = A[size_t(i)], b = B[size_t(i)];
      if (ignoreZero && ((a == 0) != (b == 0)))
        (*out)[size_t(i)] = nearA ? a : b;
      else
        (*out)[size_t(i)] = float(double(a) + (double(b) - double(a)) * f);
    }
    // The trace that equals input trace k carries k's header, the blends
    // after it the header of k + 1.
    static_cast<TTraceHeaderRecord&>(CurrentTraceHeader) = l == 0 ? headerA : headerB;
    ++l;
    WriteTraceRecord(output, *out, CurrentTraceHeader, samples, OutputName, outRecordSize,
                     Flags.TraceWriteError);
    if (Flags.TraceWriteError ||
        ReportProgress(d, kTraceProgressInterval, ProcessingTraceText(d, traces), Flags.CancelFlag))
      failed = true;
  }
  input.Close();
  if (failed) {
    output.Close();
    return false;
  }
  // Created before the commit and used after it, so the header is written only once the data file
  // is in place.
  ProfilePublication publication(OutputName);
  if (!CloseOutput(output) || !CommitOutput(scratch, OutputName)) return false;
  return publication.WriteHeader(PublishedCheck(false));
}

// ---------------------------------------------------------------------------

void InterpolateGapValues(std::span<int32_t> Known, std::span<double> Values, int32_t Count) {
  // Entry 0 is unused, so a table of size s holds s - 1 values. An empty table gives -1 and none
  // of the loops run.
  Count = std::min<int64_t>({int64_t(Count), int64_t(Known.size()) - 1, int64_t(Values.size()) - 1});
  // Also valid for j outside a..b, which is how both ends are extrapolated. The callers pass b >
  // a, so the division is never by zero.
  auto onLine = [&](int32_t a, int32_t b, int32_t j) {
    return Values[size_t(a)] + double(j - a) / double(b - a) * (Values[size_t(b)] - Values[size_t(a)]);
  };
  auto fill = [&](int32_t a, int32_t b, int32_t from, int32_t to) {
    for (int32_t j = from; j <= to; ++j) {
      Values[size_t(j)] = onLine(a, b, j);
      Known[size_t(j)] = j;
    }
  };
  // a is the latest known entry; lastA and lastB are the latest complete pair. With 10 at entry 2
  // and 20 at entry 4 of five, the result is 5, 10, 15, 20, 25.
  int32_t a = 0, lastA = 0, lastB = 0;
  for (int32_t i = 1; i <= Count; ++i) {
    if (Known[size_t(i)] == 0) continue;
    if (a == 0) {
      a = i;
      continue;
    }
    const int32_t b = i;
    // Only the first pair extends to the front. Entries marked known by fill lie behind i here, so
    // the scan never takes them for given ones.
    if (lastB == 0) fill(a, b, 1, a - 1);
    fill(a, b, a + 1, b - 1);
    lastA = a;
    lastB = b;
    a = b;
  }
  // The tail continues the line of the last pair; without a pair nothing has been written.
  if (lastB != 0) fill(lastA, lastB, lastB + 1, Count);
}

// ---------------------------------------------------------------------------

namespace {

// GeometryOf fills this by position and every member is a double, so a changed order here must be
// repeated there; the compiler would not notice a swap.
struct TraceGeometry {
  double Distance, TimeCollect, ShotX, ShotY, ShotZ, ReceiverX, ReceiverY, ReceiverZ;
};

TraceGeometry GeometryOf(const TTraceHeaderRecord& h) {
  return {h.Distance, h.TimeCollect, h.ShotX, h.ShotY, h.ShotZ, h.ReceiverX, h.ReceiverY, h.ReceiverZ};
}

void SetGeometry(TTraceHeaderRecord& h, const TraceGeometry& g) {
  h.Distance = g.Distance;
  h.TimeCollect = g.TimeCollect;
  h.ShotX = g.ShotX;
  h.ShotY = g.ShotY;
  h.ShotZ = g.ShotZ;
  h.ReceiverX = g.ReceiverX;
  h.ReceiverY = g.ReceiverY;
  h.ReceiverZ = g.ReceiverZ;
}

}  // namespace

// Reads DataName and writes its replacement side by side, changing only header fields; the samples
// pass through as read.
void RepeatFirstEnsembleGeometry(const std::string& DataName, bool& Failed) {
  Failed = false;
  Flags.DiskDriveNumber = DriveNumberOf(DataName);
  const int64_t fileBytes = FileSizeOrMinusOne(ResolveCaseInsensitive(FromStoredName(DataName)));
  // The old file and its full copy exist together until the rename, so the free space must exceed
  // the file's size. An unknown file size or unknown free space skips the test.
  if (CheckDiskSpaceOn() && fileBytes >= 0) {
    const auto free = CurrentSystemInfo().freeSpace(DiskPathForWriting(DataName));
    if (free && uint64_t(fileBytes) >= *free) {
      ShowErrorAbort("not enough space on disk");
      Failed = true;
      return;
    }
  }
  int32_t recordSize = 0;
  TraceRecordSize(recordSize);
  RecordFile input;
  if (!input.Open(DataName, recordSize, RecordFileMode::Read)) {
    ShowErrorAbort("error during opening inputdatafile " + DataName);
    Failed = true;
    return;
  }
  // Every record of the file is rewritten, but the header's traces must all be there.
  if (!CheckTraceFileLength(input, Profile.NumberOfTraces, DataName)) {
    Failed = true;
    return;
  }
  // A tail shorter than a record would be lost in the rewrite.
  const int64_t bytes = input.SizeBytes();
  if (bytes % recordSize != 0) {
    ShowErrorAbort("error during reading inputdatafile " + DataName);
    Failed = true;
    return;
  }
  ScratchFile scratch(DataName);
  RecordFile output;
  if (!output.Open(scratch.Name(), recordSize, RecordFileMode::Create)) {
    ShowErrorAbort("error during opening outputdatafile " + ShownName(scratch.Target().string()));
    Failed = true;
    return;
  }

  // One pass: the first ensemble is complete when the first trace of another
  // ensemble arrives, before any trace that takes its geometry.
  const int64_t n = bytes / recordSize;
  const int32_t samples = Profile.NumberOfSamples;
  auto data = std::make_unique<FilterArray>();
  std::vector<TraceGeometry> first;
  int32_t firstEnsemble = 0;
  bool inFirst = true;
  Flags.TraceWriteError = false;
  for (int64_t i = 1; i <= n; ++i) {
    if (!ReadTraceRecord(input, *data, samples)) {
      ShowErrorAbort("error during reading inputdatafile " + DataName);
      Failed = true;
      break;
    }
    // h is a reference to the global header, so what SetGeometry changes is what the write below
    // puts out.
    TTraceHeaderRecord& h = CurrentTraceHeader;
    if (i == 1) firstEnsemble = h.EnsembleNumber;
    if (inFirst && h.EnsembleNumber == firstEnsemble) {
      first.push_back(GeometryOf(h));
    } else {
      inFirst = false;
      // The place is counted from the start of the file, which matches the place in the ensemble
      // when all have the first one's length. With 24 traces in the first, trace 30 takes first[29
      // % 24], its sixth entry. The table is never empty, as trace 1 always enters it.
      if (h.EnsembleNumber != firstEnsemble) SetGeometry(h, first[size_t((i - 1) % int64_t(first.size()))]);
    }
    WriteTraceRecord(output, *data, CurrentTraceHeader, samples, scratch.Name(), recordSize, Flags.TraceWriteError);
    // Progress takes 32-bit counts, so larger trace numbers are held at the maximum.
    const int32_t k = int32_t(std::min<int64_t>(i, INT32_MAX));
    if (Flags.TraceWriteError ||
        ReportProgress(k, kTraceProgressInterval, ProcessingTraceText(k, int32_t(std::min<int64_t>(n, INT32_MAX))),
                       Flags.CancelFlag)) {
      Failed = true;
      break;
    }
  }
  // Input and target are the same name here, so the input is closed before the commit replaces the
  // file.
  input.Close();
  if (Failed) {
    output.Close();
    return;
  }
  if (!CloseOutput(output) || !CommitOutput(scratch, DataName)) Failed = true;
}
