/*
 * Samples picked layer boundaries onto equally spaced positions, turns their travel times into
 * depths and hands the records to the layer-show writer. The run checks its parameters, sizes a
 * compact store by the highest layer number and fills it from the pick files. For velocity choices
 * 1 and 2 a second pass then computes the depths from the upper layers down; with choice 2 a
 * forward-read velocity file supplies the velocities before it. Parameters come from the shared
 * LayerShow state, which the two edit functions at the end also read and correct.
 */
#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>

#include "traveltime/LayerShowComputation.h"
#include "core/TextRoutines.h"
#include "core/TraceChecks.h"
#include "core/UnitFactors.h"
#include "picking/PickFiles.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "platform/SystemInfo.h"
#include "platform/Text1252.h"
#include "state/DisplaySettings.h"
#include "state/EditValueTable.h"
#include "state/LayerShowState.h"
#include "state/ProfileState.h"
#include "traveltime/LayerShowFiles.h"

namespace {

// One line of a layer velocity file: a position and 100 velocities.
struct VelocityLine {
  float Position = 0;
  // Index 0 stays unused so that the layer number is the index; 0 as a value means no velocity
  // given.
  std::array<float, kLayerShowLayers + 1> V{};
};

// Holds the two lines around the asked position and interpolates between them. Positions in the
// file have to rise: nothing is read again for an X that goes back.
class VelocityFile {
 public:
  // The first line is passed over, the second decides about Mean, and the data follow. The first
  // data line becomes both halves of the pair, so an X before it gets its values. A file without
  // data lines still opens and yields zeros, which the run replaces by the medium velocity.
  bool Open(const std::string& Name) {
    in_.open(ResolveCaseInsensitive(FromStoredName(Name)), std::ios::binary);
    if (!in_) return false;
    std::string line;
    std::getline(in_, line);
    std::getline(in_, line);
    Mean = line.compare(0, 4, "mean") == 0;
    ReadLine(current_);
    previous_ = current_;
    return true;
  }
  bool Mean = false;

  // Velocities of all layers at X: the file is read forward only.
  void Sample(float X, std::array<float, kLayerShowLayers + 1>& Out) {
    // The end of the file is known once its last line is read: the lines
    // before and at the end stay the pair to sample between.
    while (current_.Position < X && !ended_) {
      // The pair moves on only after a successful read, so a failed one leaves it intact.
      VelocityLine next = current_;
      if (!ReadLine(next)) {
        ended_ = true;
        break;
      }
      previous_ = current_;
      current_ = next;
    }
    for (int i = 1; i <= kLayerShowLayers; ++i) {
      // A 0 counts as missing, so the other line's value is taken whole instead of blending
      // towards 0. With 0.1 at position 0 and 0.2 at position 10, X = 4 gives 0.1 + 4 / 10 * 0.1 =
      // 0.14.
      const float c = current_.V[size_t(i)], p = previous_.V[size_t(i)];
      float v;
      if (c == 0) v = p;
      else if (p == 0) v = c;
      else if (X >= current_.Position) v = c;
      else if (X <= previous_.Position) v = p;
      else if (current_.Position == previous_.Position) v = p;
      else v = p + (X - previous_.Position) / (current_.Position - previous_.Position) * (c - p);
      Out[size_t(i)] = v;
    }
  }

