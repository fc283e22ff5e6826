/*
 * Turns each trace's shot-receiver distance into a direct-arrival time by walking down a layered
 * velocity model sample by sample, cuts the trace around that arrival and moves it later by the
 * same time. The input may first be replaced by scratch profiles: a copy with positions from the
 * file header, then the result of an inner f-k flow. Files.DataFileNames[1] names whichever
 * profile is current and is put back on every way out. The main WholeFileRun is built after these
 * replacements, because it takes its input name and layout from Files and Profile in its
 * constructor.
 */
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

#include "processing/VspCorridorStack.h"
#include "core/FileNameRoutines.h"
#include "core/FileNaming.h"
#include "core/HeaderRecord.h"
#include "core/ProcessingFlow.h"
#include "core/ProfileCoordinates.h"
#include "core/TextRoutines.h"
#include "core/WholeProfile.h"
#include "geometry/CoordinateOperations.h"
#include "platform/Prompter.h"
#include "processing/FKFilterSteps.h"
#include "processing/StepFrame.h"
#include "state/CurrentStep.h"
#include "state/LayerModel.h"
#include "state/OneDProcessingState.h"
#include "state/ProfileState.h"
#include "state/TraceProcessingState.h"
#include "velocity/VelocityModelFiles.h"

namespace {

// Counts of the inner flow entry are 16-bit.
constexpr int32_t kMaxInnerFlowTraces = 32767;

struct LayeredModel {
  TVelocityModelArray velocities{}, depths{};
  int32_t layers = 0;
  // Layer k (from 1) spans rows 2k - 1 and 2k; rows past the table read 0.
  double Velocity(int32_t k) const {
    const auto row = [&](int32_t r) { return r >= 1 && r <= kVelocityModelRows ? double(velocities[size_t(r)]) : 0.0; };
    // A layer's velocity is the mean of its two rows: for layer 2, rows 3 and 4 with 80 and 120
    // give 100.
    return 0.5 * (row(2 * k - 1) + row(2 * k));
  }
  double Bottom(int32_t k) const {
    // The depth of the layer's second row. Past the table it is 0, which any distance has already
    // passed, so the caller must also compare with the layer count.
    return 2 * k >= 1 && 2 * k <= kVelocityModelRows ? double(depths[size_t(2 * k)]) : 0.0;
  }
};

// The layout (format, samples, traces) of a profile written beside its header.
bool TakeLayoutOf(const std::string& Data) {
  // The other header is read through the globals, so Profile and Files are saved and put back in
  // full before the three layout fields are taken over. With no traces or samples the function
  // returns false and Profile stays as it was.
  const ProfileState input = Profile;
  const ProfileFileNames names = Files;
  Files.HeaderFileName = HeaderFileNameFromDataName(Data);
  ReadParameterFile(1, 1, 0);
  const int32_t format = Profile.DataFormatCode, traces = Profile.NumberOfTraces;
  const uint16_t samples = Profile.NumberOfSamples;
  Profile = input;
  Files = names;
  if (traces < 1 || samples < 1) return false;
  Profile.DataFormatCode = format;
  Profile.NumberOfTraces = traces;
  Profile.NumberOfSamples = samples;
  return true;
}

std::string BaseNameOf(const std::string& Name) {
  // The folder goes first, so a dot in a folder name does no harm. The name is then cut at its
  // first dot, not its last: "raw/line.01.dat" gives "line".
  const size_t slash = Name.find_last_of("\\/");
  std::string base = slash == std::string::npos ? Name : Name.substr(slash + 1);
  const size_t dot = base.find('.');
  return dot == std::string::npos ? base : base.substr(0, dot);
}

// Some trace of the profile has a receiver y or z other than 0.
bool ReceiverHeadersPlaced(const std::string& Data) {
  // A local flag, so a failure during this scan does not stop the caller's step.
  bool stop = false;
  const std::string saved = Files.DataFileNames[1];
  // The name is set before the run is built, since the run copies it in its constructor. The inner
  // block ends the run and closes the file before the name goes back.
  Files.DataFileNames[1] = Data;
  bool placed = false;
  {
    WholeFileRun scan(stop);
    if (scan.OpenInput()) {
      TTraceHeaderRecord h;
      for (int32_t t = 1; t <= scan.InputTraces() && !placed; ++t)
        placed = scan.ReadHeader(t, h) && (h.ReceiverY != 0 || h.ReceiverZ != 0);
    } else {
      placed = true;  // the run itself reports the unreadable input
    }
  }
  Files.DataFileNames[1] = saved;
  return placed;
}

// Copy of Data as Copy with its header, trace-header coordinates rewritten
// from the file header. False (reported) when it could not be made.
bool CopyWithFileHeaderPositions(const std::string& Data, const std::string& Copy) {
  // Files is changed just for the header write and restored before its result is tested, so a
  // failure leaves no scratch name behind.
  const ProfileFileNames names = Files;
  Files.OutputHeaderFileName = HeaderFileNameFromDataName(Copy);
  const bool header = WriteParameterFile(false);
  Files = names;
  if (!header || !CopyProfileData(Data, Copy, false, 1, 1)) return false;
  bool failed = false;
  ApplyTraceHeaderCoordinateOperation(Copy, kOpFileHeader, failed);
  return !failed;
}

}  // namespace

