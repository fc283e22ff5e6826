/*
 * Runs the line-part f-k flow twice over the current profile to split it into two scratch files,
 * then builds each output trace from one record of either file. A first pass over the input
 * headers picks the traces in the bin and sets the shift d, which fixes the output length before
 * the output is created. The nested flows and file readers work on program-wide state, so step
 * values, Profile and Files are saved and put back around them.
 */
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "processing/YoYoSection.h"
#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "core/ProcessingFlow.h"
#include "core/ProfileCoordinates.h"
#include "core/TextRoutines.h"
#include "core/UnitFactors.h"
#include "platform/Prompter.h"
#include "processing/FKFilterSteps.h"
#include "state/CurrentStep.h"
#include "state/OneDProcessingState.h"
#include "state/ProfileState.h"

namespace {

constexpr int32_t kMaxYoYoTraces = 65000;

}  // namespace

void YoYoSection(bool& Stop, const std::string& StepName, const WholeFileParameters& P, FilterArray& Buffer) {
  (void)Buffer;
  CurrentStepState& st = CurrentStep;
  const float saved[4] = {P.Value1, P.Value2, P.Value3, P.Value4};
  const int32_t savedParam5 = st.CurStepParam5;
  const std::string savedName = st.CurStepName;
  ProfileState& prof = Profile;
  if (prof.NumberOfTraces > kMaxYoYoTraces) {
    ShowErrorOk("max. traces for yoyo-section restricted to " + std::to_string(kMaxYoYoTraces));
    Stop = true;
    return;
  }
  WholeFileRun run(Stop);
  if (run.RefuseSameFile()) return;
  const auto restoreStep = [&] {
    P.Value1 = saved[0];
    P.Value2 = saved[1];
    P.Value3 = saved[2];
    P.Value4 = saved[3];
    st.CurStepParam5 = savedParam5;
    st.CurStepName = savedName;
  };
  const int32_t perPart = RoundedStepValue(saved[2]);
  // A failed or cancelled part would pair traces with whatever an earlier
  // run left in the scratch file: the step stops there.
  const auto part = [&](int32_t Side, const std::string& Base) {
    return RunLinePartsFKFlow(Side, perPart, Dirs.ProjectDirectory + "/" + Base + ".DAT",
                              Dirs.ProjectDirectory + "/" + UpperCaseAscii(Base) + ".PAR");
  };
  if (!part(3, "DUMMYUP") || !part(2, "DUMMYDown")) {
    restoreStep();
    ClearFlowSteps(st.ProcessingFlow);
    st.ProcessingFlowCount = 0;
    Stop = true;
    return;
  }
  restoreStep();
  ClearFlowSteps(st.ProcessingFlow);
  st.ProcessingFlowCount = 0;
  double f = 1, tf = 1;
  std::string caption;
  DimensionFactors(f, tf, caption, true);
  const double ve = double(saved[3]) * f;
  const double m = saved[0], b = saved[1];

  if (!run.OpenInput()) return;
  const int32_t N = run.InputTraces();
  std::vector<float> sx(size_t(N) + 1), sy(size_t(N) + 1), rx(size_t(N) + 1), ry(size_t(N) + 1);
  TTraceHeaderRecord h;
  for (int32_t t = 1; t <= N; ++t) {
    if (!run.ReadHeader(t, h)) return;
    sx[size_t(t)] = float(h.ShotX);
    sy[size_t(t)] = float(h.ShotY);
    rx[size_t(t)] = float(h.ReceiverX);
    ry[size_t(t)] = float(h.ReceiverY);
  }
  std::vector<int32_t> L;
  float last = -1e20f;
  int64_t d = 0;
  for (int32_t t = 1; t <= N; ++t) {
    const size_t u = size_t(t);
    // Only the trace kept last is compared, so a run of equal ShotY values gives at most one
    // entry, while a value that returns later is taken again. With m = 10 and b = 0.5, midpoints
    // 9.5 to 10.5 pass.
    if (std::fabs(double(last) - sy[u]) > 1e-6 && std::fabs((double(sy[u]) + ry[u]) / 2 - m) <= b) {
      if (L.empty() && ve > 0) {
        // The first kept trace sets the shift for the whole section: an offset of 2 at ve = 0.1
        // takes 20, and at a TimeIncrement of 0.5 that is d = 40. The cap of 1e9 keeps d * d
        // within 64 bits.
        const double offsetTime = std::fabs((double(sx[u]) - rx[u]) / ve);
        d = int64_t(std::nearbyint(std::min(offsetTime / prof.TimeIncrement, 1e9)));
      }
      L.push_back(t);
      last = sy[u];
    }
  }
  const int64_t ns = run.InputSamples();
  // With ns = 500 and d = 40 this is 960; it falls below 1 once d reaches 2 * ns.
  const int64_t nOut = 2 * ns - d;
  if (nOut > kMaxSamples || nOut < 1) {
    ShowErrorOk("max. number of samples " + std::to_string(kMaxSamples) + " reached");
    run.Abandon();
    Stop = true;
    return;
  }
  // Each part in its own header's layout.
  struct Part {
    RecordFile file;
    int32_t format = 0, samples = 0;
  } up, down;
  const auto openPart = [&](Part& part, const std::string& base) {
    const ProfileState input = Profile;
    const ProfileFileNames names = Files;
    const std::string data = Dirs.ProjectDirectory + "/" + base + ".DAT";
    Files.HeaderFileName = HeaderFileNameFromDataName(data);
    ReadParameterFile(1, 1, 0);
    part.format = Profile.DataFormatCode;
    part.samples = std::min<int32_t>(Profile.NumberOfSamples, kMaxSamples);
    Profile = input;
    Files = names;
    if (part.file.Open(data, TraceRecordSizeFor(part.format, part.samples), RecordFileMode::Read)) return true;
    ShowErrorOk("error during opening inputdatafile " + data);
    return false;
  };
  if (!openPart(up, "DUMMYUP") || !openPart(down, "DUMMYDown")) {
    run.Abandon();
    Stop = true;
    return;
  }
  const auto readPart = [&](Part& part, int64_t record, FilterArray& into) {
    into.fill(0.0f);
    const ProfileState input = Profile;
    // Profile describes the part only during the read; the output written between reads needs its
    // own values again.
    Profile.DataFormatCode = part.format;
    Profile.NumberOfSamples = uint16_t(part.samples);
    LargeSeek(part.file, record);
    const bool ok = ReadTraceRecord(part.file, into, part.samples);
    Profile.DataFormatCode = input.DataFormatCode;
    Profile.NumberOfSamples = input.NumberOfSamples;
    return ok;
  };
  prof.NumberOfSamples = uint16_t(nOut);
  if (!run.CreateOutput()) return;
  auto u = std::make_unique<FilterArray>();
  auto w = std::make_unique<FilterArray>();
  auto out = std::make_unique<FilterArray>();
  const int64_t n = int64_t(L.size()), half = d / 2;
  for (int64_t i = 1; i <= n; ++i) {
    // First pairs with last: for n = 5 and i = 2 these are L[1] and L[3]. The sign of the offset
    // decides which of the two is read from which file.
    const int64_t own = L[size_t(i - 1)], mirror = L[size_t(n - i)];
    const bool positive = sx[size_t(own)] - rx[size_t(own)] > 0;
    if (!readPart(up, (positive ? mirror : own) - 1, *u) || !readPart(down, (positive ? own : mirror) - 1, *w)) {
      ShowErrorOk("error during reading file " + Dirs.ProjectDirectory + (positive ? "/DUMMYDown.DAT" : "/DUMMYUP.DAT"));
      Stop = true;
      break;
    }
    const TTraceHeaderRecord header = CurrentTraceHeader;
    out->fill(0.0f);
    for (int64_t j = 1; j <= ns; ++j) {
      const int64_t a = ns - j + 1;
      // Both halves meet at ns - half: with ns = 500 and d = 40, a = 50 gives K = 30 and slot 450,
      // and j = 50 gives slot 510, both 30 from 480. Samples up to d collapse to K = 1, where the
      // last one written stays.
      const double ka = double(a * a - d * d);
      int64_t K = ka < 0 ? 0 : int64_t(std::nearbyint(std::sqrt(ka)));
      K = std::clamp<int64_t>(K, 1, std::max<int64_t>(ns - half, 1));
      if (ns - half - K >= 1) (*out)[size_t(ns - half - K)] = (*u)[size_t(a)];
      const double kj = double(j * j - d * d);
      int64_t K2 = kj < 0 ? 0 : int64_t(std::nearbyint(std::sqrt(kj)));
      K2 = std::clamp<int64_t>(K2, 1, ns);
      const int64_t at = ns + K2 - half;
      if (at >= 1 && at <= nOut) (*out)[size_t(at)] = (*w)[size_t(j)];
    }
    // The root leaves gaps just past d, where K jumps from 1 to 9 for d = 40. Going upward uses
    // slots already filled: 8, 0, 0, 4 becomes 8, 4, 4, 4.
    for (int64_t k = 2; k <= nOut - 1; ++k)
      if ((*out)[size_t(k)] == 0) (*out)[size_t(k)] = ((*out)[size_t(k - 1)] + (*out)[size_t(k + 1)]) / 2;
    if (!run.Write(*out, header)) break;
  }
  up.file.Close();
  down.file.Close();
  // Puts the middle of the trace at 2 * m / ve: 200 for m = 10 and ve = 0.1, so 960 samples of 0.5
  // start at -40.
  if (ve > 0) prof.StartTime = 2 * m / ve - double(nOut) * 0.5 * prof.TimeIncrement;
  prof.ProfileDataType = 0;
  const int32_t written = run.Written();
  if (N >= 1) {
    // Spreads the written traces over the first input trace's shot-receiver distance: 2 units and
    // 5 traces give steps of 0.5.
    if (written > 1) prof.TraceIncrement = float(std::fabs(double(sx[1]) - rx[1]) / double(written - 1));
    prof.ProfileStart = std::min(sx[1], rx[1]);
    prof.ProfileEnd = prof.ProfileStart + double(written - 1) * prof.TraceIncrement;
    SetProfileDirectionRange(prof.ProfileStart, prof.ProfileEnd);
  }
  (void)StepName;
  run.Finish(P);
}
