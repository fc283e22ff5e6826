/*
 * Works out a velocity for each layer along the line and writes the result as a text file of
 * fixed-length lines. Values from cores or picks first go into a grid with one record per trace
 * increment, where a velocity of 0 marks a gap. The gaps are then closed, and each output row
 * averages the grid around its position, while manual velocities are read directly when the row is
 * formed. Settings come from the shared layer-show, layer-code and profile state, part of which
 * the run also changes. The file is written after the last row, so a run that stops early leaves
 * it untouched.
 */
#include <algorithm>
#include <cmath>
#include <vector>

#include "traveltime/LayerVelocities.h"
#include "core/CoreFiles.h"
#include "core/OffsetVelocityFit.h"
#include "core/ReplacingFile.h"
#include "core/TraceChecks.h"
#include "core/UnitFactors.h"
#include "picking/PickFiles.h"
#include "picking/PickList.h"
#include "platform/FileChooser.h"
#include "platform/Numbers.h"
#include "platform/Prompter.h"
#include "platform/Text1252.h"
#include "state/CoreState.h"
#include "state/EditValueTable.h"
#include "state/GlobalSettings.h"
#include "state/LayerCodes.h"
#include "state/LayerShowState.h"
#include "state/ProfileState.h"
#include "traveltime/LayerReport.h"
#include "traveltime/LayerShowComputation.h"
#include "traveltime/LayerShowFiles.h"

namespace {

// Fills up or cuts to the fixed length, which does not count the line end. The position takes 10
// characters and each layer 11 more.
std::string Padded(std::string Line) {
  Line.resize(size_t(kVelocityLineLength), ' ');
  return Line + "\r\n";
}

}  // namespace

