/*
 * Adds, removes, changes, searches and interpolates picks in response to clicks and drags. AddPick
 * converts the position for the CMP display and hands over to one of three helpers, which find the
 * pick concerned with FindNearestPick, edit the list and redraw the touched picks through
 * DrawPicks. Drags carry on from one call to the next through Picks.PickEditAnchor, the index
 * where the last removal or change stopped. Pick indices count from 1, and a pick has to be erased
 * from the image while the list still holds its old values. Calls for the 3D window edit the list
 * without drawing.
 */
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>

#include "picking/PickEditing.h"
#include "picking/CmpSortNumbers.h"
#include "picking/PhaseSearch.h"
#include "picking/PickDrawing.h"
#include "picking/PickList.h"
#include "picking/PickTraceAccess.h"
#include "picking/PickingServices.h"
#include "state/DisplaySettings.h"
#include "state/GlobalSettings.h"
#include "state/LineSlots.h"
#include "state/PickUiState.h"
#include "state/ProfileState.h"
#include "state/TraceBuffers.h"

namespace {

constexpr int kPickSlot = 1;  // picks are edited on the primary line

// Distance of a new pick on Trace, whose header CurrentTraceHeader holds.
double NewPickDistance(int32_t Trace, bool cmpDisplay) {
  // In the CMP display AddPick has already replaced the trace by its sort number where it could,
  // so that number is the index here. Outside the table the distance is 0.
  if (cmpDisplay) {
    const auto& positions = PickUi.CMPTracePositions;
    return Trace >= 1 && size_t(Trace) <= positions.size() ? positions[size_t(Trace - 1)] : 0.0;
  }
  return Plot.UseTraceHeaderDistances ? CurrentTraceHeader.Distance : EquidistantTraceDistance(Trace);
}

TPickRecord NewPick(int32_t Trace, double X, double Time, float Amplitude, bool cmpDisplay) {
  TPickRecord p;
  TakeTraceCoordinates(p);
  p.Distance = NewPickDistance(Trace, cmpDisplay);
  // The distance must be set before this, since the correction carries the time from the clicked X
  // to the pick's own distance.
  if (Plot.PlotUseReductionVelocity) ReductionTimeCorrection(X, p.Distance, Time);
  p.Time = Time;
  p.Amplitude = Amplitude;
  p.Velocity = Picks.PickVelocity;
  p.TraceNumber = Trace;
  p.Code = Picks.CurrentPickCode;
  p.Tag = 0;
  return p;
}

// Passes the same index as first and last, which makes DrawPicks use its single-pick bar, and does
// not restore the image.
void DrawOne(QImage& Image, QImage& WorkImage, int Slot, int32_t Count, TPickList& List, int32_t j, bool erase) {
  DrawPicks(Image, WorkImage, Slot, Count, List, j, j, false, erase, false, false);
}

// The position of a pick on the screen: its distance, or in the CMP display
// the position of the first trace shown at its sort number (none: false).
bool ScreenPosition(const TPickRecord& p, const CmpTraceLookup* cmp, double& position) {
  if (!cmp) {
    position = p.Distance;
    return true;
  }
  // Trace 0 means that no trace on the screen has this sort number; the searches then pass over
  // the pick.
  const int32_t trace = cmp->FirstTrace(p.TraceNumber);
  if (trace == 0) return false;
  position = EquidistantTraceDistance(trace);
  return true;
}

// Moves picks From..Count (added last) to position To, keeping their order.
void MoveTailTo(TPickList& List, int32_t Count, int32_t From, int32_t To) {
  if (To < 1 || From <= To || From > Count) return;
  // Example with Count 7, From 6 and To 3: the order becomes 1, 2, 6, 7, 3, 4, 5. The list must
  // really hold Count picks.
  std::rotate(List.Picks.begin() + (To - 1), List.Picks.begin() + (From - 1), List.Picks.begin() + Count);
}

void AddPickSet(bool Window3D, const std::string& FileName, double X, double Time, float Amplitude, int32_t Trace,
                QImage& Image, QImage& WorkImage, int Slot, int32_t& Count, TPickList& List, bool Dragging,
                bool Continuous, bool cmpDisplay) {
  if (Trace < 1 || Trace > Profile.NumberOfTraces || Count >= kMaxPicks) return;
  if (Dragging && Continuous && Count > 0) {
    const int32_t lastTrace = List.Pick(Count).TraceNumber;
    // Continuous picking only advances.
    if (!Window3D && lastTrace >= Trace) return;
    // The 3D window lets a drag go back to lower traces; it refuses a second pick in a row on the
    // same trace, and that just with its automatic correction on.
    if (Window3D && PickUi.PickAutoCorrect3D && lastTrace == Trace) return;
  }
  // Remembered so that the correction below covers the new pick and the ones interpolated before
  // it.
  const int32_t countBefore = Count;
  if (!AppendPick(Count, List, NewPick(Trace, X, Time, Amplitude, cmpDisplay))) return;
  if (Window3D) return;
  DrawOne(Image, WorkImage, Slot, Count, List, Count, false);
  // A fast drag skips traces. Going from trace 10 to 14 fills 11, 12 and 13, and the new pick
  // stays last so the next step of the drag can compare with it.
  if (Continuous && Dragging && Count > 1 && !Plot.UseTraceHeaderDistances &&
      List.Pick(Count - 1).TraceNumber < Trace - 1) {
    InterpolatePicksBetween(FileName, Image, WorkImage, Slot, Count - 1, Count, Count, List, true, true, 1);
  }
  if (PickUi.PickAutoCorrect && Count > countBefore) {
    // Erased before the correction, because a pick that has been moved could no longer be erased
    // at its old place.
    for (int32_t j = countBefore + 1; j <= Count; ++j) DrawOne(Image, WorkImage, Slot, Count, List, j, true);
    CorrectPicksOnData(FileName, Image, WorkImage, kPickSlot, countBefore + 1, Count, Count, List, true, false,
                       GlobalSettings.PickUseCode, Picks.CurrentPickCode, PickUi.CorrectPicks, 5, false, 0, 0, 0);
  }
}

void AddPickRemove(bool Window3D, double X, double Time, int32_t Trace, QImage& Image, QImage& WorkImage, int Slot,
                   int32_t& Count, TPickList& List, bool Dragging, bool Continuous) {
  if (Count < 1) return;
  int32_t index = 0;
  // Searches by distance on the screen, so the pick that looks nearest to the cursor goes.
  FindNearestPick(kPickSlot, GlobalSettings.PickUseCode, false, 1, index, List, Count, Time, X);
  if (index == 0) return;
  int32_t& anchor = Picks.PickEditAnchor;
  if (!Window3D && Dragging && Continuous) {
    // A drag removes forwards: the nearest pick must come after the anchor in the list and must
    // not lie on a trace beyond the cursor.
    if (!(anchor < index && List.Pick(index).TraceNumber <= Trace)) return;
    const int32_t from = std::max(anchor + 1, 1);
    if (GlobalSettings.PickUseCode) {
      int32_t removed = 0;
      // Removing pick j moves the next one into its place, so j stays and the upper limit shrinks.
      // With anchor 2, index 6 and another code at pick 4, picks 3, 5 and 6 go and the anchor
      // becomes 3, the former pick 4.
      for (int32_t j = from; j <= index - removed;) {
        if (List.Pick(j).Code != Picks.CurrentPickCode) {
          ++j;
          continue;
        }
        DrawOne(Image, WorkImage, Slot, Count, List, j, true);
        RemovePickAt(Count, List, j);
        ++removed;
      }
      anchor = index - removed;
    } else {
      // The range is erased first, since DrawPicks reads the positions from the list. The anchor
      // can stay, as the picks after it have closed up.
      DrawPicks(Image, WorkImage, Slot, Count, List, from, index, false, true, false, false);
      RemovePickRange(Count, List, from, index);
    }
  } else {
    // Points to the pick before the removed one, so a following drag starts with its successor.
    anchor = index - 1;
    if (!Window3D) DrawOne(Image, WorkImage, Slot, Count, List, index, true);
    RemovePickAt(Count, List, index);
  }
  ShrinkPickBlock(Count, List);
}

void AddPickChange(bool Window3D, const std::string& FileName, double X, double Time, float Amplitude, int32_t Trace,
                   QImage& Image, QImage& WorkImage, int Slot, int32_t& Count, TPickList& List, bool Dragging,
                   bool RedrawAll, bool Continuous, bool cmpDisplay) {
  if (Count < 1) return;
  int32_t& anchor = Picks.PickEditAnchor;
  const bool dragged = !Window3D && Dragging && Continuous;
  int32_t index = 0;
  // Searches by distance first and time second. During a drag, picks whose index is near the
  // anchor are preferred among those at the same position.
  FindNearestPick(kPickSlot, GlobalSettings.PickUseCode, true, dragged ? anchor : 1, index, List, Count, Time, X);
  if (index == 0) return;
  if (dragged) {
    // The drag continues from the anchor pick, which must exist.
    if (!(anchor >= 1 && anchor < index && List.Pick(index).TraceNumber <= Trace)) return;
    // A copy, because the loop below removes the anchor pick from the list.
    const TPickRecord kept = List.Pick(anchor);
    const bool byCode = GlobalSettings.PickUseCode;
    // Removes the stretch from the anchor to the nearest pick, keeping picks of other codes when
    // codes are in use. With anchor 3 and index 6 and no codes, four picks go and index ends at 2.
    for (int32_t j = anchor; j <= index;) {
      if (byCode && List.Pick(j).Code != Picks.CurrentPickCode) {
        ++j;
        continue;
      }
      DrawOne(Image, WorkImage, Slot, Count, List, j, true);
      RemovePickAt(Count, List, j);
      --index;
    }
    // The stretch is rebuilt at the end of the list, where AppendPick puts new picks: the kept
    // anchor, the interpolated ones, then the new pick. MoveTailTo afterwards brings them back to
    // the anchor's position as a block.
    const int32_t firstAdded = Count + 1;
    if (AppendPick(Count, List, kept)) DrawOne(Image, WorkImage, Slot, Count, List, Count, false);
    if (Trace >= 1 && Trace <= Profile.NumberOfTraces &&
        AppendPick(Count, List, NewPick(Trace, X, Time, Amplitude, cmpDisplay))) {
      DrawOne(Image, WorkImage, Slot, Count, List, Count, false);
      // The first condition makes sure that the kept pick was really added, so that Count - 1 is
      // the start of the gap.
      if (Count - 1 >= firstAdded && !Plot.UseTraceHeaderDistances && kept.TraceNumber < Trace - 1)
        InterpolatePicksBetween(FileName, Image, WorkImage, Slot, Count - 1, Count, Count, List, true, true, 1);
    }
    MoveTailTo(List, Count, firstAdded, anchor);
    int32_t next = 0;
    // The list has been reordered, so the anchor is searched anew; it becomes 0 if no pick
    // qualifies, and the next drag step then does nothing.
    FindNearestPick(kPickSlot, GlobalSettings.PickUseCode, true, 1, next, List, Count, Time, X);
    anchor = next;
    return;
  }
  if (Continuous && !Window3D) anchor = index;
  TPickRecord& pick = List.Pick(index);
  // With RedrawAll the picture without picks is copied back later, so erasing the single pick is
  // not needed.
  if (!RedrawAll && !Window3D) DrawOne(Image, WorkImage, Slot, Count, List, index, true);
  pick.Amplitude = Amplitude;
  pick.Code = Picks.CurrentPickCode;
  // Without this setting the pick keeps its distance and trace, and just time, amplitude and code
  // change. The reduction correction below therefore has to use the pick's distance as it stands
  // after this step.
  if (PickUi.ChangePickPosition) {
    pick.Distance = NewPickDistance(Trace, cmpDisplay);
    TakeTraceCoordinates(pick);
    pick.TraceNumber = Trace;
  }
  if (Plot.PlotUseReductionVelocity) ReductionTimeCorrection(X, pick.Distance, Time);
  pick.Time = Time;
  if (Window3D) return;
  if (RedrawAll) DrawPicks(Image, WorkImage, Slot, Count, List, 1, Count, true, false, false, false);
  else DrawOne(Image, WorkImage, Slot, Count, List, index, false);
}

}  // namespace

