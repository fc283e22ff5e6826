/*
 * Searches a profile's traces for picks and converts the search parameters to and from their
 * stored record. AutoPickPhase reads the data file twice for objects and first arrivals: the first
 * pass derives thresholds from the whole search area, the second compares samples with them. A
 * reflector needs the second pass only. On each trace AutoPickSearchWindow turns times and slope
 * into a sample range, and accepted candidates go through AddPick into the caller's list.
 * Corrections and interpolation then run on the finished list. Sample and trace numbers are
 * 1-based, and the current Profile must describe the file being searched.
 */
#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <numbers>
#include <vector>

#include "picking/AutoPick.h"
#include "core/LongOperation.h"
#include "core/ReplacingFile.h"
#include "core/TraceFile.h"
#include "picking/AutoPickServices.h"
#include "picking/PhaseSearch.h"
#include "picking/PickEditing.h"
#include "picking/PickList.h"
#include "picking/PickTraceAccess.h"
#include "platform/BinaryIO.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "platform/ServiceSlot.h"
#include "state/DisplaySettings.h"
#include "state/GlobalSettings.h"
#include "state/PickUiState.h"

namespace {

ServiceSlot<AutoPickTraceKernel> kernelSlot("AutoPickTraceKernel");
AutoPickWindowServices defaultWindow;
// Points to defaultWindow while nothing is installed, so it is never null.
AutoPickWindowServices* currentWindow = &defaultWindow;

constexpr int kObjects = 0, kFirstArrivals = 1, kReflector = 2;
constexpr int kAutoPickSlot = 1;  // the search picks on the primary line

// Zero counts as positive, so a zero sample matches Polarity 1.
int32_t SignOfSingle(float x) { return x >= 0 ? 1 : -1; }

// The nearest integer (halves to even), kept inside the 32-bit range.
int32_t RoundClamped(double v) {
  // std::clamp would pass NaN through, and converting NaN to an integer is undefined. The limit of
  // 2e9 also leaves room for the 1 that callers add to the result.
  if (std::isnan(v)) return 0;
  return int32_t(std::nearbyint(std::clamp(v, -2e9, 2e9)));
}

void ParameterFileError(const std::string& FileName) {
  ShowErrorAbort("error during assigning autopick parameterfile " + FileName);
}

// One sequential reader over the data file: traces asked for in rising order
// are read without seeking.
class TraceCursor {
 public:
  bool Open(const std::string& FileName, bool Report) {
    if (Report) return OpenTraceFileForReading(file_, FileName);
    int32_t size = 0;
    TraceRecordSize(size);
    return file_.Open(FileName, size, RecordFileMode::Read);
  }
  // Trace t into Data (and CurrentTraceHeader); false when it cannot be read.
  bool Read(int32_t t, FilterArray& Data) {
    if (t != next_) LargeSeek(file_, t - 1);
    next_ = t + 1;
    if (!ReadTraceRecord(file_, Data, Profile.NumberOfSamples)) {
      // After a failed read the file position is unknown; -1 matches no trace number, so the next
      // read seeks.
      next_ = -1;
      return false;
    }
    return true;
  }
  void Close() { file_.Close(); }

