/*
 * Finds a velocity for each pick by scanning trial velocities over several profiles recorded at
 * different source-receiver distances. For each readable file the header is loaded into the shared
 * Profile state, the traces under the picks are read in runs, and the winning velocity of each
 * pick is added to its running sum. Only after the last file are the sums averaged over
 * neighbouring picks, divided by the number of profiles, stored in the picks and written as text.
 * The profile named as second line also yields predicted arrivals as secondary picks.
 */
#include <algorithm>
#include <cmath>
#include <memory>

#include "analysis2d/MultiOffsetVelocities.h"
#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "core/NumericBasics.h"
#include "core/NumericGeometry.h"
#include "core/ReplacingFile.h"
#include "core/TextRoutines.h"
#include "core/TraceFile.h"
#include "core/UnitFactors.h"
#include "picking/PickList.h"
#include "platform/Numbers.h"
#include "platform/Prompter.h"
#include "platform/ScientificText.h"
#include "state/ProfileState.h"

namespace {

// Works with half times: a is half the zero-offset time, b the time over half the offset. With T0
// = 6, f = 1, x = 8 and v = 1, a is 3, b is 4 and the result is 10. A v of 0 must be kept out by
// the caller.
double MoveoutTime(double T0, double f, float x, float v) {
  const double a = T0 / 2, b = f * double(x) / (2.0 * double(v));
  return 2.0 * std::sqrt(a * a + b * b);
}

// The traces a profile's picks need, read in runs of neighbouring records
// rather than one read each; each record is unpacked as ReadTraceRecord does.
class NeededTraceReader {
 public:
  NeededTraceReader(RecordFile& File, int32_t RecordSize, std::vector<int64_t> Needed)
      : file_(File), size_(RecordSize), needed_(std::move(Needed)) {
    // Load searches the list with lower_bound, which needs it sorted; picks on the same trace
    // leave duplicates, which are dropped.
    std::sort(needed_.begin(), needed_.end());
    needed_.erase(std::unique(needed_.begin(), needed_.end()), needed_.end());
  }
  // Trace n (1-based) into Data[1..Samples]; false when it cannot be read.
  bool Read(int64_t n, FilterArray& Data, int32_t Samples) {
    if (n < first_ || n > last_) {
      if (!Load(n)) {
        // A failed Load has already resized block_, so the old range no longer describes it. The
        // empty range 1..0 makes the next Read load again, while this trace is tried alone.
        first_ = 1, last_ = 0;
        LargeSeek(file_, n - 1);
        return ReadTraceRecord(file_, Data, Samples);
      }
    }
    UnpackTraceRecord(block_.data() + size_t(n - first_) * size_t(size_), Data, Samples);
    return true;
  }

 private:
  static constexpr int64_t kRunBytes = 1 << 20, kLargestGap = 8;
  // Extends the run from n over needed traces while the step to the next is at most 8 and the run
  // stays within kRunBytes. With short records and 5, 9 and 30 needed, n = 5 reads traces 5 to 9
  // at once and stops, since 30 is beyond 9 + 8. A record larger than the limit is still read, as
  // a run of one.
  bool Load(int64_t n) {
    auto next = std::lower_bound(needed_.begin(), needed_.end(), n);
    int64_t last = n;
    while (next != needed_.end() && *next <= last + kLargestGap && (*next - n + 1) * size_ <= kRunBytes) last = *next++;
    block_.resize(size_t(last - n + 1) * size_t(size_));
    if (!file_.ReadAt((n - 1) * int64_t(size_), block_.data(), int64_t(block_.size()))) return false;
    first_ = n, last_ = last;
    return true;
  }
  RecordFile& file_;
  int64_t size_;
  std::vector<int64_t> needed_;
  std::vector<uint8_t> block_;
  int64_t first_ = 1, last_ = 0;
};

int64_t TraceOfPick(const TPickRecord& Pick) {
  const double position = (Pick.Distance - Profile.ProfileStart) / Profile.TraceIncrement;
  return std::isfinite(position) && std::fabs(position) < 9e18 ? int64_t(position) + 1 : 0;
}

bool SameFileName(const std::string& a, const std::string& b) {
  // Without a second line the name is empty and must match no file.
  if (a.empty()) return false;
  std::string ua, ub;
  UpperCaseText(a, ua);
  UpperCaseText(b, ub);
  return ua == ub;
}

}  // namespace

int32_t MultiOffsetTrialCount(const std::string& TimeDimension) {
  return TimeDimension == "ms" || TimeDimension == "\xC2\xB5s" ? 1000 : 300;
}