// Keeps the reduced time the same while moving from X to Distance. With the shot at 0, X = 12,
// Distance = 10 and v = 2 the time drops by 1; with the shot at 20 the pick is farther from it
// than X, and the time grows by 1.
void ReductionTimeCorrection(double X, double Distance, double& Time) {
  const float v = ReductionVelocity();
  if (v == 0) return;
  if (X - Profile.ShotPosition >= 0) Time += (Distance - X) / v;
  else Time -= (Distance - X) / v;
}

// Returns the first match. Without one, Trace and Position keep the values they came with, so the
// caller must set them beforehand.
void FindTraceOfCMPNumber(int32_t SortNumber, int32_t& Trace, double& Position) {
  const auto& numbers = PickUi.CMPSortNumbers1;
  const size_t n = std::min(numbers.size(), size_t(std::max(Profile.NumberOfTraces, 0)));
  for (size_t i = 0; i < n; ++i) {
    if (numbers[i] == SortNumber) {
      Trace = int32_t(i) + 1;
      Position = EquidistantTraceDistance(Trace);
      return;
    }
  }
}

int32_t FindNearestPick(int Slot, bool OnlyCurrentCode, bool DistanceFirst, int32_t PreferIndex, int32_t& Index,
                        const TPickList& List, int32_t& Count, double Time, double X) {
  Index = 0;
  if (Slot < 1 || Slot > kLineSlots) return 0;
  const PlotSlotView& view = Slots.View[size_t(Slot)];
  if (!(view.XUnitsPerPixel > 0) || !(view.YUnitsPerPixel > 0)) return 0;
  std::optional<CmpTraceLookup> cmp;
  if (PickUi.SpeedCMPProcessing) cmp.emplace();
  const CmpTraceLookup* lookup = cmp ? &*cmp : nullptr;
  const int32_t n = PicksHeld(Count, List);
  auto counts = [&](const TPickRecord& p) { return !OnlyCurrentCode || p.Code == Picks.CurrentPickCode; };

  // Distance and time have different units, so both are turned into pixels first: 3 pixels across
  // and 4 down give 5. Of equally near picks the first one wins.
  if (!DistanceFirst) {
    double best = std::numeric_limits<double>::infinity();
    for (int32_t j = 1; j <= n; ++j) {
      const TPickRecord& p = List.Pick(j);
      double position = 0;
      if (!counts(p) || !ScreenPosition(p, lookup, position)) continue;
      const double dx = (position - X) / view.XUnitsPerPixel;
      const double dy = (p.Time - Time) / view.YUnitsPerPixel;
      const double d = std::sqrt(dx * dx + dy * dy);
      if (d < best) {
        best = d;
        Index = j;
      }
    }
    return Index;
  }

  // Two passes: this one finds the nearest position, the next one chooses by time among the picks
  // at that position.
  double bestGap = std::numeric_limits<double>::infinity(), bestPosition = 0;
  for (int32_t j = 1; j <= n; ++j) {
    const TPickRecord& p = List.Pick(j);
    double position = 0;
    if (!counts(p) || !ScreenPosition(p, lookup, position)) continue;
    const double gap = std::fabs(position - X);
    if (gap <= bestGap) {  // the last of equally near picks
      bestGap = gap;
      bestPosition = position;
      Index = j;
    }
  }
  if (Index == 0) return 0;
  double bestTime = std::numeric_limits<double>::infinity();
  for (int32_t j = 1; j <= n; ++j) {
    const TPickRecord& p = List.Pick(j);
    double position = 0;
    // The exact comparison works because both passes compute the position in the same way from the
    // same values.
    if (!counts(p) || !ScreenPosition(p, lookup, position) || position != bestPosition) continue;
    const double dt = std::fabs(p.Time - Time);
    // A PreferIndex of 1 means no preference, and the smallest time difference decides. Otherwise
    // a pick must also be nearer to PreferIndex than the present choice: with PreferIndex 10 and
    // choice 14, pick 11 can replace it. The 64-bit difference cannot overflow.
    if (dt < bestTime &&
        (PreferIndex == 1 || std::abs(int64_t(j) - PreferIndex) < std::abs(int64_t(Index) - PreferIndex))) {
      bestTime = dt;
      Index = j;
    }
  }
  return Index;
}