 private:
  // Values missing at the end of a line keep those of the line before.
  bool ReadLine(VelocityLine& L) {
    std::string line;
    while (std::getline(in_, line)) {
      std::istringstream s(line);
      // The decimal sign is a point whatever the global locale says.
      s.imbue(std::locale::classic());
      double x;
      // Blank lines and lines that do not begin with a number are passed over.
      if (!(s >> x)) continue;
      L.Position = float(x);
      for (int i = 1; i <= kLayerShowLayers; ++i) {
        double v;
        if (!(s >> v)) break;
        L.V[size_t(i)] = float(v);
      }
      return true;
    }
    return false;
  }
  std::ifstream in_;
  bool ended_ = false;
  VelocityLine previous_, current_;
};

// The working store: per position the entries of layers 1..Width only. Layers
// above the widest picked one carry nothing but a uniform velocity, so a show
// of a few layers keeps a tenth of the memory of whole records.
struct LayerStore {
  int Width = 1;
  float FillVelocity = 0;  // velocity of the layers above Width
  std::vector<TLayerEntry> Entries;
  std::vector<float> Positions;
  // Positions and layers count from 1: with Width 3, layer 1 of position 2 is element 3. An i
  // above Width would hit the next position's entries.
  TLayerEntry& At(int32_t n, int i) { return Entries[size_t(n - 1) * size_t(Width) + size_t(i - 1)]; }
  void Get(int32_t n, TLayerShowRecord& R) {
    R.Position = Positions[size_t(n - 1)];
    R.Head2 = 0;
    for (int i = 1; i <= kLayerShowLayers; ++i)
      R.Entry[size_t(i)] = i <= Width ? At(n, i) : TLayerEntry{0, 0, FillVelocity, 0};
  }
  // The position and the layers above Width are not stored back; changes to them in R are lost.
  void Put(int32_t n, const TLayerShowRecord& R) {
    for (int i = 1; i <= Width; ++i) At(n, i) = R.Entry[size_t(i)];
  }
};

// The nearest usable pick beside a position. Position is an offset from the start, as in
// LayerStore.
struct Neighbour {
  bool Found = false;
  float Time = 0, Depth = 0, Velocity = 0, Amplitude = 0, Position = 0;
  int32_t Head2 = 0;
};

}  // namespace

// The comparison is exact, case included, and the micro sign is given by its two UTF-8 bytes, so T
// has to be UTF-8.
bool LayerShowTimeUnitCarriesTimes(const std::string& T, bool AllowMeter) {
  for (const char* u : {"NSEK", "MSEK", "ns", "NSEC", "MSEC", "ms", "\xC2\xB5s", "ps"})
    if (T == u) return true;
  return AllowMeter && T == "METER";
}