 private:
  RecordFile file_;
  int32_t next_ = 1;
};

// Trace e with its neighbours P (trace e - D - 1) and Q (trace e + D + 1);
// a missing neighbour is a copy of the trace. The trace is read last, so
// CurrentTraceHeader holds its header.
class TraceWithNeighbours {
 public:
  TraceWithNeighbours()
      : x(std::make_unique<FilterArray>()), p(std::make_unique<FilterArray>()), q(std::make_unique<FilterArray>()) {}
  bool Open(const std::string& FileName, bool Neighbours) {
    neighbours_ = Neighbours;
    if (!main_.Open(FileName, true)) return false;
    if (Neighbours && !(before_.Open(FileName, false) && after_.Open(FileName, false))) return false;
    return true;
  }
  void Close() {
    main_.Close();
    before_.Close();
    after_.Close();
  }
  // With D = 2, trace 4 is compared with traces 1 and 7, while trace 3 has no left neighbour and
  // gets a copy of itself. A copy gives a contrast of 0, which never exceeds the mean contrast, so
  // such a trace yields no object. The sum for the right neighbour is formed in 64 bits because a
  // large D could overflow.
  bool Read(int32_t e, int32_t D) {
    const int32_t n = Profile.NumberOfSamples;
    bool haveP = false, haveQ = false;
    if (neighbours_) {
      if (e >= D + 2) haveP = before_.Read(e - D - 1, *p);
      if (int64_t(e) + D + 1 <= Profile.NumberOfTraces) haveQ = after_.Read(e + D + 1, *q);
    }
    if (!main_.Read(e, *x)) return false;
    if (neighbours_) {
      if (!haveP) std::copy(x->begin() + 1, x->begin() + 1 + n, p->begin() + 1);
      if (!haveQ) std::copy(x->begin() + 1, x->begin() + 1 + n, q->begin() + 1);
    }
    return true;
  }
  std::unique_ptr<FilterArray> x, p, q;

 private:
  TraceCursor main_, before_, after_;
  bool neighbours_ = false;
};

// The smoothed instantaneous frequencies of the window samples of the first
// pass, kept for the second pass while they fit a memory budget, so that the
// transforms run once per trace.
class FrequencyCache {
 public:
  // 33,554,432 singles take 128 MiB.
  static constexpr size_t kBudget = size_t(1) << 25;  // singles
  // Indexed by the 1-based trace number, hence one extra entry; -1 marks a trace that was not
  // kept.
  explicit FrequencyCache(int32_t Traces) : offset_(size_t(std::max(Traces, 0)) + 1, -1) {}
  // A trace that would exceed the budget is left out, and Take then reports false so that the
  // caller runs the transform again. A later trace with a shorter window may still fit.
  void Keep(int32_t e, const FilterArray& F, TAutoPickWindow w) {
    const size_t length = size_t(w.Last - w.First + 1);
    if (values_.size() + length > kBudget) return;
    offset_[size_t(e)] = int64_t(values_.size());
    values_.insert(values_.end(), F.begin() + w.First, F.begin() + w.Last + 1);
  }
  // The window must be the one given to Keep, as its length is not stored. Samples of F outside
  // the window keep their former values.
  bool Take(int32_t e, FilterArray& F, TAutoPickWindow w) const {
    const int64_t at = offset_[size_t(e)];
    if (at < 0) return false;
    std::copy_n(values_.begin() + at, w.Last - w.First + 1, F.begin() + w.First);
    return true;
  }

 private:
  std::vector<int64_t> offset_;
  std::vector<float> values_;
};

// The largest |x[k]| of the window among samples of the given polarity.
float LargestOfPolarity(const FilterArray& x, TAutoPickWindow w, int32_t Polarity) {
  float h = 0;
  for (int32_t k = w.First; k <= w.Last; ++k)
    if (SignOfSingle(x[size_t(k)]) == Polarity) h = std::max(h, std::fabs(x[size_t(k)]));
  return h;
}

struct Candidate {
  int32_t Trace = 0, Sample = 0;
  double Time = 0;
  float Amplitude = 0;
};

}  // namespace

AutoPickTraceKernel& CurrentAutoPickTraceKernel() { return kernelSlot.Get(); }
AutoPickTraceKernel* SetAutoPickTraceKernel(AutoPickTraceKernel* Kernel) { return kernelSlot.Set(Kernel); }
AutoPickWindowServices& CurrentAutoPickWindowServices() { return *currentWindow; }
// The default is reported as nullptr, and passing nullptr brings it back, so a caller can restore
// the former state with the returned value.
AutoPickWindowServices* SetAutoPickWindowServices(AutoPickWindowServices* Services) {
  AutoPickWindowServices* previous = currentWindow == &defaultWindow ? nullptr : currentWindow;
  currentWindow = Services ? Services : &defaultWindow;
  return previous;
}