void DetermineLayerVelocities(bool& Error, ConstructionChangeWait* Wait) {
  LayerShowState& S = LayerShow;
  // Both are references into the shared state: cancelling the calibration below changes the stored
  // modes, and manual velocities entered during a wait reach the rows still to come.
  auto& types = LayerCodes.LayerVelocityModes;
  auto& manual = LayerCodes.LayerVelocities;
  bool multi = false, core = false, calibration = false;
  for (int L = 1; L <= kLayerShowLayers; ++L) {
    multi |= types[size_t(L)] == kVelocityMultiOffset || types[size_t(L)] == kVelocityPicks;
    core |= types[size_t(L)] == kVelocityCores;
    calibration |= types[size_t(L)] == kVelocityCalibration;
  }
  if (multi && calibration) {
    for (int L = 1; L <= kLayerShowLayers; ++L)
      if (types[size_t(L)] == kVelocityCalibration) types[size_t(L)] = kVelocityManual;
    ShowInformation(
        "combination of multioffset picks and amplitude calibration not allowed - amplitude calibration will be "
        "cancelled");
    calibration = false;
  } else if (calibration) {
    // Calibration derives each layer's velocity from the one above it, which gives layer
    // velocities, so the mean type is switched off.
    S.VelocityType = 0;
  }
  ClearLayerCodeTable(S.LayerShowLayerNames);
  Error = false;
  bool unassigned = false;
  const float traceInc = Profile.TraceIncrement;
  // All stops come before Wait->Prepare(), so a prepared wait is also finished.
  const auto stop = [&](const std::string& message) {
    ShowErrorAbort(message);
    Error = true;
  };
  // Both increments are divisors further down.
  if (S.LayerShowIncrement <= 0 || traceInc <= 0) return stop("increment <= 0 - please change");

  float reference = 0;
  TReflectionCoefficients none{};
  if (S.ReferenceChoice == 0) {
    // An empty text, "-" or a text that is no number leaves the reference at 0, which is refused
    // later and only for a calibration.
    double v;
    if (!S.ReferenceAmplitudeText.empty() && S.ReferenceAmplitudeText != "-" && TryParseReal(S.ReferenceAmplitudeText, v))
      reference = float(v);
  } else {
    TPickList list;
    int32_t n = 0;
    bool error = false;
    std::string name = Dirs.ProjectDirectory + "/LINEDATA/" + S.ReferencePickFileName;
    LoadPickFile(n, list, error, name, true, false, false, 1, false);
    // The reference is the mean of the picks' amplitudes, corrected in the same way as the layer
    // amplitudes later on; a file without picks gives 0.
    double sum = 0;
    for (int32_t k = 1; k <= n; ++k) {
      float a = list.Pick(k).Amplitude;
      CorrectPickAmplitude(a, float(list.Pick(k).Time), none, S.CorrectGainCurve, S.CorrectSpreading,
                           S.CorrectTransmissionLoss, 1);
      sum += a;
    }
    reference = n > 0 ? float(sum / n) : 0;
  }
  S.LayerShowReferenceAmplitude = reference;
  if (core) {
    FileDialogRequest request;
    request.InitialFolder = Dirs.ProjectDirectory + "/ASCII/";
    request.Filter = "core-files(*.cor)|*.cor";
    request.DefaultExt = "COR";
    const FileDialogResult chosen = ChooseFileToOpen(request);
    if (!chosen.Accepted || chosen.Files.empty()) return stop("no coredata file loaded");
    std::string name = chosen.Files[0];
    // The reader has said why a file is refused.
    if (!LoadCoreData(name, Files.DataFileNames[1])) {
      Error = true;
      return;
    }
    Cores.CoreFileName = name;
  }
  if (calibration && reference == 0) return stop("reference signal amplitude = 0 - please check");
  // Kept as a double until the limits are checked, so that a huge range cannot overflow the
  // integer. From 0 to 10 with a trace increment of 0.05 there are 201 positions.
  const double countD = RoundHalfEven((double(S.LayerShowEnd) - S.LayerShowStart) / traceInc) + 1;
  if (countD < 1) return stop("wrong distance range choosen - please check");
  if ((calibration || multi) && S.LayerShowPickFiles.empty()) return stop("no pick files choosen - please check");
  if (countD > kMaxLayerShowPositions)
    return stop("number of picks too big - please change increment or start-, end-positions");
  const int32_t N = int32_t(countD);
  std::vector<TLayerShowRecord> rec(static_cast<size_t>(N));
  float f = 1, timeFactor = 1, offsetFactor = 1;
  std::string caption;
  DimensionFactors(f, timeFactor, caption, true);
  DimensionFactors(offsetFactor, timeFactor, caption, false);
  // Number of the nearest grid record, counted from 1. With a start of 10 and an increment of
  // 0.05, distance 10.12 gives 2.4, rounded 2, hence record 3. Callers must check the result
  // against 1 and N, as distances outside the range are not clamped.
  const auto index = [&](double distance) { return RoundHalfEven((distance - S.LayerShowStart) / traceInc) + 1; };

  std::vector<float> markers;
  if (S.UseConstructionChanges) {
    CollectConstructionChangeMarkers(Files.DataFileNames[1]);
    for (int32_t k = 1; k <= EditValueTable.EditValueCount; ++k) markers.push_back(EditValueTable.EditValues[size_t(k)]);
  }
  // Without markers there is nothing to stop for, and the wait is neither prepared nor finished.
  // The rows take the markers in list order, which therefore has to be ascending.
  if (markers.empty()) Wait = nullptr;
  if (Wait) Wait->Prepare();

  if (core) {
    const bool byTraces = GlobalSettings.CoreUseXYTraceHeaderCoordinates;
    if (byTraces) AssignCoresToTracesByXY(Files.DataFileNames[1]);
    const size_t coreCount = std::min<size_t>(Cores.CoreStore.size(), size_t(kMaxCores) + 1);
    for (int L = 1; L <= kLayerShowLayers; ++L) {
      if (types[size_t(L)] != kVelocityCores) continue;
      for (size_t c = 1; c < coreCount; ++c) {
        const TCoreRecord& cr = Cores.CoreStore[c];
        // A core assigned to a trace is placed by the trace number, trace 1 lying at the profile
        // start; otherwise its own X counts.
        const double x = byTraces && cr.TraceNumber > 0
                             ? Profile.ProfileStart + double(cr.TraceNumber - 1) * traceInc
                             : cr.X;
        for (int m = 1; m <= std::min(cr.LayerCount, kMaxCoreLayers); ++m) {
          // The first core layer with code L is taken and the rest of this core skipped. Where two
          // cores fall on one record, the later one replaces the earlier.
          if (cr.LayerCode[size_t(m)] != L) continue;
          const float d = cr.Thickness[size_t(m)], mean = cr.MeanVelocity[size_t(m)];
          const float layer = cr.IntervalVelocity[size_t(m)];
          const float t = mean > 0 ? 2 * d / mean : 0;
          float v;
          // The mean velocity is used if asked for, or for a top layer without an interval
          // velocity. The last fallback leads back to the mean: d = 0.2 and mean = 0.1 give t = 4
          // and 0.2 / 2 = 0.1. Without a mean it is 0, a gap.
          if (S.VelocityType == 1 || (m == 1 && layer <= 0)) v = mean;
          else if (layer > 0) v = layer;
          else v = t > 0 ? d / (t / 2) : 0;
          const double k = index(x);
          if (k >= 1 && k <= N) rec[size_t(k) - 1].Entry[size_t(L)] = {t, d, v, 0};
          break;
        }
      }
    }
  }

  std::vector<TPickList> files;
  for (std::string name : S.LayerShowPickFiles) {
    TPickList list;
    int32_t n = 0;
    bool error = false;
    LoadPickFile(n, list, error, name, true, false, false, 1, false);
    // A pick file that fails to load is left out, and the run goes on with the others.
    if (error) continue;
    list.Picks.resize(size_t(std::max(n, 0)));
    if (list.Header.LayerNumber < 1 || list.Header.LayerNumber > kLayerShowLayers) {
      // Only remembered here; the warning comes once, after the file has been written.
      if (n > 0) unassigned = true;
      continue;
    }
    files.push_back(std::move(list));
  }

  bool noUpper = false, oneOffset = false;
  if (multi) {
    // Ascending order matters: the conversion into layer velocities reads the time and depth of
    // layer L - 1 from the same record.
    for (int L = 1; L <= kLayerShowLayers; ++L) {
      const int type = types[size_t(L)];
      if (type != kVelocityPicks && type != kVelocityMultiOffset) continue;
      TPickList layerList;
      std::vector<TPickRecord>& picks = layerList.Picks;
      std::string timeUnit;
      for (const TPickList& file : files)
        if (file.Header.LayerNumber == L) {
          if (timeUnit.empty()) timeUnit = file.Header.PickTimeUnit;
          for (TPickRecord p : file.Picks) {
            // A multi-offset pick carries its file's offset.
            p.Amplitude = file.Header.SRDistance;
            picks.push_back(p);
          }
        }
      // The grouping below looks only at neighbours, so picks of one place from different files
      // must be brought together first.
      SortPicksByDistance(int32_t(picks.size()), layerList);
      for (size_t i = 0; i < picks.size();) {
        const TPickRecord& p = picks[i];
        TLayerEntry found;
        size_t next = i + 1;
        if (type == kVelocityMultiOffset) {
          std::array<float, kMaxOffsetPicks + 1> offsets{}, times{};
          int count = 0;
          // Collects the picks within 0.6 trace increments of the group's first one, 0.03 for an
          // increment of 0.05. The first pick always fits, so the loop over the picks moves on.
          while (i + size_t(count) < picks.size() && count < kMaxOffsetPicks &&
                 std::fabs(picks[i + size_t(count)].Distance - p.Distance) <= 0.6 * traceInc) {
            ++count;
            offsets[size_t(count)] = picks[i + size_t(count) - 1].Amplitude;
            times[size_t(count)] = float(picks[i + size_t(count) - 1].Time);
          }
          next = i + size_t(count);
          // One offset is not enough for a fit; the record stays 0 and is closed by interpolation.
          if (count < 2) {
            oneOffset = true;
            i = next;
            continue;
          }
          FitVelocityFromOffsetPicks(offsets, times, count, timeUnit, offsetFactor, found.Velocity, found.Time,
                                     found.Depth);
        } else {
          found.Time = float(p.Time);
          found.Velocity = p.Velocity;
          found.Depth = 0.5f * found.Time * found.Velocity;
        }
        i = next;
        const double k = index(p.Distance);
        if (k < 1 || k > N) continue;
        TLayerShowRecord& r = rec[size_t(k) - 1];
        TLayerEntry& e = r.Entry[size_t(L)];
        e.Time = found.Time;
        e.Velocity = found.Velocity;
        e.Depth = found.Depth;
        // Layer velocity from the differences to the layer above. With f = 1, times 10 and 20 and
        // depths 0.5 and 1.1 give dt = 5, dz = 0.6 and a velocity of 0.12. Only the velocity is
        // replaced, so the next layer still finds the full time and depth. Where a difference is
        // not positive or the upper layer has no time, the mean velocity stays.
        if (S.VelocityType == 0 && L >= 2) {
          const TLayerEntry& up = r.Entry[size_t(L - 1)];
          if (up.Time != 0) {
            const float dt = (e.Time - up.Time) / 2, dz = e.Depth - up.Depth;
            if (dt > 0 && dz > 0) e.Velocity = f * dz / dt;
          } else {
            noUpper = true;
          }
        }
      }
    }
    if (noUpper)
      ShowWarning(
          "transformation into layer velocities not always successful because no upper picks found - mean velocity "
          "type recommended");
    if (oneOffset) ShowWarning("for some layerpoints only picks with one offset found - velocity interpolated there");
  } else if (calibration) {
    for (const TPickList& file : files) {
      const int L = file.Header.LayerNumber;
      for (const TPickRecord& p : file.Picks) {
        const double k = index(p.Distance);
        if (k < 1 || k > N) continue;
        TLayerEntry& e = rec[size_t(k) - 1].Entry[size_t(L)];
        // The rows calibrate from the amplitudes; this velocity comes from the file header and is
        // the same for all its picks.
        e.Velocity = file.Header.MeanVelocity;
        e.Amplitude = p.Amplitude;
        if (LayerShowTimeUnitCarriesTimes(Profile.TimeDimension, false)) {
          e.Time = float(p.Time);
          e.Depth = f * e.Time * e.Velocity * 0.5f;
        }
      }
    }
  }
  // At a construction change a layer keeps its velocity up to the change and
  // takes the next one right behind it, rather than blending across.
  if (core)
    for (int L = 1; L <= kLayerShowLayers; ++L) {
      if (types[size_t(L)] == kVelocityManual) continue;
      const auto v = [&](int32_t n) -> float& { return rec[size_t(n) - 1].Entry[size_t(L)].Velocity; };
      for (float m : markers) {
        // Finds the first record at or behind the marker. With a start of 10, an increment of 0.05
        // and a marker at 10.02 it is record 2, so the velocity steps between records 2 and 3.
        int32_t k = 1;
        while (k <= N && S.LayerShowStart + double(k - 1) * traceInc < m) ++k;
        if (k > N) continue;
        float before = 0, after = 0;
        for (int32_t n = k - 1; n >= 1 && before == 0; --n) before = v(n);
        for (int32_t n = k + 1; n <= N && after == 0; ++n) after = v(n);
        // Only gaps are filled, so measured values stay. This has to come before the
        // interpolation, which leaves no gaps to recognise.
        if (v(k) == 0) v(k) = before;
        if (k < N && v(k + 1) == 0) v(k + 1) = after;
      }
    }
  if (multi || calibration || core)
    for (int L = 1; L <= kLayerShowLayers; ++L) {
      if (types[size_t(L)] == kVelocityManual) continue;
      int32_t last = 0;
      // Records before the first value take that value, those between two values are interpolated
      // linearly, and those behind the last keep it. With 0.10 at record 1 and 0.12 at record 5,
      // record 3 gets 0.10 + 2/4 * 0.02 = 0.11. A layer without any value stays 0.
      for (int32_t n = 1; n <= N; ++n) {
        const float v = rec[size_t(n) - 1].Entry[size_t(L)].Velocity;
        if (v == 0) continue;
        if (last == 0)
          for (int32_t m = 1; m < n; ++m) rec[size_t(m) - 1].Entry[size_t(L)].Velocity = v;
        else
          for (int32_t m = last + 1; m < n; ++m) {
            const float a = rec[size_t(last) - 1].Entry[size_t(L)].Velocity;
            rec[size_t(m) - 1].Entry[size_t(L)].Velocity = a + float(m - last) / float(n - last) * (v - a);
          }
        last = n;
      }
      if (last > 0)
        for (int32_t m = last + 1; m <= N; ++m)
          rec[size_t(m) - 1].Entry[size_t(L)].Velocity = rec[size_t(last) - 1].Entry[size_t(L)].Velocity;
    }

  std::string text;
  std::string description = "manually entered velocity file";
  bool picksOrOffsets = false, anyCore = false, anyCalibration = false;
  for (int L = 1; L <= kLayerShowLayers; ++L) {
    picksOrOffsets |= types[size_t(L)] == kVelocityMultiOffset || types[size_t(L)] == kVelocityPicks;
    anyCore |= types[size_t(L)] == kVelocityCores;
    anyCalibration |= types[size_t(L)] == kVelocityCalibration;
  }
  // With mixed kinds one description is chosen: picks go before cores, and cores before
  // calibration.
  if (picksOrOffsets) description = "velocity file based on multioffset data or on pick velocities";
  else if (anyCore) description = "velocity file based on coredata/1D-models";
  else if (anyCalibration) {
    description = "velocity file based on reference amplitude " + FormatFixed(reference, 6, 2) + " / corrected for: ";
    if (S.CorrectGainCurve) description += "gaincurve";
    if (S.CorrectTransmissionLoss) description += " - transmission loss";
    if (S.CorrectSpreading) description += " - geometrical spreading";
  }
  text += Padded(description);
  text += Padded(S.VelocityType == 1 && !calibration ? "mean velocities" : "layer velocities");
  // Grid records per output row, at least 1. An output increment of 0.5 over traces of 0.05 gives
  // 10.
  const int32_t M = std::max(1, RoundToInt(S.LayerShowIncrement / traceInc));
  const int64_t rows = RoundToInt64((double(S.LayerShowEnd) - S.LayerShowStart) / S.LayerShowIncrement) + 1;
  size_t nextMarker = 0;
  for (int64_t r = 1; r <= rows; ++r) {
    const float x = S.LayerShowStart + float(r - 1) * S.LayerShowIncrement;
    // Stops before the row's velocities are read, so the row at the change already uses the new
    // ones. A row handles one marker; a second one within the same step waits for the next row.
    if (Wait && nextMarker < markers.size() && x >= markers[nextMarker]) {
      ++nextMarker;
      Wait->Wait(std::to_string(nextMarker) + ". construction change found - please enter new velocities");
    }
    std::string line = FormatFixed(x, 10, 2);
    TReflectionCoefficients R{};
    // Starting velocity for the calibration: a calibrated layer 1 is written as 0, and layer 2
    // then builds on the manual velocity of layer 1.
    float prev = manual[1];
    for (int L = 1; L <= kLayerShowLayers; ++L) {
      const int type = types[size_t(L)];
      float v = 0;
      if (type == kVelocityManual) {
        v = manual[size_t(L)];
      } else if (type != kVelocityCalibration || L >= 2) {
        double sum = 0;
        int count = 0;
        // Averages half a step to both sides, cut off at the ends of the grid. With M = 10 row 3
        // is centred on record 21 and takes records 16 to 26, while row 1 has just 1 to 6.
        for (int32_t k = -(M / 2); k <= M / 2; ++k) {
          const int64_t p = (r - 1) * M + k + 1;
          if (p < 1 || p > N) continue;
          const TLayerShowRecord& rr = rec[size_t(p) - 1];
          if (type == kVelocityCalibration) {
            const TLayerEntry& above = rr.Entry[size_t(L - 1)];
            // The amplitude at the base of the layer above decides the velocity below it; 0 means
            // that no pick lies here.
            if (above.Amplitude == 0) continue;
            float a = above.Amplitude;
            // R holds the coefficients this row has found for the layers above, another reason to
            // go through the layers from top to bottom.
            CorrectPickAmplitude(a, above.Time, R, S.CorrectGainCurve, S.CorrectSpreading, S.CorrectTransmissionLoss,
                                 L);
            const float u = a / reference;
            // At u = -1 the velocity would divide by zero, below it turn negative.
            if (u <= -1) continue;
            // With prev = 0.1 and u = -0.2 this adds 1.2 * 0.1 / 0.8 = 0.15. The coefficient
            // formed from it below is 0.05 / 0.25 = 0.2, which is -u again.
            sum += (1 - u) * prev / (1 + u);
            ++count;
          } else if (rr.Entry[size_t(L)].Velocity != 0) {
            sum += rr.Entry[size_t(L)].Velocity;
            ++count;
          }
        }
        v = count > 0 ? float(sum / count) : 0;
      }
      if (L >= 2 && v > 0 && v + prev > 0) R[size_t(L)] = (v - prev) / (v + prev);
      // A layer without a velocity is passed over, so the next one is compared with the last known
      // velocity.
      if (v != 0) prev = v;
      line += ' ';
      line += FormatFixed(v, 10, 3);
    }
    text += Padded(line);
  }
  // Comes before Finish, so the file is already written when the wait ends.
  ReplaceFileWith(S.LayerShowOutputName, text);
  if (Wait) Wait->Finish();
  if (unassigned) ShowWarning("picks without assignment to any layers found - these picks are not used");
}