// A stop before the write can still leave shared state changed: the position count is set before
// the memory question, and the code table is cleared before the picks are entered.
void CreateLayerShowFromPicks(bool& Error) {
  Error = false;
  LayerShowState& S = LayerShow;
  bool unassigned = false;
  const int choice = S.VelocityChoice;
  VelocityFile velocityFile;
  bool mean = false;
  if (choice == 2) {
    const std::string name = Dirs.ProjectDirectory + "/ASCII/" + S.LayerVelocityFileName;
    // The run cannot make depths without its velocities: say so rather than end as a success.
    if (!velocityFile.Open(name)) {
      ShowErrorAbort("error during opening velocity file " + name);
      Error = true;
      return;
    }
    mean = velocityFile.Mean;
  }
  if (S.LayerShowIncrement <= 0) {
    ShowErrorAbort("increment <= 0 - please change increment");
    Error = true;
    return;
  }
  // Start 0, end 10 and increment 0.5 give 10 / 0.5 + 1 = 21 positions, both ends included. The
  // count stays a double until the limit is checked, because a tiny increment could overflow 32
  // bits.
  const double countD = RoundHalfEven((double(S.LayerShowEnd) - S.LayerShowStart) / S.LayerShowIncrement) + 1;
  if (countD < 1) {
    ShowErrorAbort("error for defining start- and end-positions");
    Error = true;
    return;
  }
  if (S.LayerShowPickFiles.empty()) {
    ShowErrorAbort("no pick files choosen");
    Error = true;
    return;
  }
  if (countD > kMaxLayerShowPositions) {
    ShowErrorAbort("number of picks too big - please change increment or start-, end-positions");
    Error = true;
    return;
  }
  const int32_t count = int32_t(countD);
  S.LayerShowPositionCount = count;
  const uint64_t need = uint64_t(count) * uint64_t(kLayerRecordSize);
  if (double(need) > RoundHalfEven(0.8 * double(CurrentSystemInfo().totalMemory()))) {
    if (!AskYesNo("needed memory of " + std::to_string(need / 1048576) +
                  " Mbyte exceeds 80 % of physical memory - do you want to proceed nevertheless?")) {
      Error = true;
      return;
    }
  }
  LayerStore store;
  if (choice == 2) {
    // The file can give every layer its own velocity per position, so none can be left to the
    // uniform fill velocity.
    store.Width = kLayerShowLayers;
  } else {
    // A first pass over the files, since the store needs its width before picks can be entered:
    // layers 1, 2 and 5 give width 5.
    for (std::string name : S.LayerShowPickFiles) {
      TPickList head;
      int32_t n = 0;
      bool headError = false;
      LoadPickFile(n, head, headError, name, true, false, true, 1, false);
      if (!headError && head.Header.LayerNumber >= 1 && head.Header.LayerNumber <= kLayerShowLayers)
        store.Width = std::max(store.Width, int(head.Header.LayerNumber));
    }
  }
  store.Entries.assign(size_t(count) * size_t(store.Width), TLayerEntry{});
  store.Positions.assign(size_t(count), 0.0f);
  ClearLayerCodeTable(S.LayerShowLayerNames);
  float f = 1, timeFactor = 1;
  std::string unitCaption;
  DimensionFactors(f, timeFactor, unitCaption, true);
  const float inc = S.LayerShowIncrement, start = S.LayerShowStart;
  const bool withTimes = LayerShowTimeUnitCarriesTimes(Profile.TimeDimension, true);

  TLayerShowHeader fileHeader;
  // A list of its own: the run must not drop the picks the 2D window shows.
  TPickList list;
  for (std::string name : S.LayerShowPickFiles) {
    int32_t n = 0;
    bool loadError = false;
    LoadPickFile(n, list, loadError, name, true, false, false, 1, false);
    if (loadError) continue;
    const int L = list.Header.LayerNumber;
    if (L < 1 || L > kLayerShowLayers) {
      if (n > 0) unassigned = true;
      continue;
    }
    if (n <= 0) continue;
    // Cut before the comparison, so codes that differ only beyond the cut share one class.
    const std::string code = Utf8Left(list.Header.GlobalCode, 40);
    TLayerCodeClass* cls = nullptr;
    for (int c = 1; c <= kLayerCodeClasses && !cls; ++c) {
      TLayerCodeClass& e = S.LayerShowLayerNames[size_t(c)][size_t(L)];
      if (e.InUse && e.Name == code) cls = &e;
    }
    // With all classes of the layer taken cls stays null: the picks are still used, but no range
    // is kept for them.
    for (int c = 1; c <= kLayerCodeClasses && !cls; ++c) {
      TLayerCodeClass& e = S.LayerShowLayerNames[size_t(c)][size_t(L)];
      if (!e.InUse) {
        e.Name = code;
        e.InUse = true;
        cls = &e;
      }
    }
    for (int32_t k = 1; k <= n; ++k) {
      const TPickRecord& p = list.Pick(k);
      const float x = float(p.Distance);
      // Widened before the position test, so the range also covers picks outside the chosen start
      // and end.
      if (cls) {
        cls->Low = std::min(cls->Low, x);
        cls->High = std::max(cls->High, x);
      }
      // With start 0 and increment 0.5 a pick at 2.6 gives 5.2, rounded 5, so index 6 at position
      // 2.5. Of several picks on one position and layer the last one stays.
      const double idx = RoundHalfEven((double(x) - start) / inc) + 1;
      if (idx < 1 || idx > count) continue;
      const float v = choice == 3 ? p.Velocity : list.Header.MeanVelocity;
      store.Positions[size_t(idx) - 1] = float(idx - 1) * inc;
      TLayerEntry& e = store.At(int32_t(idx), L);
      e.Velocity = v;
      e.Amplitude = p.Amplitude;
      if (withTimes) {
        e.Time = float(p.Time);
        // Halved because the time runs down and back. Choices 1 and 2 compute this depth anew
        // below.
        e.Depth = f * e.Time * v * 0.5f;
      }
    }
    // Positions without a pick need the velocity too: the depth pass asks for that of layer j + 1
    // wherever layer j has a time.
    if (choice == 1)
      for (int32_t k = 1; k <= count; ++k) store.At(k, L).Velocity = list.Header.MeanVelocity;
  }

  if (choice == 2) {
    int wrong = 0;
    // Times 10, 0, 8 in layers 1 to 3 report layer 3: the untimed layer 2 is passed over and 8 <
    // 10. Equal times pass.
    for (int32_t k = 1; k <= count; ++k) {
      float last = 0;
      for (int i = 1; i <= store.Width; ++i) {
        const float t = store.At(k, i).Time;
        if (t == 0) continue;
        if (last != 0 && t < last) wrong = i;
        last = t;
      }
    }
    if (wrong > 0) {
      ShowErrorAbort("layer order wrong for layer " + std::to_string(wrong) +
                     " - layer depths must increase with ascending layer number");
      Error = true;
      return;
    }
  }

  std::vector<float> markers;
  if (S.InterpolateLayer && S.InterpolateLayerBetweenComments) {
    CollectCommentMarkerPositions(Files.DataFileNames[1]);
    for (int32_t k = 1; k <= EditValueTable.EditValueCount; ++k) markers.push_back(EditValueTable.EditValues[size_t(k)]);
  }

  if (choice == 1 || choice == 2) {
    if (choice == 2) {
      std::array<float, kLayerShowLayers + 1> v{};
      for (int32_t k = 1; k <= count; ++k) {
        // The store keeps offsets from the start, the velocity file is asked for full positions.
        velocityFile.Sample(start + store.Positions[size_t(k) - 1], v);
        for (int i = 1; i <= store.Width; ++i) store.At(k, i).Velocity = v[size_t(i)];
      }
    } else {
      mean = false;
    }
    // Has to precede the depth pass, which treats a velocity of 0 as unusable.
    for (TLayerEntry& e : store.Entries)
      if (e.Velocity == 0) e.Velocity = Plot.MediumVelocity;
    store.FillVelocity = Plot.MediumVelocity;

    // One increment past the last position, because the upper bound is exclusive: 21 positions of
    // 0.5 from 0 end at 10, the bound is 10.5.
    const float hiAll = start + float(count) * inc;
    // Per layer the positions where it has a time; the depth pass changes no time.
    std::vector<std::vector<int32_t>> timedAt(size_t(store.Width) + 1);
    for (int32_t k = 1; k <= count; ++k)
      for (int j = 1; j <= store.Width; ++j)
        if (store.At(k, j).Time != 0) timedAt[size_t(j)].push_back(k);
    // Finds the nearest positions on both sides of n where layer j has a time, if wanted only
    // between the surrounding comment markers. Markers at 3 and 8 give a position at 5 the window
    // 3 <= pos < 8; a marker exactly at the position does not bound it.
    const auto findNeighbours = [&](int j, int32_t n, std::array<float, kLayerShowLayers + 1>& vel, Neighbour& left,
                                    Neighbour& right) {
      left = right = Neighbour{};
      if (j >= kLayerShowLayers) return;
      float lo = start, hi = hiAll;
      const float x = start + store.Positions[size_t(n - 1)];
      if (S.InterpolateLayer && S.InterpolateLayerBetweenComments)
        for (float m : markers) {
          if (x < m && m < hi) hi = m;
          if (lo < m && m < x) lo = m;
        }
      const auto probe = [&](int32_t k, Neighbour& out) {
        if (vel[size_t(j + 1)] == 0) vel[size_t(j + 1)] = store.At(k, j + 1).Velocity;
        const float position = store.Positions[size_t(k - 1)];
        const float pos = start + position;
        const TLayerEntry& e = store.At(k, j);
        if (e.Time != 0 && vel[size_t(j + 1)] != 0 && lo <= pos && pos < hi) {
          out = {true, e.Time, e.Depth, vel[size_t(j + 1)], e.Amplitude, position, 0};
          return true;
        }
        return false;
      };
      if (vel[size_t(j + 1)] == 0) {
        // Every position passed may lend its velocity: walk them all.
        for (int32_t k = n - 1; k >= 1; --k)
          if (probe(k, left)) break;
        for (int32_t k = n + 1; k <= count; ++k)
          if (probe(k, right)) break;
        return;
      }
      // Only positions where layer j has a time can be hits, and positions
      // grow with the index: past the window's edge no later one can enter it.
      const std::vector<int32_t>& timed = timedAt[size_t(j)];
      // Position n itself belongs to neither side: times at 2, 5 and 9 with n = 5 leave 2 and 9.
      const auto after = std::upper_bound(timed.begin(), timed.end(), n);
      for (auto it = std::lower_bound(timed.begin(), after, n); it != timed.begin();) {
        const int32_t k = *--it;
        if (probe(k, left)) break;
        if (start + store.Positions[size_t(k - 1)] < lo) break;
      }
      for (auto it = after; it != timed.end(); ++it) {
        if (probe(*it, right)) break;
        if (start + store.Positions[size_t(*it - 1)] >= hi) break;
      }
    };

    for (int32_t n = 1; n <= count; ++n) {
      TLayerShowRecord R;
      store.Get(n, R);
      std::array<float, kLayerShowLayers + 1> vel{};
      // A copy, because the used velocity is written back into R while later layers still need the
      // given one.
      for (int i = 1; i <= kLayerShowLayers; ++i) vel[size_t(i)] = R.Entry[size_t(i)].Velocity;
      float c = 0;
      // The ascending order matters: each depth builds on the finished depths of the layers above
      // in the same record.
      for (int i = 1; i <= kLayerShowLayers; ++i) {
        if (S.InterpolateLayer && i == 1) c = vel[1];
        TLayerEntry& ei = R.Entry[size_t(i)];
        if (ei.Time == 0) continue;
        ei.Velocity = vel[size_t(i)];
        float prevDepth = 0, prevTime = 0;
        // A mean velocity holds from the surface down to the layer, so the whole time converts in
        // one step.
        if (mean) {
          ei.Depth = f * ei.Time * ei.Velocity * 0.5f;
          continue;
        }
        for (int j = 1; j <= i - 1; ++j) {
          const TLayerEntry& ej = R.Entry[size_t(j)];
          // The last timed layer above is the top of the interval. Layer 1 at time 20 and depth 1,
          // layer 2 at time 50 with velocity 0.1 and f = 1 give 1 + 30 * 0.1 * 0.5 = 2.5.
          if (!S.InterpolateLayer) {
            if (ej.Time != 0 && vel[size_t(j + 1)] != 0) {
              prevDepth = ej.Depth;
              prevTime = ej.Time;
              c = vel[size_t(j + 1)];
            }
            continue;
          }
          // A pick at this position replaces whatever was summed from estimated boundaries above
          // it.
          if (ej.Time != 0 && vel[size_t(j + 1)] != 0) {
            prevDepth = ej.Depth;
            prevTime = ej.Time;
            c = R.Entry[size_t(j + 1)].Velocity;
            continue;
          }
          Neighbour l, r;
          findNeighbours(j, n, vel, l, r);
          float T = 0, V = 0;
          bool derived = true;
          if (l.Found && !r.Found) T = l.Time, V = l.Velocity;
          else if (r.Found && !l.Found) T = r.Time, V = r.Velocity;
          else if (l.Found && r.Found) {
            if (r.Position == l.Position) T = l.Time, V = l.Velocity;
            else {
              // Left time 10 at 2 and right time 30 at 6 give position 3 the weight 0.25 and the
              // time 15.
              const float w = (R.Position - l.Position) / (r.Position - l.Position);
              T = l.Time + w * (r.Time - l.Time);
              V = l.Velocity + w * (r.Velocity - l.Velocity);
            }
          } else {
            // No neighbour on either side: the boundary is left out of the sum and only the
            // velocity changes.
            derived = false;
            c = vel[size_t(j + 1)];
          }
          if (derived) {
            // An estimated boundary must not lie below the picked layer, or the last interval
            // would get a negative thickness.
            T = std::min(T, ei.Time);
            prevDepth = prevDepth + (T - prevTime) * f * c * 0.5f;
            prevTime = T;
            // Changed only after the slice above the boundary is summed, since V applies below it.
            c = V;
          }
        }
        if (S.InterpolateLayer && (c != 0 || prevTime != 0)) {
          ei.Depth = prevDepth + (ei.Time - prevTime) * f * c * 0.5f;
          ei.Velocity = c;
        } else {
          ei.Depth = prevDepth + (ei.Time - prevTime) * f * ei.Velocity * 0.5f;
        }
      }
      store.Put(n, R);
    }
  }

  TLayerShowHeader H;
  H.LayersPerRecord = kLayerShowLayers;
  H.VelocityKind = int16_t(choice == 2 ? (mean ? 0 : 1) : choice);
  H.Layout = 1;
  H.Increment = inc;
  H.StartPosition = start;
  H.SRDistance = S.LayerShowSRDistance;
  H.DistanceUnit = Profile.DistanceDimension;
  H.TimeUnit = Profile.TimeDimension;
  H.VelocityUnit = unitCaption;
  // The writer counts from 0, the store from 1.
  WriteLayerShowFiles(
      S.LayerShowOutputName, H, size_t(count), [&](size_t n, TLayerShowRecord& r) { store.Get(int32_t(n + 1), r); },
      S.LayerShowLayerNames);
  if (unassigned) ShowWarning("picks without assignment to any layers found - these picks are not used");
}