// Searches from the end, so the last pick on the trace is found. On failure Index is 1 and
// PickTime is unchanged, so the result must be tested before either is used.
bool FindPickOnTrace(int32_t& Count, const TPickList& List, int32_t Trace, bool OnlyCurrentCode, int32_t& Index,
                     float& PickTime, double Time) {
  Index = 1;
  for (int32_t j = PicksHeld(Count, List); j >= 1; --j) {
    const TPickRecord& p = List.Pick(j);
    if (p.TraceNumber != Trace || (OnlyCurrentCode && p.Code != Picks.CurrentPickCode)) continue;
    Index = j;
    PickTime = float(p.Time);
    return true;
  }
  return false;
}

void InterpolatePicksBetween(const std::string& FileName, QImage& Image, QImage& WorkImage, int Slot,
                             int32_t StartPosition, int32_t EndPosition, int32_t& Count, TPickList& List, bool Redraw,
                             bool KeepEndLast, int32_t Step) {
  Count = PicksHeld(Count, List);
  if (EndPosition <= 0 || EndPosition > Count) return;
  Step = std::max(Step, 1);
  CurrentPickingWindowServices().MakeLineCurrent(Slot);
  const bool cmpDisplay = PickUi.SpeedCMPProcessing;
  auto traceOf = [cmpDisplay](const TPickRecord& p) {
    int32_t trace = p.TraceNumber;
    double position = 0;
    if (cmpDisplay) FindTraceOfCMPNumber(p.TraceNumber, trace, position);
    return trace;
  };
  // A copy, because the end pick may be taken out of the list below and added again afterwards.
  const TPickRecord endPick = List.Pick(EndPosition);
  double tb = endPick.Time;
  int32_t b = traceOf(endPick);
  // Without a valid start pick the end pick's time is given to all traces from 1 to the last,
  // still subject to Step.
  const bool withStart = EndPosition > 1 && StartPosition >= 1 && StartPosition <= Count;
  double ta = tb;
  int32_t a = 1, h = 0;
  if (withStart) {
    const TPickRecord& startPick = List.Pick(StartPosition);
    ta = startPick.Time;
    a = traceOf(startPick);
    h = 1;
    if (startPick.Distance > endPick.Distance) std::swap(ta, tb);
  } else {
    b = Profile.NumberOfTraces;
  }
  // Neighbouring traces leave no gap: with 10 and 11 the range would run from 11 to 10.
  if (a + h > b - h) return;
  PickTraceFile file;
  if (!file.Open(FileName)) return;
  const bool holdEnd = withStart && KeepEndLast;
  // Taken out so that the new picks come before it; it is appended again after the loop.
  if (holdEnd) RemovePickAt(Count, List, EndPosition);
  for (int32_t i = a + h; i <= b - h && Count < kMaxPicks; ++i) {
    // Counts by trace number, not from the start pick: Step 5 between traces 10 and 20 fills just
    // 15.
    if (i % Step != 0) continue;
    // A failed read ends the filling but not the function, so the end pick is still put back
    // below.
    if (!file.Read(i)) break;
    TPickRecord p;
    // With time 100 at trace 10 and 120 at trace 14, trace 11 gets 100 + 20 * 1 / 4 = 105. Equal
    // traces, as in a profile of a single trace, would divide by zero.
    p.Time = b != a ? ta + (tb - ta) * double(i - a) / double(b - a) : ta;
    TakeTraceCoordinates(p);
    p.Distance = EquidistantTraceDistance(i);
    p.Amplitude = TraceData[size_t(SampleOfTime(p.Time))];
    p.Velocity = Picks.PickVelocity;
    p.TraceNumber = i;
    // Here i is the trace on the screen, while picks of the CMP display store the sort number.
    if (cmpDisplay && size_t(i) <= PickUi.CMPSortNumbers1.size()) p.TraceNumber = PickUi.CMPSortNumbers1[size_t(i - 1)];
    p.Code = Picks.CurrentPickCode;
    AppendPick(Count, List, p);
    if (Redraw) DrawOne(Image, WorkImage, Slot, Count, List, Count, false);
  }
  if (holdEnd) {
    // Back behind the new picks, also when the list filled up: it was there before.
    if (Count >= kMaxPicks) RemovePickAt(Count, List, Count);
    AppendPick(Count, List, endPick);
  }
  file.Close();
}