void ClearAutoPickParameters(TAutoPickParameters& Parameters) {
  Parameters = TAutoPickParameters{};
  Parameters.Polarity = 1;
  Parameters.UpDownTendency = true;
}

// The flags take bytes 68 to 73 and the singles bytes 80 to 119; for example XInterval, the tenth
// single, starts at 80 + 4 * 9 = 116. The order of both arrays is the file layout and must match
// DecodeAutoPickParameters.
TAutoPickRecordBytes EncodeAutoPickParameters(const TAutoPickParameters& P) {
  TAutoPickRecordBytes b{};
  uint8_t* r = b.data();
  le::putI32(r, 0, P.ObjectType);
  le::putI32(r, 4, P.Polarity);
  le::putI32(r, 8, P.CorrectMode);
  const bool flags[] = {P.TotalRange, P.InterpolatePicks, P.CheckPreviousPick,
                        P.CheckPhase, P.UpDownTendency,   P.UseOverallMax};
  for (size_t i = 0; i < 6; ++i) le::putU8(r, 68 + i, flags[i] ? 1 : 0);
  const float singles[] = {P.AreaStartTime, P.AreaEndTime, P.AreaStartDistance, P.AreaEndDistance, P.AmpScale,
                           P.ContrastScale, P.XSize,       P.YSize,             P.AreaSlope,       P.XInterval};
  for (size_t i = 0; i < 10; ++i) le::putF32(r, 80 + 4 * i, singles[i]);
  return b;
}

TAutoPickParameters DecodeAutoPickParameters(const TAutoPickRecordBytes& Bytes) {
  const uint8_t* r = Bytes.data();
  TAutoPickParameters P;
  P.ObjectType = le::getI32(r, 0);
  P.Polarity = le::getI32(r, 4);
  P.CorrectMode = le::getI32(r, 8);
  // A stored -1 is taken as 0, the value for which the search makes no extra correction.
  if (P.CorrectMode == -1) P.CorrectMode = 0;
  bool* flags[] = {&P.TotalRange, &P.InterpolatePicks, &P.CheckPreviousPick,
                   &P.CheckPhase, &P.UpDownTendency,   &P.UseOverallMax};
  for (size_t i = 0; i < 6; ++i) *flags[i] = le::getU8(r, 68 + i) != 0;
  float* singles[] = {&P.AreaStartTime, &P.AreaEndTime, &P.AreaStartDistance, &P.AreaEndDistance, &P.AmpScale,
                      &P.ContrastScale, &P.XSize,       &P.YSize,             &P.AreaSlope,       &P.XInterval};
  for (size_t i = 0; i < 10; ++i) *singles[i] = le::getF32(r, 80 + 4 * i);
  return P;
}

bool SaveAutoPickParameterFile(const std::string& FileName, const TAutoPickParameters& Parameters) {
  // An empty name ends here without a message, whereas loading reports it.
  if (FileName.empty()) return false;
  const TAutoPickRecordBytes bytes = EncodeAutoPickParameters(Parameters);
  if (!ReplaceFileQuietly(FileName, bytes.data(), bytes.size())) {
    ParameterFileError(FileName);
    return false;
  }
  return true;
}

bool LoadAutoPickParameterFile(const std::string& FileName, TAutoPickParameters& Parameters) {
  const std::filesystem::path path = ResolveCaseInsensitive(FromStoredName(FileName));
  std::ifstream in(path, std::ios::binary);
  // Reading goes into a local record first, so a short file cannot leave Parameters half filled.
  // Bytes after the first 200 are ignored.
  TAutoPickRecordBytes bytes{};
  // A shorter file holds no whole record.
  if (FileName.empty() || !in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()))) {
    ParameterFileError(FileName);
    return false;
  }
  Parameters = DecodeAutoPickParameters(bytes);
  return true;
}

