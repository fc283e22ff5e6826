/*
 * Combines the traces of an input profile with those of a second file by insertion, replacement or
 * sample arithmetic. Open must succeed first: it reads the second header through the shared
 * Profile and Files, puts these back, and keeps the second file's layout and the sample offsets in
 * members. Trace is then called for input traces in rising order, fetches second traces through
 * ReadSecond and passes results to the caller's writer. ReadSecond leaves the trace in second_ and
 * its header in secondHeader_, while CurrentTraceHeader goes on holding the input's header.
 */
#include <algorithm>
#include <cctype>
#include <cmath>

#include "processing/EditSecondProfile.h"
#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "core/ProfileConsistency.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "state/TraceBuffers.h"
#include "state/CurrentStep.h"
#include "state/EditValueTable.h"
#include "state/TraceEditControls.h"

namespace {

std::string Upper(std::string s) {
  for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

bool EditSecondProfile::Handles(const std::string& Name) {
  return Name == "insert profile" || Name == "replace" || Name == "mix profile";
}

bool EditSecondProfile::Open(const std::string& Name) {
  ProfileFileNames& files = Files;
  const std::string& second = files.SecondDataFileName;
  // The names are compared without regard to case and then as files, since two different spellings
  // can lead to the same file. The second file is still to be read while the output is written, so
  // the two must differ.
  if (!second.empty() && (Upper(second) == Upper(files.OutputDataFileName) ||
                          SameFile(FromStoredName(second), FromStoredName(files.OutputDataFileName)))) {
    ShowErrorAbort("error second datafile = output datafile");
    return false;
  }
  if (second.empty()) {
    ShowErrorAbort("no second datafile choosen");
    return false;
  }
  // The second header read into the shared variables, its values noted, and
  // the input's variables back as they were.
  const ProfileState input = Profile;
  const ProfileFileNames names = files;
  if (files.SecondHeaderFileName.empty()) files.SecondHeaderFileName = HeaderFileNameFromDataName(second);
  files.HeaderFileName = files.SecondHeaderFileName;
  ReadParameterFile(1, 1, 0);
  const ProfileState other = Profile;
  // A second profile its traces contradict is not read as its header says.
  const std::string contradicted =
      Flags.ParameterFileReadError ? std::string() : ProfileFaultText(FindProfileFault(second, TProfileCheck{}));
  Profile = input;
  const std::string secondHeader = files.SecondHeaderFileName;
  files = names;
  // The restore above also takes back the second header's name, which may just have been derived
  // from the data name, so it is set again.
  files.SecondHeaderFileName = secondHeader;
  if (!contradicted.empty()) {
    ShowErrorAbort(contradicted);
    return false;
  }
  // The count is limited to kMaxSamples because ReadSecond fills a fixed trace buffer with this
  // many samples.
  samples2_ = std::clamp<int32_t>(other.NumberOfSamples, 0, kMaxSamples);
  traces2_ = std::max(other.NumberOfTraces, 0);
  format2_ = other.DataFormatCode;
  if (!file_.Open(second, TraceRecordSizeFor(format2_, samples2_), RecordFileMode::Read)) {
    ShowErrorAbort("error during opening second datafile " + second);
    return false;
  }
  EditValueTableState& t = EditValueTable;
  // Inserting needs only the place in row 1, so the rows behind it are cleared. For "replace" the
  // rows describe the trace ranges and must stay.
  if (Name != "replace") std::fill(t.EditValueTraceNumbers.begin() + 2, t.EditValueTraceNumbers.end(), 0);
  const ProfileState& p = Profile;
  if (TraceEditControls.TrueDistanceSecondLine) {
    const char axis = char(std::toupper(static_cast<unsigned char>(p.ProfileDirectionAxis.empty() ? 'Z' : p.ProfileDirectionAxis[0])));
    const double start = axis == 'X' ? other.StartX : axis == 'Y' ? other.StartY : other.StartZ;
    // The place is the input trace behind which the second profile goes. With ProfileStart 10,
    // TraceIncrement 0.5 and a second start of 20 it is 20. The clamp keeps the quotient within
    // int32_t.
    t.EditValueTraceNumbers[1] =
        p.TraceIncrement != 0 ? RoundToInt(std::clamp((start - p.ProfileStart) / p.TraceIncrement, -2e9, 2e9)) : 0;
  } else if (TraceEditControls.AttachSecondProfile) {
    t.EditValueTraceNumbers[1] = p.NumberOfTraces;
  }
  const double dt = p.TimeIncrement, dt2 = other.TimeIncrement;
  // Single-precision increments: a difference of exactly 0.1 % passes.
  if (std::fabs(dt - dt2) > 0.001 * std::fabs(dt) * (1 + 1e-4)) {
    ShowErrorAbort("timeincrements of the original and second profile are not identical - use processingstep resampling");
    return false;
  }
  if (Name == "mix profile" && dt > 0) {
    // The profile that starts later is moved down by the difference in samples. With T1 = 0, T2 =
    // 10 and dt = 0.5, s2_ is 20, and 100 samples in the second profile give nc = 120. nc serves
    // only the check against kMaxSamples.
    const double T1 = p.StartTime, T2 = other.StartTime;
    const int32_t M1 = p.NumberOfSamples;
    int64_t nc = M1;
    s1_ = s2_ = 0;
    if (T2 > T1) {
      nc = RoundToInt64((T2 + samples2_ * dt - T1) / dt);
      s2_ = RoundToInt((T2 - T1) / dt);
    } else if (T2 < T1) {
      nc = RoundToInt64((M1 * dt + T1 - T2) / dt);
      s1_ = RoundToInt((T1 - T2) / dt);
    }
    if (nc > kMaxSamples) {
      ShowErrorAbort("resulting number of samples too big");
      return false;
    }
  }
  return true;
}

bool EditSecondProfile::ReadSecond(int32_t k) {
  ProfileState& p = Profile;
  const int32_t code = p.DataFormatCode;
  const TTraceHeaderRecord input = CurrentTraceHeader;
  // The read takes place under the second file's format code. The input's code is put back
  // straight afterwards, on failure too, because later reads and writes of the run rely on it.
  p.DataFormatCode = format2_;
  LargeSeek(file_, int64_t(k) - 1);
  // Cleared first so that no samples of the trace read before remain behind samples2_.
  second_->fill(0.0f);
  const bool ok = ReadTraceRecord(file_, *second_, samples2_);
  p.DataFormatCode = code;
  secondHeader_ = CurrentTraceHeader;
  static_cast<TTraceHeaderRecord&>(CurrentTraceHeader) = input;
  if (!ok) ShowErrorAbort("error during reading second datafile " + file_.FileName());
  // Once set this stays set: second_ then holds the last second trace read, even when K has passed
  // traces2_.
  haveSecond_ = haveSecond_ || ok;
  return ok;
}

bool EditSecondProfile::WriteSecond(const Writer& Write) {
  // CurStepParam1 counts the second profile's traces written. "mix profile" must not come through
  // here, since there the same parameter selects the operation.
  ++CurrentStep.CurStepParam1;
  return Write(*second_, secondHeader_);
}

bool EditSecondProfile::Trace(const std::string& Name, int32_t K, int32_t Traces, const FilterArray& X,
                              int32_t& FirstRange, const Writer& Write) {
  const CurrentStepState& st = CurrentStep;
  const EditValueTableState& t = EditValueTable;
  if (Name == "insert profile") {
    if (!Write(X, CurrentTraceHeader)) return false;
    const int32_t place = t.EditValueTraceNumbers[1];
    const bool beyond = K == Traces && place > Traces;
    // With 100 input traces and a place of 120, zero traces 101 to 120 are written before the
    // second profile. They take the last input trace's header with the marker cleared, so that a
    // marker is not repeated.
    if (beyond) {
      TTraceHeaderRecord h = CurrentTraceHeader;
      h.Marker = 0;
      out_->fill(0.0f);
      for (int32_t j = K + 1; j <= place; ++j)
        if (!Write(*out_, h)) return false;
    }
    // Behind the input the second profile follows the zero traces.
    if (K == place || beyond) {
      for (int32_t j = 1; j <= traces2_; ++j)
        if (!ReadSecond(j) || !WriteSecond(Write)) return false;
    }
    return true;
  }
  if (K <= traces2_ && !ReadSecond(K)) return false;
  if (Name == "replace") {
    const auto last = [&](int32_t r) { return t.EditValueExtraColumns[3][size_t(r)]; };
    const auto first = [&](int32_t r) { return t.EditValueExtraColumns[1][size_t(r)]; };
    // FirstRange belongs to the caller and moves by at most one range per trace, which is why K
    // has to rise step by step.
    if (FirstRange < t.EditValueRangeCount && K > last(FirstRange)) ++FirstRange;
    const bool inside = FirstRange >= 1 && FirstRange <= t.EditValueRangeCount && K >= first(FirstRange) &&
                        K <= last(FirstRange);
    if (!inside || !haveSecond_) return Write(X, CurrentTraceHeader);
    return WriteSecond(Write);
  }
  // "mix profile"
  const int32_t n = std::clamp<int32_t>(Profile.NumberOfSamples, 0, kMaxSamples);
  // The input buffer is valid up to the input's own sample count, which can differ from the
  // output's count n. Samples outside it count as 0.
  const int32_t nIn = std::clamp<int32_t>(Profile.InputNumberOfSamples, 0, kMaxSamples);
  const bool within = K <= traces2_;
  // CurStepParam1 = 1 subtracts the second profile. Behind its last trace c is 0, so the default
  // sum leaves the input as it is.
  const double c = !within ? 0.0 : st.CurStepParam1 == 1 ? -1.0 : 1.0;
  for (int32_t i = 1; i <= n; ++i) {
    // Output sample i is taken back to the sample of either profile. With s2_ = 20 output sample
    // 21 meets sample 1 of the second profile, and before that the second has no sample.
    const int64_t a = int64_t(i) - s1_, b = int64_t(i) - s2_;
    const double x = a >= 1 && a <= nIn ? X[size_t(a)] : 0.0;
    const bool has = haveSecond_ && b >= 1 && b <= samples2_;
    const double y = has ? (*second_)[size_t(b)] : 0.0;
    double v = x;
    switch (st.CurStepParam1) {
      case 2: v = has ? x * y : x; break;
      // A zero divisor gives 0, so no infinite sample reaches the output.
      case 3: v = has ? (y != 0 ? x / y : 0.0) : x; break;
      case 4: v = has && std::fabs(y) > std::fabs(x) ? y : x; break;
      default: v = x + c * y;
    }
    (*out_)[size_t(i)] = float(v);
  }
  return Write(*out_, within && haveSecond_ ? secondHeader_ : CurrentTraceHeader);
}