std::string VspModelFileName(int32_t Param4) {
  // A file name set in the dialog state wins over both rules below.
  if (TraceDialog.CorridorStackVelocityFile) return *TraceDialog.CorridorStackVelocityFile;
  if (Param4 == 0) return VelocityModelFilePath(BaseNameOf(Files.VelocityFileName) + ".VEL");
  const std::string& model = LayerModels.ModelFileName;
  // The separator is kept with the folder: "models/a.x" gives "models/a.VEL".
  const size_t slash = model.find_last_of("\\/");
  const std::string name = BaseNameOf(model) + ".VEL";
  return slash == std::string::npos ? VelocityModelFilePath(name) : model.substr(0, slash + 1) + name;
}

void VspCorridorStack(bool& Stop, const std::string& StepName, const WholeFileParameters& P,
                      const std::string& ModelFile, FilterArray& Buffer) {
  (void)StepName;
  CurrentStepState& st = CurrentStep;
  // Assigning to P changes the current step itself, and the inner f-k flow works on that step. The
  // values are therefore copied here, and the code below reads the copies.
  const float savedValues[4] = {P.Value1, P.Value2, P.Value3, P.Value4};
  const int32_t savedParams[5] = {P.Param1, P.Param2, P.Param3, P.Param4, st.CurStepParam5};
  const std::string savedName = st.CurStepName;
  const int32_t savedFormat = Profile.DataFormatCode;
  const std::string input = Files.DataFileNames[1];
  const auto restoreStep = [&] {
    P.Value1 = savedValues[0], P.Value2 = savedValues[1], P.Value3 = savedValues[2], P.Value4 = savedValues[3];
    P.Param1 = savedParams[0], P.Param2 = savedParams[1], P.Param3 = savedParams[2], P.Param4 = savedParams[3];
    st.CurStepParam5 = savedParams[4];
    st.CurStepName = savedName;
    ClearFlowSteps(st.ProcessingFlow);
    st.ProcessingFlowCount = 0;
  };
  // The scratch input of the upgoing filter stands in for the input only
  // during the run.
  struct InputBack {
    const std::string& name;
    ~InputBack() { Files.DataFileNames[1] = name; }
  } inputBack{input};
  Flags.CancelFlag = false;
  {
    // The comparison must see the real input, so it runs before Files.DataFileNames[1] can name a
    // scratch copy.
    WholeFileRun check(Stop);
    if (check.RefuseSameFile()) return;
  }

  // Receivers without a y or z in their headers get the positions the file
  // header gives them, on a scratch copy: the input itself stays as it is.
  // The copy is of no use after the run, however it ends.
  struct CopyGone {
    // Locals are destroyed in reverse order: the run declared further down closes its files first,
    // then this copy is deleted, then the input name returns. Moving the declarations would change
    // that order.
    std::string name;
    ~CopyGone() { DeleteProfileFiles(name); }
  } copyGone;
  if (!ReceiverHeadersPlaced(input)) {
    copyGone.name = Dirs.ProjectDirectory + "/DUMMYVSP.DAT";
    if (!CopyWithFileHeaderPositions(input, copyGone.name)) {
      Stop = true;
      return;
    }
    Files.DataFileNames[1] = copyGone.name;
  }

  LayeredModel model;
  {
    std::string title, label;
    int32_t count = 0;
    float position = 0, second = 0;
    bool error = false;
    ReadVelocityFile1D(ModelFile, title, model.velocities, model.depths, label, count, position, second, error, true);
    if (error) {
      Stop = true;
      return;
    }
    // Two rows make a layer and an odd last row counts as one more: 4 rows give 2 layers, 5 give
    // 3.
    model.layers = (count + 1) / 2;
  }

  if (st.CurStepParam5 == 1) {
    // Tested before the flow starts, because the flow entry holds its trace count in 16 bits.
    if (Profile.NumberOfTraces > kMaxInnerFlowTraces) {
      ShowErrorOk("max. traces for the upgoing filter restricted to " + std::to_string(kMaxInnerFlowTraces));
      Stop = true;
      return;
    }
    const std::string data = Dirs.ProjectDirectory + "/DUMMYUP.DAT";
    const bool ok = RunLinePartsFKFlow(2, Profile.NumberOfTraces, data, Dirs.ProjectDirectory + "/DUMMYUP.PAR");
    // Restored before the result is tested, so that the failing way out also leaves the step as
    // the user set it.
    restoreStep();
    Profile.DataFormatCode = savedFormat;
    // The filtered profile may differ in format and size, and the run below takes its record
    // layout from Profile.
    if (!ok || !TakeLayoutOf(data)) {
      Stop = true;
      return;
    }
    Files.DataFileNames[1] = data;
  }

  WholeFileRun run(Stop);
  if (!run.Open()) return;
  const int32_t N = run.InputTraces(), ns = run.InputSamples();
  const double dt = Profile.TimeIncrement;
  // Corridor and taper become sample counts: a width of 100 at an increment of 0.5 gives 200
  // samples.
  const int32_t nw = RoundedStepValue(dt > 0 ? float(savedValues[0] / dt) : 0.0f);
  const int32_t nt = RoundedStepValue(dt > 0 ? float(savedValues[1] / dt) : 0.0f);
  const bool stack = savedParams[0] == 0, mute = savedParams[1] != 1;
  auto sum = std::make_unique<FilterArray>();
  auto out = std::make_unique<FilterArray>();
  sum->fill(0.0f);
  FilterArray& in = Buffer;
  // The header of the last trace read goes onto the copies of the stack.
  TTraceHeaderRecord last{};
  int32_t i0 = 0;
  double T0 = 0;
  for (int32_t t = 1; t <= N; ++t) {
    if (!run.Read(t, in)) return;
    const TTraceHeaderRecord& h = CurrentTraceHeader;
    last = h;
    const double dx = double(h.ShotX) - h.ReceiverX, dy = double(h.ShotY) - h.ReceiverY,
                 dz = double(h.ShotZ) - h.ReceiverZ;
    const double d = std::sqrt(dx * dx + dy * dy + dz * dz);
    int32_t layer = 1;
    double D = 0;
    for (int32_t i = 1; i <= ns; ++i) {
      const double v = model.Velocity(layer);
      // Written as a negation so that a NaN velocity is refused too.
      if (!(v > 0)) {
        ShowErrorAbort("velocity <= 0");
        run.Abandon();
        Stop = true;
        return;
      }
      D += dt * v;
      // The new layer counts from the next sample on, and at most one boundary is crossed per
      // sample.
      if (model.Bottom(layer) <= D && layer < model.layers) ++layer;
      // The arrival is the first sample at which the distance is covered. With dt 0.5, velocity
      // 100 and d = 120 the sum runs 50, 100, 150, so i0 = 3 and T0 = 1.5.
      if (D >= d) {
        i0 = i;
        T0 = i * dt;
        break;
      }
    }
    if (mute) {
      // Everything up to the arrival is cleared, then a cosine taper rises over nt samples: with
      // nt = 4 the factors are about 0.15, 0.5, 0.85 and 1. With nt = 0 the taper loop does not
      // run, so nothing is divided by it.
      for (int32_t i = 1; i <= std::min(i0, ns); ++i) in[size_t(i)] = 0;
      for (int32_t i = i0 + 1; i <= std::min<int64_t>(int64_t(i0) + nt, ns); ++i)
        in[size_t(i)] *= float(0.5 - 0.5 * std::cos(double(i - i0) * M_PI / nt));
    }
    // The far end of the corridor is cut even when muting is off. The sum is 64-bit because a
    // large width could overflow 32 bits.
    for (int64_t i = std::max<int64_t>(int64_t(i0) + nw, 1); i <= ns; ++i) in[size_t(i)] = 0;
    if (!stack) out->fill(0.0f);
    FilterArray& target = stack ? *sum : *out;
    for (int32_t u = 1; u <= ns; ++u) {
      // Output sample u takes input sample u - i0: with i0 = 40, sample 100 comes from 60 and the
      // first 40 find no source. An arrival at i0 thus lands at 2 * i0, its two-way time.
      const double q = dt > 0 ? (u * dt - T0) / dt : 0;
      // Very large quotients become 0, which the range test drops, rather than going through a
      // cast that could overflow.
      const int64_t n = std::fabs(q) >= 1e6 ? 0 : int64_t(std::nearbyint(q));
      if (n >= 1 && n <= ns) {
        if (stack) target[size_t(u)] += in[size_t(n)];
        else target[size_t(u)] = in[size_t(n)];
      }
    }
    if (!stack && !run.Write(*out, h)) return;
  }
  // The sum becomes a mean over all N traces, written Param3 times; a count below 1 writes none.
  if (stack && N >= 1) {
    Profile.TraceIncrement = 1.0f;
    for (int32_t u = 1; u <= ns; ++u) (*sum)[size_t(u)] /= float(N);
    for (int32_t k = 1; k <= savedParams[2]; ++k)
      if (!run.Write(*sum, last)) return;
  }
  // The real input name returns before Finish, so publishing no longer finds a scratch name in
  // Files.
  Files.DataFileNames[1] = input;
  Profile.ProfileDataType = 0;
  // The copies of the stack stand one unit apart from the input's start.
  run.Finish(P, true, stack ? std::function<void()>(EndProfileAtLastTrace) : std::function<void()>());
}