void AddPick(bool Window3D, const std::string& FileName, double& X, double& Time, float& Amplitude, int32_t& Trace,
             int32_t& Sample, QImage& Image, QImage& WorkImage, int Slot, int32_t& Count, TPickList& List,
             bool SetMode, bool RemoveMode, bool ChangeMode, bool Dragging, bool RedrawAll, bool Continuous,
             bool CMPDisplay) {
  Count = PicksHeld(Count, List);
  const bool cmpDisplay = !Window3D && CMPDisplay;
  if (cmpDisplay) {
    // X must be taken from the trace on the screen before Trace is overwritten with its sort
    // number. Both are references, so the caller sees the new values.
    X = EquidistantTraceDistance(Trace);
    if (Trace >= 1 && size_t(Trace) <= PickUi.CMPSortNumbers1.size()) Trace = PickUi.CMPSortNumbers1[size_t(Trace - 1)];
  }
  // If several modes are set, setting goes before removing and removing before changing; with none
  // set the picks stay as they are.
  if (SetMode) {
    AddPickSet(Window3D, FileName, X, Time, Amplitude, Trace, Image, WorkImage, Slot, Count, List, Dragging,
               Continuous, cmpDisplay);
  } else if (RemoveMode) {
    AddPickRemove(Window3D, X, Time, Trace, Image, WorkImage, Slot, Count, List, Dragging, Continuous);
  } else if (ChangeMode) {
    AddPickChange(Window3D, FileName, X, Time, Amplitude, Trace, Image, WorkImage, Slot, Count, List, Dragging,
                  RedrawAll, Continuous, cmpDisplay);
  }
  (void)Sample;
}
