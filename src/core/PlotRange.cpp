/*
 * Sets the plotted distance and time range of one line slot from the current profile, with half a
 * trace of margin at both ends. Slot 2 is then compared with slot 1 and either takes over its
 * range or gets a split plot, so slot 1 must be set first.
 */
#include "core/PlotRange.h"

#include "core/TracePositions.h"
#include "state/DisplaySettings.h"
#include "state/LineSlots.h"
#include "state/ProfileState.h"

void SetLinePlotRange(int Slot, const std::string& DataFileName) {
  if (Slot < 1 || Slot > kLineSlots) return;
  if (Plot.UseTraceHeaderDistances) {
    Profile.InputNumberOfTraces = Profile.NumberOfTraces;
    std::string fileName = DataFileName;
    // Start from the profile's own range: an empty name is not reported as a
    // failure and would otherwise leave a range of 0 .. 0.
    float d0 = float(Profile.ProfileStart), d1 = float(Profile.ProfileEnd);
    bool failed = false;
    GetTraceHeaderDistanceRange(fileName, d0, d1, failed);
    if (failed) {
      d0 = float(Profile.ProfileStart);
      d1 = float(Profile.ProfileEnd);
    }
    // A range of 0 to 10 with 100 traces gives dd = 0.1 and plots -0.05 to 10.05. Without traces
    // there is no margin.
    const float dd = Profile.NumberOfTraces > 0 ? (d1 - d0) / float(Profile.NumberOfTraces) : 0.0f;
    Slots.PlotXMin[Slot] = d0 - dd / 2;
    Slots.PlotXMax[Slot] = d1 + dd / 2;
  } else {
    Slots.PlotXMin[Slot] = float(Profile.ProfileStart - Profile.TraceIncrement / 2.0);
    Slots.PlotXMax[Slot] = float(Profile.ProfileEnd + Profile.TraceIncrement / 2.0);
  }
  Slots.PlotYMin[Slot] = float(Profile.StartTime);
  Slots.PlotYMax[Slot] = float(Profile.StartTime + Profile.TimeRange);

  if (Slot != 2) return;
  auto noSplit = [] { return !Plot.SplitVertical && !Plot.SplitHorizontal; };
  const float rx1 = Slots.PlotXMax[1] - Slots.PlotXMin[1];
  const float rx2 = Slots.PlotXMax[2] - Slots.PlotXMin[2];
  const float ry1 = Slots.PlotYMax[1] - Slots.PlotYMin[1];
  const float ry2 = Slots.PlotYMax[2] - Slots.PlotYMin[2];
  // A second line far smaller than the first would vanish in a shared frame.
  if (noSplit() && Plot.PlotShowSecondLine && Slots.ShownLineCount <= 2 && rx1 > 0 && rx2 > 0 && ry1 > 0 &&
      ry2 > 0 && (rx1 / rx2 > 10000 || ry1 / ry2 > 10000)) {
    // This makes the next noSplit() false, so the second line keeps its own range instead of being
    // given that of slot 1.
    Plot.SplitVertical = true;
  }
  if (noSplit() && Slots.ShownLineCount <= 2) {
    Slots.PlotXMin[2] = Slots.PlotXMin[1];
    Slots.PlotXMax[2] = Slots.PlotXMax[1];
    Slots.PlotYMin[2] = Slots.PlotYMin[1];
    Slots.PlotYMax[2] = Slots.PlotYMax[1];
  }
}