// The slope is in degrees: at 45, with the area starting at distance 10, the shift at distance 30
// is 20 time units. The negated comparison also turns a NaN slope into no shift.
double AutoPickSlopeShift(const TAutoPickParameters& P, double Distance) {
  const double slope = P.AreaSlope;
  if (slope == 0 || !(std::fabs(slope) < 90)) return 0;
  return std::tan(slope * std::numbers::pi / 180) * (Distance - double(P.AreaStartDistance));
}

// With StartTime 0, an increment of 0.5 and no slope, times 10 to 20 give samples 21 to 41. The
// order of the limits matters: an area wholly above the trace shrinks to sample 1, one wholly
// below it to the last sample, so First never exceeds Last.
TAutoPickWindow AutoPickSearchWindow(const TAutoPickParameters& P, double Distance) {
  const double s = AutoPickSlopeShift(P, Distance);
  const double dt = Profile.TimeIncrement;
  TAutoPickWindow w;
  w.First = 1 + RoundClamped((s + P.AreaStartTime - Profile.StartTime) / dt);
  w.Last = 1 + RoundClamped((s + P.AreaEndTime - Profile.StartTime) / dt);
  if (w.First <= 0) w.First = 1;
  if (w.Last < w.First) w.Last = w.First;
  if (w.Last > Profile.NumberOfSamples) w.Last = Profile.NumberOfSamples;
  if (w.Last < w.First) w.First = w.Last;
  return w;
}

void GetAutoPickAreaCorner(int n, double& Distance, double& Time) {
  const TAutoPickParameters& P = Picks.AutoPickParameters;
  // The slope turns about the start distance, so only the two corners at the end distance are
  // shifted.
  const double s = AutoPickSlopeShift(P, P.AreaEndDistance);
  switch (n) {
    case 1:
      Distance = P.AreaStartDistance;
      Time = P.AreaStartTime;
      break;
    case 2:
      Distance = P.AreaEndDistance;
      Time = P.AreaStartTime + s;
      break;
    case 3:
      Distance = P.AreaEndDistance;
      Time = P.AreaEndTime + s;
      break;
    case 4:
      Distance = P.AreaStartDistance;
      Time = P.AreaEndTime;
      break;
    default:
      break;
  }
}

// The scales are checked only for the searches that divide by them; the reflector uses AmpScale as
// a time tolerance instead. Written as "greater than 0", the test also refuses a NaN scale.
bool AutoPickParametersUsable(const TAutoPickParameters& P) {
  bool usable = Profile.TimeIncrement > 0 && Profile.TraceIncrement != 0;
  if (P.ObjectType == kObjects || P.ObjectType == kFirstArrivals)
    usable = usable && P.ContrastScale > 0 && P.AmpScale > 0;
  if (!usable) ShowErrorAbort(kAutoPickParametersWrong);
  return usable;
}