// Corrects the shared average before formatting it, so a call can change the run parameters.
TLayerShowEdits ShownLayerShowParameters() {
  LayerShowState& S = LayerShow;
  if (S.LayerShowAverage > S.LayerShowIncrement) S.LayerShowAverage = S.LayerShowIncrement;
  if (S.LayerShowAverage < 0) S.LayerShowAverage = 0;
  return {FormatGeneral(S.LayerShowStart), FormatGeneral(S.LayerShowEnd), FormatGeneral(S.LayerShowIncrement),
          FormatGeneral(S.LayerShowAverage)};
}

void TakeOverLayerShowParameters(TLayerShowEdits& E) {
  LayerShowState& S = LayerShow;
  // Each edit on its own: a start left with no number keeps the average typed from being lost.
  std::string refused;
  const auto take = [&refused](const std::string& text, float& value) {
    if (text.empty() || text == "-") return;
    try {
      TextToSingle(text, value);
    } catch (const ConversionError& e) {
      if (refused.empty()) refused = e.what();
    }
  };
  take(E.Start, S.LayerShowStart);
  take(E.End, S.LayerShowEnd);
  take(E.Increment, S.LayerShowIncrement);
  take(E.Average, S.LayerShowAverage);
  // Only a corrected average is written back: "1." on its way to 1.5 stays.
  const float average = S.LayerShowAverage;
  // Held against the increment just taken over: increment 0.5 and average 2 give 0.5.
  if (S.LayerShowAverage > S.LayerShowIncrement) S.LayerShowAverage = S.LayerShowIncrement;
  if (S.LayerShowAverage < 0) S.LayerShowAverage = 0;
  if (S.LayerShowAverage != average) E.Average = FormatGeneral(S.LayerShowAverage);
  if (!refused.empty()) throw ConversionError(refused);
}