TMultiOffsetOutcome ComputeMultiOffsetVelocities(const TMultiOffsetRequest& R, TPickList& Picks, int32_t PickCount,
                                                 TPickList& Secondary, int32_t& SecondaryCount) {
  TMultiOffsetOutcome outcome;
  std::vector<std::string> files = R.FileNames;
  if (files.empty()) return outcome;
  if (int32_t(files.size()) > kMaxMultiOffsetFiles) {
    ShowWarning("more than " + std::to_string(kMaxMultiOffsetFiles) + " multi offset data files - only the first " +
                std::to_string(kMaxMultiOffsetFiles) + " are used");
    files.resize(size_t(kMaxMultiOffsetFiles));
  }
  // The trial count and the factor f are taken before the file loop, because reading the headers
  // there replaces the current profile.
  const int32_t trials = MultiOffsetTrialCount(Profile.TimeDimension);
  const float dv = (R.MaxVelocity - R.MinVelocity) / float(trials);
  const float defaultVelocity = (R.MaxVelocity + R.MinVelocity) / 2;
  double f = 1, timeFactor = 1;
  std::string caption;
  DimensionFactors(f, timeFactor, caption, false);
  // Keeps the 1-based pick loops within the list and the size of sums valid.
  PickCount = std::clamp<int32_t>(PickCount, 0, int32_t(Picks.Picks.size()));
  std::vector<float> sums(size_t(PickCount), 0.0f);
  SecondaryCount = 0;
  Secondary.Picks.clear();
  // sums is indexed by position in this list, and the final averaging takes its neighbours from
  // the same positions, so the order must be settled before the first profile.
  SortPicks(true, PickCount, Picks);

  std::vector<float> velocities(size_t(trials) + 1);
  // Both ends are included, hence trials + 1 values: 300 trials from 0.05 to 0.35 go in steps of
  // 0.001.
  for (int32_t l = 0; l <= trials; ++l) velocities[size_t(l)] = R.MinVelocity + float(l) * dv;
  std::vector<double> offsetTerms(size_t(trials) + 1), times(size_t(trials) + 1), samplePositions(size_t(trials) + 1);
  // Trials at or below 0 never count.
  int32_t firstTrial = 0;
  while (firstTrial <= trials && velocities[size_t(firstTrial)] <= 0) ++firstTrial;
  auto data = std::make_unique<FilterArray>();
  for (const std::string& file : files) {
    Files.HeaderFileName = Files.InputHeaderFileName = HeaderFileNameFromDataName(file);
    const bool showErrors = Flags.ShowParameterFileErrors;
    Flags.ShowParameterFileErrors = false;
    ReadParameterFile(1, 0, 0);
    Flags.ShowParameterFileErrors = showErrors;
    int32_t size = 0;
    RecordFile input;
    // The record size is asked for only once the header has been read without error, and Open
    // needs it.
    if (Flags.ParameterFileReadError || (TraceRecordSize(size), !input.Open(file, size, RecordFileMode::Read))) {
      // Left out of the mean: a profile that was not read has no velocity to give.
      outcome.Unreadable.push_back(file);
      ShowErrorAbort("error during opening multi offset data file " + file);
      continue;
    }
    // Counted once per opened profile. Every pick then gets one addition from it, the default
    // velocity if need be, so one divisor fits all the sums.
    ++outcome.ProfilesUsed;
    const bool secondLine = SameFileName(file, R.SecondLineFile);
    const float x = Profile.SourceReceiverDistance;
    const int32_t samples = Profile.NumberOfSamples;
    std::vector<int64_t> needed;
    for (int32_t p = 1; p <= PickCount; ++p) {
      const int64_t n = TraceOfPick(Picks.Pick(p));
      if (n >= 1 && n <= Profile.NumberOfTraces) needed.push_back(n);
    }
    NeededTraceReader reader(input, size, std::move(needed));
    // 0 means that data holds no usable trace. Consecutive picks on the same trace share one read.
    int64_t loadedTrace = 0;
    // The offset term of every trial velocity is the same for all picks of a profile.
    for (int32_t l = 0; l <= trials; ++l) {
      const float v = velocities[size_t(l)];
      const double b = v > 0 ? f * double(x) / (2.0 * double(v)) : 0.0;
      offsetTerms[size_t(l)] = b * b;
    }
    for (int32_t p = 1; p <= PickCount; ++p) {
      const TPickRecord& pick = Picks.Pick(p);
      // The shift is taken off before the moveout is computed and added back to each trial time.
      const double T0 = pick.Time - R.TimeShift;
      const float s = SignOfSingle(pick.Amplitude);
      double arrival = 0;
      float found = 0;
      const int64_t n = TraceOfPick(pick);
      if (n < 1 || n > Profile.NumberOfTraces) {
        found = defaultVelocity;
      } else {
        bool read = loadedTrace == n;
        if (!read) {
          read = reader.Read(n, *data, samples);
          loadedTrace = read ? n : 0;
        }
        float best = 0;
        if (read) {
          const double a = T0 / 2, a2 = a * a;
          // The times first, in a loop the compiler can vectorise; the same
          // arithmetic as MoveoutTime, so the same samples are met.
          const double shift = R.TimeShift, start = Profile.StartTime, dt = Profile.TimeIncrement;
          double* time = times.data();
          double* position = samplePositions.data();
          const double* terms = offsetTerms.data();
          for (int32_t l = 0; l <= trials; ++l) {
            time[l] = 2.0 * std::sqrt(a2 + terms[l]) + shift;
            position[l] = (time[l] - start) / dt;
          }
          for (int32_t l = firstTrial; l <= trials; ++l) {
            const float v = velocities[size_t(l)];
            // firstTrial skips only the leading values. With MaxVelocity below MinVelocity the
            // trials fall and can reach 0 later on.
            if (v <= 0) continue;
            const double t = time[l];
            const double js = position[l];
            // Written as a negation so that NaN is rejected too; the upper bound keeps the
            // conversion to int32_t in range.
            if (!(js > -1) || js >= double(samples)) continue;
            // Samples are 1-based: with start 0, increment 0.5 and t = 10.2 the position is 20.4
            // and the sample 21.
            const int32_t j = int32_t(js) + 1;
            if (j < 1 || j >= samples) continue;
            const float amplitude = (*data)[size_t(j)];
            // The comparison is strict, so the earlier trial wins between equal amplitudes, and a
            // zero sample never wins.
            if (SignOfSingle(amplitude) == s && std::fabs(amplitude) > best) {
              best = std::fabs(amplitude);
              found = v;
              arrival = t;
            }
          }
        }
        // Velocities at or below 0 are never tried, so 0 can only mean that no sample matched or
        // the trace was not read.
        if (found == 0) found = defaultVelocity;
      }
      sums[size_t(p - 1)] += found;
      if (secondLine) {
        TPickRecord copy = pick;
        copy.Time = arrival;
        // Amplitude carries the offset x here, which the last loop needs for the moveout time.
        copy.Amplitude = x;
        Secondary.Picks.push_back(copy);
        ++SecondaryCount;
      }
    }
    input.Close();
  }
  if (outcome.ProfilesUsed == 0) return outcome;

  ReplacingFile out;
  // After a failed open the loop still runs, because it also sets the velocities of the picks.
  if (!out.Open(R.ResultFileName)) out.TellFailure();
  // The range becomes a number of picks on either side: a range of 5 at an increment of 1 gives
  // half = 2, so five picks. A zero increment leaves the pick alone.
  const int32_t h = Profile.TraceIncrement != 0 ? RoundToInt(R.AverageRange / Profile.TraceIncrement) : 0;
  const int32_t half = std::abs(h) / 2;
  auto window = std::make_unique<FilterArray>();
  for (int32_t p = 1; p <= PickCount; ++p) {
    int32_t count = 0;
    for (int32_t k = -half; k <= half && count + 1 < kFilterArrayLength; ++k) {
      const int32_t q = p + k;
      if (q >= 1 && q <= PickCount) (*window)[size_t(++count)] = sums[size_t(q - 1)];
    }
    // The window is cut short at the ends of the list. Sums of 0.2, 0.22 and 0.18 from two
    // profiles have the mean 0.2 and give 0.1.
    const float value = MeanOrMedianOfRange(*window, 1, count, R.Median ? 1 : 0) / float(outcome.ProfilesUsed);
    TPickRecord& pick = Picks.Pick(p);
    pick.Velocity = value;
    // The counts agree when the second line was read exactly once; its arrivals are then
    // recomputed with the averaged velocity. Otherwise they stay as found.
    if (SecondaryCount == PickCount && value > 0) {
      TPickRecord& sec = Secondary.Pick(p);
      sec.Time = MoveoutTime(pick.Time, f, sec.Amplitude, value);
    }
    std::string line;
    AppendScientificText(line, pick.Distance, 15, 4);
    line += ' ';
    AppendScientificText(line, value, 15, 4);
    out.WriteLine(line);
  }
  outcome.ResultWritten = out.IsOpen() && out.Finish();
  return outcome;
}