bool AutoPickPhase(int Window, const std::string& FileName, const TAutoPickParameters& Parameters, QImage& Image,
                   QImage& ImageWork, int /*Reserved*/, int32_t& Count, TPickList& List) {
  // A copy keeps the parameters fixed for the whole run, even if the caller's record changes while
  // progress events are processed.
  const TAutoPickParameters P = Parameters;
  if (FileName.empty()) return false;
  if (!AutoPickParametersUsable(P)) return false;
  const int type = P.ObjectType;
  const bool firstArrivals = type == kFirstArrivals, objects = type == kObjects, reflector = type == kReflector;
  // Only first arrivals read the instantaneous frequency of the kernel.
  AutoPickTraceKernel* kernel = firstArrivals ? &CurrentAutoPickTraceKernel() : nullptr;
  TraceWithNeighbours traces;
  if (!traces.Open(FileName, objects)) {
    traces.Close();
    return false;
  }
  // Picks up to N0 were there before this search; the object search never replaces them.
  const int32_t N0 = Count;
  const int32_t nTraces = Profile.NumberOfTraces, n = Profile.NumberOfSamples;
  const float dx = Profile.TraceIncrement, dt = Profile.TimeIncrement;

  // Sizes become traces and samples: XSize 2 at a trace increment of 0.5 gives xs = 4, and so D =
  // 2 for objects.
  const int32_t xs = RoundClamped(P.XSize / dx), ys = RoundClamped(P.YSize / dt);
  int32_t xi = RoundClamped(P.XInterval / dx);
  if (xi < 1) xi = 0;
  xi = std::min(xi, std::max(Profile.NumberOfTraces, 0));  // the trace loop may not overflow
  int32_t D = 0, h = 0;
  if (objects) {
    // A negative size has no neighbours to compare with.
    D = std::max(xs / 2, 0);
    h = std::max(ys / 3, 0);
  }
  // First arrivals control their spacing through PickEveryNth in the second pass, not by skipping
  // traces.
  if (firstArrivals) xi = 0;

  // From here on a failed read only breaks out of its loop, so the closing calls after the search
  // are still reached.
  BeginLongOperation();
  StartStatusReport();

  const bool inAreaOnly = !P.TotalRange;
  const auto inArea = [&](double d) { return !inAreaOnly || (P.AreaStartDistance <= d && d <= P.AreaEndDistance); };
  FilterArray& x = *traces.x;
  FilterArray& Pn = *traces.p;
  FilterArray& Qn = *traces.q;
  auto F = std::make_unique<FilterArray>();
  FrequencyCache cache(firstArrivals ? nTraces : 0);
  const float dtk = dt * 1000.0f;

  // First pass: the mean frequency of the strong samples, or the mean
  // contrast and amplitude. The reflector's search reads neither.
  float L = 0, W = 0, G = 0;
  if (!reflector) {
    double sumF = 0, sumA = 0, sumC = 0;
    int64_t nF = 0, nA = 0, nC = 0;
    for (int32_t e = 1; e <= nTraces; ++e) {
      if (!traces.Read(e, D)) break;
      const double d = DistanceOfReadTrace(e);
      const TAutoPickWindow w = AutoPickSearchWindow(P, d);
      if (!inArea(d)) continue;
      if (firstArrivals) {
        // Without a frequency the trace is filled with zeros, which the test f > 0 keeps out of
        // the mean.
        if (!kernel->SmoothedInstantFrequency(x, n, dtk, *F)) std::fill(F->begin(), F->end(), 0.0f);
        cache.Keep(e, *F, w);
        const float H = LargestOfPolarity(x, w, P.Polarity);
        G = std::max(G, H);
        for (int32_t k = w.First; k <= w.Last; ++k) {
          const float f = (*F)[size_t(k)];
          // With AmpScale 0.5 and a largest amplitude of 100, samples above 50 in size count,
          // whatever their polarity.
          if (std::fabs(x[size_t(k)]) / P.AmpScale > H && f > 0) {
            sumF += f;
            ++nF;
          }
        }
      } else {
        for (int32_t k = w.First; k <= w.Last; ++k) {
          const float v = x[size_t(k)];
          sumA += std::fabs(v);
          ++nA;
          if (e >= D) {
            sumC += (std::fabs(Pn[size_t(k)] - v) + std::fabs(Qn[size_t(k)] - v)) * 0.5;
            ++nC;
          }
        }
      }
    }
    if (firstArrivals) {
      // The mean is stored negated so that the search can use one test, c1 > L, for both kinds.
      // With no strong sample L stays 0, and no first arrival can pass.
      L = nF > 0 ? -float(sumF / double(nF)) : 0.0f;
    } else {
      if (nC > 0) L = float(sumC / double(nC));
      if (nA > 0) W = float(sumA / double(nA));
    }
  }

  // Second pass: the search.
  const float nthDistance = float(PickUi.PickEveryNth - 1);
  const bool cmp = PickUi.SpeedCMPProcessing;
  const bool window3D = Window != 0;
  // M means "found" and differs by kind: the reflector clears it on each trace, objects after each
  // candidate, and first arrivals keep it set to block further picks until the spacing is reached.
  bool M = false, first = true;
  double tp = 1e20;
  Candidate c;
  // AddPick works on copies, so c stays as found. The result tells whether the list really grew;
  // only then may a score be written to List.Pick(Count).
  const auto add = [&](double d) {
    double X = d, time = c.Time;
    float amplitude = c.Amplitude;
    int32_t trace = c.Trace, sample = c.Sample;
    const int32_t before = Count;
    AddPick(window3D, FileName, X, time, amplitude, trace, sample, Image, ImageWork, kAutoPickSlot, Count, List, true,
            false, false, false, false, false, cmp);
    return Count > before;
  };
  for (int32_t e = 1; e <= nTraces; ++e) {
    if (e % 100 == 0) {
      ReplaceProgressLine("autopick trace " + std::to_string(e) + " from " + std::to_string(nTraces));
      ProcessProgressEvents();
    }
    if (!traces.Read(e, D)) break;
    const double d = DistanceOfReadTrace(e);
    const TAutoPickWindow w = AutoPickSearchWindow(P, d);
    if (reflector) M = false;
    float H = 0;
    if (!(inArea(d) && e >= D)) continue;
    if (firstArrivals) {
      if (!cache.Take(e, *F, w) && !kernel->SmoothedInstantFrequency(x, n, dtk, *F))
        std::fill(F->begin(), F->end(), 0.0f);
      // First arrivals are measured against the largest amplitude of the whole area or of their
      // own trace; W carries it into the common test below.
      H = P.UseOverallMax ? G : LargestOfPolarity(x, w, P.Polarity);
      W = H;
    }
    for (int32_t k = w.First; k <= w.Last; ++k) {
      const float v = x[size_t(k)];
      const double t = double(k - 1) * dt + Profile.StartTime;
      // Keeps the largest sample of the polarity, the earliest among equals. With
      // CheckPreviousPick on, a last pick at 40 and AmpScale 5, only times 35 to 45 qualify,
      // except on traces before distance XSize, where any time does.
      if (reflector) {
        if (SignOfSingle(v) == P.Polarity && std::fabs(v) > H &&
            (first || !P.CheckPreviousPick || std::fabs(t - tp) <= P.AmpScale || d < P.XSize)) {
          c = {e, k, t, v};
          H = std::fabs(v);
          M = true;
        }
        continue;
      }
      const float r = std::fabs(v) / P.AmpScale;
      float c1, c2;
      int32_t g1, g2;
      // An object must differ from both neighbours in the same direction. With a mean contrast of
      // 10 and ContrastScale 2, both differences must exceed 20.
      if (objects) {
        c1 = std::fabs(Pn[size_t(k)] - v) / P.ContrastScale;
        c2 = std::fabs(Qn[size_t(k)] - v) / P.ContrastScale;
        g1 = SignOfSingle(Pn[size_t(k)] - v);
        g2 = SignOfSingle(Qn[size_t(k)] - v);
      } else {
        // Passes when the frequency is closer to the mean than ContrastScale times the mean: for a
        // mean of 100 and a scale of 0.5, between 50 and 150.
        c1 = c2 = -std::fabs(-L - (*F)[size_t(k)]) / P.ContrastScale;
        g1 = g2 = 0;
        // With PickEveryNth 3 and a trace increment of 0.5, a pick on trace 10 blocks traces up to
        // 14; trace 15 is 2.5 away and may be picked again.
        if (M && nthDistance < float(e - c.Trace) * dx) M = false;
      }
      if (!(r > W && g1 == g2 && c1 > L && c2 > L && SignOfSingle(v) == P.Polarity && !M)) continue;
      // The score is the mean excess contrast plus the scaled amplitude: c1 = 5, c2 = 7, L = 4,
      // ContrastScale 2 and r = 3 give 4 + 3 = 7. An object pick carries it in Velocity.
      const float q = std::fabs((c1 - L) + (c2 - L)) * 0.5f * P.ContrastScale + std::fabs(r);
      M = true;
      // The half-wave must be at least h samples wide on both sides.
      for (int32_t j = std::max(k - h, 1); j <= std::min(k + h, n) && M; ++j)
        if (SignOfSingle(x[size_t(j)]) != SignOfSingle(v)) M = false;
      if (!M) continue;
      c = {e, k, t, v};
      if (firstArrivals) {
        add(d);
      } else {
        // Only this search's own picks compete with a new object.
        if (Count <= N0) {
          if (add(d)) List.Pick(Count).Velocity = q;
        } else {
          const TPickRecord& last = List.Pick(Count);
          // With the last pick on trace 100, xs = 8 and xi = 5, a stronger object on trace 103
          // replaces it, a weaker one there is dropped, and a weaker one on trace 106 becomes a
          // new pick. The reference last must not be used after RemovePickAt.
          if (int64_t(last.TraceNumber) + xs >= e && last.Velocity < q) {
            RemovePickAt(Count, List, Count);
            if (add(d)) List.Pick(Count).Velocity = q;
          } else if (int64_t(last.TraceNumber) + xi <= e) {
            if (add(d)) List.Pick(Count).Velocity = q;
          }
        }
        M = false;
      }
      first = false;
      // Samples are tested from the top of the window down, so the earliest one that passes is the
      // trace's only candidate.
      break;
    }
    if (reflector && M) {
      add(d);
      tp = c.Time;
      first = false;
    }
    // The loop adds one more: after a reflector pick on trace 10 with xi = 5, the search goes on
    // at trace 16.
    if (M && !objects) e += xi;
  }
  traces.Close();
  EndLongOperation();

  if (objects) CurrentAutoPickWindowServices().ReplotCurrentLine();
  if (Count > N0) {
    // The corrections start at the last earlier pick, for example 10 when N0 is 10, or at 1 when
    // the list was empty.
    const int32_t firstPick = N0 == 0 ? 1 : N0;
    const auto correct = [&](int32_t mode, float tolerance, float distance, float phaseWindow) {
      CorrectPicksOnData(FileName, Image, ImageWork, kAutoPickSlot, firstPick, Count, Count, List, true, false,
                         GlobalSettings.PickUseCode, Picks.CurrentPickCode, mode, 5, window3D, tolerance, distance,
                         phaseWindow);
    };
    if (firstArrivals) correct(kSmoothPickTimes, P.XSize, P.YSize, 0);
    if (reflector) {
      if (P.CheckPhase) correct(kEarlierPhase, P.AmpScale, P.ContrastScale, P.YSize);
      correct(kSmoothPickTimes, P.AmpScale, P.ContrastScale, P.YSize);
    }
    // Modes 1 to 4 of the record are the correction modes 0 to 3; any other value adds no
    // correction.
    if (P.CorrectMode >= 1 && P.CorrectMode <= 4) correct(P.CorrectMode - 1, 0, 0, 0);
    if (P.InterpolatePicks) {
      // The end is fixed first because Count may grow while picks are interpolated. The first pair
      // is N0 + 1 and N0 + 2, so no gap to earlier picks is filled, and sorting waits until the
      // pairs are done.
      const int32_t last = Count;
      for (int32_t g = N0 + 2; g <= last; ++g)
        InterpolatePicksBetween(FileName, Image, ImageWork, kAutoPickSlot, g - 1, g, Count, List, true, false, 1);
      SortPicks(false, Count, List);
    }
  }
  // True means that the search ran, even if it found nothing or stopped at an unreadable trace.
  return true;
}
